// Boot: the banner and prompt after one second, the picture against a
// golden image, and the difference between a cold and a warm start.
#include "tests/rom/rom_fixture.h"

#include <cstdlib>

namespace {

const char *GOLDEN_BOOT = TO7_GOLDEN_DIR "/boot.png";

TEST_F(RomTest, ColdBootShowsBannerAndPromptWithinOneSecond) {
    std::string text = screen_text();
    EXPECT_EQ(screen_row(0), "TO7/70 Free Monitor  version 1.0") << text;
    EXPECT_TRUE(screen_has("free ROM")) << text;
    EXPECT_TRUE(screen_has("Type HELP")) << text;
    EXPECT_TRUE(screen_has("Cold start")) << text;
    EXPECT_FALSE(screen_has("Warm start")) << text;
    EXPECT_EQ(screen_row(cursor_row()), ">") << text;
    EXPECT_EQ(cursor_col(), 2);
}

// The picture of the boot screen, frame buffer against a committed PNG.
TEST_F(RomTest, BootPictureMatchesGolden) {
    if (std::getenv("TO7_UPDATE_GOLDEN")) {
        ASSERT_TRUE(rom_write_png(GOLDEN_BOOT));
        GTEST_SKIP() << "golden image rewritten: " << GOLDEN_BOOT;
    }
    std::vector<uint8_t> golden;
    ASSERT_TRUE(rom_read_png(GOLDEN_BOOT, golden)) << "cannot read " << GOLDEN_BOOT;
    std::vector<uint8_t> actual = rom_frame_rgb();
    size_t differing = 0;
    for (size_t i = 0; i < actual.size(); i += 3)
        if (actual[i] != golden[i] || actual[i + 1] != golden[i + 1] || actual[i + 2] != golden[i + 2])
            differing++;
    if (differing) {
        const char *dump = "/tmp/rom_boot_actual.png";
        rom_write_png(dump);
        ADD_FAILURE() << differing << " pixels differ from " << GOLDEN_BOOT << "; this run's picture is in "
                      << dump << ". If the change is intended, regenerate with: "
                      << "TO7_UPDATE_GOLDEN=1 ./rom_tests --gtest_filter=RomTest.BootPictureMatchesGolden";
    }
}

// A processor reset alone is a warm start: the user RAM survives and the
// banner says so. A cold reset clears the user RAM.
TEST_F(RomTest, SoftResetWarmStartsAndKeepsRamColdResetClearsIt) {
    poke(0x8000, 0x5A);
    poke(0xDFFF, 0xA5);
    to7_soft_reset();
    run_frames(50);
    EXPECT_TRUE(screen_has("Warm start")) << screen_text();
    EXPECT_FALSE(screen_has("Cold start"));
    EXPECT_EQ(peek(0x8000), 0x5A);
    EXPECT_EQ(peek(0xDFFF), 0xA5);
    EXPECT_EQ(screen_row(cursor_row()), ">");

    to7_cold_reset();
    run_frames(50);
    EXPECT_TRUE(screen_has("Cold start")) << screen_text();
    EXPECT_EQ(peek(0x8000), 0);
    EXPECT_EQ(peek(0xDFFF), 0);
}

// The cursor is drawn by inverting its cell: it must come and go.
TEST_F(RomTest, CursorBlinks) {
    constexpr int FORM_PLANE = 0x2000;       // in RAM bank 0, after the colour plane
    int offset = cursor_row() * 320 + cursor_col();
    bool seen_on = false, seen_off = false;
    for (int i = 0; i < 60 && !(seen_on && seen_off); i++) {
        run_frames(1);
        uint8_t form = to7_mem.ram[0][FORM_PLANE + offset];
        if (form == 0xFF) seen_on = true;
        if (form == 0x00) seen_off = true;
    }
    EXPECT_TRUE(seen_on);
    EXPECT_TRUE(seen_off);
}

}  // namespace
