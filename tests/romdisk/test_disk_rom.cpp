// The free disk ROM on its own: the image's fixed layout, and its entry
// table called from small programs running beside the free system ROM:
// the directory listing, loads by name and of the first machine-code
// file, and every failure with its status and message, after which the
// monitor must still answer.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/romdisk/romdisk_fixture.h"

namespace {

// The system ROM's entries, past the public ones at $E004-$E021.
constexpr int32_t ENTRY_DIR = 0xE023;
// The entries lie three bytes apart because each slot holds a JMP: opcode $7E and a two-byte
// address. $E026 + 3 gives $E029, and so on up to ENTRY_SAVE; a new entry must keep that step.
constexpr int32_t ENTRY_LOAD_NAME = 0xE026;
constexpr int32_t ENTRY_LOAD_FIRST = 0xE029;
constexpr int32_t ENTRY_CHECK = 0xE02C;
constexpr int32_t ENTRY_MESSAGE = 0xE02F;
constexpr int32_t ENTRY_SAVE = 0xE032;

// Load address and start address differ by 16, so a test that expects PROG_START in X cannot pass
// on an answer that merely hands back the load address.
constexpr uint32_t PROG_ADDRESS = 0xA000;
constexpr uint32_t PROG_START = 0xA010;
// A sector keeps 255 bytes of a file, so 600 bytes fill two sectors and run into a third: 600 =
// 255 + 255 + 90, before the record headers are counted.
constexpr size_t PROG_SIZE = 600;              // three sectors of records

std::vector<uint8_t> prog_bytes()
{
    std::vector<uint8_t> bytes(PROG_SIZE);
    // The pattern repeats after 256 bytes while a sector keeps 255, so a sector that is skipped or
    // read twice shows up in a comparison. It starts 3, 10, 17 and wraps after index 36, which
    // gives 255. Byte 0 is not zero, which tests that clear the memory first rely on.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

// Files are added in the order given, so the first one takes the first directory entry and, on a
// fresh disk, the blocks from 0 on. Tests that patch the table or the directory by byte offset
// depend on this.
SapDisk disk_with(const std::vector<std::pair<std::string, std::vector<uint8_t>>> &files,
                  int type = SAPFS_TYPE_MACHINE_CODE)
{
    SapDisk disk = sapfs_format();
    // sapfs_add answers with an error text, empty on success. EXPECT is used because ASSERT
    // returns without a value and so does not compile in a function that returns a disk.
    for (const auto &file : files)
        EXPECT_EQ(sapfs_add(&disk, file.first, file.second, type, SAPFS_FLAG_BINARY), "");
    return disk;
}

SapDisk prog_disk()
{
    return disk_with({ { "PROG.BIN", romdisk_program_file(PROG_ADDRESS, prog_bytes(), PROG_START) } });
}

// The setup lines that point X at an 11-byte name and B at its length.
std::string name_setup(const std::string &name11, int length)
{
    // The name sits in the middle of the code, so BRA GO must jump over it or the CPU would run
    // its letters. The labels WANT and GO are fixed: use these lines once in a program.
    return "        LDX     #WANT\n"
           "        LDB     #" + std::to_string(length) + "\n"
           "        BRA     GO\n"
           "WANT    FCC     \"" + name11 + "\"\n"
           "GO\n";
}

// A file whose first block is exactly one whole record, so that a chain
// leading back to that block would feed records for ever.
std::vector<uint8_t> looping_file()
{
    // The header is a zero byte, the length $07F3 and the load address $A000, high bytes first. 5
    // + 2035 = 2040 bytes is 8 sectors of 255, exactly one block, so block 0 ends on a record
    // boundary.
    std::vector<uint8_t> file = { 0x00, 0x07, 0xF3, 0xA0, 0x00 };   // 2035 bytes: 2040 in all
    file.resize(SAPFS_BLOCK_FILE_BYTES, 0x11);
    std::vector<uint8_t> rest = romdisk_program_file(0xA000, std::vector<uint8_t>(10, 0x22), 0xA000);
    // The second record starts at offset 2040, the first byte of the second block. This gives the
    // file a real chain from block 0 to block 1 for the tests to damage.
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

// Where the first data sector of the disk's first file lies: block 0.
constexpr int FIRST_TRACK = 0, FIRST_SECTOR = 1;

long record_offset(int track, int sector) { return sap_record_offset(track, sector); }

class DiskRomTest : public RomDiskTest {
protected:
    // The monitor still takes commands: DUMP prints its first line.
    void expect_monitor_alive()
    {
        // An address line can only come from a monitor that reads a command and runs it, so this
        // shows that the failed call gave control back in working order.
        run_command("DUMP A000");
        EXPECT_TRUE(screen_has("A000:")) << screen_text();
    }
};

// ---- The image --------------------------------------------------------

TEST_F(DiskRomTest, FixedAddressesHoldTheTableAndTheServices)
{
    std::vector<uint8_t> file = file_bytes(std::string(TO7_DIST_DIR) + "/cd90-640.rom");
    ASSERT_EQ(file.size(), 2048u);
    // In these bytes $7E is JMP, $39 is RTS and $1A $01 is ORCC #$01, which sets carry. The branch
    // at $E348 is $20 $21: the next instruction would be at $E34A, and $E34A + $21 = $E36B, which
    // is why the last row wants an RTS there.
    const struct { int32_t address; std::vector<uint8_t> bytes; const char *what; } CASES[] = {
        { 0xE000, { 'F', 'D', 'O', 'S' },    "signature" },
        { 0xE004, { 0x7E, 0xE8, 0x2A },      "public DKCO: the monitor's" },
        { 0xE00D, { 0x7E },                  "public LECFA" },
        { 0xE010, { 0x7E },                  "public RECFI" },
        { 0xE01F, { 0x7E },                  "public CONVB" },
        { 0xE007, { 0x1A, 0x01, 0x39 },      "an entry not offered: carry set" },
        { 0xE022, { 3, 0x7E },               "version, JMP DIR" },
        { ENTRY_LOAD_NAME, { 0x7E },         "JMP load by name" },
        { ENTRY_LOAD_FIRST, { 0x7E },        "JMP load first" },
        { ENTRY_CHECK, { 0x7E },             "JMP check" },
        { ENTRY_MESSAGE, { 0x7E },           "JMP message" },
        { ENTRY_SAVE, { 0x7E },              "JMP save" },
        { 0xE035, { 0x7E },                  "JMP boot" },
        { 0xE12E, { 0x02, 0x39 },            "controller reset" },
        { 0xE17D, { 0x02, 0x39 },            "write a sector" },
        { 0xE202, { 0x02, 0x39 },            "read a sector" },
        { 0xE23F, { 0x02, 0x39 },            "drive check" },
        { 0xE30C, { 0x02, 0x39 },            "second drive check" },
        { 0xE347, { 0x02, 0x20, 0x21 },      "format and its branch" },
        { 0xE36B, { 0x39 },                  "the branch lands on an RTS" },
    };
    // Both the file on the host and the memory the CPU sees must hold the bytes. The image begins
    // at $E000, so that is taken off an address to index the file.
    for (const auto &c : CASES)
        for (size_t i = 0; i < c.bytes.size(); i++) {
            EXPECT_EQ(file[c.address - 0xE000 + i], c.bytes[i]) << c.what;
            EXPECT_EQ(peek(c.address + int32_t(i)), c.bytes[i]) << c.what << " (patched)";
        }
    // The 2048 bytes of the image reach $E7FF, so its last 64 lie at the addresses of the device
    // registers. Code or data placed there could not be read by the CPU, hence they must stay
    // filler.
    for (int32_t a = 0xE7C0; a < 0xE800; a++)
        ASSERT_EQ(file[a - 0xE000], 0xFF) << "register window byte " << std::hex << a;
    // Variables, sector buffer and table lie in the banked window, in
    // that order, one apart from the other.
    EXPECT_GE(dsym("DKVARS"), 0xA000);
    EXPECT_LT(dsym("DKVAREND"), dsym("SECBUF"));
    // The two buffers may touch but not overlap: a data sector read into SECBUF must not overwrite
    // the block table in FATBUF.
    EXPECT_LE(dsym("SECBUF") + SAP_SECTOR_SIZE, dsym("FATBUF"));
    EXPECT_LE(dsym("FATBUF") + SAP_SECTOR_SIZE, 0xE000);
}

// ---- Where the ROM works ------------------------------------------------

// Every call works in RAM bank 7: the documented page-zero bytes past the
// request block, the RAM a program sees from $6100 to the end (bank 2 in
// the window) and the picture tails keep every byte but the ones the file
// loads, even a file lying where bank 7 holds the sector buffer; the
// caller gets bank 2 and its interrupt mask back.
TEST_F(DiskRomTest, CallsWorkInABankOfTheirOwnAndTouchNoProgramByte)
{
    // The third case loads 128 bytes below $A000 and 272 from there on: $9F80 + 400 = $A110. The
    // second fills the window from DKVARS to its last byte, so the file's target and the ROM's own
    // work share addresses and only the bank tells them apart.
    const struct { uint32_t address; size_t size; } CASES[] = {
        { 0x6100, 700 },                              // the lowest load address
        { uint32_t(dsym("DKVARS")), size_t(0xE000 - dsym("DKVARS")) },   // where bank 7 holds our work
        { 0x9F80, 400 },                              // across the window's edge
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.address);
        std::vector<uint8_t> bytes(c.size);
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = uint8_t(i * 11 + 5);
        // The file's start address is its load address here; this test does not look at X.
        insert_disk(disk_with({ { "PROG.BIN", romdisk_program_file(c.address, bytes, c.address) } }));
        // The caller's program and results sit at $8000-$9003, its stack
        // below $7F00; SEQUCE is PUTC's own, which "Found" goes through.
        const int32_t SEQUCE = sym("SEQUCE");
        // True for an address that must read the same after the call as before. The same test
        // decides which bytes get the pattern and which are compared, so the two loops cannot
        // drift apart.
        auto untouched = [&](int32_t a) {
            bool loaded = uint32_t(a) >= c.address && uint32_t(a) < c.address + c.size;
            bool caller = (a >= ROMDISK_PROGRAM && a < ROMDISK_PROGRAM + 0x100) || (a >= 0x7E00 && a < 0x7F00)
                       || (a >= ROMDISK_RESULT && a < ROMDISK_RESULT + 4);
            return !loaded && !caller;
        };
        // The request block ends with the two bytes of DK.BUF at $604F and $6050, so the page-zero
        // check begins at $6051.
        for (int32_t a = 0x6051; a < 0x6081; a++)
            if (a != SEQUCE) poke(a, uint8_t(a ^ 0x5A));
        // Mixing in the high byte makes pages differ: $6100 gets $61 and $6200 gets $62. A block
        // copied to the wrong page would therefore be noticed, which a pattern of the low byte
        // alone would miss.
        for (int32_t a = 0x6100; a < 0xE000; a++)
            if (untouched(a)) poke(a, uint8_t(a ^ (a >> 8)));
        call_disk_rom(ENTRY_LOAD_NAME, name_setup("PROG    BIN", 11));
        ASSERT_FALSE(call_failed()) << screen_text();
        EXPECT_EQ(to7_pages.bank_a000, 2);
        // Differences are counted and judged once, so that a stray copy gives one message and not
        // thousands.
        int wrong = 0;
        for (int32_t a = 0x6051; a < 0x6081; a++) wrong += a != SEQUCE && peek(a) != uint8_t(a ^ 0x5A);
        for (int32_t a = 0x6100; a < 0xE000; a++)
            if (untouched(a)) wrong += peek(a) != uint8_t(a ^ (a >> 8));
        EXPECT_EQ(wrong, 0) << "bytes changed outside the file";
        std::vector<uint8_t> loaded;
        for (size_t i = 0; i < c.size; i++) loaded.push_back(peek(int32_t(c.address + i)));
        EXPECT_EQ(loaded, bytes);
        // The bank is read directly because peek goes through the window, which shows bank 2 again
        // by now. Taking off $A000 turns the symbol's address into an offset in the bank; the
        // letter is the first of PROG.
        EXPECT_EQ(to7_mem.ram[7][dsym("DKNAME") - 0xA000], 'P') << "the work was done in bank 7";
    }
}

// ---- Listing ------------------------------------------------------------

TEST_F(DiskRomTest, DirListsEveryFileInUseWithSizesAndFreeSpace)
{
    // The sizes are chosen at the edges: 0 bytes, 256 bytes, which is one more than a sector
    // keeps, and 70000 bytes, which does not fit in 16 bits.
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "PROG.BIN", std::vector<uint8_t>(300, 1), 2, SAPFS_FLAG_BINARY), "");
    ASSERT_EQ(sapfs_add(&disk, "GONE.BIN", std::vector<uint8_t>(10, 1), 2, SAPFS_FLAG_BINARY), "");
    ASSERT_EQ(sapfs_add(&disk, "NOTES.TXT", {}, 3, SAPFS_FLAG_ASCII), "");
    ASSERT_EQ(sapfs_add(&disk, "BIG.DAT", std::vector<uint8_t>(70000, 2), 1, SAPFS_FLAG_BINARY), "");
    ASSERT_EQ(sapfs_add(&disk, "A", std::vector<uint8_t>(256, 3), 0, SAPFS_FLAG_BINARY), "");
    // A deleted entry keeps its bytes but its first byte is 0.
    uint8_t sector[SAP_SECTOR_SIZE];
    ASSERT_EQ(sapfs_read_sector(disk, 20, 3, sector), SAP_RECORD_OK);
    // Directory entries are 32 bytes long, so offset 32 is the second entry, GONE.BIN. Only the
    // directory changes: the block table is left as it was, and the blocks of that file are not
    // given back.
    sector[32] = 0x00;
    sapfs_write_sector(&disk, 20, 3, sector);
    insert_disk(disk);

    call_disk_rom(ENTRY_DIR);
    EXPECT_FALSE(call_failed());
    // The expected free space comes from the host tool's own count of the same disk, so the ROM
    // and the tool must agree on it.
    long free_bytes = long(sapfs_free_blocks(disk)) * SAPFS_BLOCK_FILE_BYTES;
    std::vector<std::string> expected = {
        "Name     Ext Type  Mode  Bytes",
        "PROG     BIN CODE  BIN     300",
        "NOTES    TXT TEXT  ASC       0",
        "BIG      DAT DATA  BIN   70000",
        "A            BASIC BIN     256",
        "4 files, " + std::to_string(free_bytes) + " bytes free",
    };
    std::vector<std::string> rows = rows_since("GO 8000");
    // This must stay an ASSERT: pop_back on an empty vector is undefined, so the test has to stop
    // here if nothing was printed.
    ASSERT_GE(rows.size(), 1u);
    rows.pop_back();                               // the prompt
    EXPECT_EQ(rows, expected) << screen_text();
}

TEST_F(DiskRomTest, DirShowsControlCodesOfADamagedEntryAsQuestionMarks)
{
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "PROG.BIN", std::vector<uint8_t>(10, 1), 2, SAPFS_FLAG_BINARY), "");
    uint8_t sector[SAP_SECTOR_SIZE];
    ASSERT_EQ(sapfs_read_sector(disk, 20, 3, sector), SAP_RECORD_OK);
    sector[1] = 0x0D;                              // a new line in the name
    sector[9] = 0x80;
    sapfs_write_sector(&disk, 20, 3, sector);
    insert_disk(disk);
    call_disk_rom(ENTRY_DIR);
    EXPECT_FALSE(call_failed());
    EXPECT_TRUE(screen_has("P?OG     B?N CODE  BIN      10")) << screen_text();
}

// The count agrees with its number; free space is 8 x 255 bytes a block.
TEST_F(DiskRomTest, DirCountsFilesAndTheWholeFreeSpace)
{
    // A 40-track disk has 80 blocks, two to a track, less the two of track 20 that hold the table
    // and the directory: 78 x 2040 = 159120. A one-byte file still takes a whole block, so each
    // file lowers the figure by 2040.
    const struct { int files; const char *last; } CASES[] = {
        { 0, "0 files, 159120 bytes free" },
        { 1, "1 file, 157080 bytes free" },
        { 2, "2 files, 155040 bytes free" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.files);
        SapDisk disk = sapfs_format();
        for (int i = 0; i < c.files; i++)
            ASSERT_EQ(sapfs_add(&disk, "F" + std::to_string(i), { 1 }, SAPFS_TYPE_DATA, SAPFS_FLAG_BINARY), "");
        insert_disk(disk);
        run_command("CLS");
        call_disk_rom(ENTRY_DIR);
        EXPECT_FALSE(call_failed());
        EXPECT_TRUE(screen_has(c.last)) << screen_text();
    }
}

// ---- Disks of 80 tracks -------------------------------------------------

// An 80-track disk whose filler takes every block below 150, so that
// PROG.BIN, added next by the tool, lies on track 75.
SapDisk disk_past_track_39(DiskImageKind kind)
{
    SapDisk disk = sapfs_format({ DISK_IMAGE_SAP, SAP_MAX_TRACKS });
    // 148 blocks of filler and the two of track 20, 40 and 41, use up blocks 0 to 149. The next
    // free one is 150, and 150 / 2 = track 75.
    std::vector<uint8_t> filler(148 * size_t(SAPFS_BLOCK_FILE_BYTES), 0x5A);
    EXPECT_EQ(sapfs_add(&disk, "FILLER.DAT", filler, SAPFS_TYPE_DATA, SAPFS_FLAG_BINARY), "");
    EXPECT_EQ(sapfs_add(&disk, "PROG.BIN", romdisk_program_file(PROG_ADDRESS, prog_bytes(), PROG_START),
                        SAPFS_TYPE_MACHINE_CODE, SAPFS_FLAG_BINARY), "");
    if (kind == DISK_IMAGE_SAP)
        return disk;
    // The disk is built once as SAP and then converted, so both kinds of image hold the same files
    // in the same blocks.
    SapDisk raw;
    EXPECT_EQ(sapfs_convert(disk, DISK_IMAGE_FD, &raw), "");
    return raw;
}

TEST_F(DiskRomTest, DirAndLoadmReachTrack75OfAn80TrackDisk)
{
    for (auto [kind, name] : { std::pair{ DISK_IMAGE_SAP, "disk80.sap" }, { DISK_IMAGE_FD, "disk80.fd" } }) {
        SCOPED_TRACE(name);
        SapDisk disk = disk_past_track_39(kind);
        std::vector<SapFileInfo> files;
        ASSERT_EQ(sapfs_list(disk, &files), "");
        ASSERT_EQ(files.size(), 2u);
        // The test's precondition: if the tool laid the file elsewhere, the rest could pass
        // without a single access past track 39.
        ASSERT_EQ(files[1].first_block, 150);          // track 75, sectors 1-8
        insert_disk(disk, name);

        run_command("CLS");
        call_disk_rom(ENTRY_DIR);
        EXPECT_FALSE(call_failed()) << screen_text();
        // The filler's size is 148 x 2040 = 301920. The blanks before the size of PROG are fixed
        // and fit a number of three digits; a program of 1000 bytes or more would need one blank
        // less.
        std::vector<std::string> expected = {
            "Name     Ext Type  Mode  Bytes",
            "FILLER   DAT DATA  BIN  301920",
            "PROG     BIN CODE  BIN     " + std::to_string(files[1].size),
            "2 files, " + std::to_string(long(sapfs_free_blocks(disk)) * SAPFS_BLOCK_FILE_BYTES) + " bytes free",
        };
        std::vector<std::string> rows = rows_since("GO 8000");
        ASSERT_GE(rows.size(), 1u);
        rows.pop_back();
        EXPECT_EQ(rows, expected) << screen_text();

        // The second pass loads the same bytes to the same place, so without clearing them a load
        // that did nothing would still compare equal.
        for (uint32_t a = PROG_ADDRESS; a < PROG_ADDRESS + PROG_SIZE; a++) poke(int32_t(a), 0);
        run_command("LOADM\"PROG\"");
        EXPECT_TRUE(screen_has("Found PROG.BIN")) << screen_text();
        std::vector<uint8_t> loaded;
        for (uint32_t a = PROG_ADDRESS; a < PROG_ADDRESS + PROG_SIZE; a++) loaded.push_back(peek(int32_t(a)));
        EXPECT_EQ(loaded, prog_bytes());
    }
}

// Blocks past track 39 that a foreign table marks free do not exist on a
// 40-track disk; DIR counts only the disk's own.
TEST_F(DiskRomTest, DirOfA40TrackDiskCountsOnlyItsOwnBlocks)
{
    SapDisk disk = sapfs_format();
    uint8_t fat[SAP_SECTOR_SIZE];
    ASSERT_EQ(sapfs_read_sector(disk, 20, 2, fat), SAP_RECORD_OK);
    // The entry of block b is byte b + 1 of the table, so 81 is block 80, the first of track 40,
    // and 80 bytes reach block 159. $FF marks a block as free.
    std::memset(fat + 81, 0xFF, 80);
    sapfs_write_sector(&disk, 20, 2, fat);
    insert_disk(disk);
    call_disk_rom(ENTRY_DIR);
    EXPECT_FALSE(call_failed());
    EXPECT_TRUE(screen_has("0 files, 159120 bytes free")) << screen_text();

    // With 80 tracks the same blocks are real: 160 less the two of track 20 gives 158 x 2040 =
    // 322320.
    insert_disk(sapfs_format({ DISK_IMAGE_SAP, SAP_MAX_TRACKS }), "empty80.sap");
    run_command("CLS");
    call_disk_rom(ENTRY_DIR);
    EXPECT_TRUE(screen_has("0 files, 322320 bytes free")) << screen_text();
}

// ---- Loading --------------------------------------------------------------

TEST_F(DiskRomTest, LoadByNameCopiesTheRecordsAndGivesTheStart)
{
    insert_disk(prog_disk());
    // B decides how much of the name counts: with 8 the extension XYZ is ignored, with 11 it must
    // match. The last two rows show that a shorter or longer name is no match, since the padding
    // blanks are compared too.
    const struct { const char *name11; int length; bool found; } CASES[] = {
        { "PROG    BIN", 11, true },
        { "PROG    XYZ", 8,  true },    // the name alone
        { "PROG    XYZ", 11, false },
        { "PRO     BIN", 11, false },
        { "PROGRAM BIN", 8,  false },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.name11 + std::string(" / ") + std::to_string(c.length));
        // Clearing first serves both outcomes: a successful load cannot pass on bytes of the case
        // before, and after a failed one the first address must still be 0, where the program
        // would have put 3.
        for (uint32_t a = PROG_ADDRESS; a < PROG_ADDRESS + PROG_SIZE; a++) poke(int32_t(a), 0);
        call_disk_rom(ENTRY_LOAD_NAME, name_setup(c.name11, c.length));
        if (!c.found) {
            EXPECT_TRUE(call_failed());
            EXPECT_EQ(call_status(), 0x20);
            EXPECT_TRUE(screen_has("File not found on the disk")) << screen_text();
            EXPECT_EQ(peek(int32_t(PROG_ADDRESS)), 0);
            continue;
        }
        ASSERT_FALSE(call_failed()) << screen_text();
        EXPECT_EQ(call_x(), PROG_START);
        EXPECT_TRUE(screen_has("Found PROG.BIN")) << screen_text();
        std::vector<uint8_t> loaded;
        for (uint32_t a = PROG_ADDRESS; a < PROG_ADDRESS + PROG_SIZE; a++) loaded.push_back(peek(int32_t(a)));
        EXPECT_EQ(loaded, prog_bytes());
    }
}

TEST_F(DiskRomTest, LoadFirstSkipsFilesThatAreNotMachineCode)
{
    SapDisk disk = sapfs_format();
    // The BASIC file is added first and so comes first in the directory; a search that took the
    // first entry whatever its type would stop at it.
    ASSERT_EQ(sapfs_add(&disk, "INTRO.BAS", std::vector<uint8_t>(40, 0), 0, SAPFS_FLAG_BINARY), "");
    ASSERT_EQ(sapfs_add(&disk, "PROG.BIN", romdisk_program_file(PROG_ADDRESS, prog_bytes(), PROG_START),
                        2, SAPFS_FLAG_BINARY), "");
    insert_disk(disk);
    call_disk_rom(ENTRY_LOAD_FIRST);
    ASSERT_FALSE(call_failed()) << screen_text();
    EXPECT_EQ(call_x(), PROG_START);
    EXPECT_TRUE(screen_has("Found PROG.BIN"));
    // The last byte lies in the third sector, so it proves that the load ran to the end: 599 x 7 +
    // 3 = 4196, which is 100 in a byte.
    EXPECT_EQ(peek(int32_t(PROG_ADDRESS + PROG_SIZE - 1)), prog_bytes().back());
}

TEST_F(DiskRomTest, CheckTellsWhetherDriveZeroHoldsADisk)
{
    call_disk_rom(ENTRY_CHECK);
    EXPECT_TRUE(call_failed());
    EXPECT_EQ(call_status(), 0x10);
    insert_disk(sapfs_format());
    // The disk is freshly formatted and holds no file: the check asks for a disk in the drive, not
    // for something to load.
    call_disk_rom(ENTRY_CHECK);
    EXPECT_FALSE(call_failed());
    EXPECT_EQ(call_status(), 0x00);
}

TEST_F(DiskRomTest, EveryStatusHasItsOwnMessage)
{
    // The entry takes the status in A and answers with X at the text. The last row, $55, is a
    // status without a text of its own and gets the general one.
    const struct { int status; const char *text; } CASES[] = {
        { 0x01, "Disk write-protected" },
        { 0x04, "Disk sector unreadable or missing" },
        { 0x08, "Disk CRC error" },
        { 0x10, "No disk in drive 0" },
        { 0x20, "File not found on the disk" },
        { 0x21, "Not a machine-code file" },
        { 0x22, "Damaged disk file" },
        { 0x23, "Load address not allowed" },
        { 0x24, "No machine-code file on the disk" },
        { 0x25, "File already on the disk" },
        { 0x26, "Disk full" },
        { 0x55, "Disk error" },
    };
    for (const auto &c : CASES) {
        call_disk_rom(ENTRY_MESSAGE, "        LDA     #" + std::to_string(c.status) + "\n");
        EXPECT_EQ(string_at(call_x()), c.text) << "status " << c.status;
    }
}

// ---- Failures -------------------------------------------------------------

enum class Damage { NONE, CRC_IN_PROGRAM, CUT_BEFORE_DIRECTORY, EMPTY_DRIVE, CHAIN_LOOP,
                    CHAIN_INTO_DIRECTORY, LAST_NINE_SECTORS, NO_END_RECORD, LOADS_OVER_MONITOR,
                    BASIC_FILE, BAD_FIRST_BLOCK };

TEST_F(DiskRomTest, DamagedDisksAndWrongFilesGiveTheirMessage)
{
    // An entry of -1 stands for a load by name that asks for a file the disk lacks. The same BASIC
    // file gives two statuses: $21 when it is asked for by name, $24 when the search for machine
    // code finds none.
    const struct { const char *what; Damage damage; int32_t entry; int status; const char *text; } CASES[] = {
        { "CRC in the program",   Damage::CRC_IN_PROGRAM,       ENTRY_LOAD_NAME,  0x08, "Disk CRC error" },
        { "directory cut off",    Damage::CUT_BEFORE_DIRECTORY, ENTRY_DIR,        0x04, "Disk sector unreadable or missing" },
        { "directory cut, load",  Damage::CUT_BEFORE_DIRECTORY, ENTRY_LOAD_FIRST, 0x04, "Disk sector unreadable or missing" },
        { "empty drive, DIR",     Damage::EMPTY_DRIVE,          ENTRY_DIR,        0x10, "No disk in drive 0" },
        { "empty drive, load",    Damage::EMPTY_DRIVE,          ENTRY_LOAD_NAME,  0x10, "No disk in drive 0" },
        { "name not on the disk", Damage::NONE,                 -1,               0x20, "File not found on the disk" },
        { "chain loops",          Damage::CHAIN_LOOP,           ENTRY_LOAD_NAME,  0x22, "Damaged disk file" },
        { "chain to the directory", Damage::CHAIN_INTO_DIRECTORY, ENTRY_LOAD_NAME, 0x22, "Damaged disk file" },
        { "last block of 9",      Damage::LAST_NINE_SECTORS,    ENTRY_LOAD_NAME,  0x22, "Damaged disk file" },
        { "no end record",        Damage::NO_END_RECORD,        ENTRY_LOAD_NAME,  0x22, "Damaged disk file" },
        { "bad first block",      Damage::BAD_FIRST_BLOCK,      ENTRY_LOAD_NAME,  0x22, "Damaged disk file" },
        { "loads into page zero", Damage::LOADS_OVER_MONITOR,   ENTRY_LOAD_NAME,  0x23, "Load address not allowed" },
        { "BASIC by name",        Damage::BASIC_FILE,           ENTRY_LOAD_NAME,  0x21, "Not a machine-code file" },
        { "no machine code",      Damage::BASIC_FILE,           ENTRY_LOAD_FIRST, 0x24, "No machine-code file on the disk" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        // The disk of the case before must go first, because the empty-drive cases insert nothing.
        to7_disks_empty();
        SapDisk disk = prog_disk();
        uint8_t sector[SAP_SECTOR_SIZE];
        switch (c.damage) {
        case Damage::CRC_IN_PROGRAM:
            // One bit of the stored CRC is flipped in the second sector of the program and the
            // data stay intact, so the failure comes after a first sector that reads well.
            disk.bytes[record_offset(FIRST_TRACK, FIRST_SECTOR + 1) + SAP_REC_CRC] ^= 0x01;
            break;
        case Damage::CUT_BEFORE_DIRECTORY:
            // The cut falls 100 bytes into the first directory sector, and the table in sector 2
            // is still whole. Only the length of this copy is used further down.
            disk.bytes.resize(record_offset(20, 3) + 100);
            break;
        case Damage::CHAIN_LOOP:                     // block 0 names itself as the next
            disk = disk_with({ { "PROG.BIN", looping_file() } });
            ASSERT_EQ(sapfs_read_sector(disk, 20, 2, sector), SAP_RECORD_OK);
            // Byte 1 is the entry of block 0. Since that block is exactly one whole record, every
            // turn of the loop looks like good data, and the loader has to notice the loop from
            // the chain itself.
            sector[1] = 0x00;
            sapfs_write_sector(&disk, 20, 2, sector);
            break;
        case Damage::CHAIN_INTO_DIRECTORY:           // block 0's next on track 20
        case Damage::LAST_NINE_SECTORS:              // block 1 the last, of 9 sectors
            disk = disk_with({ { "PROG.BIN", looping_file() } });
            ASSERT_EQ(sapfs_read_sector(disk, 20, 2, sector), SAP_RECORD_OK);
            ASSERT_EQ(sector[1], 1);
            // Block 40 is the first half of track 20, where the table and directory lie. In the
            // other case byte 2 is the entry of block 1: a last block is $C0 plus its number of
            // sectors, so $C9 claims 9 where a block has 8.
            if (c.damage == Damage::CHAIN_INTO_DIRECTORY)
                sector[1] = 40;
            else
                sector[2] = 0xC9;
            sapfs_write_sector(&disk, 20, 2, sector);
            break;
        case Damage::NO_END_RECORD:
            // One record of two bytes for $A000 and then the end of the file: the loader runs out
            // of data where it expects another record.
            disk = disk_with({ { "PROG.BIN", { 0x00, 0x00, 0x02, 0xA0, 0x00, 0x12, 0x34 } } });
            break;
        case Damage::BAD_FIRST_BLOCK:
            ASSERT_EQ(sapfs_read_sector(disk, 20, 3, sector), SAP_RECORD_OK);
            // Byte 13 of an entry is the file's first block. A 40-track disk has blocks 0 to 79,
            // so 80 is the first number out of range.
            sector[13] = 80;
            sapfs_write_sector(&disk, 20, 3, sector);
            break;
        case Damage::LOADS_OVER_MONITOR:
            // Only the load address is wrong, below the lowest one allowed, $6100; the start
            // address is a legal one, so the refusal must come from the record.
            disk = disk_with({ { "PROG.BIN", romdisk_program_file(0x6000, { 1, 2, 3 }, 0x6100) } });
            break;
        case Damage::BASIC_FILE:
            disk = disk_with({ { "PROG.BIN", std::vector<uint8_t>(50, 0) } }, SAPFS_TYPE_BASIC);
            break;
        default:
            break;
        }
        std::string path;
        if (c.damage == Damage::CUT_BEFORE_DIRECTORY) {
            // A drive takes only a whole image; the file is cut on the host
            // once it is in, which the next sector access sees.
            path = dir_.file("cut.sap");
            SapDisk whole = prog_disk();
            file_put(path, whole.bytes);
            ASSERT_TRUE(to7_disk_load(0, path.c_str()));
            std::filesystem::resize_file(path, disk.bytes.size());
        } else if (c.damage != Damage::EMPTY_DRIVE) {
            path = insert_disk(disk);
        }
        // Read after the cut, so a shortened image is compared with its own shortened form. An
        // empty path means that no image was inserted and there is nothing to compare.
        std::vector<uint8_t> before = path.empty() ? std::vector<uint8_t>{} : file_bytes(path);
        // Clearing the screen matters because several cases expect the same message, and one left
        // from the case before would satisfy screen_has.
        run_command("CLS");
        if (c.entry < 0)
            call_disk_rom(ENTRY_LOAD_NAME, name_setup("OTHER   BIN", 11));
        else
            call_disk_rom(c.entry, name_setup("PROG    BIN", 11));
        EXPECT_TRUE(call_failed());
        EXPECT_EQ(call_status(), c.status);
        EXPECT_EQ(string_at(call_x()), c.text);
        EXPECT_TRUE(screen_has(c.text)) << screen_text();
        if (!path.empty()) {
            EXPECT_EQ(file_bytes(path), before) << "the image changed";
        }
        expect_monitor_alive();
    }
}

// The system ROM's DKCO ($E82A), as a program calls it with the request
// in DK.*: a sector read comes through the disk ROM's service into
// DK.BUF; a write is refused as write-protected and leaves the disk as
// it was while the machine's media are not writable, and stores DK.BUF
// in the sector once they are.
TEST_F(DiskRomTest, DkcoReadsASectorAndWritesOnlyWhenWritable)
{
    SapDisk disk = sapfs_format();
    uint8_t sector[SAP_SECTOR_SIZE];
    for (int i = 0; i < SAP_SECTOR_SIZE; i++) sector[i] = uint8_t(i * 7 + 1);
    sapfs_write_sector(&disk, 5, 7, sector);
    std::string path = insert_disk(disk);
    // The track is a word, high byte first: $604A is cleared and $604B gets 5. The operation code
    // at $6048 is left out, as each run adds its own: $02 reads, $08 writes.
    const std::string request =
        "        ORG     $8000\n"
        "        CLR     $6049           ; DK.DRV\n"
        "        CLR     $604A           ; DK.TRK\n"
        "        LDA     #5\n"
        "        STA     $604B\n"
        "        LDA     #7\n"
        "        STA     $604C           ; DK.SEC\n"
        "        LDX     #$7000\n"
        "        STX     $604F           ; DK.BUF\n";
    // PSHS CC and PULS A copy the flags into A without changing them, so the carry of DKCO is
    // saved before the loads and stores that follow touch the other flags.
    const std::string answer =
        "        JSR     $E82A           ; DKCO\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     $9000\n"
        "        LDA     $604E           ; DK.STA\n"
        "        STA     $9001\n"
        "        RTS\n";
    for (int i = 0; i < SAP_SECTOR_SIZE; i++) poke(0x7000 + i, 0);
    run_program(request + "        LDA     #$02\n        STA     $6048\n" + answer);
    EXPECT_EQ(peek(0x9000) & MC6809_CC_C, 0);
    for (int i = 0; i < SAP_SECTOR_SIZE; i++) ASSERT_EQ(peek(0x7000 + i), sector[i]) << "byte " << i;

    // The buffer gets a value unlike the sector's pattern, so that a write which was reported as
    // refused but still went through would show in the image.
    for (int i = 0; i < SAP_SECTOR_SIZE; i++) poke(0x7000 + i, 0xAA);
    run_program(request + "        LDA     #$08\n        STA     $6048\n" + answer);
    EXPECT_EQ(peek(0x9000) & MC6809_CC_C, MC6809_CC_C);
    EXPECT_EQ(peek(0x9001), 0x01);
    SapDisk after;
    // The image is loaded again from the host file, so the comparison is with what was really
    // stored and not with the disk built above.
    ASSERT_EQ(sapfs_load(path.c_str(), &after), "");
    uint8_t back[SAP_SECTOR_SIZE];
    ASSERT_EQ(sapfs_read_sector(after, 5, 7, back), SAP_RECORD_OK);
    EXPECT_EQ(std::vector<uint8_t>(back, back + SAP_SECTOR_SIZE), std::vector<uint8_t>(sector, sector + SAP_SECTOR_SIZE));

    to7_set_media_writable(1);
    run_program(request + "        LDA     #$08\n        STA     $6048\n" + answer);
    // Put back before the checks: a failing ASSERT leaves the test at once and would otherwise
    // leave the media writable.
    to7_set_media_writable(0);
    EXPECT_EQ(peek(0x9000) & MC6809_CC_C, 0);
    EXPECT_EQ(peek(0x9001), 0x00);
    ASSERT_EQ(sapfs_load(path.c_str(), &after), "");
    ASSERT_EQ(sapfs_read_sector(after, 5, 7, back), SAP_RECORD_OK);
    EXPECT_EQ(std::vector<uint8_t>(back, back + SAP_SECTOR_SIZE), std::vector<uint8_t>(SAP_SECTOR_SIZE, 0xAA));
}

}  // namespace
