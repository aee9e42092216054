// The free BASIC cartridge at start-up: the monitor starts it by its
// header, it shows its banner, the free bytes and the prompt, and it
// answers what machine code expects of the cartridge window.
#include "tests/basic/basic_fixture.h"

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
    // The start vector machine code leaves through.
    EXPECT_EQ(peek16(0x1E), bsym("COLD"));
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
