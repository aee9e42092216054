// The program: process entry helpers, the start-up sequence, the endless
// frame loop with its pacing, and the only way out. main() (main.cpp)
// calls app_main. The top layer: at start it installs what the layers
// below may not name, the menus behind the controls (kbd_set_front) and
// app_exit behind the main menu's exit item (menu_set_exit).
#pragma once

#include <cstdint>

// Frame pacing kept between passes of the loop (the frame-skip counter
// and the fps shown live in the Settings record). The limiter's whole
// schedule is `frame_deadline`: each frame end waits for it (sleeping,
// then reading the clock for the last moment) and moves it on by
// 1000 / speed_limit_fps ms, or to now plus that when the loop fell
// behind, so a pause of any length (a menu, a file load, a paused
// emulation) resumes at the normal rate without racing. With the limit
// at 0 nothing waits and the deadline keeps its value.
struct AppPacing {
    uint32_t frame_deadline;    // tick before which the next frame may not start
    int32_t fps_frames;         // frames counted in the current second
    uint32_t fps_window_end;    // tick at which that second ends
    int32_t skip_countdown;     // frames still to skip before one is shown
    int32_t skip_max_seen;      // the frame-skip setting the countdown runs for
};
constexpr uint32_t APP_FPS_WINDOW_MS = 1000;
extern AppPacing app_pacing;

// ---- Command line (command_line.cpp) --------------------------------------

enum AppMedium {
    APP_MEDIUM_NONE, APP_MEDIUM_TAPE, APP_MEDIUM_DISK, APP_MEDIUM_ARCHIVE,
    APP_MEDIUM_STATE, APP_MEDIUM_CARTRIDGE,
};

struct AppCommandLine {
    const char *file;           // the file named, or null
    bool debug;                 // --debug: start stopped in the debugger
    int monitor_port;           // --monitor-port N: the monitor socket, 0 for none
    AppMedium medium;           // by the file's extension
    AppMedium inner;            // an archive's content once checked: tape, disk or state
    bool blank_tape;            // a tape with no block on it, taken to be written on
};

// Prints and exits for --help and --version (status 0) and for a wrong
// option, a second file, an unreadable file or an unknown kind (a
// message on standard error, status 2).
AppCommandLine app_parse_command_line(int argc, char **argv);
// Runs the machine's loader on the named file (for an archive, on what it
// holds, noted in `inner`); a damaged file exits with status 2, with one
// English line naming the file and the cause. So does an archive holding
// more than one medium, and a tape with no readable block unless "Write
// to media" is on in the settings read at start (then it is a blank tape
// to write on, noted in `blank_tape`). Needs the ROMs loaded, not the
// screen.
void app_check_medium(AppCommandLine &line);
// After start-up: inserts the file, says so on screen, skips the start-up
// menu and, for a tape or a disk, types its start command a second later.
// Without a file the desktop program skips the menu too and shows how to
// reach it; the handheld opens it by itself.
void app_start_medium(const AppCommandLine &line);
// Once an emulated frame: counts down that hint.
void app_medium_frame(void);

// Start-up, then the frame loop; never returns.
[[noreturn]] void app_main(AppCommandLine line);
// Installs the ways out: the desktop's quit request (window closed,
// SIGINT, SIGTERM) and the menus' Exit both end in app_exit.
void app_install_exits(void);
// What app_exit does once the settings are kept: audio and SDL closed and
// exit (null); tests put a recorder that throws.
void app_set_process_end(void (*end)(int status));
// Exit hook: closes standard output, then standard error.
void app_close_streams(void);

// ---- Debugger (debug_view.cpp) ---------------------------------------------

struct HostEvent;
// After start-up: the debugger ready, F10 in front of the desktop's keys,
// the monitor socket on 127.0.0.1 when a port is given (0: none), the
// machine stopped at once when asked (--debug).
void app_debug_start(bool stopped, int monitor_port);
// The frame loop's run of the machine: the monitor heard, a frame run
// under the debugger unless it is stopped, the view drawn while it is;
// true when a frame ran.
bool app_debug_frame(void);
// The play sink: F10 stops the machine; while stopped the view takes
// the keys; the rest goes to desk_event.
bool app_debug_event(const HostEvent &event);

// Frame skip and presentation, the speed limiter and the fps count,
// after every emulated frame.
void app_frame_end(void);
// Puts the pacing back to its start-up values (tests).
void app_pacing_reset(void);
