// Peripheral registers: what a program reads back after writing the
// MC6846, the PIAs and the disk block, one line per case.
#include "tests/machine/machine_fixture.h"

#include <sstream>

// Each case becomes a short 6809 program that makes its writes in order, loads one register and
// stores the value at 0x6100, where the test compares it with the expected byte. The expectations
// therefore cover the way through the CPU as well as the masking done by the registers. The
// machine is set up again for each case, so only writes within one case can influence each other.
class Registers : public MachineTest {};

TEST_F(Registers, WritesReadBackAsTheChipsKeepThem)
{
    struct Write { int32_t address; int value; };
    // The order of the writes matters: 0x38 then 0x00 at 0xE7C1 leaves 0x08, while 0x08 alone
    // leaves 0x00. In the mixed PIA case, direction 0x0F takes the low four bits from the written
    // 0x55 and the high four from input lines at 1, which gives 0xF5.
    const struct { const char *what; std::vector<Write> writes; int32_t read; int expected; } CASES[] = {
        { "PCR bit 3 kept without CP2 mode", { { 0xE7C1, 0x08 } },                     0xE7C1, 0x00 },
        { "PCR CP2 output mode",             { { 0xE7C1, 0x38 } },                     0xE7C1, 0x38 },
        { "PCR bit 3 survives mode off",     { { 0xE7C1, 0x38 }, { 0xE7C1, 0x00 } },   0xE7C1, 0x08 },
        { "PCR bits 6, 7 fixed",             { { 0xE7C1, 0xFF } },                     0xE7C1, 0x3F },
        { "MC6846 ddr",                      { { 0xE7C2, 0x5A } },                     0xE7C2, 0x5A },
        { "port ignores inputs",             { { 0xE7C3, 0x00 } },                     0xE7C3, 0x81 },
        { "port: bits 1, 7 fixed",           { { 0xE7C2, 0xFF }, { 0xE7C3, 0xFE } },   0xE7C3, 0xFC },
        { "port: only ddr bits",             { { 0xE7C2, 0x0F }, { 0xE7C3, 0x00 } },   0xE7C3, 0x80 },
        { "TCR",                             { { 0xE7C5, 0x43 } },                     0xE7C5, 0x43 },
        { "csr not writable",                { { 0xE7C0, 0xFF } },                     0xE7C4, 0x00 },
        { "PIA ddr before port mode",        { { 0xE7C8, 0x0F } },                     0xE7C8, 0x0F },
        { "PIA port mixes in and out",       { { 0xE7C8, 0x0F }, { 0xE7CA, 0x04 }, { 0xE7C8, 0x55 } },
                                                                                       0xE7C8, 0xF5 },
        { "PIA port B input lines",          { { 0xE7CB, 0x04 } },                     0xE7C9, 0xFC },
        { "control bits 6, 7 fixed",         { { 0xE7CA, 0xFF } },                     0xE7CA, 0x3F },
        { "control bit 3 kept",              { { 0xE7CE, 0x08 } },                     0xE7CE, 0xC0 },
        { "control bit 3 survives",          { { 0xE7CE, 0x38 }, { 0xE7CE, 0x00 } },   0xE7CE, 0xC8 },
        { "game port B at rest",             { { 0xE7CF, 0x04 } },                     0xE7CD, 0xCF },
        { "game port B output",              { { 0xE7CD, 0xF0 }, { 0xE7CF, 0x04 }, { 0xE7CD, 0x3C } },
                                                                                       0xE7CD, 0x3F },
        { "disk E7D2",                       { { 0xE7D2, 0x12 } },                     0xE7D2, 0x12 },
        { "disk E7D3",                       { { 0xE7D3, 0x34 } },                     0xE7D3, 0x34 },
        { "disk E7D8",                       { { 0xE7D8, 0x56 } },                     0xE7D8, 0x56 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        // gtest calls this once per test, not once per case, so the loop has to repeat it.
        SetUp();
        std::ostringstream src;
        src << "START\n";
        // Numbers go out in decimal, so 0xE7C1 is assembled from STA 59329.
        for (const Write &w : c.writes)
            src << "        LDA #" << w.value << "\n        STA " << w.address << "\n";
        src << "        LDA " << c.read << "\n        STA $6100\nDONE    BRA DONE\n";
        boot(src.str());
        // Reaching DONE means that the store to 0x6100 has run.
        ASSERT_TRUE(step_to("DONE"));
        EXPECT_EQ(peek(0x6100), c.expected);
    }
}
