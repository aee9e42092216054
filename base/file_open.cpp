// Opening files from outside (base/file_open.h): the non-blocking open,
// the regular-file and size checks, and the bounded whole-file read.
#include "base/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int file_open_regular(const char *path, int flags, long long max_size)
{
    if (!path) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK makes the open of a FIFO return at once instead of waiting
    // for its other end; a regular file ignores it, and it is taken off
    // again so the reads that follow behave as they always do.
    int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    int err = 0;
    if (fstat(fd, &info) != 0)
        err = errno;
    else if (S_ISDIR(info.st_mode))
        err = EISDIR;
    else if (!S_ISREG(info.st_mode))
        err = EINVAL;
    else if (info.st_size > max_size)
        err = EFBIG;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        err = errno;
    if (err != 0) {
        close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

FILE *file_fopen_regular(const char *path, const char *mode, long long max_size)
{
    bool update = strchr(mode, '+') != nullptr;
    int fd = file_open_regular(path, update ? O_RDWR : O_RDONLY, max_size);
    if (fd < 0)
        return nullptr;
    FILE *file = fdopen(fd, mode);
    if (!file) {
        int err = errno;
        close(fd);
        errno = err;
    }
    return file;
}

bool file_read_regular(const char *path, long long max_size, std::vector<uint8_t> *bytes)
{
    int fd = file_open_regular(path, O_RDONLY, max_size);
    if (fd < 0)
        return false;
    // Read to one byte past the limit: a file that grew since the check
    // is refused rather than read without end.
    std::vector<uint8_t> read;
    uint8_t chunk[16384];
    bool sound = true;
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            sound = got == 0;
            break;
        }
        read.insert(read.end(), chunk, chunk + got);
        if (read.size() > size_t(max_size)) {
            close(fd);
            errno = EFBIG;
            return false;
        }
    }
    close(fd);
    if (!sound) {
        errno = EIO;
        return false;
    }
    *bytes = std::move(read);
    return true;
}

const char *file_open_reason(int err)
{
    switch (err) {
    case EINVAL: return "not a regular file (a FIFO, a device or a socket)";
    case EISDIR: return "a directory";
    case EFBIG:  return "too large for its kind";
    default:     return strerror(err);
    }
}

void file_text_to_utf8(const char *latin1, char *out, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(latin1); *c; c++) {
        size_t need = *c < 0x80 ? 1 : 2;
        if (n + need >= size)
            break;
        if (need == 1) {
            out[n++] = char(*c);
        } else {
            out[n++] = char(0xC0 | (*c >> 6));
            out[n++] = char(0x80 | (*c & 0x3F));
        }
    }
    out[n] = '\0';
}
