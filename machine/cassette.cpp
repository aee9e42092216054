// Cassette deck: owns the tape image in the deck, its position counter and
// the ROM's byte-level cassette service (trap at 0xF07C). Called by the
// trap dispatch of the memory map, by the soft reset (rewind) and by the
// front-end's media loading and main menu (load, rewind, counter).
//
// A tape is the plain byte stream the ROM routine reads, so a program
// loads as fast as the processor runs. The deck is read-only unless the
// machine's media were made writable (to7_set_media_writable): then the
// write operations record the bytes at the current position of the image.
// Writing is all or nothing per file on tape: should any write of a file
// fail (a full card, an I/O error), the tape is put back as it was before
// the file began, and the ROM is told what failed. A zipped tape is read
// into memory and played from there, never written; a tape that a machine
// state named outside the program's media folders is never written either.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_open.h"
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
bool k7_locked;                        // read-only whatever the switch says

// The writes since the deck last did anything else form a run; the run
// remembers what it overwrote, so that a failed write can put the tape
// back as it was where the file being written began. A file begins at
// the first block started after an end block (type 0xFF), or at one whose
// block turns out to be a header (type 0x00 after the sync bytes 0x01
// 0x3C); bytes written with neither before them belong to a file that
// began where the run did.
struct K7Run {
    bool open;
    long run_at;                       // where the run's first write went
    long old_size;                     // the tape's length then
    long file_at;                      // where the file being written began
    std::vector<uint8_t> before;       // the bytes from run_at the run overwrote
    long next;                         // where the run's next write goes
    long block_at;                     // the last block start, -1 when none
    int block_bytes;                   // bytes written since it
    int block_type;                    // the last block's type, -1 before it is written
};
K7Run k7_run;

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

// A failed write says why, so the ROM's message can tell a full card or
// a failing one from a write-protected tape; read failures and a tape
// that may not be written answer 0x80 alone.
enum : uint8_t {
    K7_STATUS_READY = 0x01,
    K7_STATUS_BLOCK = 0x04,
    K7_STATUS_UNKNOWN = 0x10,
    K7_STATUS_FAILED = 0x80,
    K7_STATUS_FULL = 0x81,             // no room left on the file system
    K7_STATUS_WRITE_ERROR = 0x82,      // any other failed write
};

constexpr uint8_t K7_BLOCK_HEADER = 0x00;
constexpr uint8_t K7_BLOCK_END = 0xFF;
constexpr int K7_TYPE_BYTE = 2;        // after the sync bytes 0x01 0x3C

void k7_succeed(Mc6809Regs *regs) { regs->cc &= ~MC6809_CC_C; }

void k7_fail(Mc6809Regs *regs, uint8_t *monitor, uint8_t status = K7_STATUS_FAILED)
{
    monitor[K7_STATUS] = status;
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
    return to7_cassette.k7_file && to7_cassette.k7_mode == MEDIA_READ_WRITE && to7_media_writing()
        && !k7_locked;
}

// Anything but a write ends the run: what it wrote stays.
void k7_end_run(void)
{
    k7_run.open = false;
    k7_run.before.clear();
    k7_run.block_at = -1;
}

// Puts the tape back as it was where the failed file began: the length it
// had then (or the file's start, when the file began past it) and the
// bytes the file overwrote. The position goes back to the file's start.
// False when the file system refused even that.
bool k7_undo_file(int fd)
{
    const K7Run &r = k7_run;
    long keep = r.file_at > r.old_size ? r.file_at : r.old_size;
    struct stat info;
    // Only ever cut: a tape is never grown by putting it back.
    bool cut = fstat(fd, &info) == 0 && (keep >= long(info.st_size) || ftruncate(fd, keep) == 0);
    size_t from = size_t(r.file_at - r.run_at);
    bool restored = from >= r.before.size()
                 || media_pwrite_all(fd, r.before.data() + from, r.before.size() - from, r.file_at);
    fseek(to7_cassette.k7_file, r.file_at, SEEK_SET);
    k7_end_run();
    return cut && restored;
}

uint8_t k7_failure_status(int err)
{
    return err == ENOSPC || err == EDQUOT ? K7_STATUS_FULL : K7_STATUS_WRITE_ERROR;
}

// Notes where a file begins: the type byte of the block just started.
void k7_watch_block(const uint8_t *bytes, size_t n)
{
    K7Run &r = k7_run;
    if (r.block_at < 0)
        return;
    for (size_t i = 0; i < n; i++, r.block_bytes++) {
        if (r.block_bytes != K7_TYPE_BYTE)
            continue;
        r.block_type = bytes[i];
        if (bytes[i] == K7_BLOCK_HEADER)
            r.file_at = r.block_at;
    }
}

// Records n bytes at the tape's position, written through the file
// descriptor; the seek after it drops whatever the stream had read ahead.
// Refused, writing nothing, when the position lies past the tape's end
// (a write grows a tape by its own bytes, never by a hole) or the tape
// would outgrow any tape. 0 on success, else the status to answer, the
// tape then back as it was before the file began.
uint8_t k7_record(const uint8_t *bytes, size_t n, bool block_start)
{
    FILE *file = to7_cassette.k7_file;
    int fd = fileno(file);
    long at = ftell(file);
    struct stat info;
    if (at < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return K7_STATUS_WRITE_ERROR;
    K7Run &r = k7_run;
    if (r.open && at != r.next)
        k7_end_run();
    if (!r.open) {
        r.open = true;
        r.run_at = r.file_at = at;
        r.old_size = long(info.st_size);
        r.before.clear();
        r.block_at = -1;
        r.block_type = K7_BLOCK_END;
    }
    // A block started after an end block begins the next file, whose
    // failure must not cost the file before it, now whole.
    if (block_start && r.block_type == K7_BLOCK_END)
        r.file_at = at;
    if (at > long(info.st_size) || at + long(n) > FILE_MAX_TAPE) {
        k7_undo_file(fd);
        return K7_STATUS_WRITE_ERROR;
    }
    // What this write overwrites, before it is gone.
    if (at < r.old_size) {
        size_t kept = std::min(n, size_t(r.old_size - at));
        size_t had = r.before.size();
        r.before.resize(had + kept);
        if (pread(fd, r.before.data() + had, kept, at) != ssize_t(kept)) {
            r.before.resize(had);
            k7_undo_file(fd);
            return K7_STATUS_WRITE_ERROR;
        }
    }
    errno = 0;
    if (!media_pwrite_all(fd, bytes, n, at)) {
        // A write that takes nothing without saying why found no room.
        uint8_t status = k7_failure_status(errno != 0 ? errno : ENOSPC);
        k7_undo_file(fd);
        return status;
    }
    // The leader is not counted: the sync bytes and the type follow it.
    if (block_start) {
        r.block_at = at;
        r.block_bytes = 0;
        r.block_type = -1;
    } else {
        k7_watch_block(bytes, n);
    }
    r.next = at + long(n);
    fseek(file, r.next, SEEK_SET);
    return 0;
}

// The mode a tape file gets: read-write only while writing is on, the
// tape is not held read-only and the file opens for it; otherwise it is
// never opened for writing. Either way only a regular file of a tape's
// size opens, without waiting on a FIFO.
FILE *k7_open(const char *path, bool locked, int32_t *mode)
{
    FILE *file = to7_media_writing() && !locked ? file_fopen_regular(path, "rb+", FILE_MAX_TAPE) : nullptr;
    *mode = file ? MEDIA_READ_WRITE : MEDIA_READ_ONLY;
    return file ? file : file_fopen_regular(path, "rb", FILE_MAX_TAPE);
}

void k7_insert(FILE *file, int32_t mode)
{
    if (to7_cassette.k7_file)
        fclose(to7_cassette.k7_file);
    to7_cassette.k7_file = file;
    to7_cassette.k7_mode = mode;
    to7_cassette.k7_counter = -1;
    to7_cassette.k7_writing = false;
    k7_end_run();
}

// A tape held in memory (zipped, or handed over as bytes): its bytes stay
// in k7_memory for as long as it is in the deck, read through a stream
// over them, and are never written.
bool k7_insert_memory(const char *inserted, std::vector<uint8_t> bytes)
{
    // An empty tape still needs a buffer to stand on; its size stays 0.
    if (bytes.empty())
        bytes.reserve(1);
    FILE *file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return to7_error(TO7_ERR_ALLOC, nullptr);
    k7_insert(file, MEDIA_READ_ONLY);
    k7_memory = std::move(bytes);
    k7_path.clear();
    k7_inserted = inserted;
    k7_locked = false;
    return true;
}

bool k7_load_zip(const char *path)
{
    ZipImage image;
    ZipImageResult result = zip_image_read(path, ZIP_MEDIA_TAPE, &image);
    if (result != ZIP_IMAGE_OK)
        return zip_image_error(result);
    return k7_insert_memory(path, std::move(image.bytes));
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
    k7_end_run();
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
        if (uint8_t status = k7_record(leader, sizeof leader, true)) {
            k7_fail(regs, monitor, status);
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
    if (uint8_t status = k7_record(&byte, 1, false)) {
        k7_fail(regs, monitor, status);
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
    k7_locked = false;
}

bool to7_cassette_insert(const char *path, bool read_only)
{
    if (zip_image_is_zip(path))
        return k7_load_zip(path);
    int32_t mode;
    FILE *file = k7_open(path, read_only, &mode);
    // A directory, a FIFO or a device is no tape, nor a file larger than
    // any tape: refused at once, and the tape in the deck stays.
    if (!file)
        return to7_error(TO7_ERR_OPEN, nullptr);
    k7_insert(file, mode);
    k7_memory.clear();
    k7_path = path;
    k7_inserted = path;
    k7_locked = read_only;
    return true;
}

bool to7_cassette_load(const char *path)
{
    return to7_cassette_insert(path, false);
}

long to7_cassette_position(void)
{
    long at = to7_cassette.k7_file ? ftell(to7_cassette.k7_file) : 0;
    return at < 0 ? 0 : at;
}

bool to7_cassette_place(uint64_t position)
{
    FILE *file = to7_cassette.k7_file;
    struct stat info;
    if (!file)
        return false;
    bool within = !k7_memory.empty() ? position <= k7_memory.size()
                : fstat(fileno(file), &info) == 0 && position <= uint64_t(info.st_size);
    clearerr(file);
    fseek(file, within ? long(position) : 0, SEEK_SET);
    to7_cassette.k7_counter = -1;
    k7_end_run();
    return within;
}

bool to7_cassette_load_bytes(const char *name, const uint8_t *bytes, size_t size)
{
    if (!name || (!bytes && size > 0))
        return to7_error(TO7_ERR_OPEN, nullptr);
    if (size > ZIP_IMAGE_MAX_SIZE)
        return to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    if (!zip_image_is_zip(name))
        return k7_insert_memory(name, std::vector<uint8_t>(bytes, bytes + size));
    ZipImage image;
    ZipImageResult result = zip_image_read_bytes(bytes, size, ZIP_MEDIA_TAPE, &image);
    if (result != ZIP_IMAGE_OK)
        return zip_image_error(result);
    return k7_insert_memory(name, std::move(image.bytes));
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
    FILE *file = k7_open(k7_path.c_str(), k7_locked, &mode);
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
    k7_end_run();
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
