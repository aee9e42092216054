// MC6809 private state: the register file between runs, the lazy
// condition-code sources, the counter, the event slot, the bus and the
// pages. Shared by the run operations (mc6809.cpp) and the interpreter
// (mc6809_ops.cpp), which keeps the registers in a record of its own
// while it runs; no other folder includes it except the processor's own
// tests.
#pragma once

#include "cpu/mc6809.h"

// Sixteen null entries: the pages of a processor that has none.
extern uint8_t *const mc6809_no_pages[16];

struct Mc6809State {
    // Registers, each wrapped to its width by the code that writes it.
    int32_t a, b, x, y, u, s, pc, dp;

    // Lazy condition codes: values left by the last instruction that set
    // each flag, from which mc6809_pack_cc derives the byte. Few enough
    // to stay in host registers while the interpreter runs.
    int32_t flag_cz;            // C = bit 8, Z = bits 7-0 all clear
    int32_t flag_n;             // N = bit 7
    int32_t flag_v;             // V = bit 7
    int32_t flag_h;             // H = bit 4 (the carry into it: a ^ m ^ r)
    int32_t flag_efi;           // E, F and I in their CC positions

    // The counter, kept as a bound and the cycles still to go before it:
    // the counter is end - left. The interpreter counts `left` down in
    // 32 bits (a 64-bit add is four instructions on the handheld's
    // processor) and does its boundary work once it reaches 0; while it
    // runs, `left` here is as it stood at the last bus or event call
    // (the interpreter hands it over before each). Arming the slot earlier
    // than `end` lowers both, keeping the counter; anything else that must
    // be looked at (the IRQ line, a new counter) cuts `left` to 0 the same
    // way. Between runs `left` is 0 or what the last run left over.
    uint64_t end;
    int32_t left;
    // `end` - `step_left` is the counter when the running step began.
    int32_t step_left;
    uint64_t event_deadline;    // MC6809_NEVER when disarmed
    Mc6809EventFn event_fn;
    void *event_arg;

    Mc6809Bus bus;
    // Direct memory by 4 KiB page; never null (no pages is an array of
    // null entries). Fetches use their own array, which is the read
    // array unless the owner gives one.
    uint8_t *const *read_pages = mc6809_no_pages;
    uint8_t *const *write_pages = mc6809_no_pages;
    uint8_t *const *fetch_pages = mc6809_no_pages;
    bool fetch_array_given = false;     // by mc6809_set_fetch_pages, not the read array

    // A debugger's stops (mc6809_set_stops): null while none is set, and
    // then the loop never looks at the rest.
    const uint8_t *stop_map = nullptr;
    int32_t stop_flags = 0;
    int32_t stop_reason = MC6809_STOP_NONE;     // why the last run ended early
    int32_t step_pc = 0;                        // the instruction the bound let run
};

extern Mc6809State mc6809_state;

// Runs steps while the counter is below `target` and fewer than `steps`
// have run; returns the steps run. Defined with the handlers.
uint32_t mc6809_interpret(uint64_t target, uint32_t steps);

// The counter, and the step start, as the record holds them.
inline uint64_t mc6809_counter(void) { return mc6809_state.end - (int64_t)mc6809_state.left; }
// Moves the bound down to the counter so that the interpreter does its
// boundary work before the next step; the counter is unchanged.
inline void mc6809_cut_bound(void)
{
    mc6809_state.end -= (int64_t)mc6809_state.left;
    mc6809_state.step_left -= mc6809_state.left;
    mc6809_state.left = 0;
}

int32_t mc6809_pack_cc(void);
void    mc6809_unpack_cc(int32_t v);

// The condition-code packing of any record with the lazy sources: the
// global one and the interpreter's own.
template <class R>
inline int32_t mc6809_pack_flags(const R &r)
{
    int32_t h = (r.flag_h >> 4) & 1;
    int32_t n = (r.flag_n >> 7) & 1;
    int32_t z = (r.flag_cz & 0xFF) == 0;
    int32_t v = (r.flag_v >> 7) & 1;
    int32_t c = (r.flag_cz >> 8) & 1;
    return r.flag_efi | h << 5 | n << 3 | z << 2 | v << 1 | c;
}

template <class R>
inline void mc6809_unpack_flags(R &r, int32_t v)
{
    r.flag_cz = (~v & 0x04) | (v & 0x01) << 8;
    r.flag_n = (v & 0x08) << 4;
    r.flag_v = (v & 0x02) << 6;
    r.flag_h = (v & 0x20) >> 1;
    r.flag_efi = v & 0xD0;
}
