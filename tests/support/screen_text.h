// Reading the machine's picture back as text, for the tests that look at
// what the monitor or a program printed through a window or a front-end:
// every 8 x 8 cell of a text row is matched, with either of its two
// colours as the ink, against the free ROM's own glyphs. The picture is
// reached through a function giving the colour of a picture pixel, so a
// screenshot of a window and a libretro frame read alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/symbol_file.h"

// 8 bytes a glyph from code 0x20, at FONT in the system ROM image `rom`
// (loaded at 0xE800; FONT from the symbol table `symbols`, the image's
// first byte when it is missing); empty when the image is too short.
inline std::vector<uint8_t> screen_font_load(const std::string &rom, const std::string &symbols)
{
    std::vector<uint8_t> image = file_bytes(rom);
    int32_t font = symbol_or_none(symbol_file_read(symbols), "FONT");
    long offset = font < 0 ? 0 : font - 0xE800;
    if (offset < 0 || image.size() < size_t(offset) + 96 * 8)
        return {};
    return std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + 96 * 8);
}

using ScreenPixel = std::function<uint32_t(int x, int y)>;

// Which of `count` 8-byte glyphs the 8 x 8 cell at (x0, y0) shows, with
// either of its two colours as the ink: its index, -2 for a cell of one
// colour, -1 for one that matches none.
inline int screen_cell_glyph(const uint8_t *glyphs, int count, const ScreenPixel &pixel, int x0, int y0)
{
    uint32_t first = pixel(x0, y0), other = 0;
    bool has_other = false;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            uint32_t p = pixel(x0 + x, y0 + y);
            if (p == first)
                continue;
            if (!has_other)
                other = p, has_other = true;
            else if (p != other)
                return -1;
        }
    if (!has_other)
        return -2;
    for (int g = 0; g < count; g++)
        for (uint32_t ink : { first, other }) {
            bool same = true;
            for (int y = 0; y < 8 && same; y++)
                for (int x = 0; x < 8 && same; x++) {
                    bool on = glyphs[g * 8 + y] & (0x80 >> x);
                    same = on == (pixel(x0 + x, y0 + y) == ink);
                }
            if (same)
                return g;
        }
    return -1;
}

// Text row `row` (0-24) of the 40-column picture; '?' for a cell that
// matches no glyph, trailing spaces cut.
inline std::string screen_text_row(const std::vector<uint8_t> &font, const ScreenPixel &pixel, int row)
{
    std::string text;
    for (int col = 0; col < 40; col++) {
        int g = font.empty() ? -1 : screen_cell_glyph(font.data() + 8, 95, pixel, col * 8, row * 8);
        text += g == -2 ? ' ' : g < 0 ? '?' : char(0x21 + g);
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
