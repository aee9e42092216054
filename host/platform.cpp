// Host seam dispatch: forwards the clock, sleep and event calls to the
// installed backend (SDL's unless a test installed the virtual one).
#include "host/platform.h"

static const HostPlatform *platform_current = &PLATFORM_SDL;

void platform_set(const HostPlatform *platform)
{
    platform_current = platform ? platform : &PLATFORM_SDL;
}

uint32_t platform_ticks_ms(void) { return platform_current->ticks_ms(); }
void platform_sleep_ms(uint32_t ms) { platform_current->sleep_ms(ms); }
bool platform_poll_event(HostEvent *event) { return platform_current->poll_event(event); }
static bool platform_quit;
static void (*platform_quit_handler)(void);

bool platform_quit_requested(void) { return platform_quit; }
void platform_set_quit_handler(void (*handler)(void)) { platform_quit_handler = handler; }

void platform_request_quit(void)
{
    platform_quit = true;
    if (platform_quit_handler)
        platform_quit_handler();
}
