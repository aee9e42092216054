// Desktop input in play: the PC keyboard typing into the TO7/70, the
// keys of the window (mode switch, pause, fast-forward, fullscreen) and
// the mouse as the light pen. Sits in front of the button reader: during
// play the dispatch hands every host event here first, and what is not
// taken becomes handheld buttons as on the device. Menus poll the reader
// directly and so keep the buttons.
//
// Typing goes by the character the user's own layout produces, through
// the machine's character table, so a French or German keyboard types
// what its caps show; keys without a character go by position. Key
// changes reach the matrix paced in emulated frames by the machine's key
// pacing, so the ROM's scan sees every key of a fast typist,
// fast-forward or not.
#include "controls/controls.h"

#include "base/char_codes.h"
#include "base/settings.h"
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"

// TO7/70 keys by desktop key: the ones with a PC twin, then those without
// one on F-keys (README's key table lists both).
struct DeskKeyRow { int32_t host_key; int32_t to7_key; };
static const DeskKeyRow DESK_KEYS[] = {
    /* desktop key          TO7/70 key */
    { HOST_KEY_UP,          73 },   // UP
    { HOST_KEY_DOWN,        75 },   // DOWN
    { HOST_KEY_LEFT,        72 },   // LEFT
    { HOST_KEY_RIGHT,       74 },   // RIGHT
    { HOST_KEY_RETURN,      67 },   // ENT
    { HOST_KEY_BACKSPACE,   69 },   // DELETE, after a step left (desk_type)
    { HOST_KEY_DELETE,      69 },   // DELETE
    { HOST_KEY_INSERT,      70 },   // INSERT
    { HOST_KEY_HOME,        68 },   // the home key (TOP)
    { HOST_KEY_END,         37 },   // RAZ: clears the line
    { HOST_KEY_F5,          35 },   // STOP
    { HOST_KEY_F6,          36 },   // CNT
    { HOST_KEY_F7,          12 },   // ACCENT
    { HOST_KEY_F8,          71 },   // CAPSLOCK
    { HOST_KEY_F9,          38 },   // SHIFT, held as long as F9
};

int desk_key_for(int32_t host_key, int32_t unicode)
{
    if (host_key != HOST_KEY_NONE) {
        for (const DeskKeyRow &row : DESK_KEYS)
            if (row.host_key == host_key)
                return row.to7_key;
    }
    // Control characters (Tab, Escape, Ctrl+letter) type nothing: the
    // machine's low codes are its own control keys, not the host's.
    if (unicode < 0x20 || unicode > 0x7E)
        return -1;
    // The TO7/70 has one key per letter; its own SHIFT and CAPSLOCK decide
    // the case, so both cases of a PC letter press it.
    if (unicode >= 'a' && unicode <= 'z')
        unicode -= 'a' - 'A';
    return to7_char_key(unicode);
}

// ---- Keys held and paced ----------------------------------------------------

constexpr int DESK_SCANS = 512;         // physical keys told apart

struct Desk {
    bool joystick_mode;                 // the PC keyboard as the handheld's buttons
    bool paused;
    bool fast_forward;
    bool ff_key, ff_buttons;            // F4 held; L and R held together
    int32_t held[DESK_SCANS];           // TO7/70 key each physical key pressed, -1 none
    bool pen_button;
};

static Desk desk;

void desk_restart(void)
{
    desk = Desk{};
    to7_keys_restart();
    for (int32_t &key : desk.held)
        key = -1;
}

static bool desk_started = (desk_restart(), true);

// The machine paces the changes (machine/key_pacing.cpp), so the ROM's
// scan sees every key of a fast typist.
static void desk_queue(int32_t key, bool pressed) { to7_keys_queue(key, pressed); }

void desk_frame(bool emulated)
{
    if (emulated)
        to7_keys_next_frame();
    to7_keys_apply();
}

void desk_forget_keys(void)
{
    for (int32_t &key : desk.held)
        key = -1;
    to7_keys_drop();
}

static void desk_type(const HostEvent &e)
{
    int scan = e.scan >= 0 && e.scan < DESK_SCANS ? e.scan : 0;
    if (e.type == HOST_EVENT_KEY_DOWN) {
        int key = desk_key_for(e.key, e.unicode);
        if (key < 0 || desk.held[scan] >= 0)
            return;                     // no TO7/70 key, or the host's auto-repeat
        desk.held[scan] = key;
        // The TO7/70's DELETE takes out the character under the cursor, a
        // PC's Backspace the one before it: a step left first makes the
        // one the other, the way a TO7/70 user rubs out (<- then EFF).
        if (e.key == HOST_KEY_BACKSPACE) {
            int left = desk_key_for(HOST_KEY_LEFT, 0);
            desk_queue(left, true);
            desk_queue(left, false);
        }
        desk_queue(key, true);
    } else if (desk.held[scan] >= 0) {
        desk_queue(desk.held[scan], false);
        desk.held[scan] = -1;
    }
}

// ---- Window keys and the pen --------------------------------------------------

static void desk_toggle_mode(void)
{
    desk.joystick_mode = !desk.joystick_mode;
    // Keys typed in one mode must not stay down in the other.
    for (int32_t &key : desk.held) {
        if (key >= 0)
            desk_queue(key, false);
        key = -1;
    }
    pad_reset();
    host_show_message(desk.joystick_mode ? "Joystick mode" : "Keyboard mode");
}

// Pause and fast-forward both silence the machine and say so until they
// end; the pause wins while both are on, so letting go of F4 during a
// pause neither brings the sound back nor takes "Paused" away.
static void desk_show_hold_state(void)
{
    if (desk.paused || desk.fast_forward) {
        host_audio_mute();
        host_show_message_held(desk.paused ? "Paused" : "Fast forward");
    } else {
        host_audio_unmute();
        host_show_message("");
    }
}

void desk_set_paused(bool paused)
{
    desk.paused = paused;
    desk_show_hold_state();
}

static void desk_update_fast_forward(void)
{
    bool on = desk.ff_key || desk.ff_buttons;
    if (on == desk.fast_forward)
        return;
    desk.fast_forward = on;
    desk_show_hold_state();
}

void desk_fast_forward_buttons(bool held)
{
    desk.ff_buttons = held;
    desk_update_fast_forward();
}

bool desk_paused(void) { return desk.paused; }
bool desk_fast_forward(void) { return desk.fast_forward; }
bool desk_joystick_mode(void) { return desk.joystick_mode; }

static void desk_pen(const HostEvent &e)
{
    int sx = 0, sy = 0;
    bool on = host_window_to_screen(e.x, e.y, &sx, &sy) && sy >= FRAME_TOP
              && sy < FRAME_TOP + TO7_SCREEN_H;
    to7_set_lightpen(sx, sy - FRAME_TOP, on);
    bool button = on && e.value != 0;
    if (button != desk.pen_button) {
        desk.pen_button = button;
        to7_set_lightpen_button(button);
    }
}

// The window's own keys, in both modes; true when the event was one.
static bool desk_window_key(const HostEvent &e)
{
    bool down = e.type == HOST_EVENT_KEY_DOWN;
    switch (e.key) {
    case HOST_KEY_F1:
        if (down) desk_toggle_mode();
        return true;
    case HOST_KEY_F3:
    case HOST_KEY_PAUSE:
        if (down) desk_set_paused(!desk.paused);
        return true;
    case HOST_KEY_F4:
        desk.ff_key = down;
        desk_update_fast_forward();
        return true;
    case HOST_KEY_F11:
        if (down) {
            settings.fullscreen = !host_window_fullscreen();
            if (!host_set_window(settings.window_scale, settings.fullscreen != 0))
                settings.fullscreen = host_window_fullscreen();
        }
        return true;
    case HOST_KEY_F12:
        if (down) kbd_run_command(KEY_C_SCREEN);
        return true;
    default:
        return false;
    }
}

bool desk_event(const HostEvent &e)
{
    if (e.type == HOST_EVENT_MOUSE) {
        desk_pen(e);
        return true;
    }
    if (e.type != HOST_EVENT_KEY_DOWN && e.type != HOST_EVENT_KEY_UP)
        return false;
    if (desk_window_key(e))
        return true;
    // Ctrl+Q types nothing: the button reader takes it as the quit chord.
    if (e.key == HOST_KEY_QUIT)
        return false;
    // Escape stays SELECT, the way to the menus, in both modes.
    if (desk.joystick_mode || e.key == HOST_KEY_ESCAPE)
        return false;
    desk_type(e);
    return true;
}
