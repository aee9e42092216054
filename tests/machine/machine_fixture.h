// Machine test fixture: one machine for the whole test process. The ROMs
// load once (a second load is refused by design), so each test rewrites
// the 8 KB ROM buffer with its own assembled program and cold-resets;
// loader tests that need a fresh machine run in a forked child.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/to7_internal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"
#include "tools/asm6809/asm6809.h"

// Runs `body` in a forked child and returns what it reported; "" when it
// found nothing wrong. The child ends with _exit, so the parent's machine
// and exit hooks are untouched whatever the body does.
std::string run_in_child(const std::function<std::string()> &body);

class MachineTest : public ::testing::Test {
protected:
    // A clean machine: RAM, picture, inputs, sound and cartridge cleared,
    // cycle counter and frame target at 0, RGB565 palette.
    void SetUp() override;

    // Assembles `source` (which defines START; code starts at 0xE800 unless
    // it sets its own origin) into the ROM at 0xE000 with
    // the reset vector pointing at START, then cold-resets.
    void boot(const std::string &source);
    int32_t sym(const std::string &name) const;
    // Runs single instructions until pc is `address`; false if it never gets there.
    bool step_to(int32_t address, int max_steps = 100000);
    bool step_to(const std::string &label, int max_steps = 100000) {
        return step_to(sym(label), max_steps);
    }
    int32_t pc() const;
    uint8_t peek(int32_t address) const { return *to7_ram_at(address); }

    AsmResult program_;
};

// Assembles `source` (which defines START) at 0xE800, with the reset
// vector, into `dir` as the 6 KB system ROM to770.rom a headless run loads.
void write_system_rom(const TempDir &dir, const std::string &source, AsmResult *program = nullptr);

// A cartridge image of `bytes` bytes: each 16 KB page p starts
// with 0x10 + p, a space byte follows, the rest is a pattern.
std::vector<uint8_t> cartridge_image(size_t bytes);
