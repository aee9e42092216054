// Shared fixtures of the host tests (see host_test_support.h).
#include "host_test_support.h"

#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>

// The virtual clock platform is put in place on each call, while SDL, the environment and the
// screen are set up on the first call alone. A fixture can therefore call this before each test at
// little cost.
void host_test_start(void)
{
    static bool started = false;
    platform_set(&PLATFORM_VIRTUAL);
    if (started)
        return;
    started = true;
    // Static, so that the directory and the path outlive this call: the disk audio driver keeps
    // writing to that file while later tests run.
    static TempDir audio_dir;
    static std::string audio_file = audio_dir.file("audio.raw");
    // SDL picks its drivers from the environment when it starts, so these three must be set before
    // host_video_init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio_file.c_str(), 1);
    vtime_reset(0);
    ASSERT_TRUE(host_video_init(pad_splash_skip)) << SDL_GetError();
}

// The same size and seed give the same picture, so a test can compare against it without storing
// it.
RgbImage make_pattern(int w, int h, unsigned seed)
{
    RgbImage image;
    image.w = w;
    image.h = h;
    image.rgb.resize(size_t(3 * w * h));
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t &byte : image.rgb) {
        state = state * 1103515245u + 12345u;
        // Taken from bits 16 to 23, because the low bits of this kind of generator repeat after a
        // few steps.
        byte = uint8_t(state >> 16);
    }
    return image;
}

bool write_png_raw(const std::string &path, int w, int h, int color_type, int bit_depth,
                   const std::vector<uint8_t> &rows, const std::vector<uint8_t> &palette)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a failure in any later png call ends in
    // this clean-up and a false result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), bit_depth, color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (color_type == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, reinterpret_cast<const png_color *>(palette.data()),
                     int(palette.size() / 3));
    png_write_info(png, info);
    // Rows must hold h rows of equal length. The row length comes from the total, which works for
    // packed depths too: 32,000,000 bytes over 16000 rows give 2000 bytes each.
    size_t stride = rows.size() / size_t(h);
    for (int y = 0; y < h; y++)
        png_write_row(png, rows.data() + size_t(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write.
    return fclose(file) == 0;
}

// The descriptor opened to list the directory is counted as well. Compare two results with each
// other rather than reading one as an exact number.
int open_descriptor_count(void)
{
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        count++;
    }
    return count;
}

// The child's standard error may not grow past 1 MB, and the parent ends
// a child past its time with SIGKILL: SDL's handlers take the other
// signals.
int run_in_child(const std::function<int()> &body, const std::string &error_path, int seconds)
{
    // Text still buffered here would be copied into the child and written a second time.
    fflush(stderr);
    pid_t child = fork();
    if (child == 0) {
        int error = open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The limit holds for each file the child writes, not just for its standard error.
        struct rlimit size = { 1 << 20, 1 << 20 };
        if (error < 0 || dup2(error, 2) < 0 || setrlimit(RLIMIT_FSIZE, &size) != 0)
            _exit(100);
        int status = body();
        fflush(stderr);
        _exit(status);
    }
    if (child < 0)
        return -1;
    int status = 0;
    pid_t done;
    for (int waited_ms = 0; (done = waitpid(child, &status, WNOHANG)) == 0; waited_ms += 10) {
        if (waited_ms >= seconds * 1000) {
            kill(child, SIGKILL);
            // Collects the killed child, so that no zombie is left.
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(10000);
    }
    // A waitpid error also ends the loop, with done at -1, and gives -1 like a crash.
    return done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long peak_memory_kb(void)
{
    struct rusage usage;
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

// Reads HostScreen, so host_test_start must have run. The caller frees the surface.
SDL_Surface *make_screen_format_surface(int w, int h)
{
    const SDL_PixelFormat *f = HostScreen->format;
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, f->Rmask, f->Gmask, f->Bmask, 0);
}

uint16_t surface_pixel(SDL_Surface *s, int x, int y)
{
    // The pitch is in bytes, so the row is found on a byte pointer before the cast to 16-bit
    // pixels.
    return reinterpret_cast<const uint16_t *>(static_cast<const uint8_t *>(s->pixels) + y * s->pitch)[x];
}

void fill_surface(SDL_Surface *s, uint16_t value)
{
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(s->pixels) + y * s->pitch)[x] = value;
}
