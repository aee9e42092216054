// Fuzz target: zip archives handed to the media loaders. The input is the
// archive itself, tried as a tape, a disk and a machine state; a refused
// archive must leave the machine as it was, and an accepted tape or disk
// must then serve its bytes without fault.
#include "machine/to7_internal.h"
#include "machine/zip_image.h"
#include "tests/fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = fuzz_machine_start();
    static const std::string path = dir + "/input.zip";
    file_put_data(path, data, size);

    uint64_t before = fuzz_machine_digest();
    if (!to7_load_snapshot_zip(path.c_str()) && fuzz_machine_digest() != before)
        fuzz_fail("a refused zipped state changed the machine");
    if (to7_disk_load(0, path.c_str())) {
        uint8_t *monitor = to7_monitor_page();
        for (int t = 0; t < 80; t += 13) {
            monitor[0x49] = 0;
            monitor[0x4B] = uint8_t(t);
            monitor[0x4C] = uint8_t(1 + t % 16);
            monitor[0x4F] = 0xA0;
            monitor[0x50] = 0x00;
            Mc6809Regs regs{};
            to7_disk_trap(DISK_SERVICE_READ, &regs);
            to7_disk_trap(DISK_SERVICE_WRITE, &regs);
        }
    }
    if (to7_cassette_load(path.c_str())) {
        uint8_t *monitor = to7_monitor_page();
        for (int i = 0; i < 64; i++) {
            monitor[0x29] = uint8_t(i % 8 == 7 ? 8 : 2);
            Mc6809Regs regs{};
            to7_cassette_trap(&regs);
        }
    }
    to7_disks_empty();
    to7_cassette_empty();
    return 0;
}
