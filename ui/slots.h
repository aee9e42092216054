// Save-state slots: the current game name, the five slots of that game and
// their file operations. Implemented by the slots module (ui/slots.cpp).
#pragma once

void slot_set_game(const char *name);
int  slot_load(int n);            // 0 on success
int  slot_save(int n);            // 0 on success, else why not (an errno value)
int  slot_delete(int n);          // 0 on success
int  slot_load_selected(void);    // -1 without loading when the slot is empty
int  slot_save_selected(void);
