// Virtual keyboard: the selection shared by play, the mapping menu and
// the file browser, its drawing, and the keyboard's step in play, where
// the chosen character holds its TO7/70 key down for 15 frames (300 ms at
// 50 fps) and quick taps wait their turn in a queue. Play enters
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
static constexpr int VKBD_PLAY_DX = -10, VKBD_PLAY_DY = -65;

int32_t vkbd_page;
int32_t vkbd_shift;
int32_t vkbd_cursor_x = 1, vkbd_cursor_y = 1;
uint32_t vkbd_prev_buttons;

bool vkbd_active;
bool vkbd_key_down;
static int32_t vkbd_key;
uint32_t kbd_key_timer_frame;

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

static void vkbd_forget_taps(uint32_t held);

static void leave_keyboard(void)
{
    vkbd_active = false;
    vkbd_key_down = false;
    vkbd_key = 0;
    vkbd_forget_taps(0);
}

// In play the buttons are only sampled every few frames, and taps come
// quicker than that (a tap lasts a frame or two, a quick hand taps four a
// second while a pick takes 23 frames); so every step queues each new
// press of a face button, SELECT, START or LTRIGGER with the whole button
// set of that moment, d-pad included, and the samples type them in turn.
constexpr int VKBD_QUEUE_SIZE = 32;
struct VkbdTaps {
    uint32_t seen;          // face buttons, SELECT, START and L at the last step
    uint32_t presses[VKBD_QUEUE_SIZE];
    int head;
    int count;
};
static VkbdTaps vkbd_taps;

static void vkbd_note_press(uint32_t buttons)
{
    uint32_t action = buttons & ~VKBD_HOLD_MASK;
    if ((action & ~vkbd_taps.seen) != 0 && vkbd_taps.count < VKBD_QUEUE_SIZE) {
        vkbd_taps.presses[(vkbd_taps.head + vkbd_taps.count) % VKBD_QUEUE_SIZE] = buttons;
        vkbd_taps.count++;
    }
    vkbd_taps.seen = action;
}

// The oldest waiting press, as a fresh action for vkbd_select; the last
// one, when it is still held, with the d-pad as it is now.
static bool vkbd_take_press(uint32_t live, uint32_t *buttons)
{
    if (vkbd_taps.count == 0)
        return false;
    uint32_t press = vkbd_taps.presses[vkbd_taps.head];
    vkbd_taps.head = (vkbd_taps.head + 1) % VKBD_QUEUE_SIZE;
    vkbd_taps.count--;
    if (vkbd_taps.count == 0 && (live & ~VKBD_HOLD_MASK) == (press & ~VKBD_HOLD_MASK))
        press = live;
    *buttons = press;
    vkbd_prev_buttons = 0;
    return true;
}

static void vkbd_forget_taps(uint32_t held)
{
    vkbd_taps = VkbdTaps{};
    vkbd_taps.seen = held & ~VKBD_HOLD_MASK;
}

// Without a waiting press the live buttons only move the cursor: a
// button still held from its pick was taken already.
static void vkbd_sample(void)
{
    PadState pad;
    pad_poll(pad);
    vkbd_note_press(pad.buttons);
    uint32_t buttons = pad.buttons;
    vkbd_take_press(pad.buttons, &buttons);
    int code = vkbd_select(buttons);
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
        vkbd_forget_taps(pad.buttons);
    } else {
        pad_poll(pad);
        vkbd_note_press(pad.buttons);
    }

    uint32_t frames = kbd_frame_count - kbd_key_timer_frame;
    if (vkbd_key_down) {
        if (frames >= VKBD_HOLD_FRAMES) {
            kbd_key_timer_frame = kbd_frame_count;
            vkbd_key_down = false;
            if (vkbd_key <= KEY_MACHINE_LAST)
                to7_key_event(vkbd_key, 0);
        }
        return;
    }
    if (frames < VKBD_GAP_FRAMES)
        return;
    kbd_key_timer_frame = kbd_frame_count;
    vkbd_sample();
}

void vkbd_restart(void)
{
    vkbd_page = 0;
    vkbd_shift = 0;
    vkbd_cursor_x = 1;
    vkbd_cursor_y = 1;
    vkbd_prev_buttons = 0;
    leave_keyboard();
    kbd_key_timer_frame = 0;
    vkbd_skin_restart();
}
