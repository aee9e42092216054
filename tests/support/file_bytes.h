// Whole files for tests: a file's bytes or text read back, and bytes or
// text written as a file, for the fixtures a test lays out and the results
// it looks at. A fixture that cannot be written is no case of any test, so
// a failed write stops the run there, naming the file (a fuzz target's
// crash). Used by the test folders that read or write files, by
// TempDir::write and by the fuzz targets.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
inline std::vector<uint8_t> file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file's bytes as text; empty when it cannot be read.
inline std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `size` bytes as the whole file, or aborts.
inline void file_put_data(const std::string &path, const void *data, size_t size)
{
    FILE *file = fopen(path.c_str(), "wb");
    // An empty vector's data() may be null, which fwrite must never get.
    bool written = file && (size == 0 || fwrite(data, 1, size, file) == size);
    if (file && fclose(file) != 0)
        written = false;
    if (!written) {
        fprintf(stderr, "test fixture: cannot write %s\n", path.c_str());
        abort();
    }
}

inline void file_put(const std::string &path, const std::vector<uint8_t> &bytes)
{
    file_put_data(path, bytes.data(), bytes.size());
}

inline void file_put_text(const std::string &path, const std::string &text)
{
    file_put_data(path, text.data(), text.size());
}
