// Settings files and defaults: the key=value reader and writer of the
// fourteen persisted rows of the settings table, the keeping of changed settings, and the
// BASIC cartridge switch. Called by the start-up and the exit path, the
// media loaders, the main menu, the settings menu and the browser.
#include "ui/settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

#include "controls/controls.h"
#include "host/device.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "base/file_open.h"
#include "base/file_replace.h"
#include "base/program_dir.h"

// The rows kept in files, in the order of a file's lines: the key
// names, ranges and defaults are the table's (base/settings.h).
static constexpr bool settings_in_files(const SettingRow &row) { return row.key != nullptr; }

static_assert([] {
    int kept = 0;
    for (const SettingRow &row : SETTING_ROWS)
        kept += settings_in_files(row);
    return kept == 14;
}());

constexpr int SETTINGS_LINE_SIZE = 512;
constexpr int SETTINGS_PATH_SIZE = 512;

void settings_apply_clock(void)
{
    host_set_clock(settings.cpu_clock_mhz);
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
    bool handheld = platform_is_handheld();
    for (const SettingRow &row : SETTING_ROWS) {
        int32_t value = handheld ? row.on_handheld : row.on_desktop;
        if (value != SETTING_KEPT)
            settings.*row.field = value;
    }
    joystick_player = 0;
    settings.autofire_on = 0;
    kbd_autofire_restart();
    settings.screenshot_number = 0;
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
    for (const SettingRow &row : SETTING_ROWS) {
        if (settings_in_files(row) && strcasecmp(line, row.key) == 0) {
            if (row.refuse_outside && (value < row.low || value > row.high)) return;
            if (value < row.low) value = row.low;
            if (value > row.high) value = row.high;
            settings.*row.field = value;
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
bool settings_read_file(const char *path)
{
    settings.volume = host_volume_get();
    if (!settings_read_lines(path)) {
        if (errno != ENOENT)
            fprintf(stderr, "to7emu: %s: %s, not read\n", path, file_open_reason(errno));
        return false;
    }
    settings_apply_machine();
    host_volume_set(settings.volume);
    return true;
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
static int32_t settings_kept[SETTING_COUNT];

void settings_mark_kept(void)
{
    settings.volume = host_volume_get();
    for (int i = 0; i < SETTING_COUNT; i++)
        settings_kept[i] = settings.*SETTING_ROWS[i].field;
}

static bool settings_changed_since_kept(void)
{
    settings.volume = host_volume_get();
    for (int i = 0; i < SETTING_COUNT; i++)
        if (settings_in_files(SETTING_ROWS[i]) && settings_kept[i] != settings.*SETTING_ROWS[i].field)
            return true;
    return false;
}

static bool settings_write_file(const char *path)
{
    settings.volume = host_volume_get();
    FileReplace replace;
    if (!file_replace_open(&replace, path)) return false;
    for (const SettingRow &row : SETTING_ROWS)
        if (settings_in_files(row))
            fprintf(replace.file, "%s=%d\n", row.key, static_cast<int>(settings.*row.field));
    if (!file_replace_commit(&replace))
        return false;
    settings_mark_kept();
    return true;
}

// The current game's file; false when the name does not fit.
static bool settings_current_path(char *path, size_t size)
{
    int n = snprintf(path, size, "%s/set/%s.set", settings.home_dir, settings.game_name);
    return n > 0 && static_cast<size_t>(n) < size;
}

void settings_read_current(void)
{
    // No file is no failure here: the game keeps the settings in force. A
    // file refused is said on the standard error by the reader.
    char path[SETTINGS_PATH_SIZE];
    if (settings_current_path(path, sizeof path))
        settings_read_file(path);
}

static char settings_save_path[SETTINGS_PATH_SIZE];

static bool settings_write_save_path(void)
{
    return settings_write_file(settings_save_path);
}

// False with errno set, for a path that does not fit.
static bool settings_fail(int err)
{
    errno = err;
    return false;
}

bool settings_write_current(void)
{
    if (!settings_current_path(settings_save_path, sizeof settings_save_path))
        return settings_fail(ENAMETOOLONG);
    return program_dir_save(settings.home_dir, "set", settings_write_save_path);
}

// A game with a file of its own (made by "Save settings") keeps its
// changes there; any other game shares the file read at start, so a
// change made while it runs is there at the next start.
bool settings_keep(void)
{
    if (!settings_changed_since_kept())
        return true;
    struct stat st;
    bool own_file = settings_current_path(settings_save_path, sizeof settings_save_path)
                    && stat(settings_save_path, &st) == 0;
    if (!own_file) {
        int n = snprintf(settings_save_path, sizeof settings_save_path, "%s/set/%s.set",
                         settings.home_dir, SETTINGS_START_GAME);
        if (n < 0 || size_t(n) >= sizeof settings_save_path) return settings_fail(ENAMETOOLONG);
    }
    return program_dir_save(settings.home_dir, "set", settings_write_save_path);
}

std::string settings_basic_file(int basic128)
{
    return program_data_file(basic128 ? "memo7/basic128.m7" : "memo7/basic.m7");
}

bool settings_load_basic(int basic128)
{
    std::string path = settings_basic_file(basic128);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 && errno == ENOENT)
        return true;
    return to7_load_cartridge(path.c_str());
}

bool settings_set_basic(int basic128)
{
    if (basic128 == settings.basic128_loaded) {
        to7_soft_reset();
    } else {
        // A cartridge that does not load leaves the one before it in; the
        // program keeps running on it, unreset, and the choice stays.
        if (!settings_load_basic(basic128))
            return false;
        settings.basic128_loaded = basic128;
        to7_cold_reset();
    }
    to7_cassette_seek(0);
    return true;
}
