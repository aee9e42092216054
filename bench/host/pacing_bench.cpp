// Limiter benchmark on the real clock: N frame ends (no emulation, dummy
// screen) at 50 frames per second through app_frame_end, timed with the
// monotonic clock, with the process's own processor time alongside.
// Prints the frames per second kept, the drift from N / 50 seconds and
// the share of a core the waiting cost. Usage: host_pacing_bench FRAMES
// (3000 frames: one minute); host_pacing_bench_handheld is the same with
// the handheld build's wait.
#include "app/app.h"

#include "host/host.h"
#include "host/platform.h"
#include "ui/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

static double cpu_seconds(void)
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

int main(int argc, char **argv)
{
    int frames = argc > 1 ? atoi(argv[1]) : 3000;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform_set(&PLATFORM_VIRTUAL);        // no one-second splash
    if (!host_video_init(nullptr)) {
        fprintf(stderr, "no screen\n");
        return 1;
    }
    platform_set(nullptr);
    settings.speed_limit_fps = 50;
    app_pacing_reset();
    app_frame_end();                        // the schedule starts here
    uint32_t ticks_start = platform_ticks_ms();
    auto start = std::chrono::steady_clock::now();
    double cpu_start = cpu_seconds();
    for (int i = 0; i < frames; i++)
        app_frame_end();
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = cpu_seconds() - cpu_start;
    uint32_t ticks = platform_ticks_ms() - ticks_start;
    // SDL's tick is the clock the limiter keeps to; the monotonic clock
    // shows how far that tick itself strays from real time.
    printf("limiter (%s): %d frames in %u ticks (ms) of SDL's clock, %.4f s monotonic = %.4f fps, "
           "drift %+.1f ms from %d s; cpu %.2f %% of a core\n",
           platform_is_handheld() ? "handheld build" : "desktop build", frames, ticks, wall, frames / wall,
           (wall - frames / 50.0) * 1000.0, frames / 50,
           100.0 * cpu / wall);
    return 0;
}
