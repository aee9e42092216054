// Settings record: the one record of user options and front-end state,
// shared by the host, controls, ui and app layers. This header holds the
// record alone; reading, writing and the settings menu belong to ui/
// (ui/settings.h), so the layers below the menus see fields, not menus.
//
// Fifteen fields are persisted in settings files ("%s/set/%s.set") under
// their historical key names, the window's two, the media writing, the
// volume, the fast-forward speed and the start after loading under names
// of their own (the table in ui/settings_file.cpp; older files
// without them still load); the rest is run-time state. The active joystick is not here: the machine reads it
// on every joystick event, so it lives with the machine (`joystick_player`,
// machine/to7.h) as the single copy.
#pragma once

#include <cstdint>

struct SDL_Surface;     // opaque here: base/ never sees SDL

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
    int32_t cpu_clock_mhz;          // handheld clock asked for, 160 to 430
    int32_t dpad_cursor_keys;       // 1: the d-pad works the cursor keys, 0: the joystick
    int32_t show_shift_indicators;  // L/R shift indicators shown
    int32_t show_fps;               // fps display shown
    int32_t fps_measured;           // frames counted in the last second
    int32_t clock_applied;          // clock last handed to the device
    int32_t sound_on;               // sound played
    int32_t render_mode;            // only 0, "normal"
    int32_t frame_skip;             // frames skipped between shown frames, 0 to 25
    int32_t skip_countdown;         // frame-skip counter
    int32_t autofire_on;            // auto-fire switched on
    int32_t autofire_phase;         // pressed value of the next toggle
    int32_t autofire_period;        // 0 to 19
    int32_t disk_mode;              // 1 after a disk image, 0 after a cassette
    int32_t basic128_loaded;        // 1: "./memo7/basic128.m7" in the machine
    int32_t audio_muted;            // main menu open
    int32_t speed_limit_fps;        // target fps, 0 = unlimited, up to 60
    int32_t window_scale;           // desktop window: whole factor 1 to 4
    int32_t fullscreen;             // desktop window: fullscreen
    int32_t media_writable;         // 1: the machine may write inserted disks and tapes
    int32_t volume;                 // the master volume as last kept (host_volume_get is the live one)
    int32_t fast_forward_speed;     // machine frames per paced frame while fast-forwarding, 0 = unlimited
    int32_t start_after_load;       // 1: a tape or disk loaded from the menu is started by its command
};

extern Settings settings;
