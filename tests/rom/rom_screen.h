// The free ROM's text screen read back from the picture, as its GETS
// does: each cell's eight form bytes matched against the ROM's own font
// (the glyphs 0x20-0x7F at FONT). The cell under a drawn cursor shows its
// bytes inverted. A cell that holds no glyph (a program's drawing) reads
// as '?'. Shared by the system ROM, disk ROM and typing test fixtures;
// header-only so that each of them keeps its one source list.
#pragma once

#include <cstdint>
#include <string>

#include "machine/to7_internal.h"

struct RomScreen {
    int32_t font;          // address of the glyph of 0x20
    int cursor_row, cursor_col;
    bool cursor_drawn;
};

// Row 0-24, trailing blanks removed.
inline std::string rom_screen_row(const RomScreen &screen, int row)
{
    const uint8_t *form = to7_mem.ram[0] + 8192;         // PRC bit 0 set: the form plane
    const uint8_t *glyphs = to7_mem.rom + (screen.font - 0xE000);
    std::string text;
    for (int col = 0; col < 40; col++) {
        uint8_t cell[8];
        bool inverted = screen.cursor_drawn && row == screen.cursor_row && col == screen.cursor_col;
        for (int k = 0; k < 8; k++)
            cell[k] = uint8_t(form[row * 320 + k * 40 + col] ^ (inverted ? 0xFF : 0));
        char c = '?';
        for (int code = 0x20; code < 0x80; code++) {
            const uint8_t *glyph = glyphs + (code - 0x20) * 8;
            bool same = true;
            for (int k = 0; k < 8 && same; k++) same = glyph[k] == cell[k];
            if (same) {
                c = char(code);
                break;
            }
        }
        text += c;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
