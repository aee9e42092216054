// The real program in a desktop window under Xvfb: it starts from its
// directory at the machine's prompt with a hint, Escape opens the main
// menu and goes back to the machine, whose picture must then fill the band below the black
// strip; with the free ROM, RETURN (the A button, left Ctrl, once F1 has
// put the PC keyboard in joystick mode) makes the ROM's key click, which
// must reach the audio output. On an X server of its own, answering
// before the program starts; skipped when Xvfb or the X tools are not
// installed.
#include "program_dir.h"

#include <gtest/gtest.h>
#include <png.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

int count_colour(const Shot &s, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b)
{
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const uint8_t *p = s.at(x, y);
            n += p[0] == r && p[1] == g && p[2] == b;
        }
    return n;
}

bool any_sound(const std::vector<uint8_t> &bytes, size_t from)
{
    for (size_t i = from; i < bytes.size(); i++)
        if (bytes[i] != 0)
            return true;
    return false;
}

TEST(Desktop, MenuThenMachinePictureInAWindow)
{
    for (const char *tool : { "Xvfb", "xdotool", "import" })
        if (!tool_available(tool))
            GTEST_SKIP() << tool << " is not installed";
    XServer x;
    std::string why;
    ASSERT_TRUE(x.start(&why)) << why;
    ProgramDir dir(ProgramDirOptions{ true, true, true });
    bool free_rom = std::filesystem::exists(std::string(TO7_DIST_DIR) + "/to770.rom");
    std::string script = dir.file("run.sh");
    {
        std::ofstream out(script);
        out << window_script_start(dir.path(), dir.program())
            << "sleep 3.5\n"
            << "import -window root start.png\n"
            << "xdotool windowfocus --sync $win; xdotool key Escape\n"
            << "sleep 1.5\n"
            << "import -window root menu.png\n"
            << "xdotool key Escape\n"
            << "sleep 2\n"
            << "import -window root play.png\n"
            << "stat -c %s audio.raw > before_key\n"
            << "xdotool key F1; sleep 0.3; xdotool key Control_L\n"
            // The click reaches the audio file some frames later; on a
            // loaded machine that may take seconds.
            << (free_rom ? "for i in $(seq 100); do\n"
                           "  [ \"$(tail -c +$(($(cat before_key) + 1)) audio.raw | tr -d '\\000' | head -c 1 | wc -c)\" = 1 ] && break\n"
                           "  sleep 0.1\n"
                           "done\n"
                         : "sleep 1.5\n")
            << "kill -TERM $pid; wait $pid; echo $? > status\n";
    }
    std::string command = x.env() + "timeout 60 bash '" + script + "' >/dev/null 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << file_text(dir.file(".stderr"));
    EXPECT_EQ(file_text(dir.file("status")), "0\n") << file_text(dir.file(".stderr"));

    Shot start, menu, play;
    ASSERT_TRUE(read_shot(dir.file("start.png"), &start));
    ASSERT_TRUE(read_shot(dir.file("menu.png"), &menu));
    ASSERT_TRUE(read_shot(dir.file("play.png"), &play));
    ASSERT_GE(play.w, 320);
    ASSERT_GE(play.h, 240);
    // No menu at the start, but the hint in white over the picture's foot.
    EXPECT_EQ(count_colour(start, 0, 0, 319, 239, 0, 176, 176), 0) << "the menu opened by itself";
    EXPECT_GT(count_colour(start, 40, 190, 280, 219, 248, 252, 248), 100) << "no hint on screen";
    // The menu's item colour and its red "Exit" (red as a 5-6-5 screen
    // shows it in a 24-bit window).
    EXPECT_GT(count_colour(menu, 0, 0, 319, 239, 0, 176, 176), 200) << "no main menu on screen";
    EXPECT_GT(count_colour(menu, 0, 220, 60, 239, 248, 0, 0), 10);
    // In play: black strips above and below, the machine's picture between.
    EXPECT_EQ(count_colour(play, 0, 0, 319, 19, 0, 0, 0), 320 * 20);
    EXPECT_EQ(count_colour(play, 0, 220, 319, 239, 0, 0, 0), 320 * 20);
    std::set<uint32_t> colours;
    for (int y = 20; y < 220; y++)
        for (int x = 0; x < 320; x++) {
            const uint8_t *p = play.at(x, y);
            colours.insert(uint32_t(p[0] << 16 | p[1] << 8 | p[2]));
        }
    EXPECT_EQ(count_colour(play, 0, 0, 319, 239, 0, 176, 176), 0) << "the menu is still up";
    if (free_rom) {
        EXPECT_GE(colours.size(), 3u) << "the free ROM's banner is not in the picture";
        std::vector<uint8_t> audio = file_bytes(dir.file("audio.raw"));
        size_t before = size_t(std::atol(file_text(dir.file("before_key")).c_str()));
        EXPECT_FALSE(any_sound(std::vector<uint8_t>(audio.begin(), audio.begin() + long(before)), 0))
            << "sound before any key";
        EXPECT_TRUE(any_sound(audio, before)) << "the key click did not reach the audio output";
    }
}

}  // namespace
