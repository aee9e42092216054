// The frame: runs the processor through one TO7/70 frame of 312 lines in
// one call, and answers the gate array's line and frame bits that
// software polls to time itself to the beam. Called once per pass by the
// frame loop and by the headless runner; the bits are read by the
// peripheral registers.
//
// Each line is 12 + 40 + 12 cycles. Rather than stopping the processor at
// every slice to move the bits (936 stops a frame), the bits are worked
// out from the cycle at which the reading instruction began, which gives
// exactly what stopping at the slices gave: an instruction sees the bits
// of the slice it started in.
#include "machine/to7_internal.h"

enum : int32_t {
    LINES_ABOVE = 56, LINES_PICTURE = 200, LINES_BELOW = 56,
    SLICE_LEFT = 12, SLICE_VISIBLE = 40, SLICE_RIGHT = 12,
    LINE_BIT = 0x40, FRAME_BIT = 0x80,
};
static_assert(LINES_ABOVE + LINES_PICTURE + LINES_BELOW == TO7_LINES_PER_FRAME);
static_assert(SLICE_LEFT + SLICE_VISIBLE + SLICE_RIGHT == TO7_CYCLES_PER_LINE);

static bool in_frame;
static uint64_t frame_start;

// Outside a frame (single steps, traps run by hand) the registers hold
// what the last frame left: both bits clear.
int32_t to7_gate_array_e7e6(void)
{
    if (!in_frame)
        return to7_gate_array.e7e6;
    uint64_t start = mc6809_get_step_start();
    uint32_t at = start > frame_start ? uint32_t(start - frame_start) : 0;
    uint32_t in_line = at % TO7_CYCLES_PER_LINE;
    bool visible = in_line >= SLICE_LEFT && in_line < SLICE_LEFT + SLICE_VISIBLE;
    return (to7_gate_array.e7e6 & ~LINE_BIT) | (visible ? LINE_BIT : 0);
}

int32_t to7_gate_array_e7e7(void)
{
    if (!in_frame)
        return to7_gate_array.e7e7;
    uint64_t start = mc6809_get_step_start();
    uint32_t line = (start > frame_start ? uint32_t(start - frame_start) : 0) / TO7_CYCLES_PER_LINE;
    bool picture = line >= LINES_ABOVE && line < LINES_ABOVE + LINES_PICTURE;
    return (to7_gate_array.e7e7 & ~FRAME_BIT) | (picture ? FRAME_BIT : 0);
}

// An absolute target: an instruction that overshoots one frame shortens
// the next, so a frame is exactly 19968 cycles on average. A frame a
// debugger's stop cut short stays open: the next part goes on to the same
// target, so the beam bits and the frame's length are as if it had never
// stopped.
static bool frame_open;

// A frame left open is gone on with only while its end is ahead: a state
// loaded or a counter set since then starts a new one.
static void frame_enter(void)
{
    if (!frame_open || mc6809_get_cycles() >= frame_target) {
        frame_start = frame_target;
        frame_target += TO7_CYCLES_PER_FRAME;
        frame_open = true;
    }
    in_frame = true;
}

static bool frame_leave(void)
{
    in_frame = false;
    if (mc6809_get_cycles() < frame_target)
        return false;
    frame_open = false;
    to7_gate_array.e7e6 &= ~LINE_BIT;
    to7_gate_array.e7e7 &= ~FRAME_BIT;
    return true;
}

bool to7_run_frame_part(void)
{
    frame_enter();
    mc6809_run_until(frame_target);
    return frame_leave();
}

bool to7_run_frame_steps(uint32_t steps)
{
    frame_enter();
    mc6809_run_instructions(steps);
    return frame_leave();
}

bool to7_frame_open(void) { return frame_open; }

void to7_run_frame(void)
{
    to7_run_frame_part();
}
