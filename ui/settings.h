// Settings operations: the defaults, the settings files and the clock,
// the BASIC switch and the settings menu. The record itself lives in the
// bottom layer (base/settings.h), where the host and controls read it.
#pragma once

#include "base/settings.h"

#include <string>

// ---- Settings operations (library to7_ui, ui/settings_file.cpp and
// ui/settings_menu.cpp) ----------------------------------------------------

// The defaults of every user option, as the settings table gives them;
// leaves frame_skip, the volume and the cartridge alone so a reset keeps
// them (and the host's mute, so a reset from the open menus stays
// silent); turns the auto-fire off and puts the machine on joystick 0.
void settings_defaults(void);

// Reads key=value lines into the record; a missing file changes nothing.
// Values outside the ranges the menu allows are clamped into them, except
// the clock: a clock out of range is ignored, the previous one kept.
// True when the file was read; false, the record untouched, when it
// cannot be (missing, or no regular text file).
bool settings_read_file(const char *path);
// The same on the current game's file "%s/set/%s.set". A game without a
// file of its own keeps the settings it has. The write puts the persisted
// keys there (making a missing set/) and answers false, errno saying why,
// when it fails; the previous file is then left as it was.
void settings_read_current(void);
bool settings_write_current(void);

// The game whose file the program reads at start.
constexpr const char SETTINGS_START_GAME[] = "default";

// Settings stick without "Save settings": the menus call settings_keep as
// they give the machine back, and the exit path as the program ends. It
// writes the persisted keys, the volume included, when any of them
// differs from what a file last held (settings_mark_kept, which the
// start-up calls once the first file is read): into the current game's
// file when that game has one, else into the file read at start. False,
// errno saying why, when the write failed (the old file then stays).
void settings_mark_kept(void);
bool settings_keep(void);

// Whether the settings file read at start turns "Write to media" on; the
// record and the machine are left as they are. For the command line,
// which judges a file before the settings are read.
bool settings_start_writes_media(void);

// Hands cpu_clock_mhz to the device when it differs from the clock last
// applied; the device is written only for a real change.
void settings_apply_clock(void);
// The clock as above, and the "Write to media" switch to the machine.
void settings_apply_machine(void);

// The cartridge image of a BASIC choice (1: BASIC 128, 0: BASIC) among
// the shipped files: memo7/basic128.m7 or memo7/basic.m7.
std::string settings_basic_file(int basic128);
// Puts that cartridge into the machine; the caller resets. No file there
// is no failure (the build may leave the BASIC out) and leaves the
// cartridge slot as it was, empty at start-up; false when the file is
// there but does not load, to7_error_text saying why and the cartridge
// before it left in.
bool settings_load_basic(int basic128);

// Switches to BASIC 128 (1) or BASIC (0): another cartridge means a new
// cartridge and a cold reset, the same one a soft reset; the cassette is
// rewound either way. False when the other cartridge does not load: the
// one before it stays in, basic128_loaded unchanged, nothing reset or
// rewound, to7_error_text saying why.
bool settings_set_basic(int basic128);

// On the desktop the menu offers the window's scale and fullscreen where
// the handheld has its LR led and clock (false, the handheld's, at start).
void settings_menu_set_desktop(bool desktop);
// Puts the window as the settings ask (the desktop's part of applying).
void settings_apply_window(void);

// The settings menu, opened from the main menu.
void settings_menu(void);
// Back to the item selected at start-up, "Load settings" (tests).
void settings_menu_reset(void);
