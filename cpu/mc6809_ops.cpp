// MC6809 instruction handlers and their dispatch table. Called only by the
// step in mc6809.cpp (through mc6809_handlers) and by the page-prefix and
// trap handlers here, which re-dispatch into the same table.
//
// Every handler runs with PC already past the table length of its
// instruction and the base cycles already counted; it adds only what its
// addressing or its work costs beyond that. Families share one template
// each, the register passed in as a member pointer and the addressing mode
// as a constant, so the four modes and both accumulators of an instruction
// are one piece of source but separate straight-line handlers: the table
// entry already says the mode, and no handler tests current_mode (which
// the step still sets, for whoever inspects the decode context). Flag
// updates only store integers into the lazy sources.
#include "cpu/mc6809_internal.h"

#include <array>
#include <cstddef>
#include <utility>

// The vectoriser packs the adjacent flag stores into SSE registers, which
// takes more instructions than the plain stores it replaces.
#pragma GCC optimize("no-tree-slp-vectorize")

namespace {

constexpr Mc6809State &cpu = mc6809_state;

// The instruction bodies are passed to the family templates as function
// pointers; forcing them inline turns each instantiation into one
// straight-line handler instead of a call per instruction.
#define ALWAYS_INLINE [[gnu::always_inline]] inline
typedef int32_t Mc6809State::*Reg;

inline int32_t rd8(int32_t address)  { return mc6809_read8(address); }
inline int32_t rd16(int32_t address) { return mc6809_read16(address); }
inline void wr8(int32_t address, int32_t v)  { mc6809_write8(address, v); }
inline void wr16(int32_t address, int32_t v) { mc6809_write16(address, v); }

inline int32_t reg_d(void) { return (cpu.a << 8 | cpu.b) & 0xFFFF; }
inline void set_d(int32_t v) { cpu.a = (v >> 8) & 0xFF; cpu.b = v & 0xFF; }

// ---- Flag helpers ------------------------------------------------------

inline int32_t flag_c(void) { return (cpu.flag_cz >> 8) & 1; }
inline void clear_v(void) { cpu.flag_v1 = 0; cpu.flag_v2 = 0x80; }

// N and Z from an 8-bit value, V cleared, C kept: loads, stores, logic.
inline void flags_nz8(int32_t r)
{
    cpu.flag_cz = (r & 0xFF) | (cpu.flag_cz & 0x100);
    cpu.flag_n = r;
    clear_v();
}

// The same for a 16-bit value: Z over all 16 bits, N from bit 15.
inline void flags_nz16(int32_t r)
{
    cpu.flag_cz = ((r | r >> 8) & 0xFF) | (cpu.flag_cz & 0x100);
    cpu.flag_n = r >> 8;
    clear_v();
}

// ---- Effective addresses ----------------------------------------------

constexpr int32_t DIR = MC6809_MODE_DIRECT, IMM = MC6809_MODE_IMMEDIATE,
                  IDX = MC6809_MODE_INDEXED, EXT = MC6809_MODE_EXTENDED;

constexpr uint8_t INDEXED_EXTRA[16] = { 2, 3, 2, 3, 0, 1, 1, 0, 1, 4, 0, 4, 1, 5, 0, 2 };

template <int32_t CODE>
inline int32_t &index_register(void)
{
    if constexpr (CODE == 0) return cpu.x;
    else if constexpr (CODE == 1) return cpu.y;
    else if constexpr (CODE == 2) return cpu.u;
    else return cpu.s;
}

// The indirect forms end here, as a jump, so no decoded form needs a
// stack frame of its own.
__attribute__((noinline)) int32_t ea_indirect(int32_t ea)
{
    return rd16(ea) & 0xFFFF;
}

// One post-byte, decoded at compile time: the register, the offset form,
// the extra cycles and the indirection are all constants here, so each
// form is a handful of loads and stores.
template <int32_t P>
inline int32_t ea_indexed_form(void)
{
    int32_t &r = index_register<(P >> 5) & 3>();
    if constexpr (!(P & 0x80)) {
        cpu.cycles += 1;
        return (r + ((P & 0x1F) ^ 0x10) - 0x10) & 0xFFFF;
    } else {
        constexpr int32_t FORM = P & 0x0F;
        const uint8_t *o = cpu.operand;
        int32_t ea;
        if constexpr (FORM == 0x0) { ea = r; r = (r + 1) & 0xFFFF; }
        else if constexpr (FORM == 0x1) { ea = r; r = (r + 2) & 0xFFFF; }
        else if constexpr (FORM == 0x2) { r = (r - 1) & 0xFFFF; ea = r; }
        else if constexpr (FORM == 0x3) { r = (r - 2) & 0xFFFF; ea = r; }
        else if constexpr (FORM == 0x4) { ea = r; }
        else if constexpr (FORM == 0x5) { ea = r + (int8_t)cpu.b; }
        else if constexpr (FORM == 0x6) { ea = r + (int8_t)cpu.a; }
        else if constexpr (FORM == 0x8) { ea = r + (int8_t)o[1]; cpu.pc = (cpu.pc + 1) & 0xFFFF; }
        else if constexpr (FORM == 0x9) { ea = r + (o[1] << 8 | o[2]); cpu.pc = (cpu.pc + 2) & 0xFFFF; }
        else if constexpr (FORM == 0xB) { ea = r + reg_d(); }
        else if constexpr (FORM == 0xC) { cpu.pc = (cpu.pc + 1) & 0xFFFF; ea = cpu.pc + (int8_t)o[1]; }
        else if constexpr (FORM == 0xD) { cpu.pc = (cpu.pc + 2) & 0xFFFF; ea = cpu.pc + (o[1] << 8 | o[2]); }
        else if constexpr (FORM == 0xF) { ea = o[1] << 8 | o[2]; cpu.pc = (cpu.pc + 2) & 0xFFFF; }
        else { ea = 0; }
        ea &= 0xFFFF;
        // The counter is complete before the indirect read, as a device
        // reading it during that read expects.
        cpu.cycles += INDEXED_EXTRA[FORM] + ((P & 0x10) ? 3 : 0);
        if constexpr ((P & 0x10) != 0)
            return ea_indirect(ea);
        return ea;
    }
}

// One function per post-byte, reached through a 256-entry table: the
// handler's call goes straight to the decoded form.
typedef int32_t (*IndexedForm)(void);

template <std::size_t... P>
constexpr std::array<IndexedForm, 256> indexed_forms(std::index_sequence<P...>)
{
    return { ea_indexed_form<(int32_t)P>... };
}

constexpr std::array<IndexedForm, 256> INDEXED_FORMS = indexed_forms(std::make_index_sequence<256>());

inline int32_t ea_indexed(void)
{
    return INDEXED_FORMS[cpu.operand[0]]();
}

// Each handler is instantiated once per addressing mode, so the mode is a
// constant and the table entry already says which form to take. Immediate
// data sits one byte or two before the next instruction and is then read
// through the bus like any operand, which is what lets a trap hand its
// own following bytes to the opcode it returns.
template <int32_t MODE, int32_t IMMEDIATE_SIZE>
inline int32_t ea_select(void)
{
    const uint8_t *o = cpu.operand;
    if constexpr (MODE == DIR)      return (cpu.dp << 8 | o[0]) & 0xFFFF;
    else if constexpr (MODE == EXT) return o[0] << 8 | o[1];
    else if constexpr (MODE == IMM) return (cpu.pc - IMMEDIATE_SIZE) & 0xFFFF;
    else                            return ea_indexed();
}

template <int32_t MODE> inline int32_t ea8(void)  { return ea_select<MODE, 1>(); }
template <int32_t MODE> inline int32_t ea16(void) { return ea_select<MODE, 2>(); }

// ---- Read-modify-write: memory, A or B --------------------------------

typedef int32_t (*RmwFn)(int32_t m);

ALWAYS_INLINE int32_t do_neg(int32_t m)
{
    int32_t r = -m;
    cpu.flag_cz = cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = 0;
    cpu.flag_v2 = ~m;
    return r & 0xFF;
}

ALWAYS_INLINE int32_t do_com(int32_t m)
{
    int32_t r = ~m & 0xFF;
    cpu.flag_cz = r + 0x100;
    cpu.flag_n = r;
    clear_v();
    return r;
}

ALWAYS_INLINE int32_t do_lsr(int32_t m)
{
    int32_t r = (m & 0xFF) >> 1;
    cpu.flag_cz = (m & 1) << 8 | r;
    cpu.flag_n = 0;
    return r;
}

ALWAYS_INLINE int32_t do_ror(int32_t m)
{
    int32_t r = ((m & 0xFF) | flag_c() << 8) >> 1;
    cpu.flag_cz = (m & 1) << 8 | r;
    cpu.flag_n = r;
    return r;
}

ALWAYS_INLINE int32_t do_asr(int32_t m)
{
    int32_t r = (m & 0x80) | (m & 0xFF) >> 1;
    cpu.flag_cz = (m & 1) << 8 | r;
    cpu.flag_n = r;
    return r;
}

ALWAYS_INLINE int32_t do_asl(int32_t m)
{
    int32_t r = m << 1;
    cpu.flag_cz = cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = cpu.flag_v2 = m;
    return r & 0xFF;
}

ALWAYS_INLINE int32_t do_rol(int32_t m)
{
    int32_t r = m << 1 | flag_c();
    cpu.flag_cz = cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = cpu.flag_v2 = m;
    return r & 0xFF;
}

ALWAYS_INLINE int32_t do_dec(int32_t m)
{
    int32_t r = (m - 1) & 0xFF;
    cpu.flag_cz = r | (cpu.flag_cz & 0x100);
    cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = m;
    cpu.flag_v2 = 0x80;
    return r;
}

ALWAYS_INLINE int32_t do_inc(int32_t m)
{
    int32_t r = (m + 1) & 0xFF;
    cpu.flag_cz = r | (cpu.flag_cz & 0x100);
    cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = m;
    cpu.flag_v2 = 0;
    return r;
}

ALWAYS_INLINE int32_t do_tst(int32_t m)
{
    flags_nz8(m);
    return m;
}

ALWAYS_INLINE int32_t do_clr(int32_t)
{
    cpu.flag_cz = 0;
    cpu.flag_n = 0;
    clear_v();
    return 0;
}

template <RmwFn F, int32_t MODE>
void rmw_mem(void)
{
    int32_t ea = ea8<MODE>();
    wr8(ea, F(rd8(ea)));
}

template <RmwFn F, Reg R>
void rmw_reg(void)
{
    cpu.*R = F(cpu.*R);
}

// TST only reads its location and CLR only writes it: the distinction
// matters for device registers whose reads have side effects.
template <int32_t MODE> void tst_m(void) { do_tst(rd8(ea8<MODE>())); }
template <int32_t MODE> void clr_m(void) { wr8(ea8<MODE>(), do_clr(0)); }
template <int32_t MODE> void jmp_m(void) { cpu.pc = ea16<MODE>(); }

template <int32_t M> constexpr Mc6809Handler neg_m = rmw_mem<do_neg, M>;
template <int32_t M> constexpr Mc6809Handler com_m = rmw_mem<do_com, M>;
template <int32_t M> constexpr Mc6809Handler lsr_m = rmw_mem<do_lsr, M>;
template <int32_t M> constexpr Mc6809Handler ror_m = rmw_mem<do_ror, M>;
template <int32_t M> constexpr Mc6809Handler asr_m = rmw_mem<do_asr, M>;
template <int32_t M> constexpr Mc6809Handler asl_m = rmw_mem<do_asl, M>;
template <int32_t M> constexpr Mc6809Handler rol_m = rmw_mem<do_rol, M>;
template <int32_t M> constexpr Mc6809Handler dec_m = rmw_mem<do_dec, M>;
template <int32_t M> constexpr Mc6809Handler inc_m = rmw_mem<do_inc, M>;

constexpr Reg A = &Mc6809State::a, B = &Mc6809State::b;
constexpr Mc6809Handler
    nega = rmw_reg<do_neg, A>, coma = rmw_reg<do_com, A>, lsra = rmw_reg<do_lsr, A>,
    rora = rmw_reg<do_ror, A>, asra = rmw_reg<do_asr, A>, asla = rmw_reg<do_asl, A>,
    rola = rmw_reg<do_rol, A>, deca = rmw_reg<do_dec, A>, inca = rmw_reg<do_inc, A>,
    tsta = rmw_reg<do_tst, A>, clra = rmw_reg<do_clr, A>,
    negb = rmw_reg<do_neg, B>, comb = rmw_reg<do_com, B>, lsrb = rmw_reg<do_lsr, B>,
    rorb = rmw_reg<do_ror, B>, asrb = rmw_reg<do_asr, B>, aslb = rmw_reg<do_asl, B>,
    rolb = rmw_reg<do_rol, B>, decb = rmw_reg<do_dec, B>, incb = rmw_reg<do_inc, B>,
    tstb = rmw_reg<do_tst, B>, clrb = rmw_reg<do_clr, B>;

// ---- 8-bit accumulator instructions -----------------------------------

typedef void (*AluFn)(int32_t &a, int32_t m);

ALWAYS_INLINE void do_add(int32_t &a, int32_t m)
{
    int32_t r = a + m;
    cpu.flag_cz = cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = cpu.flag_h1 = a;
    cpu.flag_v2 = cpu.flag_h2 = m;
    a = r & 0xFF;
}

// The carry into the half sum cannot be expressed as two nibbles, so the
// half carry is computed here and stored as 8 + 8 or 0 + 0.
ALWAYS_INLINE void do_adc(int32_t &a, int32_t m)
{
    int32_t c = flag_c();
    int32_t r = a + m + c;
    cpu.flag_cz = cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = a;
    cpu.flag_v2 = m;
    cpu.flag_h1 = cpu.flag_h2 = (((a & 0x0F) + (m & 0x0F) + c) & 0x10) >> 1;
    a = r & 0xFF;
}

ALWAYS_INLINE int32_t sub8(int32_t a, int32_t m, int32_t c)
{
    int32_t r = a - m - c;
    cpu.flag_cz = cpu.flag_n = cpu.flag_vr = r;
    cpu.flag_v1 = a;
    cpu.flag_v2 = ~m;
    return r & 0xFF;
}

ALWAYS_INLINE void do_sub(int32_t &a, int32_t m) { a = sub8(a, m, 0); }
ALWAYS_INLINE void do_sbc(int32_t &a, int32_t m) { a = sub8(a, m, flag_c()); }
ALWAYS_INLINE void do_cmp(int32_t &a, int32_t m) { sub8(a, m, 0); }
ALWAYS_INLINE void do_and(int32_t &a, int32_t m) { a &= m; flags_nz8(a); }
ALWAYS_INLINE void do_bit(int32_t &a, int32_t m) { flags_nz8(a & m); }
ALWAYS_INLINE void do_or(int32_t &a, int32_t m)  { a = (a | m) & 0xFF; flags_nz8(a); }
ALWAYS_INLINE void do_eor(int32_t &a, int32_t m) { a = (a ^ m) & 0xFF; flags_nz8(a); }
ALWAYS_INLINE void do_ld(int32_t &a, int32_t m)  { a = m; flags_nz8(m); }

template <AluFn F, Reg R, int32_t MODE>
void alu8(void)
{
    F(cpu.*R, rd8(ea8<MODE>()));
}

// Stores set their flags before the write: nothing on the bus can see the
// flags, and with the write last it becomes a jump instead of a call.
template <Reg R, int32_t MODE>
void st8(void)
{
    int32_t v = cpu.*R;
    int32_t ea = ea8<MODE>();
    flags_nz8(v);
    wr8(ea, v);
}

template <int32_t M> constexpr Mc6809Handler suba = alu8<do_sub, A, M>;
template <int32_t M> constexpr Mc6809Handler cmpa = alu8<do_cmp, A, M>;
template <int32_t M> constexpr Mc6809Handler sbca = alu8<do_sbc, A, M>;
template <int32_t M> constexpr Mc6809Handler anda = alu8<do_and, A, M>;
template <int32_t M> constexpr Mc6809Handler bita = alu8<do_bit, A, M>;
template <int32_t M> constexpr Mc6809Handler lda  = alu8<do_ld,  A, M>;
template <int32_t M> constexpr Mc6809Handler eora = alu8<do_eor, A, M>;
template <int32_t M> constexpr Mc6809Handler adca = alu8<do_adc, A, M>;
template <int32_t M> constexpr Mc6809Handler ora  = alu8<do_or,  A, M>;
template <int32_t M> constexpr Mc6809Handler adda = alu8<do_add, A, M>;
template <int32_t M> constexpr Mc6809Handler sta  = st8<A, M>;
template <int32_t M> constexpr Mc6809Handler subb = alu8<do_sub, B, M>;
template <int32_t M> constexpr Mc6809Handler cmpb = alu8<do_cmp, B, M>;
template <int32_t M> constexpr Mc6809Handler sbcb = alu8<do_sbc, B, M>;
template <int32_t M> constexpr Mc6809Handler andb = alu8<do_and, B, M>;
template <int32_t M> constexpr Mc6809Handler bitb = alu8<do_bit, B, M>;
template <int32_t M> constexpr Mc6809Handler ldb  = alu8<do_ld,  B, M>;
template <int32_t M> constexpr Mc6809Handler eorb = alu8<do_eor, B, M>;
template <int32_t M> constexpr Mc6809Handler adcb = alu8<do_adc, B, M>;
template <int32_t M> constexpr Mc6809Handler orb  = alu8<do_or,  B, M>;
template <int32_t M> constexpr Mc6809Handler addb = alu8<do_add, B, M>;
template <int32_t M> constexpr Mc6809Handler stb  = st8<B, M>;

// ---- 16-bit instructions ----------------------------------------------

// h = r >> 8 keeps bits 15-8 of the result in its low byte and the carry
// or borrow out of bit 15 in bit 8, so one value serves C, N and V.
inline int32_t sub16(int32_t d, int32_t m)
{
    int32_t r = d - m;
    int32_t h = r >> 8;
    cpu.flag_cz = (r & 0xFF) | h;
    cpu.flag_n = cpu.flag_vr = h;
    cpu.flag_v1 = d >> 8;
    cpu.flag_v2 = ~m >> 8;
    return r & 0xFFFF;
}

template <int32_t MODE>
void addd(void)
{
    int32_t m = rd16(ea16<MODE>());
    int32_t r = reg_d() + m;
    int32_t h = r >> 8;
    cpu.flag_cz = (r & 0xFF) | h;
    cpu.flag_n = cpu.flag_vr = h;
    cpu.flag_v1 = cpu.a;
    cpu.flag_v2 = m >> 8;
    set_d(r);
}

template <int32_t MODE> void subd(void) { set_d(sub16(reg_d(), rd16(ea16<MODE>()))); }
template <int32_t MODE> void cmpd(void) { sub16(reg_d(), rd16(ea16<MODE>())); }
template <int32_t MODE> void ldd(void)  { int32_t m = rd16(ea16<MODE>()); set_d(m); flags_nz16(m); }
template <int32_t MODE> void stdd(void) { int32_t v = reg_d(); int32_t ea = ea16<MODE>(); flags_nz16(v); wr16(ea, v); }

template <Reg R, int32_t MODE> void cmp16(void) { sub16(cpu.*R, rd16(ea16<MODE>())); }
template <Reg R, int32_t MODE> void ld16(void)  { int32_t m = rd16(ea16<MODE>()); cpu.*R = m; flags_nz16(m); }
// The address comes first: ,X++ and its kin move the register being
// stored, and the store writes (and flags) the register as it then is.
template <Reg R, int32_t MODE> void st16(void)  { int32_t ea = ea16<MODE>(); int32_t v = cpu.*R; flags_nz16(v); wr16(ea, v); }

constexpr Reg X = &Mc6809State::x, Y = &Mc6809State::y,
              U = &Mc6809State::u, S = &Mc6809State::s;
template <int32_t M> constexpr Mc6809Handler cmpx = cmp16<X, M>;
template <int32_t M> constexpr Mc6809Handler cmpy = cmp16<Y, M>;
template <int32_t M> constexpr Mc6809Handler cmpu = cmp16<U, M>;
template <int32_t M> constexpr Mc6809Handler cmps = cmp16<S, M>;
template <int32_t M> constexpr Mc6809Handler ldx  = ld16<X, M>;
template <int32_t M> constexpr Mc6809Handler ldy  = ld16<Y, M>;
template <int32_t M> constexpr Mc6809Handler ldu  = ld16<U, M>;
template <int32_t M> constexpr Mc6809Handler lds  = ld16<S, M>;
template <int32_t M> constexpr Mc6809Handler stx  = st16<X, M>;
template <int32_t M> constexpr Mc6809Handler sty  = st16<Y, M>;
template <int32_t M> constexpr Mc6809Handler stu  = st16<U, M>;
template <int32_t M> constexpr Mc6809Handler sts  = st16<S, M>;

// LEAX and LEAY set Z, which loops count with; LEAS and LEAU set nothing,
// so stack adjustments do not disturb a pending test.
template <Reg R, bool SETS_Z>
void lea(void)
{
    int32_t ea = ea8<IDX>();
    cpu.*R = ea;
    if (SETS_Z)
        cpu.flag_cz = ((ea | ea >> 8) & 0xFF) | (cpu.flag_cz & 0x100);
}

constexpr Mc6809Handler leax = lea<X, true>, leay = lea<Y, true>,
                        leas = lea<S, false>, leau = lea<U, false>;

// ---- Branches and subroutines -----------------------------------------

// Conditions in opcode order; an odd code is the negation of the even
// code below it.
template <int32_t CODE>
inline bool branch_taken(void)
{
    constexpr int32_t PAIR = CODE >> 1;
    bool t;
    int32_t v = (cpu.flag_v1 ^ cpu.flag_vr) & ~(cpu.flag_v1 ^ cpu.flag_v2);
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

inline int32_t offset8(void)  { return (int8_t)cpu.operand[0]; }
inline int32_t offset16(void) { return (int16_t)(cpu.operand[0] << 8 | cpu.operand[1]); }

template <int32_t CODE>
void branch(void)
{
    if (branch_taken<CODE>())
        cpu.pc = (cpu.pc + offset8()) & 0xFFFF;
}

template <int32_t CODE>
void long_branch(void)
{
    if (branch_taken<CODE>()) {
        cpu.pc = (cpu.pc + offset16()) & 0xFFFF;
        cpu.cycles += 1;
    }
}

constexpr Mc6809Handler
    bra = branch<0x0>, brn = branch<0x1>, bhi = branch<0x2>, bls = branch<0x3>,
    bcc = branch<0x4>, blo = branch<0x5>, bne = branch<0x6>, beq = branch<0x7>,
    bvc = branch<0x8>, bvs = branch<0x9>, bpl = branch<0xA>, bmi = branch<0xB>,
    bge = branch<0xC>, blt = branch<0xD>, bgt = branch<0xE>, ble = branch<0xF>,
    lbrn = long_branch<0x1>, lbhi = long_branch<0x2>, lbls = long_branch<0x3>,
    lbcc = long_branch<0x4>, lblo = long_branch<0x5>, lbne = long_branch<0x6>,
    lbeq = long_branch<0x7>, lbvc = long_branch<0x8>, lbvs = long_branch<0x9>,
    lbpl = long_branch<0xA>, lbmi = long_branch<0xB>, lbge = long_branch<0xC>,
    lblt = long_branch<0xD>, lbgt = long_branch<0xE>, lble = long_branch<0xF>;

void lbra(void) { cpu.pc = (cpu.pc + offset16()) & 0xFFFF; }

inline void call(int32_t target)
{
    int32_t s = (cpu.s - 2) & 0xFFFF;
    int32_t pc = cpu.pc;
    cpu.s = s;
    cpu.pc = target & 0xFFFF;
    wr16(s, pc);
}

void bsr(void)  { call(cpu.pc + offset8()); }
void lbsr(void) { call(cpu.pc + offset16()); }
template <int32_t MODE> void jsr(void) { call(ea16<MODE>()); }

// S moves before the read: the bus cannot see it, and nothing but the
// returned address has to survive the call.
void rts(void)
{
    int32_t s = cpu.s;
    cpu.s = (s + 2) & 0xFFFF;
    cpu.pc = rd16(s) & 0xFFFF;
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

// Only the registers named in the post-byte are visited, highest bit
// first on a push and lowest first on a pull; the usual one to three
// registers then cost a jump each rather than eight tests. `work` holds
// the registers still to move in bits 7-0 and the cycles to add above
// them, so the loop keeps a single value alive across the bus calls.
// OTHER is the second stack pointer: U on the S stack, S on the U stack.
template <Reg SP, Reg OTHER>
void stack_push(int32_t p)
{
    int32_t &s = cpu.*SP;
    uint32_t work = (uint32_t)p | (uint32_t)STACK_BYTES.of[p] << 8;
    while (work & 0xFF) {
        int32_t bit = 31 - __builtin_clz(work & 0xFF);
        work ^= 1u << bit;
        switch (bit) {
        case 7: s = (s - 2) & 0xFFFF; wr16(s, cpu.pc); break;
        case 6: s = (s - 2) & 0xFFFF; wr16(s, cpu.*OTHER); break;
        case 5: s = (s - 2) & 0xFFFF; wr16(s, cpu.y); break;
        case 4: s = (s - 2) & 0xFFFF; wr16(s, cpu.x); break;
        case 3: s = (s - 1) & 0xFFFF; wr8(s, cpu.dp); break;
        case 2: s = (s - 1) & 0xFFFF; wr8(s, cpu.b); break;
        case 1: s = (s - 1) & 0xFFFF; wr8(s, cpu.a); break;
        case 0: s = (s - 1) & 0xFFFF; wr8(s, mc6809_pack_cc()); break;
        default: __builtin_unreachable();
        }
    }
    cpu.cycles += work >> 8;
}

template <Reg SP, Reg OTHER>
void stack_pull(int32_t p)
{
    int32_t &s = cpu.*SP;
    uint32_t work = (uint32_t)p | (uint32_t)STACK_BYTES.of[p] << 8;
    while (work & 0xFF) {
        int32_t bit = __builtin_ctz(work);
        work &= work - 1;
        switch (bit) {
        case 0: mc6809_unpack_cc(rd8(s)); s = (s + 1) & 0xFFFF; break;
        case 1: cpu.a = rd8(s); s = (s + 1) & 0xFFFF; break;
        case 2: cpu.b = rd8(s); s = (s + 1) & 0xFFFF; break;
        case 3: cpu.dp = rd8(s); s = (s + 1) & 0xFFFF; break;
        case 4: cpu.x = rd16(s) & 0xFFFF; s = (s + 2) & 0xFFFF; break;
        case 5: cpu.y = rd16(s) & 0xFFFF; s = (s + 2) & 0xFFFF; break;
        case 6: cpu.*OTHER = rd16(s) & 0xFFFF; s = (s + 2) & 0xFFFF; break;
        case 7: cpu.pc = rd16(s) & 0xFFFF; s = (s + 2) & 0xFFFF; break;
        default: __builtin_unreachable();
        }
    }
    cpu.cycles += work >> 8;
}

void pshs(void) { stack_push<S, U>(cpu.operand[0]); }
void pshu(void) { stack_push<U, S>(cpu.operand[0]); }
void puls(void) { stack_pull<S, U>(cpu.operand[0]); }
void pulu(void) { stack_pull<U, S>(cpu.operand[0]); }

// E in the stacked CC tells a full frame (IRQ, SWI) from a short one.
void rti(void)
{
    stack_pull<S, U>(0x01);
    stack_pull<S, U>((cpu.flag_efi & MC6809_CC_E) ? 0xFE : 0x80);
}

template <int32_t VECTOR, int32_t MASKS>
void software_interrupt(void)
{
    cpu.flag_efi |= MC6809_CC_E;
    mc6809_push_all();
    cpu.flag_efi |= MASKS;
    cpu.pc = rd16(VECTOR) & 0xFFFF;
}

constexpr Mc6809Handler swi = software_interrupt<0xFFFA, MC6809_CC_F | MC6809_CC_I>,
                        swi2 = software_interrupt<0xFFF4, 0>,
                        swi3 = software_interrupt<0xFFF2, 0>;

// ---- Register instructions --------------------------------------------

// Codes without a register of their own act as CC. Values cross between
// 8- and 16-bit registers unchanged; only D and CC as destinations
// split or unpack them.
int32_t reg_read(int32_t code)
{
    switch (code) {
    case 0x0: return reg_d();
    case 0x1: return cpu.x;
    case 0x2: return cpu.y;
    case 0x3: return cpu.u;
    case 0x4: return cpu.s;
    case 0x5: return cpu.pc;
    case 0x8: return cpu.a;
    case 0x9: return cpu.b;
    case 0xB: return cpu.dp;
    default:  return mc6809_pack_cc();
    }
}

void reg_write(int32_t code, int32_t v)
{
    switch (code) {
    case 0x0: set_d(v); break;
    case 0x1: cpu.x = v; break;
    case 0x2: cpu.y = v; break;
    case 0x3: cpu.u = v; break;
    case 0x4: cpu.s = v; break;
    case 0x5: cpu.pc = v; break;
    case 0x8: cpu.a = v; break;
    case 0x9: cpu.b = v; break;
    case 0xB: cpu.dp = v; break;
    default:  mc6809_unpack_cc(v & 0xFF); break;
    }
}

void tfr(void)
{
    int32_t p = cpu.operand[0];
    reg_write(p & 0x0F, reg_read(p >> 4));
}

void exg(void)
{
    int32_t p = cpu.operand[0];
    int32_t high = reg_read(p >> 4);
    int32_t low = reg_read(p & 0x0F);
    reg_write(p & 0x0F, high);
    reg_write(p >> 4, low);
}

void andcc(void) { mc6809_unpack_cc(mc6809_pack_cc() & cpu.operand[0]); }
void orcc(void)  { mc6809_unpack_cc(mc6809_pack_cc() | cpu.operand[0]); }

void sex(void)
{
    cpu.a = (cpu.b & 0x80) ? 0xFF : 0;
    cpu.flag_cz = (cpu.b & 0xFF) | (cpu.flag_cz & 0x100);
    cpu.flag_n = cpu.b;
}

void abx(void) { cpu.x = (cpu.x + (cpu.b & 0xFF)) & 0xFFFF; }

void mul(void)
{
    int32_t r = (cpu.a & 0xFF) * (cpu.b & 0xFF);
    cpu.a = r >> 8;
    cpu.b = r & 0xFF;
    cpu.flag_cz = ((r | r >> 8) & 0xFF) | (r & 0x80) << 1;
}

// The correction comes from A, C and H alone, as the hardware derives it
// after any BCD addition; N and Z follow the corrected A.
void daa(void)
{
    int32_t t = (cpu.a & 0xFF) + 0x100 * flag_c();
    int32_t h = ((cpu.flag_h1 & 0x0F) + (cpu.flag_h2 & 0x0F)) & 0x10;
    if ((cpu.a & 0x0F) > 9 || h)
        t += 6;
    if (t >= 0x9A)
        t += 0x60;
    cpu.a = t & 0xFF;
    cpu.flag_cz = cpu.flag_n = t;
}

// SYNC and CWAI do not wait: the machine never needs the halted state,
// and the step stays free of a wait test.
void nop(void) {}
void sync(void) {}
void cwai(void) {}
void undef(void) {}

// ---- Page prefixes and the trap ---------------------------------------

template <int32_t BASE>
void page(void)
{
    int32_t i = BASE + cpu.operand[0];
    cpu.cycles += mc6809_cycles[i];
    cpu.pc = (cpu.pc + mc6809_lengths[i]) & 0xFFFF;
    cpu.current_mode = mc6809_modes[i];
    cpu.operand = cpu.fetch_buffer + 2;
    mc6809_handlers[i]();
    cpu.operand = cpu.fetch_buffer + 1;
}

constexpr Mc6809Handler page2 = page<256>, page3 = page<512>;

// The opcode the machine returns runs as if it stood in place of the trap
// byte, with the bytes after the trap as its operands. An answer out of
// range is reduced to a byte; the trap opcode itself as an answer would
// recurse without end, so it ends the instruction where it stands.
void trap(void)
{
    Mc6809Regs r;
    mc6809_get_regs(&r);
    int32_t op = cpu.bus.trap(&r) & 0xFF;
    mc6809_unpack_cc(r.cc & 0xFF);
    cpu.dp = r.dp & 0xFF;
    cpu.a = r.a & 0xFF;
    cpu.b = r.b & 0xFF;
    cpu.x = r.x & 0xFFFF;
    cpu.y = r.y & 0xFFFF;
    cpu.u = r.u & 0xFFFF;
    cpu.s = r.s & 0xFFFF;
    if (op == MC6809_TRAP_OPCODE) {
        cpu.pc = r.pc & 0xFFFF;
        return;
    }
    cpu.cycles += mc6809_cycles[op];
    cpu.pc = (r.pc - 1 + mc6809_lengths[op]) & 0xFFFF;
    cpu.current_mode = mc6809_modes[op];
    mc6809_handlers[op]();
}

}  // namespace

const Mc6809Handler mc6809_handlers[] = {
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
static_assert(sizeof mc6809_handlers / sizeof mc6809_handlers[0] == MC6809_TABLE_SIZE);
