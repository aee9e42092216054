// Settings files and defaults: the fifteen persisted keys, their ranges, the
// key=value reader and writer, the keeping of changed settings, and the
// BASIC cartridge switch. Called by the start-up and the exit path, the
// media loaders, the main menu, the settings menu and the browser.
#include "ui/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "host/device.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "base/file_open.h"
#include "base/file_replace.h"
#include "base/program_dir.h"

struct SettingsKey {
    const char *name;
    int32_t Settings::*field;
    int32_t low, high;      // the menu's range
    bool refuse_outside;    // a value outside it leaves the field alone; else it is clamped
};

// In the order of the file's lines. The ranges are those the settings menu
// can reach: a negative speed limiter would divide by zero in the frame
// pacing and an unknown render mode has no picture, so neither may come in
// from a file either. A clock out of range is no nearer end: clamped, a
// stray 999 would run the handheld at its highest overclock.
static const SettingsKey SETTINGS_KEYS[] = {
    /* name                   field                                  low  high  refuse */
    { "psp_cpu_clock",         &Settings::cpu_clock_mhz,              160, 430, true },
    { "psp_joystick_cursor",   &Settings::dpad_cursor_keys,             0,   1, false },
    { "psp_skip_max_frame",    &Settings::frame_skip,                   0,  25, false },
    { "psp_display_lr",        &Settings::show_shift_indicators,        0,   1, false },
    { "thom_snd_enable",       &Settings::sound_on,                     0,   1, false },
    { "thom_render_mode",      &Settings::render_mode,                  0,   0, false },
    { "thom_speed_limiter",    &Settings::speed_limit_fps,              0,  60, false },
    { "thom_view_fps",         &Settings::show_fps,                     0,   1, false },
    { "thom_auto_fire_period", &Settings::autofire_period,              0,  19, false },
    { "desk_window_scale",     &Settings::window_scale,                 1,   4, false },
    { "desk_fullscreen",       &Settings::fullscreen,                   0,   1, false },
    // Files written before it existed have no line for it: writing stays off.
    { "thom_write_media",      &Settings::media_writable,               0,   1, false },
    // Nor for these: the volume stays where it is, the rest at its default.
    { "master_volume",         &Settings::volume,                       0, 100, false },
    { "thom_fast_forward",     &Settings::fast_forward_speed,           0,   8, false },
    { "thom_start_after_load", &Settings::start_after_load,             0,   1, false },
};
constexpr int SETTINGS_KEY_COUNT = sizeof SETTINGS_KEYS / sizeof SETTINGS_KEYS[0];
static_assert(SETTINGS_KEY_COUNT == 15);

constexpr int SETTINGS_LINE_SIZE = 512;
constexpr int SETTINGS_PATH_SIZE = 512;

void settings_apply_clock(void)
{
    if (settings.cpu_clock_mhz != settings.clock_applied) {
        host_set_clock(settings.cpu_clock_mhz);
        settings.clock_applied = settings.cpu_clock_mhz;
    }
}

// The machine keeps its own switch; a value read or edited here only
// counts once handed over.
void settings_apply_machine(void)
{
    settings_apply_clock();
    to7_set_media_writable(settings.media_writable);
}

void settings_defaults(void)
{
    settings.sound_on = 1;
    settings.speed_limit_fps = 50;
    settings.autofire_period = 6;
    settings.render_mode = 0;
    settings.dpad_cursor_keys = 0;
    settings.cpu_clock_mhz = 200;
    settings.window_scale = 3;
    settings.fullscreen = 0;
    settings.show_shift_indicators = 0;
    settings.show_fps = 0;
    joystick_player = 0;
    settings.autofire_on = 0;
    settings.autofire_phase = 0;
    settings.screenshot_number = 0;
    settings.media_writable = 0;
    settings.fast_forward_speed = SETTINGS_FAST_FORWARD_DEFAULT;
    // The desktop user expects a chosen program to start; on the handheld
    // the load and the start command stay two steps, as they always were.
    settings.start_after_load = platform_is_handheld() ? 0 : 1;
    settings_apply_machine();
}

// atoi's reading (leading blanks, optional sign, digits, rest ignored, 0
// without digits) without its undefined overflow.
static int32_t settings_parse_value(const char *text)
{
    long value = strtol(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// One line without its line end: "#" comments and lines without "=" are
// skipped; the key is everything before the first "=", blanks included.
static void settings_read_line(char *line)
{
    if (line[0] == '#') return;
    char *equals = strchr(line, '=');
    if (!equals) return;
    *equals = '\0';
    int32_t value = settings_parse_value(equals + 1);
    for (const SettingsKey &key : SETTINGS_KEYS) {
        if (strcasecmp(line, key.name) == 0) {
            if (key.refuse_outside && (value < key.low || value > key.high)) return;
            if (value < key.low) value = key.low;
            if (value > key.high) value = key.high;
            settings.*key.field = value;
            return;
        }
    }
}

// The lines of a file into the record, nothing applied; false, with
// errno saying why, when the file cannot be opened. A FIFO, a device or a
// directory in place of the file would hang the program or feed it
// without end: it is refused at once.
static bool settings_read_lines(const char *path)
{
    FILE *file = file_fopen_regular(path, "r", FILE_MAX_TEXT);
    if (!file) return false;
    // A line longer than the buffer arrives in pieces, each read as a line.
    char line[SETTINGS_LINE_SIZE];
    while (fgets(line, sizeof line, file)) {
        line[strcspn(line, "\n")] = '\0';
        line[strcspn(line, "\r")] = '\0';
        settings_read_line(line);
    }
    fclose(file);
    return true;
}

// A file refused is said on the standard error and changes nothing, as a
// missing file does.
int settings_read_file(const char *path)
{
    settings.volume = host_volume_get();
    if (!settings_read_lines(path)) {
        if (errno != ENOENT)
            fprintf(stderr, "to7emu: %s: %s, not read\n", path, file_open_reason(errno));
        return 0;
    }
    settings_apply_machine();
    host_volume_set(settings.volume);
    return 0;
}

bool settings_start_writes_media(void)
{
    char path[SETTINGS_PATH_SIZE];
    int n = snprintf(path, sizeof path, "%s/set/%s.set", settings.home_dir, SETTINGS_START_GAME);
    if (n < 0 || size_t(n) >= sizeof path) return false;
    Settings kept = settings;
    settings.media_writable = 0;
    settings_read_lines(path);
    bool writes = settings.media_writable != 0;
    settings = kept;
    return writes;
}

// The persisted values as a file last held them (or as the start found
// them): what settings_keep compares against.
static int32_t settings_kept[SETTINGS_KEY_COUNT];

void settings_mark_kept(void)
{
    settings.volume = host_volume_get();
    for (int i = 0; i < SETTINGS_KEY_COUNT; i++)
        settings_kept[i] = settings.*SETTINGS_KEYS[i].field;
}

static bool settings_changed_since_kept(void)
{
    settings.volume = host_volume_get();
    for (int i = 0; i < SETTINGS_KEY_COUNT; i++)
        if (settings_kept[i] != settings.*SETTINGS_KEYS[i].field)
            return true;
    return false;
}

int settings_write_file(const char *path)
{
    settings.volume = host_volume_get();
    FileReplace replace;
    if (!file_replace_open(&replace, path)) return 1;
    for (const SettingsKey &key : SETTINGS_KEYS)
        fprintf(replace.file, "%s=%d\n", key.name, static_cast<int>(settings.*key.field));
    if (!file_replace_commit(&replace))
        return 1;
    settings_mark_kept();
    return 0;
}

// The current game's file; false when the name does not fit.
static bool settings_current_path(char *path, size_t size)
{
    int n = snprintf(path, size, "%s/set/%s.set", settings.home_dir, settings.game_name);
    return n > 0 && static_cast<size_t>(n) < size;
}

int settings_read_current(void)
{
    char path[SETTINGS_PATH_SIZE];
    if (!settings_current_path(path, sizeof path)) return 0;
    return settings_read_file(path);
}

static char settings_save_path[SETTINGS_PATH_SIZE];

static int settings_write_save_path(void)
{
    return settings_write_file(settings_save_path);
}

int settings_write_current(void)
{
    if (!settings_current_path(settings_save_path, sizeof settings_save_path)) return ENAMETOOLONG;
    return program_dir_save(settings.home_dir, "set", settings_write_save_path);
}

// A game with a file of its own (made by "Save settings") keeps its
// changes there; any other game shares the file read at start, so a
// change made while it runs is there at the next start.
int settings_keep(void)
{
    if (!settings_changed_since_kept())
        return 0;
    struct stat st;
    bool own_file = settings_current_path(settings_save_path, sizeof settings_save_path)
                    && stat(settings_save_path, &st) == 0;
    if (!own_file) {
        int n = snprintf(settings_save_path, sizeof settings_save_path, "%s/set/%s.set",
                         settings.home_dir, SETTINGS_START_GAME);
        if (n < 0 || size_t(n) >= sizeof settings_save_path) return ENAMETOOLONG;
    }
    return program_dir_save(settings.home_dir, "set", settings_write_save_path);
}

void settings_set_basic(int basic128)
{
    if (basic128 == settings.basic128_loaded) {
        to7_soft_reset();
    } else {
        settings.basic128_loaded = basic128;
        to7_load_cartridge(program_data_file(basic128 ? "memo7/basic128.m7" : "memo7/basic.m7").c_str());
        to7_cold_reset();
    }
    to7_cassette_seek(0);
}
