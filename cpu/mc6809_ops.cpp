// MC6809 interpreter: the instruction handlers and the loop that runs
// them, with the registers, PC and the cycles left to the bound in a
// local record (Core) that the compiler keeps in host registers. Called by the
// two run operations in mc6809.cpp through mc6809_interpret.
//
// The loop dispatches with computed goto (GCC's labels as values): one
// label per table entry, its base cycles and length taken from the
// tables as constants at compile time, its handler inlined behind it, so
// a step makes no call of its own. Every handler runs with PC already
// past the table length of its instruction and the base cycles already
// counted; it adds only what its addressing or its work costs beyond
// that. Families share one template each, the register passed in as a
// member pointer and the addressing mode as a constant. An indexed
// entry first jumps through one table of 256 labels, one per post-byte,
// each with its register, offset form and cycles fixed at compile time,
// which leaves the address in the record and jumps back. Flag updates
// only store integers into the lazy sources.
//
// Memory goes through the page pointers the owner gave, or through the
// bus where a page has none. Around a bus call the cycles left are handed
// to the global record (devices read the counter from it) and taken back,
// the call having perhaps lowered the bound (a timer armed) or, by
// raising the IRQ line, cut it to the counter: the event slot and the
// line are looked at only at the bound, and the bound is cut wherever
// either can have changed.
#include "cpu/mc6809_internal.h"

#include <cstring>

// The vectoriser packs the adjacent flag stores into SSE registers, which
// takes more instructions than the plain stores it replaces.
#pragma GCC optimize("no-tree-slp-vectorize")

namespace {

constexpr Mc6809State &g = mc6809_state;

// The running processor. Its address never leaves the interpreter, so
// none of it has to live in memory across the bus calls.
struct Core {
    // PC only counts modulo 0x10000: the entries add the length and the
    // branches the offset without wrapping (unsigned, so it may run past
    // either end), and everything that reads PC as a value (pushes,
    // transfers, the trap record, the end of the run) or as an address
    // (the fetch, immediate data, PC-relative indexing) wraps it there.
    int32_t a, b, x, y, u, s;
    uintptr_t pc;               // pointer-wide: the fetch adds it to a page address as it is
    int32_t dp;
    int32_t flag_cz, flag_n, flag_v, flag_h, flag_efi;
    int32_t left;               // cycles to the bound: boundary work at 0 or below
    int32_t ea;                 // an indexed instruction's address, decoded before it runs
    const uint8_t *opcode;      // the opcode byte (a prefix's second), its operand after it
    uint8_t *const *read_pages;
    uint8_t *const *write_pages;
};

// The instruction bodies are passed to the family templates as function
// pointers; forcing them inline turns each instantiation into one
// straight-line handler, and keeps the record's address from escaping.
#define ALWAYS_INLINE [[gnu::always_inline]] inline
typedef int32_t Core::*Reg;
typedef void (*Op)(Core &);

// ---- Record exchange and condition codes ---------------------------------

// Registers, lazy flags and counter, between the global record and the
// interpreter's, either way.
template <class To, class From>
ALWAYS_INLINE void copy_registers(To &to, const From &from)
{
    to.a = from.a; to.b = from.b; to.x = from.x; to.y = from.y;
    to.u = from.u; to.s = from.s; to.pc = from.pc; to.dp = from.dp;
    to.flag_cz = from.flag_cz; to.flag_n = from.flag_n;
    to.flag_v = from.flag_v; to.flag_h = from.flag_h; to.flag_efi = from.flag_efi;
    to.left = from.left;
}

ALWAYS_INLINE void core_load(Core &cpu)
{
    copy_registers(cpu, g);
    cpu.read_pages = g.read_pages;
    cpu.write_pages = g.write_pages;
}

ALWAYS_INLINE int32_t pack_cc(Core &cpu) { return mc6809_pack_flags(cpu); }

// The bound brought down to the counter: the next step does the boundary
// work.
ALWAYS_INLINE void cut_bound(Core &cpu)
{
    g.end -= (int64_t)cpu.left;
    g.step_left -= cpu.left;
    cpu.left = 0;
}

// A CC loaded from memory or a register may clear I: the bound is cut so
// that the next step looks at the IRQ line.
ALWAYS_INLINE void unpack_cc(Core &cpu, int32_t v)
{
    mc6809_unpack_flags(cpu, v);
    cut_bound(cpu);
}

// ---- Bus calls -------------------------------------------------------------

// A callback sees the counter as it stands and may arm the event slot,
// load the counter or raise the IRQ line; each is taken back here.
ALWAYS_INLINE void bus_enter(Core &cpu)
{
    g.left = cpu.left;
}

ALWAYS_INLINE void bus_leave(Core &cpu)
{
    if (mc6809_irq_line)
        mc6809_cut_bound();
    cpu.left = g.left;
}


// Two bytes, big-endian. GCC for MIPS turns the plain form into a
// little-endian pair and a byte swap, two instructions more than the
// shift and or it is kept to here.
ALWAYS_INLINE int32_t be16(const uint8_t *p)
{
    int32_t high = p[0];
#if defined(__mips__)
    asm("" : "+r"(high));
#endif
    return high << 8 | p[1];
}

// Addresses index the pages as unsigned values: a signed index costs
// x86 a sign extension per access.
ALWAYS_INLINE uint32_t page_of(int32_t address) { return ((uint32_t)address >> 12) & 15; }
ALWAYS_INLINE uint32_t in_page(int32_t address) { return (uint32_t)address & 0xFFF; }

ALWAYS_INLINE int32_t rd8(Core &cpu, int32_t address)
{
    const uint8_t *page = cpu.read_pages[page_of(address)];
    if (page)
        return page[in_page(address)];
    bus_enter(cpu);
    int32_t v = g.bus.read_byte(address);
    bus_leave(cpu);
    return v;
}

ALWAYS_INLINE int32_t rd16(Core &cpu, int32_t address)
{
    const uint8_t *page = cpu.read_pages[page_of(address)];
    if (page && in_page(address) != 0xFFF)
        return be16(page + in_page(address));
    bus_enter(cpu);
    int32_t v = g.bus.read_word(address) & 0xFFFF;
    bus_leave(cpu);
    return v;
}

ALWAYS_INLINE void wr8(Core &cpu, int32_t address, int32_t v)
{
    uint8_t *page = cpu.write_pages[page_of(address)];
    if (page) {
        page[in_page(address)] = uint8_t(v);
        return;
    }
    bus_enter(cpu);
    g.bus.write_byte(address, v);
    bus_leave(cpu);
}

ALWAYS_INLINE void wr16(Core &cpu, int32_t address, int32_t v)
{
    uint8_t *page = cpu.write_pages[page_of(address)];
    if (page && in_page(address) != 0xFFF) {
        uint8_t *p = page + in_page(address);
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
        return;
    }
    bus_enter(cpu);
    g.bus.write_word(address, v);
    bus_leave(cpu);
}

ALWAYS_INLINE int32_t reg_d(Core &cpu) { return (cpu.a << 8 | cpu.b) & 0xFFFF; }
ALWAYS_INLINE void set_d(Core &cpu, int32_t v) { cpu.a = (v >> 8) & 0xFF; cpu.b = v & 0xFF; }

// ---- Flag helpers ------------------------------------------------------

ALWAYS_INLINE int32_t flag_c(Core &cpu) { return (cpu.flag_cz >> 8) & 1; }
ALWAYS_INLINE void clear_v(Core &cpu) { cpu.flag_v = 0; }

// N and Z from an 8-bit value, V cleared, C kept: loads, stores, logic.
ALWAYS_INLINE void flags_nz8(Core &cpu, int32_t r)
{
    cpu.flag_cz = (r & 0xFF) | (cpu.flag_cz & 0x100);
    cpu.flag_n = r;
    clear_v(cpu);
}

// The same for a 16-bit value: Z over all 16 bits, N from bit 15.
ALWAYS_INLINE void flags_nz16(Core &cpu, int32_t r)
{
    cpu.flag_cz = ((r | r >> 8) & 0xFF) | (cpu.flag_cz & 0x100);
    cpu.flag_n = r >> 8;
    clear_v(cpu);
}

// ---- Effective addresses ----------------------------------------------

constexpr int32_t DIR = MC6809_MODE_DIRECT, IMM = MC6809_MODE_IMMEDIATE,
                  IDX = MC6809_MODE_INDEXED, EXT = MC6809_MODE_EXTENDED;

constexpr uint8_t INDEXED_EXTRA[16] = { 2, 3, 2, 3, 0, 1, 1, 0, 1, 4, 0, 4, 1, 5, 0, 2 };

// The index register of post-byte bits 6-5, read and written by value so
// that no register's address is ever taken.
ALWAYS_INLINE int32_t index_get(Core &cpu, int32_t code)
{
    switch (code) {
    case 0: return cpu.x;
    case 1: return cpu.y;
    case 2: return cpu.u;
    default: return cpu.s;
    }
}

ALWAYS_INLINE void index_set(Core &cpu, int32_t code, int32_t v)
{
    switch (code) {
    case 0: cpu.x = v; break;
    case 1: cpu.y = v; break;
    case 2: cpu.u = v; break;
    default: cpu.s = v; break;
    }
}

// One post-byte, decoded at compile time: the register, the offset form,
// the extra cycles and the indirection are constants, so each of the 256
// forms is a handful of instructions. The invalid forms 7, A and E
// address 0. The loop reaches a form through one computed goto before an
// indexed handler runs, and the handler takes the address from cpu.ea.
template <int32_t P>
ALWAYS_INLINE int32_t ea_indexed(Core &cpu)
{
    const uint8_t *o = cpu.opcode + 1;
    constexpr int32_t code = (P >> 5) & 3;
    int32_t r = index_get(cpu, code);
    if constexpr (!(P & 0x80)) {
        cpu.left -= 1;
        return (r + ((P & 0x1F) ^ 0x10) - 0x10) & 0xFFFF;
    }
    int32_t ea;
    switch (P & 0x0F) {
    case 0x0: ea = r; index_set(cpu, code, (r + 1) & 0xFFFF); break;
    case 0x1: ea = r; index_set(cpu, code, (r + 2) & 0xFFFF); break;
    case 0x2: ea = (r - 1) & 0xFFFF; index_set(cpu, code, ea); break;
    case 0x3: ea = (r - 2) & 0xFFFF; index_set(cpu, code, ea); break;
    case 0x4: ea = r; break;
    case 0x5: ea = r + (int8_t)cpu.b; break;
    case 0x6: ea = r + (int8_t)cpu.a; break;
    case 0x8: ea = r + (int8_t)o[1]; cpu.pc = (cpu.pc + 1) & 0xFFFF; break;
    case 0x9: ea = r + be16(o + 1); cpu.pc = (cpu.pc + 2) & 0xFFFF; break;
    case 0xB: ea = r + reg_d(cpu); break;
    case 0xC: cpu.pc = (cpu.pc + 1) & 0xFFFF; ea = cpu.pc + (int8_t)o[1]; break;
    case 0xD: cpu.pc = (cpu.pc + 2) & 0xFFFF; ea = cpu.pc + be16(o + 1); break;
    case 0xF: ea = be16(o + 1); cpu.pc = (cpu.pc + 2) & 0xFFFF; break;
    default: ea = 0; break;
    }
    ea &= 0xFFFF;
    // The counter is complete before the indirect read, as a device
    // reading it during that read expects.
    cpu.left -= INDEXED_EXTRA[P & 0x0F] + ((P & 0x10) ? 3 : 0);
    if constexpr ((P & 0x10) != 0)
        return rd16(cpu, ea) & 0xFFFF;
    return ea;
}

// Each handler is instantiated once per addressing mode, so the mode is a
// constant and the table entry already says which form to take. Immediate
// data sits one byte or two before the next instruction.
template <int32_t MODE, int32_t IMMEDIATE_SIZE>
ALWAYS_INLINE int32_t ea_select(Core &cpu)
{
    const uint8_t *o = cpu.opcode + 1;
    if constexpr (MODE == DIR)      return (cpu.dp << 8 | o[0]) & 0xFFFF;
    else if constexpr (MODE == EXT) return be16(o);
    else if constexpr (MODE == IMM) return (cpu.pc - IMMEDIATE_SIZE) & 0xFFFF;
    else                            return cpu.ea;
}

template <int32_t MODE> ALWAYS_INLINE int32_t ea8(Core &cpu)  { return ea_select<MODE, 1>(cpu); }
template <int32_t MODE> ALWAYS_INLINE int32_t ea16(Core &cpu) { return ea_select<MODE, 2>(cpu); }

// Immediate data comes with the fetched bytes. For bytes fetched through
// the bus (and those of a trap's answer) the loop has read it through the
// bus into them before the handler runs, as the processor with no pages
// always did, which also lets a trap hand its own following bytes to the
// opcode it returns.
template <int32_t SIZE>
ALWAYS_INLINE int32_t immediate(Core &cpu)
{
    return SIZE == 1 ? cpu.opcode[1] : be16(cpu.opcode + 1);
}

// The operand of a reading instruction, 8 or 16 bits.
template <int32_t SIZE, int32_t MODE>
ALWAYS_INLINE int32_t operand(Core &cpu)
{
    if constexpr (MODE == IMM)
        return immediate<SIZE>(cpu);
    else if constexpr (SIZE == 1)
        return rd8(cpu, ea8<MODE>(cpu));
    else
        return rd16(cpu, ea16<MODE>(cpu));
}

template <int32_t MODE> ALWAYS_INLINE int32_t get8(Core &cpu)  { return operand<1, MODE>(cpu); }
template <int32_t MODE> ALWAYS_INLINE int32_t get16(Core &cpu) { return operand<2, MODE>(cpu); }

// ---- Read-modify-write: memory, A or B --------------------------------

typedef int32_t (*RmwFn)(Core &, int32_t m);

ALWAYS_INLINE int32_t do_neg(Core &cpu, int32_t m)
{
    int32_t r = -m;
    cpu.flag_cz = cpu.flag_n = r;
    cpu.flag_v = r & m;             // only 0x80 overflows
    return r & 0xFF;
}

ALWAYS_INLINE int32_t do_com(Core &cpu, int32_t m)
{
    int32_t r = ~m & 0xFF;
    cpu.flag_cz = r + 0x100;
    cpu.flag_n = r;
    clear_v(cpu);
    return r;
}

ALWAYS_INLINE int32_t do_lsr(Core &cpu, int32_t m)
{
    int32_t r = (m & 0xFF) >> 1;
    cpu.flag_cz = (m & 1) << 8 | r;
    cpu.flag_n = 0;
    return r;
}

ALWAYS_INLINE int32_t do_ror(Core &cpu, int32_t m)
{
    int32_t r = ((m & 0xFF) | flag_c(cpu) << 8) >> 1;
    cpu.flag_cz = (m & 1) << 8 | r;
    cpu.flag_n = r;
    return r;
}

ALWAYS_INLINE int32_t do_asr(Core &cpu, int32_t m)
{
    int32_t r = (m & 0x80) | (m & 0xFF) >> 1;
    cpu.flag_cz = (m & 1) << 8 | r;
    cpu.flag_n = r;
    return r;
}

ALWAYS_INLINE int32_t do_asl(Core &cpu, int32_t m)
{
    int32_t r = m << 1;
    cpu.flag_cz = cpu.flag_n = r;
    cpu.flag_v = m ^ r;             // bit 7 changed
    return r & 0xFF;
}

ALWAYS_INLINE int32_t do_rol(Core &cpu, int32_t m)
{
    int32_t r = m << 1 | flag_c(cpu);
    cpu.flag_cz = cpu.flag_n = r;
    cpu.flag_v = m ^ r;             // bit 7 changed
    return r & 0xFF;
}

ALWAYS_INLINE int32_t do_dec(Core &cpu, int32_t m)
{
    int32_t r = (m - 1) & 0xFF;
    cpu.flag_cz = r | (cpu.flag_cz & 0x100);
    cpu.flag_n = r;
    cpu.flag_v = (m ^ r) & m;       // only 0x80 overflows
    return r;
}

ALWAYS_INLINE int32_t do_inc(Core &cpu, int32_t m)
{
    int32_t r = (m + 1) & 0xFF;
    cpu.flag_cz = r | (cpu.flag_cz & 0x100);
    cpu.flag_n = r;
    cpu.flag_v = r & ~m;            // only 0x7F overflows
    return r;
}

ALWAYS_INLINE int32_t do_tst(Core &cpu, int32_t m)
{
    flags_nz8(cpu, m);
    return m;
}

ALWAYS_INLINE int32_t do_clr(Core &cpu, int32_t)
{
    cpu.flag_cz = 0;
    cpu.flag_n = 0;
    clear_v(cpu);
    return 0;
}

template <RmwFn F, int32_t MODE>
ALWAYS_INLINE void rmw_mem(Core &cpu)
{
    int32_t ea = ea8<MODE>(cpu);
    wr8(cpu, ea, F(cpu, rd8(cpu, ea)));
}

template <RmwFn F, Reg R>
ALWAYS_INLINE void rmw_reg(Core &cpu)
{
    cpu.*R = F(cpu, cpu.*R);
}

// TST only reads its location and CLR only writes it: the distinction
// matters for device registers whose reads have side effects.
template <int32_t MODE> ALWAYS_INLINE void tst_m(Core &cpu) { do_tst(cpu, rd8(cpu, ea8<MODE>(cpu))); }
template <int32_t MODE> ALWAYS_INLINE void clr_m(Core &cpu) { wr8(cpu, ea8<MODE>(cpu), do_clr(cpu, 0)); }
template <int32_t MODE> ALWAYS_INLINE void jmp_m(Core &cpu) { cpu.pc = ea16<MODE>(cpu); }

template <int32_t M> constexpr Op neg_m = rmw_mem<do_neg, M>;
template <int32_t M> constexpr Op com_m = rmw_mem<do_com, M>;
template <int32_t M> constexpr Op lsr_m = rmw_mem<do_lsr, M>;
template <int32_t M> constexpr Op ror_m = rmw_mem<do_ror, M>;
template <int32_t M> constexpr Op asr_m = rmw_mem<do_asr, M>;
template <int32_t M> constexpr Op asl_m = rmw_mem<do_asl, M>;
template <int32_t M> constexpr Op rol_m = rmw_mem<do_rol, M>;
template <int32_t M> constexpr Op dec_m = rmw_mem<do_dec, M>;
template <int32_t M> constexpr Op inc_m = rmw_mem<do_inc, M>;

constexpr Reg A = &Core::a, B = &Core::b;
constexpr Op
    nega = rmw_reg<do_neg, A>, coma = rmw_reg<do_com, A>, lsra = rmw_reg<do_lsr, A>,
    rora = rmw_reg<do_ror, A>, asra = rmw_reg<do_asr, A>, asla = rmw_reg<do_asl, A>,
    rola = rmw_reg<do_rol, A>, deca = rmw_reg<do_dec, A>, inca = rmw_reg<do_inc, A>,
    tsta = rmw_reg<do_tst, A>, clra = rmw_reg<do_clr, A>,
    negb = rmw_reg<do_neg, B>, comb = rmw_reg<do_com, B>, lsrb = rmw_reg<do_lsr, B>,
    rorb = rmw_reg<do_ror, B>, asrb = rmw_reg<do_asr, B>, aslb = rmw_reg<do_asl, B>,
    rolb = rmw_reg<do_rol, B>, decb = rmw_reg<do_dec, B>, incb = rmw_reg<do_inc, B>,
    tstb = rmw_reg<do_tst, B>, clrb = rmw_reg<do_clr, B>;

// ---- 8-bit accumulator instructions -----------------------------------

typedef void (*AluFn)(Core &, int32_t &a, int32_t m);

ALWAYS_INLINE void do_add(Core &cpu, int32_t &a, int32_t m)
{
    int32_t r = a + m;
    cpu.flag_cz = cpu.flag_n = r;
    cpu.flag_v = (a ^ r) & (m ^ r);
    cpu.flag_h = a ^ m ^ r;
    a = r & 0xFF;
}

ALWAYS_INLINE void do_adc(Core &cpu, int32_t &a, int32_t m)
{
    int32_t r = a + m + flag_c(cpu);
    cpu.flag_cz = cpu.flag_n = r;
    cpu.flag_v = (a ^ r) & (m ^ r);
    cpu.flag_h = a ^ m ^ r;
    a = r & 0xFF;
}

ALWAYS_INLINE int32_t sub8(Core &cpu, int32_t a, int32_t m, int32_t c)
{
    int32_t r = a - m - c;
    cpu.flag_cz = cpu.flag_n = r;
    cpu.flag_v = (a ^ r) & (a ^ m);
    return r & 0xFF;
}

ALWAYS_INLINE void do_sub(Core &cpu, int32_t &a, int32_t m) { a = sub8(cpu, a, m, 0); }
ALWAYS_INLINE void do_sbc(Core &cpu, int32_t &a, int32_t m) { a = sub8(cpu, a, m, flag_c(cpu)); }
ALWAYS_INLINE void do_cmp(Core &cpu, int32_t &a, int32_t m) { sub8(cpu, a, m, 0); }
ALWAYS_INLINE void do_and(Core &cpu, int32_t &a, int32_t m) { a &= m; flags_nz8(cpu, a); }
ALWAYS_INLINE void do_bit(Core &cpu, int32_t &a, int32_t m) { flags_nz8(cpu, a & m); }
ALWAYS_INLINE void do_or(Core &cpu, int32_t &a, int32_t m)  { a = (a | m) & 0xFF; flags_nz8(cpu, a); }
ALWAYS_INLINE void do_eor(Core &cpu, int32_t &a, int32_t m) { a = (a ^ m) & 0xFF; flags_nz8(cpu, a); }
ALWAYS_INLINE void do_ld(Core &cpu, int32_t &a, int32_t m)  { a = m; flags_nz8(cpu, m); }

template <AluFn F, Reg R, int32_t MODE>
ALWAYS_INLINE void alu8(Core &cpu)
{
    F(cpu, cpu.*R, get8<MODE>(cpu));
}

// Stores set their flags before the write: nothing on the bus can see the
// flags, and with the write last it becomes a jump instead of a call.
template <Reg R, int32_t MODE>
ALWAYS_INLINE void st8(Core &cpu)
{
    int32_t v = cpu.*R;
    int32_t ea = ea8<MODE>(cpu);
    flags_nz8(cpu, v);
    wr8(cpu, ea, v);
}

template <int32_t M> constexpr Op suba = alu8<do_sub, A, M>;
template <int32_t M> constexpr Op cmpa = alu8<do_cmp, A, M>;
template <int32_t M> constexpr Op sbca = alu8<do_sbc, A, M>;
template <int32_t M> constexpr Op anda = alu8<do_and, A, M>;
template <int32_t M> constexpr Op bita = alu8<do_bit, A, M>;
template <int32_t M> constexpr Op lda  = alu8<do_ld,  A, M>;
template <int32_t M> constexpr Op eora = alu8<do_eor, A, M>;
template <int32_t M> constexpr Op adca = alu8<do_adc, A, M>;
template <int32_t M> constexpr Op ora  = alu8<do_or,  A, M>;
template <int32_t M> constexpr Op adda = alu8<do_add, A, M>;
template <int32_t M> constexpr Op sta  = st8<A, M>;
template <int32_t M> constexpr Op subb = alu8<do_sub, B, M>;
template <int32_t M> constexpr Op cmpb = alu8<do_cmp, B, M>;
template <int32_t M> constexpr Op sbcb = alu8<do_sbc, B, M>;
template <int32_t M> constexpr Op andb = alu8<do_and, B, M>;
template <int32_t M> constexpr Op bitb = alu8<do_bit, B, M>;
template <int32_t M> constexpr Op ldb  = alu8<do_ld,  B, M>;
template <int32_t M> constexpr Op eorb = alu8<do_eor, B, M>;
template <int32_t M> constexpr Op adcb = alu8<do_adc, B, M>;
template <int32_t M> constexpr Op orb  = alu8<do_or,  B, M>;
template <int32_t M> constexpr Op addb = alu8<do_add, B, M>;
template <int32_t M> constexpr Op stb  = st8<B, M>;

// ---- 16-bit instructions ----------------------------------------------

// h = r >> 8 keeps bits 15-8 of the result in its low byte and the carry
// or borrow out of bit 15 in bit 8, so one value serves C, N and V.
ALWAYS_INLINE int32_t sub16(Core &cpu, int32_t d, int32_t m)
{
    int32_t r = d - m;
    int32_t h = r >> 8;
    cpu.flag_cz = (r & 0xFF) | h;
    cpu.flag_n = h;
    cpu.flag_v = ((d ^ r) & (d ^ m)) >> 8;
    return r & 0xFFFF;
}

template <int32_t MODE>
ALWAYS_INLINE void addd(Core &cpu)
{
    int32_t m = get16<MODE>(cpu);
    int32_t d = reg_d(cpu);
    int32_t r = d + m;
    int32_t h = r >> 8;
    cpu.flag_cz = (r & 0xFF) | h;
    cpu.flag_n = h;
    cpu.flag_v = ((d ^ r) & (m ^ r)) >> 8;
    set_d(cpu, r);
}

template <int32_t MODE> ALWAYS_INLINE void subd(Core &cpu) { set_d(cpu, sub16(cpu, reg_d(cpu), get16<MODE>(cpu))); }
template <int32_t MODE> ALWAYS_INLINE void cmpd(Core &cpu) { sub16(cpu, reg_d(cpu), get16<MODE>(cpu)); }
template <int32_t MODE> ALWAYS_INLINE void ldd(Core &cpu)  { int32_t m = get16<MODE>(cpu); set_d(cpu, m); flags_nz16(cpu, m); }
template <int32_t MODE> ALWAYS_INLINE void stdd(Core &cpu) { int32_t v = reg_d(cpu); int32_t ea = ea16<MODE>(cpu); flags_nz16(cpu, v); wr16(cpu, ea, v); }

template <Reg R, int32_t MODE> ALWAYS_INLINE void cmp16(Core &cpu) { sub16(cpu, cpu.*R, get16<MODE>(cpu)); }
template <Reg R, int32_t MODE> ALWAYS_INLINE void ld16(Core &cpu)  { int32_t m = get16<MODE>(cpu); cpu.*R = m; flags_nz16(cpu, m); }
// The address comes first: ,X++ and its kin move the register being
// stored, and the store writes (and flags) the register as it then is.
template <Reg R, int32_t MODE> ALWAYS_INLINE void st16(Core &cpu)  { int32_t ea = ea16<MODE>(cpu); int32_t v = cpu.*R; flags_nz16(cpu, v); wr16(cpu, ea, v); }

constexpr Reg X = &Core::x, Y = &Core::y,
              U = &Core::u, S = &Core::s;
template <int32_t M> constexpr Op cmpx = cmp16<X, M>;
template <int32_t M> constexpr Op cmpy = cmp16<Y, M>;
template <int32_t M> constexpr Op cmpu = cmp16<U, M>;
template <int32_t M> constexpr Op cmps = cmp16<S, M>;
template <int32_t M> constexpr Op ldx  = ld16<X, M>;
template <int32_t M> constexpr Op ldy  = ld16<Y, M>;
template <int32_t M> constexpr Op ldu  = ld16<U, M>;
template <int32_t M> constexpr Op lds  = ld16<S, M>;
template <int32_t M> constexpr Op stx  = st16<X, M>;
template <int32_t M> constexpr Op sty  = st16<Y, M>;
template <int32_t M> constexpr Op stu  = st16<U, M>;
template <int32_t M> constexpr Op sts  = st16<S, M>;

// LEAX and LEAY set Z, which loops count with; LEAS and LEAU set nothing,
// so stack adjustments do not disturb a pending test.
template <Reg R, bool SETS_Z>
ALWAYS_INLINE void lea(Core &cpu)
{
    int32_t ea = ea8<IDX>(cpu);
    cpu.*R = ea;
    if (SETS_Z)
        cpu.flag_cz = ((ea | ea >> 8) & 0xFF) | (cpu.flag_cz & 0x100);
}

constexpr Op leax = lea<X, true>, leay = lea<Y, true>,
                        leas = lea<S, false>, leau = lea<U, false>;

// ---- Branches and subroutines -----------------------------------------

// Conditions in opcode order; an odd code is the negation of the even
// code below it.
template <int32_t CODE>
ALWAYS_INLINE bool branch_taken(Core &cpu)
{
    constexpr int32_t PAIR = CODE >> 1;
    bool t;
    int32_t v = cpu.flag_v;
    if constexpr (PAIR == 0) t = true;
    else if constexpr (PAIR == 1) t = !(cpu.flag_cz & 0x100) && (cpu.flag_cz & 0xFF);
    else if constexpr (PAIR == 2) t = !(cpu.flag_cz & 0x100);
    else if constexpr (PAIR == 3) t = (cpu.flag_cz & 0xFF) != 0;
    else if constexpr (PAIR == 4) t = !(v & 0x80);
    else if constexpr (PAIR == 5) t = !(cpu.flag_n & 0x80);
    else if constexpr (PAIR == 6) t = !((cpu.flag_n ^ v) & 0x80);
    else t = (cpu.flag_cz & 0xFF) && !((cpu.flag_n ^ v) & 0x80);
    return (CODE & 1) ? !t : t;
}

ALWAYS_INLINE int32_t offset8(Core &cpu)  { return (int8_t)cpu.opcode[1]; }
ALWAYS_INLINE int32_t offset16(Core &cpu) { return (int16_t)be16(cpu.opcode + 1); }

template <int32_t CODE>
ALWAYS_INLINE void branch(Core &cpu)
{
    if (branch_taken<CODE>(cpu))
        cpu.pc += offset8(cpu);
}

template <int32_t CODE>
ALWAYS_INLINE void long_branch(Core &cpu)
{
    if (branch_taken<CODE>(cpu)) {
        cpu.pc += offset16(cpu);
        cpu.left -= 1;
    }
}

constexpr Op
    bra = branch<0x0>, brn = branch<0x1>, bhi = branch<0x2>, bls = branch<0x3>,
    bcc = branch<0x4>, blo = branch<0x5>, bne = branch<0x6>, beq = branch<0x7>,
    bvc = branch<0x8>, bvs = branch<0x9>, bpl = branch<0xA>, bmi = branch<0xB>,
    bge = branch<0xC>, blt = branch<0xD>, bgt = branch<0xE>, ble = branch<0xF>,
    lbrn = long_branch<0x1>, lbhi = long_branch<0x2>, lbls = long_branch<0x3>,
    lbcc = long_branch<0x4>, lblo = long_branch<0x5>, lbne = long_branch<0x6>,
    lbeq = long_branch<0x7>, lbvc = long_branch<0x8>, lbvs = long_branch<0x9>,
    lbpl = long_branch<0xA>, lbmi = long_branch<0xB>, lbge = long_branch<0xC>,
    lblt = long_branch<0xD>, lbgt = long_branch<0xE>, lble = long_branch<0xF>;

ALWAYS_INLINE void lbra(Core &cpu) { cpu.pc += offset16(cpu); }

ALWAYS_INLINE void call(Core &cpu, int32_t target)
{
    int32_t s = (cpu.s - 2) & 0xFFFF;
    int32_t pc = cpu.pc & 0xFFFF;
    cpu.s = s;
    cpu.pc = target & 0xFFFF;
    wr16(cpu, s, pc);
}

ALWAYS_INLINE void bsr(Core &cpu)  { call(cpu, cpu.pc + offset8(cpu)); }
ALWAYS_INLINE void lbsr(Core &cpu) { call(cpu, cpu.pc + offset16(cpu)); }
template <int32_t MODE> ALWAYS_INLINE void jsr(Core &cpu) { call(cpu, ea16<MODE>(cpu)); }

// S moves before the read: the bus cannot see it, and nothing but the
// returned address has to survive the call.
ALWAYS_INLINE void rts(Core &cpu)
{
    int32_t s = cpu.s;
    cpu.s = (s + 2) & 0xFFFF;
    cpu.pc = rd16(cpu, s) & 0xFFFF;
}

// ---- Stacks ------------------------------------------------------------

// Cycles of a push or pull: one per byte moved, so two for each of the
// 16-bit registers of bits 7-4 and one for each 8-bit register of bits 3-0.
constexpr struct StackBytes {
    uint8_t of[256];
    constexpr StackBytes() : of()
    {
        for (int p = 0; p < 256; p++)
            for (int bit = 0; bit < 8; bit++)
                if (p & (1 << bit))
                    of[p] += bit >= 4 ? 2 : 1;
    }
} STACK_BYTES;

// Straight-line tests, highest bit first on a push and lowest first on a
// pull, a pair of bits at a time: GCC keeps the registers where they are
// through them, where a loop over the set bits made it save and reload
// half of them around the loop. The cycles (one per byte moved) are
// counted once all bytes have moved. OTHER is the second stack pointer:
// U on the S stack, S on the U stack.
template <Reg SP, Reg OTHER>
ALWAYS_INLINE void stack_push(Core &cpu, uint32_t p)
{
    int32_t &s = cpu.*SP;
    if (p & 0xC0) {
        if (p & 0x80) { s = (s - 2) & 0xFFFF; wr16(cpu, s, cpu.pc & 0xFFFF); }
        if (p & 0x40) { s = (s - 2) & 0xFFFF; wr16(cpu, s, cpu.*OTHER); }
    }
    if (p & 0x30) {
        if (p & 0x20) { s = (s - 2) & 0xFFFF; wr16(cpu, s, cpu.y); }
        if (p & 0x10) { s = (s - 2) & 0xFFFF; wr16(cpu, s, cpu.x); }
    }
    if (p & 0x0C) {
        if (p & 0x08) { s = (s - 1) & 0xFFFF; wr8(cpu, s, cpu.dp); }
        if (p & 0x04) { s = (s - 1) & 0xFFFF; wr8(cpu, s, cpu.b); }
    }
    if (p & 0x03) {
        if (p & 0x02) { s = (s - 1) & 0xFFFF; wr8(cpu, s, cpu.a); }
        if (p & 0x01) { s = (s - 1) & 0xFFFF; wr8(cpu, s, pack_cc(cpu)); }
    }
    cpu.left -= STACK_BYTES.of[p];
}

template <Reg SP, Reg OTHER>
ALWAYS_INLINE void stack_pull(Core &cpu, uint32_t p)
{
    int32_t &s = cpu.*SP;
    if (p & 0x03) {
        if (p & 0x01) { unpack_cc(cpu, rd8(cpu, s)); s = (s + 1) & 0xFFFF; }
        if (p & 0x02) { cpu.a = rd8(cpu, s); s = (s + 1) & 0xFFFF; }
    }
    if (p & 0x0C) {
        if (p & 0x04) { cpu.b = rd8(cpu, s); s = (s + 1) & 0xFFFF; }
        if (p & 0x08) { cpu.dp = rd8(cpu, s); s = (s + 1) & 0xFFFF; }
    }
    if (p & 0x30) {
        if (p & 0x10) { cpu.x = rd16(cpu, s) & 0xFFFF; s = (s + 2) & 0xFFFF; }
        if (p & 0x20) { cpu.y = rd16(cpu, s) & 0xFFFF; s = (s + 2) & 0xFFFF; }
    }
    if (p & 0xC0) {
        if (p & 0x40) { cpu.*OTHER = rd16(cpu, s) & 0xFFFF; s = (s + 2) & 0xFFFF; }
        if (p & 0x80) { cpu.pc = rd16(cpu, s) & 0xFFFF; s = (s + 2) & 0xFFFF; }
    }
    cpu.left -= STACK_BYTES.of[p];
}

ALWAYS_INLINE void pshs(Core &cpu) { stack_push<S, U>(cpu, cpu.opcode[1]); }
ALWAYS_INLINE void pshu(Core &cpu) { stack_push<U, S>(cpu, cpu.opcode[1]); }
ALWAYS_INLINE void puls(Core &cpu) { stack_pull<S, U>(cpu, cpu.opcode[1]); }
ALWAYS_INLINE void pulu(Core &cpu) { stack_pull<U, S>(cpu, cpu.opcode[1]); }

// PSHS with every bit: PC, U, Y, X, DP, B, A, CC, 12 bytes, 12 cycles.
ALWAYS_INLINE void push_all(Core &cpu)
{
    stack_push<S, U>(cpu, 0xFF);
}

// E in the stacked CC tells a full frame (IRQ, SWI) from a short one.
ALWAYS_INLINE void rti(Core &cpu)
{
    stack_pull<S, U>(cpu, 0x01);
    stack_pull<S, U>(cpu, (cpu.flag_efi & MC6809_CC_E) ? 0xFE : 0x80);
}

template <int32_t VECTOR, int32_t MASKS>
ALWAYS_INLINE void software_interrupt(Core &cpu)
{
    cpu.flag_efi |= MC6809_CC_E;
    push_all(cpu);
    cpu.flag_efi |= MASKS;
    cpu.pc = rd16(cpu, VECTOR) & 0xFFFF;
}

constexpr Op swi = software_interrupt<0xFFFA, MC6809_CC_F | MC6809_CC_I>,
                        swi2 = software_interrupt<0xFFF4, 0>,
                        swi3 = software_interrupt<0xFFF2, 0>;

// ---- Register instructions --------------------------------------------

// Codes without a register of their own act as CC. Values cross between
// 8- and 16-bit registers unchanged; only D and CC as destinations
// split or unpack them.
ALWAYS_INLINE int32_t reg_read(Core &cpu, int32_t code)
{
    switch (code) {
    case 0x0: return reg_d(cpu);
    case 0x1: return cpu.x;
    case 0x2: return cpu.y;
    case 0x3: return cpu.u;
    case 0x4: return cpu.s;
    case 0x5: return cpu.pc & 0xFFFF;
    case 0x8: return cpu.a;
    case 0x9: return cpu.b;
    case 0xB: return cpu.dp;
    default:  return pack_cc(cpu);
    }
}

ALWAYS_INLINE void reg_write(Core &cpu, int32_t code, int32_t v)
{
    switch (code) {
    case 0x0: set_d(cpu, v); break;
    case 0x1: cpu.x = v; break;
    case 0x2: cpu.y = v; break;
    case 0x3: cpu.u = v; break;
    case 0x4: cpu.s = v; break;
    case 0x5: cpu.pc = v; break;
    case 0x8: cpu.a = v; break;
    case 0x9: cpu.b = v; break;
    case 0xB: cpu.dp = v; break;
    default:  unpack_cc(cpu, v & 0xFF); break;
    }
}

ALWAYS_INLINE void tfr(Core &cpu)
{
    int32_t p = cpu.opcode[1];
    reg_write(cpu, p & 0x0F, reg_read(cpu, p >> 4));
}

ALWAYS_INLINE void exg(Core &cpu)
{
    int32_t p = cpu.opcode[1];
    int32_t high = reg_read(cpu, p >> 4);
    int32_t low = reg_read(cpu, p & 0x0F);
    reg_write(cpu, p & 0x0F, high);
    reg_write(cpu, p >> 4, low);
}

ALWAYS_INLINE void andcc(Core &cpu) { unpack_cc(cpu, pack_cc(cpu) & cpu.opcode[1]); }
ALWAYS_INLINE void orcc(Core &cpu)  { unpack_cc(cpu, pack_cc(cpu) | cpu.opcode[1]); }

ALWAYS_INLINE void sex(Core &cpu)
{
    cpu.a = (cpu.b & 0x80) ? 0xFF : 0;
    cpu.flag_cz = (cpu.b & 0xFF) | (cpu.flag_cz & 0x100);
    cpu.flag_n = cpu.b;
}

ALWAYS_INLINE void abx(Core &cpu) { cpu.x = (cpu.x + (cpu.b & 0xFF)) & 0xFFFF; }

ALWAYS_INLINE void mul(Core &cpu)
{
    int32_t r = (cpu.a & 0xFF) * (cpu.b & 0xFF);
    cpu.a = r >> 8;
    cpu.b = r & 0xFF;
    cpu.flag_cz = ((r | r >> 8) & 0xFF) | (r & 0x80) << 1;
}

// The correction comes from A, C and H alone, as the hardware derives it
// after any BCD addition: 6 for the low digit when it passed 9 or carried,
// 0x60 for the high one when it passed 9, carried, or is 9 with a low
// digit past 9. A carry in stays set; N and Z follow the corrected A.
ALWAYS_INLINE void daa(Core &cpu)
{
    int32_t a = cpu.a & 0xFF;
    int32_t low = a & 0x0F, high = a & 0xF0;
    int32_t carry = flag_c(cpu);
    int32_t t = a;
    if (low > 9 || (cpu.flag_h & 0x10))
        t += 0x06;
    if (carry || high > 0x90 || (high > 0x80 && low > 9))
        t += 0x60;
    t |= carry << 8;
    cpu.a = t & 0xFF;
    cpu.flag_cz = cpu.flag_n = t;
}

// SYNC and CWAI do not wait: the machine never needs the halted state,
// and the step stays free of a wait test.
ALWAYS_INLINE void nop(Core &) {}
ALWAYS_INLINE void sync(Core &) {}
ALWAYS_INLINE void cwai(Core &) {}
ALWAYS_INLINE void undef(Core &) {}

// ---- Interrupt entry and the trap -------------------------------------

// The pushed CC carries E set and I as it was (clear, or we would not be
// here); the handler then runs with I set and F untouched.
ALWAYS_INLINE void enter_irq(Core &cpu)
{
    cpu.flag_efi |= MC6809_CC_E;
    push_all(cpu);
    cpu.flag_efi |= MC6809_CC_I;
    cpu.left -= 7;
    cpu.pc = rd16(cpu, 0xFFF8) & 0xFFFF;
}

// The machine sees and edits the registers in the exchange record; its
// answer is the opcode to run in place of the trap byte.
ALWAYS_INLINE int32_t trap_call(Core &cpu)
{
    Mc6809Regs r;
    r.cc = pack_cc(cpu);
    r.dp = cpu.dp;
    r.a = cpu.a;
    r.b = cpu.b;
    r.x = cpu.x;
    r.y = cpu.y;
    r.u = cpu.u;
    r.s = cpu.s;
    r.pc = cpu.pc & 0xFFFF;
    r.cycles = g.end - (int64_t)cpu.left;
    r.event_deadline = g.event_deadline;
    bus_enter(cpu);
    int32_t op = g.bus.trap(&r) & 0xFF;
    bus_leave(cpu);
    unpack_cc(cpu, r.cc & 0xFF);
    cpu.dp = r.dp & 0xFF;
    cpu.a = r.a & 0xFF;
    cpu.b = r.b & 0xFF;
    cpu.x = r.x & 0xFFFF;
    cpu.y = r.y & 0xFFFF;
    cpu.u = r.u & 0xFFFF;
    cpu.s = r.s & 0xFFFF;
    cpu.pc = r.pc & 0xFFFF;
    return op;
}

// ---- Stops --------------------------------------------------------------

// At the bound of a run with a stop map: notes the instruction about to
// run and whether the run ends before it (an interrupt entry just made
// counts as a stop of its own kind).
ALWAYS_INLINE bool stop_here(Core &cpu, bool after_irq)
{
    int32_t pc = int32_t(cpu.pc & 0xFFFF);
    g.step_pc = pc;
    if (after_irq)
        g.stop_reason = MC6809_STOP_IRQ;
    else if (g.stop_map[pc])
        g.stop_reason = MC6809_STOP_BREAK;
    return g.stop_reason != MC6809_STOP_NONE;
}

// The prefixes and the trap re-dispatch, which only the loop can do.
ALWAYS_INLINE void in_loop(Core &) {}
constexpr Op page2 = in_loop, page3 = in_loop, trap = in_loop;

constexpr Op HANDLERS[] = {
    // page 1
    /*                0/8         1/9         2/A         3/B         4/C         5/D         6/E         7/F */
    /* 0x */ neg_m<DIR>,      undef,       trap, com_m<DIR>, lsr_m<DIR>,      undef, ror_m<DIR>, asr_m<DIR>,
             asl_m<DIR>, rol_m<DIR>, dec_m<DIR>,      undef, inc_m<DIR>, tst_m<DIR>, jmp_m<DIR>, clr_m<DIR>,
    /* 1x */      page2,      page3,        nop,       sync,      undef,      undef,       lbra,       lbsr,
                  undef,        daa,       orcc,      undef,      andcc,        sex,        exg,        tfr,
    /* 2x */        bra,        brn,        bhi,        bls,        bcc,        blo,        bne,        beq,
                    bvc,        bvs,        bpl,        bmi,        bge,        blt,        bgt,        ble,
    /* 3x */       leax,       leay,       leas,       leau,       pshs,       puls,       pshu,       pulu,
                  undef,        rts,        abx,        rti,       cwai,        mul,      undef,        swi,
    /* 4x */       nega,      undef,      undef,       coma,       lsra,      undef,       rora,       asra,
                   asla,       rola,       deca,      undef,       inca,       tsta,      undef,       clra,
    /* 5x */       negb,      undef,      undef,       comb,       lsrb,      undef,       rorb,       asrb,
                   aslb,       rolb,       decb,      undef,       incb,       tstb,      undef,       clrb,
    /* 6x */ neg_m<IDX>,      undef,      undef, com_m<IDX>, lsr_m<IDX>,      undef, ror_m<IDX>, asr_m<IDX>,
             asl_m<IDX>, rol_m<IDX>, dec_m<IDX>,      undef, inc_m<IDX>, tst_m<IDX>, jmp_m<IDX>, clr_m<IDX>,
    /* 7x */ neg_m<EXT>,      undef,      undef, com_m<EXT>, lsr_m<EXT>,      undef, ror_m<EXT>, asr_m<EXT>,
             asl_m<EXT>, rol_m<EXT>, dec_m<EXT>,      undef, inc_m<EXT>, tst_m<EXT>, jmp_m<EXT>, clr_m<EXT>,
    /* 8x */  suba<IMM>,  cmpa<IMM>,  sbca<IMM>,  subd<IMM>,  anda<IMM>,  bita<IMM>,   lda<IMM>,      undef,
              eora<IMM>,  adca<IMM>,   ora<IMM>,  adda<IMM>,  cmpx<IMM>,        bsr,   ldx<IMM>,      undef,
    /* 9x */  suba<DIR>,  cmpa<DIR>,  sbca<DIR>,  subd<DIR>,  anda<DIR>,  bita<DIR>,   lda<DIR>,   sta<DIR>,
              eora<DIR>,  adca<DIR>,   ora<DIR>,  adda<DIR>,  cmpx<DIR>,   jsr<DIR>,   ldx<DIR>,   stx<DIR>,
    /* Ax */  suba<IDX>,  cmpa<IDX>,  sbca<IDX>,  subd<IDX>,  anda<IDX>,  bita<IDX>,   lda<IDX>,   sta<IDX>,
              eora<IDX>,  adca<IDX>,   ora<IDX>,  adda<IDX>,  cmpx<IDX>,   jsr<IDX>,   ldx<IDX>,   stx<IDX>,
    /* Bx */  suba<EXT>,  cmpa<EXT>,  sbca<EXT>,  subd<EXT>,  anda<EXT>,  bita<EXT>,   lda<EXT>,   sta<EXT>,
              eora<EXT>,  adca<EXT>,   ora<EXT>,  adda<EXT>,  cmpx<EXT>,   jsr<EXT>,   ldx<EXT>,   stx<EXT>,
    /* Cx */  subb<IMM>,  cmpb<IMM>,  sbcb<IMM>,  addd<IMM>,  andb<IMM>,  bitb<IMM>,   ldb<IMM>,      undef,
              eorb<IMM>,  adcb<IMM>,   orb<IMM>,  addb<IMM>,   ldd<IMM>,      undef,   ldu<IMM>,      undef,
    /* Dx */  subb<DIR>,  cmpb<DIR>,  sbcb<DIR>,  addd<DIR>,  andb<DIR>,  bitb<DIR>,   ldb<DIR>,   stb<DIR>,
              eorb<DIR>,  adcb<DIR>,   orb<DIR>,  addb<DIR>,   ldd<DIR>,  stdd<DIR>,   ldu<DIR>,   stu<DIR>,
    /* Ex */  subb<IDX>,  cmpb<IDX>,  sbcb<IDX>,  addd<IDX>,  andb<IDX>,  bitb<IDX>,   ldb<IDX>,   stb<IDX>,
              eorb<IDX>,  adcb<IDX>,   orb<IDX>,  addb<IDX>,   ldd<IDX>,  stdd<IDX>,   ldu<IDX>,   stu<IDX>,
    /* Fx */  subb<EXT>,  cmpb<EXT>,  sbcb<EXT>,  addd<EXT>,  andb<EXT>,  bitb<EXT>,   ldb<EXT>,   stb<EXT>,
              eorb<EXT>,  adcb<EXT>,   orb<EXT>,  addb<EXT>,   ldd<EXT>,  stdd<EXT>,   ldu<EXT>,   stu<EXT>,
    // page 2: the byte after 0x10
    /*                0/8         1/9         2/A         3/B         4/C         5/D         6/E         7/F */
    /* 0x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 1x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 2x */      undef,       lbrn,       lbhi,       lbls,       lbcc,       lblo,       lbne,       lbeq,
                   lbvc,       lbvs,       lbpl,       lbmi,       lbge,       lblt,       lbgt,       lble,
    /* 3x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,       swi2,
    /* 4x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 5x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 6x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 7x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 8x */      undef,      undef,      undef,  cmpd<IMM>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmpy<IMM>,      undef,   ldy<IMM>,      undef,
    /* 9x */      undef,      undef,      undef,  cmpd<DIR>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmpy<DIR>,      undef,   ldy<DIR>,   sty<DIR>,
    /* Ax */      undef,      undef,      undef,  cmpd<IDX>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmpy<IDX>,      undef,   ldy<IDX>,   sty<IDX>,
    /* Bx */      undef,      undef,      undef,  cmpd<EXT>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmpy<EXT>,      undef,   ldy<EXT>,   sty<EXT>,
    /* Cx */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,   lds<IMM>,      undef,
    /* Dx */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,   lds<DIR>,   sts<DIR>,
    /* Ex */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,   lds<IDX>,   sts<IDX>,
    /* Fx */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,   lds<EXT>,   sts<EXT>,
    // page 3: the byte after 0x11
    /*                0/8         1/9         2/A         3/B         4/C         5/D         6/E         7/F */
    /* 0x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 1x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 2x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 3x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,       swi3,
    /* 4x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 5x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 6x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 7x */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* 8x */      undef,      undef,      undef,  cmpu<IMM>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmps<IMM>,      undef,      undef,      undef,
    /* 9x */      undef,      undef,      undef,  cmpu<DIR>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmps<DIR>,      undef,      undef,      undef,
    /* Ax */      undef,      undef,      undef,  cmpu<IDX>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmps<IDX>,      undef,      undef,      undef,
    /* Bx */      undef,      undef,      undef,  cmpu<EXT>,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,  cmps<EXT>,      undef,      undef,      undef,
    /* Cx */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* Dx */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* Ex */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
    /* Fx */      undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
                  undef,      undef,      undef,      undef,      undef,      undef,      undef,      undef,
};
static_assert(sizeof HANDLERS / sizeof HANDLERS[0] == MC6809_TABLE_SIZE);

// The table entry of each label, inlined at compile time.
template <int N>
ALWAYS_INLINE void run_handler(Core &cpu)
{
    constexpr Op handler = HANDLERS[N];
    handler(cpu);
}

// An indexed entry with a handler has its post-byte decoded by the loop
// before the handler runs; an undefined one reads nothing.
constexpr bool decodes_indexed(int n)
{
    return mc6809_modes[n] == IDX && HANDLERS[n] != undef;
}

// Entries whose handler can reach the bus hand the step's start over as
// they begin: a device may ask when the instruction began. The others
// (register work, branches, immediate data from fetched bytes) leave it
// stale, which nothing can see; immediate data read through the bus
// follows a fetch through the bus, which hands the start over itself.
constexpr bool hands_start_over(int n)
{
    int32_t mode = mc6809_modes[n];
    Op h = HANDLERS[n];
    // The software interrupts are 0x3F on each page (named by code: the
    // sanitizer build cannot compare their template's address at compile
    // time).
    return mode == DIR || mode == IDX || mode == EXT || mode == MC6809_MODE_PREFIX
        || h == pshs || h == puls || h == pshu || h == pulu || h == rts || h == rti
        || h == bsr || h == lbsr || h == trap || (n & 0xFF) == 0x3F;
}

// The immediate bytes a handler reads as data (0, 1 or 2): the loop reads
// them through the bus for bytes the bus fetched. The stack, CC and CWAI
// codes take their post-byte as it was fetched.
constexpr struct ImmediateBytes {
    uint8_t of[MC6809_TABLE_SIZE];
    constexpr ImmediateBytes() : of()
    {
        for (int n = 0; n < MC6809_TABLE_SIZE; n++) {
            Op h = HANDLERS[n];
            if (mc6809_modes[n] == IMM && h != orcc && h != andcc && h != pshs && h != puls
                && h != pshu && h != pulu && h != cwai && h != undef)
                of[n] = uint8_t(mc6809_lengths[n] - (n < 256 ? 1 : 2));
        }
    }
} IMMEDIATE_BYTES;
static_assert(IMMEDIATE_BYTES.of[0x86] == 1 && IMMEDIATE_BYTES.of[0x8E] == 2
              && IMMEDIATE_BYTES.of[256 + 0x8E] == 2 && IMMEDIATE_BYTES.of[0x1C] == 0
              && IMMEDIATE_BYTES.of[0x34] == 0 && IMMEDIATE_BYTES.of[0x87] == 0);

// The handlers built per mode must stand where the mode table says.
constexpr bool modes_agree(void)
{
    constexpr Op direct[] = { neg_m<DIR>, lda<DIR>, ldd<DIR>, ldy<DIR>, cmpu<DIR> };
    constexpr int index[] = { 0x00, 0x96, 0xDC, 256 + 0x9E, 512 + 0x93 };
    for (int i = 0; i < 5; i++)
        if (HANDLERS[index[i]] != direct[i] || mc6809_modes[index[i]] != DIR)
            return false;
    return true;
}
static_assert(modes_agree());

// The page the loop last fetched from, so that a step's fetch is one test
// of PC against it instead of a page lookup and a test of the offset.
// `less_first` is minus the page's first address: PC + less_first is
// below 0xFFC exactly when PC (below 0x10000: a PC run past either end
// never matches) is in the page with all 5 fetched bytes inside it; the
// sum takes x86 one instruction (a comparison with the first address
// itself takes two). NONE matches no PC the loop can hold, which stays
// within 0x10000 of the 16-bit range. The owner changes its fetch pages
// in place only with the bound cut (mc6809_pages_changed), and the bound
// forgets the page.
struct FetchCache {
    static constexpr uintptr_t NONE = uintptr_t(0) - 0x80000000u;
    uintptr_t less_first = NONE;
    uintptr_t base = 0;         // the page's address less its first address
    ALWAYS_INLINE bool holds(uintptr_t pc) const { return pc + less_first < 0xFFC; }
    ALWAYS_INLINE const uint8_t *at(uintptr_t pc) const
    {
        return reinterpret_cast<const uint8_t *>(base + pc);
    }
    // Looks PC's page up, wrapping PC to 16 bits. False for a page the
    // bus must fetch from (none given, or 5 bytes that cross its end).
    template <bool WHOLE_FETCH>
    ALWAYS_INLINE bool find(Core &cpu)
    {
        uintptr_t pc = cpu.pc & 0xFFFF;
        cpu.pc = pc;
        const uint8_t *page = g.fetch_pages[pc >> 12];
        if ((!WHOLE_FETCH && !page) || (pc & 0xFFF) > 0xFFB)
            return false;
        less_first = uintptr_t(0) - (pc & 0xF000);
        base = uintptr_t(page) - (pc & 0xF000);
        return true;
    }
};

}  // namespace

// ---- The loop ----------------------------------------------------------

// One label per table entry, 0x000-0x2FF, made by the preprocessor.
#define MC6809_X16(P, X) X(P##0) X(P##1) X(P##2) X(P##3) X(P##4) X(P##5) X(P##6) X(P##7) \
                         X(P##8) X(P##9) X(P##A) X(P##B) X(P##C) X(P##D) X(P##E) X(P##F)
#define MC6809_X256(P, X) MC6809_X16(P##0, X) MC6809_X16(P##1, X) MC6809_X16(P##2, X) \
    MC6809_X16(P##3, X) MC6809_X16(P##4, X) MC6809_X16(P##5, X) MC6809_X16(P##6, X) \
    MC6809_X16(P##7, X) MC6809_X16(P##8, X) MC6809_X16(P##9, X) MC6809_X16(P##A, X) \
    MC6809_X16(P##B, X) MC6809_X16(P##C, X) MC6809_X16(P##D, X) MC6809_X16(P##E, X) \
    MC6809_X16(P##F, X)

// A page-1 label counts its base cycles and length, as constants, then
// falls into its body; a body is also entered from a prefix or a trap,
// which count the entry's cycles and length themselves.
#define MC6809_ENTRY_ADDRESS(N) &&entry_##N,
#define MC6809_INDEXED_ADDRESS(N) &&indexed_##N,
// A post-byte form computes its address and goes back to the handler
// that asked for it.
#define MC6809_INDEXED(N)                                                   \
    indexed_##N:                                                            \
        cpu.ea = ea_indexed<N>(cpu);                                        \
        goto *resume;
#define MC6809_BODY_ADDRESS(N) &&body_##N,
// Three choices by host, each measured on both:
// - On x86 every handler ends with its own copy of the step's beginning
//   (below, at `next`), which spares a jump per step and gives each
//   indirect jump its own history in the branch predictor. GCC for 32-bit
//   MIPS, given the copies, no longer keeps the PC and the counter in
//   registers, so there the handlers share one. A copy's rare fetch
//   through the bus goes by way of `next`: sent straight to the shared
//   slow path, GCC merges the copies back into one.
// - On x86 the entries whose handler can reach the bus hand the step's
//   start over (see hands_start_over); on MIPS the shared step beginning
//   does, in the delay slot of its jump, where it costs nothing.
// Every other host takes the portable form. MC6809_PORTABLE_DISPATCH
// (-DTO7_PORTABLE_DISPATCH=ON) gives x86 that form too, so that the
// handheld's dispatch runs through the processor tests on the desktop.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(MC6809_PORTABLE_DISPATCH)
#define MC6809_NEXT                                                         \
    if (__builtin_expect(cpu.left <= 0, 0))                                 \
        goto boundary;                                                      \
    MC6809_FETCH(next, goto *entries[cpu.opcode[0]];)
#define MC6809_START_IN_ENTRY 1
#else
#define MC6809_NEXT goto next;
#define MC6809_START_IN_ENTRY 0
#endif
// The fetch, straight from the page of the last one while PC is still in
// it (see FetchCache); SLOW is where any other fetch goes, DISPATCH where
// the fetched opcode leads.
#define MC6809_FETCH(SLOW, DISPATCH)                                        \
    {                                                                       \
        const uint8_t *opcode = fetch.at(cpu.pc);                           \
        if (__builtin_expect(!fetch.holds(cpu.pc), 0))                      \
            goto SLOW;                                                      \
        cpu.opcode = opcode;                                                \
        DISPATCH                                                            \
    }
#define MC6809_PAGE1(N)                                                     \
    entry_##N:                                                              \
        done++;                                                             \
        if constexpr (MC6809_START_IN_ENTRY && hands_start_over(N))         \
            g.step_left = cpu.left;                                         \
        cpu.left -= mc6809_cycles[N];                                       \
        cpu.pc += mc6809_lengths[N];                                        \
    MC6809_BODY(N)
#define MC6809_BODY(N)                                                      \
    body_##N:                                                               \
        if constexpr (N == 0x10 || N == 0x11) {                             \
            index = (N == 0x10 ? 256 : 512) + cpu.opcode[1];               \
            if (cpu.opcode == buffer) {                                     \
                std::memmove(buffer, buffer + 1, 4);                        \
                goto counted_bus;                                           \
            }                                                               \
            cpu.opcode++;                                                   \
            goto counted;                                                   \
        } else if constexpr (N == MC6809_TRAP_OPCODE) {                     \
            index = trap_call(cpu);                                         \
            if (index == MC6809_TRAP_OPCODE)                                \
                goto next;                                                  \
            if (cpu.opcode != buffer)                                       \
                std::memcpy(buffer, cpu.opcode, 5);                         \
            cpu.opcode = buffer;                                            \
            cpu.pc = (cpu.pc - 1) & 0xFFFF;                                 \
            goto counted_bus;                                               \
        } else if constexpr (decodes_indexed(N)) {                          \
            resume = &&handler_##N;                                         \
            goto *indexed[cpu.opcode[1]];                                   \
        }                                                                   \
    /* Outside every if constexpr: a computed goto may not enter one. */    \
    handler_##N: __attribute__((unused));                                   \
        if constexpr (N != 0x10 && N != 0x11 && N != MC6809_TRAP_OPCODE) {  \
            run_handler<N>(cpu);                                            \
            MC6809_NEXT                                                     \
        }

// WHOLE_FETCH: every fetch page is set. A limited run also ends after
// `steps` steps. Every step costs at least one cycle (the tables
// make sure of it; a trap that does all the work itself cuts the bound),
// so the bound is never set further than the steps still to run, and the
// count is looked at only at the bound.
template <bool WHOLE_FETCH>
[[gnu::noinline]] static uint32_t interpret(uint64_t target, uint32_t steps)
{
    const bool limited = steps != ~uint32_t(0);
    static const void *const ENTRIES[256] = { MC6809_X256(0x0, MC6809_ENTRY_ADDRESS) };
    static const void *const INDEXED[256] = { MC6809_X256(0x0, MC6809_INDEXED_ADDRESS) };
    static const void *const BODIES[MC6809_TABLE_SIZE] = {
        MC6809_X256(0x0, MC6809_BODY_ADDRESS) MC6809_X256(0x1, MC6809_BODY_ADDRESS)
        MC6809_X256(0x2, MC6809_BODY_ADDRESS)
    };
    mc6809_cut_bound();                   // the first step looks at everything
    uint8_t buffer[8];
    Core cpu;
    core_load(cpu);
    cpu.ea = 0;
    uint32_t done = 0;
    FetchCache fetch;
    // The tables' addresses are kept in registers rather than formed
    // again at every step.
    const void *const *entries = ENTRIES;
    const void *const *indexed = INDEXED;
    asm("" : "+r"(entries), "+r"(indexed));
    int32_t index;
    const void *resume;                   // the handler an indexed form returns to

// A step begins: the bound, then the fetch.
next:
    if (__builtin_expect(cpu.left <= 0, 0))
        goto boundary;
#if !MC6809_START_IN_ENTRY
    MC6809_FETCH(find_step, {
        // The start handed over last, after the entry's address is
        // loaded: the store fills the jump's delay slot.
        const void *entry = entries[cpu.opcode[0]];
        g.step_left = cpu.left;
        goto *entry;
    })
find_step:
    g.step_left = cpu.left;
    goto find;
#endif
// The fetch after the boundary work, which has handed the start over.
fetch:
    MC6809_FETCH(find, goto *entries[cpu.opcode[0]];)
find:
    if (fetch.find<WHOLE_FETCH>(cpu))
        goto fetch;
// A fetch through the bus hands the step's start over, and its bytes go
// by way of counted_bus, which reads their immediate data through the bus.
    g.step_left = cpu.left;
fetch_after_irq_bus:
    bus_enter(cpu);
    g.bus.fetch(cpu.pc & 0xFFFF, buffer);
    cpu.opcode = buffer;
    done++;
    index = buffer[0];
    goto counted_bus;
// After an interrupt entry the step goes on with the instruction, whose
// start is the entry's: the page-1 entry, which would hand over the
// counter as it now stands, is stepped over.
fetch_after_irq:
    MC6809_FETCH(find_after_irq, goto after_irq;)
find_after_irq:
    if (fetch.find<WHOLE_FETCH>(cpu))
        goto fetch_after_irq;
    goto fetch_after_irq_bus;
after_irq:
    done++;
    index = cpu.opcode[0];
    goto counted;

// The entry a prefix or a trap chose, with its cycles and length.
counted:
    cpu.left -= mc6809_cycles[index];
    cpu.pc += mc6809_lengths[index];
    goto *BODIES[index];
// The same for bytes in the buffer, whose immediate data is read through
// the bus first, at the point the handler would have read it.
counted_bus:
    cpu.left -= mc6809_cycles[index];
    cpu.pc += mc6809_lengths[index];
    if (IMMEDIATE_BYTES.of[index] == 1) {
        buffer[1] = uint8_t(rd8(cpu, (cpu.pc - 1) & 0xFFFF));
    } else if (IMMEDIATE_BYTES.of[index] == 2) {
        int32_t v = rd16(cpu, (cpu.pc - 2) & 0xFFFF);
        buffer[1] = uint8_t(v >> 8);
        buffer[2] = uint8_t(v);
    }
    goto *BODIES[index];

// The bound: the run's end, a due event, the IRQ line, a new bound.
boundary: {
        fetch.less_first = FetchCache::NONE;   // the pages may have changed
        uint64_t now = g.end - (int64_t)cpu.left;
        if (now >= target || (limited && done >= steps) || g.stop_reason != MC6809_STOP_NONE)
            goto out;
        g.end = now;                      // the counter as it stands, the step's start
        g.left = g.step_left = cpu.left = 0;
        if (now >= g.event_deadline && g.event_fn) {
            g.event_fn(g.event_arg);
            cpu.left = g.left;
            now = mc6809_counter();
        }
        // The next bound: the target or the deadline, never behind the
        // counter, never more steps away than remain, and within the
        // 32 bits that count down to it.
        uint64_t bound = target < g.event_deadline ? target : g.event_deadline;
        uint64_t room = bound > now ? bound - now : 0;
        if (g.stop_map)                   // every step comes back here
            room = 0;
        if (limited && room > steps - done - 1)
            room = steps - done - 1;
        if (room > (1u << 30))
            room = 1u << 30;
        int32_t to_start = g.step_left - cpu.left;   // the step began that far back
        g.end = now + room;
        cpu.left = (int32_t)room;
        g.step_left = cpu.left + to_start;
        if (__builtin_expect(mc6809_irq_line != 0, 0) && !(cpu.flag_efi & MC6809_CC_I)) {
            enter_irq(cpu);
            if (g.stop_map && stop_here(cpu, (g.stop_flags & MC6809_STOP_ON_IRQ) != 0))
                goto out;
            goto fetch_after_irq;
        }
        if (g.stop_map && stop_here(cpu, false))
            goto out;
        goto fetch;
    }

    MC6809_X256(0x0, MC6809_PAGE1)
    MC6809_X256(0x1, MC6809_BODY)
    MC6809_X256(0x2, MC6809_BODY)
    MC6809_X256(0x0, MC6809_INDEXED)

out:
    cpu.pc &= 0xFFFF;
    copy_registers(g, cpu);
    return done;
}

// A fetch array given apart from the read array, with every entry set,
// stays so for the run (its owner only ever swaps one page for another):
// the fetch then skips the test for a null page.
uint32_t mc6809_interpret(uint64_t target, uint32_t steps)
{
    g.stop_reason = MC6809_STOP_NONE;
    bool whole = g.fetch_array_given;
    for (int i = 0; i < 16 && whole; i++)
        whole = g.fetch_pages[i] != nullptr;
    return whole ? interpret<true>(target, steps) : interpret<false>(target, steps);
}
