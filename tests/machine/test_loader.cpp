// Loaders: the ROM sets and their patches, the loader's refusals, and the
// cartridge file rules. A fresh ROM load needs a machine without ROMs, so
// those cases free the memory and load again inside a forked child.
#include "tests/machine/machine_fixture.h"

#include <cstring>
#include <sstream>

namespace {

// What the patch table must leave at each ROM address.
struct PatchBytes { int32_t address; std::vector<uint8_t> bytes; };
// Addresses are the processor's; the ROM image begins at 0xE000, so 0xE12E is offset 0x12E. $02 is
// the trap opcode and $39 an RTS. At 0xF1F2 one byte changes, leaving the ROM's own branch offset
// behind it. Entries below 0xE800 fall in the disk ROM's 2048 bytes and are expected even without
// that ROM.
const PatchBytes EXPECTED_PATCHES[] = {
    { 0xE12E, { 0x02, 0x39 } }, { 0xE17D, { 0x02, 0x39 } }, { 0xE202, { 0x02, 0x39 } },
    { 0xE23F, { 0x02, 0x39 } }, { 0xE30C, { 0x02, 0x39 } }, { 0xE347, { 0x02, 0x20, 0x21 } },
    { 0xF07C, { 0x02, 0x39 } }, { 0xF1F2, { 0x02 } },       { 0xFBD3, { 0x02, 0x39 } },
    { 0xFD17, { 0x25 } },       { 0xFD19, { 0x3A } },       { 0xFD25, { 0x3C } },
    { 0xFD2D, { 0x3B } },
};

// Neither pattern yields 0, as bit 7 is set here and bit 0 in the system ROM's, so file bytes
// can't be mistaken for zero fill. The disk bytes begin 0x80, 0x87, 0x8E.
uint8_t disk_rom_byte(int i) { return uint8_t(0x80 | (i * 7)); }
uint8_t system_rom_byte(int i) { return uint8_t(0x01 | (i * 13)); }

std::vector<uint8_t> rom_file(int size, uint8_t (*byte)(int))
{
    std::vector<uint8_t> out(size);
    for (int i = 0; i < size; i++)
        out[i] = byte(i);
    return out;
}

// Expected ROM image: the files (or zeros), then the patches over them.
std::vector<uint8_t> expected_rom(bool with_disk)
{
    std::vector<uint8_t> rom(TO7_ROM_SIZE, 0);
    for (int i = 0; i < 2048; i++)
        rom[i] = with_disk ? disk_rom_byte(i) : 0;
    // The system ROM follows the 2048 disk bytes and so starts at 0xE800; its 6144 bytes reach
    // 0xFFFF.
    for (int i = 0; i < 6144; i++)
        rom[2048 + i] = system_rom_byte(i);
    for (const PatchBytes &p : EXPECTED_PATCHES)
        for (size_t k = 0; k < p.bytes.size(); k++)
            rom[p.address - 0xE000 + k] = p.bytes[k];
    return rom;
}

// Returns text instead of asserting, because it runs in the forked child and its findings reach
// the parent as a string. Empty means equal.
std::string compare_rom(const std::vector<uint8_t> &expected)
{
    std::ostringstream out;
    for (int i = 0; i < TO7_ROM_SIZE; i++)
        if (to7_mem.rom[i] != expected[i]) {
            out << "ROM 0x" << std::hex << 0xE000 + i << " is " << int(to7_mem.rom[i])
                << ", expected " << int(expected[i]) << "; ";
            // Keeps the report readable when the whole image is wrong.
            if (out.str().size() > 400)
                break;
        }
    return out.str();
}

}  // namespace

TEST(RomLoad, BothSetsGetEveryPatchAndEmptyTheMedia)
{
    for (int romset : { TO7_ROMS_WITH_DISK, TO7_ROMS_WITHOUT_DISK }) {
        std::string report = run_in_child([romset] {
            TempDir dir;
            // Both files are present in both runs, so the set without disk has to leave its 2048
            // bytes zero, patches aside, although cd90-640.rom could be read.
            dir.write("to770.rom", rom_file(6144, system_rom_byte));
            dir.write("cd90-640.rom", rom_file(2048, disk_rom_byte));
            WorkingDir cwd(dir.file(""));
            to7_free_memory();
            // Dirty values, so the checks below prove that loading resets the drive kind to 0 and
            // the tape counter to -1.
            to7_drives[1].drive_kind = 2;
            to7_cassette.k7_counter = 7;
            if (!to7_load_roms(romset))
                return std::string("load failed: ") + to7_error_text;
            std::string out = compare_rom(expected_rom(romset == TO7_ROMS_WITH_DISK));
            if (to7_drives[1].drive_kind != 0 || to7_cassette.k7_counter != -1)
                out += "media not emptied; ";
            if (to7_mem.cart_pages != 0 || to7_mem.ram_banks != 8 || frame_target != 0)
                out += "geometry; ";
            // An absent bank is a null pointer and is skipped; break leaves the inner loop, so a
            // dirty bank is reported once.
            for (uint8_t *bank : to7_mem.ram)
                for (int i = 0; bank && i < TO7_RAM_BANK_SIZE; i++)
                    if (bank[i]) { out += "RAM not zero; "; break; }
            return out;
        });
        EXPECT_EQ(report, "") << "romset " << romset;
    }
}

TEST(RomLoad, MissingFilesAreNamedAndMemoryIsReleased)
{
    std::string report = run_in_child([] {
        TempDir dir;
        WorkingDir cwd(dir.file(""));
        to7_free_memory();
        std::string out;
        // No to7_free_memory() comes between the attempts: a load that fails has to release what
        // it took, or the next would be refused as a second load.
        if (to7_load_roms(TO7_ROMS_WITHOUT_DISK) ||
            std::strcmp(to7_error_text, "Erreur: impossible de trouver to770.rom") != 0)
            out += std::string("without to770.rom: ") + to7_error_text + "; ";
        dir.write("to770.rom", rom_file(100, system_rom_byte));   // short files pass
        if (to7_load_roms(TO7_ROMS_WITH_DISK) ||
            std::strcmp(to7_error_text, "Erreur: impossible de trouver cd90-640.rom") != 0)
            out += std::string("without cd90-640.rom: ") + to7_error_text + "; ";
        if (to7_mem.rom_loaded || to7_mem.rom || to7_mem.ram[0])
            out += "memory kept after a failure; ";
        // The 100-byte file lands at offset 2048, which must hold its first byte, 0x01; offset
        // 2148, just past its end, must be 0.
        if (!to7_load_roms(TO7_ROMS_WITHOUT_DISK))
            out += "the fallback set did not load; ";
        else if (to7_mem.rom[2048] != system_rom_byte(0) || to7_mem.rom[2048 + 100] != 0)
            out += "short file not read as it is; ";
        return out;
    });
    EXPECT_EQ(report, "");
}

TEST(RomLoad, UnknownSetIsRefusedBeforeAnythingIsAllocated)
{
    std::string report = run_in_child([] {
        to7_free_memory();
        // 3 is neither of the known sets, and the null ROM pointer shows that no memory was kept.
        if (to7_load_roms(3) || to7_mem.rom_loaded || to7_mem.rom)
            return std::string("romset 3 accepted");
        if (std::strcmp(to7_error_text, "Erreur: p\xE9" "riph\xE9" "rique non support\xE9" ".") != 0)
            return std::string("text: ") + to7_error_text;
        return std::string();
    });
    EXPECT_EQ(report, "");
}

// No child process here: a refused load must change nothing. The bytes are compared as well as the
// pointers, since equal pointers alone would miss a reload into the same memory.
TEST(RomLoad, SecondLoadIsRefusedAndLeavesTheMachineAlone)
{
    uint8_t *rom = to7_mem.rom, *bank2 = to7_mem.ram[2];
    uint8_t before[TO7_ROM_SIZE];
    std::memcpy(before, rom, sizeof before);
    EXPECT_FALSE(to7_load_roms(TO7_ROMS_WITH_DISK));
    EXPECT_STREQ(to7_error_text, "Erreur: initialisation multiple de l'\xE9" "mulateur.");
    EXPECT_TRUE(to7_mem.rom_loaded);
    EXPECT_EQ(to7_mem.rom, rom);
    EXPECT_EQ(to7_mem.ram[2], bank2);
    EXPECT_EQ(std::memcmp(before, rom, sizeof before), 0);
}

// ---- Cartridge -------------------------------------------------------------

class CartridgeLoad : public MachineTest {};

TEST_F(CartridgeLoad, LengthsGivePagesWithZeroFilledTails)
{
    // The page count is the length over 16384, rounded up: 20480 bytes give two pages, and the
    // second must be zero from its offset 4096 on.
    static const struct { size_t bytes; int pages; } CASES[] = {
        { 4096, 1 }, { 12288, 1 }, { 16384, 1 }, { 20480, 2 }, { 49152, 3 }, { 65536, 4 },
    };
    TempDir dir;
    for (const auto &c : CASES) {
        std::vector<uint8_t> image = cartridge_image(c.bytes);
        dir.write("cart.m7", image);
        ASSERT_TRUE(to7_load_cartridge(dir.file("cart.m7").c_str())) << c.bytes;
        ASSERT_EQ(to7_mem.cart_pages, c.pages) << c.bytes;
        for (int p = 0; p < TO7_CART_MAX_PAGES; p++)
            EXPECT_EQ(to7_mem.cart[p] != nullptr, p < c.pages) << c.bytes << " page " << p;
        for (size_t i = 0; i < size_t(c.pages) * TO7_CART_PAGE_SIZE; i++) {
            uint8_t want = i < c.bytes ? image[i] : 0;
            uint8_t got = to7_mem.cart[i / TO7_CART_PAGE_SIZE][i % TO7_CART_PAGE_SIZE];
            ASSERT_EQ(got, want) << c.bytes << " bytes, offset " << i;
        }
    }
}

TEST_F(CartridgeLoad, RejectedFilesLeaveTheOldPagesAsTheyWere)
{
    TempDir dir;
    dir.write("good.m7", cartridge_image(32768));
    ASSERT_TRUE(to7_load_cartridge(dir.file("good.m7").c_str()));
    uint8_t *pages[2] = { to7_mem.cart[0], to7_mem.cart[1] };
    // Equal pointers wouldn't show a page overwritten in place, so the second page's bytes are
    // kept too.
    std::vector<uint8_t> saved(pages[1], pages[1] + TO7_CART_PAGE_SIZE);

    // No byte here is 0x20, and late_space has its first one beyond the 65536 bytes that four
    // pages hold; both files must be refused.
    std::vector<uint8_t> no_space(8192, 0x41);
    std::vector<uint8_t> late_space(69632, 0x41);
    late_space.back() = 0x20;                      // first space past 65536 bytes
    const struct { const char *name; std::vector<uint8_t> bytes; int error; } CASES[] = {
        { "odd.m7",     cartridge_image(4097),  TO7_ERR_BAD_FORMAT },
        { "long.m7",    cartridge_image(69632), TO7_ERR_BAD_FORMAT },
        { "nospace.m7", no_space,               TO7_ERR_BAD_FORMAT },
        { "late.m7",    late_space,             TO7_ERR_BAD_FORMAT },
        { "empty.m7",   {},                     TO7_ERR_BAD_FORMAT },
        { "missing.m7", {},                     TO7_ERR_OPEN },
    };
    for (const auto &c : CASES) {
        if (c.error != TO7_ERR_OPEN)
            dir.write(c.name, c.bytes);
        char expected[128];
        // to7_error() writes the expected text into the buffer the loader also uses, so it is
        // copied out and the buffer emptied; otherwise a loader that reported nothing would still
        // match.
        to7_error(c.error, nullptr);
        std::strcpy(expected, to7_error_text);
        to7_error_text[0] = 0;
        EXPECT_FALSE(to7_load_cartridge(dir.file(c.name).c_str())) << c.name;
        EXPECT_STREQ(to7_error_text, expected) << c.name;
        EXPECT_EQ(to7_mem.cart_pages, 2) << c.name;
        EXPECT_EQ(to7_mem.cart[0], pages[0]) << c.name;
        EXPECT_EQ(to7_mem.cart[1], pages[1]) << c.name;
        EXPECT_EQ(std::memcmp(saved.data(), pages[1], saved.size()), 0) << c.name;
    }
}

TEST_F(CartridgeLoad, ShorterCartridgeNeverLeavesTheWindowOnAFreedPage)
{
    TempDir dir;
    dir.write("four.m7", cartridge_image(65536));
    dir.write("one.m7", cartridge_image(4096));
    // Booted before the cartridge is loaded; the cold reset afterwards restarts at START, whose
    // store to 0x0003 selects page 2 of the four.
    boot("START   STA $0003\nDONE    BRA DONE\n");
    ASSERT_TRUE(to7_load_cartridge(dir.file("four.m7").c_str()));
    to7_cold_reset();
    ASSERT_TRUE(step_to("DONE"));
    ASSERT_EQ(peek(0x0000), 0x12);                 // page 2
    // Page 2 is mapped when the one-page cartridge replaces the four. Loading must itself bring
    // the window back to page 0, as no instruction or reset runs before the checks; the first byte
    // goes from 0x12 to 0x10.
    ASSERT_TRUE(to7_load_cartridge(dir.file("one.m7").c_str()));
    EXPECT_EQ(to7_pages.cart_page, 0);             // back in range, at the first page
    EXPECT_EQ(peek(0x0000), 0x10);
    // So the machine's state saves and loads back before any reset.
    ASSERT_TRUE(to7_save_snapshot(dir.file("state.stz").c_str()));
    EXPECT_TRUE(to7_load_snapshot(dir.file("state.stz").c_str()));
    to7_cold_reset();
    EXPECT_EQ(peek(0x0000), 0x10);
}
