// Painter of the virtual keyboard's skins: the twelve images of each
// shipped skin, drawn from VKBD_LAYOUT and TO7_CHAR_KEYS themselves so
// that the pictures always show what the keys type. Writes
// graphics/<skin>/ below the program directory; the skin loader of
// controls/ reads them.
//
// A picture is 150 x 150: a 3 x 3 grid of cells whose centres are 43
// pixels apart, so that the 64 x 64 highlight tile the keyboard blits at
// (43c, 43r) covers one cell and the margins of its neighbours. Each cell
// shows its four characters where the handheld's face buttons sit: X on
// top, Y on the left, A on the right, B at the bottom, the layout of the
// SNES-style diamond. That is how the cells were laid out: the letters of
// a cell (Y, B, A) read left to right around the bottom, the symbol on
// X above them. Control keys are shown by short key names (DEL, ENT ...);
// characters the TO7/70 has no key for are drawn dimmed, since picking
// them types nothing.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "base/vkbd_layout.h"
#include "machine/to7.h"
#include "tools/to7-assets/canvas.h"

namespace {

constexpr int PAGE_IMAGES = 3;     // picture, off-centre picture, highlight tiles
constexpr int FONT_CELL_H = 10;    // the program's 6 x 10 font
constexpr int CELL_SIZE = 41;      // leaves 2 pixels between cells 43 apart

// Face-button offsets from the cell centre, in VKBD_LAYOUT order X, Y, B, A.
const int DIAMOND[4][2] = { { 0, -12 }, { -11, 1 }, { 0, 13 }, { 11, 1 } };

struct Skin {
    const char *name;
    Rgb panel_top, panel_bottom;    // the board behind the cells
    Rgb border_letters, border_numbers;
    Rgb cell, cell_edge;
    Rgb ink, ink_control, ink_dim;
    Rgb hot, hot_edge, hot_ink;     // the highlighted cell
};

const Skin SKINS[] = {
    // The default: dark keys that sit quietly over the TO7/70 picture.
    { "default",
      { 20, 28, 52 }, { 8, 12, 28 }, { 60, 120, 220 }, { 60, 190, 120 },
      { 36, 48, 82 }, { 84, 104, 150 },
      { 240, 240, 250 }, { 255, 210, 80 }, { 96, 104, 130 },
      { 255, 200, 40 }, { 255, 255, 200 }, { 20, 16, 0 } },
    // "paper": light keys with dark ink, like a printed key chart.
    { "paper",
      { 236, 226, 200 }, { 210, 196, 166 }, { 150, 60, 40 }, { 40, 110, 70 },
      { 250, 246, 232 }, { 120, 100, 80 },
      { 30, 24, 20 }, { 170, 50, 30 }, { 180, 170, 150 },
      { 40, 70, 150 }, { 10, 20, 60 }, { 255, 255, 255 } },
};

// Short names of the keys with no printable character, by key index.
struct KeyLabel { int key; const char *label; };
const KeyLabel CONTROL_LABELS[] = {
    { 69, "DEL" }, { 35, "STP" }, { 38, "SHL" }, { 39, "SHR" }, { 67, "ENT" },
    { 36, "CNT" }, { 37, "RAZ" }, { 68, "TOP" }, { 70, "INS" }, { 71, "CAP" },
    { 12, "ACC" }, { 66, "SPC" },
};

// The text shown for a code and whether it types anything.
std::string code_label(int code, bool *types)
{
    int key = to7_char_key(code);
    *types = key >= 0;
    for (const KeyLabel &l : CONTROL_LABELS) {
        if (l.key == key)
            return l.label;
    }
    if (code > ' ' && code < 0x7F)
        return std::string(1, (char)code);
    char hex[8];
    snprintf(hex, sizeof hex, "%02X", code & 0xFF);
    return hex;
}

int cell_centre(int i) { return VKBD_TILE / 2 + VKBD_STEP * i; }

void rounded_box(Canvas &c, int x, int y, int w, int h, Rgb fill, Rgb edge)
{
    canvas_fill(c, x + 1, y + 1, w - 2, h - 2, fill);
    canvas_fill(c, x + 2, y, w - 4, 1, edge);
    canvas_fill(c, x + 2, y + h - 1, w - 4, 1, edge);
    canvas_fill(c, x, y + 2, 1, h - 4, edge);
    canvas_fill(c, x + w - 1, y + 2, 1, h - 4, edge);
    canvas_put(c, x + 1, y + 1, edge);
    canvas_put(c, x + w - 2, y + 1, edge);
    canvas_put(c, x + 1, y + h - 2, edge);
    canvas_put(c, x + w - 2, y + h - 2, edge);
}

void label_at(Canvas &c, int cx, int cy, const std::string &text, Rgb colour)
{
    canvas_text(c, cx - canvas_text_width(text, 1) / 2, cy - FONT_CELL_H / 2, text, colour, 1);
}


void paint_cell(Canvas &c, const Skin &s, int page, int col, int row, bool hot, bool home_mark)
{
    int cx = cell_centre(col), cy = cell_centre(row);
    int x = cx - CELL_SIZE / 2, y = cy - CELL_SIZE / 2;
    if (hot) {
        canvas_blend_rect(c, x - 2, y - 2, CELL_SIZE + 4, CELL_SIZE + 4, s.hot, 90);
        rounded_box(c, x, y, CELL_SIZE, CELL_SIZE, s.hot, s.hot_edge);
    } else {
        rounded_box(c, x, y, CELL_SIZE, CELL_SIZE, s.cell, s.cell_edge);
    }
    if (home_mark)
        canvas_dashed_frame(c, x + 2, y + 2, CELL_SIZE - 4, CELL_SIZE - 4, s.cell_edge, 2);
    const signed char *codes = VKBD_LAYOUT[page][3 * row + col];
    for (int pos = 0; pos < 4; pos++) {
        if (codes[pos] == VKBD_NO_CODE)
            continue;
        bool types;
        std::string text = code_label(codes[pos], &types);
        bool control = text.size() > 1;
        Rgb ink = hot ? (types ? s.hot_ink : rgb_mix(s.hot_ink, s.hot, 160))
                      : !types ? s.ink_dim : control ? s.ink_control : s.ink;
        label_at(c, cx + DIAMOND[pos][0], cy + DIAMOND[pos][1], text, ink);
    }
}

// The whole picture of a page: `hot_col`, `hot_row` -1 for none; the
// off-centre variant marks the centre cell as the one a released d-pad
// returns to.
Canvas paint_page(const Skin &s, int page, bool off_centre, int hot_col, int hot_row)
{
    Canvas c = canvas_make(VKBD_SIZE, VKBD_SIZE, s.panel_top);
    canvas_vgradient(c, 0, 0, VKBD_SIZE, VKBD_SIZE, s.panel_top, s.panel_bottom);
    // Letters and numbers pages differ by the colour of the border; the
    // shifted pages get it doubled.
    Rgb border = page < 2 ? s.border_letters : s.border_numbers;
    canvas_frame(c, 0, 0, VKBD_SIZE, VKBD_SIZE, border);
    if (page % 2 == 1)
        canvas_frame(c, 2, 2, VKBD_SIZE - 4, VKBD_SIZE - 4, border);
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            bool home = off_centre && col == 1 && row == 1;
            paint_cell(c, s, page, col, row, col == hot_col && row == hot_row, home);
        }
    }
    canvas_dither_565(c);
    return c;
}

void copy_area(const Canvas &from, int sx, int sy, Canvas &to, int dx, int dy, int w, int h)
{
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++)
            canvas_put(to, dx + x, dy + y, canvas_get(from, sx + x, sy + y));
    }
}

// Tile (c, r) at (64c, 64r) is the crop at (43c, 43r) of the picture the
// keyboard shows under it with that cell highlighted, so the blit fits.
Canvas paint_tiles(const Skin &s, int page)
{
    Canvas tiles = canvas_make(3 * VKBD_TILE, 3 * VKBD_TILE, s.panel_bottom);
    for (int row = 0; row < 3; row++) {
        for (int col = 0; col < 3; col++) {
            bool centre = col == 1 && row == 1;
            Canvas hot = paint_page(s, page, !centre, col, row);
            copy_area(hot, VKBD_STEP * col, VKBD_STEP * row, tiles, VKBD_TILE * col, VKBD_TILE * row,
                      VKBD_TILE, VKBD_TILE);
        }
    }
    return tiles;
}


bool paint_skin(const Skin &s, const std::string &dir)
{
    std::string skin_dir = dir + "/graphics/" + s.name;
    if (!canvas_make_dir(dir + "/graphics") || !canvas_make_dir(skin_dir))
        return false;
    bool ok = true;
    for (int page = 0; page < VKBD_PAGES; page++) {
        const char *const *files = &VKBD_IMAGE_FILES[PAGE_IMAGES * page];
        ok &= canvas_write_png(paint_page(s, page, false, -1, -1), skin_dir + "/" + files[0]);
        ok &= canvas_write_png(paint_page(s, page, true, -1, -1), skin_dir + "/" + files[1]);
        ok &= canvas_write_png(paint_tiles(s, page), skin_dir + "/" + files[2]);
    }
    return ok;
}

bool paint_skins(const std::string &dir)
{
    bool ok = true;
    for (const Skin &s : SKINS)
        ok &= paint_skin(s, dir);
    return ok;
}

}  // namespace

ASSET_PAINTER("keyboard skins", paint_skins);
