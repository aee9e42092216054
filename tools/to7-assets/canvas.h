// Drawing surface of the image builder: a 24-bit RGB picture with the few
// primitives the shipped images need (fills, gradients, frames, text in
// the program's own font at any whole scale), a dither down to the
// screen's 5-6-5 levels so gradients do not band on the handheld, and PNG
// output. Used by the painters of this folder, one file per image set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

struct Canvas {
    int w, h;
    std::vector<uint8_t> rgb;   // 3 bytes per pixel, rows without gaps
};

Canvas canvas_make(int w, int h, Rgb colour);
void canvas_put(Canvas &c, int x, int y, Rgb colour);
// Mixes `colour` over the pixel, alpha 0 (nothing) to 255 (all).
void canvas_blend(Canvas &c, int x, int y, Rgb colour, int alpha);
Rgb  canvas_get(const Canvas &c, int x, int y);
void canvas_fill(Canvas &c, int x, int y, int w, int h, Rgb colour);
void canvas_blend_rect(Canvas &c, int x, int y, int w, int h, Rgb colour, int alpha);
// Top-to-bottom blend from `top` to `bottom` over rows y to y + h - 1.
void canvas_vgradient(Canvas &c, int x, int y, int w, int h, Rgb top, Rgb bottom);
void canvas_frame(Canvas &c, int x, int y, int w, int h, Rgb colour);
void canvas_dashed_frame(Canvas &c, int x, int y, int w, int h, Rgb colour, int dash);
// Text in the built-in 6 x 10 font; each font pixel becomes a
// scale x scale block. Returns the width drawn.
int  canvas_text(Canvas &c, int x, int y, const std::string &text, Rgb colour, int scale);
int  canvas_text_width(const std::string &text, int scale);
void canvas_text_centred(Canvas &c, int y, const std::string &text, Rgb colour, int scale);
// Ordered dither to the levels a 5-6-5 screen can show.
void canvas_dither_565(Canvas &c);
// Writes the canvas as an 8-bit RGB PNG; false with a message on failure.
bool canvas_write_png(const Canvas &c, const std::string &path);
// A smaller copy, each pixel the average of the area of `c` it covers
// (w and h at most c's own).
Canvas canvas_shrink(const Canvas &c, int w, int h);
// Makes the folder `path` unless it is there; false with a message.
bool canvas_make_dir(const std::string &path);

Rgb rgb_mix(Rgb a, Rgb b, int t256);

// ---- Painters --------------------------------------------------------------

// Each painter writes its images into the program directory it is given
// and returns false when one could not be written. Painters register
// themselves from their own file, so new image sets need no list here.
typedef bool (*AssetPaintFn)(const std::string &out_dir);

struct AssetPainterEntry {
    AssetPainterEntry(const char *name, AssetPaintFn paint);
};
#define ASSET_PAINTER(name, fn) static const AssetPainterEntry asset_painter_entry_##fn(name, fn)

int asset_painter_count(void);
const char *asset_painter_name(int i);
AssetPaintFn asset_painter_fn(int i);
