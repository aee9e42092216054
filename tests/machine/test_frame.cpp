// The frame: a polling program samples the gate array's line and frame
// bits at a fixed rate; each sample must show the bits of the slice its
// instruction started in. Many frames average exactly 19968 cycles.
#include "tests/machine/machine_fixture.h"

class Frame : public MachineTest {};

TEST_F(Frame, PollingSeesTheLineAndFrameBitsOfItsSlice)
{
    constexpr int32_t BUFFER = 0x6200, END = 0xDE00;
    boot("START   LDX #$6200\n"
         "POLL    LDA $E7E6\n        LDB $E7E7\n        STD ,X++\n"
         "        CMPX #$DE00\n        BNE POLL\n"
         "DONE    BRA DONE\n");
    // The loop's period, measured on one pass run outside a frame.
    ASSERT_TRUE(step_to("POLL"));
    uint64_t first = mc6809_get_cycles();
    mc6809_run_instructions(1);
    ASSERT_TRUE(step_to("POLL"));
    uint64_t period = mc6809_get_cycles() - first;
    ASSERT_GT(period, 0u);

    int line_set = 0, frame_set = 0;
    for (int frames = 0; frames < 100 && pc() != sym("DONE"); frames++)
        to7_run_frame();
    ASSERT_EQ(pc(), sym("DONE"));
    const uint64_t lda_cycles = uint64_t(mc6809_cycles[0xB6]);   // LDB starts after the LDA
    int count = (END - BUFFER) / 2;
    for (int k = 1; k < count; k++) {                       // sample 0 ran outside a frame
        uint64_t start = first + uint64_t(k) * period;
        uint64_t in_line = start % TO7_CYCLES_PER_LINE;
        uint64_t in_frame = (start + lda_cycles) % TO7_CYCLES_PER_FRAME;
        int want_line = (in_line >= 12 && in_line < 52) ? 0x40 : 0;
        int want_frame = (in_frame >= 56 * 64 && in_frame < 256 * 64) ? 0x80 : 0;
        ASSERT_EQ(peek(BUFFER + 2 * k), want_line) << "sample " << k << " at cycle " << start;
        ASSERT_EQ(peek(BUFFER + 2 * k + 1), want_frame) << "sample " << k << " at cycle " << start;
        line_set += want_line != 0;
        frame_set += want_frame != 0;
    }
    // The loop must not alias with the line: both states seen in proportion.
    EXPECT_NEAR(double(line_set) / (count - 1), 40.0 / 64, 0.02);
    EXPECT_GT(frame_set, 0);
    EXPECT_LT(frame_set, count - 1);
}

TEST_F(Frame, FramesAverageExactlyTheirCycleCount)
{
    boot("START   LDX #$0100\n"
         "LOOP    LEAX -1,X\n        MUL\n        BNE LOOP\n"
         "        PSHS A,B,X,Y,U\n        PULS A,B,X,Y,U\n        BRA START\n");
    uint64_t target = frame_target;
    for (int frame = 1; frame <= 200; frame++) {
        to7_run_frame();
        ASSERT_EQ(frame_target, target + uint64_t(frame) * TO7_CYCLES_PER_FRAME);
        uint64_t cycles = mc6809_get_cycles();
        ASSERT_GE(cycles, frame_target);
        ASSERT_LT(cycles, frame_target + 20);              // at most one instruction over
    }
    EXPECT_EQ(to7_gate_array.e7e6 & 0x40, 0);
    EXPECT_EQ(to7_gate_array.e7e7 & 0x80, 0);
}

// Code that runs away into a field of undefined bytes or of page prefixes
// still moves the counter, so each frame ends on time.
TEST_F(Frame, AFieldOfUndefinedCodesStillEndsEachFrame)
{
    for (uint8_t fill : { 0x72, 0x10 }) {
        boot("START   JMP $8000\n");
        for (int32_t a = 0x6000; a < 0xA000; a++)
            *to7_ram_at(a) = fill;
        uint64_t target = frame_target;
        for (int frame = 1; frame <= 3; frame++)
            to7_run_frame();
        EXPECT_EQ(frame_target, target + 3 * TO7_CYCLES_PER_FRAME) << (int)fill;
        EXPECT_GE(mc6809_get_cycles(), frame_target) << (int)fill;
    }
}
