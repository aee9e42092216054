// Save-state slots: the current game name, the table of the game's five
// slots and the load, save and delete operations on their files. Called by
// the start-up, the media loaders, the main menu and the command keys.
#include "ui/slots.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/program_dir.h"
#include "host/host.h"
#include "machine/to7.h"
#include "ui/menu.h"
#include "ui/settings.h"

constexpr int SLOT_PATH_SIZE = 256;

// "%s/save/sav_%s_%d" plus the extension; false when the name does not
// fit, which the callers treat as a file that is not there.
static bool slot_path(char *out, int n, const char *extension)
{
    int len = snprintf(out, SLOT_PATH_SIZE, "%s/save/sav_%s_%d%s",
                       settings.home_dir, settings.game_name, n, extension);
    return len > 0 && len < SLOT_PATH_SIZE;
}

static bool slot_file_exists(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0;
}

// A thumbnail is read only from a regular file: a FIFO or a device in its
// place would hold the menu up for good.
static bool slot_file_regular(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

static void slot_refresh(int n)
{
    SaveSlot &slot = settings.slots[n];
    slot.used = 0;
    slot.has_thumb = 0;
    char state[SLOT_PATH_SIZE], thumb[SLOT_PATH_SIZE];
    if (!slot_path(state, n, ".stz") || !slot_file_exists(state)) return;
    slot.used = 1;
    // A thumbnail without its state belongs to nothing and is not shown.
    if (slot_thumbs[n] && slot_path(thumb, n, ".png") && slot_file_regular(thumb)
        && image_read_png(slot_thumbs[n], thumb))
        slot.has_thumb = 1;
}

// Choosing a slot's own state file ("sav_<game>_<digit>") gives back the
// game it belongs to, so its neighbours stay in reach.
static void slot_name_game(const char *part)
{
    const char *game = part;
    size_t len = strlen(part);
    if (strncasecmp(part, "sav_", 4) == 0) {
        const char *under = strrchr(part + 4, '_');
        if (under && under[1] >= '0' && under[1] <= '5') {
            game = part + 4;
            len = static_cast<size_t>(under - game);
        }
    }
    if (len >= sizeof settings.game_name) len = sizeof settings.game_name - 1;
    memcpy(settings.game_name, game, len);
    settings.game_name[len] = '\0';
    if (len == 0) strcpy(settings.game_name, "default");
}

void slot_set_game(const char *name)
{
    const char *slash = strrchr(name, '/');
    slot_name_game(slash ? slash + 1 : name);
    for (int n = 0; n < SLOT_COUNT; n++) slot_refresh(n);
}

static bool slot_valid(int n)
{
    return n >= 0 && n < SLOT_COUNT;
}

bool slot_load(int n)
{
    char state[SLOT_PATH_SIZE];
    return slot_valid(n) && slot_path(state, n, ".stz") && to7_load_snapshot(state);
}

// The thumbnail of the picture now on show. On failure the slot's old
// thumbnail is dropped: it shows a state that no longer exists.
static void slot_save_thumb(int n, const char *thumb)
{
    SaveSlot &slot = settings.slots[n];
    if (slot_thumbs[n] && image_save_thumbnail(slot_thumbs[n], thumb)) {
        slot.has_thumb = 1;
        return;
    }
    unlink(thumb);
}

static char slot_state_path[SLOT_PATH_SIZE];

static bool slot_write_state(void)
{
    return to7_save_snapshot(slot_state_path);
}

// False with errno set, for the refusals that make no call that would.
static bool slot_fail(int err)
{
    errno = err;
    return false;
}

// Both writers replace their file only once the new one is complete, so a
// failed save leaves the slot's earlier state and picture as they were.
bool slot_save(int n)
{
    char *state = slot_state_path, thumb[SLOT_PATH_SIZE];
    if (!slot_valid(n)) return slot_fail(EINVAL);
    if (!slot_path(state, n, ".stz") || !slot_path(thumb, n, ".png")) return slot_fail(ENAMETOOLONG);
    if (!program_dir_save(settings.home_dir, "save", slot_write_state)) return false;
    if (!slot_file_exists(state)) return true;
    SaveSlot &slot = settings.slots[n];
    slot.used = 1;
    slot.has_thumb = 0;
    slot_save_thumb(n, thumb);
    return true;
}

bool slot_delete(int n)
{
    char state[SLOT_PATH_SIZE], thumb[SLOT_PATH_SIZE];
    if (!slot_valid(n) || !slot_path(state, n, ".stz")) return false;
    if (remove(state) != 0) return false;
    settings.slots[n].used = 0;
    settings.slots[n].has_thumb = 0;
    if (slot_path(thumb, n, ".png") && slot_file_exists(thumb)) remove(thumb);
    return true;
}

FrontSlotLoad slot_load_selected(void)
{
    if (!slot_valid(menu_slot)) return FRONT_SLOT_FAILED;
    if (!settings.slots[menu_slot].used) return FRONT_SLOT_EMPTY;
    return slot_load(menu_slot) ? FRONT_SLOT_LOADED : FRONT_SLOT_FAILED;
}

bool slot_save_selected(void)
{
    return slot_save(menu_slot);
}
