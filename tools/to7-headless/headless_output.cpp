// Headless output files: PNG through libpng, WAV by hand (a 44-byte RIFF
// header and the samples). Files are written whole or reported as failed;
// a failed write removes what it left behind.
#include "tools/to7-headless/headless_output.h"

#include <png.h>

#include <cstdio>
#include <cstring>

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

bool headless_write_png(const std::string &path, const uint16_t *pixels, int width, int height,
                        std::string &error)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    // With null handlers libpng reports an error by jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Built before setjmp, so an error jump does not skip its destructor.
    std::vector<uint8_t> row(size_t(width) * 3);
    bool ok = png && info;
    // setjmp returns 0 at first and the picture is written; a libpng error comes back here with a
    // nonzero value and lands in the failure branch.
    if (ok && setjmp(png_jmpbuf(png))) {
        ok = false;
    } else if (ok) {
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
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // fclose stands first so that the file is closed even after a failure; it also reports
    // buffered bytes that could not be written.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write " + path;
    }
    return ok;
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
    std::vector<uint8_t> header;
    uint32_t data_bytes = uint32_t(samples.size());
    header.insert(header.end(), { 'R', 'I', 'F', 'F' });
    // The RIFF size leaves out its own first 8 bytes, so it is 44 - 8 = 36 plus the samples: 22086
    // for 22050 samples.
    put_le(header, 36 + data_bytes, 4);
    header.insert(header.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put_le(header, 16, 4);                 // PCM format block
    put_le(header, 1, 2);                  // PCM
    put_le(header, 1, 2);                  // mono
    put_le(header, uint32_t(rate), 4);
    put_le(header, uint32_t(rate), 4);     // bytes per second
    put_le(header, 1, 2);                  // block align
    put_le(header, 8, 2);                  // bits per sample
    header.insert(header.end(), { 'd', 'a', 't', 'a' });
    put_le(header, data_bytes, 4);

    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    // With no samples the second write returns 0, which equals the size, and a file holding the
    // header alone counts as success.
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size() &&
              std::fwrite(samples.data(), 1, samples.size(), file) == samples.size();
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write " + path;
    }
    return ok;
}
