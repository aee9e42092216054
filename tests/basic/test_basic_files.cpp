// Programs as text and as files: LIST gives back what was typed, SAVE
// writes the tokenized and the ASCII forms onto the tape in the blocks of
// every TO tape, LOAD, RUN "name" and MERGE read them back, and a file
// made here from the token table loads and lists as its source.
#include "tests/basic/basic_fixture.h"

#include <fstream>
#include <iterator>

#include "tools/to7-k7/k7.h"
#include "tools/to7-sap/sapfs.h"

namespace {

// A run prints the squares 1, 4 and 9 on one line. The loop leaves I% above 3, so THEN prints OK
// and the GOTO 20 is not taken: the tests expect " 1  4  9 OK".
const std::vector<std::string> PROGRAM = {
    "10 REM SQUARES",
    "20 FOR I%=1 TO 3:PRINT I%*I%;:NEXT I%",
    "30 IF I%>3 THEN PRINT \"OK\" ELSE GOTO 20",
};

// The same program in the file's tokenized form, written by hand from
// the token table: each line's own length, its number, the tokens, 0.
const std::vector<uint8_t> PROGRAM_FILE = {
    0xFF, 0x00, 0x4A,
    0x00, 0x0E, 0x00, 0x0A, 0x8C, ' ', 'S', 'Q', 'U', 'A', 'R', 'E', 'S', 0x00,
    0x00, 0x1D, 0x00, 0x14, 0x81, ' ', 'I', '%', 0xD4, '1', ' ', 0xBB, ' ', '3', ':', 0xAB, ' ',
    'I', '%', 0xC9, 'I', '%', ';', ':', 0x82, ' ', 'I', '%', 0x00,
    0x00, 0x1C, 0x00, 0x1E, 0x89, ' ', 'I', '%', 0xD3, '3', ' ', 0xC4, ' ', 0xAB, ' ',
    '"', 'O', 'K', '"', ' ', 0x8F, ' ', 0x87, 0xBB, ' ', '2', '0', 0x00,
    0x00, 0x00,
};

// Keeps a test's tape and disk images in a temporary directory. A test puts an image in the
// machine, drives BASIC by typed statements, then reads the image back with the host tools, so
// that both sides must agree on the format.
class BasicFiles : public BasicTest {
protected:
    // Several tests turn writing on. The setting is made outside the fixture, so it is turned off
    // again here and does not carry over to the next test.
    void TearDown() override { to7_set_media_writable(0); }
    // An empty vector gives a blank tape for SAVE to fill. A failed assertion leaves this helper
    // alone; the calling test goes on.
    void insert(const std::vector<uint8_t> &tape) {
        dir_.write("tape.k7", tape);
        ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str())) << to7_error_text;
    }
    // Reads the tape from the host's file and not through BASIC, so it shows what was really
    // written. Damage found while scanning blocks and while joining them into files goes into one
    // list.
    std::vector<K7Entry> tape_files() {
        std::vector<uint8_t> tape = file_bytes(dir_.file("tape.k7"));
        std::vector<std::string> problems;
        std::vector<K7Entry> files = k7_files(k7_scan(tape, problems), problems);
        // The message is built when the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return files;
    }
    // The text LIST should give: a newline after each line, the last one too.
    std::string listing(const std::vector<std::string> &lines) {
        std::string text;
        for (const std::string &l : lines) text += l + "\n";
        return text;
    }
    TempDir dir_;
};

}  // namespace

TEST_F(BasicFiles, ListGivesBackTheTypedText) {
    enter(PROGRAM);
    EXPECT_EQ(run("LIST"), listing(PROGRAM));
    EXPECT_EQ(run("LIST 20"), listing({ PROGRAM[1] }));
    EXPECT_EQ(run("LIST 20-"), listing({ PROGRAM[1], PROGRAM[2] }));
    EXPECT_EQ(run("LIST -20"), listing({ PROGRAM[0], PROGRAM[1] }));
    enter({ "20" });                               // a number alone deletes
    EXPECT_EQ(run("LIST"), listing({ PROGRAM[0], PROGRAM[2] }));
    enter({ "15 PRINT 1", "10 PRINT 0" });         // inserts and replaces
    EXPECT_EQ(run("LIST"), listing({ "10 PRINT 0", "15 PRINT 1", PROGRAM[2] }));
}

// Compares the typed program with the hand-made file line by line. All bytes must match except the
// two that open a line, a length in the file and an address in memory.
TEST_F(BasicFiles, TheStoredLinesAreTheFilesTokens) {
    enter(PROGRAM);
    // In memory each link is the next line's address instead of a length.
    std::vector<uint8_t> memory = program_bytes();
    // The file's three leading bytes (0xFF and the size word) are not in memory: 76 - 3 leaves 73,
    // which is 71 bytes of lines and the two zeros of the end.
    ASSERT_EQ(memory.size(), PROGRAM_FILE.size() - 3);
    // The address of the line being checked; it advances in step with i.
    uint16_t at = peek16(bsym("TXTTAB"));
    // The lines take 14, 29 and 28 bytes, so i goes 0, 14, 43 and stops at 71, where the closing
    // zeros are left.
    for (size_t i = 0; i + 2 < memory.size();) {
        // This length counts the whole line, its own two bytes and the final 0 included, so adding
        // it to the line's address gives the next line's.
        size_t length = size_t(PROGRAM_FILE[3 + i] << 8 | PROGRAM_FILE[4 + i]);
        EXPECT_EQ(memory[i] << 8 | memory[i + 1], at + length);
        for (size_t k = 2; k < length; k++) EXPECT_EQ(memory[i + k], PROGRAM_FILE[3 + i + k]) << i + k;
        i += length;
        at = uint16_t(at + length);
    }
}

// The saved file must equal the hand-made one byte for byte, header and size word included, and
// must come back as a program that lists and runs the same.
TEST_F(BasicFiles, SaveWritesTheTokenizedFileAndLoadReadsItBack) {
    to7_set_media_writable(1);
    insert({});
    enter(PROGRAM);
    EXPECT_EQ(run("RUN"), " 1  4  9 OK\n");
    EXPECT_EQ(run("SAVE \"SQUARES\""), "");
    std::vector<K7Entry> files = tape_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(k7_display_name(files[0].file), "SQUARES.BAS");
    EXPECT_EQ(files[0].file.type, 0);
    EXPECT_EQ(files[0].file.mode, 0);
    EXPECT_EQ(files[0].file.data, PROGRAM_FILE);

    // With the program gone from memory, what LIST shows next can come from the tape alone.
    enter({ "NEW" });
    // SAVE left the tape after the file it wrote, so it is wound back for LOAD to find it.
    to7_cassette_seek(0);
    EXPECT_EQ(run("LOAD \"SQUARES\""), "");
    EXPECT_EQ(run("LIST"), listing(PROGRAM));
    EXPECT_EQ(run("RUN"), " 1  4  9 OK\n");
}

// The ASCII form is the listing with CR LF after each line, marked by mode 0xFF. RUN is not told
// the form and takes it from the file.
TEST_F(BasicFiles, AsciiSaveAndRunFromTape) {
    to7_set_media_writable(1);
    insert({});
    enter(PROGRAM);
    EXPECT_EQ(run("SAVE \"SQ\",A"), "");
    std::vector<K7Entry> files = tape_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].file.mode, 0xFF);
    std::string text;
    for (const std::string &l : PROGRAM) text += l + "\r\n";
    EXPECT_EQ(std::string(files[0].file.data.begin(), files[0].file.data.end()), text);

    enter({ "NEW" });
    to7_cassette_seek(0);
    EXPECT_EQ(run("RUN \"CASS:SQ\""), " 1  4  9 OK\n");
    EXPECT_EQ(run("LIST"), listing(PROGRAM));
}

TEST_F(BasicFiles, AFileMadeFromTheTokenTableLoadsAndLists) {
    std::vector<uint8_t> tape;
    std::string error;
    // This file stands first on the tape, so LOAD must pass over it to reach MADE.
    K7File other{ "OTHER", "BIN", K7_TYPE_MACHINE, 0, { 0xFF, 0, 0, 0, 0 } };
    K7File made{ "MADE", "BAS", 0, 0, PROGRAM_FILE };
    ASSERT_TRUE(k7_append_file(tape, other, error)) << error;
    ASSERT_TRUE(k7_append_file(tape, made, error)) << error;
    insert(tape);
    EXPECT_EQ(run("LOAD \"MADE\""), "");
    EXPECT_EQ(run("LIST"), listing(PROGRAM));
}

TEST_F(BasicFiles, MergeAddsAnAsciiFilesLines) {
    std::vector<uint8_t> tape;
    std::string error;
    std::string text = "5 PRINT \"FIRST\"\r\n20 PRINT \"NEW 20\"\r\n";
    K7File lines{ "LINES", "BAS", 0, 0xFF, std::vector<uint8_t>(text.begin(), text.end()) };
    ASSERT_TRUE(k7_append_file(tape, lines, error)) << error;
    insert(tape);
    enter(PROGRAM);
    EXPECT_EQ(run("MERGE \"LINES\""), "");
    EXPECT_EQ(run("LIST"), listing({ "5 PRINT \"FIRST\"", PROGRAM[0], "20 PRINT \"NEW 20\"", PROGRAM[2] }));
}

// Writing is not turned on here. The refused SAVE must still leave the program in memory.
TEST_F(BasicFiles, AReadOnlyTapeRefusesSave) {
    insert({});
    enter(PROGRAM);
    EXPECT_EQ(run("SAVE \"X\""), "Device I/O error\n");
    EXPECT_EQ(run("LIST 10"), listing({ PROGRAM[0] }));
}

// Checks three things apart: the bytes' places, the offset, and that the code runs when R asks for
// it.
TEST_F(BasicFiles, LoadmReadsMachineCodeMovedByItsOffsetAndRunsIt) {
    // Two records and a start that stores 7 beside them and returns.
    std::vector<uint8_t> code;
    std::string error;
    ASSERT_TRUE(k7_machine_code({ { 0x7000, { 0x86, 0x07, 0xB7, 0x70, 0x10, 0x39 } }, { 0x7020, { 1, 2, 3 } } },
                                0x7000, code, error)) << error;
    std::vector<uint8_t> tape;
    K7File file{ "CODE", "BIN", K7_TYPE_MACHINE, 0, code };
    ASSERT_TRUE(k7_append_file(tape, file, error)) << error;
    insert(tape);
    EXPECT_EQ(run("LOADM \"CODE\""), "");
    EXPECT_EQ(peek(0x7000), 0x86);
    EXPECT_EQ(peek(0x7022), 3);
    // $7010 lies between the two records, which cover $7000-$7005 and $7020-$7022. Still 0, it
    // shows that LOADM without R did not run the code.
    EXPECT_EQ(peek(0x7010), 0);
    to7_cassette_seek(0);
    // Moved by &H100 the code still stores at $7010 (its address is absolute).
    EXPECT_EQ(run("LOADM \"CODE\",&H100,R:PRINT PEEK(&H7010);PEEK(&H7122)"), " 7  3\n");
    to7_cassette_seek(0);
    // Cleared so that the 7 expected next can come from this run and not from the one before.
    poke(0x7010, 0);
    EXPECT_EQ(run("LOADM \"\",,R:PRINT PEEK(&H7010)"), " 7\n");
}

TEST_F(BasicFiles, SavemWritesAFileLoadmReadsBack) {
    to7_set_media_writable(1);
    insert({});
    // The values wrap at 256 but repeat only after 256 bytes, so a 128-byte tape block lost or out
    // of place would show.
    for (int i = 0; i < 300; i++) poke(0x7000 + i, uint8_t(i * 7));
    // The end address is itself saved: $712B - $7000 is 299, hence 300 bytes. The third number is
    // the start address, here not the first byte.
    EXPECT_EQ(run("SAVEM \"DATA\",&H7000,&H712B,&H7010"), "");
    std::vector<K7Entry> files = tape_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(k7_display_name(files[0].file), "DATA.BIN");
    EXPECT_EQ(files[0].file.type, K7_TYPE_MACHINE);
    std::vector<K7Segment> segments;
    uint32_t start = 0;
    std::string error;
    ASSERT_TRUE(k7_parse_machine_code(files[0].file.data, segments, start, error)) << error;
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].address, 0x7000u);
    EXPECT_EQ(segments[0].bytes.size(), 300u);
    EXPECT_EQ(start, 0x7010u);
    // Wiped so that the comparison below proves what LOADM brought back.
    for (int i = 0; i < 300; i++) poke(0x7000 + i, 0);
    to7_cassette_seek(0);
    EXPECT_EQ(run("LOADM \"DATA\""), "");
    for (int i = 0; i < 300; i++) EXPECT_EQ(peek(0x7000 + i), uint8_t(i * 7)) << i;
}

// Uses type_line and wait_ready for each step, since AUTO stays active from one line to the next
// until it is ended.
TEST_F(BasicFiles, AutoTypesEachLinesNumber) {
    type_line("AUTO 100,5");
    ASSERT_TRUE(wait_ready());
    type_line("PRINT 1");
    ASSERT_TRUE(wait_ready());
    type_line("PRINT 2");
    ASSERT_TRUE(wait_ready());
    type_key(KEY_RAZ);                 // an empty line ends it
    // AUTO has already put up the next number, 110. With that gone, ENT enters nothing, and the
    // listing ends at 105.
    type_line("");
    ASSERT_TRUE(wait_ready());
    EXPECT_EQ(run("LIST"), "100 PRINT 1\n105 PRINT 2\n");
}

TEST_F(BasicFiles, ALineListedIsEditedWhereItStands) {
    enter({ "10 PRINT 1", "20 PRINT 2" });
    type_line("LIST");
    ASSERT_TRUE(wait_ready());
    // Up to the row of line 10, along to its 1, a 7 over it, ENT.
    constexpr int KEY_UP = 73;
    for (int i = 0; i < 3; i++) type_key(KEY_UP);
    // In "10 PRINT 1" nine characters come before the final 1.
    for (int i = 0; i < 9; i++) type_key(KEY_RIGHT);
    type_line("7");
    ASSERT_TRUE(wait_ready()) << screen();
    EXPECT_EQ(run("LIST"), "10 PRINT 7\n20 PRINT 2\n");
}

TEST_F(BasicFiles, ProgramsAndCodeLoadFromADiskOfTheDosLayout) {
    // A tokenized and an ASCII program and a machine-code file, put on a
    // disk by the project's disk tool; the ASCII one is long enough for
    // several sectors of 255 bytes.
    SapDisk disk = sapfs_format();
    std::string text;
    for (int n = 1; n <= 40; n++) text += std::to_string(n * 10) + " PRINT \"LINE " + std::to_string(n) + "\";\r\n";
    text += "999 PRINT\r\n";
    std::vector<uint8_t> code;
    std::string error;
    ASSERT_TRUE(k7_machine_code({ { 0x7000, { 0x86, 0x07, 0xB7, 0x70, 0x10, 0x39 } } }, 0x7000, code, error));
    ASSERT_EQ(sapfs_add(&disk, "SQUARES.BAS", PROGRAM_FILE, 0, 0), "");
    ASSERT_EQ(sapfs_add(&disk, "LINES.BAS", std::vector<uint8_t>(text.begin(), text.end()), 0, 0xFF), "");
    ASSERT_EQ(sapfs_add(&disk, "CODE.BIN", code, 2, 0), "");
    ASSERT_EQ(sapfs_save(dir_.file("disk.sap").c_str(), disk, false), "");
    // Drive 1, so the names below must carry "1:" to reach this disk.
    ASSERT_TRUE(to7_disk_load(1, dir_.file("disk.sap").c_str())) << to7_error_text;

    EXPECT_EQ(run("RUN \"1:SQUARES\""), " 1  4  9 OK\n");
    EXPECT_EQ(run("LOAD \"1:LINES\""), "");
    std::string listing = run("LIST 390-");
    EXPECT_EQ(listing, "390 PRINT \"LINE 39\";\n400 PRINT \"LINE 40\";\n999 PRINT\n");
    EXPECT_EQ(run("LOADM \"1:CODE\",,R:PRINT PEEK(&H7010)"), " 7\n");
    EXPECT_EQ(run("LOAD \"1:NONE\""), "File not found\n");
}

TEST_F(BasicFiles, SaveWritesBothFormsOntoADiskTheDiskToolReads) {
    to7_set_media_writable(1);
    ASSERT_EQ(sapfs_save(dir_.file("disk.sap").c_str(), sapfs_format(), false), "");
    ASSERT_TRUE(to7_disk_load(0, dir_.file("disk.sap").c_str())) << to7_error_text;
    enter(PROGRAM);
    // Long enough for two blocks of the ASCII form.
    for (int n = 100; n < 180; n++) enter({ std::to_string(n) + " REM " + std::string(20, 'X') });
    EXPECT_EQ(run("SAVE \"0:SQUARES\""), "");
    EXPECT_EQ(run("SAVE \"0:SQ.TXT\",A"), "");
    // The name now exists, and SAVE refuses it instead of replacing the file.
    EXPECT_EQ(run("SAVE \"0:SQUARES\""), "Illegal function call\n");

    SapDisk disk;
    // The image is loaded afresh from the host's file, so the checks see what reached it.
    ASSERT_EQ(sapfs_load(dir_.file("disk.sap").c_str(), &disk), "");
    EXPECT_TRUE(sapfs_check_files(disk).faults.empty());
    std::vector<uint8_t> tokenized, ascii;
    ASSERT_EQ(sapfs_extract(disk, "SQUARES.BAS", &tokenized), "");
    ASSERT_EQ(sapfs_extract(disk, "SQ.TXT", &ascii), "");
    std::vector<SapFileInfo> files;
    ASSERT_EQ(sapfs_list(disk, &files), "");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].type, 0);
    EXPECT_EQ(files[0].flag, 0);
    EXPECT_EQ(files[1].flag, 0xFF);
    // The first lines as the hand-made file has them, the size word the
    // whole file's size - 2.
    ASSERT_GT(tokenized.size(), PROGRAM_FILE.size());
    // Byte 74 is where the three shared lines end (3 + 14 + 29 + 28); the REM lines follow there,
    // where the hand-made file has its closing zeros.
    EXPECT_EQ(std::vector<uint8_t>(tokenized.begin() + 3, tokenized.begin() + 74),
              std::vector<uint8_t>(PROGRAM_FILE.begin() + 3, PROGRAM_FILE.end() - 2));
    EXPECT_EQ(size_t(tokenized[1] << 8 | tokenized[2]), tokenized.size() - 2);
    std::string text(ascii.begin(), ascii.end());
    EXPECT_EQ(text.substr(0, PROGRAM[0].size() + 2), PROGRAM[0] + "\r\n");
    // The 80 REM lines alone take 30 bytes each, 2400 in all, more than a block's eight sectors of
    // 255 bytes (2040).
    EXPECT_GT(files[1].blocks, 1);

    enter({ "NEW" });
    EXPECT_EQ(run("LOAD \"0:SQ.TXT\""), "");
    EXPECT_EQ(run("LIST 10-30"), listing(PROGRAM));
    enter({ "NEW" });
    EXPECT_EQ(run("RUN \"0:SQUARES\""), " 1  4  9 OK\n");
}

TEST_F(BasicFiles, BackslashFieldsOfPrintUsingFromAFile) {
    // The keyboard has no \, so the program comes from an ASCII file.
    std::vector<uint8_t> tape;
    std::string error;
    std::string text = "10 PRINT USING \"\\  \\|\\ \\|\";\"ABCDEF\";\"X\"\r\n";
    K7File file{ "USING", "BAS", 0, 0xFF, std::vector<uint8_t>(text.begin(), text.end()) };
    ASSERT_TRUE(k7_append_file(tape, file, error)) << error;
    insert(tape);
    // A field is as wide as its two backslashes and the blanks between them: the first, 4 wide,
    // cuts ABCDEF to ABCD, and the second, 3 wide, pads X with two blanks.
    EXPECT_EQ(run("RUN \"USING\""), "ABCD|X  |\n");
}

TEST_F(BasicFiles, RenumChangesTheLinesAndTheirReferences) {
    enter({ "10 GOSUB 30:GOTO 40", "20 ON A GOTO 10,30", "30 RETURN", "40 IF A THEN 10 ELSE 20" });
    // The second argument, the line to start from, is left out, so all lines are renumbered: 10,
    // 20, 30, 40 become 100, 105, 110, 115.
    EXPECT_EQ(run("RENUM 100,,5"), "");
    EXPECT_EQ(run("LIST"), listing({ "100 GOSUB 110:GOTO 115", "105 ON A GOTO 100,110", "110 RETURN",
                                     "115 IF A THEN 100 ELSE 105" }));
    // Numbers with more digits and with fewer; a reference to no line stays.
    enter({ "NEW", "1 GOTO 2:RESTORE 9", "2 RUN 1" });
    // References grow from one digit to four here, so the lines themselves become longer in
    // memory.
    EXPECT_EQ(run("RENUM 1000,,1000"), "");
    EXPECT_EQ(run("LIST"), listing({ "1000 GOTO 2000:RESTORE 9", "2000 RUN 1000" }));
    // Without arguments the numbers start at 10 and go up by 10.
    EXPECT_EQ(run("RENUM"), "");
    EXPECT_EQ(run("LIST"), listing({ "10 GOTO 20:RESTORE 9", "20 RUN 10" }));
    // From line 20 on only, not below the line before it.
    EXPECT_EQ(run("RENUM 5,20"), "Illegal function call\n");
    EXPECT_EQ(run("RENUM 50,20"), "");
    EXPECT_EQ(run("LIST"), listing({ "10 GOTO 50:RESTORE 9", "50 RUN 10" }));
}

TEST_F(BasicFiles, SavemOntoADiskIsAMachineCodeFileTheDiskToolReads) {
    to7_set_media_writable(1);
    ASSERT_EQ(sapfs_save(dir_.file("disk.sap").c_str(), sapfs_format(), false), "");
    ASSERT_TRUE(to7_disk_load(0, dir_.file("disk.sap").c_str())) << to7_error_text;
    for (int i = 0; i < 600; i++) poke(0x7000 + i, uint8_t(i * 3 + 1));
    // $7257 - $7000 is 599, so 600 bytes are saved, more than two sectors hold. No start address
    // is given, and the file must then name the first byte, $7000.
    EXPECT_EQ(run("SAVEM \"0:CODE\",&H7000,&H7257"), "");
    SapDisk disk;
    ASSERT_EQ(sapfs_load(dir_.file("disk.sap").c_str(), &disk), "");
    std::vector<uint8_t> data;
    ASSERT_EQ(sapfs_extract(disk, "CODE.BIN", &data), "");
    std::vector<K7Segment> segments;
    uint32_t start = 0;
    std::string error;
    ASSERT_TRUE(k7_parse_machine_code(data, segments, start, error)) << error;
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].address, 0x7000u);
    ASSERT_EQ(segments[0].bytes.size(), 600u);
    EXPECT_EQ(start, 0x7000u);
    // Memory is wiped first, so the pattern must come back from the disk.
    for (int i = 0; i < 600; i++) poke(0x7000 + i, 0);
    EXPECT_EQ(run("LOADM \"0:CODE\""), "");
    for (int i = 0; i < 600; i++) EXPECT_EQ(peek(0x7000 + i), uint8_t(i * 3 + 1)) << i;
}
