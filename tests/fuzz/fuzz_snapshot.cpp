// Fuzz target: the machine-state loader. An input is a raw file, a
// content to compress, or a patch over the head and tail of a sound
// content (resized to its page count, so the loader's checks are reached
// rather than its size test). A refused file must leave the machine's
// digest unchanged; an accepted one must run without fault.
#include "tests/support/gzip_file.h"
#include <zlib.h>

#include <cstring>
#include <vector>

#include "machine/to7_internal.h"
#include "tests/fuzz/fuzz_machine.h"

namespace {

constexpr size_t HEAD = 232, TAIL = 48, FIXED = 267544, AT_CART_PAGES = 208;

void gzip_to(const std::string &path, const uint8_t *data, size_t size)
{
    gzFile gz = gzopen(path.c_str(), "wb1");
    if (!gz || (size && gzwrite(gz, data, unsigned(size)) != int(size)) || gzclose(gz) != Z_OK)
        fuzz_fail("cannot compress the input");
}

std::vector<uint8_t> patched(const std::vector<uint8_t> &good, const uint8_t *data, size_t size)
{
    std::vector<uint8_t> c = good;
    memcpy(c.data(), data, std::min(size, HEAD));
    if (size > HEAD)
        memcpy(c.data() + c.size() - TAIL, data + HEAD, std::min(size - HEAD, TAIL));
    int32_t pages;
    memcpy(&pages, c.data() + AT_CART_PAGES, 4);
    if (pages >= 0 && pages <= TO7_CART_MAX_PAGES)
        c.insert(c.begin() + HEAD, size_t(pages) * TO7_CART_PAGE_SIZE, 0x5A);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = fuzz_machine_start();
    static const std::string good_path = dir + "/good.stz";
    static const std::string path = dir + "/input.stz";
    static const std::vector<uint8_t> good = [] {
        if (to7_save_snapshot(good_path.c_str()) != 1)
            fuzz_fail("cannot save the baseline");
        std::vector<uint8_t> content = gunzip(good_path);
        if (content.size() != FIXED)
            fuzz_fail("the baseline has the wrong size");
        return content;
    }();
    if (size == 0)
        return 0;

    int mode = data[0] % 3;
    data++, size--;
    if (mode == 0) {
        fuzz_write_file(path, data, size);
    } else if (mode == 1) {
        gzip_to(path, data, size);
    } else {
        std::vector<uint8_t> c = patched(good, data, size);
        gzip_to(path, c.data(), c.size());
    }

    // Every input starts from the baseline, so its digest is taken once.
    static const uint64_t baseline = fuzz_machine_digest();
    if (!to7_load_snapshot(path.c_str())) {
        if (fuzz_machine_digest() != baseline)
            fuzz_fail("a refused snapshot changed the machine");
        return 0;
    }
    // Whatever the file held must not bring the machine down.
    mc6809_run_instructions(2000);
    to7_sound_index = 0;
    if (to7_load_snapshot(good_path.c_str()) != 1 || fuzz_machine_digest() != baseline)
        fuzz_fail("the baseline no longer loads as it was saved");
    return 0;
}
