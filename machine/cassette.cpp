// Cassette deck: owns the tape image in the deck, its position counter and
// the ROM's byte-level cassette service (trap at 0xF07C). Called by the
// trap dispatch of the memory map, by the soft reset (rewind) and by the
// front-end's media loading and main menu (load, rewind, counter).
//
// A tape is the plain byte stream the ROM routine reads, so a program
// loads as fast as the processor runs. The deck is read-only unless the
// machine's media were made writable (to7_set_media_writable): then the
// write operations record the bytes at the current position of the image,
// each write all or nothing. A zipped tape is read into memory and played
// from there, never written.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "machine/media_internal.h"
#include "machine/to7_internal.h"
#include "machine/zip_image.h"

CassetteDeck to7_cassette;

namespace {

// The tape's file name, to reopen it when writing is switched (empty for a
// zipped tape), the path it was inserted by (the archive's, for a zipped
// one), and the bytes of a zipped tape, which the deck's stream reads in
// place.
std::string k7_path;
std::string k7_inserted;
std::vector<uint8_t> k7_memory;

// The ROM's request block in the monitor page.
constexpr int K7_OPCODE = 0x29;        // 0x6029: operation in the low five bits
constexpr int K7_STATUS = 0x2A;        // 0x602A: status written back

constexpr int K7_OP_MASK = 0x1F;
constexpr int K7_BYTES_PER_COUNT = 100;
constexpr int K7_LEADER_REPEAT = 10;   // a block start repeats its byte

enum : int {
    K7_OP_STATUS = 1,
    K7_OP_READ = 2,
    K7_OP_BLOCK_START = 4,
    K7_OP_WRITE = 8,
};

enum : uint8_t {
    K7_STATUS_READY = 0x01,
    K7_STATUS_BLOCK = 0x04,
    K7_STATUS_UNKNOWN = 0x10,
    K7_STATUS_FAILED = 0x80,
};

void k7_succeed(Mc6809Regs *regs) { regs->cc &= ~MC6809_CC_C; }

void k7_fail(Mc6809Regs *regs, uint8_t *monitor)
{
    monitor[K7_STATUS] = K7_STATUS_FAILED;
    regs->cc |= MC6809_CC_C;
}

// A stdio stream needs a flush or a seek between a write and a read in
// either direction; the deck remembers which way it last went.
void k7_switch_to_writing(bool writing)
{
    if (to7_cassette.k7_writing != writing) {
        fflush(to7_cassette.k7_file);
        to7_cassette.k7_writing = writing;
    }
}

bool k7_writable(void)
{
    return to7_cassette.k7_file && to7_cassette.k7_mode == MEDIA_READ_WRITE && to7_media_writing();
}

// Records n bytes at the tape's position, all or nothing (a failed write
// leaves the image as it was). Written through the file descriptor; the
// seek after it drops whatever the stream had read ahead.
bool k7_record(const uint8_t *bytes, size_t n)
{
    FILE *file = to7_cassette.k7_file;
    long at = ftell(file);
    bool written = at >= 0 && media_write_span(fileno(file), at, bytes, n, true);
    if (at >= 0)
        fseek(file, written ? at + long(n) : at, SEEK_SET);
    return written;
}

// The mode a tape file gets: read-write only while writing is on and the
// file opens for it; otherwise it is never opened for writing.
FILE *k7_open(const char *path, int32_t *mode)
{
    FILE *file = to7_media_writing() ? fopen(path, "rb+") : nullptr;
    *mode = file ? MEDIA_READ_WRITE : MEDIA_READ_ONLY;
    return file ? file : fopen(path, "rb");
}

void k7_insert(FILE *file, int32_t mode)
{
    if (to7_cassette.k7_file)
        fclose(to7_cassette.k7_file);
    to7_cassette.k7_file = file;
    to7_cassette.k7_mode = mode;
    to7_cassette.k7_counter = -1;
    to7_cassette.k7_writing = false;
}

// A zipped tape: its bytes stay in k7_memory for as long as it is in the
// deck, read through a stream over them.
int k7_load_zip(const char *path)
{
    ZipImage image;
    ZipImageResult result = zip_image_read(path, ZIP_MEDIA_TAPE, &image);
    if (result != ZIP_IMAGE_OK)
        return zip_image_error(result);
    // An empty tape still needs a buffer to stand on; its size stays 0.
    if (image.bytes.empty())
        image.bytes.reserve(1);
    FILE *file = fmemopen(image.bytes.data(), image.bytes.size(), "rb");
    if (!file) {
        to7_error(TO7_ERR_ALLOC, nullptr);
        return 1;
    }
    k7_insert(file, MEDIA_READ_ONLY);
    k7_memory = std::move(image.bytes);
    k7_path.clear();
    k7_inserted = path;
    return 0;
}

// A medium that fails (an image that vanished, a read error) sets the
// stream's error indicator, which stays until a rewind: every read until
// then fails, rather than passing off fgetc's EOF as a byte read.
bool k7_readable(void)
{
    FILE *file = to7_cassette.k7_file;
    return file && !feof(file) && !ferror(file);
}

void k7_read_byte(Mc6809Regs *regs, uint8_t *monitor)
{
    if (!k7_readable()) {
        k7_fail(regs, monitor);
        return;
    }
    k7_switch_to_writing(false);
    // At the end fgetc gives EOF, i.e. 0xFF in B, and sets the end-of-file
    // indicator: the ROM sees one 0xFF, then failures until a rewind.
    int c = fgetc(to7_cassette.k7_file);
    to7_cassette.k7_counter = -1;
    if (c == EOF && ferror(to7_cassette.k7_file)) {
        k7_fail(regs, monitor);
        return;
    }
    regs->b = c & 0xFF;
    k7_succeed(regs);
}

void k7_write_block_start(Mc6809Regs *regs, uint8_t *monitor)
{
    if (!k7_writable()) {
        k7_fail(regs, monitor);
        return;
    }
    if (monitor[K7_STATUS] != K7_STATUS_BLOCK) {
        k7_switch_to_writing(true);
        uint8_t leader[K7_LEADER_REPEAT];
        memset(leader, regs->b & 0xFF, sizeof leader);
        to7_cassette.k7_counter = -1;
        if (!k7_record(leader, sizeof leader)) {
            k7_fail(regs, monitor);
            return;
        }
        monitor[K7_STATUS] = K7_STATUS_BLOCK;
    }
    k7_succeed(regs);
}

void k7_write_byte(Mc6809Regs *regs, uint8_t *monitor)
{
    if (!k7_writable()) {
        k7_fail(regs, monitor);
        return;
    }
    k7_switch_to_writing(true);
    uint8_t byte = uint8_t(regs->b);
    to7_cassette.k7_counter = -1;
    if (!k7_record(&byte, 1)) {
        k7_fail(regs, monitor);
        return;
    }
    k7_succeed(regs);
}

}  // namespace

void to7_cassette_empty(void)
{
    k7_insert(nullptr, MEDIA_READ_ONLY);
    k7_memory.clear();
    k7_path.clear();
    k7_inserted.clear();
}

int to7_cassette_load(const char *path)
{
    if (zip_image_is_zip(path))
        return k7_load_zip(path);
    int32_t mode;
    FILE *file = k7_open(path, &mode);
    // A directory opens for reading but every read of it fails: it is no
    // tape, and the one in the deck stays.
    struct stat st;
    if (file && (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode))) {
        fclose(file);
        file = nullptr;
    }
    if (!file) {
        to7_error(TO7_ERR_OPEN, nullptr);
        return 1;
    }
    k7_insert(file, mode);
    k7_memory.clear();
    k7_path = path;
    k7_inserted = path;
    return 0;
}

const char *to7_cassette_inserted(void)
{
    return to7_cassette.k7_file ? k7_inserted.c_str() : "";
}

// Reopens a tape file in the mode writing now allows, at the same place;
// if the new stream cannot be had the tape stays as it was.
void to7_cassette_writable_changed(void)
{
    bool writable = to7_cassette.k7_mode == MEDIA_READ_WRITE;
    if (!to7_cassette.k7_file || k7_path.empty() || writable == to7_media_writing())
        return;
    long at = ftell(to7_cassette.k7_file);
    int32_t mode;
    FILE *file = k7_open(k7_path.c_str(), &mode);
    if (!file || at < 0 || fseek(file, at, SEEK_SET) != 0) {
        if (file)
            fclose(file);
        return;
    }
    int32_t counter = to7_cassette.k7_counter;
    k7_insert(file, mode);
    to7_cassette.k7_counter = counter;
}

// Always moves the file, even when the counter already reads the target:
// the counter is rounded down to hundreds of bytes, so a tape shown at 0
// may stand at byte 50, and skipping the seek then would leave a "rewound"
// tape mid-program.
void to7_cassette_seek(int counter)
{
    if (!to7_cassette.k7_file)
        return;
    // fseek also clears the end-of-file indicator, so a rewound tape reads
    // again, and it separates a write from the next read; a rewind is also
    // how the user tries a failed medium again.
    clearerr(to7_cassette.k7_file);
    fseek(to7_cassette.k7_file, long(counter) * K7_BYTES_PER_COUNT, SEEK_SET);
    to7_cassette.k7_counter = counter;
}

int to7_cassette_counter(void)
{
    if (!to7_cassette.k7_file) {
        to7_cassette.k7_counter = 0;
        return 0;
    }
    long position = ftell(to7_cassette.k7_file);
    to7_cassette.k7_counter = position < 0 ? 0 : int(position / K7_BYTES_PER_COUNT);
    return to7_cassette.k7_counter;
}

void to7_cassette_trap(Mc6809Regs *regs)
{
    uint8_t *monitor = to7_monitor_page();
    switch (monitor[K7_OPCODE] & K7_OP_MASK) {
    case K7_OP_STATUS:
        monitor[K7_STATUS] = K7_STATUS_READY;
        k7_succeed(regs);
        break;
    case K7_OP_READ:        k7_read_byte(regs, monitor); break;
    case K7_OP_BLOCK_START: k7_write_block_start(regs, monitor); break;
    case K7_OP_WRITE:       k7_write_byte(regs, monitor); break;
    default:
        monitor[K7_STATUS] = K7_STATUS_UNKNOWN;
        k7_succeed(regs);
        break;
    }
}
