// Debugger tests: breakpoints (by name, counted, conditional), stepping
// over and out of calls, watchpoints on video memory, the registers and
// banked RAM, interrupt and opcode catches, the trace against the
// processor's own disassembler, symbols and the command language's
// refusals, on programs assembled in-process with their symbol table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "debug/debugger_internal.h"
#include "tests/machine/machine_fixture.h"

namespace {

// A routine called once, a store into video memory after it, and a
// 50 Hz timer interrupt whose handler counts.
const char PROGRAM[] = R"(
START   LDS   #$9000
        LDD   #2496
        STD   $E7C6
        LDA   #$46
        STA   $E7C5
        ANDCC #$EF
MAIN    LDA   #$20
        LDX   #$4000
CALL    JSR   FILL
AFTER   LDB   #$07
STORE   STB   $4010
        INC   $6100
DONE    BRA   MAIN
FILL    STA   ,X+
        CMPX  #$4004
        BNE   FILL
        RTS
IRQ     LDB   $E7C6
        INC   $6101
        RTI
        ORG   $FFF8
        FDB   IRQ
)";

// Tests built on this fixture share a pattern: start boots a program with its symbols, run issues
// a command that must be accepted, and run_until_stop drives the frames in which a breakpoint or
// watchpoint can take effect. Registers and memory are then read back while the machine stands
// still.
class Debugger : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        // The debugger's state lives outside this object and would outlast it. Without the reset,
        // a breakpoint left by one test could halt the next, and new ones would not be numbered
        // from #1, as several tests expect.
        debug_reset();
    }
    void TearDown() override { debug_reset(); }

    // Boots PROGRAM (or another) and loads its symbols through the file
    // the assembler writes.
    void start(const std::string &source = PROGRAM)
    {
        // The boot has to come first: the symbol text written below is made from program_, which
        // must already describe this source.
        boot(source);
        std::string path = dir_.file("program.sym");
        // The stream is a temporary that dies at the end of this statement, so the file is flushed
        // and closed before the loader opens it.
        std::ofstream(path) << asm6809_symbol_text(program_);
        int loaded, skipped;
        std::string error;
        // A failed ASSERT returns from this helper but not from the test that called it, so the
        // test carries on and its commands that use names are likely to fail as well.
        ASSERT_TRUE(debug_load_symbols(path, loaded, skipped, error)) << error;
        ASSERT_EQ(skipped, 0);
    }

    // Joins the answer's lines into one text, each ended by a newline, so tests can search it with
    // find. A refused command fails the test but does not end it; tests that expect a refusal call
    // debug_command directly.
    std::string run(const std::string &line)
    {
        DebugAnswer a = debug_command(line);
        std::string text;
        for (const std::string &l : a.lines)
            text += l + "\n";
        EXPECT_TRUE(a.ok) << line << ": " << text;
        return text;
    }

    // Runs frames until the machine stops; the stop's message, or "" when
    // it ran `frames` frames without stopping.
    std::string run_until_stop(int frames = 20)
    {
        // The bound is twice `frames` calls, so the default of 20 allows at most 40. A machine
        // that is already stopped runs nothing here, which is why tests give go, next or finish
        // before calling this again.
        for (int i = 0; i < frames * 2 && !debug_stopped(); i++)
            debug_run_frame();
        // Taking the stops empties the queue, so a later call cannot return an old message. When
        // several are waiting, the last one is returned.
        std::vector<std::string> stops = debug_take_stops();
        return debug_stopped() && !stops.empty() ? stops.back() : "";
    }

    Mc6809Regs regs()
    {
        Mc6809Regs r;
        mc6809_get_regs(&r);
        return r;
    }

    TempDir dir_;
};

TEST_F(Debugger, BreakpointByNameStopsBeforeItsInstructionWithTheRegisters)
{
    start();
    // FILL is both the routine's entry and the target of its BNE, so this breakpoint is reached
    // four times per call, with X running from $4000 to $4003.
    run("break FILL");
    std::string stop = run_until_stop();
    EXPECT_NE(stop.find("break #1 at $" ), std::string::npos) << stop;
    EXPECT_NE(stop.find("<FILL>"), std::string::npos) << stop;
    EXPECT_EQ(regs().pc, sym("FILL"));
    EXPECT_EQ(regs().a, 0x20);
    EXPECT_EQ(regs().x, 0x4000);
    EXPECT_EQ(peek(0x4000), 0x00) << "the instruction at the breakpoint has not run";
    // Going on from there stops at the same place on the routine's next
    // pass, one byte further.
    run("go");
    run_until_stop();
    EXPECT_EQ(regs().pc, sym("FILL"));
    EXPECT_EQ(regs().x, 0x4001);
    EXPECT_EQ(debug_break_hits(), 2);
}

TEST_F(Debugger, CountAndConditionsDecideWhichHitStops)
{
    // X tells which pass stopped: count 3 lets X=$4000 and $4001 go by and stops at $4002. The
    // last three conditions stay false throughout: A is $20 at FILL, $4000 holds $00 or $20 and so
    // has bit 7 clear, and the word after the JSR opcode at CALL is FILL's own address.
    static const struct { const char *command; bool stops; int32_t x; } CASES[] = {
        { "break FILL count 3",                        true,  0x4002 },
        { "break FILL if X==$4003",                    true,  0x4003 },
        { "break FILL if A==$20 && [START]==$10",      true,  0x4000 },
        { "break FILL if A==$21",                      false, 0 },
        { "break FILL if [$4000]&$80",                 false, 0 },
        { "break FILL if w[CALL+1]!=FILL",             false, 0 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.command);
        // Clears the previous case's breakpoint and its hit count before the program is booted
        // again.
        debug_reset();
        start();
        run(c.command);
        std::string stop = run_until_stop(10);
        EXPECT_EQ(!stop.empty(), c.stops) << stop;
        if (c.stops) {
            EXPECT_EQ(regs().pc, sym("FILL"));
            EXPECT_EQ(regs().x, c.x);
        } else {
            // $6100 goes up once per pass of the main loop, so five or more shows that FILL was
            // reached many times without a stop. It guards against a case passing because nothing
            // ran.
            EXPECT_GE(peek(0x6100), 5) << "the program ran on through its loop";
        }
    }
}

TEST_F(Debugger, NextRunsTheSubroutineAndStopsAfterTheCall)
{
    start();
    run("go CALL");
    run_until_stop();
    ASSERT_EQ(regs().pc, sym("CALL"));
    run("next");
    std::string stop = run_until_stop();
    EXPECT_NE(stop.find("next at"), std::string::npos) << stop;
    EXPECT_EQ(regs().pc, sym("AFTER"));
    // X and S prove that the whole routine ran: four stores moved X from $4000 to $4004, and the
    // RTS put the stack back at $9000.
    EXPECT_EQ(regs().x, 0x4004);
    EXPECT_EQ(regs().s, 0x9000);
    for (int32_t a = 0x4000; a < 0x4004; a++)
        EXPECT_EQ(peek(a), 0x20);
    // Not on a call, next is one step.
    std::string answer = run("next");
    // LDB at AFTER is no call, so the step is complete when the command answers, and no frames
    // need to be run before the registers are read.
    EXPECT_EQ(regs().pc, sym("STORE")) << answer;
}

TEST_F(Debugger, FinishStopsAfterTheRoutinesReturn)
{
    start();
    run("break FILL");
    run_until_stop();
    // The breakpoint must go first: FILL loops back to its own first instruction, so it would stop
    // the machine on the second pass, before finish reached the RTS.
    run("delete 1");
    run("finish");
    std::string stop = run_until_stop();
    EXPECT_NE(stop.find("finish at"), std::string::npos) << stop;
    EXPECT_EQ(regs().pc, sym("AFTER"));
    EXPECT_EQ(regs().s, 0x9000);
    EXPECT_EQ(regs().x, 0x4004);
}

TEST_F(Debugger, WriteWatchOnVideoMemoryNamesTheStoreAddressAndValue)
{
    start();
    run("watch w $4010");
    std::string stop = run_until_stop();
    char expected[64];
    // The message has to name the instruction that stored, not the place where the machine halted,
    // which is three bytes further on.
    std::snprintf(expected, sizeof expected, "watch #1 write $4010=$07 by $%04X <STORE>",
                  unsigned(sym("STORE")));
    EXPECT_NE(stop.find(expected), std::string::npos) << stop;
    // STB with an extended address takes three bytes. Unlike a breakpoint, a watchpoint stops
    // after the access, so the new value is already in memory.
    EXPECT_EQ(regs().pc, sym("STORE") + 3) << "stopped right after the storing instruction";
    EXPECT_EQ(peek(0x4010), 0x07);
    // The bytes the routine stored before it were seen by no watchpoint,
    // and a read watch on them is not set off by writes.
    run("delete all");
    run("watch r $4000 $4003");
    EXPECT_EQ(run_until_stop(3), "");
}

TEST_F(Debugger, WatchesOnRegistersAndBanksStopOnlyWhereTheyAim)
{
    start();
    run("watch w $E7C6 $E7C7");
    // STD writes two bytes inside the watched range. The stop names the first address with the
    // high byte of D.
    std::string stop = run_until_stop();
    EXPECT_NE(stop.find("write $E7C6=$09"), std::string::npos) << stop;   // 2496 = $09C0
    // Bank 2 is the one switched in at cold reset: a watch on bank 3 at
    // the same addresses stays quiet, one on bank 2 stops.
    static const struct { const char *command; bool stops; } CASES[] = {
        { "watch rw $A000 $A0FF bank 3", false }, { "watch w $A000 $A0FF bank 2", true },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.command);
        debug_reset();
        // INC both reads and writes $A010. The rw watch on bank 3 therefore sees two chances per
        // loop to stop wrongly, while the w watch on bank 2 is set off by the write.
        start("START   LDS #$9000\nLOOP    INC $A010\n        BRA LOOP\n");
        run(c.command);
        EXPECT_EQ(!run_until_stop(2).empty(), c.stops);
    }
}

TEST_F(Debugger, InterruptBreakStopsAtTheHandlersFirstInstruction)
{
    // Both spellings must behave alike, although the program also defines a symbol named IRQ.
    for (const char *command : { "break irq", "break IRQ" }) {
        SCOPED_TRACE(command);
        debug_reset();
        start();
        run(command);
        std::string stop = run_until_stop();
        EXPECT_FALSE(stop.empty());
        EXPECT_EQ(regs().pc, sym("IRQ"));
        EXPECT_EQ(peek(0x6101), 0) << "the handler has not run yet";
        EXPECT_NE(regs().cc & MC6809_CC_I, 0);
        // One step runs the handler's first instruction, not a second entry.
        run("step");
        // LDB with an extended address is three bytes long, so one step ends at the INC that
        // follows.
        EXPECT_EQ(regs().pc, sym("IRQ") + 3);
    }
}

TEST_F(Debugger, OpcodeCatchesStopBeforeTheInstruction)
{
    // In each source the caught opcode follows ordinary NOPs, so the program has to run up to it.
    // PC must still be on the label at the stop, because the opcode itself has not been executed.
    static const struct { const char *command, *source, *label, *says; } CASES[] = {
        { "break undef", "START   NOP\n        NOP\nBAD     FCB $01\n        BRA START\n", "BAD", "undefined opcode $01" },
        { "break trap",  "START   NOP\nTRAP    FCB $02\n        BRA START\n", "TRAP", "trap at" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.command);
        debug_reset();
        start(c.source);
        run(c.command);
        std::string stop = run_until_stop(2);
        EXPECT_NE(stop.find(c.says), std::string::npos) << stop;
        EXPECT_EQ(regs().pc, sym(c.label));
    }
}

// The trace of the program's first steps, line by line, is what the
// processor's disassembler and registers say before each step.
TEST_F(Debugger, TraceFollowsTheDisassemblerAndRegistersStepByStep)
{
    boot(PROGRAM);
    // Kept so that the second pass can start from the same registers as the first.
    Mc6809Regs first = regs();
    std::vector<std::string> expected;
    uint64_t origin = mc6809_get_cycles();
    // First pass, without the debugger: each expected line is built from the state before its
    // step, and then one instruction is run.
    for (int i = 0; i < 40; i++) {
        Mc6809Regs r = regs();
        // Five bytes cover the longest 6809 instruction, a prefixed opcode with an indexed
        // postbyte and a 16-bit offset. Shorter ones leave the rest unused.
        uint8_t bytes[5];
        for (int k = 0; k < 5; k++)
            bytes[k] = peek(r.pc + k);
        char dis[MC6809_DISASM_LINE_MAX], line[200], flags[9];
        mc6809_disassemble(dis, bytes, r.pc, MC6809_DISASM_WITH_BYTES);
        // Letters run from bit 7 down to bit 0, with a dot for a clear flag: CC=$84 gives
        // "E....Z..".
        for (int k = 0; k < 8; k++)
            flags[k] = (r.cc & (0x80 >> k)) ? "EFHINZVC"[k] : '.';
        flags[8] = 0;
        // Cycles are counted from the start of the pass, so the first line shows 0. The columns
        // are fixed, and the count with its two spaces fills the first twelve characters.
        std::snprintf(line, sizeof line,
                      "%10llu  %-48s  A=%02X B=%02X X=%04X Y=%04X U=%04X S=%04X DP=%02X CC=%02X %s",
                      (unsigned long long)(r.cycles - origin), dis, r.a, r.b, r.x, r.y, r.u, r.s,
                      r.dp, r.cc, flags);
        expected.push_back(line);
        mc6809_run_instructions(1);
    }
    // Second pass: a fresh boot undoes what the first 40 steps wrote to memory, and the saved
    // registers are put back before the debugger traces the same steps.
    boot(PROGRAM);
    mc6809_set_regs(&first, 0x7FF);
    debug_reset();
    std::string path = dir_.file("trace.txt");
    run("trace " + path);
    run("step 40");
    run("trace off");
    std::ifstream in(path);
    std::vector<std::string> got;
    for (std::string line; std::getline(in, line);)
        got.push_back(line);
    // Checked with ASSERT because the loop below indexes both lists by the length of one.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i], expected[i]) << "line " << i;
}

TEST_F(Debugger, TraceKeepsToItsAddressRange)
{
    start();
    std::string path = dir_.file("trace.txt");
    // The bounds are expressions. FILL's instructions are 2, 3, 2 and 1 bytes long, so its RTS
    // lies at FILL+7, inside the range.
    run("trace " + path + " FILL FILL+8");
    // Stops before the branch back to MAIN, so the routine is called once and the number of traced
    // lines is known.
    run("break DONE");
    run("go");
    run_until_stop();
    run("trace off");
    std::ifstream in(path);
    int lines = 0;
    for (std::string line; std::getline(in, line); lines++) {
        unsigned pc = 0;
        // Twelve characters hold the ten-digit cycle count and two spaces. The four hex digits of
        // the instruction's address follow.
        ASSERT_EQ(std::sscanf(line.c_str() + 12, "%4X", &pc), 1) << line;
        EXPECT_GE(int32_t(pc), sym("FILL"));
        EXPECT_LE(int32_t(pc), sym("FILL") + 8);
    }
    EXPECT_EQ(lines, 4 * 3 + 1);   // three instructions four times, and the RTS
}

TEST_F(Debugger, ExpressionsFollowCPrecedenceOverRegistersAndMemory)
{
    start();
    Mc6809Regs r{};
    r.a = 0x12; r.b = 0x34; r.x = 0x8000; r.cc = 0x84;
    // The mask limits the change to these four registers; the zeros that r holds for the others
    // are not loaded.
    mc6809_set_regs(&r, MC6809_REG_A | MC6809_REG_B | MC6809_REG_X | MC6809_REG_CC);
    // Several cases have one right grouping. $10|%1&3 binds & first, giving $10|1=$11, and !0+~0
    // is 1 plus -1. D is A and B joined, $12 and $34 making $1234, and w[] reads the high byte
    // first. Division by zero is accepted and gives 0.
    static const struct { const char *text; int32_t value; } CASES[] = {
        { "1+2*3", 7 }, { "(1+2)*3", 9 }, { "$10|%1&3", 0x11 }, { "d", 0x1234 },
        { "A==$12 && B==$34", 1 }, { "A==$12 && B==$35 || X>=$8000", 1 },
        { "cc&$80", 0x80 }, { "1<<4>>2", 4 }, { "-1&$FF", 0xFF }, { "!0+~0", 0 },
        { "[START]", 0x10 }, { "w[START]", 0x10CE }, { "FILL-MAIN", int32_t(sym("FILL") - sym("MAIN")) },
        { "7/0", 0 }, { "0x1f", 31 }, { "3<=3", 1 }, { "3<3", 0 }, { "4>3", 1 },
    };
    for (const auto &c : CASES) {
        std::string error;
        // No case expects -99, so a parser that reports success without storing a result is
        // caught.
        int32_t v = -99;
        EXPECT_TRUE(debug_parse_value(c.text, v, error)) << c.text << ": " << error;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // Each of these must be refused with a reason: missing operands or brackets, an unknown name,
    // text left over after a complete value, a single = and a number too large for 32 bits.
    for (const char *bad : { "", "1+", "(1", "[2", "NOSUCH", "$", "1 2", "A=1", "99999999999" }) {
        std::string error;
        int32_t v;
        EXPECT_FALSE(debug_parse_value(bad, v, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(Debugger, SymbolFilesOfEveryPlainFormLoadAndBadLinesAreCounted)
{
    std::string path = dir_.file("names.sym");
    std::ofstream(path) << "; made by hand\n* another comment\n\n"
                           "ALPHA   EQU $6000\nbeta $6010\nGAMMA: = 0x6020\nDELTA EQU 100\n"
                           "EPS equ %1000\n9BAD EQU $1\nFAR EQU $12345\nJUNK\n";
    int loaded, skipped;
    std::string error;
    ASSERT_TRUE(debug_load_symbols(path, loaded, skipped, error)) << error;
    // The five are ALPHA, beta, GAMMA, DELTA and EPS. The three skipped are a name that starts
    // with a digit, a value above $FFFF and a name without a value. Comment lines and the blank
    // line count as neither.
    EXPECT_EQ(loaded, 5);
    EXPECT_EQ(skipped, 3);
    EXPECT_EQ(debug_symbol_value("ALPHA"), 0x6000);
    EXPECT_EQ(debug_symbol_value("beta"), 0x6010);
    EXPECT_EQ(debug_symbol_value("GAMMA"), 0x6020);
    EXPECT_EQ(debug_symbol_value("DELTA"), 100);
    EXPECT_EQ(debug_symbol_value("EPS"), 8);
    EXPECT_EQ(debug_symbol_at(0x6010), "beta");
    EXPECT_FALSE(debug_load_symbols(dir_.file("missing.sym"), loaded, skipped, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(debug_symbol_value("ALPHA"), 0x6000) << "a failed load keeps what was loaded";
}

TEST_F(Debugger, DisassemblyNamesItsAddressOperands)
{
    start();
    // Two instructions are asked for, starting at the JSR. The label has its own line, and the
    // operand's name is added behind the instruction.
    std::string text = run("dis CALL 2");
    EXPECT_NE(text.find("CALL:"), std::string::npos) << text;
    EXPECT_NE(text.find("JSR  >"), std::string::npos) << text;
    EXPECT_NE(text.find("; FILL"), std::string::npos) << text;
}

TEST_F(Debugger, MemoryAndRegisterCommandsReadWriteFillAndFind)
{
    start();
    run("poke $6200 1 2 3 $FF");
    EXPECT_EQ(peek(0x6203), 0xFF);
    EXPECT_NE(run("mem $6200 4").find("6200  01 02 03 FF"), std::string::npos);
    run("fill $6300 $630F $AA");
    // $630F is the last address given, so this shows that the end of a fill range is included.
    EXPECT_EQ(peek(0x630F), 0xAA);
    // The bytes 2 and 3 stand at $6201 and $6202 after the poke, and the answer names where the
    // sequence begins.
    EXPECT_NE(run("find $6000 $6FFF 2 3").find("found 1: $6201"), std::string::npos);
    // Bank 3 is not mapped; written by bank, it shows at $A000 once switched in.
    run("poke bank 3 $0010 $5A");
    EXPECT_EQ(to7_ram_bank(3)[0x10], 0x5A);
    EXPECT_NE(run("mem bank 3 $10 1").find("0010  5A"), std::string::npos);
    // Assignments apply from left to right. D covers A and B, so the later D=$0102 replaces the
    // $42 just put in A.
    run("regs A=$42 X=$1234 D=$0102");
    EXPECT_EQ(regs().a, 0x01);
    EXPECT_EQ(regs().b, 0x02);
    EXPECT_EQ(regs().x, 0x1234);
    EXPECT_NE(run("regs").find("X=1234"), std::string::npos);
}

TEST_F(Debugger, RefusedCommandsSayWhyAndChangeNothing)
{
    start();
    Mc6809Regs before = regs();
    // Some lines are partly valid on purpose: in "regs A=1 X=$10000" the first assignment is fine,
    // yet A must stay as it was because the second is out of range.
    static const char *const BAD[] = {
        "nosuch", "break", "break $10000", "break FILL if", "break FILL if A==", "break FILL count 0",
        "watch x $4000", "watch w", "watch w $5000 $4000", "watch w $4000 bank 9",
        "regs A=$100", "regs Q=1", "regs A=1 X=$10000", "mem", "mem bank 8 0", "poke $6000 $100",
        "fill $6000", "find 1", "dis $10000", "step 0", "frames 0", "delete 99", "trace",
        "sym load /nonexistent/x.sym", "load /nonexistent/x.stz", "time later",
    };
    for (const char *line : BAD) {
        if (std::string(line) == "break")
            continue;                           // lists, not refused
        DebugAnswer a = debug_command(line);
        EXPECT_FALSE(a.ok) << line;
        ASSERT_FALSE(a.lines.empty()) << line;
        // rfind with position 0 can match at the start alone, so this tests for a prefix.
        EXPECT_EQ(a.lines[0].rfind("error: ", 0), 0u) << line << ": " << a.lines[0];
    }
    EXPECT_EQ(regs(), before);
    EXPECT_EQ(peek(0x6000), 0);
    // Also shows that none of the refused break and watch lines left an entry behind.
    EXPECT_NE(run("break").find("no breakpoints"), std::string::npos);
}

TEST_F(Debugger, FramesCyclesAndTimeCountAndReset)
{
    start();
    run("time reset");
    run("frames 3");
    run_until_stop();
    EXPECT_NE(run("time").find("frame 3"), std::string::npos);
    run("time reset");
    run("cycles 1000");
    run_until_stop();
    unsigned long long cycles = 0;
    std::sscanf(run("time").c_str(), "cycles %llu", &cycles);
    // The stop falls between instructions, so the count may pass 1000 by part of an instruction;
    // the next check allows fewer than 40 cycles of overshoot. If the answer did not begin with
    // "cycles", the variable would still be 0 and fail here.
    EXPECT_GE(cycles, 1000u);
    EXPECT_LT(cycles, 1000u + 40);
}

TEST_F(Debugger, NothingSetRunsFramesAsTheMachineDoes)
{
    boot(PROGRAM);
    Mc6809Regs first = regs();
    for (int i = 0; i < 10; i++)
        to7_run_frame();
    Mc6809Regs plain = regs();
    uint8_t counted = peek(0x6101);
    // Called on the base class to renew the machine between the two runs. The fixture's own
    // debugger reset is skipped that way and follows by hand below.
    MachineTest::SetUp();
    boot(PROGRAM);
    mc6809_set_regs(&first, 0x7FF);
    debug_reset();
    // True from each call means that the frame ran to its end without a stop.
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(debug_run_frame());
    EXPECT_EQ(regs(), plain);
    // The handler adds one per timer interrupt, so equal counts show that both ways of running
    // took the same number of interrupts.
    EXPECT_EQ(peek(0x6101), counted);
    EXPECT_EQ(debug_frame_count(), 10u);
}

}  // namespace
