// A temporary directory for tests: made fresh under /tmp with the object,
// removed with everything in it when the object goes (unless kept, for a
// failure to be looked into). Used by every test folder, for the files a
// test writes and the program directories it runs in.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/file_bytes.h"

class TempDir {
public:
    // The directory is "/tmp/<prefix>-XXXXXX"; path() is empty when it
    // could not be made.
    explicit TempDir(const std::string &prefix = "to7-test")
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty() && !kept_)
            std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    // The path of `name` in the directory.
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // Writes `bytes` as the file `name` in the directory (file_put).
    void write(const std::string &name, const std::vector<uint8_t> &bytes) const { file_put(file(name), bytes); }
    // Leaves the directory and its files in place when the object goes:
    // what a failed test wrote, for whoever looks into the failure.
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};
