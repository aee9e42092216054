// Host seam: the millisecond clock, sleeping and the input events, the
// only ways the front-end learns about time and keys. Two backends fill
// it: SDL's (platform_sdl.cpp, the default) and a virtual one for tests
// (platform_virtual.cpp) whose clock moves only when told, so menus,
// pacing and button rhythms run fast and the same way every time.
// Called by the button reader (controls/pad.cpp), the splash screen and
// the frame pacing of app/.
#pragma once

#include <cstdint>

enum HostEventType {
    HOST_EVENT_KEY_DOWN = 0,
    HOST_EVENT_KEY_UP = 1,
    HOST_EVENT_OTHER = 2,       // anything else: consumed and ignored
    HOST_EVENT_MOUSE = 3,       // x, y in window pixels; value 1 while the left button is down
    HOST_EVENT_PAD_DOWN = 4,    // a gamepad button: code is its number
    HOST_EVENT_PAD_UP = 5,
    HOST_EVENT_PAD_AXIS = 6,    // code: axis number, value -32768 to 32767
    HOST_EVENT_PAD_HAT = 7,     // value: HOST_HAT_* bits of the first hat
    HOST_EVENT_TYPE_COUNT = 8,
};

// Desktop keys by position, for what has no character: the keys the
// desktop front-end gives a meaning of their own. 0 is any other key.
enum HostKey : int32_t {
    HOST_KEY_NONE = 0,
    HOST_KEY_UP, HOST_KEY_DOWN, HOST_KEY_LEFT, HOST_KEY_RIGHT,
    HOST_KEY_RETURN, HOST_KEY_BACKSPACE, HOST_KEY_INSERT, HOST_KEY_DELETE,
    HOST_KEY_HOME, HOST_KEY_END, HOST_KEY_PAGE_UP, HOST_KEY_PAGE_DOWN,
    HOST_KEY_ESCAPE, HOST_KEY_TAB, HOST_KEY_PAUSE,
    HOST_KEY_LSHIFT, HOST_KEY_RSHIFT, HOST_KEY_LCTRL, HOST_KEY_RCTRL,
    HOST_KEY_LALT, HOST_KEY_RALT,
    HOST_KEY_F1, HOST_KEY_F2, HOST_KEY_F3, HOST_KEY_F4, HOST_KEY_F5, HOST_KEY_F6,
    HOST_KEY_F7, HOST_KEY_F8, HOST_KEY_F9, HOST_KEY_F10, HOST_KEY_F11, HOST_KEY_F12,
    HOST_KEY_QUIT,              // Ctrl+Q: the desktop's way to ask to quit
    HOST_KEY_COUNT
};

enum : int32_t { HOST_HAT_UP = 1, HOST_HAT_RIGHT = 2, HOST_HAT_DOWN = 4, HOST_HAT_LEFT = 8 };

// A key event carries the Linux input key code of the key (KEY_UP = 103
// ...; backends that see other codes translate them first, 0 for keys
// outside the handheld's twelve), the desktop key and, on a press, the
// character the user's own layout types (0 for none).
struct HostEvent {
    HostEventType type;
    int32_t code;
    int32_t key;                // HostKey
    int32_t scan;               // the physical key, the same on its press and release
    int32_t unicode;
    int32_t x, y, value;        // mouse and gamepad events
};

struct HostPlatform {
    uint32_t (*ticks_ms)(void);             // milliseconds since start, wraps
    void (*sleep_ms)(uint32_t ms);
    bool (*poll_event)(HostEvent *event);   // takes one pending event
};

// Installs a backend; nullptr puts SDL's back.
void platform_set(const HostPlatform *platform);

uint32_t platform_ticks_ms(void);
void platform_sleep_ms(uint32_t ms);
bool platform_poll_event(HostEvent *event);

// Waits until the clock reads `deadline_ms` or later (compared as a
// signed difference, so the wrap after 49 days does not matter): sleeps
// through all but the last PLATFORM_WAIT_SPIN_MS, then reads the clock
// until the deadline. Returns the last tick read. On the desktop a sleep
// ends within a fraction of a millisecond of its time, so the clock is
// read for at most a millisecond. The handheld build sleeps all the way
// (a margin of 0): its kernel wakes sleepers only on its 10 ms scheduler
// tick, so a frame may start up to 10 ms late, but the deadlines are
// absolute, so the next wait is that much shorter, the rate stays 50.0
// and the audio ring (a device request and a frame ahead) covers the
// jitter; a spin there would hold the processor at half load.
uint32_t platform_wait_until(uint32_t deadline_ms);
extern const uint32_t PLATFORM_WAIT_SPIN_MS;
// True in the handheld build (-DTO7_HANDHELD=ON).
bool platform_is_handheld(void);
// Backends call this when the desktop asks the program to end (its window
// closed, or SIGINT / SIGTERM, which SDL turns into the same request). The
// handler the program installs runs at once, wherever the program is (a
// menu included, since menus poll too), and leaves through the normal exit
// path so the exit hooks run; with none installed the request is dropped.
void platform_request_quit(void);
void platform_set_quit_handler(void (*handler)(void));

// ---- SDL backend ---------------------------------------------------------

extern const HostPlatform PLATFORM_SDL;

// Linux key code for an SDL 1.2 key event. On the framebuffer console the
// scancode already is the Linux code; in an X11 window it is not (it is
// the X keycode, Linux code plus 8 only on evdev servers), so there the
// key symbol is translated and keys outside the handheld's twelve give 0.
int32_t platform_linux_key_code(int32_t sdl_sym, int32_t scancode, bool scancode_is_linux);

// ---- Virtual backend -----------------------------------------------------

extern const HostPlatform PLATFORM_VIRTUAL;

// Puts the virtual clock at `ms`, empties its queue and stops auto-advance.
void vtime_reset(uint32_t ms);
void vtime_set(uint32_t ms);
void vtime_advance(uint32_t ms);
uint32_t vtime_now(void);
// Every clock read moves the clock on by `ms` afterwards, so busy-waits on
// the tick finish; 0 (the default) freezes time between explicit moves.
void vtime_set_auto_advance(uint32_t ms);
// Queues an event; returns false when the queue is full.
bool vtime_push_event(HostEventType type, int32_t code);
bool vtime_push(const HostEvent &event);
bool vtime_push_at(uint32_t due_ms, const HostEvent &event);
// The window's close button (or SIGTERM) at `due_ms`: the poll that takes
// it makes the quit request, as the SDL backend does.
bool vtime_push_quit_at(uint32_t due_ms);
// Queues an event that polls see only once the clock reaches `due_ms`;
// events still come out in queue order, so queue them by time.
bool vtime_push_event_at(uint32_t due_ms, HostEventType type, int32_t code);

int vtime_pending_events(void);
