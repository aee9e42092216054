// Virtual keyboard: the selection rules, the tables behind it, the hold
// and gap rhythm in play, the drawing geometry and the choice and loading
// of skins.
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "tests/controls/controls_fakes.h"

namespace {

class VkbdTest : public ControlsTest {
protected:
    static void make_skin(const std::string &name, const char *missing = nullptr)
    {
        std::filesystem::create_directories("graphics/" + name);
        for (const char *file : VKBD_IMAGE_FILES) {
            if (missing == nullptr || strcmp(file, missing) != 0)
                write_file("graphics/" + name + "/" + file, "png");
        }
    }
};

struct SelectCase {
    const char *what;
    int page;               // vkbd_page before the call
    uint32_t buttons;
    int code;
};

const SelectCase SELECT_CASES[] = {
    { "centre and A gives N",             0, PAD_A,                              'N' },
    { "up-left and X gives a comma",      0, PAD_UP | PAD_LEFT | PAD_X,          ',' },
    { "down-right and A gives Z",         0, PAD_DOWN | PAD_RIGHT | PAD_A,       'Z' },
    { "right alone and Y gives O",        0, PAD_RIGHT | PAD_Y,                  'O' },
    { "up and B gives E",                 0, PAD_UP | PAD_B,                     'E' },
    { "left and right together: centre",  0, PAD_LEFT | PAD_RIGHT | PAD_B,       ' ' },
    { "X and A together pick X",          0, PAD_X | PAD_A,                      0x04 },
    { "Y beats B and A",                  0, PAD_Y | PAD_B | PAD_A,              'M' },
    { "letters shifted, up-left X",       0, PAD_RTRIGGER | PAD_UP | PAD_LEFT | PAD_X, '^' },
    { "numbers shifted, up-left Y",       1, PAD_RTRIGGER | PAD_UP | PAD_LEFT | PAD_Y, '(' },
    { "numbers, up-right X is 0x03",      1, PAD_UP | PAD_RIGHT | PAD_X,         0x03 },
    { "numbers, down-left B is none",     1, PAD_DOWN | PAD_LEFT | PAD_B,        0 },
    { "numbers, down-right B is 0",       1, PAD_DOWN | PAD_RIGHT | PAD_B,       '0' },
    { "numbers shifted, down B is ACCENT", 1, PAD_RTRIGGER | PAD_DOWN | PAD_B,   0x0F },
    { "SELECT",                           0, PAD_SELECT,                         VKBD_SELECT },
    { "START",                            0, PAD_START,                          VKBD_START },
    { "d-pad alone",                      0, PAD_UP,                             VKBD_NOTHING },
};

TEST_F(VkbdTest, SelectionPicksTheCellAndPosition)
{
    for (const SelectCase &c : SELECT_CASES) {
        SCOPED_TRACE(c.what);
        vkbd_restart();
        vkbd_page = c.page;
        EXPECT_EQ(vkbd_select(c.buttons), c.code);
    }
}

TEST_F(VkbdTest, OneCodePerPress)
{
    EXPECT_EQ(vkbd_select(PAD_X), 0x04);
    EXPECT_EQ(vkbd_select(PAD_X), 0);               // still held
    EXPECT_EQ(vkbd_select(PAD_X | PAD_UP), 0);      // moving while held
    EXPECT_EQ(vkbd_select(PAD_UP), 0);              // released, d-pad held
    EXPECT_EQ(vkbd_select(PAD_UP | PAD_X), '.');
    EXPECT_EQ(vkbd_cursor_x, 1);
    EXPECT_EQ(vkbd_cursor_y, 0);
}

TEST_F(VkbdTest, LTriggerTogglesThePageOncePerPress)
{
    EXPECT_EQ(vkbd_select(PAD_LTRIGGER), 0);
    EXPECT_EQ(vkbd_page, 1);
    vkbd_select(PAD_LTRIGGER);
    EXPECT_EQ(vkbd_page, 1);
    vkbd_select(0);
    vkbd_select(PAD_LTRIGGER);
    EXPECT_EQ(vkbd_page, 0);
    vkbd_select(0);
    EXPECT_EQ(vkbd_select(PAD_LTRIGGER | PAD_A), 'N');  // a face button wins
    EXPECT_EQ(vkbd_page, 0);
    // RTRIGGER held between picks is not a new action.
    vkbd_select(0);
    vkbd_select(PAD_RTRIGGER);
    EXPECT_EQ(vkbd_shift, 1);
    EXPECT_EQ(vkbd_select(PAD_RTRIGGER | PAD_UP | PAD_LEFT | PAD_X), '^');
}

// Every character the pages show, with a key, presses the key of that
// name; the four cursor rows are never reached from a character.
TEST_F(VkbdTest, CharacterTableAgreesWithTheKeyNames)
{
    for (const To7CharKey &e : TO7_CHAR_KEYS) {
        if (e.code > ' ' && e.code < 0x7F) {
            EXPECT_EQ(std::string(1, (char)e.code), KEY_NAMES[e.key]) << (char)e.code;
        }
    }
    struct { int code; int key; } cases[] = {
        { ' ', 66 }, { 0x04, 69 }, { 0x06, 35 }, { 0x07, 38 }, { 0x08, 39 }, { '\t', 67 },
        { '\n', 36 }, { 0x0B, 37 }, { 0x0C, 68 }, { '\r', 70 }, { 0x0E, 71 }, { 0x0F, 12 },
        { 'a', -1 }, { '_', -1 }, { '[', -1 }, { '|', -1 }, { '~', -1 }, { 0x03, -1 },
        { 0, -1 }, { -1, -1 }, { 0xFF, -1 },
    };
    for (auto &c : cases)
        EXPECT_EQ(to7_char_key(c.code), c.key) << "code " << c.code;
    // Every character drawn on a page is either typed or one of the few
    // the TO7/70 has no key for, drawn dimmed; the backquote, which no
    // key types, is not drawn at all.
    const std::string no_key = "_[]{}\\~|\x03";
    for (auto &page : VKBD_LAYOUT) {
        for (auto &cell : page) {
            for (signed char code : cell) {
                if (code >= 'A' && code <= 'Z') {
                    EXPECT_EQ(to7_char_key(code), 40 + code - 'A');
                }
                if (code != VKBD_NO_CODE && no_key.find(char(code)) == std::string::npos) {
                    EXPECT_GE(to7_char_key(code), 0) << "code " << int(code) << " types nothing";
                }
                EXPECT_NE(code, '`');
            }
        }
    }
}

TEST_F(VkbdTest, OffsetsOfTheThreeScreens)
{
    make_skin("default");
    vkbd_load_skin();
    vkbd_set_screen(HostScreen);
    struct { int dx, dy, x, y; } cases[] = {
        { -10, -65, 160, 25 }, { -10, -50, 160, 40 }, { 0, -90, 170, 0 }, { 0, 0, 170, 90 },
    };
    for (auto &c : cases) {
        fakes.blits.clear();
        vkbd_set_offset(c.dx, c.dy);
        vkbd_draw();
        ASSERT_EQ(fakes.blits.size(), 2u);
        EXPECT_EQ(fakes.blits[0].dx, c.x);
        EXPECT_EQ(fakes.blits[0].dy, c.y);
    }
}

struct DrawCase {
    int page, shift;
    uint32_t buttons;
    const char *picture;
    const char *tiles;
    int column, row;
};

const DrawCase DRAW_CASES[] = {
    { 0, 0, 0,                         "keys.png",     "keys_s.png",   1, 1 },
    { 0, 0, PAD_UP | PAD_LEFT,         "keys_t.png",   "keys_s.png",   0, 0 },
    { 0, 1, PAD_DOWN | PAD_RIGHT,      "keys_c_t.png", "keys_s_c.png", 2, 2 },
    { 0, 1, 0,                         "keys_c.png",   "keys_s_c.png", 1, 1 },
    { 1, 0, PAD_DOWN,                  "nums_t.png",   "nums_s.png",   1, 2 },
    { 1, 1, PAD_RIGHT,                 "nums_c_t.png", "nums_s_c.png", 2, 1 },
};

TEST_F(VkbdTest, DrawBlitsThePictureAndTheHighlightTile)
{
    make_skin("default");
    vkbd_load_skin();
    vkbd_set_screen(HostScreen);
    for (const DrawCase &c : DRAW_CASES) {
        SCOPED_TRACE(c.picture);
        vkbd_page = c.page;
        vkbd_select(c.buttons | (c.shift ? (uint32_t)PAD_RTRIGGER : 0u));
        vkbd_set_offset(-10, -65);
        fakes.blits.clear();
        vkbd_draw();
        ASSERT_EQ(fakes.blits.size(), 2u);
        const BlitRecord &pic = fakes.blits[0], &tile = fakes.blits[1];
        EXPECT_EQ(pic.image, c.picture);
        EXPECT_EQ(pic.w, -1);
        EXPECT_EQ(tile.image, c.tiles);
        EXPECT_EQ(tile.sx, 64 * c.column);
        EXPECT_EQ(tile.sy, 64 * c.row);
        EXPECT_EQ(tile.w, 64);
        EXPECT_EQ(tile.h, 64);
        EXPECT_EQ(tile.dx, 160 + 43 * c.column);
        EXPECT_EQ(tile.dy, 25 + 43 * c.row);
    }
}

// In play a picked letter is held 15 frames (300 ms); the next selection
// is read 8 frames (160 ms) after the release (seen by the cursor
// following the d-pad, which only a selection does).
TEST_F(VkbdTest, PlayHoldsAKeyThenWaits)
{
    make_skin("default");
    vkbd_load_skin();
    vkbd_set_screen(HostScreen);
    leave_startup();
    button(PAD_START, true);
    frames(1);
    ASSERT_TRUE(vkbd_active);
    EXPECT_EQ(fakes.release_all, 1);
    button(PAD_START, false);
    frames(10);
    ASSERT_TRUE(vkbd_active) << "the START that opened it must not close it";

    // The frame presentation draws it where play puts it.
    fakes.blits.clear();
    fakes.overlay->draw_keyboard();
    ASSERT_EQ(fakes.blits.size(), 2u);
    EXPECT_EQ(fakes.blits[0].dx, 160);
    EXPECT_EQ(fakes.blits[0].dy, 25);

    button(PAD_A, true);                        // 'N' on the letters page
    ASSERT_TRUE(frames_until([] { return events_of(53).size() == 1; }, 20));
    uint32_t pressed = vtime_now();
    button(PAD_A, false);
    button(PAD_LEFT, true);
    ASSERT_TRUE(frames_until([] { return events_of(53).size() == 2; }, 30));
    uint32_t released = vtime_now();
    EXPECT_EQ(released - pressed, 300u);        // 15 frames of 20 ms
    EXPECT_EQ(events_of(53)[1].pressed, 0);
    ASSERT_TRUE(frames_until([] { return vkbd_cursor_x == 0; }, 30));
    EXPECT_EQ(vtime_now() - released, 160u);    // 8 frames

    button(PAD_A, true);                        // left cell, A: 'L'
    ASSERT_TRUE(frames_until([] { return events_of(51).size() == 1; }, 30));
    EXPECT_EQ(vtime_now() - released, 320u);
    EXPECT_EQ(fakes.keys.size(), 3u);
}

// The buttons are sampled every 160 ms; a tap of one frame right after a
// sample is over before the next one, and is typed all the same, with the
// d-pad as it was during the tap.
TEST_F(VkbdTest, PlayTypesATapShorterThanTheSamplingGap)
{
    leave_startup();
    button(PAD_START, true);
    button(PAD_START, false);
    frames(12);
    ASSERT_TRUE(vkbd_active);
    const struct { uint32_t dpad, face; int key; } taps[] = {
        { 0,        PAD_A, 53 },                // 'N'
        { PAD_LEFT, PAD_A, 51 },                // 'L'
    };
    for (const auto &tap : taps) {
        SCOPED_TRACE(tap.key);
        frames(20);                             // past the hold and the gap
        uint32_t sampled = kbd_key_timer_frame;
        ASSERT_TRUE(frames_until([sampled] { return kbd_key_timer_frame != sampled; }, 20));
        if (tap.dpad) button(tap.dpad, true);
        button(tap.face, true);
        frames(1);
        button(tap.face, false);
        if (tap.dpad) button(tap.dpad, false);
        frames(2);
        ASSERT_TRUE(frames_until([&] { return events_of(tap.key).size() == 2; }, 40));
        EXPECT_EQ(events_of(tap.key)[0].pressed, 1);
        EXPECT_EQ(events_of(tap.key)[1].pressed, 0);
    }
    EXPECT_EQ(fakes.keys.size(), 4u) << "each tap typed once";
}

// Ten taps of A at four a second come faster than picks are typed (23
// frames each): they wait their turn and all ten are typed, in order.
TEST_F(VkbdTest, PlayTypesEveryQueuedTap)
{
    leave_startup();
    button(PAD_START, true);
    button(PAD_START, false);
    frames(12);
    ASSERT_TRUE(vkbd_active);
    for (int tap = 0; tap < 10; tap++) {
        button(PAD_A, true);
        frames(1);
        button(PAD_A, false);
        frames(tap % 2 ? 12 : 11);              // 12.5 frames apart: 250 ms
    }
    ASSERT_TRUE(frames_until([] { return events_of(53).size() == 20; }, 400));
    std::vector<KeyEventRecord> n = events_of(53);
    for (size_t i = 0; i < n.size(); i++)
        EXPECT_EQ(n[i].pressed, i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(fakes.keys.size(), 20u) << "ten N, nothing else";
    frames(100);
    EXPECT_EQ(fakes.keys.size(), 20u) << "and no eleventh";
}

// Holds and gaps are counted in frames, so a pick made with the clock
// standing still (the limiter off on a fast machine) is held 15 frames
// and typed once.
TEST_F(VkbdTest, PlayHoldsAreCountedInFramesNotOnTheClock)
{
    leave_startup();
    button(PAD_START, true);
    button(PAD_START, false);
    frames(12);
    ASSERT_TRUE(vkbd_active);
    button(PAD_A, true);
    button(PAD_A, false);
    for (int i = 0; i < 100; i++) {
        fakes.frame++;
        kbd_frame_step();                       // no time passes at all
    }
    std::vector<KeyEventRecord> n = events_of(53);
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[1].frame - n[0].frame, int(VKBD_HOLD_FRAMES));
}

TEST_F(VkbdTest, PlayTypesNothingForACodeWithoutKey)
{
    leave_startup();
    vkbd_page = 1;
    button(PAD_START, true);
    button(PAD_START, false);
    frames(12);
    ASSERT_TRUE(vkbd_active);
    button(PAD_UP, true);
    button(PAD_RIGHT, true);
    button(PAD_X, true);                        // 0x03
    frames(30);
    EXPECT_EQ(vkbd_prev_buttons, PAD_X);        // it was picked
    EXPECT_TRUE(fakes.keys.empty());
    EXPECT_FALSE(vkbd_key_down);
}

// A button held when the keyboard opens is released in the machine, and
// letting it go after the keyboard closes does not press it again.
TEST_F(VkbdTest, PlayLeavesWithStart)
{
    leave_startup();
    button(PAD_A, true);
    frames(1);                                  // RETURN down in play
    button(PAD_START, true);
    frames(1);
    ASSERT_TRUE(vkbd_active);
    EXPECT_EQ(fakes.release_all, 1);
    button(PAD_START, false);
    button(PAD_A, false);
    frames(20);
    EXPECT_TRUE(events_of(53).empty()) << "A was held when the keyboard opened";

    button(PAD_START, true);
    ASSERT_TRUE(frames_until([] { return !vkbd_active; }, 20));
    frames(3);
    std::vector<KeyEventRecord> ret = events_of(67);
    ASSERT_EQ(ret.size(), 2u);
    EXPECT_EQ(ret[0].pressed, 1);
    EXPECT_EQ(ret[1].pressed, 0);
    EXPECT_EQ(fakes.keys.size(), 2u);
    EXPECT_EQ(fakes.menu_main, 0);
}

TEST_F(VkbdTest, PlayLeavesWithSelectThroughTheMenu)
{
    leave_startup();
    button(PAD_START, true);
    button(PAD_START, false);
    frames(12);
    ASSERT_TRUE(vkbd_active);
    int releases = fakes.release_all;
    button(PAD_SELECT, true);
    ASSERT_TRUE(frames_until([] { return fakes.menu_main == 1; }, 20));
    EXPECT_FALSE(vkbd_active);
    EXPECT_EQ(fakes.release_all, releases + 1);
    frames(3);                                  // play again: SELECT's release does nothing
    EXPECT_EQ(fakes.menu_main, 1);
    EXPECT_TRUE(fakes.keys.empty());
}

TEST_F(VkbdTest, SkinNamedDefaultInCapitalsIsChosen)
{
    make_skin("Classic");
    make_skin("Default");
    make_skin("zeta");
    make_skin(".hidden");
    write_file("graphics/afile", "x");
    EXPECT_TRUE(vkbd_load_skin());
    ASSERT_EQ(vkbd_skin_max, 2);
    EXPECT_STREQ(vkbd_skin_names[0], "Classic/");
    EXPECT_STREQ(vkbd_skin_names[1], "Default/");
    EXPECT_STREQ(vkbd_skin_names[2], "zeta/");
    EXPECT_EQ(vkbd_skin_index, 1);
    ASSERT_EQ(fakes.loaded_images.size(), 12u);
    EXPECT_EQ(fakes.loaded_images[0], "./graphics/Default//keys.png");
    EXPECT_EQ(fakes.loaded_images[11], "./graphics/Default//nums_s_c.png");

    // Loaded once; a reload frees the twelve and loads them again.
    vkbd_load_skin();
    EXPECT_EQ(fakes.loaded_images.size(), 12u);
    vkbd_skin_index = 0;
    vkbd_reload_skin();
    EXPECT_EQ(fakes.live_images, 12);
    EXPECT_EQ(fakes.loaded_images.back(), "./graphics/Classic//nums_s_c.png");
}

TEST_F(VkbdTest, WithoutDefaultTheFirstSkinIsChosen)
{
    make_skin("beta");
    make_skin("Alpha");
    vkbd_load_skin();
    EXPECT_EQ(vkbd_skin_index, 0);
    EXPECT_STREQ(vkbd_skin_names[0], "Alpha/");
}

// A load that finds no skin says why and leaves nothing loaded; the
// program, not the keyboard, decides to stop.
TEST_F(VkbdTest, MissingImageIsAnErrorNotAnExit)
{
    make_skin("default", "nums_s_c.png");
    EXPECT_FALSE(vkbd_load_skin());
    EXPECT_TRUE(std::regex_search(vkbd_skin_error(), std::regex("can't load image \\./graphics/default//nums_s_c\\.png"))) << vkbd_skin_error();
    EXPECT_FALSE(vkbd_skin_ready());
    EXPECT_EQ(fakes.live_images, 0);
}

// An empty directory or one short of an image is never offered; a skin
// whose image is no picture is listed (only loading can tell) and, at
// start, gives way to the next one that loads.
TEST_F(VkbdTest, OnlyCompleteSkinsAreListedAndAFailingOneGivesWayAtStart)
{
    std::filesystem::create_directories("graphics/empty");
    make_skin("almost", "keys.png");
    make_skin("default");
    write_file("graphics/default/nums_s_c.png", "not a picture");
    make_skin("zeta");
    EXPECT_TRUE(vkbd_load_skin());
    ASSERT_EQ(vkbd_skin_max, 1);
    EXPECT_STREQ(vkbd_skin_names[0], "default/");
    EXPECT_STREQ(vkbd_skin_names[1], "zeta/");
    EXPECT_EQ(vkbd_skin_index, 1);
    EXPECT_EQ(fakes.live_images, 12) << "the failed skin's images are freed";
    EXPECT_EQ(fakes.loaded_images.back(), "./graphics/zeta//nums_s_c.png");

    // Choosing the failing one again keeps zeta in place.
    vkbd_skin_index = 0;
    EXPECT_FALSE(vkbd_reload_skin());
    EXPECT_EQ(vkbd_skin_index, 1);
    EXPECT_EQ(fakes.live_images, 12);
    EXPECT_TRUE(vkbd_skin_ready());
}

TEST_F(VkbdTest, NoSkinThatLoadsIsAnErrorAtStart)
{
    make_skin("default");
    write_file("graphics/default/keys.png", "not a picture");
    EXPECT_FALSE(vkbd_load_skin());
    EXPECT_TRUE(std::regex_search(vkbd_skin_error(), std::regex("no usable keyboard skin in \\./graphics/ directory !"))) << vkbd_skin_error();
    EXPECT_FALSE(vkbd_skin_ready());
    EXPECT_EQ(fakes.live_images, 0);
}

TEST_F(VkbdTest, NoSkinIsAnError)
{
    EXPECT_FALSE(vkbd_load_skin());
    EXPECT_TRUE(std::regex_search(vkbd_skin_error(), std::regex("no keyboard skin in \\./graphics/ directory !"))) << vkbd_skin_error();
    EXPECT_FALSE(vkbd_skin_ready());
    EXPECT_EQ(fakes.live_images, 0);
    std::filesystem::create_directory("graphics");
    write_file("graphics/notadir", "x");
    EXPECT_FALSE(vkbd_load_skin());
    EXPECT_TRUE(std::regex_search(vkbd_skin_error(), std::regex("no keyboard skin in \\./graphics/ directory !"))) << vkbd_skin_error();
    EXPECT_FALSE(vkbd_skin_ready());
    EXPECT_EQ(fakes.live_images, 0);
}

// "./graphics/" + name + "/" + "/keys.png" must fit 128 bytes; a longer
// name is a skin that cannot be loaded, not a path cut short.
TEST_F(VkbdTest, SkinNameTooLongForThePathIsAMissingSkin)
{
    std::string name(110, 'k');
    make_skin(name);
    EXPECT_FALSE(vkbd_load_skin());
    EXPECT_TRUE(std::regex_search(vkbd_skin_error(), std::regex("can't load image \\./graphics/k+//keys\\.png"))) << vkbd_skin_error();
    EXPECT_FALSE(vkbd_skin_ready());
    EXPECT_EQ(fakes.live_images, 0);
    EXPECT_TRUE(fakes.loaded_images.empty());
}

}  // namespace
