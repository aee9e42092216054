// PNG files for tests, written and read back with libpng's own simple API,
// independent of the picture code under test: 8-bit RGB pixels, rows
// without gaps. Used by the host, controls and front-end tests (screens,
// screenshots, slot pictures, skins); the test links libpng.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;   // 3 bytes per pixel, rows without gaps
    uint8_t *at(int x, int y) { return &rgb[size_t(3 * (y * w + x))]; }
    const uint8_t *at(int x, int y) const { return &rgb[size_t(3 * (y * w + x))]; }
    // The pixel as 0xRRGGBB.
    uint32_t rgb_at(int x, int y) const
    {
        const uint8_t *p = at(x, y);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

// Any PNG, converted to RGB by libpng; false when it is none.
inline bool read_png_rgb(const std::string &path, RgbImage *out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    out->w = int(image.width);
    out->h = int(image.height);
    out->rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

inline bool write_png_rgb(const std::string &path, const RgbImage &image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.w);
    png.height = png_uint_32(image.h);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}
