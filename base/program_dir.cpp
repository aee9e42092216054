// The program's own folders: their names, making one that a save finds
// missing, and sweeping dead temporaries out of them at start-up.
#include "base/program_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/file_replace.h"

const char *const PROGRAM_DIRS[] = { "save", "set", "kbd", "scr", "snap", "k7", "disk", nullptr };

static bool program_dir_known(const char *name)
{
    for (int i = 0; PROGRAM_DIRS[i]; i++) {
        if (strcmp(PROGRAM_DIRS[i], name) == 0)
            return true;
    }
    return false;
}

int program_dir_make(const char *home, const char *name)
{
    if (!program_dir_known(name) || home[0] == '\0')
        return EINVAL;
    std::string path = std::string(home) + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // mkdir makes no parents: without `home` this fails with ENOENT.
    if (mkdir(path.c_str(), 0777) == 0)
        return 0;
    return errno;
}

int program_dir_save(const char *home, const char *name, int (*save)(void))
{
    int err = program_dir_make(home, name);
    if (err != 0)
        return err;
    errno = 0;
    if (save() == 0)
        return 0;
    return errno != 0 ? errno : EIO;
}

int program_dir_sweep(const char *home)
{
    int removed = file_replace_sweep(home, FILE_REPLACE_SWEEP_AGE_S);
    for (int i = 0; PROGRAM_DIRS[i]; i++)
        removed += file_replace_sweep((std::string(home) + "/" + PROGRAM_DIRS[i]).c_str(),
                                      FILE_REPLACE_SWEEP_AGE_S);
    return removed;
}
