// BASIC test fixture: the free monitor with the free BASIC cartridge,
// headless, cold-reset for every test. Lines are typed at the BASIC's
// prompt key by key; the screen's text is read back from the picture
// (rom_screen.h) with the BASIC's own cursor taken into account. The
// interpreter's variables are found by name in its symbol table, which
// serves both images (the tape's and the disk's: one layout).
#pragma once

#include "tests/rom/rom_fixture.h"

#include <string>
#include <vector>

class BasicTest : public RomTest {
protected:
    static void SetUpTestSuite();
    // Cold reset, then frames until the prompt waits for a line.
    void SetUp() override;

    // Plugs in the other image of the BASIC (TO7_BASIC128_IMAGE, whose ""
    // is drive 0, or TO7_BASIC_IMAGE, whose "" is the tape), cold-resets
    // and waits for its prompt. Each test starts under TO7_BASIC_IMAGE.
    void plug_basic(const char *image);

    int32_t bsym(const std::string &name) const;
    uint16_t peek16(int32_t address) const { return uint16_t(peek(address) << 8 | peek(address + 1)); }

    std::string row(int r) const;
    std::string screen() const;
    // Runs frames until the prompt waits for a line; false after `seconds`.
    bool wait_ready(int seconds = 60);
    // Types a line and ENT; wait_ready then waits for the prompt after it.
    void type_line(const std::string &line);
    // Types each line (ENT after each) and waits for the prompt after it.
    void enter(const std::vector<std::string> &lines);
    // Clears the screen, types the line and returns what it printed: the
    // rows from the line's own to the "Ok" before the new prompt, without
    // either, one "\n" after each row.
    std::string run(const std::string &line, int seconds = 60);
    // The bytes of the program in memory, from TXTTAB to its 0 link.
    std::vector<uint8_t> program_bytes() const;

private:
    uint8_t prompts_ = 0;      // READYN when the last line was typed
};
