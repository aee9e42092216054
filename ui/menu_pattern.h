// Menu pattern shared by the front-end's button-driven screens (main menu,
// settings, help, mapping menu): entry and leaving, the redraw-and-wait
// loop with its repeat gate, one-second messages and held failures, the
// desktop's mouse rows and Ctrl+Q, the menu colours and the "Game:" line.
// Used by ui/menu.cpp, ui/settings_menu.cpp, ui/help.cpp, the browser and
// the mapping menu.
#pragma once

#include <cstdint>

enum MenuColour {
    MENU_COLOUR_ITEM,           // 0, 176, 176
    MENU_COLOUR_SELECTED,       // 255, 255, 255
    MENU_COLOUR_HELP,           // 0, 255, 0: "Help" when not selected
    MENU_COLOUR_EXIT,           // 255, 0, 0: "Exit" when not selected
    MENU_COLOUR_SLOT,           // 255, 0, 128: the selected slot's line
    MENU_COLOUR_NOTICE,         // 255, 255, 0: success and notices
    MENU_COLOUR_FAILURE,        // 255, 0, 0: failures and warnings
    MENU_COLOUR_COUNT
};

uint16_t menu_colour(MenuColour colour);

constexpr int MENU_ROW_H = 10;      // a text row: the font's height

// The repeat rhythm of a held button set: accepted when pressed, again
// after the first delay, then at every repeat period, the way a keyboard
// repeats; so a tap moves exactly one row and a held direction walks on.
// A different set, or the same one pressed again, is accepted at once.
constexpr uint32_t MENU_REPEAT_FIRST_US = 400000;
constexpr uint32_t MENU_REPEAT_US = 150000;
// A value stepped through a long range (the volume: 50 steps) repeats at
// once and quickly, so that the whole range takes two seconds.
constexpr uint32_t MENU_QUICK_REPEAT_US = 40000;
constexpr uint32_t MENU_MESSAGE_MS = 1000;

// The last button set seen (0 once all are up), when it was last
// accepted and how often it was repeated since it was pressed.
struct MenuGate {
    uint32_t buttons;
    uint32_t time_us;
    int repeats;
    bool quick;                 // repeating at MENU_QUICK_REPEAT_US
    // The screen's rows for the desktop's mouse: selects the row at (x, y)
    // in screen pixels and returns true when there is one; null for a
    // screen without rows. A click on a row then reads as B.
    bool (*point)(int x, int y);
};

// Waits until no button is down (the one that opened the menu must not
// act in it) and starts a fresh gate, without rows: a screen with rows
// sets `point` after.
void menu_enter(MenuGate *gate);
// Redraws with `draw`, flips, and waits until a press passes the gate;
// returns the accepted set (masked to the reader's bits).
uint32_t menu_next_buttons(MenuGate *gate, void (*draw)(void));
// Polls until a set passes the gate, sleeping between polls that bring
// nothing (pad_idle); with `releases` the letting go of every button is
// returned too (as 0), for screens that need to see it (the virtual
// keyboard's one pick per press).
uint32_t menu_wait_buttons(MenuGate *gate, bool releases);
// Forgets the last accepted set, so a held button acts again at once
// (the rows stay).
void menu_forget(MenuGate *gate);
// The row of `y` in a list of rows FONT_H high from `first_y`, `count`
// rows; -1 outside it.
int  menu_row_at(int y, int first_y, int count);
// The same over a menu's item table (each row with its own `y`).
template <typename Item>
int menu_item_at(int y, const Item *items, int count)
{
    for (int i = 0; i < count; i++)
        if (y >= items[i].y && y < items[i].y + MENU_ROW_H)
            return i;
    return -1;
}
// The set just accepted, while held, repeats every MENU_QUICK_REPEAT_US.
void menu_repeat_quickly(MenuGate *gate);

// Redraws with `draw`, writes `text` at (x, y) and flips; no pause.
void menu_show_text(void (*draw)(void), int x, int y, const char *text, MenuColour colour);
// The same followed by the one-second pause of every menu message.
void menu_message(void (*draw)(void), int x, int y, const char *text, MenuColour colour);
void menu_pause(void);
// A failure message with, on the line below, why (strerror of `err`; no
// second line for 0), and the same pause.
void menu_failure(void (*draw)(void), int x, int y, const char *text, int err);

// A failure that stays a second and then until a button is pressed: `text`, then `why` on
// the lines below (cut at the screen's edge; none for null or ""), and a
// line saying how to go on.
void menu_failure_held(void (*draw)(void), int x, int y, const char *text, const char *why);

// Waits for the next press after every button is up and again until it is
// let go: true when that press held B (the desktop's Enter reads as B).
// The confirmations of the menus and the browser: X sits next to B and
// would act on a slip.
bool menu_ask_b(void);
// The key that confirms, as the prompts name it: "Enter" on the desktop,
// "B" on the handheld.
const char *menu_confirm_key(void);

// Waits until no button is down and blacks out both screen buffers, so
// the emulation's picture comes back on black.
void menu_leave(void);

// "Game: %s" in white at y 5, ending at x 300, at most 29 characters and
// cut further so that it starts at or right of `left_x`: the line shares
// its row with the first item's value, which a long game name would
// otherwise run into.
void menu_draw_game_line(int left_x = 0);
