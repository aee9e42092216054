// File browser: lists one directory at a time, filtered to a kind of
// file, and hands the chosen file to its loader (cassette, disk, machine
// state, mapping or settings file). Called by the main menu, the settings
// menu and the mapping menu through browser_choose.
#pragma once

#include <cstdint>

#include "ui/kbd_menu.h"      // the main menu reaches the mapping menu through here
#include "base/name_sort.h"
#include "ui/menu_pattern.h"

// Kinds of file, by extension (compared without regard to case).
enum {
    FILE_KIND_NONE = 0,         // never listed
    FILE_KIND_K7 = 1,           // ".k7"
    FILE_KIND_SAP = 2,          // ".sap" or ".fd": the disk images
    FILE_KIND_STZ = 3,          // ".stz"
    FILE_KIND_KBD = 4,          // ".kbd"
    FILE_KIND_ZIP = 5,          // ".zip": listed with tapes, disks and states when it holds
                                // exactly one image of that kind, loaded as that image
    FILE_KIND_SET = 6,          // ".set"
    FILE_KIND_COUNT = 7,
};

constexpr int BROWSER_MAX_ENTRIES = 2048;   // ".." included; the rest, in sorted order, is dropped
constexpr int BROWSER_ROWS = 20;
constexpr int BROWSER_NAME_CHARS = 28;      // characters of a name shown on its row
constexpr int BROWSER_PATH_MAX = 255;       // a directory, or a directory plus a name
constexpr int BROWSER_PATH_SIZE = BROWSER_PATH_MAX + 1;

// The highlighted row: one value for the whole run and for every kind, so
// the browser reopens on the row it was left on.
extern int32_t browser_selected;

int file_kind_of(const char *name);

// How a browse ended: the user left without choosing, the chosen file
// went in, or it did not (gone, of no kind the browse loads, or refused
// by its loader: browser_failure says why, and nothing changed).
enum BrowserResult { BROWSER_CANCELLED, BROWSER_LOADED, BROWSER_FAILED };

// `drive` (0 or 1) is for disks only.
BrowserResult browser_choose(int kind, int drive);
// The same for a tape or a disk put into the running machine, which is
// neither reset nor renamed (media_load.h).
BrowserResult browser_insert(int kind, int drive);
// Why the last choice failed, for the menu's message.
const char *browser_failure(void);
// The file that last failed.
const char *browser_failed_path(void);


// Fills the list with the entries of `directory` that a browse of `kind`
// shows, ".." first except in "./", and sorts it.
void browser_scan(const char *directory, int kind);
int  browser_count(void);
// True when the last scan found more entries than the list holds.
bool browser_was_cut(void);
const NameEntry *browser_entry(int i);

// Waits, sleeping between polls, until a set passes the gate, releases
// included (the virtual keyboard's one pick per press needs to see them);
// a held set repeats at the menus' rhythm. Shared with the mapping menu.
uint32_t browser_next_buttons(MenuGate *gate);

// Back to the state of a fresh start: browser directories not yet made,
// first row, no letter jump (tests).
void browser_restart(void);
