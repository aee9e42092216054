// Small helpers of the media tests: change times, read-only files and zip
// archives; the scratch directory (TempDir) and whole-file reads and writes
// come from tests/support.
#pragma once

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

inline bool file_exists(const std::string &path) { return std::filesystem::exists(path); }

inline std::vector<uint8_t> pattern_bytes(size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto &b : v) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        b = uint8_t(x);
    }
    return v;
}

// When a file last changed, to the nanosecond: a write that left the same
// bytes would still show here.
inline timespec file_mtime(const std::string &path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mtim;
}

inline bool same_time(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A file the code under test cannot open for writing while this lives.
// Permission bits stop nothing for root (the tests' usual user), so a root
// process also takes the effective user "nobody" meanwhile; the scratch
// directory is opened up so that user can still reach the file.
class ReadOnlyFile {
public:
    ReadOnlyFile(const std::string &dir, const std::string &path) : path_(path)
    {
        chmod(dir.c_str(), 0755);
        chmod(path.c_str(), 0444);
        if (geteuid() == 0)
            dropped_ = seteuid(65534) == 0;
    }
    ~ReadOnlyFile()
    {
        if (dropped_ && seteuid(0) != 0)
            abort();
        chmod(path_.c_str(), 0644);
    }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

private:
    std::string path_;
    bool dropped_ = false;
};

// A zip archive of the given entries, written with libzip; stored entries
// keep their bytes as they are, so a test can find and damage them.
struct ZipEntrySpec {
    std::string name;
    std::vector<uint8_t> bytes;
    bool stored = false;
};

inline void zip_put(const std::string &path, const std::vector<ZipEntrySpec> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        abort();
    for (const ZipEntrySpec &e : entries) {
        zip_source_t *source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
        zip_int64_t index = source ? zip_file_add(archive, e.name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0)
            abort();
        if (e.stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(archive) != 0)
        abort();
}

// The names in a directory, to see that nothing was unpacked beside them.
inline std::vector<std::string> dir_names(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
