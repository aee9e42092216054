// Disassembler tests: every table entry fits the line and reports the
// length the processor would advance by, and a set of exact lines pins
// the layout of each operand form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cpu/mc6809.h"

namespace {

// Bytes that make each entry as long as it can be: the 16-bit offset
// post-byte for indexed codes, any bytes for the rest.
void worst_case_bytes(int index, uint8_t bytes[5])
{
    int at = 0;
    // The table is three runs of 256 entries: plain codes, then those behind prefix 10, then those
    // behind 11. The low byte of the index is the code itself, so index 0x1AE becomes the bytes 10
    // AE.
    if (index >= 256)
        bytes[at++] = index < 512 ? 0x10 : 0x11;
    bytes[at++] = index & 0xFF;
    while (at < 5)
        bytes[at++] = 0x89;
}

TEST(Disassembler, EveryEntryFitsAndReturnsTheTableLength)
{
    for (int index = 0; index < MC6809_TABLE_SIZE; index++) {
        // These two values are prefixes, so the byte after them would select an entry from a later
        // run instead of this one.
        if (index == 0x10 || index == 0x11)
            continue;
        uint8_t bytes[5];
        worst_case_bytes(index, bytes);
        int32_t expected = mc6809_lengths[index];
        // The table length of an indexed code stops at the post-byte. Post-byte 89 brings two
        // offset bytes, so A6 goes from 2 to 4.
        if (mc6809_modes[index] == MC6809_MODE_INDEXED)
            expected += 2;
        for (int dump : { 0, MC6809_DISASM_WITH_BYTES }) {
            // The spare 16 bytes let a line that is slightly too long fail the length check below
            // instead of overrunning the array.
            char line[MC6809_DISASM_LINE_MAX + 16];
            // With no zero left in the buffer, the terminator strlen finds must come from the
            // call.
            std::memset(line, 'x', sizeof line);
            EXPECT_EQ(expected, mc6809_disassemble(line, bytes, 0xFFFF, dump)) << index;
            EXPECT_LE(std::strlen(line), 45u) << index << ": " << line;
            // Four address digits and two spaces put the mnemonic at column 6; the byte dump adds
            // 16 columns. Comparing four characters includes the padding of shorter names.
            EXPECT_EQ(0, std::memcmp(line + (dump ? 22 : 6), mc6809_mnemonics[index], 4)) << line;
        }
    }
}

TEST(Disassembler, LongestRegisterListFits)
{
    // FF selects all eight registers. The list takes 18 characters after 22 columns of address and
    // dump and 5 of mnemonic, which gives 45.
    const uint8_t bytes[5] = { 0x35, 0xFF };
    char line[MC6809_DISASM_LINE_MAX];
    mc6809_disassemble(line, bytes, 0xFFFF, MC6809_DISASM_WITH_BYTES);
    EXPECT_STREQ("FFFF  35 FF           PULS CC,A,B,DP,X,Y,U,PC", line);
    EXPECT_EQ(45u, std::strlen(line));
}

struct Case {
    const char *bytes;
    int32_t address;
    int dump;
    const char *line;
    // Bytes to advance by, which can be fewer than the line shows: 02 prints the byte after it yet
    // counts as 1.
    int length;
};

TEST(Disassembler, ExactLines)
{
    // Branch targets start from the low 16 bits of the address and are not wrapped afterwards:
    // FFF0 + 2 + 7F prints as 10071, and 7FFFFFF0 counts as FFF0. Offsets from PC are printed as
    // offsets, not as targets.
    const Case cases[] = {
        { "12",          0x0000, 0, "0000  NOP  ", 1 },
        { "02 12",       0x1234, 0, "1234  ??   .12", 1 },
        { "02",          0x1234, 2, "1234  02              ??   .00", 1 },
        { "86 41",       0xE000, 2, "E000  86 41           LDA  #41", 2 },
        { "CC 12 34",    0xE000, 0, "E000  LDD  #1234", 3 },
        { "96 10",       0x0000, 0, "0000  LDA  .10", 2 },
        { "B7 E7 C3",    0x0000, 0, "0000  STA  >E7C3", 3 },
        { "1F 8B",       0x0000, 0, "0000  TFR  A,DP", 2 },
        { "1E 05",       0x0000, 0, "0000  EXG  D,PC", 2 },
        { "34 76",       0x0000, 0, "0000  PSHS U,Y,X,B,A", 2 },
        { "35 76",       0x0000, 0, "0000  PULS A,B,X,Y,U", 2 },
        { "36 40",       0x0000, 0, "0000  PSHU S", 2 },
        { "34 40",       0x0000, 0, "0000  PSHS U", 2 },
        { "37 C1",       0x0000, 0, "0000  PULU CC,S,PC", 2 },
        { "A6 10",       0x0000, 0, "0000  LDA  -10,X", 2 },
        { "A6 3F",       0x0000, 0, "0000  LDA  -1,Y", 2 },
        { "A6 4F",       0x0000, 0, "0000  LDA  f,U", 2 },
        { "A6 80",       0x0000, 0, "0000  LDA  ,X+", 2 },
        { "A6 B1",       0x0000, 0, "0000  LDA  [,Y++]", 2 },
        { "A6 C2",       0x0000, 0, "0000  LDA  ,-U", 2 },
        { "A6 E3",       0x0000, 0, "0000  LDA  ,--S", 2 },
        { "A6 85",       0x0000, 0, "0000  LDA  B,X", 2 },
        { "A6 96",       0x0000, 0, "0000  LDA  [A,X]", 2 },
        { "A6 8B",       0x0000, 0, "0000  LDA  D,X", 2 },
        { "A6 88 80",    0x0000, 0, "0000  LDA  -80,X", 3 },
        { "A6 A8 0F",    0x0000, 0, "0000  LDA  0f,Y", 3 },
        { "A6 89 FF 00", 0x0000, 0, "0000  LDA  -0100,X", 4 },
        { "A6 8C FE",    0x0000, 0, "0000  LDA  -02,PC", 3 },
        { "A6 9D 12 AB", 0x0000, 0, "0000  LDA  [12ab,PC]", 4 },
        { "A6 9F C0 DE", 0x0000, 0, "0000  LDA  [C0DE]", 4 },
        { "A6 87",       0x0000, 0, "0000  LDA  ", 2 },
        { "20 FE",       0x1000, 0, "1000  BRA  >1000", 2 },
        { "20 7F",       0xFFF0, 0, "FFF0  BRA  >10071", 2 },
        { "16 80 00",    0x9000, 0, "9000  LBRA >1003", 3 },
        { "10 27 00 10", 0xFFF0, 0, "FFF0  LBEQ >10004", 4 },
        { "10 AE 89 12 34", 0xA000, 2, "A000  10 AE 89 12 34  LDY  1234,X", 5 },
        { "10 3F",       0x0000, 2, "0000  10 3F           SWI2 ", 2 },
        { "10 12",       0x0000, 2, "0000  10              ??   ", 1 },
        { "1C EF",       0x0000, 0, "0000  ANDC #EF", 2 },
        { "58",          0x0000, 0, "0000  LSLB ", 1 },
        { "20 80",       0x0000, 0, "0000  BRA  >FFFFFF82", 2 },
        { "10 27 7F FF", 0x7FFFFFF0, 2, "FFF0  10 27 7F FF     LBEQ >17FF3", 4 },
    };
    for (const Case &c : cases) {
        // Zeros matter where a row gives fewer bytes than the line prints: the lone 02 expects
        // .00.
        uint8_t bytes[5] = {};
        int n = 0;
        // Each pair is followed by a space or the terminator. Stepping 3 skips the space, and
        // stepping 2 after the last pair lands on the terminator and ends the loop.
        for (const char *p = c.bytes; *p; p += (p[2] ? 3 : 2))
            bytes[n++] = (uint8_t)std::stoi(std::string(p, 2), nullptr, 16);
        char line[MC6809_DISASM_LINE_MAX];
        EXPECT_EQ(c.length, mc6809_disassemble(line, bytes, c.address, c.dump)) << c.bytes;
        EXPECT_STREQ(c.line, line) << c.bytes;
    }
}

}  // namespace
