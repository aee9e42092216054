// Keyboard mapping menu: items and values as drawn, stepping key values
// and tables, the shift alignment, applying and discarding the copy, the
// restores, picking on the virtual keyboard, the held-button rhythm,
// loading and saving mapping files, the skin choice, and the cursor and
// table kept between visits. Runs the real menus, host and machine on the
// front-end tests' fixture, on the virtual clock.
#include "tests/ui/ui_test_env.h"

#include <filesystem>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "ui/kbd_menu.h"
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "ui/browser.h"
#include "ui/settings.h"

namespace fs = std::filesystem;

namespace {

const char *const ITEM_LABELS[KBD_ITEM_COUNT] = {
    "Skin     :", "Mapping  :", "Up       :", "Down     :", "Left     :", "Right    :",
    "B        :", "Y        :", "X        :", "A        :", "LTrigger :", "RTrigger :",
    "JoyFire  :", "JoyUp    :", "JoyDown  :", "JoyLeft  :", "JoyRight :",
    "Load Keyboard", "Save Keyboard", "Set Hotkeys", "Reset Keyboard", "Back to Menu",
};
constexpr int ITEM_UP = 2, ITEM_B = 6, ITEM_X = 8;

struct Rgb { uint8_t r, g, b; };
constexpr Rgb WHITE = { 255, 255, 255 }, GREEN = { 0, 255, 0 }, CYAN = { 0, 176, 176 };
constexpr Rgb YELLOW = { 255, 255, 0 }, RED = { 255, 0, 0 };

// On the letters page: up-left with Y gives "A", the centre with A "N".
constexpr uint32_t PICK_A = PAD_UP | PAD_LEFT | PAD_Y;
constexpr uint32_t PICK_N = PAD_A;

class KbdMenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        kbd_menu_restart();
        browser_restart();
        vkbd_restart();
        kbd_reset();
    }

    void run()
    {
        kbd_menu_run();
        EXPECT_EQ(vtime_pending_events(), 0) << "the menu closed before the script ended";
    }

    static int item_y(int item) { return item <= 16 ? 5 + 10 * item : 15 + 10 * item; }

    static bool label_shows(const ShownScreen &screen, int item, Rgb c)
    {
        return shows_text(screen, 10, item_y(item), ITEM_LABELS[item], c.r, c.g, c.b);
    }
    static bool value_shows(const ShownScreen &screen, int item, std::string text, int width, Rgb c)
    {
        text.resize(width, ' ');
        return shows_text(screen, 80, item_y(item), text.c_str(), c.r, c.g, c.b);
    }
    static bool message(const char *text, Rgb c) { return message_shown(180, 80, text, c.r, c.g, c.b); }

    // Twelve images of one colour for a skin below "./graphics/".
    static void make_skin(const std::string &name, uint16_t colour)
    {
        fs::create_directories("graphics/" + name);
        host_fill_screen(colour);
        for (const char *file : VKBD_IMAGE_FILES)
            ASSERT_TRUE(image_write_png(HostScreen, ("graphics/" + name + "/" + file).c_str()));
    }
};

TEST_F(KbdMenuTest, ItemsAndValuesAreDrawnInTheirColoursAndRows)
{
    script.tap(PAD_Y);
    run();
    const ShownScreen &screen = seen_at_last_press();
    for (int item = 0; item < KBD_ITEM_COUNT; item++) {
        SCOPED_TRACE(ITEM_LABELS[item]);
        Rgb c = item == KBD_ITEM_LOAD ? WHITE : item == KBD_ITEM_TABLE ? GREEN : CYAN;
        EXPECT_TRUE(label_shows(screen, item, c));
    }
    EXPECT_TRUE(value_shows(screen, KBD_ITEM_TABLE, "standard", 20, GREEN));
    EXPECT_TRUE(value_shows(screen, ITEM_UP, "UP", 12, CYAN));
    EXPECT_TRUE(value_shows(screen, ITEM_B, "JOY_FIRE", 12, CYAN));
    EXPECT_TRUE(value_shows(screen, 10, "L MAPPING", 12, CYAN));     // LTrigger
    EXPECT_TRUE(shows_text(screen, 300 - 6 * 13, 5, "Game: default", 255, 255, 255));
}

struct StepCase {
    int32_t before;
    uint32_t button;
    int32_t after;
    const char *text;
};

const StepCase STEP_CASES[] = {
    {  90, PAD_RIGHT, -3, "R MAPPING" },
    {  -3, PAD_LEFT,  90, "C_SCREEN" },
    {  -1, PAD_RIGHT,  0, "1" },
    {   0, PAD_LEFT,  -1, "UNASSIGNED" },
    {  -1, PAD_LEFT,  -2, "L MAPPING" },
    {  39, PAD_RIGHT, 40, "A" },
    // 83 is a command gone: stepped over both ways.
    {  82, PAD_RIGHT, 84, "C_LOAD" },
    {  84, PAD_LEFT,  82, "C_JOY" },
    {  95, PAD_A,     95, "KEY 95" },
    {  95, PAD_RIGHT, -3, "R MAPPING" },
    { -20, PAD_B,    -20, "KEY -20" },
};

TEST_F(KbdMenuTest, KeyValuesStepThroughMinusThreeToNinetyWithTheirNames)
{
    for (const StepCase &c : STEP_CASES) {
        SCOPED_TRACE(c.text);
        kbd_menu_cursor = ITEM_UP;
        kbd_keymap.normal[BUTTON_UP] = c.before;
        script.tap(c.button).tap(PAD_SELECT);
        run();
        EXPECT_EQ(kbd_keymap.normal[BUTTON_UP], c.after);
        EXPECT_TRUE(value_shows(seen_at_last_press(), ITEM_UP, c.text, 12, WHITE));
    }
}

TEST_F(KbdMenuTest, TheCursorWrapsBothWays)
{
    kbd_menu_cursor = 0;
    script.tap(PAD_UP);
    script.tap(PAD_Y);
    run();
    EXPECT_EQ(kbd_menu_cursor, KBD_ITEM_BACK);
    script.tap(PAD_DOWN).tap(PAD_DOWN).tap(PAD_Y);
    run();
    EXPECT_EQ(kbd_menu_cursor, 1);
}

struct TableCase {
    const char *what;
    int cursor;
    std::vector<uint32_t> taps;
    int32_t table;
    const char *name;
};

const TableCase TABLE_CASES[] = {
    { "RTRIGGER once",        ITEM_UP,        { PAD_RTRIGGER },                           -2, "left" },
    { "RTRIGGER twice",       ITEM_UP,        { PAD_RTRIGGER, PAD_RTRIGGER },             -3, "right" },
    { "RTRIGGER three times", ITEM_UP,        { PAD_RTRIGGER, PAD_RTRIGGER, PAD_RTRIGGER }, -1, "standard" },
    { "LTRIGGER once",        ITEM_UP,        { PAD_LTRIGGER },                           -3, "right" },
    { "LTRIGGER twice",       ITEM_UP,        { PAD_LTRIGGER, PAD_LTRIGGER },             -2, "left" },
    { "item RIGHT",           KBD_ITEM_TABLE, { PAD_RIGHT },                              -2, "left" },
    { "item LEFT",            KBD_ITEM_TABLE, { PAD_LEFT },                               -3, "right" },
    { "item A",               KBD_ITEM_TABLE, { PAD_A },                                  -3, "right" },
};

TEST_F(KbdMenuTest, TheTriggersAndTheMappingItemChooseTheTable)
{
    for (const TableCase &c : TABLE_CASES) {
        SCOPED_TRACE(c.what);
        kbd_menu_cursor = c.cursor;
        kbd_menu_table = -1;
        for (uint32_t b : c.taps) script.tap(b);
        script.tap(PAD_Y);
        run();
        EXPECT_EQ(kbd_menu_table, c.table);
        Rgb colour = c.cursor == KBD_ITEM_TABLE ? WHITE : GREEN;
        EXPECT_TRUE(value_shows(seen_at_last_press(), KBD_ITEM_TABLE, c.name, 20, colour));
    }
}

TEST_F(KbdMenuTest, EachTableShowsAndEditsItsOwnEntries)
{
    kbd_menu_cursor = ITEM_X;
    const struct { uint32_t trigger; int32_t *entry; const char *name; } tables[] = {
        { PAD_RTRIGGER, &kbd_keymap.l_map[BUTTON_X], "C_LOAD" },
        { PAD_RTRIGGER, &kbd_keymap.r_map[BUTTON_X], "DELETE" },
    };
    for (const auto &t : tables) {
        SCOPED_TRACE(t.name);
        int32_t before = *t.entry;
        script.tap(t.trigger).tap(PAD_RIGHT).tap(PAD_SELECT);
        run();
        EXPECT_TRUE(value_shows(seen_at_last_press(), ITEM_X, KEY_NAMES[before + 1], 12, WHITE));
        EXPECT_EQ(*t.entry, before + 1);
    }
    EXPECT_EQ(kbd_keymap.normal[BUTTON_X], KEYMAP_DEFAULTS.normal[BUTTON_X]);
}

TEST_F(KbdMenuTest, AShiftInTheNormalTableShiftsInAllThreeAfterBack)
{
    kbd_menu_cursor = ITEM_B;
    script.taps(PAD_RIGHT, 11);                 // 80 "JOY_FIRE" to 90 (83 stepped over), -3, then -2
    script.taps(PAD_UP, 7).tap(PAD_A);          // "Back to Menu"
    run();
    EXPECT_EQ(kbd_keymap.normal[BUTTON_B], KEY_L_MAPPING);
    EXPECT_EQ(kbd_keymap.l_map[BUTTON_B], KEY_L_MAPPING);
    EXPECT_EQ(kbd_keymap.r_map[BUTTON_B], KEY_L_MAPPING);
    EXPECT_EQ(kbd_keymap.l_map[BUTTON_A], KEYMAP_DEFAULTS.l_map[BUTTON_A]);
}

TEST_F(KbdMenuTest, YLeavesWithoutApplyingTheEdits)
{
    kbd_menu_cursor = ITEM_UP;
    script.tap(PAD_RIGHT).tap(PAD_RTRIGGER).tap(PAD_LEFT).tap(PAD_Y);
    run();
    EXPECT_EQ(0, memcmp(&kbd_keymap, &KEYMAP_DEFAULTS, sizeof kbd_keymap));
    EXPECT_TRUE(messages().empty());
}

TEST_F(KbdMenuTest, RestoringTheMappingDropsTheEditsNotApplied)
{
    const struct { int item; const char *text; } cases[] = {
        { KBD_ITEM_HOTKEYS, "Set Hotkeys !" },
        { KBD_ITEM_RESET,   "Reset Keyboard !" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        kbd_reset();
        kbd_keymap.l_map[BUTTON_X] = 3;         // a command key's place, not a command
        kbd_keymap.normal[BUTTON_A] = 5;        // no command there: only a reset restores it
        kbd_menu_cursor = ITEM_UP;
        script.tap(PAD_RIGHT);                  // an edit, never applied
        script.taps(PAD_UP, ITEM_UP + KBD_ITEM_COUNT - c.item).tap(PAD_A);
        script.tap(PAD_SELECT);
        run();
        EXPECT_TRUE(message(c.text, RED));
        EXPECT_EQ(kbd_keymap.normal[BUTTON_UP], KEYMAP_DEFAULTS.normal[BUTTON_UP]);
        EXPECT_EQ(kbd_keymap.l_map[BUTTON_X], KEY_C_LOAD);
        EXPECT_EQ(kbd_keymap.normal[BUTTON_A], c.item == KBD_ITEM_RESET ? KEYMAP_DEFAULTS.normal[BUTTON_A] : 5);
    }
}

TEST_F(KbdMenuTest, StartPicksKeysOnTheVirtualKeyboard)
{
    kbd_menu_cursor = KBD_ITEM_SKIN;
    script.tap(PAD_START, 300);                 // to "Up       :", keyboard up; held past a repeat
    script.tap(PICK_A);
    // While picking the triggers work the keyboard and the cursor stays.
    script.tap(PAD_LTRIGGER).tap(PAD_LTRIGGER).tap(PAD_DOWN).tap(PAD_RTRIGGER);
    script.tap(PAD_START);                      // keyboard down
    script.tap(PAD_SELECT);
    run();
    EXPECT_EQ(kbd_keymap.normal[BUTTON_UP], 40);
    EXPECT_EQ(kbd_menu_cursor, ITEM_UP);
    EXPECT_EQ(kbd_menu_table, -1);
    EXPECT_EQ(vkbd_page, 0);
    EXPECT_TRUE(value_shows(seen_at_last_press(), ITEM_UP, "A", 12, WHITE));

    // The keyboard stays up for further picks; the last one counts.
    kbd_menu_cursor = ITEM_B;
    script.tap(PAD_START).tap(PICK_A).tap(PICK_N).tap(PAD_SELECT).tap(PAD_SELECT);
    run();
    EXPECT_EQ(kbd_keymap.normal[BUTTON_B], 53);     // "N"
    EXPECT_EQ(kbd_menu_cursor, ITEM_B);
}

struct HoldCase {
    uint32_t hold_ms;
    int steps;
};

// Accepted at once, again 400 ms later, then every 150 ms: at 0, 400,
// 550, 700, 850 ... ms.
const HoldCase HOLD_CASES[] = { { 100, 1 }, { 200, 1 }, { 500, 2 }, { 1000, 5 } };

TEST_F(KbdMenuTest, AHeldRightRepeatsAtTheMenuRhythm)
{
    for (const HoldCase &c : HOLD_CASES) {
        SCOPED_TRACE(c.hold_ms);
        kbd_menu_cursor = ITEM_UP;
        kbd_keymap.normal[BUTTON_UP] = 0;
        script.tap(PAD_RIGHT, c.hold_ms).tap(PAD_SELECT);
        run();
        EXPECT_EQ(kbd_keymap.normal[BUTTON_UP], c.steps);
    }
}

TEST_F(KbdMenuTest, SavingAppliesTheEditsAndSaysWhetherTheFileWasWritten)
{
    kbd_menu_cursor = ITEM_UP;
    script.tap(PAD_RIGHT).taps(PAD_DOWN, KBD_ITEM_SAVE - ITEM_UP).tap(PAD_A).tap(PAD_Y);
    write_file("kbd", "mine");                      // a file where the directory goes
    run();
    EXPECT_TRUE(message("Can't save file !", RED));
    EXPECT_TRUE(message_shown(180, 90, "Not a directory", 255, 0, 0)) << "and why";
    EXPECT_EQ(read_file("kbd"), "mine");
    EXPECT_EQ(kbd_keymap.normal[BUTTON_UP], 74);    // applied all the same

    fs::remove(path("kbd"));                        // missing: made
    kbd_menu_cursor = ITEM_UP;
    script.tap(PAD_RIGHT).taps(PAD_DOWN, KBD_ITEM_SAVE - ITEM_UP).tap(PAD_A).tap(PAD_Y);
    run();
    EXPECT_TRUE(message("File saved !", YELLOW));
    EXPECT_EQ(read_file("kbd/default.kbd").substr(0, 6), "UP=75\n");
    EXPECT_EQ(kbd_keymap.normal[BUTTON_UP], 75);
}

TEST_F(KbdMenuTest, LoadingGoesThroughTheBrowserAndShowsTheOutcome)
{
    fs::create_directory(path("kbd"));
    write_file("kbd/pad.kbd", "x=84\n");
    fs::create_symlink(path("nowhere.kbd"), path("kbd/gone.kbd"));

    const struct { const char *what; int row; const char *text; Rgb colour; int32_t x; } cases[] = {
        { "left without choosing", -1, nullptr,             WHITE,  0 },
        { "a file that is gone",    1, "Can't load file !", RED,    0 },
        { "a mapping file",         2, "File loaded !",     YELLOW, 84 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        kbd_menu_table = -2;
        script.tap(PAD_A);                      // "Load Keyboard", where the menu first opens
        if (c.row < 0) {
            script.tap(PAD_Y);
        } else {
            browser_selected = 0;
            script.taps(PAD_DOWN, c.row).tap(PAD_A);
        }
        script.tap(PAD_Y);
        run();
        if (c.text) EXPECT_TRUE(message(c.text, c.colour));
        else EXPECT_TRUE(messages().empty());
        // The screen under the message already shows what was loaded.
        if (c.text) {
            EXPECT_TRUE(value_shows(messages().back(), ITEM_X, c.x ? "C_LOAD" : "1", 12, CYAN));
        }
        EXPECT_EQ(kbd_menu_table, -1);
        EXPECT_EQ(kbd_keymap.normal[BUTTON_X], c.x);     // a load acts at once, Y or not
        EXPECT_TRUE(value_shows(seen_at_last_press(), ITEM_X, c.x ? "C_LOAD" : "1", 12, CYAN));
    }
}

TEST_F(KbdMenuTest, TheSkinItemSwitchesSkinsAndTheKeyboardShowsAtItsPlace)
{
    const uint16_t alpha = rgb(255, 0, 0), standard = rgb(0, 0, 255);
    make_skin("alpha", alpha);
    make_skin("default", standard);
    vkbd_set_screen(HostScreen);
    ASSERT_TRUE(vkbd_load_skin());
    ASSERT_EQ(vkbd_skin_index, 1);              // "default/" is chosen at start

    const struct { uint32_t button; int index; const char *name; } steps[] = {
        { PAD_RIGHT, 0, "alpha" },              // after the last comes the first
        { PAD_RIGHT, 1, "default" },
        { PAD_A,     0, "alpha" },              // A goes back, before the first comes the last
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        kbd_menu_cursor = KBD_ITEM_SKIN;
        script.tap(s.button).tap(PAD_Y);
        run();
        EXPECT_EQ(vkbd_skin_index, s.index);
        EXPECT_TRUE(shows_text(seen_at_last_press(), 80, 5, s.name, 255, 255, 255));
    }

    // The keyboard of the chosen skin at (160, 40) while picking. The
    // script's last press is taken on that screen; the menu then waits on
    // an empty script, which ends it.
    script.tap(PAD_START).tap(PAD_UP);
    EXPECT_THROW(kbd_menu_run(), std::runtime_error);
    const ShownScreen &picking = seen_at_last_press();
    EXPECT_EQ(picking.at(160, 40), alpha);
    EXPECT_EQ(picking.at(309, 189), alpha);
    EXPECT_NE(picking.at(159, 100), alpha);
    EXPECT_NE(picking.at(200, 39), alpha);
    EXPECT_TRUE(label_shows(picking, ITEM_UP, WHITE));
}

// The running game must survive a bad skin: an empty directory is never
// offered, and a skin whose picture is damaged leaves the one in use.
TEST_F(KbdMenuTest, ABrokenSkinIsSkippedOrRefusedAndTheProgramGoesOn)
{
    const uint16_t standard = rgb(0, 0, 255);
    make_skin("default", standard);
    make_skin("broken", rgb(255, 0, 0));
    write_file("graphics/broken/nums_c.png", "not a picture");
    fs::create_directories(path("graphics/empty"));
    vkbd_set_screen(HostScreen);
    ASSERT_TRUE(vkbd_load_skin());
    ASSERT_EQ(vkbd_skin_max, 1);                // "broken/", "default/"
    ASSERT_EQ(vkbd_skin_index, 1);

    kbd_menu_cursor = KBD_ITEM_SKIN;
    script.tap(PAD_RIGHT).tap(PAD_Y);           // to "broken/", which fails
    run();
    EXPECT_TRUE(message("Can't load skin !", RED));
    EXPECT_EQ(vkbd_skin_index, 1);
    EXPECT_TRUE(shows_text(seen_at_last_press(), 80, 5, "default", 255, 255, 255));

    script.tap(PAD_START).tap(PAD_UP);          // the keyboard in use is still there
    EXPECT_THROW(kbd_menu_run(), std::runtime_error);
    EXPECT_EQ(seen_at_last_press().at(160, 40), standard);
}

TEST_F(KbdMenuTest, TheCursorAndTableAreKeptBetweenVisits)
{
    script.tap(PAD_DOWN).tap(PAD_RTRIGGER).tap(PAD_Y);
    run();
    script.tap(PAD_Y);
    run();
    EXPECT_EQ(kbd_menu_cursor, KBD_ITEM_SAVE);
    EXPECT_EQ(kbd_menu_table, -2);
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_TRUE(label_shows(screen, KBD_ITEM_SAVE, WHITE));
    EXPECT_TRUE(label_shows(screen, KBD_ITEM_LOAD, CYAN));
    EXPECT_TRUE(value_shows(screen, KBD_ITEM_TABLE, "left", 20, GREEN));
    EXPECT_TRUE(value_shows(screen, ITEM_X, "C_LOAD", 12, CYAN));
}

}  // namespace

namespace {

// A long game name stops one blank short of the skin name on its row.
TEST_F(KbdMenuTest, LongGameNameStopsShortOfTheSkinName)
{
    make_skin("default", rgb(0, 0, 255));
    vkbd_set_screen(HostScreen);
    ASSERT_TRUE(vkbd_load_skin());
    snprintf(settings.game_name, sizeof settings.game_name, "%s", "a_very_long_game_name_here");
    script.tap(PAD_Y);
    run();
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_TRUE(value_shows(screen, KBD_ITEM_SKIN, "default", 7, CYAN));
    std::string line = std::string("Game: ") + settings.game_name;
    line.resize((300 - (80 + 6 * 8)) / 6);
    EXPECT_TRUE(shows_text(screen, 300 - 6 * int(line.size()), 5, line.c_str(), 255, 255, 255));
}

}  // namespace
