// PNG images: every picture the program shows (splash, backgrounds, the
// empty-slot thumbnail, the virtual keyboard's skins) and the slot
// thumbnails read with libpng, and screenshots and thumbnails written as
// 8-bit RGB. Called by the screen (backgrounds, screenshot countdown), the
// save slots and the virtual keyboard's skins.
//
// One reader serves every picture: it refuses a declared size beyond what
// the caller can use while reading the header, before a row is allocated,
// and a damaged file fails at its first fault with libpng's reason, which
// image_load prints with the file's name. libpng reports a fault by
// jumping back to the operation that called it; each libpng call runs
// inside a helper that owns the jump buffer, so a failure returns through
// the caller that closes the file and frees the structures. Files are
// written beside their final name and renamed over it only once complete,
// so a failed write loses nothing. Every picture is opened as a file from
// outside: the shipped ones sit in the program's folder, where a FIFO or a
// device in place of one must not hang the start-up.
#include "base/file_open.h"
#include "base/file_replace.h"
#include "host/host.h"

#include "machine/to7.h"
#include "base/settings.h"

#include <SDL/SDL.h>
#include <png.h>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

constexpr int PNG_ROW_PIXELS = 512;     // widest surface image_write_png takes
constexpr int IMAGE_MAX_SIDE = 2048;    // far beyond the screen and any skin
constexpr size_t PNG_REASON_SIZE = 160;

// libpng's reason for a fault goes into the error pointer's buffer when
// there is one; warnings (a bad ancillary chunk libpng skips) say nothing.
static void png_fail(png_structp png, png_const_charp message)
{
    if (char *reason = static_cast<char *>(png_get_error_ptr(png)))
        snprintf(reason, PNG_REASON_SIZE, "%s", message);
    png_longjmp(png, 1);
}
static void png_quiet_warning(png_structp, png_const_charp) {}

// A picture decoded to 8-bit RGB or RGBA rows.
struct PngPicture {
    int w = 0, h = 0, channels = 0;
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    char reason[PNG_REASON_SIZE] = "";   // why it failed; empty for a missing file
};

// The buffers belong to the caller's picture, so the jump back skips no
// destructor.
static bool png_decode(png_structp png, png_infop info, FILE *file, int max_w, int max_h,
                       PngPicture *picture)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, png_uint_32(max_w), png_uint_32(max_h));
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    picture->w = int(png_get_image_width(png, info));
    picture->h = int(png_get_image_height(png, info));
    picture->channels = png_get_channels(png, info);
    size_t stride = png_get_rowbytes(png, info);
    try {
        picture->pixels.resize(stride * size_t(picture->h));
        picture->rows.resize(size_t(picture->h));
    } catch (const std::bad_alloc &) {
        snprintf(picture->reason, PNG_REASON_SIZE, "out of memory");
        return false;
    }
    for (int y = 0; y < picture->h; y++)
        picture->rows[size_t(y)] = picture->pixels.data() + stride * size_t(y);
    png_read_image(png, picture->rows.data());
    png_read_end(png, nullptr);
    return true;
}

static bool png_read_file(const char *path, int max_w, int max_h, PngPicture *picture)
{
    FILE *file = file_fopen_regular(path, "rb", FILE_MAX_PICTURE);
    if (!file) {
        if (errno != ENOENT)
            snprintf(picture->reason, PNG_REASON_SIZE, "%s", file_open_reason(errno));
        return false;
    }
    png_byte signature[8];
    if (fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        snprintf(picture->reason, PNG_REASON_SIZE, "not a PNG file");
        fclose(file);
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, picture->reason,
                                             png_fail, png_quiet_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = info && png_decode(png, info, file, max_w, max_h, picture);
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    fclose(file);
    return ok;
}

// The rows lie in memory as R, G, B (and A): the masks say so in either
// byte order. With an alpha mask SDL blends the picture when it is drawn.
static SDL_Surface *surface_from_picture(const PngPicture &picture)
{
    bool alpha = picture.channels == 4;
    bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    int shift = alpha ? 0 : 8;
    Uint32 r = little ? 0x000000FF : 0xFF000000 >> shift;
    Uint32 g = little ? 0x0000FF00 : 0x00FF0000 >> shift;
    Uint32 b = little ? 0x00FF0000 : 0x0000FF00 >> shift;
    Uint32 a = !alpha ? 0 : little ? 0xFF000000 : 0x000000FF;
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, picture.w, picture.h,
                                                8 * picture.channels, r, g, b, a);
    if (!surface)
        return nullptr;
    for (int y = 0; y < picture.h; y++)
        memcpy(static_cast<uint8_t *>(surface->pixels) + y * surface->pitch,
               picture.rows[size_t(y)], size_t(picture.w * picture.channels));
    return surface;
}

SDL_Surface *image_load(const char *path)
{
    PngPicture picture;
    SDL_Surface *surface = png_read_file(path, IMAGE_MAX_SIDE, IMAGE_MAX_SIDE, &picture)
                         ? surface_from_picture(picture) : nullptr;
    if (!surface && picture.reason[0])
        fprintf(stderr, "can't load picture %s: %s\n", path, picture.reason);
    return surface;
}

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

// The reader refuses a picture larger than the surface before decoding,
// so a refused or damaged file leaves the surface as it was.
bool image_read_png(SDL_Surface *surface, const char *path)
{
    if (!surface || surface->format->BytesPerPixel != 2)
        return false;
    PngPicture picture;
    if (!png_read_file(path, surface->w, surface->h, &picture))
        return false;
    for (int y = 0; y < picture.h; y++) {
        const png_byte *p = picture.rows[size_t(y)];
        uint16_t *out = surface_row(surface, y);
        for (int x = 0; x < picture.w; x++, p += picture.channels)
            out[x] = pixel_from_rgb(surface->format, p[0], p[1], p[2]);
    }
    return true;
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
                                              png_fail, png_quiet_warning);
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
