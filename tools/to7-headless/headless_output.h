// Headless output files: the frame buffer as an 8-bit RGB PNG and the
// collected sound as a WAV file. Used by the headless runner only.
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
