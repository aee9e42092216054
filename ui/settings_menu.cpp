// Settings menu: edits a copy of the user options and applies it on the
// way out (a new BASIC cartridge, the clock), loads, saves and resets the
// settings. Opened from the main menu's "Settings".
#include <cstdio>
#include <cstring>

#include "controls/pad.h"
#include "host/device.h"
#include "host/host.h"
#include "machine/to7.h"
#include "ui/browser.h"
#include "ui/menu_pattern.h"
#include "ui/settings.h"

// The fields the menu edits, taken from the record on entry.
struct SettingsCopy {
    int32_t snd_enable, joystick, speed_limiter, skip_max_frame, view_fps, render_mode;
    int32_t joystick_cursor, auto_fire_period, display_lr, cpu_clock, basic128;
    int32_t window_scale, fullscreen, write_media;
    int32_t fast_forward, start_after_load;
};

enum {
    SET_SOUND, SET_JOYSTICK, SET_SPEED, SET_SKIP, SET_FPS, SET_RENDER,
    SET_CURSOR, SET_AUTOFIRE, SET_LR, SET_CLOCK, SET_BASIC, SET_WRITE,
    SET_FAST_FORWARD, SET_START, SET_LOAD, SET_SAVE, SET_RESET, SET_BACK,
    SET_COUNT
};

struct SettingsItem {
    const char *text;
    int y;                  // blank lines after items 13 and 16
    int width;              // of the value at x 140; 0 without a value
};

static const SettingsItem SETTINGS_ITEMS[SET_COUNT] = {
    /* text                       y  width */
    { "Sound enable       :",     5,  4 },
    { "Active Joystick    :",    15, 10 },
    { "Speed limiter      :",    25,  7 },
    { "Skip frame         :",    35,  4 },
    { "Display fps        :",    45,  4 },
    { "Render mode        :",    55, 13 },
    { "Joystick as cursor :",    65,  4 },
    { "Auto fire period   :",    75,  7 },
    { "Display LR led     :",    85,  4 },
    { "Clock frequency    :",    95,  4 },
    { "Basic version      :",   105, 10 },
    { "Write to media     :",   115,  4 },
    { "Fast forward       :",   125,  8 },
    { "Start after loading:",   135,  4 },
    { "Load settings",          145,  0 },
    { "Save settings",          155,  0 },
    { "Reset settings",         165,  0 },
    { "Back to Menu",           185,  0 },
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

// On the desktop the two handheld-only rows (the LR led shows shoulder
// buttons a keyboard does not have, the clock is the handheld's chip) give
// their places to the window's scale and fullscreen.
static bool settings_desktop;
static const char *const DESKTOP_ITEM_TEXTS[2] = {
    "Window scale       :",
    "Fullscreen         :",
};

void settings_menu_set_desktop(bool desktop) { settings_desktop = desktop; }

static const char *settings_item_text(int item)
{
    if (settings_desktop && (item == SET_LR || item == SET_CLOCK))
        return DESKTOP_ITEM_TEXTS[item - SET_LR];
    return SETTINGS_ITEMS[item].text;
}

constexpr int SETTINGS_FIRST_ITEM = SET_LOAD;
constexpr int SETTINGS_VALUE_X = 140;
constexpr int SETTINGS_MESSAGE_X = 170;
constexpr int SETTINGS_MESSAGE_Y = 110;
constexpr int SPEED_LIMITER_MAX = 60;
constexpr int SKIP_FRAME_MAX = 25;
constexpr int AUTO_FIRE_PERIOD_MAX = 19;
constexpr int CLOCK_STEP_MHZ = 10;

static int32_t settings_item = SETTINGS_FIRST_ITEM;
static SettingsCopy menu_copy;

void settings_menu_reset(void)
{
    settings_item = SETTINGS_FIRST_ITEM;
}

static void settings_take_copy(void)
{
    menu_copy = SettingsCopy{
        settings.sound_on, joystick_player, settings.speed_limit_fps,
        settings.frame_skip, settings.show_fps, settings.render_mode,
        settings.dpad_cursor_keys, settings.autofire_period, settings.show_shift_indicators,
        settings.cpu_clock_mhz, settings.basic128_loaded,
        settings.window_scale, settings.fullscreen, settings.media_writable,
        settings.fast_forward_speed, settings.start_after_load,
    };
}

void settings_apply_window(void)
{
    if (!host_set_window(settings.window_scale, settings.fullscreen != 0))
        settings.fullscreen = host_window_fullscreen();
}

static void settings_apply(void)
{
    if (menu_copy.basic128 != settings.basic128_loaded) settings_set_basic(menu_copy.basic128);
    settings.sound_on = menu_copy.snd_enable;
    joystick_player = menu_copy.joystick;
    settings.speed_limit_fps = menu_copy.speed_limiter;
    settings.frame_skip = menu_copy.skip_max_frame;
    settings.show_fps = menu_copy.view_fps;
    settings.render_mode = menu_copy.render_mode;
    settings.dpad_cursor_keys = menu_copy.joystick_cursor;
    settings.autofire_period = menu_copy.auto_fire_period;
    settings.show_shift_indicators = menu_copy.display_lr;
    settings.cpu_clock_mhz = menu_copy.cpu_clock;
    settings.window_scale = menu_copy.window_scale;
    settings.fullscreen = menu_copy.fullscreen;
    settings.media_writable = menu_copy.write_media;
    settings.fast_forward_speed = menu_copy.fast_forward;
    settings.start_after_load = menu_copy.start_after_load;
    if (settings_desktop)
        settings_apply_window();
    // A new maximum takes effect at the next frame, not after the old count.
    settings.skip_countdown = 0;
    settings_apply_machine();
}

static const char *settings_yes_no(int32_t value)
{
    return value ? "yes" : "no ";
}

static void settings_value_text(int item, char *text, size_t size)
{
    switch (item) {
    case SET_SOUND:    snprintf(text, size, "%s", settings_yes_no(menu_copy.snd_enable)); break;
    case SET_JOYSTICK: snprintf(text, size, "%s", menu_copy.joystick ? "player 2" : "player 1 "); break;
    case SET_SPEED:
        if (menu_copy.speed_limiter) snprintf(text, size, "%d fps", menu_copy.speed_limiter);
        else snprintf(text, size, "no");
        break;
    case SET_SKIP:     snprintf(text, size, "%d", menu_copy.skip_max_frame); break;
    case SET_FPS:      snprintf(text, size, "%s", settings_yes_no(menu_copy.view_fps)); break;
    case SET_RENDER:   snprintf(text, size, "normal"); break;
    case SET_CURSOR:   snprintf(text, size, "%s", settings_yes_no(menu_copy.joystick_cursor)); break;
    case SET_AUTOFIRE: snprintf(text, size, "%d", menu_copy.auto_fire_period + 1); break;
    case SET_LR:
        if (settings_desktop) snprintf(text, size, "%dx", menu_copy.window_scale);
        else snprintf(text, size, "%s", settings_yes_no(menu_copy.display_lr));
        break;
    case SET_CLOCK:
        if (settings_desktop) snprintf(text, size, "%s", settings_yes_no(menu_copy.fullscreen));
        else snprintf(text, size, "%d", menu_copy.cpu_clock);
        break;
    case SET_WRITE:    snprintf(text, size, "%s", settings_yes_no(menu_copy.write_media)); break;
    case SET_FAST_FORWARD:
        if (menu_copy.fast_forward > 0) snprintf(text, size, "%dx", menu_copy.fast_forward);
        else snprintf(text, size, "no limit");
        break;
    case SET_START:    snprintf(text, size, "%s", settings_yes_no(menu_copy.start_after_load)); break;
    default:           snprintf(text, size, "%s", menu_copy.basic128 ? "1.0 128" : "1.0"); break;
    }
}

static void settings_draw(void)
{
    host_draw_menu_background();
    for (int item = 0; item < SET_COUNT; item++) {
        const SettingsItem &entry = SETTINGS_ITEMS[item];
        uint16_t colour = menu_colour(item == settings_item ? MENU_COLOUR_SELECTED : MENU_COLOUR_ITEM);
        host_draw_text(10, entry.y, settings_item_text(item), colour);
        if (entry.width) {
            char value[32];
            settings_value_text(item, value, sizeof value);
            host_draw_text(SETTINGS_VALUE_X, entry.y, host_pad_text(value, entry.width), colour);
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
    settings_plate_text = text;
    menu_message(settings_draw_with_plate, SETTINGS_MESSAGE_X, SETTINGS_MESSAGE_Y, text, colour);
}

static void settings_reset(void)
{
    settings_message("Reset Settings !", MENU_COLOUR_FAILURE);
    settings_defaults();
    settings_take_copy();
}

static void settings_load(void)
{
    int result = browser_choose(FILE_KIND_SET, 0);
    if (result == 1) {
        // Copied first, so the values under the message are the loaded ones.
        settings_take_copy();
        settings_message("File loaded !", MENU_COLOUR_NOTICE);
    } else if (result == -1) {
        settings_message("Can't load file !", MENU_COLOUR_FAILURE);
    }
}

static void settings_save(void)
{
    settings_apply();
    if (int err = settings_write_current()) {
        settings_plate_text = "Can't save file !";
        menu_failure(settings_draw_with_plate, SETTINGS_MESSAGE_X, SETTINGS_MESSAGE_Y,
                     settings_plate_text, err);
    } else {
        settings_message("File saved !", MENU_COLOUR_NOTICE);
    }
}

static int32_t settings_toggle(int32_t value)
{
    return value ? 0 : 1;
}

static int32_t settings_bounded(int32_t value, int32_t step, int32_t low, int32_t high)
{
    value += step;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

// The item's action for LEFT, A or B (direction -1) or RIGHT (+1); returns
// true when the menu is to be left with the copy applied.
static bool settings_act(int direction)
{
    SettingsCopy &c = menu_copy;
    switch (settings_item) {
    case SET_SOUND:    c.snd_enable = settings_toggle(c.snd_enable); break;
    case SET_JOYSTICK: c.joystick = settings_toggle(c.joystick); break;
    case SET_SPEED:
        // Wraps between unlimited (0) and the fastest limit.
        c.speed_limiter += direction;
        if (c.speed_limiter < 0) c.speed_limiter = SPEED_LIMITER_MAX;
        if (c.speed_limiter > SPEED_LIMITER_MAX) c.speed_limiter = 0;
        break;
    case SET_SKIP:     c.skip_max_frame = settings_bounded(c.skip_max_frame, direction, 0, SKIP_FRAME_MAX); break;
    case SET_FPS:      c.view_fps = settings_toggle(c.view_fps); break;
    case SET_RENDER:   c.render_mode = 0; break;
    case SET_CURSOR:   c.joystick_cursor = settings_toggle(c.joystick_cursor); break;
    case SET_AUTOFIRE: c.auto_fire_period = settings_bounded(c.auto_fire_period, direction, 0, AUTO_FIRE_PERIOD_MAX); break;
    case SET_LR:
        if (settings_desktop)
            c.window_scale = settings_bounded(c.window_scale, direction, HOST_SCALE_MIN, HOST_SCALE_MAX);
        else
            c.display_lr = settings_toggle(c.display_lr);
        break;
    case SET_CLOCK:
        if (settings_desktop) {
            c.fullscreen = settings_toggle(c.fullscreen);
            break;
        }
        c.cpu_clock = settings_bounded(c.cpu_clock, direction * CLOCK_STEP_MHZ,
                                       HOST_CLOCK_MIN_MHZ, HOST_CLOCK_MAX_MHZ);
        break;
    case SET_BASIC:    c.basic128 = settings_toggle(c.basic128); break;
    case SET_WRITE:    c.write_media = settings_toggle(c.write_media); break;
    // A, B and LEFT step down as on every stepped item; RIGHT up.
    case SET_FAST_FORWARD: c.fast_forward = settings_next_fast_forward(c.fast_forward, direction); break;
    case SET_START:    c.start_after_load = settings_toggle(c.start_after_load); break;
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
    int item = menu_item_at(y, SETTINGS_ITEMS, SET_COUNT);
    if (item >= 0) settings_item = item;
    return item >= 0;
}

int settings_menu(void)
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
            return 1;
        } else if (buttons & PAD_SELECT) {
            break;
        }
    }
    settings_apply();
    menu_leave();
    return 1;
}
