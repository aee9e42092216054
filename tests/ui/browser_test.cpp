// File browser and media loading: the listing rules, the rows on the
// screen, moving, entering and leaving directories, the remembered
// directory, deleting with its confirmation, the letter jump, the bounds on
// entries and paths, and what loading a cassette, a disk or a state does to
// the machine, the cartridge and the current game, over small directory
// trees on the virtual clock.
#include "ui_test_env.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/sap.h"
#include "machine/to7.h"
#include "machine/to7_internal.h"
#include "ui/browser.h"
#include "ui/media_load.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"
#include "machine/zip_image.h"
#include "tests/media/media_test_util.h"
#include "tests/support/hostile_files.h"

namespace fs = std::filesystem;

namespace {

class BrowserTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        browser_restart();
        vkbd_restart();
        kbd_reset();
        fs::create_directory(path("k7"));
    }

    void make_dir(const std::string &relative) const { fs::create_directories(path(relative)); }
    void touch(const std::string &relative) const { write_file(relative, "tape"); }

    // Runs the browser over the script, which must be used up by the end.
    BrowserResult choose(int kind, int drive = 0)
    {
        BrowserResult result = browser_choose(kind, drive);
        EXPECT_EQ(vtime_pending_events(), 0) << "the browser closed before the script ended";
        return result;
    }

    static std::vector<std::string> listed(void)
    {
        std::vector<std::string> names;
        for (int i = 0; i < browser_count(); i++) names.push_back(browser_entry(i)->name);
        return names;
    }

    // Row `row` shows `name`, cut or padded to 28 characters, in the colour
    // of a selected or an unselected entry.
    static bool row_shows(const ShownScreen &screen, int row, const std::string &name, bool selected)
    {
        std::string text = name.substr(0, 28);
        text.resize(28, ' ');
        uint8_t r = selected ? 255 : 0, gb = selected ? 255 : 176;
        return shows_text(screen, 6, 15 + 10 * row, text.c_str(), r, gb, gb);
    }

    // A drive takes only an image of a full disk's size; the records
    // themselves are never read here.
    void write_sap(const std::string &relative) const
    {
        std::string image(size_t(SAP_IMAGE_SIZE), '\0');
        sap_header_write(reinterpret_cast<uint8_t *>(image.data()));
        write_file(relative, image);
    }
};

// ---- Listing -------------------------------------------------------------

TEST_F(BrowserTest, ParentComesFirstBelowTheRootAndIsAbsentInIt)
{
    make_dir("k7/!first");          // sorts before ".." by name, but not by place
    touch("k7/a.k7");
    browser_scan("./k7/", FILE_KIND_K7);
    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", "!first/", "a.k7" }));
    EXPECT_TRUE(browser_entry(0)->is_dir);

    browser_scan("./", FILE_KIND_K7);
    for (const std::string &name : listed()) EXPECT_NE(name, "..");
    EXPECT_EQ(browser_entry(0)->name, std::string("k7/"));
}

TEST_F(BrowserTest, ListsDirectoriesFirstThenNamesWithoutCaseAndSkipsHiddenOnes)
{
    touch("k7/b.k7");
    touch("k7/A.k7");
    touch("k7/.hidden.k7");
    touch("k7/notes.txt");
    touch("k7/disk.sap");
    make_dir("k7/sub");
    make_dir("k7/.cache");
    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);

    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", "sub/", "A.k7", "b.k7" }));
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_TRUE(row_shows(screen, 0, "..", true));
    EXPECT_TRUE(row_shows(screen, 1, "sub/", false));
    EXPECT_TRUE(row_shows(screen, 2, "A.k7", false));
    EXPECT_TRUE(row_shows(screen, 3, "b.k7", false));
}

struct KindCase {
    int kind;
    std::vector<std::string> listed;    // below "..", in order
};

// Zips are listed where they load, when their directory shows exactly one
// image of the kind: never with mappings or settings.
const KindCase KIND_CASES[] = {
    { FILE_KIND_K7,  { "t.K7", "tape.zip", "two.zip" } },   // one tape beside two disks
    { FILE_KIND_SAP, { "d.SaP", "disk.ZIP", "f.FD" } },
    { FILE_KIND_STZ, { "s.stz", "state.zip" } },
    { FILE_KIND_KBD, { "m.kbd" } },
    { FILE_KIND_SET, { "o.set" } },
};

TEST_F(BrowserTest, EachKindListsItsOwnFilesAndTheZipsThatHoldOne)
{
    for (const char *name : { "t.K7", "d.SaP", "f.FD", "s.stz", "m.kbd", "o.set", "noext" })
        touch(std::string("k7/") + name);
    const std::vector<uint8_t> some = { 1, 2, 3 };
    zip_put(path("k7/tape.zip"), { { "a/GAME.K7", some }, { "readme.txt", some } });
    zip_put(path("k7/disk.ZIP"), { { "work.fd", some } });
    zip_put(path("k7/state.zip"), { { "level.STZ", some } });
    zip_put(path("k7/none.zip"), { { "readme.txt", some } });
    zip_put(path("k7/two.zip"), { { "a.k7", some }, { "b.sap", some }, { "c.fd", some } });
    write_file("k7/junk.zip", "not an archive");
    for (const KindCase &c : KIND_CASES) {
        SCOPED_TRACE(c.listed[0]);
        browser_scan("./k7/", c.kind);
        std::vector<std::string> expected = { ".." };
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        EXPECT_EQ(listed(), expected);
    }
}

TEST_F(BrowserTest, FileKindsByTheirLastExtensionWithoutCase)
{
    const struct { const char *name; int kind; } cases[] = {
        { "game.k7", 1 }, { "GAME.SAP", 2 }, { "w.Fd", 2 }, { "s.Stz", 3 }, { "m.kbd", 4 }, { "a.zip", 5 },
        { "o.set", 6 }, { "game.k7.bak", 0 }, { "k7", 0 }, { "", 0 }, { "a.k", 0 },
    };
    for (const auto &c : cases) EXPECT_EQ(file_kind_of(c.name), c.kind) << c.name;
}

// One good archive of each kind loads through the browser as its image,
// read in memory: nothing is unpacked beside it.
TEST_F(BrowserTest, AZipLoadsAsTheImageItHolds)
{
    std::string image(size_t(SAP_IMAGE_SIZE), '\0');
    sap_header_write(reinterpret_cast<uint8_t *>(image.data()));
    make_dir("disk");
    make_dir("snap");
    zip_put(path("k7/Tape.zip"), { { "GAME.K7", { 0xFF, 0x01, 0x3C } } });
    zip_put(path("disk/Disk.zip"), { { "work.sap", std::vector<uint8_t>(image.begin(), image.end()) } });
    set_pc(0x2345);
    ASSERT_TRUE(to7_save_snapshot("./snap/level.stz"));
    std::vector<uint8_t> state;
    for (char c : read_file("snap/level.stz")) state.push_back(uint8_t(c));
    fs::remove(path("snap/level.stz"));
    zip_put(path("snap/Level.zip"), { { "level.stz", state } });

    script.tap(PAD_DOWN).tap(PAD_A);
    ASSERT_EQ(choose(FILE_KIND_K7), BROWSER_LOADED);
    EXPECT_STREQ(to7_cassette_inserted(), "./k7/Tape.zip");
    EXPECT_STREQ(settings.game_name, "Tape");

    script.tap(PAD_DOWN).tap(PAD_A);
    ASSERT_EQ(choose(FILE_KIND_SAP, 1), BROWSER_LOADED);
    EXPECT_STREQ(to7_disk_inserted(1), "./disk/Disk.zip");
    EXPECT_STREQ(settings.game_name, "Disk");

    set_pc(0x1234);
    script.tap(PAD_DOWN).tap(PAD_A);
    ASSERT_EQ(choose(FILE_KIND_STZ), BROWSER_LOADED);
    EXPECT_EQ(pc(), 0x2345);
    EXPECT_STREQ(settings.game_name, "Level");
    EXPECT_EQ(fs::directory_iterator(path("k7"))->path().filename(), "Tape.zip");
    EXPECT_EQ(std::distance(fs::directory_iterator(path("disk")), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(path("snap")), fs::directory_iterator()), 1);
}

// A zip whose image fails its CRC is listed (its directory looks sound)
// but refused when chosen, with the reason; archives with no image or
// with two are not even listed, and their loaders refuse them. Either
// way the running machine, its game and the archives stay as they were.
TEST_F(BrowserTest, ARefusedZipChangesNothingAndSaysWhy)
{
    std::vector<uint8_t> tape(3000);
    for (size_t i = 0; i < tape.size(); i++) tape[i] = uint8_t(i * 7 + i / 251);
    zip_put(path("k7/Broken.zip"), { { "game.k7", tape, true } });
    std::string archive = read_file("k7/Broken.zip");
    size_t at = archive.find(std::string(tape.begin() + 100, tape.begin() + 140));
    ASSERT_NE(at, std::string::npos);
    archive[at] ^= 0x01;
    write_file("k7/Broken.zip", archive);
    zip_put(path("k7/None.zip"), { { "readme.txt", tape } });
    zip_put(path("k7/Two.zip"), { { "a.k7", tape }, { "b.k7", tape } });
    touch("k7/Good.k7");
    ASSERT_TRUE(load_cassette_file("./k7/Good.k7"));
    set_pc(0x4321);
    to7_monitor_page()[0x0FF] = 0x77;

    browser_scan("./k7/", FILE_KIND_K7);
    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", "Broken.zip", "Good.k7" }));
    // The failure stays until a button: the X well after its first second
    // is what takes it away.
    script.tap(PAD_DOWN).tap(PAD_A).tap(0, 5000).tap(PAD_X);
    EXPECT_FALSE(menu_load_file(FILE_KIND_K7, 0));
    EXPECT_EQ(vtime_pending_events(), 0);
    EXPECT_TRUE(message_shown(90, 145, "Damaged zip or image !", 255, 0, 0));
    EXPECT_TRUE(shows_text(seen_at_last_press(), 90, 145, "Damaged zip or image !", 255, 0, 0));
    EXPECT_TRUE(shows_text(seen_at_last_press(), 90, 155, "Erreur: mauvais format", 255, 0, 0))
        << "the machine's own words say why";

    const struct { const char *what; bool (*load)(void); } refused[] = {
        { "no image",   [] { return load_cassette_file("./k7/None.zip"); } },
        { "two images", [] { return load_cassette_file("./k7/Two.zip"); } },
        { "no disk",    [] { return load_disk_file("./k7/Two.zip", 0); } },
        { "no state",   [] { return load_state_file("./k7/None.zip"); } },
        { "inserted",   [] { return insert_cassette_file("./k7/Two.zip"); } },
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.load());
    }
    EXPECT_STREQ(to7_cassette_inserted(), "./k7/Good.k7");
    EXPECT_STREQ(settings.game_name, "Good");
    EXPECT_EQ(pc(), 0x4321);
    EXPECT_EQ(to7_monitor_page()[0x0FF], 0x77);
    EXPECT_EQ(read_file("k7/Broken.zip"), archive);
    EXPECT_EQ(std::distance(fs::directory_iterator(path("k7")), fs::directory_iterator()), 4);
}

// The title names what is listed and the folder, the last line the keys
// (the handheld's buttons here: the tests run without the desktop keys),
// and the names stand one character in from the border.
TEST_F(BrowserTest, TheTitleNamesTheFolderAndTheLastLineTheKeys)
{
    make_dir("k7/games");
    touch("k7/games/a.k7");
    script.tap(PAD_DOWN).tap(PAD_A).tap(PAD_Y);     // into games/, then leave
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_TRUE(shows_text(screen, 6, 3, "Tapes in k7/games/", 255, 255, 0));
    EXPECT_TRUE(shows_text(screen, 6, 228, "A: open  X: up  Y: back  R: delete  START: a-z", 0, 176, 176));
    EXPECT_TRUE(row_shows(screen, 0, "..", true));
    EXPECT_EQ(count_colour(screen, 0, 15, 6, 200, rgb(0, 176, 176)), 0) << "nothing against the border";

    pad_set_desktop_keys(true);
    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_SAP), BROWSER_CANCELLED);
    pad_set_desktop_keys(false);
    EXPECT_TRUE(shows_text(seen_at_last_press(), 6, 3, "Disks in disk/", 255, 255, 0));
    EXPECT_TRUE(shows_text(seen_at_last_press(), 6, 228, "Enter: open  Space: up  Esc: back  Bksp: delete",
                           0, 176, 176));
}

// A disk the drive refuses: the failure stays on screen until a button,
// with the machine's own words under it, and the terminal gets one
// English line naming the file.
TEST_F(BrowserTest, AFailedLoadSaysWhyOnScreenAndInEnglishOnTheTerminal)
{
    make_dir("disk");
    write_file("disk/short.sap", std::string(1000, 'x'));
    script.tap(PAD_DOWN).tap(PAD_A).tap(0, 5000).tap(PAD_Y);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(menu_load_file(FILE_KIND_SAP, 0));
    std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_EQ(vtime_pending_events(), 0);
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_TRUE(shows_text(screen, 90, 145, "Can't load file !", 255, 0, 0));
    EXPECT_TRUE(shows_text(screen, 90, 155, "Erreur: mauvais format de fichier.", 255, 0, 0));
    EXPECT_TRUE(shows_text(screen, 90, 165, "(any button)", 0, 176, 176));
    EXPECT_EQ(terminal, "to7emu: ./disk/short.sap: not a file of its kind, or damaged\n");
    EXPECT_EQ(read_file("disk/short.sap"), std::string(1000, 'x'));
}

// The font's "." is a dot, so ".." does not read as "+ +".
TEST_F(BrowserTest, TheParentEntryIsDrawnWithDots)
{
    host_fill_screen(0);
    host_draw_text(0, 0, ".", 0xFFFF);
    EXPECT_EQ(count_colour(screen_now(), 0, 0, 6, 10, 0xFFFF), 4) << "a 2 x 2 dot";
    EXPECT_EQ(count_colour(screen_now(), 0, 0, 6, 6, 0xFFFF), 0) << "on the baseline, not mid-height";
}

// "Insert" puts a disk or a tape into the running machine: no reset, the
// game and its slots stay; the menu goes back to the program.
TEST_F(BrowserTest, InsertKeepsTheProgramRunning)
{
    touch("k7/Game.k7");
    ASSERT_TRUE(load_cassette_file("./k7/Game.k7"));
    write_file("save/sav_Game_1.stz", "state");
    slot_set_game("Game");
    make_dir("disk");
    write_sap("disk/Second.sap");
    touch("k7/Other.k7");
    set_pc(0x4321);
    to7_monitor_page()[0x0FF] = 0x77;

    menu_item = 12;                               // "Insert", on drive 0 at first
    script.tap(PAD_RIGHT).tap(PAD_A);             // drive 1, into the disk list
    script.tap(PAD_DOWN).tap(PAD_A);
    menu_main();
    EXPECT_EQ(vtime_pending_events(), 0);
    EXPECT_TRUE(message_shown(90, 145, "Disk inserted !", 255, 255, 0));
    EXPECT_STREQ(to7_disk_inserted(1), "./disk/Second.sap");
    EXPECT_STREQ(to7_disk_inserted(0), "");

    menu_item = 12;
    script.tap(PAD_RIGHT).tap(PAD_A);             // the tape
    script.taps(PAD_DOWN, 2).tap(PAD_A);
    menu_main();
    EXPECT_TRUE(message_shown(90, 145, "K7 inserted !", 255, 255, 0));
    EXPECT_STREQ(to7_cassette_inserted(), "./k7/Other.k7");

    EXPECT_EQ(pc(), 0x4321);
    EXPECT_EQ(to7_monitor_page()[0x0FF], 0x77);
    EXPECT_STREQ(settings.game_name, "Game");
    EXPECT_EQ(settings.slots[1].used, 1);
    menu_reset();
}

// An empty tape loads (it may be written to later), but the menu says it
// is empty rather than promising a program.
TEST_F(BrowserTest, AnEmptyTapeLoadsAndTheMenuSaysItIsEmpty)
{
    write_file("k7/blank.k7", "");
    touch("k7/full.k7");
    script.tap(PAD_DOWN).tap(PAD_A);
    EXPECT_TRUE(menu_load_file(FILE_KIND_K7, 0));
    EXPECT_TRUE(message_shown(90, 145, "File loaded, K7 is empty !", 255, 255, 0));
    EXPECT_FALSE(message_shown(90, 145, "File loaded !", 255, 255, 0));

    script.tap(PAD_DOWN).tap(PAD_A);            // the selection stays on blank.k7
    EXPECT_TRUE(menu_load_file(FILE_KIND_K7, 0));
    EXPECT_TRUE(message_shown(90, 145, "File loaded !", 255, 255, 0));
    EXPECT_STREQ(settings.game_name, "full");
}

TEST_F(BrowserTest, MoreThanTheLimitIsCutAtTheLimit)
{
    for (int i = 0; i < BROWSER_MAX_ENTRIES + 40; i++) touch("k7/f" + std::to_string(i) + ".k7");
    browser_scan("./k7/", FILE_KIND_K7);
    EXPECT_EQ(browser_count(), BROWSER_MAX_ENTRIES);
    EXPECT_EQ(listed()[0], "..");
    for (int i = 2; i < browser_count(); i++)
        ASSERT_LT(name_compare(browser_entry(i - 1), browser_entry(i)), 0) << i;
}

// The first entries of the whole folder in order, not the first the disk
// happens to give: names that sort first are created last, past the
// reading room, and a directory among them comes first.
TEST_F(BrowserTest, ABigFolderShowsItsFirstNamesInOrderAndSaysItWasCut)
{
    const int total = 2 * BROWSER_MAX_ENTRIES + 100;
    for (int i = 0; i < total; i++) {
        char name[32];
        snprintf(name, sizeof name, "k7/z%05d.k7", total - i);      // z04196 first, z00001 last
        touch(name);
    }
    touch("k7/a.k7");
    make_dir("k7/zz_dir");
    browser_scan("./k7/", FILE_KIND_K7);
    EXPECT_TRUE(browser_was_cut());
    ASSERT_EQ(browser_count(), BROWSER_MAX_ENTRIES);
    std::vector<std::string> names = listed();
    EXPECT_EQ(names[0], "..");
    EXPECT_EQ(names[1], "zz_dir/");
    EXPECT_EQ(names[2], "a.k7");
    for (int i = 3; i < BROWSER_MAX_ENTRIES; i++) {
        char name[32];
        snprintf(name, sizeof name, "z%05d.k7", i - 2);
        ASSERT_EQ(names[i], name) << i;
    }

    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_TRUE(shows_text(seen_at_last_press(), 10, 215, "Only the first 2048 entries shown", 255, 0, 0));

    // A folder within the limit says nothing.
    fs::remove_all(path("k7"));
    make_dir("k7");
    touch("k7/a.k7");
    host_fill_screen(0);                    // no help picture here to paint over the last screen
    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_FALSE(browser_was_cut());
    EXPECT_EQ(count_colour(screen_now(), 0, 215, 320, 25, rgb(255, 0, 0)), 0);
}

// ---- Moving --------------------------------------------------------------

TEST_F(BrowserTest, RightStepsByTenAndStopsAtTheEndButNotWithAnotherButton)
{
    for (int i = 0; i < 14; i++) touch("k7/f" + std::to_string(10 + i) + ".k7");     // 15 entries
    const struct { const char *what; std::vector<uint32_t> taps; int selected; } cases[] = {
        { "right once",            { PAD_RIGHT },             10 },
        { "right twice stops",     { PAD_RIGHT, PAD_RIGHT },  14 },
        { "left from the end",     { PAD_RIGHT, PAD_RIGHT, PAD_LEFT }, 4 },
        { "left stops at the top", { PAD_LEFT },              0 },
        { "up and down",           { PAD_DOWN, PAD_DOWN, PAD_UP }, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        browser_selected = 0;
        for (uint32_t b : c.taps) script.tap(b);
        script.tap(PAD_Y);
        EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
        EXPECT_EQ(browser_selected, c.selected);
    }

    browser_selected = 0;
    script.chord(PAD_LTRIGGER, PAD_RIGHT).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(browser_selected, 0);
}

TEST_F(BrowserTest, TheRowsFollowTheSelection)
{
    for (int i = 0; i < 24; i++) touch("k7/f" + std::to_string(10 + i) + ".k7");     // 25 entries
    browser_selected = 24;          // where the last browse left it
    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    const ShownScreen &screen = seen_at_last_press();
    for (int row = 0; row < BROWSER_ROWS; row++) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(row_shows(screen, row, browser_entry(5 + row)->name, row == 19));
    }
}

TEST_F(BrowserTest, ASelectionPastTheEndOfTheNewListGoesBackToTheTop)
{
    touch("k7/a.k7");
    browser_selected = 7;
    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(browser_selected, 0);
    EXPECT_TRUE(row_shows(seen_at_last_press(), 0, "..", true));
}

TEST_F(BrowserTest, LeavingADirectorySelectsItThreeRowsFromTheTop)
{
    for (int i = 0; i < 30; i++) make_dir("k7/d" + std::to_string(10 + i));
    // "..", d10 ... d39: d20 is entry 11.
    script.tap(PAD_RIGHT).tap(PAD_DOWN).tap(PAD_A);
    script.tap(PAD_X).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(browser_selected, 11);
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_TRUE(row_shows(screen, 0, "d17/", false));
    EXPECT_TRUE(row_shows(screen, 3, "d20/", true));

    // Choosing ".." goes up the same way; the root has no ".." to go on.
    browser_selected = 0;
    script.tap(PAD_DOWN).tap(PAD_A).tap(PAD_A).tap(PAD_X).tap(PAD_X).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(browser_entry(browser_selected)->name, std::string("k7/"));
    EXPECT_NE(listed()[0], "..");
}

TEST_F(BrowserTest, TheKindsBrowserReopensWhereAFileWasLastChosen)
{
    make_dir("k7/sub");
    touch("k7/sub/game.k7");
    make_dir("disk");
    script.tap(PAD_DOWN).tap(PAD_A).tap(PAD_DOWN).tap(PAD_A);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_LOADED);

    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", "game.k7" }));

    // Other kinds keep their own directory.
    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_SAP), BROWSER_CANCELLED);
    EXPECT_EQ(listed(), (std::vector<std::string>{ ".." }));

    // Leaving without choosing does not move the kind's directory.
    script.tap(PAD_X).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    script.tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", "game.k7" }));
}

// ---- Deleting ------------------------------------------------------------

TEST_F(BrowserTest, RTriggerOnADirectoryDoesNothing)
{
    make_dir("k7/sub");
    script.tap(PAD_DOWN).tap(PAD_RTRIGGER).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_TRUE(fs::is_directory(path("k7/sub")));
    const ShownScreen &screen = seen_at_last_press();
    EXPECT_FALSE(shows_text(screen, 190, 70, "Delete a file", 255, 0, 0));
    EXPECT_TRUE(row_shows(screen, 1, "sub/", true));
}

TEST_F(BrowserTest, DeletingAsksAndOnlyBConfirms)
{
    const struct { uint32_t answer; bool deleted; } cases[] = {
        { PAD_X, false }, { PAD_A, false }, { PAD_Y, false }, { PAD_RTRIGGER, false }, { PAD_B, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        touch("k7/a.k7");
        touch("k7/b.k7");
        browser_selected = 1;
        script.tap(PAD_RTRIGGER).tap(c.answer);
        script.tap(PAD_Y);
        EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);

        EXPECT_EQ(exists("k7/a.k7"), !c.deleted);
        EXPECT_TRUE(exists("k7/b.k7"));
        std::vector<std::string> expected = { "..", "a.k7", "b.k7" };
        if (c.deleted) expected = { "..", "b.k7" };
        EXPECT_EQ(listed(), expected);
    }
}

TEST_F(BrowserTest, TheQuestionIsDrawnOverTheList)
{
    touch("k7/a.k7");
    browser_selected = 1;
    // The answer is the script's last press, so the screen it was given on
    // is kept; the browser then waits on an empty script, which ends it.
    script.tap(PAD_RTRIGGER).tap(PAD_X);
    EXPECT_THROW(browser_choose(FILE_KIND_K7, 0), std::runtime_error);
    const ShownScreen &asked = seen_at_last_press();
    EXPECT_TRUE(shows_text(asked, 190, 70, "Delete a file", 255, 0, 0));
    EXPECT_TRUE(shows_text(asked, 170, 80, "press B to confirm !", 255, 0, 0));
    EXPECT_TRUE(row_shows(asked, 1, "a.k7", true));
    EXPECT_TRUE(exists("k7/a.k7"));
}

// A link in k7/ to a folder elsewhere is browsed like a folder of the
// program's, but nothing is deleted through it; a link that stays inside
// the program's directory deletes as any folder does.
TEST_F(BrowserTest, NoDeleteThroughALinkThatLeadsOutsideTheProgramsDirectory)
{
    TempDir outside_dir("to7_ui_outside");
    ASSERT_FALSE(outside_dir.path().empty());
    const std::string &outside = outside_dir.path();
    write_file("../" + fs::path(outside).filename().string() + "/precious.k7", "mine");
    fs::create_directory_symlink(outside, path("k7/away"));
    make_dir("disk/inner");
    touch("disk/inner/old.k7");
    fs::create_directory_symlink(path("disk/inner"), path("k7/near"));

    // Into "away/", R on precious.k7: refused at once, no question asked.
    script.tap(PAD_DOWN).tap(PAD_A).tap(PAD_DOWN).tap(PAD_RTRIGGER).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(read_file("../" + fs::path(outside).filename().string() + "/precious.k7"), "mine");
    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", "precious.k7" }));
    EXPECT_TRUE(message_shown(10, 100, "Not deleted: outside the program's folder !", 255, 0, 0));

    browser_restart();
    script.tap(PAD_DOWN).tap(PAD_DOWN).tap(PAD_A).tap(PAD_DOWN).tap(PAD_RTRIGGER).tap(PAD_B).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_FALSE(exists("disk/inner/old.k7"));
}

// ---- Letter jump ---------------------------------------------------------

// On the letters page, the centre cell gives "M" with Y and "N" with A;
// down-right with A gives "Z".
constexpr uint32_t KEY_M = PAD_Y, KEY_N = PAD_A, KEY_Z = PAD_DOWN | PAD_RIGHT | PAD_A;

TEST_F(BrowserTest, ALetterWalksTheEntriesThatBeginWithItThenStartsAgain)
{
    for (const char *name : { "apple.k7", "m1.k7", "M2.k7", "m3.k7", "n1.k7" }) touch(std::string("k7/") + name);
    // "..", apple, m1, M2, m3, n1
    const struct { const char *what; std::vector<uint32_t> letters; int selected; } cases[] = {
        { "first M",                  { KEY_M },                      2 },
        { "second M",                 { KEY_M, KEY_M },               3 },
        { "third M",                  { KEY_M, KEY_M, KEY_M },        4 },
        { "fourth M starts again",    { KEY_M, KEY_M, KEY_M, KEY_M }, 2 },
        { "another letter",           { KEY_M, KEY_N },               5 },
        { "no match keeps the row",   { KEY_N, KEY_Z },               5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        browser_selected = 0;
        script.tap(PAD_START, 300);         // held past a repeat: the keyboard stays
        for (uint32_t b : c.letters) script.tap(b);
        script.tap(PAD_SELECT).tap(PAD_Y);
        EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
        EXPECT_EQ(browser_selected, c.selected);
    }
}

TEST_F(BrowserTest, MovingEndsTheLetterRun)
{
    for (const char *name : { "m1.k7", "m2.k7", "m3.k7" }) touch(std::string("k7/") + name);
    browser_selected = 0;
    // M to m1, M to m2, keyboard off, UP to m1, keyboard on, M: from the first again.
    script.tap(PAD_START).tap(KEY_M).tap(KEY_M).tap(PAD_START);
    script.tap(PAD_DOWN).tap(PAD_START).tap(KEY_M).tap(PAD_SELECT).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(browser_selected, 1);
}

TEST_F(BrowserTest, SpaceOnTheKeyboardChoosesTheEntry)
{
    touch("k7/game.k7");
    browser_selected = 1;
    script.tap(PAD_START).tap(PAD_B);       // centre cell, B: " "
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_LOADED);
    EXPECT_STREQ(settings.game_name, "game");
}

// ---- Bounds and failures -------------------------------------------------

TEST_F(BrowserTest, AFileGoneBeforeItLoadsFails)
{
    // A link to nothing is listed but no longer there when it is opened;
    // the settings reader alone would take a missing file for a success.
    make_dir("set");
    fs::create_symlink(path("nowhere.k7"), path("k7/gone.k7"));
    fs::create_symlink(path("nowhere.set"), path("set/gone.set"));
    for (int kind : { FILE_KIND_K7, FILE_KIND_SET }) {
        SCOPED_TRACE(kind);
        browser_selected = 0;
        script.tap(PAD_DOWN).tap(PAD_A);
        EXPECT_EQ(choose(kind), BROWSER_FAILED);
        EXPECT_STREQ(settings.game_name, "default");
    }
}

// A file the browse cannot take (a state offered where media go into the
// running machine) is refused with a message of its own, and nothing
// changes: neither the machine nor the game nor the file.
TEST_F(BrowserTest, AFileOfAKindTheBrowseCannotTakeIsRefused)
{
    make_dir("snap");
    set_pc(0x2345);
    ASSERT_TRUE(to7_save_snapshot("./snap/Level.stz"));
    const std::string state = read_file("snap/Level.stz");
    set_pc(0x4321);
    to7_monitor_page()[0x0FF] = 0x77;
    script.tap(PAD_DOWN).tap(PAD_A);
    EXPECT_EQ(browser_insert(FILE_KIND_STZ, 0), BROWSER_FAILED);
    EXPECT_EQ(vtime_pending_events(), 0);
    EXPECT_STREQ(browser_failure(), "Not a file this can load !");
    EXPECT_STREQ(browser_failed_path(), "./snap/Level.stz");
    EXPECT_EQ(pc(), 0x4321);
    EXPECT_EQ(to7_monitor_page()[0x0FF], 0x77);
    EXPECT_STREQ(settings.game_name, "default");
    EXPECT_EQ(read_file("snap/Level.stz"), state);
}

TEST_F(BrowserTest, APathLongerThanTheLimitIsNeverOpened)
{
    const std::string a(120, 'a'), b(120, 'b'), c(60, 'c'), d(60, 'd');
    make_dir("k7/" + a + "/" + b + "/" + d);
    touch("k7/" + a + "/" + b + "/" + c + ".k7");       // a path of 310 characters
    // Into a and b (247 characters), then A on the directory and on the file.
    script.tap(PAD_DOWN).tap(PAD_A).tap(PAD_DOWN).tap(PAD_A);
    script.tap(PAD_DOWN).tap(PAD_A).tap(PAD_DOWN).tap(PAD_A).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", d + "/", c + ".k7" }));
    EXPECT_EQ(browser_selected, 2);
    EXPECT_STREQ(settings.game_name, "default");
    EXPECT_TRUE(exists("k7/" + a + "/" + b + "/" + c + ".k7"));
    // Both refusals are said, not silent.
    ASSERT_EQ(messages().size(), 2u);
    for (const ShownScreen &said : messages())
        EXPECT_TRUE(shows_text(said, 10, 100, "Name too long to open !", 255, 0, 0));
}

TEST_F(BrowserTest, AnEmptyListChoosesAndDeletesNothing)
{
    // A working directory that was removed reads as empty, even for root.
    make_dir("gone");
    ASSERT_EQ(chdir(path("gone").c_str()), 0);
    fs::remove(path("gone"));
    script.tap(PAD_X);                      // from the missing "./k7/" up to "./"
    script.tap(PAD_A).tap(PAD_B).tap(PAD_RTRIGGER).tap(PAD_DOWN).tap(PAD_RIGHT).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_EQ(browser_count(), 0);
    EXPECT_EQ(browser_selected, 0);
    ASSERT_EQ(chdir(home.c_str()), 0);
}

// ---- Media loading -------------------------------------------------------

struct ResetCase {
    const char *what;
    bool disk;
    int basic128_before;
    uint8_t cartridge_after;
    bool cold;
};

const ResetCase RESET_CASES[] = {
    { "tape under BASIC 128",   false, 1, BASIC_MARK,    true },
    { "tape under BASIC",       false, 0, BASIC_MARK,    false },
    { "disk under BASIC",       true,  0, BASIC128_MARK, true },
    { "disk under BASIC 128",   true,  1, BASIC128_MARK, false },
};

TEST_F(BrowserTest, AMediumRestartsTheMachineUnderItsBasic)
{
    touch("k7/Game.K7");
    make_dir("disk");
    write_sap("disk/Work.sap");
    for (const ResetCase &c : RESET_CASES) {
        SCOPED_TRACE(c.what);
        settings.basic128_loaded = c.basic128_before;
        settings.disk_mode = c.disk ? 0 : 1;
        ASSERT_TRUE(to7_load_cartridge(c.basic128_before ? "./memo7/basic128.m7" : "./memo7/basic.m7"));
        to7_monitor_page()[0x0FF] = 0x77;   // a cold reset clears it, a soft one keeps it
        set_pc(0x1234);

        bool loaded = c.disk ? load_disk_file("./disk/Work.sap", 1) : load_cassette_file("./k7/Game.K7");
        ASSERT_TRUE(loaded);
        EXPECT_EQ(pc(), TEST_RESET_PC);
        EXPECT_EQ(to7_monitor_page()[0x0FF], c.cold ? 0 : 0x77);
        EXPECT_EQ(settings.basic128_loaded, c.disk ? 1 : 0);
        EXPECT_EQ(settings.disk_mode, c.disk ? 1 : 0);
        EXPECT_EQ(cartridge_byte_after_reset(), c.cartridge_after);
        EXPECT_STREQ(settings.game_name, c.disk ? "Work" : "Game");
    }
}

// The BASIC a medium needs does not load (its image damaged): the browser
// says so and the running program carries on, its cartridge, memory, game
// and disk mode as they were; the damaged image stays as it is.
struct DamagedBasicCase {
    const char *what;
    int kind;
    int basic128_before;        // the medium needs the other one
};

const DamagedBasicCase DAMAGED_BASIC_CASES[] = {
    { "tape needs BASIC",     FILE_KIND_K7,  1 },
    { "disk needs BASIC 128", FILE_KIND_SAP, 0 },
};

TEST_F(BrowserTest, AMediumWhoseBasicDoesNotLoadLeavesTheProgramRunning)
{
    touch("k7/Game.k7");
    make_dir("disk");
    write_sap("disk/Work.sap");
    const std::string damaged(100, 'x');    // no cartridge's length
    for (const DamagedBasicCase &c : DAMAGED_BASIC_CASES) {
        SCOPED_TRACE(c.what);
        settings.basic128_loaded = c.basic128_before;
        settings.disk_mode = c.basic128_before;
        ASSERT_TRUE(to7_load_cartridge(c.basic128_before ? "./memo7/basic128.m7" : "./memo7/basic.m7"));
        const std::string needed = settings_basic_file(!c.basic128_before);
        std::string image = read_file(needed);
        write_file(needed, damaged);
        to7_monitor_page()[0x0FF] = 0x77;
        set_pc(0x1234);

        script.tap(PAD_DOWN).tap(PAD_A).tap(0, 5000).tap(PAD_Y);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(menu_load_file(c.kind, 0));
        std::string terminal = testing::internal::GetCapturedStderr();
        EXPECT_EQ(vtime_pending_events(), 0);
        EXPECT_TRUE(message_shown(90, 145, "Can't load file !", 255, 0, 0));
        EXPECT_NE(terminal.find("not a file of its kind, or damaged (" + needed + ")"), std::string::npos)
            << "the cartridge named, not the medium: " << terminal;
        EXPECT_EQ(pc(), 0x1234) << "not reset";
        EXPECT_EQ(to7_monitor_page()[0x0FF], 0x77);
        EXPECT_EQ(settings.basic128_loaded, c.basic128_before);
        EXPECT_EQ(settings.disk_mode, c.basic128_before);
        EXPECT_STREQ(settings.game_name, "default");
        EXPECT_EQ(read_file(needed), damaged);
        to7_cold_reset();
        EXPECT_EQ(cartridge_byte_after_reset(), c.basic128_before ? BASIC128_MARK : BASIC_MARK);
        write_file(needed, image);
    }
}

TEST_F(BrowserTest, AStateColdResetsRestoresAndKeepsTheCartridge)
{
    make_dir("snap");
    set_pc(0x1234);
    ASSERT_TRUE(to7_save_snapshot("./snap/Level.stz"));
    set_pc(0x4321);
    to7_disk_regs.e7d1 = 9;                 // not in a state: only the cold reset clears it
    ASSERT_TRUE(to7_load_cartridge("./memo7/basic.m7"));
    settings.basic128_loaded = 0;

    script.tap(PAD_DOWN).tap(PAD_A);
    EXPECT_EQ(choose(FILE_KIND_STZ), BROWSER_LOADED);
    EXPECT_EQ(pc(), 0x1234);
    EXPECT_EQ(to7_disk_regs.e7d1, 0);
    EXPECT_EQ(settings.basic128_loaded, 0);
    EXPECT_STREQ(settings.game_name, "Level");
}

TEST_F(BrowserTest, TheGamesMappingSettingsAndSlotsComeWithIt)
{
    make_dir("kbd");
    make_dir("disk");
    make_dir("snap");
    write_file("kbd/Game.kbd", "x=84\n");
    write_file("set/Game.set", "thom_snd_enable=0\n");
    write_file("save/sav_Game_2.stz", "state");
    touch("k7/Game.k7");
    write_sap("disk/Game.sap");
    ASSERT_TRUE(to7_save_snapshot("./snap/Game.stz"));
    const struct { const char *what; bool (*load)(void); } cases[] = {
        { "tape",  [] { return load_cassette_file("./k7/Game.k7"); } },
        { "disk",  [] { return load_disk_file("./disk/Game.sap", 0); } },
        { "state", [] { return load_state_file("./snap/Game.stz"); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        slot_set_game("");
        kbd_reset();
        settings.sound_on = 1;
        ASSERT_TRUE(c.load());
        EXPECT_STREQ(settings.game_name, "Game");
        EXPECT_EQ(kbd_keymap.normal[BUTTON_X], 84);
        EXPECT_EQ(kbd_keymap.normal[BUTTON_A], KEYMAP_DEFAULTS.normal[BUTTON_A]);
        EXPECT_EQ(settings.sound_on, 0);
        EXPECT_EQ(settings.slots[2].used, 1);
        EXPECT_EQ(settings.slots[0].used, 0);
    }

    // A game without files of its own keeps the mapping and settings in force.
    touch("k7/Other.k7");
    ASSERT_TRUE(load_cassette_file("./k7/Other.k7"));
    EXPECT_STREQ(settings.game_name, "Other");
    EXPECT_EQ(kbd_keymap.normal[BUTTON_X], 84);
    EXPECT_EQ(settings.sound_on, 0);
    EXPECT_EQ(settings.slots[2].used, 0);
}

TEST_F(BrowserTest, AMediumThatCannotBeUsedChangesNothing)
{
    touch("k7/Good.k7");
    make_dir("disk");
    make_dir("snap");
    write_file("disk/Bad.sap", "not a disk image");
    write_file("snap/Bad.stz", "not a state");
    write_file("save/sav_Good_0.stz", "state");
    ASSERT_TRUE(load_cassette_file("./k7/Good.k7"));
    settings.disk_mode = 0;
    set_pc(0x4321);
    to7_monitor_page()[0x0FF] = 0x77;
    const std::string bad_state = read_file("snap/Bad.stz");

    const struct { const char *what; bool (*load)(void); } cases[] = {
        { "missing tape", [] { return load_cassette_file("./k7/None.k7"); } },
        { "bad disk",     [] { return load_disk_file("./disk/Bad.sap", 0); } },
        { "bad drive",    [] { return load_disk_file("./disk/Bad.sap", 7); } },
        { "bad state",    [] { return load_state_file("./snap/Bad.stz"); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.load());
        EXPECT_STREQ(settings.game_name, "Good");
        EXPECT_EQ(settings.slots[0].used, 1);
        EXPECT_EQ(settings.basic128_loaded, 0);
        EXPECT_EQ(settings.disk_mode, 0);
        EXPECT_EQ(pc(), 0x4321);
        EXPECT_EQ(to7_monitor_page()[0x0FF], 0x77);
    }
    EXPECT_EQ(read_file("snap/Bad.stz"), bad_state);
    EXPECT_EQ(to7_cassette_counter(), 0);   // the good tape is still in

    // Through the browser the same failure is the -1 the menus report.
    script.tap(PAD_DOWN).tap(PAD_A);
    EXPECT_EQ(choose(FILE_KIND_STZ), BROWSER_FAILED);
    EXPECT_EQ(pc(), 0x4321);
}

}  // namespace

// ---- Files from outside ------------------------------------------------------

// Every loader behind the browser refuses a hostile file within a second
// (a hang would fail by time-out, the call running in a child process),
// the game and the machine as they were, nothing on the disk changed.
TEST_F(BrowserTest, HostileFilesAreRefusedByEveryLoaderAtOnce)
{
    make_dir("disk");
    make_dir("snap");
    make_dir("kbd");
    make_dir("set");
    const struct { const char *dir, *extension; bool (*load)(const char *); } loaders[] = {
        { "k7",   ".k7",  [](const char *p) { return load_cassette_file(p); } },
        { "k7",   ".zip", [](const char *p) { return load_cassette_file(p); } },
        { "disk", ".sap", [](const char *p) { return load_disk_file(p, 0); } },
        { "snap", ".stz", [](const char *p) { return load_state_file(p); } },
        { "snap", ".zip", [](const char *p) { return load_state_file(p); } },
        { "k7",   ".k7",  [](const char *p) { return insert_cassette_file(p); } },
        { "disk", ".sap", [](const char *p) { return insert_disk_file(p, 1); } },
        { "kbd",  ".kbd", [](const char *p) { return kbd_load_file(p); } },
    };
    for (const auto &l : loaders) {
        std::vector<HostileFile> files = hostile_files(path(l.dir), l.extension);
        ASSERT_EQ(files.size(), 5u);
        const auto before = dir_listing(path(""));
        for (const HostileFile &f : files) {
            SCOPED_TRACE(f.what + " in " + l.dir + " as " + l.extension);
            double seconds = 0;
            int answer = bounded_call([&] {
                std::string game = settings.game_name;
                int32_t pc_before = pc();
                if (l.load(f.path.c_str()))
                    return 1;
                return game == settings.game_name && pc() == pc_before ? 0 : 2;
            }, 5000, &seconds);
            EXPECT_EQ(answer, 0);
            EXPECT_LT(seconds, 1.0);
        }
        EXPECT_EQ(dir_listing(path("")), before);
        for (const HostileFile &f : files)
            fs::remove_all(f.path);
    }
    // The settings reader passes a FIFO over as a missing file.
    ASSERT_EQ(mkfifo(path("set/game.set").c_str(), 0600), 0);
    EXPECT_EQ(bounded_call([&] { return settings_read_file(path("set/game.set").c_str()); }, 5000), 0);
}

// The question names the file; a disk in a drive leaves the drive before
// it goes, and the tape in the deck, which nothing ejects, is kept.
TEST_F(BrowserTest, DeletingAMediumInADriveEjectsItFirstAndNamesIt)
{
    make_dir("disk");
    std::vector<uint8_t> image(size_t(SAP_IMAGE_SIZE), 0);
    sap_header_write(image.data());
    write_file("disk/In.sap", std::string(image.begin(), image.end()));
    ASSERT_TRUE(to7_disk_load(1, "./disk/In.sap"));
    script.tap(PAD_DOWN).tap(PAD_RTRIGGER).tap(PAD_X);
    EXPECT_THROW(browser_choose(FILE_KIND_SAP, 0), std::runtime_error);
    const ShownScreen &asked = seen_at_last_press();
    EXPECT_TRUE(shows_text(asked, 170, 90, "In.sap", 255, 0, 0));
    EXPECT_TRUE(shows_text(asked, 170, 100, "(ejected from drive 1)", 255, 0, 0));
    EXPECT_EQ(to7_disk_inserted(1), std::string("./disk/In.sap")) << "X kept it in";

    browser_restart();
    script.tap(PAD_DOWN).tap(PAD_RTRIGGER).tap(PAD_B).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_SAP), BROWSER_CANCELLED);
    EXPECT_FALSE(exists("disk/In.sap"));
    EXPECT_STREQ(to7_disk_inserted(1), "");

    write_file("k7/Playing.k7", "tape");
    ASSERT_TRUE(to7_cassette_load("./k7/Playing.k7"));
    browser_restart();
    script.tap(PAD_DOWN).tap(PAD_RTRIGGER).tap(PAD_Y);
    EXPECT_EQ(choose(FILE_KIND_K7), BROWSER_CANCELLED);
    EXPECT_TRUE(exists("k7/Playing.k7"));
    EXPECT_TRUE(message_shown(10, 100, "Not deleted: the tape is in the deck !", 255, 0, 0));
}

// An archive of more entries than any medium's is not looked through;
// what was seen of one is seen again only once it changed.
TEST_F(BrowserTest, AZipOfManyEntriesIsPassedOverAndAChangedOneLookedAtAgain)
{
    std::vector<ZipEntrySpec> many;
    for (int i = 0; i < 1100; i++)
        many.push_back({ "note" + std::to_string(i) + ".txt", { 1 }, true });
    many.push_back({ "game.k7", { 1, 2 }, true });
    zip_put(path("k7/many.zip"), many);
    zip_put(path("k7/one.zip"), { { "readme.txt", { 1 } } });
    EXPECT_EQ(zip_image_find(path("k7/many.zip").c_str(), ZIP_MEDIA_TAPE), ZIP_IMAGE_TOO_MANY);
    browser_scan("./k7/", FILE_KIND_K7);
    EXPECT_EQ(listed(), (std::vector<std::string>{ ".." }));
    zip_put(path("k7/one.zip"), { { "readme.txt", { 1 } }, { "game.k7", { 1, 2, 3 } } });
    browser_scan("./k7/", FILE_KIND_K7);
    EXPECT_EQ(listed(), (std::vector<std::string>{ "..", "one.zip" }));
}

// A state that named a tape outside k7/ and disk/ puts it back read-only,
// and the menu says so where it says the state loaded.
TEST_F(BrowserTest, AStateWhoseMediaLieOutsideTheFoldersSaysTheyAreReadOnly)
{
    TempDir elsewhere("to7_ui_elsewhere");
    ASSERT_FALSE(elsewhere.path().empty());
    const std::string tape = elsewhere.file("away.k7");
    write_file("k7/Near.k7", "tape");
    std::ofstream(tape) << "tape";
    to7_set_media_home(settings.home_dir);
    to7_set_media_writable(1);
    make_dir("snap");
    const struct { std::string tape; const char *said; } cases[] = {
        { tape, "Loaded, media read-only !" },
        { "./k7/Near.k7", "File loaded !" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        ASSERT_TRUE(to7_cassette_load(c.tape.c_str()));
        ASSERT_TRUE(to7_save_snapshot(path("snap/Game.stz").c_str()));
        browser_restart();
        script.tap(PAD_DOWN).tap(PAD_A);
        EXPECT_TRUE(menu_load_file(FILE_KIND_STZ, 0));
        EXPECT_TRUE(message_shown(90, 145, c.said, 255, 255, 0));
        EXPECT_EQ(to7_cassette_inserted(), c.tape);
    }
    to7_set_media_writable(0);
    to7_set_media_home(nullptr);
}
