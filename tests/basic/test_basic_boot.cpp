// The free BASIC cartridge at start-up: the monitor starts it by its
// header, it shows its banner, the free bytes and the prompt, and it
// answers what machine code expects of the cartridge window.
#include "tests/basic/basic_fixture.h"

#include <fstream>
#include <iterator>

#include "tools/asm6809/asm6809.h"

TEST_F(BasicTest, ColdStartShowsBannerFreeBytesAndPrompt) {
    EXPECT_EQ(row(0), "Free BASIC 1.0");
    EXPECT_NE(row(1).find(" bytes free"), std::string::npos) << screen();
    int free_bytes = std::stoi(row(1));
    EXPECT_GT(free_bytes, 10000);
    EXPECT_EQ(row(2), "Ok");
}

namespace {

class BasicCode : public BasicTest {
protected:
    // Assembles a program with the project's assembler into memory.
    void load(const std::string &source) {
        AsmResult code = asm6809_assemble(source);
        ASSERT_TRUE(code.ok) << (code.errors.empty() ? "" : code.errors.front());
        for (size_t i = 0; i < code.bytes.size(); i++)
            if (code.emitted[i]) poke(int32_t(code.origin + i), code.bytes[i]);
    }
};

}  // namespace

TEST_F(BasicCode, TheCartridgeWindowReadsAsRomToTheToMoTest) {
    load("        ORG     $7000\n"
         "        CLR     $1F40\n"
         "        LDA     #1\n"
         "        TST     $1F40\n"
         "        BNE     TO\n"
         "        CLRA\n"
         "TO      STA     $7100\n"
         "        RTS\n");
    EXPECT_EQ(run("EXEC &H7000:PRINT PEEK(&H7100);PEEK(&H1F40)>0"), " 1 -1\n");
}

TEST_F(BasicCode, MachineCodeThatSwitchesTheWindowsPageReturnsToTheBasic) {
    // A write to an odd address of the window picks the second page; the
    // code also leaves DP changed.
    load("        ORG     $7000\n"
         "        CLR     $1F41\n"
         "        LDA     #$20\n"
         "        TFR     A,DP\n"
         "        RTS\n");
    EXPECT_EQ(run("EXEC &H7000:PRINT \"BACK\";1.5*2"), "BACK 3\n");
}

TEST_F(BasicCode, MachineCodeLeavingThroughTheStartVectorFindsAFreshBasic) {
    load("        ORG     $7000\n"
         "        JMP     [$001E]\n");
    enter({ "10 PRINT 1" });
    type_line("EXEC &H7000");
    ASSERT_TRUE(wait_ready()) << screen();
    EXPECT_EQ(row(0), "Free BASIC 1.0") << screen();
    EXPECT_EQ(run("LIST"), "");
}

TEST_F(BasicCode, MachineCodeReadsItsArgumentsThroughTheCartridgeRoutines) {
    // Each argument's value stored in turn from $7100, then the count.
    load("        ORG     $7000\n"
         "        LDX     #$7100\n"
         "        CLRB\n"
         "        PSHS    B\n"
         "MORE    JSR     $3FFD\n"
         "        BEQ     DONE\n"
         "        JSR     $3FEB\n"
         "        STD     ,X++\n"
         "        INC     ,S\n"
         "        BRA     MORE\n"
         "DONE    PULS    B\n"
         "        STB     $7120\n"
         "        RTS\n");
    EXPECT_EQ(run("A%=40:EXEC &H7000,300,-2,A%*2+&HFF00:PRINT \"BACK\""), "BACK\n");
    EXPECT_EQ(peek(0x7120), 3);
    EXPECT_EQ(peek16(0x7100), 300);
    EXPECT_EQ(peek16(0x7102), 0xFFFE);
    EXPECT_EQ(peek16(0x7104), 0xFF50);
    EXPECT_EQ(run("EXEC &H7000"), "");
    EXPECT_EQ(peek(0x7120), 0);
}

TEST_F(BasicCode, UsrPeekPokeAndVarptr) {
    // USR: the argument in D, the result in D (here doubled).
    load("        ORG     $7000\n"
         "        LSLB\n"
         "        ROLA\n"
         "        RTS\n");
    EXPECT_EQ(run("DEF USR=&H7000:PRINT USR(21);USR(-100)"), " 42 -200\n");
    EXPECT_EQ(run("POKE &H7200,171:PRINT PEEK(&H7200)"), " 171\n");
    EXPECT_EQ(run("A%=4660:P=VARPTR(A%):PRINT PEEK(P);PEEK(P+1)"), " 18  52\n");
}

TEST_F(BasicTest, MenuLeavesForTheMonitorsPrompt) {
    type_line("MENU");
    for (int i = 0; i < 100 && !(cursor_col() == 2 && RomTest::screen_row(cursor_row()) == ">"); i++)
        run_frames(1);
    EXPECT_EQ(RomTest::screen_row(cursor_row()), ">") << screen();
}

TEST(BasicImage, BothPagesHoldTheHeaderTheTestByteAndTheSameSwitchStubs) {
    std::vector<uint8_t> image = file_bytes(TO7_BASIC_IMAGE);
    ASSERT_EQ(image.size(), 2u * 16384);
    auto page = [&](int p, size_t from, size_t to) {
        return std::vector<uint8_t>(image.begin() + p * 16384 + long(from), image.begin() + p * 16384 + long(to));
    };
    // The header, its checksum as the monitor computes it, and the block
    // from the stubs to the argument routines at $3FEB and $3FFD.
    EXPECT_EQ(page(0, 0, 0x22), page(1, 0, 0x22));
    EXPECT_EQ(page(0, 0x3E00, 0x4000), page(1, 0x3E00, 0x4000));
    uint8_t sum = 0x55;
    for (size_t i = 0; i < 0x1A; i++) sum = uint8_t(sum + image[i]);
    EXPECT_EQ(image[0x1A], sum);
    EXPECT_NE(image[0x1F40], 0);
    EXPECT_NE(image[16384 + 0x1F40], 0);
}

TEST_F(BasicTest, AProcessorResetKeepsTheProgram) {
    enter({ "10 PRINT 1", "20 PRINT 2" });
    to7_soft_reset();
    ASSERT_TRUE(wait_ready(5)) << screen();
    EXPECT_EQ(run("LIST"), "10 PRINT 1\n20 PRINT 2\n");
}
