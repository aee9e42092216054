// A small libretro front-end of the tests' own: opens the built core with
// dlopen, answers its environment calls (system directory, options,
// keyboard and disk control interfaces), keeps the last picture and the
// sound batches, and feeds it joypad, pointer and keyboard input. One per
// process, as the core's callbacks are plain functions.
#pragma once

#include <libretro-common/libretro.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct CoreEntryPoints {
    void (*set_environment)(retro_environment_t);
    void (*set_video_refresh)(retro_video_refresh_t);
    void (*set_audio_sample)(retro_audio_sample_t);
    void (*set_audio_sample_batch)(retro_audio_sample_batch_t);
    void (*set_input_poll)(retro_input_poll_t);
    void (*set_input_state)(retro_input_state_t);
    void (*init)(void);
    void (*deinit)(void);
    void (*get_system_info)(retro_system_info *);
    void (*get_system_av_info)(retro_system_av_info *);
    bool (*load_game)(const retro_game_info *);
    void (*unload_game)(void);
    void (*run)(void);
    void (*reset)(void);
    size_t (*serialize_size)(void);
    bool (*serialize)(void *, size_t);
    bool (*unserialize)(const void *, size_t);
    void *(*get_memory_data)(unsigned);
    size_t (*get_memory_size)(unsigned);
};

struct TestFrontEnd {
    // What the front-end sets before a load.
    std::string system_dir;
    std::map<std::string, std::string> options;
    bool options_changed = false;
    uint16_t pad[2] = { 0, 0 };                // bit per RETRO_DEVICE_ID_JOYPAD_*
    int16_t pointer_x = 0, pointer_y = 0;

    // What the core handed over.
    std::vector<uint16_t> frame;               // the last picture, row after row
    unsigned frame_width = 0, frame_height = 0;
    std::vector<int16_t> batch;                // the last run's sound, stereo
    int batches_in_last_run = 0;
    retro_pixel_format pixel_format = RETRO_PIXEL_FORMAT_0RGB1555;
    retro_keyboard_event_t keyboard = nullptr;
    retro_disk_control_ext_callback disk{};
    bool disk_set = false;
    std::map<std::string, std::string> declared;   // option key -> "label; values"
    std::vector<std::string> log;              // the core's log lines, level first ("warn: ...")

    CoreEntryPoints core{};
    std::string error;

    // Opens the core once; later calls return the first result.
    bool open(const std::string &path);
    // retro_set_environment and the other setters, then retro_init.
    void start();
    // What a test starts from: `system` as the system directory and
    // nothing a previous test left (options, input, disk control, log).
    void start_clean(const std::string &system);
    bool load(const std::string &content);
    void stop();                               // unload and deinit
    void run(int frames = 1);
    uint16_t pixel(int x, int y) const { return frame[size_t(y) * frame_width + size_t(x)]; }

    std::vector<uint8_t> serialize();
    bool unserialize(const std::vector<uint8_t> &state);
    void key(unsigned keycode, uint32_t character, bool down, uint16_t modifiers = 0);
};

TestFrontEnd &front_end();

// True when a line of the core's log holds `text`.
bool logged(const std::string &text);
