// Controls tests: recording fakes of what the controls call outside their
// library (machine keyboard and reset, main menu, save slots, screen and
// images), and the fixture every case starts from: a fresh start-up in a
// temporary program directory, on the virtual clock with scripted buttons.
// While the program waits for all buttons up, the scripted user lets go.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "host/host.h"
#include "tests/support/temp_dir.h"

struct KeyEventRecord {
    int key;
    int pressed;
    uint32_t time_ms;
    int frame;
    bool operator==(const KeyEventRecord &) const = default;
};

struct BlitRecord {
    std::string image;          // file name of the image blitted
    int sx, sy, w, h;           // source area; whole image: all -1
    int dx, dy;
};

struct Fakes {
    std::vector<KeyEventRecord> keys;
    int release_all = 0;
    int soft_reset = 0;
    int clear_screen = 0;
    int menu_main = 0;
    int slot_load = 0;
    int slot_save = 0;
    FrontSlotLoad slot_load_result = FRONT_SLOT_LOADED;   // what the fake slots answer
    bool slot_save_result = true;
    std::vector<std::string> set_game;
    std::vector<std::string> loaded_images;
    int live_images = 0;
    std::vector<BlitRecord> blits;
    const HostFrameOverlay *overlay = nullptr;
    std::function<void()> on_menu_main;     // what the "user" does in the menu
    int frame = 0;
    std::vector<std::string> messages;      // on-screen messages, in order
    int pen_x = 0, pen_y = 0;
    bool pen_on = false, pen_button = false;
    int audio_muted = 0;
};

extern Fakes fakes;

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues a key event of the host key behind a PAD_ bit.
    static void button(uint32_t mask, bool down);
    // n frames of 20 ms: the clock moves on, then the input step runs.
    static void frames(int n);
    // Frames one at a time until `done`; false when max frames did not do.
    static bool frames_until(const std::function<bool()> &done, int max);
    // Runs the start-up wait to its end and forgets what it recorded.
    static void leave_startup();
    static void write_file(const std::string &path, const std::string &text);
    static std::string read_file(const std::string &path);
    // Key events of the machine with `key`.
    static std::vector<KeyEventRecord> events_of(int key);

    TempDir scratch{ "controls_test" };
    std::string dir = scratch.path();   // the program directory, also the working one
    std::string old_cwd;
};
