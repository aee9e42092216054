// Disk drives: owns the four drives, the loading of SAP images into them
// and the disk controller ROM's sector services (traps at 0xE12E, 0xE17D,
// 0xE202, 0xE23F, 0xE30C and 0xE347). Called by the trap dispatch of the
// memory map and by the front-end's media loading.
//
// No controller is emulated: a handler reads the ROM's request from its
// work variables, does the whole transfer and answers in the status byte
// and the carry. An image is opened anew for every sector, so a file
// replaced on the host takes effect at the next access. Every drive is
// write-protected: write and format requests are refused and no image is
// ever opened for writing.
#include <cstring>

#include "machine/sap.h"
#include "machine/to7_internal.h"

DiskDrive to7_drives[TO7_DISK_DRIVES];

namespace {

// The ROM's request block in the monitor page (0x6048-0x6050).
constexpr int DK_CONTROL = 0x48;
constexpr int DK_DRIVE = 0x49;
constexpr int DK_TRACK = 0x4B;
constexpr int DK_SECTOR = 0x4C;
constexpr int DK_STATUS = 0x4E;
constexpr int DK_BUFFER = 0x4F;       // high byte, then low byte at 0x50

constexpr int DRIVE_KIND_NONE = 0;
constexpr int DRIVE_KIND_SAP = 2;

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
    return drive >= 0 && drive < TO7_DISK_DRIVES && to7_drives[drive].drive_kind == DRIVE_KIND_SAP;
}

// Out of range: a drive above 3, a track above 39 or a sector above 16.
// Sector 0 passes here and fails later, as no record carries it.
bool dk_request_in_range(const uint8_t *monitor)
{
    return monitor[DK_DRIVE] < TO7_DISK_DRIVES && monitor[DK_TRACK] < SAP_TRACKS
        && monitor[DK_SECTOR] <= SAP_SECTORS;
}

bool dk_read_record(const char *path, int track, int sector, uint8_t record[SAP_RECORD_SIZE])
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    bool complete = fseek(file, sap_record_offset(track, sector), SEEK_SET) == 0
                 && fread(record, 1, SAP_RECORD_SIZE, file) == SAP_RECORD_SIZE;
    fclose(file);
    return complete;
}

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

    uint8_t record[SAP_RECORD_SIZE];
    if (!dk_read_record(to7_drives[drive].drive_path, track, sector, record))
        return DK_STATUS_UNREADABLE;
    uint8_t data[SAP_SECTOR_SIZE];
    switch (sap_record_decode(record, track, sector, data)) {
    case SAP_RECORD_OK:         break;
    case SAP_RECORD_BAD_CRC:    return DK_STATUS_BAD_CRC;
    default:                    return DK_STATUS_UNREADABLE;
    }

    // Straight into the pages: no register side effects and no redraw,
    // as the controller's transfer does not go through the video circuit.
    int32_t buffer = monitor[DK_BUFFER] << 8 | monitor[DK_BUFFER + 1];
    for (int i = 0; i < SAP_SECTOR_SIZE; i++) {
        int32_t address = (buffer + i) & 0xFFFF;
        if (address >= DK_RAM_FIRST && address < DK_RAM_END)
            *to7_ram_at(address) = data[i];
    }
    return DK_STATUS_OK;
}

uint8_t dk_write_sector(const uint8_t *monitor)
{
    if (!dk_request_in_range(monitor))
        return DK_STATUS_NO_DRIVE;
    return DK_STATUS_PROTECTED;
}

uint8_t dk_format(uint8_t *monitor)
{
    if (monitor[DK_DRIVE] >= TO7_DISK_DRIVES)
        return DK_STATUS_NO_DRIVE;
    monitor[DK_CONTROL] &= 0x80;
    return DK_STATUS_PROTECTED;
}

}  // namespace

void to7_disks_empty(void)
{
    for (DiskDrive &drive : to7_drives) {
        drive.drive_kind = DRIVE_KIND_NONE;
        drive.drive_mode = MEDIA_READ_ONLY;
        drive.drive_path[0] = '\0';
    }
}

int to7_disk_load(int drive, const char *path)
{
    if (drive < 0 || drive >= TO7_DISK_DRIVES) {
        to7_error(TO7_ERR_UNSUPPORTED, nullptr);
        return 1;
    }
    // A path cut to fit would name another file; refuse it instead.
    if (strlen(path) >= sizeof(to7_drives[drive].drive_path)) {
        to7_error(TO7_ERR_OPEN, nullptr);
        return 1;
    }
    FILE *file = fopen(path, "rb");
    if (!file) {
        to7_error(TO7_ERR_OPEN, nullptr);
        return 1;
    }
    uint8_t header[SAP_HEADER_SIZE];
    bool complete = fread(header, 1, SAP_HEADER_SIZE, file) == SAP_HEADER_SIZE;
    fclose(file);
    if (!complete || !sap_header_check(header)) {
        to7_error(TO7_ERR_BAD_FORMAT, nullptr);
        return 1;
    }
    DiskDrive &target = to7_drives[drive];
    strcpy(target.drive_path, path);
    target.drive_kind = DRIVE_KIND_SAP;
    // Write-protected whatever the drive was set to: nothing here writes.
    target.drive_mode = MEDIA_READ_ONLY;
    return 0;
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
