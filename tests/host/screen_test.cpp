// Screen: set-up and splash timing on the virtual clock, where a
// presented frame lands and what the overlays draw, the screenshot
// countdown and numbering, and the whole-screen backgrounds with and
// without their images.
#include "host/device.h"
#include "host/host.h"

#include "controls/pad.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "base/settings.h"

#include "host_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Fills the screen before a draw, so a pixel still equal to MARK was left alone. It has to differ
// from the black, white, red and blue the tests look for.
constexpr uint16_t MARK = 0x1234;

// The host keeps its screen, settings, overlay and images in globals, so each test starts from the
// same values and gives them back afterwards. A test that changes other global state must undo
// that itself.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_test_start();
        // The whole struct is copied before its first change, so tests may write to any setting
        // and TearDown restores them all.
        saved = settings;
        settings.show_fps = 0;
        settings.show_shift_indicators = 0;
        screenshot_countdown = 0;
        host_set_frame_overlay(nullptr);
        host_forget_images();
        // The step of 7 is odd and the 320 x 200 picture has 64000 pixels, fewer than 65536, so no
        // two pixels share a value even after the 16-bit wrap. A shifted or swapped row therefore
        // cannot pass for the right one.
        for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++)
            to7_frame_buffer[i] = uint16_t(i * 7 + 1);
    }
    void TearDown() override
    {
        settings = saved;
        // Also needed when an ASSERT leaves a test early: the host may still hold the address of
        // an overlay that was local to that test.
        host_set_frame_overlay(nullptr);
        host_forget_images();
        screenshot_countdown = 0;
    }
    // Both corners are included: (0, 0) to (10, 3) is 11 x 4 = 44 pixels. Each match adds 1 to the
    // count.
    static int count_pixels(int x0, int y0, int x1, int y1, uint16_t value)
    {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                n += *host_pixel_at(x, y) == value;
        return n;
    }
    Settings saved;
};

TEST_F(ScreenTest, ScreenIsA16BitSoftwareSurfaceWithThumbnails)
{
    ASSERT_NE(HostScreen, nullptr);
    EXPECT_EQ(HostScreen->w, SCREEN_W);
    EXPECT_EQ(HostScreen->h, SCREEN_H);
    EXPECT_EQ(HostScreen->format->BitsPerPixel, 16);
    for (SDL_Surface *thumb : slot_thumbs) {
        ASSERT_NE(thumb, nullptr);
        EXPECT_EQ(thumb->w, THUMB_W);
        EXPECT_EQ(thumb->h, THUMB_H);
        // With the same masks as the screen, a 16-bit value stands for the same colour in a
        // thumbnail as on the screen.
        EXPECT_EQ(thumb->format->Rmask, HostScreen->format->Rmask);
        EXPECT_EQ(thumb->format->Gmask, HostScreen->format->Gmask);
        EXPECT_EQ(thumb->format->Bmask, HostScreen->format->Bmask);
        EXPECT_EQ(thumb->format->Amask, 0u);
    }
}

TEST_F(ScreenTest, SplashLastsOneSecondAndDrainsAtMost150Events)
{
    // The clock starts away from 0, so a splash timed from 0 instead of from the present moment
    // would be noticed: 5000 + 1000 = 6000.
    vtime_reset(5000);
    for (int i = 0; i < 200; i++)
        vtime_push_event(HOST_EVENT_OTHER, 0);
    host_show_splash(pad_splash_skip);
    EXPECT_EQ(vtime_now(), 6000u);
    EXPECT_EQ(vtime_pending_events(), 50);
}

TEST_F(ScreenTest, SplashDrainStopsAtBOrStart)
{
    // For each key the queue is 3 other events, the key, then 10 more. The drain takes the first 4
    // and stops, which leaves 10.
    const int32_t keys[] = { 56 /* B */, 28 /* START */ };
    for (int32_t key : keys) {
        vtime_reset(0);
        // Only key-down events are queued, so the pad is reset to keep the first round's key from
        // counting in the second.
        pad_reset();
        for (int i = 0; i < 3; i++)
            vtime_push_event(HOST_EVENT_OTHER, 0);
        vtime_push_event(HOST_EVENT_KEY_DOWN, key);
        for (int i = 0; i < 10; i++)
            vtime_push_event(HOST_EVENT_OTHER, 0);
        host_show_splash(pad_splash_skip);
        EXPECT_EQ(vtime_pending_events(), 10) << key;
    }
    // Ten events are still queued and a key was never released; neither may reach a later test.
    pad_reset();
    vtime_reset(0);
}

TEST_F(ScreenTest, SplashDrawsTheVersionOverThePicture)
{
    // Declared before the WorkingDir and so destroyed after it: the directory outlives its use as
    // the working directory.
    TempDir empty;
    WorkingDir in(empty.path());
    host_fill_screen(MARK);
    vtime_reset(0);
    host_show_splash(pad_splash_skip);   // no splash.png here: the old content stays
    uint16_t white = host_map_rgb(255, 255, 255);
    EXPECT_EQ(count_pixels(0, 0, 277, 239, MARK), 278 * 240);
    EXPECT_GT(count_pixels(278, 2, 307, 11, white), 20);
    // White and MARK together fill the 30 x 10 box, so the text is drawn without a background of
    // its own and the picture shows between the strokes.
    EXPECT_EQ(count_pixels(278, 2, 307, 11, white) + count_pixels(278, 2, 307, 11, MARK), 30 * 10);
}

TEST_F(ScreenTest, FrameLandsInRows20To219AndTheBandsKeepTheirContent)
{
    // Gives the bands above and below the picture a known content, 0, which the present must leave
    // there.
    host_clear_screen();
    host_present_frame();
    for (int y = 0; y < TO7_SCREEN_H; y++)
        ASSERT_EQ(0, memcmp(host_pixel_at(0, FRAME_TOP + y), &to7_frame_buffer[y * TO7_SCREEN_W],
                            TO7_SCREEN_W * 2)) << "row " << y;
    EXPECT_EQ(count_pixels(0, 0, 319, 19, 0), 320 * 20);
    EXPECT_EQ(count_pixels(0, 220, 319, 239, 0), 320 * 20);
}

// Only changed rows are copied: after each change the picture band must
// be what a full copy would leave there, the frame buffer row for row.
struct KeyboardUp {
    // Static, as the overlay takes a plain function pointer: draw has no object to read, so the
    // test switches the keyboard through this flag.
    static bool up;
    // Made and freed by the test that uses it; draw must not run with `up` set outside that time.
    static SDL_Surface *image;
    // The 150 x 150 image covers screen rows 45 to 194, all inside the picture band, so closing
    // the keyboard obliges the next present to restore those rows.
    static void draw(void)
    {
        if (up)
            host_blit_at(160, 45, image);
    }
};
bool KeyboardUp::up;
SDL_Surface *KeyboardUp::image;

TEST_F(ScreenTest, EachChangeBringsTheRightRowsToTheScreen)
{
    // Returns a result that names the first wrong row, so a failure tells which row was not
    // copied.
    auto band_is_the_picture = [](void) {
        for (int y = 0; y < TO7_SCREEN_H; y++)
            if (memcmp(host_pixel_at(0, FRAME_TOP + y), &to7_frame_buffer[y * TO7_SCREEN_W], TO7_SCREEN_W * 2))
                return testing::AssertionFailure() << "row " << y << " is not the picture";
        return testing::AssertionSuccess();
    };
    KeyboardUp::image = SDL_CreateRGBSurface(SDL_SWSURFACE, 150, 150, 16, 0xF800, 0x07E0, 0x001F, 0);
    ASSERT_NE(KeyboardUp::image, nullptr);
    SDL_FillRect(KeyboardUp::image, nullptr, 0x1234);
    // The host is given the address of this local, so it must be taken off again before the test
    // returns. The null second member means there is no shift state to ask for.
    const HostFrameOverlay overlay = { KeyboardUp::draw, nullptr };
    host_set_frame_overlay(&overlay);
    // Brings screen and frame buffer into step first, so that each entry below is judged on its
    // own change.
    host_present_frame();
    ASSERT_TRUE(band_is_the_picture());

    // Each entry makes one change, then the loop presents once and compares the whole band. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    static const struct { const char *what; void (*change)(void); } CHANGES[] = {
        { "a drawn byte", [] { to7_draw_byte(40 * 150 + 3, 0xA5, 0x47); } },
        { "bytes on the first and last rows", [] {
            // At 40 bytes a row, offset 0 lies on row 0 and 7999 on row 199, as 199 * 40 + 39 =
            // 7999: the two ends of the range of rows.
            to7_draw_byte(0, 0xFF, 0x01);
            to7_draw_byte(7999, 0x0F, 0x32);
        } },
        { "a new palette and a redraw", [] {
            // Inverted colours make the redrawn bytes differ from the normal palette's. The step
            // of 97 bytes is over two rows, so changed rows lie between unchanged ones.
            to7_set_rgb_mapper([](uint8_t r, uint8_t g, uint8_t b) { return uint16_t(~host_map_rgb(r, g, b)); });
            to7_build_palette();
            for (int offset = 0; offset < 8000; offset += 97)
                to7_draw_byte(offset, offset & 0xFF, 0x3C);
            // The fixture does not restore the mapper, so it is dropped here and the palette built
            // again; otherwise later drawing would keep the inverted colours.
            to7_set_rgb_mapper(nullptr);
            to7_build_palette();
        } },
        { "a whole new frame buffer (a state load)", [] {
            for (int i = 0; i < TO7_SCREEN_W * TO7_SCREEN_H; i++)
                to7_frame_buffer[i] = uint16_t(i * 3);
            // The loop above writes to the buffer directly, not through to7_draw_byte, so the rows
            // have to be marked by hand or the next present would not know to copy them.
            to7_mark_all_rows_changed();
        } },
        { "a menu drawn and closed", [] {
            // The menu spoils the screen while the frame buffer stays the same, so changes in the
            // buffer alone cannot tell the present what to copy.
            host_fill_screen(0x5555);
            host_draw_text(10, 100, "MENU", 0xFFFF);
            *host_pixel_at(5, 150) = 0x0F0F;
            host_flip();
            host_clear_screen();
        } },
        { "a message shown, then gone", [] {
            host_show_message_held("Hello");
            // Puts the message on the screen before it is taken away; the loop's own present must
            // then bring back the rows beneath it.
            host_present_frame();
            host_show_message("");
        } },
        { "the virtual keyboard shown, then closed", [] {
            KeyboardUp::up = true;
            // This present draws the keyboard, and the one in the loop, with `up` false again,
            // must uncover the picture.
            host_present_frame();
            KeyboardUp::up = false;
        } },
        { "a fill over the picture during play", [] { host_fill_box(0, 60, 319, 30, 0x7777); } },
    };
    for (const auto &c : CHANGES) {
        c.change();
        host_present_frame();
        EXPECT_TRUE(band_is_the_picture()) << c.what;
    }

    // And what did not change is not copied again: a pixel put on the
    // screen behind the presentation's back stays.
    *host_pixel_at(7, FRAME_TOP + 70) = 0x0BAD;
    // Changes row 10 only, pixels 0 to 7. Row 70 holds the planted pixel and must not be copied,
    // while row 10 must be, which shows that the present did work.
    to7_draw_byte(40 * 10, 0x0F, 0x12);
    host_present_frame();
    EXPECT_EQ(*host_pixel_at(7, FRAME_TOP + 70), 0x0BAD);
    EXPECT_EQ(*host_pixel_at(7, FRAME_TOP + 10), to7_frame_buffer[10 * TO7_SCREEN_W + 7]);
    // The overlay goes before its image is freed, so no later present can draw from a freed
    // surface.
    host_set_frame_overlay(nullptr);
    SDL_FreeSurface(KeyboardUp::image);
}

// The handheld leads with its clock; the desktop, which has none of ours,
// shows the rate alone.
TEST_F(ScreenTest, FpsTextShowsFramesOnBlack)
{
    settings.show_fps = 1;
    host_set_clock(200);
    host_show_fps(7);
    host_fill_screen(MARK);
    host_present_frame();
    // Both forms are seven characters, the count padded to three places, so the same 42-pixel
    // width serves on either platform.
    const char *expected = platform_is_handheld() ? "200   7" : "  7 fps";
    for (int i = 0; i < 7; i++) {
        // A glyph is FONT_H bytes, one per row, with bit 5 as its leftmost pixel: k = 0 reads bit
        // 5 and k = 5 reads bit 0. A clear bit must come out black, not MARK.
        const uint8_t *rows = FONT_6X10.glyphs + uint8_t(expected[i]) * FONT_H;
        for (int r = 0; r < FONT_H; r++)
            for (int k = 0; k < FONT_W; k++)
                ASSERT_EQ(*host_pixel_at(6 * i + k, r), (rows[r] >> (5 - k) & 1) ? 0xFFFF : 0)
                    << "character " << i;
    }
    EXPECT_EQ(count_pixels(42, 0, 319, 19, MARK), 278 * 20);
    EXPECT_EQ(count_pixels(0, 10, 41, 19, MARK), 42 * 10);
}

// Switched off by its command key during play, the fps text must not stay
// above the picture, which no frame copy reaches.
TEST_F(ScreenTest, FpsTextSwitchedOffInPlayIsBlanked)
{
    settings.show_fps = 1;
    host_set_clock(200);
    host_show_fps(50);
    host_present_frame();
    EXPECT_GT(count_pixels(0, 0, 41, 9, 0xFFFF), 0);
    settings.show_fps = 0;
    host_present_frame();
    EXPECT_EQ(count_pixels(0, 0, 41, 9, 0), 42 * 10);
    // Filling with MARK stands for a second buffer that still has old content in that corner; the
    // second present has to blank it too.
    host_fill_screen(MARK);
    host_present_frame();                       // the other buffer
    EXPECT_EQ(count_pixels(0, 0, 41, 9, 0), 42 * 10);
    host_fill_screen(MARK);
    host_present_frame();
    EXPECT_EQ(count_pixels(0, 0, 41, 9, MARK), 42 * 10) << "blanked for two frames only";
}

// With the speed limiter off the count reaches four digits: the blanking
// must cover the widest text drawn, not the usual seven characters.
TEST_F(ScreenTest, AFourDigitFpsTextIsBlankedWhole)
{
    settings.show_fps = 1;
    host_set_clock(200);
    // The fourth digit widens the text to eight characters, 48 pixels, so columns 42 to 47 hold
    // the last one.
    host_show_fps(1234);
    host_fill_screen(MARK);
    host_present_frame();
    EXPECT_GT(count_pixels(42, 0, 47, 9, 0xFFFF), 0) << "the eighth character";
    settings.show_fps = 0;
    host_present_frame();
    EXPECT_EQ(count_pixels(0, 0, 47, 9, 0), 48 * 10);
}

// A failure during play (a screenshot that cannot be written) shows on
// the second text row above the picture for its frames, then both buffers
// are blanked.
TEST_F(ScreenTest, ANoticeShowsAboveThePictureForItsFramesThenGoes)
{
    host_fill_screen(MARK);
    host_show_notice("Something failed", 3);
    const uint16_t red = host_map_rgb(255, 0, 0);
    for (int i = 0; i < 3; i++) {
        host_present_frame();
        // Sixteen characters of 6 pixels take columns 0 to 95, on rows 10 to 19.
        EXPECT_GT(count_pixels(0, 10, 95, 19, red), 0) << i;
    }
    // The fourth and fifth presents blank the full width of the row, one for each buffer; the
    // sixth must leave MARK alone.
    host_present_frame();
    EXPECT_EQ(count_pixels(0, 10, 319, 19, 0), 320 * 10);
    host_fill_screen(MARK);
    host_present_frame();
    EXPECT_EQ(count_pixels(0, 10, 319, 19, 0), 320 * 10);
    host_fill_screen(MARK);
    host_present_frame();
    EXPECT_EQ(count_pixels(0, 10, 319, 19, MARK), 320 * 10);
}

struct ShiftCase { bool l, r; };
// The overlay's callbacks are plain functions without a context argument, so the test passes them
// their state, and counts their calls, through globals.
ShiftCase shift_now;
int keyboard_draws;
void fake_shift_state(bool *l, bool *r) { *l = shift_now.l; *r = shift_now.r; }
void fake_draw_keyboard(void) { keyboard_draws++; }

TEST_F(ScreenTest, ShiftBoxesFollowTheOverlayAndCoverTheFpsCorner)
{
    static const HostFrameOverlay overlay = { fake_draw_keyboard, fake_shift_state };
    host_set_frame_overlay(&overlay);
    settings.show_shift_indicators = 1;
    settings.show_fps = 1;
    uint16_t blue = host_map_rgb(0, 0, 255);
    // All four combinations, with both boxes off straight after one was on, so a box that kept its
    // last colour would show.
    const ShiftCase cases[] = { { true, false }, { false, true }, { false, false }, { true, true } };
    keyboard_draws = 0;
    for (const ShiftCase &c : cases) {
        shift_now = c;
        host_fill_screen(MARK);
        host_present_frame();
        // A box is drawn in either state, blue when held and black when not. It covers the top
        // four rows of the fps text at the left.
        EXPECT_EQ(count_pixels(0, 0, 10, 3, c.l ? blue : 0), 44);
        EXPECT_EQ(count_pixels(309, 0, 319, 3, c.r ? blue : 0), 44);
        // The 267 columns between the fps text and the right box, and below it the strip under
        // that box, must not be drawn on.
        EXPECT_EQ(count_pixels(42, 0, 308, 3, MARK), 267 * 4);
        EXPECT_EQ(count_pixels(309, 4, 319, 19, MARK), 11 * 16);
    }
    EXPECT_EQ(keyboard_draws, 4);
}

TEST_F(ScreenTest, ShiftBoxesAreOffWithoutAnOverlay)
{
    settings.show_shift_indicators = 1;
    host_fill_screen(MARK);
    host_present_frame();
    // The boxes are still drawn, but black: with no overlay there is no shift state to show.
    EXPECT_EQ(count_pixels(0, 0, 10, 3, 0), 44);
    EXPECT_EQ(count_pixels(309, 0, 319, 3, 0), 44);
}

class ScreenshotTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // Must run first: it saves the settings before home_dir is changed, so the inherited
        // TearDown puts the real directory back.
        ScreenTest::SetUp();
        mkdir(home.file("scr").c_str(), 0755);
        snprintf(settings.home_dir, sizeof settings.home_dir, "%s", home.path().c_str());
        settings.screenshot_number = 0;
    }
    // Counts each entry whatever its name, so a stray or half-written file would be noticed as
    // well.
    int files_in_scr() const
    {
        int n = 0;
        for (const auto &e : std::filesystem::directory_iterator(home.file("scr"))) {
            (void)e;
            n++;
        }
        return n;
    }
    // A member, so the directory exists before SetUp uses it and is still there when TearDown
    // runs.
    TempDir home;
};

TEST_F(ScreenshotTest, TakenOnTheTenthPresentedFrameWithItsOverlays)
{
    settings.show_fps = 1;
    screenshot_countdown = 10;
    // Nine presents take the countdown from 10 to 1 without writing; the tenth reaches 0 and
    // writes the file.
    for (int i = 0; i < 9; i++)
        host_present_frame();
    EXPECT_EQ(files_in_scr(), 0);
    EXPECT_EQ(screenshot_countdown, 1);
    host_present_frame();
    EXPECT_EQ(screenshot_countdown, 0);
    RgbImage shot;
    ASSERT_TRUE(read_png_rgb(home.file("scr/screenshot_0.png"), &shot));
    EXPECT_EQ(shot.w, 320);
    EXPECT_EQ(shot.h, 240);
    // The OR is 0 only when the red value of all three corner pixels is 0.
    EXPECT_EQ(shot.at(0, 0)[0] | shot.at(1, 0)[0] | shot.at(0, 1)[0], 0) << "fps text's black";
    EXPECT_EQ(settings.screenshot_number, 1);
    // A countdown already at 0 stays at rest, so further frames write nothing.
    host_present_frame();
    EXPECT_EQ(files_in_scr(), 1) << "one screenshot per request";
}

// A screenshot says so over the picture, and a message on show is never
// in the file: the second screenshot, taken under the first one's
// message, is the same picture as the first.
TEST_F(ScreenshotTest, SaysItWasSavedAndLeavesMessagesOutOfTheFile)
{
    // The message outlives a test and the fixture does not clear it, so it is emptied here and
    // again at the end.
    host_show_message("");
    screenshot_countdown = 1;
    host_present_frame();
    EXPECT_STREQ(host_message_text(), "Screenshot 0 saved");
    screenshot_countdown = 1;
    host_present_frame();
    EXPECT_STREQ(host_message_text(), "Screenshot 1 saved");
    EXPECT_NE(count_pixels(0, FRAME_TOP, SCREEN_W - 1, FRAME_TOP + TO7_SCREEN_H - 1, 0), 0)
        << "no message box on the screen";
    RgbImage first, second;
    ASSERT_TRUE(read_png_rgb(home.file("scr/screenshot_0.png"), &first));
    ASSERT_TRUE(read_png_rgb(home.file("scr/screenshot_1.png"), &second));
    EXPECT_TRUE(first.rgb == second.rgb) << "the message went into the screenshot";
    host_show_message("");
}

// Numbered past the highest file already in scr/, from any run, with no
// wrap: nothing earlier is ever overwritten.
TEST_F(ScreenshotTest, NumbersFollowTheHighestExistingFileAndNeverWrap)
{
    std::ofstream(home.file("scr/screenshot_7.png")) << "earlier";
    std::ofstream(home.file("scr/screenshot_x.png")) << "not one of ours";
    std::ofstream(home.file("scr/other_90.png")) << "not one of ours";
    // Only screenshot_7 has both the right prefix and a number, so the next is 8; the 90 in the
    // other name does not count.
    EXPECT_EQ(image_screenshot_number(), 8);
    for (int i = 0; i < 4; i++) {
        // The red level tells the files apart: 0, 40, 80 and 120 go into numbers 8 to 11, so
        // screenshot_11 must hold 120.
        host_fill_screen(host_map_rgb(uint8_t(i * 40), 0, 0));
        EXPECT_TRUE(image_save_screenshot());
    }
    EXPECT_EQ(settings.screenshot_number, 12);
    EXPECT_EQ(files_in_scr(), 3 + 4);
    RgbImage shot;
    ASSERT_TRUE(read_png_rgb(home.file("scr/screenshot_11.png"), &shot));
    // The 16-bit screen keeps five bits of red, hence the mask; 120 has its low three bits clear
    // and comes through unchanged.
    EXPECT_EQ(shot.at(5, 5)[0], 120 & 0xF8);
    std::ifstream earlier(home.file("scr/screenshot_7.png"));
    std::string text;
    earlier >> text;
    EXPECT_EQ(text, "earlier");

    // A new run starts from 0 and still numbers after the files.
    settings.screenshot_number = 0;
    EXPECT_EQ(image_screenshot_number(), 12);
}

TEST_F(ScreenshotTest, AMissingDirectoryIsMadeAndAFailureIsShown)
{
    std::filesystem::remove(home.file("scr"));
    EXPECT_TRUE(image_save_screenshot());
    EXPECT_TRUE(std::filesystem::exists(home.file("scr/screenshot_0.png")));

    // A file where the directory goes: nothing written, the reason shown.
    std::filesystem::remove_all(home.file("scr"));
    // A regular file of that name keeps the directory from being made, which forces the save to
    // fail.
    std::ofstream(home.file("scr")) << "mine";
    host_fill_screen(MARK);
    EXPECT_FALSE(image_save_screenshot());
    host_present_frame();
    EXPECT_GT(count_pixels(0, 10, 319, 19, host_map_rgb(255, 0, 0)), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(home.file("scr")));
    // Still 1 from the first save: a failed one uses up no number.
    EXPECT_EQ(settings.screenshot_number, 1);
    // The fixture does not clear notices, so this one is ended here, before it can appear in
    // another test's frames.
    host_show_notice("", 0);
}

TEST_F(ScreenTest, MenuBackgroundIsBlackWithoutItsImage)
{
    TempDir empty;
    WorkingDir in(empty.path());
    host_fill_screen(MARK);
    host_draw_menu_background();
    // Holds only because SetUp forgot the images; a backdrop loaded by an earlier test would still
    // be set.
    EXPECT_EQ(text_backdrop, nullptr);
    EXPECT_EQ(empty_thumb, nullptr);
    EXPECT_EQ(count_pixels(0, 0, 319, 239, 0), 320 * 240);
}

TEST_F(ScreenTest, MenuBackgroundImageIsLoadedOnceAndBecomesTheBackdrop)
{
    TempDir dir;
    RgbImage picture = make_pattern(320, 240, 3);
    ASSERT_TRUE(write_png_rgb(dir.file("background.png"), picture));
    ASSERT_TRUE(write_png_rgb(dir.file("thumb.png"), make_pattern(160, 100, 4)));
    WorkingDir in(dir.path());
    host_draw_menu_background();
    ASSERT_NE(text_backdrop, nullptr);
    ASSERT_NE(empty_thumb, nullptr);
    EXPECT_EQ(empty_thumb->w, 160);
    const uint8_t *p = picture.at(17, 33);
    EXPECT_EQ(*host_pixel_at(17, 33), host_map_rgb(p[0], p[1], p[2]));
    SDL_Surface *first = text_backdrop;
    // With the file gone, the second draw can only use the surface in memory, and the equal
    // pointer shows it was not replaced.
    std::filesystem::remove(dir.file("background.png"));
    host_draw_menu_background();
    EXPECT_EQ(text_backdrop, first) << "kept, not loaded again";
}

TEST_F(ScreenTest, HelpBackgroundMissingKeepsTheScreenAndIsRetried)
{
    TempDir dir;
    WorkingDir in(dir.path());
    host_fill_screen(MARK);
    host_draw_help_background();
    EXPECT_EQ(text_backdrop, nullptr);
    EXPECT_EQ(count_pixels(0, 0, 319, 239, MARK), 320 * 240);
    // The first failure must not be remembered: once the file exists, the next draw loads it.
    ASSERT_TRUE(write_png_rgb(dir.file("help.png"), make_pattern(320, 240, 5)));
    host_draw_help_background();
    EXPECT_NE(text_backdrop, nullptr);
    EXPECT_LT(count_pixels(0, 0, 319, 239, MARK), 320 * 240);
}

TEST_F(ScreenTest, BlitRegionCopiesOnlyTheAskedTile)
{
    SDL_Surface *image = make_screen_format_surface(128, 128);
    ASSERT_NE(image, nullptr);
    // Each pixel encodes its own position, x + 256 * y, so one value proves which source pixel
    // arrived. Rows are stepped by pitch, in bytes, since a surface may pad them.
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++)
            reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(image->pixels) + y * image->pitch)[x]
                = uint16_t(x + 256 * y);
    host_fill_screen(MARK);
    host_blit_region(image, 64, 64, 64, 64, 200, 100);
    EXPECT_EQ(*host_pixel_at(200, 100), uint16_t(64 + 256 * 64));
    EXPECT_EQ(*host_pixel_at(263, 163), uint16_t(127 + 256 * 127));
    // Exact because MARK would be source pixel (52, 18), outside the copied tile, so no copied
    // pixel is mistaken for background.
    EXPECT_EQ(count_pixels(0, 0, 319, 239, MARK), 320 * 240 - 64 * 64);
    // Null images must be accepted by both blits and by the free; getting past these calls is the
    // whole check.
    host_blit_at(0, 0, nullptr);
    host_blit_region(nullptr, 0, 0, 10, 10, 0, 0);
    host_free_image(image);
    host_free_image(nullptr);
}

TEST_F(ScreenTest, ClearScreenBlacksEverything)
{
    // Without this fill, a screen already black from earlier would pass even if the clear did
    // nothing.
    host_fill_screen(MARK);
    host_clear_screen();
    EXPECT_EQ(count_pixels(0, 0, 319, 239, 0), 320 * 240);
}

}  // namespace
