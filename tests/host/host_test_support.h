// Shared fixtures of the host tests: a headless screen on the virtual
// clock, and PNG files of any colour type written with libpng; scratch
// directories, working directories, whole files and plain RGB PNGs come
// from tests/support.
#pragma once

#include <SDL/SDL.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/working_dir.h"

// Brings SDL up once per process with the dummy video and disk audio
// drivers, the virtual clock installed and the screen set up.
void host_test_start(void);


// A w x h picture of distinct-looking colours.
RgbImage make_pattern(int w, int h, unsigned seed);
// Writes raw sample rows of any colour type and depth (16-bit samples big
// endian, as PNG stores them), with a palette of RGB triples for type 3.
bool write_png_raw(const std::string &path, int w, int h, int color_type, int bit_depth,
                   const std::vector<uint8_t> &rows, const std::vector<uint8_t> &palette = {});
int open_descriptor_count(void);
// Runs `body` in a forked child whose standard error goes to `error_path`
// (1 MB at the most) and which is stopped after `seconds`: its exit status
// (body's result), or -1 when it had to be stopped or crashed. The child
// ends with _exit, so the test process is left as it was.
int run_in_child(const std::function<int()> &body, const std::string &error_path, int seconds);
// The process's peak resident memory so far, in KB.
long peak_memory_kb(void);

// A 16-bit surface in the screen's format.
SDL_Surface *make_screen_format_surface(int w, int h);
uint16_t surface_pixel(SDL_Surface *s, int x, int y);
void fill_surface(SDL_Surface *s, uint16_t value);
