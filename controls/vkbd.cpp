// Virtual keyboard: the selection shared by play, the mapping menu and
// the file browser, its drawing, and the keyboard's step in play, where
// the chosen character holds its TO7/70 key down for 300 ms. Play enters
// it with START (kbd_button_event) and the dispatch runs its step every
// frame while it is active; the frame presentation draws it through the
// overlay hook installed by vkbd_set_screen.
#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/host.h"
#include "machine/to7.h"

// Bits that are not "a new action": the d-pad and RTRIGGER only choose
// the cell and the page, and may stay held between picks.
static constexpr uint32_t VKBD_HOLD_MASK = PAD_UP | PAD_RIGHT | PAD_DOWN | PAD_LEFT | PAD_RTRIGGER;
static constexpr uint32_t VKBD_HOLD_US = 300000;
static constexpr uint32_t VKBD_GAP_US = 150000;
static constexpr int VKBD_PLAY_DX = -10, VKBD_PLAY_DY = -65;

int32_t vkbd_page;
int32_t vkbd_shift;
int32_t vkbd_cursor_x = 1, vkbd_cursor_y = 1;
uint32_t vkbd_prev_buttons;

bool vkbd_active;
bool vkbd_key_down;
int32_t vkbd_key;
uint32_t kbd_key_timer_us;

static SDL_Surface *vkbd_screen;
static int32_t vkbd_origin_x, vkbd_origin_y;

int vkbd_select(uint32_t buttons)
{
    vkbd_cursor_x = ((buttons & PAD_LEFT) ? 0 : 1) + ((buttons & PAD_RIGHT) ? 1 : 0);
    vkbd_cursor_y = ((buttons & PAD_UP) ? 0 : 1) + ((buttons & PAD_DOWN) ? 1 : 0);
    vkbd_shift = (buttons & PAD_RTRIGGER) ? 1 : 0;

    // One action per press: everything but the d-pad and RTRIGGER must
    // have been up at the previous call.
    uint32_t previous = vkbd_prev_buttons;
    vkbd_prev_buttons = buttons & ~VKBD_HOLD_MASK;
    if (previous != 0)
        return VKBD_NOTHING;

    if (buttons & (PAD_X | PAD_A | PAD_B | PAD_Y)) {
        int pos = (buttons & PAD_X) ? 0 : (buttons & PAD_Y) ? 1 : (buttons & PAD_B) ? 2 : 3;
        int page = 2 * vkbd_page + vkbd_shift;
        return VKBD_LAYOUT[page][3 * vkbd_cursor_y + vkbd_cursor_x][pos];
    }
    if (buttons & PAD_LTRIGGER) {
        vkbd_page = (vkbd_page + 1) % 2;
        return VKBD_NOTHING;
    }
    if (buttons & PAD_SELECT)
        return VKBD_SELECT;
    if (buttons & PAD_START)
        return VKBD_START;
    return VKBD_NOTHING;
}

void vkbd_hold_buttons(uint32_t buttons)
{
    vkbd_prev_buttons = buttons & ~VKBD_HOLD_MASK;
}

void vkbd_draw(void)
{
    if (vkbd_screen == nullptr || !vkbd_skin_ready())
        return;
    int page = 2 * vkbd_page + vkbd_shift;
    bool centre = vkbd_cursor_x == 1 && vkbd_cursor_y == 1;
    host_blit_at(vkbd_origin_x, vkbd_origin_y, vkbd_image(3 * page + (centre ? 0 : 1)));
    host_blit_region(vkbd_image(3 * page + 2),
                     VKBD_TILE * vkbd_cursor_x, VKBD_TILE * vkbd_cursor_y, VKBD_TILE, VKBD_TILE,
                     vkbd_origin_x + VKBD_STEP * vkbd_cursor_x,
                     vkbd_origin_y + VKBD_STEP * vkbd_cursor_y);
}

// The host has one screen, of a fixed size; reading the surface's own
// size would need SDL's headers here.
void vkbd_set_offset(int dx, int dy)
{
    vkbd_origin_x = SCREEN_W - VKBD_SIZE + dx;
    vkbd_origin_y = SCREEN_H - VKBD_SIZE + dy;
}

// The frame presentation shows the keyboard over the right half of the
// picture while it is up in play, and the shift state of the maps.
static void overlay_draw_keyboard(void)
{
    if (!vkbd_active)
        return;
    vkbd_set_offset(VKBD_PLAY_DX, VKBD_PLAY_DY);
    vkbd_draw();
}

static void overlay_shift_state(bool *l, bool *r)
{
    *l = kbd_l_active;
    *r = kbd_r_active;
}

static const HostFrameOverlay VKBD_OVERLAY = { overlay_draw_keyboard, overlay_shift_state };

void vkbd_set_screen(SDL_Surface *screen)
{
    vkbd_screen = screen;
    vkbd_set_offset(0, 0);
    host_set_frame_overlay(&VKBD_OVERLAY);
}

static void press_key(int key, uint32_t now_us)
{
    if (key <= KEY_MACHINE_LAST)
        to7_key_event(key, 1);
    else
        kbd_try_command(key, now_us);
}

static void leave_keyboard(void)
{
    vkbd_active = false;
    vkbd_key_down = false;
    vkbd_key = 0;
}

// In play the buttons are only sampled every 150 ms or more, and a quick
// tap of a face button falls between two samples; so every step notes the
// first new press since the last sample, with the d-pad as it was then,
// and a sample that finds the face buttons up takes that press instead.
struct VkbdTap {
    uint32_t seen;          // face buttons, SELECT, START and L at the last step
    uint32_t pressed;       // whole button set of the first new press, or 0
};
static VkbdTap vkbd_tap;

static void vkbd_note_press(uint32_t buttons)
{
    uint32_t action = buttons & ~VKBD_HOLD_MASK;
    if ((action & ~vkbd_tap.seen) != 0 && vkbd_tap.pressed == 0)
        vkbd_tap.pressed = buttons;
    vkbd_tap.seen = action;
}

static uint32_t vkbd_take_sample(uint32_t buttons)
{
    if ((buttons & ~VKBD_HOLD_MASK) == 0 && vkbd_tap.pressed != 0)
        buttons = vkbd_tap.pressed;
    vkbd_tap.pressed = 0;
    return buttons;
}

void vkbd_play_step(void)
{
    PadState pad;
    if (!vkbd_active) {
        kbd_release_all();
        vkbd_active = true;
        pad_poll(pad);
        // The START that opened the keyboard is still down; without this
        // the first pick would read it as a START and close it again.
        vkbd_hold_buttons(pad.buttons);
        vkbd_tap = VkbdTap{ pad.buttons & ~VKBD_HOLD_MASK, 0 };
    } else {
        pad_poll(pad);
        vkbd_note_press(pad.buttons);
    }

    if (vkbd_key_down) {
        if (pad.time_us - kbd_key_timer_us > VKBD_HOLD_US) {
            kbd_key_timer_us = pad.time_us;
            vkbd_key_down = false;
            if (vkbd_key <= KEY_MACHINE_LAST)
                to7_key_event(vkbd_key, 0);
        }
        return;
    }
    if (pad.time_us - kbd_key_timer_us <= VKBD_GAP_US)
        return;
    kbd_key_timer_us = pad.time_us;
    pad_poll(pad);
    vkbd_note_press(pad.buttons);
    int code = vkbd_select(vkbd_take_sample(pad.buttons));
    if (code >= 3) {
        int key = to7_char_key(code);
        if (key < 0)
            return;
        vkbd_key_down = true;
        vkbd_key = key;
        press_key(key, pad.time_us);
    } else if (code == VKBD_START) {
        leave_keyboard();
        pad_wait_release();
    } else if (code == VKBD_SELECT) {
        leave_keyboard();
        kbd_ask_menu();
        kbd_release_all();
        pad_wait_release();
    }
}

void vkbd_restart(void)
{
    vkbd_page = 0;
    vkbd_shift = 0;
    vkbd_cursor_x = 1;
    vkbd_cursor_y = 1;
    vkbd_prev_buttons = 0;
    vkbd_tap = VkbdTap{};
    leave_keyboard();
    kbd_key_timer_us = 0;
    vkbd_skin_restart();
}
