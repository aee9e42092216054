// Controls: the whole interface of the controls/ library apart from the
// button reader (controls/pad.h). It turns buttons into TO7/70 keys
// through the editable mappings, runs the per-frame input step with its
// command keys and auto-fire, the on-screen virtual keyboard and the
// typing of start commands. The frame loop calls kbd_frame_step once a
// frame; the menus, the file browser and the mapping menu (ui/) call the
// rest. What the user asks of the layers above (the main menu, a save
// slot) goes out through the ControlsFront the program installs; the
// controls never name a menu.
//
// Key index space, shared with the machine: 0-75 TO7/70 keyboard keys,
// 76-79 joystick directions, 80 fire (all handed to to7_key_event), 81-90
// command keys carried out here. In a map, -1 is unassigned and -2 / -3
// hold the L / R map while the button is down; any other value is kept
// but does nothing.
#pragma once

#include <cstdint>

#include "base/vkbd_layout.h"
#include "controls/pad.h"
#include "machine/to7.h"

struct SDL_Surface;
struct HostEvent;

// ---- Key indices and button indices ------------------------------------

constexpr int KEY_UNASSIGNED = -1;
constexpr int KEY_L_MAPPING = -2;
constexpr int KEY_R_MAPPING = -3;

enum {
    KEY_JOY_UP = 76, KEY_JOY_DOWN = 77, KEY_JOY_LEFT = 78, KEY_JOY_RIGHT = 79,
    KEY_JOY_FIRE = 80,
    KEY_C_FPS = 81, KEY_C_JOY, KEY_C_UNUSED, KEY_C_LOAD, KEY_C_SAVE,
    KEY_C_RESET, KEY_C_AUTOFIRE, KEY_C_INCFIRE, KEY_C_DECFIRE, KEY_C_SCREEN,
    KEY_COUNT                                   // 91 key indices
};
// Mapping files hold key indices, so a command key gone leaves its index
// free rather than renumbering the rest: 83 once cycled a render mode the
// presentation only ever had one of. A file naming it loads with the
// button unassigned, and the mapping menu steps over it.
constexpr int KEY_MACHINE_LAST = KEY_JOY_FIRE;  // 0-80 reach the machine

// Button indices 0-12 are the PadState bit numbers; 13-16 are the second
// entries of the d-pad, swapped in by dpad_cursor_keys.
enum {
    BUTTON_UP, BUTTON_RIGHT, BUTTON_DOWN, BUTTON_LEFT,
    BUTTON_X, BUTTON_A, BUTTON_B, BUTTON_Y,
    BUTTON_SELECT, BUTTON_START, BUTTON_LTRIGGER, BUTTON_RTRIGGER,
    BUTTON_JOY_FIRE,
    BUTTON_JOY_UP, BUTTON_JOY_RIGHT, BUTTON_JOY_DOWN, BUTTON_JOY_LEFT,
    BUTTON_COUNT                                // 17
};
constexpr int BUTTON_PAD_COUNT = 13;            // buttons that are PadState bits
constexpr int BUTTON_NAME_COUNT = 3 * BUTTON_COUNT;

extern const char *const KEY_NAMES[KEY_COUNT];
extern const char *const BUTTON_NAMES[BUTTON_NAME_COUNT];   // file order

// ---- Mappings (keymap.cpp, keymap_file.cpp) ----------------------------

// A mapping also says which gamepad input makes each handheld button
// (PadGamepadMap, controls/pad.h); the button reader reads the one in
// force, kbd_keymap.gamepad.
struct KeyMapping {
    int32_t normal[BUTTON_COUNT];
    int32_t l_map[BUTTON_COUNT];
    int32_t r_map[BUTTON_COUNT];
    PadGamepadMap gamepad;
};

extern const KeyMapping KEYMAP_DEFAULTS;
extern KeyMapping kbd_keymap;           // the mapping in force
extern bool kbd_l_active;               // an "L MAPPING" button is held
extern bool kbd_r_active;               // an "R MAPPING" button is held

// Entry n of the 51 in BUTTON_NAMES order (normal, then L, then R).
int32_t *kbd_map_entry(KeyMapping *map, int n);

void kbd_button_event(int button, bool pressed);
void kbd_key_event(int key, bool pressed);
// Runs command key `key` at time now_us unless another ran within the
// last second; returns true when it ran.
bool kbd_try_command(int key, uint32_t now_us);
void kbd_release_all(void);
void kbd_reset(void);
// The auto-fire's rhythm: the next toggle starts from a release again;
// and what that next toggle does to the fire button (true: presses it).
void kbd_autofire_restart(void);
bool kbd_autofire_next_press(void);
void kbd_set_hotkeys(void);

// True when read; false when the file cannot be opened (mapping left as
// it was).
bool kbd_load_file(const char *path);
// True when written; false on any failure, errno saying why, and the
// previous file is then untouched.
bool kbd_save_file(const char *path);
void kbd_load_current(void);            // "%s/kbd/%s.kbd" of the current game, when it has one
bool kbd_save_current(void);

// ---- What the user asks of the layers above (dispatch.cpp) --------------

// SELECT opens the main menu and two command keys work the save slots,
// but the menus and the slots sit above this layer: the program installs
// them here (ui/ supplies the set, MENU_FRONT in ui/menu.h). A null entry,
// or no set at all, makes the request do nothing.
// What loading the selected slot came to.
enum FrontSlotLoad { FRONT_SLOT_LOADED, FRONT_SLOT_EMPTY, FRONT_SLOT_FAILED };

struct ControlsFront {
    void (*open_menu)(void);            // the main menu; returns once it is left
    FrontSlotLoad (*load_slot)(void);   // the selected save slot
    bool (*save_slot)(void);            // true when saved
    void (*set_game)(const char *name); // "" after a reset: back to "default"
    void (*ask_quit)(void);             // Ctrl+Q: the exit's confirmation; returns when refused
};
void kbd_set_front(const ControlsFront *front);

// ---- Per-frame dispatch and command keys (dispatch.cpp) -----------------

constexpr uint32_t KBD_STARTUP_WAIT_US = 800000;

// The controls' emulated time: every input step is one emulated frame,
// and the virtual keyboard's holds and gaps and the typed commands' keys
// are counted in these frames rather than on the clock, so a command or
// a pick types the same keys at any speed, limiter off included.
extern uint32_t kbd_frame_count;        // input steps run so far

void kbd_frame_step(void);
// Play begins at once, without the main menu the start opens by itself
// (a file named on the command line is already in).
void kbd_skip_startup_menu(void);
// During play host events go to `sink` first (desk_event on the desktop);
// null: all of them are buttons, as on the handheld.
void kbd_set_play_sink(bool (*sink)(const HostEvent &event));
void kbd_run_command(int key);

// ---- Virtual keyboard (vkbd.cpp, vkbd_skin.cpp) ---------------------------

// The layout and image files are plain tables in base/vkbd_layout.h; the
// key a character types comes from the machine (to7_char_key).
constexpr int VKBD_MAX_SKINS = 128;

// Select results other than a character code (3 and up).
enum { VKBD_NOTHING = 0, VKBD_SELECT = 1, VKBD_START = 2 };


// Selection state, shared by play, the mapping menu and the file browser.
extern int32_t vkbd_page;               // 0 letters, 1 numbers
extern int32_t vkbd_shift;              // RTRIGGER held at the last selection
extern int32_t vkbd_cursor_x, vkbd_cursor_y;
extern uint32_t vkbd_prev_buttons;

// Skin state.
extern char *vkbd_skin_names[VKBD_MAX_SKINS];   // sorted, each ending in '/'
extern int32_t vkbd_skin_max;           // number of names minus one
extern int32_t vkbd_skin_index;         // chosen skin, -1 before the first load

// Play state. A picked key is held VKBD_HOLD_FRAMES (300 ms at 50 fps);
// the buttons are sampled every VKBD_GAP_FRAMES (a little over 150 ms)
// while no key is held, and presses quicker than that wait their turn.
constexpr uint32_t VKBD_HOLD_FRAMES = 15;
constexpr uint32_t VKBD_GAP_FRAMES = 8;
extern bool vkbd_active;
extern bool vkbd_key_down;
extern uint32_t kbd_key_timer_frame;    // frame of the last keyboard or typing action

// The polled buttons in; a character code (3 and up, or 0 for a blank
// position) when a face button picked one, VKBD_SELECT, VKBD_START or
// VKBD_NOTHING. A new action needs every button but the d-pad and
// RTRIGGER up at the previous call.
int  vkbd_select(uint32_t buttons);
// Marks `buttons` as already seen, so a button held while a keyboard
// appears (the START that opened it) does not act at once.
void vkbd_hold_buttons(uint32_t buttons);
void vkbd_draw(void);                   // the caller flips
// Keeps the screen, puts the keyboard at its bottom-right corner and
// installs the frame overlay that shows it in play and the L/R shifts.
void vkbd_set_screen(SDL_Surface *screen);
void vkbd_set_offset(int dx, int dy);   // from the bottom-right placement
// Loads the chosen skin ("default/" at first, or the next one that loads)
// unless one is loaded; true when one is. Only skins with all twelve
// images are listed. Without any skin that loads, false with
// vkbd_skin_error saying why (the program cannot start without one).
bool vkbd_load_skin(void);
const char *vkbd_skin_error(void);
// Loads vkbd_skin_index in place of the skin in use; false, with that
// skin and its index kept, when the new one does not load.
bool vkbd_reload_skin(void);
void vkbd_play_step(void);

// ---- Desktop input in play (desktop.cpp) -----------------------------------

// A key stays down this many emulated frames, and the next press waits
// this many after a release: the machine's pacing of typed keys.
constexpr uint32_t DESK_HOLD_FRAMES = TO7_KEY_HOLD_FRAMES;
constexpr uint32_t DESK_GAP_FRAMES = TO7_KEY_GAP_FRAMES;

// The TO7/70 key a desktop key types: by position for the keys without a
// character (HostKey), else by the character the host's layout produced
// (letters of either case press the letter); -1 when the TO7/70 has none.
int  desk_key_for(int32_t host_key, int32_t unicode);
// Takes a host event during play: typing (keyboard mode), F1 mode
// switch, F3 / Pause, F4 held, F11, F12 and the mouse as the light pen.
// False for what stays handheld buttons (all keys in joystick mode,
// Escape in both, the gamepad).
bool desk_event(const HostEvent &event);
// Once a pass of the loop: `emulated` when a frame ran; applies the key
// changes that are due.
void desk_frame(bool emulated);
void desk_forget_keys(void);            // the machine's keys were all released
void desk_set_paused(bool paused);
void desk_fast_forward_buttons(bool held);
bool desk_paused(void);
bool desk_fast_forward(void);
bool desk_joystick_mode(void);
void desk_restart(void);                // program-start state (tests)

// ---- Typed start commands (runtxt.cpp, autotype.cpp) --------------------

constexpr int AUTOTYPE_MAX = 128;
// Each typed key is held this many frames and followed by as many more
// (a little over 100 ms each at 50 fps): long enough for the ROM's
// keyboard scan, short enough that a command types in a few seconds.
constexpr uint32_t AUTOTYPE_HOLD_FRAMES = 6;

// Values of the main menu's "Command" item.
enum { COMMAND_RUN, COMMAND_LOAD, COMMAND_LOADM, COMMAND_DIR, COMMAND_COUNT };

extern bool autotype_active;

bool runtxt_load(void);                 // false when the shipped "run.txt" cannot be read
const char *runtxt_lookup(const char *game);    // nullptr when none
// The text the "Command" item types for `command`, or nullptr when it
// types nothing (DIR without a disk).
const char *autotype_command_text(int command);
void autotype_start(const char *text);
// The same once `frames` input steps have gone by: after a reset the
// monitor needs about a second (AUTOTYPE_START_DELAY_FRAMES) before it
// reads keys. The buttons wait with the typing.
constexpr uint32_t AUTOTYPE_START_DELAY_FRAMES = 50;
void autotype_start_after(const char *text, uint32_t frames);
void autotype_step(void);
