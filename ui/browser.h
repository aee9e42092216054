// File browser: chooses a file of one kind in its directory and loads it
// (cassette, disk, machine state, mapping or settings file). Called by the
// main menu, the settings menu and the mapping menu.
#pragma once

// Kinds of file, by extension.
enum {
    FILE_KIND_NONE = 0,
    FILE_KIND_K7 = 1,
    FILE_KIND_SAP = 2,
    FILE_KIND_STZ = 3,
    FILE_KIND_KBD = 4,
    FILE_KIND_ZIP = 5,
    FILE_KIND_SET = 6,
    FILE_KIND_COUNT = 7,
};

// 1 when a file was chosen and loaded, -1 when loading it failed, 0 when
// the user left without choosing. `drive` (0 or 1) is for disks only.
int browser_choose(int kind, int drive);

// The keyboard-mapping menu, opened from the main menu. Returns 1.
int kbd_menu_run(void);
