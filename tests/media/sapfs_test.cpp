// to7-sap: the disk file system (tools/to7-sap/sapfs.h) and the command
// line. A fresh disk's layout, files in and out byte for byte, the table
// chains, and every refusal leaving the image as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/wait.h>

#include "tests/media/media_test_util.h"
#include "tools/to7-sap/sapfs.h"

namespace {

// The read result is only expected, not asserted, so a sector that fails to read marks the test
// failed and still returns a buffer the caller can index. Tracks count from 0 and sectors from 1.
std::vector<uint8_t> sector_of(const SapDisk &disk, int track, int sector)
{
    std::vector<uint8_t> data(SAP_SECTOR_SIZE);
    EXPECT_EQ(sapfs_read_sector(disk, track, sector, data.data()), SAP_RECORD_OK);
    return data;
}

// Runs the tool through the shell and returns its exit code, or -1 when it did not exit normally,
// so a crash cannot pass for a refusal with code 1. The shell splits `arguments` at spaces, so
// paths and names must hold none. Text in `out` is replaced, not appended to, which lets tests
// reuse one string.
int run_tool(const std::string &arguments, std::string *out = nullptr)
{
    // Standard error is merged into the pipe, so callers find error messages and normal output in
    // the same text.
    std::string command = std::string(TO7_SAP_PATH) + " " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    std::string text;
    char chunk[256];
    size_t got;
    // The output is read to its end before pclose: a tool still writing into a closed pipe could
    // be stopped by the signal, and its exit code lost.
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0)
        text.append(chunk, got);
    int status = pclose(pipe);
    if (out)
        *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Two blocks of eight sectors make a track, so a 40-track disk has 80 blocks, and the directory
// track, 20, takes 40 and 41 of them. That leaves the 78 free blocks counted at the end.
TEST(SapFs, FreshDiskLayout)
{
    SapDisk disk = sapfs_format();
    ASSERT_EQ(disk.bytes.size(), size_t(SAP_IMAGE_SIZE));
    EXPECT_TRUE(sapfs_verify(disk.bytes).empty());
    for (int t = 0; t < SAP_TRACKS; t++) {
        for (int s = 1; s <= SAP_SECTORS; s++) {
            std::vector<uint8_t> data = sector_of(disk, t, s);
            // The table sector has no single fill byte; it is read here for its CRC, and its
            // contents are checked after the loop.
            if (t == SAPFS_DIR_TRACK && s == SAPFS_FAT_SECTOR)
                continue;
            uint8_t fill = t == SAPFS_DIR_TRACK ? 0xFF : 0xE5;
            for (uint8_t b : data)
                ASSERT_EQ(b, fill) << t << "/" << s;
        }
    }
    std::vector<uint8_t> fat = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR);
    // Byte 0 of the table is not a block: block b has its entry at b + 1, the offset used in the
    // tests below whenever they index the table.
    EXPECT_EQ(fat[0], 0x00);
    for (int block = 0; block < SAPFS_BLOCKS; block++)
        EXPECT_EQ(fat[block + 1], block == 40 || block == 41 ? 0xFE : 0xFF) << block;
    std::vector<SapFileInfo> files;
    EXPECT_EQ(sapfs_list(disk, &files), "");
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(sapfs_free_blocks(disk), 78);
}

TEST(SapFs, FilesRoundTripWithTheirChains)
{
    // The sizes sit around the sector and block limits. 256 bytes need a second sector but stay in
    // one block; 2048 bytes look like eight full sectors, yet at 255 file bytes each they take
    // nine, hence two blocks. An empty file still takes a block.
    struct { const char *name; size_t size; int type; uint8_t flag; int blocks; } cases[] = {
        { "EMPTY.DAT",     0, SAPFS_TYPE_DATA,         SAPFS_FLAG_BINARY, 1 },
        { "ONE.BIN",     256, SAPFS_TYPE_MACHINE_CODE, SAPFS_FLAG_BINARY, 1 },
        { "SPAN.TXT",   2049, SAPFS_TYPE_TEXT,         SAPFS_FLAG_ASCII,  2 },
        { "PROG.BAS",  20000, SAPFS_TYPE_BASIC,        SAPFS_FLAG_BINARY, 10 },
        { "NOEXT",      2048, SAPFS_TYPE_DATA,         SAPFS_FLAG_BINARY, 2 },
    };
    SapDisk disk = sapfs_format();
    // The size doubles as the pattern's seed, so the expected bytes can be made again after
    // extraction, and files of different sizes get different contents.
    for (auto &c : cases)
        ASSERT_EQ(sapfs_add(&disk, c.name, pattern_bytes(c.size, unsigned(c.size)), c.type, c.flag), "") << c.name;

    std::vector<SapFileInfo> files;
    ASSERT_EQ(sapfs_list(disk, &files), "");
    ASSERT_EQ(files.size(), std::size(cases));
    // Files are compared by index, so the listing must also keep the order in which they were
    // added.
    for (size_t i = 0; i < files.size(); i++) {
        EXPECT_EQ(files[i].name, cases[i].name);
        EXPECT_EQ(files[i].size, long(cases[i].size)) << cases[i].name;
        EXPECT_EQ(files[i].type, cases[i].type);
        EXPECT_EQ(files[i].flag, cases[i].flag);
        EXPECT_EQ(files[i].blocks, cases[i].blocks) << cases[i].name;
        std::vector<uint8_t> back;
        ASSERT_EQ(sapfs_extract(disk, cases[i].name, &back), "");
        EXPECT_EQ(back, pattern_bytes(cases[i].size, unsigned(cases[i].size))) << cases[i].name;
    }
    // The blocks column adds up to 1 + 1 + 2 + 10 + 2 = 16.
    EXPECT_EQ(sapfs_free_blocks(disk), 78 - 16);
    EXPECT_TRUE(sapfs_verify(disk.bytes).empty());

    // Lowest free blocks first, 255 file bytes a sector: SPAN.TXT is
    // blocks 2 and 3, 9 sectors, 2049 - 8 x 255 = 9 bytes in its last.
    std::vector<uint8_t> fat = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR);
    // An entry that ends a chain is 0xC0 plus the number of sectors used in that last block; an
    // entry below that is the number of the next block.
    EXPECT_EQ(fat[1], 0xC1);            // EMPTY.DAT: block 0, one sector
    EXPECT_EQ(fat[2], 0xC2);            // ONE.BIN: block 1, two sectors
    EXPECT_EQ(fat[3], 3);               // SPAN.TXT: block 2 -> 3
    EXPECT_EQ(fat[4], 0xC1);
    // 20000 bytes fill 78 sectors and part of a 79th. Nine blocks hold 72 of them, so the tenth,
    // block 13, ends the chain with 7 used: 0xC7. The entry before it, for block 12, holds 13.
    EXPECT_EQ(fat[5 + 9], 0xC7);        // PROG.BAS: 79 sectors, blocks 4 to 13
    EXPECT_EQ(fat[5 + 9 - 1], 13);
    std::vector<uint8_t> dir = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR);
    // Entries lie in the order of adding, so SPAN.TXT is the third. Its name is padded with spaces
    // to 8 + 3 characters without the dot, then come type, flag, first block and, high byte first,
    // the count of bytes in the last sector.
    const uint8_t *span = dir.data() + 2 * SAPFS_ENTRY_SIZE;
    EXPECT_EQ(0, memcmp(span, "SPAN    TXT", 11));
    EXPECT_EQ(span[11], SAPFS_TYPE_TEXT);
    EXPECT_EQ(span[12], 0xFF);
    EXPECT_EQ(span[13], 2);
    EXPECT_EQ(span[14], 0x00);
    EXPECT_EQ(span[15], 0x09);
    const uint8_t *one = dir.data() + SAPFS_ENTRY_SIZE;
    // 256 bytes are one full sector of 255 and 1 byte in the next.
    EXPECT_EQ(one[14] << 8 | one[15], 1);
    EXPECT_EQ(dir[5 * SAPFS_ENTRY_SIZE], 0xFF);   // the rest stays unused
}

TEST(SapFs, RefusalsLeaveTheDiskAsItWas)
{
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "KEEP.BIN", pattern_bytes(3000, 1), 2, 0), "");   // 2 blocks
    // The copy is taken with KEEP.BIN already in place, which gives the duplicate case something
    // to clash with and leaves 78 - 2 = 76 free blocks for the size cases.
    const std::vector<uint8_t> before = disk.bytes;
    // Each row breaks one rule and is otherwise acceptable, so a refusal points to that rule. The
    // last row is a single byte over the free space: 76 x 2040 + 1 = 155041.
    struct { const char *why; std::string name; size_t size; int type; uint8_t flag; } cases[] = {
        { "duplicate, other case", "keep.bin",     10, 2, 0x00 },
        { "name too long",         "NINECHARS.BIN", 10, 2, 0x00 },
        { "extension too long",    "A.BINX",        10, 2, 0x00 },
        { "empty name",            ".BIN",          10, 2, 0x00 },
        { "space in name",         "A B.BIN",       10, 2, 0x00 },
        { "type 4",                "T.BIN",         10, 4, 0x00 },
        { "flag 1",                "F.BIN",         10, 2, 0x01 },
        { "disk full",             "BIG.BIN", 76 * size_t(SAPFS_BLOCK_FILE_BYTES) + 1, 2, 0x00 },
    };
    for (auto &c : cases) {
        std::string error = sapfs_add(&disk, c.name, pattern_bytes(c.size, 2), c.type, c.flag);
        EXPECT_NE(error, "") << c.why;
        // The whole image is compared, so a refused add may not leave behind even a claimed block
        // or a half-written entry.
        EXPECT_EQ(disk.bytes, before) << c.why;
    }
    // Exactly the free space still fits.
    EXPECT_EQ(sapfs_add(&disk, "BIG.BIN", pattern_bytes(76 * size_t(SAPFS_BLOCK_FILE_BYTES), 2), 2, 0), "");
    // The add runs on the same disk the refusals ran on, so it would also fail if one of them had
    // used up a block.
    EXPECT_EQ(sapfs_free_blocks(disk), 0);
}

// The directory is filled by writing its sectors directly, leaving the table alone. All 78 blocks
// stay free, so the refusal can come only from the lack of an entry, and the exact message
// confirms it.
TEST(SapFs, FullDirectoryIsRefused)
{
    SapDisk disk = sapfs_format();
    uint8_t entries[SAP_SECTOR_SIZE];
    for (int s = SAPFS_FIRST_DIR_SECTOR; s <= SAPFS_LAST_DIR_SECTOR; s++) {
        for (int e = 0; e < SAPFS_ENTRIES_PER_SECTOR; e++) {
            uint8_t *entry = entries + e * SAPFS_ENTRY_SIZE;
            memset(entry, 0, SAPFS_ENTRY_SIZE);
            // The text is exactly 11 characters, such as \"F0300   BIN\" for sector 3, entry 0.
            // The size of 12 leaves room for the closing zero, which lands on the type byte and
            // keeps it 0.
            snprintf(reinterpret_cast<char *>(entry), 12, "F%02d%02d   BIN", s, e);
        }
        sapfs_write_sector(&disk, SAPFS_DIR_TRACK, s, entries);
    }
    const std::vector<uint8_t> before = disk.bytes;
    EXPECT_EQ(sapfs_add(&disk, "ONE.BIN", { 1 }, 2, 0), "the directory is full");
    EXPECT_EQ(disk.bytes, before);
}

// sapfs_add is not used to make the lower-case name; the entry is edited afterwards to stand for a
// disk written by something else.
TEST(SapFs, LowerCaseNamesWrittenElsewhereAreFound)
{
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "GAME.BIN", pattern_bytes(10, 4), 2, 0), "");
    std::vector<uint8_t> dir = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR);
    // Only the 11 name bytes change. Type, first block and last-sector count stay, so the entry
    // still leads to the same data.
    memcpy(dir.data(), "game    bin", 11);
    // Writing through sapfs_write_sector keeps the record's CRC in step with the new data;
    // changing the image bytes directly would make the sector unreadable, as the bad CRC cases
    // below show.
    sapfs_write_sector(&disk, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR, dir.data());
    std::vector<SapFileInfo> files;
    ASSERT_EQ(sapfs_list(disk, &files), "");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "game.bin");
    std::vector<uint8_t> back;
    EXPECT_EQ(sapfs_extract(disk, "game.bin", &back), "");
    EXPECT_EQ(back, pattern_bytes(10, 4));
    // Listing keeps the stored case, while the duplicate check ignores it and its message gives
    // the name in upper case.
    EXPECT_EQ(sapfs_add(&disk, "Game.Bin", { 1 }, 2, 0), "GAME.BIN is already on the disk");
}

// A name is looked up as the disk stores it first; without regard to case
// only when that finds nothing, and then two matches are refused, naming
// both, rather than handing out either file's bytes.
TEST(SapFs, NamesMatchAsStoredAndAmbiguousLookupsAreRefused)
{
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "ABC.BIN", pattern_bytes(10, 1), 2, 0), "");
    ASSERT_EQ(sapfs_add(&disk, "OTHER.BIN", pattern_bytes(20, 2), 2, 0), "");
    std::vector<uint8_t> dir = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR);
    // Two names differing only in case have to be made by hand, because sapfs_add refuses the
    // second as a duplicate. The sizes differ too, 10 and 20 bytes, so handing out the wrong file
    // would show.
    memcpy(dir.data() + SAPFS_ENTRY_SIZE, "abc     bin", 11);        // OTHER.BIN becomes abc.bin
    sapfs_write_sector(&disk, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR, dir.data());
    const struct { const char *name; std::vector<uint8_t> bytes; const char *refusal; } CASES[] = {
        { "ABC.BIN", pattern_bytes(10, 1), nullptr },
        { "abc.bin", pattern_bytes(20, 2), nullptr },
        { "Abc.Bin", {}, "ABC.BIN and abc.bin" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.name);
        // The marker byte tells an untouched output from an emptied one: a refusal must leave it,
        // a successful extract must replace it.
        std::vector<uint8_t> back = { 9 };
        std::string error = sapfs_extract(disk, c.name, &back);
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
            EXPECT_EQ(back, std::vector<uint8_t>{ 9 });
        } else {
            EXPECT_EQ(error, "");
            EXPECT_EQ(back, c.bytes);
        }
    }
    // The same lookup through the command line: the refusal becomes exit code 1 with both names in
    // the text, and no output file is created.
    TempDir scratch{ "to7-media" };
    std::string image = scratch.file("two.sap");
    ASSERT_EQ(sapfs_save(image.c_str(), disk, false), "");
    std::string out;
    EXPECT_EQ(run_tool("extract " + image + " Abc.Bin " + scratch.file("x"), &out), 1);
    EXPECT_NE(out.find("ABC.BIN and abc.bin"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(scratch.file("x")));
}

// verify names a block two files share as a fault and the blocks no file
// reaches as a note; reclaim frees those, and only those, and refuses to
// touch a disk whose files are in doubt.
TEST(SapTool, VerifyFindsSharedAndLeakedBlocksAndReclaimFreesTheLeaked)
{
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "A.DAT", pattern_bytes(3000, 1), 1, 0), "");   // blocks 0, 1
    ASSERT_EQ(sapfs_add(&disk, "B.DAT", pattern_bytes(100, 2), 1, 0), "");    // block 2
    std::vector<uint8_t> fat = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR);

    // A disk with sound files and three stray marks. The table has 5 leading to 6, 6 ending with
    // all eight sectors used, and 9 ending on its own, while the directory mentions none of them.
    SapDisk leaked = disk;
    std::vector<uint8_t> marks = fat;
    marks[1 + 5] = 6;                 // blocks 5 -> 6, and 9 alone: no entry
    marks[1 + 6] = 0xC8;
    marks[1 + 9] = 0xC1;
    sapfs_write_sector(&leaked, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, marks.data());
    SapFsCheck check = sapfs_check_files(leaked);
    // Leaked blocks are kept apart from faults: they cost space but put no file's contents in
    // doubt, which is why verify below still exits with 0.
    EXPECT_TRUE(check.faults.empty());
    EXPECT_EQ(check.leaked, (std::vector<int>{ 5, 6, 9 }));

    SapDisk shared = disk;
    std::vector<uint8_t> entries = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR);
    // Byte 13 of the second entry is its first block. A.DAT runs through blocks 0 and 1, so B.DAT
    // now enters that chain at its end: a valid chain by itself, and a fault only when both files
    // are compared.
    entries[SAPFS_ENTRY_SIZE + 13] = 1;          // B.DAT starts in A.DAT's last block
    entries[SAPFS_ENTRY_SIZE + 15] = 100;
    sapfs_write_sector(&shared, SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR, entries.data());

    TempDir scratch{ "to7-media" };
    std::string leaked_path = scratch.file("leaked.sap"), shared_path = scratch.file("shared.sap");
    ASSERT_EQ(sapfs_save(leaked_path.c_str(), leaked, false), "");
    ASSERT_EQ(sapfs_save(shared_path.c_str(), shared, false), "");
    std::string out;
    EXPECT_EQ(run_tool("verify " + leaked_path, &out), 0) << out;
    EXPECT_NE(out.find("note: 3 blocks marked used that no file reaches (5 6 9)"), std::string::npos) << out;
    EXPECT_EQ(run_tool("verify " + shared_path, &out), 1) << out;
    EXPECT_NE(out.find("block 1 belongs to both A.DAT and B.DAT"), std::string::npos) << out;
    // B.DAT's own block 2 is now leaked too, but the disk is in doubt.
    const std::vector<uint8_t> shared_bytes = file_bytes(shared_path);
    EXPECT_EQ(run_tool("reclaim " + shared_path, &out), 1) << out;
    // The refusal must come before anything is saved, so the file is compared byte for byte.
    EXPECT_EQ(file_bytes(shared_path), shared_bytes);

    ASSERT_EQ(run_tool("reclaim " + leaked_path, &out), 0) << out;
    EXPECT_NE(out.find("3 blocks freed"), std::string::npos) << out;
    // Freeing 5, 6 and 9 sets their entries back to 0xFF and the record's CRC with them, so the
    // image equals the one from before the stray marks were made.
    EXPECT_EQ(file_bytes(leaked_path), disk.bytes) << "exactly the table of the sound disk";
    // A second run finds nothing to free, and that counts as success, not as an error.
    ASSERT_EQ(run_tool("reclaim " + leaked_path, &out), 0) << out;
    EXPECT_NE(out.find("0 blocks freed"), std::string::npos) << out;
}

TEST(SapFs, DamagedCatalogsAreReportedNotFollowed)
{
    SapDisk disk = sapfs_format();
    // 5000 bytes take 20 sectors, so the file starts out on blocks 0, 1 and 2; the cases below
    // rewrite the entries of the first two.
    ASSERT_EQ(sapfs_add(&disk, "A.BIN", pattern_bytes(5000, 3), 2, 0), "");
    std::vector<uint8_t> fat = sector_of(disk, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR);

    // The two values become the entries of blocks 0 and 1. The loop goes 0, 1, 0 and would not end
    // if followed blindly; the free-block case reaches block 1, whose entry says it is unused.
    // Block 80 is one past the last block, 79, of a 40-track disk. Where block 0 leads to 40 or
    // 80, block 1 is no longer reached.
    struct { const char *why; uint8_t block0, block1; } chains[] = {
        { "loop",                1, 0 },
        { "into the directory", 40, 0xC1 },
        { "into a free block",   1, 0xFF },
        { "past the last block", 80, 0xC1 },
    };
    for (auto &c : chains) {
        SapDisk damaged = disk;
        std::vector<uint8_t> bad = fat;
        bad[1] = c.block0;
        bad[2] = c.block1;
        // The damaged table gets a matching CRC, so the sector reads well and the refusal has to
        // come from checking the chain itself.
        sapfs_write_sector(&damaged, SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR, bad.data());
        std::vector<uint8_t> out = { 7 };
        EXPECT_NE(sapfs_extract(damaged, "A.BIN", &out), "") << c.why;
        EXPECT_EQ(out, std::vector<uint8_t>{ 7 }) << c.why;
        std::vector<SapFileInfo> files;
        EXPECT_NE(sapfs_list(damaged, &files), "") << c.why;
    }

    SapDisk bad_crc = disk;
    // Here one data bit is flipped in the image itself, past sapfs_write_sector, so the stored CRC
    // no longer fits.
    bad_crc.bytes[sap_record_offset(SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR) + SAP_REC_DATA] ^= 1;
    std::vector<SapFileInfo> files;
    EXPECT_NE(sapfs_list(bad_crc, &files).find("bad CRC"), std::string::npos);
    const std::vector<uint8_t> before = bad_crc.bytes;
    EXPECT_NE(sapfs_add(&bad_crc, "B.BIN", { 1 }, 2, 0), "");
    // An add that rewrote the table would give the damaged sector a fresh CRC and hide the damage,
    // so it has to refuse and leave the bytes alone.
    EXPECT_EQ(bad_crc.bytes, before);
}

TEST(SapFs, VerifyNamesEveryBadRecord)
{
    SapDisk disk = sapfs_format();
    std::vector<uint8_t> image = disk.bytes;
    // One record has its stored CRC spoiled, the other, the last on the disk, claims to be sector
    // 15 where 16 belongs. Each must give exactly one message, in disk order.
    image[sap_record_offset(3, 4) + SAP_REC_CRC] ^= 0xFF;
    image[sap_record_offset(39, 16) + SAP_REC_SECTOR] = 15;
    std::vector<std::string> faults = sapfs_verify(image);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0], "track 3 sector 4 has a bad CRC");
    EXPECT_EQ(faults[1], "track 39 sector 16 holds another sector");

    // Only the 66-byte header is left, so all 640 records are missing. The report is the wrong
    // size and the first missing record, not a line for each.
    std::vector<uint8_t> short_image(disk.bytes.begin(), disk.bytes.begin() + SAP_HEADER_SIZE);
    faults = sapfs_verify(short_image);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_NE(faults[0].find("size: 66 bytes"), std::string::npos);
    EXPECT_NE(faults[1].find("track 0 sector 1"), std::string::npos);
}

TEST(SapTool, CreateAddListExtractVerify)
{
    TempDir dir{ "to7-media" };
    std::string image = dir.file("work.sap");
    const char *names[] = { "GAME.BIN", "NOTES.TXT", "LOADER.BAS" };
    const size_t sizes[] = { 12345, 300, 2048 };
    for (int i = 0; i < 3; i++)
        file_put(dir.file(names[i]), pattern_bytes(sizes[i], unsigned(i + 10)));

    ASSERT_EQ(run_tool("create " + image), 0);
    // Without options, create makes the same image as sapfs_format with its defaults: the SAP form
    // with 40 tracks.
    EXPECT_EQ(file_bytes(image), sapfs_format().bytes);
    // One add takes several files. No type is given, so both are stored as binary code, which the
    // listing shows even for NOTES.TXT: the extension does not decide the type.
    ASSERT_EQ(run_tool("add " + image + " " + dir.file(names[0]) + " " + dir.file(names[1])), 0);
    ASSERT_EQ(run_tool("add " + image + " " + dir.file(names[2]) + " --type 0 --ascii"), 0);

    std::string listing;
    ASSERT_EQ(run_tool("list " + image, &listing), 0);
    EXPECT_NE(listing.find("GAME.BIN     code  binary   12345 bytes"), std::string::npos) << listing;
    EXPECT_NE(listing.find("NOTES.TXT    code  binary"), std::string::npos) << listing;
    EXPECT_NE(listing.find("LOADER.BAS   basic ascii     2048 bytes"), std::string::npos) << listing;
    // The files take 49, 2 and 9 sectors, so 7 + 1 + 2 = 10 blocks, and 78 - 10 = 68 are free.
    EXPECT_NE(listing.find("3 files, 68 blocks"), std::string::npos) << listing;

    for (int i = 0; i < 3; i++) {
        std::string out = dir.file(std::string("out-") + names[i]);
        ASSERT_EQ(run_tool("extract " + image + " " + names[i] + " " + out), 0);
        EXPECT_EQ(file_bytes(out), file_bytes(dir.file(names[i]))) << names[i];
    }
    std::string report;
    EXPECT_EQ(run_tool("verify " + image, &report), 0);
    // 40 tracks of 16 sectors give 640 records.
    EXPECT_NE(report.find("640 records, all sound"), std::string::npos);
}

// Refusals are checked by the image file's bytes as well as the exit code: 1 for a command that
// could not be carried out, 2 for an unknown command.
TEST(SapTool, FailuresKeepEveryFile)
{
    TempDir dir{ "to7-media" };
    std::string image = dir.file("work.sap");
    ASSERT_EQ(run_tool("create " + image), 0);
    file_put(dir.file("A.BIN"), pattern_bytes(100, 1));
    file_put(dir.file("HUGE.BIN"), pattern_bytes(78 * size_t(SAPFS_BLOCK_BYTES) + 1, 2));
    ASSERT_EQ(run_tool("add " + image + " " + dir.file("A.BIN")), 0);
    const std::vector<uint8_t> image_before = file_bytes(image);

    std::string message;
    // The first file would fit, the second not: neither goes in.
    file_put(dir.file("B.BIN"), pattern_bytes(10, 3));
    // The order matters: B.BIN fits and is taken first, so a tool that saved after each file would
    // leave it on the disk when HUGE.BIN is refused.
    EXPECT_EQ(run_tool("add " + image + " " + dir.file("B.BIN") + " " + dir.file("HUGE.BIN"), &message), 1);
    EXPECT_NE(message.find("disk is full"), std::string::npos) << message;
    EXPECT_EQ(run_tool("add " + image + " " + dir.file("A.BIN"), &message), 1);
    EXPECT_NE(message.find("already on the disk"), std::string::npos) << message;
    EXPECT_EQ(run_tool("add " + image + " " + dir.file("missing.bin")), 1);
    EXPECT_EQ(run_tool("add " + image + " " + dir.file("A.BIN") + " --type 9"), 1);
    EXPECT_EQ(run_tool("create " + image, &message), 1);
    EXPECT_NE(message.find("already exists"), std::string::npos) << message;
    // One comparison covers the refusals above, from the two-file add to the create over an
    // existing image.
    EXPECT_EQ(file_bytes(image), image_before);

    // Extract never overwrites, and a missing name creates nothing.
    file_put(dir.file("taken"), { 1, 2, 3 });
    EXPECT_EQ(run_tool("extract " + image + " A.BIN " + dir.file("taken")), 1);
    EXPECT_EQ(file_bytes(dir.file("taken")), (std::vector<uint8_t>{ 1, 2, 3 }));
    EXPECT_EQ(run_tool("extract " + image + " NONE.BIN " + dir.file("none")), 1);
    EXPECT_FALSE(file_exists(dir.file("none")));

    // A damaged image is refused by add and flagged by verify.
    std::vector<uint8_t> damaged = image_before;
    // Track 20 is the directory track, and the flipped bit leaves the record's CRC wrong.
    damaged[sap_record_offset(20, 3) + SAP_REC_DATA + 5] ^= 0x40;
    file_put(image, damaged);
    EXPECT_EQ(run_tool("add " + image + " " + dir.file("B.BIN")), 1);
    // The damaged file must stay as it is, not be saved again with B.BIN added.
    EXPECT_EQ(file_bytes(image), damaged);
    EXPECT_EQ(run_tool("verify " + image, &message), 1);
    EXPECT_NE(message.find("track 20 sector 3 has a bad CRC"), std::string::npos) << message;
    file_put(dir.file("short.sap"), std::vector<uint8_t>(image_before.begin(), image_before.begin() + 1000));
    EXPECT_EQ(run_tool("list " + dir.file("short.sap"), &message), 1);
    EXPECT_NE(message.find("not a full SAP image"), std::string::npos) << message;
    EXPECT_EQ(run_tool("frobnicate " + image), 2);
}

// ---- Both forms, both sizes ------------------------------------------------

TEST(SapFs, EveryFormAndSizeFormatsAndFillsItsOwnBlocks)
{
    // A SAP image is a 66-byte header and 262 bytes a sector: 66 + 640 x 262 = 167746. A raw image
    // is the sectors alone, 640 x 256 = 163840. Both forms have the same free blocks: two a track,
    // less the two of the directory track.
    struct { DiskImageKind kind; int tracks; long size; int free_blocks; } cases[] = {
        { DISK_IMAGE_SAP, 40, 167746, 78 },
        { DISK_IMAGE_SAP, 80, 335426, 158 },
        { DISK_IMAGE_FD,  40, 163840, 78 },
        { DISK_IMAGE_FD,  80, 327680, 158 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.tracks));
        SapDisk disk = sapfs_format({ c.kind, c.tracks });
        ASSERT_EQ(long(disk.bytes.size()), c.size);
        EXPECT_EQ(sapfs_free_blocks(disk), c.free_blocks);
        // The form is passed along because verify gets only the bytes here, without the geometry
        // kept in SapDisk.
        EXPECT_TRUE(sapfs_verify(disk.bytes, c.kind).empty());
        EXPECT_EQ(sector_of(disk, c.tracks - 1, 16), std::vector<uint8_t>(256, 0xE5));
        // The table stays on track 20, sector 2, for 80 tracks too, so blocks 40 and 41 are the
        // reserved ones in both sizes.
        std::vector<uint8_t> fat = sector_of(disk, 20, 2);
        // The table has 255 entries whatever the size, and those past the end of the disk are
        // marked 0xFE like the directory's own. With 40 tracks that is 80 to 254, with 80 tracks
        // 160 to 254.
        for (int b = 0; b < 255; b++)
            ASSERT_EQ(fat[size_t(b) + 1], b < c.tracks * 2 && b != 40 && b != 41 ? 0xFF : 0xFE) << b;

        // The whole free space takes a file, the last block on the last track.
        std::vector<uint8_t> file = pattern_bytes(size_t(c.free_blocks) * SAPFS_BLOCK_FILE_BYTES, 7);
        ASSERT_EQ(sapfs_add(&disk, "ALL.DAT", file, 1, 0), "");
        EXPECT_EQ(sapfs_free_blocks(disk), 0);
        std::vector<uint8_t> back;
        ASSERT_EQ(sapfs_extract(disk, "ALL.DAT", &back), "");
        EXPECT_TRUE(back == file);
        // A file that fills the disk ends exactly at a sector's end, so the last sector holds 255
        // file bytes and one filler byte that does not belong to the file.
        std::vector<uint8_t> last(file.end() - SAPFS_SECTOR_DATA, file.end());
        last.push_back(0);                  // the filler byte
        EXPECT_EQ(sector_of(disk, c.tracks - 1, 16), last);
        EXPECT_NE(sapfs_add(&disk, "MORE.DAT", { 1 }, 1, 0).find("disk is full"), std::string::npos);
    }
}

// Each size goes from SAP to raw and back. The result must equal the first image byte for byte,
// which shows that the headers and CRCs left out of the raw form are built again identically.
TEST(SapTool, BothSizesAndFormsConvertAndExtractByteForByte)
{
    TempDir dir{ "to7-media" };
    std::vector<uint8_t> game = pattern_bytes(150000, 31);
    file_put(dir.file("GAME.BIN"), game);
    for (int tracks : { 40, 80 }) {
        SCOPED_TRACE(tracks);
        std::string t = std::to_string(tracks);
        std::string sap = dir.file("d" + t + ".sap"), fd = dir.file("d" + t + ".fd");
        std::string back = dir.file("back" + t + ".sap");
        // The 40-track disk is made without the option, so the default size is tested as well.
        ASSERT_EQ(run_tool("create " + sap + (tracks == 80 ? " --tracks 80" : "")), 0);
        ASSERT_EQ(run_tool("add " + sap + " " + dir.file("GAME.BIN")), 0);
        ASSERT_EQ(run_tool("convert " + sap + " " + fd), 0);
        ASSERT_EQ(run_tool("convert " + fd + " " + back), 0);

        SapDisk a, b, raw;
        ASSERT_EQ(sapfs_load(sap.c_str(), &a), "");
        ASSERT_EQ(sapfs_load(fd.c_str(), &raw), "");
        ASSERT_EQ(sapfs_load(back.c_str(), &b), "");
        EXPECT_EQ(a.geometry.tracks, tracks);
        EXPECT_EQ(raw.geometry.kind, DISK_IMAGE_FD);
        EXPECT_EQ(raw.geometry.tracks, tracks);
        EXPECT_TRUE(file_bytes(back) == file_bytes(sap));
        for (int track = 0; track < tracks; track++)
            for (int s = 1; s <= 16; s++) {
                ASSERT_EQ(sector_of(raw, track, s), sector_of(a, track, s)) << track << "/" << s;
                // In the raw file, sectors follow each other without headers, so sector s of a
                // track begins at (track x 16 + s - 1) x 256. Track 20 sector 2, for instance, is
                // at 321 x 256 = 82176. Reading the bytes directly checks the layout apart from
                // sapfs_read_sector.
                ASSERT_TRUE(std::equal(raw.bytes.begin() + (track * 16 + s - 1) * 256,
                                       raw.bytes.begin() + (track * 16 + s) * 256,
                                       sector_of(a, track, s).begin()));
            }

        std::string listing;
        for (const std::string &image : { sap, fd }) {
            ASSERT_EQ(run_tool("list " + image, &listing), 0);
            // 150000 bytes take 589 sectors, and so 74 blocks, in either form and size.
            EXPECT_NE(listing.find("GAME.BIN     code  binary  150000 bytes 74 blocks"), std::string::npos) << listing;
            // All blocks less the directory's two and the file's 74: 80 - 76 = 4 free with 40
            // tracks, 160 - 76 = 84 with 80.
            EXPECT_NE(listing.find("1 file, " + std::to_string(tracks * 2 - 2 - 74) + " blocks of 2040 bytes free ("
                                   + t + " tracks)"), std::string::npos) << listing;
            std::string out = image + ".out";
            ASSERT_EQ(run_tool("extract " + image + " GAME.BIN " + out), 0);
            EXPECT_TRUE(file_bytes(out) == game);
            std::string report;
            EXPECT_EQ(run_tool("verify " + image, &report), 0) << report;
            // verify counts records in a SAP image and sectors in a raw one, 640 or 1280 of them.
            EXPECT_NE(report.find(std::to_string(tracks * 16) + (image == sap ? " records" : " sectors")
                                  + ", all sound"), std::string::npos) << report;
        }
    }
}

TEST(SapTool, WrongSizesKindsAndOptionsAreRefusedAndChangeNothing)
{
    TempDir dir{ "to7-media" };
    SapDisk disk80 = sapfs_format({ DISK_IMAGE_SAP, 80 });
    // The files are one byte short, of raw size under a .sap name, one byte too long, and of a
    // valid raw size under an ending that names neither form.
    file_put(dir.file("short80.sap"), std::vector<uint8_t>(disk80.bytes.begin(), disk80.bytes.end() - 1));
    file_put(dir.file("raw.sap"), std::vector<uint8_t>(163840, 0xE5));
    file_put(dir.file("odd.fd"), std::vector<uint8_t>(163841, 0xE5));
    file_put(dir.file("disk.img"), std::vector<uint8_t>(163840, 0xE5));
    std::vector<uint8_t> bad_crc = disk80.bytes;
    // Track 60 exists only on an 80-track disk, so the conversion has to read past track 39 to
    // find this damage.
    bad_crc[sap_record_offset(60, 7) + SAP_REC_DATA] ^= 1;
    file_put(dir.file("bad80.sap"), bad_crc);
    // The names are taken after the inputs are in place, so any new file, even a temporary one
    // left behind, shows up as a difference.
    std::vector<std::string> names = dir_names(dir.path());

    // Some rows have two things wrong and fix which one is reported: a bad target ending before
    // the source's wrong size, and an existing target before the source's bad CRC.
    struct { const char *args; const char *message; } cases[] = {
        { "list short80.sap",                "not a full SAP image" },
        { "list raw.sap",                    "not a full SAP image" },
        { "list odd.fd",                     "not a full raw disk image" },
        { "list disk.img",                   "must end in .sap or .fd" },
        { "verify disk.img",                 "must end in .sap or .fd" },
        { "create new.img",                  "must end in .sap or .fd" },
        { "create new.sap --tracks 60",      "not 40 or 80" },
        { "convert bad80.sap out.fd",        "track 60 sector 7 has a bad CRC" },
        { "convert short80.sap out.fd",      "not a full SAP image" },
        { "convert raw.sap out.txt",         "must end in .sap or .fd" },
        { "convert bad80.sap raw.sap",       "already exists" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        std::string args = c.args, line;
        // A word with a dot is taken for a file name and gets the scratch path; others pass
        // unchanged. In \"create new.sap --tracks 60\" only new.sap is changed. At the last word
        // find gives npos, min turns that into the length, and `at` moves past the end to stop the
        // loop.
        for (size_t at = 0; at <= args.size();) {     // every word a file of the scratch dir, but options
            size_t end = std::min(args.find(' ', at), args.size());
            std::string word = args.substr(at, end - at);
            bool file = word.find('.') != std::string::npos;
            line += (line.empty() ? "" : " ") + (file ? dir.file(word) : word);
            at = end + 1;
        }
        std::string message;
        EXPECT_EQ(run_tool(line, &message), 1);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(dir_names(dir.path()), names);
    }
    std::string report;
    // Where list only refuses the image, verify gives the size it found and the size it expected;
    // for the raw file it names both valid sizes.
    EXPECT_EQ(run_tool("verify " + dir.file("short80.sap"), &report), 1);
    EXPECT_NE(report.find("size: 335425 bytes, expected 335426"), std::string::npos) << report;
    EXPECT_EQ(run_tool("verify " + dir.file("odd.fd"), &report), 1);
    EXPECT_NE(report.find("size: 163841 bytes, expected 163840 or 327680"), std::string::npos) << report;
    // The loop compares names only, so the contents of the damaged source are checked here.
    EXPECT_EQ(file_bytes(dir.file("bad80.sap")), bad_crc);
}
