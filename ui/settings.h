// Settings record: the one record of user options and front-end state,
// read by most of the program. Owned by the settings module (ui/); the
// host, controls and app layers read and write its fields directly.
//
// Nine fields are persisted in settings files ("%s/set/%s.set"); the rest
// is run-time state. The active joystick is not here: the machine reads it
// on every joystick event, so it lives with the machine (`joystick_player`,
// machine/to7.h) as the single copy.
#pragma once

#include <cstdint>

struct SDL_Surface;

constexpr int SLOT_COUNT = 5;

struct SaveSlot {
    SDL_Surface *thumb;     // one of the five 160 x 100 slot surfaces
    uint8_t used;           // the slot's state file exists
    uint8_t has_thumb;      // thumb holds the slot's picture
};

struct Settings {
    SaveSlot slots[SLOT_COUNT];
    char game_name[256];            // "default" until a medium is loaded
    char home_dir[256];             // the program's directory, from getcwd
    int32_t screenshot_number;      // next screenshot, 0 to 9
    int32_t psp_cpu_clock;          // handheld clock in MHz, 160 to 430
    int32_t psp_joystick_cursor;    // d-pad works the cursor keys
    int32_t psp_display_lr;         // L/R shift indicators shown
    int32_t thom_view_fps;          // fps display shown
    int32_t fps_value;              // frames counted in the last second
    int32_t clock_applied;          // clock last handed to the device
    int32_t thom_snd_enable;        // sound played
    int32_t thom_render_mode;       // only 0, "normal"
    int32_t psp_skip_max_frame;     // frames skipped between shown frames, 0 to 25
    int32_t skip_countdown;         // frame-skip counter
    int32_t autofire_on;            // auto-fire switched on
    int32_t autofire_phase;         // pressed value of the next toggle
    int32_t thom_auto_fire_period;  // 0 to 19
    int32_t disk_mode;              // 1 after a disk image, 0 after a cassette
    int32_t basic128_loaded;        // 1: "./memo7/basic128.m7" in the machine
    int32_t audio_muted;            // main menu open
    int32_t thom_speed_limiter;     // target fps, 0 = unlimited, up to 60
};

extern Settings settings;

// ---- Settings operations (library to7_ui, ui/settings_file.cpp and
// ui/settings_menu.cpp) ----------------------------------------------------

// The defaults of every user option; leaves psp_skip_max_frame alone so a
// reset keeps the frame skip, and puts the machine on joystick 0.
void settings_defaults(void);

// Reads key=value lines into the record; a missing file changes nothing.
// Values outside the ranges the menu allows are clamped into them. Returns 0.
int  settings_read_file(const char *path);
// Writes the nine persisted keys; 0 on success, 1 when nothing could be
// written (the previous file is then left as it was).
int  settings_write_file(const char *path);
// The same on the current game's file "%s/set/%s.set".
int  settings_read_current(void);
int  settings_write_current(void);

// Hands psp_cpu_clock to the device when it differs from the clock last
// applied; the device is written only for a real change.
void settings_apply_clock(void);

// Switches to BASIC 128 (1) or BASIC (0): another cartridge means a new
// cartridge and a cold reset, the same one a soft reset; the cassette is
// rewound either way.
void settings_set_basic(int basic128);

// The settings menu, opened from the main menu. Returns 1.
int  settings_menu(void);
// Back to the item selected at start-up, "Load settings" (tests).
void settings_menu_reset(void);
