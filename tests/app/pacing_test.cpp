// Frame pacing: which frames are presented under frame skip, how the
// limiter spaces frames on the clock, that a long pause starts
// a new schedule instead of a race, and that the fps count sees every
// emulated frame. Runs in-process on the virtual clock with a headless
// screen; a frame's identity is a pixel value put in the frame buffer.
#include "app/app.h"

#include "controls/controls.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/settings.h"

#include "program_dir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

namespace {

class PacingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_test_screen();
        vtime_reset(1000);
        vtime_set_auto_advance(1);
        app_pacing_reset();
        app_pacing.skip_countdown = 0;
        settings.frame_skip = 0;
        settings.speed_limit_fps = 0;
        settings.show_fps = 0;
        host_show_fps(0);
        settings.show_shift_indicators = 0;
    }
    void TearDown() override
    {
        vtime_set_auto_advance(0);
        platform_set(nullptr);
    }

    // Runs frames 1..n, each marked by its number, and returns the frame
    // seen on screen after each one.
    static std::vector<int> run_frames(int n)
    {
        std::vector<int> shown;
        for (int frame = 1; frame <= n; frame++) {
            to7_frame_buffer[0] = uint16_t(frame);
            to7_rows_changed[0] = 1;    // as the machine's drawing marks the row it writes
            app_frame_end();
            shown.push_back(*host_pixel_at(0, FRAME_TOP));
        }
        return shown;
    }
    // The tick at which each of n frames ended.
    static std::vector<uint32_t> frame_end_times(int n)
    {
        std::vector<uint32_t> times;
        for (int i = 0; i < n; i++) {
            app_frame_end();
            times.push_back(vtime_now());
        }
        return times;
    }
};

TEST_F(PacingTest, FrameSkipPresentsOneFrameInMaxPlusOne)
{
    struct Case { int max; std::vector<int> shown; };
    const Case cases[] = {
        { 0, { 1, 2, 3, 4, 5, 6, 7 } },
        { 1, { 1, 1, 3, 3, 5, 5, 7 } },
        { 2, { 1, 1, 1, 4, 4, 4, 7 } },
        { 5, { 1, 1, 1, 1, 1, 1, 7 } },
    };
    for (const Case &c : cases) {
        settings.frame_skip = c.max;
        app_pacing.skip_countdown = 0;
        *host_pixel_at(0, FRAME_TOP) = 0;
        EXPECT_EQ(run_frames(7), c.shown) << "max " << c.max;
    }
}

// A lower maximum chosen mid-count (in the settings menu) shows the next
// frame at once, not after the old count runs out.
TEST_F(PacingTest, ANewMaximumTakesEffectAtTheNextFrame)
{
    settings.frame_skip = 5;
    *host_pixel_at(0, FRAME_TOP) = 0;
    EXPECT_EQ(run_frames(2), (std::vector<int>{ 1, 1 }));
    settings.frame_skip = 1;
    EXPECT_EQ(run_frames(3), (std::vector<int>{ 1, 1, 3 }));
}

TEST_F(PacingTest, CountdownStaysPutWhenTheMaximumIsZero)
{
    // The countdown starts again when the maximum changes; until then a
    // maximum of 0 leaves a stale count alone.
    settings.frame_skip = 0;
    app_pacing.skip_countdown = 3;
    *host_pixel_at(0, FRAME_TOP) = 0;
    EXPECT_EQ(run_frames(3), (std::vector<int>{ 0, 0, 0 }));
    EXPECT_EQ(app_pacing.skip_countdown, 3);
}

TEST_F(PacingTest, LimiterSpacesFramesByOneFiftieth)
{
    settings.speed_limit_fps = 50;
    std::vector<uint32_t> times = frame_end_times(6);
    // The first frame runs at once (the schedule starts now); each next
    // one waits for its 20 ms slot.
    EXPECT_EQ(times, (std::vector<uint32_t>{ 1001, 1021, 1041, 1061, 1081, 1101 }));
    EXPECT_EQ(app_pacing.frame_deadline, 1120u);
}

// Fast-forward at N times the speed: N machine frames end in every 20 ms
// slot of the 50 fps schedule, the last of each N shown; unlimited, the
// frames wait for nothing. Counted on the virtual clock.
TEST_F(PacingTest, FastForwardRunsItsMultipleOfMachineFramesPerPacedFrame)
{
    struct Case { int speed; int frames_per_slot; };
    const Case cases[] = { { 2, 2 }, { 4, 4 }, { 8, 8 } };
    settings.speed_limit_fps = 50;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        settings.fast_forward_speed = c.speed;
        frame_end_times(3);                             // on the normal schedule
        desk_fast_forward_buttons(true);
        uint32_t start = app_pacing.frame_deadline;
        std::vector<uint32_t> times = frame_end_times(10 * c.frames_per_slot);
        // Each slot's frames end together, once its deadline is reached.
        for (int i = 0; i < int(times.size()); i++)
            EXPECT_LE(times[i], start + 20u * uint32_t(i / c.frames_per_slot) + 1) << "frame " << i;
        EXPECT_GE(times.back(), start + 20u * 9) << "ten slots, not fewer";
        std::vector<int> shown = run_frames(2 * c.frames_per_slot);
        EXPECT_EQ(shown[c.frames_per_slot - 1], c.frames_per_slot) << "the slot's last frame is shown";
        EXPECT_EQ(shown[0], shown[c.frames_per_slot - 2 < 0 ? 0 : c.frames_per_slot - 2])
            << "the frames before it are not";
        desk_fast_forward_buttons(false);
    }
    settings.fast_forward_speed = 0;
    frame_end_times(3);
    desk_fast_forward_buttons(true);
    uint32_t before = vtime_now();
    frame_end_times(100);
    EXPECT_LT(vtime_now() - before, 200u) << "unlimited: no frame waits for a slot";
    desk_fast_forward_buttons(false);
}

TEST_F(PacingTest, LimiterStepIsAWholeNumberOfMilliseconds)
{
    struct Case { int limit; uint32_t step; };
    const Case cases[] = { { 60, 16 }, { 25, 40 }, { 1, 1000 }, { 7, 142 } };
    for (const Case &c : cases) {
        vtime_reset(1000);
        vtime_set_auto_advance(1);
        app_pacing_reset();
        settings.speed_limit_fps = c.limit;
        std::vector<uint32_t> t = frame_end_times(3);
        EXPECT_EQ(t[2] - t[1], c.step) << c.limit;
    }
}

TEST_F(PacingTest, UnlimitedRunsWithoutWaitingAndKeepsTheDeadline)
{
    settings.speed_limit_fps = 50;
    frame_end_times(3);
    uint32_t deadline = app_pacing.frame_deadline;
    settings.speed_limit_fps = 0;
    uint32_t before = vtime_now();
    frame_end_times(100);
    EXPECT_EQ(vtime_now() - before, 100u) << "one tick read per frame, no waiting";
    EXPECT_EQ(app_pacing.frame_deadline, deadline);
}

TEST_F(PacingTest, AfterALongPauseTheScheduleRestartsWithoutRacing)
{
    settings.speed_limit_fps = 50;
    frame_end_times(5);
    vtime_advance(5000);                // a menu was open for five seconds
    uint32_t resume = vtime_now();
    std::vector<uint32_t> t = frame_end_times(4);
    EXPECT_EQ(t[0], resume + 1) << "the first frame after the pause starts at once";
    EXPECT_EQ(t[1] - t[0], 20u) << "and the next waits its slot: no catching up";
    EXPECT_EQ(t[2] - t[1], 20u);
    EXPECT_EQ(t[3] - t[2], 20u);
}

// The value shown is the number of frames that ended in the last whole
// second: 50 at a steady 50, every emulated frame counted, shown or not.
TEST_F(PacingTest, FpsCountsTheFramesOfTheLastWholeSecond)
{
    settings.speed_limit_fps = 50;
    settings.show_fps = 1;
    settings.frame_skip = 2;    // only a third of the frames shown
    frame_end_times(1);
    EXPECT_EQ(host_fps_shown(), 0) << "no whole second yet";
    // Frames end at 1000 + 20k: the first second holds frames 1 to 50.
    frame_end_times(49);
    EXPECT_EQ(host_fps_shown(), 0);
    frame_end_times(1);
    EXPECT_EQ(host_fps_shown(), 50);
    EXPECT_EQ(app_pacing.fps_frames, 1) << "the frame that closed it opens the next";
    for (int second = 0; second < 5; second++) {
        frame_end_times(50);
        EXPECT_EQ(host_fps_shown(), 50) << second;
    }

    struct Case { int limit; int shown; };
    const Case cases[] = { { 25, 25 }, { 10, 10 }, { 60, 62 } };     // 60: 16 ms frames
    for (const Case &c : cases) {
        settings.speed_limit_fps = c.limit;
        frame_end_times(3 * c.shown);
        EXPECT_EQ(host_fps_shown(), c.shown) << c.limit;
    }
}

// A menu held the loop for seconds: the window that was open then shows
// what it counted, and counting starts afresh from the first frame after.
TEST_F(PacingTest, FpsStartsAFreshSecondAfterAPause)
{
    settings.speed_limit_fps = 50;
    settings.show_fps = 1;
    frame_end_times(75);
    vtime_advance(5000);
    frame_end_times(1);
    EXPECT_EQ(host_fps_shown(), 25);
    frame_end_times(50);
    EXPECT_EQ(host_fps_shown(), 50);
}

TEST_F(PacingTest, FpsIsNotCountedWhileItsDisplayIsOff)
{
    settings.speed_limit_fps = 50;
    host_show_fps(33);
    frame_end_times(120);
    EXPECT_EQ(host_fps_shown(), 33);
    EXPECT_EQ(app_pacing.fps_frames, 0);
}

}  // namespace
