// Button reader: the held-key bit set, the last reported buttons and the
// volume auto-repeat. Reads one event per poll on purpose: during play it
// is polled once per frame, so a burst of key changes is taken in one per
// frame and a press and release queued together are both seen.
#include "controls/pad.h"

#include "host/device.h"
#include "host/platform.h"

const PadKey PAD_KEYS[PAD_KEY_COUNT] = {
    /* mask          name        Linux code */
    { PAD_UP,        "UP",        103 },   // KEY_UP
    { PAD_RIGHT,     "RIGHT",     106 },   // KEY_RIGHT
    { PAD_DOWN,      "DOWN",      108 },   // KEY_DOWN
    { PAD_LEFT,      "LEFT",      105 },   // KEY_LEFT
    { PAD_X,         "X",          57 },   // KEY_SPACE
    { PAD_A,         "A",          29 },   // KEY_LEFTCTRL
    { PAD_B,         "B",          56 },   // KEY_LEFTALT
    { PAD_Y,         "Y",          42 },   // KEY_LEFTSHIFT
    { PAD_SELECT,    "SELECT",      1 },   // KEY_ESC
    { PAD_START,     "START",      28 },   // KEY_ENTER
    { PAD_LTRIGGER,  "LTRIGGER",   15 },   // KEY_TAB
    { PAD_RTRIGGER,  "RTRIGGER",   14 },   // KEY_BACKSPACE
};

struct PadReader {
    uint32_t raw;               // host keys held, plus the diagonal bits
    uint32_t last;              // buttons of the last poll that took an event
    uint32_t volume_held;       // PAD_VOLUME_UP or _DOWN being repeated, or 0
    uint32_t volume_time_us;    // time of the last volume action
    int volume_actions;
    bool took_event;            // the last poll took an event from the host
};

static PadReader pad;

void pad_reset(void) { pad = PadReader{}; }

static uint32_t pad_key_mask(int32_t code)
{
    for (const PadKey &key : PAD_KEYS)
        if (key.linux_code == code)
            return key.mask;
    return 0;
}

static uint32_t pad_buttons_from_raw(uint32_t raw)
{
    uint32_t buttons = raw & PAD_MASK;
    if (raw & PAD_RAW_UP_RIGHT)   buttons |= PAD_UP | PAD_RIGHT;
    if (raw & PAD_RAW_UP_LEFT)    buttons |= PAD_UP | PAD_LEFT;
    if (raw & PAD_RAW_RIGHT_DOWN) buttons |= PAD_RIGHT | PAD_DOWN;
    if (raw & PAD_RAW_DOWN_LEFT)  buttons |= PAD_DOWN | PAD_LEFT;
    return buttons;
}

void pad_volume_step(const PadState &state)
{
    uint32_t bit = 0;
    if (state.buttons & PAD_VOLUME_DOWN)
        bit = PAD_VOLUME_DOWN;
    else if (state.buttons & PAD_VOLUME_UP)
        bit = PAD_VOLUME_UP;
    if (bit == 0) {
        pad.volume_held = 0;
        return;
    }
    if (bit != pad.volume_held) {
        pad.volume_held = bit;
        pad.volume_actions = 0;
    } else {
        uint32_t since = state.time_us - pad.volume_time_us;
        uint32_t wait = pad.volume_actions == 1 ? PAD_VOLUME_FIRST_DELAY_US : PAD_VOLUME_REPEAT_US;
        if (since <= wait)
            return;
    }
    pad.volume_time_us = state.time_us;
    pad.volume_actions++;
    if (bit == PAD_VOLUME_DOWN)
        host_volume_down();
    else
        host_volume_up();
}

bool pad_poll(PadState &state) { return pad_poll_with(state, nullptr); }

bool pad_poll_with(PadState &state, bool (*sink)(const HostEvent &event))
{
    state = PadState{};
    state.time_us = platform_ticks_ms() * 1000u;
    HostEvent event;
    bool taken = platform_poll_event(&event);
    while (taken && sink && sink(event))
        taken = platform_poll_event(&event);
    pad.took_event = taken;
    if (taken) {
        uint32_t mask = event.type == HOST_EVENT_OTHER ? 0 : pad_key_mask(event.code);
        if (event.type == HOST_EVENT_KEY_DOWN)
            pad.raw |= mask;
        else if (event.type == HOST_EVENT_KEY_UP)
            pad.raw &= ~mask;
        pad.last = pad_buttons_from_raw(pad.raw);
    }
    state.buttons = pad.last;
    pad_volume_step(state);
    return state.buttons != 0;
}

int pad_wait_press(PadState &state)
{
    while (!pad_poll(state))
        platform_sleep_ms(100);
    return 1;
}

void pad_idle(void)
{
    if (!pad.took_event)
        platform_sleep_ms(PAD_POLL_SLEEP_MS);
}

void pad_wait_release(void)
{
    PadState state;
    while (pad_poll(state) && (state.buttons & PAD_MASK))
        pad_idle();
}

bool pad_splash_skip(void)
{
    PadState state;
    pad_poll(state);
    return (state.buttons & (PAD_B | PAD_START)) != 0;
}
