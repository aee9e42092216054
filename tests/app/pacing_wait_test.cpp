// The limiter's wait on a clock that accounts for it: how much of the
// idle time of each frame is slept and how much is read off the clock,
// with every frame still on its slot. Built twice: into app_tests over
// the desktop's seam, and into pacing_handheld_tests over the seam as
// the handheld build compiles it, where the whole wait must be sleep.
#include "app/app.h"

#include "host/host.h"
#include "host/platform.h"
#include "ui/settings.h"

#include "program_dir.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class LimiterWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_test_screen();
        app_pacing_reset();
        app_pacing.skip_countdown = 0;
        settings.frame_skip = 0;
        settings.show_fps = 0;
        settings.show_shift_indicators = 0;
    }
    void TearDown() override { platform_set(nullptr); }
};

// A clock for the limiter's accounting: reading it twice in a row costs
// a millisecond (the time a spin on the tick takes to see it move), a
// sleep moves it by exactly what was asked, and the frame's own work by
// what the test says.
struct CountingClock {
    uint32_t now = 1000;
    bool reading = false;
    uint64_t slept_ms = 0;
    uint64_t spun_ms = 0;
    uint32_t early_ms = 0;      // a sleep ends this much before its time (never under 1 ms)
};
CountingClock counting;

uint32_t counting_ticks(void)
{
    if (counting.reading) {
        counting.now++;
        counting.spun_ms++;
    }
    counting.reading = true;
    return counting.now;
}
void counting_sleep(uint32_t ms)
{
    uint32_t lasted = ms > counting.early_ms ? ms - counting.early_ms : 1;
    counting.now += lasted;
    counting.slept_ms += lasted;
    counting.reading = false;
}
bool counting_poll(HostEvent *) { return false; }
const HostPlatform COUNTING_PLATFORM = { counting_ticks, counting_sleep, counting_poll };

// 3000 frames (a minute) at 50 fps, each taking 7 ms of work: every frame
// ends on its 20 ms slot with no drift, the idle time is slept except at
// most a millisecond per frame read off the clock, and a pause is
// followed by the normal rate at once, never by a race.
TEST_F(LimiterWaitTest, LimiterSleepsThroughTheIdleTimeOfAMinute)
{
    counting = CountingClock{};
    platform_set(&COUNTING_PLATFORM);
    settings.speed_limit_fps = 50;
    constexpr uint32_t WORK_MS = 7;
    constexpr int FRAMES = 3000;
    std::vector<uint32_t> ends;
    for (int i = 0; i < FRAMES; i++) {
        counting.now += WORK_MS;
        counting.reading = false;
        app_frame_end();
        ends.push_back(counting.now);
    }
    for (int i = 1; i < FRAMES; i++)
        ASSERT_EQ(ends[size_t(i)] - ends[0], uint32_t(20 * i)) << "frame " << i;
    uint64_t idle = uint64_t(ends.back() - 1000) - uint64_t(WORK_MS) * FRAMES;
    EXPECT_EQ(counting.slept_ms + counting.spun_ms, idle);
    EXPECT_LE(counting.spun_ms, uint64_t(FRAMES) * PLATFORM_WAIT_SPIN_MS);
    EXPECT_GE(counting.slept_ms, idle * 9 / 10);

    counting.now += 5000;               // a menu, five seconds
    counting.reading = false;
    uint64_t slept = counting.slept_ms;
    app_frame_end();
    uint32_t resumed = counting.now;
    EXPECT_EQ(counting.slept_ms, slept) << "the frame after a pause does not wait";
    for (int i = 1; i <= 50; i++) {
        counting.now += WORK_MS;
        counting.reading = false;
        app_frame_end();
        ASSERT_EQ(counting.now - resumed, uint32_t(20 * i)) << "no catching up, frame " << i;
    }
    platform_set(nullptr);
}

// Sleeps that end a millisecond early (a tick counted in whole
// milliseconds) are followed by another sleep, not by reading the clock
// until the deadline: in the handheld build, whose kernel would let a
// spin run for 10 ms, the whole wait is sleep; on the desktop at most
// the last millisecond of each frame is read off the clock. Either way
// every frame ends on its slot.
TEST_F(LimiterWaitTest, TheHandheldWaitIsAllSleepEvenWhenSleepsEndEarly)
{
    counting = CountingClock{};
    counting.early_ms = 1;
    platform_set(&COUNTING_PLATFORM);
    settings.speed_limit_fps = 50;
    constexpr int FRAMES = 500;
    uint32_t start = 0;
    for (int i = 0; i < FRAMES; i++) {
        counting.now += 3 + uint32_t(i % 11);     // work of 3 to 13 ms
        counting.reading = false;
        app_frame_end();
        if (i == 0)
            start = counting.now;
        ASSERT_EQ(counting.now - start, uint32_t(20 * i)) << "frame " << i;
    }
    EXPECT_LE(counting.spun_ms, uint64_t(FRAMES) * PLATFORM_WAIT_SPIN_MS);
    if (platform_is_handheld()) {
        EXPECT_EQ(counting.spun_ms, 0u) << "the handheld build never reads the clock to wait";
    }
    platform_set(nullptr);
}

}  // namespace
