// The assembler against the processor's disassembler over the whole opcode
// table: every instruction, with operands that walk each mode's edges, is
// disassembled, reassembled in the disassembler dialect and must give back
// its bytes. A mismatch means the two disagree about an encoding.
#include "tools/asm6809/asm6809.h"

#include "cpu/mc6809.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the assembler and the disassembler against each other, with no list of expected bytes.
// For each table entry that is an instruction, operands_for supplies operand bytes by addressing
// mode; the test puts the opcode before them, disassembles the result, assembles the text again
// and compares. The table index carries the opcode page: below 256 there is no prefix, from 256
// the prefix is 0x10, from 512 it is 0x11.
typedef std::vector<uint8_t> Bytes;

// Must equal the ORG in the source text built below: branch operands are printed as absolute
// targets, so another origin would change their offsets.
const int32_t ADDRESS = 0x4000;

std::string mnemonic(int index)
{
    // Names are read as four characters padded with spaces. For an all-blank name the search
    // returns npos, and adding 1 wraps to 0, which gives an empty string.
    std::string m(mc6809_mnemonics[index], 4);
    return m.substr(0, m.find_last_not_of(' ') + 1);
}

bool is_instruction(int index)
{
    std::string m = mnemonic(index);
    return !m.empty() && m[0] != '?' && m[0] != '-' && mc6809_modes[index] != MC6809_MODE_PREFIX;
}

// Every post-byte the processor decodes, with the register field fixed at
// X where the hardware ignores it (PC-relative and the bare address) so
// that each form has one spelling. Forms 7, 10 and 14 are undefined.
std::vector<Bytes> indexed_operands()
{
    std::vector<Bytes> out;
    // Small values such as 0x01 and 0x0005 would fit a shorter form, so the text must carry the
    // size. 0x7F/0x80 and 0x7FFF/0x8000 straddle the sign change.
    const uint8_t BYTE_OFFSETS[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    const uint16_t WORD_OFFSETS[] = {0x0000, 0x0005, 0x7FFF, 0x8000, 0xFFFF};
    for (int p = 0; p < 256; p++) {
        int form = p & 0x0F;
        bool fixed_register = form == 12 || form == 13 || form == 15;
        if (p & 0x80) {
            if (form == 7 || form == 10 || form == 14)
                continue;
            // Bits 5 and 6 select the register. Bit 4, indirection, still varies: 0x8C and 0x9C
            // stay, 0xAC is dropped.
            if (fixed_register && (p & 0x60))
                continue;
        }
        // Below 0x80 the post-byte itself holds a 5-bit offset, so nothing follows it.
        if (!(p & 0x80) || (form != 8 && form != 9 && form != 12 && form != 13 && form != 15)) {
            out.push_back({(uint8_t)p});
        } else if (form == 8 || form == 12) {
            for (uint8_t o : BYTE_OFFSETS)
                out.push_back({(uint8_t)p, o});
        } else {
            for (uint16_t o : WORD_OFFSETS)
                out.push_back({(uint8_t)p, (uint8_t)(o >> 8), (uint8_t)o});
        }
    }
    // 302 operands: 192 lone post-bytes, 50 with a byte offset and 60 with a word.
    return out;
}

std::vector<Bytes> operands_for(int index)
{
    std::string m = mnemonic(index);
    // Operand bytes left after the opcode and, from 256 up, its prefix: a 4-byte page 2 immediate
    // leaves 2.
    int size = mc6809_lengths[index] - (index >= 256 ? 2 : 1);
    std::vector<Bytes> out;
    switch (mc6809_modes[index]) {
    case MC6809_MODE_INHERENT:
        if (m == "EXG" || m == "TFR") {
            // Codes 6, 7 and 12 to 15 name no register. The ten others give 100 pairs, source in
            // the high nibble.
            const int CODES[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11};
            for (int a : CODES)
                for (int b : CODES)
                    out.push_back({(uint8_t)(a << 4 | b)});
        } else {
            // One empty operand, not an empty list, so that the bare opcode is still checked once.
            out.push_back({});
        }
        break;
    case MC6809_MODE_IMMEDIATE:
        if (m.compare(0, 3, "PSH") == 0 || m.compare(0, 3, "PUL") == 0) {
            for (int mask : {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x06, 0x7F, 0xC1, 0xFF})
                out.push_back({(uint8_t)mask});
        } else if (size == 1) {
            for (int v : {0x00, 0x7F, 0x80, 0xFF})
                out.push_back({(uint8_t)v});
        } else {
            for (int v : {0x0000, 0x1234, 0xFFFF})
                out.push_back({(uint8_t)(v >> 8), (uint8_t)v});
        }
        break;
    case MC6809_MODE_DIRECT:
        for (int v : {0x00, 0x5A, 0xFF})
            out.push_back({(uint8_t)v});
        break;
    case MC6809_MODE_EXTENDED:
        for (int v : {0x0000, 0x1234, 0xFFFF})
            out.push_back({(uint8_t)(v >> 8), (uint8_t)v});
        break;
    case MC6809_MODE_RELATIVE:
        if (size == 1) {
            // Offsets count from the next instruction: at $4000, 0xFE leads back to $4000 and 0x7F
            // to $4081.
            for (int v : {0x00, 0x7F, 0x80, 0xFE})
                out.push_back({(uint8_t)v});
        } else {
            for (int v : {0x0000, 0x7FFF, 0x8000, 0xFFFD})
                out.push_back({(uint8_t)(v >> 8), (uint8_t)v});
        }
        break;
    case MC6809_MODE_INDEXED:
        out = indexed_operands();
        break;
    }
    return out;
}

TEST(Asm6809RoundTrip, EveryTableEntryReassemblesToItsBytes)
{
    int checked = 0;
    int instructions = 0;
    for (int index = 0; index < MC6809_TABLE_SIZE; index++) {
        if (!is_instruction(index))
            continue;
        instructions++;
        for (const Bytes &operand : operands_for(index)) {
            Bytes code;
            if (index >= 256)
                code.push_back(index >= 512 ? 0x11 : 0x10);
            code.push_back((uint8_t)(index & 0xFF));
            code.insert(code.end(), operand.begin(), operand.end());
            // The longest code here is five bytes; the rest of the window stays zero.
            uint8_t window[8] = {0};
            memcpy(window, code.data(), code.size());
            char line[MC6809_DISASM_LINE_MAX];
            int length = mc6809_disassemble(line, window, ADDRESS, 0);
            ASSERT_EQ(length, (int)code.size()) << line;
            std::string text = std::string(line).substr(6);

            AsmOptions options;
            options.disasm_dialect = true;
            AsmResult r = asm6809_assemble(" ORG $4000\n " + text + "\n", options);
            ASSERT_TRUE(r.ok) << "entry " << index << ": \"" << text << "\": " << r.errors[0];
            EXPECT_EQ(r.bytes, code) << "entry " << index << ": \"" << text << "\"";
            checked++;
        }
    }
    // Page 1 alone holds well over two hundred instructions.
    EXPECT_GT(instructions, 250);
    // Floors on the counts: a filter that skipped too much would otherwise pass by checking almost
    // nothing.
    EXPECT_GT(checked, 10000);
    RecordProperty("instructions", instructions);
    RecordProperty("encodings", checked);
}

} // namespace
