// The installed program, as a user gets it: the build installed with
// `cmake --install` into a scratch prefix once per process, then the
// installed program started from another folder with an XDG data folder
// of the test's own, the installed runner on the demo tape, and what the
// desktop and man read (entry, MIME types, icons, manual pages) checked
// against the programs themselves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Installs the build into a scratch prefix, runs the installed programs through the shell or a
// direct fork, and compares their output and the files they leave with what was shipped. The
// install happens once for the suite and its log is kept, so that a failed install explains itself
// in each test. Short commands go through run_output, which returns only their text; the emulator,
// which keeps running, is started, watched through its sound file and then stopped with a signal.
// The tests share the one prefix, so none may alter the installed files.
std::string run_output(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    // Lines longer than the buffer arrive in pieces and are joined again. Standard error is
    // captured only if the command redirects it, and the exit status is dropped, so a caller that
    // needs it must have the shell print it.
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    pclose(pipe);
    return out;
}

std::string read_file(const fs::path &path)
{
    // A file that cannot be opened gives an empty string, so the checks on its text fail instead
    // of this function.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> listing(const fs::path &dir)
{
    std::set<std::string> names;
    // With the error code a missing folder yields an empty set instead of an exception. Names are
    // relative to the folder and include subfolders, so two listings can be compared directly.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(dir, ignored); it != fs::recursive_directory_iterator();
         ++it)
        names.insert(fs::relative(it->path(), dir).string());
    return names;
}

// The build installed once under a scratch /usr, for every test here.
class Installed : public ::testing::Test {
protected:
    static std::unique_ptr<TempDir> scratch_;
    static fs::path root_, usr_;
    static std::string install_log_;

    static void SetUpTestSuite()
    {
        scratch_ = std::make_unique<TempDir>("to7_install");
        // Leaving root_ empty is the signal for SetUp, which then fails each test before its body
        // runs.
        if (scratch_->path().empty())
            return;
        root_ = scratch_->path();
        usr_ = root_ / "usr";
        // The paths are in single quotes so that spaces survive the shell, and error output is
        // merged so that the log shows why an install failed.
        std::string command = "'" TO7_CMAKE "' --install '" TO7_BUILD_DIR "' --prefix '" + usr_.string()
                            + "' 2>&1";
        install_log_ = run_output(command);
    }
    static void TearDownTestSuite() { scratch_.reset(); }
    void SetUp() override
    {
        ASSERT_FALSE(root_.empty());
        ASSERT_TRUE(fs::exists(usr_ / "bin/to7emu")) << install_log_;
    }
    static fs::path share() { return usr_ / "share/to7emu"; }
};

std::unique_ptr<TempDir> Installed::scratch_;
fs::path Installed::root_, Installed::usr_;
std::string Installed::install_log_;

// Starts `program` in `cwd` with `env` added; its pid.
pid_t start(const fs::path &program, const fs::path &cwd, const std::vector<std::string> &env,
            const fs::path &output)
{
    // The folder, output and environment are changed in the child only, so the test process keeps
    // its own.
    pid_t pid = fork();
    if (pid == 0) {
        // The child leaves by _exit, which skips the exit handlers and buffered output inherited
        // from the test process. Status 126 means the folder could not be entered, 127 that the
        // program could not be started.
        if (chdir(cwd.c_str()) != 0)
            _exit(126);
        // Truncating keeps the log to a single run; both output streams then share this one
        // descriptor and so keep their order.
        int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // putenv keeps the pointer it is given, so each string is duplicated and left allocated
        // until exec replaces the process.
        for (const std::string &e : env)
            putenv(strdup(e.c_str()));
        execl(program.c_str(), program.filename().c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return pid;
}

bool wait_for(const fs::path &path, int ms)
{
    // Looks every 50 ms, so 20000 allows 400 looks. A file that exists but is still empty does not
    // count, and the size is asked only once it exists, since asking for a missing file throws.
    for (int waited = 0; waited < ms; waited += 50) {
        if (fs::exists(path) && fs::file_size(path) > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int stop(pid_t pid)
{
    // A program that has already ended is still waiting to be reaped, so the signal does no harm
    // and its own status is returned. One killed by SIGTERM itself gives 128 + 15 = 143, so 0
    // means that it handled the signal and left normally.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(Installed, TheProgramStartedElsewhereFindsItsFilesAndMakesTheUsersFolders)
{
    fs::path elsewhere = root_ / "elsewhere", home = root_ / "home";
    fs::create_directories(elsewhere);
    fs::create_directories(home);
    // Taken before the first start, as the reference that the share folder must still match after
    // each run.
    std::set<std::string> shipped = listing(share());
    ASSERT_TRUE(shipped.count("to770.rom"));
    // The free BASIC, under both its names, when the build ships it.
    if (fs::exists(fs::path(TO7_BUILD_DIR) / "dist/memo7/basic.m7")) {
        for (const char *name : { "memo7/basic.m7", "memo7/basic128.m7" })
            EXPECT_TRUE(shipped.count(name)) << name;
    }

    // With XDG_DATA_HOME, and without it (the home's .local/share).
    const struct { const char *what; std::string xdg; fs::path user; } CASES[] = {
        { "XDG_DATA_HOME", (root_ / "xdg").string(), root_ / "xdg/to7emu" },
        { "HOME only",     "",                       home / ".local/share/to7emu" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        fs::path audio = root_ / "audio.raw", log = root_ / "program.log";
        // A sound file left by the previous case would make wait_for succeed at once, before this
        // program had started.
        fs::remove(audio);
        // The dummy video and disk audio drivers of SDL let the program run without a display or
        // sound card, and turn the sound into a file that can be watched.
        std::vector<std::string> env = { "HOME=" + home.string(), "SDL_VIDEODRIVER=dummy",
                                         "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string() };
        // The variable is set even when empty, to hide one inherited from the tester's session; an
        // empty value has to act as if it were unset.
        env.push_back(c.xdg.empty() ? "XDG_DATA_HOME=" : "XDG_DATA_HOME=" + c.xdg);
        pid_t pid = start(usr_ / "bin/to7emu", elsewhere, env, log);
        // The sound starts only once the ROM is in and the machine runs;
        // without its ROM the program ends at once with status 1.
        EXPECT_TRUE(wait_for(audio, 20000)) << read_file(log);
        EXPECT_EQ(stop(pid), 0) << read_file(log);
        for (const char *folder : { "k7", "disk", "save", "set", "kbd", "scr", "snap" })
            EXPECT_TRUE(fs::is_directory(c.user / folder)) << folder;
        EXPECT_TRUE(fs::exists(c.user / "k7/demo.k7"));
        EXPECT_TRUE(fs::exists(c.user / "disk/demo.sap"));
        // The program was started from this empty folder, so anything in it now came from the
        // program.
        EXPECT_TRUE(fs::is_empty(elsewhere)) << "it wrote into the working folder";
        EXPECT_EQ(listing(share()), shipped) << "it wrote into its share folder";
    }
}

TEST_F(Installed, TheRunnerPlaysTheDemoTapeWithTheInstalledRoms)
{
    fs::path png = root_ / "runner.png";
    // Starting from the root folder keeps relative paths from finding the ROMs by luck. Within
    // single quotes the backslash and n reach the runner as two characters, and the final echo
    // supplies the status that run_output drops.
    std::string command = "cd / && '" + (usr_ / "bin/to7-headless").string() + "' --k7 '"
                        + (share() / "k7/demo.k7").string() + "' --type '100:RUN\"\"\\n' --frames 400"
                        + " --png '" + png.string() + "' 2>&1; echo status=$?";
    std::string out = run_output(command);
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(png));
}

TEST_F(Installed, EveryProgramAndTheCoreSayOneVersion)
{
    for (const char *program : { "to7emu", "to7-headless", "to7-k7", "to7-sap", "asm6809" }) {
        SCOPED_TRACE(program);
        // The comparison is exact, so any extra line or warning on standard output fails too.
        EXPECT_EQ(run_output("'" + (usr_ / "bin" / program).string() + "' --version"),
                  std::string(program) + " " TO7_VERSION_EXPECTED "\n");
    }
    std::string info = read_file(usr_ / "share/libretro/info/to7_libretro.info");
    EXPECT_NE(info.find("display_version = \"" TO7_VERSION_EXPECTED "\""), std::string::npos);
    EXPECT_TRUE(fs::exists(usr_ / TO7_LIBRETRO_DIR / "to7_libretro.so"));
    // The package version is read from the build folder, as this file is not among those
    // installed.
    std::string package = read_file(fs::path(TO7_BUILD_DIR) / "CPackConfig.cmake");
    EXPECT_NE(package.find("set(CPACK_PACKAGE_VERSION \"" TO7_VERSION_EXPECTED "\")"), std::string::npos);
}

TEST_F(Installed, TheDesktopEntryOpensTheMediaTypesTheMimePackageDeclares)
{
    fs::path desktop = usr_ / "share/applications/to7emu.desktop";
    std::string entry = read_file(desktop);
    // The validator is used only where it is present; it prints nothing for a valid entry.
    if (system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
        EXPECT_EQ(run_output("desktop-file-validate '" + desktop.string() + "' 2>&1"), "");
    }
    std::smatch m;
    // The newline in front ties the key to the start of a line. The match must succeed before its
    // group is used below.
    ASSERT_TRUE(std::regex_search(entry, m, std::regex("\nMimeType=([^\n]*)")));
    std::set<std::string> opened;
    std::stringstream list(m[1].str());
    // The list may end in a semicolon without adding an empty type: "a/b;c/d;" gives just two.
    for (std::string type; std::getline(list, type, ';');)
        opened.insert(type);

    std::string mime = read_file(usr_ / "share/mime/packages/to7emu.xml");
    std::set<std::string> declared, globs;
    std::regex type_re("<mime-type type=\"([^\"]+)\">"), glob_re("<glob pattern=\"([^\"]+)\"/>");
    for (auto it = std::sregex_iterator(mime.begin(), mime.end(), type_re); it != std::sregex_iterator(); ++it)
        declared.insert((*it)[1]);
    for (auto it = std::sregex_iterator(mime.begin(), mime.end(), glob_re); it != std::sregex_iterator(); ++it)
        globs.insert((*it)[1]);
    // Equality works both ways: a type declared but not opened fails, and so does one opened but
    // never declared.
    EXPECT_EQ(opened, declared);
    EXPECT_EQ(globs, (std::set<std::string>{ "*.k7", "*.sap", "*.fd", "*.m7" }));

    // The icon the entry names, at every size, each a PNG of that size.
    EXPECT_NE(entry.find("\nIcon=to7emu\n"), std::string::npos);
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        std::ifstream png(usr_ / "share/icons/hicolor" / dim / "apps/to7emu.png", std::ios::binary);
        // These 24 bytes cover the PNG signature, the head of the first chunk, and the width and
        // height, each four bytes with the highest first. For 256 the bytes are 0, 0, 1, 0, and 1
        // << 8 gives 256.
        unsigned char head[24] = {};
        ASSERT_TRUE(png.read(reinterpret_cast<char *>(head), sizeof head)) << dim;
        EXPECT_EQ(head[1], 'P');
        EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), size) << dim;
        EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), size) << dim;
    }
}

TEST_F(Installed, EachProgramHasAManualPageNamingItsOptions)
{
    // An empty help field means that the page is checked but no options are compared.
    const struct { const char *program; const char *page; const char *help; } PAGES[] = {
        { "to7emu",       "man6/to7emu.6",       "--help" },
        { "to7-headless", "man1/to7-headless.1", "--help" },
        { "asm6809",      "man1/asm6809.1",      "--help" },
        { "to7-k7",       "man1/to7-k7.1",       "" },
        { "to7-sap",      "man1/to7-sap.1",      "" },
    };
    bool have_man = system("command -v man >/dev/null 2>&1") == 0;
    for (const auto &p : PAGES) {
        SCOPED_TRACE(p.program);
        fs::path page = usr_ / "share/man" / p.page;
        ASSERT_TRUE(fs::exists(page));
        // Without man only the presence of the page can be checked.
        if (!have_man)
            continue;
        // The order of redirections matters: errors go to the pipe first, then the page itself is
        // discarded, so only warnings remain.
        EXPECT_EQ(run_output("man --warnings -l '" + page.string() + "' 2>&1 >/dev/null"), "");
        // The wide setting leaves fewer line breaks that could split an option name.
        std::string text = run_output("MANWIDTH=200 man -l '" + page.string() + "' 2>/dev/null");
        EXPECT_NE(text.find(p.program), std::string::npos);
        if (!p.help[0])
            continue;
        // Every long option the program's own help lists.
        std::string help = run_output("'" + (usr_ / "bin" / p.program).string() + "' --help");
        std::regex option_re("(--[a-z][a-z0-9-]*)");
        int options = 0;
        for (auto it = std::sregex_iterator(help.begin(), help.end(), option_re); it != std::sregex_iterator();
             ++it, options++)
            EXPECT_NE(text.find((*it)[1].str()), std::string::npos) << (*it)[1].str();
        // Guards against a help text that came out empty, with which the loop above would pass
        // without checking anything. Repeated mentions of an option are counted each time.
        EXPECT_GE(options, 2);
    }
}

}  // namespace
