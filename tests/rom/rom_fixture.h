// ROM test fixture: the free system ROM booted in the machine, headless.
// One machine per test process (the ROM image loads once); every test
// starts from a cold reset with the cycle counter at 0, so frames, timer
// interrupts and the cursor blink fall the same way in every run. The
// monitor's variables are found by name in the ROM's symbol table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "machine/to7_internal.h"
#include "tests/support/symbol_file.h"
#include "tests/support/temp_dir.h"

// Key indices of the front-end's key table used by the tests by name.
enum : int {
    KEY_ACCENT = 12, KEY_STOP = 35, KEY_CNT = 36, KEY_RAZ = 37, KEY_SHIFT_L = 38, KEY_RETURN = 67, KEY_TOP = 68,
    KEY_DELETE = 69, KEY_INSERT = 70, KEY_CAPSLOCK = 71, KEY_LEFT = 72, KEY_RIGHT = 74,
};

class RomTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    // No keys held, no tape, cold reset at cycle 0, one second of frames.
    void SetUp() override;

    void run_frames(int frames);
    int32_t sym(const std::string &name) const;
    uint8_t peek(int32_t address) const { return *to7_ram_at(address); }
    void poke(int32_t address, uint8_t value) { *to7_ram_at(address) = value; }

    // Row 0-24 of the text screen read back from the picture (rom_screen.h),
    // trailing blanks removed.
    std::string screen_row(int row) const;
    // The whole text screen, one line per row.
    std::string screen_text() const;
    int cursor_row() const { return peek(sym("CURY")); }
    int cursor_col() const { return peek(sym("CURX")); }
    // True when some row of the screen contains `text`.
    bool screen_has(const std::string &text) const;

    // Presses a key for a few frames and releases it for as many, the
    // rhythm of the front-end's typing.
    void type_key(int index);
    // Types text key by key: '\n' is key 36 "CNT", as a typed line feed.
    void type_text(const std::string &text);
    // Runs frames until the prompt waits for a line; false after 10 s.
    bool wait_prompt();
    // Types a command line, waits for the next prompt and returns the
    // whole screen, one line per row.
    std::string run_command(const std::string &line);
    // The key index of a character, -1 when no key types it.
    static int key_for_char(char c);
};

// Writes the frame buffer as an 8-bit RGB PNG; false when it cannot.
bool rom_write_png(const std::string &path);
// Reads an RGB PNG of the frame size into 320 x 200 x 3 bytes.
bool rom_read_png(const std::string &path, std::vector<uint8_t> &rgb);
// The frame buffer as 320 x 200 x 3 bytes.
std::vector<uint8_t> rom_frame_rgb();
