// Keyboard mapping menu: the skin choice, the 15 button items of the
// normal, L and R maps edited on a copy, key picking on the virtual
// keyboard, and loading, saving and restoring mappings. Opened by the
// main menu; waits on the buttons as the file browser does, seeing
// releases, so a held button steps a value at the menus' repeat rhythm.
#include "ui/kbd_menu.h"

#include <cstdio>
#include <cerrno>
#include <cstring>

#include "base/program_dir.h"
#include "controls/controls.h"
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/browser.h"
#include "ui/menu_pattern.h"
#include "ui/settings.h"

struct KbdMenuItem {
    const char *label;
    int button;                 // the button index items 2 to 16 edit
};

static const KbdMenuItem KBD_MENU_ITEMS[KBD_ITEM_COUNT] = {
    /* label              button */
    { "Skin     :",       -1 },
    { "Mapping  :",       -1 },
    { "Up       :",       BUTTON_UP },
    { "Down     :",       BUTTON_DOWN },
    { "Left     :",       BUTTON_LEFT },
    { "Right    :",       BUTTON_RIGHT },
    { "B        :",       BUTTON_B },
    { "Y        :",       BUTTON_Y },
    { "X        :",       BUTTON_X },
    { "A        :",       BUTTON_A },
    { "LTrigger :",       BUTTON_LTRIGGER },
    { "RTrigger :",       BUTTON_RTRIGGER },
    { "JoyFire  :",       BUTTON_JOY_FIRE },
    { "JoyUp    :",       BUTTON_JOY_UP },
    { "JoyDown  :",       BUTTON_JOY_DOWN },
    { "JoyLeft  :",       BUTTON_JOY_LEFT },
    { "JoyRight :",       BUTTON_JOY_RIGHT },
    { "Load Keyboard",    -1 },
    { "Save Keyboard",    -1 },
    { "Set Hotkeys",      -1 },
    { "Reset Keyboard",   -1 },
    { "Back to Menu",     -1 },
};

// Indexed by -table - 1.
static const char *const KBD_TABLE_NAMES[3] = { "standard", "left", "right" };

constexpr int KBD_LABEL_X = 10;
constexpr int KBD_VALUE_X = 80;
constexpr int KBD_MESSAGE_X = 180, KBD_MESSAGE_Y = 80;
constexpr int KBD_SKIN_CHARS = 29;
constexpr int KBD_TABLE_CHARS = 20;
constexpr int KBD_KEY_CHARS = 12;
constexpr int KBD_VALUE_LOW = KEY_R_MAPPING;    // values cycle through -3 to 90
constexpr int KBD_VALUE_HIGH = KEY_COUNT - 1;
constexpr int KBD_VKBD_DX = -10, KBD_VKBD_DY = -50;

int32_t kbd_menu_cursor = KBD_ITEM_LOAD;
int32_t kbd_menu_table = KEY_UNASSIGNED;

static KeyMapping kbd_menu_edit;
static bool kbd_menu_picking;

void kbd_menu_restart(void)
{
    kbd_menu_cursor = KBD_ITEM_LOAD;
    kbd_menu_table = KEY_UNASSIGNED;
    kbd_menu_picking = false;
}

static bool kbd_menu_on_key(void)
{
    return kbd_menu_cursor >= KBD_ITEM_FIRST_KEY && kbd_menu_cursor <= KBD_ITEM_LAST_KEY;
}

static int32_t *kbd_menu_shown_table(void)
{
    if (kbd_menu_table == KEY_L_MAPPING) return kbd_menu_edit.l_map;
    if (kbd_menu_table == KEY_R_MAPPING) return kbd_menu_edit.r_map;
    return kbd_menu_edit.normal;
}

static int32_t *kbd_menu_entry(int item)
{
    return &kbd_menu_shown_table()[KBD_MENU_ITEMS[item].button];
}

// ---- Drawing -------------------------------------------------------------

static int kbd_menu_y(int item)
{
    return item <= KBD_ITEM_LAST_KEY ? 5 + 10 * item : 15 + 10 * item;
}

static void kbd_menu_key_text(char *text, size_t size, int32_t value)
{
    if (value >= 0 && value < KEY_COUNT)
        snprintf(text, size, "%s", KEY_NAMES[value]);
    else if (value == KEY_UNASSIGNED)
        snprintf(text, size, "UNASSIGNED");
    else if (value == KEY_L_MAPPING)
        snprintf(text, size, "L MAPPING");
    else if (value == KEY_R_MAPPING)
        snprintf(text, size, "R MAPPING");
    else
        snprintf(text, size, "KEY %d", value);
}

static void kbd_menu_value_text(int item, char *text, size_t size)
{
    if (item == KBD_ITEM_SKIN) {
        const char *skin = vkbd_skin_index >= 0 && vkbd_skin_index <= vkbd_skin_max
                         ? vkbd_skin_names[vkbd_skin_index] : "";
        int len = 0;
        while (len < KBD_SKIN_CHARS && skin[len] != '\0' && skin[len] != '/')
            len++;
        snprintf(text, size, "%.*s", len, skin);
    } else if (item == KBD_ITEM_TABLE) {
        snprintf(text, size, "%s", KBD_TABLE_NAMES[-kbd_menu_table - 1]);
        host_pad_text(text, KBD_TABLE_CHARS);
    } else {
        kbd_menu_key_text(text, size, *kbd_menu_entry(item));
        host_pad_text(text, KBD_KEY_CHARS);
    }
}

static void kbd_menu_draw(void)
{
    int game_line_x = 0;        // the skin name shares the game line's row
    host_draw_help_background();
    for (int item = 0; item < KBD_ITEM_COUNT; item++) {
        MenuColour colour = item == kbd_menu_cursor ? MENU_COLOUR_SELECTED
                          : item == KBD_ITEM_TABLE  ? MENU_COLOUR_HELP
                                                    : MENU_COLOUR_ITEM;
        uint16_t pixel = menu_colour(colour);
        int y = kbd_menu_y(item);
        host_draw_text(KBD_LABEL_X, y, KBD_MENU_ITEMS[item].label, pixel);
        if (item > KBD_ITEM_LAST_KEY)
            continue;
        char text[32];
        kbd_menu_value_text(item, text, sizeof text);
        host_draw_text(KBD_VALUE_X, y, text, pixel);
        if (item == KBD_ITEM_SKIN)
            game_line_x = KBD_VALUE_X + FONT_W * (int(strlen(text)) + 1);
    }
    menu_draw_game_line(game_line_x);
}

// ---- Actions -------------------------------------------------------------

// A button that shifts in the normal table shifts in all three, so that
// letting go of it always ends the shift, whichever map is in force.
static void kbd_menu_align_shifts(void)
{
    for (int b = 0; b < BUTTON_COUNT; b++) {
        int32_t v = kbd_menu_edit.normal[b];
        if (v == KEY_L_MAPPING || v == KEY_R_MAPPING) {
            kbd_menu_edit.l_map[b] = v;
            kbd_menu_edit.r_map[b] = v;
        }
    }
}

// +1: standard, left, right, standard; -1 the other way round.
static void kbd_menu_step_table(int step)
{
    int t = (-kbd_menu_table - 1 + step + 3) % 3;
    kbd_menu_table = -t - 1;
    kbd_menu_align_shifts();
}

static void kbd_menu_step_skin(int step)
{
    if (vkbd_skin_max < 0)
        return;
    int count = vkbd_skin_max + 1;
    vkbd_skin_index = (vkbd_skin_index + (step > 0 ? 1 : -1) + count) % count;
    // A damaged picture in the skin: the one in use stays, and the game.
    if (!vkbd_reload_skin())
        menu_message(kbd_menu_draw, KBD_MESSAGE_X, KBD_MESSAGE_Y, "Can't load skin !", MENU_COLOUR_FAILURE);
}

static void kbd_menu_step_key(int step)
{
    int32_t *entry = kbd_menu_entry(kbd_menu_cursor);
    if (step == 0)
        return;
    int32_t v = *entry + step;
    if (v == KEY_C_UNUSED)
        v += step > 0 ? 1 : -1;
    if (v < KBD_VALUE_LOW) v = KBD_VALUE_HIGH;
    if (v > KBD_VALUE_HIGH) v = KBD_VALUE_LOW;
    *entry = v;
}

static void kbd_menu_message(const char *text, MenuColour colour)
{
    menu_message(kbd_menu_draw, KBD_MESSAGE_X, KBD_MESSAGE_Y, text, colour);
}

static void kbd_menu_load(MenuGate *gate)
{
    BrowserResult result = browser_choose(FILE_KIND_KBD, 0);
    // Copied before the message, so the values under it are the loaded ones.
    kbd_menu_edit = kbd_keymap;
    kbd_menu_table = KEY_UNASSIGNED;
    if (result == BROWSER_LOADED)
        kbd_menu_message("File loaded !", MENU_COLOUR_NOTICE);
    else if (result == BROWSER_FAILED)
        kbd_menu_message("Can't load file !", MENU_COLOUR_FAILURE);
    menu_forget(gate);
}

static void kbd_menu_apply(void)
{
    kbd_menu_align_shifts();
    kbd_keymap = kbd_menu_edit;
}

static void kbd_menu_save(void)
{
    kbd_menu_apply();
    if (!program_dir_save(settings.home_dir, "kbd", kbd_save_current))
        menu_failure(kbd_menu_draw, KBD_MESSAGE_X, KBD_MESSAGE_Y, "Can't save file !", errno);
    else
        kbd_menu_message("File saved !", MENU_COLOUR_NOTICE);
}

// "Set Hotkeys" and "Reset Keyboard" act on the mapping in force; edits
// not applied yet are dropped with the copy.
static void kbd_menu_restore(const char *text, void (*restore)(void))
{
    menu_show_text(kbd_menu_draw, KBD_MESSAGE_X, KBD_MESSAGE_Y, text, MENU_COLOUR_FAILURE);
    restore();
    menu_pause();
    kbd_menu_edit = kbd_keymap;
}

enum KbdMenuStep { KBD_MENU_STAY, KBD_MENU_LEAVE };

static KbdMenuStep kbd_menu_back(void)
{
    kbd_menu_apply();
    pad_wait_release();
    return KBD_MENU_LEAVE;
}

// LEFT -1, RIGHT +1, A or B 0 on the selected item.
static KbdMenuStep kbd_menu_item_action(int step, MenuGate *gate)
{
    switch (kbd_menu_cursor) {
    case KBD_ITEM_SKIN:    kbd_menu_step_skin(step > 0 ? +1 : -1); break;
    case KBD_ITEM_TABLE:   kbd_menu_step_table(step > 0 ? +1 : -1); break;
    case KBD_ITEM_LOAD:    kbd_menu_load(gate); break;
    case KBD_ITEM_SAVE:    kbd_menu_save(); break;
    case KBD_ITEM_HOTKEYS: kbd_menu_restore("Set Hotkeys !", kbd_set_hotkeys); break;
    case KBD_ITEM_RESET:   kbd_menu_restore("Reset Keyboard !", kbd_reset); break;
    case KBD_ITEM_BACK:    return kbd_menu_back();
    default:               kbd_menu_step_key(step); break;
    }
    return KBD_MENU_STAY;
}

static KbdMenuStep kbd_menu_act(uint32_t buttons, MenuGate *gate)
{
    if (buttons & (PAD_LTRIGGER | PAD_RTRIGGER)) {
        kbd_menu_step_table((buttons & PAD_LTRIGGER) ? -1 : +1);
        pad_wait_release();
        return KBD_MENU_STAY;
    }
    if (buttons == PAD_LEFT) return kbd_menu_item_action(-1, gate);
    if (buttons == PAD_RIGHT) return kbd_menu_item_action(+1, gate);
    if (buttons == PAD_A || buttons == PAD_B) return kbd_menu_item_action(0, gate);
    if (buttons & PAD_UP) {
        kbd_menu_cursor = (kbd_menu_cursor + KBD_ITEM_COUNT - 1) % KBD_ITEM_COUNT;
    } else if (buttons & PAD_DOWN) {
        kbd_menu_cursor = (kbd_menu_cursor + 1) % KBD_ITEM_COUNT;
    } else if (buttons & PAD_Y) {
        pad_wait_release();
        return KBD_MENU_LEAVE;
    } else if (buttons & PAD_SELECT) {
        return kbd_menu_back();
    } else if (buttons & PAD_START) {
        if (!kbd_menu_on_key())
            kbd_menu_cursor = KBD_ITEM_FIRST_KEY;
        kbd_menu_picking = true;
        // The START that brought the keyboard up must not close it again.
        vkbd_hold_buttons(buttons);
    }
    return KBD_MENU_STAY;
}

// While picking, the triggers work the keyboard's page and shift and the
// cursor stays where it is.
static void kbd_menu_pick(uint32_t buttons, MenuGate *gate)
{
    int code = vkbd_select(buttons);
    if (code >= 3) {
        int key = to7_char_key(code);
        if (key >= 0 && kbd_menu_on_key())
            *kbd_menu_entry(kbd_menu_cursor) = key;
    } else if (code == VKBD_SELECT || code == VKBD_START) {
        pad_wait_release();
        kbd_menu_picking = false;
        menu_forget(gate);
    }
}

// The row under the desktop's pointer becomes the selected one.
static bool kbd_menu_point(int x, int y)
{
    (void)x;
    if (kbd_menu_picking)
        return false;
    for (int item = 0; item < KBD_ITEM_COUNT; item++) {
        if (y >= kbd_menu_y(item) && y < kbd_menu_y(item) + FONT_H) {
            kbd_menu_cursor = item;
            return true;
        }
    }
    return false;
}

void kbd_menu_run(void)
{
    pad_wait_release();
    kbd_menu_edit = kbd_keymap;
    kbd_menu_picking = false;
    MenuGate gate = { 0, platform_ticks_ms() * 1000u, 0, false, kbd_menu_point };
    kbd_menu_draw();
    for (;;) {
        host_flip();
        uint32_t buttons = browser_next_buttons(&gate);
        if (kbd_menu_picking)
            kbd_menu_pick(buttons, &gate);
        else if (kbd_menu_act(buttons, &gate) == KBD_MENU_LEAVE)
            return;
        kbd_menu_draw();
        if (kbd_menu_picking) {
            vkbd_set_offset(KBD_VKBD_DX, KBD_VKBD_DY);
            vkbd_draw();
        }
    }
}
