// Per-frame input dispatch: decides once a frame what the buttons do
// (start-up wait, typing, virtual keyboard or play), turns button edges
// into mapped key events, drives the auto-fire and carries out the ten
// command keys. Called by the frame loop after each frame is presented.
//
// A release is sent one step after it is seen, while a press is sent at
// once: the machine thus sees every key down for at least two frames,
// enough for the ROM's keyboard scan however short the tap was.
#include "controls/controls.h"

#include "base/settings.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/host.h"
#include "machine/to7.h"

// The menus and save slots above this layer, as the program installed
// them; until then a request for them does nothing.
static const ControlsFront *front;

void kbd_set_front(const ControlsFront *hooks) { front = hooks; }

void kbd_ask_menu(void)
{
    if (front && front->open_menu)
        front->open_menu();
}

// A command key acts without a menu on screen, so its outcome is said
// over the picture: the user otherwise cannot tell a load from a miss.
static void ask_load_slot(void)
{
    if (!front || !front->load_slot)
        return;
    FrontSlotLoad result = front->load_slot();
    host_show_message(result == FRONT_SLOT_LOADED ? "Slot loaded"
                      : result == FRONT_SLOT_EMPTY ? "Slot empty" : "Slot not loaded");
}

static void ask_save_slot(void)
{
    if (!front || !front->save_slot)
        return;
    host_show_message(front->save_slot() ? "Slot saved" : "Slot not saved");
}

static void ask_set_game(const char *name)
{
    if (front && front->set_game)
        front->set_game(name);
}

static constexpr uint32_t UNSET_US = 0xFFFFFFFFu;
static constexpr int AUTOFIRE_PERIOD_MAX = setting_row(SETTING_AUTOFIRE_PERIOD).high;
static constexpr int SCREENSHOT_DELAY_FRAMES = 10;

struct Dispatch {
    bool startup_pending;
    uint32_t startup_us;
    PadState prev_pad;
    bool press_pending[BUTTON_PAD_COUNT];
    bool release_pending[BUTTON_PAD_COUNT];
    bool release_due;
    uint32_t autofire_last_us;
    bool autofire_fire_down;    // the last toggle pressed the fire button
    bool autofire_phase;        // pressed value of the next toggle
};

static constexpr Dispatch DISPATCH_AT_START = {
    .startup_pending = true,
    .startup_us = UNSET_US,
    .prev_pad = {},
    .press_pending = {},
    .release_pending = {},
    .release_due = false,
    .autofire_last_us = UNSET_US,
    .autofire_fire_down = false,
    .autofire_phase = false,
};

static Dispatch dispatch = DISPATCH_AT_START;

void dispatch_restart(void)
{
    dispatch = DISPATCH_AT_START;
    kbd_frame_count = 0;
}

static bool (*play_sink)(const HostEvent &event);

void kbd_set_play_sink(bool (*sink)(const HostEvent &event)) { play_sink = sink; }


static void clear_pending(void)
{
    for (int b = 0; b < BUTTON_PAD_COUNT; b++) {
        dispatch.press_pending[b] = false;
        dispatch.release_pending[b] = false;
    }
}

void kbd_skip_startup_menu(void)
{
    kbd_keymap = KEYMAP_DEFAULTS;
    kbd_load_current();
    clear_pending();
    dispatch.startup_pending = false;
    dispatch.release_due = false;
    dispatch.prev_pad = PadState{};
}

// The main menu opens by itself shortly after start, so that a user who
// has not touched anything is offered the media to load.
static void step_startup(void)
{
    kbd_keymap = KEYMAP_DEFAULTS;
    kbd_load_current();
    PadState pad;
    pad_poll(pad);
    if (dispatch.startup_us == UNSET_US)
        dispatch.startup_us = pad.time_us;
    if (pad.buttons == 0 && pad.time_us - dispatch.startup_us < KBD_STARTUP_WAIT_US)
        return;
    clear_pending();
    dispatch.startup_pending = false;
    dispatch.release_due = false;
    pad_poll(dispatch.prev_pad);
    dispatch.prev_pad.buttons &= PAD_MASK;
    kbd_ask_menu();
    kbd_release_all();
}

// Held to the range the settings menu offers: a damaged settings file
// must not reach a division by zero here.
static int autofire_period_setting(void)
{
    int period = settings.autofire_period;
    constexpr int low = setting_row(SETTING_AUTOFIRE_PERIOD).low;
    return period < low ? low : period > AUTOFIRE_PERIOD_MAX ? AUTOFIRE_PERIOD_MAX : period;
}

static uint32_t autofire_period_us(void)
{
    return 1000000u / (uint32_t)(autofire_period_setting() + 1);
}

static void step_autofire(uint32_t now_us)
{
    int32_t elapsed = (int32_t)(now_us - dispatch.autofire_last_us);
    if (elapsed >= 0 && (uint32_t)elapsed <= autofire_period_us())
        return;
    dispatch.autofire_last_us = now_us;
    to7_key_event(KEY_JOY_FIRE, dispatch.autofire_phase);
    dispatch.autofire_fire_down = dispatch.autofire_phase;
    dispatch.autofire_phase = !dispatch.autofire_phase;
}

static void step_play(void)
{
    if (dispatch.release_due) {
        dispatch.release_due = false;
        for (int b = 0; b < BUTTON_PAD_COUNT; b++) {
            if (dispatch.release_pending[b]) {
                dispatch.release_pending[b] = false;
                dispatch.press_pending[b] = false;
                kbd_button_event(b, false);
            }
        }
    }

    PadState pad;
    pad_poll_with(pad, play_sink);
    if (pad_take_quit() && front && front->ask_quit) {
        front->ask_quit();
        kbd_release_all();
        return;
    }
    // The handheld has no F4: both shoulders held are its fast-forward,
    // and the desktop's joystick mode and gamepads share it.
    desk_fast_forward_buttons((pad.buttons & (PAD_LTRIGGER | PAD_RTRIGGER))
                              == (PAD_LTRIGGER | PAD_RTRIGGER));
    if (settings.autofire_on)
        step_autofire(pad.time_us);

    for (int b = 0; b < BUTTON_PAD_COUNT; b++) {
        bool now = (pad.buttons >> b) & 1;
        bool before = (dispatch.prev_pad.buttons >> b) & 1;
        if (now && !before)
            dispatch.press_pending[b] = true;
        if (!now && before) {
            dispatch.release_pending[b] = true;
            dispatch.press_pending[b] = false;
        }
    }
    dispatch.prev_pad = pad;

    // A press may open the main menu or the virtual keyboard, which run
    // inside this call; the remaining buttons are handled when it returns.
    for (int b = 0; b < BUTTON_PAD_COUNT; b++) {
        if (dispatch.press_pending[b]) {
            dispatch.press_pending[b] = false;
            dispatch.release_due = false;
            kbd_button_event(b, true);
        }
    }
    for (int b = 0; b < BUTTON_PAD_COUNT; b++) {
        if (dispatch.release_pending[b])
            dispatch.release_due = true;
    }
}

uint32_t kbd_frame_count;

void kbd_frame_step(void)
{
    kbd_frame_count++;
    if (dispatch.startup_pending)
        step_startup();
    else if (autotype_active)
        autotype_step();
    else if (vkbd_active)
        vkbd_play_step();
    else
        step_play();
}

static void toggle(int32_t &value)
{
    value = value ? 0 : 1;
}

// Switching the auto-fire off must not leave the fire button held in the
// machine, or the game would keep firing with nobody on the button.
static void run_autofire_toggle(void)
{
    toggle(settings.autofire_on);
    if (dispatch.autofire_fire_down)
        to7_key_event(KEY_JOY_FIRE, 0);
    dispatch.autofire_fire_down = false;
    dispatch.autofire_phase = false;
}

void kbd_autofire_restart(void)
{
    dispatch.autofire_phase = false;
}

bool kbd_autofire_next_press(void)
{
    return dispatch.autofire_phase;
}

void kbd_run_command(int key)
{
    switch (key) {
    case KEY_C_FPS:
        toggle(settings.show_fps);
        break;
    case KEY_C_JOY:
        toggle(settings.dpad_cursor_keys);
        break;
    case KEY_C_LOAD:
        ask_load_slot();
        break;
    case KEY_C_SAVE:
        ask_save_slot();
        break;
    case KEY_C_RESET:
        host_clear_screen();
        to7_soft_reset();
        ask_set_game("");
        break;
    case KEY_C_AUTOFIRE:
        run_autofire_toggle();
        break;
    case KEY_C_INCFIRE:
        settings.autofire_period = autofire_period_setting();
        if (settings.autofire_period < AUTOFIRE_PERIOD_MAX)
            settings.autofire_period++;
        break;
    case KEY_C_DECFIRE:
        settings.autofire_period = autofire_period_setting();
        if (settings.autofire_period > setting_row(SETTING_AUTOFIRE_PERIOD).low)
            settings.autofire_period--;
        break;
    case KEY_C_SCREEN:
        screenshot_countdown = SCREENSHOT_DELAY_FRAMES;
        break;
    default:
        break;
    }
}
