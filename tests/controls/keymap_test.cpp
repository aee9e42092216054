// Mapping files and button events: the reader's line rules, saving that
// never loses the old file, and the resolution of button edges through the
// three maps into machine keys and command keys.
#include "tests/support/full_disk.h"
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "tests/controls/controls_fakes.h"
#include "ui/settings.h"

namespace {

// Files left beside `name` under a temporary name by a save.
int temporaries_of(const std::string &name)
{
    // Only the current directory is searched. The dot after the name must match too, so "m.kbd.1"
    // counts for "m.kbd" while "m.kbd" itself does not.
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind(name + ".", 0) == 0)
            count++;
    return count;
}

// Adds a distinctive mapping and a whole-mapping comparison to the shared fixture, so a test can
// show that nothing changed besides the entry it names.
class KeymapTest : public ControlsTest {
protected:
    // A mapping unlike the defaults in every entry, to tell a load that
    // starts from the defaults from one that starts from the current map.
    static KeyMapping scrambled()
    {
        // Steps of 7 modulo 91 give the multiples of 7 from 0 to 84, so neighbouring entries
        // differ: entry 12 is 84, entry 13 is 0 again, entry 14 is 7. The result is the same on
        // each call, which lets a test call it again for the expected value.
        KeyMapping map;
        for (int n = 0; n < BUTTON_NAME_COUNT; n++)
            *kbd_map_entry(&map, n) = (n * 7) % 91;
        for (int n = 0; n < GAMEPAD_ENTRY_COUNT; n++)
            map.gamepad.entry[n] = 20 + n;
        return map;
    }
    static bool same(const KeyMapping &a, const KeyMapping &b)
    {
        // Raw bytes are compared, gamepad table included, so this relies on the struct having no
        // padding; unset padding could make equal mappings differ.
        return memcmp(&a, &b, sizeof a) == 0;
    }
};

// One mapping file and the single entry it may change; the expected mapping is the defaults with
// that entry replaced.
struct LoadCase {
    const char *what;
    const char *text;
    int entry;          // BUTTON_NAMES index that differs from the default, or -1
    // Read only when entry is not -1.
    int32_t value;
};

// Entries are numbered through the normal, L and R maps in turn, BUTTON_COUNT apart. With 17
// buttons, R_JOY_LEFT is 2 * 17 + 16 = 50, the last of the 51 names.
const LoadCase LOAD_CASES[] = {
    { "empty file gives the defaults",         "",                          -1, 0 },
    { "lower-case name",                       "x=84\n",                    BUTTON_X, 84 },
    { "comment even with an entry after #",    "#X=84\n",                   -1, 0 },
    { "value with trailing text",              "Y=12 and more\n",           BUTTON_Y, 12 },
    { "leading blanks of the value",           "Y=   5\n",                  BUTTON_Y, 5 },
    { "line with only a name",                 "B\n",                       -1, 0 },
    { "letters as value read as key 1",        "B=abc\n",                   BUTTON_B, 0 },
    { "blank before = matches nothing",        "A =5\n",                    -1, 0 },
    { "carriage return ending",                "A=5\r\n",                   BUTTON_A, 5 },
    { "negative value in the L map",           "l_x=-2\n",                  BUTTON_COUNT + BUTTON_X, -2 },
    { "R map entry, no final line feed",       "R_JOY_LEFT=3",              2 * BUTTON_COUNT + BUTTON_JOY_LEFT, 3 },
    { "out-of-range value is kept",            "START=95\n",                BUTTON_START, 95 },
    { "unknown name ignored",                  "FOO=3\n",                   -1, 0 },
    { "first = splits",                        "A=7=8\n",                   BUTTON_A, 7 },
    { "value beyond 32 bits held at the end",  "A=99999999999\n",           BUTTON_A, INT32_MAX },
    { "negative beyond 32 bits",               "A=-99999999999\n",          BUTTON_A, INT32_MIN },
};

TEST_F(KeymapTest, LoadFileLineRules)
{
    for (const LoadCase &c : LOAD_CASES) {
        SCOPED_TRACE(c.what);
        write_file("m.kbd", c.text);
        kbd_keymap = scrambled();
        kbd_l_active = true;
        ASSERT_TRUE(kbd_load_file("m.kbd"));
        KeyMapping expected = KEYMAP_DEFAULTS;
        if (c.entry >= 0)
            *kbd_map_entry(&expected, c.entry) = c.value;
        EXPECT_TRUE(same(kbd_keymap, expected));
        EXPECT_FALSE(kbd_l_active);
    }
}

// fgets takes a long line in pieces of 511 characters, each read as a line.
TEST_F(KeymapTest, LongLineIsReadInPiecesOf511)
{
    write_file("m.kbd", std::string(511, 'z') + "B=7\n" + std::string(600, 'q') + "\nA=3\n");
    ASSERT_TRUE(kbd_load_file("m.kbd"));
    EXPECT_EQ(kbd_keymap.normal[BUTTON_B], 7);
    EXPECT_EQ(kbd_keymap.normal[BUTTON_A], 3);
}

TEST_F(KeymapTest, SavedDefaultsHaveTheWrittenForm)
{
    ASSERT_TRUE(kbd_save_file("m.kbd"));
    std::string text = read_file("m.kbd");
    EXPECT_EQ(text.substr(0, 6), "UP=73\n");
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    ASSERT_EQ(lines.size(), 51u + GAMEPAD_ENTRY_COUNT);
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(lines[10], "LTRIGGER=-2");
    EXPECT_EQ(lines[17], "L_UP=76");
    EXPECT_EQ(lines[50], "R_JOY_LEFT=89");
    EXPECT_EQ(lines[51], "GAMEPAD_UP=-1");
    EXPECT_EQ(lines[56], "GAMEPAD_A=0");
    EXPECT_EQ(lines[64], "GAMEPAD_AXIS_Y=1");
}

// A file from when key 83 was a command (the render mode) still loads:
// the button that named it is unassigned, the rest as written, and a
// gamepad entry of the same number is no key and stays.
TEST_F(KeymapTest, AFileNamingTheCommandGoneLoadsWithThatButtonFree)
{
    write_file("old.kbd", "A=83\nL_X=83\nB=84\nGAMEPAD_A=83\n");
    kbd_keymap = scrambled();
    ASSERT_TRUE(kbd_load_file("old.kbd"));
    EXPECT_EQ(kbd_keymap.normal[BUTTON_A], KEY_UNASSIGNED);
    EXPECT_EQ(kbd_keymap.l_map[BUTTON_X], KEY_UNASSIGNED);
    EXPECT_EQ(kbd_keymap.normal[BUTTON_B], 84);
    EXPECT_EQ(kbd_keymap.gamepad.entry[BUTTON_A], 83);
}

// The gamepad lines: a file written before they existed loads with the
// default gamepad, and a remapped gamepad reaches the button reader.
TEST_F(KeymapTest, GamepadLinesRemapThePadAndOldFilesKeepTheDefaults)
{
    write_file("old.kbd", "A=5\nL_X=84\n");
    kbd_keymap = scrambled();
    ASSERT_TRUE(kbd_load_file("old.kbd"));
    EXPECT_EQ(kbd_keymap.normal[BUTTON_A], 5);
    EXPECT_EQ(memcmp(&kbd_keymap.gamepad, &PAD_GAMEPAD_DEFAULTS, sizeof kbd_keymap.gamepad), 0);

    write_file("pad.kbd", "gamepad_a=9\nGAMEPAD_B=-1\nGAMEPAD_AXIS_X=3\n");
    ASSERT_TRUE(kbd_load_file("pad.kbd"));
    EXPECT_EQ(kbd_keymap.gamepad.entry[BUTTON_A], 9);
    EXPECT_EQ(kbd_keymap.gamepad.entry[BUTTON_B], -1);
    EXPECT_EQ(kbd_keymap.gamepad.entry[GAMEPAD_AXIS_X], 3);
    EXPECT_EQ(kbd_keymap.gamepad.entry[BUTTON_X], PAD_GAMEPAD_DEFAULTS.entry[BUTTON_X]);

    struct Step { HostEventType type; int32_t code, value; uint32_t buttons; };
    const Step STEPS[] = {
        { HOST_EVENT_PAD_DOWN, 0, 0, 0 },               // A's old button: nothing now
        { HOST_EVENT_PAD_DOWN, 9, 0, PAD_A },
        { HOST_EVENT_PAD_DOWN, 1, 0, PAD_A },           // B unmapped
        { HOST_EVENT_PAD_AXIS, 0, -32768, PAD_A },      // the old stick axis
        { HOST_EVENT_PAD_AXIS, 3, 32767, PAD_A | PAD_RIGHT },
        { HOST_EVENT_PAD_UP, 9, 0, PAD_RIGHT },
    };
    pad_reset();
    for (const Step &s : STEPS) {
        HostEvent e{};
        e.type = s.type;
        e.code = s.code;
        e.value = s.value;
        vtime_push(e);
        PadState state;
        pad_poll(state);
        EXPECT_EQ(state.buttons, s.buttons) << "event " << s.type << " code " << s.code;
    }
}

TEST_F(KeymapTest, SaveReadBackAndAnyLineOrder)
{
    KeyMapping map = scrambled();
    map.normal[BUTTON_A] = -3;
    map.r_map[BUTTON_Y] = 95;
    kbd_keymap = map;
    ASSERT_TRUE(kbd_save_file("m.kbd"));
    EXPECT_EQ(temporaries_of("m.kbd"), 0);

    kbd_reset();
    ASSERT_TRUE(kbd_load_file("m.kbd"));
    EXPECT_TRUE(same(kbd_keymap, map));

    // The same lines written by hand in reverse order.
    std::string text = read_file("m.kbd"), reversed;
    size_t end = text.size() - 1;
    while (true) {
        size_t nl = text.rfind('\n', end - 1);
        size_t start = nl == std::string::npos ? 0 : nl + 1;
        reversed += text.substr(start, end + 1 - start);
        if (nl == std::string::npos)
            break;
        end = nl;
    }
    write_file("r.kbd", reversed);
    kbd_reset();
    ASSERT_TRUE(kbd_load_file("r.kbd"));
    EXPECT_TRUE(same(kbd_keymap, map));
}

TEST_F(KeymapTest, MissingFileLeavesTheMappingAndFails)
{
    kbd_keymap = scrambled();
    kbd_r_active = true;
    EXPECT_FALSE(kbd_load_file("absent.kbd"));
    EXPECT_TRUE(same(kbd_keymap, scrambled()));
    EXPECT_FALSE(kbd_r_active);
}

TEST_F(KeymapTest, SaveWhereNoFileCanBeMadeFails)
{
    EXPECT_FALSE(kbd_save_file("nodir/m.kbd"));
    EXPECT_FALSE(std::filesystem::exists("nodir"));
    // The per-game file: no kbd directory below the program directory.
    EXPECT_FALSE(kbd_save_current());
    // A file standing where the kbd directory should be.
    write_file("kbd", "not a directory");
    EXPECT_FALSE(kbd_save_current());
    EXPECT_EQ(read_file("kbd"), "not a directory");
    // A directory standing where the file should be: the finished
    // temporary file cannot replace it and is removed.
    ASSERT_TRUE(std::filesystem::create_directory("m.kbd"));
    EXPECT_FALSE(kbd_save_file("m.kbd"));
    EXPECT_TRUE(std::filesystem::is_directory("m.kbd"));
    EXPECT_EQ(temporaries_of("m.kbd"), 0);
}

// Tests run as root, where permission bits stop nothing: a file-size limit
// makes the writes themselves fail, as a full card would.
TEST_F(KeymapTest, FailedSaveKeepsTheOldFile)
{
    std::string old_text = "# my mapping\nX=5\n";
    write_file("m.kbd", old_text);
    kbd_keymap = scrambled();

    {
        FullDisk full(100);
        EXPECT_FALSE(kbd_save_file("m.kbd"));
    }
    EXPECT_EQ(read_file("m.kbd"), old_text);
    EXPECT_EQ(temporaries_of("m.kbd"), 0);
    EXPECT_TRUE(same(kbd_keymap, scrambled()));
}

TEST_F(KeymapTest, CurrentGameFileRoundTrip)
{
    ASSERT_TRUE(std::filesystem::create_directory("kbd"));
    strcpy(settings.game_name, "Game");
    kbd_keymap.normal[BUTTON_X] = 44;
    ASSERT_TRUE(kbd_save_current());
    EXPECT_TRUE(std::filesystem::exists("kbd/Game.kbd"));

    kbd_reset();
    kbd_load_current();
    EXPECT_EQ(kbd_keymap.normal[BUTTON_X], 44);

    // A game without its own file keeps the mapping in force.
    strcpy(settings.game_name, "Other");
    kbd_keymap.normal[BUTTON_X] = 12;
    kbd_load_current();
    EXPECT_EQ(kbd_keymap.normal[BUTTON_X], 12);
}

TEST_F(KeymapTest, HotkeysRestoreOnlyTheCommandEntries)
{
    // 1 serves as a marker: an entry counts as restored when it no longer holds 1. The names are
    // gathered in entry order, so the expected list runs through the L map and then the R map,
    // with nothing from the normal map.
    for (int n = 0; n < BUTTON_NAME_COUNT; n++)
        *kbd_map_entry(&kbd_keymap, n) = 1;
    kbd_set_hotkeys();
    std::vector<std::string> restored;
    for (int n = 0; n < BUTTON_NAME_COUNT; n++) {
        if (*kbd_map_entry(&kbd_keymap, n) != 1)
            restored.push_back(BUTTON_NAMES[n]);
    }
    EXPECT_EQ(restored, (std::vector<std::string>{
        "L_X", "L_A", "L_B", "L_Y", "R_B", "R_JOY_RIGHT", "R_JOY_LEFT" }));
    kbd_reset();
    EXPECT_TRUE(same(kbd_keymap, KEYMAP_DEFAULTS));
}

// ---- Button events -------------------------------------------------------

struct ButtonStep { int button; bool pressed; };
// A sequence of button edges played from freshly restarted controls, and the machine key events it
// must produce.
struct ButtonCase {
    const char *what;
    // Copied into settings.dpad_cursor_keys before the steps run.
    int joystick_cursor;
    std::vector<ButtonStep> steps;
    std::vector<std::pair<int, int>> keys;      // machine (key, pressed) in order
};

// The setting swaps the roles of the normal and L maps for the d-pad. By default UP is 73 and L_UP
// is 76: at 0 a plain up sends 76 and L with up sends 73, at 1 the reverse. In the release case R
// with X sends 69; if the later release were looked up in the normal map it would go to key 0 and
// leave 69 down in the machine.
const ButtonCase BUTTON_CASES[] = {
    { "d-pad moves the joystick with the setting at 0", 0,
      { { BUTTON_UP, true }, { BUTTON_UP, false } }, { { 76, 1 }, { 76, 0 } } },
    { "d-pad works the cursor with the setting at 1", 1,
      { { BUTTON_UP, true }, { BUTTON_UP, false } }, { { 73, 1 }, { 73, 0 } } },
    { "L held turns up into the cursor key", 0,
      { { BUTTON_LTRIGGER, true }, { BUTTON_UP, true }, { BUTTON_UP, false } }, { { 73, 1 }, { 73, 0 } } },
    { "L held turns up into the joystick with the setting at 1", 1,
      { { BUTTON_LTRIGGER, true }, { BUTTON_LEFT, true } }, { { 78, 1 } } },
    { "release goes to the key the press sent", 0,
      { { BUTTON_RTRIGGER, true }, { BUTTON_X, true }, { BUTTON_RTRIGGER, false }, { BUTTON_X, false } },
      { { 69, 1 }, { 69, 0 } } },
    { "shift released: the next press uses the normal map", 0,
      { { BUTTON_RTRIGGER, true }, { BUTTON_RTRIGGER, false }, { BUTTON_X, true } }, { { 0, 1 } } },
    { "L pressed while R is held takes over the shift", 0,
      { { BUTTON_RTRIGGER, true }, { BUTTON_LTRIGGER, true }, { BUTTON_RIGHT, true } }, { { 74, 1 } } },
    { "fire button", 0,
      { { BUTTON_B, true }, { BUTTON_B, false } }, { { 80, 1 }, { 80, 0 } } },
};

TEST_F(KeymapTest, ButtonEventsThroughTheMaps)
{
    for (const ButtonCase &c : BUTTON_CASES) {
        SCOPED_TRACE(c.what);
        // Several cases end with a shift or a button still held, which would otherwise choose the
        // map for the next case.
        controls_restart();
        fakes.keys.clear();
        settings.dpad_cursor_keys = c.joystick_cursor;
        for (const ButtonStep &s : c.steps)
            kbd_button_event(s.button, s.pressed);
        // Times and frames are left out of the comparison; only keys and their order matter here.
        std::vector<std::pair<int, int>> got;
        for (const KeyEventRecord &e : fakes.keys)
            got.emplace_back(e.key, e.pressed);
        EXPECT_EQ(got, c.keys);
    }
}

// Command keys reached through the R map and the L map, and the one-a-
// second gate between them.
TEST_F(KeymapTest, CommandKeysThroughTheShiftedMaps)
{
    kbd_button_event(BUTTON_RTRIGGER, true);
    kbd_button_event(BUTTON_RIGHT, true);           // R_JOY_RIGHT: C_INCFIRE
    kbd_button_event(BUTTON_RIGHT, false);
    EXPECT_EQ(settings.autofire_period, 7);
    // The gate opens only after more than 1000 ms, so a wait of exactly one second would lose the
    // next command.
    vtime_advance(1001);
    kbd_button_event(BUTTON_LEFT, true);            // R_JOY_LEFT: C_DECFIRE
    kbd_button_event(BUTTON_LEFT, false);
    EXPECT_EQ(settings.autofire_period, 6);
    kbd_button_event(BUTTON_RTRIGGER, false);

    vtime_advance(1001);
    kbd_button_event(BUTTON_LTRIGGER, true);
    kbd_button_event(BUTTON_X, true);               // L_X: C_LOAD
    kbd_button_event(BUTTON_LTRIGGER, false);
    kbd_button_event(BUTTON_X, false);              // goes to 84, not to key 0
    EXPECT_EQ(fakes.slot_load, 1);
    // Command keys act inside the controls, so neither their presses nor their releases reach the
    // machine.
    EXPECT_TRUE(fakes.keys.empty());
}

TEST_F(KeymapTest, SecondCommandWithinOneSecondIsDropped)
{
    // The waits add up from the first command: 500 and 1000 ms are dropped, 1501 ms runs and
    // switches the display off again. The last step comes only 501 ms after a dropped one, so it
    // also shows that a dropped command does not restart the second.
    struct { uint32_t after_ms; int fps; } steps[] = {
        { 0, 1 }, { 500, 1 }, { 500, 1 }, { 501, 0 },
    };
    for (auto &s : steps) {
        vtime_advance(s.after_ms);
        kbd_key_event(KEY_C_FPS, true);
        kbd_key_event(KEY_C_FPS, false);
        EXPECT_EQ(settings.show_fps, s.fps) << "after " << s.after_ms << " ms";
    }
}

TEST_F(KeymapTest, ValuesOutsideTheKeysDoNothing)
{
    for (int32_t value : { 95, -7, 91, -4 }) {
        SCOPED_TRACE(value);
        kbd_reset();
        kbd_keymap.normal[BUTTON_X] = value;
        kbd_button_event(BUTTON_X, true);
        kbd_button_event(BUTTON_X, false);
        EXPECT_FALSE(kbd_l_active || kbd_r_active);
    }
    // A normal entry of -1 never reaches its L entry.
    kbd_reset();
    // L_A holds a command key by default, so falling through to the L map would run a command
    // rather than do nothing.
    kbd_keymap.normal[BUTTON_A] = KEY_UNASSIGNED;
    kbd_button_event(BUTTON_LTRIGGER, true);
    kbd_button_event(BUTTON_A, true);
    kbd_button_event(BUTTON_A, false);
    // The test never clears the record itself, so this also covers the out-of-range values pressed
    // in the loop above.
    EXPECT_TRUE(fakes.keys.empty());
    EXPECT_EQ(settings.dpad_cursor_keys, 0);
    // 81 is the first number past the fire key, 80, the highest machine key these tests use.
    for (int key : { -1, 81, 95 })
        kbd_key_event(key, false);
    EXPECT_TRUE(fakes.keys.empty());
}

TEST_F(KeymapTest, SelectOpensTheMenuAndStartTheKeyboard)
{
    bool shift_in_menu = false;
    // Samples the shift while the menu is open, because it is already released once the event
    // returns. The callback refers to a local variable, so it must not run after this test ends.
    fakes.on_menu_main = [&] { shift_in_menu = kbd_l_active; };
    kbd_button_event(BUTTON_LTRIGGER, true);
    kbd_button_event(BUTTON_SELECT, true);
    kbd_button_event(BUTTON_SELECT, false);
    EXPECT_EQ(fakes.menu_main, 1);
    EXPECT_TRUE(shift_in_menu);
    EXPECT_FALSE(kbd_l_active);                     // released on return
    EXPECT_EQ(fakes.release_all, 1);

    kbd_button_event(BUTTON_START, true);
    EXPECT_TRUE(vkbd_active);
    // Still 1: opening the keyboard does not pass through the menu.
    EXPECT_EQ(fakes.menu_main, 1);
}

}  // namespace
