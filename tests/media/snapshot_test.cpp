// Machine-state files: the byte layout written, a save and load that
// resumes exactly where the machine was (picture, sound, timer, banking,
// processor), cartridge pages following the file, and refused files and
// failed saves that change nothing.
#include "tests/support/gzip_file.h"
#include "tests/support/full_disk.h"
#include <signal.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstring>

#include "tests/machine/machine_fixture.h"
#include "tests/media/media_test_util.h"
#include "machine/sap.h"
#include "tests/media/media_requests.h"
#include "tests/support/hostile_files.h"

namespace {

// Draws into the colour plane and plays every byte it draws on the 6-bit
// sound output; the timer interrupt counts ticks and writes them into the
// RAM bank at 0xA000, which it moves to bank 3.
const char PROGRAM[] =
    "        ORG $E000\n"
    "START   LDS #$9F00\n"
    "        LDA #$FF\n"
    "        STA $E7C2\n"             // MC6846 port: all outputs
    "        CLR $E7C3\n"             // video plane 0
    "        STA $E7C9\n"             // system PIA: port B direction
    "        STA $E7CD\n"             // game PIA: port B direction
    "        LDA #$04\n"
    "        STA $E7CB\n"
    "        STA $E7CF\n"
    "        LDA #$E8\n"
    "        STA $E7C9\n"             // bank 3 at 0xA000
    "        LDX #$A000\n"
    "        STX $6102\n"
    "        LDD #1500\n"
    "        STD $E7C6\n"
    "        LDA #$42\n"              // continuous, interrupt enabled
    "        STA $E7C5\n"
    "        ANDCC #$EF\n"
    "MAIN    LDX #$4000\n"
    "LOOP    LDA $6100\n"
    "        ADDA ,X\n"
    "        STA ,X+\n"
    "        STA $E7CD\n"
    "        CMPX #$5F40\n"
    "        BNE LOOP\n"
    "        BRA MAIN\n"
    "IRQ     INC $6100\n"
    "        LDB $6100\n"
    "        LDX $6102\n"
    "        STB ,X+\n"
    "        CMPX #$E000\n"
    "        BNE KEEP\n"
    "        LDX #$A000\n"
    "KEEP    STX $6102\n"
    "        LDA $E7C6\n"
    "        RTI\n"
    "        ORG $FFF8\n"
    "        FDB IRQ\n";

// Offsets of the items in the uncompressed content.
constexpr size_t AT_PRESCALER = 32, AT_DEADLINE = 36, AT_SYS_PIA = 44, AT_GAME_PIA = 76,
                 AT_GATE = 108, AT_SELECTORS = 124, AT_FRAME_TARGET = 144, AT_REGS = 152,
                 AT_CYCLES = 188, AT_EVENT = 196, AT_IRQ = 204, AT_GEOMETRY = 208, AT_MEMORY = 232;
// The size without cartridge pages or a media record: 232 bytes before the memory, 8 * 16384 of
// RAM, 8192 of ROM, 128000 of picture, then 8 keyboard rows and 4 joystick values of 4 bytes each.
constexpr size_t CONTENT_SIZE = 267544;

uint32_t get32(const std::vector<uint8_t> &c, size_t at)
{
    // Values are stored low byte first. They are put together byte by byte, so the check does not
    // depend on the host's byte order or alignment. The caller must keep at + 4 within the vector.
    return uint32_t(c[at]) | uint32_t(c[at + 1]) << 8 | uint32_t(c[at + 2]) << 16 | uint32_t(c[at + 3]) << 24;
}
uint64_t get64(const std::vector<uint8_t> &c, size_t at) { return get32(c, at) | uint64_t(get32(c, at + 4)) << 32; }
void put32(std::vector<uint8_t> &c, size_t at, uint32_t v)
{
    // The bytes are overwritten in place and the vector does not grow, so the field has to exist
    // already.
    for (int i = 0; i < 4; i++)
        c[at + i] = uint8_t(v >> (8 * i));
}
void put64(std::vector<uint8_t> &c, size_t at, uint64_t v)
{
    // The low half goes first, matching get64.
    put32(c, at, uint32_t(v));
    put32(c, at + 4, uint32_t(v >> 32));
}

void gzip_to(const std::string &path, const std::vector<uint8_t> &content)
{
    // Mode wb replaces an existing file, which lets a test use one path for a series of variants.
    // The data is complete on disk only after gzclose.
    gzFile gz = gzopen(path.c_str(), "wb");
    gzwrite(gz, content.data(), unsigned(content.size()));
    gzclose(gz);
}

template <class T> void append_raw(std::vector<uint8_t> &out, const T &value)
{
    // The object's bytes are copied as they lie in memory, padding included. That suits scalars
    // and plain arrays of them; structures with gaps go through append_values.
    const uint8_t *p = reinterpret_cast<const uint8_t *>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// Field by field: the records have padding that copies need not keep.
void append_values(std::vector<uint8_t> &out, std::initializer_list<uint64_t> values)
{
    // Widening each value to 64 bits gives all fields the same width, so two states line up byte
    // for byte.
    for (uint64_t v : values)
        append_raw(out, v);
}

void append_pia(std::vector<uint8_t> &out, const Pia6821State &p)
{
    append_values(out, { uint64_t(p.cr_a), uint64_t(p.ddr_a), uint64_t(p.out_a), uint64_t(p.in_a),
                         uint64_t(p.cr_b), uint64_t(p.ddr_b), uint64_t(p.out_b), uint64_t(p.in_b) });
}

// Everything a snapshot covers, and what the page map points at.
std::vector<uint8_t> machine_state()
{
    // The result is a flat byte string for comparing two moments of the machine. The tape and the
    // disks are not in it, so tests that concern them ask for the inserted paths separately.
    std::vector<uint8_t> s;
    Mc6809Regs r;
    mc6809_get_regs(&r);
    append_values(s, { uint64_t(r.cc), uint64_t(r.dp), uint64_t(r.a), uint64_t(r.b), uint64_t(r.x),
                       uint64_t(r.y), uint64_t(r.u), uint64_t(r.s), uint64_t(r.pc), r.cycles,
                       r.event_deadline, uint64_t(mc6809_irq_line) });
    const Mc6846State &t = to7_mc6846;
    append_values(s, { uint64_t(t.csr), uint64_t(t.pcr), uint64_t(t.ddr), uint64_t(t.port),
                       uint64_t(t.port_mask), uint64_t(t.tcr), uint64_t(t.latch_msb),
                       uint64_t(t.latch_lsb), uint64_t(t.prescaler), t.deadline });
    append_pia(s, to7_sys_pia);
    append_pia(s, to7_game_pia);
    const GateArrayState &g = to7_gate_array;
    append_values(s, { uint64_t(g.e7e4), uint64_t(g.e7e5), uint64_t(g.e7e6), uint64_t(g.e7e7), frame_target });
    for (int32_t v : { to7_pages.cart_page, to7_pages.video_plane, to7_pages.bank_6000,
                       to7_pages.bank_a000, to7_pages.rom_bank, to7_mem.cart_pages })
        append_raw(s, v);
    // Only the pages that cart_pages counts are read. The count and the pointers must agree, or
    // this loop would read through a null page.
    for (int32_t i = 0; i < to7_mem.cart_pages; i++)
        s.insert(s.end(), to7_mem.cart[i], to7_mem.cart[i] + TO7_CART_PAGE_SIZE);
    for (uint8_t *bank : to7_mem.ram)
        s.insert(s.end(), bank, bank + TO7_RAM_BANK_SIZE);
    s.insert(s.end(), to7_mem.rom, to7_mem.rom + TO7_ROM_SIZE);
    append_raw(s, to7_frame_buffer);
    append_raw(s, kbd_rows);
    append_raw(s, to7_joysticks);
    // The 64 KiB address space is read in 16 steps of 0x1000 through to7_ram_at. This catches a
    // load that restores the bank numbers but leaves the page map pointing at the old banks.
    for (int32_t a = 0; a < 0x10000; a += 0x1000)       // what the processor sees
        s.insert(s.end(), to7_ram_at(a), to7_ram_at(a) + 0x1000);
    return s;
}

struct FrameOutput {
    std::vector<uint16_t> picture;
    std::vector<uint8_t> sound;
    bool operator==(const FrameOutput &) const = default;
};

class Snapshot : public MachineTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the machine is touched. Tape and drives are
        // emptied so that a save carries no media record and its content is exactly CONTENT_SIZE
        // long.
        MachineTest::SetUp();
        to7_disks_empty();
        to7_cassette_empty();
        boot(PROGRAM);
        path_ = dir_.file("state.stz");
    }
    // Frames as the program's loop runs them, the sound taken after each.
    std::vector<FrameOutput> run_frames(int n)
    {
        std::vector<FrameOutput> frames;
        for (int i = 0; i < n; i++) {
            to7_run_frame();
            // The buffers are copied because the next frame writes to them again.
            frames.push_back({ std::vector<uint16_t>(to7_frame_buffer, to7_frame_buffer + TO7_SCREEN_W * TO7_SCREEN_H),
                               std::vector<uint8_t>(to7_sound_buffer, to7_sound_buffer + to7_sound_index) });
            // The index is set back so that the next frame's sound starts at the beginning of the
            // buffer. Without it each entry would repeat the sound of the frames before.
            to7_sound_index = 0;
        }
        return frames;
    }

    TempDir dir_{ "to7-media" };
    std::string path_;
};

}  // namespace

TEST_F(Snapshot, ContentLayout)
{
    run_frames(3);
    to7_mc6846.latch_msb = 0x5A;
    to7_sys_pia.cr_a = 0x11;
    to7_game_pia.in_b = 0x22;
    to7_gate_array.e7e7 = 0x80;
    to7_mem.ram[0][0] = 0xA0;
    to7_mem.ram[7][TO7_RAM_BANK_SIZE - 1] = 0xA7;
    to7_mem.rom[TO7_ROM_SIZE - 1] = 0xEE;
    to7_frame_buffer[0] = 0x1234;
    to7_frame_buffer[TO7_SCREEN_W * TO7_SCREEN_H - 1] = 0xBEEF;
    kbd_rows[7] = 0xFE;
    to7_joysticks[1].joy_prev = 0x70;
    Mc6809Regs regs;
    mc6809_get_regs(&regs);
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));

    std::vector<uint8_t> c = gunzip(path_);
    ASSERT_EQ(c.size(), CONTENT_SIZE);
    EXPECT_EQ(get32(c, 24), 0x5Au);
    EXPECT_EQ(get32(c, AT_PRESCALER), uint32_t(to7_mc6846.prescaler));
    EXPECT_EQ(get64(c, AT_DEADLINE), to7_mc6846.deadline);
    EXPECT_EQ(get32(c, AT_SYS_PIA), 0x11u);
    EXPECT_EQ(get32(c, AT_GAME_PIA + 28), 0x22u);
    EXPECT_EQ(get32(c, AT_GATE + 12), 0x80u);
    EXPECT_EQ(get32(c, AT_SELECTORS + 4), 0u);        // video plane
    EXPECT_EQ(get32(c, AT_SELECTORS + 8), 1u);        // bank at 0x6000
    EXPECT_EQ(get32(c, AT_SELECTORS + 12), 3u);       // bank at 0xA000
    EXPECT_EQ(get64(c, AT_FRAME_TARGET), 3u * TO7_CYCLES_PER_FRAME);
    EXPECT_EQ(get32(c, AT_REGS), uint32_t(regs.cc));
    EXPECT_EQ(get32(c, AT_REGS + 4 * 8), uint32_t(regs.pc));
    EXPECT_EQ(get32(c, AT_REGS + 4 * 7), uint32_t(regs.s));
    EXPECT_EQ(get64(c, AT_CYCLES), regs.cycles);
    EXPECT_EQ(get64(c, AT_EVENT), regs.event_deadline);
    EXPECT_EQ(get32(c, AT_IRQ), uint32_t(mc6809_irq_line));
    const uint32_t geometry[6] = { 0, 16384, 8, 16384, 1, 8192 };
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(get32(c, AT_GEOMETRY + 4 * i), geometry[i]) << i;
    EXPECT_EQ(c[AT_MEMORY], 0xA0);
    EXPECT_EQ(c[AT_MEMORY + 8 * 16384 - 1], 0xA7);
    EXPECT_EQ(c[AT_MEMORY + 8 * 16384 + 8191], 0xEE);
    size_t picture = AT_MEMORY + 8 * 16384 + 8192;
    EXPECT_EQ(c[picture], 0x34);
    EXPECT_EQ(c[picture + 1], 0x12);
    EXPECT_EQ(c[picture + 127998], 0xEF);
    EXPECT_EQ(get32(c, picture + 128000 + 28), 0xFEu);
    EXPECT_EQ(get32(c, CONTENT_SIZE - 4), 0x70u);
}

TEST_F(Snapshot, LoadResumesExactlyWhereTheSaveWas)
{
    run_frames(7);
    const std::vector<uint8_t> saved = machine_state();
    ASSERT_EQ(to7_pages.bank_a000, 3);
    ASSERT_EQ(to7_pages.video_plane, 0);
    ASSERT_NE(to7_mc6846.deadline, 0u);
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    const std::vector<FrameOutput> reference = run_frames(5);
    const std::vector<uint8_t> reference_end = machine_state();

    // Another machine state entirely: reset banking, scribbled memory.
    to7_cold_reset();
    for (uint8_t *bank : to7_mem.ram)
        std::memset(bank, 0x99, TO7_RAM_BANK_SIZE);
    ASSERT_EQ(to7_pages.bank_a000, 2);
    run_frames(1);

    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_TRUE(machine_state() == saved);
    uint8_t ticks = peek(0x6100);
    EXPECT_EQ(to7_pages.bank_a000, 3);
    EXPECT_EQ(to7_pages.video_plane, 0);
    const std::vector<FrameOutput> resumed = run_frames(5);
    ASSERT_EQ(resumed.size(), reference.size());
    for (size_t i = 0; i < resumed.size(); i++) {
        EXPECT_TRUE(resumed[i].picture == reference[i].picture) << "frame " << i;
        EXPECT_EQ(resumed[i].sound, reference[i].sound) << "frame " << i;
    }
    EXPECT_TRUE(machine_state() == reference_end);
    // The comparison meant something: the timer kept interrupting at its
    // period, and there was sound and picture.
    EXPECT_EQ(uint8_t(peek(0x6100) - ticks), 5 * TO7_CYCLES_PER_FRAME / 1500);
    EXPECT_GT(resumed[4].sound.size(), 400u);
    EXPECT_NE(resumed[4].picture, resumed[3].picture);
}

TEST_F(Snapshot, CartridgePagesFollowTheFile)
{
    dir_.file("");
    file_put(dir_.file("two.m7"), cartridge_image(2 * TO7_CART_PAGE_SIZE));
    file_put(dir_.file("four.m7"), cartridge_image(4 * TO7_CART_PAGE_SIZE));
    ASSERT_TRUE(to7_load_cartridge(dir_.file("two.m7").c_str()));
    to7_cold_reset();
    to7_write_byte(0x0001, 0);                       // page 1
    ASSERT_EQ(peek(0x0000), 0x11);
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    EXPECT_EQ(gunzip(path_).size(), CONTENT_SIZE + 2 * 16384);
    const std::vector<uint8_t> with_cartridge = machine_state();

    // Into a machine with no cartridge: the pages are made.
    for (uint8_t *&page : to7_mem.cart) {
        std::free(page);
        page = nullptr;
    }
    to7_mem.cart_pages = 0;
    to7_cold_reset();
    ASSERT_EQ(peek(0x0000), 0);
    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_EQ(to7_mem.cart_pages, 2);
    EXPECT_EQ(to7_pages.cart_page, 1);
    EXPECT_EQ(peek(0x0000), 0x11);
    EXPECT_TRUE(machine_state() == with_cartridge);

    // Into a machine with four pages: the surplus goes.
    ASSERT_TRUE(to7_load_cartridge(dir_.file("four.m7").c_str()));
    to7_cold_reset();
    to7_write_byte(0x0003, 0);
    ASSERT_EQ(peek(0x0000), 0x12);
    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_EQ(to7_mem.cart_pages, 2);
    EXPECT_EQ(to7_mem.cart[2], nullptr);
    EXPECT_EQ(to7_mem.cart[3], nullptr);
    EXPECT_TRUE(machine_state() == with_cartridge);
}

TEST_F(Snapshot, RefusedFilesChangeNothing)
{
    run_frames(3);
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    const std::vector<uint8_t> good_file = file_bytes(path_);
    const std::vector<uint8_t> content = gunzip(path_);
    ASSERT_EQ(content.size(), CONTENT_SIZE);
    run_frames(2);
    const std::vector<uint8_t> before = machine_state();

    struct Case { std::string why; std::vector<uint8_t> file; bool compress; };
    std::vector<Case> cases;
    for (size_t cut : { size_t(0), size_t(1), size_t(10), size_t(18), good_file.size() / 4,
                        good_file.size() / 2, good_file.size() - 8, good_file.size() - 1 })
        cases.push_back({ "file cut at " + std::to_string(cut),
                          std::vector<uint8_t>(good_file.begin(), good_file.begin() + long(cut)), false });
    for (size_t cut : { size_t(0), size_t(100), size_t(231), size_t(232), size_t(233),
                        size_t(AT_MEMORY + 8 * 16384), CONTENT_SIZE - 1 })
        cases.push_back({ "content cut at " + std::to_string(cut),
                          std::vector<uint8_t>(content.begin(), content.begin() + long(cut)), true });
    std::vector<uint8_t> longer = content;
    longer.push_back(0);
    cases.push_back({ "one byte past the end", longer, true });
    std::vector<uint8_t> flipped = good_file;
    flipped[flipped.size() / 2] ^= 0x10;
    cases.push_back({ "damaged stream", flipped, false });
    std::vector<uint8_t> bad_check = good_file;
    bad_check[bad_check.size() - 6] ^= 0x01;
    cases.push_back({ "stream checksum", bad_check, false });
    cases.push_back({ "not gzip: the raw content", content, false });
    cases.push_back({ "not gzip: text", { 'h', 'e', 'l', 'l', 'o', '\n' }, false });
    cases.push_back({ "empty file", {}, false });

    struct { const char *why; size_t at; uint32_t value; } fields[] = {
        { "prescaler 0",           AT_PRESCALER,       0 },
        { "timer register 0x100",  0,                  0x100 },
        { "PIA register -1",       AT_SYS_PIA + 12,    0xFFFFFFFF },
        { "cartridge page 1 of 0", AT_SELECTORS,       1 },
        { "video plane 2",         AT_SELECTORS + 4,   2 },
        { "bank 0x6000 = 2",       AT_SELECTORS + 8,   2 },
        { "bank 0xA000 = 1",       AT_SELECTORS + 12,  1 },
        { "bank 0xA000 = 8",       AT_SELECTORS + 12,  8 },
        { "ROM bank 1",            AT_SELECTORS + 16,  1 },
        { "PC 0x10000",            AT_REGS + 32,       0x10000 },
        { "A 0x100",               AT_REGS + 8,        0x100 },
        { "IRQ line 2",            AT_IRQ,             2 },
        { "5 cartridge pages",     AT_GEOMETRY,        5 },
        { "1 cartridge page",      AT_GEOMETRY,        1 },      // sizes no longer match
        { "page size 8192",        AT_GEOMETRY + 4,    8192 },
        { "4 RAM banks",           AT_GEOMETRY + 8,    4 },
        { "RAM banks of 8192",     AT_GEOMETRY + 12,   8192 },
        { "2 ROM banks",           AT_GEOMETRY + 16,   2 },
        { "ROM of 16384",          AT_GEOMETRY + 20,   16384 },
        { "keyboard row 0x100",    CONTENT_SIZE - 20,  0x100 },
        { "joystick -1",           CONTENT_SIZE - 4,   0xFFFFFFFF },
    };
    for (auto &f : fields) {
        std::vector<uint8_t> c = content;
        put32(c, f.at, f.value);
        cases.push_back({ f.why, c, true });
    }
    // Times that would stall the frame loop or the timer: the counter and
    // the frame target more than a frame apart either way, an armed event
    // that is not the timer's deadline or lies beyond its longest period.
    const uint64_t cycles = get64(content, AT_CYCLES), frame = TO7_CYCLES_PER_FRAME;
    const uint64_t far = uint64_t(1) << 40;
    ASSERT_EQ(get64(content, AT_EVENT), get64(content, AT_DEADLINE)) << "the timer runs";
    struct { const char *why; std::vector<std::pair<size_t, uint64_t>> puts; } times[] = {
        { "frame target 2^40 ahead",          { { AT_FRAME_TARGET, cycles + far } } },
        { "frame target a frame + 1 ahead",   { { AT_FRAME_TARGET, cycles + frame + 1 } } },
        { "frame target a frame + 1 behind",  { { AT_FRAME_TARGET, cycles - frame - 1 } } },
        { "counter 2^40 ahead of the target", { { AT_CYCLES, cycles + far } } },
        { "event 2^40 ahead",                 { { AT_EVENT, cycles + far }, { AT_DEADLINE, cycles + far } } },
        { "event past the longest period",    { { AT_EVENT, cycles + 0xFFFF * 8 + 1 },
                                                { AT_DEADLINE, cycles + 0xFFFF * 8 + 1 } } },
        { "event not the timer's deadline",   { { AT_EVENT, get64(content, AT_DEADLINE) + 1 } } },
    };
    for (auto &t : times) {
        std::vector<uint8_t> c = content;
        for (auto &[at, value] : t.puts)
            put64(c, at, value);
        cases.push_back({ t.why, c, true });
    }
    // A cartridge page selected beyond the stored pages.
    std::vector<uint8_t> two_pages = content;
    two_pages.insert(two_pages.begin() + AT_MEMORY, 2 * 16384, 0x33);
    put32(two_pages, AT_GEOMETRY, 2);
    put32(two_pages, AT_SELECTORS, 2);
    cases.push_back({ "cartridge page 2 of 2", two_pages, true });

    for (const Case &c : cases) {
        std::string path = dir_.file("bad.stz");
        if (c.compress)
            gzip_to(path, c.file);
        else
            file_put(path, c.file);
        to7_error_text[0] = '\0';
        EXPECT_FALSE(to7_load_snapshot(path.c_str())) << c.why;
        EXPECT_STREQ(to7_error_text, "Erreur: mauvais format de fichier.") << c.why;
        ASSERT_TRUE(machine_state() == before) << c.why;
        // The same content handed over in memory meets the same checks.
        if (c.compress) {
            to7_error_text[0] = '\0';
            EXPECT_FALSE(to7_load_snapshot_memory(c.file.data(), c.file.size())) << c.why;
            EXPECT_STREQ(to7_error_text, "Erreur: mauvais format de fichier.") << c.why;
            ASSERT_TRUE(machine_state() == before) << c.why;
        }
    }
    // What cannot be opened says so, rather than passing for a bad format.
    for (const std::string &path : { dir_.file("missing.stz"), dir_.path() }) {
        to7_error_text[0] = '\0';
        EXPECT_FALSE(to7_load_snapshot(path.c_str())) << path;
        EXPECT_STREQ(to7_error_text, "Erreur: ouverture impossible.") << path;
    }
    EXPECT_TRUE(machine_state() == before);

    // The variants above were refused for their fault alone: the good
    // file and a sound two-page variant still load.
    put32(two_pages, AT_SELECTORS, 1);
    gzip_to(dir_.file("two.stz"), two_pages);
    EXPECT_TRUE(to7_load_snapshot(dir_.file("two.stz").c_str()));
    EXPECT_EQ(peek(0x0000), 0x33);
    std::vector<uint8_t> edge = content;               // a frame ahead, timer held
    put64(edge, AT_FRAME_TARGET, cycles + frame);
    put64(edge, AT_EVENT, MC6809_NEVER);
    gzip_to(dir_.file("edge.stz"), edge);
    EXPECT_TRUE(to7_load_snapshot(dir_.file("edge.stz").c_str()));
    EXPECT_EQ(frame_target, cycles + frame);
    EXPECT_TRUE(to7_load_snapshot(path_.c_str()));
}

TEST_F(Snapshot, MemoryFormIsTheFilesContentAndResumesAsTheFileDoes)
{
    run_frames(3);
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    ASSERT_EQ(to7_snapshot_size(), CONTENT_SIZE);
    std::vector<uint8_t> memory(CONTENT_SIZE);
    EXPECT_FALSE(to7_save_snapshot_memory(memory.data(), memory.size() - 1)) << "short buffer";
    ASSERT_TRUE(to7_save_snapshot_memory(memory.data(), memory.size()));
    EXPECT_TRUE(memory == gunzip(path_));

    const std::vector<uint8_t> saved = machine_state();
    const std::vector<FrameOutput> expected = run_frames(3);
    ASSERT_TRUE(to7_load_snapshot_memory(memory.data(), memory.size()));
    EXPECT_TRUE(machine_state() == saved);
    EXPECT_TRUE(run_frames(3) == expected);
}

TEST_F(Snapshot, FailedSaveKeepsTheEarlierFile)
{
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    const std::vector<uint8_t> earlier = file_bytes(path_);
    run_frames(2);

    // The writes themselves fail part way.
    {
        FullDisk full(100);
        EXPECT_FALSE(to7_save_snapshot(path_.c_str()));
    }
    EXPECT_EQ(file_bytes(path_), earlier);

    // A target that cannot be replaced, and a directory that is not there:
    // each says it cannot be opened.
    std::filesystem::create_directory(dir_.file("taken.stz"));
    for (const std::string &path : { dir_.file("taken.stz"), dir_.file("none/state.stz") }) {
        to7_error_text[0] = '\0';
        EXPECT_FALSE(to7_save_snapshot(path.c_str())) << path;
        EXPECT_STREQ(to7_error_text, "Erreur: ouverture impossible.") << path;
    }

    // No temporary file is left behind.
    int entries = 0;
    for (auto &entry : std::filesystem::directory_iterator(dir_.path())) {
        (void)entry;
        entries++;
    }
    EXPECT_EQ(entries, 2);
    EXPECT_TRUE(to7_save_snapshot(path_.c_str()));
    EXPECT_NE(file_bytes(path_), earlier);
}

// ---- The media record --------------------------------------------------------

namespace {

// The record as the saver writes it: "TO7M", version 1, the tape's byte
// position, then the tape's and drives 0-3's paths with their lengths.
std::vector<uint8_t> media_record(uint64_t position, const std::vector<std::string> &paths,
                                  uint32_t version = 1)
{
    std::vector<uint8_t> r = { 'T', 'O', '7', 'M' };
    // The header takes 16 bytes: the four letters, the version, and the position as two halves
    // with the low one first.
    r.resize(16);
    put32(r, 4, version);
    put32(r, 8, uint32_t(position));
    put32(r, 12, uint32_t(position >> 32));
    for (const std::string &p : paths) {
        // The length goes ahead of the path and no NUL follows it. An empty path, for an empty
        // tape deck or drive, is just the length 0.
        size_t at = r.size();
        r.resize(at + 4);
        put32(r, at, uint32_t(p.size()));
        r.insert(r.end(), p.begin(), p.end());
    }
    return r;
}

std::vector<uint8_t> sap_image()
{
    // Only the size and the header are valid. The records are zeros, which is enough to insert the
    // image and too little to read a sector from it.
    std::vector<uint8_t> image(size_t(SAP_IMAGE_SIZE), 0);
    sap_header_write(image.data());
    return image;
}

}  // namespace

// What was inserted goes into the state and comes back with it: the tape
// at its byte, both drives; a file gone since stays out, the rest goes in.
TEST_F(Snapshot, AStatePutsBackTheMediaThatWereIn)
{
    file_put(dir_.file("tape.k7"), pattern_bytes(1000, 3));
    file_put(dir_.file("a.sap"), sap_image());
    file_put(dir_.file("b.sap"), sap_image());
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    for (int i = 0; i < 250; i++)
        ASSERT_NE(tape_read_byte(), -1);
    ASSERT_TRUE(to7_disk_load(0, dir_.file("a.sap").c_str()));
    ASSERT_TRUE(to7_disk_load(1, dir_.file("b.sap").c_str()));
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    std::vector<uint8_t> content = gunzip(path_);
    ASSERT_EQ(content.size(), CONTENT_SIZE + media_record(250, { dir_.file("tape.k7"), dir_.file("a.sap"),
                                                                 dir_.file("b.sap"), "", "" }).size());

    to7_disks_empty();
    to7_cassette_empty();
    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_EQ(to7_cassette_inserted(), dir_.file("tape.k7"));
    EXPECT_EQ(to7_disk_inserted(0), dir_.file("a.sap"));
    EXPECT_EQ(to7_disk_inserted(1), dir_.file("b.sap"));
    EXPECT_EQ(tape_read_byte(), pattern_bytes(1000, 3)[250]);

    std::filesystem::remove(dir_.file("b.sap"));
    to7_disks_empty();
    ASSERT_TRUE(to7_load_snapshot(path_.c_str())) << "a medium gone costs the state nothing";
    EXPECT_EQ(to7_disk_inserted(0), dir_.file("a.sap"));
    EXPECT_STREQ(to7_disk_inserted(1), "");
}

// A file that ends after the joysticks, as every state did before the
// record: it loads, and the media in the machine stay where they are.
TEST_F(Snapshot, AnOldStateWithoutRecordLeavesTheMediaAlone)
{
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    ASSERT_EQ(gunzip(path_).size(), CONTENT_SIZE) << "no record without media";
    file_put(dir_.file("a.sap"), sap_image());
    ASSERT_TRUE(to7_disk_load(1, dir_.file("a.sap").c_str()));
    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_EQ(to7_disk_inserted(1), dir_.file("a.sap"));
}

// A record that is not exactly ours refuses the whole file before the
// machine or its media change.
TEST_F(Snapshot, ABadMediaRecordIsRefusedWithTheMachineUnchanged)
{
    ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
    const std::vector<uint8_t> content = gunzip(path_);
    file_put(dir_.file("a.sap"), sap_image());
    file_put(dir_.file("b.sap"), sap_image());
    ASSERT_TRUE(to7_disk_load(0, dir_.file("b.sap").c_str()));
    run_frames(2);
    const std::vector<uint8_t> before = machine_state();

    const std::vector<std::string> paths = { "", dir_.file("a.sap"), "", "", "" };
    std::vector<uint8_t> good = media_record(0, paths);
    std::vector<uint8_t> magic = good;
    magic[0] = 'X';
    std::vector<uint8_t> cut(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> huge = good;
    put32(huge, 20, 0x7FFFFFFF);                   // drive 0's length
    std::vector<uint8_t> nul = good;
    nul[24] = 0;                                   // inside drive 0's path
    const struct { const char *why; std::vector<uint8_t> record; } cases[] = {
        { "bad magic",           magic },
        { "version 2",           media_record(0, paths, 2) },
        { "cut short",           cut },
        { "a byte after it",     longer },
        { "four paths",          media_record(0, { "", "", "", "" }) },
        { "length past the end", huge },
        { "NUL in a path",       nul },
        { "tape far beyond",     media_record(uint64_t(1) << 40, paths) },
        { "half a header",       { 'T', 'O' } },
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> bad = content;
        bad.insert(bad.end(), c.record.begin(), c.record.end());
        gzip_to(dir_.file("bad.stz"), bad);
        EXPECT_FALSE(to7_load_snapshot(dir_.file("bad.stz").c_str())) << c.why;
        ASSERT_TRUE(machine_state() == before) << c.why;
        EXPECT_EQ(to7_disk_inserted(0), dir_.file("b.sap")) << c.why;
    }
    std::vector<uint8_t> sound = content;
    sound.insert(sound.end(), good.begin(), good.end());
    gzip_to(dir_.file("good.stz"), sound);
    EXPECT_TRUE(to7_load_snapshot(dir_.file("good.stz").c_str()));
    EXPECT_EQ(to7_disk_inserted(0), dir_.file("a.sap"));
}

// ---- Where a state may put media back ------------------------------------------

namespace {

// A program directory with its k7/ and disk/ below the scratch folder, and
// a folder beside it standing for anywhere else on the disk.
class StateMedia : public Snapshot {
protected:
    void SetUp() override
    {
        Snapshot::SetUp();
        std::filesystem::create_directories(dir_.file("home/k7/sub"));
        std::filesystem::create_directories(dir_.file("home/disk"));
        std::filesystem::create_directories(dir_.file("elsewhere"));
        to7_set_media_home(dir_.file("home").c_str());
    }
    void TearDown() override
    {
        to7_set_media_home(nullptr);
        to7_set_state_media_ignored(0);
        to7_set_media_writable(0);
        Snapshot::TearDown();
    }
    // A state of this machine whose record names `paths` (tape, drives 0-3).
    void state_naming(const std::vector<std::string> &paths, uint64_t tape_at = 0)
    {
        to7_disks_empty();
        to7_cassette_empty();
        ASSERT_TRUE(to7_save_snapshot(path_.c_str()));
        std::vector<uint8_t> content = gunzip(path_);
        std::vector<uint8_t> record = media_record(tape_at, paths);
        content.insert(content.end(), record.begin(), record.end());
        gzip_to(path_, content);
    }
};

}  // namespace

// With writing on, a file that lies in k7/ or disk/ once links are
// followed goes back writable, whatever path reached it; one that lies
// elsewhere goes back read-only and stays so when writing is switched.
TEST_F(StateMedia, OnlyMediaInsideTheMediaFoldersGoBackWritable)
{
    to7_set_media_writable(1);
    file_put(dir_.file("home/k7/sub/in.k7"), pattern_bytes(300, 1));
    file_put(dir_.file("home/disk/in.sap"), sap_image());
    file_put(dir_.file("elsewhere/out.k7"), pattern_bytes(300, 2));
    file_put(dir_.file("elsewhere/out.sap"), sap_image());
    std::filesystem::create_symlink(dir_.file("elsewhere/out.k7"), dir_.file("home/k7/link.k7"));
    std::filesystem::create_symlink(dir_.file("elsewhere/out.sap"), dir_.file("home/disk/link.sap"));
    std::filesystem::create_symlink(dir_.file("home/k7/sub/in.k7"), dir_.file("elsewhere/near.k7"));
    std::filesystem::create_symlink(dir_.file("home/disk/in.sap"), dir_.file("elsewhere/near.sap"));
    const struct { const char *why; std::string tape, disk; bool writable; } cases[] = {
        { "inside",                  dir_.file("home/k7/sub/in.k7"), dir_.file("home/disk/in.sap"), true },
        { "dotted path inside",      dir_.file("home/disk/../k7/sub/in.k7"), dir_.file("home/k7/../disk/in.sap"), true },
        { "link into the folders",   dir_.file("elsewhere/near.k7"), dir_.file("elsewhere/near.sap"), true },
        { "link out of the folders", dir_.file("home/k7/link.k7"), dir_.file("home/disk/link.sap"), false },
        { "elsewhere",               dir_.file("elsewhere/out.k7"), dir_.file("elsewhere/out.sap"), false },
        { "dotted path out",         dir_.file("home/k7/../../elsewhere/out.k7"), dir_.file("home/disk/../../elsewhere/out.sap"), false },
        { "the home itself",         dir_.file("home/k7/../../home/../elsewhere/out.k7"), dir_.file("home/../elsewhere/out.sap"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        state_naming({ c.tape, c.disk, "", "", "" });
        ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
        EXPECT_EQ(to7_cassette_inserted(), c.tape);
        EXPECT_EQ(to7_disk_inserted(0), c.disk);
        int mode = c.writable ? MEDIA_READ_WRITE : MEDIA_READ_ONLY;
        EXPECT_EQ(to7_cassette.k7_mode, mode);
        EXPECT_EQ(to7_drives[0].drive_mode, mode);
        To7StateMedia result = to7_state_media_result();
        EXPECT_EQ(result.restored, 2);
        EXPECT_EQ(result.read_only, c.writable ? 0 : 2);
        to7_set_media_writable(0);
        to7_set_media_writable(1);
        EXPECT_EQ(to7_cassette.k7_mode, mode) << "switching again changes nothing";
        EXPECT_EQ(to7_drives[0].drive_mode, mode);
    }
    // Without a home every medium a state names goes back read-only; the
    // user's own insertion of the same file is writable.
    to7_set_media_home(nullptr);
    state_naming({ dir_.file("home/k7/sub/in.k7"), "", "", "", "" });
    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_EQ(to7_cassette.k7_mode, MEDIA_READ_ONLY);
    ASSERT_TRUE(to7_cassette_load(dir_.file("elsewhere/out.k7").c_str()));
    EXPECT_EQ(to7_cassette.k7_mode, MEDIA_READ_WRITE);
}

// Hostile paths in a record cost the state nothing: it loads within a
// second, the media they name stay out and nothing on the disk changes.
TEST_F(StateMedia, HostilePathsInTheRecordAreLeftOutAtOnce)
{
    std::vector<HostileFile> tapes = hostile_files(dir_.file("home/k7"), ".k7");
    std::vector<HostileFile> disks = hostile_files(dir_.file("home/disk"), ".sap");
    ASSERT_EQ(tapes.size(), 5u);
    for (size_t i = 0; i < tapes.size(); i++) {
        SCOPED_TRACE(tapes[i].what);
        state_naming({ tapes[i].path, disks[i].path, "", "", "" });
        const auto before = dir_listing(dir_.path());
        double seconds = 0;
        int answer = bounded_call([&] {
            if (!to7_load_snapshot(path_.c_str()))
                return 1;
            To7StateMedia result = to7_state_media_result();
            bool out = to7_cassette_inserted()[0] == '\0' && to7_disk_inserted(0)[0] == '\0';
            return out && result.left_out == 2 && result.restored == 0 ? 0 : 2;
        }, 5000, &seconds);
        EXPECT_EQ(answer, 0);
        EXPECT_LT(seconds, 1.0);
        EXPECT_EQ(dir_listing(dir_.path()), before);
    }
}

// A tape position past the tape's end is no place on it: the tape goes
// back at its start, so no later write can grow it by a hole.
TEST_F(StateMedia, ATapePositionPastTheEndPutsTheTapeAtItsStart)
{
    to7_set_media_writable(1);
    const std::vector<uint8_t> tape = pattern_bytes(500, 4);
    file_put(dir_.file("home/k7/t.k7"), tape);
    for (uint64_t at : { uint64_t(499), uint64_t(500), uint64_t(501), uint64_t(INT32_MAX) }) {
        SCOPED_TRACE(at);
        state_naming({ dir_.file("home/k7/t.k7"), "", "", "", "" }, at);
        ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
        EXPECT_EQ(to7_cassette_position(), at <= 500 ? long(at) : 0L);
        Mc6809Regs regs{};
        regs.b = 0x77;
        EXPECT_FALSE(tape_request(8, &regs));
        std::vector<uint8_t> expect = tape;
        size_t written = at <= 500 ? size_t(at) : 0;
        if (written == expect.size())
            expect.push_back(0x77);
        else
            expect[written] = 0x77;
        EXPECT_EQ(file_bytes(dir_.file("home/k7/t.k7")), expect);
        file_put(dir_.file("home/k7/t.k7"), tape);
    }
}

// States in memory (the core's) and, once told, state files put no
// medium back: the media in the machine stay as they are.
TEST_F(StateMedia, StatesInMemoryAndIgnoringFrontEndsPutNoMediumBack)
{
    file_put(dir_.file("home/k7/in.k7"), pattern_bytes(100, 5));
    file_put(dir_.file("home/disk/mine.sap"), sap_image());
    state_naming({ dir_.file("home/k7/in.k7"), "", "", "", "" });
    std::vector<uint8_t> content = gunzip(path_);
    ASSERT_TRUE(to7_disk_load(1, dir_.file("home/disk/mine.sap").c_str()));
    ASSERT_TRUE(to7_load_snapshot_memory(content.data(), content.size()));
    EXPECT_STREQ(to7_cassette_inserted(), "");
    EXPECT_EQ(to7_disk_inserted(1), dir_.file("home/disk/mine.sap"));
    to7_set_state_media_ignored(1);
    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_STREQ(to7_cassette_inserted(), "");
    to7_set_state_media_ignored(0);
    ASSERT_TRUE(to7_load_snapshot(path_.c_str()));
    EXPECT_EQ(to7_cassette_inserted(), dir_.file("home/k7/in.k7"));
}
