// Main menu: opened by the input dispatch on SELECT and at start, through
// the front the program hands the controls (MENU_FRONT below). Implemented
// by the menus module (ui/menu.cpp).
#pragma once

#include <cstdint>

struct ControlsFront;

// The menu's choices live for the whole run: a menu opened again shows
// the same item, slot and command.
extern int32_t menu_item;       // the selected item, 0 to 17; "Load K7" at start
extern int32_t menu_slot;       // the selected save slot, 0 to 4
extern int32_t menu_command;    // "RUN", "LOAD", "LOADM" or "DIR" (COMMAND_*)

void menu_main(void);           // returns when the user goes back to the emulation
void menu_draw_main(void);
bool menu_load_file(int kind, int drive);
void menu_confirm_exit(void);
// How the exit item ends the program (the app installs app_exit; tests a
// recorder). Null puts back the plain exit.
void menu_set_exit(void (*exit_program)(int status));

// What the controls reach when the user asks for the menu, a slot or a
// reset: menu_main and the save slots. The program hands it to
// kbd_set_front (controls/controls.h).
extern const ControlsFront MENU_FRONT;

// Back to the choices of a fresh start (tests).
void menu_reset(void);
// Carries out one accepted button set as the open menu would; true when
// it closes the menu. Lets tests give sets that the one-event-per-poll
// reader can only build up key by key, such as A and B together.
bool menu_main_act(uint32_t buttons);
