// Screen: SDL video set-up, the splash, the presentation of each TO7/70
// frame with its overlays, and the whole-screen operations the menus
// build on. Called by the program start and frame loop (app/), by every
// menu, and by the virtual keyboard through the blit helpers.
//
// Everything draws into HostScreen, 320 x 240 at 16 bits. On the handheld
// that is the display itself. On the desktop it is an off-screen canvas
// and the window is a surface in the display's own format: each flip
// scales the canvas into it by a whole factor through a colour table, so
// SDL has nothing left to convert, and menus, overlays and the virtual
// keyboard grow with the picture.
#include "host/device.h"
#include "host/host.h"

#include "host/platform.h"
#include "machine/to7.h"
#include "base/settings.h"
#include "base/program_dir.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstring>

SDL_Surface *HostScreen;
SDL_Surface *slot_thumbs[SLOT_COUNT];
SDL_Surface *empty_thumb;
SDL_Surface *text_backdrop;
int screenshot_countdown;

static SDL_Surface *splash_image;
static SDL_Surface *background_image;
static SDL_Surface *help_image;
static bool background_tried;           // background.png gets one attempt only
static const HostFrameOverlay *frame_overlay;

// ---- The desktop window ----------------------------------------------------

struct HostWindow {
    SDL_Surface *surface;       // the display; HostScreen itself on the handheld
    int scale;                  // whole factor in use
    bool fullscreen;
    int left, top;              // where the scaled canvas starts in the window
    int desktop_w, desktop_h;   // 0 when the driver does not say
    int bpp;                    // asked of SDL: 0, the display's own, or 16 below that
    uint32_t colour[65536];     // canvas pixel -> window pixel
};

static HostWindow window;

// What each screen row holds, so that a frame copies and scales only the
// rows that changed. `row_is_picture`: the row of the picture band holds
// the frame buffer's row as last copied (nothing else drew over it since:
// an overlay, a menu, a fill). `row_is_scaled`: the window holds the row
// as it is now. Both start clear, so the first frame copies and scales
// every row. Every drawing call of the host clears the rows it covers; a
// flip outside the frame's presentation (a menu's screen, drawn in any
// way, pixel writes included) clears them all.
static uint8_t row_is_picture[SCREEN_H];
static uint8_t row_is_scaled[SCREEN_H];

static void rows_all_drawn(void)
{
    memset(row_is_picture, 0, sizeof row_is_picture);
    memset(row_is_scaled, 0, sizeof row_is_scaled);
}

void host_rows_drawn(int y, int h)
{
    int y0 = y < 0 ? 0 : y;
    int y1 = y + h > SCREEN_H ? SCREEN_H : y + h;
    for (int r = y0; r < y1; r++)
        row_is_picture[r] = row_is_scaled[r] = 0;
}

#ifndef TO7_HANDHELD
// Room kept around a window for the desktop's own frame and panels.
constexpr int WINDOW_MARGIN = 48;

static int window_fitting_scale(int wanted, int room_w, int room_h)
{
    int scale = wanted < HOST_SCALE_MIN ? HOST_SCALE_MIN : wanted > HOST_SCALE_MAX ? HOST_SCALE_MAX : wanted;
    if (room_w <= 0 || room_h <= 0)
        return scale;
    while (scale > HOST_SCALE_MIN && (SCREEN_W * scale > room_w || SCREEN_H * scale > room_h))
        scale--;
    return scale;
}

// The canvas is 5-6-5; its components widen by shifting alone, as SDL's
// own conversion of a 16-bit window did, so colours look as they did.
static void window_build_colours(void)
{
    for (uint32_t p = 0; p < 65536; p++)
        window.colour[p] = SDL_MapRGB(window.surface->format, uint8_t(p >> 11 << 3),
                                      uint8_t((p >> 5 & 0x3F) << 2), uint8_t((p & 0x1F) << 3));
}

#endif

// One canvas row becomes `scale` window rows: the first is written pixel
// by pixel through the colour table, the others are copies of it.
template <typename Pixel, int SCALE>
static void window_scale_rows(void)
{
    SDL_Surface *to = window.surface;
    for (int y = 0; y < SCREEN_H; y++) {
        if (row_is_scaled[y])
            continue;
        const uint16_t *src = host_pixel_at(0, y);
        uint8_t *first = static_cast<uint8_t *>(to->pixels) + (window.top + y * SCALE) * to->pitch
                       + window.left * int(sizeof(Pixel));
        Pixel *d = reinterpret_cast<Pixel *>(first);
        for (int x = 0; x < SCREEN_W; x++) {
            Pixel c = Pixel(window.colour[src[x]]);
            for (int k = 0; k < SCALE; k++)
                d[k] = c;
            d += SCALE;
        }
        for (int k = 1; k < SCALE; k++)
            memcpy(first + k * to->pitch, first, size_t(SCREEN_W * SCALE) * sizeof(Pixel));
    }
}

// Three-byte pixels: any factor, byte by byte in the display's order.
static void window_scale_rows_24(void)
{
    SDL_Surface *to = window.surface;
    int scale = window.scale;
    for (int y = 0; y < SCREEN_H; y++) {
        if (row_is_scaled[y])
            continue;
        const uint16_t *src = host_pixel_at(0, y);
        uint8_t *first = static_cast<uint8_t *>(to->pixels) + (window.top + y * scale) * to->pitch
                       + window.left * 3;
        uint8_t *d = first;
        for (int x = 0; x < SCREEN_W; x++) {
            uint32_t c = window.colour[src[x]];
            for (int k = 0; k < scale; k++, d += 3) {
                d[0] = uint8_t(c); d[1] = uint8_t(c >> 8); d[2] = uint8_t(c >> 16);
            }
        }
        for (int k = 1; k < scale; k++)
            memcpy(first + k * to->pitch, first, size_t(SCREEN_W * scale * 3));
    }
}

template <typename Pixel>
static void window_scale_any(void)
{
    switch (window.scale) {
    case 1: window_scale_rows<Pixel, 1>(); break;
    case 2: window_scale_rows<Pixel, 2>(); break;
    case 3: window_scale_rows<Pixel, 3>(); break;
    default: window_scale_rows<Pixel, 4>(); break;
    }
}

// The screen itself is the display (the handheld): only the runs of
// rows that changed go to the display.
static void window_update_changed_rows(void)
{
    SDL_Rect runs[SCREEN_H / 2 + 1];
    int n = 0;
    for (int y = 0; y < SCREEN_H; y++) {
        if (row_is_scaled[y])
            continue;
        int end = y;
        while (end < SCREEN_H && !row_is_scaled[end])
            end++;
        runs[n++] = SDL_Rect{ 0, Sint16(y), Uint16(SCREEN_W), Uint16(end - y) };
        y = end;
    }
    if (n)
        SDL_UpdateRects(HostScreen, n, runs);
}

static void window_present(void)
{
    if (window.surface == HostScreen) {
        window_update_changed_rows();
    } else {
        switch (window.surface->format->BytesPerPixel) {
        case 2: window_scale_any<uint16_t>(); break;
        case 3: window_scale_rows_24(); break;
        case 4: window_scale_any<uint32_t>(); break;
        default: return;        // 8-bit displays are not offered a window
        }
        SDL_Flip(window.surface);
    }
    memset(row_is_scaled, 1, sizeof row_is_scaled);
}

bool host_set_window(int scale, bool fullscreen)
{
#ifdef TO7_HANDHELD
    (void)scale; (void)fullscreen;
    return true;
#else
    int room_w = fullscreen ? window.desktop_w : window.desktop_w - WINDOW_MARGIN;
    int room_h = fullscreen ? window.desktop_h : window.desktop_h - WINDOW_MARGIN;
    int use = window_fitting_scale(fullscreen ? HOST_SCALE_MAX : scale, room_w, room_h);
    bool known = window.desktop_w > 0 && window.desktop_h > 0;
    int w = fullscreen && known ? window.desktop_w : SCREEN_W * use;
    int h = fullscreen && known ? window.desktop_h : SCREEN_H * use;
    if (window.surface && use == window.scale && fullscreen == window.fullscreen)
        return true;
    SDL_Surface *surface = SDL_SetVideoMode(w, h, window.bpp, SDL_SWSURFACE | (fullscreen ? SDL_FULLSCREEN : 0));
    if (!surface || surface->format->BytesPerPixel < 2 || surface->format->BytesPerPixel > 4
        || surface->w < SCREEN_W * use
        || surface->h < SCREEN_H * use) {
        // The mode in force before stays; a refused fullscreen keeps the window.
        if (window.surface)
            SDL_SetVideoMode(SCREEN_W * window.scale, SCREEN_H * window.scale, window.bpp,
                             SDL_SWSURFACE | (window.fullscreen ? SDL_FULLSCREEN : 0));
        return false;
    }
    window.surface = surface;
    window.scale = use;
    window.fullscreen = fullscreen;
    window.left = (surface->w - SCREEN_W * use) / 2;
    window.top = (surface->h - SCREEN_H * use) / 2;
    SDL_FillRect(surface, nullptr, 0);
    memset(row_is_scaled, 0, sizeof row_is_scaled);
    window_build_colours();
    return true;
#endif
}

bool host_window_fullscreen(void) { return window.fullscreen; }

bool host_window_to_screen(int wx, int wy, int *sx, int *sy)
{
    if (window.scale <= 0 || wx < window.left || wy < window.top)
        return false;
    int x = (wx - window.left) / window.scale;
    int y = (wy - window.top) / window.scale;
    if (x >= SCREEN_W || y >= SCREEN_H)
        return false;
    *sx = x;
    *sy = y;
    return true;
}

// The canvas and the first window: the desktop's size is only known
// before the first mode is set.
static bool window_open(void)
{
#ifdef TO7_HANDHELD
    HostScreen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_SWSURFACE);
    window.surface = HostScreen;
    window.scale = 1;
    return HostScreen != nullptr;
#else
    if (!window.surface) {
        const SDL_VideoInfo *info = SDL_GetVideoInfo();
        window.desktop_w = info ? info->current_w : 0;
        window.desktop_h = info ? info->current_h : 0;
        // A paletted display (or none, as with the dummy driver) gets the
        // canvas's own 16 bits and SDL's conversion.
        window.bpp = info && info->vfmt && info->vfmt->BitsPerPixel >= 16 ? 0 : 16;
    }
    if (!HostScreen)
        HostScreen = SDL_CreateRGBSurface(SDL_SWSURFACE, SCREEN_W, SCREEN_H, 16,
                                          0xF800, 0x07E0, 0x001F, 0);
    return HostScreen && (window.surface || host_set_window(HOST_SCALE_DEFAULT, false));
#endif
}

constexpr int SPLASH_DRAIN_POLLS = 150;

uint16_t host_map_rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return uint16_t(SDL_MapRGB(HostScreen->format, r, g, b));
}

uint16_t *host_pixel_at(int x, int y)
{
    return reinterpret_cast<uint16_t *>(static_cast<uint8_t *>(HostScreen->pixels)
                                        + y * HostScreen->pitch) + x;
}

void host_flip(void)
{
    rows_all_drawn();
    window_present();
}

// Two pixels per 32-bit store; rows follow the pitch.
void host_fill_screen(uint16_t colour)
{
    uint32_t pair = colour | (uint32_t(colour) << 16);
    rows_all_drawn();
    for (int y = 0; y < SCREEN_H; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(host_pixel_at(0, y));
        for (int x = 0; x < SCREEN_W / 2; x++)
            row[x] = pair;
    }
}

// The fps text sits above the picture, where no frame copy reaches: once
// it is switched off during play (its command key), it is blanked on the
// next two presented frames, so that neither buffer keeps the last count.
static int fps_shown;                   // the rate the pacing last measured
static int fps_blank_pending;
static int fps_drawn_w;                 // pixels the last count covered: a rate may have four digits

// A notice shares the strip above the picture, on its second text row.
constexpr int NOTICE_Y = FONT_H;
static char notice_text[SCREEN_W / FONT_W + 1];
static int notice_frames;               // frames left to show it
static int notice_blank_pending;

void host_show_notice(const char *text, int frames)
{
    snprintf(notice_text, sizeof notice_text, "%s", text);
    notice_frames = frames;
}

void host_clear_screen(void)
{
    fps_blank_pending = 0;
    notice_blank_pending = 0;
    for (int i = 0; i < 2; i++) {
        host_fill_screen(0);
        host_flip();
    }
}

void host_blit_at(int x, int y, SDL_Surface *surface)
{
    if (!surface)
        return;
    SDL_Rect to = { Sint16(x), Sint16(y), Uint16(surface->w), Uint16(surface->h) };
    host_rows_drawn(y, surface->h);
    SDL_BlitSurface(surface, nullptr, HostScreen, &to);
}

void host_blit_region(SDL_Surface *surface, int sx, int sy, int w, int h, int dx, int dy)
{
    if (!surface)
        return;
    SDL_Rect from = { Sint16(sx), Sint16(sy), Uint16(w), Uint16(h) };
    SDL_Rect to = { Sint16(dx), Sint16(dy), Uint16(w), Uint16(h) };
    host_rows_drawn(dy, h);
    SDL_BlitSurface(surface, &from, HostScreen, &to);
}

void host_free_image(SDL_Surface *surface)
{
    if (surface)
        SDL_FreeSurface(surface);
}

void host_forget_images(void)
{
    SDL_Surface **images[] = { &splash_image, &background_image, &empty_thumb, &help_image };
    for (SDL_Surface **image : images) {
        host_free_image(*image);
        *image = nullptr;
    }
    text_backdrop = nullptr;
    background_tried = false;
}

void host_draw_menu_background(void)
{
    if (!background_tried) {
        background_tried = true;
        background_image = image_load(program_data_file("background.png").c_str());
        empty_thumb = image_load(program_data_file("thumb.png").c_str());
    }
    text_backdrop = background_image;
    if (background_image)
        host_blit_at(0, 0, background_image);
    else
        host_fill_screen(host_map_rgb(0, 0, 0));
}

void host_draw_help_background(void)
{
    if (!help_image)
        help_image = image_load(program_data_file("help.png").c_str());
    text_backdrop = help_image;
    host_blit_at(0, 0, help_image);
}

void host_show_splash(bool (*skip_pressed)(void))
{
    uint16_t white = host_map_rgb(255, 255, 255);
    if (!splash_image)
        splash_image = image_load(program_data_file("splash.png").c_str());
    for (int i = 0; i < 2; i++) {
        host_blit_at(0, 0, splash_image);
        host_draw_text_glyphs(278, 2, HOST_VERSION_TEXT, white);
        host_flip();
    }
    platform_sleep_ms(1000);
    if (!skip_pressed)
        return;
    for (int i = 0; i < SPLASH_DRAIN_POLLS; i++) {
        if (skip_pressed())
            break;
    }
}

bool host_video_init(bool (*splash_skip)(void))
{
    // No SDL_INIT_TIMER: the program sets no SDL timer (ticks and delays
    // work without it), and SDL 1.2's timer subsystem runs a thread that
    // wakes every millisecond for the whole run, a thousand wake-ups a
    // second of the handheld's battery.
    if (SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return false;
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_JoystickOpen(0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return false;
    host_select_font(&FONT_6X10);
    if (!window_open())
        return false;
    // The mouse is the light pen on the desktop: its pointer stays.
#ifdef TO7_HANDHELD
    SDL_ShowCursor(SDL_DISABLE);
#endif
    SDL_EnableUNICODE(1);
    SDL_WM_SetCaption("TO7/70", "TO7/70");
    host_show_splash(splash_skip);
    // The virtual keyboard's skin and screen come next, from the caller:
    // the controls layer sits above this one.
    const SDL_PixelFormat *f = HostScreen->format;
    for (SDL_Surface *&thumb : slot_thumbs) {
        if (!thumb)
            thumb = SDL_CreateRGBSurface(SDL_SWSURFACE, THUMB_W, THUMB_H, f->BitsPerPixel,
                                         f->Rmask, f->Gmask, f->Bmask, 0);
        if (!thumb)
            return false;
    }
    return true;
}

void host_set_frame_overlay(const HostFrameOverlay *overlay) { frame_overlay = overlay; }

// The frame buffer already holds screen pixel values, so presentation is
// a plain copy, of the rows the machine changed and of those something
// else drew over since. Both sides are word-aligned (the frame buffer by
// its declaration, the screen's rows by SDL's allocation and a pitch of
// 640), which the copy is told, so it moves whole words.
static void present_copy_frame(void)
{
    for (int y = 0; y < TO7_SCREEN_H; y++) {
        int row = FRAME_TOP + y;
        if (!to7_rows_changed[y] && row_is_picture[row])
            continue;
        to7_rows_changed[y] = 0;
        row_is_picture[row] = 1;
        row_is_scaled[row] = 0;
        uint16_t *to = host_pixel_at(0, row);
        const uint16_t *from = &to7_frame_buffer[y * TO7_SCREEN_W];
        if ((reinterpret_cast<uintptr_t>(to) & 3) == 0)
            memcpy(__builtin_assume_aligned(to, 4), __builtin_assume_aligned(from, 4),
                   TO7_SCREEN_W * sizeof(uint16_t));
        else
            memcpy(to, from, TO7_SCREEN_W * sizeof(uint16_t));
    }
}

// ---- Messages ------------------------------------------------------------

struct HostMessage {
    char text[48];
    bool held;
    uint32_t until_ms;
};
static HostMessage message;

static void message_set(const char *text, bool held)
{
    snprintf(message.text, sizeof message.text, "%s", text);
    message.held = held;
    message.until_ms = platform_ticks_ms() + HOST_MESSAGE_MS;
}

void host_show_message(const char *text) { message_set(text, false); }
void host_show_message_held(const char *text) { message_set(text, true); }

const char *host_message_text(void)
{
    if (message.text[0] && !message.held && int32_t(platform_ticks_ms() - message.until_ms) >= 0)
        message.text[0] = '\0';
    return message.text;
}

// On the picture's last text rows, drawn after the frame copy: the next
// copy without it puts the picture back.
static void present_message(void)
{
    const char *text = host_message_text();
    if (!text[0])
        return;
    int width = int(strlen(text)) * FONT_W;
    int x = (SCREEN_W - width) / 2;
    int y = FRAME_TOP + TO7_SCREEN_H - FONT_H - 6;
    host_fill_box(x - 4, y - 3, width + 7, FONT_H + 5, 0);
    host_draw_text_opaque(x, y, text, 0xFFFF, 0);
}

void host_show_fps(int fps) { fps_shown = fps; }
int  host_fps_shown(void) { return fps_shown; }

static void present_overlays(void)
{
    if (frame_overlay && frame_overlay->draw_keyboard)
        frame_overlay->draw_keyboard();
    if (settings.show_fps) {
        // The handheld's own clock leads there, where it is a setting; a
        // desktop has no clock of ours to show, only the rate.
        char text[32];
        if (platform_is_handheld())
            snprintf(text, sizeof text, "%03d %3d", host_clock_mhz(), fps_shown);
        else
            snprintf(text, sizeof text, "%3d fps", fps_shown);
        host_draw_text_opaque(0, 0, text, 0xFFFF, 0);
        fps_drawn_w = int(strlen(text)) * FONT_W;
        fps_blank_pending = 2;
    } else if (fps_blank_pending > 0) {
        host_fill_box(0, 0, fps_drawn_w - 1, FONT_H - 1, 0);
        fps_blank_pending--;
    }
    if (notice_frames > 0) {
        host_draw_text_opaque(0, NOTICE_Y, notice_text, host_map_rgb(255, 0, 0), 0);
        notice_frames--;
        notice_blank_pending = 2;
    } else if (notice_blank_pending > 0) {
        host_fill_box(0, NOTICE_Y, SCREEN_W - 1, FONT_H - 1, 0);
        notice_blank_pending--;
    }
    if (settings.show_shift_indicators) {
        bool l = false, r = false;
        if (frame_overlay && frame_overlay->shift_state)
            frame_overlay->shift_state(&l, &r);
        uint16_t blue = host_map_rgb(0, 0, 255);
        host_fill_box(0, 0, 10, 3, l ? blue : 0);
        host_fill_box(SCREEN_W - 11, 0, 10, 3, r ? blue : 0);
    }
}

// The screenshot is taken before the message goes on: it keeps what the
// user sees of the machine, not what we tell them about it.
void host_present_frame(void)
{
    present_copy_frame();
    present_overlays();
    if (screenshot_countdown != 0 && --screenshot_countdown <= 0) {
        screenshot_countdown = 0;
        if (image_save_screenshot()) {
            char text[32];
            snprintf(text, sizeof text, "Screenshot %d saved", int(settings.screenshot_number) - 1);
            host_show_message(text);
        }
    }
    present_message();
    window_present();
}
