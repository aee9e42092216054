// Save slots: the game name taken from a medium or a slot's own file, the
// table read at start-up with its thumbnails, saving with the picture's
// thumbnail, deleting, and saves that fail without losing anything.
#include "ui_test_env.h"

#include <cerrno>

#include <filesystem>

#include "cpu/mc6809.h"
#include "host/host.h"
#include "machine/to7.h"
#include "ui/menu.h"
#include "tests/support/full_disk.h"
#include "tests/support/hostile_files.h"
#include "tests/support/png_file.h"
#include "ui/settings.h"
#include "ui/slots.h"

namespace {

namespace fs = std::filesystem;

// UiTest's SetUp already calls slot_set_game("") while save/ is still empty. A test that puts
// files there by hand must therefore call slot_set_game again, since that is what fills
// settings.slots from the directory.
class SlotsTest : public UiTest {
protected:
    // An 8-bit RGB PNG of one colour.
    void write_png(const std::string &relative, int w, int h, uint8_t r, uint8_t g, uint8_t b)
    {
        // Three bytes a pixel, so 160 by 100 takes 48000. The cast on w makes the whole product
        // size_t rather than int.
        RgbImage image{ w, h, std::vector<uint8_t>(size_t(w) * h * 3) };
        for (size_t i = 0; i < image.rgb.size(); i += 3) {
            image.rgb[i] = r;
            image.rgb[i + 1] = g;
            image.rgb[i + 2] = b;
        }
        // A fatal assertion returns from this helper only; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(write_png_rgb(path(relative), image));
    }
};

struct NameCase {
    const char *given;
    const char *game;
};

// Only the last path component counts, and it is cut only when it has the prefix, in either case,
// and ends in an underscore and a slot number. "SAV_Foo_Bar_0" loses just its ends and keeps the
// inner underscore. 9 is no slot number, so "sav_x_9" stays whole. A name with nothing left, as in
// "sav__2" or "./disk/", becomes "default".
const NameCase NAME_CASES[] = {
    { "",                       "default" },
    { "./k7/Game",              "Game" },
    { "./snap/sav_Game_3",      "Game" },
    { "SAV_Foo_Bar_0",          "Foo_Bar" },
    { "sav_x_5",                "x" },
    { "sav_x_9",                "sav_x_9" },
    { "sav_x_",                 "sav_x_" },
    { "sav_plain",              "sav_plain" },
    { "sav__2",                 "default" },
    { "./disk/",                "default" },
    { "/a/b/sav_dir/Zorro",     "Zorro" },
};

TEST_F(SlotsTest, GameNameFromAMediumOrASlotFile)
{
    for (const NameCase &c : NAME_CASES) {
        SCOPED_TRACE(c.given);
        slot_set_game(c.given);
        EXPECT_STREQ(settings.game_name, c.game);
    }
}

TEST_F(SlotsTest, GameNameIsShownEndingAtX300)
{
    slot_set_game("./k7/Game");
    menu_draw_main();
    // "Game: Game" is 10 characters of 6 pixels, so text ending at 300 has to start at 240.
    EXPECT_TRUE(shows_text(300 - 6 * 10, 5, "Game: Game", 255, 255, 255));
}

TEST_F(SlotsTest, StartUpShowsAUsedSlotWithItsThumbnail)
{
    write_file("save/sav_default_0.stz", "state");
    write_png("save/sav_default_0.png", 160, 100, 0, 248, 0);
    // A thumbnail without its state belongs to nothing.
    write_png("save/sav_default_1.png", 160, 100, 248, 0, 0);
    slot_set_game("");
    menu_draw_main();
    // The selected slot's label is repeated on three menu lines, 10 pixels apart, and all must
    // agree.
    for (int y : { 55, 65, 75 })
        EXPECT_TRUE(shows_text(82, y, "0 (used)", 255, 0, 128)) << y;
    ShownScreen screen = screen_now();
    EXPECT_EQ(count_colour(screen, 150, 40, 160, 100, rgb(0, 248, 0)), 160 * 100);

    menu_slot = 1;
    menu_draw_main();
    EXPECT_TRUE(shows_text(82, 55, "1 (empty)", 255, 0, 128));
    // Red is the colour of the thumbnail that has no state, so a single red pixel here would mean
    // it was drawn.
    EXPECT_EQ(count_colour(screen_now(), 150, 40, 160, 100, rgb(248, 0, 0)), 0);
    EXPECT_FALSE(settings.slots[1].used);
}

// A FIFO or a device where a thumbnail would be costs the slot its
// picture, not a menu that never opens: the slot is used, without one.
TEST_F(SlotsTest, AThumbnailThatIsNoFileIsPassedOverAtOnce)
{
    write_file("save/sav_default_0.stz", "state");
    write_file("save/sav_default_1.stz", "state");
    ASSERT_EQ(mkfifo(path("save/sav_default_0.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", path("save/sav_default_1.png"));
    // Opening a FIFO to read waits for a writer, and none comes; /dev/zero never reaches an end.
    // The call runs under a limit so that a hang shows up as a wrong answer instead of stopping
    // the whole test run. The lambda gives 0 for success.
    int answer = bounded_call([] {
        slot_set_game("");
        return settings.slots[0].used && settings.slots[1].used && !settings.slots[0].has_thumb
            && !settings.slots[1].has_thumb ? 0 : 1;
    }, 5000);
    EXPECT_EQ(answer, 0);
}

TEST_F(SlotsTest, SavingWritesAThumbnailOfThePictureOnly)
{
    // A picture of stripes, and a screen full of something else: overlays
    // and border bands must not reach the thumbnail.
    for (int y = 0; y < TO7_SCREEN_H; y++)
        for (int x = 0; x < TO7_SCREEN_W; x++)
            to7_frame_buffer[y * TO7_SCREEN_W + x] = (x / 2) % 2 ? rgb(248, 0, 0) : rgb(0, 0, 248);
    // Green goes to the host screen only, not to to7_frame_buffer, so any green in the PNG would
    // show that the thumbnail was taken from the wrong place.
    host_fill_screen(rgb(0, 252, 0));
    ASSERT_TRUE(slot_save(2));
    EXPECT_TRUE(exists("save/sav_default_2.stz"));
    RgbImage png;
    ASSERT_TRUE(read_png_rgb(path("save/sav_default_2.png"), &png));
    ASSERT_EQ(png.w, 160);
    ASSERT_EQ(png.h, 100);
    int wrong = 0;
    for (int y = 0; y < png.h; y++)
        for (int x = 0; x < png.w; x++) {
            const uint8_t *p = png.at(x, y);
            // The stripes are two pixels wide and the thumbnail is half size, so each stripe
            // becomes one column: source x of 2 and 3 both give (x / 2) % 2 = 1, red, and land in
            // column 1.
            bool red = x % 2;
            wrong += !(p[0] == (red ? 248 : 0) && p[1] == 0 && p[2] == (red ? 0 : 248));
        }
    EXPECT_EQ(wrong, 0);

    menu_slot = 2;
    menu_draw_main();
    EXPECT_TRUE(shows_text(82, 75, "2 (used)", 255, 0, 128));
    ShownScreen screen = screen_now();
    // Every other one of the 160 columns is red, which makes 80 columns of 100 pixels.
    EXPECT_EQ(count_colour(screen, 150, 40, 160, 100, rgb(248, 0, 0)), 80 * 100);
}

TEST_F(SlotsTest, LoadingBringsTheSavedMachineBack)
{
    set_pc(0x4321);
    ASSERT_TRUE(slot_save(1));
    set_pc(0x1111);
    EXPECT_TRUE(slot_load(1));
    EXPECT_EQ(pc(), 0x4321);
    menu_slot = 3;
    EXPECT_EQ(slot_load_selected(), FRONT_SLOT_EMPTY) << "an empty slot is not loaded";
    menu_slot = 1;
    // A third value, unlike the saved one and the earlier 0x1111, so that finding 0x4321 again
    // proves this second load did the work.
    set_pc(0x2222);
    EXPECT_EQ(slot_load_selected(), FRONT_SLOT_LOADED);
    EXPECT_EQ(pc(), 0x4321);
}

TEST_F(SlotsTest, DamagedStateFailsToLoadAndKeepsTheMachine)
{
    write_file("save/sav_default_0.stz", "not a state");
    // Reads the table again now that the file is there; the damage is only met when the state is
    // loaded.
    slot_set_game("");
    set_pc(0x1234);
    EXPECT_FALSE(slot_load(0));
    EXPECT_EQ(pc(), 0x1234);
}

TEST_F(SlotsTest, SlotNumbersOutOfRangeFail)
{
    // Slots run from 0 to 4, so 5 is the first number past the end.
    for (int n : { 5, 9, -1 }) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(slot_load(n));
        EXPECT_FALSE(slot_save(n));
        // errno has to be read right after slot_save, before slot_delete can change it.
        EXPECT_EQ(errno, EINVAL);
        EXPECT_FALSE(slot_delete(n));
    }
    // The empty braces make the end iterator, so the distance is the number of entries: a refused
    // save leaves no file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("save")), {}), 0);
}

TEST_F(SlotsTest, DeletingAUsedSlotWithoutThumbnailSucceeds)
{
    write_file("save/sav_default_4.stz", "state");
    slot_set_game("");
    ASSERT_TRUE(settings.slots[4].used);
    EXPECT_TRUE(slot_delete(4));
    EXPECT_FALSE(exists("save/sav_default_4.stz"));
    EXPECT_FALSE(settings.slots[4].used);
    EXPECT_FALSE(slot_delete(4)) << "nothing left to delete";
}

TEST_F(SlotsTest, DeletingRemovesTheThumbnailToo)
{
    ASSERT_TRUE(slot_save(0));
    // Without this check the test would pass even if no thumbnail had ever been written.
    ASSERT_TRUE(exists("save/sav_default_0.png"));
    EXPECT_TRUE(slot_delete(0));
    EXPECT_FALSE(exists("save/sav_default_0.png"));
    EXPECT_FALSE(settings.slots[0].has_thumb);
}

TEST_F(SlotsTest, AMissingSaveDirectoryIsMadeButNothingOutsideTheProgramsDirectory)
{
    fs::remove_all(path("save"));
    EXPECT_TRUE(slot_save(1));
    EXPECT_TRUE(exists("save/sav_default_1.stz"));
    EXPECT_TRUE(settings.slots[1].used);

    // A program directory that is gone is not made again.
    snprintf(settings.home_dir, sizeof settings.home_dir, "%s", path("gone").c_str());
    EXPECT_FALSE(slot_save(2));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(exists("gone"));
    EXPECT_FALSE(settings.slots[2].used);

    // A file in the directory's place is no directory.
    snprintf(settings.home_dir, sizeof settings.home_dir, "%s", home.c_str());
    // The first save in this test made the directory again, so it has to go before a plain file
    // can take its name.
    fs::remove_all(path("save"));
    write_file("save", "mine");
    EXPECT_FALSE(slot_save(3));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(read_file("save"), "mine");
}

TEST_F(SlotsTest, FailedSaveLeavesTheEarlierStateByteIdentical)
{
    write_file("save/sav_default_2.stz", "earlier state");
    write_file("save/sav_default_2.png", "earlier picture");
    // Marks slot 2 as used before the save, so the last check shows that a failed save does not
    // clear the flag.
    slot_set_game("");
    {
        // The block limits the full disk to the save alone.
        FullDisk full(100);
        EXPECT_FALSE(slot_save(2));
    }
    EXPECT_EQ(read_file("save/sav_default_2.stz"), "earlier state");
    EXPECT_EQ(read_file("save/sav_default_2.png"), "earlier picture");
    EXPECT_TRUE(settings.slots[2].used);
}

TEST_F(SlotsTest, ChangingTheGameLeavesTheOldSlotsAlone)
{
    ASSERT_TRUE(slot_save(0));
    slot_set_game("./k7/Other");
    // The table now describes Other, which has no files yet, though the default game's state is
    // still on disk.
    EXPECT_FALSE(settings.slots[0].used);
    EXPECT_TRUE(slot_save(0));
    EXPECT_TRUE(exists("save/sav_default_0.stz"));
    EXPECT_TRUE(exists("save/sav_Other_0.stz"));
    // A slot's own file name leads back to its game: "sav_default_0" gives "default", and reading
    // the table again finds the state and thumbnail saved at the start.
    slot_set_game("./snap/sav_default_0");
    EXPECT_STREQ(settings.game_name, "default");
    EXPECT_TRUE(settings.slots[0].used);
    EXPECT_TRUE(settings.slots[0].has_thumb);
}

}  // namespace
