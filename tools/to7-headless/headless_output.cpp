// Headless output files: PNG through libpng, WAV by hand (a 44-byte RIFF
// header and the samples), machine states through the machine's own
// writer. Each is written whole under a temporary name and renamed over
// its path only once complete, so a failed write leaves no partial file
// and an older one stays as it was. A path that already names something
// other than a regular file (a FIFO, a device, a directory) is refused
// before anything is written: opened for writing, a FIFO would wait for a
// reader for ever, and a rename would put a file in place of the device.
#include "tools/to7-headless/headless_output.h"

#include <sys/stat.h>

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/file_open.h"
#include "base/file_replace.h"
#include "machine/to7.h"

// False, with `error` set, when `path` names an existing file that is not
// a regular one; a missing path is fine, the write creates it.
static bool output_path_ok(const std::string &path, std::string &error)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return true;
    error = "cannot write " + path + ": " + file_open_reason(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    return false;
}

static bool output_failed(const std::string &path, std::string &error)
{
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

// Widening by bit replication keeps white at 255 and black at 0.
static void rgb565_to_rgb(uint16_t pixel, uint8_t *out)
{
    // The pixel holds red in its top 5 bits, green in the middle 6 and blue in the low 5.
    int r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    // The top bits are copied into the low bits that the shift leaves empty: 31 gives 248 | 7 =
    // 255, and 16 gives 128 | 4 = 132. Green has 6 bits, so its shifts are 2 and 4.
    out[0] = uint8_t((r << 3) | (r >> 2));
    out[1] = uint8_t((g << 2) | (g >> 4));
    out[2] = uint8_t((b << 3) | (b >> 2));
}

// libpng reports a fault by jumping back here; `row` belongs to the caller,
// so the jump skips no destructor.
static bool png_write_rows(png_structp png, png_infop info, FILE *file, const uint16_t *pixels,
                           int width, int height, std::vector<uint8_t> &row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++)
            rgb565_to_rgb(pixels[y * width + x], &row[size_t(x) * 3]);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

bool headless_write_png(const std::string &path, const uint16_t *pixels, int width, int height,
                        std::string &error)
{
    if (!output_path_ok(path, error))
        return false;
    FileReplace replace;
    if (!file_replace_open(&replace, path.c_str()))
        return output_failed(path, error);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(width) * 3);
    bool ok = info && png_write_rows(png, info, replace.file, pixels, width, height, row);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        file_replace_abort(&replace);
        error = "cannot write " + path;
        return false;
    }
    return file_replace_commit(&replace) || output_failed(path, error);
}

// Low byte first, as RIFF wants: 22050 (0x5622) in 4 bytes is 22 56 00 00.
static void put_le(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

bool headless_write_wav(const std::string &path, const std::vector<uint8_t> &samples, int rate,
                        std::string &error)
{
    std::vector<uint8_t> file;
    uint32_t data_bytes = uint32_t(samples.size());
    file.insert(file.end(), { 'R', 'I', 'F', 'F' });
    put_le(file, 36 + data_bytes, 4);
    file.insert(file.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put_le(file, 16, 4);                 // PCM format block
    put_le(file, 1, 2);                  // PCM
    put_le(file, 1, 2);                  // mono
    put_le(file, uint32_t(rate), 4);
    put_le(file, uint32_t(rate), 4);     // bytes per second
    put_le(file, 1, 2);                  // block align
    put_le(file, 8, 2);                  // bits per sample
    file.insert(file.end(), { 'd', 'a', 't', 'a' });
    put_le(file, data_bytes, 4);
    file.insert(file.end(), samples.begin(), samples.end());
    if (!output_path_ok(path, error))
        return false;
    return file_replace_write(path.c_str(), file.data(), file.size()) || output_failed(path, error);
}

bool headless_write_state(const std::string &path, std::string &error)
{
    if (!output_path_ok(path, error))
        return false;
    if (to7_save_snapshot(path.c_str()))
        return true;
    error = "cannot save the state " + path;
    return false;
}
