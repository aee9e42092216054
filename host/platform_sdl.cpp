// SDL backend of the host seam: SDL_GetTicks, SDL_Delay and SDL_PollEvent,
// with key events turned into Linux key codes so the button reader's
// table is the same on the handheld's console and in a desktop window,
// plus the desktop key, the typed character (SDL's unicode translation,
// switched on by the screen set-up), the mouse and the gamepad.
#include "host/platform.h"

#include <SDL/SDL.h>
#include <cstring>

// The handheld's twelve keys as SDL names them in a desktop window.
struct SymToLinux { int32_t sym; int32_t code; };
static const SymToLinux SYM_TO_LINUX[] = {
    /* SDL symbol      Linux code */
    { SDLK_UP,         103 },   // KEY_UP
    { SDLK_RIGHT,      106 },   // KEY_RIGHT
    { SDLK_DOWN,       108 },   // KEY_DOWN
    { SDLK_LEFT,       105 },   // KEY_LEFT
    { SDLK_SPACE,       57 },   // KEY_SPACE
    { SDLK_LCTRL,       29 },   // KEY_LEFTCTRL
    { SDLK_LALT,        56 },   // KEY_LEFTALT
    { SDLK_LSHIFT,      42 },   // KEY_LEFTSHIFT
    { SDLK_ESCAPE,       1 },   // KEY_ESC
    { SDLK_RETURN,      28 },   // KEY_ENTER
    { SDLK_TAB,         15 },   // KEY_TAB
    { SDLK_BACKSPACE,   14 },   // KEY_BACKSPACE
};

int32_t platform_linux_key_code(int32_t sdl_sym, int32_t scancode, bool scancode_is_linux)
{
    if (scancode_is_linux)
        return scancode;
    for (const SymToLinux &row : SYM_TO_LINUX)
        if (row.sym == sdl_sym)
            return row.code;
    return 0;
}

// The desktop keys the front-end names; every other symbol is 0.
struct SymToHost { int32_t sym; int32_t key; };
static const SymToHost SYM_TO_HOST[] = {
    { SDLK_UP, HOST_KEY_UP }, { SDLK_DOWN, HOST_KEY_DOWN },
    { SDLK_LEFT, HOST_KEY_LEFT }, { SDLK_RIGHT, HOST_KEY_RIGHT },
    { SDLK_RETURN, HOST_KEY_RETURN }, { SDLK_KP_ENTER, HOST_KEY_RETURN },
    { SDLK_BACKSPACE, HOST_KEY_BACKSPACE }, { SDLK_INSERT, HOST_KEY_INSERT },
    { SDLK_DELETE, HOST_KEY_DELETE }, { SDLK_HOME, HOST_KEY_HOME },
    { SDLK_END, HOST_KEY_END }, { SDLK_PAGEUP, HOST_KEY_PAGE_UP },
    { SDLK_PAGEDOWN, HOST_KEY_PAGE_DOWN }, { SDLK_ESCAPE, HOST_KEY_ESCAPE },
    { SDLK_TAB, HOST_KEY_TAB }, { SDLK_PAUSE, HOST_KEY_PAUSE },
    { SDLK_LSHIFT, HOST_KEY_LSHIFT }, { SDLK_RSHIFT, HOST_KEY_RSHIFT },
    { SDLK_LCTRL, HOST_KEY_LCTRL }, { SDLK_RCTRL, HOST_KEY_RCTRL },
    { SDLK_LALT, HOST_KEY_LALT }, { SDLK_RALT, HOST_KEY_RALT },
    { SDLK_F1, HOST_KEY_F1 }, { SDLK_F2, HOST_KEY_F2 }, { SDLK_F3, HOST_KEY_F3 },
    { SDLK_F4, HOST_KEY_F4 }, { SDLK_F5, HOST_KEY_F5 }, { SDLK_F6, HOST_KEY_F6 },
    { SDLK_F7, HOST_KEY_F7 }, { SDLK_F8, HOST_KEY_F8 }, { SDLK_F9, HOST_KEY_F9 },
    { SDLK_F10, HOST_KEY_F10 }, { SDLK_F11, HOST_KEY_F11 }, { SDLK_F12, HOST_KEY_F12 },
};

static int32_t platform_host_key(int32_t sdl_sym)
{
    for (const SymToHost &row : SYM_TO_HOST)
        if (row.sym == sdl_sym)
            return row.key;
    return HOST_KEY_NONE;
}

static uint32_t sdl_ticks_ms(void) { return SDL_GetTicks(); }
static void sdl_sleep_ms(uint32_t ms) { SDL_Delay(ms); }

// Asked once the first key arrives, when the video driver is known.
static bool sdl_scancode_is_linux(void)
{
    static int known = -1;
    if (known < 0) {
        char name[32] = "";
        known = SDL_VideoDriverName(name, sizeof name) && strcmp(name, "fbcon") == 0;
    }
    return known == 1;
}

static void sdl_key_event(const SDL_KeyboardEvent &k, HostEvent *event)
{
    event->type = k.type == SDL_KEYDOWN ? HOST_EVENT_KEY_DOWN : HOST_EVENT_KEY_UP;
    event->code = platform_linux_key_code(k.keysym.sym, k.keysym.scancode, sdl_scancode_is_linux());
    event->key = platform_host_key(k.keysym.sym);
    if (k.keysym.sym == SDLK_q && (k.keysym.mod & KMOD_CTRL))
        event->key = HOST_KEY_QUIT;
    event->scan = k.keysym.scancode ? k.keysym.scancode : 256 + (k.keysym.sym & 0xFF);
    event->unicode = k.type == SDL_KEYDOWN ? k.keysym.unicode : 0;
}

static int32_t sdl_hat_bits(Uint8 hat)
{
    return (hat & SDL_HAT_UP ? HOST_HAT_UP : 0) | (hat & SDL_HAT_RIGHT ? HOST_HAT_RIGHT : 0)
         | (hat & SDL_HAT_DOWN ? HOST_HAT_DOWN : 0) | (hat & SDL_HAT_LEFT ? HOST_HAT_LEFT : 0);
}

static void sdl_mouse_event(int x, int y, HostEvent *event)
{
    event->type = HOST_EVENT_MOUSE;
    event->x = x;
    event->y = y;
    event->value = (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(1)) != 0;
}

static bool sdl_poll_event(HostEvent *event)
{
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return false;
    *event = HostEvent{ HOST_EVENT_OTHER, 0, 0, 0, 0, 0, 0, 0 };
    switch (e.type) {
    case SDL_QUIT:
        platform_request_quit();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        sdl_key_event(e.key, event);
        break;
    case SDL_MOUSEMOTION:
        sdl_mouse_event(e.motion.x, e.motion.y, event);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        sdl_mouse_event(e.button.x, e.button.y, event);
        break;
    case SDL_ACTIVEEVENT:
        // The pointer leaving the window takes the pen off the picture.
        if ((e.active.state & SDL_APPMOUSEFOCUS) && !e.active.gain)
            sdl_mouse_event(-1, -1, event);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        event->type = e.type == SDL_JOYBUTTONDOWN ? HOST_EVENT_PAD_DOWN : HOST_EVENT_PAD_UP;
        event->code = e.jbutton.button;
        break;
    case SDL_JOYAXISMOTION:
        event->type = HOST_EVENT_PAD_AXIS;
        event->code = e.jaxis.axis;
        event->value = e.jaxis.value;
        break;
    case SDL_JOYHATMOTION:
        if (e.jhat.hat == 0) {
            event->type = HOST_EVENT_PAD_HAT;
            event->value = sdl_hat_bits(e.jhat.value);
        }
        break;
    default:
        break;
    }
    return true;
}

const HostPlatform PLATFORM_SDL = { sdl_ticks_ms, sdl_sleep_ms, sdl_poll_event };
