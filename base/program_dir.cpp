// The program's own folders: their names, making one that a save finds
// missing, and sweeping dead temporaries out of them at start-up; and the
// two places the program keeps its files in, found at start-up from the
// program's own location.
#include "base/program_dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// False with errno set to `err`, for the failures that make no call
// that would set it.
static bool program_dir_fail(int err)
{
    errno = err;
    return false;
}

bool program_dir_make(const char *home, const char *name)
{
    if (!program_dir_known(name) || home[0] == '\0')
        return program_dir_fail(EINVAL);
    std::string path = std::string(home) + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) || program_dir_fail(ENOTDIR);
    // mkdir makes no parents: without `home` this fails with ENOENT.
    return mkdir(path.c_str(), 0777) == 0;
}

bool program_dir_save(const char *home, const char *name, bool (*save)(void))
{
    if (!program_dir_make(home, name))
        return false;
    errno = 0;
    if (save())
        return true;
    return program_dir_fail(errno != 0 ? errno : EIO);
}

int program_dir_sweep(const char *home)
{
    int removed = file_replace_sweep(home, FILE_REPLACE_SWEEP_AGE_S);
    for (int i = 0; PROGRAM_DIRS[i]; i++)
        removed += file_replace_sweep((std::string(home) + "/" + PROGRAM_DIRS[i]).c_str(),
                                      FILE_REPLACE_SWEEP_AGE_S);
    return removed;
}

// ---- Where the program's files are ------------------------------------------

// The file that says a folder holds the shipped files.
static const char PROGRAM_DATA_MARK[] = "to770.rom";

static std::string program_data_dir = ".";

static bool path_is_file(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool path_is_dir(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static std::string user_data_home(const char *xdg_data_home, const char *user_home)
{
    if (xdg_data_home && xdg_data_home[0] == '/')
        return std::string(xdg_data_home) + "/to7emu";
    return std::string(user_home ? user_home : "") + "/.local/share/to7emu";
}

ProgramPlaces program_places_find(const std::string &program_folder, const char *xdg_data_home,
                                  const char *user_home)
{
    if (path_is_file(program_folder + "/" + PROGRAM_DATA_MARK)) {
        if (access(program_folder.c_str(), W_OK) == 0)
            return ProgramPlaces{ program_folder, program_folder, true };
        return ProgramPlaces{ program_folder, user_data_home(xdg_data_home, user_home), true };
    }
    std::string share = program_folder + "/../share/to7emu";
    char real[PATH_MAX];
    if (path_is_file(share + "/" + PROGRAM_DATA_MARK) && realpath(share.c_str(), real))
        return ProgramPlaces{ real, user_data_home(xdg_data_home, user_home), true };
    return ProgramPlaces{ program_folder, program_folder, false };
}

std::string program_folder_of_self(void)
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = '\0';
    char *slash = strrchr(path, '/');
    if (!slash)
        return "";
    *slash = '\0';
    return path[0] ? path : "/";
}

// mkdir -p: each parent in turn, the ones already there left alone.
static bool make_folders(const std::string &path)
{
    for (size_t at = 1; at <= path.size(); at++) {
        if (at < path.size() && path[at] != '/')
            continue;
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return path_is_dir(path) || program_dir_fail(ENOTDIR);
}

// The plain files of `from`, copied into the folder `to` (made just now).
static void copy_shipped_files(const std::string &from, const std::string &to)
{
    DIR *dir = opendir(from.c_str());
    if (!dir)
        return;
    while (struct dirent *entry = readdir(dir)) {
        std::string source = from + "/" + entry->d_name;
        if (entry->d_name[0] == '.' || !path_is_file(source))
            continue;
        std::ifstream in(source, std::ios::binary);
        std::ofstream out(to + "/" + entry->d_name, std::ios::binary);
        out << in.rdbuf();
    }
    closedir(dir);
}

bool program_home_make(const ProgramPlaces &places)
{
    if (!make_folders(places.home))
        return false;
    for (int i = 0; PROGRAM_DIRS[i]; i++) {
        std::string folder = places.home + "/" + PROGRAM_DIRS[i];
        if (path_is_dir(folder))
            continue;
        if (mkdir(folder.c_str(), 0755) != 0)
            return false;
        if (places.data != places.home)
            copy_shipped_files(places.data + "/" + PROGRAM_DIRS[i], folder);
    }
    return true;
}

void program_data_set(const std::string &dir) { program_data_dir = dir; }

std::string program_data_file(const char *name) { return program_data_dir + "/" + name; }
