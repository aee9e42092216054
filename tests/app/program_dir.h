// Scratch program directories for the program tests, and a child-process
// runner for the real to7emu: its own directory, environment, captured
// output, and a bounded wait.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_dir.h"

struct ProgramDirOptions {
    bool system_rom = true;     // "to770.rom"
    bool disk_rom = false;      // "cd90-640.rom"
    bool skin = true;           // "graphics/default/" with its twelve images
};

// A fresh program directory laid out like the shipped one; removed with
// everything in it at the end of scope.
class ProgramDir {
public:
    explicit ProgramDir(const ProgramDirOptions &options = {});
    const std::string &path() const { return dir_.path(); }
    std::string file(const std::string &name) const { return dir_.file(name); }
    // A copy of the program inside: it takes the folder it is in for its
    // own, whatever the working folder.
    std::string program() const { return file("to7emu"); }
private:
    TempDir dir_{ "to7-app-test" };
};

// The system ROM used by the tests: the free ROM from the build when it
// is there, else a small one assembled here that keeps the machine busy.
std::vector<uint8_t> test_system_rom(void);

struct ChildRun {
    pid_t pid = -1;
    std::string out_path, err_path;
};

// Starts the copy of to7emu in `dir`, there, with `env` (NAME=value) added to ours and
// `args` on its command line.
ChildRun child_start(const std::string &dir, const std::vector<std::string> &env,
                     const std::vector<std::string> &args = {});
// Waits up to `ms` for the child to end; returns its exit status, or -1
// when it is still running (it is then left running).
int child_wait(ChildRun &run, int ms);
// Sends `sig` and waits for the end; returns the exit status, or 128 +
// signal when a signal ended it.
int child_stop(ChildRun &run, int sig);
// The program's standard error without the notice SDL's disk audio
// driver prints there.
std::string read_program_errors(const ChildRun &run);
bool tool_available(const char *name);
// In-process tests: SDL brought up once with the dummy video driver and
// the disk audio driver writing to `app_test_audio_file()`, on the
// virtual clock.
void app_test_screen(void);
const std::string &app_test_audio_file(void);

// A screenshot of the X screen as RGB bytes; (ox, oy) is the program's
// window on it, so at() counts from the window's corner.
struct Shot {
    int w = 0, h = 0, ox = 0, oy = 0;
    std::vector<uint8_t> rgb;
    std::string path;
    const uint8_t *at(int x, int y) const { return &rgb[size_t(3 * ((y + oy) * w + x + ox))]; }
};
bool read_shot(const std::string &path, Shot *shot);

// The start of a shell script that runs the program from `dir` in a real
// window with its sound in dir/audio.raw, keeps its PID in $pid and its
// window's id in $win (empty when none came within five seconds).
std::string window_script_start(const std::string &dir, const std::string &program);

// Waits up to `ms` for a file to appear.
bool wait_for_file(const std::string &path, int ms);

// A virtual X server of the test's own. Xvfb takes a display that no
// other server holds (parallel tests, other builds on the machine) and
// names it once it listens; start then waits until an X client is
// answered there, so the program never meets a display still coming up
// (nor one starting over after that client).
class XServer {
public:
    // `screen`: Xvfb's WIDTHxHEIGHTxDEPTH.
    explicit XServer(const char *screen = "640x480x24") : screen_(screen) {}
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer() { stop(); }
    // False, with the reason in `why`, when no server answers in time.
    bool start(std::string *why);
    void stop();
    // "DISPLAY=:N " to put before a shell command, and the bare ":N".
    std::string env() const { return "DISPLAY=" + display_ + " "; }
    const std::string &display() const { return display_; }
private:
    const char *screen_;
    ChildRun server_;
    std::string display_;
};
