// Whole-frame benchmark: the free ROM at its prompt, and per frame what
// the program does after start-up in play: emulate the frame, present it
// (frame skip off, so every frame), poll the buttons once, convert the
// sound and hand the device what one frame of it lasts through the audio
// callback (called here, so its work is counted on this thread and the
// same in every run). Prints wall-clock figures; under callgrind or
// qemu-user the instruction count difference of two runs of different
// lengths gives host instructions per frame (bench/host/run_bench.sh,
// bench/mips/run_mips_bench.sh). Usage:
//   host_frame_bench FRAMES DIR [SCALE | machine | screen] [STATE]
// where DIR holds "to770.rom"; with SCALE the frames go to a real window
// of that factor on the display in $DISPLAY (run under Xvfb at 24 bits),
// with "screen" or nothing to SDL's dummy driver; "machine" runs the
// frames alone, the machine's own share of the figure. With STATE, a
// machine-state file, the frames run from it instead of the prompt (the
// show-case of the demo tape, tests/fixtures/headless/tape.sta, moves).
#include "controls/pad.h"
#include "host/device.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "base/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 5 || chdir(argv[2]) != 0) {
        fprintf(stderr, "usage: host_frame_bench FRAMES DIR-WITH-to770.rom [SCALE | machine | screen] [STATE]\n");
        return 2;
    }
    int frames = atoi(argv[1]);
    bool machine_only = argc >= 4 && strcmp(argv[3], "machine") == 0;
    int scale = argc >= 4 && !machine_only ? atoi(argv[3]) : 0;
    const char *state = argc == 5 ? argv[4] : nullptr;
    if (!scale)
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The splash's one-second sleep is not part of a frame.
    platform_set(&PLATFORM_VIRTUAL);
    if (!host_video_init(pad_splash_skip)) {
        fprintf(stderr, "no screen\n");
        return 1;
    }
    platform_set(nullptr);
    if (scale && !host_set_window(scale, false)) {
        fprintf(stderr, "no %dx window\n", scale);
        return 1;
    }
    if (!to7_load_roms(TO7_ROMS_WITHOUT_DISK)) {
        fprintf(stderr, "%s\n", to7_error_text);
        return 1;
    }
    to7_set_rgb_mapper(host_map_rgb);
    to7_build_palette();
    settings.sound_on = 1;
    settings.show_fps = 1;
    host_set_clock(200);
    to7_cold_reset();
    if (state && !to7_load_snapshot(state)) {
        fprintf(stderr, "%s: not a usable machine state\n", state);
        return 1;
    }
    PadState pad;
    // The device a frame's worth at a time, as it was opened: the first
    // conversion sets the format the program asks for.
    host_audio_convert_frame();
    HostAudioDevice device = host_audio_device();
    std::vector<uint8_t> stream(size_t(device.rate / 50 * device.channels) * sizeof(int16_t));
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; i++) {
        to7_run_frame();
        if (machine_only) {
            to7_sound_take_frame();
            continue;
        }
        host_present_frame();
        pad_poll(pad);
        host_audio_convert_frame();
        host_audio_callback(nullptr, stream.data(), int(stream.size()));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("frames %d  seconds %.3f  frames/s %.0f  us/frame %.1f\n", frames, seconds,
           frames / seconds, seconds * 1e6 / (frames ? frames : 1));
    return 0;
}
