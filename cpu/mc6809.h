// MC6809 processor: the whole interface of the cpu/ library.
//
// A cycle-counted emulation of the Motorola MC6809 with lazy condition
// codes and table-driven dispatch over three opcode pages. It knows nothing
// of the machine around it: every memory access goes through the six bus
// operations handed to mc6809_init, or for plain memory straight through
// the page pointers the machine gives it; interrupts arrive on one
// level-sensitive IRQ line, devices get one cycle-timed event slot, and
// the trap opcode 0x02 calls back into the machine so it can replace ROM
// routines with its own.
// There is one processor; its state is module-global.
#pragma once

#include <cstdint>

// ---- Registers and bus -------------------------------------------------

// The register record exchanged with the machine (snapshots, traps).
// CC is packed; the 8- and 16-bit registers are held in 32-bit integers.
struct Mc6809Regs {
    int32_t cc, dp, a, b, x, y, u, s, pc;
    uint64_t cycles, event_deadline;
    // Field by field: the record has padding after pc, which a byte
    // comparison would read as well.
    bool operator==(const Mc6809Regs &) const = default;
};

typedef void (*Mc6809EventFn)(void *arg);

// The six operations the machine gives the processor. Only the low 16 bits
// of an address are meaningful.
struct Mc6809Bus {
    void    (*fetch)(int32_t address, uint8_t *buffer);   /* 5 bytes, no side effects */
    int32_t (*read_byte)(int32_t address);
    int32_t (*read_word)(int32_t address);                /* big-endian */
    void    (*write_byte)(int32_t address, int32_t value);
    void    (*write_word)(int32_t address, int32_t value); /* big-endian */
    int32_t (*trap)(Mc6809Regs *regs);                    /* returns a page-1 opcode */
};

// Mask bits of mc6809_set_regs.
enum : int32_t {
    MC6809_REG_CC     = 0x001,
    MC6809_REG_DP     = 0x002,
    MC6809_REG_A      = 0x004,
    MC6809_REG_B      = 0x008,
    MC6809_REG_X      = 0x010,
    MC6809_REG_Y      = 0x020,
    MC6809_REG_U      = 0x040,
    MC6809_REG_S      = 0x080,
    MC6809_REG_PC     = 0x100,
    MC6809_REG_CYCLES = 0x200,
    MC6809_REG_EVENT  = 0x400,
};

// Condition-code bits of the packed byte.
enum : int32_t {
    MC6809_CC_C = 0x01, MC6809_CC_V = 0x02, MC6809_CC_Z = 0x04, MC6809_CC_N = 0x08,
    MC6809_CC_I = 0x10, MC6809_CC_H = 0x20, MC6809_CC_F = 0x40, MC6809_CC_E = 0x80,
};

constexpr uint64_t MC6809_NEVER = ~uint64_t(0);   // event slot disarmed
constexpr int32_t MC6809_TRAP_OPCODE = 0x02;      // page-1 code that calls bus->trap

// ---- Operation ---------------------------------------------------------

// Copies the bus, zeroes the cycle counter and disarms the event slot.
// Registers, event callback and argument and the pages are left as they are.
void     mc6809_init(const Mc6809Bus *bus);
// Direct memory: two arrays of 16 pointers, one per 4 KiB page (address
// bits 15-12). A non-null entry lets the processor fetch and read (or
// write) that page's bytes itself; a null entry, or a null array, goes
// through the bus operations exactly as with no pages at all. The
// processor keeps the array pointers, so the owner changes entries in
// place when it remaps. Only plain memory belongs there: a page with
// device registers, or whose writes must be seen, stays null. Setting
// pages also makes the read array the fetch array.
void     mc6809_set_pages(uint8_t *const *read_pages, uint8_t *const *write_pages);
// Fetches have no side effects, so a page whose reads must go through the
// bus for a few device registers may still be fetched from directly: a
// separate array of 16 for the fetch of each step (null: the read array).
// A run that finds every entry of such an array set fetches without
// testing for null ones, so the owner changes its entries in place only
// to other pages, never to null; with a null entry the run fetches that
// page through the bus.
void     mc6809_set_fetch_pages(uint8_t *const *fetch_pages);
// A run fetches from the page it fetched from last for as long as PC
// stays in it, without looking at the array again: an owner that changes
// a fetch (or read) entry in place while a run is going (from a bus,
// event or trap callback) calls this, and the next step looks again.
// Between runs there is nothing to tell.
void     mc6809_pages_changed(void);
// Sets F and I, DP = 0, PC = word at 0xFFFE, releases the IRQ line.
void     mc6809_reset(void);
// Runs whole steps while the counter is below the absolute target;
// returns the number of steps (0 when the target is already reached).
int32_t  mc6809_run_until(uint64_t target);
// Runs exactly n steps; returns the cycles elapsed (low 32 bits).
int32_t  mc6809_run_instructions(uint32_t n);
uint64_t mc6809_get_cycles(void);
// The counter as it stood when the running step began, before its event
// check and interrupt entry: a device that answers by the time an
// instruction started (the beam bits of the gate array) reads this.
uint64_t mc6809_get_step_start(void);
// Arms the single event slot; MC6809_NEVER disarms it.
void     mc6809_set_event(uint64_t deadline, Mc6809EventFn fn, void *arg);
// The registers are exchanged between runs (and with a trap through its
// record): while a run is going, a bus or event callback sees the
// counter, the step start and the event slot as they stand, but the
// registers as the run found them.
void     mc6809_set_regs(const Mc6809Regs *regs, int32_t mask);
void     mc6809_get_regs(Mc6809Regs *regs);

// Non-zero while IRQ is asserted. Written by the machine; looked at when
// a run starts, after every bus or event call and after an instruction
// that loads CC (the only ways it or the I mask can change); cleared
// only by mc6809_reset.
extern int32_t mc6809_irq_line;

// ---- Stops and the bus, for a debugger ----------------------------------
// Nothing here costs a run anything until a stop map is set. With one
// set, every step passes the run's bound (where the event slot and the
// IRQ line are looked at), and there the address of the next instruction
// is looked up in the map: a non-zero byte ends the run before that
// instruction, including at the very first step of a run (a caller that
// resumes from a stop runs that one instruction with the map off).
// MC6809_STOP_ON_IRQ also ends a run right after an interrupt entry,
// before the handler's first instruction.

enum : int32_t {
    MC6809_STOP_NONE = 0,
    MC6809_STOP_BREAK = 1,       // at an address of the map
    MC6809_STOP_IRQ = 2,         // after an interrupt entry
    MC6809_STOP_REQUESTED = 3,   // by mc6809_request_stop
};
constexpr int32_t MC6809_STOP_ON_IRQ = 0x1;

// `map`: 65536 bytes the caller keeps, or null (with flags 0: no stops).
void     mc6809_set_stops(const uint8_t *map, int32_t flags);
// From a bus, event or trap callback: the run ends at the next step
// boundary, after the running instruction.
void     mc6809_request_stop(void);
// Why the last run ended before its target or count: MC6809_STOP_NONE
// when it did not.
int32_t  mc6809_stop_reason(void);
// While a stop map is set: the address of the instruction that the last
// bound let run (for a callback, the running one).
int32_t  mc6809_step_pc(void);
// Replaces the six bus operations alone: the counter, the registers and
// the event slot stay (a debugger wraps the machine's bus in its own).
void     mc6809_set_bus(const Mc6809Bus *bus);

// ---- Tables ------------------------------------------------------------
// Entries 0-255 are page 1, 256-511 page 2 (after 0x10), 512-767 page 3
// (after 0x11). The assembler and the disassembler read the same tables
// as the processor, so none of them can disagree about an encoding.

constexpr int MC6809_TABLE_SIZE = 768;

enum Mc6809Mode : int32_t {
    MC6809_MODE_DIRECT    = 0,
    MC6809_MODE_INHERENT  = 1,
    MC6809_MODE_RELATIVE  = 2,
    MC6809_MODE_IMMEDIATE = 3,
    MC6809_MODE_INDEXED   = 4,
    MC6809_MODE_EXTENDED  = 5,
    MC6809_MODE_PREFIX    = 6,
};

#include "cpu/mc6809_tables.h"

// ---- Disassembler ------------------------------------------------------

constexpr int MC6809_DISASM_WITH_BYTES = 2;
constexpr int MC6809_DISASM_LINE_MAX = 46;   // 45 characters and the NUL

// Writes one line for the instruction at `bytes` (5 readable) into `out`
// (MC6809_DISASM_LINE_MAX bytes) and returns its length in bytes.
int mc6809_disassemble(char *out, const uint8_t *bytes, int32_t address, int dump);
