// Shipped images: every skin the build paints has its twelve images at the
// sizes the keyboard blits, and each highlight tile fits the picture it is
// drawn over: outside its own cell it shows exactly the pixels under it.
// The menu background stays plain where the settings menu puts its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "tests/support/png_file.h"

namespace {

// Tile pixels within this distance of the tile's centre belong to the
// highlighted cell (41 pixels and its 2-pixel glow).
constexpr int CELL_REACH = 22;

TEST(SkinsTest, HighlightTilesFitThePictures)
{
    for (const char *skin : { "default", "paper" }) {
        std::string dir = std::string(TO7_DIST_DIR) + "/graphics/" + skin + "/";
        for (int page = 0; page < VKBD_PAGES; page++) {
            SCOPED_TRACE(dir + VKBD_IMAGE_FILES[3 * page]);
            RgbImage plain, off_centre, tiles;
            ASSERT_TRUE(read_png_rgb(dir + VKBD_IMAGE_FILES[3 * page], &plain));
            ASSERT_TRUE(read_png_rgb(dir + VKBD_IMAGE_FILES[3 * page + 1], &off_centre));
            ASSERT_TRUE(read_png_rgb(dir + VKBD_IMAGE_FILES[3 * page + 2], &tiles));
            ASSERT_EQ(plain.w, VKBD_SIZE);
            ASSERT_EQ(plain.h, VKBD_SIZE);
            ASSERT_EQ(off_centre.w, VKBD_SIZE);
            ASSERT_EQ(tiles.w, 3 * VKBD_TILE);
            ASSERT_EQ(tiles.h, 3 * VKBD_TILE);
            for (int row = 0; row < 3; row++) {
                for (int col = 0; col < 3; col++) {
                    const RgbImage &under = col == 1 && row == 1 ? plain : off_centre;
                    int outside_diff = 0, inside_diff = 0;
                    for (int y = 0; y < VKBD_TILE; y++) {
                        for (int x = 0; x < VKBD_TILE; x++) {
                            bool diff = tiles.rgb_at(VKBD_TILE * col + x, VKBD_TILE * row + y) !=
                                        under.rgb_at(VKBD_STEP * col + x, VKBD_STEP * row + y);
                            bool inside = abs(x - VKBD_TILE / 2) <= CELL_REACH &&
                                          abs(y - VKBD_TILE / 2) <= CELL_REACH;
                            (inside ? inside_diff : outside_diff) += diff;
                        }
                    }
                    EXPECT_EQ(outside_diff, 0) << "cell " << col << "," << row;
                    EXPECT_GT(inside_diff, 41 * 41 / 2) << "cell " << col << "," << row;
                }
            }
        }
    }
}

// The settings menu draws its values from x 140 on rows 5 to 124 over the
// same background as the main menu; anything painted there (a frame for
// the main menu's thumbnail, say) would cut through them. Along each row
// the plain gradient only varies by its dithering.
TEST(SkinsTest, MenuBackgroundIsPlainUnderTheSettingsValues)
{
    RgbImage background;
    ASSERT_TRUE(read_png_rgb(std::string(TO7_DIST_DIR) + "/background.png", &background));
    ASSERT_EQ(background.w, 320);
    ASSERT_EQ(background.h, 240);
    auto channel_gap = [](uint32_t a, uint32_t b) {
        int gap = 0;
        for (int shift = 0; shift < 24; shift += 8)
            gap = std::max(gap, abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
        return gap;
    };
    for (int y = 5; y < 125; y++) {
        uint32_t left = background.rgb_at(120, y);
        for (int x = 120; x < 320; x++)
            ASSERT_LE(channel_gap(background.rgb_at(x, y), left), 12) << "at " << x << "," << y;
    }
}

}  // namespace
