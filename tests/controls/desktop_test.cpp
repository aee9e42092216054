// Desktop input in play: which TO7/70 key a PC key or character types
// (layouts included), keys the TO7/70 lacks, held keys paced in emulated
// frames, the mode switch to the handheld's buttons, pause and the mouse
// as the light pen. The machine and the screen are the recording fakes.
#include "controls/controls.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "tests/controls/controls_fakes.h"
#include "ui/settings.h"

#include <gtest/gtest.h>

namespace {

// TO7/70 SHIFT toggled by the machine for these keys (its key table).
bool shift_toggled(int key)
{
    // Key numbers whose character needs the opposite SHIFT state, as the expected side of the
    // mapping test; a number not listed, -1 included, gives false.
    static const int SHIFTED[] = { 10, 13, 16, 17, 18, 19, 20, 21, 23, 24, 25, 26, 27, 28, 30, 33, 34, 71 };
    for (int k : SHIFTED)
        if (k == key) return true;
    return false;
}

// Checks the mapping alone, so it needs neither the fixture nor a clock. A key of -1 means that
// nothing is typed.
TEST(DeskKeys, HostKeyOrCharacterToTo7Key)
{
    struct Case { const char *name; int32_t host_key; int32_t unicode; int key; bool shift; };
    // Rows for characters leave the host key at HOST_KEY_NONE, so the character alone decides and
    // the keyboard layout drops out. Rows with a named host key show that key deciding: Return
    // carries 13 and gives 67, while Tab carries 9 and gives nothing.
    const Case CASES[] = {
        { "letter",                   HOST_KEY_NONE,      'h',    47, false },
        { "capital: same key",        HOST_KEY_NONE,      'H',    47, false },
        { "digit",                    HOST_KEY_NONE,      '1',     0, false },
        { "space",                    HOST_KEY_NONE,      ' ',    66, false },
        { "'!' US Shift+1",           HOST_KEY_NONE,      '!',    18, true  },
        { "'\"' shifted symbol",      HOST_KEY_NONE,      '"',    19, true  },
        { "AZERTY 1-key gives '&'",   HOST_KEY_NONE,      '&',    23, true  },
        { "AZERTY '(' key",           HOST_KEY_NONE,      '(',    25, true  },
        { "QWERTZ 'z' position",      HOST_KEY_NONE,      'y',    64, false },
        { "German Shift+0 '='",       HOST_KEY_NONE,      '=',    28, true  },
        { "French e acute: none",     HOST_KEY_NONE,      0xE9,   -1, false },
        { "pound sign: none",         HOST_KEY_NONE,      0xA3,   -1, false },
        { "'_' has no key",           HOST_KEY_NONE,      '_',    -1, false },
        { "'[' has no key",           HOST_KEY_NONE,      '[',    -1, false },
        { "Ctrl+C code: none",        HOST_KEY_NONE,      3,      -1, false },
        { "Tab: none",                HOST_KEY_TAB,       9,      -1, false },
        { "Return is ENT",            HOST_KEY_RETURN,    13,     67, false },
        { "Backspace is DELETE",      HOST_KEY_BACKSPACE, 8,      69, false },
        { "Delete",                   HOST_KEY_DELETE,    127,    69, false },
        { "Insert",                   HOST_KEY_INSERT,    0,      70, false },
        { "Home is TOP",              HOST_KEY_HOME,      0,      68, false },
        { "End is RAZ",               HOST_KEY_END,       0,      37, false },
        { "arrow up",                 HOST_KEY_UP,        0,      73, false },
        { "arrow down",               HOST_KEY_DOWN,      0,      75, false },
        { "arrow left",               HOST_KEY_LEFT,      0,      72, false },
        { "arrow right",              HOST_KEY_RIGHT,     0,      74, false },
        { "F5 STOP",                  HOST_KEY_F5,        0,      35, false },
        { "F6 CNT",                   HOST_KEY_F6,        0,      36, false },
        { "F7 ACCENT",                HOST_KEY_F7,        0,      12, false },
        { "F8 CAPSLOCK",              HOST_KEY_F8,        0,      71, true  },
        { "F9 SHIFT",                 HOST_KEY_F9,        0,      38, false },
        { "F2: nothing",              HOST_KEY_F2,        0,      -1, false },
        { "Shift alone: nothing",     HOST_KEY_LSHIFT,    0,      -1, false },
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        int key = desk_key_for(c.host_key, c.unicode);
        EXPECT_EQ(key, c.key);
        // Rows expecting -1 have no key to look up, so their shift column is not checked.
        if (key >= 0) {
            EXPECT_EQ(shift_toggled(key), c.shift);
        }
    }
}

class DeskTest : public ControlsTest {
protected:
    // Builds a host event. A release drops the character even when one is passed, so the scan code
    // is what ties it to its press: A goes down as 'a' with scan 38 and comes up with scan 38
    // alone.
    static HostEvent key(HostEventType type, int32_t host_key, int32_t unicode, int32_t scan)
    {
        HostEvent e = {};
        e.type = type;
        e.key = host_key;
        e.unicode = type == HOST_EVENT_KEY_DOWN ? unicode : 0;
        e.scan = scan;
        return e;
    }
    // Moves the frame counter but not the virtual clock. Every record in these cases is therefore
    // stamped 10000, the fixture's start time, and pacing is measured in frames only.
    static void frame()
    {
        fakes.frame++;
        desk_frame(true);
    }
    static std::vector<KeyEventRecord> keys_by_frame() { return fakes.keys; }
};

// Covers a chord whose releases arrive in a different order from its presses, all between frames 3
// and 4. Each key must still get its minimum hold, and the releases must reach the machine in the
// order the host sent them.
TEST_F(DeskTest, HeldKeysStayDownTogetherAndReleasesFollowTheirOwnPresses)
{
    // SHIFT (F9), then A, then RIGHT, all held; released in another order.
    ASSERT_TRUE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_F9, 0, 75)));
    frame();
    ASSERT_TRUE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_NONE, 'a', 38)));
    frame();
    ASSERT_TRUE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_RIGHT, 0, 114)));
    // The host's auto-repeat sends more presses: they are not new keys.
    ASSERT_TRUE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_NONE, 'a', 38)));
    frame();
    ASSERT_TRUE(desk_event(key(HOST_EVENT_KEY_UP, HOST_KEY_NONE, 0, 38)));
    ASSERT_TRUE(desk_event(key(HOST_EVENT_KEY_UP, HOST_KEY_F9, 0, 75)));
    ASSERT_TRUE(desk_event(key(HOST_EVENT_KEY_UP, HOST_KEY_RIGHT, 0, 114)));
    for (int i = 0; i < 10; i++)
        frame();
    // Fields are key, pressed, time and frame. SHIFT went down in frame 1 and could come up in
    // frame 4, but its release was sent after A's, which is due in 2 + 3 = 5. RIGHT went down in
    // frame 3 and comes up in 6.
    const std::vector<KeyEventRecord> want = {
        { 38, 1, 10000, 1 }, { 40, 1, 10000, 2 }, { 74, 1, 10000, 3 },
        // A was pressed in frame 2 and is held 3 frames; SHIFT, due
        // earlier, keeps its place behind it.
        { 40, 0, 10000, 5 }, { 38, 0, 10000, 5 }, { 74, 0, 10000, 6 },
    };
    EXPECT_EQ(fakes.keys, want);
}

// All four events are queued before the first frame runs, so the pacing has to spread them out.
// Without a gap between release and second press, the two letters could reach the machine as one
// long press.
TEST_F(DeskTest, FastTypingKeepsEveryKeyAndTheGapBetweenTheSameKeyTwice)
{
    // "LL" typed faster than frames: both presses and releases in one go.
    for (int i = 0; i < 2; i++) {
        desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_NONE, 'l', 46));
        desk_event(key(HOST_EVENT_KEY_UP, HOST_KEY_NONE, 0, 46));
    }
    for (int i = 0; i < 20; i++)
        frame();
    ASSERT_EQ(fakes.keys.size(), 4u);
    EXPECT_EQ(fakes.keys[0].pressed, 1);
    // The distances are lower bounds, so the case holds if a step comes later than the minimum,
    // provided all four fall within the 20 frames.
    EXPECT_GE(fakes.keys[1].frame - fakes.keys[0].frame, int(DESK_HOLD_FRAMES));
    EXPECT_GE(fakes.keys[2].frame - fakes.keys[1].frame, int(DESK_GAP_FRAMES));
    EXPECT_GE(fakes.keys[3].frame - fakes.keys[2].frame, int(DESK_HOLD_FRAMES));
    for (const KeyEventRecord &r : fakes.keys)
        EXPECT_EQ(r.key, 51);
}

TEST_F(DeskTest, F1SwitchesToTheHandheldButtonsAndBackEscapeIsAlwaysSelect)
{
    // A true result means the event was used up as desktop input; false leaves it for the
    // handheld's buttons. Escape gives false even in keyboard mode.
    EXPECT_FALSE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_ESCAPE, 27, 9)));
    EXPECT_TRUE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_NONE, ' ', 65)));
    frame();
    EXPECT_TRUE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_F1, 0, 67)));
    EXPECT_TRUE(desk_joystick_mode());
    ASSERT_FALSE(fakes.messages.empty());
    EXPECT_EQ(fakes.messages.back(), "Joystick mode");
    // The space typed before the switch is let go; keys are buttons now.
    for (int i = 0; i < 5; i++)
        frame();
    // No key-up for the space was ever sent, so its release can only come from the mode switch.
    // Without it the machine would see the key held for as long as joystick mode lasts.
    ASSERT_EQ(fakes.keys.size(), 2u);
    // The frame is copied from the record itself, so only key, direction and time are compared.
    EXPECT_EQ(fakes.keys[1], (KeyEventRecord{ 66, 0, 10000, fakes.keys[1].frame }));
    EXPECT_FALSE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_NONE, ' ', 65)));
    EXPECT_FALSE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_UP, 0, 111)));
    EXPECT_TRUE(desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_F1, 0, 67)));
    EXPECT_FALSE(desk_joystick_mode());
    EXPECT_EQ(fakes.messages.back(), "Keyboard mode");
}

TEST_F(DeskTest, PauseKeysToggleWithAMessageAndSilence)
{
    // Each pass ends unpaused, so the second key starts from the same state as the first. The
    // key-up in the middle makes the next key-down a press of its own and not a repeat.
    for (int32_t k : { HOST_KEY_F3, HOST_KEY_PAUSE }) {
        desk_event(key(HOST_EVENT_KEY_DOWN, k, 0, 1));
        EXPECT_TRUE(desk_paused());
        EXPECT_EQ(fakes.messages.back(), "Paused");
        EXPECT_EQ(fakes.audio_muted, 1);
        desk_event(key(HOST_EVENT_KEY_UP, k, 0, 1));
        desk_event(key(HOST_EVENT_KEY_DOWN, k, 0, 1));
        EXPECT_FALSE(desk_paused());
        EXPECT_EQ(fakes.audio_muted, 0);
    }
    // The handheld's way: L held, then START.
    kbd_keymap = KEYMAP_DEFAULTS;
    // These calls go straight to the button handler, past desk_event. L stays down throughout, so
    // releasing and pressing START again is enough to end the pause.
    kbd_button_event(BUTTON_LTRIGGER, true);
    kbd_button_event(BUTTON_START, true);
    EXPECT_TRUE(desk_paused());
    kbd_button_event(BUTTON_START, false);
    kbd_button_event(BUTTON_START, true);
    EXPECT_FALSE(desk_paused());
}

// Fast-forward has two sources, the F4 key and the flag for the L and R buttons; each is switched
// on and off here while the other is idle.
TEST_F(DeskTest, FastForwardLastsWhileF4OrLAndRAreHeld)
{
    desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_F4, 0, 70));
    EXPECT_TRUE(desk_fast_forward());
    desk_event(key(HOST_EVENT_KEY_UP, HOST_KEY_F4, 0, 70));
    EXPECT_FALSE(desk_fast_forward());
    desk_fast_forward_buttons(true);
    EXPECT_TRUE(desk_fast_forward());
    desk_fast_forward_buttons(false);
    EXPECT_FALSE(desk_fast_forward());
}

// Fast-forward begun or ended during a pause leaves the pause as it is:
// silent, and saying so.
TEST_F(DeskTest, FastForwardDuringAPauseKeepsThePause)
{
    desk_set_paused(true);
    desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_F4, 0, 70));
    EXPECT_EQ(fakes.messages.back(), "Paused");
    desk_event(key(HOST_EVENT_KEY_UP, HOST_KEY_F4, 0, 70));
    EXPECT_EQ(fakes.messages.back(), "Paused");
    EXPECT_EQ(fakes.audio_muted, 1);
    desk_event(key(HOST_EVENT_KEY_DOWN, HOST_KEY_F4, 0, 70));
    desk_set_paused(false);
    EXPECT_EQ(fakes.messages.back(), "Fast forward") << "F4 still held";
    // Fast-forward mutes the sound as well, so ending the pause with F4 down keeps it at 1; it
    // returns to 0 when F4 is released, with neither reason left.
    EXPECT_EQ(fakes.audio_muted, 1);
    desk_event(key(HOST_EVENT_KEY_UP, HOST_KEY_F4, 0, 70));
    EXPECT_EQ(fakes.audio_muted, 0);
}

// The fake window is 2x at (0, 0): the picture starts at window row 40.
TEST_F(DeskTest, MouseIsThePenInMachinePixelsAndOffThePictureNoPen)
{
    struct Case { int wx, wy, down; bool on; int x, y; bool button; };
    // Machine x is wx / 2 and y is (wy - 40) / 2, rounded down: 247, 61 gives 123 and 21 / 2 = 10.
    // The picture covers rows 40 to 439, so 39 and 440 are the first rows outside it. The fourth
    // row has the mouse button down off the picture and expects no pen button.
    const Case CASES[] = {
        { 0,   40,  0, true,  0,   0,   false },
        { 247, 61,  1, true,  123, 10,  true  },
        { 639, 439, 1, true,  319, 199, true  },
        { 100, 39,  1, false, 0,   0,   false },     // the strip above
        { 100, 440, 0, false, 0,   0,   false },     // the strip below
        { -1,  -1,  0, false, 0,   0,   false },     // left the window
    };
    // The fakes are not cleared between rows, so a row also shows that the state left by the one
    // before is replaced: row three leaves pen and button on, row four must turn both off.
    for (const Case &c : CASES) {
        SCOPED_TRACE(testing::Message() << c.wx << "," << c.wy);
        HostEvent e = {};
        e.type = HOST_EVENT_MOUSE;
        e.x = c.wx;
        e.y = c.wy;
        e.value = c.down;
        EXPECT_TRUE(desk_event(e));
        EXPECT_EQ(fakes.pen_on, c.on);
        // Off the picture the pen has no position to check, so the zeros in those rows are only
        // fillers.
        if (c.on) {
            EXPECT_EQ(fakes.pen_x, c.x);
            EXPECT_EQ(fakes.pen_y, c.y);
        }
        EXPECT_EQ(fakes.pen_button, c.button);
    }
}

}  // namespace
