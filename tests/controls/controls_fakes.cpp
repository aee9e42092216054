// Controls tests: the recording fakes and the fixture (see the header).
#include "tests/controls/controls_fakes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/menu.h"
#include "ui/settings.h"
#include "ui/slots.h"

Fakes fakes;

// ---- Machine -------------------------------------------------------------

int32_t joystick_player;

void to7_key_event(int index, int pressed)
{
    fakes.keys.push_back({ index, pressed, vtime_now(), fakes.frame });
}

void to7_release_all_inputs(void) { fakes.release_all++; }
void to7_soft_reset(void) { fakes.soft_reset++; }

// ---- Menus and slots -----------------------------------------------------

int32_t menu_slot;

int menu_main(void)
{
    fakes.menu_main++;
    if (fakes.on_menu_main)
        fakes.on_menu_main();
    return 1;
}

int slot_load_selected(void) { fakes.slot_load++; return 0; }
int slot_save_selected(void) { fakes.slot_save++; return 0; }
void slot_set_game(const char *name) { fakes.set_game.push_back(name); }

// ---- Host ----------------------------------------------------------------

int screenshot_countdown;
SDL_Surface *HostScreen;

struct FakeImage { std::string file; };

static FakeImage *fake(SDL_Surface *surface) { return reinterpret_cast<FakeImage *>(surface); }

SDL_Surface *image_load(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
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

// ---- Fixture -------------------------------------------------------------

void ControlsTest::SetUp()
{
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd = cwd;
    char templ[] = "/tmp/controls_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
    ASSERT_EQ(chdir(dir.c_str()), 0);

    platform_set(&PLATFORM_VIRTUAL);
    vtime_reset(10000);
    pad_reset();
    controls_restart();
    fakes = Fakes{};
    screenshot_countdown = 0;
    settings = Settings{};
    snprintf(settings.home_dir, sizeof settings.home_dir, "%s", dir.c_str());
    strcpy(settings.game_name, "default");
    settings.thom_auto_fire_period = 6;
    settings.basic128_loaded = 1;
}

void ControlsTest::TearDown()
{
    controls_restart();
    fakes = Fakes{};
    platform_set(nullptr);
    EXPECT_EQ(chdir(old_cwd.c_str()), 0);
    std::filesystem::remove_all(dir);
}

void ControlsTest::button(uint32_t mask, bool down)
{
    for (const PadKey &key : PAD_KEYS) {
        if (key.mask == mask) {
            ASSERT_TRUE(vtime_push_event(down ? HOST_EVENT_KEY_DOWN : HOST_EVENT_KEY_UP, key.linux_code));
            return;
        }
    }
    FAIL() << "no host key for button mask " << mask;
}

void ControlsTest::frames(int n)
{
    for (int i = 0; i < n; i++) {
        vtime_advance(20);
        fakes.frame++;
        kbd_frame_step();
    }
}

void ControlsTest::leave_startup()
{
    frames(41);
    ASSERT_EQ(fakes.menu_main, 1);
    int frame = fakes.frame;
    fakes = Fakes{};
    fakes.frame = frame;
}

void ControlsTest::write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << path;
}

std::string ControlsTest::read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
