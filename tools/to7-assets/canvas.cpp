// Drawing surface of the image builder (see canvas.h).
#include "tools/to7-assets/canvas.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

// Draws into an in-memory RGB picture and keeps the list of painters that produce such pictures.
// Shapes, text and blends all end in canvas_put, which drops pixels outside the canvas, so callers
// may draw past the edges. Dithering changes the finished bytes in place and belongs last, just
// before canvas_write_png saves them. Painters enter a shared table from static constructors,
// before main reads it through the asset_painter functions.
extern const uint8_t FONT_6X10_GLYPHS[2560];

Canvas canvas_make(int w, int h, Rgb colour)
{
    Canvas c{ w, h, std::vector<uint8_t>(size_t(3 * w * h)) };
    canvas_fill(c, 0, 0, w, h, colour);
    return c;
}

void canvas_put(Canvas &c, int x, int y, Rgb colour)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h)
        return;
    uint8_t *p = &c.rgb[size_t(3 * (y * c.w + x))];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

Rgb canvas_get(const Canvas &c, int x, int y)
{
    if (x < 0 || y < 0 || x >= c.w || y >= c.h)
        return Rgb{ 0, 0, 0 };
    const uint8_t *p = &c.rgb[size_t(3 * (y * c.w + x))];
    return Rgb{ p[0], p[1], p[2] };
}

Rgb rgb_mix(Rgb a, Rgb b, int t256)
{
    // At t256 0 the result is a, at 256 exactly b. The arithmetic is signed, so a falling channel
    // works too; halfway from 0 to 255, 255 * 128 / 256 gives 127.
    auto mix = [t256](int u, int v) { return uint8_t(u + (v - u) * t256 / 256); };
    return Rgb{ mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b) };
}

void canvas_blend(Canvas &c, int x, int y, Rgb colour, int alpha)
{
    canvas_put(c, x, y, rgb_mix(canvas_get(c, x, y), colour, alpha));
}

void canvas_fill(Canvas &c, int x, int y, int w, int h, Rgb colour)
{
    for (int py = y; py < y + h; py++)
        for (int px = x; px < x + w; px++)
            canvas_put(c, px, py, colour);
}

void canvas_blend_rect(Canvas &c, int x, int y, int w, int h, Rgb colour, int alpha)
{
    for (int py = y; py < y + h; py++)
        for (int px = x; px < x + w; px++)
            canvas_blend(c, px, py, colour, alpha);
}

void canvas_vgradient(Canvas &c, int x, int y, int w, int h, Rgb top, Rgb bottom)
{
    for (int row = 0; row < h; row++) {
        // Dividing by h - 1 lets the last row reach 256, the exact bottom colour: h 5 gives 0, 64,
        // 128, 192, 256. A single row takes the top colour instead of dividing by zero.
        Rgb colour = rgb_mix(top, bottom, h > 1 ? row * 256 / (h - 1) : 0);
        canvas_fill(c, x, y + row, w, 1, colour);
    }
}

void canvas_frame(Canvas &c, int x, int y, int w, int h, Rgb colour)
{
    canvas_fill(c, x, y, w, 1, colour);
    canvas_fill(c, x, y + h - 1, w, 1, colour);
    canvas_fill(c, x, y, 1, h, colour);
    canvas_fill(c, x + w - 1, y, 1, h, colour);
}

void canvas_dashed_frame(Canvas &c, int x, int y, int w, int h, Rgb colour, int dash)
{
    // With dash 4, pixels 0 to 3 are drawn and 4 to 7 skipped. dash must not be 0.
    for (int i = 0; i < w; i++)
        if ((i / dash) % 2 == 0) {
            canvas_put(c, x + i, y, colour);
            canvas_put(c, x + i, y + h - 1, colour);
        }
    for (int i = 0; i < h; i++)
        if ((i / dash) % 2 == 0) {
            canvas_put(c, x, y + i, colour);
            canvas_put(c, x + w - 1, y + i, colour);
        }
}

int canvas_text_width(const std::string &text, int scale)
{
    return int(text.size()) * 6 * scale;
}

int canvas_text(Canvas &c, int x, int y, const std::string &text, Rgb colour, int scale)
{
    int pen = x;
    // Unsigned, so codes above 127 do not index before the font. Bit 5 of a row byte is the
    // leftmost pixel; clear bits leave the background untouched.
    for (unsigned char ch : text) {
        const uint8_t *rows = FONT_6X10_GLYPHS + ch * 10;
        for (int r = 0; r < 10; r++)
            for (int k = 0; k < 6; k++)
                if (rows[r] >> (5 - k) & 1)
                    canvas_fill(c, pen + k * scale, y + r * scale, scale, scale, colour);
        pen += 6 * scale;
    }
    return pen - x;
}

void canvas_text_centred(Canvas &c, int y, const std::string &text, Rgb colour, int scale)
{
    canvas_text(c, (c.w - canvas_text_width(text, scale)) / 2, y, text, colour, scale);
}

// A 4 x 4 Bayer threshold per pixel, added before each channel is cut to
// its 5 or 6 bits: gradients turn into fine patterns instead of bands.
void canvas_dither_565(Canvas &c)
{
    static const int BAYER[4][4] = {
        {  0,  8,  2, 10 },
        { 12,  4, 14,  6 },
        {  3, 11,  1,  9 },
        { 15,  7, 13,  5 },
    };
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            uint8_t *p = &c.rgb[size_t(3 * (y * c.w + x))];
            int t = BAYER[y & 3][x & 3];
            for (int ch = 0; ch < 3; ch++) {
                int step = ch == 1 ? 4 : 8;
                // The offset runs from -step / 2 to step / 2 - 1, centred on the cut below. Red
                // 104 falls to 96 where t is under 8 and stays 104 elsewhere, half the pixels
                // each.
                int v = p[ch] + (t * step) / 16 - step / 2;
                // Clamped before the cast: 255 + 3 would wrap to 2.
                v = v < 0 ? 0 : v > 255 ? 255 : v;
                p[ch] = uint8_t(v & ~(step - 1));
            }
        }
}

bool canvas_write_png(const Canvas &c, const std::string &path)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(c.w);
    image.height = png_uint_32(c.h);
    image.format = PNG_FORMAT_RGB;
    // Row stride 0 means packed rows, which is how rgb stores them.
    if (png_image_write_to_file(&image, path.c_str(), 0, c.rgb.data(), 0, nullptr))
        return true;
    fprintf(stderr, "to7-assets: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
}

// ---- Painter registry ------------------------------------------------------

struct PainterTable {
    const char *names[32];
    AssetPaintFn fns[32];
    int count;
};

static PainterTable &painters(void)
{
    // A local static is ready at its first use, whichever source file's painter registers first.
    static PainterTable table;
    return table;
}

AssetPainterEntry::AssetPainterEntry(const char *name, AssetPaintFn paint)
{
    PainterTable &t = painters();
    // Registrations past the 32nd are ignored. Only the name pointer is kept, so the string must
    // outlive the table.
    if (t.count < 32) {
        t.names[t.count] = name;
        t.fns[t.count] = paint;
        t.count++;
    }
}

// The index is unchecked in the two getters; stay below the count.
int asset_painter_count(void) { return painters().count; }
const char *asset_painter_name(int i) { return painters().names[i]; }
AssetPaintFn asset_painter_fn(int i) { return painters().fns[i]; }

Canvas canvas_shrink(const Canvas &c, int w, int h)
{
    Canvas out = canvas_make(w, h, Rgb{ 0, 0, 0 });
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Each box ends where the next begins, so no source pixel is counted twice: 256 to 24
            // gives 0-10, then 10-21. A target larger than the source would leave empty boxes and
            // make n zero.
            int x0 = x * c.w / w, x1 = (x + 1) * c.w / w;
            int y0 = y * c.h / h, y1 = (y + 1) * c.h / h;
            long sum[3] = { 0, 0, 0 }, n = 0;
            for (int sy = y0; sy < y1; sy++)
                for (int sx = x0; sx < x1; sx++, n++) {
                    Rgb p = canvas_get(c, sx, sy);
                    sum[0] += p.r, sum[1] += p.g, sum[2] += p.b;
                }
            canvas_put(out, x, y, Rgb{ uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n) });
        }
    return out;
}

bool canvas_make_dir(const std::string &path)
{
    // mkdir creates one level only, so parents must be made first.
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    fprintf(stderr, "to7-assets: cannot make %s\n", path.c_str());
    return false;
}
