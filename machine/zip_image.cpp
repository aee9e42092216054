// Zipped media (see machine/zip_image.h): finds the one entry of a kind
// in an archive and reads it whole into memory; the zipped state loader.
// Called by the cassette and disk loaders when they are handed a .zip.
#include "machine/zip_image.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_open.h"
#include "machine/to7.h"

namespace {

struct ZipKindExtensions {
    const char *first, *second;    // second may be null
};

const ZipKindExtensions ZIP_EXTENSIONS[] = {
    /* ZIP_MEDIA_TAPE  */ { ".k7", nullptr },
    /* ZIP_MEDIA_DISK  */ { ".sap", ".fd" },
    /* ZIP_MEDIA_STATE */ { ".stz", nullptr },
};
static_assert(sizeof(ZIP_EXTENSIONS) / sizeof(ZIP_EXTENSIONS[0]) == ZIP_MEDIA_KIND_COUNT);

const char *const ZIP_REASONS[] = {
    /* ZIP_IMAGE_OK         */ "ok",
    /* ZIP_IMAGE_UNREADABLE */ "cannot be read as a zip archive",
    /* ZIP_IMAGE_NO_ENTRY   */ "holds no image of that kind",
    /* ZIP_IMAGE_SEVERAL    */ "holds several images of that kind",
    /* ZIP_IMAGE_DAMAGED    */ "is damaged: its image does not inflate or fails its CRC",
    /* ZIP_IMAGE_TOO_LARGE  */ "holds an image too large for the machine",
    /* ZIP_IMAGE_TOO_MANY   */ "holds too many entries to be one medium's archive",
};
static_assert(sizeof(ZIP_REASONS) / sizeof(ZIP_REASONS[0]) == ZIP_IMAGE_RESULT_COUNT);

// The same reasons in the machine's French, after error 4's text.
const char *const ZIP_REASONS_FR[] = {
    /* ZIP_IMAGE_OK         */ "",
    /* ZIP_IMAGE_UNREADABLE */ "",
    /* ZIP_IMAGE_NO_ENTRY   */ " Archive sans image.",
    /* ZIP_IMAGE_SEVERAL    */ " Archive avec plusieurs images.",
    /* ZIP_IMAGE_DAMAGED    */ " Archive endommag\xE9" "e.",
    /* ZIP_IMAGE_TOO_LARGE  */ " Image trop grande.",
    /* ZIP_IMAGE_TOO_MANY   */ " Archive trop grande.",
};
static_assert(sizeof(ZIP_REASONS_FR) / sizeof(ZIP_REASONS_FR[0]) == ZIP_IMAGE_RESULT_COUNT);

bool zip_name_ends(const char *name, const char *extension)
{
    size_t n = strlen(name), e = strlen(extension);
    return n > e && strcasecmp(name + n - e, extension) == 0;
}

// The Finder's archives carry a resource-fork file beside each file, under
// "__MACOSX/" and named "._" and the file's name: "._Game.k7" is not a
// second tape.
bool zip_entry_is_mac_metadata(const char *name)
{
    const char *base = strrchr(name, '/');
    base = base ? base + 1 : name;
    return strncmp(base, "._", 2) == 0 || strncmp(name, "__MACOSX/", 9) == 0
        || strstr(name, "/__MACOSX/") != nullptr;
}

bool zip_entry_fits(const char *name, ZipMediaKind kind)
{
    const ZipKindExtensions &x = ZIP_EXTENSIONS[kind];
    if (name[0] == '\0' || name[strlen(name) - 1] == '/')
        return false;                      // a directory entry
    if (zip_entry_is_mac_metadata(name))
        return false;
    return zip_name_ends(name, x.first) || (x.second && zip_name_ends(name, x.second));
}

// Reads to the end: libzip checks the CRC when the last byte is taken, so
// a read that stops at the announced size could miss a damaged entry.
ZipImageResult zip_read_entry(zip_t *archive, zip_uint64_t index, uint64_t size,
                              std::vector<uint8_t> *bytes)
{
    zip_file_t *file = zip_fopen_index(archive, index, 0);
    if (!file)
        return ZIP_IMAGE_DAMAGED;
    bytes->assign(size_t(size) + 1, 0);
    uint64_t total = 0;
    zip_int64_t got;
    while (total <= size && (got = zip_fread(file, bytes->data() + total, size + 1 - total)) > 0)
        total += uint64_t(got);
    bool sound = total == size && got == 0;
    zip_fclose(file);
    bytes->resize(size_t(total));
    return sound ? ZIP_IMAGE_OK : ZIP_IMAGE_DAMAGED;
}

// The entry count the archive's end record announces, read before libzip
// parses the whole central directory, which takes a good part of a second
// for an archive of 100,000 entries: -1 when no end record lies in the
// last 64 KB or the count is the zip64 mark, for libzip to judge.
long long zip_announced_entries(int fd)
{
    constexpr long END_RECORD = 22, COMMENT_MAX = 65535, AT_TOTAL = 10;
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_size < END_RECORD)
        return -1;
    long n = long(std::min<off_t>(info.st_size, END_RECORD + COMMENT_MAX));
    std::vector<uint8_t> tail(static_cast<size_t>(n));
    if (pread(fd, tail.data(), size_t(n), info.st_size - n) != n)
        return -1;
    for (long i = n - END_RECORD; i >= 0; i--) {
        const uint8_t *r = tail.data() + i;
        if (r[0] == 'P' && r[1] == 'K' && r[2] == 5 && r[3] == 6) {
            unsigned total = unsigned(r[AT_TOTAL] | r[AT_TOTAL + 1] << 8);
            return total == 0xFFFF ? -1 : total;
        }
    }
    return -1;
}

// Opens the archive and finds the one entry of the kind in its directory:
// *archive stays open (for zip_discard) whatever the result, when it could
// be opened at all.
ZipImageResult zip_find_entry(const char *path, ZipMediaKind kind, zip_t **archive, zip_stat_t *info)
{
    // Opened as every file from outside is, so a FIFO, a device or a huge
    // file named ".zip" is refused before libzip reads a byte of it.
    *archive = nullptr;
    int fd = file_open_regular(path, O_RDONLY, FILE_MAX_ARCHIVE);
    if (fd < 0)
        return errno == EFBIG ? ZIP_IMAGE_TOO_LARGE : ZIP_IMAGE_UNREADABLE;
    if (zip_announced_entries(fd) > ZIP_IMAGE_MAX_ENTRIES) {
        close(fd);
        return ZIP_IMAGE_TOO_MANY;
    }
    int error = 0;
    *archive = zip_fdopen(fd, 0, &error);
    if (!*archive) {
        close(fd);
        return error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_NOZIP
             ? ZIP_IMAGE_UNREADABLE : ZIP_IMAGE_DAMAGED;
    }
    zip_int64_t found = -1;
    zip_int64_t entries = zip_get_num_entries(*archive, 0);
    if (entries > ZIP_IMAGE_MAX_ENTRIES)
        return ZIP_IMAGE_TOO_MANY;
    for (zip_int64_t i = 0; i < entries; i++) {
        const char *name = zip_get_name(*archive, zip_uint64_t(i), 0);
        if (!name)
            return ZIP_IMAGE_DAMAGED;
        if (zip_entry_fits(name, kind) && found >= 0)
            return ZIP_IMAGE_SEVERAL;
        if (zip_entry_fits(name, kind))
            found = i;
    }
    if (found < 0)
        return ZIP_IMAGE_NO_ENTRY;
    if (zip_stat_index(*archive, zip_uint64_t(found), 0, info) != 0 || !(info->valid & ZIP_STAT_SIZE))
        return ZIP_IMAGE_DAMAGED;
    return info->size > ZIP_IMAGE_MAX_SIZE ? ZIP_IMAGE_TOO_LARGE : ZIP_IMAGE_OK;
}

}  // namespace

bool zip_image_is_zip(const char *path)
{
    const char *slash = strrchr(path, '/');
    return zip_name_ends(slash ? slash + 1 : path, ".zip");
}

ZipImageResult zip_image_find(const char *path, ZipMediaKind kind)
{
    zip_t *archive = nullptr;
    zip_stat_t info;
    ZipImageResult result = zip_find_entry(path, kind, &archive, &info);
    if (archive)
        zip_discard(archive);
    return result;
}

ZipImageResult zip_image_read(const char *path, ZipMediaKind kind, ZipImage *image)
{
    zip_t *archive = nullptr;
    zip_stat_t info;
    ZipImageResult result = zip_find_entry(path, kind, &archive, &info);
    ZipImage read;
    if (result == ZIP_IMAGE_OK) {
        read.name = info.name;
        result = zip_read_entry(archive, info.index, info.size, &read.bytes);
    }
    if (archive)
        zip_discard(archive);
    if (result == ZIP_IMAGE_OK)
        *image = std::move(read);
    return result;
}

const char *zip_image_explain(ZipImageResult result)
{
    return result >= 0 && result < ZIP_IMAGE_RESULT_COUNT ? ZIP_REASONS[result] : "?";
}

int zip_image_error(ZipImageResult result)
{
    if (result == ZIP_IMAGE_UNREADABLE)
        to7_error(TO7_ERR_OPEN, nullptr);
    else
        to7_error(TO7_ERR_BAD_FORMAT, result < ZIP_IMAGE_RESULT_COUNT ? ZIP_REASONS_FR[result] : "");
    return 1;
}

// The state loader reads a file by name; the entry is handed to it as a
// file that lives in memory only, so nothing is written anywhere.
int to7_load_snapshot_zip(const char *path)
{
    ZipImage image;
    ZipImageResult result = zip_image_read(path, ZIP_MEDIA_STATE, &image);
    if (result != ZIP_IMAGE_OK) {
        zip_image_error(result);
        return 0;
    }
    int fd = memfd_create("to7-state", MFD_CLOEXEC);
    if (fd < 0) {
        to7_error(TO7_ERR_ALLOC, nullptr);
        return 0;
    }
    bool stored = write(fd, image.bytes.data(), image.bytes.size()) == ssize_t(image.bytes.size());
    char name[48];
    snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
    int loaded = stored ? to7_load_snapshot(name) : 0;
    close(fd);
    if (!loaded)
        to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    return loaded;
}
