// Video: a program writing both planes draws exactly the pixels and
// colours of the colour byte, in either plane order; the bytes past the
// picture draw nothing; the palette follows the colour table; writes and
// state loads tell the presenter which rows changed; the RGBA frame gives
// the colours their own levels.
#include "tests/machine/machine_fixture.h"

#include <cstring>
#include <set>
#include <sstream>
#include <vector>

// A generated program stores into the colour and form planes, and the test compares the whole
// frame buffer with what those bytes should give. The buffer is filled with a marker value
// beforehand, so a pixel drawn outside the expected byte shows as well as a wrong colour. The
// palette test runs no program and works on the palette globals directly.
class Video : public MachineTest {
protected:
    static constexpr uint16_t UNTOUCHED = 0xBEEF;

    void SetUp() override
    {
        MachineTest::SetUp();
        for (uint16_t &pixel : to7_frame_buffer)
            pixel = UNTOUCHED;
    }

    // Program that stores `colour` and `form` at one picture offset through
    // the MC6846 plane select, in the order asked.
    void write_planes(int offset, int colour, int form, bool form_first)
    {
        std::ostringstream src;
        // All port lines become outputs, so that bit 0 written to 0xE7C3 selects the plane: 0 for
        // colour, 1 for form.
        src << "START   LDA #$FF\n        STA $E7C2\n";
        auto plane = [&](int select, int value) {
            // Only the address is in hexadecimal; std::dec has to follow it, or the next plane's
            // operands would come out in hexadecimal without their $.
            src << "        LDA #" << select << "\n        STA $E7C3\n"
                << "        LDA #" << value << "\n        STA $" << std::hex << 0x4000 + offset
                << std::dec << "\n";
        };
        if (form_first) { plane(1, form); plane(0, colour); }
        else            { plane(0, colour); plane(1, form); }
        src << "DONE    BRA DONE\n";
        boot(src.str());
        ASSERT_TRUE(step_to("DONE"));
    }
};

TEST_F(Video, BothPlanesDrawTheExactPixelsInEitherOrder)
{
    // Bits 3 to 5 colour the set pixels and bits 0 to 2 the clear ones; a clear bit 6 adds 8 to
    // the first, a clear bit 7 to the second. So 0x07 gives 0 + 8 = 8 and 7 + 8 = 15.
    static const struct { const char *what; int offset, colour, form; int colours[8]; } CASES[] = {
        { "pastel pair",     0,    0x07, 0x80, { 8, 15, 15, 15, 15, 15, 15, 15 } },
        { "black on black",  41,   0xC7, 0xFF, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "red, green",      7999, 0xCA, 0xA5, { 1, 2, 1, 2, 2, 1, 2, 1 } },
        { "white on grey",   100,  0x78, 0x0F, { 8, 8, 8, 8, 7, 7, 7, 7 } },
        { "orange on blue",  3999, 0x3C | 0x80, 0x3C, { 4, 4, 15, 15, 15, 15, 4, 4 } },
    };
    // With two equal entries a wrong colour number could pass unseen.
    std::set<uint16_t> distinct(to7_palette, to7_palette + 16);
    ASSERT_EQ(distinct.size(), 16u);
    for (const auto &c : CASES) {
        for (bool form_first : { false, true }) {
            SCOPED_TRACE(testing::Message() << c.what << (form_first ? ", form first" : ", colour first"));
            SetUp();
            write_planes(c.offset, c.colour, c.form, form_first);
            int y = c.offset / 40, x0 = (c.offset % 40) * 8;
            for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++) {
                int x = i % TO7_SCREEN_W;
                bool inside = i / TO7_SCREEN_W == y && x >= x0 && x < x0 + 8;
                uint16_t want = inside ? to7_palette[c.colours[x - x0]] : UNTOUCHED;
                ASSERT_EQ(to7_frame_buffer[i], want) << "pixel " << x << "," << i / TO7_SCREEN_W;
            }
        }
    }
}

TEST_F(Video, BytesPastThePictureAreStoredButDrawNothing)
{
    // The picture takes 200 x 40 = 8000 bytes of each 8192-byte plane; these are the first byte
    // after it, one between and the last.
    for (int offset : { 8000, 8100, 8191 }) {
        SCOPED_TRACE(offset);
        SetUp();
        write_planes(offset, 0x12, 0x34, false);
        EXPECT_EQ(to7_mem.ram[0][offset], 0x12);
        EXPECT_EQ(to7_mem.ram[0][0x2000 + offset], 0x34);
        for (uint16_t pixel : to7_frame_buffer)
            ASSERT_EQ(pixel, UNTOUCHED);
    }
}

TEST_F(Video, PaletteFollowsTheColourTableThroughTheMapper)
{
    static const struct { int colour; uint8_t r, g, b; } CASES[] = {
        { 0, 0, 0, 0 }, { 1, 255, 0, 0 }, { 6, 0, 255, 255 }, { 8, 203, 203, 203 },
        { 9, 231, 147, 147 }, { 14, 203, 251, 251 }, { 15, 239, 203, 0 },
    };
    // Static, because a lambda turned into a plain function pointer cannot capture locals; the
    // counter is reset in case the test is repeated in one process.
    static uint8_t seen[16][3];
    static int calls;
    calls = 0;
    to7_set_rgb_mapper([](uint8_t r, uint8_t g, uint8_t b) -> uint16_t {
        seen[calls][0] = r; seen[calls][1] = g; seen[calls][2] = b;
        // The call number becomes the palette entry, so entry n equal to n proves the order of the
        // calls.
        return uint16_t(calls++);
    });
    to7_build_palette();
    ASSERT_EQ(calls, 16);
    for (const auto &c : CASES) {
        EXPECT_EQ(to7_palette[c.colour], c.colour);
        EXPECT_EQ(seen[c.colour][0], c.r) << c.colour;
        EXPECT_EQ(seen[c.colour][1], c.g) << c.colour;
        EXPECT_EQ(seen[c.colour][2], c.b) << c.colour;
    }
    to7_set_rgb_mapper(nullptr);                   // RGB565 when none is set
    to7_build_palette();
    EXPECT_EQ(to7_palette[7], 0xFFFF);
    EXPECT_EQ(to7_palette[1], 0xF800);
    EXPECT_EQ(to7_palette[15], ((239 >> 3) << 11) | ((203 >> 2) << 5));
}

// What the presenter is told: a write into either plane marks exactly the
// row it drew (whichever plane is mapped at the time), a byte past the
// picture marks none, and a state load, which rewrites the whole frame
// buffer, marks every row.
TEST_F(Video, WritesMarkTheirRowAndAStateLoadMarksThemAll)
{
    static const struct { int offset; int row; } CASES[] = {
        { 0, 0 }, { 39, 0 }, { 40, 1 }, { 4001, 100 }, { 7999, 199 }, { 8000, -1 },
    };
    for (const auto &c : CASES) {
        for (bool form_first : { false, true }) {
            SCOPED_TRACE(testing::Message() << "offset " << c.offset << (form_first ? ", form first" : ""));
            SetUp();
            std::memset(to7_rows_changed, 0, sizeof to7_rows_changed);
            write_planes(c.offset, 0x47, 0xA5, form_first);
            for (int y = 0; y < TO7_SCREEN_H; y++)
                ASSERT_EQ(to7_rows_changed[y] != 0, y == c.row) << "row " << y;
        }
    }
    std::vector<uint8_t> state(to7_snapshot_size());
    ASSERT_TRUE(to7_save_snapshot_memory(state.data(), state.size()));
    std::memset(to7_rows_changed, 0, sizeof to7_rows_changed);
    ASSERT_TRUE(to7_load_snapshot_memory(state.data(), state.size()));
    for (int y = 0; y < TO7_SCREEN_H; y++)
        ASSERT_NE(to7_rows_changed[y], 0) << "row " << y;
}

// The RGBA frame is for front-ends that draw in RGBA (the web page): each
// pixel in its colour's own 8-bit levels, whatever format the screen's
// mapper gave the 16-bit buffer, even one coarser than RGB565.
TEST_F(Video, TheRgbaFrameGivesEachColourItsOwnLevelsWhateverTheScreensFormat)
{
    const To7RgbMapper MAPPERS[] = {
        nullptr,
        [](uint8_t r, uint8_t g, uint8_t b) { return uint16_t((r >> 4) << 8 | (g >> 4) << 4 | b >> 4); },
    };
    std::vector<uint8_t> rgba(TO7_SCREEN_W * TO7_SCREEN_H * 4);
    for (To7RgbMapper mapper : MAPPERS) {
        SCOPED_TRACE(mapper ? "4 bits a channel" : "RGB565");
        to7_set_rgb_mapper(mapper);
        to7_build_palette();
        // Runs of seven pixels, each colour in turn, across line ends.
        auto colour_at = [](int i) { return (i / 7) % 16; };
        for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++)
            to7_frame_buffer[i] = to7_palette[colour_at(i)];
        to7_frame_rgba(rgba.data());
        for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++) {
            int32_t c = TO7_COLOR_TABLE[colour_at(i)];
            const uint8_t want[4] = { uint8_t(TO7_INTENSITY[c & 0xF]), uint8_t(TO7_INTENSITY[(c >> 4) & 0xF]),
                                      uint8_t(TO7_INTENSITY[(c >> 8) & 0xF]), 0xFF };
            ASSERT_EQ(std::vector<uint8_t>(rgba.begin() + 4 * i, rgba.begin() + 4 * i + 4),
                      std::vector<uint8_t>(want, want + 4)) << "pixel " << i;
        }
    }
    to7_set_rgb_mapper(nullptr);
    to7_build_palette();
}
