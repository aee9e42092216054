// Host seam dispatch: forwards the clock, sleep and event calls to the
// installed backend (SDL's unless a test installed the virtual one).
#include "host/platform.h"

static const HostPlatform *platform_current = &PLATFORM_SDL;

void platform_set(const HostPlatform *platform)
{
    // The pointer is never null, so the forwarders below call through it unchecked.
    platform_current = platform ? platform : &PLATFORM_SDL;
}

uint32_t platform_ticks_ms(void) { return platform_current->ticks_ms(); }
void platform_sleep_ms(uint32_t ms) { platform_current->sleep_ms(ms); }
bool platform_poll_event(HostEvent *event) { return platform_current->poll_event(event); }

#ifdef TO7_HANDHELD
const uint32_t PLATFORM_WAIT_SPIN_MS = 0;
bool platform_is_handheld(void) { return true; }
#else
const uint32_t PLATFORM_WAIT_SPIN_MS = 1;
bool platform_is_handheld(void) { return false; }
#endif

// A sleep that ends early (the tick it is measured in is whole
// milliseconds) is followed by another for what is left, so with no spin
// margin the whole wait is sleep.
uint32_t platform_wait_until(uint32_t deadline_ms)
{
    uint32_t now = platform_ticks_ms();
    for (int32_t left; (left = int32_t(deadline_ms - now)) > 0; now = platform_ticks_ms()) {
        if (left > int32_t(PLATFORM_WAIT_SPIN_MS))
            platform_sleep_ms(uint32_t(left) - PLATFORM_WAIT_SPIN_MS);
    }
    return now;
}

static void (*platform_quit_handler)(void);

void platform_set_quit_handler(void (*handler)(void)) { platform_quit_handler = handler; }

void platform_request_quit(void)
{
    if (platform_quit_handler)
        platform_quit_handler();
}
