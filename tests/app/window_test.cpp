// The desktop window of the real program on an Xvfb of its own (a
// 1280 x 1024 24-bit screen, answering before the program starts): the
// default 3x window with every picture pixel a 3 x 3 block, the PC
// keyboard typing HELP and Return into the free monitor, which prints its
// help text, and F11 making it fullscreen at 4x, centred. Skipped when
// Xvfb or the X tools are not installed.
#include "program_dir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

namespace {

// Pixels of the scaled picture that differ from the picture's top-left
// colour (the screen's background), counted on the machine's pixels.
int ink_pixels(const Shot &s, int scale, int left, int top)
{
    const uint8_t *bg = s.at(left + 0, top + 20 * scale);
    int n = 0;
    for (int y = 20; y < 220; y++)
        for (int x = 0; x < 320; x++) {
            const uint8_t *p = s.at(left + x * scale, top + y * scale);
            n += p[0] != bg[0] || p[1] != bg[1] || p[2] != bg[2];
        }
    return n;
}

// Every machine pixel is a scale x scale block of one colour.
int broken_blocks(const Shot &s, int scale, int left, int top)
{
    int bad = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            const uint8_t *c = s.at(left + x * scale, top + y * scale);
            for (int dy = 0; dy < scale; dy++)
                for (int dx = 0; dx < scale; dx++) {
                    const uint8_t *p = s.at(left + x * scale + dx, top + y * scale + dy);
                    bad += p[0] != c[0] || p[1] != c[1] || p[2] != c[2];
                }
        }
    return bad;
}

TEST(Window, ScaledWindowTypingHelpAndFullscreen)
{
    for (const char *tool : { "Xvfb", "xdotool", "import" })
        if (!tool_available(tool))
            GTEST_SKIP() << tool << " is not installed";
    if (!std::filesystem::exists(std::string(TO7_DIST_DIR) + "/to770.rom"))
        GTEST_SKIP() << "no free ROM in the build";
    XServer x("1280x1024x24");
    std::string why;
    ASSERT_TRUE(x.start(&why)) << why;
    ProgramDir dir(ProgramDirOptions{ true, false, true });
    std::string script = dir.file("run.sh");
    {
        std::ofstream out(script);
        out << window_script_start(dir.path(), dir.program())
            << "sleep 3\n"
            << "xdotool windowfocus --sync $win\n"
            << "sleep 3\n"                // the start's hint gone
            << "xdotool getwindowgeometry $win | awk '/Geometry/ { print $2 }' > size\n"
            << "import -window root before.png\n"
            << "xdotool type --delay 60 help; xdotool key Return\n"
            << "sleep 1.5\n"
            << "import -window root help.png\n"
            << "xdotool key F11\n"
            << "sleep 1.5\n"
            << "import -window root full.png\n"
            << "kill -TERM $pid; wait $pid; echo $? > status\n";
    }
    std::string command = x.env() + "timeout 60 bash '" + script + "' >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << file_text(dir.file(".stderr"));
    EXPECT_EQ(file_text(dir.file("status")), "0\n") << file_text(dir.file(".stderr"));
    EXPECT_EQ(file_text(dir.file("size")), "960x720\n");

    Shot before, help, full;
    ASSERT_TRUE(read_shot(dir.file("before.png"), &before));
    ASSERT_TRUE(read_shot(dir.file("help.png"), &help));
    ASSERT_TRUE(read_shot(dir.file("full.png"), &full));
    EXPECT_EQ(broken_blocks(help, 3, 0, 0), 0) << "pixels not scaled exactly";
    // The help text fills many lines the prompt left empty.
    int ink_before = ink_pixels(before, 3, 0, 0);
    int ink_help = ink_pixels(help, 3, 0, 0);
    EXPECT_GT(ink_help, ink_before + 2000) << "no help text after HELP and Return";
    // Fullscreen: 4x is the largest factor of 1280 x 1024, centred on black.
    EXPECT_EQ(broken_blocks(full, 4, 0, 32), 0);
    // The same picture, but for the blinking cursor's 8 x 8 cell.
    EXPECT_NEAR(ink_pixels(full, 4, 0, 32), ink_help, 64);
    const uint8_t *corner = full.at(0, 0);
    EXPECT_EQ(corner[0] | corner[1] | corner[2], 0);
}

}  // namespace
