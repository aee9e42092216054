// Screen: SDL video set-up, the splash, the presentation of each TO7/70
// frame with its overlays, and the whole-screen operations the menus
// build on. Called by the program start and frame loop (app/), by every
// menu, and by the virtual keyboard through the blit helpers.
#include "host/host.h"

#include "host/platform.h"
#include "machine/to7.h"
#include "base/settings.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstring>

SDL_Surface *HostScreen;
SDL_Surface *slot_thumbs[HOST_THUMB_COUNT];
SDL_Surface *empty_thumb;
SDL_Surface *text_backdrop;
int screenshot_countdown;

static SDL_Surface *splash_image;
static SDL_Surface *background_image;
static SDL_Surface *help_image;
static bool background_tried;           // background.png gets one attempt only
static const HostFrameOverlay *frame_overlay;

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

void host_flip(void) { SDL_Flip(HostScreen); }

// Two pixels per 32-bit store; rows follow the pitch.
void host_fill_screen(uint16_t colour)
{
    uint32_t pair = colour | (uint32_t(colour) << 16);
    for (int y = 0; y < SCREEN_H; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(host_pixel_at(0, y));
        for (int x = 0; x < SCREEN_W / 2; x++)
            row[x] = pair;
    }
}

// The fps text sits above the picture, where no frame copy reaches: once
// it is switched off during play (its command key), it is blanked on the
// next two presented frames, so that neither buffer keeps the last count.
static int fps_blank_pending;

void host_clear_screen(void)
{
    fps_blank_pending = 0;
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
    SDL_BlitSurface(surface, nullptr, HostScreen, &to);
}

void host_blit_region(SDL_Surface *surface, int sx, int sy, int w, int h, int dx, int dy)
{
    if (!surface)
        return;
    SDL_Rect from = { Sint16(sx), Sint16(sy), Uint16(w), Uint16(h) };
    SDL_Rect to = { Sint16(dx), Sint16(dy), Uint16(w), Uint16(h) };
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
        background_image = image_load("./background.png");
        empty_thumb = image_load("./thumb.png");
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
        help_image = image_load("./help.png");
    text_backdrop = help_image;
    host_blit_at(0, 0, help_image);
}

void host_show_splash(bool (*skip_pressed)(void))
{
    uint16_t white = host_map_rgb(255, 255, 255);
    if (!splash_image)
        splash_image = image_load("./splash.png");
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
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return false;
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_JoystickOpen(0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return false;
    host_select_font(&FONT_6X10);
    HostScreen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_SWSURFACE);
    if (!HostScreen)
        return false;
    SDL_ShowCursor(SDL_DISABLE);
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

// Rows are copied as 32-bit words: the frame buffer already holds screen
// pixel values, so presentation is a plain copy.
static void present_copy_frame(void)
{
    for (int y = 0; y < TO7_SCREEN_H; y++)
        memcpy(host_pixel_at(0, FRAME_TOP + y), &to7_frame_buffer[y * TO7_SCREEN_W],
               TO7_SCREEN_W * sizeof(uint16_t));
}

static void present_overlays(void)
{
    if (frame_overlay && frame_overlay->draw_keyboard)
        frame_overlay->draw_keyboard();
    if (settings.show_fps) {
        char text[32];
        snprintf(text, sizeof text, "%03d %3d", int(settings.clock_applied), int(settings.fps_measured));
        host_draw_text_opaque(0, 0, text, 0xFFFF, 0);
        fps_blank_pending = 2;
    } else if (fps_blank_pending > 0) {
        host_fill_box(0, 0, 7 * FONT_W - 1, FONT_H - 1, 0);
        fps_blank_pending--;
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

void host_present_frame(void)
{
    present_copy_frame();
    present_overlays();
    host_flip();
    if (screenshot_countdown != 0 && --screenshot_countdown <= 0) {
        image_save_screenshot();
        screenshot_countdown = 0;
    }
}
