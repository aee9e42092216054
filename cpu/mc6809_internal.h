// MC6809 private state: the register file, the lazy condition-code
// sources, the counter, the event slot, the bus and the decode context of
// the instruction being executed. Shared by the run loop (mc6809.cpp) and
// the instruction handlers (mc6809_ops.cpp); no other folder includes it
// except the processor's own tests.
#pragma once

#include "cpu/mc6809.h"

typedef void (*Mc6809Handler)(void);

struct Mc6809State {
    // Registers, each wrapped to its width by the code that writes it.
    int32_t a, b, x, y, u, s, pc, dp;

    // Lazy condition codes: raw operands and results of the last
    // instruction that set each flag; mc6809_pack_cc derives the byte.
    int32_t flag_cz;            // C = bit 8, Z = bits 7-0 all clear
    int32_t flag_n;             // N = bit 7
    int32_t flag_v1, flag_v2;   // V = bit 7 of (v1 ^ vr) & ~(v1 ^ v2)
    int32_t flag_vr;
    int32_t flag_h1, flag_h2;   // H = bit 4 of (h1 & 15) + (h2 & 15)
    int32_t flag_efi;           // E, F and I in their CC positions

    uint64_t cycles;
    uint64_t step_start;        // cycles when the running step began
    // While running: the earlier of the run's target and the event
    // deadline, so that a step tests one bound. Arming the slot may only
    // lower it; a bound that turns out early just ends the inner loop,
    // which looks again.
    uint64_t budget;
    uint64_t event_deadline;    // MC6809_NEVER when disarmed
    Mc6809EventFn event_fn;
    void *event_arg;

    Mc6809Bus bus;

    // Decode context: the bytes fetched at PC, the cursor at the first
    // operand byte and the mode of the instruction. The cursor rests on
    // the byte after the opcode; only the page prefixes move it past their
    // own byte, and they put it back, so the step never has to set it.
    // Handlers are built per mode and do not read the mode.
    uint8_t fetch_buffer[8];
    const uint8_t *operand = fetch_buffer + 1;
    int32_t current_mode;
};

extern Mc6809State mc6809_state;

// Entries in the order of the other dispatch tables; defined with the
// handlers in mc6809_ops.cpp.
extern const Mc6809Handler mc6809_handlers[MC6809_TABLE_SIZE];

int32_t mc6809_pack_cc(void);
void    mc6809_unpack_cc(int32_t v);
// PSHS with every bit: PC, U, Y, X, DP, B, A, CC, 12 bytes, 12 cycles.
void    mc6809_push_all(void);
