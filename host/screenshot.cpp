// Screenshots: the numbering of scr/screenshot_N.png and the save of the
// screen into it, with a failure shown over the next frames. Called by the
// frame presentation when its countdown runs out, and by the main menu for
// the number it shows.
#include "host/host.h"

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/program_dir.h"
#include "base/settings.h"

constexpr int SCREENSHOT_PATH_SIZE = 260;
constexpr int SCREENSHOT_NOTICE_FRAMES = 150;   // three seconds of play

static char screenshot_path[SCREENSHOT_PATH_SIZE];

// "screenshot_<digits>.png" and nothing else; -1 for any other name.
static long screenshot_number_of(const char *name)
{
    static const char PREFIX[] = "screenshot_", SUFFIX[] = ".png";
    size_t len = strlen(name), pre = sizeof PREFIX - 1, suf = sizeof SUFFIX - 1;
    if (len <= pre + suf || strncmp(name, PREFIX, pre) != 0 || strcmp(name + len - suf, SUFFIX) != 0)
        return -1;
    long value = 0;
    for (size_t i = pre; i < len - suf; i++) {
        if (name[i] < '0' || name[i] > '9' || value > 99999999)
            return -1;
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

// Past the highest one already there: a screenshot never overwrites an
// earlier one, from this run or any before it.
int image_screenshot_number(void)
{
    char dir_path[SCREENSHOT_PATH_SIZE];
    snprintf(dir_path, sizeof dir_path, "%s/scr", settings.home_dir);
    long next = settings.screenshot_number < 0 ? 0 : settings.screenshot_number;
    if (DIR *dir = opendir(dir_path)) {
        while (struct dirent *ent = readdir(dir)) {
            long n = screenshot_number_of(ent->d_name);
            if (n >= next)
                next = n + 1;
        }
        closedir(dir);
    }
    settings.screenshot_number = int32_t(next);
    return settings.screenshot_number;
}

static bool screenshot_write(void)
{
    return image_write_png(HostScreen, screenshot_path);
}

bool image_save_screenshot(void)
{
    int n = image_screenshot_number();
    int length = snprintf(screenshot_path, sizeof screenshot_path, "%s/scr/screenshot_%d.png",
                          settings.home_dir, n);
    // A cut path would name some other file.
    int err = length <= 0 || length >= int(sizeof screenshot_path) ? ENAMETOOLONG
            : program_dir_save(settings.home_dir, "scr", screenshot_write) ? 0 : errno;
    if (err == 0) {
        settings.screenshot_number = n + 1;
        return true;
    }
    char text[SCREEN_W / FONT_W + 1];
    snprintf(text, sizeof text, "No screenshot: %s", strerror(err));
    host_show_notice(text, SCREENSHOT_NOTICE_FRAMES);
    return false;
}
