// Controls tests: recording fakes of the menus and the save slots, which
// the controls reach through the front they are given, and of the screen
// and the images, which they call outside their library.
// Shared by controls_tests and by the ROM typing test, which runs the
// real machine under them.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "controls/controls.h"
#include "host/host.h"
#include "tests/controls/controls_fakes.h"

Fakes fakes;

// ---- Menus and slots -----------------------------------------------------

namespace {

void fake_menu_main(void)
{
    fakes.menu_main++;
    if (fakes.on_menu_main)
        fakes.on_menu_main();
}

FrontSlotLoad fake_slot_load(void) { fakes.slot_load++; return fakes.slot_load_result; }
bool fake_slot_save(void) { fakes.slot_save++; return fakes.slot_save_result; }
void fake_set_game(const char *name) { fakes.set_game.push_back(name); }

const ControlsFront FAKE_FRONT = {
    .open_menu = fake_menu_main,
    .load_slot = fake_slot_load,
    .save_slot = fake_slot_save,
    .set_game = fake_set_game,
    .ask_quit = nullptr,
};

// Installed before any case runs, as the program installs the menus at
// start; the controls' restart hooks leave it in place.
[[maybe_unused]] const bool fake_front_installed = (kbd_set_front(&FAKE_FRONT), true);

}  // namespace

// ---- Host ----------------------------------------------------------------

int screenshot_countdown;
static char screen_stub;
SDL_Surface *HostScreen = reinterpret_cast<SDL_Surface *>(&screen_stub);

struct FakeImage { std::string file; };

static FakeImage *fake(SDL_Surface *surface) { return reinterpret_cast<FakeImage *>(surface); }

SDL_Surface *image_load(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    // A file that is not a picture fails as the real loader fails on it.
    std::ifstream in(path, std::ios::binary);
    std::string head(13, '\0');
    in.read(&head[0], 13);
    if (head == "not a picture")
        return nullptr;
    fakes.loaded_images.push_back(path);
    fakes.live_images++;
    std::string file = path;
    file = file.substr(file.rfind('/') + 1);
    return reinterpret_cast<SDL_Surface *>(new FakeImage{ file });
}

void host_free_image(SDL_Surface *surface)
{
    fakes.live_images--;
    delete fake(surface);
}

void host_blit_at(int x, int y, SDL_Surface *surface)
{
    fakes.blits.push_back({ fake(surface)->file, -1, -1, -1, -1, x, y });
}

void host_blit_region(SDL_Surface *surface, int sx, int sy, int w, int h, int dx, int dy)
{
    fakes.blits.push_back({ fake(surface)->file, sx, sy, w, h, dx, dy });
}

void host_set_frame_overlay(const HostFrameOverlay *overlay) { fakes.overlay = overlay; }
void host_clear_screen(void) { fakes.clear_screen++; }
void host_show_message(const char *text) { fakes.messages.push_back(text); }
void host_show_message_held(const char *text) { fakes.messages.push_back(text); }
void host_audio_mute(void) { fakes.audio_muted = 1; }
void host_audio_unmute(void) { fakes.audio_muted = 0; }

// A 2x window at (0, 0): the pen's arithmetic is the controls' own.
static bool fake_fullscreen;
bool host_set_window(int, bool fullscreen) { fake_fullscreen = fullscreen; return true; }
bool host_window_fullscreen(void) { return fake_fullscreen; }
bool host_window_to_screen(int wx, int wy, int *sx, int *sy)
{
    if (wx < 0 || wy < 0 || wx >= 2 * SCREEN_W || wy >= 2 * SCREEN_H)
        return false;
    *sx = wx / 2;
    *sy = wy / 2;
    return true;
}
