// Mapping files (".kbd"): lines of a button name, "=" and a key index,
// and of a GAMEPAD_ name, "=" and the gamepad input that makes the button.
// Read by the loaders after a medium is chosen, by the start-up steps of
// the dispatch and by the mapping menu's "Load Keyboard"; written only by
// its "Save Keyboard".
//
// A file the user edited by hand may hold comments, any order, any subset
// and names in any case; entries it leaves out take their default, so an
// old file keeps working when buttons are added.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <strings.h>

#include "controls/controls.h"
#include "base/file_open.h"
#include "base/file_replace.h"
#include "base/settings.h"

static constexpr int KBD_LINE_SIZE = 512;
static constexpr int KBD_PATH_SIZE = 256;

// atoi's reading (leading blanks, a sign, digits up to the first other
// character, 0 without digits), held within 32 bits where atoi would
// overflow.
static int32_t read_value(const char *text)
{
    long value = strtol(text, nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : (int32_t)value;
}

// Only a regular file of a text's size is read: a FIFO or a device in its
// place is refused at once, as a missing file.
bool kbd_load_file(const char *path)
{
    FILE *f = file_fopen_regular(path, "r", FILE_MAX_TEXT);
    if (f == nullptr) {
        kbd_l_active = false;
        kbd_r_active = false;
        return false;
    }
    KeyMapping loaded = KEYMAP_DEFAULTS;
    char line[KBD_LINE_SIZE];
    while (fgets(line, sizeof line, f) != nullptr) {
        char *end = strchr(line, '\n');
        if (end != nullptr)
            *end = '\0';
        end = strchr(line, '\r');
        if (end != nullptr)
            *end = '\0';
        if (line[0] == '#')
            continue;
        char *eq = strchr(line, '=');
        if (eq == nullptr)
            continue;
        *eq = '\0';
        int32_t value = read_value(eq + 1);
        for (int n = 0; n < BUTTON_NAME_COUNT; n++) {
            if (strcasecmp(line, BUTTON_NAMES[n]) == 0)
                *kbd_map_entry(&loaded, n) = value == KEY_C_UNUSED ? KEY_UNASSIGNED : value;
        }
        for (int n = 0; n < GAMEPAD_ENTRY_COUNT; n++) {
            if (strcasecmp(line, GAMEPAD_NAMES[n]) == 0)
                loaded.gamepad.entry[n] = value;
        }
    }
    fclose(f);
    kbd_keymap = loaded;
    kbd_l_active = false;
    kbd_r_active = false;
    return true;
}

// The mapping goes to a temporary file beside the old one, which is
// replaced only once the new one is complete on disk: a full card or a
// power cut mid-write must not cost the user the mapping they had.
bool kbd_save_file(const char *path)
{
    FileReplace replace;
    if (!file_replace_open(&replace, path))
        return false;
    for (int n = 0; n < BUTTON_NAME_COUNT; n++)
        fprintf(replace.file, "%s=%d\n", BUTTON_NAMES[n], *kbd_map_entry(&kbd_keymap, n));
    for (int n = 0; n < GAMEPAD_ENTRY_COUNT; n++)
        fprintf(replace.file, "%s=%d\n", GAMEPAD_NAMES[n], kbd_keymap.gamepad.entry[n]);
    return file_replace_commit(&replace);
}

// A path that does not fit is refused rather than cut, which would name
// some other game's file.
static bool current_path(char *path)
{
    int n = snprintf(path, KBD_PATH_SIZE, "%s/kbd/%s.kbd", settings.home_dir, settings.game_name);
    return n >= 0 && n < KBD_PATH_SIZE;
}

void kbd_load_current(void)
{
    char path[KBD_PATH_SIZE];
    struct stat st;
    // A game without a file, or with one that cannot be read, keeps the
    // mapping in force: nothing to report in the middle of a load.
    if (current_path(path) && stat(path, &st) == 0)
        kbd_load_file(path);
}

bool kbd_save_current(void)
{
    char path[KBD_PATH_SIZE];
    if (!current_path(path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return kbd_save_file(path);
}
