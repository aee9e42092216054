// Disk ROM test fixture: both free ROMs booted in the machine, headless.
// One machine per test process (the ROM images load once); each test
// starts from a cold reset at cycle 0 with no tape and empty drives, and
// waits for the monitor's prompt. Programs under test are assembled
// in-process and started with the monitor's GO command; disks are built
// with the to7-sap file-system library in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "machine/to7_internal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/symbol_file.h"
#include "tests/support/temp_dir.h"
#include "tools/to7-sap/sapfs.h"

// Where the test programs sit and leave their results.
constexpr int32_t ROMDISK_PROGRAM = 0x8000;
constexpr int32_t ROMDISK_RESULT = 0x9000;     // CC, A, X as the call returned

class RomDiskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    void run_frames(int frames);
    int32_t sym(const std::string &name) const;          // system ROM
    int32_t dsym(const std::string &name) const;         // disk ROM
    uint8_t peek(int32_t address) const { return *to7_ram_at(address); }
    void poke(int32_t address, uint8_t value) { *to7_ram_at(address) = value; }
    uint16_t peek16(int32_t address) const { return uint16_t(peek(address) << 8 | peek(address + 1)); }

    std::string screen_row(int row) const;
    std::string screen_text() const;
    bool screen_has(const std::string &text) const;
    // Rows from the one below the last command line typed, blank rows dropped.
    std::vector<std::string> rows_since(const std::string &command) const;

    void type_text(const std::string &text);
    bool wait_prompt(int frames = 500);
    std::string run_command(const std::string &line);

    // Assembles `source` (it must ORG at ROMDISK_PROGRAM), copies it into
    // RAM and types GO to start it; returns once the prompt is back.
    void run_program(const std::string &source);
    // A program that calls the disk ROM's entry at `entry` on a stack of
    // its own, stores CC, A and X at ROMDISK_RESULT, prints the
    // message on failure and goes back to the monitor. `setup` runs first.
    void call_disk_rom(int32_t entry, const std::string &setup = "");
    bool call_failed() const { return peek(ROMDISK_RESULT) & MC6809_CC_C; }
    uint8_t call_status() const { return peek(ROMDISK_RESULT + 1); }
    uint16_t call_x() const { return peek16(ROMDISK_RESULT + 2); }
    std::string string_at(int32_t address) const;

    // Saves `disk` as NAME in the scratch directory and puts it in drive 0.
    std::string insert_disk(const SapDisk &disk, const std::string &name = "disk.sap");

    TempDir dir_;
};

// A machine-code file: the bytes at `address`, started at `start`.
std::vector<uint8_t> romdisk_program_file(uint32_t address, const std::vector<uint8_t> &bytes,
                                          uint32_t start);
