// Virtual keyboard skins: the list of skin directories below
// "./graphics/", the chosen one, and its twelve images. Loaded once by the
// program's video set-up and again by the mapping menu when the user
// picks another skin. Without a usable skin the keyboard cannot be shown
// at all, so the program refuses to start rather than run without one.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "base/name_sort.h"
#include "host/host.h"

static const char VKBD_SKIN_DIR[] = "./graphics/";
static constexpr int VKBD_PATH_SIZE = 128;

char *vkbd_skin_names[VKBD_MAX_SKINS];
int32_t vkbd_skin_max = -1;
int32_t vkbd_skin_index = -1;

static bool vkbd_scan_pending = true;
static bool vkbd_skin_loaded;
static SDL_Surface *vkbd_images[VKBD_IMAGE_COUNT];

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

// Lists the skin directories, sorted as the file browser sorts them.
static int scan_skins(void)
{
    static NameEntry entries[VKBD_MAX_SKINS];
    NameEntry *list[VKBD_MAX_SKINS];
    int n = 0;
    DIR *dir = opendir(VKBD_SKIN_DIR);
    if (dir != nullptr) {
        struct dirent *ent;
        while (n < VKBD_MAX_SKINS && (ent = readdir(dir)) != nullptr) {
            if (ent->d_name[0] == '.' || !is_directory(VKBD_SKIN_DIR, ent))
                continue;
            entries[n].is_dir = true;
            snprintf(entries[n].name, sizeof entries[n].name, "%.*s/", NAME_ENTRY_MAX, ent->d_name);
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

[[noreturn]] static void fail_image(const char *skin, const char *file)
{
    printf("can't load image %s%s/%s\n", VKBD_SKIN_DIR, skin, file);
    exit(1);
}

int vkbd_load_skin(void)
{
    if (vkbd_skin_loaded)
        return 1;
    if (vkbd_scan_pending) {
        if (scan_skins() == 0) {
            printf("no keyboard skin in %s directory !\n", VKBD_SKIN_DIR);
            exit(1);
        }
        if (vkbd_skin_index < 0 || vkbd_skin_index > vkbd_skin_max) {
            vkbd_scan_pending = false;
            vkbd_skin_index = default_skin();
        }
    }
    const char *skin = vkbd_skin_names[vkbd_skin_index];
    for (int i = 0; i < VKBD_IMAGE_COUNT; i++) {
        // A name too long for the path is a skin that cannot be loaded,
        // not a path cut short that would name some other file.
        char path[VKBD_PATH_SIZE];
        int len = snprintf(path, sizeof path, "%s%s/%s", VKBD_SKIN_DIR, skin, VKBD_IMAGE_FILES[i]);
        vkbd_images[i] = len < (int)sizeof path ? image_load(path) : nullptr;
        if (vkbd_images[i] == nullptr) {
            free_images(i);
            fail_image(skin, VKBD_IMAGE_FILES[i]);
        }
    }
    vkbd_skin_loaded = true;
    return 1;
}

void vkbd_reload_skin(void)
{
    if (vkbd_skin_loaded) {
        free_images(VKBD_IMAGE_COUNT);
        vkbd_skin_loaded = false;
    }
    vkbd_load_skin();
}

void vkbd_skin_restart(void)
{
    free_images(VKBD_IMAGE_COUNT);
    free_names();
    vkbd_skin_index = -1;
    vkbd_scan_pending = true;
    vkbd_skin_loaded = false;
}
