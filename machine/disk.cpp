// Disk drives: owns the four drives, the loading of disk images into them
// and the disk controller ROM's sector services (traps at 0xE12E, 0xE17D,
// 0xE202, 0xE23F, 0xE30C and 0xE347), and the switch that makes the
// machine's media writable. Called by the trap dispatch of the memory map
// and by the front-end's media loading.
//
// No controller is emulated: a handler reads the ROM's request from its
// work variables, does the whole transfer and answers in the status byte
// and the carry. A drive holds a SAP or raw image of 40 or 80 tracks (the
// form fixed at insertion, machine/sap.h), either as a file opened anew
// for every sector, so a file replaced on the host takes effect at the
// next access, or as the bytes of a zipped image, held in memory and
// never written. Writes and formats are refused as write-protected unless
// writing was switched on; then each one either completes or puts back
// what it overwrote, so no half-written record stays in an image.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "base/file_open.h"
#include "machine/media_internal.h"
#include "machine/sap.h"
#include "machine/to7_internal.h"
#include "machine/zip_image.h"

DiskDrive to7_drives[TO7_DISK_DRIVES];

namespace {

// ---- Drive state beyond DiskDrive ------------------------------------------

struct DiskMedium {
    DiskGeometry geometry;
    std::vector<uint8_t> memory;   // a zipped image; empty for a file
    bool locked = false;           // never written, whatever the switch says
};

DiskMedium dk_media[TO7_DISK_DRIVES];
bool dk_writing_on = false;

// The ROM's request block in the monitor page (0x6048-0x6050).
constexpr int DK_CONTROL = 0x48;
constexpr int DK_DRIVE = 0x49;
constexpr int DK_TRACK = 0x4B;
constexpr int DK_SECTOR = 0x4C;
constexpr int DK_STATUS = 0x4E;
constexpr int DK_BUFFER = 0x4F;       // high byte, then low byte at 0x50

// Any image; its form is in dk_media. 1 stays unused, as it always was.
constexpr int DRIVE_KIND_NONE = 0;
constexpr int DRIVE_KIND_IMAGE = 2;

enum : uint8_t {
    DK_STATUS_OK = 0x00,
    DK_STATUS_PROTECTED = 0x01,
    DK_STATUS_UNREADABLE = 0x04,
    DK_STATUS_BAD_CRC = 0x08,
    DK_STATUS_NO_DRIVE = 0x10,
    DK_STATUS_RESET = 0x44,
};

// Only RAM takes the sector: a buffer address reaching into the cartridge
// or the ROM would otherwise overwrite those images (the real controller
// ROM stores with ordinary writes, which ROM ignores).
constexpr int32_t DK_RAM_FIRST = 0x4000;
constexpr int32_t DK_RAM_END = 0xE000;

void dk_answer(Mc6809Regs *regs, uint8_t *monitor, uint8_t status)
{
    monitor[DK_STATUS] = status;
    if (status == DK_STATUS_OK || status == DK_STATUS_RESET)
        regs->cc &= ~MC6809_CC_C;
    else
        regs->cc |= MC6809_CC_C;
}

bool dk_drive_present(int drive)
{
    return drive >= 0 && drive < TO7_DISK_DRIVES && to7_drives[drive].drive_kind == DRIVE_KIND_IMAGE;
}

// Out of range: a drive above 3, a sector above 16, or a track past the
// image (past 39 for an empty drive). Sector 0 passes here and fails
// later, as no record carries it.
bool dk_request_in_range(const uint8_t *monitor)
{
    int drive = monitor[DK_DRIVE];
    if (drive >= TO7_DISK_DRIVES || monitor[DK_SECTOR] > SAP_SECTORS)
        return false;
    int tracks = dk_drive_present(drive) ? dk_media[drive].geometry.tracks : SAP_TRACKS;
    return monitor[DK_TRACK] < tracks;
}

// ---- Bytes of an image -------------------------------------------------------

bool dk_fetch(int drive, long offset, uint8_t *into, size_t n)
{
    const std::vector<uint8_t> &memory = dk_media[drive].memory;
    if (!memory.empty()) {
        if (size_t(offset) + n > memory.size())
            return false;
        memcpy(into, memory.data() + offset, n);
        return true;
    }
    // Opened anew each time, so the file may have been swapped for a FIFO
    // or a device since its insertion: only a regular file is read.
    int fd = file_open_regular(to7_drives[drive].drive_path, O_RDONLY, FILE_MAX_DISK);
    if (fd < 0)
        return false;
    bool complete = pread(fd, into, n, offset) == ssize_t(n);
    close(fd);
    return complete;
}

// Replaces a unit (or the whole image, for a format) inside the image
// file as it is now: a file that shrank since its insertion is not grown.
uint8_t dk_store(int drive, long offset, const uint8_t *bytes, size_t n)
{
    int fd = file_open_regular(to7_drives[drive].drive_path, O_RDWR, FILE_MAX_DISK);
    if (fd < 0)
        return DK_STATUS_UNREADABLE;
    bool written = media_write_span(fd, offset, bytes, n, false);
    close(fd);
    return written ? DK_STATUS_OK : DK_STATUS_UNREADABLE;
}

// The byte of the sector buffer at index i, or null outside RAM.
uint8_t *dk_buffer_byte(const uint8_t *monitor, int i)
{
    int32_t buffer = monitor[DK_BUFFER] << 8 | monitor[DK_BUFFER + 1];
    int32_t address = (buffer + i) & 0xFFFF;
    return address >= DK_RAM_FIRST && address < DK_RAM_END ? to7_ram_at(address) : nullptr;
}

// ---- Services ------------------------------------------------------------------

uint8_t dk_read_sector(const uint8_t *monitor)
{
    if (!dk_request_in_range(monitor))
        return DK_STATUS_NO_DRIVE;
    int drive = monitor[DK_DRIVE];
    if (!dk_drive_present(drive))
        return DK_STATUS_NO_DRIVE;
    int track = monitor[DK_TRACK];
    int sector = monitor[DK_SECTOR];
    if (sector == 0)
        return DK_STATUS_UNREADABLE;

    DiskGeometry geometry = dk_media[drive].geometry;
    uint8_t unit[SAP_RECORD_SIZE];
    if (!dk_fetch(drive, disk_unit_offset(geometry, track, sector), unit, size_t(disk_unit_size(geometry))))
        return DK_STATUS_UNREADABLE;
    uint8_t data[SAP_SECTOR_SIZE];
    switch (disk_unit_decode(geometry, unit, track, sector, data)) {
    case SAP_RECORD_OK:         break;
    case SAP_RECORD_BAD_CRC:    return DK_STATUS_BAD_CRC;
    default:                    return DK_STATUS_UNREADABLE;
    }

    // Straight into the pages: no register side effects and no redraw,
    // as the controller's transfer does not go through the video circuit.
    for (int i = 0; i < SAP_SECTOR_SIZE; i++)
        if (uint8_t *byte = dk_buffer_byte(monitor, i))
            *byte = data[i];
    return DK_STATUS_OK;
}

// With writing off every drive is write-protected, loaded or not, as the
// machine always was; with it on, an empty drive has no disk to write and
// a zipped image or a file that could not be opened for writing at its
// insertion stays protected.
uint8_t dk_write_refusal(int drive)
{
    if (!dk_writing_on)
        return DK_STATUS_PROTECTED;
    if (!dk_drive_present(drive))
        return DK_STATUS_NO_DRIVE;
    if (to7_drives[drive].drive_mode != MEDIA_READ_WRITE)
        return DK_STATUS_PROTECTED;
    return DK_STATUS_OK;
}

// The sector comes from the same RAM window a read fills; bytes outside
// it (ROM, registers) are taken as 0xFF, without any register's effects.
void dk_sector_from_memory(const uint8_t *monitor, uint8_t data[SAP_SECTOR_SIZE])
{
    for (int i = 0; i < SAP_SECTOR_SIZE; i++) {
        const uint8_t *byte = dk_buffer_byte(monitor, i);
        data[i] = byte ? *byte : 0xFF;
    }
}

uint8_t dk_write_sector(const uint8_t *monitor)
{
    if (!dk_request_in_range(monitor))
        return DK_STATUS_NO_DRIVE;
    int drive = monitor[DK_DRIVE];
    uint8_t refusal = dk_write_refusal(drive);
    if (refusal != DK_STATUS_OK)
        return refusal;
    int track = monitor[DK_TRACK];
    int sector = monitor[DK_SECTOR];
    if (sector == 0)
        return DK_STATUS_UNREADABLE;
    DiskGeometry geometry = dk_media[drive].geometry;
    uint8_t data[SAP_SECTOR_SIZE];
    uint8_t unit[SAP_RECORD_SIZE];
    dk_sector_from_memory(monitor, data);
    disk_unit_encode(geometry, unit, track, sector, data);
    return dk_store(drive, disk_unit_offset(geometry, track, sector), unit,
                    size_t(disk_unit_size(geometry)));
}

// Every record of the image's size, track by track, with 0xE5 data; a SAP
// image keeps its header. Written in one piece, so a failed format leaves
// the disk as it was.
uint8_t dk_format_image(int drive)
{
    DiskGeometry geometry = dk_media[drive].geometry;
    long first = disk_unit_offset(geometry, 0, 1);
    std::vector<uint8_t> image(size_t(disk_image_size(geometry) - first));
    uint8_t fill[SAP_SECTOR_SIZE];
    memset(fill, SAP_FILL_BYTE, sizeof fill);
    for (int t = 0; t < geometry.tracks; t++)
        for (int s = 1; s <= SAP_SECTORS; s++)
            disk_unit_encode(geometry, image.data() + disk_unit_offset(geometry, t, s) - first, t, s, fill);
    return dk_store(drive, first, image.data(), image.size());
}

uint8_t dk_format(uint8_t *monitor)
{
    int drive = monitor[DK_DRIVE];
    if (drive >= TO7_DISK_DRIVES)
        return DK_STATUS_NO_DRIVE;
    monitor[DK_CONTROL] &= 0x80;
    uint8_t refusal = dk_write_refusal(drive);
    return refusal != DK_STATUS_OK ? refusal : dk_format_image(drive);
}

// Read-write only when writing is on, the image is a file not held
// read-only, and that file opens for writing now; the open is the test
// and is closed at once.
int32_t dk_mode_for(const char *path, bool in_memory, bool locked)
{
    if (!dk_writing_on || in_memory || locked)
        return MEDIA_READ_ONLY;
    int fd = file_open_regular(path, O_RDWR, FILE_MAX_DISK);
    if (fd < 0)
        return MEDIA_READ_ONLY;
    close(fd);
    return MEDIA_READ_WRITE;
}

// ---- Insertion -------------------------------------------------------------------

// Reads what names the form of an image file: its size and first bytes.
// False, with the error code, when it cannot be opened (error 3) or is
// no regular file of a disk's size (error 4: a directory, a FIFO, a
// device), found without waiting on a FIFO.
bool dk_probe_file(const char *path, long *size, uint8_t head[SAP_HEADER_SIZE], size_t *head_size,
                   int *error)
{
    int fd = file_open_regular(path, O_RDONLY, FILE_MAX_DISK);
    if (fd < 0) {
        bool missing = errno != EISDIR && errno != EINVAL && errno != EFBIG;
        *error = missing ? TO7_ERR_OPEN : TO7_ERR_BAD_FORMAT;
        return false;
    }
    struct stat info;
    bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ssize_t got = regular ? pread(fd, head, SAP_HEADER_SIZE, 0) : -1;
    close(fd);
    if (got < 0) {
        *error = TO7_ERR_BAD_FORMAT;
        return false;
    }
    *size = long(info.st_size);
    *head_size = size_t(got);
    return true;
}

bool dk_insert_failure(int code)
{
    return to7_error(code, nullptr);
}

}  // namespace

bool to7_media_writing(void) { return dk_writing_on; }
int  to7_media_writable(void) { return dk_writing_on ? 1 : 0; }

void to7_set_media_writable(int writable)
{
    dk_writing_on = writable != 0;
    for (int d = 0; d < TO7_DISK_DRIVES; d++)
        if (dk_drive_present(d))
            to7_drives[d].drive_mode = dk_mode_for(to7_drives[d].drive_path, !dk_media[d].memory.empty(),
                                                   dk_media[d].locked);
    to7_cassette_writable_changed();
}

const char *to7_disk_inserted(int drive)
{
    return dk_drive_present(drive) ? to7_drives[drive].drive_path : "";
}

void to7_disk_eject(int drive)
{
    if (drive < 0 || drive >= TO7_DISK_DRIVES)
        return;
    to7_drives[drive].drive_kind = DRIVE_KIND_NONE;
    to7_drives[drive].drive_mode = MEDIA_READ_ONLY;
    to7_drives[drive].drive_path[0] = '\0';
    dk_media[drive] = DiskMedium{};
}

void to7_disks_empty(void)
{
    for (int drive = 0; drive < TO7_DISK_DRIVES; drive++)
        to7_disk_eject(drive);
}

namespace {

// Puts an identified medium into the drive, by the path (or name) it was
// inserted with; the drive was checked and the name fits.
void dk_insert(int drive, const char *inserted, DiskMedium medium, bool read_only)
{
    medium.locked = read_only;
    DiskDrive &target = to7_drives[drive];
    target.drive_mode = dk_mode_for(inserted, !medium.memory.empty(), read_only);
    strcpy(target.drive_path, inserted);
    target.drive_kind = DRIVE_KIND_IMAGE;
    dk_media[drive] = std::move(medium);
}

}  // namespace

// A failure leaves the drive exactly as it was; success changes only the
// drive (no reset: that is the caller's choice).
bool to7_disk_insert(int drive, const char *path, bool read_only)
{
    if (drive < 0 || drive >= TO7_DISK_DRIVES)
        return dk_insert_failure(TO7_ERR_UNSUPPORTED);
    // A path cut to fit would name another file; refuse it instead.
    if (strlen(path) >= sizeof(to7_drives[drive].drive_path))
        return dk_insert_failure(TO7_ERR_OPEN);

    DiskMedium medium;
    const char *why = nullptr;
    if (zip_image_is_zip(path)) {
        ZipImage image;
        ZipImageResult result = zip_image_read(path, ZIP_MEDIA_DISK, &image);
        if (result != ZIP_IMAGE_OK)
            return zip_image_error(result);
        why = disk_image_identify(image.name.c_str(), long(image.bytes.size()), image.bytes.data(),
                                  image.bytes.size(), &medium.geometry);
        medium.memory = std::move(image.bytes);
    } else {
        long size = 0;
        uint8_t head[SAP_HEADER_SIZE];
        size_t head_size = 0;
        int error = 0;
        if (!dk_probe_file(path, &size, head, &head_size, &error))
            return dk_insert_failure(error);
        why = disk_image_identify(path, size, head, head_size, &medium.geometry);
    }
    if (why)
        return dk_insert_failure(TO7_ERR_BAD_FORMAT);

    dk_insert(drive, path, std::move(medium), read_only);
    return true;
}

// Bytes are held in memory and never written: no file is opened, and
// the name only says the form (and what the drive answers it holds).
bool to7_disk_load_bytes(int drive, const char *name, const uint8_t *bytes, size_t size)
{
    if (drive < 0 || drive >= TO7_DISK_DRIVES)
        return dk_insert_failure(TO7_ERR_UNSUPPORTED);
    if (!name || strlen(name) >= sizeof(to7_drives[drive].drive_path))
        return dk_insert_failure(TO7_ERR_OPEN);
    if (!bytes || size == 0 || size > ZIP_IMAGE_MAX_SIZE)
        return dk_insert_failure(TO7_ERR_BAD_FORMAT);
    ZipImage image;
    if (zip_image_is_zip(name)) {
        ZipImageResult result = zip_image_read_bytes(bytes, size, ZIP_MEDIA_DISK, &image);
        if (result != ZIP_IMAGE_OK)
            return zip_image_error(result);
    } else {
        image.name = name;
        image.bytes.assign(bytes, bytes + size);
    }
    DiskMedium medium;
    if (disk_image_identify(image.name.c_str(), long(image.bytes.size()), image.bytes.data(),
                            image.bytes.size(), &medium.geometry))
        return dk_insert_failure(TO7_ERR_BAD_FORMAT);
    medium.memory = std::move(image.bytes);
    dk_insert(drive, name, std::move(medium), true);
    return true;
}

bool to7_disk_load(int drive, const char *path)
{
    return to7_disk_insert(drive, path, false);
}

void to7_disk_trap(DiskService service, Mc6809Regs *regs)
{
    uint8_t *monitor = to7_monitor_page();
    uint8_t status = DK_STATUS_NO_DRIVE;
    switch (service) {
    case DISK_SERVICE_RESET:  status = DK_STATUS_RESET; break;
    case DISK_SERVICE_WRITE:  status = dk_write_sector(monitor); break;
    case DISK_SERVICE_READ:   status = dk_read_sector(monitor); break;
    case DISK_SERVICE_CHECK:
        status = dk_drive_present(monitor[DK_DRIVE]) ? DK_STATUS_OK : DK_STATUS_NO_DRIVE;
        break;
    case DISK_SERVICE_FORMAT: status = dk_format(monitor); break;
    }
    dk_answer(regs, monitor, status);
}
