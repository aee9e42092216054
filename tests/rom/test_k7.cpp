// Cassette images: the block format that the ROM's loader reads, built
// and checked by the to7-k7 library, and the to7-k7 program's commands.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/rom/k7_tape.h"
#include "tests/rom/rom_fixture.h"
#include "tools/to7-k7/k7.h"

namespace {

// The cast wraps at 256, so a long run repeats: counting(300) goes from 0 to 255 and then from 0
// to 43. With a first value of 'A', ten bytes read "ABCDEFGHIJ".
std::vector<uint8_t> counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = uint8_t(first + i);
    return v;
}

// The extension follows from the type: BAS for BASIC and BIN for anything else, data files
// included. Nothing is validated here, so a test can also build a file whose content breaks the
// record rules.
K7File file_of(const std::string &name, int type, std::vector<uint8_t> data, int mode = 0) {
    K7File f;
    f.name = name;
    f.ext = type == K7_TYPE_BASIC ? "BAS" : "BIN";
    f.type = type;
    f.mode = mode;
    f.data = std::move(data);
    return f;
}

// All problems of a tape, its own and its files', in one text.
std::string problems_of(const std::vector<uint8_t> &tape) {
    std::vector<std::string> problems;
    // Both calls append to the same vector: the scan's block problems come first, then what
    // k7_files finds when it groups the blocks into files.
    std::vector<K7Entry> files = k7_files(k7_scan(tape, problems), problems);
    std::string text;
    for (const std::string &p : problems) text += p + "\n";
    // Problems tied to one file are kept in its entry, not in the shared vector, so they have to
    // be gathered separately. An empty result means that neither place reported anything.
    for (const K7Entry &e : files)
        for (const std::string &p : e.problems) text += p + "\n";
    return text;
}

// The checksum of a TO block sums its type, its length and its data.
TEST(K7Format, ChecksumSumsTypeLengthAndData) {
    struct Case { int type; std::vector<uint8_t> data; uint8_t sum; };
    // The sum keeps its low eight bits. For the third case 1 + 2 + 0xFF + 0x01 = 0x103, which
    // leaves 0x03. For the header, whose type is 0, 128 + 8128 = 8256 = 0x2040, which leaves 0x40.
    const Case cases[] = {
        { K7_BLOCK_END, {}, 0xFF },                      // the end block: FF 00 FF
        { K7_BLOCK_DATA, { 0x10, 0x20 }, 0x33 },
        { K7_BLOCK_DATA, { 0xFF, 0x01 }, 0x03 },         // modulo 256
        { K7_BLOCK_HEADER, counting(128), 0x40 },        // 128 + (0 + 1 + ... + 127)
    };
    for (const Case &t : cases) EXPECT_EQ(k7_checksum(t.type, t.data), t.sum) << t.data.size() << " bytes";
}

// A small tape checked by hand against the format of real TO tapes:
// header, one data block and the end block, each after ten 0xFF and the
// sync 01 3C.
TEST(K7Format, ToolTapeHasTheBytesOfARealTape) {
    std::vector<uint8_t> tape = tape_of({ file_of("AB", K7_TYPE_DATA, { 0x10, 0x20 }, 0xFF) });
    const std::vector<uint8_t> leader(10, 0xFF);
    std::vector<uint8_t> expected;
    // Puts the ten 0xFF in front of a block. The sync, type, length, data and checksum come from
    // the caller, so the expected bytes owe nothing to the library's own block writer.
    auto add = [&](std::initializer_list<uint8_t> bytes) {
        expected.insert(expected.end(), leader.begin(), leader.end());
        expected.insert(expected.end(), bytes);
    };
    // The length 0x14 is 20: eight bytes of name and three of extension, both padded with spaces,
    // then the type, the mode and seven zeros. The sum is 20 + 131 + 192 + 217 + 1 + 255 = 816 =
    // 0x330, so the checksum is 0x30.
    add({ 0x01, 0x3C, 0x00, 0x14, 'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 'B', 'I', 'N', 0x01, 0xFF,
          0, 0, 0, 0, 0, 0, 0, 0x30 });
    add({ 0x01, 0x3C, 0x01, 0x02, 0x10, 0x20, 0x33 });
    add({ 0x01, 0x3C, 0xFF, 0x00, 0xFF });
    EXPECT_EQ(tape, expected);
}

TEST(K7Format, FilesComeBackFromTheirBlocks) {
    const K7File files[] = {
        file_of("BIG", K7_TYPE_MACHINE, {}),
        file_of("LIST", K7_TYPE_BASIC, counting(10, 'A'), 0xFF),
        file_of("EMPTY", K7_TYPE_DATA, {}),
    };
    // The array is const, so the machine code goes into a copy. files[0] stays without data, which
    // is why the loop below compares the first entry with this copy.
    K7File big = files[0];
    std::string error;
    // The stream is 610 bytes long: a five-byte record head, 600 bytes of code and a five-byte end
    // record. The start address lies inside the segment, not at its beginning, so a mix-up of the
    // two would show.
    ASSERT_TRUE(k7_machine_code({ { 0x8000, counting(600) } }, 0x8010, big.data, error)) << error;
    std::vector<uint8_t> tape = tape_of({ big, files[1], files[2] });

    std::vector<std::string> problems;
    std::vector<K7Block> blocks = k7_scan(tape, problems);
    std::vector<K7Entry> found = k7_files(blocks, problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(found.size(), 3u);
    // The empty file has no data block at all: its header is followed directly by its end block,
    // and it still counts as complete.
    const int data_blocks[] = { 5, 1, 0 };   // 610 bytes: 4 x 128 + 98
    for (size_t i = 0; i < 3; i++) {
        const K7File &want = i == 0 ? big : files[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(found[i].file.name, want.name);
        EXPECT_EQ(found[i].file.ext, want.ext);
        EXPECT_EQ(found[i].file.type, want.type);
        EXPECT_EQ(found[i].file.mode, want.mode);
        EXPECT_EQ(found[i].file.data, want.data);
        EXPECT_EQ(found[i].data_blocks, data_blocks[i]);
        EXPECT_TRUE(found[i].complete);
        EXPECT_TRUE(found[i].problems.empty());
    }
    // Block 0 is the header of the first file, so its data blocks are 1 to 5. The first is full
    // and the last holds the remaining 98 bytes.
    EXPECT_EQ(blocks[1].data.size(), size_t(K7_BLOCK_MAX_DATA));
    EXPECT_EQ(blocks[5].data.size(), 610u - 4 * K7_BLOCK_MAX_DATA);
    EXPECT_EQ(k7_display_name(found[0].file), "BIG.BIN");
}

// Real tapes come with leaders of other lengths, 0x01 bytes among the
// 0xFF, noise between files and blocks of any size up to 255 bytes: a
// block starts at any 0x3C that follows a run of 0xFF or 0x01 bytes.
TEST(K7Format, LeadersOfAnyLengthAndBlocksOfAnySizeAreRead) {
    struct Case { const char *what; std::vector<uint8_t> before; size_t size; bool found; };
    // In the noise case neither of the first two 0x3C follows 0xFF or 0x01, so they must be passed
    // over. The last case expects no block and no problem either: bytes without a leader are
    // skipped silently.
    const Case cases[] = {
        { "the sync alone", { 0x01 }, 20, true },
        { "one 0xFF", { 0xFF }, 20, true },
        { "a long leader", std::vector<uint8_t>(1000, 0xFF), 20, true },
        { "0x01 among the 0xFF", { 0xFF, 0x01, 0xFF, 0x01, 0x01 }, 20, true },
        { "noise, then a leader", { 0x3C, 0x12, 0x3C, 0xFF, 0x01 }, 20, true },
        { "255 bytes, the most", { 0xFF, 0x01 }, 255, true },
        { "an empty data block", { 0xFF, 0x01 }, 0, true },
        { "no leader at all", { 0x12 }, 20, false },
    };
    for (const Case &t : cases) {
        // Starting at 3 makes the 20-byte data run from 3 to 22. It holds no 0xFF, 0x01 or 0x3C,
        // so the data cannot itself look like a leader or a sync in the case where nothing must be
        // found.
        std::vector<uint8_t> data = counting(t.size, 3);
        std::vector<uint8_t> tape = t.before;
        tape.push_back(0x3C);
        tape.push_back(K7_BLOCK_DATA);
        // The length field is one byte, so 255 is the largest size a case may use; 256 would be
        // written as 0.
        tape.push_back(uint8_t(t.size));
        tape.insert(tape.end(), data.begin(), data.end());
        tape.push_back(k7_checksum(K7_BLOCK_DATA, data));
        std::vector<std::string> problems;
        std::vector<K7Block> blocks = k7_scan(tape, problems);
        EXPECT_TRUE(problems.empty()) << t.what;
        // This has to be an ASSERT, since blocks[0] is read below and would be out of range if the
        // scan found nothing.
        ASSERT_EQ(blocks.size(), t.found ? 1u : 0u) << t.what;
        if (!t.found) continue;
        EXPECT_EQ(blocks[0].data, data) << t.what;
        EXPECT_TRUE(blocks[0].checksum_ok) << t.what;
    }
}

// Several files one after the other, each with its own leaders, as on a
// tape written by another program: each is found whole.
TEST(K7Format, SeveralFilesWithOddLeadersAreAllFound) {
    std::vector<uint8_t> tape;
    for (const char *name : { "ONE", "TWO", "THREE" }) {
        // The type matters: read as machine code, these bytes would be a record of 0x0102 = 258
        // bytes followed by the unknown kind 7. As a data file they must come back with no
        // problem.
        std::vector<uint8_t> one = tape_of({ file_of(name, K7_TYPE_DATA, counting(300)) });
        // Each tape already opens with its own ten 0xFF, so 47 of them stand before each header.
        tape.insert(tape.end(), 37, 0xFF);              // a longer gap than ours
        tape.insert(tape.end(), one.begin(), one.end());
    }
    std::vector<std::string> problems;
    std::vector<K7Entry> files = k7_files(k7_scan(tape, problems), problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2].file.name, "THREE");
    EXPECT_EQ(files[2].file.data, counting(300));
    EXPECT_TRUE(files[2].complete && files[2].problems.empty());
}

TEST(K7Format, MachineCodeRecordsRoundTrip) {
    // The lengths and addresses probe the record fields: 300 needs both length bytes (0x012C), and
    // the single byte at 0xFFFF occupies the last address that is still allowed.
    std::vector<K7Segment> segments = { { 0x4000, counting(3) }, { 0xA000, counting(300, 9) },
                                        { 0xFFFF, { 0x42 } } };
    std::vector<uint8_t> stream;
    std::string error;
    ASSERT_TRUE(k7_machine_code(segments, 0xA000, stream, error)) << error;
    // Each segment costs a five-byte head: kind, length and address, the last two with the high
    // byte first. The end record has the same size and carries the start address. The total is 15
    // + 304 + 5 = 324.
    EXPECT_EQ(stream.size(), 3 * 5 + 3 + 300 + 1 + 5u);
    std::vector<K7Segment> back;
    uint32_t start = 0;
    ASSERT_TRUE(k7_parse_machine_code(stream, back, start, error)) << error;
    EXPECT_EQ(start, 0xA000u);
    ASSERT_EQ(back.size(), segments.size());
    for (size_t i = 0; i < back.size(); i++) {
        EXPECT_EQ(back[i].address, segments[i].address);
        EXPECT_EQ(back[i].bytes, segments[i].bytes);
    }
}

TEST(K7Format, MachineCodeRefusesWhatCannotLoad) {
    struct Case { const char *what; std::vector<K7Segment> segments; uint32_t start; };
    // Sixteen bytes at 0xFFF0 would end exactly at 0xFFFF; the seventeenth would land on 0x10000.
    // The start is a uint32_t so that 0x10000 reaches the check instead of wrapping to 0.
    const Case cases[] = {
        { "an empty segment", { { 0x8000, {} } }, 0x8000 },
        { "a segment past 0xFFFF", { { 0xFFF0, counting(17) } }, 0xFFF0 },
        { "a start past 0xFFFF", { { 0x8000, counting(1) } }, 0x10000 },
    };
    for (const Case &t : cases) {
        // A marker byte in the output shows whether a refused call cleared it or wrote part of a
        // stream before it failed.
        std::vector<uint8_t> stream = { 0xEE };
        std::string error;
        EXPECT_FALSE(k7_machine_code(t.segments, t.start, stream, error)) << t.what;
        EXPECT_FALSE(error.empty()) << t.what;
        EXPECT_EQ(stream, std::vector<uint8_t>{ 0xEE }) << t.what << ": output touched";
    }
}

TEST(K7Format, DamagedRecordStreamsAreRefused) {
    struct Case { const char *what; std::vector<uint8_t> stream; const char *error; };
    // The streams are spelled out by hand, because the writer would not produce them. The last two
    // end with a valid end record, so only the first record can be the reason for the refusal. In
    // the final one, two bytes at 0xFFFF would reach 0x10000.
    const Case cases[] = {
        { "cut in a record", { 0x00, 0x00, 0x04, 0x80, 0x00, 1, 2 }, "only 2 follow" },
        { "cut in a record head", { 0x00, 0x00, 0x04 }, "without an end record" },
        { "unknown kind", { 0x07, 0, 0, 0, 0 }, "unknown record kind" },
        { "no end record", { 0x00, 0x00, 0x01, 0x80, 0x00, 0x39 }, "without an end record" },
        { "bytes after the end", { 0xFF, 0, 0, 0x80, 0x00, 0x12 }, "after the end record" },
        // What k7_machine_code refuses to write, reading refuses too.
        { "an empty record", { 0x00, 0, 0, 0x80, 0x00, 0xFF, 0, 0, 0x80, 0x00 }, "does not fit" },
        { "a record past 0xFFFF", { 0x00, 0, 2, 0xFF, 0xFF, 1, 2, 0xFF, 0, 0, 0x80, 0x00 }, "does not fit" },
    };
    for (const Case &t : cases) {
        std::vector<K7Segment> segments;
        uint32_t start = 0;
        std::string error;
        EXPECT_FALSE(k7_parse_machine_code(t.stream, segments, start, error)) << t.what;
        // Checking part of the message ties each refusal to its own cause; a stream rejected for a
        // different reason fails the test.
        EXPECT_NE(error.find(t.error), std::string::npos) << t.what << ": " << error;
    }
}

TEST(K7Format, AppendRefusesBadFieldsAndLeavesTheTape) {
    struct Case { const char *what; K7File file; };
    K7File good = file_of("GOOD", K7_TYPE_MACHINE, { 1 });
    // Copies the good file and changes one field, so a refusal can only come from that field.
    auto with = [&](auto change) { K7File f = good; change(f); return f; };
    const Case cases[] = {
        { "empty name", with([](K7File &f) { f.name = ""; }) },
        { "nine-letter name", with([](K7File &f) { f.name = "ABCDEFGHI"; }) },
        { "quote in the name", with([](K7File &f) { f.name = "A\"B"; }) },
        { "dot in the name", with([](K7File &f) { f.name = "A.B"; }) },
        { "control code in the name", with([](K7File &f) { f.name = "A\nB"; }) },
        { "four-letter extension", with([](K7File &f) { f.ext = "ABCD"; }) },
        { "file type 3", with([](K7File &f) { f.type = 3; }) },
        { "mode 1", with([](K7File &f) { f.mode = 1; }) },
    };
    // The tape already holds a file, so the comparison below catches both a partly appended header
    // and any loss of what was there before.
    std::vector<uint8_t> before = tape_of({ good });
    for (const Case &t : cases) {
        std::vector<uint8_t> tape = before;
        std::string error;
        EXPECT_FALSE(k7_append_file(tape, t.file, error)) << t.what;
        EXPECT_FALSE(error.empty()) << t.what;
        EXPECT_EQ(tape, before) << t.what;
    }
}

TEST(K7Format, DamageIsFoundAndNamed) {
    std::string error;
    K7File prog = file_of("PROG", K7_TYPE_MACHINE, {});
    // Twenty bytes of code make a 30-byte stream with the head and the end record. That fits one
    // data block, hence the three blocks expected below.
    ASSERT_TRUE(k7_machine_code({ { 0x8000, counting(20) } }, 0x8000, prog.data, error));
    const std::vector<uint8_t> good = tape_of({ prog });
    std::vector<std::string> none;
    const std::vector<K7Block> blocks = k7_scan(good, none);
    ASSERT_EQ(blocks.size(), 3u);
    // An offset points at the 0x3C of its block: the type is at +1, the length at +2 and the data
    // starts at +3. The changes below rely on this layout.
    size_t data_at = blocks[1].offset, end_at = blocks[2].offset;

    struct Case { const char *what; std::vector<uint8_t> tape; const char *problem; };
    auto changed = [&](auto change) { std::vector<uint8_t> t = good; change(t); return t; };
    // A cut at data_at + 12 keeps only nine of the 30 data bytes. A length of 0xFF asks for 255
    // bytes where fewer than 50 remain. Losing the end block also removes its leader and its 0x01,
    // so the tape stops right after the data checksum.
    const Case cases[] = {
        { "flipped data byte", changed([&](auto &t) { t[data_at + 10] ^= 0x04; }), "bad checksum" },
        { "flipped header checksum", changed([&](auto &t) { t[blocks[0].offset + 3 + K7_HEADER_LEN] ^= 1; }),
          "bad checksum" },
        { "image cut in a block", changed([&](auto &t) { t.resize(data_at + 12); }), "cut short" },
        { "length byte past the image", changed([&](auto &t) { t[data_at + 2] = 0xFF; }), "cut short" },
        { "end block lost", changed([&](auto &t) { t.resize(end_at - K7_LEADER_LEN - 1); }), "no end block" },
        { "records cut short", changed([&](auto &t) {
              // Takes the 30 data bytes and keeps 20: the record head, which announces 20 bytes of
              // code, and only 15 of them. The block is rebuilt with a matching length and
              // checksum, so only the check of the records can notice the damage.
              std::vector<uint8_t> data(t.begin() + long(data_at) + 3, t.begin() + long(data_at) + 3 + 30);
              data.resize(20);
              std::vector<uint8_t> block = { 0x3C, K7_BLOCK_DATA, 20 };
              block.insert(block.end(), data.begin(), data.end());
              block.push_back(k7_checksum(K7_BLOCK_DATA, data));
              // Removes the old block from its 0x3C to its checksum. The 0x01 before it and the
              // end block's leader stay, so the new block can go in at the same offset and still
              // be found.
              t.erase(t.begin() + long(data_at), t.begin() + long(end_at - K7_LEADER_LEN - 1));
              t.insert(t.begin() + long(data_at), block.begin(), block.end());
          }), "machine code" },
        { "data before any header", changed([&](auto &t) { t.erase(t.begin(), t.begin() + long(data_at)); }),
          "outside a file" },
        { "unknown block type", changed([&](auto &t) { t[data_at + 1] = 0x05; }), "unknown block type" },
    };
    // The undamaged tape must give no problem at all; otherwise a message found below might not
    // come from the change.
    EXPECT_EQ(problems_of(good), "");
    for (const Case &t : cases) {
        // One change can cause several messages, so the expected one is searched for in the whole
        // text.
        std::string found = problems_of(t.tape);
        EXPECT_NE(found.find(t.problem), std::string::npos) << t.what << ":\n" << found;
    }
}

// ---- The program ------------------------------------------------------

struct ToolRun { int status; std::string out; };

// Runs the program through the shell and collects its output and error messages together.
// Arguments are therefore subject to shell rules: a $ must be quoted. A status of -1 means that
// the command could not be started or did not exit normally.
ToolRun run_tool(const std::string &args) {
    std::string command = std::string(TO7_K7_TOOL) + " " + args + " 2>&1";
    ToolRun run{ -1, "" };
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
    // The output has been read to its end before pclose waits for the process. What pclose returns
    // is a wait status, not an exit code, so it has to be unpacked.
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(K7Tool, CreatesListsAndVerifiesTapes) {
    TempDir dir;
    // The temporary stream is closed at the end of the statement, so the source is completely on
    // disk before the program reads it.
    std::ofstream(dir.file("game.asm")) << "        ORG $9000\nSTART   RTS\n        ORG $A000\n"
                                           "        FCB 1,2,3\n        END START\n";
    dir.write("pic.raw", counting(300));
    // Single quotes keep the shell from expanding $4000 as a parameter. The two addresses use
    // different notations on purpose of coverage: $ for the load address and 0x for the start.
    ToolRun created = run_tool("create " + dir.file("t.k7") + " " + dir.file("game.asm") +
                               " -n PICTURE -e SCR -l '$4000' -s 0x4010 " + dir.file("pic.raw"));
    ASSERT_EQ(created.status, 0) << created.out;

    ToolRun listed = run_tool("list " + dir.file("t.k7"));
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("GAME.BIN"), std::string::npos) << listed.out;
    // Each range ends at its last byte: the lone RTS gives $9000-$9000 and three FCB bytes give
    // $A000-$A002. For the picture, 0x4000 + 299 = 0x412B.
    EXPECT_NE(listed.out.find("$9000-$9000 $A000-$A002 start $9000"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("PICTURE.SCR"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("$4000-$412B start $4010"), std::string::npos) << listed.out;

    ToolRun verified = run_tool("verify " + dir.file("t.k7"));
    EXPECT_EQ(verified.status, 0) << verified.out;
    EXPECT_NE(verified.out.find("all checksums good"), std::string::npos);

    std::vector<uint8_t> tape = file_bytes(dir.file("t.k7"));
    // Skips the leader, then the sync, type and length (01 3C 00 14), then two letters, which
    // lands on the M of GAME. The block keeps its shape, so the checksum is what gives the change
    // away.
    tape[K7_LEADER_LEN + 4 + 2] ^= 0x10;     // a letter of the first name
    dir.write("bad.k7", tape);
    ToolRun damaged = run_tool("verify " + dir.file("bad.k7"));
    EXPECT_EQ(damaged.status, 1) << damaged.out;
    EXPECT_NE(damaged.out.find("bad checksum"), std::string::npos) << damaged.out;
}

// The program writes the same bytes as the library: a two-byte raw file
// at 0x8000 as one machine-code file, checked by hand.
TEST(K7Tool, CreateWritesTheBytesOfARealTape) {
    TempDir dir;
    dir.write("ab.raw", { 0x10, 0x20 });
    // Without -e and -s the file gets the extension BIN and starts at its load address, as the
    // expected bytes below show.
    ToolRun created = run_tool("create " + dir.file("ab.k7") + " -n AB -l 0x8000 " + dir.file("ab.raw"));
    ASSERT_EQ(created.status, 0) << created.out;
    std::vector<uint8_t> expected;
    auto add = [&](std::initializer_list<uint8_t> bytes) {
        expected.insert(expected.end(), 10, 0xFF);
        expected.insert(expected.end(), bytes);
    };
    add({ 0x01, 0x3C, 0x00, 0x14, 'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 'B', 'I', 'N', 0x02, 0x00,
          0, 0, 0, 0, 0, 0, 0, 0x32 });
    // The 12 data bytes are a five-byte head, the two bytes of the file and the end record with
    // start 0x8000. With type and length they add up to 574 = 0x23E, so the checksum is 0x3E.
    add({ 0x01, 0x3C, 0x01, 12, 0x00, 0x00, 0x02, 0x80, 0x00, 0x10, 0x20, 0xFF, 0x00, 0x00, 0x80, 0x00, 0x3E });
    add({ 0x01, 0x3C, 0xFF, 0x00, 0xFF });
    EXPECT_EQ(file_bytes(dir.file("ab.k7")), expected);
}

// verify refuses the records that create refuses to write: an empty one,
// and one that runs past 0xFFFF, each in a tape whose blocks are sound.
TEST(K7Tool, VerifyRefusesRecordsThatCreateRefuses) {
    TempDir dir;
    const std::vector<uint8_t> streams[] = {
        { 0x00, 0, 0, 0x80, 0x00, 0xFF, 0, 0, 0x80, 0x00 },
        { 0x00, 0, 2, 0xFF, 0xFF, 1, 2, 0xFF, 0, 0, 0x80, 0x00 },
    };
    for (const std::vector<uint8_t> &stream : streams) {
        // The tape is built with the test helpers, since create would refuse these streams. Its
        // block checksums match, which leaves the record check as the reason for the exit status
        // 1.
        dir.write("odd.k7", tape_of({ file_of("ODD", K7_TYPE_MACHINE, stream) }));
        ToolRun run = run_tool("verify " + dir.file("odd.k7"));
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("does not fit"), std::string::npos) << run.out;
    }
}

// A create that fails leaves an existing tape exactly as it was.
TEST(K7Tool, FailedCreateLeavesTheOutputAlone) {
    TempDir dir;
    dir.write("old.k7", { 1, 2, 3 });
    dir.write("prog.raw", { 0x39 });
    std::ofstream(dir.file("broken.asm")) << "        ORG $8000\n        LDA #\n";
    // The causes arise at different stages: a file that cannot be read, a source that does not
    // assemble, an address above 0xFFFF, a name longer than eight letters and an option without
    // its value. None of them may touch the output.
    const std::string failing[] = {
        dir.file("missing.asm"),
        dir.file("broken.asm"),
        dir.file("prog.raw"),                                  // raw without -l
        "-l 70000 " + dir.file("prog.raw"),
        "-n TOOLONGNAME -l 0x8000 " + dir.file("prog.raw"),
        "-l 0xFFFF " + dir.file("game.asm") + " -l 0xFFFF -s 0 " + dir.file("prog.raw"),
        "-l 0x8000 " + dir.file("nothere.raw"),
        "-n",
    };
    for (const std::string &args : failing) {
        ToolRun run = run_tool("create " + dir.file("old.k7") + " " + args);
        EXPECT_NE(run.status, 0) << args;
        EXPECT_FALSE(run.out.empty()) << args << ": no message";
        // The content is compared, not just the file's presence, so an output opened and truncated
        // before the error would be caught.
        EXPECT_EQ(file_bytes(dir.file("old.k7")), (std::vector<uint8_t>{ 1, 2, 3 })) << args;
    }
    // The exit status separates two kinds of failure: 1 when a known command fails on its input, 2
    // when the command is unknown or absent.
    EXPECT_EQ(run_tool("verify " + dir.file("nothere.k7")).status, 1);
    EXPECT_EQ(run_tool("frobnicate x").status, 2);
    EXPECT_EQ(run_tool("").status, 2);
}

}  // namespace
