// MC6846 timer: period, prescaler, the flag and the IRQ line, one-shot
// expiry, latch reads while held, and interrupts through a real handler.
// Cycle counts are checked against windows as wide as the instructions
// involved, since an expiry is seen only between instructions.
#include "tests/machine/machine_fixture.h"

#include <vector>

class Timer : public MachineTest {
protected:
    // Steps `steps` instructions and returns the cycle at the start of each
    // step whose expiry check raised the IRQ line.
    std::vector<uint64_t> irq_rises(int steps)
    {
        std::vector<uint64_t> rises;
        int32_t line = mc6809_irq_line;
        for (int i = 0; i < steps; i++) {
            uint64_t before = mc6809_get_cycles();
            mc6809_run_instructions(1);
            if (mc6809_irq_line && !line)
                rises.push_back(before);
            line = mc6809_irq_line;
        }
        return rises;
    }
};

// The handler-less loop: wait on the composite bit, then read 0xE7C6.
static const char *const POLL_LOOP =
    "WAIT    LDA $E7C0\n"
    "        BPL WAIT\n"
    "READ    LDA $E7C6\n"
    "AFTER   BRA WAIT\n";

TEST_F(Timer, PeriodPrescalerAndReadClearing)
{
    static const struct { int tcr; int32_t period; } CASES[] = {
        { 0x42, 1000 },        // one cycle per count
        { 0x46, 8000 },        // prescaler 8
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(testing::Message() << "TCR " << std::hex << c.tcr);
        SetUp();
        boot(std::string("START   LDD #1000\n        STD $E7C6\n"
                         "        LDA #") + std::to_string(c.tcr) + "\n        STA $E7C5\n" + POLL_LOOP);
        ASSERT_TRUE(step_to("WAIT"));
        uint64_t start = mc6809_get_cycles();
        std::vector<uint64_t> rises = irq_rises(c.period * 5 / 4);
        ASSERT_GE(rises.size(), 4u);
        EXPECT_GE(rises[0], start + c.period - 5);   // started during the STA before
        EXPECT_LE(rises[0], start + c.period + 5);
        for (size_t i = 1; i < rises.size(); i++) {
            EXPECT_GE(rises[i] - rises[i - 1], uint64_t(c.period));        // counted from the expiry
            EXPECT_LE(rises[i] - rises[i - 1], uint64_t(c.period) + 5);
        }
        // The read of 0xE7C6 takes the flag and the line down at once.
        ASSERT_TRUE(step_to("READ"));
        EXPECT_EQ(to7_mc6846.csr & 0x81, 0x81);
        mc6809_run_instructions(1);
        EXPECT_EQ(to7_mc6846.csr & 0x81, 0x00);
        EXPECT_EQ(mc6809_irq_line, 0);
    }
}

TEST_F(Timer, CounterCountsDownOncePerPrescaledCycle)
{
    boot("START   LDD #1000\n        STD $E7C6\n        LDA #$46\n        STA $E7C5\n"
         "R1      LDD $E7C6\n        STD $6100\n"
         "        LDB #100\n"
         "DELAY   DECB\n        BNE DELAY\n"
         "R2      LDD $E7C6\n        STD $6102\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("R1"));
    uint64_t c1 = mc6809_get_cycles();
    ASSERT_TRUE(step_to("R2"));
    uint64_t c2 = mc6809_get_cycles();
    ASSERT_TRUE(step_to("DONE"));
    int32_t first = peek(0x6100) * 256 + peek(0x6101);
    int32_t second = peek(0x6102) * 256 + peek(0x6103);
    EXPECT_GE(first, 998);
    EXPECT_LE(first, 1000);
    int32_t counted = first - second, elapsed = int32_t(c2 - c1) / 8;
    EXPECT_GE(counted, elapsed - 1);
    EXPECT_LE(counted, elapsed + 1);
}

TEST_F(Timer, OneShotExpiryStaysDueUntilTheTimerIsHeld)
{
    boot("START   LDD #300\n        STD $E7C6\n        LDA #$62\n        STA $E7C5\n"
         "WAIT    LDA $E7C0\n        BPL WAIT\n"
         "        LDA $E7C6\n"                     // clears the flag ...
         "        LDB $E7C0\n        STB $6100\n"  // ... which is back at once
         "HOLD    LDA #$63\n        STA $E7C5\n"
         "        LDB $E7C0\n        STB $6101\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("HOLD", 2000));
    Mc6809Regs regs;
    mc6809_get_regs(&regs);
    EXPECT_EQ(regs.event_deadline, to7_mc6846.deadline);   // never re-armed
    EXPECT_LT(regs.event_deadline, regs.cycles);
    EXPECT_EQ(peek(0x6100) & 0x81, 0x81);
    EXPECT_EQ(mc6809_irq_line, 1);
    ASSERT_TRUE(step_to("DONE"));
    mc6809_get_regs(&regs);
    EXPECT_EQ(peek(0x6101), 0x00);
    EXPECT_EQ(mc6809_irq_line, 0);
    EXPECT_EQ(regs.event_deadline, MC6809_NEVER);
}

TEST_F(Timer, HeldTimerShowsTheLatch)
{
    // Latch first: a low latch write in continuous mode starts the timer.
    boot("START   LDD #$1234\n        STD $E7C6\n"
         "        LDA #$01\n        STA $E7C5\n"
         "        LDD $E7C6\n        STD $6100\n"
         "        LDA $E7C7\n        STA $6102\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(peek(0x6100), 0x12);
    EXPECT_EQ(peek(0x6101), 0x34);
    EXPECT_EQ(peek(0x6102), 0x34);
}

TEST_F(Timer, FiftyHertzInterruptsOverOneHundredFrames)
{
    boot("COUNT   EQU $6100\n"
         "START   LDS #$9000\n"
         "        LDD #2496\n        STD $E7C6\n"    // 2496 x 8 = one frame
         "        LDA #$46\n        STA $E7C5\n"
         "        ANDCC #$EF\n"
         "LOOP    BRA LOOP\n"
         "IRQ     LDA $E7C6\n"
         "        LDX COUNT\n        LEAX 1,X\n        STX COUNT\n"
         "        RTI\n"
         "        ORG $FFF8\n        FDB IRQ\n");
    for (int frame = 0; frame < 100; frame++)
        to7_run_frame();
    int32_t count = peek(0x6100) * 256 + peek(0x6101);
    EXPECT_GE(count, 99);
    EXPECT_LE(count, 100);
    EXPECT_EQ(mc6809_irq_line, 0);
}

TEST_F(Timer, LowLatchWriteRestartsOnlyWithModeBitsClear)
{
    static const struct { int tcr; bool restarts; } CASES[] = {
        { 0x02, true }, { 0x43, true },          // held too: the write starts it
        { 0x0A, false }, { 0x12, false }, { 0x22, false },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(testing::Message() << "TCR " << std::hex << c.tcr);
        SetUp();
        boot(std::string("START   LDD #1000\n        STD $E7C6\n        LDA #") +
             std::to_string(c.tcr) + "\n        STA $E7C5\n"
             "MARK    LDD #3000\n        STD $E7C6\n"
             "DONE    BRA DONE\n");
        ASSERT_TRUE(step_to("MARK"));
        uint64_t before = to7_mc6846.deadline;
        ASSERT_TRUE(step_to("DONE"));
        EXPECT_EQ(to7_mc6846.latch_msb * 256 + to7_mc6846.latch_lsb, 3000);
        if (c.restarts) {
            EXPECT_GE(to7_mc6846.deadline, mc6809_get_cycles() + 3000 - 10);
            EXPECT_EQ(to7_mc6846.tcr & 0x01, 0);
        } else {
            EXPECT_EQ(to7_mc6846.deadline, before);
            EXPECT_EQ(to7_mc6846.tcr, c.tcr);
        }
    }
}
