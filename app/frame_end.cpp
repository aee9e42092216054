// Frame end: decides whether the frame is shown, holds the loop to the
// chosen frame rate and counts frames per second. The limiter sleeps
// until shortly before each frame's deadline and reads the clock for the
// rest (platform_wait_until), on absolute deadlines 1000 / L ms apart, so
// 50 frames take exactly a second however long each sleep overran. It
// paces on the clock rather than on the audio device: the device is
// silent or absent in menus, with sound off or on a machine without one,
// and the limiter may be set to rates the sound was never made for; the
// audio ring absorbs the small drift between the two clocks. Time comes
// through the host seam, so the tests run it on a virtual clock.
#include "app/app.h"

#include "controls/controls.h"
#include "host/host.h"
#include "host/platform.h"
#include "ui/settings.h"

AppPacing app_pacing = { 1, 0, 0, 0, 0 };

void app_pacing_reset(void) { app_pacing = AppPacing{ 1, 0, 0, 0, 0 }; }

// Fast-forward runs settings.fast_forward_speed machine frames per paced
// frame and shows the last of them, so the picture keeps the display's
// rate; unlimited, it shows one frame in this many while the machine
// runs as fast as the host allows.
constexpr int FAST_FORWARD_PRESENT_EVERY = 8;
static int fast_forward_count;          // frames since the last one shown
static int fast_forward_unpaced;        // frames since the last one paced

static int fast_forward_speed(void)
{
    return settings.fast_forward_speed > 0 ? settings.fast_forward_speed : 0;
}

static void frame_skip_or_present(void)
{
    if (desk_fast_forward()) {
        int every = fast_forward_speed() ? fast_forward_speed() : FAST_FORWARD_PRESENT_EVERY;
        if (++fast_forward_count >= every) {
            fast_forward_count = 0;
            host_present_frame();
        }
        return;
    }
    // A new maximum takes effect at the next frame, not after the old count.
    if (settings.frame_skip != app_pacing.skip_max_seen) {
        app_pacing.skip_max_seen = settings.frame_skip;
        app_pacing.skip_countdown = 0;
    }
    if (app_pacing.skip_countdown <= 0) {
        app_pacing.skip_countdown = settings.frame_skip;
        host_present_frame();
    } else if (settings.frame_skip != 0) {
        app_pacing.skip_countdown--;
    }
}

// A loop that fell behind (a menu, a file load, a slow frame) starts a
// new schedule from now instead of racing to make up the lost frames.
static uint32_t frame_limit_speed(void)
{
    int32_t limit = settings.speed_limit_fps;
    if (limit == 0)
        return platform_ticks_ms();
    if (desk_fast_forward() && fast_forward_speed() == 0) {
        uint32_t now = platform_ticks_ms();
        app_pacing.frame_deadline = now;    // back to real time at once on release
        return now;
    }
    // At N times the speed only every Nth frame waits for its deadline.
    if (desk_fast_forward() && ++fast_forward_unpaced < fast_forward_speed())
        return platform_ticks_ms();
    fast_forward_unpaced = 0;
    uint32_t now = platform_wait_until(app_pacing.frame_deadline);
    uint32_t step = uint32_t(1000 / limit);
    if (int32_t(app_pacing.frame_deadline + step - now) < 0)
        app_pacing.frame_deadline = now + step;
    else
        app_pacing.frame_deadline += step;
    return now;
}

// The shown value is the number of frames that ended within the last
// whole second: a frame ending at or after the window's end closes it
// and counts in the next one. Windows follow each other exactly, unless
// the loop stood still for longer than a window (a menu), after which
// the next one starts with the frame that ends the wait.
static void frame_count_fps(uint32_t now)
{
    if (!settings.show_fps)
        return;
    if (app_pacing.fps_frames == 0 || int32_t(now - app_pacing.fps_window_end) >= 0) {
        host_show_fps(app_pacing.fps_frames);
        app_pacing.fps_frames = 0;
        app_pacing.fps_window_end += APP_FPS_WINDOW_MS;
        if (int32_t(now - app_pacing.fps_window_end) >= 0)
            app_pacing.fps_window_end = now + APP_FPS_WINDOW_MS;
    }
    app_pacing.fps_frames++;
}

void app_frame_end(void)
{
    frame_skip_or_present();
    frame_count_fps(frame_limit_speed());
}
