// MC6809 disassembler: one instruction to one line of text (address,
// optionally the bytes, mnemonic, operand). A debugging aid for whoever
// traces or lists code; nothing in the emulator's own run calls it.
//
// Lengths and modes come from the processor's own tables, so the listing
// always advances exactly as execution does.
#include <cstdio>

#include "cpu/mc6809.h"

namespace {

// PSHS/PULS and PSHU/PULU post-byte bits, from 0x80 down to 0x01.
const char *const STACK_S_NAMES[8] = { "PC", "U", "Y", "X", "DP", "B", "A", "CC" };
const char *const STACK_U_NAMES[8] = { "PC", "S", "Y", "X", "DP", "B", "A", "CC" };

struct Line {
    char *end;
    void add(const char *format, long value)
    {
        end += std::sprintf(end, format, value);
    }
    void add_text(const char *text)
    {
        while (*text)
            *end++ = *text++;
        *end = 0;
    }
};

// Signed offsets print as a sign and a magnitude, in the width the
// encoding has: "-10,X", "-0080,Y".
void add_offset(Line &line, const char *format, int32_t offset)
{
    if (offset < 0) {
        line.add_text("-");
        offset = -offset;
    }
    line.add(format, offset);
}

void add_register_list(Line &line, int32_t index, int32_t p)
{
    const char *const *names = (index == 0x34 || index == 0x35) ? STACK_S_NAMES : STACK_U_NAMES;
    bool pull = index == 0x35 || index == 0x37;
    bool first = true;
    for (int i = 0; i < 8; i++) {
        int bit = pull ? 7 - i : i;
        if (!(p & (0x80 >> bit)))
            continue;
        if (!first)
            line.add_text(",");
        line.add_text(names[bit]);
        first = false;
    }
}

// Returns the number of offset bytes the post-byte adds.
int32_t add_indexed(Line &line, const uint8_t *o)
{
    int32_t p = o[0];
    const char *r = mc6809_register_names[((p >> 5) & 3) + 1];
    if (!(p & 0x80)) {
        if (p & 0x10) {
            line.add_text("-");
            line.add("%1lx", ((~p) & 0x0F) + 1);
        } else {
            line.add("%1lx", p & 0x0F);
        }
        line.add_text(",");
        line.add_text(r);
        return 0;
    }
    int32_t extra = 0;
    int32_t word = (int16_t)(o[1] << 8 | o[2]);
    if (p & 0x10)
        line.add_text("[");
    switch (p & 0x0F) {
    case 0x0: line.add_text(","); line.add_text(r); line.add_text("+"); break;
    case 0x1: line.add_text(","); line.add_text(r); line.add_text("++"); break;
    case 0x2: line.add_text(",-"); line.add_text(r); break;
    case 0x3: line.add_text(",--"); line.add_text(r); break;
    case 0x4: line.add_text(","); line.add_text(r); break;
    case 0x5: line.add_text("B,"); line.add_text(r); break;
    case 0x6: line.add_text("A,"); line.add_text(r); break;
    case 0x8: add_offset(line, "%02lx,", (int8_t)o[1]); line.add_text(r); extra = 1; break;
    case 0x9: add_offset(line, "%04lx,", word); line.add_text(r); extra = 2; break;
    case 0xB: line.add_text("D,"); line.add_text(r); break;
    case 0xC: add_offset(line, "%02lx,PC", (int8_t)o[1]); extra = 1; break;
    case 0xD: add_offset(line, "%04lx,PC", word); extra = 2; break;
    case 0xF: line.add("%04lX", word & 0xFFFF); extra = 2; break;
    default:  break;
    }
    if (p & 0x10)
        line.add_text("]");
    return extra;
}

}  // namespace

// The address is taken within the processor's 64 KiB: a wider one would
// print more digits than the caller's MC6809_DISASM_LINE_MAX bytes hold.
int mc6809_disassemble(char *out, const uint8_t *bytes, int32_t address, int dump)
{
    address &= 0xFFFF;
    int32_t index = bytes[0];
    const uint8_t *o = bytes + 1;
    if (index == 0x10 || index == 0x11) {
        index = (index == 0x10 ? 256 : 512) + bytes[1];
        o = bytes + 2;
    }
    int32_t length = mc6809_lengths[index];

    char operand[MC6809_DISASM_LINE_MAX];
    Line text = { operand };
    *text.end = 0;
    switch (mc6809_modes[index]) {
    case MC6809_MODE_DIRECT:
        text.add(".%02lX", o[0]);
        break;
    case MC6809_MODE_INHERENT:
        if (index == 0x1E || index == 0x1F) {
            text.add_text(mc6809_register_names[o[0] >> 4]);
            text.add_text(",");
            text.add_text(mc6809_register_names[o[0] & 0x0F]);
        }
        break;
    case MC6809_MODE_RELATIVE: {
        int32_t offset = length == 2 ? (int8_t)o[0] : (int16_t)(o[0] << 8 | o[1]);
        text.add(">%04lX", (long)(uint32_t)(address + length + offset));
        break;
    }
    case MC6809_MODE_IMMEDIATE:
        if (index >= 0x34 && index <= 0x37)
            add_register_list(text, index, o[0]);
        else if (length == 2)
            text.add("#%02lX", o[0]);
        else
            text.add("#%04lX", o[0] << 8 | o[1]);
        break;
    case MC6809_MODE_INDEXED:
        length += add_indexed(text, o);
        break;
    case MC6809_MODE_EXTENDED:
        text.add(">%04lX", o[0] << 8 | o[1]);
        break;
    default:
        text.add_text("???");
        break;
    }

    Line line = { out };
    line.add("%04lX  ", (long)address);
    if (dump == MC6809_DISASM_WITH_BYTES) {
        for (int32_t i = 0; i < 5; i++) {
            if (i < length)
                line.add("%02lX ", bytes[i]);
            else
                line.add_text("   ");
        }
        line.add_text(" ");
    }
    for (int i = 0; i < 4; i++)
        *line.end++ = mc6809_mnemonics[index][i];
    *line.end++ = ' ';
    *line.end = 0;
    line.add_text(operand);
    return length;
}
