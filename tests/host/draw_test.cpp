// Drawing: the font's rows, which glyph each byte sequence draws (the
// UTF-8 fold), where the pen goes (wrap and stop), what happens to the
// pixels around the glyphs in the three text modes, boxes and padding.
// Glyphs on screen are checked against the font table cell by cell.
#include "host/host.h"

#include "host_test_support.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The three colours differ from each other and from black (0), so a pixel tells whether it was
// drawn as ink, drawn as background or left alone.
constexpr uint16_t INK = 0xFFFF;
constexpr uint16_t PAPER = 0x0841;
constexpr uint16_t MARK = 0x1234;       // pixels no drawing should touch

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_test_start();
        // The backdrop is a global pointer. It is cleared before and after each test so that one
        // which stops early cannot leave its surface to the next.
        text_backdrop = nullptr;
        host_fill_screen(MARK);
    }
    void TearDown() override { text_backdrop = nullptr; }

    // True when the cell at (x, y) shows `code` in INK on `paper`.
    static bool cell_shows(int x, int y, unsigned code, uint16_t paper)
    {
        // A glyph is FONT_H bytes, one per row from the top, with bit 5 as the leftmost of six
        // columns. The second row of 'A' is 0x08, bit 3, so its ink is in column 2.
        const uint8_t *rows = FONT_6X10.glyphs + code * FONT_H;
        for (int r = 0; r < FONT_H; r++)
            for (int k = 0; k < FONT_W; k++) {
                bool ink = rows[r] >> (FONT_W - 1 - k) & 1;
                if (*host_pixel_at(x + k, y + r) != (ink ? INK : paper))
                    return false;
            }
        return true;
    }
    static bool cell_untouched(int x, int y)
    {
        for (int r = 0; r < FONT_H; r++)
            for (int k = 0; k < FONT_W; k++)
                if (*host_pixel_at(x + k, y + r) != MARK)
                    return false;
        return true;
    }
};

TEST_F(DrawTest, FontRowsMatchTheReferenceGlyphs)
{
    struct Row { unsigned code; uint8_t rows[10]; };
    const Row table[] = {
        { 0x41, { 0x00, 0x08, 0x14, 0x22, 0x22, 0x3E, 0x22, 0x22, 0x00, 0x00 } },
        { 0x67, { 0x00, 0x00, 0x00, 0x1E, 0x22, 0x22, 0x1E, 0x02, 0x22, 0x1C } },
        { 0xE9, { 0x04, 0x08, 0x00, 0x1C, 0x22, 0x3E, 0x20, 0x1C, 0x00, 0x00 } },
        { 0xFF, { 0x00, 0x14, 0x00, 0x22, 0x22, 0x26, 0x1A, 0x02, 0x22, 0x1C } },
    };
    for (const Row &row : table)
        EXPECT_EQ(0, memcmp(FONT_6X10.glyphs + row.code * 10, row.rows, 10)) << std::hex << row.code;
}

TEST_F(DrawTest, FontHasBlankCodesAndNoBitsOutsideTheCell)
{
    // Bits 6 and 7 must be clear in all 256 codes, as a six-pixel cell has no column for them.
    // Codes below 0x20 get only that check: they may be blank or not.
    for (unsigned code = 0; code < 256; code++) {
        bool blank = code == 0x20 || code == 0x7F || (code >= 0x80 && code <= 0xA0);
        bool any = false;
        for (int r = 0; r < FONT_H; r++) {
            uint8_t bits = FONT_6X10.glyphs[code * FONT_H + r];
            EXPECT_EQ(bits & 0xC0, 0) << std::hex << code;
            any |= bits != 0;
        }
        if (blank) {
            EXPECT_FALSE(any) << "code " << std::hex << code << " should be blank";
        } else if (code >= 0x21) {
            EXPECT_TRUE(any) << "code " << std::hex << code << " should have a glyph";
        }
    }
}

TEST_F(DrawTest, TwoByteSequencesFoldOntoLatin1Glyphs)
{
    // After C2 the next byte is drawn as it is; after C3 it gets bit 6, so A9 becomes E9 and '!'
    // (0x21) becomes 0x61. A lead byte with nothing after it is drawn as its own glyph, and C4
    // does not fold, so its two bytes give two cells.
    struct Case { const char *name; std::string text; std::vector<unsigned> glyphs; };
    const Case cases[] = {
        { "UTF-8 e acute",       "Caf\xC3\xA9",  { 'C', 'a', 'f', 0xE9 } },
        { "C2 keeps the byte",   "\xC2\xA9x",    { 0xA9, 'x' } },
        { "C3 sets bit 6",       "\xC3\xBF",     { 0xFF } },
        { "C3 then ASCII",       "\xC3" "!",     { 0x61 } },
        { "lone C3 at the end",  "ab\xC3",       { 'a', 'b', 0xC3 } },
        { "lone C2 at the end",  "\xC2",         { 0xC2 } },
        { "Latin-1 unchanged",   "\xE9t\xE9",    { 0xE9, 't', 0xE9 } },
        { "other lead bytes",    "\xC4\x80",     { 0xC4, 0x80 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host_fill_screen(MARK);
        host_draw_text_opaque(12, 30, c.text.c_str(), INK, PAPER);
        for (size_t i = 0; i < c.glyphs.size(); i++)
            EXPECT_TRUE(cell_shows(12 + 6 * int(i), 30, c.glyphs[i], PAPER)) << "glyph " << i;
        // Opaque text paints PAPER even for a blank glyph, so an extra cell would show here
        // whatever its code.
        EXPECT_TRUE(cell_untouched(12 + 6 * int(c.glyphs.size()), 30)) << "one glyph too many";
    }
}

TEST_F(DrawTest, LinesWrapWhereThePenReachesTheRightEdge)
{
    struct Case { int x0; int per_line; };
    // A cell must end short of the right edge, not on it. From x0 = 2 the 52nd cell covers 308 to
    // 313; a 53rd would fill 314 to 319, the last six columns, yet it goes to the next line.
    const Case cases[] = { { 0, 53 }, { 2, 52 }, { 10, 51 }, { 100, 36 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x0);
        host_fill_screen(MARK);
        std::string text;
        for (int i = 0; i < 60; i++)
            text += char('A' + i % 26);
        host_draw_text_opaque(c.x0, 50, text.c_str(), INK, PAPER);
        int last_x = c.x0 + 6 * (c.per_line - 1);
        EXPECT_TRUE(cell_shows(last_x, 50, unsigned(text[size_t(c.per_line - 1)]), PAPER));
        // One pixel row is enough, because an opaque cell would paint all ten.
        for (int x = last_x + 6; x < SCREEN_W; x++)
            EXPECT_EQ(*host_pixel_at(x, 50 + 5), MARK) << "a character past the wrap point";
        // The second line starts again at x0, ten rows down. From x0 = 100 it takes the other 24
        // characters, the last of them at 100 + 6 * 23 = 238.
        EXPECT_TRUE(cell_shows(c.x0, 60, unsigned(text[size_t(c.per_line)]), PAPER));
        EXPECT_TRUE(cell_shows(c.x0 + 6 * (59 - c.per_line), 60, unsigned(text[59]), PAPER));
    }
}

TEST_F(DrawTest, TextStopsWhenTheNextLineWouldLeaveTheScreen)
{
    std::string text(60, 'H');
    host_draw_text_opaque(0, 225, text.c_str(), INK, PAPER);
    EXPECT_TRUE(cell_shows(312, 225, 'H', PAPER));
    // The next line would need rows 235 to 244: nothing of it is drawn.
    for (int x = 0; x < SCREEN_W; x++)
        ASSERT_EQ(*host_pixel_at(x, 235), MARK) << x;

    // From y = 220 the second line takes rows 230 to 239. Unlike at the right edge, a cell that
    // ends exactly on the last row is drawn. The refill removes what the first text left there.
    host_fill_screen(MARK);
    host_draw_text_opaque(0, 220, text.c_str(), INK, PAPER);
    EXPECT_TRUE(cell_shows(0, 230, 'H', PAPER)) << "the last line that fits is drawn";
}

TEST_F(DrawTest, GlyphsOnlyLeavesTheCellBackground)
{
    host_draw_text_glyphs(40, 40, "A", INK);
    const uint8_t *rows = FONT_6X10.glyphs + 'A' * FONT_H;
    for (int r = 0; r < FONT_H; r++)
        for (int k = 0; k < FONT_W; k++)
            EXPECT_EQ(*host_pixel_at(40 + k, 40 + r), (rows[r] >> (5 - k) & 1) ? INK : MARK);
}

TEST_F(DrawTest, BackdropShowsThroughAroundGlyphsWhenTextIsRedrawn)
{
    // The masks put red in the first byte of a pixel on a little-endian machine, matching the
    // bytes written below.
    SDL_Surface *image = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 24,
                                              0x0000FF, 0x00FF00, 0xFF0000, 0);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            // Rows are pitch bytes apart, which can be more than 3 * SCREEN_W. Around the text
            // each pixel has its own red and green, so a backdrop read from the wrong place would
            // fail.
            uint8_t *p = static_cast<uint8_t *>(image->pixels) + y * image->pitch + 3 * x;
            p[0] = uint8_t(x);          // red
            p[1] = uint8_t(y);          // green
            p[2] = 0x80;                // blue
        }
    text_backdrop = image;
    // The wide "W" leaves ink where "i" has none. Those pixels must return to the image, which
    // shows that the second call repaints the whole cell.
    host_draw_text(60, 100, "W", INK);
    host_draw_text(60, 100, "i", INK);
    const uint8_t *rows = FONT_6X10.glyphs + 'i' * FONT_H;
    for (int r = 0; r < FONT_H; r++)
        for (int k = 0; k < FONT_W; k++) {
            uint16_t want = (rows[r] >> (5 - k) & 1) ? INK
                          : host_map_rgb(uint8_t(60 + k), uint8_t(100 + r), 0x80);
            EXPECT_EQ(*host_pixel_at(60 + k, 100 + r), want) << k << "," << r;
        }
    // The pointer is dropped before the surface is freed, so it never refers to freed memory.
    text_backdrop = nullptr;
    SDL_FreeSurface(image);
}

TEST_F(DrawTest, WithoutBackdropTheCellIsBlackAroundGlyphs)
{
    // Same overdraw as with the backdrop, but the pixels freed by "W" must turn black, neither
    // MARK nor old ink.
    host_draw_text(60, 100, "W", INK);
    host_draw_text(60, 100, "i", INK);
    EXPECT_TRUE(cell_shows(60, 100, 'i', 0));
}

TEST_F(DrawTest, PalettedOrSmallBackdropsAreReadSafely)
{
    SDL_Surface *image = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 32, 8, 0, 0, 0, 0);
    ASSERT_NE(image, nullptr);
    SDL_Color colours[2] = { { 10, 200, 30, 0 }, { 250, 0, 0, 0 } };
    SDL_SetColors(image, colours, 0, 2);
    // Every pixel holds index 0, so inside the image the text cell must show the first colour. The
    // space has no ink, which leaves all 60 pixels of the cell as background.
    memset(image->pixels, 0, size_t(image->pitch * image->h));
    text_backdrop = image;
    host_draw_text(60, 25, " ", INK);   // x 60-65, y 25-34: crosses the image's edges
    EXPECT_EQ(*host_pixel_at(60, 25), host_map_rgb(10, 200, 30));
    // (63, 31) is the last pixel of the 64 by 32 image; x = 64 and y = 32 are the first ones
    // outside it.
    EXPECT_EQ(*host_pixel_at(63, 31), host_map_rgb(10, 200, 30));
    EXPECT_EQ(*host_pixel_at(64, 25), 0) << "outside the image is black";
    EXPECT_EQ(*host_pixel_at(60, 32), 0);
    text_backdrop = nullptr;
    SDL_FreeSurface(image);
}

TEST_F(DrawTest, FillBoxIncludesBothEnds)
{
    struct Case { int x, y, w, h, covered_w, covered_h; };
    // A box covers w + 1 by h + 1 pixels, so 10 by 3 fills 11 by 4, and 0 by 0 fills one. At x =
    // 315 it would run to 325 and is cut after 319, leaving 5 columns; at x = -3 with w = 5 it
    // runs to 2, leaving columns 0 to 2.
    const Case cases[] = {
        { 5, 5, 10, 3, 11, 4 },
        { 0, 0, 0, 0, 1, 1 },
        { 309, 0, 10, 3, 11, 4 },
        { 315, 236, 10, 10, 5, 4 },     // cut at the screen's edge
        { -3, -2, 5, 4, 3, 3 },
    };
    for (const Case &c : cases) {
        host_fill_screen(MARK);
        host_fill_box(c.x, c.y, c.w, c.h, INK);
        // The count over the whole screen finds stray pixels, and the two corners pin the box to
        // its place.
        int count = 0;
        for (int y = 0; y < SCREEN_H; y++)
            for (int x = 0; x < SCREEN_W; x++)
                count += *host_pixel_at(x, y) == INK;
        EXPECT_EQ(count, c.covered_w * c.covered_h) << c.x << "," << c.y;
        int x0 = c.x < 0 ? 0 : c.x, y0 = c.y < 0 ? 0 : c.y;
        EXPECT_EQ(*host_pixel_at(x0, y0), INK);
        EXPECT_EQ(*host_pixel_at(x0 + c.covered_w - 1, y0 + c.covered_h - 1), INK);
    }
}

TEST_F(DrawTest, PadTextAppendsSpacesOrCuts)
{
    struct Case { const char *in; int width; const char *out; };
    const Case cases[] = {
        { "abc", 6, "abc   " }, { "abcdefgh", 6, "abcdef" }, { "", 3, "   " },
        { "abc", 3, "abc" },     { "abc", 0, "" },
    };
    for (const Case &c : cases) {
        // Padding is done in place, so the buffer needs room for width + 1 bytes, the last being
        // the terminator.
        char buffer[16];
        memset(buffer, 'Z', sizeof buffer);
        strcpy(buffer, c.in);
        EXPECT_STREQ(host_pad_text(buffer, c.width), c.out);
        // With "abcdefgh" cut to 6 the terminator replaces 'g' at index 6, and index 7 must still
        // hold 'h'. With "abc" padded to 6, index 7 was never part of the string and must still
        // hold 'Z'.
        EXPECT_EQ(buffer[c.width + 1], strlen(c.in) > size_t(c.width) ? c.in[c.width + 1] : 'Z')
            << "nothing written past width + 1";
    }
}

}  // namespace
