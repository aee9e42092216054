// Typed start commands: chooses the command the main menu's "Command"
// item types and types it into the running machine, one key every 12
// frames (about 0.24 s), as if by hand. The main menu queues the text; the dispatch runs
// a typing step every frame while one is queued, ahead of the virtual
// keyboard and play.
#include <cstring>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "base/settings.h"
#include "machine/to7.h"

struct Autotype {
    char text[AUTOTYPE_MAX];
    int len;
    int pos;
    bool key_down;
    int32_t key;
    uint32_t delay;             // steps still to wait before the first key
};

static Autotype autotype;
bool autotype_active;

// The cassette forms name the device: BASIC 128 reads from disk unless
// told otherwise, the plain BASIC only has the cassette.
struct BuiltinCommand { const char *cassette_basic128; const char *other; };
static const BuiltinCommand BUILTIN_COMMANDS[] = {
    /* RUN   */ { "RUN\"CASS:\"\n",       "RUN\"\"\n" },
    /* LOAD  */ { "LOAD\"CASS:\",,R\n",   "LOAD\"\",,R\n" },
    /* LOADM */ { "LOADM\"CASS:\",,R\n",  "LOADM\"\",,R\n" },
};
static_assert(sizeof BUILTIN_COMMANDS / sizeof BUILTIN_COMMANDS[0] == COMMAND_DIR);

const char *autotype_command_text(int command)
{
    bool disk = settings.disk_mode == 1;
    if (command == COMMAND_DIR)
        return disk ? "DIR\n" : nullptr;
    if (command < 0 || command > COMMAND_DIR)
        return nullptr;
    const char *own = runtxt_lookup(settings.game_name);
    if (own != nullptr)
        return own;
    const BuiltinCommand &builtin = BUILTIN_COMMANDS[command];
    return !disk && settings.basic128_loaded == 1 ? builtin.cassette_basic128 : builtin.other;
}

void autotype_start(const char *text)
{
    if (text == nullptr)
        return;
    // The text being replaced may hold a key down; dropping it unreleased
    // would leave that key stuck in the machine.
    if (autotype.key_down)
        kbd_key_event(autotype.key, false);
    size_t len = strnlen(text, AUTOTYPE_MAX);
    memcpy(autotype.text, text, len);
    autotype.len = (int)len;
    autotype.pos = 0;
    autotype.key = 0;
    autotype.key_down = false;
    autotype.delay = 0;
    autotype_active = true;
}

void autotype_start_after(const char *text, uint32_t frames)
{
    autotype_start(text);
    if (text != nullptr)
        autotype.delay = frames;
}

// The poll only drains the buttons: they do nothing while a command types.
void autotype_step(void)
{
    PadState pad;
    pad_poll(pad);
    if (autotype.delay > 0) {
        autotype.delay--;
        kbd_key_timer_frame = kbd_frame_count - AUTOTYPE_HOLD_FRAMES;
        return;
    }
    uint32_t frames = kbd_frame_count - kbd_key_timer_frame;
    if (autotype.key_down) {
        if (frames >= AUTOTYPE_HOLD_FRAMES) {
            kbd_key_timer_frame = kbd_frame_count;
            autotype.key_down = false;
            kbd_key_event(autotype.key, false);
        }
        return;
    }
    if (frames < AUTOTYPE_HOLD_FRAMES)
        return;
    kbd_key_timer_frame = kbd_frame_count;
    if (autotype.pos < autotype.len) {
        int key = to7_char_key((signed char)autotype.text[autotype.pos++]);
        if (key >= 0) {
            autotype.key_down = true;
            autotype.key = key;
            kbd_key_event(key, true);
        }
    } else {
        autotype = Autotype{};
        autotype_active = false;
    }
}

void autotype_restart(void)
{
    autotype = Autotype{};
    autotype_active = false;
    runtxt_restart();
}
