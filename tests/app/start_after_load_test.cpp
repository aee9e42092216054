// Start after loading, end to end in virtual time: the main menu's
// "Load K7" chooses the shipped demo tape in the browser, and with the
// setting on (the desktop's default) the program's own frame loop types
// the tape's start command and the free ROM loads and runs the show-case,
// no other key pressed. With the setting off the machine waits at its
// prompt. The real menus, controls and machine, on the dummy screen. With
// the free BASIC in the program directory, the menu's Command item types
// its start command for a tape whose BASIC loader loads and runs machine
// code, under either BASIC choice, and the game runs.
#include "app/app.h"

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "ui/media_load.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"

#include "program_dir.h"
#include "tests/basic/basic_loader.h"
#include "tests/rom/rom_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class StartAfterLoadTest : public RomTest {
protected:
    void SetUp() override
    {
        RomTest::SetUp();
        app_test_screen();
        vtime_reset(1000);
        vtime_set_auto_advance(1);
        pad_reset();
        ASSERT_TRUE(fs::exists(std::string(TO7_DIST_DIR) + "/k7/demo.k7")) << "the demo tape is not built";
        fs::copy_file(std::string(TO7_DIST_DIR) + "/k7/demo.k7", dir.file("k7/demo.k7"));
        fs::copy_file(std::string(TO7_SOURCE_DIR) + "/assets/run.txt", dir.file("run.txt"));
        ASSERT_NE(getcwd(saved_dir, sizeof saved_dir), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        settings = Settings{};
        snprintf(settings.home_dir, sizeof settings.home_dir, "%s", dir.path().c_str());
        settings_defaults();
        slot_set_game("");
        settings.basic128_loaded = 1;
        runtxt_load();
        menu_reset();
        kbd_skip_startup_menu();
        settings.speed_limit_fps = 0;       // virtual time: no waiting
    }
    void TearDown() override
    {
        autotype_start(nullptr);
        to7_cassette_empty();
        EXPECT_EQ(chdir(saved_dir), 0);
    }

    // "Load K7" is where the menu opens: A, then the tape below "..", A.
    void choose_the_demo_tape()
    {
        uint32_t due = vtime_now() + 50;
        for (int32_t code : { 29, 108, 29 }) {        // left Ctrl (A), Down, left Ctrl
            vtime_push_event_at(due, HOST_EVENT_KEY_DOWN, code);
            vtime_push_event_at(due + 20, HOST_EVENT_KEY_UP, code);
            due += 420;
        }
        menu_main();
        EXPECT_EQ(vtime_pending_events(), 0);
        EXPECT_STREQ(to7_cassette_inserted(), "./k7/demo.k7");
    }
    // The program's loop, pass by pass, until `done` or `frames` passes.
    bool play_until(const std::function<bool()> &done, int frames)
    {
        for (int i = 0; i < frames; i++) {
            to7_run_frame();
            app_frame_end();
            kbd_frame_step();
            desk_frame(true);
            if (done())
                return true;
        }
        return false;
    }

    ProgramDir dir{ ProgramDirOptions{ false, false, false } };
    char saved_dir[4096];
};

TEST_F(StartAfterLoadTest, LoadK7ReachesTheShowCaseWithNoOtherKey)
{
    ASSERT_EQ(settings.start_after_load, 1) << "on by default on the desktop";
    choose_the_demo_tape();
    EXPECT_TRUE(play_until([this] { return screen_has("TO7/70 SHOW-CASE"); }, 50 * 60)) << screen_text();
}

TEST_F(StartAfterLoadTest, WithTheSettingOffTheMachineWaitsAtItsPrompt)
{
    settings.start_after_load = 0;
    choose_the_demo_tape();
    EXPECT_FALSE(play_until([] { return autotype_active; }, 50 * 5)) << "a command was typed";
    EXPECT_FALSE(screen_has("SHOW-CASE")) << screen_text();
}

// The program directory holds the free BASIC's two images under their
// names, as the build ships them; the cartridge leaves the machine with
// the test, so the others run on the bare monitor as before.
class CommandUnderBasicTest : public StartAfterLoadTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartAfterLoadTest::SetUp());
        fs::copy_file(TO7_BASIC_IMAGE, dir.file("memo7/basic.m7"));
        fs::copy_file(TO7_BASIC128_IMAGE, dir.file("memo7/basic128.m7"));
        settings.start_after_load = 0;
    }
    void TearDown() override
    {
        for (int32_t page = 0; page < to7_mem.cart_pages; page++) {
            std::free(to7_mem.cart[page]);
            to7_mem.cart[page] = nullptr;
        }
        to7_mem.cart_pages = 0;
        to7_cold_reset();
        StartAfterLoadTest::TearDown();
    }
};

TEST_F(CommandUnderBasicTest, TheCommandItemStartsATapesBasicLoaderAndItsGameRuns)
{
    K7File game;
    std::string error;
    ASSERT_TRUE(basic_game_file(game, error)) << error;
    std::vector<uint8_t> tape;
    ASSERT_TRUE(basic_tape({ basic_loader_file(""), game }, tape, error)) << error;
    file_put(dir.file("k7/game.k7"), tape);
    // The plain BASIC types the short forms, BASIC 128 the "CASS:" ones.
    const struct { int basic128; int command; const char *typed; } CASES[] = {
        { 0, COMMAND_RUN,   "RUN\"\"\n" },
        { 0, COMMAND_LOAD,  "LOAD\"\",,R\n" },
        { 1, COMMAND_RUN,   "RUN\"CASS:\"\n" },
        { 1, COMMAND_LOAD,  "LOAD\"CASS:\",,R\n" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(load_cassette_file("./k7/game.k7")) << to7_error_text;
        settings_set_basic(c.basic128);
        poke(GAME_MARK, 0);
        EXPECT_TRUE(play_until([this] { return screen_has("bytes free"); }, 50 * 5)) << screen_text();
        menu_item = 3;                  // "Command"
        menu_command = c.command;
        ASSERT_STREQ(autotype_command_text(c.command), c.typed);
        EXPECT_TRUE(menu_main_act(PAD_A));
        EXPECT_TRUE(play_until([this] { return peek(GAME_MARK) == GAME_MARK_VALUE; }, 50 * 60)) << screen_text();
        EXPECT_TRUE(screen_has("GAME ON")) << screen_text();
    }
}

}  // namespace
