// SAVEM to a disk and the loads it must agree with, typed at the monitor:
// a file saved from any range below $E000 lists, verifies and extracts
// with to7-sap as the tool would have written it, and LOADM in a fresh
// machine gives back the same memory; a name already there, a full disk
// or directory and a write-protected drive are refused with their
// message and leave the image byte for byte (and its mtime) as it was.
// Programs load from $6100 on, never into page zero.
#include <sys/stat.h>

#include <cstring>
#include <optional>

#include "tests/media/media_test_util.h"
#include "tests/romdisk/romdisk_fixture.h"
#include "tools/asm6809/asm6809.h"

namespace {

// A byte for every address, different from its neighbours and from 0.
uint8_t pattern_at(int32_t a) { return uint8_t((a * 13 + (a >> 8)) | 1); }

struct FileTime {
    long sec, nsec;
    bool operator==(const FileTime &o) const { return sec == o.sec && nsec == o.nsec; }
};

FileTime mtime_of(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return { long(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec) };
}

class DiskSavemTest : public RomDiskTest {
protected:
    void TearDown() override
    {
        to7_set_media_writable(0);
        RomDiskTest::TearDown();
    }

    void reboot()
    {
        RomDiskTest::TearDown();
        RomDiskTest::SetUp();
    }

    void fill(int32_t first, int32_t last)
    {
        for (int32_t a = first; a <= last; a++) poke(a, pattern_at(a));
    }

    std::vector<uint8_t> memory(int32_t first, int32_t last) const
    {
        std::vector<uint8_t> bytes;
        for (int32_t a = first; a <= last; a++) bytes.push_back(peek(a));
        return bytes;
    }

    // The last text row before the prompt once `line` has run.
    std::string answer_to(const std::string &line)
    {
        run_command("CLS");
        run_command(line);
        std::vector<std::string> rows = rows_since(line);
        return rows.size() >= 2 ? rows[rows.size() - 2] : "";
    }
};

SapDisk disk_with_one_file(int tracks = SAP_TRACKS)
{
    SapDisk disk = sapfs_format({ DISK_IMAGE_SAP, tracks });
    EXPECT_EQ(sapfs_add(&disk, "OLD.BIN", romdisk_program_file(0x7000, { 1, 2, 3 }, 0x7000),
                        SAPFS_TYPE_MACHINE_CODE, SAPFS_FLAG_BINARY), "");
    return disk;
}

}  // namespace

// Sizes around the sector and block edges (the file is the bytes and 10
// more), ranges below, across and inside the banked window, on 40- and
// 80-track disks.
TEST_F(DiskSavemTest, ASavedFileIsTheToolsFileAndLoadsBackInAFreshMachine)
{
    const struct { int32_t first, last; int tracks; } CASES[] = {
        { 0x7000, 0x7000, 40 },                     // one byte
        { 0x7000, 0x70F4, 40 },                     // 245 + 10: one whole sector of 255
        { 0x7000, 0x70F5, 40 },                     // one byte into the second
        { 0x6100, 0x6100 + 2029, 40 },              // 2040: one whole block
        { 0x6100, 0x6100 + 2030, 40 },              // one byte into the second
        { 0x9F00, 0xA2FF, 40 },                     // across the window's edge
        { 0xC000, 0xDFFF, 80 },                     // the window's top, four blocks and a bit
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        reboot();
        to7_set_media_writable(1);
        std::string path = insert_disk(c.tracks == 80 ? sapfs_format({ DISK_IMAGE_SAP, SAP_MAX_TRACKS })
                                                       : disk_with_one_file());
        fill(c.first, c.last);
        std::vector<uint8_t> saved = memory(c.first, c.last);
        char line[48];
        std::snprintf(line, sizeof line, "SAVEM\"PAT.BIN\",%04X,%04X,%04X", unsigned(c.first),
                      unsigned(c.last), unsigned(c.first + 1));
        ASSERT_EQ(answer_to(line), "Saved") << screen_text();
        EXPECT_EQ(to7_pages.bank_a000, 2);

        // What the tool reads: a sound image, the file as it would add it.
        std::vector<uint8_t> image = file_bytes(path);
        std::vector<std::string> faults = sapfs_verify(image);
        EXPECT_TRUE(faults.empty()) << faults.front();
        SapDisk disk;
        ASSERT_EQ(sapfs_load(path.c_str(), &disk), "");
        std::vector<SapFileInfo> files;
        ASSERT_EQ(sapfs_list(disk, &files), "");
        ASSERT_EQ(files.back().name, "PAT.BIN");
        EXPECT_EQ(files.back().type, SAPFS_TYPE_MACHINE_CODE);
        std::vector<uint8_t> extracted;
        ASSERT_EQ(sapfs_extract(disk, "PAT.BIN", &extracted), "");
        std::vector<uint8_t> expected = romdisk_program_file(uint32_t(c.first), saved, uint32_t(c.first + 1));
        EXPECT_EQ(extracted, expected);
        SapDisk by_tool = c.tracks == 80 ? sapfs_format({ DISK_IMAGE_SAP, SAP_MAX_TRACKS }) : disk_with_one_file();
        ASSERT_EQ(sapfs_add(&by_tool, "PAT.BIN", expected, SAPFS_TYPE_MACHINE_CODE, SAPFS_FLAG_BINARY), "");
        EXPECT_TRUE(image == by_tool.bytes) << "not the image to7-sap writes";

        // A fresh machine, the memory wiped, media read-only again.
        to7_set_media_writable(0);
        reboot();
        ASSERT_TRUE(to7_disk_load(0, path.c_str()));
        for (int32_t a = c.first; a <= c.last; a++) poke(a, 0);
        char shown[32];
        std::snprintf(shown, sizeof shown, "Loaded, start $%04X", unsigned(c.first + 1));
        EXPECT_EQ(answer_to("LOADM\"PAT\""), shown) << screen_text();
        EXPECT_EQ(memory(c.first, c.last), saved);
    }
}

enum class Refusal { NAME_TAKEN, DISK_FULL, DIRECTORY_FULL, WRITING_OFF, READ_ONLY_FILE };

TEST_F(DiskSavemTest, RefusedSavesLeaveTheImageAsItWas)
{
    const struct { const char *what; Refusal refusal; const char *message; } CASES[] = {
        { "name taken",      Refusal::NAME_TAKEN,     "File already on the disk" },
        { "disk full",       Refusal::DISK_FULL,      "Disk full" },
        { "directory full",  Refusal::DIRECTORY_FULL, "Disk full" },
        { "writing off",     Refusal::WRITING_OFF,    "Disk write-protected" },
        { "read-only file",  Refusal::READ_ONLY_FILE, "Disk write-protected" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        reboot();
        // 111 more entries of one block each need the blocks of 80 tracks.
        SapDisk disk = disk_with_one_file(c.refusal == Refusal::DIRECTORY_FULL ? SAP_MAX_TRACKS : SAP_TRACKS);
        const char *command = "SAVEM\"NEW.BIN\",7000,77FF";       // 2048 + 10 bytes: two blocks
        switch (c.refusal) {
        case Refusal::NAME_TAKEN:
            command = "SAVEM\"OLD.BIN\",7000,7001";
            break;
        case Refusal::DISK_FULL:                                 // one free block left
            EXPECT_EQ(sapfs_add(&disk, "BIG.DAT", std::vector<uint8_t>(76 * size_t(SAPFS_BLOCK_FILE_BYTES), 7),
                                SAPFS_TYPE_DATA, SAPFS_FLAG_BINARY), "");
            ASSERT_EQ(sapfs_free_blocks(disk), 1);
            break;
        case Refusal::DIRECTORY_FULL:
            for (int i = 1; i < SAPFS_MAX_ENTRIES; i++)
                ASSERT_EQ(sapfs_add(&disk, "F" + std::to_string(i), {}, SAPFS_TYPE_DATA, SAPFS_FLAG_BINARY), "");
            ASSERT_GT(sapfs_free_blocks(disk), 0);
            break;
        default:
            break;
        }
        std::string path = dir_.file("refuse.sap");
        ASSERT_EQ(sapfs_save(path.c_str(), disk, true), "");
        std::optional<ReadOnlyFile> read_only;
        if (c.refusal == Refusal::READ_ONLY_FILE) read_only.emplace(dir_.file(""), path);
        if (c.refusal != Refusal::WRITING_OFF) to7_set_media_writable(1);
        ASSERT_TRUE(to7_disk_load(0, path.c_str()));
        std::vector<uint8_t> before = file_bytes(path);
        FileTime time_before = mtime_of(path);
        fill(0x7000, 0x77FF);

        EXPECT_EQ(answer_to(command), c.message) << screen_text();
        EXPECT_TRUE(file_bytes(path) == before) << "the image changed";
        EXPECT_TRUE(mtime_of(path) == time_before);
        EXPECT_EQ(memory(0x7000, 0x77FF), [] {
            std::vector<uint8_t> bytes;
            for (int32_t a = 0x7000; a <= 0x77FF; a++) bytes.push_back(pattern_at(a));
            return bytes;
        }());
        to7_set_media_writable(0);
    }
}

// A name given without an extension is saved as .BIN, which DIR shows
// and LOADM of the bare name finds.
TEST_F(DiskSavemTest, ANameWithoutExtensionIsSavedAsBin)
{
    to7_set_media_writable(1);
    insert_disk(disk_with_one_file());
    fill(0x7000, 0x7010);
    ASSERT_EQ(answer_to("SAVEM\"PAT\",7000,7010"), "Saved") << screen_text();
    run_command("CLS");
    run_command("DIR");
    EXPECT_TRUE(screen_has("PAT      BIN CODE  BIN      27")) << screen_text();
    for (int32_t a = 0x7000; a <= 0x7010; a++) poke(a, 0);
    run_command("LOADM\"PAT\"");
    EXPECT_TRUE(screen_has("Found PAT.BIN")) << screen_text();
    EXPECT_EQ(peek(0x7010), pattern_at(0x7010));
}

// The lowest address a program may load at runs from the disk; one byte
// lower, in page zero, is refused with its message and nothing runs.
TEST_F(DiskSavemTest, ProgramsLoadFromTheStartOfUserRamButNotFromPageZero)
{
    AsmResult low = asm6809_assemble("        ORG     $6100\n"
                                     "START   LDA     #$A5\n"
                                     "        STA     $9F00\n"
                                     "DONE    BRA     DONE\n");
    ASSERT_TRUE(low.ok);
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "LOW.BIN", romdisk_program_file(0x6100, low.bytes, 0x6100),
                        SAPFS_TYPE_MACHINE_CODE, SAPFS_FLAG_BINARY), "");
    ASSERT_EQ(sapfs_add(&disk, "ZERO.BIN", romdisk_program_file(0x6000, low.bytes, 0x6100),
                        SAPFS_TYPE_MACHINE_CODE, SAPFS_FLAG_BINARY), "");
    insert_disk(disk);

    poke(0x9F00, 0);
    EXPECT_EQ(answer_to("LOADM\"ZERO\",,R"), "Load address not allowed") << screen_text();
    EXPECT_EQ(peek(0x9F00), 0);

    type_text("LOADM\"LOW\",,R\n");
    run_frames(50);
    EXPECT_EQ(peek(0x9F00), 0xA5) << screen_text();
}

// A disk SAVEM stopped before each of its writes in turn, as a machine
// killed or a write cut there would leave it: its data sectors go first,
// then the table, then the directory sector, so every image stays sound
// and holds the old file alone or the new one too; only a stop between
// the table and the directory leaks blocks, which the orphan check finds
// and reclaim frees, giving back the old disk's free space.
TEST_F(DiskSavemTest, AStopBeforeAnyWriteLeavesTheOldOrTheNewFileAndAtMostLeakedBlocks)
{
    constexpr int32_t DK_WRITE_SERVICE = 0xE17D;
    const SapDisk old_disk = disk_with_one_file();
    const int old_free = sapfs_free_blocks(old_disk);
    std::vector<uint8_t> saved;
    for (int32_t a = 0x7000; a <= 0x77FF; a++) saved.push_back(pattern_at(a));
    const std::vector<uint8_t> new_file = romdisk_program_file(0x7000, saved, 0x7000);
    const int data_writes = int(sapfs_sectors_for(new_file.size()));

    for (int stop_before = 1;; stop_before++) {
        SCOPED_TRACE("stopped before write " + std::to_string(stop_before));
        reboot();
        to7_set_media_writable(1);
        std::string path = insert_disk(old_disk);
        fill(0x7000, 0x77FF);
        type_text("SAVEM\"NEW.BIN\",7000,77FF");
        to7_key_event(36, 1);                         // CNT ends the line
        // Instruction by instruction until the write service is reached
        // for the stop_before-th time, or the prompt is back.
        std::vector<std::pair<int, int>> writes;      // track, sector
        uint64_t released_at = mc6809_get_cycles() + 3 * TO7_CYCLES_PER_FRAME;
        bool stopped = false;
        for (long step = 0; step < 20000000 && !stopped; step++) {
            if (released_at && mc6809_get_cycles() >= released_at) {
                to7_key_event(36, 0);
                released_at = 0;
            }
            Mc6809Regs regs;
            mc6809_get_regs(&regs);
            if (regs.pc == DK_WRITE_SERVICE) {
                if (int(writes.size()) + 1 == stop_before) {
                    stopped = true;
                    break;
                }
                writes.push_back({ peek(0x604B), peek(0x604C) });
            }
            if (regs.pc == sym("PROMPT") && !writes.empty()) break;
            mc6809_run_instructions(1);
        }
        to7_key_event(36, 0);

        // Data sectors, then the table, then one directory sector.
        for (size_t i = 0; i < writes.size(); i++) {
            if (int(i) < data_writes)
                EXPECT_NE(writes[i].first, SAPFS_DIR_TRACK) << "write " << i + 1;
            else if (int(i) == data_writes)
                EXPECT_EQ(writes[i], std::make_pair(SAPFS_DIR_TRACK, SAPFS_FAT_SECTOR));
            else
                EXPECT_EQ(writes[i], std::make_pair(SAPFS_DIR_TRACK, SAPFS_FIRST_DIR_SECTOR));
        }
        EXPECT_LE(int(writes.size()), data_writes + 2);

        std::vector<uint8_t> image = file_bytes(path);
        std::vector<std::string> notes;
        std::vector<std::string> faults = sapfs_verify(image, DISK_IMAGE_SAP, &notes);
        EXPECT_TRUE(faults.empty()) << faults.front();
        SapDisk disk;
        ASSERT_EQ(sapfs_load(path.c_str(), &disk), "");
        std::vector<SapFileInfo> files;
        ASSERT_EQ(sapfs_list(disk, &files), "");
        bool done = int(writes.size()) == data_writes + 2;
        ASSERT_EQ(files.size(), done ? 2u : 1u);
        EXPECT_EQ(files[0].name, "OLD.BIN");
        std::vector<uint8_t> back;
        ASSERT_EQ(sapfs_extract(disk, "OLD.BIN", &back), "");
        EXPECT_EQ(back, romdisk_program_file(0x7000, { 1, 2, 3 }, 0x7000));
        if (done) {
            ASSERT_EQ(sapfs_extract(disk, "NEW.BIN", &back), "");
            EXPECT_TRUE(back == new_file);
        }

        bool table_only = int(writes.size()) == data_writes + 1;
        SapFsCheck check = sapfs_check_files(disk);
        EXPECT_EQ(check.leaked.size(), table_only ? size_t(2) : size_t(0));
        EXPECT_EQ(notes.size(), table_only ? size_t(1) : size_t(0));
        int freed = -1;
        EXPECT_EQ(sapfs_reclaim(&disk, &freed), "");
        EXPECT_EQ(freed, int(check.leaked.size()));
        EXPECT_TRUE(sapfs_check_files(disk).leaked.empty());
        EXPECT_EQ(sapfs_free_blocks(disk), done ? old_free - 2 : old_free);
        to7_set_media_writable(0);
        if (done)
            break;
        ASSERT_LT(stop_before, 40) << "SAVEM never finished";
    }
}
