// Replace-on-success file writing: the temporary, the sync and the rename
// shared by every writer of the program and its tools.
#include "base/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

bool file_replace_open(FileReplace *r, const char *path)
{
    r->path = path;
    r->file = nullptr;
    // Beside the final file, so the rename stays within one file system and
    // is atomic; unique, so a stale temporary or a second writer never
    // collides with this one.
    std::string pattern = r->path + ".XXXXXX";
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
    unlink(r->temp.c_str());
    return false;
}

void file_replace_abort(FileReplace *r)
{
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
