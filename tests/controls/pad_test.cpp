// Button reader: key codes to bits, one event per poll, held state across
// polls, time stamps and their wrap, the waits, the volume auto-repeat,
// and the desktop key translation that feeds it. Runs on the virtual
// host seam: the clock moves only when a test moves it.
#include "controls/pad.h"

#include "host/device.h"
#include "host/platform.h"

#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test starts with the virtual clock at 1000 ms, a reset reader and a volume of 50, so the
// values expected below are absolute: a first poll is stamped 1000000 us, and one volume step up
// reads 52.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_set(&PLATFORM_VIRTUAL);
        vtime_reset(1000);
        pad_reset();
        // A path that does not exist keeps the volume steps off the host's real mixer; the tests
        // read the level back through host_volume_get.
        host_set_mixer_path("/nonexistent/mixer");
        // Mid-scale leaves room for steps of 2 both ways; the tests below reach 46 and 62.
        master_volume = 50;
    }
    void TearDown() override { platform_set(nullptr); }

    // This only queues the event. The bits change when a later poll takes it, so a test needs one
    // poll per event pushed.
    static void down(int32_t code) { vtime_push_event(HOST_EVENT_KEY_DOWN, code); }
    static void up(int32_t code) { vtime_push_event(HOST_EVENT_KEY_UP, code); }
    // Drops the time stamp and pad_poll's result; tests that need either call pad_poll themselves.
    static uint32_t poll()
    {
        PadState s;
        pad_poll(s);
        return s.buttons;
    }
};

// Linux key codes written out here rather than read from PAD_KEYS, so that a wrong code in that
// table shows up as a failure.
constexpr int32_t KEY_ESC = 1, KEY_BACKSPACE = 14, KEY_TAB = 15, KEY_ENTER = 28,
                  KEY_LEFTCTRL = 29, KEY_LEFTSHIFT = 42, KEY_LEFTALT = 56, KEY_SPACE = 57,
                  KEY_UP = 103, KEY_LEFT = 105, KEY_RIGHT = 106, KEY_DOWN = 108;

struct KeyCase { int32_t code; uint32_t mask; const char *name; };
// Row order matters: row i is compared with PAD_KEYS[i] and must own bit i, so UP comes first and
// RTRIGGER is row 11. The table needs at least PAD_KEY_COUNT rows, because that count bounds the
// loop which indexes it.
const KeyCase KEY_CASES[] = {
    { KEY_UP,        PAD_UP,       "UP" },
    { KEY_RIGHT,     PAD_RIGHT,    "RIGHT" },
    { KEY_DOWN,      PAD_DOWN,     "DOWN" },
    { KEY_LEFT,      PAD_LEFT,     "LEFT" },
    { KEY_SPACE,     PAD_X,        "X" },
    { KEY_LEFTCTRL,  PAD_A,        "A" },
    { KEY_LEFTALT,   PAD_B,        "B" },
    { KEY_LEFTSHIFT, PAD_Y,        "Y" },
    { KEY_ESC,       PAD_SELECT,   "SELECT" },
    { KEY_ENTER,     PAD_START,    "START" },
    { KEY_TAB,       PAD_LTRIGGER, "LTRIGGER" },
    { KEY_BACKSPACE, PAD_RTRIGGER, "RTRIGGER" },
};

TEST_F(PadTest, EachHandheldKeySetsAndClearsItsOwnBit)
{
    for (const KeyCase &c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        down(c.code);
        // The reader keeps its state from row to row, so an exact match also proves that the
        // previous key left no bit behind.
        EXPECT_EQ(poll(), c.mask);
        up(c.code);
        EXPECT_EQ(poll(), 0u);
    }
}

TEST_F(PadTest, KeyTableRowsFollowTheButtonBits)
{
    for (int i = 0; i < PAD_KEY_COUNT; i++) {
        // For example row 4, the space key, must have mask 1 << 4 = 16, which is PAD_X.
        EXPECT_EQ(PAD_KEYS[i].mask, 1u << i);
        EXPECT_STREQ(PAD_KEYS[i].name, KEY_CASES[i].name);
        EXPECT_EQ(PAD_KEYS[i].linux_code, KEY_CASES[i].code);
    }
}

TEST_F(PadTest, CodesOutsideTheTableNeverChangeTheBits)
{
    // A stays held for the whole scan, so a code that wrongly clears bits is noticed as well as
    // one that sets them; with nothing held, a stray clear would be invisible.
    down(KEY_LEFTCTRL);
    ASSERT_EQ(poll(), PAD_A);
    // The range takes in a negative code, zero and values well past 108, the highest code in the
    // table.
    for (int32_t code = -1; code < 600; code++) {
        bool in_table = false;
        for (const KeyCase &c : KEY_CASES)
            in_table |= c.code == code;
        if (in_table)
            continue;
        down(code);
        ASSERT_EQ(poll(), PAD_A) << "key-down " << code;
        up(code);
        ASSERT_EQ(poll(), PAD_A) << "key-up " << code;
    }
}

TEST_F(PadTest, OnePollTakesOneEvent)
{
    down(KEY_LEFTALT);
    up(KEY_LEFTALT);
    vtime_push_event(HOST_EVENT_OTHER, 0);
    down(KEY_ENTER);
    // The release is already queued, yet the press is still reported: a tap that falls entirely
    // between two polls is not lost.
    EXPECT_EQ(poll(), PAD_B);
    EXPECT_EQ(vtime_pending_events(), 3);
    EXPECT_EQ(poll(), 0u);
    EXPECT_EQ(poll(), 0u) << "another kind of event is consumed and changes nothing";
    EXPECT_EQ(vtime_pending_events(), 1);
    EXPECT_EQ(poll(), PAD_START);
}

TEST_F(PadTest, HeldStateSurvivesRepeatsAndStrayReleases)
{
    // Four events for five polls: two presses, a repeat of a key already down, and the release of
    // a key that was never pressed. The fifth poll finds the queue empty and must still report
    // both directions.
    down(KEY_LEFT);
    down(KEY_RIGHT);
    down(KEY_LEFT);
    up(KEY_UP);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 5; i++)
        seen.push_back(poll());
    uint32_t both = PAD_LEFT | PAD_RIGHT;
    EXPECT_EQ(seen, (std::vector<uint32_t>{ PAD_LEFT, both, both, both, both }));
}

TEST_F(PadTest, EmptyPollRepeatsButtonsWithAFreshTime)
{
    down(KEY_SPACE);
    PadState first, second;
    EXPECT_TRUE(pad_poll(first));
    vtime_advance(37);
    // The queue is empty by now, but pad_poll still returns true and fills in the state.
    EXPECT_TRUE(pad_poll(second));
    EXPECT_EQ(second.buttons, PAD_X);
    EXPECT_EQ(second.time_us - first.time_us, 37000u);
    EXPECT_EQ(first.time_us, 1000u * 1000u);
}

TEST_F(PadTest, TimeStampWrapsAndDifferencesStillMeasureElapsedTime)
{
    // 2^32 us is 4294967.296 ms: one ms before and one after the wrap.
    vtime_set(4294967u);
    PadState before, after;
    pad_poll(before);
    vtime_advance(2);
    pad_poll(after);
    // These two bounds prove that the wrap fell between the polls; without them the difference
    // below could pass with no wrap at all. The stamps are 4294967000 and 4294969000 - 2^32 =
    // 1704.
    EXPECT_GT(before.time_us, 4294000000u);
    EXPECT_LT(after.time_us, 2000000u);
    // Unsigned subtraction works modulo 2^32, so 1704 - 4294967000 gives 2000. Elapsed time must
    // be measured this way, not by comparing the stamps.
    EXPECT_EQ(after.time_us - before.time_us, 2000u);
}

TEST_F(PadTest, WaitPressSleepsATenthOfASecondPerEmptyPoll)
{
    // Polls at 1000, 1100, 1200 and 1300 ms find nothing; the one at 1400 takes the press, which
    // is stamped with the time of the poll and not with 1350.
    vtime_push_event_at(1350, HOST_EVENT_KEY_DOWN, KEY_TAB);
    PadState s;
    EXPECT_EQ(pad_wait_press(s), 1);
    EXPECT_EQ(s.buttons, PAD_LTRIGGER);
    EXPECT_EQ(vtime_now(), 1400u);
    EXPECT_EQ(s.time_us, 1400000u);
}

TEST_F(PadTest, WaitReleaseDrainsUntilNothingIsDown)
{
    // The bits go UP, UP and DOWN, DOWN, then none after the fourth event. The wait ends there,
    // although the queue still holds the press of LEFT.
    down(KEY_UP);
    down(KEY_DOWN);
    up(KEY_UP);
    up(KEY_DOWN);
    down(KEY_LEFT);
    pad_wait_release();
    EXPECT_EQ(vtime_now(), 1000u) << "the release wait never sleeps";
    EXPECT_EQ(vtime_pending_events(), 1);
    EXPECT_EQ(poll(), PAD_LEFT);
}

TEST_F(PadTest, VolumeRepeatsAfterThreeTenthsThenEveryTenth)
{
    // Held from t = 0, polled every 50 ms: actions at 0, 350 (first wait
    // is more than 300 ms), then more than 100 ms apart: 500, 650, 800.
    struct Step { uint32_t t_ms; int volume; };
    // Both limits are strict: 300 does not act after the press at 0, and 450 does not act exactly
    // 100 ms after 350. Each action moves the volume by 2.
    const Step steps[] = {
        { 0, 52 }, { 50, 52 }, { 300, 52 }, { 350, 54 }, { 400, 54 }, { 450, 54 },
        { 500, 56 }, { 550, 56 }, { 600, 56 }, { 650, 58 }, { 800, 60 },
    };
    for (const Step &s : steps) {
        // The state is built by hand while the virtual clock stands still, so the rhythm can come
        // only from the stamps passed in.
        pad_volume_step(PadState{ PAD_VOLUME_UP, s.t_ms * 1000u });
        EXPECT_EQ(host_volume_get(), s.volume) << "at " << s.t_ms << " ms";
    }
    // A step with no volume button ends the repeat. The press at 860 ms comes just 60 ms after the
    // action at 800 and still moves 60 to 62.
    pad_volume_step(PadState{ 0, 850000u });
    pad_volume_step(PadState{ PAD_VOLUME_UP, 860000u });
    EXPECT_EQ(host_volume_get(), 62) << "a new press acts at once";
}

TEST_F(PadTest, VolumeDownWinsOverUpAndSwitchingActsAtOnce)
{
    pad_volume_step(PadState{ PAD_VOLUME_UP | PAD_VOLUME_DOWN, 0 });
    EXPECT_EQ(host_volume_get(), 48);
    // Up was already down in the previous step, but down was the direction acting, so up alone
    // counts as a new press and needs no wait.
    pad_volume_step(PadState{ PAD_VOLUME_UP, 10000 });
    EXPECT_EQ(host_volume_get(), 50);
    // The same direction 10 ms later falls within the first wait and changes nothing.
    pad_volume_step(PadState{ PAD_VOLUME_UP, 20000 });
    EXPECT_EQ(host_volume_get(), 50);
}

TEST_F(PadTest, VolumeRhythmHoldsAcrossTheClockWrap)
{
    // This press acts at once, 50 to 48, about 100 ms before the stamp wraps to zero. The later
    // stamps are numerically smaller, so only their unsigned difference gives the 200 and 350 ms.
    pad_volume_step(PadState{ PAD_VOLUME_DOWN, 0xFFFFFFFFu - 100000u });
    pad_volume_step(PadState{ PAD_VOLUME_DOWN, 100000u });     // 200 ms later
    EXPECT_EQ(host_volume_get(), 48);
    pad_volume_step(PadState{ PAD_VOLUME_DOWN, 250000u });     // 350 ms later
    EXPECT_EQ(host_volume_get(), 46);
}

// ---- Gamepad ------------------------------------------------------------

HostEvent pad_event(HostEventType type, int32_t code, int32_t value = 0)
{
    // Zeroes the whole event first, so a field not set below never holds an indeterminate value.
    HostEvent e{};
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

// The default table: a common pad's buttons by number, its hat and its
// left stick as the d-pad.
struct GamepadCase { const char *what; HostEvent press, release; uint32_t buttons; };
// A stick need not return to zero to release: -16000 and 100 both count as centred, while -20000
// is a press. A hat event carries all its directions in one value, so a single poll can set two
// bits, as down-left does.
const GamepadCase GAMEPAD_CASES[] = {
    { "button 0 is A",       pad_event(HOST_EVENT_PAD_DOWN, 0), pad_event(HOST_EVENT_PAD_UP, 0), PAD_A },
    { "button 1 is B",       pad_event(HOST_EVENT_PAD_DOWN, 1), pad_event(HOST_EVENT_PAD_UP, 1), PAD_B },
    { "button 2 is X",       pad_event(HOST_EVENT_PAD_DOWN, 2), pad_event(HOST_EVENT_PAD_UP, 2), PAD_X },
    { "button 3 is Y",       pad_event(HOST_EVENT_PAD_DOWN, 3), pad_event(HOST_EVENT_PAD_UP, 3), PAD_Y },
    { "button 4 is L",       pad_event(HOST_EVENT_PAD_DOWN, 4), pad_event(HOST_EVENT_PAD_UP, 4), PAD_LTRIGGER },
    { "button 5 is R",       pad_event(HOST_EVENT_PAD_DOWN, 5), pad_event(HOST_EVENT_PAD_UP, 5), PAD_RTRIGGER },
    { "button 6 is SELECT",  pad_event(HOST_EVENT_PAD_DOWN, 6), pad_event(HOST_EVENT_PAD_UP, 6), PAD_SELECT },
    { "button 7 is START",   pad_event(HOST_EVENT_PAD_DOWN, 7), pad_event(HOST_EVENT_PAD_UP, 7), PAD_START },
    { "hat up",              pad_event(HOST_EVENT_PAD_HAT, 0, HOST_HAT_UP), pad_event(HOST_EVENT_PAD_HAT, 0, 0), PAD_UP },
    { "hat down-left",       pad_event(HOST_EVENT_PAD_HAT, 0, HOST_HAT_DOWN | HOST_HAT_LEFT),
                             pad_event(HOST_EVENT_PAD_HAT, 0, 0), PAD_DOWN | PAD_LEFT },
    { "hat right",           pad_event(HOST_EVENT_PAD_HAT, 0, HOST_HAT_RIGHT), pad_event(HOST_EVENT_PAD_HAT, 0, 0), PAD_RIGHT },
    { "stick left",          pad_event(HOST_EVENT_PAD_AXIS, 0, -32768), pad_event(HOST_EVENT_PAD_AXIS, 0, 0), PAD_LEFT },
    { "stick right",         pad_event(HOST_EVENT_PAD_AXIS, 0, 32767), pad_event(HOST_EVENT_PAD_AXIS, 0, 100), PAD_RIGHT },
    { "stick up",            pad_event(HOST_EVENT_PAD_AXIS, 1, -20000), pad_event(HOST_EVENT_PAD_AXIS, 1, -16000), PAD_UP },
    { "stick down",          pad_event(HOST_EVENT_PAD_AXIS, 1, 30000), pad_event(HOST_EVENT_PAD_AXIS, 1, 0), PAD_DOWN },
    { "small stick moves",   pad_event(HOST_EVENT_PAD_AXIS, 0, 16000), pad_event(HOST_EVENT_PAD_AXIS, 0, 0), 0 },
    { "other sticks",        pad_event(HOST_EVENT_PAD_AXIS, 2, 32767), pad_event(HOST_EVENT_PAD_AXIS, 2, 0), 0 },
    { "the guide button",    pad_event(HOST_EVENT_PAD_DOWN, 8), pad_event(HOST_EVENT_PAD_UP, 8), 0 },
};

TEST_F(PadTest, GamepadDefaultsDriveTheHandheldButtons)
{
    for (const GamepadCase &c : GAMEPAD_CASES) {
        SCOPED_TRACE(c.what);
        vtime_push(c.press);
        EXPECT_EQ(poll(), c.buttons);
        vtime_push(c.release);
        // Each row must end with nothing held, or its bits would leak into the next row's exact
        // comparison.
        EXPECT_EQ(poll(), 0u);
    }
}

// Keys, gamepad buttons, hat and stick are held apart: letting go of one
// never releases what another still holds.
TEST_F(PadTest, GamepadAndKeysHoldTheirButtonsApart)
{
    // LEFT gets three holders: the key, the hat and the stick. The hat lets go at the fifth poll
    // and the stick at the sixth, but LEFT drops only at the seventh, with the key; A then goes at
    // the eighth.
    down(KEY_LEFT);
    vtime_push(pad_event(HOST_EVENT_PAD_HAT, 0, HOST_HAT_LEFT));
    vtime_push(pad_event(HOST_EVENT_PAD_AXIS, 0, -32768));
    vtime_push(pad_event(HOST_EVENT_PAD_DOWN, 0));
    vtime_push(pad_event(HOST_EVENT_PAD_HAT, 0, 0));
    vtime_push(pad_event(HOST_EVENT_PAD_AXIS, 0, 0));
    up(KEY_LEFT);
    vtime_push(pad_event(HOST_EVENT_PAD_UP, 0));
    std::vector<uint32_t> seen;
    for (int i = 0; i < 8; i++)
        seen.push_back(poll());
    uint32_t la = PAD_LEFT | PAD_A;
    EXPECT_EQ(seen, (std::vector<uint32_t>{ PAD_LEFT, PAD_LEFT, PAD_LEFT, la, la, la, PAD_A, 0 }));
}

TEST_F(PadTest, GamepadFollowsTheMapInstalled)
{
    // Starts from a copy of the defaults, so only the entries changed below differ and X stays on
    // button 2.
    PadGamepadMap map = PAD_GAMEPAD_DEFAULTS;
    // The index is the bit number of the handheld button and the value is the gamepad's button
    // number: PAD_A is bit 5 and PAD_UP is bit 0. Two entries may name the same button, which then
    // sets both bits.
    map.entry[5] = 2;                       // A on button 2, with X
    map.entry[GAMEPAD_AXIS_Y] = -1;         // no vertical stick
    map.entry[0] = 11;                      // a pad whose d-pad is buttons
    pad_set_gamepad_map(&map);
    vtime_push(pad_event(HOST_EVENT_PAD_DOWN, 2));
    EXPECT_EQ(poll(), PAD_A | PAD_X);
    vtime_push(pad_event(HOST_EVENT_PAD_DOWN, 0));
    EXPECT_EQ(poll(), PAD_A | PAD_X) << "button 0 no longer makes A";
    // Full deflection, which gives DOWN under the default map, must add nothing here.
    vtime_push(pad_event(HOST_EVENT_PAD_AXIS, 1, 32767));
    EXPECT_EQ(poll(), PAD_A | PAD_X);
    vtime_push(pad_event(HOST_EVENT_PAD_DOWN, 11));
    EXPECT_EQ(poll(), PAD_A | PAD_X | PAD_UP);
    // Replaces this test's local map before it goes out of scope.
    pad_set_gamepad_map(nullptr);
}

// The desktop window's keys reach the reader as the handheld's codes.
struct SymCase { int32_t sym; uint32_t mask; };
const SymCase SYM_CASES[] = {
    { SDLK_UP, PAD_UP },         { SDLK_RIGHT, PAD_RIGHT },  { SDLK_DOWN, PAD_DOWN },
    { SDLK_LEFT, PAD_LEFT },     { SDLK_SPACE, PAD_X },      { SDLK_LCTRL, PAD_A },
    { SDLK_LALT, PAD_B },        { SDLK_LSHIFT, PAD_Y },     { SDLK_ESCAPE, PAD_SELECT },
    { SDLK_RETURN, PAD_START },  { SDLK_TAB, PAD_LTRIGGER }, { SDLK_BACKSPACE, PAD_RTRIGGER },
};

TEST_F(PadTest, DesktopKeySymbolsTranslateToTheHandheldCodes)
{
    for (const SymCase &c : SYM_CASES) {
        // An X keycode as scancode, which must not be trusted.
        int32_t code = platform_linux_key_code(c.sym, 111, false);
        // Feeding the translated code to the reader checks the whole path from symbol to bit, not
        // just the number.
        down(code);
        EXPECT_EQ(poll(), c.mask) << "symbol " << c.sym;
        up(code);
        EXPECT_EQ(poll(), 0u);
    }
}

TEST_F(PadTest, DesktopKeysOutsideTheHandheldAreDropped)
{
    // X11 gives right ctrl keycode 105, KEY_LEFT's Linux code: only the
    // symbol decides in a window.
    const int32_t others[] = { SDLK_RCTRL, SDLK_a, SDLK_F1, SDLK_RSHIFT, SDLK_KP_ENTER };
    // If the scancode were used, the result would be 105 and would press LEFT. The expected 0 is a
    // code the reader ignores.
    for (int32_t sym : others)
        EXPECT_EQ(platform_linux_key_code(sym, 105, false), 0) << "symbol " << sym;
}

TEST_F(PadTest, ConsoleScancodesAreTheLinuxCodes)
{
    // With the last argument true the scancode decides. SDLK_a has no handheld key, so a right
    // answer cannot have come from the symbol.
    for (const KeyCase &c : KEY_CASES)
        EXPECT_EQ(platform_linux_key_code(SDLK_a, c.code, true), c.code);
}

TEST(VirtualHost, QueueKeepsOrderAndRefusesWhenFull)
{
    // The count below depends on an empty queue; events left by another test would lower it.
    vtime_reset(0);
    int pushed = 0;
    // Each event carries its own index as its code, so the reading loop can check the order. The
    // first refused push ends this loop.
    while (vtime_push_event(HOST_EVENT_KEY_DOWN, pushed))
        pushed++;
    EXPECT_EQ(pushed, 256);
    HostEvent e;
    for (int i = 0; i < pushed; i++) {
        ASSERT_TRUE(PLATFORM_VIRTUAL.poll_event(&e));
        ASSERT_EQ(e.code, i);
    }
    // Nothing is left after 256 reads, so the refused push was not queued.
    EXPECT_FALSE(PLATFORM_VIRTUAL.poll_event(&e));
}

TEST(VirtualHost, AutoAdvanceMovesTheClockAfterEachRead)
{
    vtime_reset(10);
    vtime_set_auto_advance(3);
    EXPECT_EQ(PLATFORM_VIRTUAL.ticks_ms(), 10u);
    EXPECT_EQ(PLATFORM_VIRTUAL.ticks_ms(), 13u);
    // The reads at 10 and 13 leave the clock at 16, and the sleep adds exactly 100: it does not
    // add the 3 ms of a read.
    PLATFORM_VIRTUAL.sleep_ms(100);
    EXPECT_EQ(vtime_now(), 116u);
    vtime_reset(0);
}

}  // namespace
