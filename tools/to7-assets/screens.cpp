// Painter of the program's four screens: the title splash, the calm menu
// background the menu colours read well on (teal items, white selection,
// green, red, pink and yellow accents), the "empty slot" thumbnail and
// the help and file-browser background. All are dark, so text drawn in
// the menu colours keeps its contrast, and dithered to the screen's
// 5-6-5 levels.
#include "tools/to7-assets/canvas.h"

namespace {

const Rgb NAVY_TOP      = {   6,  10,  28 };
const Rgb NAVY_BOTTOM   = {  16,  28,  58 };
const Rgb TEAL          = {   0, 176, 176 };
const Rgb TEAL_DIM      = {   0,  70,  78 };
const Rgb WHITE         = { 255, 255, 255 };

// The machine's own palette order gives the stripes their colours.
const Rgb STRIPES[] = {
    { 230,  40,  40 }, { 240, 140,  20 }, { 240, 220,  40 }, {  40, 200,  80 }, {  40, 120, 240 },
};

void fill_circle(Canvas &c, int cx, int cy, int radius, Rgb colour)
{
    for (int y = -radius; y <= radius; y++)
        for (int x = -radius; x <= radius; x++)
            if (x * x + y * y <= radius * radius)
                canvas_put(c, cx + x, cy + y, colour);
}

// Text filled with a top-to-bottom gradient over a soft shadow.
void title_text(Canvas &c, int y, const std::string &text, int scale, Rgb top, Rgb bottom)
{
    int x = (c.w - canvas_text_width(text, scale)) / 2;
    canvas_text(c, x + scale / 2 + 1, y + scale / 2 + 1, text, Rgb{ 0, 0, 8 }, scale);
    Canvas mask = canvas_make(c.w, c.h, Rgb{ 0, 0, 0 });
    canvas_text(mask, x, y, text, WHITE, scale);
    int h = 10 * scale;
    for (int py = y; py < y + h && py < c.h; py++) {
        Rgb colour = rgb_mix(top, bottom, (py - y) * 256 / h);
        for (int px = 0; px < c.w; px++)
            if (canvas_get(mask, px, py).r)
                canvas_put(c, px, py, colour);
    }
}

// Faint scan lines: every other row a touch darker, as on a monitor.
void scan_lines(Canvas &c, int alpha)
{
    for (int y = 1; y < c.h; y += 2)
        canvas_blend_rect(c, 0, y, c.w, 1, Rgb{ 0, 0, 0 }, alpha);
}

void slanted_stripes(Canvas &c, int x0, int x1, int y, int band)
{
    for (int i = 0; i < 5; i++)
        for (int row = 0; row < band; row++) {
            int py = y + i * band + row;
            int slant = (i * band + row) / 2;
            canvas_fill(c, x0 + slant, py, x1 - x0 - 2 * slant, 1, STRIPES[i]);
        }
}

bool paint_splash(const std::string &dir)
{
    Canvas c = canvas_make(320, 240, NAVY_TOP);
    canvas_vgradient(c, 0, 0, 320, 240, Rgb{ 4, 6, 20 }, Rgb{ 22, 34, 72 });
    // A soft glow behind the title.
    for (int y = 20; y < 130; y++)
        for (int x = 0; x < 320; x++) {
            int dx = x - 160, dy = (y - 70) * 2;
            int d = dx * dx + dy * dy;
            if (d < 140 * 140)
                canvas_blend(c, x, y, Rgb{ 40, 70, 140 }, 90 - d * 90 / (140 * 140));
        }
    title_text(c, 34, "TO7/70", 6, Rgb{ 255, 255, 255 }, Rgb{ 150, 220, 255 });
    slanted_stripes(c, 40, 280, 108, 4);
    canvas_text_centred(c, 138, "EMULATOR", Rgb{ 210, 220, 240 }, 2);
    canvas_text_centred(c, 168, "MC6809  -  320 x 200  -  16 colours", Rgb{ 120, 150, 200 }, 1);
    canvas_text_centred(c, 182, "cassettes, disks and saved states", Rgb{ 120, 150, 200 }, 1);
    canvas_fill(c, 60, 204, 200, 1, TEAL_DIM);
    canvas_text_centred(c, 212, "SELECT: menu     START: keyboard", Rgb{ 255, 255, 0 }, 1);
    scan_lines(c, 18);
    canvas_dither_565(c);
    return canvas_write_png(c, dir + "/splash.png");
}

bool paint_background(const std::string &dir)
{
    Canvas c = canvas_make(320, 240, NAVY_TOP);
    canvas_vgradient(c, 0, 0, 320, 240, NAVY_TOP, NAVY_BOTTOM);
    // Nothing is painted where the thumbnail goes: the settings menu
    // draws its values there on the same background, so a frame here
    // would cut through them. The main menu frames its thumbnail itself.
    // A quiet accent rule down the left of the item column and a
    // watermark in the free bottom-right corner.
    canvas_vgradient(c, 4, 4, 1, 232, TEAL_DIM, Rgb{ 10, 30, 50 });
    canvas_text(c, 236, 214, "TO7/70", Rgb{ 26, 44, 78 }, 2);
    scan_lines(c, 14);
    canvas_dither_565(c);
    return canvas_write_png(c, dir + "/background.png");
}

bool paint_thumb(const std::string &dir)
{
    Canvas c = canvas_make(160, 100, Rgb{ 14, 20, 34 });
    canvas_vgradient(c, 0, 0, 160, 100, Rgb{ 18, 26, 44 }, Rgb{ 8, 12, 24 });
    canvas_dashed_frame(c, 3, 3, 154, 94, TEAL_DIM, 4);
    // A cassette: the body, its label and two reels.
    Rgb body = { 48, 62, 90 }, label = { 90, 110, 150 }, reel = { 14, 20, 34 };
    canvas_fill(c, 56, 18, 48, 30, body);
    canvas_fill(c, 60, 21, 40, 9, label);
    fill_circle(c, 68, 38, 5, reel);
    fill_circle(c, 92, 38, 5, reel);
    canvas_fill(c, 68, 36, 24, 4, reel);
    canvas_fill(c, 64, 44, 32, 4, Rgb{ 36, 48, 72 });
    canvas_text_centred(c, 58, "EMPTY", TEAL, 2);
    canvas_text_centred(c, 82, "no saved state", Rgb{ 90, 110, 140 }, 1);
    canvas_dither_565(c);
    return canvas_write_png(c, dir + "/thumb.png");
}

bool paint_help(const std::string &dir)
{
    Canvas c = canvas_make(320, 240, Rgb{ 10, 8, 24 });
    canvas_vgradient(c, 0, 0, 320, 240, Rgb{ 14, 10, 30 }, Rgb{ 6, 18, 30 });
    // A faint grid, like squared paper, under the full-width text.
    for (int y = 0; y < 240; y += 10)
        canvas_blend_rect(c, 0, y, 320, 1, Rgb{ 70, 70, 140 }, 34);
    for (int x = 0; x < 320; x += 12)
        canvas_blend_rect(c, x, 0, 1, 240, Rgb{ 70, 70, 140 }, 24);
    canvas_frame(c, 0, 0, 320, 240, Rgb{ 40, 36, 80 });
    canvas_dither_565(c);
    return canvas_write_png(c, dir + "/help.png");
}

// The desktop's icon, from the splash's title and stripes: painted once
// large and shrunk to each size the icon themes ask for, so the small
// ones stay smooth. icons/to7emu-<size>.png.
const int ICON_SIZES[] = { 16, 22, 24, 32, 48, 64, 128, 256 };

bool paint_icons(const std::string &dir)
{
    constexpr int SIZE = 256;
    Canvas c = canvas_make(SIZE, SIZE, NAVY_TOP);
    canvas_vgradient(c, 0, 0, SIZE, SIZE, Rgb{ 10, 16, 44 }, Rgb{ 30, 50, 100 });
    canvas_frame(c, 0, 0, SIZE, SIZE, TEAL_DIM);
    canvas_frame(c, 1, 1, SIZE - 2, SIZE - 2, TEAL_DIM);
    title_text(c, 40, "TO7", 12, WHITE, Rgb{ 150, 220, 255 });
    slanted_stripes(c, 16, SIZE - 16, 180, 10);
    if (!canvas_make_dir(dir + "/icons"))
        return false;
    bool ok = true;
    for (int size : ICON_SIZES)
        ok &= canvas_write_png(size == SIZE ? c : canvas_shrink(c, size, size),
                               dir + "/icons/to7emu-" + std::to_string(size) + ".png");
    return ok;
}

bool paint_screens(const std::string &dir)
{
    return paint_splash(dir) & paint_background(dir) & paint_thumb(dir) & paint_help(dir)
         & paint_icons(dir);
}

}  // namespace

ASSET_PAINTER("screens", paint_screens);
