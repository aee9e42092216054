// Files of data on tape: OPEN "O" and PRINT # write a data file (type 1,
// ASCII) in the tape's blocks, read back here by the tape library; a
// file written here is read by OPEN "I", INPUT #, LINE INPUT # (lines up
// to 255 characters, on a disk too) and EOF;
// SKIPF winds past a file; a tape that may not be written and the
// devices and modes a tape cannot serve are refused.
#include "tests/basic/basic_fixture.h"

#include <fstream>
#include <iterator>

#include "tests/support/full_disk.h"
#include "tools/to7-k7/k7.h"
#include "tools/to7-sap/sapfs.h"

namespace {

// A data file as another program writes it: NAME.DAT, type 1, ASCII.
K7File data_file(const std::string &name, const std::string &text) {
    K7File file;
    file.name = name;
    file.ext = "DAT";
    file.type = K7_TYPE_DATA;
    file.mode = 0xFF;
    file.data.assign(text.begin(), text.end());
    return file;
}

class BasicDataFiles : public BasicTest {
protected:
    void TearDown() override { to7_set_media_writable(0); }
    void insert(const std::vector<uint8_t> &tape) {
        dir_.write("data.k7", tape);
        ASSERT_TRUE(to7_cassette_load(dir_.file("data.k7").c_str())) << to7_error_text;
    }
    std::vector<K7Entry> tape_files() {
        std::vector<uint8_t> tape = file_bytes(dir_.file("data.k7"));
        std::vector<std::string> problems;
        std::vector<K7Entry> files = k7_files(k7_scan(tape, problems), problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        return files;
    }
    TempDir dir_;
};

}  // namespace

TEST_F(BasicDataFiles, PrintHashWritesADataFileOnTape) {
    to7_set_media_writable(1);
    insert({});
    enter({
        "10 OPEN \"O\",#1,\"CASS:SCORES\"",
        "20 FOR I%=1 TO 40:PRINT #1,\"PLAYER\";I%;\",\";I%*7:NEXT",
        "30 PRINT #1,\"END,0\":CLOSE #1",
    });
    EXPECT_EQ(run("RUN"), "");
    std::vector<K7Entry> files = tape_files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(k7_display_name(files[0].file), "SCORES.DAT");
    EXPECT_EQ(files[0].file.type, K7_TYPE_DATA);
    EXPECT_EQ(files[0].file.mode, 0xFF);
    std::string text;
    for (int i = 1; i <= 40; i++)
        text += "PLAYER " + std::to_string(i) + " , " + std::to_string(i * 7) + " \r\n";
    text += "END,0\r\n";
    // Longer than a block: the blocks of 128 bytes join up again.
    ASSERT_GT(text.size(), 600u);
    EXPECT_EQ(std::string(files[0].file.data.begin(), files[0].file.data.end()), text);

    // Read back by INPUT # through to EOF.
    to7_cassette_seek(0);
    enter({
        "NEW",
        "10 OPEN \"I\",#2,\"SCORES\":T=0:N=0",
        "20 INPUT #2,A$,S:IF A$<>\"END\" THEN T=T+S:N=N+1:GOTO 20",
        "30 PRINT N;T;EOF(2):CLOSE",
    });
    EXPECT_EQ(run("RUN"), " 40  5740 -1\n");
}

TEST_F(BasicDataFiles, InputHashReadsNumbersAsPrintHashWritesThem) {
    to7_set_media_writable(1);
    insert({});
    // Numbers on one line, apart by their blanks; then one a line.
    enter({
        "10 OPEN \"O\",#1,\"NUMS\":PRINT #1,1;-2.5;300:PRINT #1,4:PRINT #1,5:CLOSE:END",
        "20 OPEN \"I\",#1,\"NUMS\":INPUT #1,A,B,C:INPUT #1,D,E:PRINT A;B;C;D;E;EOF(1):CLOSE",
    });
    EXPECT_EQ(run("RUN 10"), "");
    to7_cassette_seek(0);
    EXPECT_EQ(run("RUN 20"), " 1 -2.5  300  4  5 -1\n");
}

TEST_F(BasicDataFiles, InputHashReadsAFileWrittenByAnotherProgram) {
    const std::string text = "12,HELLO\r\nA LINE, COMMA\r\n3.5\r\n";
    K7File file = data_file("NOTES", text);
    K7File other = data_file("OTHER", text);
    std::vector<uint8_t> tape;
    std::string error;
    ASSERT_TRUE(k7_append_file(tape, other, error)) << error;
    ASSERT_TRUE(k7_append_file(tape, file, error)) << error;
    insert(tape);
    // (MOTOR's open and close of the deck leave the tape where it is.)
    enter({
        "5 MOTOR ON:MOTOR OFF:MOTOR ON",
        "10 OPEN \"I\",1,\"NOTES\"",
        "20 INPUT #1,A%,B$:LINE INPUT #1,L$:PRINT A%;B$;\"/\";L$;\"/\";",
        "30 PRINT EOF(1);:INPUT #1,X:PRINT X;EOF(1):CLOSE 1",
    });
    EXPECT_EQ(run("RUN"), " 12 HELLO/A LINE, COMMA/ 0  3.5 -1\n");
    // Reading past the end, or a file that is not open, is error 21.
    enter({ "NEW", "10 OPEN \"I\",#1,\"NOTES\":FOR I=1 TO 4:LINE INPUT #1,A$:NEXT" });
    to7_cassette_seek(0);
    EXPECT_EQ(run("RUN"), "Device I/O error in 10\n");
    EXPECT_EQ(run("CLOSE:PRINT EOF(1)"), "Device I/O error\n");
}

// LINE INPUT # takes a file's line whole up to a string's 255 characters
// (the rest of a longer one passed over to its CR), from the tape and
// from a disk alike; INPUT #'s own lines stay the typed line's size.
TEST_F(BasicDataFiles, LineInputHashTakesLinesUpToAStringsLength) {
    const int LENGTHS[] = { 96, 97, 200, 255, 300 };
    std::string text, expected;
    for (int n : LENGTHS) {
        std::string line;
        for (int i = 0; i < n; i++) line += char('A' + i % 26);
        text += line + "\r\n";
        std::string kept = line.substr(0, 255);
        expected += " " + std::to_string(kept.size()) + " " + kept.substr(kept.size() - 3) + "\n";
    }
    text += "END\r\n";
    expected += "END\n";
    std::vector<uint8_t> tape;
    std::string error;
    ASSERT_TRUE(k7_append_file(tape, data_file("LONG", text), error)) << error;
    SapDisk disk = sapfs_format();
    ASSERT_EQ(sapfs_add(&disk, "LONG.DAT", std::vector<uint8_t>(text.begin(), text.end()), SAPFS_TYPE_DATA,
                        SAPFS_FLAG_ASCII), "");
    ASSERT_EQ(sapfs_save(dir_.file("long.sap").c_str(), disk, false), "");
    for (const char *device : { "CASS:", "0:" }) {
        SCOPED_TRACE(device);
        insert(tape);
        ASSERT_TRUE(to7_disk_load(0, dir_.file("long.sap").c_str())) << to7_error_text;
        // (Room for such strings: the string space CLEAR gives.)
        enter({ "NEW", std::string("10 CLEAR 1000:OPEN \"I\",#1,\"") + device + "LONG\"",
                "20 FOR I=1 TO 5:LINE INPUT #1,A$:PRINT LEN(A$);RIGHT$(A$,3):NEXT",
                "30 LINE INPUT #1,A$:PRINT A$:CLOSE" });
        EXPECT_EQ(run("RUN"), expected);
        to7_disk_eject(0);
    }
}

TEST_F(BasicDataFiles, WhatATapeCannotServeIsRefused) {
    insert({});
    // The tape is read-only: the OPEN's header is refused, nothing written.
    EXPECT_EQ(run("OPEN \"O\",#1,\"X\""), "Device I/O error\n");
    std::ifstream in(dir_.file("data.k7"), std::ios::binary | std::ios::ate);
    EXPECT_EQ(in.tellg(), 0);
    for (const char *bad : { "OPEN \"A\",#1,\"X\"", "OPEN \"O\",#1,\"0:X\"", "PRINT #1,\"A\"", "CLOSE 1:INPUT #1,A" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(bad), "Device I/O error\n");
    }
    EXPECT_EQ(run("OPEN \"O\",#16,\"X\""), "Illegal function call\n");
    EXPECT_EQ(run("MOTOR"), "Syntax error\n");
}

TEST_F(BasicDataFiles, SkipfWindsPastTheFileNamed) {
    std::vector<uint8_t> tape;
    std::string error;
    for (const char *name : { "FIRST", "SECOND", "THIRD" }) {
        ASSERT_TRUE(k7_append_file(tape, data_file(name, std::string(name) + "\r\n"), error)) << error;
    }
    insert(tape);
    struct Case { const char *skip, *next; };
    for (const Case &c : { Case{ "\"SECOND\"", "THIRD" }, { "\"\"", "SECOND" }, { "\"FIRST.DAT\"", "SECOND" } }) {
        SCOPED_TRACE(c.skip);
        to7_cassette_seek(0);
        EXPECT_EQ(run(std::string("SKIPF ") + c.skip + ":OPEN \"I\",1,\"\":LINE INPUT #1,L$:CLOSE:PRINT L$"),
                  std::string(c.next) + "\n");
    }
}

// A write the PC's disk refuses midway: the statement ends with error 21,
// the tape is as it was before the file, and the file is forgotten, so
// that CLOSE writes no lone end block.
TEST_F(BasicDataFiles, AFileWhoseWriteFailsLeavesTheTapeAsItWas) {
    std::vector<uint8_t> tape;
    std::string error;
    ASSERT_TRUE(k7_append_file(tape, data_file("FIRST", "A\r\n"), error)) << error;
    to7_set_media_writable(1);
    insert(tape);
    enter({ "10 SKIPF \"FIRST\":OPEN \"O\",#1,\"BIG\"", "20 FOR I=1 TO 100:PRINT #1,\"LINE\";I:NEXT", "30 CLOSE #1" });
    {
        FullDisk full(rlim_t(tape.size() + 200));   // the header and a block
        EXPECT_EQ(run("RUN"), "Device I/O error in 20\n");
    }
    EXPECT_EQ(run("CLOSE #1"), "");
    EXPECT_EQ(file_bytes(dir_.file("data.k7")), tape);
}
