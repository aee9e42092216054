// Safe replacement of the front-end's files: the temporary-name and
// rename steps shared by the settings and slot writers.
#include "ui/safe_save.h"

#include <cstdio>
#include <unistd.h>
#include <fcntl.h>

// The temporary sits in the same directory as the final file so that the
// rename stays within one file system and is atomic.
static const char SAFE_TEMP_SUFFIX[] = ".part";

bool safe_temp_name(char *out, size_t size, const char *path)
{
    int n = snprintf(out, size, "%s%s", path, SAFE_TEMP_SUFFIX);
    return n > 0 && static_cast<size_t>(n) < size;
}

int safe_commit(const char *temp, const char *path)
{
    // Without the flush a power cut after the rename could leave an empty
    // file in place of both the old and the new one.
    int fd = open(temp, O_RDONLY);
    if (fd < 0) {
        safe_discard(temp);
        return 1;
    }
    int synced = fsync(fd);
    close(fd);
    if (synced != 0 || rename(temp, path) != 0) {
        safe_discard(temp);
        return 1;
    }
    return 0;
}

void safe_discard(const char *temp)
{
    // unlink, not remove: whatever sits at the temporary name when it is a
    // directory is not ours to delete.
    unlink(temp);
}
