// MC6809 private state: the register file, the lazy condition-code
// sources, the counter, the event slot, the bus and the decode context of
// the instruction being executed. Shared by the run loop (mc6809.cpp) and
// the instruction handlers (mc6809_ops.cpp); no other folder includes it
// except the processor's own tests.
#pragma once

#include "cpu/mc6809.h"

#include <cstring>

typedef void (*Mc6809Handler)(void);

// Sixteen null entries: the pages of a processor that has none.
extern uint8_t *const mc6809_no_pages[16];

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
    // Direct memory by 4 KiB page; never null (no pages is an array of
    // null entries). Fetches use their own array, which is the read
    // array unless the owner gives one.
    uint8_t *const *read_pages = mc6809_no_pages;
    uint8_t *const *write_pages = mc6809_no_pages;
    uint8_t *const *fetch_pages = mc6809_no_pages;

    // Decode context: the bytes fetched at PC, the cursor at the first
    // operand byte and the mode of the instruction. The cursor rests on
    // the byte after the opcode; only the page prefixes move it past their
    // own byte, and they put it back, so the step never has to set it.
    // Handlers are built per mode and do not read the mode.
    alignas(8) uint8_t fetch_buffer[8];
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

// ---- Memory access -----------------------------------------------------
// A page entry, when there is one, stands for the bus. Words that straddle
// two pages take the bus, which already knows how to split them.

inline int32_t mc6809_read8(int32_t address)
{
    const uint8_t *page = mc6809_state.read_pages[(address >> 12) & 15];
    if (page)
        return page[address & 0xFFF];
    return mc6809_state.bus.read_byte(address);
}

inline int32_t mc6809_read16(int32_t address)
{
    const uint8_t *page = mc6809_state.read_pages[(address >> 12) & 15];
    if (page && (address & 0xFFF) != 0xFFF)
        return page[address & 0xFFF] << 8 | page[(address & 0xFFF) + 1];
    return mc6809_state.bus.read_word(address);
}

inline void mc6809_write8(int32_t address, int32_t v)
{
    uint8_t *page = mc6809_state.write_pages[(address >> 12) & 15];
    if (page) {
        page[address & 0xFFF] = uint8_t(v);
        return;
    }
    mc6809_state.bus.write_byte(address, v);
}

inline void mc6809_write16(int32_t address, int32_t v)
{
    uint8_t *page = mc6809_state.write_pages[(address >> 12) & 15];
    if (page && (address & 0xFFF) != 0xFFF) {
        page[address & 0xFFF] = uint8_t(v >> 8);
        page[(address & 0xFFF) + 1] = uint8_t(v);
        return;
    }
    mc6809_state.bus.write_word(address, v);
}

// Eight bytes copied at once where the page holds them all (five are the
// instruction's; the rest are never read).
inline void mc6809_fetch(int32_t pc)
{
    const uint8_t *page = mc6809_state.fetch_pages[pc >> 12];
    if (page && (pc & 0xFFF) <= 0xFF8) {
        std::memcpy(mc6809_state.fetch_buffer, page + (pc & 0xFFF), 8);
        return;
    }
    mc6809_state.bus.fetch(pc, mc6809_state.fetch_buffer);
}
