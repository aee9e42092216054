// Settings record: the user's options and the little front-end state
// every layer reads (the game, its slots, the home folder, the cartridge
// in), shared by the host, controls, ui and app layers, and the table of
// the settings in it: one row per setting with its file key, its field,
// its range, its default and its menu line. State that one module owns
// lives in that module behind its functions: the mute in host/audio, the
// fps shown in host/screen, the frame-skip count in app's pacing, the
// auto-fire's rhythm in the dispatch, the slots' thumbnail surfaces in
// the host (slot_thumbs). This header holds the record and
// the table alone; reading, writing and the settings menu belong to ui/
// (ui/settings.h), and every one of them, the dispatch's auto-fire keys
// and the device's clock limits read their ranges from the table.
//
// Fourteen fields are persisted in settings files ("%s/set/%s.set") under
// their historical key names, the window's two, the media writing, the
// volume, the fast-forward speed and the start after loading under names
// of their own (older files without them still load); the rest is
// run-time state. The active joystick is not here: the machine reads it
// on every joystick event, so it lives with the machine (`joystick_player`,
// machine/to7.h) as the single copy.
#pragma once

#include <climits>
#include <cstdint>

// The save slots of a game; the host keeps one thumbnail surface each.
constexpr int SLOT_COUNT = 5;

struct SaveSlot {
    uint8_t used;           // the slot's state file exists
    uint8_t has_thumb;      // the slot's thumbnail surface holds its picture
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
    int32_t sound_on;               // sound played
    int32_t frame_skip;             // frames skipped between shown frames, 0 to 25
    int32_t autofire_on;            // auto-fire switched on
    int32_t autofire_period;        // 0 to 19
    int32_t disk_mode;              // 1 after a disk image, 0 after a cassette
    int32_t basic128_loaded;        // 1: "./memo7/basic128.m7" in the machine
    int32_t speed_limit_fps;        // target fps, 0 = unlimited, up to 60
    int32_t window_scale;           // desktop window: whole factor 1 to 4
    int32_t fullscreen;             // desktop window: fullscreen
    int32_t media_writable;         // 1: the machine may write inserted disks and tapes
    int32_t volume;                 // the master volume as last kept (host_volume_get is the live one)
    int32_t fast_forward_speed;     // machine frames per paced frame while fast-forwarding, 0 = unlimited
    int32_t start_after_load;       // 1: a tape or disk loaded from the menu is started by its command
};

extern Settings settings;

// ---- The table of settings ---------------------------------------------

// One row per setting, in the order of a settings file's lines.
enum SettingId {
    SETTING_CPU_CLOCK, SETTING_CURSOR_KEYS, SETTING_FRAME_SKIP, SETTING_SHIFT_INDICATORS,
    SETTING_SOUND, SETTING_SPEED_LIMIT, SETTING_SHOW_FPS,
    SETTING_AUTOFIRE_PERIOD, SETTING_WINDOW_SCALE, SETTING_FULLSCREEN, SETTING_WRITE_MEDIA,
    SETTING_VOLUME, SETTING_FAST_FORWARD, SETTING_START_AFTER_LOAD, SETTING_BASIC128,
    SETTING_COUNT
};

// How the settings menu steps a value and shows it.
enum SettingStyle : uint8_t {
    SETTING_TOGGLE,     // 0 or 1, shown as `texts`
    SETTING_STOPS,      // steps by `step`, stopping at the range's ends; "%d" of value + `shown_offset`
    SETTING_WRAPS,      // steps by 1 round the range; texts[0] for 0, else "%d" with texts[1] after
    SETTING_SPEEDS,     // the fast-forward speeds 2, 4, 8, unlimited (0) in a ring; "%dx" or texts[0]
};

// Which builds show the setting in the menu.
enum SettingBuilds : uint8_t { SETTING_NOWHERE, SETTING_EVERYWHERE, SETTING_HANDHELD, SETTING_DESKTOP };

// A default that a reset leaves as it is.
constexpr int32_t SETTING_KEPT = INT32_MIN;

struct SettingRow {
    const char *key;                // in settings files; null: not kept in them
    int32_t Settings::*field;
    int32_t low, high;              // what the menu offers and a file is held to
    bool refuse_outside;            // a file's value outside is ignored, not clamped
    int32_t on_handheld, on_desktop;  // the defaults, or SETTING_KEPT
    const char *label;              // the menu's line, or null
    int8_t line;                    // its place among the menu's lines; -1 none
    SettingBuilds builds;
    uint8_t width;                  // characters the menu clears for the value
    SettingStyle style;
    int8_t step, shown_offset;
    const char *texts[2];
};

// The ranges are those the settings menu can reach: a negative speed
// limiter would divide by zero in the frame pacing, so none may come in
// from a file either. A clock out of range is no nearer
// end: clamped, a stray 999 would run the handheld at its highest
// overclock. On the desktop the two handheld-only lines (the LR led
// shows shoulder buttons a keyboard does not have, the clock is the
// handheld's chip) give their places to the window's scale and
// fullscreen. Files written before a key existed have no line for it:
// writing to media stays off, the volume where it is, the rest at its
// default.
inline constexpr SettingRow SETTING_ROWS[] = {
    /* key                      field                              low high refuse  handheld  desktop
       label                    line builds              width style         step offset texts */
    { "psp_cpu_clock",          &Settings::cpu_clock_mhz,          160, 430, true,   200, 200,
      "Clock frequency    :",      8, SETTING_HANDHELD,    4, SETTING_STOPS,   10, 0, {} },
    { "psp_joystick_cursor",    &Settings::dpad_cursor_keys,         0,   1, false,    0,   0,
      "Joystick as cursor :",      5, SETTING_EVERYWHERE,  4, SETTING_TOGGLE,   1, 0, { "no ", "yes" } },
    { "psp_skip_max_frame",     &Settings::frame_skip,               0,  25, false, SETTING_KEPT, SETTING_KEPT,
      "Skip frame         :",      3, SETTING_EVERYWHERE,  4, SETTING_STOPS,    1, 0, {} },
    { "psp_display_lr",         &Settings::show_shift_indicators,    0,   1, false,    0,   0,
      "Display LR led     :",      7, SETTING_HANDHELD,    4, SETTING_TOGGLE,   1, 0, { "no ", "yes" } },
    { "thom_snd_enable",        &Settings::sound_on,                 0,   1, false,    1,   1,
      "Sound enable       :",      0, SETTING_EVERYWHERE,  4, SETTING_TOGGLE,   1, 0, { "no ", "yes" } },
    { "thom_speed_limiter",     &Settings::speed_limit_fps,          0,  60, false,   50,  50,
      "Speed limiter      :",      2, SETTING_EVERYWHERE,  7, SETTING_WRAPS,    1, 0, { "no", " fps" } },
    { "thom_view_fps",          &Settings::show_fps,                 0,   1, false,    0,   0,
      "Display fps        :",      4, SETTING_EVERYWHERE,  4, SETTING_TOGGLE,   1, 0, { "no ", "yes" } },
    { "thom_auto_fire_period",  &Settings::autofire_period,          0,  19, false,    6,   6,
      "Auto fire period   :",      6, SETTING_EVERYWHERE,  7, SETTING_STOPS,    1, 1, {} },
    { "desk_window_scale",      &Settings::window_scale,             1,   4, false,    3,   3,
      "Window scale       :",      7, SETTING_DESKTOP,     4, SETTING_STOPS,    1, 0, { "", "x" } },
    { "desk_fullscreen",        &Settings::fullscreen,               0,   1, false,    0,   0,
      "Fullscreen         :",      8, SETTING_DESKTOP,     4, SETTING_TOGGLE,   1, 0, { "no ", "yes" } },
    { "thom_write_media",       &Settings::media_writable,           0,   1, false,    0,   0,
      "Write to media     :",     10, SETTING_EVERYWHERE,  4, SETTING_TOGGLE,   1, 0, { "no ", "yes" } },
    { "master_volume",          &Settings::volume,                   0, 100, false, SETTING_KEPT, SETTING_KEPT,
      nullptr,                    -1, SETTING_NOWHERE,     0, SETTING_STOPS,    1, 0, {} },
    { "thom_fast_forward",      &Settings::fast_forward_speed,       0,   8, false,    4,   4,
      "Fast forward       :",     11, SETTING_EVERYWHERE,  8, SETTING_SPEEDS,   1, 0, { "no limit" } },
    // The desktop user expects a chosen program to start; on the handheld
    // the load and the start command stay two steps, as they always were.
    { "thom_start_after_load",  &Settings::start_after_load,         0,   1, false,    0,   1,
      "Start after loading:",     12, SETTING_EVERYWHERE,  4, SETTING_TOGGLE,   1, 0, { "no ", "yes" } },
    // Which cartridge is in: chosen in the menu, never kept in a file.
    { nullptr,                  &Settings::basic128_loaded,          0,   1, false, SETTING_KEPT, SETTING_KEPT,
      "Basic version      :",      9, SETTING_EVERYWHERE, 10, SETTING_TOGGLE,   1, 0, { "1.0", "1.0 128" } },
};
static_assert(sizeof SETTING_ROWS / sizeof SETTING_ROWS[0] == SETTING_COUNT);
// Rows stand in the order of their names: a row moved or lost moves these.
static_assert(SETTING_ROWS[SETTING_CPU_CLOCK].field == &Settings::cpu_clock_mhz
              && SETTING_ROWS[SETTING_AUTOFIRE_PERIOD].field == &Settings::autofire_period
              && SETTING_ROWS[SETTING_WINDOW_SCALE].field == &Settings::window_scale
              && SETTING_ROWS[SETTING_BASIC128].field == &Settings::basic128_loaded);

constexpr const SettingRow &setting_row(SettingId id) { return SETTING_ROWS[id]; }
