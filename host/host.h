// Host platform services: the whole interface of the host/ library apart
// from the seam (platform.h) and device control (device.h).
//
// The handheld's 320 x 240 16-bit screen and the presentation of each
// TO7/70 frame, the built-in 6 x 10 font and the few drawing primitives
// every menu uses, the audio output fed by the machine's sound buffer, and
// PNG reading and writing. SDL stays behind this header: callers see
// SDL_Surface only as an opaque pointer, so the controls and menus compile
// without SDL's headers. What a frame shows besides the picture (fps,
// shift indicators) come from the Settings record of base/, the fps
// from the pacing that measures it (host_show_fps);
// the keyboard overlay and the splash's input come from the caller. No
// header of the layers above is read here.
#pragma once

#include <cstdint>

#include "base/settings.h"
#include "base/version.h"

struct SDL_Surface;

// ---- Screen --------------------------------------------------------------

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;
constexpr int FRAME_TOP = 20;           // the picture fills rows 20 to 219
constexpr int THUMB_W = 160;
constexpr int THUMB_H = 100;
constexpr const char *const HOST_VERSION_TEXT = TO7_VERSION;   // base/version.h

extern SDL_Surface *HostScreen;                     // 320 x 240, 16 bpp, software
extern SDL_Surface *slot_thumbs[SLOT_COUNT];        // 160 x 100, the screen's format
extern SDL_Surface *empty_thumb;                    // "./thumb.png", or none
extern SDL_Surface *text_backdrop;                  // last whole-screen background, or none
extern int screenshot_countdown;                    // presented frames until a screenshot

// Sets up SDL, the screen, the splash and the thumbnails; false when the
// screen cannot be had (SDL's error text says why). The virtual keyboard's
// skin is not loaded here: the controls layer sits above the host, so the
// program start loads it and hands it the screen right after this call.
// The splash drains the input queue through `splash_skip` (one poll per
// call, true when the user asks to go on; null: no draining): the button
// reader sits above the host, so the caller hands it in.
bool host_video_init(bool (*splash_skip)(void));
void host_show_splash(bool (*skip_pressed)(void));

// ---- Window (desktop) --------------------------------------------------

// The desktop window shows the 320 x 240 screen scaled by a whole factor;
// the handheld build keeps the display at 320 x 240 and ignores these.
// The factors are the window scale setting's range and default.
constexpr int HOST_SCALE_MIN = setting_row(SETTING_WINDOW_SCALE).low;
constexpr int HOST_SCALE_MAX = setting_row(SETTING_WINDOW_SCALE).high;
constexpr int HOST_SCALE_DEFAULT = setting_row(SETTING_WINDOW_SCALE).on_desktop;
// Opens the window at `scale` (the largest that fits the desktop when it
// is too small), or fullscreen at the largest factor the desktop takes,
// centred on black. False, with the mode in force kept, when SDL refuses.
bool host_set_window(int scale, bool fullscreen);
bool host_window_fullscreen(void);
// A window pixel as a screen pixel; false outside the scaled screen.
bool host_window_to_screen(int wx, int wy, int *sx, int *sy);

// What the controls layer draws over each presented frame, without the
// host depending on it. Either function may be null.
struct HostFrameOverlay {
    void (*draw_keyboard)(void);            // draws the virtual keyboard when it is up
    void (*shift_state)(bool *l, bool *r);  // the L and R mapping shifts held
};
void host_set_frame_overlay(const HostFrameOverlay *overlay);

// A short message over the picture (never in the machine's picture
// memory): for HOST_MESSAGE_MS, or until replaced when held; "" removes it.
constexpr uint32_t HOST_MESSAGE_MS = 1500;
void host_show_message(const char *text);
void host_show_message_held(const char *text);
const char *host_message_text(void);   // what is shown now, "" for nothing

// Copies the frame into rows 20 to 219, draws the overlays and the
// message, flips and counts down a pending screenshot.
void host_present_frame(void);
// The frames per second the fps overlay shows, as the pacing measured.
void host_show_fps(int fps);
int  host_fps_shown(void);
// A line of red text at the top of the screen over the next `frames`
// presented frames, then blanked: how play reports a failure.
void host_show_notice(const char *text, int frames);
void host_flip(void);
// Tells the presentation that rows y to y + h - 1 of the screen were
// drawn over, so that the next frame copies the picture back there and
// the window shows them again. Every drawing call of the host does it;
// code that writes pixels through host_pixel_at during play (outside a
// menu, which ends with a flip) calls it too.
void host_rows_drawn(int y, int h);
void host_fill_screen(uint16_t colour);
// Black fill and flip, twice: both buffers of a double-buffered display.
void host_clear_screen(void);
uint16_t host_map_rgb(uint8_t r, uint8_t g, uint8_t b);
uint16_t *host_pixel_at(int x, int y);
void host_blit_at(int x, int y, SDL_Surface *surface);
// Copies the w x h area at (sx, sy) of the surface to (dx, dy) on screen.
void host_blit_region(SDL_Surface *surface, int sx, int sy, int w, int h, int dx, int dy);
void host_free_image(SDL_Surface *surface);
void host_draw_menu_background(void);
void host_draw_help_background(void);
// Drops every loaded background image, so the next background call loads
// again (tests, and nothing else: images stay for the whole run).
void host_forget_images(void);

// ---- Text and boxes ------------------------------------------------------

constexpr int FONT_W = 6;
constexpr int FONT_H = 10;

struct HostFont {
    const uint8_t *glyphs;      // 256 glyphs of `height` row bytes, bit width-1 leftmost
    int width;
    int height;
};
extern const HostFont FONT_6X10;
void host_select_font(const HostFont *font);

// The cell pixels around each glyph: repainted from text_backdrop (black
// without one), set to `background`, or left alone.
void host_draw_text(int x, int y, const char *text, uint16_t colour);
void host_draw_text_opaque(int x, int y, const char *text, uint16_t colour, uint16_t background);
void host_draw_text_glyphs(int x, int y, const char *text, uint16_t colour);
// Fills (w + 1) x (h + 1) pixels: both end columns and rows included.
void host_fill_box(int x, int y, int w, int h, uint16_t colour);
// Makes `text` exactly `width` characters: spaces added, or cut.
// REQUIRES: the buffer holds width + 1 bytes.
char *host_pad_text(char *text, int width);

// ---- Audio ---------------------------------------------------------------
//
// Every emulated frame's sound levels, held level included, go into a
// ring of device samples that the SDL callback drains: no sample is
// dropped or played twice while the machine keeps pace with the device.
// The ring starts playing once it holds one device request plus one
// frame, so the frame loop's 20 ms rhythm and the device's own rhythm
// never starve each other; past twice that it drops its oldest samples.
// When it runs dry, or while muted or with sound off, the output holds
// its last level and fades to silence, and fades in again on resuming.

// The 44,100 Hz stereo format: asked of SDL when the device takes
// neither the machine's format nor one of its own that the output
// converts to (SDL then converts), and the format of the tests.
constexpr int HOST_AUDIO_RATE = 44100;
constexpr int HOST_AUDIO_REQUEST_FRAMES = 1024;         // sample frames per request
constexpr int HOST_AUDIO_REQUEST_BYTES = HOST_AUDIO_REQUEST_FRAMES * 4;

// The device format the output feeds: signed 16-bit samples in host byte
// order, `channels` (1 or 2) interleaved, `request_frames` per callback.
struct HostAudioDevice {
    int rate;
    int channels;
    int request_frames;
};

// Asked of the device first: the machine's own 22,050 Hz mono, each level
// one sample as it is (half the samples of 44,100 Hz stereo, nothing to
// resample), in requests of 512 frames, the 23 ms of the stereo format's.
constexpr HostAudioDevice HOST_AUDIO_ASKED = { 22050, 1, 512 };

// Opens the device and starts playback. Without one it prints "Could not
// open audio: " and SDL's reason on standard error and returns false: the
// program then runs silent (the handheld build exits with status 1).
bool host_audio_open(void);
// Sets the conversion for `device` and empties the ring; false for a
// device outside 11,025 to 96,000 Hz, 1 or 2 channels, requests of 1 to
// 8192 frames. host_audio_open calls it with what SDL gave;
// tests call it to drive the callback themselves.
bool host_audio_use_device(const HostAudioDevice &device);
// Takes the machine's sound buffer after a frame (empties it) and queues
// it, resampled to the device's rate, for the callback.
void host_audio_convert_frame(void);
// The device format the conversion feeds (what the program asks for
// until a device is set).
HostAudioDevice host_audio_device(void);
void host_audio_callback(void *userdata, uint8_t *stream, int length);
void host_audio_mute(void);
void host_audio_unmute(void);
bool host_audio_muted(void);           // the menus have the sound off
// The device samples the last frame gave (frames of `channels` samples),
// and how many sample frames wait in the ring (tests and benchmarks).
const int16_t *host_audio_last_frame(int *frames);
int host_audio_queued_frames(void);

// ---- PNG -----------------------------------------------------------------

// A new surface, or nullptr when the file is missing or unreadable.
SDL_Surface *image_load(const char *path);
// Reads into the top-left corner of a 16-bit surface; false, with the
// surface untouched, for a missing, damaged or too large image.
bool image_read_png(SDL_Surface *surface, const char *path);
// Writes a 16-bit surface as 8-bit RGB into a temporary file beside
// `path`, renamed over it only once complete; false on any failure, with
// the old file left as it was.
bool image_write_png(SDL_Surface *surface, const char *path);
// Saves the screen as scr/screenshot_N.png, N past the highest number in
// scr/ (made when missing); false on failure, which is also shown over
// the next frames of play with its reason.
bool image_save_screenshot(void);
// The number the next screenshot takes, kept in settings.screenshot_number.
int  image_screenshot_number(void);
bool image_save_thumbnail(SDL_Surface *surface, const char *path);
