// A disk's boot sector (track 0, sector 1) as the writing tools make it,
// for the tests that boot disks: the code negated, "BASIC2" at 120 and
// the check byte at 127, (0x55 + the code's bytes + 0x6C) modulo 256;
// `check_delta` spoils the check. Header-only, shared by the disk ROM's
// and the BASIC's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tools/to7-sap/sapfs.h"

inline std::vector<uint8_t> disk_boot_sector(const std::vector<uint8_t> &code, int check_delta = 0)
{
    std::vector<uint8_t> sector(SAP_SECTOR_SIZE, 0);
    uint8_t sum = 0x55 + 0x6C;
    for (size_t i = 0; i < code.size() && i < 120; i++) {
        sector[i] = uint8_t(-code[i]);
        sum = uint8_t(sum + code[i]);
    }
    std::memcpy(sector.data() + 120, "BASIC2", 6);
    sector[127] = uint8_t(sum + check_delta);
    return sector;
}
