// The monitor's disk commands end to end, typed as a user types them:
// DIR of the shipped demo disk, the same program run from disk and from
// tape, the choice between disk and tape, and every failure with its
// message, after which the monitor must still answer.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/romdisk/romdisk_fixture.h"
#include "tests/support/png_file.h"
#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"

namespace {

std::string shipped(const std::string &name) { return std::string(TO7_DIST_DIR) + "/" + name; }

constexpr int32_t MARK = 0x9F00;

// A tape whose one program writes `value` at MARK and waits.
std::vector<uint8_t> marking_tape(uint8_t value)
{
    AsmResult result = asm6809_assemble("        ORG     $A000\n"
                                        "START   LDA     #" + std::to_string(value) + "\n"
                                        "        STA     $9F00\n"
                                        "DONE    BRA     DONE\n");
    EXPECT_TRUE(result.ok);
    K7File file;
    file.name = "MARKER";
    std::string error;
    EXPECT_TRUE(k7_machine_code({ K7Segment{ result.origin, result.bytes } }, result.origin, file.data, error));
    std::vector<uint8_t> tape;
    EXPECT_TRUE(k7_append_file(tape, file, error)) << error;
    return tape;
}

class DiskCommandTest : public RomDiskTest {
protected:
    void SetUp() override
    {
        RomDiskTest::SetUp();
        showcase_ = symbol_file_read(std::string(TO7_DEMO_SYMBOLS_DIR) + "/showcase.sym");
        ASSERT_FALSE(showcase_.empty());
    }

    // Back to a freshly booted machine within one test.
    void reboot()
    {
        RomDiskTest::TearDown();
        RomDiskTest::SetUp();
    }

    void insert_tape(const std::vector<uint8_t> &tape)
    {
        std::string path = dir_.file("tape.k7");
        file_put(path, tape);
        ASSERT_TRUE(to7_cassette_load(path.c_str())) << to7_error_text;
    }

    // Types the command, then keeps the frame buffer of each of the
    // show-case's first pictures and its bytes in memory.
    struct Run {
        std::vector<std::vector<uint16_t>> frames;
        std::vector<uint8_t> memory;
    };
    Run run_showcase(const std::string &command)
    {
        Run run;
        int32_t frames = showcase_.at("FRAMES");
        poke(frames, 0);
        poke(frames + 1, 0);
        type_text(command + "\n");
        for (int i = 0; i < 1500 && run.frames.size() < 4; i++) {
            run_frames(1);
            if (peek16(frames) == run.frames.size() + 2)
                run.frames.emplace_back(to7_frame_buffer, to7_frame_buffer + TO7_SCREEN_W * TO7_SCREEN_H);
        }
        for (int32_t a = showcase_.at("START"); a < showcase_.at("CODEEND"); a++) run.memory.push_back(peek(a));
        return run;
    }

    void expect_monitor_alive()
    {
        run_command("DUMP A000");
        EXPECT_TRUE(screen_has("A000:")) << screen_text();
    }

    std::map<std::string, int32_t> showcase_;
};

// The lines DIR must print for an image, built from the image itself.
std::vector<std::string> dir_lines(const SapDisk &disk)
{
    static const char *const TYPES[] = { "BASIC", "DATA ", "CODE ", "TEXT " };
    std::vector<SapFileInfo> files;
    EXPECT_EQ(sapfs_list(disk, &files), "");
    std::vector<std::string> lines = { "Name     Ext Type  Mode  Bytes" };
    for (const SapFileInfo &f : files) {
        std::string name = f.name.substr(0, f.name.find('.'));
        std::string ext = f.name.find('.') == std::string::npos ? "" : f.name.substr(f.name.find('.') + 1);
        char line[64];
        std::snprintf(line, sizeof line, "%-8s %-3s %s %s %6ld", name.c_str(), ext.c_str(), TYPES[f.type],
                      f.flag ? "ASC " : "BIN ", f.size);
        lines.push_back(line);
    }
    lines.push_back(std::to_string(files.size()) + " files, " +
                    std::to_string(long(sapfs_free_blocks(disk)) * SAPFS_BLOCK_FILE_BYTES) + " bytes free");
    return lines;
}

TEST_F(DiskCommandTest, DirOfTheShippedDiskListsExactlyItsFiles)
{
    SapDisk disk;
    ASSERT_EQ(sapfs_load(shipped("disk/demo.sap").c_str(), &disk), "");
    ASSERT_TRUE(to7_disk_load(0, shipped("disk/demo.sap").c_str()));
    run_command("DIR");
    std::vector<std::string> rows = rows_since("DIR");
    ASSERT_FALSE(rows.empty());
    rows.pop_back();                               // the next prompt
    std::vector<std::string> expected = dir_lines(disk);
    EXPECT_EQ(rows, expected) << screen_text();
    EXPECT_EQ(expected.size(), 4u) << "the show-case and the key tester";
}

TEST_F(DiskCommandTest, ShowcaseFromDiskAndFromTapeGiveTheSameBytesAndPictures)
{
    ASSERT_TRUE(to7_disk_load(0, shipped("disk/demo.sap").c_str()));
    Run disk = run_showcase("RUN\"SHOWCASE\"");
    ASSERT_EQ(disk.frames.size(), 4u) << screen_text();

    reboot();
    ASSERT_TRUE(to7_cassette_load(shipped("k7/demo.k7").c_str()));
    Run tape = run_showcase("LOADM\"CASS:\",,R");
    ASSERT_EQ(tape.frames.size(), 4u) << screen_text();

    EXPECT_EQ(disk.memory, tape.memory);
    for (size_t i = 0; i < disk.frames.size(); i++)
        EXPECT_TRUE(disk.frames[i] == tape.frames[i]) << "picture " << i + 2 << " differs";
    // The pictures are the show-case's: they change from one to the next.
    EXPECT_FALSE(disk.frames[0] == disk.frames[1]);
}

TEST_F(DiskCommandTest, NamesGoToTheDiskWhenOneIsInTheDriveAndCassToTheTape)
{
    const struct { const char *command; bool disk; bool tape; bool from_disk; } CASES[] = {
        // command                      disk   tape   loads from the disk
        { "RUN\"\"",                    true,  true,  true },
        { "RUN\"\"",                    false, true,  false },
        { "LOADM\"CASS:\",,R",          true,  true,  false },
        { "RUN\"CASS:MARKER\"",         true,  true,  false },
        { "LOADM\"KEYTEST\",,R",        true,  false, true },
        { "LOADM\"KEYTEST.BIN\",,R",    true,  false, true },
        { "LOADM\"0:KEYTEST\",,R",      true,  false, true },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(std::string(c.command) + (c.disk ? " with a disk" : ""));
        reboot();
        poke(MARK, 0);
        if (c.disk) {
            ASSERT_TRUE(to7_disk_load(0, shipped("disk/demo.sap").c_str()));
        }
        if (c.tape) {
            insert_tape(marking_tape(0x5A));
        }
        type_text(std::string(c.command) + "\n");
        run_frames(100);
        if (c.from_disk) {
            EXPECT_EQ(peek(MARK), 0);
            EXPECT_TRUE(screen_has("KEYBOARD AND JOYSTICK TESTER") || screen_has("TO7/70 SHOW-CASE"))
                << screen_text();
        } else {
            EXPECT_EQ(peek(MARK), 0x5A) << screen_text();
        }
    }
}

enum class Trouble { NONE, CRC_IN_SHOWCASE, DIRECTORY_CUT, EMPTY_DRIVE, NO_DISK_ROM };

TEST_F(DiskCommandTest, EveryDiskFailureGetsItsMessageAndTheMonitorGoesOn)
{
    const struct { const char *what; Trouble trouble; const char *command; const char *message; } CASES[] = {
        { "CRC error",        Trouble::CRC_IN_SHOWCASE, "RUN\"SHOWCASE\"",       "Disk CRC error" },
        { "directory cut",    Trouble::DIRECTORY_CUT,   "DIR",                   "Disk sector unreadable or missing" },
        { "cut, load",        Trouble::DIRECTORY_CUT,   "LOADM\"SHOWCASE\",,R",  "Disk sector unreadable or missing" },
        { "empty drive",      Trouble::EMPTY_DRIVE,     "DIR",                   "No disk in drive 0" },
        { "empty, disk named", Trouble::EMPTY_DRIVE,    "LOADM\"0:SHOWCASE\",,R", "No disk in drive 0" },
        { "name not there",   Trouble::NONE,            "LOADM\"NOSUCH\",,R",    "File not found on the disk" },
        { "wrong extension",  Trouble::NONE,            "RUN\"SHOWCASE.BAS\"",   "File not found on the disk" },
        { "no disk ROM, DIR", Trouble::NO_DISK_ROM,     "DIR",                   "No disk support in this ROM" },
        { "no disk ROM, 0:",  Trouble::NO_DISK_ROM,     "RUN\"0:SHOWCASE\"",     "No disk support in this ROM" },
        { "no disk ROM, tape", Trouble::NO_DISK_ROM,    "RUN\"SHOWCASE\"",       "No tape in the recorder" },
    };
    SapDisk demo;
    ASSERT_EQ(sapfs_load(shipped("disk/demo.sap").c_str(), &demo), "");
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        reboot();
        SapDisk disk = demo;
        std::string path = dir_.file("trouble.sap");
        switch (c.trouble) {
        case Trouble::CRC_IN_SHOWCASE:           // SHOWCASE.BIN starts in block 0
            disk.bytes[sap_record_offset(0, 3) + SAP_REC_CRC + 1] ^= 0x40;
            break;
        case Trouble::DIRECTORY_CUT:
            disk.bytes.resize(sap_record_offset(20, 3));
            break;
        default:
            break;
        }
        if (c.trouble != Trouble::EMPTY_DRIVE) {
            // A cut image is cut on the host once in the drive, which takes
            // only whole images; the next sector access sees the cut.
            const SapDisk &inserted = c.trouble == Trouble::DIRECTORY_CUT ? demo : disk;
            file_put(path, inserted.bytes);
            ASSERT_TRUE(to7_disk_load(0, path.c_str()));
            std::filesystem::resize_file(path, disk.bytes.size());
        }
        // Romset 4 leaves the disk ROM's area empty but for the traps.
        uint8_t signature[4];
        std::memcpy(signature, to7_mem.rom, 4);
        if (c.trouble == Trouble::NO_DISK_ROM) std::memset(to7_mem.rom, 0, 4);
        run_command(c.command);
        std::vector<std::string> rows = rows_since(c.command);
        std::memcpy(to7_mem.rom, signature, 4);
        ASSERT_GE(rows.size(), 2u) << screen_text();
        EXPECT_EQ(rows[rows.size() - 2], c.message) << screen_text();
        if (c.trouble != Trouble::EMPTY_DRIVE) {
            EXPECT_EQ(file_bytes(path), disk.bytes) << "the image changed";
        }
        expect_monitor_alive();
    }
}

// The road a user takes, in the headless runner with the shipped files
// only, on the bare monitor whose commands it types: the show-case
// started from the demo disk and from the demo tape
// shows the same picture but for its frame counter (row 1), which counts
// from a start that the longer tape command puts later.
TEST_F(DiskCommandTest, HeadlessRunnerRunsTheShowcaseFromDiskAndTape)
{
    const struct { const char *media; const char *command; } ROADS[] = {
        { "--disk 0:disk/demo.sap", "RUN\"SHOWCASE\"\\n" },
        { "--k7 k7/demo.k7",        "LOADM\"CASS:\",,R\\n" },
    };
    std::vector<std::vector<uint8_t>> pictures;
    for (const auto &road : ROADS) {
        SCOPED_TRACE(road.media);
        std::string png = dir_.file("road.png");
        std::string command = std::string("cd ") + TO7_DIST_DIR + " && " + TO7_HEADLESS_PATH + " --no-cart " + road.media +
                              " --type '100:" + road.command + "' --frames 400 --png " + png + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        RgbImage image;
        ASSERT_TRUE(read_png_rgb(png, &image));
        std::vector<uint8_t> &rgb = image.rgb;
        ASSERT_EQ(rgb.size(), size_t(TO7_SCREEN_W * TO7_SCREEN_H * 3));
        // The play area's paper is black where the monitor's is blue.
        size_t middle = (100 * TO7_SCREEN_W + 40) * 3;
        EXPECT_EQ(rgb[middle] + rgb[middle + 1] + rgb[middle + 2], 0);
        rgb.erase(rgb.begin() + 8 * TO7_SCREEN_W * 3, rgb.begin() + 16 * TO7_SCREEN_W * 3);
        pictures.push_back(rgb);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

}  // namespace
