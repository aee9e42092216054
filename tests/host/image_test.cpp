// PNG: reading into 16-bit surfaces and loading as pictures for every
// colour type libpng can hand over, size limits checked from the header,
// damaged files that must fail (quickly, named, with the surface, the file
// descriptors and the old files untouched), writing and its temporary
// file, and the half-size thumbnail of the current picture.
#include "host/host.h"

#include "machine/to7.h"

#include "host_test_support.h"
#include "tests/support/hostile_files.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fills a surface before a read. Pixels that still hold it afterwards were not written.
constexpr uint16_t MARK = 0x1234;

// The colour and alpha of a pixel of a loaded picture, whatever its format.
struct Rgba { uint8_t r, g, b, a; };
// The pixel's bytes go into the low end of a zeroed 32-bit value, so 3-byte and 4-byte pixels take
// the same path. For a format without an alpha mask SDL_GetRGBA gives alpha 255.
Rgba picture_pixel(SDL_Surface *s, int x, int y)
{
    const uint8_t *p = static_cast<const uint8_t *>(s->pixels) + y * s->pitch
                     + x * s->format->BytesPerPixel;
    Uint32 value = 0;
    memcpy(&value, p, s->format->BytesPerPixel);   // little-endian host
    Rgba c;
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Builds a chunk as length, type, data and CRC, with both numbers big endian. The length counts
// the data alone, so 13 bytes of IHDR data become a chunk of 25 bytes.
std::vector<uint8_t> png_chunk(const char *type, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(data.size() >> shift));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, so the second call carries on from
    // the first one's result.
    uLong crc = crc32(crc32(0, reinterpret_cast<const Bytef *>(type), 4),
                      data.data(), uInt(data.size()));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(crc >> shift));
    return out;
}

// 62 bytes: a 32 x 32 RGB header, a pixel-size chunk, then an sRGB chunk
// cut after its type, where the file ends.
std::vector<uint8_t> cut_srgb_png()
{
    // The sizes add up to 8 for the signature, 25 for IHDR, 21 for pHYs and 8 for the cut chunk,
    // 62 in all.
    std::vector<uint8_t> file = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    for (const auto &chunk : { png_chunk("IHDR", { 0, 0, 0, 32, 0, 0, 0, 32, 8, 2, 0, 0, 0 }),
                               png_chunk("pHYs", { 0, 0, 11, 19, 0, 0, 11, 19, 1 }) })
        file.insert(file.end(), chunk.begin(), chunk.end());
    std::vector<uint8_t> srgb = png_chunk("sRGB", { 0 });
    // Eight bytes are the length and the type. The length still promises one byte of data, which
    // is where a reader runs into the end of the file.
    file.insert(file.end(), srgb.begin(), srgb.begin() + 8);
    return file;
}

// Gives each test a fresh 160 x 100 surface filled with MARK and a scratch directory of its own.
// Tests read pictures into the surface and then check which pixels changed.
class ImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come first, since the surface on the next line takes its format from the screen.
        host_test_start();
        thumb = make_screen_format_surface(THUMB_W, THUMB_H);
        ASSERT_NE(thumb, nullptr);
        fill_surface(thumb, MARK);
    }
    void TearDown() override { SDL_FreeSurface(thumb); }

    // Packs a colour by dropping low bits, without rounding: five bits of red and blue and six of
    // green stay. For 200, 100, 50 the fields hold 25, 25 and 6.
    uint16_t expect_pixel(uint8_t r, uint8_t g, uint8_t b) const
    {
        const SDL_PixelFormat *f = thumb->format;
        return uint16_t(((r >> 3) << f->Rshift) | ((g >> 2) << f->Gshift) | ((b >> 3) << f->Bshift));
    }
    // True when each pixel holds the value; after a refused read, surface_all(MARK) shows that not
    // even a first row was written.
    bool surface_all(uint16_t value) const
    {
        for (int y = 0; y < thumb->h; y++)
            for (int x = 0; x < thumb->w; x++)
                if (surface_pixel(thumb, x, y) != value)
                    return false;
        return true;
    }
    SDL_Surface *thumb = nullptr;
    TempDir dir;
};

// Goes from a PNG to the surface and back to a PNG, with the files written and read by the test
// helpers, so that a fault in the reader is not cancelled by the same fault in the writer.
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
        // Bytes run red, green, blue, so index 1 of each three is green and keeps six bits; the
        // other two keep five.
        uint8_t keep = i % 3 == 1 ? 0xFC : 0xF8;
        ASSERT_EQ(back.rgb[i], original.rgb[i] & keep) << "byte " << i;
    }
}

// A full five-bit field is written as 31 * 8 = 248 and a full six-bit field as 63 * 4 = 252. The
// writer shifts the fields up and does not stretch them to 255.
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
    // One column too many, one row too many, then both, so that each limit is tested by itself at
    // its edge.
    const int sizes[][2] = { { 161, 100 }, { 160, 101 }, { 400, 300 } };
    for (const auto &s : sizes) {
        ASSERT_TRUE(write_png_rgb(dir.file("big.png"), make_pattern(s[0], s[1], 2)));
        EXPECT_FALSE(image_read_png(thumb, dir.file("big.png").c_str())) << s[0] << "x" << s[1];
        EXPECT_TRUE(surface_all(MARK));
    }
}

// The picture is neither scaled nor centred, and the pixels to its right and below it keep what
// they held. A caller that wants them blank must clear the surface first.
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
    // Packed samples start at the high bits. In the 2-bit row 0x20 is 00 10 00 00, so the pixels
    // use palette entries 0 and 2; in the 1-bit row 0x40 is 0 then 1, and 1 must widen to 255. The
    // alpha rows include pixels with alpha 0 whose colours are still expected, since reading into
    // the surface drops alpha and does not blend.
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
        // Restores MARK after the previous case, so a pixel left over from it cannot pass for a
        // correct one.
        fill_surface(thumb, MARK);
        ASSERT_TRUE(write_png_raw(dir.file("c.png"), 2, 1, c.type, c.depth, c.row, c.palette));
        ASSERT_TRUE(image_read_png(thumb, dir.file("c.png").c_str()));
        for (int x = 0; x < 2; x++)
            EXPECT_EQ(surface_pixel(thumb, x, 0), expect_pixel(c.rgb[x][0], c.rgb[x][1], c.rgb[x][2])) << x;
        // The first pixel past the 2-pixel row: a row expanded to too many bytes would spill into
        // it.
        EXPECT_EQ(surface_pixel(thumb, 2, 0), MARK);

        // As a picture: the full colours, and the alpha where there is one.
        SDL_Surface *picture = image_load(dir.file("c.png").c_str());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->w, 2);
        EXPECT_EQ(picture->h, 1);
        bool alpha = c.type & PNG_COLOR_MASK_ALPHA;
        // A picture gets an alpha mask only when its colour type has an alpha channel, so opaque
        // pictures must come without one.
        EXPECT_EQ(picture->format->Amask != 0, alpha);
        for (int x = 0; x < 2; x++) {
            Rgba got = picture_pixel(picture, x, 0);
            EXPECT_EQ(got.r, c.rgb[x][0]) << x;
            EXPECT_EQ(got.g, c.rgb[x][1]) << x;
            EXPECT_EQ(got.b, c.rgb[x][2]) << x;
            int channels = c.type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 4;
            // Alpha is the last sample of each pixel. For the second pixel that is byte 2 * 1 + 1
            // = 3 in grey with alpha and byte 4 * 1 + 3 = 7 in RGB with alpha, both 0 here.
            EXPECT_EQ(got.a, alpha ? c.row[size_t(channels * x + channels - 1)] : 255) << x;
        }
        host_free_image(picture);
    }
}

// A file cut in the middle of its data can yield good rows before the error shows. The surface
// must stay as it was even then, so the reader may not copy rows into it until the whole picture
// has decoded.
TEST_F(ImageTest, DamagedFilesFailWithNothingTouchedOrLeftOpen)
{
    ASSERT_TRUE(write_png_rgb(dir.file("good.png"), make_pattern(100, 80, 4)));
    std::vector<uint8_t> good = file_bytes(dir.file("good.png"));
    // Makes sure that the cuts at 20 bytes and at half the size, and the range of the flips below,
    // lie inside the file.
    ASSERT_GT(good.size(), 200u);
    std::vector<uint8_t> flipped = good;
    // The signature and IHDR end at byte 33, so flips from byte 60 on leave the size and colour
    // type readable, and the damage is met later than the header checks.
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
    // Taken before the first bad file, so a single descriptor left open by any case shows as a
    // difference.
    int descriptors = open_descriptor_count();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        file_put(dir.file("bad.png"), c.bytes);
        EXPECT_FALSE(image_read_png(thumb, dir.file("bad.png").c_str()));
        EXPECT_TRUE(surface_all(MARK));
        EXPECT_EQ(open_descriptor_count(), descriptors);
        EXPECT_EQ(file_bytes(dir.file("bad.png")), c.bytes);
    }
    EXPECT_FALSE(image_read_png(thumb, dir.file("missing.png").c_str()));
    // And a good file still reads after all those failures.
    EXPECT_TRUE(image_read_png(thumb, dir.file("good.png").c_str()));
}

// Two kinds of failure come before the success: a surface the writer refuses and a folder that
// does not exist. The old three bytes must survive the refusal, and only the complete write may
// replace them.
TEST_F(ImageTest, WritingReplacesTheOldFileOnlyWhenComplete)
{
    std::string path = dir.file("shot.png");
    file_put(path, { 'o', 'l', 'd' });
    SDL_Surface *wide = make_screen_format_surface(600, 10);
    EXPECT_FALSE(image_write_png(wide, path.c_str())) << "wider than the row buffer";
    SDL_FreeSurface(wide);
    EXPECT_EQ(file_bytes(path), (std::vector<uint8_t>{ 'o', 'l', 'd' }));
    EXPECT_FALSE(image_write_png(thumb, dir.file("no/such/dir.png").c_str()));
    ASSERT_TRUE(image_write_png(thumb, path.c_str()));
    RgbImage back;
    ASSERT_TRUE(read_png_rgb(path, &back));
    EXPECT_EQ(back.w, 160);
    // Counts whatever is in the directory, so a temporary file under any name is noticed, from the
    // failed writes as well as the good one.
    int files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        files++;
    }
    EXPECT_EQ(files, 1) << "no temporary file left behind";
}

TEST_F(ImageTest, ThumbnailTakesEveryOtherPixelOfEveryOtherRow)
{
    // 13 is odd, so the 16-bit values do not repeat within 65536 pixels in a row. A sample taken
    // from a wrong place therefore gives a wrong value.
    for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++)
        to7_frame_buffer[i] = uint16_t(i * 13 + 5);
    ASSERT_TRUE(image_save_thumbnail(thumb, dir.file("t.png").c_str()));
    // Pixels are picked, not averaged: thumbnail pixel 1,1 is frame buffer entry 2 * 320 + 2 =
    // 642. The surface is checked first, then the file made from it.
    for (int y = 0; y < THUMB_H; y++)
        for (int x = 0; x < THUMB_W; x++)
            ASSERT_EQ(surface_pixel(thumb, x, y), to7_frame_buffer[2 * y * 320 + 2 * x]) << x << "," << y;
    SDL_Surface *check = make_screen_format_surface(THUMB_W, THUMB_H);
    ASSERT_TRUE(image_read_png(check, dir.file("t.png").c_str()));
    // Bits outside the three colour masks carry no colour and cannot come back from the PNG, so
    // they are left out of the comparison.
    uint16_t mask = uint16_t(check->format->Rmask | check->format->Gmask | check->format->Bmask);
    EXPECT_EQ(surface_pixel(check, 7, 9), surface_pixel(thumb, 7, 9) & mask);
    SDL_FreeSurface(check);
}

TEST_F(ImageTest, ImageLoadGivesNoSurfaceForMissingOrBadFiles)
{
    EXPECT_EQ(image_load(dir.file("none.png").c_str()), nullptr);
    file_put(dir.file("junk.png"), std::vector<uint8_t>(50, 7));
    EXPECT_EQ(image_load(dir.file("junk.png").c_str()), nullptr);
    RgbImage pattern = make_pattern(12, 7, 9);
    ASSERT_TRUE(write_png_rgb(dir.file("ok.png"), pattern));
    SDL_Surface *s = image_load(dir.file("ok.png").c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 12);
    EXPECT_EQ(s->h, 7);
    // The bottom right pixel depends on both the row length and the row count, so a wrong pitch or
    // a missing last row shows here.
    Rgba last = picture_pixel(s, 11, 6);
    EXPECT_EQ(last.r, pattern.at(11, 6)[0]);
    EXPECT_EQ(last.g, pattern.at(11, 6)[1]);
    EXPECT_EQ(last.b, pattern.at(11, 6)[2]);
    host_free_image(s);
}

// Each damaged picture is loaded in a child that must finish within
// seconds: a reader that loops on a damaged file fails the test instead
// of hanging it. The failure names the file in one short message.
TEST_F(ImageTest, DamagedPicturesFailQuicklyWithTheirName)
{
    ASSERT_TRUE(write_png_rgb(dir.file("good.png"), make_pattern(100, 80, 4)));
    std::vector<uint8_t> good = file_bytes(dir.file("good.png"));
    std::vector<uint8_t> flipped = good;
    for (size_t i = 60; i < good.size() - 20; i += 7)
        flipped[i] ^= 0x5A;
    struct Case { const char *name; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        { "cut sRGB chunk", cut_srgb_png() },
        { "truncated in the data", std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)) },
        { "corrupted data", flipped },
        { "not a PNG", std::vector<uint8_t>(300, 'x') },
        { "empty", {} },
    };
    // Guards the hand-built file: a change in png_chunk that moved the cut would turn this case
    // into another kind of damage.
    ASSERT_EQ(cases[0].bytes.size(), 62u);
    std::string errors = dir.file("errors.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("skin.png");
        file_put(path, c.bytes);
        // The child returns 0 when no surface came back, which is the wanted outcome. Its standard
        // error lands in the errors file, which is emptied at the start of each run.
        int status = run_in_child([&] {
            SDL_Surface *s = image_load(path.c_str());
            return s ? 1 : 0;
        }, errors, 5);
        EXPECT_EQ(status, 0) << "1: loaded, -1: stopped or crashed";
        // Checked before the file is read into memory, since a reader that loops may have filled
        // it up to the child's limit.
        ASSERT_LT(std::filesystem::file_size(errors), 200u);
        std::vector<uint8_t> said = file_bytes(errors);
        std::string text(said.begin(), said.end());
        EXPECT_NE(text.find(path), std::string::npos) << text;
        // Exactly one newline means one message. A second line, such as a warning passed on from
        // libpng, would fail here.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
    // A missing picture is no fault: nothing is said.
    int status = run_in_child([&] { return image_load(dir.file("none.png").c_str()) ? 1 : 0; }, errors, 5);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(file_bytes(errors).empty());
}

// 16000 x 16000 one-bit grey pixels compress into a small file; decoding
// them would take 256 MB. Both readers refuse the size in the header,
// before a row is allocated.
TEST_F(ImageTest, HugeDeclaredSizeIsRefusedFromTheHeader)
{
    constexpr int SIDE = 16000;
    std::string path = dir.file("huge.png");
    {
        // At one bit a pixel a row takes 2000 bytes, so the rows take 32,000,000. The inner scope
        // releases them before the children are forked, which keeps them out of the children's
        // memory figures.
        std::vector<uint8_t> rows(size_t(SIDE / 8) * SIDE, 0);
        ASSERT_TRUE(write_png_raw(path, SIDE, SIDE, PNG_COLOR_TYPE_GRAY, 1, rows));
    }
    ASSERT_LT(std::filesystem::file_size(path), 1024u * 1024u);
    std::string errors = dir.file("errors.txt");
    const struct { const char *name; std::function<bool()> read; } readers[] = {
        { "picture", [&] {
              SDL_Surface *s = image_load(path.c_str());
              host_free_image(s);
              return s != nullptr;
          } },
        { "thumbnail", [&] { return image_read_png(thumb, path.c_str()); } },
    };
    for (const auto &reader : readers) {
        SCOPED_TRACE(reader.name);
        int status = run_in_child([&] {
            // The peak is measured inside the child and does not fall again, so its growth shows
            // even memory that was freed before the reader returned.
            long before = peak_memory_kb();
            if (reader.read())
                return 1;
            // The figures are in KB, so the allowance is 16 MB: room for libpng's own buffers, yet
            // far below the decoded picture.
            return peak_memory_kb() - before > 16 * 1024 ? 2 : 0;
        }, errors, 10);
        EXPECT_EQ(status, 0) << "1: read, 2: memory taken, -1: stopped or crashed";
        EXPECT_TRUE(surface_all(MARK));
    }
}

// A FIFO, a device, a directory, a link loop or a 2 GB sparse file in
// place of a picture: both readers refuse it within a second and say why
// (a missing file says nothing), and the shipped pictures a menu draws
// from never hang it. Each read runs in a child that is killed when its
// second is up, so a reader that blocks fails here instead of hanging
// the suite.
TEST_F(ImageTest, HostileFilesInPlaceOfAPictureAreRefusedAtOnce)
{
    std::string errors = dir.file("errors.txt");
    // Runs one read in a child with a limit of 1000 ms, checks that it was refused in time, and
    // returns what the child wrote to standard error.
    auto refused = [&](const std::function<bool()> &read) {
        double seconds = 0;
        int status = bounded_call([&] {
            // Opening with "w" empties the file, so the text returned belongs to this read alone.
            // Status 3 keeps a failed redirection apart from a picture that was read.
            if (!freopen(errors.c_str(), "w", stderr))
                return 3;
            bool got = read();
            fflush(stderr);         // the child ends with _exit
            return got ? 1 : 0;
        }, 1000, &seconds);
        EXPECT_EQ(status, 0) << "1: read, -1: it hangs";
        EXPECT_LT(seconds, 1.0);
        std::vector<uint8_t> said = file_bytes(errors);
        return std::string(said.begin(), said.end());
    };
    std::vector<HostileFile> files = hostile_files(dir.path(), ".png");
    // Keeps the loop below from passing with fewer kinds of file than expected.
    ASSERT_EQ(files.size(), 5u);
    for (const HostileFile &f : files) {
        SCOPED_TRACE(f.what);
        std::string said = refused([&] {
            SDL_Surface *s = image_load(f.path.c_str());
            host_free_image(s);
            return s != nullptr;
        });
        // The message must hold the path and the reason for this kind of file, not just some error
        // text.
        EXPECT_NE(said.find(f.path + ": " + hostile_file_reason(f.what)), std::string::npos) << said;
        refused([&] { return image_read_png(thumb, f.path.c_str()); });
        EXPECT_TRUE(surface_all(MARK));
    }

    // The menu and help backgrounds and the empty slot's thumbnail, each
    // a FIFO in the program's folder.
    TempDir program;
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang until the child is killed.
    for (const char *name : { "background.png", "thumb.png", "help.png" })
        ASSERT_EQ(mkfifo(program.file(name).c_str(), 0600), 0) << name;
    // The pictures are looked up by relative names, so the scratch folder has to be the working
    // directory before the child is forked.
    WorkingDir in(program.path());
    std::string said = refused([] {
        host_forget_images();
        host_draw_menu_background();
        host_draw_help_background();
        // Only the thumbnail has a result to look at. That the two backgrounds were tried and
        // refused shows in the messages checked below.
        return empty_thumb != nullptr;
    });
    for (const char *name : { "background.png", "thumb.png", "help.png" })
        EXPECT_NE(said.find(std::string(name) + ": not a regular file"), std::string::npos) << said;
}

}  // namespace
