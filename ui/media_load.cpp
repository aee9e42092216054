// Media loading: the cassette, disk and machine-state loaders behind the
// file browser. Each inserts or reads its medium first and only then
// changes the game: a file that cannot be used must not cost the user the
// running program, its tape, its disk or its game's slots.
#include "ui/media_load.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/controls.h"
#include "machine/to7.h"
#include "machine/zip_image.h"
#include "ui/settings.h"
#include "ui/slots.h"

// The game is the file's name without its extension; the slots keep only
// what follows the last '/'. A '.' in a directory name is no extension.
static void media_set_game(const char *path)
{
    std::string name = path;
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        name.erase(dot);
    slot_set_game(name.c_str());
}

static void media_read_game_files(void)
{
    kbd_load_current();
    settings_read_current();
}

// The BASIC a medium needs did not load: the machine's reason names the
// cartridge's file, or the failure would read as the medium's own.
static bool media_basic_failed(int basic128)
{
    std::string text = std::string(to7_error_text) + " (" + settings_basic_file(basic128) + ")";
    snprintf(to7_error_text, sizeof to7_error_text, "%s", text.c_str());
    return false;
}

bool load_cassette_file(const char *path)
{
    if (!to7_cassette_load(path))
        return false;
    // Tapes run under the plain BASIC: a cold start with it when BASIC 128
    // was in, a soft reset otherwise; both rewind the tape. Without that
    // cartridge the program and its game carry on, the tape in the deck.
    if (!settings_set_basic(0))
        return media_basic_failed(0);
    media_set_game(path);
    settings.disk_mode = 0;
    media_read_game_files();
    return true;
}

bool load_disk_file(const char *path, int drive)
{
    if (!to7_disk_load(drive, path))
        return false;
    // Disks need BASIC 128, the one cartridge that knows the disk ROM;
    // without it the program and its game carry on, the disk in the drive.
    if (!settings_set_basic(1))
        return media_basic_failed(1);
    media_set_game(path);
    settings.disk_mode = 1;
    media_read_game_files();
    return true;
}

// The machine is cold-reset before the state goes in, so nothing a state
// file does not hold survives from the program before. The file is read
// once beforehand to make sure it loads: the snapshot loader refuses a bad
// file without touching the machine, but the reset would already have
// wiped it.
static bool media_read_state(const char *path)
{
    return zip_image_is_zip(path) ? to7_load_snapshot_zip(path) : to7_load_snapshot(path);
}

bool load_state_file(const char *path)
{
    if (!media_read_state(path))
        return false;
    to7_cold_reset();
    if (!media_read_state(path))
        return false;
    media_set_game(path);
    media_read_game_files();
    return true;
}

bool insert_cassette_file(const char *path)
{
    return to7_cassette_load(path);
}

bool insert_disk_file(const char *path, int drive)
{
    return to7_disk_load(drive, path);
}

// By error code (TO7_ERR_*), the machine's own texts in English.
static const char *const MEDIA_ERRORS_ENGLISH[TO7_ERR_COUNT] = {
    /* TO7_ERR_MULTIPLE_INIT */ "the emulator was set up twice",
    /* TO7_ERR_ALLOC         */ "out of memory",
    /* TO7_ERR_NOT_FOUND     */ "cannot find ",
    /* TO7_ERR_OPEN          */ "cannot be opened",
    /* TO7_ERR_BAD_FORMAT    */ "not a file of its kind, or damaged",
    /* TO7_ERR_UNSUPPORTED   */ "device not supported",
};

// The code is found by having the machine write each of its texts and
// comparing: the texts stay the machine's, whatever table it uses.
const char *media_error_english(char *out, unsigned size)
{
    char text[sizeof to7_error_text];
    snprintf(text, sizeof text, "%s", to7_error_text);
    snprintf(out, size, "%s", text);
    for (int code = 0; code < TO7_ERR_COUNT; code++) {
        to7_error(code, nullptr);
        size_t len = strlen(to7_error_text);
        if (len > 0 && strncmp(text, to7_error_text, len) == 0) {
            snprintf(out, size, "%s%s", MEDIA_ERRORS_ENGLISH[code], text + len);
            break;
        }
    }
    snprintf(to7_error_text, sizeof to7_error_text, "%s", text);
    return out;
}
