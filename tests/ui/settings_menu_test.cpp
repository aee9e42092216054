// Settings menu: values stepped and shown, applying on SELECT or RTRIGGER
// and dropping on Y, the BASIC switch with its reset, the reset keeping
// the frame skip, the active joystick never reaching a file, and a failed
// save leaving the earlier file as it was.
#include "ui_test_env.h"

#include <filesystem>

#include "controls/pad.h"
#include "host/device.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "machine/to7_internal.h"
#include "tests/support/full_disk.h"
#include "ui/browser.h"
#include "host/host.h"
#include "ui/settings.h"

namespace {

constexpr int SET_JOYSTICK = 1, SET_SPEED = 2, SET_CLOCK = 8, SET_BASIC = 9, SET_WRITE = 10,
              SET_FAST_FORWARD = 11, SET_START = 12,
              SET_SAVE = 14, SET_RESET = 15, SET_FIRST = 13, SET_COUNT = 17;

class SettingsMenuTest : public UiTest {
protected:
    // From "Load settings", where the menu first opens, to `item`.
    void go_to(int item) { script.taps(PAD_UP, (SET_FIRST - item + SET_COUNT) % SET_COUNT); }
    void run(uint32_t leave = PAD_SELECT)
    {
        script.tap(leave);
        settings_menu();
        EXPECT_EQ(vtime_pending_events(), 0) << "the menu closed before the script ended";
    }
    // The selected item's value is white, the others in the item colour.
    static bool value_shows(int item, const char *text, bool selected = true)
    {
        return shows_text(seen_at_last_press(), 140, 5 + 10 * item, text,
                          selected ? 255 : 0, selected ? 255 : 176, selected ? 255 : 176);
    }
};

TEST_F(SettingsMenuTest, SpeedLimiterWrapsBetweenNoAndSixty)
{
    settings.speed_limit_fps = 0;
    go_to(SET_SPEED);
    script.tap(PAD_A);
    run();
    EXPECT_TRUE(value_shows(SET_SPEED, "60 fps "));
    EXPECT_EQ(settings.speed_limit_fps, 60);

    script.tap(PAD_RIGHT);
    run();
    EXPECT_TRUE(value_shows(SET_SPEED, "no     "));
    EXPECT_EQ(settings.speed_limit_fps, 0);
}

struct StepCase {
    const char *name;
    int item;
    int32_t Settings::*field;
    int32_t start;
    uint32_t buttons;
    int count;
    int32_t expected;
    const char *shown;
};

const StepCase STEP_CASES[] = {
    { "skip down stops at 0",     3, &Settings::frame_skip,        1, PAD_LEFT,  3, 0,   "0   " },
    { "skip up stops at 25",      3, &Settings::frame_skip,       24, PAD_RIGHT, 3, 25,  "25  " },
    { "fire period shown plus 1", 6, &Settings::autofire_period,   6, PAD_B,     1, 5,   "6      " },
    { "fire period up to 19",     6, &Settings::autofire_period,  18, PAD_RIGHT, 2, 19,  "20     " },
    { "clock down by 10",         SET_CLOCK, &Settings::cpu_clock_mhz, 200, PAD_A,   1, 190, "190 " },
    { "clock stops at 430",       SET_CLOCK, &Settings::cpu_clock_mhz, 420, PAD_RIGHT, 2, 430, "430 " },
    { "clock stops at 160",       SET_CLOCK, &Settings::cpu_clock_mhz, 170, PAD_LEFT, 2, 160, "160 " },
    { "sound toggles",            0, &Settings::sound_on,          1, PAD_RIGHT, 1, 0,   "no  " },
    { "fps toggles back",         4, &Settings::show_fps,          0, PAD_A,     2, 0,   "no  " },
    { "write to media toggles",   SET_WRITE, &Settings::media_writable, 0, PAD_A, 1, 1,  "yes " },
    // 2x, 4x, 8x and no limit, in a ring.
    { "fast forward up to 8x",    SET_FAST_FORWARD, &Settings::fast_forward_speed, 4, PAD_RIGHT, 1, 8, "8x      " },
    { "fast forward past 8x",     SET_FAST_FORWARD, &Settings::fast_forward_speed, 8, PAD_RIGHT, 1, 0, "no limit" },
    { "fast forward wraps to 2x", SET_FAST_FORWARD, &Settings::fast_forward_speed, 0, PAD_RIGHT, 1, 2, "2x      " },
    { "fast forward down",        SET_FAST_FORWARD, &Settings::fast_forward_speed, 4, PAD_A,     1, 2, "2x      " },
    { "fast forward 3x from file", SET_FAST_FORWARD, &Settings::fast_forward_speed, 3, PAD_RIGHT, 1, 4, "4x      " },
    { "start after loading",      SET_START, &Settings::start_after_load, 1, PAD_A, 1, 0, "no  " },
};

TEST_F(SettingsMenuTest, ValuesStepWithinTheirRanges)
{
    for (const StepCase &c : STEP_CASES) {
        SCOPED_TRACE(c.name);
        settings_menu_reset();
        settings.*c.field = c.start;
        go_to(c.item);
        script.taps(c.buttons, c.count);
        run();
        EXPECT_EQ(settings.*c.field, c.expected);
        EXPECT_TRUE(value_shows(c.item, c.shown));
    }
    EXPECT_EQ(host_clock_mhz(), 160) << "the clock reaches the device when applied";
}

// Off at start; the menu's switch reaches the machine when applied, and
// going back to the defaults turns writing off again.
TEST_F(SettingsMenuTest, WriteToMediaDrivesTheMachine)
{
    EXPECT_EQ(to7_media_writable(), 0);
    go_to(SET_WRITE);
    script.tap(PAD_RIGHT);
    run();
    EXPECT_TRUE(value_shows(SET_WRITE, "yes "));
    EXPECT_EQ(settings.media_writable, 1);
    EXPECT_EQ(to7_media_writable(), 1);
    settings_defaults();
    EXPECT_EQ(to7_media_writable(), 0);
}

TEST_F(SettingsMenuTest, YLeavesWithoutApplying)
{
    go_to(0);
    script.tap(PAD_A);
    run(PAD_Y);
    EXPECT_EQ(settings.sound_on, 1);
    EXPECT_EQ(count_colour(screen_now(), 0, 0, 320, 240, 0), 320 * 240) << "left on black";
}

struct BasicCase {
    const char *name;
    uint32_t leave;
    int basic128;
    uint8_t cartridge;
    bool reset;
};

const BasicCase BASIC_CASES[] = {
    { "SELECT switches to BASIC", PAD_SELECT, 0, BASIC_MARK,    true },
    { "Y keeps BASIC 128",        PAD_Y,      1, BASIC128_MARK, false },
};

TEST_F(SettingsMenuTest, BasicVersionSwitchesTheCartridgeOnApply)
{
    for (const BasicCase &c : BASIC_CASES) {
        SCOPED_TRACE(c.name);
        settings_menu_reset();
        settings.basic128_loaded = 1;
        ASSERT_TRUE(to7_load_cartridge("./memo7/basic128.m7"));
        go_to(SET_BASIC);
        script.tap(PAD_A);
        set_pc(0x1234);
        run(c.leave);
        EXPECT_TRUE(value_shows(SET_BASIC, "1.0       "));
        EXPECT_EQ(settings.basic128_loaded, c.basic128);
        EXPECT_EQ(pc(), c.reset ? TEST_RESET_PC : 0x1234);
        to7_cold_reset();
        EXPECT_EQ(cartridge_byte_after_reset(), c.cartridge);
    }
}

// The other BASIC's image is damaged: applying says so, the machine keeps
// running on its cartridge unreset, and the menu shows that cartridge's
// choice again; the damaged file stays as it is.
TEST_F(SettingsMenuTest, ABasicThatDoesNotLoadLeavesTheMachineAsItWas)
{
    const std::string damaged(100, 'x');    // no cartridge's length
    write_file("memo7/basic.m7", damaged);
    to7_monitor_page()[0x0FF] = 0x77;
    go_to(SET_BASIC);
    script.tap(PAD_A);
    set_pc(0x1234);
    run();
    EXPECT_TRUE(message_shown(170, 110, "Can't load BASIC !", 255, 0, 0));
    EXPECT_EQ(settings.basic128_loaded, 1);
    EXPECT_EQ(pc(), 0x1234) << "not reset";
    EXPECT_EQ(to7_monitor_page()[0x0FF], 0x77);
    EXPECT_EQ(read_file("memo7/basic.m7"), damaged);
    to7_cold_reset();
    EXPECT_EQ(cartridge_byte_after_reset(), BASIC128_MARK);

    script.tap(PAD_Y);
    settings_menu();
    EXPECT_TRUE(value_shows(SET_BASIC, "1.0 128   ")) << "the menu shows the cartridge still in";
}

TEST_F(SettingsMenuTest, ResetKeepsSkipFrameAndStays)
{
    settings.frame_skip = 5;
    settings.speed_limit_fps = 10;
    settings.show_fps = 1;
    go_to(SET_RESET);
    script.tap(PAD_A);
    run();
    EXPECT_TRUE(message_shown(170, 110, "Reset Settings !", 255, 0, 0));
    EXPECT_TRUE(value_shows(3, "5   ", false));
    EXPECT_TRUE(value_shows(SET_SPEED, "50 fps ", false));
    EXPECT_EQ(settings.frame_skip, 5);
    EXPECT_EQ(settings.speed_limit_fps, 50);
    EXPECT_EQ(settings.show_fps, 0);
}

TEST_F(SettingsMenuTest, RTriggerResetsAppliesAndLeaves)
{
    settings.speed_limit_fps = 10;
    go_to(0);
    script.tap(PAD_A);                  // sound off in the copy, dropped by the reset
    script.tap(PAD_RTRIGGER);
    settings_menu();
    EXPECT_EQ(vtime_pending_events(), 0);
    EXPECT_EQ(settings.speed_limit_fps, 50);
    EXPECT_EQ(settings.sound_on, 1);
}

// The settings menu is opened from the main menu, which mutes the sound
// until play resumes; a reset must not play the last frame's samples over
// and over behind the menus.
TEST_F(SettingsMenuTest, BothResetsLeaveTheMenusSilent)
{
    for (bool by_item : { true, false }) {
        SCOPED_TRACE(by_item ? "Reset settings" : "RTRIGGER");
        host_audio_mute();
        settings_menu_reset();
        if (by_item) {
            go_to(SET_RESET);
            script.tap(PAD_A).tap(PAD_UP).tap(PAD_A);       // reset, then up to the save
            run();
            EXPECT_TRUE(message_shown(170, 110, "File saved !", 255, 255, 0));
            EXPECT_EQ(messages().back().muted, 1) << "the save's message after the reset";
        } else {
            script.tap(PAD_RTRIGGER);
            settings_menu();
        }
        EXPECT_TRUE(host_audio_muted());
    }
    host_audio_unmute();
}

TEST_F(SettingsMenuTest, ActiveJoystickNeverReachesAFile)
{
    go_to(SET_JOYSTICK);
    script.tap(PAD_RIGHT);
    script.taps(PAD_DOWN, SET_SAVE - SET_JOYSTICK).tap(PAD_A);
    run();
    EXPECT_TRUE(message_shown(170, 110, "File saved !", 255, 255, 0));
    EXPECT_EQ(joystick_player, 1);
    std::string file = read_file("set/default.set");
    EXPECT_EQ(file.find("joystick_player"), std::string::npos);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 14);

    // Neither reading a file nor leaving the menu puts player 1 back.
    settings_read_current();
    run();
    EXPECT_EQ(joystick_player, 1);
    settings_menu_reset();
    go_to(SET_RESET);
    script.tap(PAD_A);
    run();
    EXPECT_EQ(joystick_player, 0);
    EXPECT_TRUE(value_shows(SET_JOYSTICK, "player 1  ", false));
}

TEST_F(SettingsMenuTest, FailedSaveKeepsTheEarlierFileAndTheAppliedValues)
{
    const std::string earlier = "thom_speed_limiter=25\n";
    write_file("set/default.set", earlier);
    go_to(SET_SPEED);
    script.tap(PAD_RIGHT);
    script.taps(PAD_DOWN, SET_SAVE - SET_SPEED).tap(PAD_A);
    {
        FullDisk full(10);
        run(PAD_Y);
    }
    EXPECT_TRUE(message_shown(170, 110, "Can't save file !", 255, 0, 0));
    EXPECT_EQ(read_file("set/default.set"), earlier);
    EXPECT_EQ(settings.speed_limit_fps, 51) << "the save applied the menu's values";
}

}  // namespace

// The messages' place crosses the "Write to media" value; each message is
// read on a plate of its own, with no value showing through it.
TEST_F(SettingsMenuTest, MessagesAreNotCrossedByTheValuesUnderThem)
{
    settings.media_writable = 1;
    go_to(SET_SAVE);
    script.tap(PAD_A);
    run();
    ASSERT_TRUE(message_shown(170, 110, "File saved !", 255, 255, 0));
    const ShownScreen &screen = messages().back();
    EXPECT_EQ(count_colour(screen, 168, 109, 6 * 12 + 4, 12, rgb(0, 176, 176)), 0);
    EXPECT_EQ(count_colour(screen, 168, 109, 6 * 12 + 4, 12, rgb(255, 255, 255)), 0);
    EXPECT_TRUE(shows_text(screen, 140, 105, "yes", 0, 176, 176)) << "the value left of the plate stays";
}

// After a load the values under "File loaded !" are the loaded ones.
TEST_F(SettingsMenuTest, LoadedValuesShowUnderTheLoadMessage)
{
    write_file("set/fast.set", "thom_speed_limiter=25\n");
    browser_selected = 0;
    script.tap(PAD_A);                  // "Load settings", where the menu first opens
    script.tap(PAD_DOWN).tap(PAD_A);    // past "..", the file
    run(PAD_Y);
    ASSERT_TRUE(message_shown(170, 110, "File loaded !", 255, 255, 0));
    EXPECT_TRUE(shows_text(messages().back(), 140, 25, "25 fps ", 0, 176, 176));
    EXPECT_EQ(settings.speed_limit_fps, 25);
}
