// The command line of the real program: --help and --version, and every
// file it cannot use refused with a message and status 2 before anything
// opens (no splash, which lasts a second, and no audio device).
#include "program_dir.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

std::vector<std::string> headless_env(const ProgramDir &dir)
{
    return { "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk",
             "SDL_DISKAUDIOFILE=" + dir.file("audio.raw") };
}

void write_file(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Outcome { int status; std::string out, err; double seconds; bool audio; };

Outcome run_program(const ProgramDir &dir, const std::vector<std::string> &args)
{
    auto start = std::chrono::steady_clock::now();
    ChildRun child = child_start(dir.path(), headless_env(dir), args);
    int status = child_wait(child, 10000);
    if (status < 0)
        status = child_stop(child, SIGKILL);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return { status, read_text(child.out_path), read_program_errors(child), seconds,
             std::filesystem::exists(dir.file("audio.raw")) };
}

TEST(CommandLine, HelpAndVersionPrintAndExit)
{
    ProgramDir dir;
    Outcome help = run_program(dir, { "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: to7emu [OPTION] [FILE]"), std::string::npos);
    for (const char *kind : { ".k7", ".sap", ".fd", ".zip", ".stz", ".m7", "--version" })
        EXPECT_NE(help.out.find(kind), std::string::npos) << kind;
    Outcome version = run_program(dir, { "--version" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "to7emu 1.1.0\n");
    EXPECT_FALSE(version.audio);
}

TEST(CommandLine, FilesItCannotUseEndWithStatusTwoBeforeAnyWindow)
{
    ProgramDir dir;
    write_file(dir.file("notes.txt"), "hello\n");
    write_file(dir.file("short.sap"), std::string(1000, 'x'));
    write_file(dir.file("broken.stz"), "not a machine state at all");
    write_file(dir.file("game.k7"), std::string(64, '\xff'));
    struct Case { const char *name; std::vector<std::string> args; const char *message; };
    const Case CASES[] = {
        { "missing file",    { "nothing.k7" },            "to7emu: nothing.k7: No such file or directory" },
        { "unknown kind",    { "notes.txt" },             "to7emu: notes.txt: unknown kind of file" },
        { "damaged disk",    { "short.sap" },             "to7emu: short.sap: " },
        { "damaged state",   { "broken.stz" },            "to7emu: broken.stz: " },
        { "unknown option",  { "--fast" },                "to7emu: unknown option: --fast" },
        { "two files",       { "game.k7", "short.sap" },  "to7emu: one file at a time: short.sap" },
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        Outcome r = run_program(dir, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Try 'to7emu --help'."), std::string::npos);
        EXPECT_FALSE(r.audio) << "the audio device was opened";
        EXPECT_LT(r.seconds, 0.9) << "the splash was shown";
    }
    // The refused files are as they were.
    EXPECT_EQ(std::filesystem::file_size(dir.file("short.sap")), 1000u);
    EXPECT_EQ(std::filesystem::file_size(dir.file("broken.stz")), 26u);
}

}  // namespace
