// Shared fixture of the front-end tests (see ui_test_env.h).
#include "ui_test_env.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "controls/controls.h"
#include "controls/pad.h"
#include "cpu/mc6809.h"
#include "host/device.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"

namespace fs = std::filesystem;

namespace {

// The menus end the program through this; the tests only want to know.
void record_exit(int status)
{
    throw AppExitCalled{ status };
}

std::string rom_dir;
std::vector<ShownScreen> shown;
std::vector<ShownScreen> seen;
int idle_polls;

// A menu waiting on a script that has run out would wait for ever: after
// this many empty polls in a row the test fails instead.
constexpr int IDLE_POLL_LIMIT = 20000;

ShownScreen capture_screen(void);

bool test_poll_event(HostEvent *event)
{
    if (vtime_pending_events() == 0) {
        if (++idle_polls > IDLE_POLL_LIMIT) {
            idle_polls = 0;
            throw std::runtime_error("the button script ran out while a screen waited");
        }
        return false;
    }
    idle_polls = 0;
    // What the user saw when pressing: the screen before the press acts.
    bool got = PLATFORM_VIRTUAL.poll_event(event);
    if (got && event->type == HOST_EVENT_KEY_DOWN && HostScreen) seen.push_back(capture_screen());
    return got;
}

ShownScreen capture_screen(void)
{
    ShownScreen screen;
    screen.pixels.resize(320 * 240);
    for (int y = 0; y < 240; y++)
        std::memcpy(&screen.pixels[y * 320], host_pixel_at(0, y), 320 * sizeof(uint16_t));
    return screen;
}

// Pauses of a second or more are the menus' messages: keep what they show.
void test_sleep_ms(uint32_t ms)
{
    if (ms >= 1000 && HostScreen) {
        shown.push_back(capture_screen());
        shown.back().muted = host_audio_muted();
    }
    PLATFORM_VIRTUAL.sleep_ms(ms);
}

uint32_t test_ticks_ms(void) { return PLATFORM_VIRTUAL.ticks_ms(); }

const HostPlatform TEST_PLATFORM = { test_ticks_ms, test_sleep_ms, test_poll_event };

// 6144 bytes for 0xE800-0xFFFF: at 0xFE00 "LDA $0000; BRA *", the reset
// vector pointing there. Nothing else runs in these tests.
std::vector<uint8_t> test_rom(void)
{
    std::vector<uint8_t> rom(6144, 0x12);
    const uint8_t program[] = { 0xB6, 0x00, 0x00, 0x20, 0xFE };
    std::memcpy(&rom[TEST_RESET_PC - 0xE800], program, sizeof program);
    rom[0xFFFE - 0xE800] = TEST_RESET_PC >> 8;
    rom[0xFFFF - 0xE800] = TEST_RESET_PC & 0xFF;
    return rom;
}

// A cartridge must hold a space byte and be a multiple of 4 KB.
std::vector<uint8_t> test_cartridge(uint8_t mark)
{
    std::vector<uint8_t> cart(4096, 0x20);
    cart[0] = mark;
    return cart;
}

class UiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform_set(&TEST_PLATFORM);
        // What the program installs at start: the menus behind the
        // controls, and the way out.
        kbd_set_front(&MENU_FRONT);
        menu_set_exit(record_exit);
        vtime_reset(1000);
        vtime_set_auto_advance(1);
        ASSERT_FALSE(rom_scratch.path().empty());
        rom_dir = rom_scratch.path();
        file_put(rom_dir + "/to770.rom", test_rom());
        ASSERT_EQ(chdir(rom_dir.c_str()), 0);
        ASSERT_TRUE(host_video_init(pad_splash_skip));
        ASSERT_TRUE(to7_load_roms(TO7_ROMS_WITHOUT_DISK)) << to7_error_text;
        host_set_mixer_path("/nonexistent/mixer");
    }
    TempDir rom_scratch{ "to7_ui_rom" };
};

}  // namespace

ShownScreen UiTest::screen_now(void) { return capture_screen(); }

void ButtonScript::start(uint32_t now_ms) { due_ms = now_ms + 50; }

// Presses queued after a run start after the clock's present time: a
// press already due when a menu opens would be taken by its entry wait.
static uint32_t script_due(uint32_t due_ms)
{
    uint32_t soonest = vtime_now() + 50;
    return int32_t(due_ms - soonest) < 0 ? soonest : due_ms;
}

ButtonScript &ButtonScript::tap(uint32_t buttons, uint32_t hold_ms)
{
    due_ms = script_due(due_ms);
    for (const PadKey &key : PAD_KEYS)
        if (buttons & key.mask) vtime_push_event_at(due_ms, HOST_EVENT_KEY_DOWN, key.linux_code);
    for (const PadKey &key : PAD_KEYS)
        if (buttons & key.mask) vtime_push_event_at(due_ms + hold_ms, HOST_EVENT_KEY_UP, key.linux_code);
    due_ms += hold_ms + 400;
    return *this;
}

ButtonScript &ButtonScript::chord(uint32_t first, uint32_t second)
{
    due_ms = script_due(due_ms);
    const uint32_t steps[2] = { first, second };
    for (int i = 0; i < 2; i++)
        for (const PadKey &key : PAD_KEYS)
            if (steps[i] & key.mask)
                vtime_push_event_at(due_ms + 10 * i, HOST_EVENT_KEY_DOWN, key.linux_code);
    for (const PadKey &key : PAD_KEYS)
        if ((first | second) & key.mask) vtime_push_event_at(due_ms + 40, HOST_EVENT_KEY_UP, key.linux_code);
    due_ms += 440;
    return *this;
}

ButtonScript &ButtonScript::desk_key(int32_t host_key, int32_t linux_code)
{
    due_ms = script_due(due_ms);
    HostEvent e = {};
    e.type = HOST_EVENT_KEY_DOWN;
    e.code = linux_code;
    e.key = host_key;
    e.scan = 40;
    vtime_push_at(due_ms, e);
    e.type = HOST_EVENT_KEY_UP;
    vtime_push_at(due_ms + 20, e);
    due_ms += 420;
    return *this;
}

ButtonScript &ButtonScript::mouse(int x, int y, bool button)
{
    due_ms = script_due(due_ms);
    HostEvent e = {};
    e.type = HOST_EVENT_MOUSE;
    e.x = x;
    e.y = y;
    e.value = button;
    vtime_push_at(due_ms, e);
    due_ms += 100;
    return *this;
}

ButtonScript &ButtonScript::taps(uint32_t buttons, int count)
{
    for (int i = 0; i < count; i++) tap(buttons);
    return *this;
}

void UiTest::SetUp()
{
    ASSERT_FALSE(home.empty());
    fs::create_directory(home + "/save");
    fs::create_directory(home + "/set");
    fs::create_directory(home + "/memo7");
    file_put(home + "/memo7/basic.m7", test_cartridge(BASIC_MARK));
    file_put(home + "/memo7/basic128.m7", test_cartridge(BASIC128_MARK));
    ASSERT_EQ(chdir(home.c_str()), 0);

    vtime_reset(1000);
    vtime_set_auto_advance(1);
    pad_reset();
    shown.clear();
    seen.clear();
    idle_polls = 0;
    host_forget_images();
    master_volume = 50;
    screenshot_countdown = 0;
    autotype_active = false;

    // The start-up of the program, in its order.
    settings = Settings{};
    snprintf(settings.home_dir, sizeof settings.home_dir, "%s", home.c_str());
    settings_defaults();
    slot_set_game("");
    settings_read_current();
    settings_mark_kept();
    settings.basic128_loaded = 1;
    settings.disk_mode = 0;
    ASSERT_TRUE(to7_load_cartridge("./memo7/basic128.m7"));
    to7_cold_reset();

    menu_reset();
    settings_menu_reset();
    help_forget();
    script.start(vtime_now());
}

void UiTest::TearDown()
{
    ASSERT_EQ(chdir(rom_dir.c_str()), 0);
}

void UiTest::write_file(const std::string &relative, const std::string &contents) const
{
    file_put_text(path(relative), contents);
}

std::string UiTest::read_file(const std::string &relative) const
{
    return file_text(path(relative));
}

bool UiTest::exists(const std::string &relative) const
{
    return fs::exists(path(relative));
}

uint16_t UiTest::rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return host_map_rgb(r, g, b);
}

// Draws the text on the live screen over a copy of the area and compares:
// the font is the host's, so the same text gives the same pixels. The
// menus' backgrounds are black here (no background image in the test
// directory), which is what the font repaints around each glyph too.
bool UiTest::shows_text(const ShownScreen &screen, int x, int y, const char *text,
                        uint8_t r, uint8_t g, uint8_t b)
{
    ShownScreen saved = screen_now();
    int w = static_cast<int>(strlen(text)) * FONT_W;
    for (int yy = y; yy < y + FONT_H; yy++)
        std::memcpy(host_pixel_at(x, yy), &screen.pixels[yy * 320 + x], w * sizeof(uint16_t));
    host_draw_text(x, y, text, host_map_rgb(r, g, b));
    bool same = true;
    for (int yy = y; yy < y + FONT_H && same; yy++)
        for (int xx = x; xx < x + w && same; xx++)
            same = *host_pixel_at(xx, yy) == screen.at(xx, yy);
    for (int yy = 0; yy < 240; yy++)
        std::memcpy(host_pixel_at(0, yy), &saved.pixels[yy * 320], 320 * sizeof(uint16_t));
    return same;
}

bool UiTest::shows_text(int x, int y, const char *text, uint8_t r, uint8_t g, uint8_t b)
{
    return shows_text(screen_now(), x, y, text, r, g, b);
}

int UiTest::count_colour(const ShownScreen &screen, int x, int y, int w, int h, uint16_t colour)
{
    int count = 0;
    for (int yy = y; yy < y + h; yy++)
        for (int xx = x; xx < x + w; xx++)
            count += screen.at(xx, yy) == colour;
    return count;
}

const std::vector<ShownScreen> &UiTest::messages(void) { return shown; }

const ShownScreen &UiTest::seen_at_last_press(void)
{
    if (seen.empty()) throw std::runtime_error("no press was seen");
    return seen.back();
}

bool UiTest::message_shown(int x, int y, const char *text, uint8_t r, uint8_t g, uint8_t b)
{
    for (const ShownScreen &screen : shown)
        if (shows_text(screen, x, y, text, r, g, b)) return true;
    return false;
}

void UiTest::set_pc(int32_t value)
{
    Mc6809Regs regs{};
    regs.pc = value;
    mc6809_set_regs(&regs, MC6809_REG_PC);
}

int32_t UiTest::pc(void)
{
    Mc6809Regs regs;
    mc6809_get_regs(&regs);
    return regs.pc;
}

int UiTest::cartridge_byte_after_reset(void)
{
    mc6809_run_instructions(1);
    Mc6809Regs regs;
    mc6809_get_regs(&regs);
    return regs.a & 0xFF;
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);
    return RUN_ALL_TESTS();
}
