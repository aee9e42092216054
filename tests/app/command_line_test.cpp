// The command line of the real program: --help and --version, and every
// file it cannot use refused with a message and status 2 before anything
// opens (no splash, which lasts a second, and no audio device).
#include "program_dir.h"
#include "tests/media/media_test_util.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace {

// No window or sound card is needed: the dummy driver shows nothing and the disk driver writes the
// sound to audio.raw. That file doubles as evidence, since it appears once the program has opened
// its audio device.
std::vector<std::string> headless_env(const ProgramDir &dir)
{
    return { "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk",
             "SDL_DISKAUDIOFILE=" + dir.file("audio.raw") };
}

// audio tells whether audio.raw exists after the run. run_program does not delete the file
// beforehand, so within one directory a true would carry over to later runs.
struct Outcome { int status; std::string out, err; double seconds; bool audio; };

// Runs the program to its end and gathers what it left behind. The paths in args are relative to
// the test's directory.
Outcome run_program(const ProgramDir &dir, const std::vector<std::string> &args)
{
    auto start = std::chrono::steady_clock::now();
    ChildRun child = child_start(dir.path(), headless_env(dir), args);
    int status = child_wait(child, 10000);
    // A negative status means the program was still running after 10 seconds. It is killed so that
    // a hang becomes a failed status check and not a stuck test.
    if (status < 0)
        status = child_stop(child, SIGKILL);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return { status, file_text(child.out_path), read_program_errors(child), seconds,
             std::filesystem::exists(dir.file("audio.raw")) };
}

// Both runs share one directory and nothing removes audio.raw between them, so the single audio
// check at the end covers --help as well.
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
    // The whole output is compared, so an extra line fails here, and a new version number has to
    // be changed here too.
    EXPECT_EQ(version.out, "to7emu 1.1.0\n");
    EXPECT_FALSE(version.audio);
}

TEST(CommandLine, FilesItCannotUseEndWithStatusTwoBeforeAnyWindow)
{
    ProgramDir dir;
    file_put_text(dir.file("notes.txt"), "hello\n");
    file_put_text(dir.file("short.sap"), std::string(1000, 'x'));
    file_put_text(dir.file("broken.stz"), "not a machine state at all");
    // Serves the "two files" case, where the message must name the second argument, short.sap, and
    // not this tape.
    file_put_text(dir.file("game.k7"), std::string(64, '\xff'));
    struct Case { const char *name; std::vector<std::string> args; const char *message; };
    // Each message is compared as a prefix. Those that stop after the file name leave the wording
    // of the reason open.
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
        // rfind with position 0 can match only at the very start, so 0 means the error text begins
        // with the message; a match further on gives npos.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Try 'to7emu --help'."), std::string::npos);
        EXPECT_FALSE(r.audio) << "the audio device was opened";
        EXPECT_LT(r.seconds, 0.9) << "the splash was shown";
    }
    // The refused files are as they were.
    EXPECT_EQ(std::filesystem::file_size(dir.file("short.sap")), 1000u);
    // 26 is the length of the text put into broken.stz above; the two must change together.
    EXPECT_EQ(std::filesystem::file_size(dir.file("broken.stz")), 26u);
}

// The terminal gets one English line naming the file and the cause; the
// machine's own French texts are for its screen.
TEST(CommandLine, RefusalsAreSaidInEnglish)
{
    ProgramDir dir;
    file_put_text(dir.file("short.sap"), std::string(1000, 'x'));
    Outcome r = run_program(dir, { "short.sap" });
    EXPECT_EQ(r.status, 2);
    // The message includes its newline, so the first line must match in full, with nothing after
    // the reason.
    EXPECT_EQ(r.err.rfind("to7emu: short.sap: not a file of its kind, or damaged\n", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("Erreur"), std::string::npos) << r.err;
}

// A tape the monitor can read nothing from is refused, unless "Write to
// media" is on in the settings: then it is a blank tape to write on, and
// the program starts with it.
TEST(CommandLine, TapesWithNoBlockAndArchivesWithTwoMedia)
{
    ProgramDir dir(ProgramDirOptions{ true, true, true });
    std::string random(1000, '\0');
    // A fixed seed gives the same bytes on every run, so the tape cannot hold a readable block by
    // chance on one run and not on another.
    uint32_t seed = 12345;
    for (char &c : random) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, so bits 16 to 23 are taken. The first
        // step gives 0xD3DC167E, hence a first byte of 0xDC.
        c = char(seed >> 16);
    }
    file_put_text(dir.file("random.k7"), random);
    file_put_text(dir.file("empty.k7"), "");
    const std::vector<uint8_t> junk(1000, 'x');
    // One tape and one disk: a search for either kind alone finds exactly one entry, so
    // ZIP_IMAGE_SEVERAL does not arise and the program has to compare the kinds itself.
    zip_put(dir.file("both.zip"), { { "game.k7", std::vector<uint8_t>(random.begin(), random.end()) },
                                    { "game.sap", junk } });
    // An entry of no bytes is still read as ZIP_IMAGE_OK, so the refusal has to come from the
    // check for an empty tape.
    zip_put(dir.file("blank.zip"), { { "blank.k7", {} } });
    struct Case { const char *file; const char *message; };
    const Case CASES[] = {
        { "random.k7", "to7emu: random.k7: no readable block: not a TO7/70 tape\n" },
        { "empty.k7",  "to7emu: empty.k7: an empty tape, with nothing to load\n" },
        { "blank.zip", "to7emu: blank.zip: an empty tape, with nothing to load\n" },
        { "both.zip",  "to7emu: both.zip: more than one medium inside (game.k7, game.sap): zip one alone\n" },
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.file);
        auto before = std::filesystem::file_size(dir.file(c.file));
        Outcome r = run_program(dir, { c.file });
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_FALSE(r.audio) << "the audio device was opened";
        EXPECT_EQ(std::filesystem::file_size(dir.file(c.file)), before);
    }

    // Written only after the refusals above, which need the setting off; both halves use the same
    // directory.
    file_put_text(dir.file("set/default.set"), "thom_write_media=1\n");
    for (const char *name : { "empty.k7", "random.k7" }) {
        SCOPED_TRACE(name);
        // A file left by the previous pass would satisfy the wait below at once and prove nothing
        // about this run.
        std::filesystem::remove(dir.file("audio.raw"));
        ChildRun child = child_start(dir.path(), headless_env(dir), { name });
        // -1 means still running after 1.5 seconds, where a refused file would have ended the
        // program with status 2.
        EXPECT_EQ(child_wait(child, 1500), -1) << read_program_errors(child);
        EXPECT_TRUE(wait_for_file(dir.file("audio.raw"), 15000));
        // SIGTERM must lead to an orderly exit with status 0, and the error output must stay
        // empty, so even a warning fails the test.
        EXPECT_EQ(child_stop(child, SIGTERM), 0);
        EXPECT_EQ(read_program_errors(child), "");
    }
    EXPECT_EQ(std::filesystem::file_size(dir.file("empty.k7")), 0u) << "nothing written without a program";
    EXPECT_EQ(std::filesystem::file_size(dir.file("random.k7")), 1000u);
}

// An archive is judged by what it holds, through the machine's zip reader.
TEST(CommandLine, ArchivesThatHoldNothingUsableEndWithStatusTwo)
{
    ProgramDir dir;
    const std::vector<uint8_t> junk(1000, 'x');
    // At 18 bytes this is shorter than a zip end record (22), so zip_announced_entries returns -1
    // and libzip makes the judgement.
    file_put_text(dir.file("plain.zip"), "this is no archive");
    zip_put(dir.file("readme.zip"), { { "readme.txt", { 'h', 'i' } } });
    // Two entries of one kind, unlike both.zip: zip_find_entry stops at the second with
    // ZIP_IMAGE_SEVERAL.
    zip_put(dir.file("two.zip"), { { "a.sap", junk }, { "b.sap", junk } });
    // These two archives are sound and only their content is junk, so the refusal must come from
    // the disk and state loaders.
    zip_put(dir.file("bad-disk.zip"), { { "game.sap", junk } });
    zip_put(dir.file("bad-state.zip"), { { "game.stz", junk } });
    struct Case { const char *file; const char *message; };
    const Case CASES[] = {
        { "plain.zip",     "to7emu: plain.zip: " },
        { "readme.zip",    "to7emu: readme.zip: no tape, disk or machine state inside" },
        { "two.zip",       "to7emu: two.zip: " },
        { "bad-disk.zip",  "to7emu: bad-disk.zip: " },
        { "bad-state.zip", "to7emu: bad-state.zip: " },
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.file);
        auto before = std::filesystem::file_size(dir.file(c.file));
        Outcome r = run_program(dir, { c.file });
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        // "to7emu: " and the ": " after the name make 10 characters. For two.zip the prefix fills
        // 17, so a newline at index 17 would mean an empty reason; it must come later.
        EXPECT_GT(r.err.find('\n'), std::string(c.file).size() + 10) << "no reason given: " << r.err;
        EXPECT_FALSE(r.audio) << "the audio device was opened";
        EXPECT_EQ(std::filesystem::file_size(dir.file(c.file)), before);
    }
}

// A good archive of each kind starts the program: it is still running,
// with its audio open, when the test ends it.
TEST(CommandLine, ArchivesOfATapeADiskOrAStateStart)
{
    ProgramDir dir(ProgramDirOptions{ true, true, true });
    const std::string dist = TO7_DIST_DIR;
    if (!std::filesystem::exists(dist + "/k7/demo.k7") || !std::filesystem::exists(dist + "/disk/demo.sap"))
        GTEST_SKIP() << "the demo media are not built";
    // The state is made afresh by the headless program with this directory's ROMs. The quotes keep
    // paths with spaces whole in the shell.
    std::string make_state = std::string("'") + TO7_HEADLESS_PATH + "' --rom-dir '" + dir.path()
                           + "' --frames 20 --save-state 10:'" + dir.file("game.stz") + "' >/dev/null";
    // Asserted, since state.zip is built from the file this command writes.
    ASSERT_EQ(system(make_state.c_str()), 0);
    // The readme comes first to show that an entry of no known kind is passed over and does not
    // count as a second medium.
    zip_put(dir.file("tape.zip"), { { "readme.txt", { 'h', 'i' } }, { "demo.k7", file_bytes(dist + "/k7/demo.k7") } });
    zip_put(dir.file("disk.zip"), { { "demo.sap", file_bytes(dist + "/disk/demo.sap") } });
    zip_put(dir.file("state.zip"), { { "game.stz", file_bytes(dir.file("game.stz")) } });
    for (const char *name : { "tape.zip", "disk.zip", "state.zip" }) {
        SCOPED_TRACE(name);
        std::filesystem::remove(dir.file("audio.raw"));
        ChildRun child = child_start(dir.path(), headless_env(dir), { name });
        EXPECT_EQ(child_wait(child, 1500), -1) << read_program_errors(child);
        EXPECT_TRUE(wait_for_file(dir.file("audio.raw"), 15000));
        EXPECT_EQ(child_stop(child, SIGTERM), 0);
        EXPECT_EQ(read_program_errors(child), "");
    }
}

}  // namespace
