// Headless output files: the frame buffer as an 8-bit RGB PNG, the
// collected sound as a WAV file and the machine state. Used by the
// headless runner only. Each refuses a path that names a FIFO, a device
// or a directory, and replaces an older file only once written whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes the 320 x 200 RGB565 frame buffer; false with `error` set.
bool headless_write_png(const std::string &path, const uint16_t *pixels, int width, int height,
                        std::string &error);
// Writes 8-bit unsigned mono samples at `rate`; false with `error` set.
bool headless_write_wav(const std::string &path, const std::vector<uint8_t> &samples, int rate,
                        std::string &error);
// Saves the machine state; false with `error` set.
bool headless_write_state(const std::string &path, std::string &error);
