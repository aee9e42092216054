// libretro core, private half: what the core's four modules share. The
// entry points (core.cpp) call the options (core_options.cpp), the input
// (core_input.cpp) and the media (core_media.cpp); all of them drive the
// one machine of machine/to7.h, exactly as the desktop program's frame
// loop does, with the front-end's callbacks in place of SDL.
#pragma once

#include <libretro-common/libretro.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- Front-end callbacks (core.cpp) --------------------------------------

extern retro_environment_t core_environ;
extern retro_input_poll_t core_input_poll;
extern retro_input_state_t core_input_state;

// A line for the front-end's log (its log interface; standard error when
// it offers none), printf-style, the line end added: how the core says
// what failed where the entry point that failed has no way to.
void core_log(retro_log_level level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// ---- Options (core_options.cpp) ------------------------------------------

enum CoreRomSet { CORE_ROMS_AUTO, CORE_ROMS_BUILT_IN };
enum CorePadMode { CORE_PAD_JOYSTICK, CORE_PAD_CURSOR };

// The buttons a core option can give a TO7/70 key, in option order.
enum CoreButton {
    CORE_BUTTON_A, CORE_BUTTON_B, CORE_BUTTON_X, CORE_BUTTON_Y,
    CORE_BUTTON_L, CORE_BUTTON_R, CORE_BUTTON_SELECT, CORE_BUTTON_START,
    CORE_BUTTON_COUNT,
};

struct CoreOptions {
    int frames_per_run;                    // 1: the machine's speed
    CorePadMode pad_mode;
    CoreRomSet rom_set;
    bool media_writable;                   // disks and tapes written when the ROM asks
    bool basic_plugged;                    // a BASIC cartridge under tapes and disks
    int button_keys[CORE_BUTTON_COUNT];    // TO7/70 key index, -1 none
};

extern CoreOptions core_options;

void core_options_declare(void);           // hands the option table to the front-end
void core_options_read(void);              // takes the front-end's current values

// ---- Input (core_input.cpp) ----------------------------------------------

void core_input_describe(void);            // names the joypad inputs for the front-end
void core_input_reset(void);               // nothing held, nothing being typed
void core_input_frame(void);               // polls and applies one frame's input
// Types `text` key by key, from `start_frame` machine frames on ('\n' is
// the key that ends a line); core_type_step runs before every frame.
void core_type_text(const char *text, int start_frame);
void core_type_step(void);
void RETRO_CALLCONV core_keyboard_event(bool down, unsigned keycode, uint32_t character,
                                        uint16_t modifiers);

// ---- Media (core_media.cpp) ----------------------------------------------

// Loads the ROM set the options ask for: the front-end's system directory
// first ("to770.rom", "cd90-640.rom"), the built-in images otherwise; the
// BASIC cartridge goes in with the content.
bool core_load_roms(void);
// Inserts the content by its kind and starts it as the desktop program's
// Load items do, queueing its start command for typing.
bool core_start_content(const char *path);
void core_media_restart(void);             // cold reset, the content started again
void core_media_reset(void);               // forgets the content and the image list
void core_declare_disk_control(void);

// The running game, kept across the load of another that may fail: the
// machine state, the content and its image list, and the media in the
// drives and the deck with the tape's place. Brought back over freshly
// loaded ROMs; false when it cannot be.
struct CoreKeptGame {
    std::vector<uint8_t> state;            // the machine, as retro_serialize takes it
    std::string content_path;
    int content_kind;                      // core_media.cpp's own kind of content
    std::vector<std::string> image_paths;
    unsigned image_index;
    bool ejected;
    std::string tape;                      // what the deck and drives 0-3 hold
    long tape_at;
    std::string disks[4];
};
std::unique_ptr<CoreKeptGame> core_keep_game(void);
bool core_bring_back_game(const CoreKeptGame &kept);

// The free ROMs built into the core (<core>_roms.cpp, generated).
extern const uint8_t CORE_SYSTEM_ROM[];
extern const size_t CORE_SYSTEM_ROM_SIZE;
extern const uint8_t CORE_DISK_ROM[];
extern const size_t CORE_DISK_ROM_SIZE;
extern const uint8_t CORE_BASIC[];         // the free BASIC, the tapes'; size 0 when built without
extern const size_t CORE_BASIC_SIZE;
extern const uint8_t CORE_BASIC128[];      // the free BASIC, the disks'; size 0 alike
extern const size_t CORE_BASIC128_SIZE;
