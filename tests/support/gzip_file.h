// The uncompressed content of a gzip file, for the tests and fuzz targets
// that take machine-state files apart (empty when it cannot be read).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<uint8_t> gunzip(const std::string &path)
{
    std::vector<uint8_t> out;
    gzFile gz = gzopen(path.c_str(), "rb");
    uint8_t chunk[65536];
    int got;
    while (gz && (got = gzread(gz, chunk, sizeof chunk)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    if (gz)
        gzclose(gz);
    return out;
}
