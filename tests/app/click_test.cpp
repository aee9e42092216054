// Sound end to end, in-process and headless: the free ROM's key click,
// from a key pressed in the machine through the frame's sound buffer and
// the conversion to SDL's disk audio driver's file. Skipped when the free
// ROM has not been built.
#include "host/device.h"
#include "host/host.h"
#include "machine/to7.h"
#include "ui/settings.h"

#include "program_dir.h"
#include "tests/support/rom_load.h"

#include <gtest/gtest.h>
#include <SDL/SDL.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int KEY_RETURN = 67;

bool frame_has_sound(void)
{
    int frames = 0;
    const int16_t *samples = host_audio_last_frame(&frames);
    for (int i = 0; i < 2 * frames; i++)
        if (samples[i] != 0)
            return true;
    return false;
}

size_t file_size(const std::string &path)
{
    std::error_code ignored;
    auto size = std::filesystem::file_size(path, ignored);
    return ignored ? 0 : size_t(size);
}

TEST(KeyClick, ReachesTheDiskAudioFile)
{
    if (!std::filesystem::exists(std::string(TO7_DIST_DIR) + "/to770.rom"))
        GTEST_SKIP() << "the free ROM is not built";
    app_test_screen();
    ProgramDir dir(ProgramDirOptions{ true, false, false });
    ASSERT_TRUE(roms_loaded_from(dir.path(), TO7_ROMS_WITHOUT_DISK));
    to7_set_rgb_mapper(host_map_rgb);
    to7_build_palette();
    host_set_mixer_path("/nonexistent/mixer");
    master_volume = 100;
    settings.sound_on = 1;
    ASSERT_TRUE(host_audio_open());
    to7_cold_reset();

    bool boot_sound = false;
    for (int frame = 0; frame < 100; frame++) {    // two seconds: the prompt is up
        to7_run_frame();
        host_audio_convert_frame();
        boot_sound |= frame_has_sound();
    }
    EXPECT_FALSE(boot_sound) << "sound before any key";

    to7_key_event(KEY_RETURN, 1);
    bool clicked = false;
    size_t before = 0;
    for (int frame = 0; frame < 25 && !clicked; frame++) {
        if (frame == 5)
            to7_key_event(KEY_RETURN, 0);
        to7_run_frame();
        host_audio_convert_frame();
        clicked = frame_has_sound();
        before = file_size(app_test_audio_file());
    }
    ASSERT_TRUE(clicked) << "no click in the converted sound";
    // The loop goes on as the program's does, a frame every 20 ms, until
    // the device has played past the ring's latency.
    for (int frame = 0; frame < 25; frame++) {
        to7_run_frame();
        host_audio_convert_frame();
        usleep(20000);
    }
    SDL_CloseAudio();
    std::vector<uint8_t> audio = file_bytes(app_test_audio_file());
    ASSERT_GT(audio.size(), before);
    bool in_file = false;
    for (size_t i = before; i < audio.size(); i++)
        in_file |= audio[i] != 0;
    EXPECT_TRUE(in_file) << "the click did not reach the audio file";
}

}  // namespace
