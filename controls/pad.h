// Button reader: turns the host's key and gamepad events into the
// handheld's button bits (PadState) and time stamps, one event per poll.
// The gamepad goes through the mapping's gamepad row (GAMEPAD_NAMES in
// controls/controls.h): its buttons by number, its first hat and one
// stick as the d-pad. On the desktop it also notes what the PC's keys
// and mouse mean to the menus: Enter, Ctrl+Q and the pointer. The only
// place where input is read; every screen polls it (play dispatch,
// virtual keyboard, menus, file browser, splash). Events and time come
// through the host seam (host/platform.h), so tests drive it on a
// virtual clock.
#pragma once

#include <cstdint>

enum : uint32_t {
    PAD_UP          = 0x0001,
    PAD_RIGHT       = 0x0002,
    PAD_DOWN        = 0x0004,
    PAD_LEFT        = 0x0008,
    PAD_X           = 0x0010,
    PAD_A           = 0x0020,
    PAD_B           = 0x0040,
    PAD_Y           = 0x0080,
    PAD_SELECT      = 0x0100,
    PAD_START       = 0x0200,
    PAD_LTRIGGER    = 0x0400,
    PAD_RTRIGGER    = 0x0800,
    PAD_JOY_FIRE    = 0x1000,   // mapped, but no host key sets it
    PAD_VOLUME_UP   = 0x2000,   // no host key sets it; drives the volume step
    PAD_VOLUME_DOWN = 0x4000,
    PAD_MASK        = 0x7FFF,   // every bit the reader can report
};

// Four bits of the raw key state above the buttons that no key sets; a
// diagonal source would set them, and each reports two directions.
enum : uint32_t {
    PAD_RAW_UP_RIGHT   = 1u << 16,
    PAD_RAW_UP_LEFT    = 1u << 17,
    PAD_RAW_RIGHT_DOWN = 1u << 18,
    PAD_RAW_DOWN_LEFT  = 1u << 19,
};

struct PadState {
    uint32_t buttons;           // PAD_* bits down
    uint32_t time_us;           // tick x 1000, wraps; compare by unsigned difference
};

// The twelve host keys, in button-bit order. The names are the ones the
// mapping files use.
struct PadKey {
    uint32_t mask;
    const char *name;
    int32_t linux_code;
};
constexpr int PAD_KEY_COUNT = 12;
extern const PadKey PAD_KEYS[PAD_KEY_COUNT];

struct HostEvent;

// ---- Gamepad ----------------------------------------------------------

// Which gamepad input makes each handheld button. Entries 0-11 hold the
// gamepad button number for the button of that bit (PAD_KEYS order),
// GAMEPAD_AXIS_X and _Y the axes of the stick that moves like the d-pad;
// -1 is none. The first hat always is the d-pad. The names are the ones
// the mapping files use (GAMEPAD_A=0).
enum { GAMEPAD_AXIS_X = 12, GAMEPAD_AXIS_Y = 13, GAMEPAD_ENTRY_COUNT = 14 };
extern const char *const GAMEPAD_NAMES[GAMEPAD_ENTRY_COUNT];

struct PadGamepadMap { int32_t entry[GAMEPAD_ENTRY_COUNT]; };

// The layout most pads share under Linux (the Xbox pad's driver and the
// many pads that copy it): buttons 0-3 A, B, X, Y by their labels, 4 and
// 5 the shoulders, 6 BACK as SELECT, 7 START; the d-pad a hat, the left
// stick axes 0 and 1.
inline constexpr PadGamepadMap PAD_GAMEPAD_DEFAULTS = { {
    //  UP  RIGHT DOWN LEFT   X   A   B   Y  SEL STA  LT  RT AXIS_X AXIS_Y
        -1,  -1,  -1,  -1,   2,  0,  1,  3,  6,  7,  4,  5,    0,     1,
} };

// The map the reader follows (the mapping in force installs its own);
// nullptr: the defaults.
void pad_set_gamepad_map(const PadGamepadMap *map);

// A stick counts as pushed beyond this much of its travel either way.
constexpr int32_t PAD_STICK_THRESHOLD = 16384;

// Takes at most one event; returns true when a button is down.
bool pad_poll(PadState &state);
// The same, but every event `sink` takes (returns true for) is consumed
// without counting as the poll's one event.
bool pad_poll_with(PadState &state, bool (*sink)(const HostEvent &event));
// Polls until a button is down, sleeping 100 ms after each empty poll.
int  pad_wait_press(PadState &state);
// Polls until no button is down, sleeping PAD_POLL_SLEEP_MS after each
// poll that brought no event.
void pad_wait_release(void);
// What a wait does after a poll that did not give it what it waits for:
// sleeps PAD_POLL_SLEEP_MS unless that poll took an event, so a burst of
// queued events drains at once and a wait on a held or idle pad costs
// next to no processor time. 10 ms is well under what a hand notices.
constexpr uint32_t PAD_POLL_SLEEP_MS = 10;
void pad_idle(void);
// One poll; true when B or START is down (what ends the splash's wait).
bool pad_splash_skip(void);

// Auto-repeat of the volume buttons: first action at once, the second
// after 300 ms, then every 100 ms while held.
constexpr uint32_t PAD_VOLUME_FIRST_DELAY_US = 300000;
constexpr uint32_t PAD_VOLUME_REPEAT_US = 100000;
void pad_volume_step(const PadState &state);

// ---- Desktop keys and the mouse in the menus --------------------------

// On the desktop the PC's own keys work the menus too: Enter confirms as
// B does (the handheld's START keeps its meaning on a gamepad), Ctrl+Q
// asks to quit and the mouse points at rows. Off (the handheld) by default.
void pad_set_desktop_keys(bool on);
bool pad_desktop_keys(void);
// The buttons of `state` as a menu reads them: with the desktop's Enter
// held, B in place of START.
uint32_t pad_menu_buttons(const PadState &state);

// The pointer as the menus see it, in window pixels (the menus turn them
// into screen pixels): where it is, and whether it moved or its button
// went down since the last take.
struct PadPointer {
    int x, y;
    bool moved;
    bool clicked;
};
// True, with the news, when the pointer moved or was clicked since the
// last call; clears the news.
bool pad_take_pointer(PadPointer *pointer);
// True once when Ctrl+Q was pressed since the last call.
bool pad_take_quit(void);

// Forgets every held key (tests start from a clean reader).
void pad_reset(void);
