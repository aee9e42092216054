// Keyboard, joysticks and light pen: owns the keyboard rows, the joystick
// lines, the key table and the two ROM services of the keyboard routine
// and the pen. The controls press and release keys by index through
// to7_key_event and a pointing front-end places the pen with
// to7_set_lightpen; the system PIA reads the rows on every row select and
// the game PIA's input lines are written here.
#include "machine/to7_internal.h"

int32_t kbd_rows[8] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
int32_t joystick_player;
JoystickState to7_joysticks[2] = { { 0x0F, 0x0F }, { 0xF0, 0xF0 } };
static int32_t lightpen_x, lightpen_y;     // where the ROM finds the pen
static bool lightpen_seen;      // the pen points into the picture

enum : int32_t {
    SHIFT_TOGGLED = 8,         // row code bit 3: the key is SHIFT plus another
    SHIFT_ROW = 7, SHIFT_MASK = 0x01,
    KEY_JOY_FIRST = 76, KEY_JOY_FIRE = 80,
    NO_KEY = -1,
};

// One row per key index: matrix row (with SHIFT_TOGGLED) and bit; for the
// joystick the mask is the direction's 4-bit active-low code.
const To7KeyEntry TO7_KEY_TABLE[TO7_KEY_COUNT] = {
    /*  0 "1"        */ { 5, 0x80 },  /*  1 "2"        */ { 4, 0x80 },
    /*  2 "3"        */ { 3, 0x80 },  /*  3 "4"        */ { 2, 0x80 },
    /*  4 "5"        */ { 1, 0x80 },  /*  5 "6"        */ { 0, 0x80 },
    /*  6 "7"        */ { 0, 0x40 },  /*  7 "8"        */ { 1, 0x40 },
    /*  8 "9"        */ { 2, 0x40 },  /*  9 "0"        */ { 3, 0x40 },
    /* 10 "-"        */ { 8, 0x80 },  /* 11 "+"        */ { 5, 0x40 },
    /* 12 "ACCENT"   */ { 6, 0x40 },  /* 13 "/"        */ { 12, 0x10 },
    /* 14 "*"        */ { 5, 0x10 },  /* 15 ","        */ { 1, 0x01 },
    /* 16 "."        */ { 10, 0x01 }, /* 17 "@"        */ { 11, 0x40 },
    /* 18 "!"        */ { 9, 0x40 },  /* 19 '"'        */ { 11, 0x80 },
    /* 20 "#"        */ { 12, 0x80 }, /* 21 "$"        */ { 13, 0x10 },
    /* 22 "%"        */ { 4, 0x40 },  /* 23 "&"        */ { 13, 0x80 },
    /* 24 "'"        */ { 10, 0x80 }, /* 25 "("        */ { 9, 0x80 },
    /* 26 ")"        */ { 12, 0x40 }, /* 27 "`"        */ { 13, 0x20 },
    /* 28 "="        */ { 13, 0x40 }, /* 29 ";"        */ { 2, 0x01 },
    /* 30 "?"        */ { 9, 0x01 },  /* 31 ":"        */ { 4, 0x10 },
    /* 32 "<"        */ { 3, 0x01 },  /* 33 ">"        */ { 11, 0x01 },
    /* 34 "^"        */ { 10, 0x40 }, /* 35 "STOP"     */ { 6, 0x80 },
    /* 36 "CNT"      */ { 6, 0x20 },  /* 37 "RAZ"      */ { 6, 0x08 },
    /* 38 "SHIFT_L"  */ { 7, 0x01 },  /* 39 "SHIFT_R"  */ { 7, 0x01 },
    /* 40 "A"        */ { 5, 0x20 },  /* 41 "B"        */ { 4, 0x04 },
    /* 42 "C"        */ { 6, 0x04 },  /* 43 "D"        */ { 3, 0x08 },
    /* 44 "E"        */ { 3, 0x20 },  /* 45 "F"        */ { 2, 0x08 },
    /* 46 "G"        */ { 1, 0x08 },  /* 47 "H"        */ { 0, 0x08 },
    /* 48 "I"        */ { 1, 0x10 },  /* 49 "J"        */ { 0, 0x04 },
    /* 50 "K"        */ { 1, 0x04 },  /* 51 "L"        */ { 2, 0x04 },
    /* 52 "M"        */ { 3, 0x04 },  /* 53 "N"        */ { 0, 0x01 },
    /* 54 "O"        */ { 2, 0x10 },  /* 55 "P"        */ { 3, 0x10 },
    /* 56 "Q"        */ { 5, 0x08 },  /* 57 "R"        */ { 2, 0x20 },
    /* 58 "S"        */ { 4, 0x08 },  /* 59 "T"        */ { 1, 0x20 },
    /* 60 "U"        */ { 0, 0x10 },  /* 61 "V"        */ { 5, 0x04 },
    /* 62 "W"        */ { 6, 0x01 },  /* 63 "X"        */ { 5, 0x01 },
    /* 64 "Y"        */ { 0, 0x20 },  /* 65 "Z"        */ { 4, 0x20 },
    /* 66 "SPACE"    */ { 4, 0x01 },  /* 67 "RETURN"   */ { 6, 0x10 },
    /* 68 "TOP"      */ { 2, 0x02 },  /* 69 "DELETE"   */ { 0, 0x02 },
    /* 70 "INSERT"   */ { 1, 0x02 },  /* 71 "CAPSLOCK" */ { 12, 0x01 },
    /* 72 "LEFT"     */ { 5, 0x02 },  /* 73 "UP"       */ { 6, 0x02 },
    /* 74 "RIGHT"    */ { 3, 0x02 },  /* 75 "DOWN"     */ { 4, 0x02 },
    /* 76 "JOY_UP"   */ { NO_KEY, 0xE }, /* 77 "JOY_DOWN"  */ { NO_KEY, 0xD },
    /* 78 "JOY_LEFT" */ { NO_KEY, 0xB }, /* 79 "JOY_RIGHT" */ { NO_KEY, 0x7 },
    /* 80 "JOY_FIRE" */ { NO_KEY, 0 },
};

// The shifted symbol for each unshifted code 0x2A-0x3C that the ROM's
// keyboard routine hands to the conversion with N set.
constexpr int TO7_SHIFT_CHAR_COUNT = 0x3C - 0x2A + 1;
static const uint8_t TO7_SHIFT_CHARS[TO7_SHIFT_CHAR_COUNT] = {
    /* 0x2A-0x2F */ '$', '=', '?', ')', '.', '/',
    /* 0x30-0x37 */ '@', '&', '#', '"', '\'', '(', '-', ' ',
    /* 0x38-0x3C */ '!', '^', '/', '.', '>',
};

// ---- Keys ----------------------------------------------------------------

// The SHIFT toggle runs on press and release alike, so a shifted symbol
// reads shifted without SHIFT held, unshifted with it, and SHIFT is back
// as it was once the key is up.
static void keyboard_event(const To7KeyEntry &key, int pressed)
{
    if (key.row == NO_KEY)
        return;
    if (key.row & SHIFT_TOGGLED)
        kbd_rows[SHIFT_ROW] ^= SHIFT_MASK;
    int32_t &row = kbd_rows[key.row & 7];
    if (pressed)
        row &= ~key.mask;
    else
        row |= key.mask;
}

// One direction at a time, never a diagonal: a second direction replaces
// the first while held and gives it back when released.
static void joystick_event(JoystickState *joy, int32_t code, int32_t rest, int pressed)
{
    if (pressed) {
        if (code != joy->joy_cur) {
            joy->joy_prev = joy->joy_cur;
            joy->joy_cur = code;
        }
    } else if (code == joy->joy_cur) {
        joy->joy_cur = joy->joy_prev;
        joy->joy_prev = rest;
    } else if (code == joy->joy_prev) {
        joy->joy_prev = rest;
    }
    to7_game_pia.in_a = to7_joysticks[0].joy_cur | to7_joysticks[1].joy_cur;
}

// The fire line is read on port B, and through control A bit 7 by the
// software that waits on the PIA's interrupt flag.
static void fire_event(int player, int pressed)
{
    int32_t line = player ? 0x80 : 0x40;
    if (pressed) {
        to7_game_pia.in_b &= ~line;
        to7_game_pia.cr_a &= ~0x80;
    } else {
        to7_game_pia.in_b |= line;
        to7_game_pia.cr_a |= 0x80;
    }
}

void to7_key_event(int index, int pressed)
{
    if (index < 0 || index >= TO7_KEY_COUNT)
        return;
    int player = joystick_player ? 1 : 0;
    if (index < KEY_JOY_FIRST)
        keyboard_event(TO7_KEY_TABLE[index], pressed);
    else if (index < KEY_JOY_FIRE)
        joystick_event(&to7_joysticks[player], TO7_KEY_TABLE[index].mask << (4 * player),
                       player ? 0xF0 : 0x0F, pressed);
    else
        fire_event(player, pressed);
}

void to7_release_all_inputs(void)
{
    to7_game_pia.cr_b |= 0xC0;
    to7_game_pia.cr_a |= 0xC0;
    to7_game_pia.in_b = 0xCF;
    to7_game_pia.in_a = 0xFF;
    to7_joysticks[0] = JoystickState{ 0x0F, 0x0F };
    to7_joysticks[1] = JoystickState{ 0xF0, 0xF0 };
    for (int32_t &row : kbd_rows)
        row = 0xFF;
    to7_mc6846.port &= ~0x02;
}

// ---- Trapped ROM services ------------------------------------------------

// Case 4 (N set, another code) keeps N, so the ROM's own BPL that follows
// the trap falls through into its own handling.
void to7_keyboard_convert_trap(Mc6809Regs *regs)
{
    if (!(regs->cc & MC6809_CC_N))
        return;
    int32_t b = regs->b & 0xFF;
    if (b == 0x25)
        regs->b = 0x29;
    else if (b >= 0x2A && b <= 0x3C)
        regs->b = TO7_SHIFT_CHARS[b - 0x2A];
    else
        return;
    regs->cc &= ~MC6809_CC_N;
}

// A front-end whose pointer is always somewhere on the picture: the pen
// is held at the picture's edge.
void to7_set_lightpen(int x, int y)
{
    lightpen_seen = true;
    lightpen_x = x < 0 ? 0 : x >= TO7_SCREEN_W ? TO7_SCREEN_W - 1 : x;
    lightpen_y = y < 0 ? 0 : y >= TO7_SCREEN_H ? TO7_SCREEN_H - 1 : y;
}

void to7_set_lightpen(int x, int y, bool on_picture)
{
    lightpen_seen = on_picture && x >= 0 && x < TO7_SCREEN_W && y >= 0 && y < TO7_SCREEN_H;
    lightpen_x = lightpen_seen ? x : 0;
    lightpen_y = lightpen_seen ? y : 0;
}

void to7_set_lightpen_button(bool pressed)
{
    if (pressed)
        to7_mc6846.port |= 0x02;
    else
        to7_mc6846.port &= ~0x02;
}

// A pen that sees no lit picture answers with the carry set, as the
// ROM's own routine does when no pen is plugged in.
void to7_lightpen_trap(Mc6809Regs *regs)
{
    if (!lightpen_seen) {
        regs->cc |= MC6809_CC_C;
        return;
    }
    regs->x = lightpen_x;
    regs->y = lightpen_y;
    regs->cc &= ~MC6809_CC_C;
}
