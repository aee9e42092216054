// The program: process entry helpers, the start-up sequence, the endless
// frame loop with its pacing, and the only way out. main() (main.cpp)
// calls app_main. The top layer: at start it installs what the layers
// below may not name, the menus behind the controls (kbd_set_front) and
// app_exit behind the main menu's exit item (menu_set_exit).
#pragma once

#include <cstdint>

// Frame pacing kept between passes of the loop (the frame-skip counter
// and the fps shown live in the Settings record).
struct AppPacing {
    uint32_t frame_deadline;    // tick before which the next frame may not start
    int32_t fps_frames;         // frames counted in the current second
    uint32_t fps_window_end;    // tick at which that second ends
};
extern AppPacing app_pacing;

// Start-up, then the frame loop; never returns.
[[noreturn]] void app_main(void);
// Closes audio, shuts SDL down and exits with `status` (exit hooks run).
[[noreturn]] void app_exit(int status);
// Exit hook: closes standard output, then standard error.
void app_close_streams(void);

// Frame skip and presentation, the busy-wait speed limiter and the fps
// count, after every emulated frame.
void app_frame_end(void);
// Puts the pacing back to its start-up values (tests).
void app_pacing_reset(void);
