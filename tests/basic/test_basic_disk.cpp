// Files of data and the directory's statements on a disk of the DOS
// layout: OPEN "O"/"A" and PRINT # write data files the disk tool reads
// back byte for byte, OPEN "I", INPUT #, LINE INPUT # and EOF read files
// the disk tool wrote; DIR, KILL, NAME, DSKF and DSKINI seen on the
// screen and in the image; a disk that may not be written or has no room
// gives its error and stays byte for byte as it was; the disk keywords'
// tokens leave BASIC 1.0's programs as they are.
#include "tests/basic/basic_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

#include "tools/to7-sap/sapfs.h"

namespace {

class BasicDisk : public BasicTest {
protected:
    void TearDown() override
    {
        to7_set_media_writable(0);
        to7_disk_eject(0);
    }
    // Drive 0 holds `disk`, saved as disk.sap.
    void insert(const SapDisk &disk)
    {
        ASSERT_EQ(sapfs_save(path().c_str(), disk, true), "");
        ASSERT_TRUE(to7_disk_load(0, path().c_str())) << to7_error_text;
    }
    std::string path() const { return dir_.file("disk.sap"); }
    std::vector<uint8_t> image() const { return file_bytes(path()); }
    SapDisk disk_now() const
    {
        SapDisk disk;
        EXPECT_EQ(sapfs_load(path().c_str(), &disk), "");
        return disk;
    }
    std::string file_text(const std::string &name) const
    {
        std::vector<uint8_t> data;
        EXPECT_EQ(sapfs_extract(disk_now(), name, &data), "") << name;
        return std::string(data.begin(), data.end());
    }
    // The disk's file system is sound: no fault, no block lost.
    void expect_sound() const
    {
        SapFsCheck check = sapfs_check_files(disk_now());
        EXPECT_TRUE(check.faults.empty()) << check.faults.front();
        EXPECT_TRUE(check.leaked.empty());
    }
    TempDir dir_;
};

SapDisk disk_with(const std::vector<std::pair<std::string, std::string>> &files, int type = 1, uint8_t flag = 0xFF)
{
    SapDisk disk = sapfs_format();
    for (const auto &[name, text] : files)
        EXPECT_EQ(sapfs_add(&disk, name, std::vector<uint8_t>(text.begin(), text.end()), type, flag), "");
    return disk;
}

std::string numbered_lines(int first, int last)
{
    std::string text;
    for (int i = first; i <= last; i++) text += "PLAYER " + std::to_string(i) + " , " + std::to_string(i * 7) + " \r\n";
    return text;
}

}  // namespace

TEST_F(BasicDisk, PrintHashWritesADataFileTheDiskToolReadsBack) {
    to7_set_media_writable(1);
    insert(sapfs_format());
    enter({
        "10 F=0:G=0:I%=0:F=FRE(0):OPEN \"O\",#1,\"0:SCORES\":G=FRE(0)",
        "20 FOR I%=1 TO 120:PRINT #1,\"PLAYER\";I%;\",\";I%*7:NEXT",
        "30 PRINT #1,\"END,0\":CLOSE #1:PRINT F-G;F-FRE(0)",
    });
    // While it is open the file is held below the strings, nothing of it
    // on the disk; CLOSE gives the memory back.
    EXPECT_EQ(run("RUN"), " 768  0\n");
    std::string text = numbered_lines(1, 120) + "END,0\r\n";
    ASSERT_GT(text.size(), size_t(SAPFS_BLOCK_FILE_BYTES));   // two blocks
    EXPECT_EQ(file_text("SCORES.DAT"), text);
    std::vector<SapFileInfo> files;
    ASSERT_EQ(sapfs_list(disk_now(), &files), "");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].type, SAPFS_TYPE_DATA);
    EXPECT_EQ(files[0].flag, SAPFS_FLAG_ASCII);
    EXPECT_EQ(files[0].blocks, 2);
    expect_sound();

    enter({
        "NEW",
        "10 OPEN \"I\",#2,\"0:SCORES\":T=0:N=0",
        "20 INPUT #2,A$,S:IF A$<>\"END\" THEN T=T+S:N=N+1:GOTO 20",
        "30 PRINT N;T;EOF(2):CLOSE",
    });
    EXPECT_EQ(run("RUN"), " 120  50820 -1\n");
}

TEST_F(BasicDisk, InputHashReadsAFileTheDiskToolWrote) {
    // Its fourth line crosses the first sector's end (255 bytes of the
    // file in a full sector).
    std::string text = "12,HELLO\r\n";
    for (int i = 0; i < 3; i++) text += std::string(90, 'X') + "\r\n";
    text += "A LINE, COMMA\r\n3.5\r\n";
    insert(disk_with({ { "OTHER.DAT", "1\r\n" }, { "NOTES.DAT", text } }));
    enter({
        "10 OPEN \"I\",1,\"0:NOTES\"",
        "20 INPUT #1,A%,B$:FOR I=1 TO 3:LINE INPUT #1,X$:N=N+LEN(X$):NEXT",
        "25 LINE INPUT #1,L$:PRINT A%;B$;N;\"/\";L$;",
        "30 PRINT EOF(1);:INPUT #1,X:PRINT X;EOF(1):CLOSE 1",
    });
    // (the disk may not be written: reading needs no writing)
    EXPECT_EQ(run("RUN"), " 12 HELLO 270 /A LINE, COMMA 0  3.5 -1\n");
    enter({ "NEW", "10 OPEN \"I\",#1,\"0:NOTES\":FOR I=1 TO 7:LINE INPUT #1,A$:NEXT" });
    EXPECT_EQ(run("RUN"), "Device I/O error in 10\n");
    EXPECT_EQ(run("CLOSE:OPEN \"I\",#1,\"0:NONE\""), "File not found\n");
    // Nothing stays open after the failed OPEN, and no memory is kept.
    EXPECT_EQ(run("PRINT EOF(1)"), "Device I/O error\n");
    EXPECT_EQ(peek16(bsym("STRBOT")), peek16(bsym("STRFLR")));
}

TEST_F(BasicDisk, AppendAddsAndOutputReplaces) {
    to7_set_media_writable(1);
    insert(disk_with({ { "LOG.DAT", "FIRST\r\n" } }));
    struct Case { const char *statement, *name, *text; };
    for (const Case &c : {
             Case{ "OPEN \"A\",#1,\"0:LOG\":PRINT #1,\"SECOND\":CLOSE", "LOG.DAT", "FIRST\r\nSECOND\r\n" },
             { "OPEN \"A\",#3,\"0:NEW.TXT\":PRINT #3,1;2:CLOSE", "NEW.TXT", " 1  2 \r\n" },
             { "OPEN \"O\",#1,\"0:LOG\":PRINT #1,\"ONLY\";:CLOSE", "LOG.DAT", "ONLY" },
             { "OPEN \"O\",#1,\"0:EMPTY\":CLOSE", "EMPTY.DAT", "" },
         }) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(run(c.statement), "");
        EXPECT_EQ(file_text(c.name), c.text);
        expect_sound();
    }
    // One entry each; the replaced file's blocks are free again.
    std::vector<SapFileInfo> files;
    ASSERT_EQ(sapfs_list(disk_now(), &files), "");
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(sapfs_free_blocks(disk_now()), SAPFS_DATA_BLOCKS - 3);
    // A long append: the old file's two sectors and more.
    std::string long_text = "FIRST\r\n" + std::string(600, 'L') + "\r\n";
    insert(disk_with({ { "LOG.DAT", long_text } }));
    EXPECT_EQ(run("OPEN \"A\",#1,\"0:LOG\":FOR I=1 TO 3:PRINT #1,I:NEXT:CLOSE"), "");
    EXPECT_EQ(file_text("LOG.DAT"), long_text + " 1 \r\n 2 \r\n 3 \r\n");
    expect_sound();
}

// Each refusal leaves the image byte for byte as it was, and no file open.
TEST_F(BasicDisk, AProtectedOrFullDiskIsLeftAsItWas) {
    SapDisk full = sapfs_format();
    // All the blocks but one taken: a file of 8 sectors fits, 9 do not.
    ASSERT_EQ(sapfs_add(&full, "BIG.BIN", std::vector<uint8_t>(size_t(SAPFS_BLOCK_FILE_BYTES) * (SAPFS_DATA_BLOCKS - 1), 0x55),
                        2, 0), "");
    ASSERT_EQ(sapfs_free_blocks(full), 1);
    struct Case { bool writable; const SapDisk &disk; std::vector<std::string> program; std::string answer; };
    const SapDisk some = disk_with({ { "A.DAT", "A\r\n" }, { "B.DAT", "B\r\n" } });
    for (const Case &c : {
             Case{ false, some, { "10 OPEN \"O\",#1,\"0:X\"" }, "Disk write-protected in 10\n" },
             { false, some, { "10 OPEN \"A\",#1,\"0:A.DAT\"" }, "Disk write-protected in 10\n" },
             { false, some, { "10 KILL \"0:A.DAT\"" }, "Disk write-protected in 10\n" },
             { false, some, { "10 NAME \"A.DAT\" AS \"C.DAT\"" }, "Disk write-protected in 10\n" },
             { false, some, { "10 DSKINI 0" }, "Disk write-protected in 10\n" },
             { true, full, { "10 OPEN \"O\",#1,\"0:X\"", "20 FOR I=1 TO 200:PRINT #1,STRING$(20,\"Z\"):NEXT" },
               "Disk full in 20\n" },
             { true, some, { "10 KILL \"0:NONE.DAT\"" }, "File not found in 10\n" },
             { true, some, { "10 NAME \"A.DAT\" AS \"B.DAT\"" }, "File already exists in 10\n" },
         }) {
        SCOPED_TRACE(c.answer + c.program.back());
        to7_set_media_writable(c.writable);
        insert(c.disk);
        std::vector<uint8_t> before = image();
        enter({ "NEW" });
        enter(c.program);
        EXPECT_EQ(run("RUN"), c.answer);
        EXPECT_EQ(run("CLOSE"), "");
        EXPECT_EQ(image(), before);
        EXPECT_EQ(peek16(bsym("STRBOT")), peek16(bsym("STRFLR")));
    }
    // An image held in memory (as a zipped one is) is never written,
    // whatever the setting says.
    to7_set_media_writable(1);
    ASSERT_TRUE(to7_disk_load_bytes(0, "some.sap", some.bytes.data(), some.bytes.size())) << to7_error_text;
    EXPECT_EQ(run("OPEN \"O\",#1,\"0:X\""), "Disk write-protected\n");
    // The file that fits in the last block goes on.
    insert(full);
    EXPECT_EQ(run("OPEN \"O\",#1,\"0:X\":FOR I=1 TO 90:PRINT #1,STRING$(20,\"Z\"):NEXT:CLOSE:PRINT DSKF(0)"), " 0\n");
    expect_sound();
}

TEST_F(BasicDisk, DirKillNameAndDskf) {
    to7_set_media_writable(1);
    SapDisk disk = disk_with({ { "SCORES.DAT", std::string(3000, 'S') } });
    ASSERT_EQ(sapfs_add(&disk, "GAME.BAS", { 0xFF, 0x00, 0x02, 0x00, 0x00 }, 0, 0), "");
    ASSERT_EQ(sapfs_add(&disk, "LIST.TXT", { 'A' }, 3, 0xFF), "");
    insert(disk);
    EXPECT_EQ(run("DIR"),
              "SCORES   DAT 1 A   2\n"
              "GAME     BAS 0 B   1\n"
              "LIST     TXT 3 A   1\n"
              "  74 free blocks\n");
    EXPECT_EQ(run("PRINT DSKF(0)"), " 74\n");
    EXPECT_EQ(run("KILL \"0:SCORES.DAT\":NAME \"0:GAME\" AS \"PLAY\":PRINT DSKF(0)"), " 76\n");
    std::vector<SapFileInfo> files;
    ASSERT_EQ(sapfs_list(disk_now(), &files), "");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "PLAY.BAS");
    EXPECT_EQ(files[1].name, "LIST.TXT");
    EXPECT_EQ(sapfs_free_blocks(disk_now()), 76);
    expect_sound();
    EXPECT_EQ(run("DIR 0"), "PLAY     BAS 0 B   1\nLIST     TXT 3 A   1\n  76 free blocks\n");
    // DIR's letters at a statement's start are still a variable's when
    // an assignment follows; a drive without a disk is a device error.
    EXPECT_EQ(run("DIRT=3:PRINT DIRT"), " 3\n");
    EXPECT_EQ(run("DIR 1"), "Device I/O error\n");
    EXPECT_EQ(run("PRINT DSKF(4)"), "Illegal function call\n");
}

TEST_F(BasicDisk, DskiniWritesAFreshDirectoryTrack) {
    to7_set_media_writable(1);
    insert(disk_with({ { "A.DAT", std::string(5000, 'A') }, { "B.DAT", "B" } }));
    SapDisk before = disk_now();
    EXPECT_EQ(run("DSKINI 0:DIR"), "  78 free blocks\n");
    SapDisk after = disk_now();
    SapDisk fresh = sapfs_format();
    uint8_t got[SAP_SECTOR_SIZE], want[SAP_SECTOR_SIZE];
    for (int t = 0; t < SAP_TRACKS; t++)
        for (int s = 1; s <= SAP_SECTORS; s++) {
            sapfs_read_sector(after, t, s, got);
            sapfs_read_sector(t == SAPFS_DIR_TRACK ? fresh : before, t, s, want);
            ASSERT_EQ(std::vector<uint8_t>(got, got + SAP_SECTOR_SIZE), std::vector<uint8_t>(want, want + SAP_SECTOR_SIZE))
                << "track " << t << " sector " << s;
        }
}

// Typed, the disk keywords take their tokens (D6 DSKINI, D8 KILL, D9
// NAME, FF A7 DSKF) and list as typed; a BASIC 1.0 file, whose names
// hold those letters as letters, loads, lists and runs as it was.
TEST_F(BasicDisk, DiskKeywordsLeaveBasic10ProgramsAsTheyAre) {
    const std::vector<std::string> lines = { "10 KILL \"0:A\":NAME \"B\" AS \"C\"", "20 DSKINI 1:PRINT DSKF(0)" };
    enter(lines);
    std::vector<uint8_t> bytes = program_bytes();
    const std::vector<uint8_t> first = { 0xD8, ' ', '"', '0', ':', 'A', '"', ':', 0xD9, ' ', '"', 'B', '"',
                                         ' ', 'A', 'S', ' ', '"', 'C', '"', 0x00 };
    const std::vector<uint8_t> second = { 0xD6, ' ', '1', ':', 0xAB, ' ', 0xFF, 0xA7, '(', '0', ')', 0x00 };
    ASSERT_EQ(bytes.size(), 4 + first.size() + 4 + second.size() + 2);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4, bytes.begin() + 4 + long(first.size())), first);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 2 - long(second.size()), bytes.end() - 2), second);
    EXPECT_EQ(run("LIST"), lines[0] + "\n" + lines[1] + "\n");

    // 10 NAME$="X":SKILL=2:PRINT NAME$;SKILL, every name in letters.
    const std::string line = "NAME$\xD4\"X\":SKILL\xD4" "2:\xAB NAME$;SKILL";
    std::string body = std::string("\xFF\x00\x00\x00", 4) + char(line.size() + 5) + std::string("\x00\x0A", 2) + line +
                       std::string(3, '\0');
    body[2] = char(body.size() - 2);
    std::vector<uint8_t> file(body.begin(), body.end());
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "OLD.BAS", file, 0, 0), "");
    insert(disk);
    EXPECT_EQ(run("LOAD \"0:OLD\""), "");
    EXPECT_EQ(run("LIST"), "10 NAME$=\"X\":SKILL=2:PRINT NAME$;SKILL\n");
    EXPECT_EQ(run("RUN"), "X 2\n");
}

// SAVE checks the room first: a program too big for the free blocks, or
// a directory without a free entry, is Disk full with nothing written.
TEST_F(BasicDisk, SaveOntoAFullDiskWritesNothing) {
    to7_set_media_writable(1);
    SapDisk one_block = sapfs_format();
    ASSERT_EQ(sapfs_add(&one_block, "BIG.BIN", std::vector<uint8_t>(size_t(SAPFS_BLOCK_FILE_BYTES) * (SAPFS_DATA_BLOCKS - 1), 1),
                        2, 0), "");
    SapDisk no_entry = sapfs_format();
    uint8_t sector[SAP_SECTOR_SIZE];
    for (int s = SAPFS_FIRST_DIR_SECTOR; s <= SAPFS_LAST_DIR_SECTOR; s++) {
        for (int e = 0; e < SAPFS_ENTRIES_PER_SECTOR; e++) {
            uint8_t *entry = sector + e * SAPFS_ENTRY_SIZE;
            std::string name = "F" + std::to_string(s * 8 + e);
            name.resize(8, ' ');
            memcpy(entry, (name + "DAT").data(), 11);
            memset(entry + 11, 0, SAPFS_ENTRY_SIZE - 11);
        }
        sapfs_write_sector(&no_entry, SAPFS_DIR_TRACK, s, sector);
    }
    for (int n = 10; n < 130; n++) enter({ std::to_string(n) + " REM " + std::string(20, 'X') });
    struct Case { const char *what; const SapDisk &disk; };
    for (const Case &c : { Case{ "one block free", one_block }, { "no entry free", no_entry } }) {
        SCOPED_TRACE(c.what);
        insert(c.disk);
        std::vector<uint8_t> before = image();
        EXPECT_EQ(run("SAVE \"0:PROG\""), "Disk full\n");
        EXPECT_EQ(image(), before);
    }
    // What fits in the last block is saved.
    insert(one_block);
    enter({ "DELETE 20-129" });
    EXPECT_EQ(run("SAVE \"0:PROG\":PRINT DSKF(0)"), " 0\n");
    expect_sound();
}

// Page 1's disk code reaches the interpreter's variables and errors by
// numbers of its own (P_name for page 0's name, and the error codes):
// each is page 0's.
TEST_F(BasicDisk, PageOneNamesThePlacesPageZeroHas) {
    std::ifstream in(TO7_BASIC_PAGE1_LISTING);
    ASSERT_TRUE(in) << TO7_BASIC_PAGE1_LISTING;
    const std::regex equ(R"(^\s*=([0-9A-F]{4})\s+(P_)?([A-Z][A-Z0-9_]*)\s+EQU\b)");
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, equ)) continue;
        const std::string name = m[3];
        if (!m[1].matched || (!m[2].matched && name.rfind("E_", 0) != 0 && name != "MPUTC")) continue;
        SCOPED_TRACE(line);
        EXPECT_EQ(std::stoi(m[1].str(), nullptr, 16), bsym(name));
        checked++;
    }
    EXPECT_GE(checked, 12);
}

// A disk's AUTO.BAT as the disks of the machine's family have it: BANK 2,
// CLEAR ,&H7FFF, then the loader's own work (here a POKE), run at a cold
// start to its end by the disk's image of the BASIC.
TEST_F(BasicDisk, AnAutoBatThatSaysBankTwoRuns) {
    ASSERT_NO_FATAL_FAILURE(plug_basic(TO7_BASIC128_IMAGE));
    const std::string body =
        std::string("\x00\x09\x00\x0A\xFF\xBB\x20\x32\x00", 9) +
        std::string("\x00\x0E\x00\x14\xAE\x20\x2C\x26\x48\x37\x46\x46\x46\x00", 14) +
        std::string("\x00\x10\x00\x1E\xAA\x20&H7F00,90\x00", 16) + std::string(2, '\0');
    const std::string whole = std::string(1, '\xFF') + char((body.size() + 1) >> 8) + char(body.size() + 1) + body;
    std::vector<uint8_t> file(whole.begin(), whole.end());
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "AUTO.BAT", file, 0, 0), "");
    insert(disk);
    poke(0x7F00, 0);
    to7_cold_reset();
    int frames = 0;
    while (peek(0x7F00) != 90 && frames++ < 250) run_frames(1);
    EXPECT_EQ(peek(0x7F00), 90) << screen();
    run_frames(50);
    EXPECT_TRUE(screen_has("Ok")) << screen();
    EXPECT_EQ(peek16(bsym("HIMEM")), 0x8000);
    EXPECT_EQ(to7_bank_at(0xA000), 2);
    EXPECT_EQ(run("LIST 10"), "10 BANK 2\n");
}
