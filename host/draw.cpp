// Drawing primitives: text in the built-in bitmap font, filled boxes and
// text padding, written straight into the screen's pixels. Used by every
// menu, the fps display and the splash. Text folds the two-byte UTF-8
// forms of U+0080 to U+00FF onto their Latin-1 glyphs, so menu strings
// written in UTF-8 and Latin-1 file names both draw right.
#include "host/host.h"

#include <SDL/SDL.h>
#include <cstring>

extern const uint8_t FONT_6X10_GLYPHS[2560];
const HostFont FONT_6X10 = { FONT_6X10_GLYPHS, FONT_W, FONT_H };

static const HostFont *font_current = &FONT_6X10;

void host_select_font(const HostFont *font) { font_current = font; }

enum TextCellMode { CELL_BACKDROP, CELL_OPAQUE, CELL_GLYPHS_ONLY };

// Any depth, any format: the backdrop may be an 8-bit paletted image or
// smaller than the screen; outside it the backdrop counts as black.
static uint16_t backdrop_colour_at(int x, int y)
{
    SDL_Surface *b = text_backdrop;
    if (!b || x >= b->w || y >= b->h)
        return 0;
    const uint8_t *p = static_cast<const uint8_t *>(b->pixels) + y * b->pitch
                     + x * b->format->BytesPerPixel;
    uint32_t value = 0;
    switch (b->format->BytesPerPixel) {
    case 1: value = p[0]; break;
    case 2: value = *reinterpret_cast<const uint16_t *>(p); break;
    case 3: value = SDL_BYTEORDER == SDL_LIL_ENDIAN ? p[0] | p[1] << 8 | p[2] << 16
                                                    : p[2] | p[1] << 8 | p[0] << 16; break;
    default: value = *reinterpret_cast<const uint32_t *>(p); break;
    }
    uint8_t r, g, bl;
    SDL_GetRGB(value, b->format, &r, &g, &bl);
    return host_map_rgb(r, g, bl);
}

static void draw_cell(int x, int y, const uint8_t *rows, uint16_t colour,
                      TextCellMode mode, uint16_t background)
{
    const HostFont *f = font_current;
    host_rows_drawn(y, f->height);
    int k0 = x < 0 ? -x : 0;
    int k1 = x + f->width > SCREEN_W ? SCREEN_W - x : f->width;
    for (int r = 0; r < f->height; r++) {
        int py = y + r;
        if (py < 0 || py >= SCREEN_H)
            continue;
        uint16_t *line = host_pixel_at(0, py);     // the row's address once, not per pixel
        for (int k = k0; k < k1; k++) {
            bool ink = rows[r] >> (f->width - 1 - k) & 1;
            if (ink)
                line[x + k] = colour;
            else if (mode == CELL_OPAQUE)
                line[x + k] = background;
            else if (mode == CELL_BACKDROP)
                line[x + k] = backdrop_colour_at(x + k, py);
        }
    }
}

static void draw_text(int x, int y, const char *text, uint16_t colour,
                      TextCellMode mode, uint16_t background)
{
    const HostFont *f = font_current;
    const uint8_t *s = reinterpret_cast<const uint8_t *>(text);
    int x0 = x;
    while (*s) {
        unsigned code = *s++;
        if ((code == 0xC2 || code == 0xC3) && *s)
            code = code == 0xC2 ? *s++ : *s++ | 0x40;
        draw_cell(x, y, f->glyphs + code * f->height, colour, mode, background);
        x += f->width;
        if (x >= SCREEN_W - f->width) {
            x = x0;
            y += f->height;
        }
        if (y + f->height > SCREEN_H)
            return;
    }
}

void host_draw_text(int x, int y, const char *text, uint16_t colour)
{
    draw_text(x, y, text, colour, CELL_BACKDROP, 0);
}

void host_draw_text_opaque(int x, int y, const char *text, uint16_t colour, uint16_t background)
{
    draw_text(x, y, text, colour, CELL_OPAQUE, background);
}

void host_draw_text_glyphs(int x, int y, const char *text, uint16_t colour)
{
    draw_text(x, y, text, colour, CELL_GLYPHS_ONLY, 0);
}

// Clipped to the screen, so a box that strays past an edge cannot write
// outside the pixel memory.
void host_fill_box(int x, int y, int w, int h, uint16_t colour)
{
    int x0 = x < 0 ? 0 : x;
    int x1 = x + w < SCREEN_W - 1 ? x + w : SCREEN_W - 1;
    int y1 = y + h < SCREEN_H - 1 ? y + h : SCREEN_H - 1;
    host_rows_drawn(y, h + 1);
    for (int py = y < 0 ? 0 : y; py <= y1; py++) {
        uint16_t *line = host_pixel_at(0, py);
        for (int px = x0; px <= x1; px++)
            line[px] = colour;
    }
}

char *host_pad_text(char *text, int width)
{
    int length = int(strnlen(text, size_t(width)));
    memset(text + length, ' ', size_t(width - length));
    text[width] = '\0';
    return text;
}
