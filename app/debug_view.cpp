// Debugger in the window: the frame loop's run of the machine under the
// debugger (debug/), the monitor socket polled once a pass, F10 to stop,
// and the view shown while stopped: disassembly at PC, registers and
// flags, a memory pane, the breakpoints, the last answer and a command
// line. Tab swaps the view for the machine's picture and back. Called by
// the frame loop (app_debug_frame) and, in front of the desktop's keys,
// by the play sink it installs (app_debug_event).
//
// The view is drawn into the picture the presentation shows, the
// picture itself kept aside meanwhile and put back before any command
// runs (a step or a poke may draw into it) and when the machine goes on.
#include "app/app.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "controls/controls.h"
#include "debug/debug_socket.h"
#include "debug/debugger.h"
#include "host/host.h"
#include "host/platform.h"
#include "machine/to7.h"

namespace {

constexpr int COLUMNS = TO7_SCREEN_W / FONT_W;     // 53
constexpr int ROWS = TO7_SCREEN_H / FONT_H;        // 20
constexpr size_t COMMAND_MAX = COLUMNS - 3;

bool view_shown;                 // the view is in the picture, the picture kept
bool picture_wanted;             // Tab: the picture while stopped
uint16_t kept_picture[TO7_SCREEN_W * TO7_SCREEN_H];
std::string command;
std::string last_answer;
std::string memory_at = "$6000";
bool monitor_on;

// Both ways the whole frame buffer is rewritten outside the machine's
// drawing, so every row is marked for the presentation's copy.
void put_picture_back(void)
{
    if (view_shown) {
        std::memcpy(to7_frame_buffer, kept_picture, sizeof kept_picture);
        to7_mark_all_rows_changed();
    }
    view_shown = false;
}

// Text of 6 x 10 cells straight into the picture, `row` 0-19.
void text_at(int column, int row, const std::string &text, uint16_t colour)
{
    static const uint16_t BACKGROUND = 0x0000;
    for (size_t i = 0; i < text.size() && column + int(i) < COLUMNS; i++) {
        unsigned char c = (unsigned char)text[i];
        const uint8_t *glyph = FONT_6X10.glyphs + c * FONT_6X10.height;
        int x0 = (column + int(i)) * FONT_W, y0 = row * FONT_H;
        for (int y = 0; y < FONT_H; y++)
            for (int x = 0; x < FONT_W; x++)
                to7_frame_buffer[(y0 + y) * TO7_SCREEN_W + x0 + x] =
                    (glyph[y] >> (FONT_W - 1 - x)) & 1 ? colour : BACKGROUND;
    }
}

void draw_view(void)
{
    if (!view_shown)
        std::memcpy(kept_picture, to7_frame_buffer, sizeof kept_picture);
    view_shown = true;
    std::memset(to7_frame_buffer, 0, sizeof to7_frame_buffer);
    to7_mark_all_rows_changed();
    const uint16_t white = to7_palette[7], yellow = to7_palette[3], cyan = to7_palette[6];
    DebugAnswer dis = debug_command("dis PC 8");
    int row = 0;
    for (size_t i = 0; i < dis.lines.size() && row < 8; i++, row++)
        text_at(0, row, (row == 0 ? "> " : "  ") + dis.lines[i], row == 0 ? yellow : white);
    std::string regs = debug_registers_line();
    size_t split = regs.find(" U=");
    text_at(0, 8, regs.substr(0, split), cyan);
    text_at(0, 9, regs.substr(split + 1), cyan);
    DebugAnswer mem = debug_command("mem " + memory_at + " 32");
    for (size_t i = 0; i < mem.lines.size() && i < 2; i++)
        text_at(0, 10 + int(i), mem.lines[i].substr(0, 4 + 1 + 3 * 16), white);
    DebugAnswer breaks = debug_command("break");
    for (size_t i = 0; i < breaks.lines.size() && i < 4; i++)
        text_at(0, 12 + int(i), breaks.lines[i], white);
    text_at(0, ROWS - 3, debug_command("time").lines[0], cyan);
    text_at(0, ROWS - 2, last_answer, yellow);
    text_at(0, ROWS - 1, "> " + command + "_", white);
}

void forward_stops(void)
{
    for (const std::string &stop : debug_take_stops()) {
        last_answer = stop;
        if (monitor_on)
            debug_monitor_send(stop);
    }
}

void run_command(void)
{
    put_picture_back();
    DebugAnswer a = debug_command(command);
    forward_stops();
    last_answer = a.lines.empty() ? "" : a.lines.back();
    // The memory pane follows the last address a mem command read.
    std::istringstream words(command);
    std::string verb, address;
    words >> verb >> address;
    if (a.ok && (verb == "mem" || verb == "m") && address != "bank")
        memory_at = address;
    command.clear();
}

// The keys the view takes while the machine is stopped: the command
// line's characters, Backspace, Return, Tab, and F10 to go on.
bool stopped_key(const HostEvent &event)
{
    if (event.type == HOST_EVENT_KEY_UP)
        return desk_event(event);               // a machine key held before the stop goes up
    switch (event.key) {
    case HOST_KEY_RETURN:
        if (!command.empty())
            run_command();
        return true;
    case HOST_KEY_BACKSPACE:
        if (!command.empty())
            command.pop_back();
        return true;
    case HOST_KEY_TAB:
        picture_wanted = !picture_wanted;
        return true;
    case HOST_KEY_F10:
        put_picture_back();
        debug_command("go");
        return true;
    case HOST_KEY_ESCAPE:
        return false;                           // the menu, as ever
    default:
        break;
    }
    if (event.unicode >= 0x20 && event.unicode < 0x7F && command.size() < COMMAND_MAX)
        command += char(event.unicode);
    return true;
}

}  // namespace

void app_debug_start(bool stopped, int monitor_port)
{
    debug_init();
    kbd_set_play_sink(app_debug_event);
    if (monitor_port) {
        std::string error;
        monitor_on = debug_monitor_open(monitor_port, error);
        if (!monitor_on)
            std::fprintf(stderr, "to7emu: %s\n", error.c_str());
    }
    // Whoever asked for the debugger wants the machine, not the menu
    // the start opens by itself (no frame, and no monitor, runs under it).
    if (stopped || monitor_port)
        kbd_skip_startup_menu();
    if (stopped)
        debug_break_in();
    forward_stops();
}

bool app_debug_event(const HostEvent &event)
{
    if (event.type != HOST_EVENT_KEY_DOWN && event.type != HOST_EVENT_KEY_UP)
        return desk_event(event);
    if (debug_stopped())
        return stopped_key(event);
    if (event.key == HOST_KEY_F10) {
        if (event.type == HOST_EVENT_KEY_DOWN) {
            debug_break_in();
            forward_stops();
        }
        return true;
    }
    return desk_event(event);
}

bool app_debug_frame(void)
{
    if (monitor_on)
        debug_monitor_poll(0);
    if (debug_stopped()) {
        forward_stops();
        if (picture_wanted)
            put_picture_back();
        else
            draw_view();
        return false;
    }
    put_picture_back();
    bool ran = debug_run_frame();
    forward_stops();
    if (debug_stopped() && !picture_wanted)
        draw_view();
    return ran;
}
