// Fuzz target: the machine-state loader. An input is a raw file, a
// content to compress, a patch over the head and tail of a sound content
// (resized to its page count, so the loader's checks are reached rather
// than its size test), or a sound content followed by a media record:
// raw bytes, or one built from a tape position and up to five names of
// files in a scratch program directory (tapes and disks inside its k7/
// and disk/, others beside it, a FIFO, a directory, links in and out).
// A refused file must leave the machine's digest unchanged; an accepted
// one must run without fault, and every medium it put back writable must
// lie inside k7/ or disk/ once links are followed.
#include "tests/support/gzip_file.h"
#include <zlib.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "machine/sap.h"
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

// The scratch program directory the records name files in.
const char *const MEDIA_FILES[] = {
    "home/k7/t.k7", "home/disk/d.sap", "home/k7/out.k7", "home/disk/out.sap",
    "out.k7", "d.sap", "home/k7/fifo.k7", "home/k7/folder.k7", "home/disk/loop.sap",
};

void make_media(const std::string &dir)
{
    for (const char *sub : { "/home", "/home/k7", "/home/disk" })
        mkdir((dir + sub).c_str(), 0700);
    std::vector<uint8_t> tape(300, 0x3C);
    std::vector<uint8_t> disk(size_t(SAP_IMAGE_SIZE), 0);
    sap_header_write(disk.data());
    file_put_data(dir + "/home/k7/t.k7", tape.data(), tape.size());
    file_put_data(dir + "/home/disk/d.sap", disk.data(), disk.size());
    file_put_data(dir + "/out.k7", tape.data(), tape.size());
    file_put_data(dir + "/d.sap", disk.data(), disk.size());
    if (symlink((dir + "/out.k7").c_str(), (dir + "/home/k7/out.k7").c_str()) != 0
        || symlink((dir + "/d.sap").c_str(), (dir + "/home/disk/out.sap").c_str()) != 0
        || mkfifo((dir + "/home/k7/fifo.k7").c_str(), 0600) != 0
        || mkdir((dir + "/home/k7/folder.k7").c_str(), 0700) != 0
        || symlink((dir + "/home/disk/loop.sap").c_str(), (dir + "/home/disk/loop.sap").c_str()) != 0)
        fuzz_fail("cannot lay out the media directory");
}

void put32(std::vector<uint8_t> &c, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        c.push_back(uint8_t(v >> (8 * i)));
}

// "TO7M", version 1, the position, then five paths: byte i of the input
// picks the file of path i (or none, or a path of raw input bytes).
std::vector<uint8_t> built_record(const std::string &dir, const uint8_t *data, size_t size)
{
    std::vector<uint8_t> r = { 'T', 'O', '7', 'M' };
    put32(r, 1);
    uint64_t position = 0;
    for (size_t i = 0; i < 8 && i < size; i++)
        position |= uint64_t(data[i]) << (8 * i);
    position %= 400;
    put32(r, uint32_t(position));
    put32(r, 0);
    for (size_t i = 0; i < 5; i++) {
        uint8_t pick = 8 + i < size ? data[8 + i] : 0;
        std::string path;
        size_t files = sizeof MEDIA_FILES / sizeof MEDIA_FILES[0];
        if (pick % (files + 2) < files)
            path = dir + "/" + MEDIA_FILES[pick % (files + 2)];
        else if (pick % (files + 2) == files && size > 13)
            path.assign(reinterpret_cast<const char *>(data + 13), strnlen(reinterpret_cast<const char *>(data + 13), size - 13));
        put32(r, uint32_t(path.size()));
        r.insert(r.end(), path.begin(), path.end());
    }
    return r;
}

bool inside_media_folders(const std::string &dir, const char *path)
{
    char real[PATH_MAX];
    if (!realpath(path, real))
        return false;
    for (const char *folder : { "/home/k7/", "/home/disk/" }) {
        char base[PATH_MAX];
        if (realpath((dir + folder).c_str(), base) && strncmp(real, base, strlen(base)) == 0
            && real[strlen(base)] == '/')
            return true;
    }
    return false;
}

void check_writable_media(const std::string &dir)
{
    if (to7_cassette.k7_file && to7_cassette.k7_mode == MEDIA_READ_WRITE
        && !inside_media_folders(dir, to7_cassette_inserted()))
        fuzz_fail("a state put a tape outside the media folders back writable");
    for (int d = 0; d < TO7_DISK_DRIVES; d++)
        if (to7_disk_inserted(d)[0] && to7_drives[d].drive_mode == MEDIA_READ_WRITE
            && !inside_media_folders(dir, to7_disk_inserted(d)))
            fuzz_fail("a state put a disk outside the media folders back writable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = fuzz_machine_start();
    static const std::string good_path = dir + "/good.stz";
    static const std::string path = dir + "/input.stz";
    static const std::vector<uint8_t> good = [] {
        if (!to7_save_snapshot(good_path.c_str()))
            fuzz_fail("cannot save the baseline");
        std::vector<uint8_t> content = gunzip(good_path);
        if (content.size() != FIXED)
            fuzz_fail("the baseline has the wrong size");
        return content;
    }();
    if (size == 0)
        return 0;

    static const bool media_made = [] {
        make_media(dir);
        to7_set_media_home((dir + "/home").c_str());
        to7_set_media_writable(1);
        return true;
    }();
    (void)media_made;

    int mode = data[0] % 5;
    data++, size--;
    if (mode == 0) {
        file_put_data(path, data, size);
    } else if (mode == 1) {
        gzip_to(path, data, size);
    } else if (mode == 2) {
        std::vector<uint8_t> c = patched(good, data, size);
        gzip_to(path, c.data(), c.size());
    } else {
        std::vector<uint8_t> c = good;
        std::vector<uint8_t> record = mode == 3 ? built_record(dir, data, size)
                                                : std::vector<uint8_t>(data, data + size);
        c.insert(c.end(), record.begin(), record.end());
        gzip_to(path, c.data(), c.size());
    }

    // Every input starts from the baseline, so its digest is taken once.
    static const uint64_t baseline = fuzz_machine_digest();
    if (!to7_load_snapshot(path.c_str())) {
        if (fuzz_machine_digest() != baseline)
            fuzz_fail("a refused snapshot changed the machine");
        return 0;
    }
    check_writable_media(dir);
    // Whatever the file held must not bring the machine down.
    mc6809_run_instructions(2000);
    to7_sound_index = 0;
    if (!to7_load_snapshot(good_path.c_str()) || fuzz_machine_digest() != baseline)
        fuzz_fail("the baseline no longer loads as it was saved");
    return 0;
}
