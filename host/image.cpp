// PNG images: the shipped pictures through SDL_image, slot thumbnails read
// with libpng into existing 16-bit surfaces, and screenshots and
// thumbnails written as 8-bit RGB. Called by the screen (backgrounds,
// screenshot countdown), the save slots and the virtual keyboard's skins.
//
// libpng reports a damaged file by jumping back to the operation that
// called it; each libpng call runs inside a helper that owns the jump
// buffer, so a failure returns through the caller that closes the file and
// frees the structures. Files are written beside their final name and
// renamed over it only once complete, so a failed write loses nothing.
#include "base/file_replace.h"
#include "host/host.h"

#include "machine/to7.h"
#include "base/settings.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

constexpr int PNG_ROW_PIXELS = 512;     // widest surface image_write_png takes

SDL_Surface *image_load(const char *path) { return IMG_Load(path); }

// Damaged files fail quietly: callers decide what to show.
static void png_quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
static void png_quiet_warning(png_structp, png_const_charp) {}

static uint16_t *surface_row(SDL_Surface *s, int y)
{
    return reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(s->pixels) + y * (s->pitch & ~1));
}

static uint16_t pixel_from_rgb(const SDL_PixelFormat *f, uint8_t r, uint8_t g, uint8_t b)
{
    return uint16_t((((r >> f->Rloss) << f->Rshift) & f->Rmask)
                  | (((g >> f->Gloss) << f->Gshift) & f->Gmask)
                  | (((b >> f->Bloss) << f->Bshift) & f->Bmask));
}

// The decoded image is copied only when it fits, so a refused or damaged
// file leaves the surface as it was.
static bool png_read_into(png_structp png, png_infop info, FILE *file, SDL_Surface *surface)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_PACKING
                 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR, nullptr);
    int width = int(png_get_image_width(png, info));
    int height = int(png_get_image_height(png, info));
    if (width > surface->w || height > surface->h)
        return false;
    int type = png_get_color_type(png, info);
    png_bytepp rows = png_get_rows(png, info);
    const SDL_PixelFormat *f = surface->format;
    for (int y = 0; y < height; y++) {
        const png_byte *p = rows[y];
        uint16_t *out = surface_row(surface, y);
        for (int x = 0; x < width; x++) {
            uint8_t r = 0, g = 0, b = 0;
            switch (type) {
            case PNG_COLOR_TYPE_GRAY:       r = g = b = p[x]; break;
            case PNG_COLOR_TYPE_GRAY_ALPHA: r = g = b = p[2 * x]; break;
            case PNG_COLOR_TYPE_RGB:        b = p[3 * x]; g = p[3 * x + 1]; r = p[3 * x + 2]; break;
            case PNG_COLOR_TYPE_RGB_ALPHA:  b = p[4 * x]; g = p[4 * x + 1]; r = p[4 * x + 2]; break;
            default: break;
            }
            out[x] = pixel_from_rgb(f, r, g, b);
        }
    }
    return true;
}

bool image_read_png(SDL_Surface *surface, const char *path)
{
    if (!surface || surface->format->BytesPerPixel != 2)
        return false;
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    png_byte signature[8];
    if (fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        fclose(file);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             png_quiet_error, png_quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && png_read_into(png, info, file, surface);
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    fclose(file);
    return ok;
}

static void rgb_from_pixel(const SDL_PixelFormat *f, uint16_t pixel, png_byte *out)
{
    out[0] = png_byte(((pixel & f->Rmask) >> f->Rshift) << f->Rloss);
    out[1] = png_byte(((pixel & f->Gmask) >> f->Gshift) << f->Gloss);
    out[2] = png_byte(((pixel & f->Bmask) >> f->Bshift) << f->Bloss);
}

static bool png_write_from(png_structp png, png_infop info, FILE *file, SDL_Surface *surface)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    static png_byte row[PNG_ROW_PIXELS * 3];
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(surface->w), png_uint_32(surface->h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface->h; y++) {
        const uint16_t *in = surface_row(surface, y);
        for (int x = 0; x < surface->w; x++)
            rgb_from_pixel(surface->format, in[x], row + 3 * x);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

bool image_write_png(SDL_Surface *surface, const char *path)
{
    if (!surface || surface->format->BytesPerPixel != 2 || surface->w > PNG_ROW_PIXELS)
        return false;
    FileReplace replace;
    if (!file_replace_open(&replace, path))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                              png_quiet_error, png_quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && png_write_from(png, info, replace.file, surface);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) {
        file_replace_abort(&replace);
        return false;
    }
    return file_replace_commit(&replace);
}

bool image_save_thumbnail(SDL_Surface *surface, const char *path)
{
    if (!surface || surface->format->BytesPerPixel != 2 || surface->w < THUMB_W || surface->h < THUMB_H)
        return false;
    for (int y = 0; y < THUMB_H; y++) {
        uint16_t *out = surface_row(surface, y);
        for (int x = 0; x < THUMB_W; x++)
            out[x] = to7_frame_buffer[2 * y * TO7_SCREEN_W + 2 * x];
    }
    return image_write_png(surface, path);
}
