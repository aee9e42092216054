// PNG: reading into 16-bit surfaces for every colour type libpng can
// hand over, size limits, damaged files that must fail with the surface,
// the file descriptors and the old files untouched, writing and its
// temporary file, and the half-size thumbnail of the current picture.
#include "host/host.h"

#include "machine/to7.h"

#include "host_test_support.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <filesystem>
#include <vector>

namespace {

constexpr uint16_t MARK = 0x1234;

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_test_start();
        thumb = make_screen_format_surface(THUMB_W, THUMB_H);
        ASSERT_NE(thumb, nullptr);
        fill_surface(thumb, MARK);
    }
    void TearDown() override { SDL_FreeSurface(thumb); }

    uint16_t expect_pixel(uint8_t r, uint8_t g, uint8_t b) const
    {
        const SDL_PixelFormat *f = thumb->format;
        return uint16_t(((r >> 3) << f->Rshift) | ((g >> 2) << f->Gshift) | ((b >> 3) << f->Bshift));
    }
    bool surface_all(uint16_t value) const
    {
        for (int y = 0; y < thumb->h; y++)
            for (int x = 0; x < thumb->w; x++)
                if (surface_pixel(thumb, x, y) != value)
                    return false;
        return true;
    }
    SDL_Surface *thumb = nullptr;
    ScratchDir dir;
};

TEST_F(ImageTest, RoundTripLosesOnlyTheLowBits)
{
    RgbImage original = make_pattern(160, 100, 1);
    ASSERT_TRUE(write_png_rgb(dir.file("in.png"), original));
    ASSERT_TRUE(image_read_png(thumb, dir.file("in.png").c_str()));
    ASSERT_TRUE(image_write_png(thumb, dir.file("out.png").c_str()));
    RgbImage back;
    ASSERT_TRUE(read_png_rgb(dir.file("out.png"), &back));
    ASSERT_EQ(back.w, 160);
    ASSERT_EQ(back.h, 100);
    for (size_t i = 0; i < original.rgb.size(); i++) {
        uint8_t keep = i % 3 == 1 ? 0xFC : 0xF8;
        ASSERT_EQ(back.rgb[i], original.rgb[i] & keep) << "byte " << i;
    }
}

TEST_F(ImageTest, ScreenWhiteIsWrittenWithItsLowBitsClear)
{
    fill_surface(thumb, host_map_rgb(255, 255, 255));
    ASSERT_TRUE(image_write_png(thumb, dir.file("white.png").c_str()));
    RgbImage back;
    ASSERT_TRUE(read_png_rgb(dir.file("white.png"), &back));
    EXPECT_EQ(back.at(0, 0)[0], 248);
    EXPECT_EQ(back.at(0, 0)[1], 252);
    EXPECT_EQ(back.at(0, 0)[2], 248);
}

TEST_F(ImageTest, TooLargeIsRefusedWhole)
{
    const int sizes[][2] = { { 161, 100 }, { 160, 101 }, { 400, 300 } };
    for (const auto &s : sizes) {
        ASSERT_TRUE(write_png_rgb(dir.file("big.png"), make_pattern(s[0], s[1], 2)));
        EXPECT_FALSE(image_read_png(thumb, dir.file("big.png").c_str())) << s[0] << "x" << s[1];
        EXPECT_TRUE(surface_all(MARK));
    }
}

TEST_F(ImageTest, SmallerImageFillsTheTopLeftOnly)
{
    RgbImage quarter = make_pattern(80, 50, 3);
    ASSERT_TRUE(write_png_rgb(dir.file("q.png"), quarter));
    ASSERT_TRUE(image_read_png(thumb, dir.file("q.png").c_str()));
    for (int y = 0; y < THUMB_H; y++)
        for (int x = 0; x < THUMB_W; x++) {
            if (x < 80 && y < 50) {
                const uint8_t *p = quarter.at(x, y);
                ASSERT_EQ(surface_pixel(thumb, x, y), expect_pixel(p[0], p[1], p[2])) << x << "," << y;
            } else {
                ASSERT_EQ(surface_pixel(thumb, x, y), MARK) << x << "," << y;
            }
        }
}

TEST_F(ImageTest, EveryColourTypeReadsAsItsColours)
{
    // One 2 x 1 image per colour type and depth; the second pixel of each
    // expected pair is the one that tells the types apart.
    struct Case {
        const char *name; int type; int depth;
        std::vector<uint8_t> row; std::vector<uint8_t> palette;
        uint8_t rgb[2][3];
    };
    const Case cases[] = {
        { "palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8, { 0, 2 }, { 10, 20, 30, 0, 0, 0, 200, 100, 50 },
          { { 10, 20, 30 }, { 200, 100, 50 } } },
        { "palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2, { 0x20 }, { 1, 2, 3, 4, 5, 6, 250, 128, 8 },
          { { 1, 2, 3 }, { 250, 128, 8 } } },
        { "gray 8-bit", PNG_COLOR_TYPE_GRAY, 8, { 0, 180 }, {}, { { 0, 0, 0 }, { 180, 180, 180 } } },
        { "gray 1-bit", PNG_COLOR_TYPE_GRAY, 1, { 0x40 }, {}, { { 0, 0, 0 }, { 255, 255, 255 } } },
        { "gray alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, { 90, 255, 30, 0 }, {},
          { { 90, 90, 90 }, { 30, 30, 30 } } },
        { "rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, { 0xFF, 0, 0x80, 0, 0x10, 0, 0, 0, 0x44, 0, 0xEE, 0 }, {},
          { { 255, 128, 16 }, { 0, 68, 238 } } },
        { "rgb alpha", PNG_COLOR_TYPE_RGB_ALPHA, 8, { 1, 2, 3, 4, 100, 150, 200, 0 }, {},
          { { 1, 2, 3 }, { 100, 150, 200 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fill_surface(thumb, MARK);
        ASSERT_TRUE(write_png_raw(dir.file("c.png"), 2, 1, c.type, c.depth, c.row, c.palette));
        ASSERT_TRUE(image_read_png(thumb, dir.file("c.png").c_str()));
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(surface_pixel(thumb, x, 0), expect_pixel(c.rgb[x][0], c.rgb[x][1], c.rgb[x][2])) << x;
        EXPECT_EQ(surface_pixel(thumb, 2, 0), MARK);
    }
}

TEST_F(ImageTest, DamagedFilesFailWithNothingTouchedOrLeftOpen)
{
    ASSERT_TRUE(write_png_rgb(dir.file("good.png"), make_pattern(100, 80, 4)));
    std::vector<uint8_t> good = read_file(dir.file("good.png"));
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> flipped = good;
    for (size_t i = 60; i < good.size() - 20; i += 7)
        flipped[i] ^= 0x5A;
    struct Case { const char *name; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        { "truncated in the data", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)) },
        { "truncated in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20) },
        { "signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8) },
        { "corrupted data", flipped },
        { "not a PNG", std::vector<uint8_t>(300, 'x') },
        { "empty", {} },
        { "seven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 7) },
    };
    int descriptors = open_descriptor_count();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("bad.png"), c.bytes);
        EXPECT_FALSE(image_read_png(thumb, dir.file("bad.png").c_str()));
        EXPECT_TRUE(surface_all(MARK));
        EXPECT_EQ(open_descriptor_count(), descriptors);
        EXPECT_EQ(read_file(dir.file("bad.png")), c.bytes);
    }
    EXPECT_FALSE(image_read_png(thumb, dir.file("missing.png").c_str()));
    // And a good file still reads after all those failures.
    EXPECT_TRUE(image_read_png(thumb, dir.file("good.png").c_str()));
}

TEST_F(ImageTest, WritingReplacesTheOldFileOnlyWhenComplete)
{
    std::string path = dir.file("shot.png");
    write_file(path, { 'o', 'l', 'd' });
    SDL_Surface *wide = make_screen_format_surface(600, 10);
    EXPECT_FALSE(image_write_png(wide, path.c_str())) << "wider than the row buffer";
    SDL_FreeSurface(wide);
    EXPECT_EQ(read_file(path), (std::vector<uint8_t>{ 'o', 'l', 'd' }));
    EXPECT_FALSE(image_write_png(thumb, dir.file("no/such/dir.png").c_str()));
    ASSERT_TRUE(image_write_png(thumb, path.c_str()));
    RgbImage back;
    ASSERT_TRUE(read_png_rgb(path, &back));
    EXPECT_EQ(back.w, 160);
    int files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        files++;
    }
    EXPECT_EQ(files, 1) << "no temporary file left behind";
}

TEST_F(ImageTest, ThumbnailTakesEveryOtherPixelOfEveryOtherRow)
{
    for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++)
        to7_frame_buffer[i] = uint16_t(i * 13 + 5);
    ASSERT_TRUE(image_save_thumbnail(thumb, dir.file("t.png").c_str()));
    for (int y = 0; y < THUMB_H; y++)
        for (int x = 0; x < THUMB_W; x++)
            ASSERT_EQ(surface_pixel(thumb, x, y), to7_frame_buffer[2 * y * 320 + 2 * x]) << x << "," << y;
    SDL_Surface *check = make_screen_format_surface(THUMB_W, THUMB_H);
    ASSERT_TRUE(image_read_png(check, dir.file("t.png").c_str()));
    uint16_t mask = uint16_t(check->format->Rmask | check->format->Gmask | check->format->Bmask);
    EXPECT_EQ(surface_pixel(check, 7, 9), surface_pixel(thumb, 7, 9) & mask);
    SDL_FreeSurface(check);
}

TEST_F(ImageTest, ImageLoadGivesNoSurfaceForMissingOrBadFiles)
{
    EXPECT_EQ(image_load(dir.file("none.png").c_str()), nullptr);
    write_file(dir.file("junk.png"), std::vector<uint8_t>(50, 7));
    EXPECT_EQ(image_load(dir.file("junk.png").c_str()), nullptr);
    ASSERT_TRUE(write_png_rgb(dir.file("ok.png"), make_pattern(12, 7, 9)));
    SDL_Surface *s = image_load(dir.file("ok.png").c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 12);
    host_free_image(s);
}

}  // namespace
