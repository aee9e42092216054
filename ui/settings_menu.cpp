// Settings menu: edits a copy of the settings record, a line per row of
// the settings table (base/settings.h) that this build shows, and applies
// it on the way out (a new BASIC cartridge, the clock); loads, saves and
// resets the settings. Opened from the main menu's "Settings".
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "controls/pad.h"
#include "host/host.h"
#include "machine/to7.h"
#include "ui/browser.h"
#include "ui/menu_pattern.h"
#include "ui/settings.h"

// The menu's lines: thirteen values, each a row of the settings table or
// (line 1) the active joystick, which is the machine's, then the actions.
enum {
    SET_JOYSTICK = 1, SET_VALUES = 13,
    SET_LOAD = SET_VALUES, SET_SAVE, SET_RESET, SET_BACK,
    SET_COUNT
};

// Where each line stands (a blank line before the last), and the text of
// the lines that are no setting's row.
struct SettingsLine {
    int y;
    const char *text = nullptr;
    int width = 0;          // of the value at x 140; 0 without a value
};

static const SettingsLine SETTINGS_LINES[SET_COUNT] = {
    /*  y  text                     width */
    {   5 }, {  15, "Active Joystick    :", 10 }, {  25 }, {  35 }, {  45 }, {  55 }, {  65 },
    {  75 }, {  85 }, {  95 }, { 105 }, { 115 }, { 125 },
    { 135, "Load settings" }, { 145, "Save settings" }, { 155, "Reset settings" },
    { 175, "Back to Menu" },
};

// The fast-forward speeds offered, in the menu's order; 0 is unlimited.
static const int32_t FAST_FORWARD_SPEEDS[] = { 2, 4, 8, 0 };
constexpr int FAST_FORWARD_SPEED_COUNT = sizeof FAST_FORWARD_SPEEDS / sizeof FAST_FORWARD_SPEEDS[0];

// The next speed of the list from `speed` (one read from a file may be
// none of them: it steps to the nearest above, or to unlimited).
static int32_t settings_next_fast_forward(int32_t speed, int direction)
{
    int at = FAST_FORWARD_SPEED_COUNT - 1;
    for (int i = 0; i < FAST_FORWARD_SPEED_COUNT; i++) {
        if (FAST_FORWARD_SPEEDS[i] == speed) { at = i; break; }
        if (speed > 0 && FAST_FORWARD_SPEEDS[i] > speed) { at = direction > 0 ? i - 1 : i; break; }
    }
    at = (at + direction + FAST_FORWARD_SPEED_COUNT) % FAST_FORWARD_SPEED_COUNT;
    return FAST_FORWARD_SPEEDS[at];
}

// Which rows the menu shows: the desktop's or the handheld's.
static bool settings_desktop;

void settings_menu_set_desktop(bool desktop) { settings_desktop = desktop; }

// The row shown on `line` in this build, or null.
static const SettingRow *settings_line_row(int line)
{
    SettingBuilds build = settings_desktop ? SETTING_DESKTOP : SETTING_HANDHELD;
    for (const SettingRow &row : SETTING_ROWS)
        if (row.line == line && (row.builds == SETTING_EVERYWHERE || row.builds == build))
            return &row;
    return nullptr;
}

static const char *settings_line_text(int line)
{
    const SettingRow *row = settings_line_row(line);
    return row ? row->label : SETTINGS_LINES[line].text;
}

static int settings_line_width(int line)
{
    const SettingRow *row = settings_line_row(line);
    return row ? row->width : SETTINGS_LINES[line].width;
}

constexpr int SETTINGS_FIRST_ITEM = SET_LOAD;
constexpr int SETTINGS_VALUE_X = 140;
constexpr int SETTINGS_MESSAGE_X = 170;
constexpr int SETTINGS_MESSAGE_Y = 110;

static int32_t settings_item = SETTINGS_FIRST_ITEM;
// The record itself as the menu edits it, and the machine's joystick;
// both are applied on the way out.
static Settings menu_copy;
static int32_t menu_joystick;

void settings_menu_reset(void)
{
    settings_item = SETTINGS_FIRST_ITEM;
}

static void settings_take_copy(void)
{
    menu_copy = settings;
    menu_joystick = joystick_player;
}

void settings_apply_window(void)
{
    // On a false result the fullscreen option is read back from the host, so the record does not
    // keep a state the window is not in.
    if (!host_set_window(settings.window_scale, settings.fullscreen != 0))
        settings.fullscreen = host_window_fullscreen();
}

static void settings_message(const char *text, MenuColour colour);

// Every row with a menu line comes back from the copy, those of the
// other build too (unchanged there); the volume, which has none, stays
// as the mixer has it.
static void settings_apply(void)
{
    // A BASIC that does not load leaves the machine on its cartridge, and
    // the choice shown goes back to that one.
    if (menu_copy.basic128_loaded != settings.basic128_loaded
        && !settings_set_basic(menu_copy.basic128_loaded)) {
        menu_copy.basic128_loaded = settings.basic128_loaded;
        settings_message("Can't load BASIC !", MENU_COLOUR_FAILURE);
    }
    joystick_player = menu_joystick;
    for (const SettingRow &row : SETTING_ROWS)
        if (row.line >= 0)
            settings.*row.field = menu_copy.*row.field;
    if (settings_desktop)
        settings_apply_window();
    settings_apply_machine();
}

static void settings_row_text(const SettingRow &row, int32_t value, char *text, size_t size)
{
    switch (row.style) {
    case SETTING_TOGGLE: snprintf(text, size, "%s", row.texts[value != 0]); break;
    case SETTING_STOPS:
        snprintf(text, size, "%d%s", value + row.shown_offset, row.texts[1] ? row.texts[1] : "");
        break;
    case SETTING_WRAPS:
        if (value) snprintf(text, size, "%d%s", value, row.texts[1]);
        else snprintf(text, size, "%s", row.texts[0]);
        break;
    case SETTING_SPEEDS:
        if (value > 0) snprintf(text, size, "%dx", value);
        else snprintf(text, size, "%s", row.texts[0]);
        break;
    }
}

static void settings_value_text(int line, char *text, size_t size)
{
    if (const SettingRow *row = settings_line_row(line))
        settings_row_text(*row, menu_copy.*row->field, text, size);
    else
        snprintf(text, size, "%s", menu_joystick ? "player 2" : "player 1 ");
}

static void settings_draw(void)
{
    host_draw_menu_background();
    for (int item = 0; item < SET_COUNT; item++) {
        int y = SETTINGS_LINES[item].y;
        uint16_t colour = menu_colour(item == settings_item ? MENU_COLOUR_SELECTED : MENU_COLOUR_ITEM);
        host_draw_text(10, y, settings_line_text(item), colour);
        if (int width = settings_line_width(item)) {
            char value[32];
            settings_value_text(item, value, sizeof value);
            host_draw_text(SETTINGS_VALUE_X, y, host_pad_text(value, width), colour);
        }
    }
    // "yes" beside it, and one blank.
    menu_draw_game_line(SETTINGS_VALUE_X + 4 * FONT_W);
}

// The message's place crosses the value of "Basic version", so the
// message sits on a plate of its own to be read.
static const char *settings_plate_text;

static void settings_draw_with_plate(void)
{
    settings_draw();
    int chars = int(strlen(settings_plate_text));
    // Tall enough to hide the crossed value's glyphs whole rather than
    // cut them in half.
    host_fill_box(SETTINGS_MESSAGE_X - 3, SETTINGS_MESSAGE_Y - 4, FONT_W * chars + 5, FONT_H + 5,
                  host_map_rgb(0, 0, 0));
}

static void settings_message(const char *text, MenuColour colour)
{
    // The draw callback takes no argument, so the text is left in a static for
    // settings_draw_with_plate to measure; it must be set before menu_message draws.
    settings_plate_text = text;
    menu_message(settings_draw_with_plate, SETTINGS_MESSAGE_X, SETTINGS_MESSAGE_Y, text, colour);
}

static void settings_reset(void)
{
    settings_message("Reset Settings !", MENU_COLOUR_FAILURE);
    // Defaults go straight into the record and the machine. The copy is then taken again, or the
    // apply on leaving would write the old choices back. The BASIC version has no default here and
    // returns to the loaded one.
    settings_defaults();
    settings_take_copy();
}

static void settings_load(void)
{
    BrowserResult result = browser_choose(FILE_KIND_SET, 0);
    if (result == BROWSER_LOADED) {
        // Copied first, so the values under the message are the loaded ones.
        settings_take_copy();
        settings_message("File loaded !", MENU_COLOUR_NOTICE);
    } else if (result == BROWSER_FAILED) {
        settings_message("Can't load file !", MENU_COLOUR_FAILURE);
    }
}

static void settings_save(void)
{
    settings_apply();
    if (!settings_write_current()) {
        int err = errno;
        settings_plate_text = "Can't save file !";
        menu_failure(settings_draw_with_plate, SETTINGS_MESSAGE_X, SETTINGS_MESSAGE_Y,
                     settings_plate_text, err);
    } else {
        settings_message("File saved !", MENU_COLOUR_NOTICE);
    }
}

static int32_t settings_bounded(int32_t value, int32_t step, int32_t low, int32_t high)
{
    // A step past an end stops there: auto fire 19 + 1 gives 20 and comes back as 19. A value
    // between steps is not rounded: a clock of 255 read from a file goes to 265.
    value += step;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// A row's value after LEFT, A or B (direction -1) or RIGHT (+1).
static int32_t settings_row_step(const SettingRow &row, int32_t value, int direction)
{
    switch (row.style) {
    case SETTING_TOGGLE: return value ? 0 : 1;
    case SETTING_STOPS:  return settings_bounded(value, direction * row.step, row.low, row.high);
    case SETTING_WRAPS:
        // Wraps between unlimited (0) and the fastest limit.
        value += direction;
        return value < row.low ? row.high : value > row.high ? row.low : value;
    // A, B and LEFT step down as on every stepped item; RIGHT up.
    case SETTING_SPEEDS: return settings_next_fast_forward(value, direction);
    }
    return value;
}

// The item's action for LEFT, A or B (direction -1) or RIGHT (+1); returns
// true when the menu is to be left with the copy applied.
static bool settings_act(int direction)
{
    if (const SettingRow *row = settings_line_row(settings_item)) {
        menu_copy.*row->field = settings_row_step(*row, menu_copy.*row->field, direction);
        return false;
    }
    switch (settings_item) {
    case SET_JOYSTICK: menu_joystick = menu_joystick ? 0 : 1; break;
    case SET_LOAD:     settings_load(); break;
    case SET_SAVE:     settings_save(); break;
    case SET_RESET:    settings_reset(); break;
    default:           return true;
    }
    return false;
}

// The row under the desktop's pointer becomes the selected one.
static bool settings_point(int x, int y)
{
    (void)x;
    int item = menu_item_at(y, SETTINGS_LINES, SET_COUNT);
    if (item >= 0) settings_item = item;
    return item >= 0;
}

void settings_menu(void)
{
    settings_take_copy();
    MenuGate gate;
    menu_enter(&gate);
    gate.point = settings_point;
    for (;;) {
        uint32_t buttons = menu_next_buttons(&gate, settings_draw);
        if (buttons & PAD_RTRIGGER) {
            settings_reset();
            break;
        }
        if (buttons == PAD_LEFT || buttons == PAD_A || buttons == PAD_B) {
            if (settings_act(-1)) break;
        } else if (buttons == PAD_RIGHT) {
            if (settings_act(+1)) break;
        } else if (buttons & PAD_UP) {
            settings_item = (settings_item + SET_COUNT - 1) % SET_COUNT;
        } else if (buttons & PAD_DOWN) {
            settings_item = (settings_item + 1) % SET_COUNT;
        } else if (buttons & PAD_Y) {
            menu_leave();
            return;
        } else if (buttons & PAD_SELECT) {
            break;
        }
    }
    settings_apply();
    menu_leave();
}
