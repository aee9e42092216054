// Frame end: decides whether the frame is shown, holds the loop to the
// chosen frame rate and counts frames per second. The limiter busy-waits
// on the millisecond tick rather than sleeping: a sleep on the handheld
// overshoots by a whole scheduler slice, which costs frames. Time comes
// through the host seam, so the tests run it on a virtual clock.
#include "app/app.h"

#include "controls/controls.h"
#include "host/host.h"
#include "host/platform.h"
#include "ui/settings.h"

AppPacing app_pacing = { 1, 0, 0 };

void app_pacing_reset(void) { app_pacing = AppPacing{ 1, 0, 0 }; }

// Fast-forward shows one frame in this many: the picture still moves
// while the machine runs as fast as the host allows.
constexpr int FAST_FORWARD_PRESENT_EVERY = 8;
static int fast_forward_count;

static void frame_skip_or_present(void)
{
    if (desk_fast_forward()) {
        if (++fast_forward_count >= FAST_FORWARD_PRESENT_EVERY) {
            fast_forward_count = 0;
            host_present_frame();
        }
        return;
    }
    if (settings.skip_countdown <= 0) {
        settings.skip_countdown = settings.frame_skip;
        host_present_frame();
    } else if (settings.frame_skip != 0) {
        settings.skip_countdown--;
    }
}

// A loop that fell behind (a menu, a file load, a slow frame) starts a
// new schedule from now instead of racing to make up the lost frames.
static uint32_t frame_limit_speed(void)
{
    uint32_t now = platform_ticks_ms();
    int32_t limit = settings.speed_limit_fps;
    if (limit == 0)
        return now;
    if (desk_fast_forward()) {
        app_pacing.frame_deadline = now;    // back to real time at once on release
        return now;
    }
    while (now < app_pacing.frame_deadline)
        now = platform_ticks_ms();
    uint32_t step = uint32_t(1000 / limit);
    if (app_pacing.frame_deadline + step < now)
        app_pacing.frame_deadline = now + step;
    else
        app_pacing.frame_deadline += step;
    return now;
}

static void frame_count_fps(uint32_t now)
{
    if (!settings.show_fps)
        return;
    app_pacing.fps_frames++;
    if (app_pacing.fps_window_end < now) {
        app_pacing.fps_window_end = now + 1000;
        settings.fps_measured = app_pacing.fps_frames;
        app_pacing.fps_frames = 0;
    }
}

void app_frame_end(void)
{
    frame_skip_or_present();
    frame_count_fps(frame_limit_speed());
}
