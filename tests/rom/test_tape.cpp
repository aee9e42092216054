// Tape: programs built into K7 images (by the to7-k7 program, and by the
// format library for damaged and odd tapes) load through the cassette
// trap when the load commands are typed at the keyboard, and every way a
// load can fail gives its own message with the monitor still answering.
#include "tests/rom/rom_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/rom/k7_tape.h"
#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"

namespace {

constexpr int32_t MARK = 0x9000;     // where the test programs leave their value

// Puts red and black pixels at the top left of the picture, writes
// `value` at MARK and stays there.
std::string test_program(int value, int origin = 0x8000) {
    char org[32];
    std::snprintf(org, sizeof org, "        ORG     $%04X\n", unsigned(origin));
    return std::string(org) +
           "START   LDA     $E7C3\n"
           "        ORA     #$01\n"
           "        STA     $E7C3\n"
           "        LDD     #$FFAA\n"
           "        STD     $4000\n"
           "        LDA     $E7C3\n"
           "        ANDA    #$FE\n"
           "        STA     $E7C3\n"
           "        LDA     #$C8            ; red (1) on black (0)\n"
           "        STA     $4000\n"
           "        STA     $4001\n"
           "        LDA     $E7C3\n"
           "        ORA     #$01\n"
           "        STA     $E7C3\n"
           "        LDA     #" + std::to_string(value) + "\n"
           "        STA     $9000\n"
           "DONE    BRA     DONE\n"
           "        END     START\n";
}

K7File machine_file(const std::string &name, int value, int origin = 0x8000) {
    AsmResult result = asm6809_assemble(test_program(value, origin));
    EXPECT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
    K7Segment seg;
    seg.address = result.origin;
    seg.bytes = result.bytes;
    K7File file;
    file.name = name;
    file.ext = "BIN";
    std::string error;
    EXPECT_TRUE(k7_machine_code({ seg }, uint32_t(result.entry), file.data, error)) << error;
    return file;
}

// Offset of the checksum byte of the n-th block (0 = the first header).
size_t checksum_offset(const std::vector<uint8_t> &tape, int n) {
    std::vector<std::string> problems;
    std::vector<K7Block> blocks = k7_scan(tape, problems);
    return blocks.at(size_t(n)).offset + 3 + blocks.at(size_t(n)).data.size();
}

class RomTapeTest : public RomTest {
protected:
    void insert(const std::vector<uint8_t> &tape) {
        dir_.write("tape.k7", tape);
        ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str())) << to7_error_text;
    }
    // Types the command and runs until the program has left a value at
    // MARK or the monitor prompts again.
    void load_with(const std::string &command) {
        type_text(command + "\n");
        for (int i = 0; i < 500 && peek(MARK) == 0; i++) {
            run_frames(1);
            if (cursor_col() == 2 && screen_row(cursor_row()) == ">") break;
        }
    }
    TempDir dir_;
};

// The path a user takes: assemble a program, make a tape of it with the
// tool, type LOADM"",,R.
TEST_F(RomTapeTest, ToolBuiltTapeLoadsAndRunsWithLoadm) {
    std::ofstream(dir_.file("demo.asm")) << test_program(0xA5);
    std::string command = std::string(TO7_K7_TOOL) + " create " + dir_.file("demo.k7") + " " +
                          dir_.file("demo.asm") + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(to7_cassette_load(dir_.file("demo.k7").c_str())) << to7_error_text;

    load_with("LOADM\"\",,R");
    EXPECT_EQ(peek(MARK), 0xA5) << screen_text();
    EXPECT_TRUE(screen_has("Found DEMO.BIN")) << screen_text();
    uint16_t red = to7_palette[1], black = to7_palette[0];
    for (int x = 0; x < 16; x++) {
        bool set = x < 8 || (x - 8) % 2 == 0;          // $FF then $AA
        EXPECT_EQ(to7_frame_buffer[x], set ? red : black) << "pixel " << x;
    }
}

// A loaded program prints through the ROM's fixed entry points, finds its
// registers kept, and its RTS brings the prompt back.
TEST_F(RomTapeTest, ProgramsUseTheEntryPointsAndReturnToThePrompt) {
    AsmResult result = asm6809_assemble(
        "        ORG     $8000\n"
        "START   LDX     #MSG\n"
        "        JSR     $FFD3           ; PUTS\n"
        "        LDD     #$1234\n"
        "        JSR     $FFDF           ; PHEX4\n"
        "        CMPD    #$1234\n"
        "        BNE     BAD\n"
        "        LDA     #$0D\n"
        "        JSR     $FFD0           ; PUTCH\n"
        "        CMPA    #$0D\n"
        "        BNE     BAD\n"
        "        LDA     #$A5\n"
        "        STA     $9000\n"
        "        RTS\n"
        "BAD     LDA     #$EE\n"
        "        STA     $9000\n"
        "        RTS\n"
        "MSG     FCC     \"HELLO FROM TAPE \"\n"
        "        FCB     0\n"
        "        END     START\n");
    ASSERT_TRUE(result.ok) << result.errors.front();
    K7File file;
    file.name = "HELLO";
    std::string error;
    ASSERT_TRUE(k7_machine_code({ { result.origin, result.bytes } }, uint32_t(result.entry), file.data, error));
    insert(tape_of({ file }));
    std::string screen = run_command("RUN\"\"");
    EXPECT_NE(screen.find("Found HELLO\nHELLO FROM TAPE 1234\n>"), std::string::npos) << screen;
    EXPECT_EQ(peek(MARK), 0xA5);
    EXPECT_NE(run_command("HELP").find("DUMP addr"), std::string::npos);
}

// A tape written by hand, block by block: leaders of odd lengths, blocks
// of odd sizes, as other tools and real tapes have them. The ROM's loader
// reads them all.
struct BlockTapeCase {
    const char *what;
    std::vector<uint8_t> leader;    // before every sync 0x3C
    size_t block_size;              // data bytes per data block
};

std::vector<uint8_t> hand_tape(const K7File &file, const std::vector<uint8_t> &leader, size_t block_size) {
    std::vector<uint8_t> tape;
    auto block = [&](int type, const std::vector<uint8_t> &data) {
        tape.insert(tape.end(), leader.begin(), leader.end());
        tape.push_back(0x3C);
        tape.push_back(uint8_t(type));
        tape.push_back(uint8_t(data.size()));
        tape.insert(tape.end(), data.begin(), data.end());
        tape.push_back(k7_checksum(type, data));
    };
    std::vector<uint8_t> header(K7_HEADER_LEN, 0);
    std::string name = file.name + std::string(K7_NAME_LEN - file.name.size(), ' ') + "BIN";
    std::copy(name.begin(), name.end(), header.begin());
    header[11] = K7_TYPE_MACHINE;
    block(K7_BLOCK_HEADER, header);
    for (size_t pos = 0; pos < file.data.size(); pos += block_size) {
        size_t n = std::min(block_size, file.data.size() - pos);
        block(K7_BLOCK_DATA, std::vector<uint8_t>(file.data.begin() + long(pos), file.data.begin() + long(pos + n)));
    }
    block(K7_BLOCK_END, {});
    return tape;
}

TEST_F(RomTapeTest, LeadersAndBlockSizesOfOtherTapesLoad) {
    const BlockTapeCase cases[] = {
        { "the sync alone", { 0x01 }, 128 },
        { "a long leader", std::vector<uint8_t>(600, 0xFF), 128 },
        { "0x01 among the 0xFF", { 0xFF, 0x01, 0xFF, 0xFF, 0x01 }, 128 },
        { "blocks of 255 bytes", { 0xFF, 0x01 }, 255 },
        { "blocks of 7 bytes", { 0xFF, 0x01 }, 7 },
    };
    for (const BlockTapeCase &t : cases) {
        SCOPED_TRACE(t.what);
        SetUp();
        insert(hand_tape(machine_file("ODD", 0x44), t.leader, t.block_size));
        load_with("LOADM\"\",,R");
        EXPECT_EQ(peek(MARK), 0x44) << screen_text();
    }
}

// User RAM starts at 0x6100: a program there runs; one record reaching
// into page zero is refused with its message.
TEST_F(RomTapeTest, ProgramsLoadFrom6100AndNotBelow) {
    insert(tape_of({ machine_file("LOW", 0x61, 0x6100) }));
    load_with("LOADM\"\",,R");
    EXPECT_EQ(peek(MARK), 0x61) << screen_text();

    SetUp();
    insert(tape_of({ machine_file("ZERO", 0x60, 0x6000) }));
    std::string screen = run_command("LOADM\"\",,R");
    EXPECT_NE(screen.find("Load address not allowed"), std::string::npos) << screen;
    EXPECT_EQ(peek(MARK), 0);
}

struct LoadCase {
    const char *command;
    int value;              // expected at MARK, 0 when the program must not run
    const char *answer;     // expected on the screen, "" for none
};

// Two programs on one tape: which one each command form takes.
TEST_F(RomTapeTest, CommandFormsFindTheRightFile) {
    const LoadCase cases[] = {
        { "LOADM\"\",,R", 0x11, "Found FIRST.BIN" },
        { "LOADM\"CASS:\",,R", 0x11, "" },
        { "LOAD\"\",,R", 0x11, "" },
        { "LOAD\"CASS:\",,R", 0x11, "" },
        { "RUN\"\"", 0x11, "" },
        { "RUN\"CASS:\"", 0x11, "" },
        { "LOADM\"SECOND\",,R", 0x22, "Found SECOND.BIN" },
        { "LOADM\"CASS:SECOND\",R", 0x22, "" },
        { "LOADM\"SECOND.BIN\",,R", 0x22, "" },
        { "LOADM\"SECOND.XYZ\",,R", 0, "End of tape" },
        { "LOADM\"MISSING\",,R", 0, "End of tape" },
        { "LOADM\"\"", 0, "Loaded, start $8000" },
    };
    std::vector<uint8_t> tape = tape_of({ machine_file("FIRST", 0x11), machine_file("SECOND", 0x22) });
    for (const LoadCase &t : cases) {
        SCOPED_TRACE(t.command);
        SetUp();
        insert(tape);
        load_with(t.command);
        EXPECT_EQ(peek(MARK), t.value) << screen_text();
        if (*t.answer) {
            EXPECT_TRUE(screen_has(t.answer)) << screen_text();
        }
        if (t.value == 0) {
            EXPECT_TRUE(wait_prompt());
        }
    }
}

struct FailCase {
    const char *what;
    std::vector<uint8_t> tape;
    bool inserted;
    const char *command;
    const char *answer;
};

TEST_F(RomTapeTest, FailedLoadsSayWhyAndReturnToThePrompt) {
    std::vector<uint8_t> good = tape_of({ machine_file("FIRST", 0x11) });
    std::vector<uint8_t> bad_data = good;
    bad_data[checksum_offset(good, 1)] ^= 0x01;
    std::vector<uint8_t> bad_header = good;
    bad_header[checksum_offset(good, 0)] ^= 0x80;
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(checksum_offset(good, 1) - 10));

    K7File basic;
    basic.name = "PROG";
    basic.ext = "BAS";
    basic.type = K7_TYPE_BASIC;
    basic.data = { 0x10, 0x20, 0x30 };
    K7File data = basic;
    data.type = K7_TYPE_DATA;
    data.ext = "DAT";
    K7File unended = machine_file("FIRST", 0x11);
    unended.data.resize(unended.data.size() - 5);       // the end record is missing
    K7File monitor = machine_file("LOW", 0x11, 0x60F0);

    const FailCase cases[] = {
        { "no tape in the deck", {}, false, "LOADM\"\",,R", "No tape in the recorder" },
        { "an empty tape", {}, true, "LOADM\"\",,R", "End of tape" },
        { "a damaged data block", bad_data, true, "LOADM\"\",,R", "Tape checksum error" },
        { "a damaged header", bad_header, true, "LOADM\"\",,R", "Tape checksum error" },
        { "a tape cut in a block", cut, true, "LOADM\"\",,R", "End of tape" },
        { "records without their end", tape_of({ unended }), true, "LOADM\"\",,R", "Bad tape file" },
        { "RUN of a BASIC file", tape_of({ basic }), true, "RUN\"\"", "BASIC file: a BASIC cartridge is needed" },
        { "LOAD of a BASIC file", tape_of({ basic }), true, "LOAD\"\",,R", "BASIC file: a BASIC cartridge is needed" },
        { "LOADM of a BASIC file", tape_of({ basic }), true, "LOADM\"\",,R", "Not a machine-code file" },
        { "RUN of a data file", tape_of({ data }), true, "RUN\"\"", "Not a machine-code file" },
        { "a load over page zero", tape_of({ monitor }), true, "LOADM\"\",,R", "Load address not allowed" },
    };
    for (const FailCase &t : cases) {
        SCOPED_TRACE(t.what);
        SetUp();
        if (t.inserted) insert(t.tape);
        std::string screen = run_command(t.command);
        EXPECT_NE(screen.find(t.answer), std::string::npos) << screen;
        EXPECT_EQ(peek(MARK), 0);
        // Still answering: the next command works.
        EXPECT_NE(run_command("HELP").find("DUMP addr"), std::string::npos);
    }
}

}  // namespace
