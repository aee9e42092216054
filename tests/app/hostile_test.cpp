// Hostile files through every program that takes a file from the command
// line: the emulator itself, the headless runner and the two image tools.
// A FIFO, /dev/zero, a directory, a link loop and a 2 GB sparse file in
// place of each kind of medium are refused within a second, with a
// failure status and the reason on the standard error, and nothing on
// the disk changes. A program that hangs is killed after five seconds
// and fails its case; the suite never hangs.
#include "program_dir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/media/media_test_util.h"
#include "tests/support/hostile_files.h"

namespace {

struct ToolRun { int status; std::string err; double seconds; };

// `program` with `args` in `dir`, its standard error kept; killed after
// `ms` (status -1).
ToolRun run_tool(const char *program, const std::vector<std::string> &args, const std::string &dir,
                 int ms = 5000)
{
    std::vector<char *> argv = { const_cast<char *>(program) };
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::string err_path = dir + "/.tool_stderr";
    double seconds = 0;
    int status = bounded_call([&] {
        if (chdir(dir.c_str()) != 0)
            return 126;
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int out = open("/dev/null", O_WRONLY);
        dup2(err, 2);
        dup2(out, 1);
        putenv(const_cast<char *>("SDL_VIDEODRIVER=dummy"));
        putenv(const_cast<char *>("SDL_AUDIODRIVER=dummy"));
        execv(program, argv.data());
        return 127;
    }, ms, &seconds);
    std::string err = file_text(err_path);
    unlink(err_path.c_str());
    return { status, err, seconds };
}

struct Consumer {
    const char *name;
    const char *program;
    const char *extension;
    int status;                                     // the failure status it must end with
    std::vector<std::string> (*args)(const std::string &dir, const std::string &file);
};

const Consumer CONSUMERS[] = {
    { "to7emu tape",      TO7EMU_PATH, ".k7",  2, [](auto &, auto &f) { return std::vector<std::string>{ f }; } },
    { "to7emu disk",      TO7EMU_PATH, ".sap", 2, [](auto &, auto &f) { return std::vector<std::string>{ f }; } },
    { "to7emu state",     TO7EMU_PATH, ".stz", 2, [](auto &, auto &f) { return std::vector<std::string>{ f }; } },
    { "to7emu archive",   TO7EMU_PATH, ".zip", 2, [](auto &, auto &f) { return std::vector<std::string>{ f }; } },
    { "to7emu cartridge", TO7EMU_PATH, ".m7",  2, [](auto &, auto &f) { return std::vector<std::string>{ f }; } },
    { "headless tape",    TO7_HEADLESS_PATH, ".k7", 1, [](auto &d, auto &f) {
          return std::vector<std::string>{ "--rom-dir", d, "--frames", "1", "--k7", f }; } },
    { "headless disk",    TO7_HEADLESS_PATH, ".sap", 1, [](auto &d, auto &f) {
          return std::vector<std::string>{ "--rom-dir", d, "--frames", "1", "--disk", "0:" + f }; } },
    { "headless state",   TO7_HEADLESS_PATH, ".stz", 1, [](auto &d, auto &f) {
          return std::vector<std::string>{ "--rom-dir", d, "--frames", "1", "--load-state", "0:" + f }; } },
    { "headless cartridge", TO7_HEADLESS_PATH, ".m7", 1, [](auto &d, auto &f) {
          return std::vector<std::string>{ "--rom-dir", d, "--frames", "1", "--cart", f }; } },
    { "to7-k7 list",      TO7_K7_PATH, ".k7",  1, [](auto &, auto &f) { return std::vector<std::string>{ "list", f }; } },
    { "to7-k7 verify",    TO7_K7_PATH, ".k7",  1, [](auto &, auto &f) { return std::vector<std::string>{ "verify", f }; } },
    { "to7-sap list",     TO7_SAP_PATH, ".sap", 1, [](auto &, auto &f) { return std::vector<std::string>{ "list", f }; } },
    { "to7-sap verify",   TO7_SAP_PATH, ".sap", 1, [](auto &, auto &f) { return std::vector<std::string>{ "verify", f }; } },
};

}  // namespace

TEST(HostileFiles, EveryProgramRefusesThemWithinASecondAndChangesNothing)
{
    for (const Consumer &c : CONSUMERS) {
        ProgramDir dir;
        std::vector<HostileFile> files = hostile_files(dir.path(), c.extension);
        ASSERT_EQ(files.size(), 5u);
        const auto before = dir_listing(dir.path());
        for (const HostileFile &f : files) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.what);
            ToolRun run = run_tool(c.program, c.args(dir.path(), f.path), dir.path());
            EXPECT_NE(run.status, -1) << "timed out: it hangs";
            EXPECT_EQ(run.status, c.status) << run.err;
            EXPECT_LT(run.seconds, 1.0);
            EXPECT_FALSE(run.err.empty()) << "a refusal says so";
        }
        EXPECT_EQ(dir_listing(dir.path()), before) << c.name;
    }
}

// The headless runner's outputs: a FIFO, a device or a directory where
// its picture, sound or state is to go is refused, at once, with the
// reason, and left as it was; the same options write a regular file.
// The device is reached through a link in the scratch folder, never
// named itself: a runner that wrote replace-on-success without the check
// would rename its file over the link, not over the system's device.
TEST(HostileFiles, TheHeadlessRunnerRefusesToWriteIntoThem)
{
    const struct { const char *option; const char *extension; std::string (*value)(const std::string &); } outputs[] = {
        { "--png",        ".png", [](const std::string &f) { return f; } },
        { "--wav",        ".wav", [](const std::string &f) { return f; } },
        { "--save-state", ".stz", [](const std::string &f) { return "0:" + f; } },
    };
    for (const auto &o : outputs) {
        ProgramDir dir;
        std::vector<HostileFile> files = hostile_files(dir.path(), o.extension);
        const auto before = dir_listing(dir.path());
        for (const HostileFile &f : files) {
            if (f.what == "symlink loop" || f.what == "2 GB sparse file")
                continue;       // no FIFO, device or directory: the writer's own case
            SCOPED_TRACE(std::string(o.option) + ", " + f.what);
            ToolRun run = run_tool(TO7_HEADLESS_PATH, { "--rom-dir", dir.path(), "--frames", "1",
                                                        o.option, o.value(f.path) }, dir.path());
            EXPECT_NE(run.status, -1) << "timed out: it hangs";
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_LT(run.seconds, 1.0);
            EXPECT_NE(run.err.find(hostile_file_reason(f.what)), std::string::npos) << run.err;
        }
        EXPECT_EQ(dir_listing(dir.path()), before) << o.option;
        std::string plain = dir.file(std::string("out") + o.extension);
        ToolRun run = run_tool(TO7_HEADLESS_PATH, { "--rom-dir", dir.path(), "--frames", "1",
                                                    o.option, o.value(plain) }, dir.path());
        EXPECT_EQ(run.status, 0) << o.option << ": " << run.err;
        EXPECT_GT(std::filesystem::file_size(plain), 0u) << o.option;
    }
}

// The emulator names the reason, in the terminal's UTF-8.
TEST(HostileFiles, TheCommandLineSaysWhyAFileIsRefused)
{
    ProgramDir dir;
    std::vector<HostileFile> files = hostile_files(dir.path(), ".k7");
    for (const HostileFile &f : files) {
        ToolRun run = run_tool(TO7EMU_PATH, { f.path }, dir.path());
        EXPECT_NE(run.err.find(hostile_file_reason(f.what)), std::string::npos) << f.what << ": " << run.err;
    }
    // A damaged archive gets the machine's message, its \xE9 as UTF-8.
    std::vector<uint8_t> tape(4000, 0x3C);
    zip_put(dir.file("damaged.zip"), { { "game.k7", tape, true } });
    std::fstream zip(dir.file("damaged.zip"), std::ios::in | std::ios::out | std::ios::binary);
    zip.seekp(100);
    zip.put('\x01');
    zip.close();
    ToolRun bad = run_tool(TO7EMU_PATH, { dir.file("damaged.zip") }, dir.path());
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("Archive endommag\xC3\xA9" "e."), std::string::npos) << bad.err;
    EXPECT_EQ(bad.err.find("\xE9" "e."), std::string::npos) << "no Latin-1 byte";
}

// A FIFO where the default settings are kept costs a message, not a
// window frozen at start-up: the program goes on and is still running.
TEST(HostileFiles, AFifoInPlaceOfTheSettingsFileIsPassedOver)
{
    ProgramDir dir;
    std::filesystem::create_directories(dir.file("set"));
    ASSERT_EQ(mkfifo(dir.file("set/default.set").c_str(), 0600), 0);
    ChildRun child = child_start(dir.path(), { "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy" });
    bool said = false;
    for (int waited = 0; waited < 3000 && !said; waited += 50) {
        said = file_text(child.err_path).find("set/default.set: not a regular file") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(said) << file_text(child.err_path);
    EXPECT_EQ(child_wait(child, 300), -1) << "still running";
    child_stop(child, SIGKILL);
}

// A tool killed midway leaves its temporary beside the file it was
// writing; the next run clears those of its own names that are old
// enough to belong to no running write, and nothing else.
TEST(HostileFiles, TheToolsClearTheirOwnStaleTemporaries)
{
    ProgramDir dir;
    file_put_text(dir.file("in.bin"), std::string(16, '\x12'));
    const struct { const char *name; bool old, cleared; } temps[] = {
        { "out.k7.Ab12Cd", true, true }, { "disk.sap.Xy34Zw", true, true },
        { "out.k7.Young1", false, false }, { "notes.txt.Ab12Cd", true, false },
    };
    auto lay_out = [&] {
        for (const auto &t : temps) {
            std::ofstream(dir.file(t.name)) << "half written";
            if (t.old) {
                struct timespec times[2] = { { 1000000000, 0 }, { 1000000000, 0 } };
                utimensat(AT_FDCWD, dir.file(t.name).c_str(), times, 0);
            }
        }
    };
    const std::vector<std::pair<const char *, std::vector<std::string>>> runs = {
        { TO7_K7_PATH, { "create", dir.file("out.k7"), "-l", "0x7000", dir.file("in.bin") } },
        { TO7_SAP_PATH, { "create", dir.file("disk.sap") } },
    };
    for (const auto &[program, args] : runs) {
        SCOPED_TRACE(program);
        lay_out();
        ToolRun run = run_tool(program, args, dir.path());
        EXPECT_EQ(run.status, 0) << run.err;
        for (const auto &t : temps)
            EXPECT_EQ(std::filesystem::exists(dir.file(t.name)), !t.cleared) << t.name;
        std::filesystem::remove(dir.file("out.k7"));
        std::filesystem::remove(dir.file("disk.sap"));
    }
}
