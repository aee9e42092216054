// Settings that stick: a setting changed in the menus and the volume are
// in the settings file after the window is closed or SIGTERM arrives, by
// the program's own exit path (app_exit, with only its last step, the
// process's end, replaced by a recorder), and the menus keep them as
// they give the machine back. In-process on the virtual clock; the
// SIGTERM case goes through SDL's own signal handler and event queue.
#include "app/app.h"

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/device.h"
#include "host/platform.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"

#include "program_dir.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

struct ProcessEnded {
    int status;
};

void record_end(int status)
{
    throw ProcessEnded{ status };
}

class ExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_test_screen();
        vtime_reset(1000);
        vtime_set_auto_advance(1);
        pad_reset();
        host_set_mixer_path("/nonexistent/mixer");
        host_volume_set(50);
        settings = Settings{};
        snprintf(settings.home_dir, sizeof settings.home_dir, "%s", dir.path().c_str());
        settings_defaults();
        slot_set_game("");
        settings_read_current();
        settings_mark_kept();
        menu_reset();
        settings_menu_reset();
        app_install_exits();
        app_set_process_end(record_end);
        due = 1100;
    }
    void TearDown() override
    {
        app_set_process_end(nullptr);
        platform_set_quit_handler(nullptr);
        menu_set_exit(nullptr);
        platform_set(&PLATFORM_VIRTUAL);
        host_volume_set(50);
    }

    // A press of a handheld button's key, held 20 ms, the next one 400 ms on.
    void tap(uint32_t mask, int count = 1)
    {
        for (int n = 0; n < count; n++) {
            for (const PadKey &key : PAD_KEYS) {
                if (key.mask != mask) continue;
                vtime_push_event_at(due, HOST_EVENT_KEY_DOWN, key.linux_code);
                vtime_push_event_at(due + 20, HOST_EVENT_KEY_UP, key.linux_code);
            }
            due += 420;
        }
    }
    std::string settings_file() const
    {
        std::ifstream in(dir.file("set/default.set"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool holds(const std::string &file, const char *line)
    {
        return file.find(std::string(line) + "\n") != std::string::npos;
    }
    // Volume up twice from the main menu's first item, then Settings ->
    // "Display fps" on, back to the main menu with SELECT.
    void change_volume_and_fps_in_the_menus()
    {
        tap(PAD_UP, 9);                 // from "Load K7" to "Volume"
        tap(PAD_RIGHT, 2);
        tap(PAD_DOWN, 13);              // to "Settings"
        tap(PAD_A);
        tap(PAD_UP, 9);                 // from "Load settings" to "Display fps"
        tap(PAD_A);
        tap(PAD_SELECT);
    }

    ProgramDir dir;
    uint32_t due;
};

TEST_F(ExitTest, ClosingTheWindowInTheMenusKeepsTheSettingAndTheVolume)
{
    change_volume_and_fps_in_the_menus();
    vtime_push_quit_at(due);
    int status = -1;
    try {
        menu_main();
    } catch (const ProcessEnded &end) {
        status = end.status;
    }
    EXPECT_EQ(status, 0);
    std::string file = settings_file();
    EXPECT_TRUE(holds(file, "master_volume=54")) << file;
    EXPECT_TRUE(holds(file, "thom_view_fps=1")) << file;

    // The next start reads them back.
    host_volume_set(50);
    settings_defaults();
    settings_read_current();
    EXPECT_EQ(host_volume_get(), 54);
    EXPECT_EQ(settings.show_fps, 1);
}

// SDL turns SIGTERM into its quit event; the poll that takes it makes the
// program's quit request. A change made in play (a command key, the
// volume buttons) is kept the same way.
TEST_F(ExitTest, SigtermKeepsTheSettingsChangedInPlay)
{
    struct sigaction current;
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &current), 0);
    if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN)
        GTEST_SKIP() << "SDL did not take SIGTERM in this process";
    kbd_run_command(KEY_C_FPS);
    host_volume_down();
    platform_set(nullptr);              // SDL's queue, where the signal lands
    raise(SIGTERM);
    int status = -1;
    try {
        PadState pad;
        for (int i = 0; i < 100 && status < 0; i++)
            pad_poll(pad);
    } catch (const ProcessEnded &end) {
        status = end.status;
    }
    EXPECT_EQ(status, 0);
    std::string file = settings_file();
    EXPECT_TRUE(holds(file, "master_volume=48")) << file;
    EXPECT_TRUE(holds(file, "thom_view_fps=1")) << file;
}

// The menus keep what changed as they give the machine back, so a crash
// later loses nothing; with nothing changed no file is written.
TEST_F(ExitTest, LeavingTheMenusKeepsWhatChangedAndOnlyThat)
{
    tap(PAD_Y);
    menu_main();
    EXPECT_EQ(settings_file(), "") << "nothing changed: nothing written";

    change_volume_and_fps_in_the_menus();
    tap(PAD_Y);
    menu_main();
    std::string file = settings_file();
    EXPECT_TRUE(holds(file, "master_volume=54")) << file;
    EXPECT_TRUE(holds(file, "thom_view_fps=1")) << file;
}

// A game with a file of its own keeps its changes there; the start's file
// is left alone.
TEST_F(ExitTest, AGameWithItsOwnFileKeepsItsChangesThere)
{
    std::ofstream(dir.file("set/Game.set")) << "thom_speed_limiter=40\n";
    slot_set_game("Game");
    settings_read_current();
    host_volume_up();
    EXPECT_TRUE(settings_keep());
    std::ifstream in(dir.file("set/Game.set"));
    std::stringstream game;
    game << in.rdbuf();
    EXPECT_TRUE(holds(game.str(), "master_volume=52")) << game.str();
    EXPECT_TRUE(holds(game.str(), "thom_speed_limiter=40")) << game.str();
    EXPECT_EQ(settings_file(), "");
}

}  // namespace
