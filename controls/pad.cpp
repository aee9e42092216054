// Button reader: the held-key bit set, the last reported buttons, the
// volume auto-repeat, and the desktop's Enter, Ctrl+Q and pointer. Reads one event per poll on purpose: during play it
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

const char *const GAMEPAD_NAMES[GAMEPAD_ENTRY_COUNT] = {
    "GAMEPAD_UP", "GAMEPAD_RIGHT", "GAMEPAD_DOWN", "GAMEPAD_LEFT",
    "GAMEPAD_X", "GAMEPAD_A", "GAMEPAD_B", "GAMEPAD_Y",
    "GAMEPAD_SELECT", "GAMEPAD_START", "GAMEPAD_LTRIGGER", "GAMEPAD_RTRIGGER",
    "GAMEPAD_AXIS_X", "GAMEPAD_AXIS_Y",
};

static const PadGamepadMap *gamepad_map = &PAD_GAMEPAD_DEFAULTS;

void pad_set_gamepad_map(const PadGamepadMap *map)
{
    gamepad_map = map ? map : &PAD_GAMEPAD_DEFAULTS;
}

struct PadReader {
    uint32_t raw;               // host keys held, plus the diagonal bits
    uint32_t gamepad;           // buttons held on the gamepad
    uint32_t stick_x, stick_y;  // d-pad bits of the stick's two axes
    uint32_t hat;               // d-pad bits of the first hat
    uint32_t last;              // buttons of the last poll that took an event
    uint32_t volume_held;       // PAD_VOLUME_UP or _DOWN being repeated, or 0
    uint32_t volume_time_us;    // time of the last volume action
    int volume_actions;
    bool took_event;            // the last poll took an event from the host
    bool enter_held;            // the desktop's Enter key is down
    bool quit_asked;            // Ctrl+Q pressed, not yet taken
    PadPointer pointer;
    bool pointer_button;        // the mouse's left button is down
};

static PadReader pad;
static bool pad_desktop;

void pad_reset(void) { pad = PadReader{}; }

void pad_set_desktop_keys(bool on) { pad_desktop = on; }
bool pad_desktop_keys(void) { return pad_desktop; }

uint32_t pad_menu_buttons(const PadState &state)
{
    if (pad_desktop && pad.enter_held && (state.buttons & PAD_START))
        return (state.buttons & ~PAD_START) | PAD_B;
    return state.buttons;
}

bool pad_take_pointer(PadPointer *pointer)
{
    *pointer = pad.pointer;
    bool news = pad.pointer.moved || pad.pointer.clicked;
    pad.pointer.moved = pad.pointer.clicked = false;
    return news;
}

bool pad_take_quit(void)
{
    bool asked = pad.quit_asked;
    pad.quit_asked = false;
    return asked;
}

// Keys that mean something to the desktop's menus besides their button.
static void pad_desktop_key(const HostEvent &event)
{
    if (!pad_desktop)
        return;
    bool down = event.type == HOST_EVENT_KEY_DOWN;
    if (event.key == HOST_KEY_RETURN)
        pad.enter_held = down;
    if (event.key == HOST_KEY_QUIT && down)
        pad.quit_asked = true;
}

static void pad_mouse_event(const HostEvent &event)
{
    PadPointer &p = pad.pointer;
    if (event.x != p.x || event.y != p.y)
        p.moved = true;
    bool button = event.value != 0;
    if (button && !pad.pointer_button)
        p.clicked = true;
    pad.pointer_button = button;
    p.x = event.x;
    p.y = event.y;
}

static uint32_t pad_key_mask(int32_t code)
{
    for (const PadKey &key : PAD_KEYS)
        if (key.linux_code == code)
            return key.mask;
    return 0;
}

// Every button whose gamepad entry names this gamepad button.
static uint32_t pad_gamepad_mask(int32_t number)
{
    uint32_t mask = 0;
    for (int i = 0; i < PAD_KEY_COUNT; i++)
        if (number >= 0 && gamepad_map->entry[i] == number)
            mask |= PAD_KEYS[i].mask;
    return mask;
}

static uint32_t pad_stick_bits(int32_t value, uint32_t negative, uint32_t positive)
{
    return value < -PAD_STICK_THRESHOLD ? negative : value > PAD_STICK_THRESHOLD ? positive : 0;
}

struct PadHatBit { int32_t hat; uint32_t mask; };
static const PadHatBit PAD_HAT_BITS[] = {
    { HOST_HAT_UP, PAD_UP }, { HOST_HAT_RIGHT, PAD_RIGHT },
    { HOST_HAT_DOWN, PAD_DOWN }, { HOST_HAT_LEFT, PAD_LEFT },
};

static uint32_t pad_hat_bits(int32_t hat)
{
    uint32_t mask = 0;
    for (const PadHatBit &bit : PAD_HAT_BITS)
        if (hat & bit.hat)
            mask |= bit.mask;
    return mask;
}

// A gamepad event into the reader's gamepad state.
static void pad_gamepad_event(const HostEvent &event)
{
    switch (event.type) {
    case HOST_EVENT_PAD_DOWN:
        pad.gamepad |= pad_gamepad_mask(event.code);
        break;
    case HOST_EVENT_PAD_UP:
        pad.gamepad &= ~pad_gamepad_mask(event.code);
        break;
    case HOST_EVENT_PAD_AXIS:
        if (event.code == gamepad_map->entry[GAMEPAD_AXIS_X])
            pad.stick_x = pad_stick_bits(event.value, PAD_LEFT, PAD_RIGHT);
        if (event.code == gamepad_map->entry[GAMEPAD_AXIS_Y])
            pad.stick_y = pad_stick_bits(event.value, PAD_UP, PAD_DOWN);
        break;
    case HOST_EVENT_PAD_HAT:
        pad.hat = pad_hat_bits(event.value);
        break;
    default:
        break;
    }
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
        if (event.type == HOST_EVENT_KEY_DOWN || event.type == HOST_EVENT_KEY_UP)
            pad_desktop_key(event);
        if (event.type == HOST_EVENT_KEY_DOWN)
            pad.raw |= pad_key_mask(event.code);
        else if (event.type == HOST_EVENT_KEY_UP)
            pad.raw &= ~pad_key_mask(event.code);
        else if (event.type == HOST_EVENT_MOUSE)
            pad_mouse_event(event);
        else
            pad_gamepad_event(event);
        pad.last = pad_buttons_from_raw(pad.raw) | pad.gamepad | pad.stick_x | pad.stick_y | pad.hat;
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
