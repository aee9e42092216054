// Fuzzing harness support: one machine per fuzzing process, booted on a
// tiny stand-in ROM from a scratch directory, and a digest of everything
// a refused input must leave alone. Shared by the fuzz targets here, which
// write their inputs as files with file_put_data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/support/file_bytes.h"

// Loads the ROMs, cold-resets and returns the scratch directory (once).
const std::string &fuzz_machine_start(void);
// Digest of processor, chips, selectors, page map, memory, picture, inputs.
uint64_t fuzz_machine_digest(void);
// Stops the process with a message: libFuzzer records it as a crash.
[[noreturn]] void fuzz_fail(const char *what);
