// 6809 assembler, instruction encoder: turns one mnemonic and its operand
// into bytes, choosing the addressing mode from the operand's syntax and
// the operand size from what pass 1 knew. Called by the pass loop in
// asm6809.cpp once per instruction and pass.
#include "tools/asm6809/asm6809_internal.h"

#include "cpu/mc6809.h"

#include <cctype>
#include <cstring>

// Chooses one encoding for an instruction and appends its opcode, post-byte and operand bytes to
// ins.bytes. asm_encode resets the output fields and calls Encoder::run, which looks at special
// mnemonics first, then at the start of the operand, and picks one method per addressing mode.
// Those methods use begin() to find the table entry and push the opcode, and value() to evaluate
// expressions through the shared AsmEval. A failing step leaves its message in ins.error and
// returns false, which the callers pass up. Operand sizes are kept in *ins.form, so a later pass
// over the line emits as many bytes as the first.
static const char *const MODE_NAMES[MC6809_MODE_PREFIX] = {
    "direct", "inherent", "relative", "immediate", "indexed", "extended",
};

// Index register field of the post-byte (bits 6-5).
static int index_register(const std::string &upper)
{
    // The position in this table is the register's code: X gives 0x00, Y 0x20, U 0x40 and S 0x60,
    // ready to be ORed into a post-byte.
    static const char *const NAMES[4] = {"X", "Y", "U", "S"};
    for (int i = 0; i < 4; i++)
        if (upper == NAMES[i])
            return i << 5;
    return -1;
}

static bool fits(int64_t v, int64_t low, int64_t high) { return v >= low && v <= high; }

static std::string hex(int64_t v)
{
    char text[24];
    snprintf(text, sizeof text, "$%04llX", (unsigned long long)(v & 0xFFFFFFFF));
    return text;
}

// Position of the last comma outside parentheses and quotes, or npos.
static size_t top_level_comma(const std::string &s)
{
    size_t found = std::string::npos;
    int depth = 0;
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if (c == '\'') {
            // Jumps over a quoted character, closed or not, so that a comma inside it does not
            // count. In ',',X the jump goes from index 0 to 2, the loop steps to 3, and the comma
            // there is the one found.
            i += (i + 2 < s.size() && s[i + 2] == '\'') ? 2 : 1;
        } else if (c == '(') {
            depth++;
        } else if (c == ')') {
            depth--;
        } else if (c == ',' && depth == 0) {
            found = i;
        }
    }
    return found;
}

namespace {

struct Encoder {
    AsmInstruction &ins;
    AsmEval &ev;

    bool fail(const std::string &message)
    {
        ins.error = message;
        return false;
    }

    bool no_form(int mode)
    {
        return fail("bad addressing mode: " + ins.name + " has no " + MODE_NAMES[mode] + " form");
    }

    int entry(int mode) const { return ins.opcode->index[mode]; }

    // Has to run before any operand byte is pushed: relative() and indexed() read ins.bytes.size()
    // as the opcode length, prefix included. It also sets table_index, which asm_operand_size
    // needs afterwards.
    bool begin(int mode)
    {
        if (entry(mode) < 0)
            return no_form(mode);
        ins.table_index = entry(mode);
        asm_push_opcode(ins.bytes, ins.table_index);
        return true;
    }

    // Values are only checked once known; pass 1 sizes with 0.
    bool value(const std::string &text, int64_t &v, bool &known)
    {
        // The same AsmEval serves one operand after another, and the evaluator only ever clears
        // known and keeps the first error, so leftovers must be wiped here. Setting pc to the
        // start of the instruction makes * mean that address.
        ev.known = true;
        ev.undefined.clear();
        ev.error.clear();
        ev.pc = ins.pc;
        if (asm_trim(text).empty())
            return fail("missing operand");
        if (!asm_eval(text, ev, v))
            return fail(ev.error);
        known = ev.known;
        // Before the final pass an unresolved symbol is tolerated: v is computed with 0 in its
        // place, and known tells the callers to skip range checks and not to size by v.
        if (!known && ins.final_pass)
            return fail("undefined symbol '" + ev.undefined + "'");
        return true;
    }

    void push8(int64_t v) { ins.bytes.push_back((uint8_t)(v & 0xFF)); }
    void push16(int64_t v)
    {
        ins.bytes.push_back((uint8_t)((v >> 8) & 0xFF));
        ins.bytes.push_back((uint8_t)(v & 0xFF));
    }

    // Accepts signed and unsigned readings alike: -1 and 255 both pass and are both stored as FF,
    // while -129 and 256 are refused.
    bool check_byte(int64_t v, bool known)
    {
        if (known && !fits(v, -128, 255))
            return fail("value too large for a byte: " + std::to_string(v));
        return true;
    }
    bool check_word(int64_t v, bool known)
    {
        if (known && !fits(v, -32768, 65535))
            return fail("value too large for a word: " + std::to_string(v));
        return true;
    }

    // ---- register operands ----

    bool register_list(const std::string &text, int64_t &mask)
    {
        // A stack cannot save its own pointer: PSHS and PULS accept U, PSHU and PULU accept S, and
        // the other name is reported as a bad register.
        bool s_stack = ins.name == "PSHS" || ins.name == "PULS";
        struct Bit { const char *name; int bit; };
        // D is A and B together, 0x02 | 0x04, so the overlap test below also rejects D,A as a
        // repeat. X,D,CC adds up to 0x10 | 0x06 | 0x01 = 0x17.
        static const Bit BITS[] = {
            {"PC", 0x80}, {"Y", 0x20}, {"X", 0x10}, {"DP", 0x08},
            {"B", 0x04},  {"A", 0x02}, {"CC", 0x01}, {"D", 0x06},
        };
        mask = 0;
        size_t start = 0;
        std::string upper = asm_upper(text);
        for (;;) {
            size_t comma = upper.find(',', start);
            std::string name = asm_trim(upper.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            int bit = 0;
            for (const Bit &b : BITS)
                if (name == b.name)
                    bit = b.bit;
            // The other stack pointer shares bit 0x40.
            if (name == (s_stack ? "U" : "S"))
                bit = 0x40;
            if (bit == 0)
                return fail("bad register in list of " + ins.name + ": '" + name + "'");
            if (mask & bit)
                return fail("register listed twice: " + name);
            mask |= bit;
            if (comma == std::string::npos)
                return true;
            start = comma + 1;
        }
    }

    bool stack_instruction(const std::string &op)
    {
        if (!begin(MC6809_MODE_IMMEDIATE))
            return false;
        int64_t mask;
        bool known = true;
        if (!op.empty() && op[0] == '#') {
            if (!value(op.substr(1), mask, known) || !check_byte(mask, known))
                return false;
        } else if (op.empty()) {
            return fail(ins.name + " needs a register list");
        } else if (!register_list(op, mask)) {
            return false;
        }
        push8(mask);
        return true;
    }

    bool transfer_instruction(const std::string &op)
    {
        if (!begin(MC6809_MODE_INHERENT))
            return false;
        size_t comma = op.find(',');
        if (comma == std::string::npos)
            return fail(ins.name + " needs two registers");
        std::string names[2] = {asm_upper(asm_trim(op.substr(0, comma))), asm_upper(asm_trim(op.substr(comma + 1)))};
        int codes[2] = {-1, -1};
        // The position in mc6809_register_names is the register's code. Entries named ? are
        // skipped, so an operand written as ? is refused.
        for (int k = 0; k < 2; k++)
            for (int c = 0; c < 16; c++)
                if (names[k] != "?" && names[k] == mc6809_register_names[c])
                    codes[k] = c;
        for (int k = 0; k < 2; k++)
            if (codes[k] < 0)
                return fail("bad register for " + ins.name + ": '" + names[k] + "'");
        push8(codes[0] << 4 | codes[1]);
        return true;
    }

    // ---- memory operands ----

    bool immediate(const std::string &text)
    {
        if (!begin(MC6809_MODE_IMMEDIATE))
            return false;
        int64_t v;
        bool known;
        if (!value(text, v, known))
            return false;
        if (asm_operand_size(ins.table_index) == 2) {
            if (!check_word(v, known))
                return false;
            push16(v);
        } else {
            if (!check_byte(v, known))
                return false;
            push8(v);
        }
        return true;
    }

    bool relative(const std::string &text)
    {
        // The result needs no test, because run() comes here only after finding a relative entry.
        begin(MC6809_MODE_RELATIVE);
        int64_t target;
        bool known;
        if (!value(text, target, known))
            return false;
        int size = asm_operand_size(ins.table_index);
        // The offset counts from the byte after the instruction. With a one-byte opcode at $1000
        // and a one-byte offset, next is $1002, so a branch to itself has offset -2, stored as FE.
        int64_t next = ins.pc + (int64_t)ins.bytes.size() + size;
        // Addresses wrap at 64K, so the offset is taken modulo 64K first.
        int64_t offset = (int64_t)(int16_t)(uint16_t)((target - next) & 0xFFFF);
        if (size == 1) {
            if (known && !fits(offset, -128, 127))
                return fail("branch out of range: offset " + std::to_string(offset) + " (-128..127)");
            push8(offset);
        } else {
            push16(offset);
        }
        return true;
    }

    bool direct_or_extended(std::string text, AsmForm forced)
    {
        int64_t v;
        bool known;
        if (!value(text, v, known) || !check_word(v, known))
            return false;
        // The size is settled once and afterwards only read back. With dp 0, a known $42 goes
        // direct and $1234 extended. An unknown value goes extended and stays so even if it later
        // proves to lie in the direct page, since a shorter encoding would move the addresses that
        // follow.
        if (*ins.form == ASM_FORM_UNSET) {
            AsmForm form = forced;
            if (form == ASM_FORM_UNSET)
                form = known && entry(MC6809_MODE_DIRECT) >= 0 && ((v & 0xFFFF) >> 8) == ins.dp ? ASM_FORM_DIRECT : ASM_FORM_EXTENDED;
            *ins.form = form;
        }
        if (*ins.form == ASM_FORM_DIRECT) {
            if (!begin(MC6809_MODE_DIRECT))
                return false;
            // A value from 0 to 255 is taken as an offset into the page whatever dp is; others
            // must carry the page in their high byte. With dp $20, both $42 and $2042 store 42,
            // while $3042 is refused.
            if (known && !fits(v, 0, 255) && ((v & 0xFFFF) >> 8) != ins.dp)
                return fail("address " + hex(v) + " is outside the direct page " + hex(ins.dp << 8));
            push8(v);
            return true;
        }
        if (!begin(MC6809_MODE_EXTENDED))
            return false;
        push16(v);
        return true;
    }

    // The disassembler writes indexed offsets with as many hex digits as
    // the encoding has room for: 1 for 5 bits (or "-10" for -16), 2 for
    // 8 bits, 4 for 16 bits. In that dialect the digit count is the size.
    AsmForm dialect_width(const std::string &text) const
    {
        std::string t = asm_trim(text);
        size_t start = (!t.empty() && t[0] == '-') ? 1 : 0;
        size_t n = t.size() - start;
        if (n == 0)
            return ASM_FORM_UNSET;
        for (size_t i = start; i < t.size(); i++)
            if (!isxdigit((unsigned char)t[i]))
                return ASM_FORM_UNSET;
        if (n == 1 || t == "-10")
            return ASM_FORM_OFF5;
        return n == 2 ? ASM_FORM_OFF8 : ASM_FORM_OFF16;
    }

    bool indexed(std::string text)
    {
        if (!begin(MC6809_MODE_INDEXED))
            return false;
        bool indirect = false;
        text = asm_trim(text);
        if (!text.empty() && text[0] == '[') {
            if (text.back() != ']')
                return fail("missing ']'");
            indirect = true;
            text = asm_trim(text.substr(1, text.size() - 2));
        }
        int ind = indirect ? 0x10 : 0;
        size_t comma = top_level_comma(text);
        if (comma == std::string::npos) {
            // [address], or in the dialect the bare 16-bit address form.
            int64_t v;
            bool known;
            if (!value(text, v, known) || !check_word(v, known))
                return false;
            push8(0x8F | ind);
            push16(v);
            return true;
        }
        std::string left = asm_trim(text.substr(0, comma));
        std::string right = asm_upper(asm_trim(text.substr(comma + 1)));

        // Auto increment and decrement.
        struct Auto { const char *pre, *post; int code; };
        static const Auto AUTOS[] = {{"", "++", 0x81}, {"", "+", 0x80}, {"--", "", 0x83}, {"-", "", 0x82}};
        // Each row is tried as a prefix and suffix around a register name. In the + row X++ would
        // leave X+, which is no register, so the order of the rows does not matter. --Y gives 0x80
        // | 0x20 | 0x83 = 0xA3.
        for (const Auto &a : AUTOS) {
            size_t pre = strlen(a.pre), post = strlen(a.post);
            if (right.size() <= pre + post || right.compare(0, pre, a.pre) != 0 ||
                right.compare(right.size() - post, post, a.post) != 0)
                continue;
            int r = index_register(right.substr(pre, right.size() - pre - post));
            if (r < 0)
                continue;
            if (!left.empty())
                return fail("no offset allowed with " + text.substr(comma + 1));
            push8(0x80 | r | a.code | ind);
            return true;
        }

        bool pcr = right == "PCR";
        bool pc = right == "PC";
        int r = index_register(right);
        if (!pc && !pcr && r < 0)
            return fail("bad index register '" + text.substr(comma + 1) + "'");

        // Accumulator offsets; in the dialect lower-case a, b, d are hex.
        std::string acc = ins.dialect ? left : asm_upper(left);
        // Tested before left is evaluated, so A, B and D mean the accumulators here even if
        // symbols have those names. A,X gives 0x86 and D,S gives 0xEB.
        if (r >= 0 && (acc == "A" || acc == "B" || acc == "D")) {
            push8(0x80 | r | (acc == "A" ? 0x06 : acc == "B" ? 0x05 : 0x0B) | ind);
            return true;
        }
        if (left.empty()) {
            if (r < 0)
                return fail("PC needs an offset");
            push8(0x84 | r | ind);
            return true;
        }

        AsmForm forced = ASM_FORM_UNSET;
        if (left[0] == '<') {
            forced = ASM_FORM_OFF8;
            left = left.substr(1);
        } else if (left[0] == '>') {
            forced = ASM_FORM_OFF16;
            left = left.substr(1);
        } else if (ins.dialect) {
            forced = dialect_width(left);
        }
        int64_t v;
        bool known;
        if (!value(left, v, known) || !check_word(v, known))
            return false;
        // PC-relative offsets count from the end of the instruction: one
        // or two offset bytes after the post-byte.
        int64_t after = ins.pc + (int64_t)ins.bytes.size() + 1;
        // PCR takes v as a target address and PC takes it as the distance itself. The distance
        // depends on the offset's own size: for a one-byte opcode at $1000 and target $1010, after
        // is $1002, giving $0D with one offset byte and $0C with two.
        auto offset_for = [&](int size) {
            return pcr ? (int64_t)(int16_t)(uint16_t)((v - after - size) & 0xFFFF) : v;
        };
        if (*ins.form == ASM_FORM_UNSET) {
            AsmForm form = forced;
            if ((pc || pcr) && form == ASM_FORM_OFF5)
                form = ASM_FORM_OFF8;
            // Takes the shortest form that fits. The value is compared as written, so -1,X takes 5
            // bits but $FFFF,X takes 16. An unknown value gets 16 bits, which hold whatever
            // check_word lets through later.
            if (form == ASM_FORM_UNSET) {
                if (!known)
                    form = ASM_FORM_OFF16;
                else if (r >= 0 && v == 0)
                    form = ASM_FORM_ZERO;
                else if (r >= 0 && !indirect && fits(v, -16, 15))
                    form = ASM_FORM_OFF5;
                else if (fits(offset_for(1), -128, 127))
                    form = ASM_FORM_OFF8;
                else
                    form = ASM_FORM_OFF16;
            }
            *ins.form = form;
        }
        int base = pc || pcr ? 0x8C : (0x80 | r);
        switch (*ins.form) {
        case ASM_FORM_ZERO:
            push8(0x84 | r | ind);
            return true;
        case ASM_FORM_OFF5:
            if (indirect)
                return fail("a 5-bit offset cannot be indirect");
            if (known && !fits(v, -16, 15))
                return fail("offset " + std::to_string(v) + " does not fit in 5 bits");
            // Bit 7 stays clear, which marks the 5-bit form, and the offset is two's complement:
            // -1,Y gives 0x20 | 0x1F = 0x3F.
            push8(r | (v & 0x1F));
            return true;
        case ASM_FORM_OFF8: {
            int64_t off = offset_for(1);
            if (known && !fits(off, -128, 127))
                return fail("offset " + std::to_string(off) + " does not fit in 8 bits");
            push8((pc || pcr ? 0x8C : base | 0x08) | ind);
            push8(off);
            return true;
        }
        default:
            push8((pc || pcr ? 0x8D : base | 0x09) | ind);
            push16(offset_for(2));
            return true;
        }
    }

    bool run()
    {
        const std::string op = asm_trim(ins.operand);
        const std::string &n = ins.name;
        // These go first because their operands are register names, and the comma between two of
        // them would otherwise read as indexed syntax.
        if (n == "PSHS" || n == "PULS" || n == "PSHU" || n == "PULU")
            return stack_instruction(op);
        if (n == "EXG" || n == "TFR")
            return transfer_instruction(op);
        // The disassembler prints branch targets as ">nnnn".
        if (entry(MC6809_MODE_RELATIVE) >= 0)
            return relative(ins.dialect && !op.empty() && op[0] == '>' ? op.substr(1) : op);
        if (op.empty()) {
            if (entry(MC6809_MODE_INHERENT) < 0)
                return fail(n + " needs an operand");
            return begin(MC6809_MODE_INHERENT);
        }
        bool memory = entry(MC6809_MODE_DIRECT) >= 0 || entry(MC6809_MODE_EXTENDED) >= 0 ||
                      entry(MC6809_MODE_INDEXED) >= 0;
        // Comes before the memory test so that an instruction with an immediate form but no memory
        // form, such as ANDCC, gets through.
        if (op[0] == '#')
            return immediate(op.substr(1));
        if (!memory)
            return entry(MC6809_MODE_INHERENT) >= 0 ? fail(n + " takes no operand")
                                                    : no_form(MC6809_MODE_DIRECT);
        // Comes before the tests for < and >, so that in <5,X the mark sets the offset size and
        // does not ask for a direct address.
        if (op[0] == '[' || top_level_comma(op) != std::string::npos)
            return indexed(op);
        if (op[0] == '<' && op.compare(0, 2, "<<") != 0)
            return direct_or_extended(op.substr(1), ASM_FORM_DIRECT);
        if (op[0] == '>' && op.compare(0, 2, ">>") != 0)
            return direct_or_extended(op.substr(1), ASM_FORM_EXTENDED);
        if (ins.dialect) {
            if (op[0] == '.')
                return direct_or_extended(op.substr(1), ASM_FORM_DIRECT);
            return indexed(op);
        }
        return direct_or_extended(op, ASM_FORM_UNSET);
    }
};

} // namespace

bool asm_encode(AsmInstruction &ins, AsmEval &ev)
{
    // Clears what an earlier call left. After a failure ins.bytes may still hold an opcode, so the
    // bytes count only when the result is true.
    ins.bytes.clear();
    ins.table_index = -1;
    ins.error.clear();
    Encoder e{ins, ev};
    return e.run();
}
