// Start-up of the real program, headless: the two ROM failures (fatal
// without the system ROM, a notice without the disk ROM), a screen that
// cannot be opened, a full start, a BASIC image that does not load, and
// the orderly way out on SIGTERM.
// The audio device is SDL's disk driver writing into the program
// directory, so whether and when audio was opened shows as a file.
#include "program_dir.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

std::vector<std::string> headless_env(const ProgramDir &dir)
{
    return {
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=disk",
        "SDL_DISKAUDIOFILE=" + dir.file("audio.raw"),
        "SDL_DISKAUDIODELAY=20",
    };
}

constexpr int START_MS = 2500;  // splash (1 s) and start-up, with room to spare
constexpr int SLOW_START_MS = 15000;   // a loaded machine may take longer to open audio

TEST(Startup, WithoutTheSystemRomItExitsWithStatusOneBeforeAudio)
{
    ProgramDir dir(ProgramDirOptions{ false, false, true });
    ChildRun run = child_start(dir.path(), headless_env(dir));
    int status = child_wait(run, 10000);
    if (status < 0)
        child_stop(run, SIGKILL);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_program_errors(run), "to7emu: cannot find to770.rom\n");
    EXPECT_EQ(file_text(run.out_path), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("audio.raw"))) << "the audio device was opened";
}

TEST(Startup, WithoutTheDiskRomItSaysSoAndRuns)
{
    ProgramDir dir(ProgramDirOptions{ true, false, true });
    ChildRun run = child_start(dir.path(), headless_env(dir));
    EXPECT_EQ(child_wait(run, START_MS), -1) << read_program_errors(run);
    EXPECT_TRUE(wait_for_file(dir.file("audio.raw"), SLOW_START_MS));
    EXPECT_EQ(file_text(run.out_path), "to7emu: cannot find cd90-640.rom\n");
    // SDL turns SIGTERM into a quit request: the program leaves through
    // its exit path with status 0.
    EXPECT_EQ(child_stop(run, SIGTERM), 0);
    EXPECT_EQ(read_program_errors(run), "");
}

TEST(Startup, WithBothRomsItRunsQuietly)
{
    ProgramDir dir(ProgramDirOptions{ true, true, true });
    ChildRun run = child_start(dir.path(), headless_env(dir));
    EXPECT_EQ(child_wait(run, START_MS), -1) << read_program_errors(run);
    EXPECT_TRUE(wait_for_file(dir.file("audio.raw"), SLOW_START_MS));
    EXPECT_EQ(child_stop(run, SIGTERM), 0);
    EXPECT_EQ(file_text(run.out_path), "");
    EXPECT_EQ(read_program_errors(run), "");
}

// The BASIC the start selects (BASIC 128's name): an image that does not
// load is named on the terminal and the machine starts without it; a
// good one, or none at all (a build that leaves it out), starts quietly.
TEST(Startup, ABasicThatDoesNotLoadIsSaidAndTheMachineStartsWithoutIt)
{
    const struct { const char *what; std::vector<uint8_t> image; const char *said; } CASES[] = {
        { "no space byte", std::vector<uint8_t>(4096, 0x12),
          "/memo7/basic128.m7: not a file of its kind, or damaged, starting without a cartridge\n" },
        { "a cartridge",   [] { std::vector<uint8_t> b(4096, 0x12); b[40] = 0x20; return b; }(), "" },
        { "none",          {}, "" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        ProgramDir dir(ProgramDirOptions{ true, true, true });
        std::filesystem::create_directories(dir.file("memo7"));
        if (!c.image.empty())
            file_put(dir.file("memo7/basic128.m7"), c.image);
        ChildRun run = child_start(dir.path(), headless_env(dir));
        EXPECT_EQ(child_wait(run, START_MS), -1) << read_program_errors(run);
        EXPECT_TRUE(wait_for_file(dir.file("audio.raw"), SLOW_START_MS));
        EXPECT_EQ(child_stop(run, SIGTERM), 0);
        std::string errors = read_program_errors(run);
        if (c.said[0])
            EXPECT_EQ(errors, "to7emu: " + std::filesystem::canonical(dir.path()).string() + c.said);
        else
            EXPECT_EQ(errors, "");
    }
}

TEST(Startup, WithoutAScreenItNamesSdlsErrorAndExits)
{
    ProgramDir dir;
    std::vector<std::string> env = headless_env(dir);
    env[0] = "SDL_VIDEODRIVER=no-such-driver";
    ChildRun run = child_start(dir.path(), env);
    int status = child_wait(run, 10000);
    if (status < 0)
        child_stop(run, SIGKILL);
    EXPECT_EQ(status, 1);
    std::string err = read_program_errors(run);
    EXPECT_EQ(err.rfind("Cannot open the screen: ", 0), 0u) << err;
    EXPECT_GT(err.size(), std::string("Cannot open the screen: \n").size()) << "SDL's reason is missing";
    EXPECT_FALSE(std::filesystem::exists(dir.file("audio.raw")));
}

TEST(Startup, ItWritesOnlyIntoItsOwnDirectories)
{
    ProgramDir dir(ProgramDirOptions{ true, true, true });
    ChildRun run = child_start(dir.path(), headless_env(dir));
    EXPECT_EQ(child_wait(run, START_MS), -1);
    EXPECT_TRUE(wait_for_file(dir.file("audio.raw"), SLOW_START_MS));
    EXPECT_EQ(child_stop(run, SIGTERM), 0);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        if (entry.is_directory())
            continue;
        bool ours = name == "audio.raw" || name == ".stdout" || name == ".stderr" || name == "to7emu";
        bool shipped = name.size() > 4 && (name.substr(name.size() - 4) == ".png"
                                           || name.substr(name.size() - 4) == ".rom");
        EXPECT_TRUE(ours || shipped) << "unexpected file " << entry.path();
    }
}

TEST(Startup, ItRemovesTheTemporariesOfSavesKilledMidway)
{
    ProgramDir dir(ProgramDirOptions{ true, true, true });
    std::filesystem::create_directories(dir.file("save"));
    std::filesystem::create_directories(dir.file("k7"));
    const char *left[] = { "save/sav_default_0.stz.Ab12Cd", "save/sav_default_0.png.Zz99yy" };
    const char *kept[] = { "save/sav_default_0.stz", "k7/notes.backup" };
    time_t old = time(nullptr) - 3600;
    for (const char *name : left) std::ofstream(dir.file(name)) << "cut";
    for (const char *name : kept) std::ofstream(dir.file(name)) << "mine";
    for (const char *name : left) {
        struct utimbuf times = { old, old };
        utime(dir.file(name).c_str(), &times);
    }
    ChildRun run = child_start(dir.path(), headless_env(dir));
    EXPECT_EQ(child_wait(run, START_MS), -1) << read_program_errors(run);
    EXPECT_TRUE(wait_for_file(dir.file("audio.raw"), SLOW_START_MS));
    EXPECT_EQ(child_stop(run, SIGTERM), 0);
    for (const char *name : left) EXPECT_FALSE(std::filesystem::exists(dir.file(name))) << name;
    for (const char *name : kept) EXPECT_EQ(file_text(dir.file(name)), "mine") << name;
}

}  // namespace
