// Machine-state files: owns the saving and loading of the whole machine
// (chips, banking, processor, memory, picture, keyboard, joysticks) as one
// gzip stream, and the same content uncompressed in memory for a
// front-end that keeps states itself (save states, rewind, run-ahead).
// Called by the save slots, the file browser and the libretro core,
// between frames.
//
// The content has no header, version or checksum of its own: items 1-19
// in a fixed order, 32-bit integers and 64-bit unsigned values, all
// little-endian. With 8 RAM banks of 16384 and one ROM of 8192 it is
// 267544 bytes plus 16384 per cartridge page.
//
// After item 19 may come a media record: which tape (and where it stood)
// and which disks were inserted, by the paths they were inserted with. It
// is written into state files only, and only when something is inserted,
// so a machine without media saves the same bytes as always, and states
// kept in memory (the libretro core's) stay of one size. A content that
// ends after item 19 (every file made before the record existed) loads as
// it always did and leaves the media as they are. Loading a record puts
// back each medium whose file is still there; a medium that cannot be put
// back stays out of it. A state may come from anywhere, and the next tape
// or disk write goes to the file its record names: only a medium inside
// the program's own media folders goes back as it was inserted, any other
// goes back read-only (to7_set_media_home). States in memory never put
// media back, whatever they carry.
//
// Loading never touches the machine before the whole file or buffer has
// been read and checked: a short, damaged or foreign one is refused and
// the machine runs on exactly as it was. Saving goes to a temporary file that replaces
// the target only once complete, so a failed save keeps the earlier file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>

#include "base/file_open.h"
#include "base/file_replace.h"
#include "machine/to7_internal.h"

namespace {

// Items 1-12: everything before the memory.
struct SnapshotHead {
    Mc6846State mc6846;
    Pia6821State sys_pia, game_pia;
    GateArrayState gate_array;
    int32_t cart_page, video_plane, bank_6000, bank_a000, rom_bank;
    uint64_t frame_target;
    Mc6809Regs regs;
    int32_t irq_line;
    int32_t cart_pages, cart_page_size, ram_banks, ram_bank_size, rom_banks, rom_bank_size;
};

// Items 17-19: after the memory.
struct SnapshotTail {
    int32_t kbd_rows[8];
    JoystickState joysticks[2];
};

// The optional media record: "TO7M", version, the tape's byte position,
// then the paths of the tape and of drives 0-3, each a 32-bit length and
// its bytes (length 0: nothing inserted).
constexpr int SNAP_MEDIA_PATHS = 1 + TO7_DISK_DRIVES;
constexpr int32_t SNAP_MEDIA_VERSION = 1;
constexpr int32_t SNAP_MEDIA_PATH_MAX = 4095;
constexpr uint8_t SNAP_MEDIA_MAGIC[4] = { 'T', 'O', '7', 'M' };

struct SnapshotMedia {
    bool present;
    uint64_t tape_position;
    std::string paths[SNAP_MEDIA_PATHS];     // the tape, then drives 0-3
};

constexpr size_t SNAP_PICTURE_SIZE = sizeof(to7_frame_buffer);
constexpr size_t SNAP_MEDIA_MAX_SIZE = sizeof SNAP_MEDIA_MAGIC + 4 + 8
                                     + SNAP_MEDIA_PATHS * (4 + size_t(SNAP_MEDIA_PATH_MAX));

// ---- Byte order ----------------------------------------------------------
// One walk over the head and one over the tail serve both directions, so
// the saver and the loader cannot drift apart on order or size; the same
// walks, counting, give the sizes of the head and the tail.

struct SnapWriter {
    uint8_t *at;
    void u64(const uint64_t &v) { for (int i = 0; i < 8; i++) *at++ = uint8_t(v >> (8 * i)); }
    void i32(const int32_t &v) { for (int i = 0; i < 4; i++) *at++ = uint8_t(uint32_t(v) >> (8 * i)); }
    void bytes(const uint8_t *from, size_t n) { memcpy(at, from, n); at += n; }
    void pixels(const uint16_t *from, size_t n)
    {
        for (size_t i = 0; i < n; i++) { *at++ = uint8_t(from[i]); *at++ = uint8_t(from[i] >> 8); }
    }
};

// REQUIRES: the buffer was checked to hold everything read from it.
struct SnapReader {
    const uint8_t *at;
    void u64(uint64_t &v)
    {
        v = 0;
        for (int i = 0; i < 8; i++) v |= uint64_t(*at++) << (8 * i);
    }
    void i32(int32_t &v)
    {
        uint32_t u = 0;
        for (int i = 0; i < 4; i++) u |= uint32_t(*at++) << (8 * i);
        v = int32_t(u);
    }
    void bytes(uint8_t *into, size_t n) { memcpy(into, at, n); at += n; }
    void pixels(uint16_t *into, size_t n)
    {
        for (size_t i = 0; i < n; i++, at += 2) into[i] = uint16_t(at[0] | at[1] << 8);
    }
};

template <class Codec, class Head>
constexpr void snap_walk_head(Codec &c, Head &h)
{
    auto &t = h.mc6846;
    for (auto *f : { &t.csr, &t.pcr, &t.ddr, &t.port, &t.port_mask, &t.tcr,
                     &t.latch_msb, &t.latch_lsb, &t.prescaler })
        c.i32(*f);
    c.u64(t.deadline);
    for (auto *p : { &h.sys_pia, &h.game_pia })
        for (auto *f : { &p->cr_a, &p->ddr_a, &p->out_a, &p->in_a,
                         &p->cr_b, &p->ddr_b, &p->out_b, &p->in_b })
            c.i32(*f);
    auto &g = h.gate_array;
    for (auto *f : { &g.e7e4, &g.e7e5, &g.e7e6, &g.e7e7 })
        c.i32(*f);
    for (auto *f : { &h.cart_page, &h.video_plane, &h.bank_6000, &h.bank_a000, &h.rom_bank })
        c.i32(*f);
    c.u64(h.frame_target);
    auto &r = h.regs;
    for (auto *f : { &r.cc, &r.dp, &r.a, &r.b, &r.x, &r.y, &r.u, &r.s, &r.pc })
        c.i32(*f);
    c.u64(r.cycles);
    c.u64(r.event_deadline);
    c.i32(h.irq_line);
    for (auto *f : { &h.cart_pages, &h.cart_page_size, &h.ram_banks, &h.ram_bank_size,
                     &h.rom_banks, &h.rom_bank_size })
        c.i32(*f);
}

template <class Codec, class Tail>
constexpr void snap_walk_tail(Codec &c, Tail &t)
{
    for (auto &row : t.kbd_rows)
        c.i32(row);
    for (auto &joystick : t.joysticks) {
        c.i32(joystick.joy_cur);
        c.i32(joystick.joy_prev);
    }
}

// Counts what a walk visits, and the bytes it stores for it.
struct SnapSizer {
    size_t bytes = 0, fields = 0;
    constexpr void u64(const uint64_t &) { bytes += 8; fields++; }
    constexpr void i32(const int32_t &) { bytes += 4; fields++; }
};

constexpr SnapSizer snap_head_walked(void)
{
    SnapSizer sizer;
    SnapshotHead h{};
    snap_walk_head(sizer, h);
    return sizer;
}

constexpr SnapSizer snap_tail_walked(void)
{
    SnapSizer sizer;
    SnapshotTail t{};
    snap_walk_tail(sizer, t);
    return sizer;
}

// Initializes a number field and nothing else: a record takes as many of
// them as it has number fields, those of its nested records and arrays
// included (their braces elided), so this counts every field a walk must
// visit without a list of them to keep up to date.
struct SnapAnyNumber {
    template <class T>
        requires std::is_arithmetic_v<T>
    constexpr operator T() const { return T(); }
};

template <class Record, class... Numbers>
constexpr size_t snap_number_fields(void)
{
    if constexpr (requires { Record{ Numbers{}..., SnapAnyNumber{} }; })
        return snap_number_fields<Record, Numbers..., SnapAnyNumber>();
    else
        return sizeof...(Numbers);
}

constexpr size_t SNAP_HEAD_SIZE = snap_head_walked().bytes;
constexpr size_t SNAP_TAIL_SIZE = snap_tail_walked().bytes;
constexpr size_t SNAP_FIXED_SIZE = SNAP_HEAD_SIZE + size_t(TO7_RAM_BANKS) * TO7_RAM_BANK_SIZE
                                 + TO7_ROM_SIZE + SNAP_PICTURE_SIZE + SNAP_TAIL_SIZE;
constexpr size_t SNAP_MAX_SIZE = SNAP_FIXED_SIZE + size_t(TO7_CART_MAX_PAGES) * TO7_CART_PAGE_SIZE
                               + SNAP_MEDIA_MAX_SIZE;

// A field added to a record and left out of its walk would be neither
// saved nor loaded; one added to the walk changes the layout of every
// state file saved so far (232 bytes of head, 48 of tail), which old
// files must keep loading from.
static_assert(snap_head_walked().fields == snap_number_fields<SnapshotHead>());
static_assert(snap_tail_walked().fields == snap_number_fields<SnapshotTail>());
static_assert(SNAP_HEAD_SIZE == 232 && SNAP_TAIL_SIZE == 48 && SNAP_FIXED_SIZE == 267544);

// ---- Checks ----------------------------------------------------------------
// Values the machine would trust blindly: geometry sizes the copies,
// selectors index buffers, the prescaler divides the timer counter, the
// frame target and the event deadline decide when the processor stops.

bool snap_byte(int32_t v) { return v >= 0 && v <= 0xFF; }
bool snap_word(int32_t v) { return v >= 0 && v <= 0xFFFF; }

bool snap_bytes_valid(std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        if (!snap_byte(v))
            return false;
    return true;
}

bool snap_pia_valid(const Pia6821State &p)
{
    return snap_bytes_valid({ p.cr_a, p.ddr_a, p.out_a, p.in_a, p.cr_b, p.ddr_b, p.out_b, p.in_b });
}

uint64_t snap_distance(uint64_t a, uint64_t b) { return a > b ? a - b : b - a; }

bool snap_head_valid(const SnapshotHead &h)
{
    const Mc6846State &t = h.mc6846;
    const Mc6809Regs &r = h.regs;
    const GateArrayState &g = h.gate_array;
    bool geometry = h.cart_pages >= 0 && h.cart_pages <= TO7_CART_MAX_PAGES
                 && h.cart_page_size == TO7_CART_PAGE_SIZE
                 && h.ram_banks == TO7_RAM_BANKS && h.ram_bank_size == TO7_RAM_BANK_SIZE
                 && h.rom_banks == 1 && h.rom_bank_size == TO7_ROM_SIZE;
    bool selectors = (h.video_plane == 0 || h.video_plane == 1)
                  && h.bank_6000 == 1 && h.bank_a000 >= 2 && h.bank_a000 < TO7_RAM_BANKS
                  && h.rom_bank == 0
                  && (h.cart_pages == 0 ? h.cart_page == 0
                                        : h.cart_page >= 0 && h.cart_page < h.cart_pages);
    bool chips = snap_bytes_valid({ t.csr, t.pcr, t.ddr, t.port, t.port_mask, t.tcr,
                                    t.latch_msb, t.latch_lsb })
              && (t.prescaler == 1 || t.prescaler == 8)
              && snap_pia_valid(h.sys_pia) && snap_pia_valid(h.game_pia)
              && snap_bytes_valid({ g.e7e4, g.e7e5, g.e7e6, g.e7e7 });
    bool processor = snap_bytes_valid({ r.cc, r.dp, r.a, r.b })
                  && snap_word(r.x) && snap_word(r.y) && snap_word(r.u) && snap_word(r.s)
                  && snap_word(r.pc) && (h.irq_line == 0 || h.irq_line == 1);
    // A state is saved between frames, the counter past the frame target by
    // the last instruction's overshoot. A target far above the counter would
    // run the next frame's first slice for hours, one far below would leave
    // the processor idle for as many frames. The event slot serves only the
    // timer: armed, it holds the timer's own deadline, at most one full
    // period ahead (or past: an expired one-shot stays due).
    bool timing = snap_distance(h.frame_target, r.cycles) <= uint64_t(TO7_CYCLES_PER_FRAME)
               && (r.event_deadline == MC6809_NEVER
                   || (r.event_deadline == t.deadline
                       && (r.event_deadline <= r.cycles
                           || r.event_deadline - r.cycles <= uint64_t(t.prescaler) * 0xFFFF)));
    return geometry && selectors && chips && processor && timing;
}

bool snap_tail_valid(const SnapshotTail &t)
{
    for (int32_t row : t.kbd_rows)
        if (!snap_byte(row))
            return false;
    for (const JoystickState &j : t.joysticks)
        if (!snap_byte(j.joy_cur) || !snap_byte(j.joy_prev))
            return false;
    return true;
}

size_t snap_content_size(int32_t cart_pages)
{
    return SNAP_FIXED_SIZE + size_t(cart_pages) * TO7_CART_PAGE_SIZE;
}

// The media record of `n` bytes at `at`; false unless it is whole, of our
// version, and every path fits and holds no NUL.
bool snap_media_decode(const uint8_t *at, size_t n, SnapshotMedia *media)
{
    const uint8_t *end = at + n;
    if (n < sizeof SNAP_MEDIA_MAGIC + 4 + 8 || memcmp(at, SNAP_MEDIA_MAGIC, sizeof SNAP_MEDIA_MAGIC) != 0)
        return false;
    SnapReader r{ at + sizeof SNAP_MEDIA_MAGIC };
    int32_t version = 0;
    r.i32(version);
    r.u64(media->tape_position);
    if (version != SNAP_MEDIA_VERSION || media->tape_position > uint64_t(INT32_MAX))
        return false;
    for (std::string &path : media->paths) {
        int32_t length = -1;
        if (end - r.at < 4)
            return false;
        r.i32(length);
        if (length < 0 || length > SNAP_MEDIA_PATH_MAX || end - r.at < length
            || memchr(r.at, 0, size_t(length)))
            return false;
        path.assign(reinterpret_cast<const char *>(r.at), size_t(length));
        r.at += length;
    }
    media->present = true;
    return r.at == end;
}

// The one judge of a file's content: the head, the sizes it announces,
// the tail and the media record after it when there is one. Nothing is
// applied here, so a refused file leaves the machine as it was.
bool snap_check(const uint8_t *content, size_t size, SnapshotHead *h, SnapshotTail *t,
                SnapshotMedia *media)
{
    if (size < SNAP_HEAD_SIZE)
        return false;
    SnapReader head{ content };
    snap_walk_head(head, *h);
    if (!snap_head_valid(*h))
        return false;
    size_t machine_size = snap_content_size(h->cart_pages);
    if (size < machine_size)
        return false;
    SnapReader tail{ content + machine_size - SNAP_TAIL_SIZE };
    snap_walk_tail(tail, *t);
    if (!snap_tail_valid(*t))
        return false;
    media->present = false;
    return size == machine_size
        || snap_media_decode(content + machine_size, size - machine_size, media);
}


// ---- Reading the file ------------------------------------------------------

// The whole uncompressed content, or 0 when the file cannot be opened, is
// not a gzip stream, is damaged or truncated (zlib checks the stream's own
// CRC and length at its end), or is longer than any snapshot; the error
// text then says which of the two.
size_t snap_read_file(const char *path, uint8_t *into)
{
    int fd = file_open_regular(path, O_RDONLY, FILE_MAX_STATE);
    gzFile gz = fd < 0 ? nullptr : gzdopen(fd, "rb");
    if (!gz) {
        if (fd >= 0)
            close(fd);
        to7_error(TO7_ERR_OPEN, nullptr);
        return 0;
    }
    size_t total = 0;
    bool sound = gzdirect(gz) == 0;
    while (sound && total <= SNAP_MAX_SIZE) {
        int got = gzread(gz, into + total, unsigned(SNAP_MAX_SIZE + 1 - total));
        if (got <= 0) {
            int error = Z_OK;
            gzerror(gz, &error);
            sound = got == 0 && error == Z_OK;
            break;
        }
        total += size_t(got);
    }
    if (gzclose(gz) != Z_OK)
        sound = false;
    if (!sound || total == 0 || total > SNAP_MAX_SIZE) {
        to7_error(TO7_ERR_BAD_FORMAT, nullptr);
        return 0;
    }
    return total;
}

// The same from a state file's bytes held in memory: the gzip stream
// inflated with zlib's own checks of each member's CRC and length, the
// members that follow one another read on as gzread reads them. 0 when
// the bytes are no gzip stream, are damaged or cut short, or inflate to
// more than any snapshot.
size_t snap_inflate(const uint8_t *bytes, size_t size, uint8_t *into)
{
    constexpr uint8_t GZIP_MAGIC[2] = { 0x1F, 0x8B };
    if (!bytes || size < 2 || memcmp(bytes, GZIP_MAGIC, 2) != 0)
        return 0;
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return 0;
    z.next_in = const_cast<uint8_t *>(bytes);
    z.avail_in = uInt(size);
    z.next_out = into;
    z.avail_out = uInt(SNAP_MAX_SIZE + 1);
    int status;
    while ((status = inflate(&z, Z_NO_FLUSH)) == Z_STREAM_END && z.avail_in >= 2
           && memcmp(z.next_in, GZIP_MAGIC, 2) == 0)
        inflateReset(&z);
    size_t total = SNAP_MAX_SIZE + 1 - z.avail_out;
    inflateEnd(&z);
    return status == Z_STREAM_END && total <= SNAP_MAX_SIZE ? total : 0;
}

// ---- Applying --------------------------------------------------------------

// Takes the buffers of the stored page count before anything changes, as
// the cartridge loader does, so a failed allocation leaves the machine as
// it was. Surplus pages are given back by snap_drop_cartridge_pages.
bool snap_take_cartridge_pages(int32_t pages, uint8_t *fresh[TO7_CART_MAX_PAGES])
{
    for (int32_t i = 0; i < TO7_CART_MAX_PAGES; i++) {
        fresh[i] = nullptr;
        if (i < pages && !to7_mem.cart[i]) {
            fresh[i] = static_cast<uint8_t *>(malloc(TO7_CART_PAGE_SIZE));
            if (!fresh[i]) {
                for (int32_t j = 0; j < i; j++)
                    free(fresh[j]);
                return false;
            }
        }
    }
    return true;
}

void snap_drop_cartridge_pages(int32_t pages)
{
    for (int32_t i = TO7_CART_MAX_PAGES - 1; i >= pages; i--) {
        free(to7_mem.cart[i]);
        to7_mem.cart[i] = nullptr;
    }
}

void snap_apply(const SnapshotHead &h, const SnapshotTail &t, SnapReader &memory,
                uint8_t *fresh[TO7_CART_MAX_PAGES])
{
    for (int32_t i = 0; i < TO7_CART_MAX_PAGES; i++)
        if (fresh[i])
            to7_mem.cart[i] = fresh[i];
    snap_drop_cartridge_pages(h.cart_pages);
    to7_mem.cart_pages = h.cart_pages;

    to7_mc6846 = h.mc6846;
    to7_sys_pia = h.sys_pia;
    to7_game_pia = h.game_pia;
    to7_gate_array = h.gate_array;
    to7_pages.cart_page = h.cart_page;
    to7_pages.video_plane = h.video_plane;
    to7_pages.bank_6000 = h.bank_6000;
    to7_pages.bank_a000 = h.bank_a000;
    to7_pages.rom_bank = h.rom_bank;
    frame_target = h.frame_target;
    mc6809_set_regs(&h.regs, 0xFFFF);
    mc6809_irq_line = h.irq_line;

    for (int32_t i = 0; i < h.cart_pages; i++)
        memory.bytes(to7_mem.cart[i], TO7_CART_PAGE_SIZE);
    for (uint8_t *bank : to7_mem.ram)
        memory.bytes(bank, TO7_RAM_BANK_SIZE);
    memory.bytes(to7_mem.rom, TO7_ROM_SIZE);
    memory.pixels(to7_frame_buffer, TO7_SCREEN_W * TO7_SCREEN_H);
    to7_mark_all_rows_changed();
    memcpy(kbd_rows, t.kbd_rows, sizeof kbd_rows);
    memcpy(to7_joysticks, t.joysticks, sizeof to7_joysticks);

    to7_map_cartridge();
    to7_map_video();
    to7_map_bank_6000();
    to7_map_bank_a000();
    to7_map_rom();
}

// ---- Writing the file ------------------------------------------------------

// Where states may put media back writable, and what the last load did.
std::string snap_media_home;
bool snap_media_ignored;
To7StateMedia snap_media_result;

// Inside `folder` (links followed, as the open will follow them), or the
// folder itself.
bool snap_path_below(const char *real, const std::string &folder)
{
    char real_folder[PATH_MAX];
    if (!realpath(folder.c_str(), real_folder))
        return false;
    size_t n = strlen(real_folder);
    return strncmp(real, real_folder, n) == 0 && real[n] == '/';
}

bool snap_in_media_folders(const std::string &path)
{
    char real[PATH_MAX];
    if (snap_media_home.empty() || !realpath(path.c_str(), real))
        return false;
    return snap_path_below(real, snap_media_home + "/k7") || snap_path_below(real, snap_media_home + "/disk");
}

// Puts back each recorded medium whose file is still there, the tape at
// its place when that lies within it (else at its start); a medium that
// fails to go in is left out, as the state itself has loaded.
void snap_reinsert(const SnapshotMedia &media)
{
    To7StateMedia &result = snap_media_result;
    for (int i = 0; i < SNAP_MEDIA_PATHS; i++) {
        const std::string &path = media.paths[i];
        if (path.empty())
            continue;
        bool read_only = !snap_in_media_folders(path);
        bool inserted = i == 0 ? to7_cassette_insert(path.c_str(), read_only)
                               : to7_disk_insert(i - 1, path.c_str(), read_only);
        if (!inserted) {
            result.left_out++;
            continue;
        }
        result.restored++;
        result.read_only += read_only;
        if (i == 0)
            to7_cassette_place(media.tape_position);
    }
}

// The media record, when anything is inserted; a path too long for the
// record is left out of it.
void snap_encode_media(SnapWriter &w)
{
    const char *paths[SNAP_MEDIA_PATHS] = { to7_cassette_inserted() };
    bool any = paths[0][0] != '\0';
    for (int d = 0; d < TO7_DISK_DRIVES; d++) {
        paths[1 + d] = to7_disk_inserted(d);
        any = any || paths[1 + d][0] != '\0';
    }
    if (!any)
        return;
    long position = to7_cassette.k7_file ? ftell(to7_cassette.k7_file) : 0;
    w.bytes(SNAP_MEDIA_MAGIC, sizeof SNAP_MEDIA_MAGIC);
    w.i32(SNAP_MEDIA_VERSION);
    w.u64(uint64_t(position < 0 ? 0 : position));
    for (const char *path : paths) {
        size_t length = strlen(path);
        if (length > size_t(SNAP_MEDIA_PATH_MAX))
            length = 0;
        w.i32(int32_t(length));
        w.bytes(reinterpret_cast<const uint8_t *>(path), length);
    }
}

// Items 1-19, and the media record when `with_media` (state files).
size_t snap_encode(uint8_t *into, bool with_media)
{
    SnapshotHead h;
    h.mc6846 = to7_mc6846;
    h.sys_pia = to7_sys_pia;
    h.game_pia = to7_game_pia;
    h.gate_array = to7_gate_array;
    h.cart_page = to7_pages.cart_page;
    h.video_plane = to7_pages.video_plane;
    h.bank_6000 = to7_pages.bank_6000;
    h.bank_a000 = to7_pages.bank_a000;
    h.rom_bank = to7_pages.rom_bank;
    h.frame_target = frame_target;
    mc6809_get_regs(&h.regs);
    h.irq_line = mc6809_irq_line;
    h.cart_pages = to7_mem.cart_pages;
    h.cart_page_size = to7_mem.cart_page_size;
    h.ram_banks = to7_mem.ram_banks;
    h.ram_bank_size = to7_mem.ram_bank_size;
    h.rom_banks = to7_mem.rom_banks;
    h.rom_bank_size = to7_mem.rom_bank_size;

    SnapWriter w{ into };
    snap_walk_head(w, h);
    for (int32_t i = 0; i < to7_mem.cart_pages; i++)
        w.bytes(to7_mem.cart[i], TO7_CART_PAGE_SIZE);
    for (const uint8_t *bank : to7_mem.ram)
        w.bytes(bank, TO7_RAM_BANK_SIZE);
    w.bytes(to7_mem.rom, TO7_ROM_SIZE);
    w.pixels(to7_frame_buffer, TO7_SCREEN_W * TO7_SCREEN_H);
    SnapshotTail t;
    memcpy(t.kbd_rows, kbd_rows, sizeof t.kbd_rows);
    memcpy(t.joysticks, to7_joysticks, sizeof t.joysticks);
    snap_walk_tail(w, t);
    if (with_media)
        snap_encode_media(w);
    return size_t(w.at - into);
}

// The gzip stream goes through a second descriptor of the temporary file,
// which gzclose closes; the commit then syncs and renames the file itself.
bool snap_write(FileReplace *r, const uint8_t *content, size_t size)
{
    int fd = dup(fileno(r->file));
    gzFile gz = fd < 0 ? nullptr : gzdopen(fd, "wb");
    if (!gz) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    bool written = gzwrite(gz, content, unsigned(size)) == int(size);
    return gzclose(gz) == Z_OK && written;
}

// ---- Loading the content ---------------------------------------------------

// The one gate of every load, from a file or from memory: the content is
// checked whole before the machine is touched, so a short, damaged or
// foreign content is refused and the machine runs on exactly as it was.
bool snap_load_content(const uint8_t *content, size_t size, bool with_media)
{
    SnapshotHead h;
    SnapshotTail t;
    SnapshotMedia media;
    if (!snap_check(content, size, &h, &t, &media))
        return false;

    uint8_t *fresh[TO7_CART_MAX_PAGES];
    if (!snap_take_cartridge_pages(h.cart_pages, fresh))
        return false;
    SnapReader memory{ content + SNAP_HEAD_SIZE };
    snap_apply(h, t, memory, fresh);
    snap_media_result = To7StateMedia{};
    if (media.present && with_media)
        snap_reinsert(media);
    return true;
}

}  // namespace

bool to7_save_snapshot(const char *path)
{
    if (!to7_mem.rom_loaded)
        return to7_error(TO7_ERR_UNSUPPORTED, nullptr);
    std::unique_ptr<uint8_t[]> content(new (std::nothrow) uint8_t[SNAP_MAX_SIZE]);
    if (!content)
        return to7_error(TO7_ERR_ALLOC, nullptr);
    size_t size = snap_encode(content.get(), true);

    FileReplace replace;
    if (!file_replace_open(&replace, path))
        return to7_error(TO7_ERR_OPEN, nullptr);
    if (!snap_write(&replace, content.get(), size)) {
        file_replace_abort(&replace);
        return to7_error(TO7_ERR_OPEN, nullptr);
    }
    return file_replace_commit(&replace) || to7_error(TO7_ERR_OPEN, nullptr);
}

bool to7_load_snapshot(const char *path)
{
    if (!to7_mem.rom_loaded)
        return to7_error(TO7_ERR_UNSUPPORTED, nullptr);
    std::unique_ptr<uint8_t[]> content(new (std::nothrow) uint8_t[SNAP_MAX_SIZE + 1]);
    if (!content)
        return to7_error(TO7_ERR_ALLOC, nullptr);
    size_t size = snap_read_file(path, content.get());
    return size > 0 && (snap_load_content(content.get(), size, !snap_media_ignored)
                        || to7_error(TO7_ERR_BAD_FORMAT, nullptr));
}

// zlib counts its input in 32 bits. A function of its own, so that a host
// whose size_t is 32 bits sees no comparison that is always false.
static bool snap_past_32_bits(uint64_t size) { return size > UINT32_MAX; }

bool to7_load_snapshot_bytes(const uint8_t *bytes, size_t size)
{
    if (!to7_mem.rom_loaded)
        return to7_error(TO7_ERR_UNSUPPORTED, nullptr);
    if (snap_past_32_bits(size))
        return to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    std::unique_ptr<uint8_t[]> content(new (std::nothrow) uint8_t[SNAP_MAX_SIZE + 1]);
    if (!content)
        return to7_error(TO7_ERR_ALLOC, nullptr);
    size_t inflated = snap_inflate(bytes, size, content.get());
    if (!snap_load_content(content.get(), inflated, !snap_media_ignored))
        return to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    return true;
}

size_t to7_snapshot_size(void)
{
    return to7_mem.rom_loaded ? snap_content_size(to7_mem.cart_pages) : 0;
}

bool to7_save_snapshot_memory(uint8_t *into, size_t size)
{
    if (!to7_mem.rom_loaded)
        return to7_error(TO7_ERR_UNSUPPORTED, nullptr);
    if (!into || size < to7_snapshot_size())
        return to7_error(TO7_ERR_ALLOC, nullptr);
    snap_encode(into, false);
    return true;
}

bool to7_load_snapshot_memory(const uint8_t *from, size_t size)
{
    if (!to7_mem.rom_loaded)
        return to7_error(TO7_ERR_UNSUPPORTED, nullptr);
    return (from && snap_load_content(from, size, false)) || to7_error(TO7_ERR_BAD_FORMAT, nullptr);
}

void to7_set_media_home(const char *home)
{
    snap_media_home = home ? home : "";
}

void to7_set_state_media_ignored(int ignored)
{
    snap_media_ignored = ignored != 0;
}

To7StateMedia to7_state_media_result(void)
{
    return snap_media_result;
}
