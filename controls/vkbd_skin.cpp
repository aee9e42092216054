// Virtual keyboard skins: the list of complete skin directories below
// "graphics/" of the shipped files, the chosen one, and its twelve images. Loaded once by the
// program's video set-up and again by the mapping menu when the user
// picks another skin, which keeps the skin in use when the new one fails.
// Without any usable skin the keyboard cannot be shown at all: the load
// says so, with why, and the program decides (it refuses to start).
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "base/name_sort.h"
#include "base/program_dir.h"
#include "host/host.h"

static constexpr int VKBD_PATH_SIZE = 128;

// "graphics/" among the shipped files, ending with '/'.
static const char *vkbd_skin_dir(void)
{
    static std::string dir;
    dir = program_data_file("graphics/");
    return dir.c_str();
}

char *vkbd_skin_names[VKBD_MAX_SKINS];
int32_t vkbd_skin_max = -1;
int32_t vkbd_skin_index = -1;

static bool vkbd_scan_pending = true;
static bool vkbd_skin_loaded;
static int32_t vkbd_skin_loaded_index = -1;     // the skin whose images are in use
static SDL_Surface *vkbd_images[VKBD_IMAGE_COUNT];
// Why the last load found no skin, and the first skin's reason on the way.
static std::string vkbd_skin_error_text;
static std::string vkbd_skin_first_reason;

static void vkbd_skin_note(const std::string &reason)
{
    if (vkbd_skin_first_reason.empty())
        vkbd_skin_first_reason = reason;
}

const char *vkbd_skin_error(void)
{
    return vkbd_skin_error_text.c_str();
}

bool vkbd_skin_ready(void)
{
    return vkbd_skin_loaded;
}

SDL_Surface *vkbd_image(int slot)
{
    return vkbd_images[slot];
}

static void free_names(void)
{
    for (char *&name : vkbd_skin_names) {
        free(name);
        name = nullptr;
    }
    vkbd_skin_max = -1;
}

static void free_images(int count)
{
    for (int i = 0; i < count; i++) {
        if (vkbd_images[i] != nullptr)
            host_free_image(vkbd_images[i]);
        vkbd_images[i] = nullptr;
    }
}

static bool is_directory(const char *dir, const struct dirent *ent)
{
    if (ent->d_type == DT_DIR)
        return true;
    if (ent->d_type != DT_UNKNOWN && ent->d_type != DT_LNK)
        return false;
    // Some file systems do not fill the entry type; a link to a skin
    // elsewhere counts as a skin too.
    char path[VKBD_PATH_SIZE + NAME_ENTRY_MAX];
    struct stat st;
    snprintf(path, sizeof path, "%s%s", dir, ent->d_name);
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A name too long for the path is a skin that cannot be loaded, not a
// path cut short that would name some other file.
static bool image_path(char *path, const char *skin, int i)
{
    int len = snprintf(path, VKBD_PATH_SIZE, "%s%s/%s", vkbd_skin_dir(), skin, VKBD_IMAGE_FILES[i]);
    return len < VKBD_PATH_SIZE;
}

// Only a skin with all its images can be offered: an empty directory in
// graphics/ would otherwise be chosen, fail, and cost the running game.
static bool skin_complete(const char *skin)
{
    for (int i = 0; i < VKBD_IMAGE_COUNT; i++) {
        char path[VKBD_PATH_SIZE];
        struct stat st;
        if (!image_path(path, skin, i) || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
            vkbd_skin_note(std::string("skin ") + skin + " left out: can't load image " + vkbd_skin_dir()
                           + skin + "/" + VKBD_IMAGE_FILES[i]);
            return false;
        }
    }
    return true;
}

// Lists the complete skin directories, sorted as the file browser sorts
// them.
static int scan_skins(void)
{
    static NameEntry entries[VKBD_MAX_SKINS];
    NameEntry *list[VKBD_MAX_SKINS];
    int n = 0;
    DIR *dir = opendir(vkbd_skin_dir());
    if (dir != nullptr) {
        struct dirent *ent;
        while (n < VKBD_MAX_SKINS && (ent = readdir(dir)) != nullptr) {
            if (ent->d_name[0] == '.' || !is_directory(vkbd_skin_dir(), ent))
                continue;
            entries[n].is_dir = true;
            snprintf(entries[n].name, sizeof entries[n].name, "%.*s/", NAME_ENTRY_MAX, ent->d_name);
            if (!skin_complete(entries[n].name))
                continue;
            list[n] = &entries[n];
            n++;
        }
        closedir(dir);
    }
    name_sort(list, n);
    free_names();
    for (int i = 0; i < n; i++)
        vkbd_skin_names[i] = strdup(list[i]->name);
    vkbd_skin_max = n - 1;
    return n;
}

static int default_skin(void)
{
    for (int i = 0; i <= vkbd_skin_max; i++) {
        if (strcasecmp(vkbd_skin_names[i], "default/") == 0)
            return i;
    }
    return 0;
}

// The twelve images of skin `index` into `images`, all or none: a file
// that is not a picture leaves nothing loaded.
static bool load_images(int index, SDL_Surface **images)
{
    const char *skin = vkbd_skin_names[index];
    for (int i = 0; i < VKBD_IMAGE_COUNT; i++) {
        char path[VKBD_PATH_SIZE];
        images[i] = image_path(path, skin, i) ? image_load(path) : nullptr;
        if (images[i] == nullptr) {
            vkbd_skin_note(std::string("can't load image ") + vkbd_skin_dir() + skin + "/"
                           + VKBD_IMAGE_FILES[i]);
            for (int j = 0; j < i; j++)
                host_free_image(images[j]);
            return false;
        }
    }
    return true;
}

// Puts skin `index` in place of the loaded one, which stays when the new
// one fails.
static bool use_skin(int index)
{
    SDL_Surface *images[VKBD_IMAGE_COUNT];
    if (index < 0 || index > vkbd_skin_max || !load_images(index, images))
        return false;
    free_images(VKBD_IMAGE_COUNT);
    memcpy(vkbd_images, images, sizeof images);
    vkbd_skin_index = index;
    vkbd_skin_loaded_index = index;
    vkbd_skin_loaded = true;
    return true;
}

// The message of a load that found no skin, with the first reason met.
static bool vkbd_skin_fail(const char *what)
{
    vkbd_skin_error_text = std::string(what) + " in " + vkbd_skin_dir() + " directory !";
    if (!vkbd_skin_first_reason.empty())
        vkbd_skin_error_text += " (" + vkbd_skin_first_reason + ")";
    return false;
}

// A chosen skin that fails gives way to the next one that loads.
bool vkbd_load_skin(void)
{
    if (vkbd_skin_loaded)
        return true;
    vkbd_skin_first_reason.clear();
    if (vkbd_scan_pending) {
        if (scan_skins() == 0)
            return vkbd_skin_fail("no keyboard skin");
        if (vkbd_skin_index < 0 || vkbd_skin_index > vkbd_skin_max) {
            vkbd_scan_pending = false;
            vkbd_skin_index = default_skin();
        }
    }
    int count = vkbd_skin_max + 1;
    for (int step = 0; step < count; step++) {
        if (use_skin((vkbd_skin_index + step) % count))
            return true;
    }
    return vkbd_skin_fail("no usable keyboard skin");
}

bool vkbd_reload_skin(void)
{
    if (!vkbd_skin_loaded)
        return vkbd_load_skin();
    if (use_skin(vkbd_skin_index))
        return true;
    vkbd_skin_index = vkbd_skin_loaded_index;
    return false;
}

void vkbd_skin_restart(void)
{
    free_images(VKBD_IMAGE_COUNT);
    free_names();
    vkbd_skin_index = -1;
    vkbd_skin_loaded_index = -1;
    vkbd_scan_pending = true;
    vkbd_skin_loaded = false;
    vkbd_skin_error_text.clear();
}
