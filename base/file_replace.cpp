// Replace-on-success file writing: the temporary, the sync and the rename
// shared by every writer of the program and its tools.
#include "base/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <ctime>
#include <string>
#include <vector>

// mkstemp's six characters, appended after a '.' to the final name.
static const char TEMP_SUFFIX[] = ".XXXXXX";
constexpr size_t TEMP_RANDOM = 6;

// What the program's writers replace: states, pictures, settings and
// mapping files, tapes and disks. A temporary of any other file is not
// ours to judge.
static const char *const WRITTEN_EXTENSIONS[] = { ".stz", ".png", ".set", ".kbd", ".k7", ".sap", ".fd" };

// Cleans up after a failure without losing the reason it failed for.
struct ErrnoKeeper {
    int saved = errno;
    ~ErrnoKeeper() { errno = saved; }
};

bool file_replace_open(FileReplace *r, const char *path)
{
    r->path = path;
    r->file = nullptr;
    // Beside the final file, so the rename stays within one file system and
    // is atomic; unique, so a stale temporary or a second writer never
    // collides with this one.
    std::string pattern = r->path + TEMP_SUFFIX;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file private; give it the mode a plain create would.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    r->temp = name.data();
    r->file = fdopen(fd, "wb");
    if (!r->file) {
        ErrnoKeeper keep;
        close(fd);
        unlink(r->temp.c_str());
        return false;
    }
    return true;
}

bool file_replace_commit(FileReplace *r)
{
    if (!r->file)
        return false;
    // A full disk shows at the latest when the buffer is flushed; without the
    // sync a power cut after the rename could leave an empty file in place
    // of both the old and the new one.
    bool ok = fflush(r->file) == 0 && !ferror(r->file) && fsync(fileno(r->file)) == 0;
    ok = fclose(r->file) == 0 && ok;
    r->file = nullptr;
    if (ok && rename(r->temp.c_str(), r->path.c_str()) == 0)
        return true;
    ErrnoKeeper keep;
    unlink(r->temp.c_str());
    return false;
}

void file_replace_abort(FileReplace *r)
{
    ErrnoKeeper keep;
    if (r->file) {
        fclose(r->file);
        r->file = nullptr;
        unlink(r->temp.c_str());
    }
}

bool file_replace_write(const char *path, const void *data, size_t size)
{
    FileReplace r;
    if (!file_replace_open(&r, path))
        return false;
    if (size && fwrite(data, 1, size, r.file) != size) {
        file_replace_abort(&r);
        return false;
    }
    return file_replace_commit(&r);
}

int file_replace_sweep_beside(const char *path)
{
    std::string dir = path;
    size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
    return file_replace_sweep(dir.c_str(), FILE_REPLACE_SWEEP_AGE_S);
}

bool file_replace_is_temp_name(const char *name)
{
    size_t len = strlen(name);
    if (len < TEMP_RANDOM + 2 || name[len - TEMP_RANDOM - 1] != '.')
        return false;
    for (size_t i = len - TEMP_RANDOM; i < len; i++) {
        if (!isalnum(static_cast<unsigned char>(name[i])))
            return false;
    }
    std::string target(name, len - TEMP_RANDOM - 1);
    for (const char *ext : WRITTEN_EXTENSIONS) {
        size_t n = strlen(ext);
        if (target.size() > n && strcasecmp(target.c_str() + target.size() - n, ext) == 0)
            return true;
    }
    return false;
}

int file_replace_sweep(const char *directory, long min_age_s)
{
    DIR *dir = opendir(directory);
    if (!dir)
        return 0;
    int removed = 0;
    time_t now = time(nullptr);
    struct dirent *ent;
    while ((ent = readdir(dir)) != nullptr) {
        if (!file_replace_is_temp_name(ent->d_name))
            continue;
        std::string path = std::string(directory) + "/" + ent->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || now - st.st_mtime < min_age_s)
            continue;
        removed += unlink(path.c_str()) == 0;
    }
    closedir(dir);
    return removed;
}
