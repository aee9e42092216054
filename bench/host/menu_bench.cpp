// Main-menu benchmark: the main menu open and idle, waiting for a button,
// for a given span of time, then closed by SELECT. Time runs on the
// virtual clock (the menu's sleeps move it), so a run is the same every
// time and quick; under callgrind or qemu-user the instruction count
// difference of two spans gives the menu's cost per 20 ms of waiting
// (bench/mips/run_frame_bench.sh). Usage: host_menu_bench FRAMES DIR,
// FRAMES of 20 ms, DIR the program directory.
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3 || chdir(argv[2]) != 0) {
        fprintf(stderr, "usage: host_menu_bench FRAMES PROGRAM-DIR\n");
        return 2;
    }
    uint32_t span_ms = uint32_t(atoi(argv[1])) * 20;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform_set(&PLATFORM_VIRTUAL);
    vtime_reset(1000);
    if (!host_video_init(nullptr)) {
        fprintf(stderr, "no screen\n");
        return 1;
    }
    if (!getcwd(settings.home_dir, sizeof settings.home_dir))
        return 1;
    settings_defaults();
    slot_set_game("");
    settings_read_current();
    menu_reset();
    constexpr int32_t KEY_ESC = 1;      // SELECT
    uint32_t close_ms = vtime_now() + span_ms;
    vtime_push_event_at(close_ms, HOST_EVENT_KEY_DOWN, KEY_ESC);
    vtime_push_event_at(close_ms + 100, HOST_EVENT_KEY_UP, KEY_ESC);
    menu_main();
    printf("menu open %u ms of virtual time, closed at %u\n", span_ms, vtime_now());
    return 0;
}
