// Fuzz target: the cartridge loader. A refused file must leave the
// cartridge in the machine as it was; an accepted one must give 1 to 4
// pages that bank switching and reads can walk without fault.
#include "machine/to7_internal.h"
#include "tests/fuzz/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = fuzz_machine_start();
    static const std::string path = dir + "/input.m7";
    file_put_data(path, data, size);

    uint64_t before = fuzz_machine_digest();
    if (!to7_load_cartridge(path.c_str())) {
        if (fuzz_machine_digest() != before)
            fuzz_fail("a refused cartridge changed the machine");
        return 0;
    }
    if (to7_mem.cart_pages < 1 || to7_mem.cart_pages > TO7_CART_MAX_PAGES
        || size_t(to7_mem.cart_pages) != (size - 1) / TO7_CART_PAGE_SIZE + 1)
        fuzz_fail("the page count does not follow the file size");
    to7_cold_reset();
    uint32_t sum = 0;
    for (int32_t bank = 0; bank < 4; bank++) {
        to7_write_byte(bank, 0);
        for (int32_t a = 0; a < 0x4000; a += 0x3FF)
            sum += uint32_t(to7_read_byte(a));
    }
    (void)sum;
    return 0;
}
