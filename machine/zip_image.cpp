// Zipped media (see machine/zip_image.h): finds the one entry of a kind
// in an archive, from its file or from bytes in memory, and reads it whole
// into memory; the zipped state loaders. Called by the cassette and disk
// loaders when they are handed a .zip.
#include "machine/zip_image.h"

#include <fcntl.h>
#include <strings.h>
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
constexpr long ZIP_END_RECORD = 22, ZIP_COMMENT_MAX = 65535;

long long zip_announced_in(const uint8_t *tail, long n)
{
    constexpr long AT_TOTAL = 10;
    for (long i = n - ZIP_END_RECORD; i >= 0; i--) {
        const uint8_t *r = tail + i;
        if (r[0] == 'P' && r[1] == 'K' && r[2] == 5 && r[3] == 6) {
            unsigned total = unsigned(r[AT_TOTAL] | r[AT_TOTAL + 1] << 8);
            return total == 0xFFFF ? -1 : total;
        }
    }
    return -1;
}

long long zip_announced_entries(int fd)
{
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_size < ZIP_END_RECORD)
        return -1;
    long n = long(std::min<off_t>(info.st_size, ZIP_END_RECORD + ZIP_COMMENT_MAX));
    std::vector<uint8_t> tail(static_cast<size_t>(n));
    if (pread(fd, tail.data(), size_t(n), info.st_size - n) != n)
        return -1;
    return zip_announced_in(tail.data(), n);
}

// Opens the archive from its file: null, with the reason, when it cannot
// be opened or announces more entries than any medium's archive holds.
zip_t *zip_open_path(const char *path, ZipImageResult *result)
{
    // Opened as every file from outside is, so a FIFO, a device or a huge
    // file named ".zip" is refused before libzip reads a byte of it.
    int fd = file_open_regular(path, O_RDONLY, FILE_MAX_ARCHIVE);
    if (fd < 0) {
        *result = errno == EFBIG ? ZIP_IMAGE_TOO_LARGE : ZIP_IMAGE_UNREADABLE;
        return nullptr;
    }
    if (zip_announced_entries(fd) > ZIP_IMAGE_MAX_ENTRIES) {
        close(fd);
        *result = ZIP_IMAGE_TOO_MANY;
        return nullptr;
    }
    int error = 0;
    zip_t *archive = zip_fdopen(fd, 0, &error);
    if (!archive) {
        close(fd);
        *result = error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_NOZIP
                ? ZIP_IMAGE_UNREADABLE : ZIP_IMAGE_DAMAGED;
    }
    return archive;
}

// The same from a caller's bytes, which must outlive the archive.
zip_t *zip_open_bytes(const uint8_t *bytes, size_t size, ZipImageResult *result)
{
    if (!bytes || size == 0) {
        *result = ZIP_IMAGE_UNREADABLE;
        return nullptr;
    }
    long n = long(std::min<size_t>(size, size_t(ZIP_END_RECORD + ZIP_COMMENT_MAX)));
    if (long(size) >= ZIP_END_RECORD && zip_announced_in(bytes + size - size_t(n), n) > ZIP_IMAGE_MAX_ENTRIES) {
        *result = ZIP_IMAGE_TOO_MANY;
        return nullptr;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes, size, 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        int code = zip_error_code_zip(&error);
        *result = !source || code == ZIP_ER_NOZIP ? ZIP_IMAGE_UNREADABLE : ZIP_IMAGE_DAMAGED;
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    return archive;
}

// Finds the one entry of the kind in an open archive's directory.
ZipImageResult zip_find_entry(zip_t *archive, ZipMediaKind kind, zip_stat_t *info)
{
    zip_int64_t found = -1;
    zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries > ZIP_IMAGE_MAX_ENTRIES)
        return ZIP_IMAGE_TOO_MANY;
    for (zip_int64_t i = 0; i < entries; i++) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), 0);
        if (!name)
            return ZIP_IMAGE_DAMAGED;
        if (zip_entry_fits(name, kind) && found >= 0)
            return ZIP_IMAGE_SEVERAL;
        if (zip_entry_fits(name, kind))
            found = i;
    }
    if (found < 0)
        return ZIP_IMAGE_NO_ENTRY;
    if (zip_stat_index(archive, zip_uint64_t(found), 0, info) != 0 || !(info->valid & ZIP_STAT_SIZE))
        return ZIP_IMAGE_DAMAGED;
    return info->size > ZIP_IMAGE_MAX_SIZE ? ZIP_IMAGE_TOO_LARGE : ZIP_IMAGE_OK;
}

// Reads the entry of the kind from an open archive (only finds it, with
// no image), then discards the archive; a null archive passes its
// opening's result through.
ZipImageResult zip_take_entry(zip_t *archive, ZipImageResult opened, ZipMediaKind kind,
                              ZipImage *image)
{
    if (!archive)
        return opened;
    zip_stat_t info;
    ZipImageResult result = zip_find_entry(archive, kind, &info);
    ZipImage read;
    if (result == ZIP_IMAGE_OK && image) {
        read.name = info.name;
        result = zip_read_entry(archive, info.index, info.size, &read.bytes);
    }
    zip_discard(archive);
    if (result == ZIP_IMAGE_OK && image)
        *image = std::move(read);
    return result;
}

}  // namespace

bool zip_image_is_zip(const char *path)
{
    const char *slash = strrchr(path, '/');
    return zip_name_ends(slash ? slash + 1 : path, ".zip");
}

ZipImageResult zip_image_find(const char *path, ZipMediaKind kind)
{
    ZipImageResult opened = ZIP_IMAGE_OK;
    zip_t *archive = zip_open_path(path, &opened);
    return zip_take_entry(archive, opened, kind, nullptr);
}

ZipImageResult zip_image_read(const char *path, ZipMediaKind kind, ZipImage *image)
{
    ZipImageResult opened = ZIP_IMAGE_OK;
    zip_t *archive = zip_open_path(path, &opened);
    return zip_take_entry(archive, opened, kind, image);
}

ZipImageResult zip_image_find_bytes(const uint8_t *bytes, size_t size, ZipMediaKind kind)
{
    ZipImageResult opened = ZIP_IMAGE_OK;
    zip_t *archive = zip_open_bytes(bytes, size, &opened);
    return zip_take_entry(archive, opened, kind, nullptr);
}

ZipImageResult zip_image_read_bytes(const uint8_t *bytes, size_t size, ZipMediaKind kind,
                                    ZipImage *image)
{
    ZipImageResult opened = ZIP_IMAGE_OK;
    zip_t *archive = zip_open_bytes(bytes, size, &opened);
    return zip_take_entry(archive, opened, kind, image);
}

const char *zip_image_explain(ZipImageResult result)
{
    return result >= 0 && result < ZIP_IMAGE_RESULT_COUNT ? ZIP_REASONS[result] : "?";
}

bool zip_image_error(ZipImageResult result)
{
    if (result == ZIP_IMAGE_UNREADABLE)
        to7_error(TO7_ERR_OPEN, nullptr);
    else
        to7_error(TO7_ERR_BAD_FORMAT, result < ZIP_IMAGE_RESULT_COUNT ? ZIP_REASONS_FR[result] : "");
    return false;
}

// The entry is a state file's gzip stream, inflated in memory by the
// loader of state bytes: nothing is written anywhere.
static bool zip_load_state(ZipImageResult result, const ZipImage &image)
{
    if (result != ZIP_IMAGE_OK)
        return zip_image_error(result);
    if (!to7_load_snapshot_bytes(image.bytes.data(), image.bytes.size()))
        return to7_error(TO7_ERR_BAD_FORMAT, nullptr);
    return true;
}

bool to7_load_snapshot_zip(const char *path)
{
    ZipImage image;
    return zip_load_state(zip_image_read(path, ZIP_MEDIA_STATE, &image), image);
}

bool to7_load_snapshot_zip_bytes(const uint8_t *bytes, size_t size)
{
    ZipImage image;
    return zip_load_state(zip_image_read_bytes(bytes, size, ZIP_MEDIA_STATE, &image), image);
}
