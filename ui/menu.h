// Main menu: the menu pattern shared by the front-end's screens and the
// main menu itself, opened by the input dispatch on SELECT and at start.
// Implemented by the menus module (ui/menu.cpp).
#pragma once

#include <cstdint>

// The menu's choices live for the whole run: a menu opened again shows
// the same item, slot and command.
extern int32_t menu_item;       // the selected item, 0 to 16; "Load K7" at start
extern int32_t menu_slot;       // the selected save slot, 0 to 4
extern int32_t menu_command;    // "RUN", "LOAD", "LOADM" or "DIR" (COMMAND_*)

int  menu_main(void);           // returns 1 when the user goes back to the emulation
void menu_draw_main(void);
bool menu_load_file(int kind, int drive);
void menu_confirm_exit(void);

// Back to the choices of a fresh start (tests).
void menu_reset(void);
// Carries out one accepted button set as the open menu would; true when
// it closes the menu. Lets tests give sets that the one-event-per-poll
// reader can only build up key by key, such as A and B together.
bool menu_main_act(uint32_t buttons);
