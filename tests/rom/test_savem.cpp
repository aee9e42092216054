// SAVEM: memory saved as a machine-code file on the tape, in the blocks of
// every TO tape, loads back with LOADM into a fresh machine byte for byte;
// a tape the machine keeps read-only answers write-protected and its file
// is not touched; wrong arguments and ranges are refused before anything
// is written. A state can make a SAVEM write only a tape inside the media
// folders, and a write the host refuses leaves the tape as it was and says
// why.
#include "tests/rom/rom_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/full_disk.h"
#include "tools/to7-k7/k7.h"

namespace {

constexpr int32_t FIRST = 0x7000, LAST = 0x72FF;   // 768 bytes: six data blocks and a bit

class RomSavemTest : public RomTest {
protected:
    void TearDown() override { to7_set_media_writable(0); }
    void insert(const std::vector<uint8_t> &tape) {
        dir_.write("tape.k7", tape);
        ASSERT_TRUE(to7_cassette_load(dir_.file("tape.k7").c_str())) << to7_error_text;
    }
    std::vector<uint8_t> memory(int32_t from, int32_t to) const {
        std::vector<uint8_t> bytes;
        for (int32_t a = from; a <= to; a++) bytes.push_back(peek(a));
        return bytes;
    }
    void fill_pattern() {
        for (int32_t a = FIRST; a <= LAST; a++) poke(a, uint8_t(a * 13 + (a >> 8)));
    }
    TempDir dir_;
};

}  // namespace

TEST_F(RomSavemTest, ATapeFileSavedLoadsBackInAFreshMachine) {
    to7_set_media_writable(1);
    insert({});
    fill_pattern();
    const std::vector<uint8_t> saved = memory(FIRST, LAST);
    std::string screen = run_command("SAVEM\"PATTERN.BIN\",7000,72FF,7010");
    EXPECT_NE(screen.find("Saved"), std::string::npos) << screen;

    // The tape holds what the tape tool reads as that very file.
    std::vector<std::string> problems;
    std::vector<K7Block> blocks = k7_scan(file_bytes(dir_.file("tape.k7")), problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(blocks.size(), 9u);                           // header, 7 data, end
    for (const K7Block &b : blocks) EXPECT_TRUE(b.checksum_ok);
    EXPECT_EQ(std::string(blocks[0].data.begin(), blocks[0].data.begin() + 11), "PATTERN BIN");
    EXPECT_EQ(blocks[0].data.size(), 20u);
    EXPECT_EQ(blocks[0].data[11], 2) << "machine code";
    EXPECT_EQ(blocks[1].data.size(), 128u);
    EXPECT_EQ(blocks[8].type, 0xFF);

    // A fresh machine, the memory wiped: LOADM brings every byte back.
    to7_set_media_writable(0);
    SetUp();
    for (int32_t a = FIRST; a <= LAST; a++) poke(a, 0);
    insert(file_bytes(dir_.file("tape.k7")));
    screen = run_command("LOADM\"PATTERN\"");
    EXPECT_NE(screen.find("Loaded, start $7010"), std::string::npos) << screen;
    EXPECT_EQ(memory(FIRST, LAST), saved);
}

TEST_F(RomSavemTest, AReadOnlyTapeAnswersWriteProtectedAndStaysAsItWas) {
    insert({ 0xFF, 0xFF, 0x01, 0x3C, 0x10 });
    struct stat before {};
    ASSERT_EQ(stat(dir_.file("tape.k7").c_str(), &before), 0);
    fill_pattern();
    std::string screen = run_command("SAVEM\"PATTERN\",7000,72FF");
    EXPECT_NE(screen.find("Tape write-protected"), std::string::npos) << screen;
    struct stat after {};
    ASSERT_EQ(stat(dir_.file("tape.k7").c_str(), &after), 0);
    EXPECT_EQ(file_bytes(dir_.file("tape.k7")), (std::vector<uint8_t>{ 0xFF, 0xFF, 0x01, 0x3C, 0x10 }));
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(RomSavemTest, WrongArgumentsAreRefusedBeforeAnythingIsWritten) {
    to7_set_media_writable(1);
    insert({});
    const struct { const char *line, *answer; } cases[] = {
        { "SAVEM\"\",7000,7010",       "Bad file name" },
        { "SAVEM",                     "Bad file name" },
        { "SAVEM\"A\",7000",           "Syntax error" },
        { "SAVEM\"A\",7000,7010,",     "Syntax error" },
        { "SAVEM\"A\",7000,7010 X",    "Syntax error" },
        // The end below the start, or the range into registers and ROM
        // (0000-FFFF would wrap its length and go round 64 KB).
        { "SAVEM\"A\",7010,7000",      "Address range not allowed" },
        { "SAVEM\"A\",0000,FFFF",      "Address range not allowed" },
        { "SAVEM\"A\",DFF0,E000",      "Address range not allowed" },
        { "SAVEM\"A\",E7C0,E7C8",      "Address range not allowed" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        run_command("CLS");
        std::string screen = run_command(c.line);
        EXPECT_NE(screen.find(c.answer), std::string::npos) << screen;
    }
    EXPECT_TRUE(file_bytes(dir_.file("tape.k7")).empty());
}

// ---- Where a SAVEM may write, and what a failed one leaves ----------------

namespace {

// The program's directory for the states: media in its k7/ go back as
// they were, media elsewhere read-only.
class RomSavemStateTest : public RomSavemTest {
protected:
    void SetUp() override {
        RomSavemTest::SetUp();
        mkdir(dir_.file("home").c_str(), 0755);
        mkdir(dir_.file("home/k7").c_str(), 0755);
        mkdir(dir_.file("outside").c_str(), 0755);
        to7_set_media_home(dir_.file("home").c_str());
    }
    void TearDown() override {
        to7_set_media_home(nullptr);
        RomSavemTest::TearDown();
    }
};

}  // namespace

// A state naming a file outside the media folders (a start-up file of the
// shell, say) puts it back read-only even with writing on: the SAVEM the
// program then runs is answered write-protected and the file keeps every
// byte. The same state naming a tape inside k7/ writes it.
TEST_F(RomSavemStateTest, AStateCanWriteOnlyATapeInsideTheMediaFolders) {
    const std::vector<uint8_t> profile = { 'e', 'x', 'p', 'o', 'r', 't', ' ', 'A', '=', '1', '\n' };
    const struct { const char *where; std::string tape; bool written; } cases[] = {
        { "outside", dir_.file("outside/.profile"), false },
        { "in k7/",  dir_.file("home/k7/tape.k7"),  true },
    };
    to7_set_media_writable(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        file_put(c.tape, profile);
        ASSERT_TRUE(to7_cassette_load(c.tape.c_str()));
        ASSERT_TRUE(to7_save_snapshot(dir_.file("planted.stz").c_str()));
        insert({});                                // another tape, then the state
        ASSERT_TRUE(to7_load_snapshot(dir_.file("planted.stz").c_str()));
        EXPECT_EQ(to7_cassette_inserted(), c.tape);
        EXPECT_EQ(to7_state_media_result().read_only, c.written ? 0 : 1);
        fill_pattern();
        std::string screen = run_command("SAVEM\"PATTERN\",7000,72FF");
        if (c.written) {
            EXPECT_NE(screen.find("Saved"), std::string::npos) << screen;
            EXPECT_GT(file_bytes(c.tape).size(), profile.size());
        } else {
            EXPECT_NE(screen.find("Tape write-protected"), std::string::npos) << screen;
            EXPECT_EQ(file_bytes(c.tape), profile);
        }
    }
}

// A tape write that fails midway (here a file-size limit, as a quota
// gives) puts the tape back as it was where the file began, the earlier
// file on it untouched, and says it was a write error.
TEST_F(RomSavemTest, AFailedTapeWriteLeavesTheTapeAsItWasAndSaysWhy) {
    to7_set_media_writable(1);
    insert({});
    fill_pattern();
    ASSERT_NE(run_command("SAVEM\"FIRST\",7000,72FF").find("Saved"), std::string::npos);
    const std::vector<uint8_t> first = file_bytes(dir_.file("tape.k7"));
    std::string screen;
    {
        FullDisk full(rlim_t(first.size() + 300));   // the header and a block or two
        screen = run_command("SAVEM\"SECOND\",7000,72FF");
    }
    EXPECT_NE(screen.find("Write error, tape unchanged"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("write-protected"), std::string::npos) << screen;
    EXPECT_EQ(file_bytes(dir_.file("tape.k7")), first);
    screen = run_command("SAVEM\"SECOND\",7000,72FF");
    EXPECT_NE(screen.find("Saved"), std::string::npos) << "room again: " << screen;
}

// On a file system that is really full (a small tmpfs, which only root
// can mount), the SAVEM says the disk is full and the tape is as before,
// the bytes it had overwritten put back.
TEST_F(RomSavemTest, ASaveOntoAFullFileSystemSaysDiskFullAndKeepsTheTape) {
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    std::string mnt = dir_.file("tmpfs");
    mkdir(mnt.c_str(), 0755);
    if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=32k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
    std::string tape = mnt + "/tape.k7";
    std::vector<uint8_t> before(4000);
    for (size_t i = 0; i < before.size(); i++) before[i] = uint8_t(i * 7);
    file_put(tape, before);
    {
        std::ofstream filler(mnt + "/filler", std::ios::binary);
        std::string block(1024, 'f');
        while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush()) {}
    }
    to7_set_media_writable(1);
    ASSERT_TRUE(to7_cassette_load(tape.c_str()));
    for (int counter : { 0, 40 }) {                // over the tape's bytes, then past its end
        SCOPED_TRACE(counter);
        to7_cassette_seek(counter);
        fill_pattern();
        std::string screen = run_command("SAVEM\"BIG\",7000,8FFF");
        EXPECT_NE(screen.find("Disk full, tape unchanged"), std::string::npos) << screen;
        EXPECT_EQ(file_bytes(tape), before);
    }
    insert({});
    umount2(mnt.c_str(), MNT_DETACH);
}
