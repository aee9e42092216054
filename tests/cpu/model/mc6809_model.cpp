// Plain MC6809 model: decodes each table entry's mnemonic into an
// operation and a register once, then runs one instruction per step
// with a switch over the operations. See mc6809_model.h for what it
// follows and why.
#include "tests/cpu/model/mc6809_model.h"

#include <cstring>

namespace {

// Interprets MC6809 code one step at a time. The mnemonic table becomes an array of operations,
// registers and branch conditions on first use; each step then looks up its entry by a table index
// built from the opcode and any prefix. Before an instruction executes, its base cycles are
// charged and PC is moved past its table length, and the operand reads, branches and pushed return
// addresses rely on that. Exec works through references to the model's registers, so its changes
// take effect at once, even for a bus callback in mid-instruction. The bus must be set by init
// before reset or any step, since memory is reached only through it.
constexpr int32_t C = MC6809_CC_C, V = MC6809_CC_V, Z = MC6809_CC_Z, N = MC6809_CC_N;
constexpr int32_t I = MC6809_CC_I, H = MC6809_CC_H, F = MC6809_CC_F, E = MC6809_CC_E;

// UNDEFINED stands first, so it is also the zero value. It keeps run from computing an address,
// while PREFIX and TRAP mark opcodes that step resolves before it builds an Exec.
enum Op : uint8_t {
    UNDEFINED, PREFIX, TRAP,
    NEG, COM, LSR, ROR, ASR, ASL, ROL, DEC, INC, TST, JMP, CLR,
    SUB, CMP, SBC, AND, BIT, LD, ST, EOR, ADC, OR, ADD, LEA,
    BRANCH, LONG_BRANCH, BSR, LBSR, JSR, RTS, PSHS, PULS, PSHU, PULU, RTI, SWI, SWI2, SWI3,
    TFR, EXG, ANDCC, ORCC, SEX, ABX, MUL, DAA, NOP, SYNC, CWAI,
};

// The register an operation works on; MEMORY for the read-modify-write
// forms that name none.
enum Reg : uint8_t { MEMORY, RA, RB, RD, RX, RY, RU, RS };

struct Decoded {
    Op op = UNDEFINED;
    Reg reg = MEMORY;
    int8_t condition = 0;      // branches: 0 BRA ... 15 BLE, in opcode order
};

// The position here is the number condition() switches on, so the two must keep the same order.
constexpr const char *CONDITIONS[16] = {
    "BRA", "BRN", "BHI", "BLS", "BCC", "BLO", "BNE", "BEQ",
    "BVC", "BVS", "BPL", "BMI", "BGE", "BLT", "BGT", "BLE",
};

struct Named { const char *name; Op op; };

// Whole names first: several end in a letter that would read as a
// register (DAA, BLS, BVS, ORCC ...).
constexpr Named WHOLE[] = {
    { "NOP", NOP },   { "SYNC", SYNC }, { "DAA", DAA },   { "ORCC", ORCC }, { "ANDC", ANDCC },
    { "SEX", SEX },   { "EXG", EXG },   { "TFR", TFR },   { "ABX", ABX },   { "RTS", RTS },
    { "RTI", RTI },   { "CWAI", CWAI }, { "MUL", MUL },   { "SWI", SWI },   { "SWI2", SWI2 },
    { "SWI3", SWI3 }, { "BSR", BSR },   { "LBSR", LBSR }, { "JSR", JSR },   { "JMP", JMP },
    { "PSHS", PSHS }, { "PULS", PULS }, { "PSHU", PSHU }, { "PULU", PULU },
};

// Families: the name, then nothing (memory) or one register letter.
constexpr Named FAMILIES[] = {
    { "NEG", NEG }, { "COM", COM }, { "LSR", LSR }, { "ROR", ROR }, { "ASR", ASR },
    { "ASL", ASL }, { "LSL", ASL }, { "ROL", ROL }, { "DEC", DEC }, { "INC", INC },
    { "TST", TST }, { "CLR", CLR }, { "SUB", SUB }, { "CMP", CMP }, { "SBC", SBC },
    { "AND", AND }, { "BIT", BIT }, { "LD", LD },   { "ST", ST },   { "EOR", EOR },
    { "ADC", ADC }, { "OR", OR },   { "ADD", ADD }, { "LEA", LEA },
};

// MEMORY doubles as the answer for "not a register", which makes decode_name refuse a family name
// followed by some other letter.
Reg register_letter(char c)
{
    switch (c) {
    case 'A': return RA;
    case 'B': return RB;
    case 'D': return RD;
    case 'X': return RX;
    case 'Y': return RY;
    case 'U': return RU;
    case 'S': return RS;
    default: return MEMORY;
    }
}

// Returns false only for a name that fits no rule. The two placeholder names return true with d
// untouched, so they stay UNDEFINED without being counted as unknown. Names arrive cut to four
// characters, which is why ANDCC is looked up as "ANDC".
bool decode_name(const char *name, Decoded &d)
{
    if (!std::strcmp(name, "??") || !std::strcmp(name, "--"))
        return true;
    for (const Named &w : WHOLE)
        if (!std::strcmp(name, w.name)) {
            d.op = w.op;
            return true;
        }
    // Dropping the L lets long branches share the condition names: "LBNE" is looked up as "BNE"
    // and gives condition 6. The pointer comparison below then tells the long form from the short
    // one. LBSR does not get this far, because the whole names are tried first.
    const char *branch = name[0] == 'L' && name[1] == 'B' ? name + 1 : name;
    for (int c = 0; c < 16; c++)
        if (!std::strcmp(branch, CONDITIONS[c])) {
            d.op = branch == name ? BRANCH : LONG_BRANCH;
            d.condition = (int8_t)c;
            return true;
        }
    for (const Named &f : FAMILIES) {
        // "CMPX" matches "CMP" with n = 3; name[3] is X and name[4] ends the string, so it becomes
        // CMP on RX. Requiring the end there rejects names with anything after the register
        // letter.
        size_t n = std::strlen(f.name);
        if (std::strncmp(name, f.name, n) != 0)
            continue;
        if (name[n] == 0) {
            d.op = f.op;
            return true;
        }
        Reg reg = register_letter(name[n]);
        if (reg != MEMORY && name[n + 1] == 0) {
            d.op = f.op;
            d.reg = reg;
            return true;
        }
    }
    return false;
}

struct DecodeTable {
    Decoded of[MC6809_TABLE_SIZE];
    int unknown = 0;
    DecodeTable()
    {
        for (int i = 0; i < MC6809_TABLE_SIZE; i++) {
            // The fifth byte stays zero, so the four copied characters form a valid string even
            // when none of them is a space. Trailing spaces are then cut, because the lookups
            // compare whole strings.
            char name[5] = {};
            std::memcpy(name, mc6809_mnemonics[i], 4);
            for (int k = 3; k >= 0 && name[k] == ' '; k--)
                name[k] = 0;
            if (!decode_name(name, of[i]))
                unknown++;
        }
        // These come after the loop so that they replace whatever the mnemonics gave. The count of
        // unknown names is not adjusted for them.
        of[0x10].op = of[0x11].op = PREFIX;
        of[MC6809_TRAP_OPCODE].op = TRAP;
    }
};

// The table is built at the first call and shared from then on, so no code depends on the order in
// which static objects are initialised.
const DecodeTable &decode_table(void)
{
    static const DecodeTable table;
    return table;
}

bool is_word(Reg reg) { return reg != RA && reg != RB; }

// One instruction in progress: the model, the fetched bytes, where the
// operand bytes begin, the table entry and its effective address.
struct Exec {
    Mc6809Model &m;
    Mc6809Regs &r;
    const uint8_t *bytes;
    // Index in bytes of the first operand byte: 1 after a plain opcode, 2 after a prefix.
    int operand;
    // 0 to 255 for a plain opcode, 256 upwards after prefix 0x10 and 512 upwards after 0x11.
    int index;
    int32_t ea = 0;

    // ---- Bus -------------------------------------------------------
    int32_t read8(int32_t a) { return m.bus.read_byte(a & 0xFFFF); }
    int32_t read16(int32_t a) { return m.bus.read_word(a & 0xFFFF) & 0xFFFF; }
    void write8(int32_t a, int32_t v) { m.bus.write_byte(a & 0xFFFF, v); }
    void write16(int32_t a, int32_t v) { m.bus.write_word(a & 0xFFFF, v); }

    int32_t byte_at(int k) { return bytes[operand + k]; }
    // High byte first: 0x12 then 0x34 gives 0x1234.
    int32_t word_at(int k) { return bytes[operand + k] << 8 | bytes[operand + k + 1]; }

    // ---- Condition codes -------------------------------------------
    void flag(int32_t bit, bool on) { r.cc = on ? (r.cc | bit) : (r.cc & ~bit); }
    bool is(int32_t bit) const { return (r.cc & bit) != 0; }
    // Looks at the low eight bits only, so callers may pass a result that still has its carry:
    // 0x100 sets Z and clears N.
    void nz8(int32_t v) { flag(N, v & 0x80); flag(Z, (v & 0xFF) == 0); }
    void nz16(int32_t v) { flag(N, v & 0x8000); flag(Z, (v & 0xFFFF) == 0); }

    // ---- Registers -------------------------------------------------
    int32_t d(void) const { return (r.a << 8 | r.b) & 0xFFFF; }
    void set_d(int32_t v) { r.a = (v >> 8) & 0xFF; r.b = v & 0xFF; }
    // Returns a reference so that callers can assign through it. Anything other than X, Y or U
    // ends up as S, so get and set handle A, B and D before they come here.
    int32_t &word_reg(Reg reg)
    {
        switch (reg) {
        case RX: return r.x;
        case RY: return r.y;
        case RU: return r.u;
        default: return r.s;
        }
    }
    // A and B may hold more than a byte after a transfer from a word register, and this hands the
    // value on as it stands. Code that needs eight bits must mask it.
    int32_t get(Reg reg)
    {
        switch (reg) {
        case RA: return r.a;
        case RB: return r.b;
        case RD: return d();
        default: return word_reg(reg);
        }
    }
    void set(Reg reg, int32_t v)
    {
        switch (reg) {
        case RA: r.a = v & 0xFF; break;
        case RB: r.b = v & 0xFF; break;
        case RD: set_d(v); break;
        default: word_reg(reg) = v & 0xFFFF; break;
        }
    }

    // ---- Addressing ------------------------------------------------
    int32_t &index_reg(int32_t post)
    {
        // Bits 5 and 6 of the post-byte pick the register. It is returned by reference because the
        // auto-increment and auto-decrement forms change it.
        switch ((post >> 5) & 3) {
        case 0: return r.x;
        case 1: return r.y;
        case 2: return r.u;
        default: return r.s;
        }
    }

    // The post-byte's address, its extra cycles counted before an
    // indirect read; the offset bytes move PC past themselves.
    int32_t indexed(void)
    {
        static constexpr int32_t EXTRA[16] = { 2, 3, 2, 3, 0, 1, 1, 0, 1, 4, 0, 4, 1, 5, 0, 2 };
        int32_t post = byte_at(0);
        int32_t &reg = index_reg(post);
        if (!(post & 0x80)) {
            // Sign-extends five bits: 0x1F becomes 0x0F and then -1, 0x10 becomes 0 and then -16,
            // while 0x0F stays 15.
            int32_t offset = ((post & 0x1F) ^ 0x10) - 0x10;
            r.cycles += 1;
            return (reg + offset) & 0xFFFF;
        }
        int32_t a = 0;
        switch (post & 0x0F) {
        // The increment forms take the address before the register moves, the decrement forms
        // after. The change is made before the operand is accessed, so the operation already sees
        // the stepped register.
        case 0x0: a = reg; reg = (reg + 1) & 0xFFFF; break;
        case 0x1: a = reg; reg = (reg + 2) & 0xFFFF; break;
        case 0x2: reg = (reg - 1) & 0xFFFF; a = reg; break;
        case 0x3: reg = (reg - 2) & 0xFFFF; a = reg; break;
        case 0x4: a = reg; break;
        // The cast keeps the low byte and extends its sign, so B = 0xFF reaches one byte below the
        // register.
        case 0x5: a = reg + (int8_t)r.b; break;
        case 0x6: a = reg + (int8_t)r.a; break;
        case 0x8: a = reg + (int8_t)byte_at(1); r.pc = (r.pc + 1) & 0xFFFF; break;
        case 0x9: a = reg + word_at(1); r.pc = (r.pc + 2) & 0xFFFF; break;
        case 0xB: a = reg + d(); break;
        // The offset counts from the end of the instruction, so PC moves first. With PC at 0x1002
        // and an offset byte of 5, PC becomes 0x1003 and the address 0x1008. The plain offset
        // forms do not use PC, so there the order is free.
        case 0xC: r.pc = (r.pc + 1) & 0xFFFF; a = r.pc + (int8_t)byte_at(1); break;
        case 0xD: r.pc = (r.pc + 2) & 0xFFFF; a = r.pc + word_at(1); break;
        case 0xF: a = word_at(1); r.pc = (r.pc + 2) & 0xFFFF; break;
        default: a = 0; break;     // 7, A and E: no form of their own
        }
        a &= 0xFFFF;
        bool indirect = post & 0x10;
        // Post-byte 0x99, a word offset from X with indirection, costs 4 + 3 = 7 extra cycles.
        r.cycles += EXTRA[post & 0x0F] + (indirect ? 3 : 0);
        return indirect ? read16(a) : a;
    }

    int32_t mode(void) const { return mc6809_modes[index]; }

    // Immediate data stands just before the next instruction.
    int32_t operand_value(bool word)
    {
        if (mode() == MC6809_MODE_IMMEDIATE) {
            // The mark covers this single read. Left set, it would make a bus that checks it
            // answer later data reads from the fetched bytes.
            m.reading_immediate = true;
            int32_t v = word ? read16(r.pc - 2) : read8(r.pc - 1);
            m.reading_immediate = false;
            return v;
        }
        return word ? read16(ea) : read8(ea);
    }

    // ---- Operations ------------------------------------------------
    int32_t modify(Op op, int32_t v)
    {
        // A flag that a case does not mention keeps its old value: the right shifts leave V alone,
        // and DEC, INC and TST leave C. N and Z are set together after the switch.
        int32_t res;
        switch (op) {
        // Bit 8 of the negative difference is the borrow, so C is set for every byte except 0.
        // Only 0x80 sets V, because its negation is 0x80 again.
        case NEG: res = 0 - v; flag(C, res & 0x100); flag(V, (v & 0xFF) == 0x80); break;
        case COM: res = ~v & 0xFF; flag(C, true); flag(V, false); break;
        case LSR: res = (v & 0xFF) >> 1; flag(C, v & 1); break;
        // The old carry enters as bit 8 and must be read before C is overwritten. With v = 1 and C
        // set, 0x101 shifts to 0x80 and the bit shifted out sets C again.
        case ROR: res = ((v & 0xFF) | (is(C) ? 0x100 : 0)) >> 1; flag(C, v & 1); break;
        case ASR: res = (v & 0x80) | (v & 0xFF) >> 1; flag(C, v & 1); break;
        // V is set when the sign bit changes: 0x40 becomes 0x80 with V set and C clear.
        case ASL: res = v << 1; flag(C, res & 0x100); flag(V, (v ^ res) & 0x80); break;
        case ROL: res = v << 1 | (is(C) ? 1 : 0); flag(C, res & 0x100); flag(V, (v ^ res) & 0x80); break;
        case DEC: res = (v - 1) & 0xFF; flag(V, (v & 0xFF) == 0x80); break;
        case INC: res = (v + 1) & 0xFF; flag(V, (v & 0xFF) == 0x7F); break;
        case TST: res = v; flag(V, false); break;
        default:  res = 0; flag(C, false); flag(V, false); break;   // CLR
        }
        nz8(res);
        if (op == LSR)
            flag(N, false);
        return res & 0xFF;
    }

    void read_modify_write(Op op, Reg reg)
    {
        if (reg != MEMORY) {
            int32_t v = get(reg);
            int32_t res = modify(op, v);
            // TST must not store, since modify returns a byte and writing it back would cut a
            // wider value held in the register.
            if (op != TST)
                set(reg, res);
            return;
        }
        if (op == JMP) { r.pc = ea; return; }
        if (op == TST) { modify(TST, read8(ea)); return; }       // reads only
        if (op == CLR) { write8(ea, modify(CLR, 0)); return; }   // writes only
        write8(ea, modify(op, read8(ea)));
    }

    void arithmetic8(Op op, Reg reg)
    {
        int32_t a = get(reg);
        // A store leaves before operand_value is called, so the target address is written without
        // being read first, which a device on the bus could notice.
        if (op == ST) {
            nz8(a);
            flag(V, false);
            write8(ea, a);
            return;
        }
        int32_t v = operand_value(false);
        // Taken before the switch, because the cases overwrite C.
        int32_t carry = (op == ADC || op == SBC) && is(C) ? 1 : 0;
        int32_t res;
        switch (op) {
        case ADD: case ADC:
            res = a + v + carry;
            // Bit 4 of a ^ v ^ res is the carry into the high digit: 0x08 + 0x08 = 0x10 sets H. V
            // is set when both inputs differ in sign from the result, as in 0x7F + 0x01 = 0x80.
            flag(H, (a ^ v ^ res) & 0x10);
            flag(C, res & 0x100);
            flag(V, (a ^ res) & (v ^ res) & 0x80);
            break;
        case SUB: case SBC: case CMP:
            res = a - v - carry;
            // A borrow makes res negative, which sets bit 8: 0x10 - 0x20 gives C. V needs inputs
            // of different sign and a result whose sign differs from a, as in 0x80 - 0x01 = 0x7F.
            // H keeps its old value.
            flag(C, res & 0x100);
            flag(V, (a ^ res) & (a ^ v) & 0x80);
            break;
        case AND: case BIT: res = a & v; flag(V, false); break;
        case OR:  res = (a | v) & 0xFF; flag(V, false); break;
        case EOR: res = (a ^ v) & 0xFF; flag(V, false); break;
        default:  res = v; flag(V, false); break;               // LD
        }
        nz8(res);
        if (op != CMP && op != BIT)
            set(reg, res);
    }

    void arithmetic16(Op op, Reg reg)
    {
        if (op == ST) {
            int32_t v = get(reg);       // as the addressing left it
            nz16(v);
            flag(V, false);
            write16(ea, v);
            return;
        }
        // Read after the addressing has run. CMPX ,X++ with X at 0x2000 therefore compares 0x2002
        // with the word at 0x2000.
        int32_t a = get(reg);
        int32_t v = operand_value(true);
        int32_t res;
        switch (op) {
        case ADD:
            res = a + v;
            flag(C, res & 0x10000);
            flag(V, (a ^ res) & (v ^ res) & 0x8000);
            break;
        case SUB: case CMP:
            res = a - v;
            flag(C, res & 0x10000);
            flag(V, (a ^ res) & (a ^ v) & 0x8000);
            break;
        default:
            res = v;                    // LD
            flag(V, false);
            break;
        }
        nz16(res);
        if (op != CMP)
            set(reg, res);
    }

    bool condition(int c)
    {
        // N differing from V means "less than" in a signed comparison even when the subtraction
        // overflowed. Comparing 0x80 with 0x01 leaves 0x7F, so N is clear and V set, and BLT is
        // taken because -128 is below 1.
        bool n_ne_v = is(N) != is(V);
        switch (c) {
        case 0: return true;
        case 1: return false;
        case 2: return !is(C) && !is(Z);
        case 3: return is(C) || is(Z);
        case 4: return !is(C);
        case 5: return is(C);
        case 6: return !is(Z);
        case 7: return is(Z);
        case 8: return !is(V);
        case 9: return is(V);
        case 10: return !is(N);
        case 11: return is(N);
        case 12: return !n_ne_v;
        case 13: return n_ne_v;
        case 14: return !is(Z) && !n_ne_v;
        default: return is(Z) || n_ne_v;
        }
    }

    // PC already stands behind the calling instruction, so it is the return address. The target
    // was worked out by the caller, so moving S here cannot change it.
    void call(int32_t target)
    {
        r.s = (r.s - 2) & 0xFFFF;
        write16(r.s, r.pc);
        r.pc = target & 0xFFFF;
    }

    // Highest bit first; one cycle per byte, counted once all have moved.
    void push(int32_t &sp, int32_t other, int32_t p)
    {
        // sp is the stack in use and other is the second stack pointer, the one that bit 6 stores.
        // B goes before A, so A lands at the lower address and the pair reads back as D. A mask of
        // 0xFF moves four words and four bytes, 12 cycles.
        int32_t bytes = 0;
        auto word = [&](int32_t v) { sp = (sp - 2) & 0xFFFF; write16(sp, v); bytes += 2; };
        auto byte = [&](int32_t v) { sp = (sp - 1) & 0xFFFF; write8(sp, v); bytes += 1; };
        if (p & 0x80) word(r.pc);
        if (p & 0x40) word(other);
        if (p & 0x20) word(r.y);
        if (p & 0x10) word(r.x);
        if (p & 0x08) byte(r.dp);
        if (p & 0x04) byte(r.b);
        if (p & 0x02) byte(r.a);
        if (p & 0x01) byte(r.cc);
        r.cycles += bytes;
    }

    // Lowest bit first.
    void pull(int32_t &sp, int32_t &other, int32_t p)
    {
        // Mirrors push, so the same mask restores what it stored. Here other is a reference
        // because bit 6 loads it.
        int32_t bytes = 0;
        auto word = [&]() { int32_t v = read16(sp); sp = (sp + 2) & 0xFFFF; bytes += 2; return v; };
        auto byte = [&]() { int32_t v = read8(sp); sp = (sp + 1) & 0xFFFF; bytes += 1; return v; };
        if (p & 0x01) r.cc = byte() & 0xFF;
        if (p & 0x02) r.a = byte();
        if (p & 0x04) r.b = byte();
        if (p & 0x08) r.dp = byte();
        if (p & 0x10) r.x = word();
        if (p & 0x20) r.y = word();
        if (p & 0x40) other = word();
        if (p & 0x80) r.pc = word();
        r.cycles += bytes;
    }

    void software_interrupt(int32_t vector, int32_t masks)
    {
        r.cc |= E;
        push(r.s, r.u, 0xFF);
        r.cc |= masks;
        r.pc = read16(vector);
    }

    // Register codes of TFR and EXG. A value moves unchanged; only D
    // (split) and CC (a byte) as destinations reshape it, and codes
    // without a register act as CC.
    int32_t transfer_read(int32_t code)
    {
        switch (code) {
        case 0x0: return d();
        case 0x1: return r.x;
        case 0x2: return r.y;
        case 0x3: return r.u;
        case 0x4: return r.s;
        case 0x5: return r.pc;
        case 0x8: return r.a;
        case 0x9: return r.b;
        case 0xB: return r.dp;
        default:  return r.cc;
        }
    }

    void transfer_write(int32_t code, int32_t v)
    {
        // X = 0x1234 sent to A is stored whole, and a later d() then sees only 0x34 as its high
        // byte.
        switch (code) {
        case 0x0: set_d(v); break;
        case 0x1: r.x = v; break;
        case 0x2: r.y = v; break;
        case 0x3: r.u = v; break;
        case 0x4: r.s = v; break;
        case 0x5: r.pc = v & 0xFFFF; break;
        case 0x8: r.a = v; break;
        case 0x9: r.b = v; break;
        case 0xB: r.dp = v; break;
        default:  r.cc = v & 0xFF; break;
        }
    }

    // BCD correction from A, C and H: the low digit when it passed 9 or
    // carried, then the high one when the sum so far reaches 0x9A. C is
    // bit 8 of the corrected sum, as the processor keeps it: with C set
    // and A at 0x9A or more (which no BCD addition leaves) the sum passes
    // 0x1FF and C comes out clear, where the MC6809 keeps a carry in.
    // The day the processor keeps it, this line follows.
    void daa(void)
    {
        // For 0x99 + 0x01, A is 0x9A: the low digit adds 6 to make 0xA0, which then adds 0x60 to
        // make 0x100, so A is 0 with C and Z set. For 0x15 + 0x27, A is 0x3C and becomes 0x42 with
        // C clear. V is left alone.
        int32_t t = (r.a & 0xFF) + (is(C) ? 0x100 : 0);
        if ((r.a & 0x0F) > 9 || is(H))
            t += 6;
        if (t >= 0x9A)
            t += 0x60;
        r.a = t & 0xFF;
        flag(C, t & 0x100);
        nz8(t);
    }

    void run(void)
    {
        const Decoded &dec = decode_table().of[index];
        // Skipping the address for undefined codes matters in indexed mode, where working it out
        // could step a register, move PC and read memory.
        if (dec.op != UNDEFINED) {
            if (mode() == MC6809_MODE_DIRECT)
                ea = (r.dp << 8 | byte_at(0)) & 0xFFFF;
            else if (mode() == MC6809_MODE_EXTENDED)
                ea = word_at(0);
            else if (mode() == MC6809_MODE_INDEXED)
                ea = indexed();
        }
        Op op = dec.op;
        Reg reg = dec.reg;
        switch (op) {
        case NEG: case COM: case LSR: case ROR: case ASR: case ASL: case ROL:
        case DEC: case INC: case TST: case JMP: case CLR:
            read_modify_write(op, reg);
            break;
        case SUB: case CMP: case SBC: case AND: case BIT: case LD: case ST:
        case EOR: case ADC: case OR: case ADD:
            if (is_word(reg))
                arithmetic16(op, reg);
            else
                arithmetic8(op, reg);
            break;
        case LEA:
            // The address replaces any step the addressing made: LEAX ,X+ with X at 0x1000 moves X
            // to 0x1001 and then sets it back to 0x1000. Only X and Y affect Z.
            word_reg(reg) = ea;
            if (reg == RX || reg == RY)
                flag(Z, ea == 0);
            break;
        case BRANCH:
            // The offset counts from the next instruction: with PC at 0x1002, offset byte 0xFE
            // leads back to 0x1000.
            if (condition(dec.condition))
                r.pc = (r.pc + (int8_t)byte_at(0)) & 0xFFFF;
            break;
        case LONG_BRANCH:
            if (condition(dec.condition)) {
                r.pc = (r.pc + (int16_t)word_at(0)) & 0xFFFF;
                if (dec.condition != 0)
                    r.cycles += 1;      // a taken conditional costs one more
            }
            break;
        case BSR:  call(r.pc + (int8_t)byte_at(0)); break;
        case LBSR: call(r.pc + (int16_t)word_at(0)); break;
        case JSR:  call(ea); break;
        case RTS: {
            int32_t at = r.s;
            r.s = (r.s + 2) & 0xFFFF;
            r.pc = read16(at);
            break;
        }
        case PSHS: push(r.s, r.u, byte_at(0)); break;
        case PSHU: push(r.u, r.s, byte_at(0)); break;
        case PULS: pull(r.s, r.u, byte_at(0)); break;
        case PULU: pull(r.u, r.s, byte_at(0)); break;
        case RTI:
            // CC has to come back on its own first, because its restored E bit tells how much was
            // stacked. With E set the other 11 bytes follow, otherwise just the two of PC, and
            // pull counts a cycle for each byte.
            pull(r.s, r.u, 0x01);
            pull(r.s, r.u, is(E) ? 0xFE : 0x80);
            break;
        case SWI:  software_interrupt(0xFFFA, F | I); break;
        case SWI2: software_interrupt(0xFFF4, 0); break;
        case SWI3: software_interrupt(0xFFF2, 0); break;
        case TFR:
            transfer_write(byte_at(0) & 0x0F, transfer_read(byte_at(0) >> 4));
            break;
        case EXG: {
            // Both values are read before either is written. If the registers overlap, the second
            // write decides: byte 0x08 with A = 0x12 and B = 0x34 first puts 0x1234 in A, then
            // sets D to 0x0012.
            int32_t high = transfer_read(byte_at(0) >> 4);
            int32_t low = transfer_read(byte_at(0) & 0x0F);
            transfer_write(byte_at(0) & 0x0F, high);
            transfer_write(byte_at(0) >> 4, low);
            break;
        }
        // The operand comes from the fetched bytes and not through the bus, so reading_immediate
        // plays no part here.
        case ANDCC: r.cc &= byte_at(0); break;
        case ORCC:  r.cc = (r.cc | byte_at(0)) & 0xFF; break;
        case SEX:
            // B = 0x80 makes D 0xFF80. D is negative or zero exactly when the low byte of B is, so
            // testing B is enough for N and Z.
            r.a = (r.b & 0x80) ? 0xFF : 0;
            nz8(r.b);
            break;
        case ABX: r.x = (r.x + (r.b & 0xFF)) & 0xFFFF; break;
        case MUL: {
            int32_t res = (r.a & 0xFF) * (r.b & 0xFF);
            r.a = res >> 8;
            r.b = res & 0xFF;
            flag(Z, res == 0);
            // C takes bit 7 of the low byte, so adding the carry to A rounds the product to its
            // high byte. 0x10 * 0x18 = 0x0180 gives A = 1, B = 0x80 and C set.
            flag(C, res & 0x80);
            break;
        }
        case DAA: daa(); break;
        default: break;     // NOP, SYNC and CWAI do not wait; undefined codes do nothing
        }
    }
};

// Adds an entry's cycles and length; a prefix reads the next byte and
// adds that entry's.
void enter(Mc6809Regs &r, int index)
{
    r.cycles += mc6809_cycles[index];
    r.pc = (r.pc + mc6809_lengths[index]) & 0xFFFF;
}

}  // namespace

void Mc6809Model::init(const Mc6809Bus *b)
{
    // The bus record is copied, so later changes to the caller's record have no effect here. The
    // registers and any event callback stay as they were; only the counter and the deadline are
    // set.
    bus = *b;
    r.cycles = 0;
    r.event_deadline = MC6809_NEVER;
}

void Mc6809Model::reset(void)
{
    // Only the fields named here change; A, B, the index and stack registers, the counter and the
    // event carry over.
    r.cc |= F | I;
    r.dp = 0;
    r.pc = bus.read_word(0xFFFE) & 0xFFFF;
    irq_line = 0;
}

void Mc6809Model::set_event(uint64_t deadline, Mc6809EventFn fn, void *arg)
{
    // The deadline is not cleared when the callback runs, so unless it is moved on, the callback
    // runs again at each step. A null function turns the event off.
    r.event_deadline = deadline;
    event_fn = fn;
    event_arg = arg;
}

// Values are cut to the register's width, unlike in a transfer, so a wide A or B is back to a byte
// after passing through here.
void Mc6809Model::set_regs(const Mc6809Regs *regs, int32_t mask)
{
    if (mask & MC6809_REG_CC)     r.cc = regs->cc & 0xFF;
    if (mask & MC6809_REG_DP)     r.dp = regs->dp & 0xFF;
    if (mask & MC6809_REG_A)      r.a = regs->a & 0xFF;
    if (mask & MC6809_REG_B)      r.b = regs->b & 0xFF;
    if (mask & MC6809_REG_X)      r.x = regs->x & 0xFFFF;
    if (mask & MC6809_REG_Y)      r.y = regs->y & 0xFFFF;
    if (mask & MC6809_REG_U)      r.u = regs->u & 0xFFFF;
    if (mask & MC6809_REG_S)      r.s = regs->s & 0xFFFF;
    if (mask & MC6809_REG_PC)     r.pc = regs->pc & 0xFFFF;
    if (mask & MC6809_REG_CYCLES) r.cycles = regs->cycles;
    if (mask & MC6809_REG_EVENT)  r.event_deadline = regs->event_deadline;
}

void Mc6809Model::step(void)
{
    step_event = step_irq = step_trapped = false;
    // The event comes before the interrupt test, so a callback that raises irq_line has it served
    // in the same step.
    if (r.cycles >= r.event_deadline && event_fn) {
        step_event = true;
        event_fn(event_arg);
    }
    // The pushed CC has E set and I clear; the entry's 19 cycles are the
    // 12 bytes pushed and 7 more before the vector is read.
    if (irq_line && !(r.cc & I)) {
        step_irq = true;
        r.cc |= E;
        // Only push and read16 are used on this object, so the operand position and table index
        // are just fillers.
        Exec entry { *this, r, step_bytes, 0, 0 };
        entry.push(r.s, r.u, 0xFF);
        r.cc |= I;
        r.cycles += 7;
        r.pc = entry.read16(0xFFF8);
    }
    step_pc = r.pc;
    bus.fetch(r.pc, step_bytes);
    int index = step_bytes[0];
    int operand = 1;
    enter(r, index);
    // The machine's answer runs in place of the trap byte, taking the
    // bytes after it as its own; answering with the trap again ends the
    // step there.
    if (index == MC6809_TRAP_OPCODE) {
        // The machine gets a copy, with PC already moved on by the trap entry, and its changes
        // reach the model only through set_regs.
        Mc6809Regs record = r;
        int32_t answer = bus.trap(&record) & 0xFF;
        set_regs(&record, 0x1FF);     // all but the counter and the deadline
        if (answer == MC6809_TRAP_OPCODE)
            return;
        step_trapped = true;
        // The answer's table length includes its own opcode byte, whose place the trap byte has
        // taken, so PC goes back by one. If PC is 0x1001, it returns to 0x1000 and a two-byte
        // answer ends at 0x1002. Cycles are charged for both the trap entry and the answer.
        r.pc = (r.pc - 1) & 0xFFFF;
        index = answer;
        enter(r, index);
    }
    // Tested after the trap because the answer may itself be a prefix. For 0x10 0x8E the index is
    // 256 + 142 = 398 and the operand starts at byte 2. A second prefix byte is looked up like any
    // other and not followed further.
    if (index == 0x10 || index == 0x11) {
        index = (index == 0x10 ? 256 : 512) + step_bytes[operand];
        operand++;
        enter(r, index);
    }
    Exec exec { *this, r, step_bytes, operand, index };
    exec.run();
}

int32_t Mc6809Model::run_until(uint64_t target)
{
    // Whole steps run, so the counter may end past the target; if it is already there, nothing
    // runs and the result is 0.
    int32_t steps = 0;
    while (r.cycles < target) {
        step();
        steps++;
    }
    return steps;
}

int32_t Mc6809Model::run_instructions(uint32_t n)
{
    // The difference is taken modulo 2^32, so a wrap of the low half does no harm: from 0xFFFFFFF0
    // to 0x10 gives 0x20. It includes cycles spent on interrupt entries.
    uint32_t start = (uint32_t)r.cycles;
    for (uint32_t i = 0; i < n; i++)
        step();
    return (int32_t)((uint32_t)r.cycles - start);
}

// Needs no model, since asking for the count builds the shared table if no step has done so yet.
int mc6809_model_unknown_mnemonics(void)
{
    return decode_table().unknown;
}
