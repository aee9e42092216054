// Shared fixture of the front-end tests: a fresh program directory per
// test, the dummy SDL screen, a machine on a tiny ROM of our own, the
// virtual clock with scripted button presses, screen checks, and a record
// of every one-second message the menus show.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// The program's own exit, replaced: the tests see it as an exception.
struct AppExitCalled {
    int status;
};

// One screen as it was when a menu paused for a message.
struct ShownScreen {
    std::vector<uint16_t> pixels;   // 320 x 240
    int muted = 0;                  // the audio mute flag at a message
    uint16_t at(int x, int y) const { return pixels[y * 320 + x]; }
};

// Button presses queued on the virtual clock, each a set of buttons held
// for `hold` milliseconds; consecutive presses are far enough apart for
// the menus' repeat gate to take each one.
class ButtonScript {
public:
    void start(uint32_t now_ms);
    ButtonScript &tap(uint32_t buttons, uint32_t hold_ms = 20);
    // Presses `first` and then, while it is held, adds `second`.
    ButtonScript &chord(uint32_t first, uint32_t second);
    ButtonScript &taps(uint32_t buttons, int count);
    // A desktop key, pressed and let go: its HostKey and the Linux code its
    // handheld button reads (0 for a key that is no button).
    ButtonScript &desk_key(int32_t host_key, int32_t linux_code);
    // The pointer at (x, y) in window pixels, its left button down or up.
    ButtonScript &mouse(int x, int y, bool button);
private:
    uint32_t due_ms = 0;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir home_scratch{ "to7_ui_home" };
    std::string home = home_scratch.path(); // the program directory of this test
    ButtonScript script;

    std::string path(const std::string &relative) const { return home + "/" + relative; }
    void write_file(const std::string &relative, const std::string &contents) const;
    std::string read_file(const std::string &relative) const;
    bool exists(const std::string &relative) const;

    // Screen checks. `shows_text` is true when the screen holds `text`
    // drawn at (x, y) in the colour, exactly as the font would draw it.
    static bool shows_text(const ShownScreen &screen, int x, int y, const char *text,
                           uint8_t r, uint8_t g, uint8_t b);
    static bool shows_text(int x, int y, const char *text, uint8_t r, uint8_t g, uint8_t b);
    static int count_colour(const ShownScreen &screen, int x, int y, int w, int h, uint16_t colour);
    static ShownScreen screen_now(void);
    static uint16_t rgb(uint8_t r, uint8_t g, uint8_t b);

    // Every screen shown during a one-second pause, in order.
    static const std::vector<ShownScreen> &messages(void);
    // The screen as it was when the last button was pressed.
    static const ShownScreen &seen_at_last_press(void);
    // True when a pause showed `text` at (x, y) in the colour.
    static bool message_shown(int x, int y, const char *text, uint8_t r, uint8_t g, uint8_t b);

    // The test ROM's program: after a reset the processor loads the first
    // cartridge byte into A. Returns A after the first instruction.
    static int cartridge_byte_after_reset(void);
    static void set_pc(int32_t pc);
    static int32_t pc(void);
};

constexpr int32_t TEST_RESET_PC = 0xFE00;
constexpr uint8_t BASIC_MARK = 0x5A;        // first byte of memo7/basic.m7
constexpr uint8_t BASIC128_MARK = 0xA5;     // first byte of memo7/basic128.m7
