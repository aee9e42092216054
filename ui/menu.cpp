// Main menu: the screen SELECT opens during play, with screenshots,
// volume, the cassette, typed commands, save slots, help, media loading,
// mappings, settings, resets and the way out. Opened by the input dispatch
// (controls/dispatch.cpp); runs its own loop, so no frame runs meanwhile.
#include "ui/menu.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/device.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"
#include "ui/browser.h"
#include "ui/help.h"
#include "ui/media_load.h"
#include "ui/menu_pattern.h"
#include "ui/settings.h"
#include "ui/slots.h"

enum {
    ITEM_SCREENSHOT, ITEM_VOLUME, ITEM_REWIND, ITEM_COMMAND,
    ITEM_LOAD_SLOT, ITEM_SAVE_SLOT, ITEM_DELETE_SLOT, ITEM_HELP,
    ITEM_LOAD_DISK0, ITEM_LOAD_DISK1, ITEM_LOAD_K7, ITEM_LOAD_STATE, ITEM_INSERT,
    ITEM_KEYBOARD, ITEM_SETTINGS, ITEM_SOFT_RESET, ITEM_BACK, ITEM_EXIT,
    ITEM_COUNT
};

// Each row is one line of text: the item's name, and for the items with
// a value that value in words ("Save Screenshot (next: 3)", "Load Slot
// 2 (used)"), made by menu_item_line. Rows that pass beside the slot
// thumbnail (y 35 to 135) end left of its frame, at most 22 characters.
struct MainMenuItem {
    const char *text;
    int y;                  // a blank line follows items 3, 6, 7, 12, 14, 16
    MenuColour idle;        // colour when not selected
};

static const MainMenuItem MAIN_MENU_ITEMS[ITEM_COUNT] = {
    /* text                   y    idle colour */
    { "Save Screenshot",       5, MENU_COLOUR_ITEM },
    { "Volume",               15, MENU_COLOUR_ITEM },
    { "Rewind K7",            25, MENU_COLOUR_ITEM },
    { "Type Command",         35, MENU_COLOUR_ITEM },
    { "Load Slot",            55, MENU_COLOUR_ITEM },
    { "Save Slot",            65, MENU_COLOUR_ITEM },
    { "Delete Slot",          75, MENU_COLOUR_ITEM },
    { "Help",                 95, MENU_COLOUR_HELP },
    { "Load Disk 0",         115, MENU_COLOUR_ITEM },
    { "Load Disk 1",         125, MENU_COLOUR_ITEM },
    { "Load K7",             135, MENU_COLOUR_ITEM },
    { "Load State",          145, MENU_COLOUR_ITEM },
    // In the blank line that closed the media group: every other item
    // keeps its place.
    { "Insert Into",         155, MENU_COLOUR_ITEM },
    { "Keyboard",            165, MENU_COLOUR_ITEM },
    { "Settings",            175, MENU_COLOUR_ITEM },
    { "Soft Reset",          195, MENU_COLOUR_ITEM },
    { "Back to TO7-70",      205, MENU_COLOUR_ITEM },
    { "Exit",                225, MENU_COLOUR_EXIT },
};

static const char *const COMMAND_NAMES[COMMAND_COUNT] = { "RUN", "LOAD", "LOADM", "DIR" };

// Where "Insert" puts the medium chosen.
struct InsertTarget {
    const char *name;
    int kind;
    int drive;
    const char *done;
};

static const InsertTarget INSERT_TARGETS[] = {
    /* name      kind           drive  message */
    { "Disk 0", FILE_KIND_SAP, 0, "Disk inserted !" },
    { "Disk 1", FILE_KIND_SAP, 1, "Disk inserted !" },
    { "K7",     FILE_KIND_K7,  0, "K7 inserted !" },
};
constexpr int INSERT_TARGET_COUNT = sizeof INSERT_TARGETS / sizeof INSERT_TARGETS[0];

constexpr int MENU_FIRST_ITEM = ITEM_LOAD_K7;
constexpr int MENU_MESSAGE_X = 90;
constexpr int MENU_MESSAGE_Y = 145;
constexpr int MENU_ITEM_X = 10;
// The slot number and state start in one column on the three slot rows,
// after the longest of their names, "Delete Slot".
constexpr int MENU_SLOT_X = MENU_ITEM_X + 12 * FONT_W;
constexpr int MENU_THUMB_X = 150;
constexpr int MENU_THUMB_Y = 40;
constexpr int MENU_NOTICE_FRAMES = 150;     // three seconds of play

int32_t menu_item = MENU_FIRST_ITEM;
int32_t menu_slot = 0;
int32_t menu_command = COMMAND_RUN;
static int32_t menu_insert = 0;

void menu_reset(void)
{
    menu_item = MENU_FIRST_ITEM;
    menu_slot = 0;
    menu_command = COMMAND_RUN;
    menu_insert = 0;
}

// What an action leaves the menu to do next.
enum MenuStep {
    MENU_STAY,              // redraw and wait
    // The same, accepting the same button again at once: after a
    // sub-screen or a message the next press is never taken for a repeat
    // of the one before.
    MENU_AGAIN,
    // The same, the held button repeating quickly: the volume.
    MENU_QUICK,
    MENU_BACK,              // back to the emulation
};

static uint16_t menu_item_colour(int item)
{
    return menu_colour(item == menu_item ? MENU_COLOUR_SELECTED : MAIN_MENU_ITEMS[item].idle);
}

static bool menu_is_slot_item(int item)
{
    return item == ITEM_LOAD_SLOT || item == ITEM_SAVE_SLOT || item == ITEM_DELETE_SLOT;
}

// The row's text: its name, and what its value means. The slot rows'
// number and state are drawn apart, in the slot colour (menu_draw_slot).
static void menu_item_line(int item, char *line, size_t size)
{
    const char *name = MAIN_MENU_ITEMS[item].text;
    switch (item) {
    case ITEM_SCREENSHOT:
        snprintf(line, size, "%s (next: %d)", name, int(settings.screenshot_number));
        break;
    case ITEM_VOLUME:
        snprintf(line, size, "%s: %d%%", name, host_volume_get());
        break;
    case ITEM_REWIND:
        // The counter of a cassette deck: a hundred bytes of tape a step.
        if (to7_cassette_inserted()[0])
            snprintf(line, size, "%s (counter %d)", name, to7_cassette_counter());
        else
            snprintf(line, size, "%s (no tape)", name);
        break;
    case ITEM_COMMAND:
        snprintf(line, size, "%s: %s", name, COMMAND_NAMES[menu_command]);
        break;
    case ITEM_INSERT:
        snprintf(line, size, "%s: %s", name, INSERT_TARGETS[menu_insert].name);
        break;
    default:
        snprintf(line, size, "%s", name);
        break;
    }
}

static void menu_draw_slot(int item)
{
    char text[24];
    snprintf(text, sizeof text, "%d (%s)", int(menu_slot), settings.slots[menu_slot].used ? "used" : "empty");
    host_draw_text(MENU_SLOT_X, MAIN_MENU_ITEMS[item].y, text, menu_colour(MENU_COLOUR_SLOT));
}

// The frame is drawn here rather than painted into the background: the
// settings menu shares that background and puts its values where the
// thumbnail sits. It goes under the items, as the background did.
static void menu_draw_thumb_frame(void)
{
    constexpr int X = MENU_THUMB_X - 4, Y = MENU_THUMB_Y - 4;
    constexpr int W = THUMB_W + 7, H = THUMB_H + 7;
    uint16_t dark = host_map_rgb(4, 8, 20);
    uint16_t edge = host_map_rgb(0, 70, 78);
    uint16_t inner = host_map_rgb(10, 40, 56);
    host_fill_box(X, Y, W, H, dark);
    for (int ring = 0; ring < 2; ring++) {
        uint16_t colour = ring == 0 ? edge : inner;
        int x0 = X + ring, y0 = Y + ring, x1 = X + W - ring, y1 = Y + H - ring;
        host_fill_box(x0, y0, x1 - x0, 0, colour);
        host_fill_box(x0, y1, x1 - x0, 0, colour);
        host_fill_box(x0, y0, 0, y1 - y0, colour);
        host_fill_box(x1, y0, 0, y1 - y0, colour);
    }
}

// The whole background is drawn again under every redraw, so no text
// needs blanks after it to wipe an older, longer one; blanks would wipe
// the thumbnail's frame where a line runs past its left edge.
void menu_draw_main(void)
{
    host_draw_menu_background();
    menu_draw_thumb_frame();
    char line[SCREEN_W / FONT_W + 1];
    for (int item = 0; item < ITEM_COUNT; item++) {
        menu_item_line(item, line, sizeof line);
        host_draw_text(MENU_ITEM_X, MAIN_MENU_ITEMS[item].y, line, menu_item_colour(item));
        if (menu_is_slot_item(item)) menu_draw_slot(item);
    }
    const SaveSlot &slot = settings.slots[menu_slot];
    SDL_Surface *thumb = slot.has_thumb ? slot_thumbs[menu_slot] : empty_thumb;
    if (thumb) host_blit_at(MENU_THUMB_X, MENU_THUMB_Y, thumb);

    // The first row's text, then one blank.
    menu_item_line(ITEM_SCREENSHOT, line, sizeof line);
    menu_draw_game_line(MENU_ITEM_X + (int(strlen(line)) + 1) * FONT_W);
}

static void menu_main_message(const char *text, MenuColour colour)
{
    menu_message(menu_draw_main, MENU_MESSAGE_X, MENU_MESSAGE_Y, text, colour);
}

// A tape with nothing on it loads, but no program will ever come off it.
static bool menu_tape_is_empty(void)
{
    struct stat st;
    const char *tape = to7_cassette_inserted();
    return file_kind_of(tape) == FILE_KIND_K7 && stat(tape, &st) == 0 && st.st_size == 0;
}

// A state that named media outside k7/ and disk/ put them back read-only:
// the user learns why a SAVEM onto them is refused.
static const char *menu_state_loaded_text(void)
{
    return to7_state_media_result().read_only ? "Loaded, media read-only !" : "File loaded !";
}

static void menu_load_failure(void);

bool menu_load_file(int kind, int drive)
{
    BrowserResult result = browser_choose(kind, drive);
    if (result == BROWSER_LOADED) {
        bool empty = kind == FILE_KIND_K7 && menu_tape_is_empty();
        const char *text = empty ? "File loaded, K7 is empty !" : "File loaded !";
        if (kind == FILE_KIND_STZ)
            text = menu_state_loaded_text();
        menu_main_message(text, MENU_COLOUR_NOTICE);
        // As the command line does: the medium's start command, typed once
        // the restarted machine reads keys.
        if (settings.start_after_load && !empty && (kind == FILE_KIND_K7 || (kind == FILE_KIND_SAP && drive == 0)))
            autotype_start_after(autotype_command_text(COMMAND_RUN), AUTOTYPE_START_DELAY_FRAMES);
        return true;
    }
    if (result == BROWSER_FAILED) menu_load_failure();
    return false;
}

// Why a chosen file did not load stays on screen until a button, in the
// machine's words (its own French texts, as on its screen), and the
// desktop's terminal gets the same in English with the file's name.
static void menu_load_failure(void)
{
    const char *why = to7_error_text;
    menu_failure_held(menu_draw_main, MENU_MESSAGE_X, MENU_MESSAGE_Y, browser_failure(), why);
    if (!platform_is_handheld()) {
        // An archive's reason is the browser's own, already in English.
        char english[160];
        const char *path = browser_failed_path();
        if (file_kind_of(path) == FILE_KIND_ZIP)
            english[0] = '\0';
        else
            media_error_english(english, sizeof english);
        fprintf(stderr, "to7emu: %s: %s\n", path, english[0] ? english : browser_failure());
    }
}

// The medium goes into the running machine: back to it once inserted.
static bool menu_insert_file(void)
{
    const InsertTarget &target = INSERT_TARGETS[menu_insert];
    BrowserResult result = browser_insert(target.kind, target.drive);
    if (result == BROWSER_LOADED) {
        menu_main_message(target.done, MENU_COLOUR_NOTICE);
        return true;
    }
    if (result == BROWSER_FAILED) menu_load_failure();
    return false;
}

// Ctrl+Q during play: the exit's confirmation over the main menu, then
// back to the machine when it is refused.
static void menu_ask_quit(void);

const ControlsFront MENU_FRONT = {
    .open_menu = menu_main,
    .load_slot = slot_load_selected,
    .save_slot = slot_save_selected,
    .set_game = slot_set_game,
    .ask_quit = menu_ask_quit,
};

// The program installs its own way out (audio and SDL closed first); a
// plain exit stands in until then, so the item never does nothing.
static void (*menu_exit_program)(int status) = exit;

void menu_set_exit(void (*exit_program)(int status))
{
    menu_exit_program = exit_program ? exit_program : exit;
}

// Asks with `question` under the menu: only B confirms, any other button
// cancels (X, beside B, would act on a slip).
static bool menu_confirm(const char *question)
{
    menu_show_text(menu_draw_main, MENU_MESSAGE_X, MENU_MESSAGE_Y, question, MENU_COLOUR_FAILURE);
    return menu_ask_b();
}

// "<what>press B to confirm !", naming the desktop's key there.
static bool menu_confirm_with(const char *what)
{
    char question[64];
    snprintf(question, sizeof question, "%spress %s to confirm !", what, menu_confirm_key());
    return menu_confirm(question);
}

void menu_confirm_exit(void)
{
    if (menu_confirm_with("")) {
        host_clear_screen();
        menu_exit_program(0);
    }
}

// A warning, the reset it announces, and the rest of its second.
static void menu_reset_machine(const char *text, void (*reset)(void))
{
    menu_show_text(menu_draw_main, MENU_MESSAGE_X, MENU_MESSAGE_Y, text, MENU_COLOUR_FAILURE);
    reset();
    menu_pause();
}

static void menu_cold_reset(void)
{
    to7_cold_reset();
    to7_cassette_seek(0);
}

static MenuStep menu_type_command(void)
{
    const char *text = autotype_command_text(menu_command);
    if (text) autotype_start(text);
    return MENU_BACK;
}

static MenuStep menu_slot_action(int item)
{
    const SaveSlot &slot = settings.slots[menu_slot];
    switch (item) {
    case ITEM_LOAD_SLOT:
        if (!slot.used) {
            menu_main_message("Slot is empty !", MENU_COLOUR_NOTICE);
        } else if (slot_load(menu_slot)) {
            menu_main_message(menu_state_loaded_text(), MENU_COLOUR_NOTICE);
            return MENU_BACK;
        } else {
            menu_main_message("Can't load file !", MENU_COLOUR_FAILURE);
        }
        return MENU_STAY;
    case ITEM_SAVE_SLOT:
        if (slot.used && !menu_confirm_with("Slot used: "))
            return MENU_AGAIN;
        if (!slot_save(menu_slot))
            menu_failure(menu_draw_main, MENU_MESSAGE_X, MENU_MESSAGE_Y, "Can't save file !", errno);
        else
            menu_main_message("File saved !", MENU_COLOUR_NOTICE);
        return MENU_STAY;
    default:
        // Delete sits one row below Save: a slip must not cost a state.
        if (!slot.used)
            menu_main_message("Slot is empty !", MENU_COLOUR_NOTICE);
        else if (!menu_confirm_with("Delete slot: "))
            return MENU_AGAIN;
        else if (slot_delete(menu_slot))
            menu_main_message("File deleted !", MENU_COLOUR_NOTICE);
        else
            menu_main_message("Can't delete file !", MENU_COLOUR_FAILURE);
        return MENU_STAY;
    }
}

static MenuStep menu_load_item(int kind, int drive)
{
    return menu_load_file(kind, drive) ? MENU_BACK : MENU_AGAIN;
}

// A or B on the selected item, and LEFT or RIGHT where they do the same.
static MenuStep menu_select(void)
{
    switch (menu_item) {
    case ITEM_SCREENSHOT:
        screenshot_countdown = 10;
        return MENU_BACK;
    case ITEM_VOLUME:
        return MENU_STAY;
    case ITEM_REWIND:
        to7_cassette_seek(0);
        menu_main_message("K7 rewinded !", MENU_COLOUR_NOTICE);
        return MENU_AGAIN;
    case ITEM_COMMAND:
        return menu_type_command();
    case ITEM_LOAD_SLOT:
    case ITEM_SAVE_SLOT:
    case ITEM_DELETE_SLOT:
        return menu_slot_action(menu_item);
    case ITEM_HELP:
        help_show();
        return MENU_AGAIN;
    case ITEM_LOAD_DISK0:
        return menu_load_item(FILE_KIND_SAP, 0);
    case ITEM_LOAD_DISK1:
        return menu_load_item(FILE_KIND_SAP, 1);
    case ITEM_LOAD_K7:
        return menu_load_item(FILE_KIND_K7, 0);
    case ITEM_LOAD_STATE:
        return menu_load_item(FILE_KIND_STZ, 0);
    case ITEM_INSERT:
        return menu_insert_file() ? MENU_BACK : MENU_AGAIN;
    case ITEM_KEYBOARD:
        kbd_menu_run();
        return MENU_AGAIN;
    case ITEM_SETTINGS:
        settings_menu();
        return MENU_AGAIN;
    case ITEM_SOFT_RESET:
        menu_reset_machine("Soft Reset TO7-70 !", to7_soft_reset);
        return MENU_BACK;
    case ITEM_BACK:
        return MENU_BACK;
    default:
        menu_confirm_exit();
        return MENU_STAY;
    }
}

static int menu_wrap(int value, int step, int count)
{
    return (value + step + count) % count;
}

// LEFT (-1) or RIGHT (+1): items with a value step it, the others select.
static MenuStep menu_step(int direction)
{
    switch (menu_item) {
    case ITEM_VOLUME:
        if (direction < 0) host_volume_down(); else host_volume_up();
        return MENU_QUICK;
    case ITEM_COMMAND:
        menu_command = menu_wrap(menu_command, direction, COMMAND_COUNT);
        return MENU_STAY;
    case ITEM_INSERT:
        menu_insert = menu_wrap(menu_insert, direction, INSERT_TARGET_COUNT);
        return MENU_STAY;
    case ITEM_LOAD_SLOT:
    case ITEM_SAVE_SLOT:
    case ITEM_DELETE_SLOT:
        menu_slot = menu_wrap(menu_slot, direction, SLOT_COUNT);
        return MENU_STAY;
    default:
        return menu_select();
    }
}

static MenuStep menu_handle(uint32_t buttons)
{
    if (buttons & PAD_RTRIGGER) {
        if (!menu_confirm_with("Cold Reset: "))
            return MENU_AGAIN;
        menu_reset_machine("Cold Reset TO7-70 !", menu_cold_reset);
        return MENU_BACK;
    }
    if (buttons == PAD_LEFT) return menu_step(-1);
    if (buttons == PAD_RIGHT) return menu_step(+1);
    if (buttons == PAD_A || buttons == PAD_B) return menu_select();
    if (buttons & PAD_UP) {
        menu_item = menu_wrap(menu_item, -1, ITEM_COUNT);
    } else if (buttons & PAD_DOWN) {
        menu_item = menu_wrap(menu_item, +1, ITEM_COUNT);
    } else if (buttons & (PAD_Y | PAD_SELECT)) {
        return MENU_BACK;
    }
    return MENU_STAY;
}

// Whatever the menus changed is written as they give the machine back;
// a failure is said over the picture, where play goes on.
static void menu_keep_settings(void)
{
    if (!settings_keep()) {
        char text[SCREEN_W / FONT_W + 1];
        snprintf(text, sizeof text, "Settings not kept: %s", strerror(errno));
        host_show_notice(text, MENU_NOTICE_FRAMES);
    }
}

bool menu_main_act(uint32_t buttons)
{
    return menu_handle(buttons) == MENU_BACK;
}

// The item under the desktop's pointer becomes the selected one.
static bool menu_point(int x, int y)
{
    (void)x;
    int item = menu_item_at(y, MAIN_MENU_ITEMS, ITEM_COUNT);
    if (item >= 0) menu_item = item;
    return item >= 0;
}

static void menu_ask_quit(void)
{
    host_audio_mute();
    menu_confirm_exit();
    menu_leave();
    host_audio_unmute();
}

void menu_main(void)
{
    host_audio_mute();
    image_screenshot_number();
    MenuGate gate;
    menu_enter(&gate);
    gate.point = menu_point;
    for (;;) {
        MenuStep step = menu_handle(menu_next_buttons(&gate, menu_draw_main));
        if (step == MENU_BACK) break;
        if (step == MENU_AGAIN) menu_forget(&gate);
        if (step == MENU_QUICK) menu_repeat_quickly(&gate);
    }
    menu_leave();
    host_audio_unmute();
    menu_keep_settings();
}
