// Fuzz target: disk images, as the drives and the to7-sap file system read
// them. The first byte picks the form: a raw file (named .sap or .fd), or
// a formatted disk of 40 or 80 tracks, SAP or raw, whose directory track
// carries the input as sound sectors (so the file-system walk meets fuzzed
// tables, not CRC failures), and whether writing is on. Each image goes
// into a drive and through the sector services with requests taken from
// the input, then through list, extract, add and verify.
#include <cstring>
#include <vector>

#include "machine/to7_internal.h"
#include "tests/fuzz/fuzz_machine.h"
#include "tools/to7-sap/sapfs.h"

namespace {

void sector_requests(const uint8_t *params, size_t n)
{
    uint8_t *monitor = to7_monitor_page();
    for (size_t i = 0; i + 5 <= n && i < 40; i += 5) {
        monitor[0x49] = params[i] & 7;                    // drives 0-7, 4-7 out of range
        monitor[0x4B] = params[i + 1];
        monitor[0x4C] = params[i + 2];
        monitor[0x4F] = params[i + 3];
        monitor[0x50] = params[i + 4];
        Mc6809Regs regs{};
        to7_disk_trap(DiskService(params[i] >> 3 & 3 ? DISK_SERVICE_READ : DISK_SERVICE_CHECK), &regs);
        to7_disk_trap(DISK_SERVICE_WRITE, &regs);
        to7_disk_trap(DISK_SERVICE_FORMAT, &regs);
    }
}

void file_system_walk(SapDisk disk)
{
    std::vector<SapFileInfo> files;
    sapfs_list(disk, &files);
    sapfs_free_blocks(disk);
    for (const SapFileInfo &f : files) {
        // A damaged directory may name a file twice; extract takes the first.
        size_t same = 0;
        for (const SapFileInfo &g : files)
            same += g.name == f.name;
        std::vector<uint8_t> data;
        if (sapfs_extract(disk, f.name, &data).empty() && same == 1 && long(data.size()) != f.size)
            fuzz_fail("an extracted file differs from its listed size");
    }
    const std::vector<uint8_t> before = disk.bytes;
    std::vector<uint8_t> file(3000, 0x42);
    if (!sapfs_add(&disk, "FUZZ.BIN", file, 2, 0).empty() && disk.bytes != before)
        fuzz_fail("a refused add changed the disk");
    std::vector<uint8_t> back;
    if (disk.bytes != before && (!sapfs_extract(disk, "FUZZ.BIN", &back).empty() || back != file))
        fuzz_fail("an added file does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = fuzz_machine_start();
    if (size < 41)
        return 0;
    const uint8_t *params = data + 1;
    const uint8_t *body = data + 41;
    size_t body_size = size - 41;

    // Bit 0: formatted; bit 1: 80 tracks; bit 2: raw form; bit 3: writing.
    DiskGeometry geometry = { data[0] & 4 ? DISK_IMAGE_FD : DISK_IMAGE_SAP, data[0] & 2 ? 80 : 40 };
    static const SapDisk formatted[2][2] = {
        { sapfs_format({ DISK_IMAGE_SAP, 40 }), sapfs_format({ DISK_IMAGE_SAP, 80 }) },
        { sapfs_format({ DISK_IMAGE_FD, 40 }), sapfs_format({ DISK_IMAGE_FD, 80 }) },
    };
    const std::string path = dir + (geometry.kind == DISK_IMAGE_FD ? "/input.fd" : "/input.sap");
    to7_set_media_writable(data[0] & 8 ? 1 : 0);
    SapDisk disk;
    if (data[0] & 1) {
        disk = formatted[geometry.kind == DISK_IMAGE_FD][geometry.tracks == 80];
        uint8_t sector[SAP_SECTOR_SIZE];
        for (int s = 1; s <= SAP_SECTORS && body_size > 0; s++) {
            size_t n = std::min(body_size, size_t(SAP_SECTOR_SIZE));
            memset(sector, 0xFF, sizeof sector);
            memcpy(sector, body, n);
            sapfs_write_sector(&disk, SAPFS_DIR_TRACK, s, sector);
            body += n;
            body_size -= n;
        }
    } else {
        disk.bytes.assign(body, body + body_size);
        disk.geometry = geometry;
    }
    file_put_data(path, disk.bytes.data(), disk.bytes.size());

    uint64_t before = fuzz_machine_digest();
    if (!to7_disk_load(0, path.c_str())) {
        if (fuzz_machine_digest() != before)
            fuzz_fail("a refused image changed the machine");
    }
    sector_requests(params, 40);
    to7_disks_empty();
    to7_set_media_writable(0);

    // A formatted disk's records are sound by construction; checking its
    // CRCs would only slow the search down.
    if (!(data[0] & 1))
        sapfs_verify(disk.bytes, geometry.kind);
    if (long(disk.bytes.size()) == disk_image_size(geometry)
        && (geometry.kind == DISK_IMAGE_FD || sap_header_check(disk.bytes.data())))
        file_system_walk(disk);
    return 0;
}
