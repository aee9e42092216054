// Web session: the TO7/70 as a web page drives it, on the machine's API
// alone. Owns the start of the machine, the content and how it starts
// (as the desktop's command line starts a file), the paced keys of the
// PC keyboard, the typed start command, machine states and the media the
// machine may write. Called by the page's JavaScript through the exports
// of the wasm build (web/page/to7.js), and natively by the reference
// runner (web/reference.cpp) that the browser test compares frames with.
//
// Plain C names, so the wasm exports them as they are; no browser API
// here: the page does the canvas, the sound, the files and IndexedDB.
#pragma once

#include <cstdint>

extern "C" {

// Loads the ROMs from rom_dir ("to770.rom", "cd90-640.rom") and makes
// work_dir/media the folder the page's tapes and disks are put in, so the
// machine can write them; 1 on success, 0 with web_error set.
int web_init(const char *rom_dir, const char *work_dir);
const char *web_error(void);

// Puts a file in the machine by its kind (.k7, .sap, .fd, .zip, .m7,
// .rom, .stz) and starts it: a tape or disk with a cold reset and the
// start command typed once the monitor is up, a cartridge cold, a state
// from a cold-reset machine. 0 on success; on failure nothing changed.
int web_open(const char *name, const uint8_t *bytes, int size);
// The path of the tape or disk file the machine may write ("" for none).
const char *web_media_path(void);
// A cold reset with the content started again.
void web_reset(void);

// One machine frame: the paced keys and the typed command, then the
// frame. Its 441 sound levels (each the high byte of a signed sample)
// stay valid until the next frame.
const uint8_t *web_run_frame(void);
// The picture as 320 x 200 RGBA, valid until the next call.
const uint8_t *web_picture(void);
// FNV-1a of the machine's RGB565 frame buffer: the same number from the
// wasm and the native build when they ran the same frames.
uint32_t web_frame_hash(void);

// Keys: a TO7/70 key index pressed or let go, paced as the desktop paces
// its keyboard; the key a character types (either case of a letter), or
// -1; joystick 0 (76-80) as it is, unpaced; the light pen.
void web_key(int key, int pressed);
int  web_char_key(int unicode);
void web_joystick(int key, int pressed);
void web_pen(int x, int y, int on_picture, int pressed);
void web_release_all(void);

// "Write to media", off by default.
void web_set_writable(int writable);

// States: the machine's state as a state file's bytes (.stz, gzip),
// whose size is returned (0 on failure) and which web_state_bytes holds
// until the next save; loaded as any .stz by web_open.
int web_save_state(void);
const uint8_t *web_state_bytes(void);

}
