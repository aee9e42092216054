// Per-frame dispatch: the start-up wait, the rhythm of presses and
// releases reaching the machine, auto-fire, and the ten command keys.
#include <filesystem>

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "tests/controls/controls_fakes.h"
#include "ui/settings.h"

namespace {

using DispatchTest = ControlsTest;

TEST_F(DispatchTest, StartupOpensTheMenuAfter800Milliseconds)
{
    std::filesystem::create_directory("kbd");
    write_file("kbd/default.kbd", "X=5\n");
    kbd_keymap.normal[BUTTON_Y] = 9;

    frames(40);                         // 780 ms after the first step
    EXPECT_EQ(fakes.menu_main, 0);
    EXPECT_EQ(kbd_keymap.normal[BUTTON_X], 5);
    EXPECT_EQ(kbd_keymap.normal[BUTTON_Y], KEYMAP_DEFAULTS.normal[BUTTON_Y]);
    frames(1);                          // 800 ms
    EXPECT_EQ(fakes.menu_main, 1);
    EXPECT_EQ(fakes.release_all, 1);
    frames(100);
    EXPECT_EQ(fakes.menu_main, 1);
}

TEST_F(DispatchTest, StartupWithAButtonHeldOpensTheMenuAtOnce)
{
    button(PAD_A, true);
    frames(1);
    EXPECT_EQ(fakes.menu_main, 1);
    // The held button is the state play compares against: letting it go
    // is a release of a key never pressed, so nothing reaches the machine.
    button(PAD_A, false);
    frames(3);
    EXPECT_TRUE(fakes.keys.empty());
}

// A tap whose key-up arrives at the very next poll: RETURN goes down in
// the step that sees the press and up two steps later, so two emulated
// frames run with the key down.
TEST_F(DispatchTest, TapIsHeldForTwoFrames)
{
    leave_startup();
    int first = fakes.frame + 1;
    button(PAD_A, true);
    button(PAD_A, false);
    frames(4);
    std::vector<KeyEventRecord> expect = {
        { 67, 1, 10820 + 20, first, },
        { 67, 0, 10820 + 60, first + 2, },
    };
    EXPECT_EQ(fakes.keys, expect);
}

TEST_F(DispatchTest, ButtonsInConsecutiveFramesReachTheMachineInConsecutiveFrames)
{
    leave_startup();
    int first = fakes.frame + 1;
    button(PAD_A, true);
    button(PAD_Y, true);
    frames(2);
    ASSERT_EQ(fakes.keys.size(), 2u);
    EXPECT_EQ(fakes.keys[0].key, 67);
    EXPECT_EQ(fakes.keys[0].frame, first);
    EXPECT_EQ(fakes.keys[1].key, 66);
    EXPECT_EQ(fakes.keys[1].frame, first + 1);
}

TEST_F(DispatchTest, LTriggerShiftLastsWhileHeld)
{
    leave_startup();
    vkbd_set_screen(HostScreen);
    ASSERT_NE(fakes.overlay, nullptr);
    bool l = false, r = false;
    button(PAD_LTRIGGER, true);
    frames(1);
    fakes.overlay->shift_state(&l, &r);
    EXPECT_TRUE(l);
    EXPECT_FALSE(r);
    frames(10);
    EXPECT_TRUE(kbd_l_active);
    button(PAD_LTRIGGER, false);
    frames(2);
    fakes.overlay->shift_state(&l, &r);
    EXPECT_FALSE(l);
}

// Period 6 is 142857 us: at 20 ms a frame the fire changes every eighth
// frame, starting with a release.
TEST_F(DispatchTest, AutofireTogglesAtItsPeriod)
{
    leave_startup();
    settings.autofire_on = 1;
    frames(40);
    std::vector<KeyEventRecord> fire = events_of(KEY_JOY_FIRE);
    ASSERT_GE(fire.size(), 4u);
    EXPECT_EQ(fire[0].pressed, 0);
    EXPECT_EQ(fire[0].frame, fakes.frame - 39);
    for (size_t i = 1; i < fire.size(); i++) {
        EXPECT_EQ(fire[i].pressed, (int)(i % 2));
        EXPECT_EQ(fire[i].time_ms - fire[i - 1].time_ms, 160u);
    }

    settings.autofire_period = 19;    // 50000 us: every third frame
    fakes.keys.clear();
    frames(12);
    fire = events_of(KEY_JOY_FIRE);
    ASSERT_GE(fire.size(), 3u);
    EXPECT_EQ(fire[2].time_ms - fire[1].time_ms, 60u);
}

TEST_F(DispatchTest, AutofireOffReleasesAPressedFire)
{
    leave_startup();
    settings.autofire_on = 1;
    frames(9);                              // released, then pressed
    ASSERT_EQ(events_of(KEY_JOY_FIRE).size(), 2u);
    ASSERT_EQ(events_of(KEY_JOY_FIRE).back().pressed, 1);

    fakes.keys.clear();
    kbd_run_command(KEY_C_AUTOFIRE);
    EXPECT_EQ(settings.autofire_on, 0);
    EXPECT_FALSE(kbd_autofire_next_press());
    EXPECT_EQ(fakes.keys, (std::vector<KeyEventRecord>{ { 80, 0, vtime_now(), fakes.frame } }));
    fakes.keys.clear();
    frames(20);
    EXPECT_TRUE(events_of(KEY_JOY_FIRE).empty());

    // Switched on and off again while the fire is released: nothing sent.
    kbd_run_command(KEY_C_AUTOFIRE);
    frames(1);
    fakes.keys.clear();
    kbd_run_command(KEY_C_AUTOFIRE);
    EXPECT_TRUE(fakes.keys.empty());
}

struct CommandCase {
    int key;
    void (*before)();
    bool (*check)();
};

const CommandCase COMMAND_CASES[] = {
    { KEY_C_FPS,      [] {},                                   [] { return settings.show_fps == 1; } },
    { KEY_C_JOY,      [] { settings.dpad_cursor_keys = 1; }, [] { return settings.dpad_cursor_keys == 0; } },
    // The index of a command gone does nothing at all.
    { KEY_C_UNUSED,   [] {},                                   [] { return fakes.clear_screen == 0 && fakes.soft_reset == 0; } },
    { KEY_C_LOAD,     [] {},                                   [] { return fakes.slot_load == 1; } },
    { KEY_C_SAVE,     [] {},                                   [] { return fakes.slot_save == 1; } },
    { KEY_C_RESET,    [] {},                                   [] { return fakes.clear_screen == 1 && fakes.soft_reset == 1 &&
                                                                           fakes.set_game == std::vector<std::string>{ "" }; } },
    { KEY_C_AUTOFIRE, [] {},                                   [] { return settings.autofire_on == 1; } },
    { KEY_C_INCFIRE,  [] {},                                   [] { return settings.autofire_period == 7; } },
    { KEY_C_INCFIRE,  [] { settings.autofire_period = 19; }, [] { return settings.autofire_period == 19; } },
    { KEY_C_DECFIRE,  [] {},                                   [] { return settings.autofire_period == 5; } },
    { KEY_C_DECFIRE,  [] { settings.autofire_period = 0; },  [] { return settings.autofire_period == 0; } },
    { KEY_C_DECFIRE,  [] { settings.autofire_period = -4; }, [] { return settings.autofire_period == 0; } },
    { KEY_C_SCREEN,   [] {},                                   [] { return screenshot_countdown == 10; } },
};

TEST_F(DispatchTest, CommandKeys)
{
    for (const CommandCase &c : COMMAND_CASES) {
        SCOPED_TRACE(KEY_NAMES[c.key]);
        settings.show_fps = 0;
        settings.dpad_cursor_keys = 0;
        settings.autofire_on = 0;
        settings.autofire_period = 6;
        screenshot_countdown = 0;
        fakes = Fakes{};
        c.before();
        kbd_run_command(c.key);
        EXPECT_TRUE(c.check());
        EXPECT_TRUE(fakes.keys.empty());
    }
}

// The slot command keys say how they went over the picture.
TEST_F(DispatchTest, SlotCommandKeysSayHowTheyWent)
{
    struct Case { int key; FrontSlotLoad loaded; bool saved; const char *message; };
    const Case CASES[] = {
        { KEY_C_LOAD, FRONT_SLOT_LOADED, true,  "Slot loaded" },
        { KEY_C_LOAD, FRONT_SLOT_EMPTY,  true,  "Slot empty" },
        { KEY_C_LOAD, FRONT_SLOT_FAILED, true,  "Slot not loaded" },
        { KEY_C_SAVE, FRONT_SLOT_LOADED, true,  "Slot saved" },
        { KEY_C_SAVE, FRONT_SLOT_LOADED, false, "Slot not saved" },
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.message);
        fakes = Fakes{};
        fakes.slot_load_result = c.loaded;
        fakes.slot_save_result = c.saved;
        kbd_run_command(c.key);
        EXPECT_EQ(fakes.messages, std::vector<std::string>{ c.message });
    }
}

// A damaged settings file must not stop the auto-fire with a division by
// zero: the period is held to the menu's range.
TEST_F(DispatchTest, AutofireWithAPeriodOutOfRange)
{
    leave_startup();
    settings.autofire_on = 1;
    settings.autofire_period = -1;
    frames(60);                             // read as 0: one toggle a second
    EXPECT_EQ(events_of(KEY_JOY_FIRE).size(), 2u);
}

TEST_F(DispatchTest, TypingIgnoresTheButtons)
{
    leave_startup();
    autotype_start("AB");
    button(PAD_A, true);
    button(PAD_A, false);
    frames(30);
    EXPECT_FALSE(autotype_active);
    for (const KeyEventRecord &e : fakes.keys)
        EXPECT_TRUE(e.key == 40 || e.key == 41) << e.key;
    EXPECT_EQ(fakes.keys.size(), 4u);
}

// Both shoulders held fast-forward with no desktop in front of the
// buttons, as on the handheld; one of them alone is only its shift.
TEST_F(DispatchTest, BothShouldersHeldFastForwardWithoutTheDesktop)
{
    kbd_set_play_sink(nullptr);
    leave_startup();
    button(PAD_LTRIGGER, true);
    frames(2);
    EXPECT_FALSE(desk_fast_forward());
    button(PAD_RTRIGGER, true);
    frames(2);
    EXPECT_TRUE(desk_fast_forward());
    button(PAD_LTRIGGER, false);
    frames(2);
    EXPECT_FALSE(desk_fast_forward());
    button(PAD_RTRIGGER, false);
    frames(2);
}

}  // namespace
