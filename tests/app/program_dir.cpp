// Scratch program directories and the child-process runner (see
// program_dir.h).
#include "program_dir.h"

#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "tools/asm6809/asm6809.h"

#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// The twelve images a skin holds; the constructor writes each one as the same plain grey square,
// so tests need no real artwork.
static const char *const SKIN_FILES[] = {
    "keys.png", "keys_t.png", "keys_s.png", "keys_c.png", "keys_c_t.png", "keys_s_c.png",
    "nums.png", "nums_t.png", "nums_s.png", "nums_c.png", "nums_c_t.png", "nums_s_c.png",
};

// ASSERT_ returns from this helper only: a failed write marks the test as failed, but the caller's
// loop goes on to the next image.
static void write_plain_png(const std::string &path, int w, int h, uint8_t grey)
{
    ASSERT_TRUE(write_png_rgb(path, RgbImage{ w, h, std::vector<uint8_t>(size_t(3 * w * h), grey) })) << path;
}

std::vector<uint8_t> test_system_rom(void)
{
    std::vector<uint8_t> built = file_bytes(std::string(TO7_DIST_DIR) + "/to770.rom");
    // An empty read counts as no ROM built, and the assembled one below takes its place.
    if (!built.empty())
        return built;
    // Counts in RAM forever with interrupts masked: enough for a machine
    // that must keep running.
    AsmResult r = asm6809_assemble(
        "        ORG  $E800\n"
        "START   ORCC #$50\n"
        "        LDS  #$6000\n"
        "LOOP    INC  $6100\n"
        "        BRA  LOOP\n"
        "        ORG  $FFFE\n"
        "        FDB  START\n");
    std::vector<uint8_t> image;
    std::string error;
    // EXPECT_ rather than ASSERT_, which can't be used in a function that returns a value; on
    // failure the caller still gets whatever image holds.
    EXPECT_TRUE(r.ok);
    // 6144 bytes from $E800 end exactly at $FFFF, so the start address assembled at $FFFE fills
    // the last two bytes of the image.
    EXPECT_TRUE(asm6809_image(r, 0xE800, 6144, 0xFF, image, error)) << error;
    return image;
}

ProgramDir::ProgramDir(const ProgramDirOptions &options)
{
    EXPECT_FALSE(path().empty()) << "no scratch folder";
    for (const char *dir : { "set", "kbd", "save", "scr", "snap", "memo7", "k7", "disk" })
        fs::create_directory(file(dir));
    for (const char *image : { "splash.png", "background.png", "thumb.png", "help.png" }) {
        // A picture that can't be copied is left out without failing the test.
        std::error_code ignored;
        fs::copy_file(std::string(TO7_DIST_DIR) + "/" + image, file(image), ignored);
    }
    if (options.skin) {
        fs::create_directories(file("graphics/default"));
        for (const char *name : SKIN_FILES)
            write_plain_png(file(std::string("graphics/default/") + name), 150, 150, 90);
    }
    std::error_code copied;
    fs::copy_file(TO7EMU_PATH, program(), copied);
    // An error_code is true when it holds an error, so false here means the copy worked.
    EXPECT_FALSE(copied) << "cannot copy the program: " << copied.message();
    if (options.system_rom)
        file_put(file("to770.rom"), test_system_rom());
    if (options.disk_rom)
        file_put(file("cd90-640.rom"), std::vector<uint8_t>(2048, 0x39));
}

// `dir` must be an absolute path: the child changes into it first and then still uses it to open
// the output files and find the program.
ChildRun child_start(const std::string &dir, const std::vector<std::string> &env,
                     const std::vector<std::string> &args)
{
    // The pointers borrow the strings in `args`; the forked child has its own copy of them, which
    // lasts until execv.
    std::vector<char *> argv = { const_cast<char *>("to7emu") };
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ChildRun run;
    run.out_path = dir + "/.stdout";
    run.err_path = dir + "/.stderr";
    run.pid = fork();
    if (run.pid == 0) {
        // _exit ends the child without running the test process's exit handlers or flushing its
        // copied buffers. 126 means the folder could not be entered, 127 that the program could
        // not be run.
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        int out = open(run.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(run.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        // putenv keeps the pointer it is given, so each string needs a copy that stays allocated.
        for (const std::string &e : env)
            putenv(strdup(e.c_str()));
        execv((dir + "/to7emu").c_str(), argv.data());
        _exit(127);
    }
    return run;
}

static int decode_status(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // waitpid is called without WUNTRACED, so a child that did not exit was ended by a signal:
    // SIGTERM, 15, gives 143.
    return 128 + WTERMSIG(status);
}

int child_wait(ChildRun &run, int ms)
{
    // The child is polled before the time is checked, so `ms` of 0 still looks once; 50 looks at
    // 0, 20, 40 and 60 ms. A `pid` of 0 or less skips the loop and gives -1.
    for (int waited = 0; run.pid > 0; waited += 20) {
        int status = 0;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
            // Once reaped, the number may go to another process; clearing it keeps a later
            // child_stop from signalling that one.
            run.pid = -1;
            return decode_status(status);
        }
        if (waited >= ms)
            return -1;
        usleep(20000);
    }
    return -1;
}

int child_stop(ChildRun &run, int sig)
{
    if (run.pid <= 0)
        return -1;
    kill(run.pid, sig);
    int status = child_wait(run, 5000);
    // Still running after five seconds: SIGKILL can't be caught or ignored, and the result is then
    // normally 137.
    if (status < 0) {
        kill(run.pid, SIGKILL);
        status = child_wait(run, 5000);
    }
    return status;
}

std::string read_program_errors(const ChildRun &run)
{
    std::string all = file_text(run.err_path), kept;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        // `end` is moved past the newline so that kept lines keep theirs; a last line without one
        // runs to the end of the text.
        end = end == std::string::npos ? all.size() : end + 1;
        std::string line = all.substr(start, end - start);
        // rfind with position 0 matches only at the start of the line.
        if (line.rfind("WARNING: You are using the SDL disk writer", 0) != 0
            && line.rfind(" Writing to file [", 0) != 0)
            kept += line;
        start = end;
    }
    return kept;
}

bool tool_available(const char *name)
{
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return system(command.c_str()) == 0;
}

std::string window_script_start(const std::string &dir, const std::string &program)
{
    // The cd makes audio.raw and the output files land in `dir`. SDL_VIDEODRIVER is unset because
    // app_test_screen may have put "dummy" in the environment the script inherits.
    return "cd '" + dir + "'\n"
           "export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw SDL_DISKAUDIODELAY=20\n"
           "unset SDL_VIDEODRIVER\n"
           "'" + program + "' >.stdout 2>.stderr &\n"
           "pid=$!\n"
           "win=''\n"
           "for i in $(seq 50); do win=$(xdotool search --name 'TO7/70' | head -1); "
           "[ -n \"$win\" ] && break; sleep 0.1; done\n";
}

bool wait_for_file(const std::string &path, int ms)
{
    // Tells only that the file exists, not that its content is complete; a writer whose content
    // matters should rename a finished file into place.
    for (int waited = 0; waited <= ms; waited += 20) {
        if (fs::exists(path))
            return true;
        usleep(20000);
    }
    return false;
}

// Xvfb writes the display's number and a newline to the descriptor once
// it accepts connections; the X client then proves it answers. Without
// -noreset the server would start over when that client leaves, and a
// program connecting just then would find no display.
bool XServer::start(std::string *why)
{
    constexpr int WAIT_MS = 15000;
    int fds[2];
    if (pipe(fds) != 0) {
        *why = "no pipe";
        return false;
    }
    server_.pid = fork();
    if (server_.pid == 0) {
        close(fds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        // The write end stays open across exec under the same number, which is how Xvfb can be
        // told to use it.
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen_,
               "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, read reports the end of the pipe if Xvfb dies, instead
    // of the poll waiting out its time.
    close(fds[1]);
    std::string number;
    struct pollfd wait = { fds[0], POLLIN, 0 };
    char c = 0;
    // The time limit applies to each byte, not to the whole number. Only the newline proves the
    // number complete: "9" could be the start of "99".
    while (c != '\n' && poll(&wait, 1, WAIT_MS) == 1 && read(fds[0], &c, 1) == 1)
        if (c >= '0' && c <= '9')
            number += c;
    close(fds[0]);
    if (server_.pid < 0 || number.empty() || c != '\n') {
        *why = "Xvfb named no display";
        stop();
        return false;
    }
    // Set before the loop, since env() builds the client's DISPLAY from it.
    display_ = ":" + number;
    for (int waited = 0; waited <= WAIT_MS; waited += 50) {
        if (system((env() + "xdotool getdisplaygeometry >/dev/null 2>&1").c_str()) == 0)
            return true;
        usleep(50000);
    }
    *why = "display " + display_ + " does not answer";
    stop();
    return false;
}

// Can be called again at no cost: child_wait clears the pid once the server is reaped. The failure
// paths of start and the destructor both rely on this.
void XServer::stop()
{
    if (server_.pid > 0)
        child_stop(server_, SIGTERM);
    display_.clear();
}

// The audio directory goes when the process ends.
const std::string &app_test_audio_file(void)
{
    static TempDir dir("to7-app-audio");
    static std::string file = dir.file("audio.raw");
    return file;
}

void app_test_screen(void)
{
    static bool started = false;
    // Done on every call, ahead of the early return, because a test may have set another platform
    // or none since.
    platform_set(&PLATFORM_VIRTUAL);
    if (started)
        return;
    // Set before the set-up is tried, so a failed host_video_init is not repeated by later calls.
    started = true;
    // SDL picks its drivers from the environment when it starts them, so these come before
    // host_video_init.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", app_test_audio_file().c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    vtime_reset(0);
    ASSERT_TRUE(host_video_init(pad_splash_skip));
}

bool read_shot(const std::string &path, Shot *shot)
{
    RgbImage image;
    // Filled in before the read, so a failure message can name the file even when it can't be
    // read; the size and pixels are then left as they were.
    shot->path = path;
    if (!read_png_rgb(path, &image))
        return false;
    shot->w = image.w;
    shot->h = image.h;
    shot->rgb = std::move(image.rgb);
    return true;
}
