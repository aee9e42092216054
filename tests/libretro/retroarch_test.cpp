// End to end: Debian's own RetroArch, under an Xvfb of its own (display
// 7021), loads the built core with the shipped demo tape
// and takes its screenshot after a fixed number of frames; the picture
// must be the show-case's. And on display 7022, with the installed core
// and info file, its state keys and rewind. RetroArch gets a configuration and a HOME of
// the test's own, so nothing of the user's is read or written. Skipped
// where RetroArch or Xvfb is not installed, and in sanitizer builds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/screen_text.h"
#include "tests/support/symbol_file.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Where this test's display search starts: the window tests take theirs
// with xvfb-run -a from 99 up, and -a goes on past a number another run
// (another build tree's suite) holds.
constexpr int DISPLAY_NUMBER = 7021;

bool installed(const char *tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The colour at a fraction (fx, fy) of the picture's width and height,
// whatever the scale it was drawn at.
uint32_t colour_at(const RgbImage &picture, double fx, double fy)
{
    return picture.rgb_at(int(fx * picture.w), int(fy * picture.h));
}

TEST(RetroArch, ShowsTheShowcaseFromTheDemoTape)
{
#ifdef TO7_SANITIZED
    GTEST_SKIP() << "RetroArch cannot load a core built with the sanitizers";
#endif
#ifdef TO7_FOREIGN_CORE
    GTEST_SKIP() << "this machine's RetroArch cannot load a core built for another processor";
#endif
    if (!installed("retroarch") || !installed("xvfb-run"))
        GTEST_SKIP() << "retroarch or xvfb-run not installed";
    TempDir scratch("to7_retroarch");
    ASSERT_FALSE(scratch.path().empty());
    fs::path dir = scratch.path();
    for (const char *sub : { "system", "saves", "states", "shots" })
        fs::create_directory(dir / sub);
    fs::path shot = dir / "shot.png";
    std::ofstream(dir / "retroarch.cfg")
        << "video_driver = \"gl\"\n"
        << "audio_driver = \"null\"\naudio_enable = \"false\"\n"
        << "video_vsync = \"false\"\nvideo_fullscreen = \"false\"\n"
        << "config_save_on_exit = \"false\"\nhistory_list_enable = \"false\"\n"
        << "video_font_enable = \"false\"\n"
        << "system_directory = \"" << (dir / "system").string() << "\"\n"
        << "savefile_directory = \"" << (dir / "saves").string() << "\"\n"
        << "savestate_directory = \"" << (dir / "states").string() << "\"\n"
        << "screenshot_directory = \"" << (dir / "shots").string() << "\"\n";

    std::string command = "cd '" + dir.string() + "' && HOME='" + dir.string() + "' "
        "timeout 120 xvfb-run -a -n " + std::to_string(DISPLAY_NUMBER) + " -s '-screen 0 640x480x24' retroarch"
        " --config '" + (dir / "retroarch.cfg").string() + "'"
        " -L '" TO7_LIBRETRO_PATH "' --max-frames=400 --max-frames-ss"
        " --max-frames-ss-path='" + shot.string() + "'"
        " '" TO7_DIST_DIR "/k7/demo.k7' >retroarch.log 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << "see " << (dir / "retroarch.log").string();

    RgbImage picture;
    if (!read_png_rgb(shot.string(), &picture))
        scratch.keep();
    ASSERT_GT(picture.w, 0) << "no screenshot from RetroArch";
    // The show-case's colour row: 16 colours in 16 two-cell bands on text
    // row 4 of 25, whatever the scale RetroArch drew the picture at.
    std::set<uint32_t> colours;
    for (int c = 0; c < 16; c++)
        colours.insert(colour_at(picture, (c * 16 + 8) / 320.0, (4 * 8 + 4) / 200.0));
    EXPECT_EQ(colours.size(), 16u) << "the screenshot is not the show-case's";
    if (HasFailure())
        scratch.keep();
}

}  // namespace

namespace {

// ---- States and rewind in RetroArch, through its own keys ------------------
//
// The build installed into a scratch prefix, and RetroArch given that
// install's core and info file (libretro_info_path): only with the info
// file does RetroArch 1.14 let a core save states or rewind. Keys go to
// RetroArch through the X server (xdotool, XTEST): F2 saves a state, F4
// loads it, R held rewinds, F8 takes a screenshot of the core's own
// 320 x 200 picture, where the show-case's frame counter is read back.

// The first display from here that no X server holds, so that two runs
// of the suite at once (two build trees) do not share one.
constexpr int STATES_DISPLAY_FIRST = 7022;

int free_display(void)
{
    for (int n = STATES_DISPLAY_FIRST; n < STATES_DISPLAY_FIRST + 200; n++) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0)
            return n;
    }
    return STATES_DISPLAY_FIRST;
}

bool run_quiet(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, const fs::path &log)
{
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        for (const std::string &e : env)
            putenv(strdup(e.c_str()));
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void end_process(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

class RetroArchStates : public ::testing::Test {
protected:
    TempDir scratch_{ "to7_retroarch_states" };
    fs::path dir_;
    pid_t xvfb_ = -1, retroarch_ = -1;
    int display_ = STATES_DISPLAY_FIRST;
    std::vector<uint8_t> digits_;
    int shots_ = 0;

    void SetUp() override
    {
#ifdef TO7_SANITIZED
        GTEST_SKIP() << "RetroArch cannot load a core built with the sanitizers";
#endif
#ifdef TO7_FOREIGN_CORE
        GTEST_SKIP() << "this machine's RetroArch cannot load a core built for another processor";
#endif
        if (!installed("retroarch") || !installed("Xvfb") || !installed("xdotool"))
            GTEST_SKIP() << "retroarch, Xvfb or xdotool not installed";
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        digits_ = showcase_digits(TO7_DEMO_SYMBOLS_DIR);
        ASSERT_EQ(digits_.size(), 80u) << "the show-case's digits are not in its build";
        display_ = free_display();
    }

    void TearDown() override
    {
        end_process(retroarch_);
        end_process(xvfb_);
        if (HasFailure())
            scratch_.keep();
    }

    std::string display() const { return ":" + std::to_string(display_); }

    bool key(const std::string &action, const std::string &name)
    {
        return run_quiet("DISPLAY=" + display() + " xdotool " + action + " " + name);
    }

    // RetroArch reads the keys once a frame: a tap is held for a few.
    bool tap(const std::string &name)
    {
        bool down = key("keydown", name);
        usleep(150000);
        return key("keyup", name) && down;
    }

    // Taps a key until `done` holds, waiting up to 5 s after each tap: a
    // machine under load may run a frame slower than a tap, and a key that
    // went down and up between two frames is never seen. False when no tap
    // in `seconds` did it.
    bool tap_until(const std::string &name, const std::function<bool()> &done, int seconds = 60)
    {
        for (auto end = deadline(seconds); clock::now() < end;) {
            if (!tap(name))
                return false;
            for (auto wait = std::min(end, deadline(5)); clock::now() < wait; usleep(50000))
                if (done())
                    return true;
        }
        return done();
    }

    // A screenshot by F8, read back as the show-case's frame counter;
    // -1 when it shows none. The picture is taken once it reads whole:
    // RetroArch writes it while the test looks.
    long counter(std::vector<uint8_t> *picture = nullptr)
    {
        fs::path shots = dir_ / "shots";
        fs::remove_all(shots);
        fs::create_directory(shots);
        RgbImage p;
        auto shot_read = [&] {
            for (const auto &entry : fs::directory_iterator(shots))
                if (read_png_rgb(entry.path().string(), &p)) {
                    fs::copy_file(entry.path(), dir_ / ("shot" + std::to_string(shots_++) + ".png"));
                    return true;
                }
            return false;
        };
        if (!tap_until("F8", shot_read) || p.w != 320 || p.h != 200)
            return -1;
        if (picture)
            *picture = p.rgb;
        ScreenPixel pixel = [&](int x, int y) { return p.rgb_at(x, y); };
        // Five digits on text row 1 from column 8.
        long value = 0;
        for (int col = 8; col < 13; col++) {
            int digit = screen_cell_glyph(digits_.data(), 10, pixel, col * 8, 8);
            if (digit < 0)
                return -1;
            value = value * 10 + digit;
        }
        return value;
    }

    // The counter once `done` holds for it, read again every half second
    // for up to `seconds`; the last value read when it never does. The
    // waits are counted in frames shown, not in time: a loaded machine
    // runs fewer frames a second.
    long counter_when(const std::function<bool(long)> &done, int seconds = 120,
                      std::vector<uint8_t> *picture = nullptr)
    {
        long value = -1;
        for (auto end = deadline(seconds); clock::now() < end; usleep(500000)) {
            value = counter(picture);
            if (done(value))
                break;
        }
        return value;
    }

    using clock = std::chrono::steady_clock;
    static clock::time_point deadline(int seconds) { return clock::now() + std::chrono::seconds(seconds); }
};

TEST_F(RetroArchStates, F2SavesF4BringsTheStateBackAndRHeldRewinds)
{
    fs::path usr = dir_ / "usr";
    ASSERT_TRUE(run_quiet("'" TO7_CMAKE "' --install '" TO7_BUILD_DIR "' --prefix '" + usr.string() + "'"));
    fs::path core = usr / TO7_LIBRETRO_INSTALL_DIR / "to7_libretro.so";
    fs::path info = usr / "share/libretro/info";
    ASSERT_TRUE(fs::exists(core));
    ASSERT_TRUE(fs::exists(info / "to7_libretro.info"));
    for (const char *sub : { "system", "states", "shots" })
        fs::create_directory(dir_ / sub);
    // Sound off and no vsync on a virtual screen: the content's own frame
    // rate paces the loop (vrr_runloop_enable), so the counter goes at
    // most at 50 a second; under load it goes slower, which is why every
    // wait below is for a count of frames rather than a time.
    std::ofstream(dir_ / "retroarch.cfg")
        << "video_driver = \"gl\"\ninput_driver = \"x\"\ninput_joypad_driver = \"null\"\n"
        << "audio_driver = \"null\"\naudio_enable = \"false\"\n"
        << "video_vsync = \"false\"\nvrr_runloop_enable = \"true\"\nvideo_fullscreen = \"false\"\n"
        << "config_save_on_exit = \"false\"\nhistory_list_enable = \"false\"\n"
        << "pause_nonactive = \"false\"\nvideo_gpu_screenshot = \"false\"\n"
        << "savestate_thumbnail_enable = \"false\"\nnotification_show_screenshot = \"false\"\n"
        << "rewind_enable = \"true\"\nrewind_granularity = \"1\"\n"
        << "system_directory = \"" << (dir_ / "system").string() << "\"\n"
        << "savestate_directory = \"" << (dir_ / "states").string() << "\"\n"
        << "screenshot_directory = \"" << (dir_ / "shots").string() << "\"\n"
        << "libretro_directory = \"" << core.parent_path().string() << "\"\n"
        << "libretro_info_path = \"" << info.string() << "\"\ncore_info_cache_enable = \"false\"\n";

    xvfb_ = spawn({ "Xvfb", display(), "-screen", "0", "640x480x24", "-nolisten", "tcp" }, {},
                  dir_ / "xvfb.log");
    bool up = false;
    for (auto end = deadline(30); clock::now() < end && !up;) {
        usleep(100000);
        up = run_quiet("DISPLAY=" + display() + " xdotool getmouselocation");
    }
    ASSERT_TRUE(up) << "Xvfb did not come up on " << display();
    retroarch_ = spawn({ "retroarch", "--config", (dir_ / "retroarch.cfg").string(), "--verbose",
                         "-L", core.string(), TO7_DIST_DIR "/k7/demo.k7" },
                       { "DISPLAY=" + display(), "HOME=" + dir_.string() }, dir_ / "retroarch.log");

    long c0 = counter_when([](long c) { return c >= 50; });
    ASSERT_GE(c0, 50) << "the show-case never showed its counter; see " << dir_;

    // F2, then the picture moves on; F4 brings the saved one back. The
    // state is of a frame from c0 to `saved`; the picture is let run 250
    // frames past that, so that the state loaded and photographed cannot
    // pass for the picture that went on.
    fs::path state = dir_ / "states/demo.state";
    ASSERT_TRUE(tap_until("F2", [&] { return fs::exists(state); })) << "F2 saved no state";
    long saved = counter();
    ASSERT_GE(saved, c0);
    std::vector<uint8_t> moved_on, back;
    long c1 = counter_when([&](long c) { return c >= saved + 250; }, 120, &moved_on);
    EXPECT_GE(c1, c0 + 60) << "the picture did not change after the save";
    long c2 = -1;
    ASSERT_TRUE(tap_until("F4", [&] {
        c2 = counter(&back);
        return c2 >= 0 && c2 < c1 - 40;
    })) << "F4 did not bring the saved state back (" << c2 << " after " << c1 << ")";
    EXPECT_GE(c2, c0);
    EXPECT_LT(c2, c1 - 40) << "F4 did not bring the saved state back";
    EXPECT_NE(back, moved_on);

    // R held rewinds: the counter goes back while it is held (read by F8
    // meanwhile), then on again once let go.
    long c3 = counter_when([&](long c) { return c >= c2 + 150; });
    ASSERT_GE(c3, c2 + 60);
    ASSERT_TRUE(key("keydown", "r"));
    long rewound = counter_when([&](long c) { return c >= 0 && c < c3 - 60; }, 60);
    ASSERT_TRUE(key("keyup", "r"));
    long c4 = counter();
    EXPECT_GE(c4, 0);
    EXPECT_LT(c4, c3 - 30) << "holding R did not rewind (" << rewound << " while held)";
    EXPECT_GT(counter_when([&](long c) { return c > c4; }, 60), c4)
        << "the show-case did not go on after the rewind";
}

}  // namespace
