// Keyboard, joysticks and the keyboard routine's trapped conversion: a
// program scanning the matrix through the system PIA sees exactly the
// keys pressed, a program reading the game PIA sees the joystick codes
// and fire lines of both players.
#include "tests/machine/machine_fixture.h"

#include <array>
#include <sstream>

namespace {

// One event to replay: index covers keyboard keys and joystick codes in one numbering, and player
// says whose stick the codes 76 to 80 belong to.
struct KeyAction { int player, index, pressed; };

// Rows 0 to 7 as the scan must read them, active low.
using Rows = std::array<int, 8>;
constexpr Rows ALL_UP = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };

Rows with_down(std::initializer_list<std::pair<int, int>> keys)
{
    // Each pair clears its mask from one row, so keys sharing a row add up: { 5, 0x20 } turns 0xFF
    // into 0xDF, and a further { 5, 0x80 } would leave 0x5F.
    Rows rows = ALL_UP;
    for (auto [row, mask] : keys)
        rows[row] &= ~mask;
    return rows;
}

// While bit 2 of a PIA control register is clear, the port's address reaches its direction
// register; after $04 it reaches the data, so the order clear, direction, $04 matters. The loop
// writes each row number to port B and stores the columns read on port A at 0x6100 plus the row.
const char *const SCAN_PROGRAM =
    "START   CLR $E7CA\n        CLR $E7C8\n"          // port A all inputs
    "        LDA #$04\n        STA $E7CA\n"
    "        CLR $E7CB\n        LDA #$FF\n        STA $E7C9\n"   // port B all outputs
    "        LDA #$04\n        STA $E7CB\n"
    "        LDX #$6100\n        CLRB\n"
    "SCAN    STB $E7C9\n        LDA $E7C8\n        STA ,X+\n"
    "        INCB\n        CMPB #8\n        BNE SCAN\n"
    "DONE    BRA DONE\n";

}  // namespace

class Keyboard : public MachineTest {
protected:
    // Runs the scan on keys applied beforehand, so they have to outlast the reset made by boot().
    Rows scan()
    {
        boot(SCAN_PROGRAM);
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning Rows can't do.
        EXPECT_TRUE(step_to("DONE"));
        Rows rows;
        for (int i = 0; i < 8; i++)
            rows[i] = peek(0x6100 + i);
        return rows;
    }
    void apply(const std::vector<KeyAction> &actions)
    {
        for (const KeyAction &a : actions) {
            // The player is a global, set before each event so that one list can mix both sticks.
            joystick_player = a.player;
            to7_key_event(a.index, a.pressed);
        }
    }
};

TEST_F(Keyboard, ScanSeesExactlyTheKeysDown)
{
    enum { K_1 = 0, K_MINUS = 10, K_ACCENT = 12, K_EXCL = 18, K_STOP = 35, K_SHIFT_L = 38, K_SHIFT_R = 39,
           K_A = 40, K_N = 53, K_RETURN = 67, K_CAPS = 71, K_DOWN = 75, K_FIRE = 80 };
    // Some keys bring their own SHIFT state. Minus pressed alone also pulls down bit 0 of row 7.
    // Under SHIFT, ! shows row 1 at 0xBF with row 7 back at 0xFF, and releasing it returns row 7
    // to 0xFE, as SHIFT is still held. Both SHIFT keys share that bit uncounted, so releasing the
    // right one lifts it though the left is down.
    const struct { const char *what; std::vector<KeyAction> actions; Rows rows; } CASES[] = {
        { "nothing",        {},                                  ALL_UP },
        { "A",              { { 0, K_A, 1 } },                   with_down({ { 5, 0x20 } }) },
        { "1 and RETURN",   { { 0, K_1, 1 }, { 0, K_RETURN, 1 } }, with_down({ { 5, 0x80 }, { 6, 0x10 } }) },
        { "N, DOWN",        { { 0, K_N, 1 }, { 0, K_DOWN, 1 } }, with_down({ { 0, 0x01 }, { 4, 0x02 } }) },
        { "- adds SHIFT",   { { 0, K_MINUS, 1 } },               with_down({ { 0, 0x80 }, { 7, 0x01 } }) },
        { "- released",     { { 0, K_MINUS, 1 }, { 0, K_MINUS, 0 } }, ALL_UP },
        { "SHIFT then !",   { { 0, K_SHIFT_L, 1 }, { 0, K_EXCL, 1 } }, with_down({ { 1, 0x40 } }) },
        { "! up, SHIFT on", { { 0, K_SHIFT_L, 1 }, { 0, K_EXCL, 1 }, { 0, K_EXCL, 0 } },
                            with_down({ { 7, 0x01 } }) },
        { "CAPSLOCK",       { { 0, K_CAPS, 1 } },                with_down({ { 4, 0x01 }, { 7, 0x01 } }) },
        { "both SHIFTs",    { { 0, K_SHIFT_L, 1 }, { 0, K_SHIFT_R, 1 } }, with_down({ { 7, 0x01 } }) },
        { "one SHIFT up",   { { 0, K_SHIFT_L, 1 }, { 0, K_SHIFT_R, 1 }, { 0, K_SHIFT_R, 0 } }, ALL_UP },
        { "STOP",           { { 0, K_STOP, 1 } },                with_down({ { 6, 0x80 } }) },
        { "ACCENT, not CNT", { { 0, K_ACCENT, 1 } },             with_down({ { 6, 0x40 } }) },
        { "fire",           { { 0, K_FIRE, 1 }, { 1, K_FIRE, 1 } }, ALL_UP },
        { "out of range",   { { 0, -1, 1 }, { 0, 81, 1 }, { 0, 1000, 1 } }, ALL_UP },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        // GoogleTest calls SetUp() once per test, so the loop repeats it. The cases need a fresh
        // keyboard: A is not released in its own, yet the next expects row 5 to lack just 0x80.
        SetUp();
        apply(c.actions);
        EXPECT_EQ(scan(), c.rows);
    }
}

TEST_F(Keyboard, RowIsLatchedAtTheRowSelect)
{
    // Row 5 is selected before the key goes down and read after it. That read must still give
    // 0xFF, as the columns are sampled when port B is written; writing the same row again samples
    // them anew and gives 0xDF.
    boot("START   CLR $E7CB\n        LDA #$FF\n        STA $E7C9\n"
         "        LDA #$04\n        STA $E7CB\n        STA $E7CA\n"
         "        LDA #$05\n        STA $E7C9\n"
         "WAIT    LDA $E7C8\n        STA $6100\n"
         "        LDA #$05\n        STA $E7C9\n"
         "        LDA $E7C8\n        STA $6101\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("WAIT"));
    to7_key_event(40, 1);                          // A: row 5
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(peek(0x6100), 0xFF);                 // before the next select
    EXPECT_EQ(peek(0x6101), 0xDF);
}

TEST_F(Keyboard, JoysticksShowOneDirectionAndTheirFireLines)
{
    enum { UP = 76, DOWN = 77, LEFT = 78, RIGHT = 79, FIRE = 80 };
    // Port A is active low, player 0 in the low four bits and player 1 in the high four: 0xFD for
    // DOWN and 0x7F for player 1's RIGHT combine to 0x7D. A stick shows the latest direction
    // pressed; releasing it brings back the earlier one if still held. Fire clears bit 6 of port B
    // for player 0, bit 7 for player 1, and either clears bit 7 of control register A.
    const struct { const char *what; std::vector<KeyAction> actions; int port_a, port_b, cr_a; } CASES[] = {
        { "rest",               {},                                               0xFF, 0xCF, 0xC4 },
        { "up",                 { { 0, UP, 1 } },                                 0xFE, 0xCF, 0xC4 },
        { "left replaces up",   { { 0, UP, 1 }, { 0, LEFT, 1 } },                 0xFB, 0xCF, 0xC4 },
        { "back to up",         { { 0, UP, 1 }, { 0, LEFT, 1 }, { 0, LEFT, 0 } }, 0xFE, 0xCF, 0xC4 },
        { "all released",       { { 0, UP, 1 }, { 0, LEFT, 1 }, { 0, LEFT, 0 }, { 0, UP, 0 } },
                                                                                  0xFF, 0xCF, 0xC4 },
        { "first one forgotten", { { 0, UP, 1 }, { 0, LEFT, 1 }, { 0, UP, 0 } },  0xFB, 0xCF, 0xC4 },
        { "then none",          { { 0, UP, 1 }, { 0, LEFT, 1 }, { 0, UP, 0 }, { 0, LEFT, 0 } },
                                                                                  0xFF, 0xCF, 0xC4 },
        { "player 1",           { { 1, UP, 1 }, { 1, LEFT, 1 } },                 0xBF, 0xCF, 0xC4 },
        { "player 1 back",      { { 1, UP, 1 }, { 1, LEFT, 1 }, { 1, LEFT, 0 } }, 0xEF, 0xCF, 0xC4 },
        { "both sticks",        { { 0, DOWN, 1 }, { 1, RIGHT, 1 } },              0x7D, 0xCF, 0xC4 },
        { "fire 0",             { { 0, FIRE, 1 } },                               0xFF, 0x8F, 0x44 },
        { "fire 1",             { { 1, FIRE, 1 } },                               0xFF, 0x4F, 0x44 },
        { "fire 0 released",    { { 0, FIRE, 1 }, { 0, FIRE, 0 } },               0xFF, 0xCF, 0xC4 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        SetUp();
        boot("START   LDA #$04\n        STA $E7CE\n        STA $E7CF\n"
             "        LDA $E7CC\n        STA $6100\n"
             "        LDA $E7CD\n        STA $6101\n"
             "        LDA $E7CE\n        STA $6102\n"
             "DONE    BRA DONE\n");
        apply(c.actions);                          // after the reset, which rests the PIA
        ASSERT_TRUE(step_to("DONE"));
        EXPECT_EQ(peek(0x6100), c.port_a);
        EXPECT_EQ(peek(0x6101), c.port_b);
        EXPECT_EQ(peek(0x6102), c.cr_a);
        EXPECT_EQ(kbd_rows[7], 0xFF);              // never a keyboard row
    }
}

TEST_F(Keyboard, ConversionTrapShiftsSymbolsAndLetsTheRomBranch)
{
    // The trap stands in for a BPL. With N set, a code in its table is replaced and the branch is
    // taken all the same, as 0x25 becomes 0x29; other codes fall through with B unchanged.
    static const struct { int b; bool n; int new_b; bool branch; } CASES[] = {
        { 0x30, false, 0x30, true },   // N clear: untouched
        { 0x25, true,  0x29, true },
        { 0x2A, true,  0x24, true },   // first of the table
        { 0x30, true,  0x40, true },
        { 0x37, true,  0x20, true },
        { 0x3C, true,  0x3E, true },   // last of the table
        { 0x29, true,  0x29, false },  // N set, other codes: the ROM goes on
        { 0x3D, true,  0x3D, false },
        { 0xC1, true,  0xC1, false },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(testing::Message() << std::hex << c.b << (c.n ? " N" : ""));
        SetUp();
        // LDB sets N from the value loaded, so N is forced after it; 0x30 can then be tried both
        // ways. The offset $04 counts from $F1F4 and skips LDA and BRA, two bytes each, to reach
        // TAKEN at $F1F8. A ends as 2 if the branch was taken, else 1.
        boot(std::string("START   LDB #") + std::to_string(c.b) + "\n" +
             (c.n ? "        ORCC #$08\n" : "        ANDCC #$F7\n") +
             "        JMP $F1F2\n"
             "        ORG $F1F2\n"
             "        FCB $02,$04\n"            // the trap, then the ROM's own BPL offset
             "        LDA #$01\n        BRA STORE\n"
             "TAKEN   LDA #$02\n"
             "STORE   STB $6100\n        STA $6101\n"
             "DONE    BRA DONE\n");
        ASSERT_TRUE(step_to("DONE"));
        EXPECT_EQ(peek(0x6100), c.new_b);
        EXPECT_EQ(peek(0x6101), c.branch ? 2 : 1);
    }
}

// The pen's read: where the front-end put the pen, or "no pen" (carry
// set, X and Y as they were) while it points off the picture.
TEST_F(Keyboard, LightPenTrapReportsThePenOrNoPen)
{
    struct PenCase { const char *name; int x, y; bool on; int want_x, want_y; bool carry; };
    const PenCase CASES[] = {
        { "origin",         0,   0, true,  0,      0,      false },
        { "a cell",       123,  45, true,  123,    45,     false },
        { "last pixel",   319, 199, true,  319,    199,    false },
        { "off picture",   10,  10, false, 0x1111, 0x2222, true  },
        { "below picture", 10, 200, true,  0x1111, 0x2222, true  },
    };
    for (const PenCase &c : CASES) {
        SCOPED_TRACE(c.name);
        SetUp();
        to7_set_lightpen(c.x, c.y, c.on);
        // Known values go in first: 0x1111 and 0x2222 show whether the trap left X and Y alone,
        // and carry starts clear so that a set carry comes from the trap. STX and STY don't touch
        // carry, so TFR still sees it. $39 is the RTS after the trap.
        boot("START   LDS #$9000\n        LDX #$1111\n        LDY #$2222\n        ANDCC #$FE\n"
             "        JSR $FBD3\n"
             "        STX $6100\n        STY $6102\n        TFR CC,A\n        STA $6104\n"
             "DONE    BRA DONE\n"
             "        ORG $FBD3\n        FCB $02,$39\n");
        ASSERT_TRUE(step_to("DONE"));
        EXPECT_EQ(peek(0x6100) << 8 | peek(0x6101), c.want_x);
        EXPECT_EQ(peek(0x6102) << 8 | peek(0x6103), c.want_y);
        EXPECT_EQ((peek(0x6104) & MC6809_CC_C) != 0, c.carry);
    }
    to7_set_lightpen(0, 0, false);
}

// The pen's switch is bit 1 of the MC6846 port, as the ROM reads it.
TEST_F(Keyboard, LightPenSwitchIsPortBitOne)
{
    // Program and test take turns: the first sample is taken before WAIT, then the loop spins on
    // 0x6102 until the test, having pressed the switch, pokes 1 there.
    boot("START   LDA $E7C3\n        STA $6100\n"
         "WAIT    LDA $6102\n        BEQ WAIT\n"
         "        LDA $E7C3\n        STA $6101\n"
         "DONE    BRA DONE\n");
    ASSERT_TRUE(step_to("WAIT"));
    to7_set_lightpen_button(true);
    *to7_ram_at(0x6102) = 1;
    ASSERT_TRUE(step_to("DONE"));
    EXPECT_EQ(peek(0x6100) & 0x02, 0);
    EXPECT_EQ(peek(0x6101) & 0x02, 0x02);
    to7_release_all_inputs();
    EXPECT_EQ(to7_mc6846.port & 0x02, 0) << "release-all lifts the pen's switch";
}

TEST_F(Keyboard, LightPenTrapFindsThePenWhereTheFrontEndPutIt)
{
    const std::string program =
        "START   LDS #$9000\n        JSR $FBD3\n        STX $6100\n        STY $6102\n"
        "DONE    BRA DONE\n"
        "        ORG $FBD3\n        FCB $02,$39\n";
    // The two-argument call holds each axis to the picture separately, so { -5, 400 } becomes { 0,
    // 199 }. The three-argument call in the test above must instead report no pen for y = 200.
    const struct { int x, y, want_x, want_y; } CASES[] = {
        { 123, 45, 123, 45 },
        { 319, 199, 319, 199 },
        { -5, 400, 0, 199 },           // off the picture: held at its edge
        { 900, -1, 319, 0 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.x);
        to7_set_lightpen(c.x, c.y);
        boot(program);
        ASSERT_TRUE(step_to("DONE"));
        EXPECT_EQ(peek(0x6100) << 8 | peek(0x6101), c.want_x);
        EXPECT_EQ(peek(0x6102) << 8 | peek(0x6103), c.want_y);
    }
    to7_set_lightpen(0, 0);
}
