// A cassette image made of whole files, through the to7-k7 format library,
// for the ROM tests that build their tapes (the format's own tests and the
// tape loading tests). Header-only: only the tests that include it need
// the library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/to7-k7/k7.h"

// The files one after another; a file the library refuses fails the test.
inline std::vector<uint8_t> tape_of(const std::vector<K7File> &files)
{
    std::vector<uint8_t> tape;
    std::string error;
    for (const K7File &f : files) EXPECT_TRUE(k7_append_file(tape, f, error)) << error;
    return tape;
}
