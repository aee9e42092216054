// The program's folders and the writer's temporaries: a save killed
// midway leaves "<name>.XXXXXX" beside its target, which the start-up
// sweep removes while every other file (the user's own, links, a save
// running right now) stays; a missing folder of the program is made, and
// nothing else ever is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/file_replace.h"
#include "base/program_dir.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(home.empty()); }

    std::string path(const std::string &relative) const { return home + "/" + relative; }
    void write(const std::string &relative, long age_s = 3600) const
    {
        std::ofstream(path(relative)) << "data";
        struct utimbuf times = { time(nullptr) - age_s, time(nullptr) - age_s };
        utime(path(relative).c_str(), &times);
    }
    std::set<std::string> names(const std::string &relative) const
    {
        std::set<std::string> found;
        for (const auto &e : fs::directory_iterator(path(relative)))
            found.insert(e.path().filename().string());
        return found;
    }
    TempDir scratch{ "to7_base_home" };
    std::string home = scratch.path();
};

TEST(TempNameTest, OnlyTheWritersOwnPattern)
{
    const struct { const char *name; bool temp; } cases[] = {
        { "sav_game_0.stz.a8Bc9Z", true },
        { "screenshot_12.png.000000", true },
        { "default.set.QwErTy", true },
        { "Game.KBD.abcdef", true },
        { "tape.k7.Zz09aa", true },
        { "disk.sap.x1y2z3", true },
        { "sav_game_0.stz", false },            // the file itself
        { "notes.backup", false },              // six letters, but no written extension before them
        { "letter.txt.abcdef", false },         // not a kind the program writes
        { "sav_game_0.stz.a8Bc9", false },      // five characters
        { "sav_game_0.stz.a8Bc9Z1", false },    // seven
        { "sav_game_0.stz.a8-c9Z", false },     // not mkstemp's alphabet
        { ".stz.abcdef", false },              // an extension alone names nothing written
        { "stz.abcdef", false },
    };
    for (const auto &c : cases) EXPECT_EQ(file_replace_is_temp_name(c.name), c.temp) << c.name;
}

TEST_F(ProgramDirTest, TheSweepRemovesOldTemporariesOnlyInTheProgramsFolders)
{
    for (const char *dir : { "save", "set", "kbd", "scr", "elsewhere" }) fs::create_directory(path(dir));
    write("save/sav_g_0.stz");
    write("save/sav_g_0.stz.Ab12Cd");               // killed midway
    write("save/sav_g_0.png.Zz99yy");
    write("save/sav_g_1.stz.Fresh1", 2);            // another copy saving right now
    write("set/default.set.q1w2e3");
    write("kbd/default.kbd.r4t5y6");
    write("scr/screenshot_3.png.u7i8o9");
    write("scr/notes.backup");
    write("default.set.p0o9i8");                    // the program's directory itself
    write("elsewhere/x.stz.abcdef");                // not one of the program's folders
    write("target.stz");
    fs::create_symlink(path("target.stz"), path("save/link.stz.lnk123"));
    fs::create_directory(path("save/dir.stz.dir123"));

    EXPECT_EQ(program_dir_sweep(home.c_str()), 6);
    EXPECT_EQ(names("save"), (std::set<std::string>{ "sav_g_0.stz", "sav_g_1.stz.Fresh1",
                                                     "link.stz.lnk123", "dir.stz.dir123" }));
    EXPECT_TRUE(names("set").empty());
    EXPECT_TRUE(names("kbd").empty());
    EXPECT_EQ(names("scr"), (std::set<std::string>{ "notes.backup" }));
    EXPECT_TRUE(fs::exists(path("elsewhere/x.stz.abcdef")));
    EXPECT_TRUE(fs::exists(path("target.stz")));
    EXPECT_FALSE(fs::exists(path("default.set.p0o9i8")));

    // Missing folders are no failure.
    EXPECT_EQ(program_dir_sweep((home + "/missing").c_str()), 0);
}

TEST_F(ProgramDirTest, AMissingFolderOfTheProgramIsMadeAndNothingElse)
{
    EXPECT_TRUE(program_dir_make(home.c_str(), "save"));
    EXPECT_TRUE(fs::is_directory(path("save")));
    EXPECT_TRUE(program_dir_make(home.c_str(), "save")) << "already there";

    EXPECT_FALSE(program_dir_make(home.c_str(), "elsewhere"));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(program_dir_make(home.c_str(), "../save"));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(fs::exists(path("elsewhere")));

    EXPECT_FALSE(program_dir_make((home + "/gone").c_str(), "set"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists(path("gone")));

    write("kbd");
    EXPECT_FALSE(program_dir_make(home.c_str(), "kbd"));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_TRUE(fs::is_regular_file(path("kbd")));

    // A read-only program directory: mkdir's own reason. Root passes every
    // permission check, so only the reason's presence is checked there.
    chmod(home.c_str(), 0555);
    int err = program_dir_make(home.c_str(), "scr") ? 0 : errno;
    chmod(home.c_str(), 0755);
    if (geteuid() != 0) {
        EXPECT_EQ(err, EACCES);
    }
}

TEST_F(ProgramDirTest, AFailedWriteKeepsTheReasonInErrno)
{
    errno = 0;
    EXPECT_FALSE(file_replace_write(path("missing/file.stz").c_str(), "x", 1));
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace

namespace {

// Where the shipped files and the user's folders are, by the program's
// own folder: a build folder holding the files, an install's bin/ beside
// its share/to7emu, and a folder with neither.
TEST_F(ProgramDirTest, ThePlacesFollowTheProgramsOwnFolder)
{
    fs::create_directories(path("build/dist"));
    write("build/dist/to770.rom");
    fs::create_directories(path("prefix/bin"));
    fs::create_directories(path("prefix/share/to7emu"));
    write("prefix/share/to7emu/to770.rom");
    fs::create_directories(path("bare"));
    std::string share = fs::canonical(path("prefix/share/to7emu")).string();
    const std::string user = "/users/ann";
    const struct { const char *what; std::string folder; const char *xdg; std::string data, home; } CASES[] = {
        { "build folder",         path("build/dist"), "/xdg",   path("build/dist"), path("build/dist") },
        { "install, XDG",         path("prefix/bin"), "/xdg",   share,              "/xdg/to7emu" },
        { "install, no XDG",      path("prefix/bin"), nullptr,  share,              user + "/.local/share/to7emu" },
        { "install, relative XDG", path("prefix/bin"), "xdg",   share,              user + "/.local/share/to7emu" },
        { "neither",              path("bare"),       "/xdg",   path("bare"),       path("bare") },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        ProgramPlaces places = program_places_find(c.folder, c.xdg, user.c_str());
        EXPECT_EQ(places.data, c.data);
        EXPECT_EQ(places.home, c.home);
        EXPECT_EQ(places.found, c.folder != path("bare"));
    }
}

TEST_F(ProgramDirTest, AFirstStartMakesTheUsersFoldersWithTheDemoMediaAndKeepsThemAfter)
{
    fs::create_directories(path("share/k7"));
    fs::create_directories(path("share/disk"));
    write("share/k7/demo.k7");
    write("share/disk/demo.sap");
    write("share/to770.rom");
    ProgramPlaces places{ path("share"), path("data/to7emu"), true };
    ASSERT_TRUE(program_home_make(places));
    for (int i = 0; PROGRAM_DIRS[i]; i++)
        EXPECT_TRUE(fs::is_directory(path("data/to7emu/") + PROGRAM_DIRS[i])) << PROGRAM_DIRS[i];
    EXPECT_TRUE(fs::exists(path("data/to7emu/k7/demo.k7")));
    EXPECT_TRUE(fs::exists(path("data/to7emu/disk/demo.sap")));
    EXPECT_FALSE(fs::exists(path("data/to7emu/to770.rom"))) << "the shipped files are read where they are";

    // The user deleted the demo tape: a later start leaves it deleted.
    fs::remove(path("data/to7emu/k7/demo.k7"));
    ASSERT_TRUE(program_home_make(places));
    EXPECT_FALSE(fs::exists(path("data/to7emu/k7/demo.k7")));

    // Something else where the home should be: the reason, nothing made.
    write("blocked");
    EXPECT_FALSE(program_home_make(ProgramPlaces{ path("share"), path("blocked/to7emu"), true }));
    EXPECT_EQ(errno, ENOTDIR);

    program_data_set(path("share"));
    EXPECT_EQ(program_data_file("memo7/basic.m7"), path("share") + "/memo7/basic.m7");
    program_data_set(".");
}

}  // namespace
