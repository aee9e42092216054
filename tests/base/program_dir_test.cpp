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

namespace fs = std::filesystem;

namespace {

class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/to7_base_home_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home = tmpl;
    }
    void TearDown() override { fs::remove_all(home); }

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
    std::string home;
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
    EXPECT_EQ(program_dir_make(home.c_str(), "save"), 0);
    EXPECT_TRUE(fs::is_directory(path("save")));
    EXPECT_EQ(program_dir_make(home.c_str(), "save"), 0) << "already there";

    EXPECT_EQ(program_dir_make(home.c_str(), "elsewhere"), EINVAL);
    EXPECT_EQ(program_dir_make(home.c_str(), "../save"), EINVAL);
    EXPECT_FALSE(fs::exists(path("elsewhere")));

    EXPECT_EQ(program_dir_make((home + "/gone").c_str(), "set"), ENOENT);
    EXPECT_FALSE(fs::exists(path("gone")));

    write("kbd");
    EXPECT_EQ(program_dir_make(home.c_str(), "kbd"), ENOTDIR);
    EXPECT_TRUE(fs::is_regular_file(path("kbd")));

    // A read-only program directory: mkdir's own reason. Root passes every
    // permission check, so only the reason's presence is checked there.
    chmod(home.c_str(), 0555);
    int err = program_dir_make(home.c_str(), "scr");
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
