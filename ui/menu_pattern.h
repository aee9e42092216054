// Menu pattern shared by the front-end's button-driven screens (main menu,
// settings, help, mapping menu): entry and leaving, the redraw-and-wait
// loop with its repeat gate, one-second messages, the menu colours and the
// "Game:" line. Used by ui/menu.cpp, ui/settings_menu.cpp, ui/help.cpp.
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

// A held button repeats only after this long; a different set at once.
constexpr uint32_t MENU_REPEAT_US = 150001;
constexpr uint32_t MENU_MESSAGE_MS = 1000;

// The last accepted button set and when it came.
struct MenuGate {
    uint32_t buttons;
    uint32_t time_us;
};

// Waits until no button is down (the one that opened the menu must not
// act in it) and starts a fresh gate.
void menu_enter(MenuGate *gate);
// Redraws with `draw`, flips, and waits until a press passes the gate;
// returns the accepted set (masked to the reader's bits).
uint32_t menu_next_buttons(MenuGate *gate, void (*draw)(void));
// Forgets the last accepted set, so a held button acts again at once.
void menu_forget(MenuGate *gate);

// Redraws with `draw`, writes `text` at (x, y) and flips; no pause.
void menu_show_text(void (*draw)(void), int x, int y, const char *text, MenuColour colour);
// The same followed by the one-second pause of every menu message.
void menu_message(void (*draw)(void), int x, int y, const char *text, MenuColour colour);
void menu_pause(void);
// A failure message with, on the line below, why (strerror of `err`; no
// second line for 0), and the same pause.
void menu_failure(void (*draw)(void), int x, int y, const char *text, int err);

// Waits for the next press after every button is up and again until it is
// let go: true when that press held B. The confirmations of the menus and
// the browser: X sits next to B and would act on a slip.
bool menu_ask_b(void);

// Waits until no button is down and blacks out both screen buffers, so
// the emulation's picture comes back on black.
void menu_leave(void);

// "Game: %s" in white at y 5, ending at x 300, at most 29 characters and
// cut further so that it starts at or right of `left_x`: the line shares
// its row with the first item's value, which a long game name would
// otherwise run into.
void menu_draw_game_line(int left_x = 0);
