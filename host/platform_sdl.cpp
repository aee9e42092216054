// SDL backend of the host seam: SDL_GetTicks, SDL_Delay and SDL_PollEvent,
// with key events turned into Linux key codes so the button reader's
// table is the same on the handheld's console and in a desktop window.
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

static bool sdl_poll_event(HostEvent *event)
{
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return false;
    if (e.type == SDL_QUIT)
        platform_request_quit();
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        event->type = e.type == SDL_KEYDOWN ? HOST_EVENT_KEY_DOWN : HOST_EVENT_KEY_UP;
        event->code = platform_linux_key_code(e.key.keysym.sym, e.key.keysym.scancode,
                                              sdl_scancode_is_linux());
    } else {
        event->type = HOST_EVENT_OTHER;
        event->code = 0;
    }
    return true;
}

const HostPlatform PLATFORM_SDL = { sdl_ticks_ms, sdl_sleep_ms, sdl_poll_event };
