// Core input: owns what the front-end's devices hold down in the machine.
// The joypads press TO7/70 keys by index through to7_key_event on every
// change only (port 1 drives joystick 0, port 2 joystick 1), the keyboard
// callback queues the key a host key or its character names for the
// machine's key pacing, the pointer places the light pen, and a queued start command is typed one
// key every ten frames, as the desktop program types it.
#include <cstring>
#include <string>

#include "libretro/core.h"
#include "machine/to7.h"

namespace {

enum : int {
    KEY_CURSOR_UP = 73, KEY_CURSOR_DOWN = 75, KEY_CURSOR_LEFT = 72, KEY_CURSOR_RIGHT = 74,
    KEY_JOY_UP = 76, KEY_JOY_DOWN = 77, KEY_JOY_LEFT = 78, KEY_JOY_RIGHT = 79,
    KEY_JOY_FIRST = 76,
    NO_KEY = -1,
};

constexpr int PORTS = 2;

// ---- Joypads ---------------------------------------------------------------

struct Direction { unsigned id; int joystick_key; int cursor_key; };
const Direction DIRECTIONS[] = {
    { RETRO_DEVICE_ID_JOYPAD_UP,    KEY_JOY_UP,    KEY_CURSOR_UP },
    { RETRO_DEVICE_ID_JOYPAD_DOWN,  KEY_JOY_DOWN,  KEY_CURSOR_DOWN },
    { RETRO_DEVICE_ID_JOYPAD_LEFT,  KEY_JOY_LEFT,  KEY_CURSOR_LEFT },
    { RETRO_DEVICE_ID_JOYPAD_RIGHT, KEY_JOY_RIGHT, KEY_CURSOR_RIGHT },
};
constexpr int DIRECTION_COUNT = sizeof DIRECTIONS / sizeof DIRECTIONS[0];

// In the order of CoreButton.
const unsigned BUTTON_IDS[CORE_BUTTON_COUNT] = {
    RETRO_DEVICE_ID_JOYPAD_A, RETRO_DEVICE_ID_JOYPAD_B, RETRO_DEVICE_ID_JOYPAD_X,
    RETRO_DEVICE_ID_JOYPAD_Y, RETRO_DEVICE_ID_JOYPAD_L, RETRO_DEVICE_ID_JOYPAD_R,
    RETRO_DEVICE_ID_JOYPAD_SELECT, RETRO_DEVICE_ID_JOYPAD_START,
};

constexpr int PAD_INPUTS = DIRECTION_COUNT + CORE_BUTTON_COUNT;

// The key each input of each port holds down now, NO_KEY when none: a
// release lets go of the key that was pressed, even when an option
// changed in between.
int pad_held[PORTS][PAD_INPUTS];

// The joystick keys (76-80) go to the port's joystick; the machine picks
// the joystick by joystick_player at each event.
void port_key_event(int port, int key, bool pressed)
{
    if (key >= KEY_JOY_FIRST)
        joystick_player = port;
    to7_key_event(key, pressed ? 1 : 0);
    joystick_player = 0;
}

int pad_input_key(int input)
{
    if (input < DIRECTION_COUNT)
        return core_options.pad_mode == CORE_PAD_CURSOR ? DIRECTIONS[input].cursor_key
                                                        : DIRECTIONS[input].joystick_key;
    return core_options.button_keys[input - DIRECTION_COUNT];
}

unsigned pad_input_id(int input)
{
    return input < DIRECTION_COUNT ? DIRECTIONS[input].id : BUTTON_IDS[input - DIRECTION_COUNT];
}

void pad_poll(int port)
{
    for (int input = 0; input < PAD_INPUTS; input++) {
        bool down = core_input_state(unsigned(port), RETRO_DEVICE_JOYPAD, 0, pad_input_id(input)) != 0;
        int &held = pad_held[port][input];
        if (!down && held != NO_KEY) {
            port_key_event(port, held, false);
            held = NO_KEY;
        } else if (down && held == NO_KEY) {
            held = pad_input_key(input);
            if (held != NO_KEY)
                port_key_event(port, held, true);
        }
    }
}

// ---- Light pen -------------------------------------------------------------

// The pointer's -0x7FFF..0x7FFF spans the picture.
int pointer_to_pixel(int16_t value, int pixels)
{
    return (int(value) + 0x7FFF) * pixels / 0xFFFF;
}

void pen_poll(void)
{
    int16_t x = core_input_state(0, RETRO_DEVICE_POINTER, 0, RETRO_DEVICE_ID_POINTER_X);
    int16_t y = core_input_state(0, RETRO_DEVICE_POINTER, 0, RETRO_DEVICE_ID_POINTER_Y);
    if (x != 0 || y != 0)
        to7_set_lightpen(pointer_to_pixel(x, TO7_SCREEN_W), pointer_to_pixel(y, TO7_SCREEN_H));
}

// ---- Keyboard --------------------------------------------------------------

struct HostKey { unsigned keycode; int key; };
// Keys that type no character, or whose character the TO7/70 key table
// does not name; everything else goes by its character. The host's SHIFT
// presses nothing: the character it made already says which TO7/70 key
// types it, and the machine adds its own SHIFT for the symbols that need
// it (the desktop's rule, controls/desktop.cpp).
const HostKey HOST_KEYS[] = {
    { RETROK_RETURN, 67 },    { RETROK_KP_ENTER, 67 }, { RETROK_BACKSPACE, 69 },
    { RETROK_DELETE, 69 },    { RETROK_INSERT, 70 },   { RETROK_HOME, 68 },
    { RETROK_UP, 73 },        { RETROK_DOWN, 75 },     { RETROK_LEFT, 72 },
    { RETROK_RIGHT, 74 },     { RETROK_CAPSLOCK, 71 }, { RETROK_LCTRL, 36 },
    { RETROK_END, 37 },       { RETROK_SPACE, 66 },
};

// The key each host key holds down, by keycode.
int keyboard_held[RETROK_LAST];

int host_key(unsigned keycode, uint32_t character)
{
    for (const HostKey &entry : HOST_KEYS)
        if (entry.keycode == keycode)
            return entry.key;
    // The TO7/70 has one key per letter; its own SHIFT and CAPSLOCK
    // decide the case, so both cases of a letter press it.
    if (character >= 'a' && character <= 'z')
        character -= 'a' - 'A';
    if (character >= 0x20 && character <= 0x7E)
        return to7_char_key(int(character));
    // A front-end that sends no character still names letters and digits.
    if (keycode >= RETROK_a && keycode <= RETROK_z)
        return to7_char_key('A' + int(keycode - RETROK_a));
    if (keycode >= RETROK_0 && keycode <= RETROK_9)
        return to7_char_key('0' + int(keycode - RETROK_0));
    return NO_KEY;
}

// ---- Typed text ------------------------------------------------------------

// Held for five frames and released for five, as the desktop's 100 ms.
constexpr int TYPE_DOWN_FRAMES = 5;

struct Typing {
    std::string text;
    size_t pos;
    int wait;           // frames before the next step
    int key;            // held now, NO_KEY when none
};
Typing typing;

}  // namespace

void core_input_describe(void)
{
    static const char *const NAMES[PAD_INPUTS] = {
        "Up", "Down", "Left", "Right",
        "A (key option)", "B (fire by default)", "X (key option)", "Y (key option)",
        "L (key option)", "R (key option)", "Select (key option)", "Start (key option)",
    };
    static retro_input_descriptor descriptors[PORTS * PAD_INPUTS + 1];
    int n = 0;
    for (unsigned port = 0; port < PORTS; port++)
        for (int input = 0; input < PAD_INPUTS; input++)
            descriptors[n++] = { port, RETRO_DEVICE_JOYPAD, 0, pad_input_id(input), NAMES[input] };
    descriptors[n] = { 0, 0, 0, 0, nullptr };
    core_environ(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors);
}

void core_input_reset(void)
{
    for (auto &port : pad_held)
        for (int &held : port)
            held = NO_KEY;
    for (int &held : keyboard_held)
        held = NO_KEY;
    to7_keys_restart();
    typing = Typing{ std::string(), 0, 0, NO_KEY };
}

void core_input_frame(void)
{
    core_input_poll();
    for (int port = 0; port < PORTS; port++)
        pad_poll(port);
    pen_poll();
}

// The front-end calls this from its input poll, as often as keys change:
// the changes are queued and paced by the machine (to7_keys_queue), so
// keys tapped within one frame all arrive, each held long enough for the
// ROM's scan.
void RETRO_CALLCONV core_keyboard_event(bool down, unsigned keycode, uint32_t character,
                                        uint16_t)
{
    if (keycode >= RETROK_LAST)
        return;
    int &held = keyboard_held[keycode];
    if (!down) {
        if (held != NO_KEY)
            to7_keys_queue(held, false);
        held = NO_KEY;
        return;
    }
    if (held != NO_KEY)                    // the host's key repeat
        return;
    held = host_key(keycode, character);
    if (held != NO_KEY)
        to7_keys_queue(held, true);
}

void core_type_text(const char *text, int start_frame)
{
    if (typing.key != NO_KEY)
        to7_key_event(typing.key, 0);
    typing = Typing{ text ? text : "", 0, start_frame, NO_KEY };
}

void core_type_step(void)
{
    if (typing.wait > 0) {
        typing.wait--;
        return;
    }
    if (typing.key != NO_KEY) {
        to7_key_event(typing.key, 0);
        typing.key = NO_KEY;
        typing.wait = TYPE_DOWN_FRAMES - 1;
        return;
    }
    if (typing.pos >= typing.text.size())
        return;
    typing.key = to7_char_key((unsigned char)typing.text[typing.pos++]);
    if (typing.key != NO_KEY)
        to7_key_event(typing.key, 1);
    typing.wait = TYPE_DOWN_FRAMES - 1;
}
