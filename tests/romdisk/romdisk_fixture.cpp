// Disk ROM test fixture: boots the free system and disk ROMs once per
// process and gives each test a cold-reset machine at the prompt, typing,
// a view of the text screen (read back from the picture), and disks in a
// scratch directory.
#include "tests/romdisk/romdisk_fixture.h"
#include "tests/support/rom_load.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/asm6809/asm6809.h"
#include "tests/rom/rom_screen.h"
#include "tools/to7-k7/k7.h"

namespace {

// Both tables are filled once by SetUpTestSuite and then shared by every test in the process; sym
// and dsym read the system and the disk table through lookup.
std::map<std::string, int32_t> system_symbols;
std::map<std::string, int32_t> disk_symbols;

// One row per key whose name is the character it types.
const struct { char c; int key; } CHAR_KEYS[] = {
    { '1', 0 },  { '2', 1 },  { '3', 2 },  { '4', 3 },  { '5', 4 },  { '6', 5 },
    { '7', 6 },  { '8', 7 },  { '9', 8 },  { '0', 9 },  { '-', 10 }, { '+', 11 },
    { '/', 13 }, { '*', 14 }, { ',', 15 }, { '.', 16 }, { '"', 19 }, { '$', 21 },
    { ':', 31 }, { '\n', 36 }, { ' ', 66 },
};

// A key is held this many frames and then left up as many, so each character costs 6 frames:
// typing RUN"" and the newline takes 36.
constexpr int TYPE_FRAMES = 3;

// Letters follow each other from key 40, so 'C' gives 42; lower case and characters outside the
// table give -1, which type_text turns into a test failure.
int romdisk_key_for_char(char c)
{
    if (c >= 'A' && c <= 'Z') return 40 + (c - 'A');
    for (const auto &entry : CHAR_KEYS)
        if (entry.c == c) return entry.key;
    return -1;
}

// An unknown name records a failure without stopping the test: the caller goes on with address 0.
int32_t lookup(const std::map<std::string, int32_t> &table, const std::string &name)
{
    auto it = table.find(name);
    if (it == table.end()) {
        ADD_FAILURE() << "symbol " << name << " not found";
        return 0;
    }
    return it->second;
}

}  // namespace

std::vector<uint8_t> romdisk_program_file(uint32_t address, const std::vector<uint8_t> &bytes,
                                          uint32_t start)
{
    K7Segment segment;
    segment.address = address;
    segment.bytes = bytes;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(k7_machine_code({ segment }, start, out, error)) << error;
    return out;
}

void RomDiskTest::SetUpTestSuite()
{
    // Each suite built on this fixture comes through here; once the ROMs are in, the symbol tables
    // and the palette are kept as they are.
    if (to7_mem.rom_loaded) return;
    system_symbols = symbol_file_read(TO7_ROM_SYMBOLS);
    disk_symbols = symbol_file_read(TO7_DISK_ROM_SYMBOLS);
    ASSERT_TRUE(roms_loaded_from(TO7_DIST_DIR, TO7_ROMS_WITH_DISK));
    to7_build_palette();
}

void RomDiskTest::SetUp()
{
    ASSERT_TRUE(to7_mem.rom_loaded);
    // With an empty table every lookup would answer 0 and the helpers would read the wrong
    // addresses, so the test stops here.
    ASSERT_FALSE(system_symbols.empty()) << "no symbols in " << TO7_ROM_SYMBOLS;
    ASSERT_FALSE(disk_symbols.empty()) << "no symbols in " << TO7_DISK_ROM_SYMBOLS;
    to7_release_all_inputs();
    joystick_player = 0;
    // Media go out before the reset, so the boot cannot find a tape or disk left by an earlier
    // test.
    to7_cassette_empty();
    to7_disks_empty();
    to7_cold_reset();
    Mc6809Regs regs{};
    // The mask limits the write to the cycle count; the other registers keep what the cold reset
    // gave them.
    mc6809_set_regs(&regs, MC6809_REG_CYCLES);
    frame_target = 0;
    // The old screen stays readable while the cold start clears the RAM:
    // give the boot its second before looking for the prompt.
    run_frames(50);
    ASSERT_TRUE(wait_prompt());
}

void RomDiskTest::TearDown()
{
    // TearDown runs before dir_ is destroyed, so the machine lets go of the scratch files first.
    to7_cassette_empty();
    to7_disks_empty();
}

void RomDiskTest::run_frames(int frames)
{
    for (int i = 0; i < frames; i++) {
        to7_run_frame();
        to7_sound_index = 0;     // the audio output's part, done here per frame
    }
}

int32_t RomDiskTest::sym(const std::string &name) const { return lookup(system_symbols, name); }
int32_t RomDiskTest::dsym(const std::string &name) const { return lookup(disk_symbols, name); }

std::string RomDiskTest::screen_row(int row) const
{
    RomScreen screen{ sym("FONT"), peek(sym("CURY")), peek(sym("CURX")), peek(sym("CURON")) != 0 };
    return rom_screen_row(screen, row);
}

std::string RomDiskTest::screen_text() const
{
    std::string text;
    // Each row ends in a newline, so screen_has cannot find a text that runs over from one row to
    // the next.
    for (int row = 0; row < 25; row++) text += screen_row(row) + "\n";
    return text;
}

bool RomDiskTest::screen_has(const std::string &text) const
{
    return screen_text().find(text) != std::string::npos;
}

std::vector<std::string> RomDiskTest::rows_since(const std::string &command) const
{
    int from = -1;
    // The scan goes on after a match so that the lowest one wins; if the command is no longer on
    // the screen, from stays -1 and the result is empty. The new prompt counts as a row, so a
    // command's last message is the one before it.
    for (int row = 0; row < 25; row++)
        if (screen_row(row) == "> " + command) from = row;
    std::vector<std::string> rows;
    for (int row = from + 1; from >= 0 && row < 25; row++)
        if (!screen_row(row).empty()) rows.push_back(screen_row(row));
    return rows;
}

void RomDiskTest::type_text(const std::string &text)
{
    for (char c : text) {
        int key = romdisk_key_for_char(c);
        // A failure here leaves type_text only: the rest of the text stays untyped and the caller
        // carries on.
        ASSERT_GE(key, 0) << "no key types '" << c << "'";
        to7_key_event(key, 1);
        run_frames(TYPE_FRAMES);
        to7_key_event(key, 0);
        run_frames(TYPE_FRAMES);
    }
}

bool RomDiskTest::wait_prompt(int frames)
{
    int32_t curx = sym("CURX"), cury = sym("CURY");
    for (int i = 0; i < frames; i++) {
        run_frames(1);
        // Column 2 is just after the prompt, and the row must hold nothing else, so a line such as
        // "> DIR" does not count.
        if (peek(curx) == 2 && screen_row(peek(cury)) == ">") return true;
    }
    return false;
}

std::string RomDiskTest::run_command(const std::string &line)
{
    type_text(line + "\n");
    EXPECT_TRUE(wait_prompt()) << "no prompt after " << line << "\n" << screen_text();
    return screen_text();
}

void RomDiskTest::run_program(const std::string &source)
{
    AsmResult result = asm6809_assemble(source);
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0]);
    // GO is typed with a fixed address, so code assembled for another origin would be started in
    // the wrong place.
    ASSERT_EQ(result.origin, uint32_t(ROMDISK_PROGRAM));
    for (size_t i = 0; i < result.bytes.size(); i++)
        poke(int32_t(result.origin + i), result.bytes[i]);
    char command[16];
    // The hexadecimal digits must be capitals, since lower-case letters have no key; the command
    // comes out as "GO 8000".
    std::snprintf(command, sizeof command, "GO %04X", unsigned(ROMDISK_PROGRAM));
    run_command(command);
}

// The calling program brings a stack of its own, below $A000 as the disk
// ROM wants it, away from the monitor's.
void RomDiskTest::call_disk_rom(int32_t entry, const std::string &setup)
{
    // The filler shows which result bytes the program never wrote: if the call does not come back,
    // call_status still reads $EE.
    for (int i = 0; i < 4; i++) poke(ROMDISK_RESULT + i, 0xEE);
    char body[640];
    // CC is pushed first because STA and STX change flags, and is pulled into A only once A itself
    // is stored. BITA #1 then tests the saved carry, and a clear one skips the JSR to $FFD3. X
    // lands high byte first, as peek16 expects. The setup text can use the NAME label, and the
    // whole source must fit in 639 characters.
    std::snprintf(body, sizeof body,
                  "        ORG     $%04X\n"
                  "        LDS     #$7F00\n"
                  "%s"
                  "        JSR     $%04X\n"
                  "        PSHS    CC\n"
                  "        STA     $%04X\n"
                  "        STX     $%04X\n"
                  "        PULS    A\n"
                  "        STA     $%04X\n"
                  "        BITA    #1\n"
                  "        BEQ     DONE\n"
                  "        JSR     $FFD3\n"
                  "DONE    JMP     $FFE5\n"
                  "NAME    FCC     \"SHOWCASEBIN\"\n",
                  unsigned(ROMDISK_PROGRAM), setup.c_str(), unsigned(entry), unsigned(ROMDISK_RESULT + 1),
                  unsigned(ROMDISK_RESULT + 2), unsigned(ROMDISK_RESULT));
    run_program(body);
}

std::string RomDiskTest::string_at(int32_t address) const
{
    std::string text;
    // Reading stops at a zero byte or after 80 characters, so a missing terminator cannot make it
    // run on.
    for (int i = 0; i < 80 && peek(address + i); i++) text += char(peek(address + i));
    return text;
}

std::string RomDiskTest::insert_disk(const SapDisk &disk, const std::string &name)
{
    std::string path = dir_.file(name);
    std::string error = sapfs_save(path.c_str(), disk, true);
    EXPECT_EQ(error, "");
    // A refused image is recorded as a failure but the path is still returned, so a test can read
    // the file back afterwards.
    EXPECT_TRUE(to7_disk_load(0, path.c_str())) << to7_error_text;
    return path;
}

