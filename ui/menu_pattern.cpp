// Menu pattern: the entry, redraw-and-wait loop, repeat gate, messages and
// leaving that every button-driven screen of the front-end shares.
#include "ui/menu_pattern.h"

#include <cstdio>
#include <cstring>

#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "ui/menu.h"
#include "ui/settings.h"

struct MenuRgb { uint8_t r, g, b; };

static const MenuRgb MENU_RGB[MENU_COLOUR_COUNT] = {
    /* r    g    b */
    {   0, 176, 176 },      // MENU_COLOUR_ITEM
    { 255, 255, 255 },      // MENU_COLOUR_SELECTED
    {   0, 255,   0 },      // MENU_COLOUR_HELP
    { 255,   0,   0 },      // MENU_COLOUR_EXIT
    { 255,   0, 128 },      // MENU_COLOUR_SLOT
    { 255, 255,   0 },      // MENU_COLOUR_NOTICE
    { 255,   0,   0 },      // MENU_COLOUR_FAILURE
};

uint16_t menu_colour(MenuColour colour)
{
    const MenuRgb &rgb = MENU_RGB[colour];
    return host_map_rgb(rgb.r, rgb.g, rgb.b);
}

void menu_enter(MenuGate *gate)
{
    pad_wait_release();
    *gate = MenuGate{};
    // Where the pointer was in an earlier screen selects nothing here.
    PadPointer stale;
    pad_take_pointer(&stale);
}

void menu_forget(MenuGate *gate)
{
    *gate = MenuGate{ 0, 0, 0, false, gate->point };
}

int menu_row_at(int y, int first_y, int count)
{
    if (y < first_y) return -1;
    int row = (y - first_y) / FONT_H;
    return row < count ? row : -1;
}

const char *menu_confirm_key(void)
{
    return pad_desktop_keys() ? "Enter" : "B";
}

void menu_repeat_quickly(MenuGate *gate)
{
    // Call it after a set has been accepted: the flag lasts only while that set is held, because
    // menu_gate_pass builds a new gate with it off at the next change.
    gate->quick = true;
}

// Time stamps wrap, so only their unsigned difference means anything.
static bool menu_gate_pass(MenuGate *gate, uint32_t buttons, uint32_t now_us)
{
    if (buttons != gate->buttons) {
        *gate = MenuGate{ buttons, now_us, 0, false, gate->point };
        return true;
    }
    if (buttons == 0)
        return false;
    uint32_t wait = gate->quick ? MENU_QUICK_REPEAT_US
                  : gate->repeats == 0 ? MENU_REPEAT_FIRST_US : MENU_REPEAT_US;
    if (now_us - gate->time_us < wait)
        return false;
    gate->time_us = now_us;
    gate->repeats++;
    return true;
}

// What the desktop's mouse did: the set to hand back (B for a click on a
// row, none for pointing, which only redraws), or false for nothing.
static bool menu_pointer(MenuGate *gate, uint32_t *buttons)
{
    PadPointer pointer;
    int x = 0, y = 0;
    if (!pad_take_pointer(&pointer) || !gate->point
        || !host_window_to_screen(pointer.x, pointer.y, &x, &y) || !gate->point(x, y))
        return false;
    *buttons = pointer.clicked ? uint32_t(PAD_B) : 0u;
    return true;
}

uint32_t menu_wait_buttons(MenuGate *gate, bool releases)
{
    for (;;) {
        PadState pad;
        pad_poll(pad);
        // Ctrl+Q from any screen: the exit's question over the main menu;
        // refused, the screen is drawn again as it was.
        if (pad_take_quit()) {
            menu_confirm_exit();
            menu_forget(gate);
            return 0;
        }
        uint32_t pointed;
        if (menu_pointer(gate, &pointed))
            return pointed;
        uint32_t buttons = pad_menu_buttons(pad) & PAD_MASK;
        if (menu_gate_pass(gate, buttons, pad.time_us) && (buttons != 0 || releases))
            return buttons;
        pad_idle();
    }
}

uint32_t menu_next_buttons(MenuGate *gate, void (*draw)(void))
{
    draw();
    host_flip();
    return menu_wait_buttons(gate, false);
}

void menu_show_text(void (*draw)(void), int x, int y, const char *text, MenuColour colour)
{
    draw();
    host_draw_text(x, y, text, menu_colour(colour));
    host_flip();
}

void menu_pause(void)
{
    platform_sleep_ms(MENU_MESSAGE_MS);
}

void menu_message(void (*draw)(void), int x, int y, const char *text, MenuColour colour)
{
    menu_show_text(draw, x, y, text, colour);
    menu_pause();
}

void menu_failure(void (*draw)(void), int x, int y, const char *text, int err)
{
    draw();
    uint16_t red = menu_colour(MENU_COLOUR_FAILURE);
    host_draw_text(x, y, text, red);
    if (err != 0) {
        char why[SCREEN_W / FONT_W + 1];
        snprintf(why, sizeof why, "%.*s", (SCREEN_W - x) / FONT_W, strerror(err));
        host_draw_text(x, y + FONT_H, why, red);
    }
    host_flip();
    menu_pause();
}

void menu_failure_held(void (*draw)(void), int x, int y, const char *text, const char *why)
{
    draw();
    uint16_t red = menu_colour(MENU_COLOUR_FAILURE);
    host_draw_text(x, y, text, red);
    int chars = (SCREEN_W - x) / FONT_W;
    int line_y = y + FONT_H;
    for (const char *rest = why ? why : ""; *rest && line_y < y + 3 * FONT_H; line_y += FONT_H) {
        char line[SCREEN_W / FONT_W + 1];
        snprintf(line, sizeof line, "%.*s", chars, rest);
        host_draw_text(x, line_y, line, red);
        rest += strlen(line);
    }
    host_draw_text(x, line_y, pad_desktop_keys() ? "(any key)" : "(any button)",
                   menu_colour(MENU_COLOUR_ITEM));
    host_flip();
    // A second as every message, so a button still held from the choice
    // does not take it away unread; then until the next press.
    menu_pause();
    pad_wait_release();
    PadState pad;
    pad_wait_press(pad);
    pad_wait_release();
}

bool menu_ask_b(void)
{
    pad_wait_release();
    PadState pad;
    pad_wait_press(pad);
    bool confirmed = (pad_menu_buttons(pad) & PAD_B) != 0;
    pad_wait_release();
    return confirmed;
}

void menu_leave(void)
{
    pad_wait_release();
    host_clear_screen();
}

void menu_draw_game_line(int left_x)
{
    constexpr int GAME_LINE_CHARS = 29, GAME_LINE_END = 300;
    char line[sizeof settings.game_name + 8];
    snprintf(line, sizeof line, "Game: %s", settings.game_name);
    // The text ends at 300, so a shorter one starts further right, and the smaller of the two
    // limits decides the cut. A negative count, from a left_x well beyond the end, must not become
    // an index.
    int room = (GAME_LINE_END - left_x) / FONT_W;
    int chars = room < GAME_LINE_CHARS ? room : GAME_LINE_CHARS;
    if (chars >= 0 && chars < int(strlen(line)))
        line[chars] = '\0';
    int len = static_cast<int>(strlen(line));
    host_draw_text(GAME_LINE_END - FONT_W * len, 5, line, menu_colour(MENU_COLOUR_SELECTED));
}
