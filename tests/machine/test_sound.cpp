// Sound: buzzer and DAC writes of a program land at the sample of their
// cycle, the held level fills the time before each change, a change past
// the frame's end fills the rest of the buffer.
#include "tests/machine/machine_fixture.h"

#include <vector>

namespace {

int sample_of(uint64_t cycle)
{
    return int((cycle % 19968) * 22050 / 998400);
}

}  // namespace

class Sound : public MachineTest {};

TEST_F(Sound, ProgramChangesLandAtTheirPositionsAndHoldUntilTheNext)
{
    // Each labelled store changes the level; the delays keep them apart.
    boot("START   LDA #$FF\n        STA $E7CD\n"        // ddr_b: already a change, to 0
         "        LDA #$04\n        STA $E7CF\n"
         "        LDX #150\nD1      LEAX -1,X\n        BNE D1\n"
         "        LDA #$10\n"
         "S1      STA $E7CD\n"                          // DAC 0x10 -> 0x40
         "        LDX #200\nD2      LEAX -1,X\n        BNE D2\n"
         "        LDA #$FF\n"
         "S2      STA $E7CD\n"                          // 0xFF -> 0xFC
         "        LDX #120\nD3      LEAX -1,X\n        BNE D3\n"
         "        LDA #$38\n"
         "S3      STA $E7C1\n"                          // CP2 high: 0
         "        LDX #300\nD4      LEAX -1,X\n        BNE D4\n"
         "        LDA #$30\n"
         "S4      STA $E7C1\n"                          // CP2 low: 0x80
         "        LDX #100\nD5      LEAX -1,X\n        BNE D5\n"
         "        LDA #$20\n"
         "S5      STA $E7C1\n"                          // not output mode: no change
         "        LDA #$01\n"
         "S6      STA $E7CD\n"                          // 0x01 -> 0x04
         "DONE    BRA DONE\n");
    struct Change { const char *label; int level; int lo, hi; };
    std::vector<Change> changes = {
        { "S1", 0x40, 0, 0 }, { "S2", 0xFC, 0, 0 }, { "S3", 0x00, 0, 0 },
        { "S4", 0x80, 0, 0 }, { "S6", 0x04, 0, 0 },
    };
    for (Change &c : changes) {
        ASSERT_TRUE(step_to(c.label));
        c.lo = sample_of(mc6809_get_cycles());
        mc6809_run_instructions(1);
        c.hi = sample_of(mc6809_get_cycles());
    }
    ASSERT_TRUE(step_to("DONE"));
    ASSERT_LT(mc6809_get_cycles(), 19968u);
    EXPECT_GE(to7_sound_index, changes.back().lo);
    EXPECT_LE(to7_sound_index, changes.back().hi);
    EXPECT_EQ(to7_sound_level, 0x04);
    // A sample is checked unless it lies where a change may have landed.
    for (int i = 0; i < TO7_SOUND_BUFFER_SIZE; i++) {
        int want = 0;
        bool sure = true;
        for (size_t k = 0; k + 1 < changes.size(); k++) {
            if (i >= changes[k].lo && i < changes[k].hi)
                sure = false;
            if (i >= changes[k].hi)
                want = changes[k].level;
        }
        if (i >= changes.back().lo) {             // the last change is not written yet
            want = 0;
            sure = i >= changes.back().hi;
        }
        if (sure) {
            ASSERT_EQ(to7_sound_buffer[i], want) << "sample " << i;
        }
    }
    EXPECT_GT(changes[1].lo - changes[0].hi, 30);   // the runs are long enough to mean something
}

TEST_F(Sound, PositionRuleAndThePastTheFrameRule)
{
    static const struct {
        const char *what;
        int index, level;        // before
        uint64_t cycle;
        int new_level;
        int new_index, fill_from, fill_to, fill;   // after: [fill_from, fill_to) holds fill
    } CASES[] = {
        { "first change",       0,   0x00, 19968 * 7 + 1000,  0x80, 22,  0,   22,  0x00 },
        { "frame's last cycle", 100, 0x33, 19968 * 2 + 19967, 0x10, 440, 100, 440, 0x33 },
        { "same sample",        22,  0x80, 1010,              0x00, 22,  22,  22,  0x00 },
        { "past the frame end", 430, 0x44, 19968 * 5 + 3,     0x00, 512, 430, 512, 0x44 },
        { "level modulo 256",   0,   0x00, 0,                 0x1FC, 0,  0,   0,   0x00 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        std::fill(std::begin(to7_sound_buffer), std::end(to7_sound_buffer), 0xEE);
        to7_sound_index = c.index;
        to7_sound_level = c.level;
        to7_sound_sample(c.cycle, c.new_level);
        EXPECT_EQ(to7_sound_index, c.new_index);
        EXPECT_EQ(to7_sound_level, c.new_level & 0xFF);
        for (int i = 0; i < TO7_SOUND_BUFFER_SIZE; i++) {
            bool filled = i >= c.fill_from && i < c.fill_to;
            ASSERT_EQ(to7_sound_buffer[i], filled ? c.fill : 0xEE) << "sample " << i;
        }
    }
}

// Every front-end takes its frame through to7_sound_take_frame: the time
// after the last change is the level in force (a tone that holds across
// the frame's end must not drop to 0 there), and the next frame starts
// empty, so two frames with no change between them are one level.
TEST_F(Sound, TakenFrameHoldsTheLevelInForceAfterTheLastChange)
{
    static const struct {
        const char *what;
        int index, level;         // the frame as the machine left it
    } CASES[] = {
        { "no change all frame",   0,   0x7C },
        { "change mid-frame",      200, 0x40 },
        { "change in last sample", 440, 0x81 },
        { "change past the end",   512, 0x10 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        std::fill(std::begin(to7_sound_buffer), std::end(to7_sound_buffer), 0x33);
        to7_sound_index = c.index;
        to7_sound_level = c.level;
        const uint8_t *levels = to7_sound_take_frame();
        for (int i = 0; i < TO7_SOUND_FRAME_SAMPLES; i++)
            ASSERT_EQ(levels[i], i < c.index ? 0x33 : c.level) << "sample " << i;
        EXPECT_EQ(to7_sound_index, 0);
        levels = to7_sound_take_frame();             // a silent frame after it
        for (int i = 0; i < TO7_SOUND_FRAME_SAMPLES; i++)
            ASSERT_EQ(levels[i], c.level) << "next frame's sample " << i;
    }
}
