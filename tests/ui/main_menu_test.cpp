// Main menu: the first item, wrapping of items, slots and commands, the
// button order (RTRIGGER first, exact single buttons), typing a command,
// the exit confirmation, a held volume button, and the slot actions with
// their messages, all read off the screen.
#include "ui_test_env.h"

#include <filesystem>
#include <string>

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/device.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"

namespace {

constexpr int ITEM_COUNT = 18;
const int ITEM_Y[ITEM_COUNT] = { 5, 15, 25, 35, 55, 65, 75, 95, 115, 125, 135, 145, 155, 165, 175,
                                 195, 205, 225 };
// The names that start the rows; the rows with a value go on after them.
const char *const ITEM_TEXT[ITEM_COUNT] = {
    "Save Screenshot", "Volume", "Rewind K7", "Type Command",
    "Load Slot", "Save Slot", "Delete Slot", "Help", "Load Disk 0", "Load Disk 1",
    "Load K7", "Load State", "Insert Into", "Keyboard", "Settings", "Soft Reset",
    "Back to TO7-70", "Exit",
};
// Where the slot rows' number and state start, after "Delete Slot ".
constexpr int SLOT_X = 10 + 12 * 6;
constexpr int ITEM_VOLUME = 1, ITEM_REWIND = 2, ITEM_COMMAND = 3, ITEM_LOAD_SLOT = 4,
              ITEM_SAVE_SLOT = 5, ITEM_DELETE_SLOT = 6, ITEM_K7 = 10, ITEM_INSERT = 12,
              ITEM_SOFT_RESET = 15, ITEM_BACK = 16, ITEM_EXIT = 17;

class MainMenuTest : public UiTest {
protected:
    // Moves from "Load K7", where every test starts, to `item` with UP.
    void go_to(int item)
    {
        script.taps(PAD_UP, (ITEM_K7 - item + ITEM_COUNT) % ITEM_COUNT);
    }
    // Runs the menu over the script, ending it with Y unless told not to.
    void run(bool leave_with_y = true)
    {
        if (leave_with_y) script.tap(PAD_Y);
        menu_main();
        EXPECT_EQ(vtime_pending_events(), 0) << "the menu closed before the script ended";
        EXPECT_FALSE(host_audio_muted());
    }
    static bool selected_is(const ShownScreen &screen, int item)
    {
        return shows_text(screen, 10, ITEM_Y[item], ITEM_TEXT[item], 255, 255, 255);
    }
    static bool notice(const char *text) { return message_shown(90, 145, text, 255, 255, 0); }
    static bool failure(const char *text) { return message_shown(90, 145, text, 255, 0, 0); }
};

TEST_F(MainMenuTest, FirstOpeningSelectsLoadK7InItsColours)
{
    run();
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_TRUE(selected_is(screen, ITEM_K7));
    for (int item = 0; item < ITEM_COUNT; item++) {
        if (item == ITEM_K7) continue;
        SCOPED_TRACE(ITEM_TEXT[item]);
        uint8_t r = 0, g = 176, b = 176;
        if (item == 7) { r = 0; g = 255; b = 0; }
        if (item == ITEM_EXIT) { r = 255; g = 0; b = 0; }
        EXPECT_TRUE(shows_text(screen, 10, ITEM_Y[item], ITEM_TEXT[item], r, g, b));
    }
}

// What a new user reads on the first screen: every value says what it
// is, and the slot's number and state stand on the slot rows alone, each
// row's text ending before the next row's, and beside the thumbnail
// before its frame (x 146).
TEST_F(MainMenuTest, TheFirstScreenLabelsItsValuesAndKeepsTheSlotOnItsRows)
{
    run();
    const ShownScreen &screen = seen_at_last_press();
    const struct { int item; const char *line; } lines[] = {
        { 0,                "Save Screenshot (next: 0)" },
        { ITEM_VOLUME,      "Volume: 50%" },
        { ITEM_REWIND,      "Rewind K7 (no tape)" },
        { ITEM_COMMAND,     "Type Command: RUN" },
        { ITEM_INSERT,      "Insert Into: Disk 0" },
    };
    for (const auto &l : lines)
        EXPECT_TRUE(shows_text(screen, 10, ITEM_Y[l.item], l.line, 0, 176, 176)) << l.line;
    for (int item : { ITEM_LOAD_SLOT, ITEM_SAVE_SLOT, ITEM_DELETE_SLOT })
        EXPECT_TRUE(shows_text(screen, SLOT_X, ITEM_Y[item], "0 (empty)", 255, 0, 128)) << ITEM_TEXT[item];

    // Row by row, nothing but black from the end of the row's text (or
    // from x 0 on a row without an item) to the thumbnail's frame: no
    // slot text beside Help or in a blank line.
    const uint16_t black = rgb(0, 0, 0);
    for (int y = 5; y < 145; y += 10) {
        SCOPED_TRACE(y);
        int end = 0;
        for (int item = 0; item < ITEM_COUNT; item++) {
            if (ITEM_Y[item] != y) continue;
            end = 10 + 6 * int(strlen(ITEM_TEXT[item]));
            if (item == ITEM_LOAD_SLOT || item == ITEM_SAVE_SLOT || item == ITEM_DELETE_SLOT)
                end = SLOT_X + 6 * int(strlen("0 (empty)"));
            for (const auto &l : lines)
                if (l.item == item) end = 10 + 6 * int(strlen(l.line));
        }
        std::string game = std::string("Game: ") + settings.game_name;
        int right = y == 5 ? 300 - 6 * int(game.size()) : y < 35 ? 320 : 146;
        ASSERT_LE(end, right) << "the row's text reaches the frame";
        EXPECT_EQ(count_colour(screen, end, y, right - end, 10, black), (right - end) * 10)
            << "something else shares the row";
    }
}

struct MoveCase {
    const char *name;
    uint32_t buttons;
    int count;
    int item;
};

const MoveCase MOVE_CASES[] = {
    { "up to the first",         PAD_UP,   10, 0 },
    { "up from 0 to Exit",       PAD_UP,   11, ITEM_EXIT },
    { "down from Exit to 0",     PAD_DOWN,  8, 0 },
    { "down",                    PAD_DOWN,  1, 11 },
    { "X does nothing",          PAD_X,     1, ITEM_K7 },
    { "START does nothing",      PAD_START, 1, ITEM_K7 },
    { "LTRIGGER does nothing",   PAD_LTRIGGER, 1, ITEM_K7 },
};

TEST_F(MainMenuTest, ItemsWrapBothWays)
{
    for (const MoveCase &c : MOVE_CASES) {
        SCOPED_TRACE(c.name);
        menu_reset();
        script.taps(c.buttons, c.count);
        run();
        EXPECT_TRUE(selected_is(seen_at_last_press(), c.item));
    }
}

constexpr int32_t KEY_DOWN_CODE = 108;     // the d-pad's DOWN

// A held direction moves at once, again after 400 ms, then every 150 ms:
// held a second it moves 1 + 4 rows; a tap, however long up to 400 ms,
// moves one, and quick taps one each.
TEST_F(MainMenuTest, HeldDirectionRepeatsAfterAFirstDelay)
{
    struct Case { const char *what; uint32_t hold_ms; int taps; int rows; };
    const Case cases[] = {
        { "held a second",      1000, 1, 5 },
        { "a short tap",          30, 1, 1 },
        { "a slow tap",          390, 1, 1 },
        { "four quick taps",      20, 4, 4 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        menu_reset();
        menu_item = 0;
        // Taps 100 ms apart, quicker than the first repeat delay.
        uint32_t due = vtime_now() + 50;
        for (int i = 0; i < c.taps; i++, due += c.hold_ms + 80) {
            vtime_push_event_at(due, HOST_EVENT_KEY_DOWN, KEY_DOWN_CODE);
            vtime_push_event_at(due + c.hold_ms, HOST_EVENT_KEY_UP, KEY_DOWN_CODE);
        }
        script.start(due);
        run();
        EXPECT_EQ(menu_item, c.rows);
        EXPECT_TRUE(selected_is(seen_at_last_press(), c.rows));
    }
}

TEST_F(MainMenuTest, RepeatGateHoldsAcrossTheTimeStampWrap)
{
    // Time stamps are ticks x 1000 modulo 2^32: they wrap 4294967 ms in.
    vtime_reset(4294967u - 300u);
    vtime_set_auto_advance(1);
    script.start(vtime_now());
    script.taps(PAD_DOWN, 3);
    run();
    EXPECT_TRUE(selected_is(seen_at_last_press(), ITEM_K7 + 3));
}

TEST_F(MainMenuTest, ChoicesSurviveClosingTheMenu)
{
    script.taps(PAD_DOWN, 2);
    run();
    run();
    EXPECT_TRUE(selected_is(seen_at_last_press(), ITEM_K7 + 2));
}

struct SlotCase {
    int item;
    uint32_t buttons;
    int count;
    int slot;
};

// The slot choice is shared by the three slot items and carries over.
const SlotCase SLOT_CASES[] = {
    { ITEM_LOAD_SLOT,   PAD_LEFT,  1, 4 },
    { ITEM_LOAD_SLOT,   PAD_RIGHT, 1, 0 },
    { ITEM_SAVE_SLOT,   PAD_RIGHT, 2, 2 },
    { ITEM_DELETE_SLOT, PAD_LEFT,  3, 4 },
};

TEST_F(MainMenuTest, SlotChoiceWrapsAndIsShared)
{
    for (const SlotCase &c : SLOT_CASES) {
        SCOPED_TRACE(ITEM_TEXT[c.item]);
        menu_item = c.item;
        script.taps(c.buttons, c.count);
        run();
        const ShownScreen &screen = seen_at_last_press();
        // The three rows show the one slot they act on.
        std::string shown = std::to_string(c.slot) + " (empty)";
        for (int item : { ITEM_LOAD_SLOT, ITEM_SAVE_SLOT, ITEM_DELETE_SLOT })
            EXPECT_TRUE(shows_text(screen, SLOT_X, ITEM_Y[item], shown.c_str(), 255, 0, 128)) << item;
    }
}

struct CommandCase {
    uint32_t buttons;
    int count;
    const char *shown;
};

const CommandCase COMMAND_CASES[] = {
    { PAD_RIGHT, 2, "Type Command: LOADM" },
    { PAD_RIGHT, 1, "Type Command: DIR" },
    { PAD_RIGHT, 1, "Type Command: RUN" },
    { PAD_LEFT,  1, "Type Command: DIR" },
    { PAD_LEFT,  2, "Type Command: LOAD" },
};

TEST_F(MainMenuTest, CommandChoiceWraps)
{
    menu_item = ITEM_COMMAND;
    for (const CommandCase &c : COMMAND_CASES) {
        SCOPED_TRACE(c.shown);
        script.taps(c.buttons, c.count);
        run();
        EXPECT_TRUE(shows_text(seen_at_last_press(), 10, 35, c.shown, 255, 255, 255));
    }
}

// The frame around the thumbnail (x 146 to 313, y 36 to 143): two rings
// of one pixel each. Neither the slot lines nor the command line may wipe
// a pixel of it, whichever command and slots are shown.
TEST_F(MainMenuTest, TheThumbnailFrameIsWholeUnderTheSlotAndCommandLines)
{
    write_file("save/sav_default_2.stz", "state");
    slot_set_game("");
    for (int command = 0; command < COMMAND_COUNT; command++) {
        SCOPED_TRACE(command);
        menu_command = command;
        run();
        const ShownScreen &screen = seen_at_last_press();
        const uint16_t edge = rgb(0, 70, 78), inner = rgb(10, 40, 56);
        EXPECT_EQ(count_colour(screen, 146, 36, 1, 108, edge), 108) << "left edge";
        EXPECT_EQ(count_colour(screen, 147, 37, 1, 106, inner), 106) << "left inner ring";
        EXPECT_EQ(count_colour(screen, 146, 36, 168, 1, edge), 168) << "top edge";
        EXPECT_EQ(count_colour(screen, 147, 37, 166, 1, inner), 166) << "top inner ring";
    }
}

struct ActCase {
    const char *name;
    uint32_t buttons;
    bool closes;
    int item;           // selected afterwards
};

// On "Back to TO7-70": only exact single buttons select.
const ActCase ACT_CASES[] = {
    { "A",               PAD_A,              true,  ITEM_BACK },
    { "B",               PAD_B,              true,  ITEM_BACK },
    { "A and B",         PAD_A | PAD_B,      false, ITEM_BACK },
    { "LEFT and A",      PAD_LEFT | PAD_A,   false, ITEM_BACK },
    { "X",               PAD_X,              false, ITEM_BACK },
    { "Y",               PAD_Y,              true,  ITEM_BACK },
    { "SELECT",          PAD_SELECT,         true,  ITEM_BACK },
    { "UP and A",        PAD_UP | PAD_A,     false, ITEM_BACK - 1 },
    { "DOWN and Y",      PAD_DOWN | PAD_Y,   false, ITEM_BACK + 1 },
};

TEST_F(MainMenuTest, OnlyExactSingleButtonsSelect)
{
    for (const ActCase &c : ACT_CASES) {
        SCOPED_TRACE(c.name);
        menu_item = ITEM_BACK;
        EXPECT_EQ(menu_main_act(c.buttons), c.closes);
        EXPECT_EQ(menu_item, c.item);
    }
}

TEST_F(MainMenuTest, RTriggerWithAnyButtonColdResets)
{
    // The first button does nothing on "Volume"; RTRIGGER joins it.
    for (uint32_t first : { 0u, (uint32_t)PAD_A, (uint32_t)PAD_B, (uint32_t)PAD_X,
                            (uint32_t)PAD_START, (uint32_t)PAD_LTRIGGER }) {
        SCOPED_TRACE(first);
        menu_item = ITEM_VOLUME;
        set_pc(0x1234);
        if (first) script.chord(first, PAD_RTRIGGER); else script.tap(PAD_RTRIGGER);
        script.tap(PAD_B);                      // the confirmation
        run(false);
        EXPECT_TRUE(failure("Cold Reset TO7-70 !"));
        EXPECT_EQ(pc(), TEST_RESET_PC);
        EXPECT_EQ(count_colour(screen_now(), 0, 0, 320, 240, 0), 320 * 240) << "left on black";
    }
}

// R is a button of play too: held a moment too long into the menu, or
// pressed on a slip, it must not cost the running program.
TEST_F(MainMenuTest, RTriggerAsksFirstAndOnlyBColdResets)
{
    for (uint32_t other : { (uint32_t)PAD_X, (uint32_t)PAD_A, (uint32_t)PAD_Y, (uint32_t)PAD_RTRIGGER }) {
        SCOPED_TRACE(other);
        menu_item = ITEM_VOLUME;
        set_pc(0x1234);
        script.tap(PAD_RTRIGGER).tap(other);
        run();
        EXPECT_EQ(pc(), 0x1234) << "no reset";
        EXPECT_FALSE(failure("Cold Reset TO7-70 !"));
    }
}

TEST_F(MainMenuTest, TheConfirmationsNameTheButtonThatConfirms)
{
    const struct { int item; uint32_t ask; const char *question; } cases[] = {
        { ITEM_EXIT,      PAD_A,        "press B to confirm !" },
        { ITEM_VOLUME,    PAD_RTRIGGER, "Cold Reset: press B to confirm !" },
        { ITEM_SAVE_SLOT, PAD_A,        "Slot used: press B to confirm !" },
        { ITEM_DELETE_SLOT, PAD_A,      "Delete slot: press B to confirm !" },
    };
    write_file("save/sav_default_0.stz", "state");
    slot_set_game("");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        menu_item = c.item;
        script.tap(c.ask).tap(PAD_Y);       // Y cancels; the menu then waits, which ends it
        EXPECT_THROW(menu_main(), std::runtime_error);
        EXPECT_TRUE(shows_text(seen_at_last_press(), 90, 145, c.question, 255, 0, 0));
        host_audio_unmute();
    }
}

TEST_F(MainMenuTest, SoftResetWarnsResetsAndCloses)
{
    menu_item = ITEM_SOFT_RESET;
    set_pc(0x1234);
    script.tap(PAD_A);
    run(false);
    EXPECT_TRUE(failure("Soft Reset TO7-70 !"));
    EXPECT_EQ(pc(), TEST_RESET_PC);
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].muted, 1) << "audio is muted while the menu is open";
}

struct TypeCase {
    const char *name;
    int disk_mode;
    int basic128;
    int command;
    bool typed;
};

const TypeCase TYPE_CASES[] = {
    { "DIR after a cassette",   0, 0, COMMAND_DIR, false },
    { "DIR with a disk",        1, 1, COMMAND_DIR, true },
    { "RUN after a cassette",   0, 0, COMMAND_RUN, true },
};

TEST_F(MainMenuTest, CommandTypesAndClosesTheMenu)
{
    for (const TypeCase &c : TYPE_CASES) {
        SCOPED_TRACE(c.name);
        autotype_active = false;
        settings.disk_mode = c.disk_mode;
        settings.basic128_loaded = c.basic128;
        menu_item = ITEM_COMMAND;
        menu_command = c.command;
        script.tap(PAD_A);
        run(false);
        EXPECT_EQ(autotype_active, c.typed);
    }
}

TEST_F(MainMenuTest, ExitConfirmationCancelsOnAnyButtonButB)
{
    for (uint32_t other : { (uint32_t)PAD_X, (uint32_t)PAD_A, (uint32_t)PAD_Y,
                            (uint32_t)PAD_SELECT, (uint32_t)PAD_UP }) {
        SCOPED_TRACE(other);
        menu_item = ITEM_EXIT;
        script.tap(PAD_A).tap(other);
        run();
        EXPECT_TRUE(selected_is(seen_at_last_press(), ITEM_EXIT));
    }
    menu_item = ITEM_EXIT;
    script.tap(PAD_B).tap(PAD_B);
    try {
        menu_main();
        ADD_FAILURE() << "B did not end the program";
    } catch (const AppExitCalled &exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(count_colour(screen_now(), 0, 0, 320, 240, 0), 320 * 240);
}

// The volume's 50 steps repeat at once and every 40 ms while held, so
// the whole range takes two seconds.
TEST_F(MainMenuTest, HeldVolumeButtonStepsQuickly)
{
    menu_item = ITEM_VOLUME;
    script.tap(PAD_RIGHT, 1100);
    run();
    EXPECT_EQ(host_volume_get(), 100);
    EXPECT_TRUE(shows_text(seen_at_last_press(), 10, 15, "Volume: 100%", 255, 255, 255));
    script.tap(PAD_LEFT, 500);
    run();
    EXPECT_LT(host_volume_get(), 100 - 2 * 10);
    EXPECT_GT(host_volume_get(), 100 - 2 * 15);

    // Elsewhere a held button waits 400 ms before it repeats.
    menu_item = ITEM_COMMAND;
    menu_command = COMMAND_RUN;
    script.tap(PAD_RIGHT, 100);
    run();
    EXPECT_EQ(menu_command, COMMAND_LOAD);
}

TEST_F(MainMenuTest, RewindPutsTheCassetteBackAtZero)
{
    write_file("tape.k7", std::string(2000, '\x01'));
    ASSERT_TRUE(to7_cassette_load(path("tape.k7").c_str()));
    to7_cassette_seek(12);
    menu_item = ITEM_REWIND;
    script.tap(PAD_RIGHT);
    run();
    EXPECT_TRUE(notice("K7 rewinded !"));
    EXPECT_EQ(to7_cassette_counter(), 0);
    EXPECT_TRUE(shows_text(seen_at_last_press(), 10, 25, "Rewind K7 (counter 0)", 255, 255, 255));
}

TEST_F(MainMenuTest, ScreenshotItemArmsTheCountdownAndCloses)
{
    menu_item = 0;
    script.tap(PAD_A);
    run(false);
    EXPECT_EQ(screenshot_countdown, 10);
}

TEST_F(MainMenuTest, SlotActionsReportTheirOutcome)
{
    menu_item = ITEM_LOAD_SLOT;
    script.tap(PAD_A);                                  // empty
    script.tap(PAD_DOWN).tap(PAD_A);                    // save
    script.tap(PAD_DOWN).tap(PAD_A).tap(PAD_B);         // delete, confirmed
    script.tap(PAD_A);                                  // delete again: empty
    script.tap(PAD_UP).tap(PAD_A);                      // save again
    script.tap(PAD_UP).tap(PAD_A);                      // load: closes
    run(false);
    EXPECT_TRUE(notice("Slot is empty !"));
    EXPECT_TRUE(notice("File saved !"));
    EXPECT_TRUE(notice("File deleted !"));
    EXPECT_TRUE(notice("File loaded !"));
    EXPECT_EQ(messages().size(), 6u);
    EXPECT_TRUE(exists("save/sav_default_0.stz"));
}

TEST_F(MainMenuTest, FailedSlotSaveShowsItAndWhyAndStays)
{
    std::filesystem::remove_all(path("save"));
    write_file("save", "mine");                 // where the directory would be made
    menu_item = ITEM_SAVE_SLOT;
    script.tap(PAD_A);
    run();
    EXPECT_TRUE(failure("Can't save file !"));
    EXPECT_TRUE(message_shown(90, 155, "Not a directory", 255, 0, 0));
    EXPECT_EQ(read_file("save"), "mine");
}

TEST_F(MainMenuTest, SavingIntoAUsedSlotAsksAndOnlyBOverwrites)
{
    write_file("save/sav_default_1.stz", "earlier state");
    slot_set_game("");
    menu_slot = 1;
    menu_item = ITEM_SAVE_SLOT;
    for (uint32_t other : { (uint32_t)PAD_X, (uint32_t)PAD_A, (uint32_t)PAD_Y }) {
        SCOPED_TRACE(other);
        script.tap(PAD_A).tap(other);
        run();
        EXPECT_EQ(read_file("save/sav_default_1.stz"), "earlier state");
        EXPECT_FALSE(notice("File saved !"));
    }
    script.tap(PAD_A).tap(PAD_B);
    run();
    EXPECT_TRUE(notice("File saved !"));
    EXPECT_NE(read_file("save/sav_default_1.stz"), "earlier state");

    // An empty slot saves at once.
    menu_slot = 3;
    script.tap(PAD_A);
    run();
    EXPECT_TRUE(exists("save/sav_default_3.stz"));
}

// Delete sits one row below Save: it asks too, and only B deletes.
TEST_F(MainMenuTest, DeletingASlotAsksAndOnlyBDeletes)
{
    write_file("save/sav_default_2.stz", "kept state");
    slot_set_game("");
    menu_slot = 2;
    menu_item = ITEM_DELETE_SLOT;
    for (uint32_t other : { (uint32_t)PAD_X, (uint32_t)PAD_A, (uint32_t)PAD_Y }) {
        SCOPED_TRACE(other);
        script.tap(PAD_A).tap(other);
        run();
        EXPECT_EQ(read_file("save/sav_default_2.stz"), "kept state");
        EXPECT_FALSE(notice("File deleted !"));
    }
    script.tap(PAD_A).tap(PAD_B);
    run();
    EXPECT_TRUE(notice("File deleted !"));
    EXPECT_FALSE(exists("save/sav_default_2.stz"));
}

TEST_F(MainMenuTest, FailedSlotLoadShowsItAndStays)
{
    write_file("save/sav_default_0.stz", "damaged");
    slot_set_game("");
    menu_item = ITEM_LOAD_SLOT;
    script.tap(PAD_A);
    run();
    EXPECT_TRUE(failure("Can't load file !"));
    EXPECT_EQ(read_file("save/sav_default_0.stz"), "damaged");
}

TEST_F(MainMenuTest, CancelledLoadStaysInTheMenu)
{
    for (int item : { 8, 9, 10, 11 }) {
        SCOPED_TRACE(ITEM_TEXT[item]);
        menu_item = item;
        script.tap(PAD_A).tap(PAD_Y);       // Y leaves the browser without choosing
        run();
        EXPECT_TRUE(messages().empty());
    }
}

}  // namespace

// A long game name is cut so that it stops short of the value that shares
// its row, in the main menu and in the settings menu alike.
TEST_F(MainMenuTest, LongGameNamesStopShortOfTheFirstRowsValue)
{
    snprintf(settings.game_name, sizeof settings.game_name, "%s", "a_very_long_game_name_here");
    const struct { const char *menu; int value_x; const char *value; int left_x; } cases[] = {
        { "main",     10,  "Save Screenshot (next: 0)", 166 },
        { "settings", 140, "yes",  164 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menu);
        if (c.value_x == 10) {
            run();
        } else {
            script.tap(PAD_Y);
            settings_menu();
        }
        const ShownScreen &screen = seen_at_last_press();
        std::string line = std::string("Game: ") + settings.game_name;
        line.resize(size_t((300 - c.left_x) / 6));
        EXPECT_TRUE(shows_text(screen, 300 - 6 * int(line.size()), 5, line.c_str(), 255, 255, 255));
        EXPECT_TRUE(shows_text(screen, c.value_x, 5, c.value, 0, 176, 176));
        EXPECT_EQ(count_colour(screen, c.left_x - 6, 5, 6, 10, rgb(255, 255, 255)), 0)
            << "a blank between the value and the line";
    }
}
