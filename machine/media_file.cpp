// Media writes: the one all-or-nothing file write behind every byte the
// machine records on a tape or a disk image (see machine/media_internal.h).
// Called by the cassette deck and the disk drives, only while writing is on.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "machine/media_internal.h"

bool media_pwrite_all(int fd, const uint8_t *from, size_t n, long offset)
{
    while (n > 0) {
        ssize_t done = pwrite(fd, from, n, offset);
        if (done <= 0)
            return false;
        from += done;
        n -= size_t(done);
        offset += done;
    }
    return true;
}

bool media_write_span(int fd, long offset, const uint8_t *bytes, size_t n, bool may_grow)
{
    struct stat info;
    if (fd < 0 || offset < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    long end = offset + long(n);
    // A write starting past the end would leave a hole of any size.
    if (offset > info.st_size || (!may_grow && end > info.st_size))
        return false;
    size_t kept = offset < info.st_size ? std::min(n, size_t(info.st_size - offset)) : 0;
    std::vector<uint8_t> before(kept);
    if (kept && pread(fd, before.data(), kept, offset) != ssize_t(kept))
        return false;
    if (media_pwrite_all(fd, bytes, n, offset))
        return true;
    media_pwrite_all(fd, before.data(), kept, offset);
    if (end > info.st_size && ftruncate(fd, info.st_size) != 0)
        return false;
    return false;
}
