// Start-up and the frame loop: brings every part up in a fixed order
// (screen before the clock, the clock before any setting can ask for a
// new speed, ROMs before the cartridge, the palette before the first
// frame, audio before the reset), then runs the machine one TO7/70 frame
// per pass, forever. Menus run inside the input step and return to it.
#include "app/app.h"

#include "base/program_dir.h"
#include "controls/controls.h"
#include "controls/pad.h"
#include "host/device.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/media_load.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"

#include <SDL/SDL.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

void app_close_streams(void)
{
    fclose(stdout);
    fclose(stderr);
}

static void app_end_process(int status)
{
    SDL_CloseAudio();
    SDL_Quit();
    exit(status);
}

static void (*app_process_end)(int status) = app_end_process;

void app_set_process_end(void (*end)(int status))
{
    app_process_end = end ? end : app_end_process;
}

// The only way out: keeps the settings changed since the menus last did
// (settings_keep), closes audio, shuts SDL down and exits with `status`
// (exit hooks run).
[[noreturn]] static void app_exit(int status)
{
    // Every way out comes here (the menu's Exit, the window closed,
    // SIGTERM, Ctrl+Q): the settings changed since the last menu stick.
    if (!settings_keep())
        fprintf(stderr, "to7emu: settings not kept: %s\n", strerror(errno));
    app_process_end(status);
    exit(status);
}

// The disk controller ROM is optional: without it the machine runs, only
// disk images are out of reach. Without the system ROM nothing can run.
static bool roms_loaded;

static ProgramPlaces places;

// The machine opens the ROM files by name in the working folder; they are
// among the shipped files.
static bool app_load_rom_set(int romset)
{
    char back[PATH_MAX];
    if (places.data.empty() || !getcwd(back, sizeof back) || chdir(places.data.c_str()) != 0)
        return to7_load_roms(romset);
    bool loaded = to7_load_roms(romset);
    if (chdir(back) != 0) {
        fprintf(stderr, "Cannot go back to %s: %s\n", back, strerror(errno));
        exit(1);
    }
    return loaded;
}

static void app_load_roms(void)
{
    if (roms_loaded)
        return;
    roms_loaded = true;
    if (app_load_rom_set(TO7_ROMS_WITH_DISK))
        return;
    // The terminal is told in English; the machine's French texts are for
    // its own screen.
    char first_error[160];
    media_error_english(first_error, sizeof first_error);
    if (app_load_rom_set(TO7_ROMS_WITHOUT_DISK)) {
        printf("to7emu: %s\n", first_error);
        fflush(stdout);     // reaches a log or pipe now, not at exit
        return;
    }
    char error[160];
    fprintf(stderr, "to7emu: %s\n", media_error_english(error, sizeof error));
    exit(1);
}

// The BASIC the start-up selects. An image there that does not load is
// said on the terminal and the machine starts on the monitor alone,
// which runs tapes and disks without one.
static void app_load_basic(void)
{
    if (settings_load_basic(settings.basic128_loaded))
        return;
    char why[160];
    fprintf(stderr, "to7emu: %s: %s, starting without a cartridge\n",
            settings_basic_file(settings.basic128_loaded).c_str(), media_error_english(why, sizeof why));
}

// With no screen there is nothing to draw on and no menu to leave by.
static void app_open_screen(void)
{
    if (!host_video_init(pad_splash_skip)) {
        fprintf(stderr, "Cannot open the screen: %s\n", SDL_GetError());
        SDL_Quit();
        exit(1);
    }
    // Without a skin there is no virtual keyboard, the handheld's only one.
    if (!vkbd_load_skin()) {
        fprintf(stderr, "to7emu: %s\n", vkbd_skin_error());
        SDL_Quit();
        exit(1);
    }
    vkbd_set_screen(HostScreen);
}

// Closing the window, or SIGTERM, leaves the way the menu's exit does.
static void app_quit_now(void) { app_exit(0); }

void app_install_exits(void)
{
    platform_set_quit_handler(app_quit_now);
    menu_set_exit(app_exit);
}

// On the desktop the PC keyboard types and the mouse is the light pen
// during play, the settings offer the window, and the window takes the
// scale and fullscreen the settings file asks for.
static void app_desktop_start(void)
{
#ifndef TO7_HANDHELD
    kbd_set_play_sink(desk_event);
    pad_set_desktop_keys(true);
    settings_menu_set_desktop(true);
    settings_apply_window();
#endif
}

// The two places, from where the program itself is: the shipped files,
// and the user's folders, made on the first start of an installed
// program.
static void app_find_places(void)
{
    places = program_places_find(program_folder_of_self(), getenv("XDG_DATA_HOME"), getenv("HOME"));
    // Without the shipped files nothing is made: the folder may be any
    // folder the program was copied into, and the ROM load ends it.
    if (places.found && !program_home_make(places))
        fprintf(stderr, "Cannot make the folders in %s: %s\n", places.home.c_str(), strerror(errno));
    program_data_set(places.data);
    if (places.home.size() >= sizeof settings.home_dir) {
        fprintf(stderr, "Folder name too long: %s\n", places.home.c_str());
        exit(1);
    }
    snprintf(settings.home_dir, sizeof settings.home_dir, "%s", places.home.c_str());
}

// The user's folder becomes the working folder, so the file browser's
// folders are the user's; a file named on the command line, checked by
// the name it was given, is kept by its full name first.
static void app_enter_home(AppCommandLine &line)
{
    static std::string file;
    if (line.file) {
        char real[PATH_MAX];
        file = realpath(line.file, real) ? real : line.file;
        line.file = file.c_str();
    }
    if (chdir(settings.home_dir) != 0) {
        fprintf(stderr, "Cannot use the folder %s: %s\n", settings.home_dir, strerror(errno));
        exit(1);
    }
}

static void app_start(AppCommandLine &line)
{
    app_install_exits();
    kbd_set_front(&MENU_FRONT);
    memset(&settings, 0, sizeof settings);
    app_find_places();
    // The media a state names may be written only inside k7/ and disk/.
    to7_set_media_home(settings.home_dir);
    // A save killed midway leaves its temporary beside its target; nothing
    // else would ever remove it.
    program_dir_sweep(settings.home_dir);
    // A file named on the command line is tried before any window opens.
    if (line.file) {
        app_load_roms();
        app_check_medium(line);
    }
    app_enter_home(line);
    app_open_screen();
    host_clock_open();
    atexit(host_clock_close);
    settings_defaults();
    slot_set_game("");
    settings_read_current();
    settings_mark_kept();
    settings.basic128_loaded = 1;
    settings.disk_mode = 0;
    settings_apply_clock();
    // Without the table the built-in start commands serve every game:
    // nothing to stop for.
    (void)runtxt_load();
    app_load_roms();
    app_load_basic();
    to7_set_rgb_mapper(host_map_rgb);
    to7_build_palette();
    // Without a sound device the desktop program plays on in silence; the
    // handheld always has one, and not finding it means a broken setup.
    if (!host_audio_open() && platform_is_handheld())
        exit(1);
    to7_cold_reset();
    host_clear_screen();
    app_desktop_start();
    app_start_medium(line);
#ifndef TO7_HANDHELD
    app_debug_start(line.debug, line.monitor_port);
#endif
}

// While paused no frame runs and no sound is made (the audio output,
// given no frames, fades its last level out), but the picture with its
// message is still shown and the keys are read, so the pause can end.
void app_main(AppCommandLine line)
{
    app_start(line);
    for (;;) {
        bool run = !desk_paused();
        if (run) {
            run = app_debug_frame();
            if (run)
                app_medium_frame();
        }
        app_frame_end();
        kbd_frame_step();
        desk_frame(run);
        if (run)
            host_audio_convert_frame();
    }
}
