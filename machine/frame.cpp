// The frame: runs the processor through one TO7/70 frame of 312 lines,
// each as 12 + 40 + 12 cycles against absolute targets, and drives the
// gate array's line and frame bits that software polls to time itself to
// the beam. Called once per pass by the frame loop and by the headless
// runner.
#include "machine/to7_internal.h"

enum : int32_t {
    LINES_ABOVE = 56, LINES_PICTURE = 200, LINES_BELOW = 56,
    SLICE_LEFT = 12, SLICE_VISIBLE = 40, SLICE_RIGHT = 12,
    LINE_BIT = 0x40, FRAME_BIT = 0x80,
};
static_assert(LINES_ABOVE + LINES_PICTURE + LINES_BELOW == TO7_LINES_PER_FRAME);
static_assert(SLICE_LEFT + SLICE_VISIBLE + SLICE_RIGHT == TO7_CYCLES_PER_LINE);

static void run_slice(int32_t cycles)
{
    frame_target += uint64_t(cycles);
    mc6809_run_until(frame_target);
}

// Absolute targets: an instruction that overshoots one slice shortens the
// next, so a frame is exactly 19968 cycles on average.
static void run_lines(int lines)
{
    for (int i = 0; i < lines; i++) {
        run_slice(SLICE_LEFT);
        to7_gate_array.e7e6 |= LINE_BIT;
        run_slice(SLICE_VISIBLE);
        to7_gate_array.e7e6 &= ~LINE_BIT;
        run_slice(SLICE_RIGHT);
    }
}

void to7_run_frame(void)
{
    run_lines(LINES_ABOVE);
    to7_gate_array.e7e7 |= FRAME_BIT;
    run_lines(LINES_PICTURE);
    to7_gate_array.e7e7 &= ~FRAME_BIT;
    run_lines(LINES_BELOW);
}
