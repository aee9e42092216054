// Cassette deck: owns the tape image in the deck, its position counter and
// the ROM's byte-level cassette service (trap at 0xF07C). Called by the
// trap dispatch of the memory map, by the soft reset (rewind) and by the
// front-end's media loading and main menu (load, rewind, counter).
//
// A tape is the plain byte stream the ROM routine reads, so a program
// loads as fast as the processor runs. The deck is read-only: the write
// operations only run with MEDIA_READ_WRITE, which nothing selects, and
// then write at the current position of the image.
#include "machine/to7_internal.h"

CassetteDeck to7_cassette;

namespace {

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
    return to7_cassette.k7_file && to7_cassette.k7_mode == MEDIA_READ_WRITE;
}

void k7_read_byte(Mc6809Regs *regs, uint8_t *monitor)
{
    if (!to7_cassette.k7_file || feof(to7_cassette.k7_file)) {
        k7_fail(regs, monitor);
        return;
    }
    k7_switch_to_writing(false);
    // At the end fgetc gives EOF, i.e. 0xFF in B, and sets the end-of-file
    // indicator: the ROM sees one 0xFF, then failures until a rewind.
    regs->b = fgetc(to7_cassette.k7_file) & 0xFF;
    to7_cassette.k7_counter = -1;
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
        for (int i = 0; i < K7_LEADER_REPEAT; i++)
            fputc(regs->b & 0xFF, to7_cassette.k7_file);
        monitor[K7_STATUS] = K7_STATUS_BLOCK;
        to7_cassette.k7_counter = -1;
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
    fputc(regs->b & 0xFF, to7_cassette.k7_file);
    to7_cassette.k7_counter = -1;
    k7_succeed(regs);
}

}  // namespace

void to7_cassette_empty(void)
{
    if (to7_cassette.k7_file)
        fclose(to7_cassette.k7_file);
    to7_cassette.k7_file = nullptr;
    to7_cassette.k7_mode = MEDIA_READ_ONLY;
    to7_cassette.k7_counter = -1;
    to7_cassette.k7_writing = false;
}

int to7_cassette_load(const char *path)
{
    FILE *file = nullptr;
    int mode = to7_cassette.k7_mode;
    if (mode == MEDIA_READ_WRITE)
        file = fopen(path, "rb+");
    if (!file) {
        mode = MEDIA_READ_ONLY;
        file = fopen(path, "rb");
    }
    if (!file) {
        to7_error(TO7_ERR_OPEN, nullptr);
        return 1;
    }
    if (to7_cassette.k7_file)
        fclose(to7_cassette.k7_file);
    to7_cassette.k7_file = file;
    to7_cassette.k7_mode = mode;
    to7_cassette.k7_counter = -1;
    to7_cassette.k7_writing = false;
    return 0;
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
    // again, and it separates a write from the next read.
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
