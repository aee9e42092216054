// Core options: owns the option table handed to the front-end and the
// values read back from it. Each option is a row; a button's option lists
// the TO7/70 keys it can press, its default first, as the front-end wants.
#include <cstring>
#include <string>

#include "libretro/core.h"

// Offers the front-end a table of text options and turns its answers back into the fields of one
// shared struct, which the media code consults for the ROM set and the BASIC cartridge. Declaring
// sends the table through core_environ, which must be set by then; reading asks for each key in
// turn and decodes the string. Both start from the same defaults, so an option without an answer
// still has a usable value. The texts compared when reading must match those declared, because an
// unknown one falls back without a message.
CoreOptions core_options;

namespace {

// The keys a button can be given: the joystick's fire, the keys programs
// ask for most, the digits and the letters.
struct KeyChoice { const char *name; int key; };
// Each name is both offered to the front-end and matched when read back; -1 stands for no key.
const KeyChoice KEY_CHOICES[] = {
    { "none", -1 },      { "JOY_FIRE", 80 }, { "SPACE", 66 },  { "RETURN", 67 },
    { "CNT", 36 },       { "STOP", 35 },     { "RAZ", 37 },    { "SHIFT_L", 38 },
    { "TOP", 68 },       { "DELETE", 69 },   { "INSERT", 70 }, { "UP", 73 },
    { "DOWN", 75 },      { "LEFT", 72 },     { "RIGHT", 74 },
    { "0", 9 }, { "1", 0 }, { "2", 1 }, { "3", 2 }, { "4", 3 },
    { "5", 4 }, { "6", 5 }, { "7", 6 }, { "8", 7 }, { "9", 8 },
    { "A", 40 }, { "B", 41 }, { "C", 42 }, { "D", 43 }, { "E", 44 }, { "F", 45 },
    { "G", 46 }, { "H", 47 }, { "I", 48 }, { "J", 49 }, { "K", 50 }, { "L", 51 },
    { "M", 52 }, { "N", 53 }, { "O", 54 }, { "P", 55 }, { "Q", 56 }, { "R", 57 },
    { "S", 58 }, { "T", 59 }, { "U", 60 }, { "V", 61 }, { "W", 62 }, { "X", 63 },
    { "Y", 64 }, { "Z", 65 },
};

struct ButtonOption { const char *key; const char *label; const char *default_key; };
// A row's position is its index in button_keys, so reordering rows moves the keys to other
// buttons. A default must be spelled as in KEY_CHOICES, or the button ends up with -1.
const ButtonOption BUTTON_OPTIONS[CORE_BUTTON_COUNT] = {
    /* key                  label       default     */
    { "to7_button_a",      "Button A",      "SPACE" },
    { "to7_button_b",      "Button B",      "JOY_FIRE" },
    { "to7_button_x",      "Button X",      "1" },
    { "to7_button_y",      "Button Y",      "2" },
    { "to7_button_l",      "Button L",      "SHIFT_L" },
    { "to7_button_r",      "Button R",      "CNT" },
    { "to7_button_select", "Button Select", "none" },
    { "to7_button_start",  "Button Start",  "RETURN" },
};

const char *const OPTION_SPEED = "to7_speed";
const char *const OPTION_PAD = "to7_pad_mode";
const char *const OPTION_ROMS = "to7_rom_set";
const char *const OPTION_WRITE = "to7_media_write";
const char *const OPTION_BASIC = "to7_basic";

// "Label; default|other|other..." for a button.
std::string button_values(const ButtonOption &option)
{
    std::string text = std::string(option.label) + "; " + option.default_key;
    // The default already stands first, so it is skipped here: Button X gives "Button X;
    // 1|none|JOY_FIRE|...|0|2|3...".
    for (const KeyChoice &choice : KEY_CHOICES)
        if (std::strcmp(choice.name, option.default_key) != 0)
            text += std::string("|") + choice.name;
    return text;
}

int key_named(const char *name, const char *fallback)
{
    for (const KeyChoice &choice : KEY_CHOICES)
        if (std::strcmp(choice.name, name) == 0)
            return choice.key;
    // Recurses once at most, as the second call has no fallback: an unknown name with "SPACE"
    // behind it gives 66, and an unknown fallback gives -1.
    return fallback ? key_named(fallback, nullptr) : -1;
}

// The front-end's value, or null when it has none.
const char *option_value(const char *key)
{
    retro_variable variable = { key, nullptr };
    if (!core_environ || !core_environ(RETRO_ENVIRONMENT_GET_VARIABLE, &variable))
        return nullptr;
    return variable.value;
}

// These must agree with the first value of each declared row, which the front-end takes as the
// default.
void set_defaults(void)
{
    core_options.frames_per_run = 1;
    core_options.pad_mode = CORE_PAD_JOYSTICK;
    core_options.rom_set = CORE_ROMS_AUTO;
    core_options.media_writable = false;
    core_options.basic_plugged = true;
    for (int i = 0; i < CORE_BUTTON_COUNT; i++)
        core_options.button_keys[i] = key_named(BUTTON_OPTIONS[i].default_key, nullptr);
}

}  // namespace

void core_options_declare(void)
{
    // Static, because the table's rows point into these strings and must stay valid after the
    // return.
    static std::string button_texts[CORE_BUTTON_COUNT];
    // Five fixed rows, one per button and the terminator; another fixed option needs the 5 raised.
    static retro_variable variables[5 + CORE_BUTTON_COUNT + 1];
    int n = 0;
    variables[n++] = { OPTION_SPEED, "Speed (machine frames per frame); 1|2|3|4" };
    variables[n++] = { OPTION_PAD, "D-pad; joystick|cursor keys" };
    variables[n++] = { OPTION_ROMS,
                       "ROM set (on the next load); system directory, else free|free" };
    variables[n++] = { OPTION_WRITE, "Write to disks and tapes; off|on" };
    variables[n++] = { OPTION_BASIC, "BASIC cartridge (on the next load); plugged in|left out" };
    for (int i = 0; i < CORE_BUTTON_COUNT; i++) {
        button_texts[i] = button_values(BUTTON_OPTIONS[i]);
        variables[n++] = { BUTTON_OPTIONS[i].key, button_texts[i].c_str() };
    }
    variables[n] = { nullptr, nullptr };
    set_defaults();
    core_environ(RETRO_ENVIRONMENT_SET_VARIABLES, variables);
}

void core_options_read(void)
{
    // Starting over makes an option that has no answer now return to its default instead of
    // keeping an earlier value.
    set_defaults();
    if (const char *speed = option_value(OPTION_SPEED)) {
        // "3" gives 3 and "12" fails on its second character; an empty string gives a negative
        // number, so the range test stops before speed[1] is read.
        int frames = speed[0] - '0';
        if (frames >= 1 && frames <= 4 && speed[1] == '\0')
            core_options.frames_per_run = frames;
    }
    if (const char *pad = option_value(OPTION_PAD))
        core_options.pad_mode = std::strcmp(pad, "cursor keys") == 0 ? CORE_PAD_CURSOR
                                                                     : CORE_PAD_JOYSTICK;
    if (const char *roms = option_value(OPTION_ROMS))
        core_options.rom_set = std::strcmp(roms, "free") == 0 ? CORE_ROMS_BUILT_IN
                                                              : CORE_ROMS_AUTO;
    if (const char *write = option_value(OPTION_WRITE))
        core_options.media_writable = std::strcmp(write, "on") == 0;
    // Unknown text leaves the cartridge plugged in, whereas for media writing it means off.
    if (const char *basic = option_value(OPTION_BASIC))
        core_options.basic_plugged = std::strcmp(basic, "left out") != 0;
    for (int i = 0; i < CORE_BUTTON_COUNT; i++)
        if (const char *name = option_value(BUTTON_OPTIONS[i].key))
            core_options.button_keys[i] = key_named(name, BUTTON_OPTIONS[i].default_key);
}
