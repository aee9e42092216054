// ROM test fixture: boots the free ROM once per process and gives each
// test a cold-reset machine, keyboard typing and a view of the monitor's
// text screen (read back from the picture) and the picture itself.
#include "tests/rom/rom_fixture.h"
#include "tests/rom/rom_screen.h"
#include "tests/support/png_file.h"
#include "tests/support/rom_load.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Drives the emulated machine frame by frame, types on its keyboard and reads the results back
// from the screen. The ROM and its symbol table are loaded once and shared, while each test starts
// from a cold reset. Time passes only in run_frames, so typing and waiting for the prompt both go
// through it, and screen reading depends on addresses looked up by symbol name.
std::map<std::string, int32_t> rom_symbols;

void rom_load_symbols() {
    rom_symbols = symbol_file_read(TO7_ROM_SYMBOLS);
}

// One row per key whose name is the character it types.
const struct { char c; int key; } CHAR_KEYS[] = {
    { '1', 0 },  { '2', 1 },  { '3', 2 },  { '4', 3 },  { '5', 4 },  { '6', 5 },
    { '7', 6 },  { '8', 7 },  { '9', 8 },  { '0', 9 },  { '-', 10 }, { '+', 11 },
    { '/', 13 }, { '*', 14 }, { ',', 15 }, { '.', 16 }, { '@', 17 }, { '!', 18 },
    { '"', 19 }, { '#', 20 }, { '$', 21 }, { '%', 22 }, { '&', 23 }, { '\'', 24 },
    { '(', 25 }, { ')', 26 }, { '`', 27 }, { '=', 28 }, { ';', 29 }, { '?', 30 },
    { ':', 31 }, { '<', 32 }, { '>', 33 }, { '^', 34 }, { '\n', 36 }, { ' ', 66 },
};

// Held for 3 frames and released for 3, a key costs 6 frames.
constexpr int TYPE_FRAMES = 3;

}  // namespace

void RomTest::SetUpTestSuite() {
    // This runs again for each suite built on the fixture; a ROM already loaded means the work is
    // done.
    if (to7_mem.rom_loaded) return;
    rom_load_symbols();
    ASSERT_TRUE(roms_loaded_from(TO7_ROM_DIR, TO7_ROMS_WITHOUT_DISK));
    to7_build_palette();
}

void RomTest::SetUp() {
    ASSERT_TRUE(to7_mem.rom_loaded);
    ASSERT_FALSE(rom_symbols.empty()) << "no symbols in " << TO7_ROM_SYMBOLS;
    // Keys and tape are cleared before the reset so that the ROM does not boot with leftovers of
    // the previous test.
    to7_release_all_inputs();
    to7_cassette_empty();
    to7_cold_reset();
    Mc6809Regs regs{};
    // Only the cycle counter is taken from the zeroed registers, so the others keep their reset
    // values. frame_target returns to zero with it, and the 50 frames then let the ROM start up.
    mc6809_set_regs(&regs, MC6809_REG_CYCLES);
    frame_target = 0;
    run_frames(50);
}

void RomTest::run_frames(int frames) {
    for (int i = 0; i < frames; i++) {
        to7_run_frame();
        to7_sound_index = 0;     // the audio output's part, done here per frame
    }
}

int32_t RomTest::sym(const std::string &name) const {
    auto it = rom_symbols.find(name);
    if (it == rom_symbols.end()) {
        // The failure is recorded without stopping the test, so 0 is returned just to let the
        // caller go on.
        ADD_FAILURE() << "ROM symbol " << name << " not found";
        return 0;
    }
    return it->second;
}

std::string RomTest::screen_row(int row) const {
    RomScreen screen{ sym("FONT"), peek(sym("CURY")), peek(sym("CURX")), peek(sym("CURON")) != 0 };
    return rom_screen_row(screen, row);
}

std::string RomTest::screen_text() const {
    std::string text;
    for (int row = 0; row < 25; row++) text += screen_row(row) + "\n";
    return text;
}

bool RomTest::screen_has(const std::string &text) const {
    // Rows are searched one at a time, so text that wraps onto the next row is not found.
    for (int row = 0; row < 25; row++)
        if (screen_row(row).find(text) != std::string::npos) return true;
    return false;
}

void RomTest::type_key(int index) {
    to7_key_event(index, 1);
    run_frames(TYPE_FRAMES);
    // The released frames separate two presses of the same key, as in "LL".
    to7_key_event(index, 0);
    run_frames(TYPE_FRAMES);
}

int RomTest::key_for_char(char c) {
    // Letters have consecutive keys: A is 40, C is 42 and Z is 65. Lower case has no entry and
    // gives -1.
    if (c >= 'A' && c <= 'Z') return 40 + (c - 'A');
    for (const auto &entry : CHAR_KEYS)
        if (entry.c == c) return entry.key;
    return -1;
}

void RomTest::type_text(const std::string &text) {
    for (char c : text) {
        int key = key_for_char(c);
        ASSERT_GE(key, 0) << "no key types '" << c << "'";
        type_key(key);
    }
}

bool RomTest::wait_prompt() {
    for (int i = 0; i < 500; i++) {
        run_frames(1);
        // The row must hold the prompt alone, so a line still being typed does not count. At least
        // one frame runs before the first look, and the wait ends after 500.
        if (cursor_col() == 2 && screen_row(cursor_row()) == ">") return true;
    }
    return false;
}

std::string RomTest::run_command(const std::string &line) {
    // The added newline is typed as key 36, which enters the line.
    type_text(line + "\n");
    EXPECT_TRUE(wait_prompt()) << "no prompt after " << line << "\n" << screen_text();
    return screen_text();
}

std::vector<uint8_t> rom_frame_rgb() {
    std::vector<uint8_t> rgb;
    rgb.reserve(TO7_SCREEN_W * TO7_SCREEN_H * 3);
    for (uint16_t p : to7_frame_buffer) {
        // RGB565, the machine's format when no host sets one.
        rgb.push_back(uint8_t((p >> 11 & 0x1F) * 255 / 31));
        rgb.push_back(uint8_t((p >> 5 & 0x3F) * 255 / 63));
        rgb.push_back(uint8_t((p & 0x1F) * 255 / 31));
    }
    return rgb;
}

bool rom_write_png(const std::string &path) {
    return write_png_rgb(path, RgbImage{ TO7_SCREEN_W, TO7_SCREEN_H, rom_frame_rgb() });
}

bool rom_read_png(const std::string &path, std::vector<uint8_t> &rgb) {
    RgbImage image;
    // A picture of another size is refused, and rgb is left as it was on any failure.
    if (!read_png_rgb(path, &image) || image.w != TO7_SCREEN_W || image.h != TO7_SCREEN_H) return false;
    rgb = std::move(image.rgb);
    return true;
}
