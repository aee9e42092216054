// Button mapping: owns the key names, the three maps in force with their
// built-in defaults, and the resolution of a button edge through them into
// a key press or release. Called by the per-frame dispatch with button
// edges; the virtual keyboard and the typed text use kbd_key_event, the
// mapping menu edits kbd_keymap.
#include <cstddef>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "machine/to7.h"
#include "base/settings.h"

const char *const KEY_NAMES[] = {
    /*  0 */ "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    /* 10 */ "-", "+", "ACCENT", "/", "*", ",", ".", "@", "!", "\"",
    /* 20 */ "#", "$", "%", "&", "'", "(", ")", "`", "=", ";",
    /* 30 */ "?", ":", "<", ">", "^", "STOP", "CNT", "RAZ", "SHIFT_L", "SHIFT_R",
    /* 40 */ "A", "B", "C", "D", "E", "F", "G", "H", "I", "J",
    /* 50 */ "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    /* 60 */ "U", "V", "W", "X", "Y", "Z", "SPACE", "RETURN", "TOP", "DELETE",
    /* 70 */ "INSERT", "CAPSLOCK", "LEFT", "UP", "RIGHT", "DOWN",
             "JOY_UP", "JOY_DOWN", "JOY_LEFT", "JOY_RIGHT",
    /* 80 */ "JOY_FIRE", "C_FPS", "C_JOY", "UNUSED", "C_LOAD", "C_SAVE",
             "C_RESET", "C_AUTOFIRE", "C_INCFIRE", "C_DECFIRE",
    /* 90 */ "C_SCREEN",
};

#define BUTTON_ROW(p) \
    p "UP", p "RIGHT", p "DOWN", p "LEFT", p "X", p "A", p "B", p "Y", \
    p "SELECT", p "START", p "LTRIGGER", p "RTRIGGER", p "JOY_FIRE", \
    p "JOY_UP", p "JOY_RIGHT", p "JOY_DOWN", p "JOY_LEFT"

const char *const BUTTON_NAMES[] = {
    BUTTON_ROW(""), BUTTON_ROW("L_"), BUTTON_ROW("R_"),
};
#undef BUTTON_ROW

// With dpad_cursor_keys at 0 the d-pad reads the JOY_ rows, so these
// defaults move the joystick and put the cursor keys under L; the command
// keys sit on the face buttons of the two shifted maps.
const KeyMapping KEYMAP_DEFAULTS = {
    //  UP  RIGHT DOWN LEFT   X   A   B   Y  SEL STA  LT  RT FIRE JUP JRI JDO JLE
    {   73,  74,  75,  72,   0, 67, 80, 66, -1, -1, -2, -3, 80,  76, 79, 77, 78 },
    {   76,  79,  77,  78,  84, 82, 85, 81, -1, -1, -2, -3, 80,  73, 74, 75, 72 },
    {   76,  79,  77,  78,  69, 67, 87, 35, -1, -1, -2, -3, 80,  73, 88, 75, 89 },
    PAD_GAMEPAD_DEFAULTS,
};

KeyMapping kbd_keymap = KEYMAP_DEFAULTS;
// The reader follows whichever mapping is in force, defaults and files alike.
static bool gamepad_map_installed = (pad_set_gamepad_map(&kbd_keymap.gamepad), true);
bool kbd_l_active;
bool kbd_r_active;
// Unassigned until a press: letting go of a button pressed before play
// began (held through the start-up menu) must release nothing.
static int32_t kbd_held_key[BUTTON_COUNT] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
};
static uint32_t kbd_last_command_us;

static constexpr uint32_t KBD_COMMAND_GAP_US = 1000000;

int32_t *kbd_map_entry(KeyMapping *map, int n)
{
    int32_t *tables[3] = { map->normal, map->l_map, map->r_map };
    if (n < 0 || n >= BUTTON_NAME_COUNT)
        return nullptr;
    return &tables[n / BUTTON_COUNT][n % BUTTON_COUNT];
}

// The d-pad's two families trade places when the setting is off, so the
// same maps serve both uses of the d-pad.
static int button_after_swap(int button)
{
    if (settings.dpad_cursor_keys != 0)
        return button;
    if (button >= BUTTON_UP && button <= BUTTON_LEFT)
        return button + BUTTON_JOY_UP;
    if (button >= BUTTON_JOY_UP && button <= BUTTON_JOY_LEFT)
        return button - BUTTON_JOY_UP;
    return button;
}

void kbd_button_event(int button, bool pressed)
{
    if (button < 0 || button >= BUTTON_COUNT)
        return;
    button = button_after_swap(button);

    // L held with START pauses (or resumes) instead: the handheld has no
    // spare button for it.
    if (button == BUTTON_START) {
        if (pressed && kbd_l_active)
            desk_set_paused(!desk_paused());
        else if (pressed)
            vkbd_play_step();
        return;
    }
    if (button == BUTTON_SELECT) {
        if (pressed) {
            kbd_ask_menu();
            kbd_release_all();
        }
        return;
    }

    int32_t v = kbd_keymap.normal[button];
    if (v < 0) {
        // Press and release alike, so letting go of the shift ends it.
        if (v == KEY_L_MAPPING) {
            kbd_l_active = pressed;
            kbd_r_active = false;
        } else if (v == KEY_R_MAPPING) {
            kbd_r_active = pressed;
            kbd_l_active = false;
        }
        return;
    }
    if (pressed) {
        int32_t key = kbd_l_active ? kbd_keymap.l_map[button]
                    : kbd_r_active ? kbd_keymap.r_map[button] : v;
        kbd_held_key[button] = key;
        kbd_key_event(key, true);
    } else {
        // The shift may have changed since the press: release what the
        // press sent, or a key would stay down in the machine.
        kbd_key_event(kbd_held_key[button], false);
    }
}

bool kbd_try_command(int key, uint32_t now_us)
{
    if (now_us - kbd_last_command_us <= KBD_COMMAND_GAP_US)
        return false;
    kbd_last_command_us = now_us;
    kbd_run_command(key);
    return true;
}

void kbd_key_event(int key, bool pressed)
{
    if (key >= 0 && key <= KEY_MACHINE_LAST) {
        to7_key_event(key, pressed ? 1 : 0);
    } else if (key >= KEY_C_FPS && key < KEY_COUNT && pressed) {
        // Commands load, save and reset: a second one within a second is
        // a bounce or a slip of the finger, never a wish.
        PadState pad;
        pad_poll(pad);
        kbd_try_command(key, pad.time_us);
    }
}

void kbd_release_all(void)
{
    to7_release_all_inputs();
    desk_forget_keys();
    kbd_l_active = false;
    kbd_r_active = false;
}

void kbd_reset(void)
{
    kbd_keymap = KEYMAP_DEFAULTS;
}

void kbd_set_hotkeys(void)
{
    KeyMapping defaults = KEYMAP_DEFAULTS;
    for (int n = 0; n < BUTTON_NAME_COUNT; n++) {
        int32_t def = *kbd_map_entry(&defaults, n);
        if (def >= KEY_C_FPS && def < KEY_COUNT)
            *kbd_map_entry(&kbd_keymap, n) = def;
    }
}

void keymap_restart(void)
{
    kbd_keymap = KEYMAP_DEFAULTS;
    kbd_l_active = false;
    kbd_r_active = false;
    for (int32_t &key : kbd_held_key)
        key = KEY_UNASSIGNED;
    kbd_last_command_us = 0;
}
