// Processor fingerprint: random bytes run as code for a few hundred
// thousand steps while every bus call, trap record, event call and
// register exchange is folded into one hash. The row tests pin what each
// instruction should do; this pins everything at once, so a rework of the
// dispatch or the handlers for speed cannot change any observable step:
// which bus operation is used, in what order, with which address and
// value, the counter as a device sees it in the middle of an instruction,
// undefined codes, prefixes, traps and interrupts.
//
// The expected hashes were taken from the straightforward implementation
// the fast one replaced, and retaken when undefined codes came to cost a
// cycle and a store through a moved index register came to store the
// moved value. Any other change here means behaviour changed. The same
// programs run in lockstep with the plain model in tests/cpu/model
// (test_mc6809_lockstep.cpp), which names the first step that differs;
// these hashes stay as a second check, of the run operations taken whole
// (their bounds, the events they stop for) as much as of the steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "cpu/mc6809.h"

namespace {

uint8_t ram[0x10000];
uint64_t hash;
uint64_t rng;

// The page path: every page but the device page's is handed over as
// memory, and `common` folds only what still reaches the bus that way
// (accesses to the device page, words across a page end), with the traps, events, run results and register exchanges. The
// bus path folds the same subset into it, so the two must agree.
constexpr int32_t DEVICE_PAGE = 0xE7;
bool paged;
uint64_t common;
uint8_t *const TRACE_PAGES[16] = {
    ram + 0x0000, ram + 0x1000, ram + 0x2000, ram + 0x3000, ram + 0x4000, ram + 0x5000,
    ram + 0x6000, ram + 0x7000, ram + 0x8000, ram + 0x9000, ram + 0xA000, ram + 0xB000,
    ram + 0xC000, ram + 0xD000, nullptr,      ram + 0xF000,
};

bool reaches_bus_with_pages(int32_t address, int32_t last_offset)
{
    address &= 0xFFFF;
    return !TRACE_PAGES[address >> 12] || (address & 0xFFF) > last_offset;
}

void mix_both(uint64_t v)
{
    hash = (hash ^ v) * 0x100000001B3ull;
    common = (common ^ v) * 0x100000001B3ull;
}

// Bus calls: into the fingerprint always, into `common` when the page
// path would make the same call. Fetches have no side effects, and where
// the page path makes one near a page end is its own affair: they stay
// out of `common`.
void mix_access(uint64_t v, bool on_both)
{
    hash = (hash ^ v) * 0x100000001B3ull;
    if (on_both)
        common = (common ^ v) * 0x100000001B3ull;
}

void mix(uint64_t v)
{
    mix_both(v);
}

uint32_t next_random(void)
{
    rng ^= rng << 13;
    rng ^= rng >> 7;
    rng ^= rng << 17;
    return (uint32_t)(rng >> 16);
}

void mix_regs(const Mc6809Regs &r)
{
    mix((uint64_t)r.cc << 32 | (uint32_t)r.dp);
    mix((uint64_t)r.a << 32 | (uint32_t)r.b);
    mix((uint64_t)r.x << 32 | (uint32_t)r.y);
    mix((uint64_t)r.u << 32 | (uint32_t)r.s);
    mix((uint64_t)(uint32_t)r.pc);
    mix(r.cycles);
    mix(r.event_deadline);
}

// A page of "device registers": reading one reports the counter as the
// machine's timer would see it, writing one re-arms the event slot the
// way a timer register write does in the middle of an instruction.

void on_event(void *arg)
{
    mix(0xE0E0 + (uint64_t)(uintptr_t)arg);
    mix(mc6809_get_cycles());
    uint32_t r = next_random();
    if (r & 1)
        mc6809_irq_line = !mc6809_irq_line;
    if ((r & 0x0E) != 0)   // now and then leave the slot due
        mc6809_set_event(mc6809_get_cycles() + (r >> 8) % 400, on_event, arg);
}

void device_touch(int32_t address, int32_t value)
{
    mix(mc6809_get_cycles());
    if (value >= 0)
        mc6809_set_event(mc6809_get_cycles() + (uint32_t)value % 97, on_event, nullptr);
    (void)address;
}

void bus_fetch(int32_t address, uint8_t *buffer)
{
    mix_access(0xF0000 | (uint32_t)(address & 0xFFFF), false);
    for (int i = 0; i < 5; i++)
        buffer[i] = ram[(address + i) & 0xFFFF];
}
int32_t bus_read_byte(int32_t address)
{
    address &= 0xFFFF;
    mix_access(0x10000 | (uint32_t)address, reaches_bus_with_pages(address, 0xFFF));
    if (address >> 8 == DEVICE_PAGE)
        device_touch(address, -1);
    return ram[address];
}
int32_t bus_read_word(int32_t address)
{
    mix_access(0x20000 | (uint32_t)(address & 0xFFFF), reaches_bus_with_pages(address, 0xFFE));
    return ram[address & 0xFFFF] << 8 | ram[(address + 1) & 0xFFFF];
}
void bus_write_byte(int32_t address, int32_t value)
{
    address &= 0xFFFF;
    bool on_both = reaches_bus_with_pages(address, 0xFFF);
    mix_access(0x30000 | (uint32_t)address, on_both);
    mix_access((uint32_t)value, on_both);
    if (address >> 8 == DEVICE_PAGE)
        device_touch(address, value & 0xFF);
    ram[address] = (uint8_t)value;
}
void bus_write_word(int32_t address, int32_t value)
{
    bool on_both = reaches_bus_with_pages(address, 0xFFE);
    mix_access(0x40000 | (uint32_t)(address & 0xFFFF), on_both);
    mix_access((uint32_t)value, on_both);
    ram[address & 0xFFFF] = (uint8_t)(value >> 8);
    ram[(address + 1) & 0xFFFF] = (uint8_t)value;
}

// The machine's answer: edits the record as a replaced ROM routine would
// and hands back some opcode, prefixes and the trap code itself included.
int32_t bus_trap(Mc6809Regs *regs)
{
    mix(0x7777);
    mix_regs(*regs);
    uint32_t r = next_random();
    if (r & 1) regs->a = (int32_t)(r >> 4) & 0xFF;
    if (r & 2) regs->x = (int32_t)(r >> 8) & 0xFFFF;
    if (r & 4) regs->cc = (int32_t)(r >> 12) & 0xFF;
    if ((r & 0x18) == 0x18) regs->pc = (int32_t)(r >> 5) & 0xFFFF;
    return (int32_t)(r >> 20) & 0xFF;
}

const Mc6809Bus TRACE_BUS = { bus_fetch, bus_read_byte, bus_read_word,
                              bus_write_byte, bus_write_word, bus_trap };

// Random code runs into SWI vectors, stacks over itself and rewrites
// itself; the run is chopped into both run operations, single steps and
// register loads so the entry and exit of the loops are covered too.
uint64_t run_trace(uint64_t seed, int rounds)
{
    hash = common = 0xCBF29CE484222325ull;
    rng = seed;
    for (uint8_t &b : ram)
        b = (uint8_t)next_random();
    mc6809_init(&TRACE_BUS);
    if (paged)
        mc6809_set_pages(TRACE_PAGES, TRACE_PAGES);
    else
        mc6809_set_pages(nullptr, nullptr);
    mc6809_set_event(MC6809_NEVER, on_event, (void *)1);
    Mc6809Regs r = {};
    r.event_deadline = MC6809_NEVER;
    mc6809_set_regs(&r, 0xFFFF);
    mc6809_reset();
    mc6809_set_event(500, on_event, (void *)1);
    for (int round = 0; round < rounds; round++) {
        uint32_t k = next_random();
        switch (k & 7) {
        case 0: case 1: case 2:
            mix((uint32_t)mc6809_run_until(mc6809_get_cycles() + (k >> 8) % 2000));
            break;
        case 3: case 4:
            mix((uint32_t)mc6809_run_instructions((k >> 8) % 500));
            break;
        case 5:
            for (int i = 0; i < 20; i++) {
                mix((uint32_t)mc6809_run_instructions(1));
                mc6809_get_regs(&r);
                mix_regs(r);
            }
            break;
        case 6:
            mc6809_get_regs(&r);
            r.cc = (int32_t)next_random() & 0xFF;
            r.s = (int32_t)next_random() & 0xFFFF;
            r.pc = (int32_t)next_random() & 0xFFFF;
            mc6809_set_regs(&r, (int32_t)(k >> 8) & 0x1FF);
            break;
        default:
            mc6809_irq_line = (int32_t)(k >> 8) & 1;
            if (k & 0x10000)
                mc6809_reset();
            break;
        }
        mc6809_get_regs(&r);
        mix_regs(r);
    }
    return hash;
}

TEST(Mc6809Trace, RandomCodeRunsExactlyAsBefore)
{
    struct Case { uint64_t seed; uint64_t expected; };
    const Case CASES[] = {
        { 0x0123456789ABCDEFull, 0x1C2ECE8400C2F2FCull },
        { 0x00000000DEADBEEFull, 0x8FCC149E9729E989ull },
        { 0x5555AAAA5555AAAAull, 0x3C269C0C7E68CBD8ull },
        { 0x0F1E2D3C4B5A6978ull, 0x7ABA1E639610BC4Cull },
    };
    paged = false;
    for (const Case &c : CASES)
        EXPECT_EQ(run_trace(c.seed, 2000), c.expected) << std::hex << "seed " << c.seed;
}

// The same runs through pages: registers, counter, memory, the bus calls
// that remain, traps and events exactly as on the bus.
TEST(Mc6809Trace, RandomCodeThroughPagesRunsAsOnTheBus)
{
    static uint8_t bus_ram[0x10000];
    for (uint64_t seed : { 0x0123456789ABCDEFull, 0x00000000DEADBEEFull, 0x5555AAAA5555AAAAull }) {
        paged = false;
        run_trace(seed, 2000);
        uint64_t bus_common = common;
        Mc6809Regs bus_regs;
        mc6809_get_regs(&bus_regs);
        std::memcpy(bus_ram, ram, sizeof ram);

        paged = true;
        run_trace(seed, 2000);
        paged = false;
        Mc6809Regs page_regs;
        mc6809_get_regs(&page_regs);
        mc6809_set_pages(nullptr, nullptr);
        EXPECT_EQ(bus_common, common) << std::hex << "seed " << seed;
        EXPECT_TRUE(bus_regs == page_regs) << std::hex << "seed " << seed;
        EXPECT_EQ(0, std::memcmp(bus_ram, ram, sizeof ram)) << std::hex << "seed " << seed;
    }
}

}  // namespace
