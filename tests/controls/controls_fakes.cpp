// Controls tests: the machine's recording fakes, the test seam and the
// fixture (see the header); the front-end's fakes are in front_fakes.cpp.
#include "tests/controls/controls_fakes.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/settings.h"

// ---- Machine -------------------------------------------------------------

int32_t joystick_player;

void to7_key_event(int index, int pressed)
{
    // The virtual time and the frame number are stored with each event, so a case can check the
    // rhythm of the keys as well as their order.
    fakes.keys.push_back({ index, pressed, vtime_now(), fakes.frame });
}

void to7_release_all_inputs(void) { fakes.release_all++; }
void to7_soft_reset(void) { fakes.soft_reset++; }

void to7_set_lightpen(int x, int y, bool on_picture)
{
    fakes.pen_x = x;
    fakes.pen_y = y;
    fakes.pen_on = on_picture;
}

void to7_set_lightpen_button(bool pressed) { fakes.pen_button = pressed; }

// ---- Test seam -----------------------------------------------------------

// The virtual backend, plus a user who lets go of every button when the
// program spins on an empty queue with no time passing but its own
// sleeps: that is pad_wait_release waiting, which would otherwise wait
// for ever (frames move the clock by themselves, sleeps do not count).
static constexpr int SPIN_POLLS = 100;
// PAD_ bits that button() pressed and nobody has let go yet; the next two hold the clock at the
// last empty poll and the empty polls counted since at that time.
static uint32_t held_buttons;
static uint32_t spin_time;
static int spin_count;

// An event resets the count. An empty poll raises it while the clock equals spin_time, and
// restarts it at 0 once a frame has moved the clock.
static bool test_poll_event(HostEvent *event)
{
    if (PLATFORM_VIRTUAL.poll_event(event)) {
        spin_count = 0;
        return true;
    }
    uint32_t now = vtime_now();
    spin_count = now == spin_time ? spin_count + 1 : 0;
    spin_time = now;
    // The first empty poll at a new time counts 0, so the 102nd in a row, at 101, releases the
    // buttons.
    if (spin_count > SPIN_POLLS && held_buttons != 0) {
        for (const PadKey &key : PAD_KEYS) {
            if (held_buttons & key.mask)
                vtime_push_event(HOST_EVENT_KEY_UP, key.linux_code);
        }
        held_buttons = 0;
        spin_count = 0;
    }
    // Polls again so that a key-up pushed just above is delivered by this same call.
    return PLATFORM_VIRTUAL.poll_event(event);
}

static uint32_t test_ticks_ms(void) { return PLATFORM_VIRTUAL.ticks_ms(); }
static void test_sleep_ms(uint32_t ms)
{
    // Moves spin_time along with the sleep, so a loop that polls and sleeps keeps its count.
    if (vtime_now() == spin_time)
        spin_time += ms;
    PLATFORM_VIRTUAL.sleep_ms(ms);
}

static const HostPlatform PLATFORM_TEST = { test_ticks_ms, test_sleep_ms, test_poll_event };

// ---- Fixture -------------------------------------------------------------

void ControlsTest::SetUp()
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd = cwd;
    ASSERT_FALSE(dir.empty());
    ASSERT_EQ(chdir(dir.c_str()), 0);

    platform_set(&PLATFORM_TEST);
    // With this start, the 41 frames of leave_startup() end at 10820, the time the dispatch cases
    // reckon from.
    vtime_reset(10000);
    held_buttons = 0;
    spin_count = 0;
    pad_reset();
    controls_restart();
    // Cleared after the restart, so nothing the restart records counts in the case.
    fakes = Fakes{};
    screenshot_countdown = 0;
    settings = Settings{};
    snprintf(settings.home_dir, sizeof settings.home_dir, "%s", dir.c_str());
    strcpy(settings.game_name, "default");
    settings.autofire_period = 6;
    settings.basic128_loaded = 1;
}

void ControlsTest::TearDown()
{
    controls_restart();
    // Also drops on_menu_main, which may hold references to locals of the finished case.
    fakes = Fakes{};
    platform_set(nullptr);
    EXPECT_EQ(chdir(old_cwd.c_str()), 0);
}

void ControlsTest::button(uint32_t mask, bool down)
{
    for (const PadKey &key : PAD_KEYS) {
        if (key.mask == mask) {
            // The mask must be a single key's bit; a combination matches no entry and fails below.
            held_buttons = down ? held_buttons | mask : held_buttons & ~mask;
            ASSERT_TRUE(vtime_push_event(down ? HOST_EVENT_KEY_DOWN : HOST_EVENT_KEY_UP, key.linux_code));
            return;
        }
    }
    FAIL() << "no host key for button mask " << mask;
}

void ControlsTest::frames(int n)
{
    for (int i = 0; i < n; i++) {
        // Clock and frame number move before the step, so its events carry the new frame.
        vtime_advance(20);
        fakes.frame++;
        kbd_frame_step();
    }
}

bool ControlsTest::frames_until(const std::function<bool()> &done, int max)
{
    for (int i = 0; i < max; i++) {
        if (done())
            return true;
        frames(1);
    }
    return done();
}

void ControlsTest::leave_startup()
{
    // The first step, at 20 ms, starts the 800 ms wait; the 41st, at 820 ms, ends it.
    frames(41);
    ASSERT_EQ(fakes.menu_main, 1);
    Fakes kept = fakes;
    fakes = Fakes{};
    // These three outlast the start-up. The rest returns to its defaults, so set slot results or
    // on_menu_main after this call.
    fakes.frame = kept.frame;
    fakes.overlay = kept.overlay;
    fakes.live_images = kept.live_images;
}

void ControlsTest::write_file(const std::string &path, const std::string &text)
{
    file_put_text(path, text);
}

std::string ControlsTest::read_file(const std::string &path)
{
    return file_text(path);
}

std::vector<KeyEventRecord> ControlsTest::events_of(int key)
{
    std::vector<KeyEventRecord> out;
    for (const KeyEventRecord &e : fakes.keys) {
        if (e.key == key)
            out.push_back(e);
    }
    return out;
}
