// Cassette deck: the byte service behind the trap at 0xF07C driven both
// directly and by a 6809 program, the end of the tape, the counter and
// rewinding, the refusal of every write on a read-only tape, the writes
// of a writable one, each all or nothing, and a medium that fails or is
// no tape at all.
#include <fcntl.h>
#include <unistd.h>

#include "tests/machine/machine_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/media/media_requests.h"
#include "tests/media/media_test_util.h"

namespace {

constexpr int32_t STATUS_BYTE = K7_REQ_STATUS;

class Cassette : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        to7_cold_reset();
        to7_cassette_empty();
        tape_ = pattern_bytes(1000, 5);
        file_put(dir_.file("tape.k7"), tape_);
    }
    void TearDown() override
    {
        to7_cassette_empty();
        to7_set_media_writable(0);
    }

    bool request(int op, Mc6809Regs *regs) { return tape_request(op, regs); }
    int read_byte() { return tape_read_byte(); }

    TempDir dir_{ "to7-media" };
    std::vector<uint8_t> tape_;
};

}  // namespace

TEST_F(Cassette, ReadsTheImageThenOneFFThenFails)
{
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    *to7_ram_at(STATUS_BYTE) = 0x55;
    for (size_t i = 0; i < tape_.size(); i++)
        ASSERT_EQ(read_byte(), tape_[i]) << i;
    EXPECT_EQ(peek(STATUS_BYTE), 0x55);          // success leaves the status alone
    EXPECT_EQ(read_byte(), 0xFF);                 // the end, once
    for (int i = 0; i < 3; i++) {
        *to7_ram_at(STATUS_BYTE) = 0;
        EXPECT_EQ(read_byte(), -1);
        EXPECT_EQ(peek(STATUS_BYTE), 0x80);
    }
    to7_cassette_seek(0);                         // rewinding reads again
    EXPECT_EQ(read_byte(), tape_[0]);
}

TEST_F(Cassette, ProgramLoadsTheTapeThroughTheTrap)
{
    file_put(dir_.file("short.k7"), pattern_bytes(300, 6));
    ASSERT_TRUE(to7_cassette_load(dir_.file("short.k7").c_str()));
    boot("        ORG $E000\n"
         "START   LDS #$9F00\n"
         "        LDX #$A000\n"
         "        LDA #$22\n"            // op 2 with a high bit the ROM leaves set
         "        STA $6029\n"
         "LOOP    JSR $F07C\n"
         "        BCS DONE\n"
         "        STB ,X+\n"
         "        BRA LOOP\n"
         "DONE    STX $9000\n"
         "HALT    BRA HALT\n"
         "        ORG $F07C\n"
         "        FCB $02,$39\n");
    ASSERT_TRUE(step_to("HALT", 20000));
    std::vector<uint8_t> expect = pattern_bytes(300, 6);
    expect.push_back(0xFF);
    for (size_t i = 0; i < expect.size(); i++)
        ASSERT_EQ(peek(int32_t(0xA000 + i)), expect[i]) << i;
    EXPECT_EQ(peek(0x9000) << 8 | peek(0x9001), 0xA000 + 301);
    EXPECT_EQ(peek(STATUS_BYTE), 0x80);
}

TEST_F(Cassette, CounterAndRewind)
{
    EXPECT_EQ(to7_cassette_counter(), 0);         // no tape
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    for (int i = 0; i < 250; i++)
        read_byte();
    EXPECT_EQ(to7_cassette_counter(), 2);
    to7_cassette_seek(0);
    EXPECT_EQ(to7_cassette_counter(), 0);
    EXPECT_EQ(read_byte(), tape_[0]);
    to7_cassette_seek(7);
    EXPECT_EQ(read_byte(), tape_[700]);

    // The counter rounds down: a tape shown at 0 after 50 bytes still
    // rewinds to the start (a soft reset relies on it).
    to7_cassette_seek(0);
    for (int i = 0; i < 50; i++)
        read_byte();
    ASSERT_EQ(to7_cassette_counter(), 0);
    to7_cassette_seek(0);
    EXPECT_EQ(read_byte(), tape_[0]);
    for (int i = 0; i < 50; i++)
        read_byte();
    to7_soft_reset();
    EXPECT_EQ(read_byte(), tape_[0]);
}

TEST_F(Cassette, OtherOperations)
{
    struct { int op; uint8_t status; } cases[] = {
        { 0x01, 0x01 }, { 0x21, 0x01 }, { 0xE1, 0x01 },
        { 0x00, 0x10 }, { 0x03, 0x10 }, { 0x10, 0x10 }, { 0x1F, 0x10 },
    };
    for (auto &c : cases) {
        Mc6809Regs regs{};
        regs.cc = 0xFF;
        *to7_ram_at(STATUS_BYTE) = 0;
        EXPECT_FALSE(request(c.op, &regs)) << c.op;
        EXPECT_EQ(peek(STATUS_BYTE), c.status) << c.op;
        EXPECT_EQ(regs.cc, 0xFE) << "only the carry changes";
    }
}

TEST_F(Cassette, WritesAreRefusedAndTheImageKept)
{
    const timespec mtime = file_mtime(dir_.file("tape.k7"));
    Mc6809Regs regs{};
    regs.b = 0x42;
    EXPECT_TRUE(request(8, &regs));               // no tape
    EXPECT_EQ(peek(STATUS_BYTE), 0x80);
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    for (int i = 0; i < 10; i++)
        read_byte();
    for (int op : { 4, 8, 0x24, 0x28 }) {
        for (uint8_t status : { 0x00, 0x04 }) {
            *to7_ram_at(STATUS_BYTE) = status;
            regs.cc = 0;
            EXPECT_TRUE(request(op, &regs)) << op;
            EXPECT_EQ(peek(STATUS_BYTE), 0x80) << op;
        }
    }
    EXPECT_EQ(read_byte(), tape_[10]);            // the position did not move
    to7_cassette_empty();                         // close, so the file is read as it stands
    EXPECT_EQ(file_bytes(dir_.file("tape.k7")), tape_);
    EXPECT_TRUE(same_time(file_mtime(dir_.file("tape.k7")), mtime)) << "the tape was written to";
}

TEST_F(Cassette, WritableTapeTakesBlocksAndBytes)
{
    to7_set_media_writable(1);
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    ASSERT_EQ(to7_cassette.k7_mode, MEDIA_READ_WRITE);
    Mc6809Regs regs{};
    regs.b = 0x01;
    *to7_ram_at(STATUS_BYTE) = 0;
    EXPECT_FALSE(request(4, &regs));               // ten leader bytes
    EXPECT_EQ(peek(STATUS_BYTE), 0x04);
    EXPECT_FALSE(request(4, &regs));               // already in a block: nothing written
    regs.b = 0x3C;
    EXPECT_FALSE(request(8, &regs));
    EXPECT_EQ(read_byte(), tape_[11]);             // reading after writing
    to7_cassette_empty();
    to7_set_media_writable(0);
    std::vector<uint8_t> expect = tape_;
    for (int i = 0; i < 10; i++)
        expect[i] = 0x01;
    expect[10] = 0x3C;
    EXPECT_EQ(file_bytes(dir_.file("tape.k7")), expect);
}

TEST_F(Cassette, FailedLoadKeepsThePreviousTape)
{
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    for (int i = 0; i < 10; i++)
        read_byte();
    std::filesystem::create_directory(dir_.file("folder.k7"));
    for (const char *name : { "missing.k7", "folder.k7" }) {
        to7_error_text[0] = 0;
        EXPECT_FALSE(to7_cassette_load(dir_.file(name).c_str())) << name;
        EXPECT_STREQ(to7_error_text, "Erreur: ouverture impossible.") << name;
    }
    EXPECT_EQ(read_byte(), tape_[10]);
}

TEST_F(Cassette, WritingSwitchedOnReachesTheTapeInTheDeckAtItsPlace)
{
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    for (int i = 0; i < 500; i++)
        read_byte();
    Mc6809Regs regs{};
    regs.b = 0x99;
    EXPECT_TRUE(request(8, &regs));
    to7_set_media_writable(1);
    EXPECT_EQ(to7_cassette.k7_mode, MEDIA_READ_WRITE);
    EXPECT_FALSE(request(8, &regs));               // byte 500
    EXPECT_EQ(read_byte(), tape_[501]);
    to7_set_media_writable(0);
    EXPECT_EQ(to7_cassette.k7_mode, MEDIA_READ_ONLY);
    EXPECT_TRUE(request(8, &regs));
    EXPECT_EQ(read_byte(), tape_[502]);
    to7_cassette_empty();
    std::vector<uint8_t> expect = tape_;
    expect[500] = 0x99;
    EXPECT_EQ(file_bytes(dir_.file("tape.k7")), expect);
}

// A write the card cannot take (here a file-size limit at the tape's end)
// answers the failure as a write error (0x82), and the image keeps its
// length and bytes; a block start stopped midway leaves none of its
// leader behind.
TEST_F(Cassette, AFailedWriteLeavesTheTapeAsItWas)
{
    to7_set_media_writable(1);
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    while (read_byte() >= 0) {}
    to7_cassette_seek(10);                         // to the end: counter 10 is byte 1000
    Mc6809Regs regs{};
    regs.b = 0x01;
    {
        FullDisk full(rlim_t(tape_.size() + 4));
        *to7_ram_at(STATUS_BYTE) = 0;
        EXPECT_TRUE(request(4, &regs));
        EXPECT_EQ(peek(STATUS_BYTE), 0x82);
        FullDisk none(rlim_t(tape_.size()));
        EXPECT_TRUE(request(8, &regs));
        EXPECT_EQ(peek(STATUS_BYTE), 0x82);
    }
    EXPECT_EQ(file_bytes(dir_.file("tape.k7")), tape_);
    EXPECT_FALSE(request(8, &regs));               // room again: the byte goes on the end
    to7_cassette_empty();
    to7_set_media_writable(0);
    std::vector<uint8_t> expect = tape_;
    expect.push_back(0x01);
    EXPECT_EQ(file_bytes(dir_.file("tape.k7")), expect);
}

// A tape wound past its end (the counter set beyond it) takes no write
// there: a write grows a tape by its own bytes, never by a hole.
TEST_F(Cassette, AWritePastTheTapesEndIsRefusedAndGrowsNothing)
{
    to7_set_media_writable(1);
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str()));
    Mc6809Regs regs{};
    regs.b = 0x42;
    for (int op : { 4, 8 }) {
        SCOPED_TRACE(op);
        to7_cassette_seek(int(tape_.size() / 100) + 5);
        *to7_ram_at(STATUS_BYTE) = 0;
        EXPECT_TRUE(request(op, &regs));
        EXPECT_EQ(peek(STATUS_BYTE), 0x82);
        EXPECT_EQ(file_bytes(dir_.file("tape.k7")), tape_);
    }
    to7_cassette_empty();
    to7_set_media_writable(0);
}

TEST_F(Cassette, AZippedTapeIsNeverWritten)
{
    to7_set_media_writable(1);
    zip_put(dir_.file("tape.zip"), { { "tape.k7", tape_ } });
    std::vector<uint8_t> archive = file_bytes(dir_.file("tape.zip"));
    ASSERT_TRUE(to7_cassette_load(dir_.file("tape.zip").c_str()));
    EXPECT_EQ(to7_cassette.k7_mode, MEDIA_READ_ONLY);
    Mc6809Regs regs{};
    regs.b = 0x42;
    EXPECT_TRUE(request(8, &regs));
    EXPECT_TRUE(request(4, &regs));
    EXPECT_EQ(read_byte(), tape_[0]);
    to7_cassette_empty();
    to7_set_media_writable(0);
    EXPECT_EQ(file_bytes(dir_.file("tape.zip")), archive);
}

TEST_F(Cassette, FailingMediumAnswersEveryReadWithTheCarry)
{
    // The medium fails under a tape being read: the image's descriptor now
    // leads to a directory, so the next read from the device fails.
    const std::vector<uint8_t> tape = pattern_bytes(20000, 7);
    file_put(dir_.file("long.k7"), tape);
    ASSERT_TRUE(to7_cassette_load(dir_.file("long.k7").c_str()));
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(read_byte(), tape[size_t(i)]);
    int folder = open(dir_.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_GE(dup2(folder, fileno(to7_cassette.k7_file)), 0);
    close(folder);

    size_t read = 10;
    while (read < tape.size() && read_byte() == tape[read])   // what was buffered before
        read++;
    ASSERT_LT(read, tape.size()) << "the failure shows before the tape's end";
    for (int i = 0; i < 3; i++) {
        *to7_ram_at(STATUS_BYTE) = 0;
        EXPECT_EQ(read_byte(), -1) << i;
        EXPECT_EQ(peek(STATUS_BYTE), 0x80) << i;
    }
    to7_cassette_seek(0);                         // tried again: still no medium
    EXPECT_EQ(read_byte(), -1);
}
