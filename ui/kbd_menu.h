// Keyboard mapping menu: chooses the virtual keyboard's skin and edits
// the three button maps on a copy that takes effect when the menu is left
// with "Back to Menu" or SELECT; also loads, saves and restores mappings.
// Opened by the main menu's "Keyboard" item (ui/menu.cpp).
#pragma once

#include <cstdint>

enum {
    KBD_ITEM_SKIN, KBD_ITEM_TABLE,
    KBD_ITEM_FIRST_KEY,                 // "Up       :"
    KBD_ITEM_LAST_KEY = 16,             // "JoyRight :"
    KBD_ITEM_LOAD, KBD_ITEM_SAVE, KBD_ITEM_HOTKEYS, KBD_ITEM_RESET, KBD_ITEM_BACK,
    KBD_ITEM_COUNT                      // 22
};

// Kept between visits: the menu reopens on the same item and table.
extern int32_t kbd_menu_cursor;         // 0 to 21; "Load Keyboard" at start
extern int32_t kbd_menu_table;          // -1 normal, -2 L map, -3 R map

// Runs the menu until it is left. Returns 1.
void kbd_menu_run(void);

// Back to the cursor and table of a fresh start (tests).
void kbd_menu_restart(void);
