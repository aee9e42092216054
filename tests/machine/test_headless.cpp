// Headless runner: boots an assembled ROM from a scratch directory, holds
// a key for some frames and writes the picture and the sound; bad options
// and a missing ROM fail cleanly without leaving output files.
#include "tests/machine/machine_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/png_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Shows key A (row 5, bit 0x20) as the first 8 pixels of the picture and
// sets the DAC to 0x3F once, at start.
const char *const HEADLESS_ROM =
    "START   LDS #$9000\n"
    "        LDA #$FF\n        STA $E7C2\n        STA $E7CD\n"    // MC6846 ddr, game ddr_b
    "        LDA #$04\n        STA $E7CF\n"
    "        LDA #$3F\n        STA $E7CD\n"                     // one sound change
    "        CLR $E7C3\n        LDA #$C8\n        STA $4000\n"  // colour: red on black
    "        LDA #$01\n        STA $E7C3\n"                     // form plane
    "        CLR $E7CA\n        CLR $E7C8\n        LDA #$04\n        STA $E7CA\n"
    "        CLR $E7CB\n        LDA #$FF\n        STA $E7C9\n"
    "        LDA #$04\n        STA $E7CB\n"
    "LOOP    LDA #$05\n        STA $E7C9\n"
    "        LDA $E7C8\n        COMA\n        ANDA #$20\n"
    "        BEQ SHOW\n        LDA #$FF\n"
    "SHOW    STA $4000\n        BRA LOOP\n";

int run_headless(const std::string &arguments)
{
    std::string command = std::string(TO7_HEADLESS_PATH) + " " + arguments + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Headless : public ::testing::Test {
protected:
    void SetUp() override { write_system_rom(dir_, HEADLESS_ROM); }
    TempDir dir_;
};

}  // namespace

TEST_F(Headless, HeldKeyShowsInThePictureAndTheSoundIsCollected)
{
    std::string png = dir_.file("out.png"), wav = dir_.file("out.wav");
    ASSERT_EQ(run_headless("--rom-dir " + dir_.file("") + " --frames 6 --key 2:40:10 --png " + png +
                           " --wav " + wav), 0);

    RgbImage image;
    ASSERT_TRUE(read_png_rgb(png, &image));
    ASSERT_EQ(image.w, 320);
    ASSERT_EQ(image.h, 200);
    const std::vector<uint8_t> &rgb = image.rgb;
    for (int x = 0; x < 8; x++) {                          // key held: red foreground
        EXPECT_EQ(rgb[x * 3 + 0], 255) << x;
        EXPECT_EQ(rgb[x * 3 + 1], 0) << x;
        EXPECT_EQ(rgb[x * 3 + 2], 0) << x;
    }
    EXPECT_EQ(rgb[8 * 3], 0);                              // never written: black

    std::vector<uint8_t> sound = file_bytes(wav);
    ASSERT_EQ(sound.size(), 44u + 6 * 441);
    EXPECT_EQ(std::string(sound.begin(), sound.begin() + 4), "RIFF");
    EXPECT_EQ(sound[24] | sound[25] << 8, 22050);
    // The monitor sets the sound output once at its start and never again:
    // every frame holds that level to its end, so the file is one level
    // throughout (silence), with no drop between frames.
    for (size_t i = 44; i < sound.size(); i++)
        ASSERT_EQ(sound[i], sound[44]) << i;
}

TEST_F(Headless, ReleasedKeyAndBadInvocationsFailCleanly)
{
    std::string png = dir_.file("released.png");
    ASSERT_EQ(run_headless("--rom-dir " + dir_.file("") + " --frames 4 --key 0:40:1 --png " + png), 0);
    RgbImage image;
    ASSERT_TRUE(read_png_rgb(png, &image));
    EXPECT_EQ(image.rgb[0], 0);                                  // released: background black

    static const struct { const char *arguments; int status; } CASES[] = {
        { "--frames",                 2 },
        { "--frames -1",              2 },
        { "--frames 12x",             2 },
        { "--key 1:81:1",             2 },
        { "--key 1:40",               2 },
        { "--key 1:40:0",             2 },
        { "--what",                   2 },
        { "--rom-dir /nonexistent/x", 1 },
        { "--cart /nonexistent.m7",   1 },
    };
    for (const auto &c : CASES) {
        std::string out = dir_.file("bad.png");
        std::string args = c.arguments;
        if (args.rfind("--rom-dir", 0) != 0)
            args = "--rom-dir " + dir_.file("") + " " + args;
        EXPECT_EQ(run_headless(args + " --png " + out), c.status) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
    }
    EXPECT_EQ(run_headless("--rom-dir " + dir_.file("") + " --png /nonexistent/dir/x.png"), 1);
}

TEST_F(Headless, StateSavedInOneRunResumesInAnother)
{
    // The key held when the state is saved stays held in the run that
    // loads it, though that run presses nothing.
    std::string state = dir_.file("s.stz"), a = dir_.file("a.png"), b = dir_.file("b.png");
    ASSERT_EQ(run_headless("--rom-dir " + dir_.file("") + " --frames 6 --key 1:40:20 --save-state 3:" +
                           state + " --png " + a), 0);
    ASSERT_EQ(run_headless("--rom-dir " + dir_.file("") + " --frames 6 --load-state 4:" + state +
                           " --png " + b), 0);
    EXPECT_EQ(file_bytes(a), file_bytes(b));
}

TEST_F(Headless, MediaOptionsInsertOrFailCleanly)
{
    dir_.write("tape.k7", std::vector<uint8_t>(100, 0x01));
    EXPECT_EQ(run_headless("--rom-dir " + dir_.file("") + " --frames 1 --k7 " + dir_.file("tape.k7")), 0);

    static const struct { const char *arguments; int status; } CASES[] = {
        { "--disk 4:x.sap",                  2 },
        { "--disk 0:",                       2 },
        { "--save-state x:s.stz",            2 },
        { "--k7 /nonexistent.k7",            1 },
        { "--disk 1:/nonexistent.sap",       1 },
        { "--load-state 0:/nonexistent.stz", 1 },
    };
    for (const auto &c : CASES) {
        std::string out = dir_.file("bad.png");
        EXPECT_EQ(run_headless("--rom-dir " + dir_.file("") + " " + c.arguments + " --png " + out), c.status)
            << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
    }
}
