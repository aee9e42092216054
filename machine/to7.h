// TO7/70 machine: the whole interface of the machine/ library.
//
// Everything behind the processor's bus: memory and banking, the ROM
// images and their trapped services, the MC6846 and the two MC6821 PIAs,
// the picture, keyboard, joysticks and light pen, sound, cassette and disk
// drives, the character-to-key table of typed text, machine-state files
// and the machine's error messages. No SDL
// here: the screen's pixel format reaches the palette through a small seam
// (to7_set_rgb_mapper), RGB565 when nobody sets one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/mc6809.h"

// ---- Frame geometry ----------------------------------------------------

constexpr int TO7_CYCLES_PER_LINE = 64;    // 12 + 40 + 12
constexpr int TO7_LINES_PER_FRAME = 312;   // 56 + 200 + 56
constexpr int TO7_CYCLES_PER_FRAME = TO7_CYCLES_PER_LINE * TO7_LINES_PER_FRAME;  // 19968

// The absolute cycle target of the frame loop: set to 0 with the memory,
// never reset, advanced by exactly TO7_CYCLES_PER_FRAME per frame.
extern uint64_t frame_target;

// Runs the processor through one frame, raising the gate array's line bit
// in the middle slice of every line and its frame bit during the picture.
void to7_run_frame(void);

// A frame in parts, for a debugger that stops the processor inside one:
// the open frame (a new one when none is) runs to its end or until the
// processor stops early, or for a number of instructions; each returns
// true when that ended the frame. to7_run_frame is one part with no stop.
bool to7_run_frame_part(void);
bool to7_run_frame_steps(uint32_t steps);
bool to7_frame_open(void);

// ---- Memory, ROMs, cartridge, resets -----------------------------------
// Every loader and writer of the machine answers true on success and
// false on failure, with the reason in to7_error_text (French, as the
// machine's own messages are); a failure leaves the machine as it was.

constexpr int TO7_ROMS_WITH_DISK = 5;      // "cd90-640.rom" and "to770.rom"
constexpr int TO7_ROMS_WITHOUT_DISK = 4;   // "to770.rom" only

bool to7_load_roms(int romset);
void to7_free_memory(void);
bool to7_load_cartridge(const char *path);
void to7_cold_reset(void);
void to7_soft_reset(void);

// ---- Video ---------------------------------------------------------------

constexpr int TO7_SCREEN_W = 320;
constexpr int TO7_SCREEN_H = 200;

// 320 x 200 pixels in the screen's own format, row after row.
extern uint16_t to7_frame_buffer[TO7_SCREEN_W * TO7_SCREEN_H];
extern uint16_t to7_palette[16];
extern const int32_t TO7_COLOR_TABLE[16];
extern const int32_t TO7_INTENSITY[16];

// Maps 8-bit red, green, blue to a screen pixel value. The host sets its
// own before to7_build_palette; without one (or after a null) the machine
// uses RGB565.
typedef uint16_t (*To7RgbMapper)(uint8_t r, uint8_t g, uint8_t b);
void to7_set_rgb_mapper(To7RgbMapper mapper);
void to7_build_palette(void);
void to7_draw_byte(int offset, int form, int colour);
// Which rows of the frame buffer were written since the presenter last
// cleared them (non-zero: changed): every drawn byte marks its row, and
// whatever rewrites the buffer wholesale (a state load) marks them all,
// so a presenter can copy just those. Whoever writes the frame buffer
// other than through to7_draw_byte marks the rows it wrote.
extern uint8_t to7_rows_changed[TO7_SCREEN_H];
void to7_mark_all_rows_changed(void);
// The picture as 320 x 200 RGBA pixels (4 bytes each: red, green, blue,
// 255), in the colours' own 8-bit levels, for front-ends that draw RGBA
// (a browser's canvas). Reads to7_frame_buffer through the palette.
void to7_frame_rgba(uint8_t *into);

// ---- Keyboard, joysticks, light pen ------------------------------------

constexpr int TO7_KEY_COUNT = 81;          // 0-75 keys, 76-79 joystick, 80 fire

struct To7KeyEntry { int32_t row; int32_t mask; };   // row -1: no matrix position
extern const To7KeyEntry TO7_KEY_TABLE[TO7_KEY_COUNT];
extern int32_t kbd_rows[8];                // active low; row 7 bit 0 is SHIFT
extern int32_t joystick_player;            // 0 or 1: which joystick 76-80 drive

void to7_key_event(int index, int pressed);
// The light pen: where it points in the 320 x 200 picture, or off it
// (the ROM's pen read then answers "no pen"), and its switch (bit 1 of
// the MC6846 port, set while pressed). Kept out of machine states.
void to7_set_lightpen(int x, int y, bool on_picture);
void to7_set_lightpen_button(bool pressed);
void to7_release_all_inputs(void);

// Which key types a character of text (char_keys.cpp): ASCII capitals,
// digits, symbols and space, and codes 0x03-0x0F for the control keys
// (base/char_codes.h). The four cursor keys close the table with no
// character. Used by everything that types into the machine.
constexpr int TO7_CHAR_KEY_COUNT = 76;
struct To7CharKey { int32_t code; int32_t key; };   // code -1: no character
extern const To7CharKey TO7_CHAR_KEYS[TO7_CHAR_KEY_COUNT];
int to7_char_key(int code);                // key index 0-75, or -1 when none types it

// Paced key changes (key_pacing.cpp), for front-ends whose keys come
// faster than the ROM's scan takes them: queued changes reach
// to7_key_event in order, each key held TO7_KEY_HOLD_FRAMES emulated
// frames and each press TO7_KEY_GAP_FRAMES after the release before it
// (the ROM accepts a key seen on two scans, one a frame).
constexpr uint32_t TO7_KEY_HOLD_FRAMES = 3;
constexpr uint32_t TO7_KEY_GAP_FRAMES = 2;
void to7_keys_queue(int key, bool pressed); // dropped past 64 waiting changes
void to7_keys_apply(void);                 // the changes that are due now
void to7_keys_next_frame(void);            // one emulated frame has passed
void to7_keys_drop(void);                  // the changes not yet applied are forgotten
void to7_keys_restart(void);               // nothing queued, nothing waited for

// ---- Sound ---------------------------------------------------------------

constexpr int TO7_SOUND_RATE = 22050;
constexpr int TO7_SOUND_BUFFER_SIZE = 512;
constexpr int TO7_SOUND_FRAME_SAMPLES = TO7_SOUND_RATE / 50;   // 441 levels a frame

extern uint8_t to7_sound_buffer[TO7_SOUND_BUFFER_SIZE];
extern int32_t to7_sound_index;
extern int32_t to7_sound_level;
void to7_sound_sample(uint64_t cycle, int level);

// Takes the frame's sound, for every front-end after each frame (shown or
// skipped): the time after the last change holds the level then in force,
// as the machine's output does, and the buffer starts the next frame
// empty. The TO7_SOUND_FRAME_SAMPLES levels returned (each the high byte
// of a signed sample) stay valid until the machine runs again.
const uint8_t *to7_sound_take_frame(void);

// ---- Cassette and disks --------------------------------------------------

constexpr int MEDIA_READ_ONLY = 2;
constexpr int MEDIA_READ_WRITE = 3;

bool to7_cassette_load(const char *path);
void to7_cassette_seek(int counter);
int  to7_cassette_counter(void);
bool to7_disk_load(int drive, const char *path);
// The tape's byte position (0 without a tape), and putting the tape there
// when that lies within it, else at its start (false).
long to7_cassette_position(void);
bool to7_cassette_place(uint64_t position);

// ---- Snapshots -----------------------------------------------------------

bool to7_save_snapshot(const char *path);
bool to7_load_snapshot(const char *path);

// ---- Error messages ------------------------------------------------------

enum {
    TO7_ERR_MULTIPLE_INIT = 0,
    TO7_ERR_ALLOC = 1,
    TO7_ERR_NOT_FOUND = 2,
    TO7_ERR_OPEN = 3,
    TO7_ERR_BAD_FORMAT = 4,
    TO7_ERR_UNSUPPORTED = 5,
    TO7_ERR_COUNT = 6,
};

extern char to7_error_text[128];
bool to7_error(int code, const char *name);      // returns false
void to7_set_error_table(const char *const *table);  // null: the built-in texts

// ---- Media: zipped images and writing ------------------------------------
// to7_cassette_load and to7_disk_load also take a ".zip" holding exactly
// one tape or disk image (machine/zip_image.h): the image is read into
// memory and served from there, always read-only. A disk image is a SAP
// image of 40 or 80 tracks or a raw .fd image of 40 or 80 tracks, named by
// its extension and size together; anything else is refused with error 4.
// Inserting a disk never resets the machine: a running program finds the
// new disk at its next sector access.

// A ".zip" holding one machine state; the machine is untouched on failure.
bool to7_load_snapshot_zip(const char *path);

// Off (the default): nothing is ever opened for writing, and every write
// and format request of the ROM answers write-protected. On: disk and tape
// files inserted, and those already in place, are written when the ROM
// asks, each write all or nothing. Takes effect at once.
void to7_set_media_writable(int writable);
int  to7_media_writable(void);

// What was inserted, as given to the loader (a zip's own path for a zipped
// image): "" for an empty drive or deck, or a drive number outside 0-3.
const char *to7_disk_inserted(int drive);
const char *to7_cassette_inserted(void);

// ---- Snapshots in memory -------------------------------------------------
// The content of a state file, uncompressed, in a caller's buffer: checked
// as a file is, so a refused buffer leaves the machine untouched.

size_t to7_snapshot_size(void);            // bytes of the current state; 0 without ROMs
bool to7_save_snapshot_memory(uint8_t *into, size_t size);       // false when short
bool to7_load_snapshot_memory(const uint8_t *from, size_t size);

// ---- Media named by machine states ----------------------------------------
// A state file's media record names its tape and disks by path, and a
// state may come from anywhere, so it must never make the machine write
// where the user keeps no media: a medium it names inside `home`'s k7/ or
// disk/ folder (or below; links followed) goes back as it was inserted,
// one named anywhere else goes back read-only whatever "Write to media"
// says, and one that is not a regular file stays out. Without a home
// (null or "", the default) every medium goes back read-only.
void to7_set_media_home(const char *home);
// A front-end that manages the media itself (the libretro core) has the
// records of state files ignored too; states in memory never put media
// back, whatever they carry.
void to7_set_state_media_ignored(int ignored);
// What the last state load did with its record: media put back, of them
// read-only for lying outside the media folders, and media left out.
struct To7StateMedia { int restored, read_only, left_out; };
To7StateMedia to7_state_media_result(void);

// ---- ROM images from memory, light pen, one drive emptied ---------------

// As to7_load_roms, from images the caller holds (a null disk image: the
// set without the disk ROM); short images are zero-filled as short files.
bool to7_load_roms_from_memory(const uint8_t *disk_rom, size_t disk_size,
                               const uint8_t *system_rom, size_t system_size);
// Where the ROM's pen service finds the pen: x 0-319, y 0-199, clamped.
void to7_set_lightpen(int x, int y);
// Empties one drive; the ROM then finds no disk in it.
void to7_disk_eject(int drive);

// ---- A debugger's view of memory -------------------------------------------
// What the processor sees, without the side effects of its bus: a peek
// of 0xE7C0-0xE7FF gives the ROM byte under the registers (the registers
// are read through the bus, to7_bus). Banked RAM is also reached by bank
// (0: video memory, 1: 0x6000-0x9FFF, 2-7: switched in at 0xA000-0xDFFF),
// TO7_DEBUG_BANK_SIZE bytes each.
constexpr int TO7_DEBUG_BANKS = 8;
constexpr int TO7_DEBUG_BANK_SIZE = 16384;
int32_t to7_peek(int32_t address);
// The bank mapped at an address (video memory: bank 0), -1 outside RAM.
int to7_bank_at(int32_t address);
// A bank's bytes, null for a bank number outside 0-7 or before the ROMs.
// The eight banks lie in one block of TO7_DEBUG_BANKS x TO7_DEBUG_BANK_SIZE
// bytes, bank 0 first: to7_ram_bank(0) is the whole RAM.
uint8_t *to7_ram_bank(int bank);
// The bus the machine gave the processor, for a debugger to wrap.
const Mc6809Bus *to7_bus(void);
// Pages (bit n: 0xn000-0xnFFF) whose reads or writes must reach the bus
// (to7_bus or a wrapper of it) rather than the processor's direct pages:
// a debugger's watched pages. 0 and 0: the machine's own choice.
void to7_set_bus_pages(uint16_t reads, uint16_t writes);

// ---- Media from bytes ----------------------------------------------------
// The loaders above, from a medium's bytes held by the caller (a file a
// web page was given) instead of a path; the bytes are copied, or only
// read, and need live only for the call. `name` gives the kind by its
// extension as a path would (".zip": the one image of the kind inside)
// and is what to7_cassette_inserted or to7_disk_inserted then answer.
// Tapes and disks from bytes are held in memory and never written, as
// zipped ones are. A refused buffer leaves the machine, its media and its
// state as they were, with to7_error_text set. The path loaders of
// cartridges and zipped states read the file and call these.

bool to7_cassette_load_bytes(const char *name, const uint8_t *bytes, size_t size);
bool to7_disk_load_bytes(int drive, const char *name, const uint8_t *bytes, size_t size);
bool to7_load_cartridge_bytes(const uint8_t *bytes, size_t size);
// A state file's bytes (the gzip stream), inflated in memory.
bool to7_load_snapshot_bytes(const uint8_t *bytes, size_t size);
// The bytes of a ".zip" holding one machine state.
bool to7_load_snapshot_zip_bytes(const uint8_t *bytes, size_t size);
