// Main menu: the menu pattern shared by the front-end's screens and the
// main menu itself, opened by the input dispatch on SELECT and at start.
// Implemented by the menus module (ui/menu.cpp).
#pragma once

#include <cstdint>

extern int32_t menu_slot;       // the selected save slot, 0 to 4

int  menu_main(void);           // returns 1 when the user goes back to the emulation
void menu_draw_main(void);
bool menu_load_file(int kind, int drive);
void menu_confirm_exit(void);
