// Save-state slots: the current game name, the five slots of that game and
// their file operations. Implemented by the slots module (ui/slots.cpp).
#pragma once

#include "controls/controls.h"

void slot_set_game(const char *name);
// Each true on success; a failed save leaves errno saying why, and the
// slot's earlier state and picture as they were.
bool slot_load(int n);
bool slot_save(int n);
bool slot_delete(int n);
// For the command keys (controls/controls.h): the selected slot.
FrontSlotLoad slot_load_selected(void);
bool slot_save_selected(void);
