// Paced key changes: owns the queue of key presses and releases that a
// keyboard front-end hands over faster than the machine can read them.
// The ROM scans the matrix once a frame and takes a key it has seen on
// two scans, so a change reaches the matrix only when the key before it
// has had its time: a key stays down TO7_KEY_HOLD_FRAMES frames and a
// press waits TO7_KEY_GAP_FRAMES after the release before it. Fed by the
// desktop's typing (controls/desktop.cpp) and the libretro core's
// keyboard callback; both tell it when an emulated frame has passed.
#include "machine/to7.h"

namespace {

constexpr int KEY_QUEUE_SIZE = 64;

struct KeyChange { int32_t key; bool pressed; };

struct KeyPacing {
    KeyChange queue[KEY_QUEUE_SIZE];
    int head, count;
    uint32_t frame;                     // emulated frames seen
    uint32_t last_release_frame;
    uint32_t press_frame[TO7_KEY_COUNT];
};

KeyPacing pacing;

bool pacing_started = (to7_keys_restart(), true);

}  // namespace

void to7_keys_restart(void)
{
    pacing = KeyPacing{};
    pacing.last_release_frame = 0u - TO7_KEY_GAP_FRAMES;   // the first press waits for nothing
}

void to7_keys_queue(int key, bool pressed)
{
    if (key < 0 || key >= TO7_KEY_COUNT || pacing.count == KEY_QUEUE_SIZE)
        return;                         // no such key, or a flood: the rest is dropped
    pacing.queue[(pacing.head + pacing.count) % KEY_QUEUE_SIZE] = KeyChange{ key, pressed };
    pacing.count++;
}

// In order: a press waits for the gap after the last release, a release
// for the hold after its press.
void to7_keys_apply(void)
{
    while (pacing.count > 0) {
        const KeyChange &c = pacing.queue[pacing.head];
        uint32_t due = c.pressed ? pacing.last_release_frame + TO7_KEY_GAP_FRAMES
                                 : pacing.press_frame[c.key] + TO7_KEY_HOLD_FRAMES;
        if (int32_t(pacing.frame - due) < 0)
            return;
        to7_key_event(c.key, c.pressed);
        if (c.pressed)
            pacing.press_frame[c.key] = pacing.frame;
        else
            pacing.last_release_frame = pacing.frame;
        pacing.head = (pacing.head + 1) % KEY_QUEUE_SIZE;
        pacing.count--;
    }
}

void to7_keys_next_frame(void) { pacing.frame++; }

void to7_keys_drop(void) { pacing.count = 0; }
