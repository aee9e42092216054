// The monitor's entry table as real TO7 programs use it: each test runs a
// small program, started with GO from the prompt, that JSRs to the
// documented address with its parameters in the documented registers and
// page-zero variables, and leaves what came back at RESULT for the test
// to check against the documented answer. Also the TIMEPT hook, the fixed
// bytes at 0xFFF0 and 0xFFF2 and the start of a cartridge.
#include "tests/rom/rom_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"

namespace {

constexpr int32_t PROGRAM = 0x8000;
constexpr int32_t RESULT = 0x9000;
constexpr int32_t STOP = 0x90F0;      // a loop that polls ends when the test sets it

// What a program of the time would have in its include file.
const char *const MONITOR_NAMES =
    "PUTC    EQU     $E803\n"
    "GETC    EQU     $E806\n"
    "KTST    EQU     $E809\n"
    "DRAW    EQU     $E80C\n"
    "PLOT    EQU     $E80F\n"
    "RSCO    EQU     $E812\n"
    "K7CO    EQU     $E815\n"
    "GETL    EQU     $E818\n"
    "LPIN    EQU     $E81B\n"
    "NOTE    EQU     $E81E\n"
    "GETP    EQU     $E821\n"
    "GETS    EQU     $E824\n"
    "JOYS    EQU     $E827\n"
    "DKCO    EQU     $E82A\n"
    "MENU    EQU     $E82D\n"
    "KBIN    EQU     $E830\n"
    "STATUS  EQU     $6019\n"
    "RANG    EQU     $601B\n"
    "COLN    EQU     $6020\n"
    "TIMEPT  EQU     $6027\n"
    "K7OPC   EQU     $6029\n"
    "K7STA   EQU     $602A\n"
    "RSSTA   EQU     $602C\n"
    "TEMPO   EQU     $6031\n"
    "DUREE   EQU     $6033\n"
    "OCTAVE  EQU     $6036\n"
    "FORME   EQU     $6038\n"
    "PLOTX   EQU     $603D\n"
    "PLOTY   EQU     $603F\n"
    "RESULT  EQU     $9000\n"
    "STOP    EQU     $90F0\n";

// About a second of nothing, so that the GO typed to start the program
// is over (its key released) before the program looks at the keys.
const char *const SETTLE =
    "        LDY     #2\n"
    "SETTLE  LDX     #0\n"
    "SETTLE1 LEAX    -1,X\n"
    "        BNE     SETTLE1\n"
    "        LEAY    -1,Y\n"
    "        BNE     SETTLE\n";

class EntryTest : public RomTest {
protected:
    void SetUp() override {
        RomTest::SetUp();
        for (int32_t a = RESULT; a <= STOP; a++) poke(a, 0);
    }
    // Puts the program (its body after ORG $8000) in RAM and types GO.
    void start(const std::string &body) {
        AsmResult result = asm6809_assemble(std::string(MONITOR_NAMES) + "        ORG     $8000\n" + body);
        ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors.front());
        for (size_t i = 0; i < result.bytes.size(); i++) poke(PROGRAM + int32_t(i), result.bytes[i]);
        type_text("GO 8000\n");
    }
    // Runs it to its RTS, back at the prompt.
    void run(const std::string &body) {
        ASSERT_NO_FATAL_FAILURE(start(body));
        ASSERT_TRUE(wait_prompt()) << screen_text();
    }
    uint16_t result16(int offset) const { return uint16_t(peek(RESULT + offset) << 8 | peek(RESULT + offset + 1)); }
    // The colour byte of a text cell (its top line) in the colour plane.
    uint8_t cell_colour(int row, int col) const { return to7_mem.ram[0][row * 320 + col]; }
    uint16_t pixel(int x, int y) const { return to7_frame_buffer[y * TO7_SCREEN_W + x]; }
};

// Sends the bytes through PUTC one call each, then leaves RANG, COLN,
// STATUS and the MC6846 port (the border) at RESULT.
std::string putc_program(const std::vector<uint8_t> &bytes) {
    std::string body =
        "        LDB     #$0C            ; a clear screen, the cursor at home\n"
        "        JSR     PUTC\n"
        "        LDX     #BYTES\n"
        "LOOP    CMPX    #BYTEND\n"
        "        BEQ     DONE\n"
        "        LDB     ,X+\n"
        "        JSR     PUTC\n"
        "        BRA     LOOP\n"
        "DONE    LDA     RANG\n"
        "        STA     RESULT\n"
        "        LDA     COLN\n"
        "        STA     RESULT+1\n"
        "        LDA     STATUS\n"
        "        STA     RESULT+2\n"
        "        LDA     $E7C3\n"
        "        STA     RESULT+3\n"
        "        LDX     #AWAY           ; the prompt comes back far below\n"
        "AWAY1   LDB     ,X+\n"
        "        JSR     PUTC\n"
        "        CMPX    #BYTES\n"
        "        BNE     AWAY1\n"
        "        RTS\n"
        "AWAY    FCB     $1F,$50,$40\n"
        "BYTES\n";
    for (uint8_t b : bytes) body += "        FCB     " + std::to_string(b) + "\n";
    return body + "BYTEND\n";
}

std::vector<uint8_t> text(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PutcCase {
    const char *what;
    std::vector<uint8_t> bytes;
    std::vector<std::string> rows;     // rows 0 on, as read back
    int row, col;                      // the cursor afterwards
};

TEST_F(EntryTest, PutcDrawsCharactersAndObeysControlCodes) {
    const PutcCase cases[] = {
        { "text, CR and LF", text("AB") + std::vector<uint8_t>{ 0x0D, 0x0A } + text("C"), { "AB", "C" }, 1, 1 },
        { "cursor moves", text("ABC") + std::vector<uint8_t>{ 8, 8 } + text("X") + std::vector<uint8_t>{ 0x0A } +
                              text("Y") + std::vector<uint8_t>{ 0x0B, 0x09 } + text("Z"),
          { "AXC Z", "  Y" }, 0, 5 },
        { "locate: US row+$40 col+$40", { 0x1F, 0x42, 0x4A, 'Q' }, { "", "", "          Q" }, 2, 11 },
        { "clear", text("JUNK") + std::vector<uint8_t>{ 0x0C } + text("N"), { "N" }, 0, 1 },
        { "erase to the end of the line", text("ABCDEF") + std::vector<uint8_t>{ 8, 8, 8, 0x18 }, { "ABC" }, 0, 3 },
        { "wrap after column 39", text(std::string(41, 'W')), { std::string(40, 'W'), "W" }, 1, 1 },
        { "left from column 0 goes up", text("A") + std::vector<uint8_t>{ 0x0D, 0x0A, 0x08 }, { "A" }, 0, 39 },
        { "escapes print nothing", text("A") + std::vector<uint8_t>{ 0x1B, 0x20, 0x41, 0x1B, 0x72, 0x1B, 0x70 } + text("B"),
          { "AB" }, 0, 2 },
        { "other control codes print nothing", text("A") + std::vector<uint8_t>{ 0x0E, 0x16, 0x1C } + text("B"),
          { "AB" }, 0, 2 },
    };
    for (const PutcCase &t : cases) {
        SCOPED_TRACE(t.what);
        SetUp();
        run(putc_program(t.bytes));
        for (size_t r = 0; r < t.rows.size(); r++) EXPECT_EQ(screen_row(int(r)), t.rows[r]) << "row " << r;
        EXPECT_EQ(peek(RESULT), t.row);
        EXPECT_EQ(peek(RESULT + 1), t.col);
    }
}

// ESC $71-$73: characters 2x high, 2x wide or both, ESC $70 normal again.
// A wide character takes two cells, each pixel of the glyph made two, and
// moves the cursor by two; one that would start in the last column starts
// the next line. A high one repeats each pixel line, standing on the
// cursor's row and covering the row above; on the top row it goes one row
// down. Both planes are covered: the cells take the ink. Each case puts
// 'H' somewhere and is checked against the font's glyph spread by hand.
TEST_F(EntryTest, PutcDrawsDoubleSizeCharacters) {
    const int32_t font = sym("FONT");
    auto glyph_line = [&](int k) { return to7_mem.rom[font - 0xE000 + ('H' - 0x20) * 8 + k]; };
    auto spread = [](uint8_t four) {                 // the high nibble's pixels, each made two
        uint8_t out = 0;
        for (int b = 0; b < 4; b++)
            if (four & 0x80 >> b) out |= uint8_t(0xC0 >> 2 * b);
        return out;
    };
    auto form = [](int row, int col, int k) { return to7_mem.ram[0][8192 + row * 320 + k * 40 + col]; };
    const uint8_t red_ink = ((0xC0 | 7 << 3 | 4) & 0x87) | 1 << 3 | 0x40;
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;     // after a clear screen; then ink red and 'H'
        int size;                       // 0 normal, 1 high, 2 wide, 3 both
        int row, col;                   // the character's bottom-left cell
        int cursor_row, cursor_col;
    } cases[] = {
        { "normal again", { 0x1F, 0x45, 0x45, 0x1B, 0x73, 0x1B, 0x70 }, 0, 5, 5, 5, 6 },
        { "2x wide", { 0x1F, 0x45, 0x45, 0x1B, 0x72 }, 2, 5, 5, 5, 7 },
        { "2x high", { 0x1F, 0x45, 0x45, 0x1B, 0x71 }, 1, 5, 5, 5, 6 },
        { "2x both", { 0x1F, 0x45, 0x45, 0x1B, 0x73 }, 3, 5, 5, 5, 7 },
        { "wide in column 38 ends the line", { 0x1F, 0x45, 0x66, 0x1B, 0x72 }, 2, 5, 38, 6, 0 },
        { "wide in column 39 starts the next line", { 0x1F, 0x45, 0x67, 0x1B, 0x72 }, 2, 6, 0, 6, 2 },
        { "high on the top row goes one down", { 0x1B, 0x71 }, 1, 1, 0, 1, 1 },
        { "both at the bottom right scroll first", { 0x1F, 0x58, 0x67, 0x1B, 0x73 }, 3, 24, 0, 24, 2 },
        { "the drawing escapes leave the size", { 0x1F, 0x45, 0x45, 0x1B, 0x72, 0x1B, 0x74, 0x1B, 0x78 }, 2, 5, 5, 5, 7 },
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.what);
        SetUp();
        std::vector<uint8_t> bytes = t.bytes;
        bytes.insert(bytes.end(), { 0x1B, 0x41, 'H' });
        run(putc_program(bytes));
        EXPECT_EQ(peek(RESULT), t.cursor_row);
        EXPECT_EQ(peek(RESULT + 1), t.cursor_col);
        const bool high = t.size & 1, wide = t.size & 2;
        for (int line = 0; line < (high ? 16 : 8); line++) {
            int row = t.row - (high ? 1 : 0) + line / 8, k = line % 8;
            uint8_t source = glyph_line(high ? line / 2 : line);
            uint8_t left = wide ? spread(source) : source;
            EXPECT_EQ(form(row, t.col, k), left) << "line " << line;
            if (wide) {
                EXPECT_EQ(form(row, t.col + 1, k), spread(uint8_t(source << 4))) << "line " << line;
            }
            EXPECT_EQ(to7_mem.ram[0][row * 320 + k * 40 + t.col], red_ink) << "line " << line;
            if (wide) {
                EXPECT_EQ(to7_mem.ram[0][row * 320 + k * 40 + t.col + 1], red_ink) << "line " << line;
            }
        }
        // The cells beside are left alone: blank, not in the ink.
        int beside = t.col + (wide ? 2 : 1);
        if (beside < 40) {
            for (int k = 0; k < 8; k++) {
                EXPECT_EQ(form(t.row, beside, k), 0) << "beside, line " << k;
                if (t.row < 24) {               // a scroll blanks the new row in the ink
                    EXPECT_NE(to7_mem.ram[0][t.row * 320 + k * 40 + beside], red_ink) << "beside, line " << k;
                }
            }
        }
        if (!high && t.row > 0) {
            for (int k = 0; k < 8; k++) EXPECT_EQ(form(t.row - 1, t.col, k), 0) << "above, line " << k;
        }
    }
}

TEST_F(EntryTest, PutcEscapesSetInkPaperAndBorder) {
    // White ink on blue paper, saturated: the monitor's text colour.
    const uint8_t text_colour = 0xC0 | 7 << 3 | 4;
    run(putc_program({ 0x1B, 0x41, 'R',          // ink 1, red
                       0x1B, 0x52, 'G',          // paper 2, green
                       0x1B, 0x49, 'P',          // ink 9, the pastel of red
                       0x1B, 0x5C, 'Q',          // paper 12, the pastel of blue
                       0x1B, 0x63 }));           // border 3, yellow
    EXPECT_EQ(cell_colour(0, 0), (text_colour & 0x87) | 1 << 3 | 0x40);
    EXPECT_EQ(cell_colour(0, 1), 0x40 | 1 << 3 | 0x80 | 2);
    EXPECT_EQ(cell_colour(0, 2), 1 << 3 | 0x80 | 2);
    EXPECT_EQ(cell_colour(0, 3), 1 << 3 | 4);
    EXPECT_EQ(screen_row(0), "RGPQ");
    EXPECT_EQ(peek(RESULT + 3) & 0x74, 0x34);   // R and V on, saturated
    // The glyph's pixels in the ink, the rest in the paper.
    int ink = 0, paper = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            ink += pixel(x, y) == to7_palette[1];
            paper += pixel(x, y) == to7_palette[4];
        }
    EXPECT_EQ(ink + paper, 64);
    EXPECT_GT(ink, 4);
    EXPECT_GT(paper, 20);
}

TEST_F(EntryTest, PutcTurnsTheCursorOffAndOn) {
    run(putc_program({ 0x14 }));
    EXPECT_EQ(peek(RESULT + 2) & 0x04, 0);
    SetUp();
    run(putc_program({ 0x14, 0x11 }));
    EXPECT_EQ(peek(RESULT + 2) & 0x04, 0x04);
}

// GETS reads a character back from the picture: one that PUTC drew, a
// blank, and 0 for a cell that shows no character.
TEST_F(EntryTest, GetsReadsTheCharacterUnderTheCursor) {
    run(std::string(
        "        LDX     #MSG\n"
        "PRINT   LDB     ,X+\n"
        "        BEQ     READ\n"
        "        JSR     PUTC\n"
        "        BRA     PRINT\n"
        "READ    LDA     #3\n"
        "        STA     RANG\n"
        "        LDA     #1\n"
        "        STA     COLN\n"
        "        JSR     GETS\n"
        "        STB     RESULT\n"
        "        LDA     #30\n"
        "        STA     COLN\n"
        "        JSR     GETS\n"
        "        STB     RESULT+1\n"
        "        LDA     #1\n"
        "        STA     FORME\n"
        "        LDX     #30*8+3\n"
        "        LDY     #3*8+2\n"
        "        JSR     PLOT\n"
        "        JSR     GETS\n"
        "        STB     RESULT+2\n"
        "        RTS\n"
        "MSG     FCB     $0C,$1F,$43,$40\n"
        "        FCC     \"HELLO\"\n"
        "        FCB     0\n"));
    EXPECT_EQ(peek(RESULT), 'E');
    EXPECT_EQ(peek(RESULT + 1), ' ');
    EXPECT_EQ(peek(RESULT + 2), 0);
}

// GETC answers the code of the key from the keyboard table, 0 when none
// waits; KTST sets the carry while a key is down.
TEST_F(EntryTest, GetcAndKtstAnswerTheKeysOfTheMatrix) {
    const struct { int key; uint8_t code; } cases[] = {
        { 40, 'A' }, { 0, '1' }, { 66, ' ' }, { KEY_RETURN, 0x0D }, { KEY_LEFT, 0x08 }, { KEY_RIGHT, 0x09 },
        { 75, 0x0A }, { 73, 0x0B }, { KEY_RAZ, 0x0C }, { KEY_INSERT, 0x1C }, { KEY_DELETE, 0x1D }, { KEY_TOP, 0x1E },
    };
    const std::string program = std::string(SETTLE) +
        "        JSR     GETC            ; nothing typed yet\n"
        "        STB     RESULT\n"
        "        JSR     KTST\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT+1\n"
        "        LDA     #1\n"
        "        STA     RESULT+4        ; ready\n"
        "WAIT    JSR     KTST\n"
        "        BCC     WAIT\n"
        "        LDA     #$5A            ; kept by KTST\n"
        "        JSR     KTST\n"
        "        STA     RESULT+2\n"
        "KEY     JSR     GETC\n"
        "        TSTB\n"
        "        BEQ     KEY\n"
        "        STB     RESULT+3\n"
        "        RTS\n";
    for (const auto &t : cases) {
        SCOPED_TRACE(t.key);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(start(program));
        for (int i = 0; i < 200 && peek(RESULT + 4) == 0; i++) run_frames(1);
        ASSERT_EQ(peek(RESULT + 4), 1);
        EXPECT_EQ(peek(RESULT), 0);
        EXPECT_EQ(peek(RESULT + 1) & 1, 0) << "KTST with no key down";
        type_key(t.key);
        ASSERT_TRUE(wait_prompt()) << screen_text();
        EXPECT_EQ(peek(RESULT + 2), 0x5A);
        EXPECT_EQ(peek(RESULT + 3), t.code);
    }
}

// PLOT sets a point in the FORME colour (ink 0-15, or paper for -1..-8)
// and GETP reads it back; DRAW joins PLOTX/PLOTY to X, Y.
TEST_F(EntryTest, PlotGetpAndDrawUseTheFormeColour) {
    run(
        "        LDB     #$0C\n"
        "        JSR     PUTC\n"
        "        LDA     #1              ; red ink\n"
        "        STA     FORME\n"
        "        LDX     #10\n"
        "        LDY     #100\n"
        "        JSR     PLOT\n"
        "        CMPX    #10             ; registers kept\n"
        "        LBNE    BAD\n"
        "        CMPY    #100\n"
        "        LBNE    BAD\n"
        "        JSR     GETP\n"
        "        STB     RESULT\n"
        "        LEAX    1,X             ; its neighbour: the paper, blue\n"
        "        JSR     GETP\n"
        "        STB     RESULT+1\n"
        "        LDA     #9              ; a pastel ink\n"
        "        STA     FORME\n"
        "        LDX     #40\n"
        "        JSR     PLOT\n"
        "        JSR     GETP\n"
        "        STB     RESULT+2\n"
        "        LDA     #-3             ; paper 2, green: the point cleared\n"
        "        STA     FORME\n"
        "        JSR     PLOT\n"
        "        JSR     GETP\n"
        "        STB     RESULT+3\n"
        "        LDA     #2              ; a green line from (50, 150) to (80, 160)\n"
        "        STA     FORME\n"
        "        LDX     #50\n"
        "        LDY     #150\n"
        "        JSR     PLOT\n"
        "        LDX     #80\n"
        "        LDY     #160\n"
        "        JSR     DRAW\n"
        "        LDD     PLOTX\n"
        "        STD     RESULT+4\n"
        "        LDD     PLOTY\n"
        "        STD     RESULT+6\n"
        "        LDX     #200            ; and a vertical one, up\n"
        "        LDY     #190\n"
        "        JSR     PLOT\n"
        "        LDY     #170\n"
        "        JSR     DRAW\n"
        "        LDX     #330            ; off the screen at its far end\n"
        "        LDY     #0\n"
        "        JSR     DRAW\n"
        "        LDX     #400\n"
        "        JSR     GETP\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT+8\n"
        "        RTS\n"
        "BAD     LDA     #$EE\n"
        "        STA     RESULT\n"
        "        RTS\n");
    EXPECT_EQ(peek(RESULT), 1);
    EXPECT_EQ(peek(RESULT + 1), 4);
    EXPECT_EQ(peek(RESULT + 2), 9);
    EXPECT_EQ(peek(RESULT + 3), 2);
    EXPECT_EQ(result16(4), 80);
    EXPECT_EQ(result16(6), 160);
    EXPECT_EQ(peek(RESULT + 8) & 1, 1) << "GETP off the screen";
    EXPECT_EQ(pixel(10, 100), to7_palette[1]);
    // A line longer than high: one green point in every column.
    for (int x = 50; x <= 80; x++) {
        int points = 0;
        for (int y = 148; y <= 162; y++) points += pixel(x, y) == to7_palette[2];
        EXPECT_EQ(points, 1) << "column " << x;
    }
    EXPECT_EQ(pixel(50, 150), to7_palette[2]);
    EXPECT_EQ(pixel(80, 160), to7_palette[2]);
    for (int y = 170; y <= 190; y++) EXPECT_EQ(pixel(200, y), to7_palette[2]) << "row " << y;
}

// JOYS: directions 0 (rest), 1 (up) and clockwise to 8 (up-left) from the
// game PIA's lines, the fire in the carry, stick 1 on the upper lines.
TEST_F(EntryTest, JoysAnswersDirectionsAndFire) {
    ASSERT_NO_FATAL_FAILURE(start(
        "LOOP    CLRA\n"
        "        JSR     JOYS\n"
        "        STB     RESULT\n"
        "        PSHS    CC\n"
        "        PULS    B\n"
        "        STB     RESULT+1\n"
        "        STA     RESULT+4        ; A kept: 0\n"
        "        LDA     #1\n"
        "        JSR     JOYS\n"
        "        STB     RESULT+2\n"
        "        PSHS    CC\n"
        "        PULS    B\n"
        "        STB     RESULT+3\n"
        "        TST     STOP\n"
        "        BEQ     LOOP\n"
        "        RTS\n"));
    const struct { uint8_t lines; int direction; } cases[] = {
        { 0x0F, 0 }, { 0x0E, 1 }, { 0x06, 2 }, { 0x07, 3 }, { 0x05, 4 },
        { 0x0D, 5 }, { 0x09, 6 }, { 0x0B, 7 }, { 0x0A, 8 }, { 0x0C, 0 },
    };
    for (const auto &t : cases) {
        to7_game_pia.in_a = 0xF0 | t.lines;
        run_frames(2);
        EXPECT_EQ(peek(RESULT), t.direction) << int(t.lines);
        EXPECT_EQ(peek(RESULT + 2), 0) << "stick 1 at rest";
    }
    to7_game_pia.in_a = 0xFF;
    to7_key_event(80, 1);                          // fire of stick 0
    run_frames(2);
    EXPECT_EQ(peek(RESULT + 1) & 1, 1);
    EXPECT_EQ(peek(RESULT + 3) & 1, 0);
    to7_key_event(80, 0);
    joystick_player = 1;
    to7_key_event(78, 1);                          // stick 1 left
    run_frames(2);
    EXPECT_EQ(peek(RESULT + 2), 7);
    EXPECT_EQ(peek(RESULT), 0);
    EXPECT_EQ(peek(RESULT + 1) & 1, 0);
    EXPECT_EQ(peek(RESULT + 4), 0);
    to7_key_event(78, 0);
    joystick_player = 0;
    poke(STOP, 1);
    EXPECT_TRUE(wait_prompt());
}

// K7CO reads the tape byte by byte after an open; writing is refused,
// with the status and the carry, while tapes are read-only.
TEST_F(EntryTest, K7coReadsTheTapeAndRefusesToWrite) {
    K7File file;
    file.name = "DATA";
    file.type = K7_TYPE_DATA;
    file.data = { 0x11, 0x22, 0x33 };
    std::vector<uint8_t> tape;
    std::string error;
    ASSERT_TRUE(k7_append_file(tape, file, error)) << error;
    TempDir dir;
    dir.write("data.k7", tape);
    ASSERT_TRUE(to7_cassette_load(dir.file("data.k7").c_str())) << to7_error_text;
    run(
        "        LDA     #$01            ; open for reading\n"
        "        STA     K7OPC\n"
        "        JSR     K7CO\n"
        "        LDX     #RESULT\n"
        "        LDA     #$02\n"
        "        STA     K7OPC\n"
        "READ    JSR     K7CO\n"
        "        BCS     FAIL\n"
        "        STB     ,X+\n"
        "        CMPX    #RESULT+16\n"
        "        BNE     READ\n"
        "        LDA     #$10            ; close\n"
        "        STA     K7OPC\n"
        "        JSR     K7CO\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT+16\n"
        "        LDA     #$04            ; open for writing\n"
        "        STA     K7OPC\n"
        "        JSR     K7CO\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT+17\n"
        "        LDA     K7STA\n"
        "        STA     RESULT+18\n"
        "FAIL    RTS\n");
    for (int i = 0; i < 16; i++) EXPECT_EQ(peek(RESULT + i), tape[size_t(i)]) << "byte " << i;
    EXPECT_EQ(peek(RESULT + 16) & 1, 0);
    EXPECT_EQ(peek(RESULT + 17) & 1, 1);
    EXPECT_EQ(peek(RESULT + 18), 0x80);
}

// NOTE: the A (B = $3A) for DUREE x TEMPO units of 4 ms on the buzzer, at
// 440 Hz in OCTAVE 2 and an octave up in OCTAVE 4; a rest ($30) between.
TEST_F(EntryTest, NotePlaysOnTheBuzzerForItsDuration) {
    ASSERT_NO_FATAL_FAILURE(start(std::string(SETTLE) +
        "        LDA     #1\n"
        "        STA     TEMPO+1\n"
        "        LDA     #25             ; 100 ms\n"
        "        STA     DUREE+1\n"
        "        LDA     #2\n"
        "        STA     OCTAVE+1\n"
        "        LDB     #$3A\n"
        "        JSR     NOTE\n"
        "        LDB     #$30\n"
        "        JSR     NOTE\n"
        "        LDA     #4\n"
        "        STA     OCTAVE+1\n"
        "        LDB     #$3A\n"
        "        JSR     NOTE\n"
        "        RTS\n"));
    std::vector<uint8_t> samples;
    for (int frame = 0; frame < 80; frame++) {
        to7_run_frame();
        // The audio output's part: the level held since the last change
        // fills the rest of the frame.
        for (int i = to7_sound_index; i < TO7_SOUND_RATE / 50; i++) to7_sound_buffer[i] = uint8_t(to7_sound_level);
        samples.insert(samples.end(), to7_sound_buffer, to7_sound_buffer + TO7_SOUND_RATE / 50);
        to7_sound_index = 0;
    }
    std::vector<size_t> edges;
    for (size_t i = 1; i < samples.size(); i++)
        if (samples[i] != samples[i - 1]) edges.push_back(i);
    // Runs of edges, split where the level rests for over 20 ms.
    std::vector<std::vector<size_t>> notes(1);
    for (size_t i = 0; i < edges.size(); i++) {
        if (i > 0 && edges[i] - edges[i - 1] > 441) notes.emplace_back();
        notes.back().push_back(edges[i]);
    }
    // A key click (a pair of edges) is no note.
    notes.erase(std::remove_if(notes.begin(), notes.end(), [](const auto &e) { return e.size() < 10; }), notes.end());
    ASSERT_EQ(notes.size(), 2u) << edges.size() << " edges";
    const double half_period[] = { 22050.0 / 880, 22050.0 / 1760 };
    for (int n = 0; n < 2; n++) {
        const std::vector<size_t> &e = notes[size_t(n)];
        double mean = double(e.back() - e.front()) / double(e.size() - 1);
        EXPECT_NEAR(mean, half_period[n], half_period[n] * 0.1) << "note " << n;
        EXPECT_NEAR(double(e.back() - e.front()), 2205.0, 2205.0 * 0.2) << "note " << n;
    }
    EXPECT_NEAR(double(notes[1].front() - notes[0].back()), 2205.0, 2205.0 * 0.25) << "the rest";
    EXPECT_TRUE(wait_prompt());
}

// No serial line, no light pen on the picture and (in this ROM set) no
// disk controller answer; MENU goes back to the prompt.
TEST_F(EntryTest, DevicesThatAreNotThereAnswerCleanly) {
    run(
        "        JSR     RSCO\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT\n"
        "        LDA     RSSTA\n"
        "        STA     RESULT+1\n"
        "        LDX     #$1234\n"
        "        LDY     #$5678\n"
        "        JSR     GETL\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT+2\n"
        "        STX     RESULT+3\n"
        "        STY     RESULT+5\n"
        "        JSR     LPIN\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT+7\n"
        "        LDA     #$02            ; a sector read, with no disk controller\n"
        "        STA     $6048\n"
        "        JSR     DKCO\n"
        "        PSHS    CC\n"
        "        PULS    A\n"
        "        STA     RESULT+9\n"
        "        LDA     $604E\n"
        "        STA     RESULT+10\n"
        "        LDA     #$77\n"
        "        STA     RESULT+8\n"
        "        JMP     MENU\n");
    EXPECT_EQ(peek(RESULT) & 1, 1);
    EXPECT_EQ(peek(RESULT + 1), 0x80);
    EXPECT_EQ(peek(RESULT + 2) & 1, 1);
    EXPECT_EQ(result16(3), 0x1234);
    EXPECT_EQ(result16(5), 0x5678);
    EXPECT_EQ(peek(RESULT + 7) & 1, 0);
    EXPECT_EQ(peek(RESULT + 8), 0x77);
    EXPECT_EQ(peek(RESULT + 9) & 1, 1);
    EXPECT_EQ(peek(RESULT + 10), 0x10);           // drive not ready
    EXPECT_NE(run_command("HELP").find("DUMP addr"), std::string::npos);
}

// GETL reads the pen through the machine's pen service and LPIN its
// switch, so a program sees where the pen (the desktop's mouse) points.
TEST_F(EntryTest, PenEntryPointsReadThePenAndItsSwitch) {
    struct Case { const char *name; bool on; int x, y; bool pressed; };
    const Case CASES[] = {
        { "off the picture, switch up", false, 0, 0, false },
        { "off the picture, pressed",   false, 0, 0, true },
        { "on a cell, switch up",       true, 123, 45, false },
        { "bottom-right corner, pressed", true, 319, 199, true },
    };
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.name);
        SetUp();
        to7_set_lightpen(c.x, c.y, c.on);
        to7_set_lightpen_button(c.pressed);
        run(
            "        LDX     #$1234\n"
            "        LDY     #$5678\n"
            "        JSR     GETL\n"
            "        PSHS    CC\n"
            "        PULS    A\n"
            "        STA     RESULT\n"
            "        STX     RESULT+1\n"
            "        STY     RESULT+3\n"
            "        LDA     #$A5\n"
            "        LDX     #$4321\n"
            "        JSR     LPIN\n"
            "        PSHS    CC\n"
            "        STA     RESULT+5\n"
            "        PULS    A\n"
            "        STA     RESULT+6\n"
            "        STX     RESULT+7\n"
            "        RTS\n");
        EXPECT_EQ(peek(RESULT) & 1, c.on ? 0 : 1) << "GETL's carry";
        EXPECT_EQ(result16(1), c.on ? c.x : 0x1234);
        EXPECT_EQ(result16(3), c.on ? c.y : 0x5678);
        EXPECT_EQ(peek(RESULT + 6) & 1, c.pressed ? 1 : 0) << "LPIN's carry";
        EXPECT_EQ(peek(RESULT + 5), 0xA5) << "LPIN keeps A";
        EXPECT_EQ(result16(7), 0x4321) << "LPIN keeps X";
    }
    to7_set_lightpen(0, 0, false);
    to7_set_lightpen_button(false);
}

// With STATUS bit 5 set, the timer interrupt runs the routine at TIMEPT,
// which ends with JMP KBIN; the keyboard goes on working through KBIN.
TEST_F(EntryTest, TimerInterruptCallsTheTimeptRoutine) {
    run(
        "        LDX     #HOOK\n"
        "        STX     TIMEPT\n"
        "        LDA     STATUS\n"
        "        ORA     #$20\n"
        "        STA     STATUS\n"
        "        RTS\n"
        "HOOK    INC     RESULT\n"
        "        JMP     KBIN\n");
    uint8_t before = peek(RESULT);
    run_frames(50);
    EXPECT_NEAR(uint8_t(peek(RESULT) - before), 50, 2);
    EXPECT_NE(run_command("HELP").find("DUMP addr"), std::string::npos);
}

// $E800 resets the screen and comes back: every register and the carry
// kept, the colours ours, the cursor home, a pending escape forgotten,
// mosaics off, the screen clear.
TEST_F(EntryTest, E800ResetsTheScreenAndReturns) {
    run(
        "        LDB     #'X'\n"
        "        JSR     PUTC\n"
        "        LDA     #$01            ; red on black\n"
        "        STA     $603B\n"
        "        LDB     #$0E            ; mosaics on\n"
        "        JSR     PUTC\n"
        "        LDB     #$1B            ; an escape left pending\n"
        "        JSR     PUTC\n"
        "        LDA     #$A5\n"
        "        LDB     #$5A\n"
        "        LDX     #$1234\n"
        "        LDY     #$5678\n"
        "        LDU     #$9ABC\n"
        "        ORCC    #$01\n"
        "        JSR     $E800\n"
        "        PSHS    CC\n"
        "        STA     RESULT\n"
        "        STB     RESULT+1\n"
        "        STX     RESULT+2\n"
        "        STY     RESULT+4\n"
        "        STU     RESULT+6\n"
        "        PULS    A\n"
        "        STA     RESULT+8\n"
        "        LDA     RANG\n"
        "        STA     RESULT+9\n"
        "        LDA     COLN\n"
        "        STA     RESULT+10\n"
        "        LDA     STATUS\n"
        "        STA     RESULT+11\n"
        "        LDA     $603B\n"
        "        STA     RESULT+12\n"
        "        LDB     #'A'            ; a character, not the escape's colour\n"
        "        JSR     PUTC\n"
        "        RTS\n");
    EXPECT_EQ(peek(RESULT), 0xA5);
    EXPECT_EQ(peek(RESULT + 1), 0x5A);
    EXPECT_EQ(result16(2), 0x1234);
    EXPECT_EQ(result16(4), 0x5678);
    EXPECT_EQ(result16(6), 0x9ABC);
    EXPECT_EQ(peek(RESULT + 8) & 1, 1) << "carry";
    EXPECT_EQ(peek(RESULT + 9), 0);
    EXPECT_EQ(peek(RESULT + 10), 0);
    EXPECT_EQ(peek(RESULT + 11) & 0x80, 0) << "mosaics";
    EXPECT_EQ(peek(RESULT + 12), peek(sym("COLOUR"))) << "the monitor's own colours";
    EXPECT_NE(peek(RESULT + 12), 0x01);
    EXPECT_EQ(screen_row(0), "A") << screen_text();
}

// PUTC comes back with N and Z set from B: a string printed with
// LDB ,X+ / JSR PUTC / BNE ends at its 0.
TEST_F(EntryTest, PutcReturnsTheFlagsOfB) {
    run(
        "        LDB     #$0C\n"
        "        JSR     PUTC\n"
        "        LDX     #MSG\n"
        "LOOP    LDB     ,X+\n"
        "        JSR     PUTC\n"
        "        BNE     LOOP\n"
        "        STX     RESULT\n"
        "        LDX     #MSG+6\n"
        "        STX     RESULT+4\n"
        "        LDB     #$E1            ; N set\n"
        "        JSR     PUTC\n"
        "        TFR     CC,A\n"
        "        STA     RESULT+2\n"
        "        LDB     #$41\n"
        "        JSR     PUTC\n"
        "        TFR     CC,A\n"
        "        STA     RESULT+3\n"
        "        RTS\n"
        "MSG     FCC     \"HELLO\"\n"
        "        FCB     0\n"
        "        FCC     \"NOT THIS\"\n"
        "        FCB     0\n");
    EXPECT_EQ(result16(0), result16(4)) << "X just past the 0";
    EXPECT_EQ(screen_row(0), "HELLO A") << screen_text();
    EXPECT_EQ(peek(RESULT + 2) & (MC6809_CC_N | MC6809_CC_Z), MC6809_CC_N);
    EXPECT_EQ(peek(RESULT + 3) & (MC6809_CC_N | MC6809_CC_Z), 0);
}

// SWI goes through the pointer at $602F: from a cold start it leads back
// to the prompt; a program's own handler is called and returns with RTI.
TEST_F(EntryTest, SwiGoesThroughThePointerAt602F) {
    EXPECT_EQ(uint16_t(peek(0x602F) << 8 | peek(0x6030)), sym("SWIMON"));
    run(
        "        LDA     #$77\n"
        "        STA     RESULT\n"
        "        SWI\n"
        "        LDA     #$66            ; never: SWI went to the prompt\n"
        "        STA     RESULT\n"
        "        RTS\n");
    EXPECT_EQ(peek(RESULT), 0x77);
    run(
        "        LDD     #HANDLER\n"
        "        STD     $602F\n"
        "        LDA     #1\n"
        "        SWI\n"
        "        STA     RESULT+1\n"
        "        RTS\n"
        "HANDLER INC     1,S             ; the A the program gets back\n"
        "        LDA     #$5A\n"
        "        STA     RESULT+2\n"
        "        RTI\n");
    EXPECT_EQ(peek(RESULT + 1), 2);
    EXPECT_EQ(peek(RESULT + 2), 0x5A);
}

// PUTC $0E: the codes $20-$3F and $60-$7F draw the 2 x 3 mosaics (bits 0
// and 1 the top band's halves, 2 and 3 the middle's, 4 and 6 the
// bottom's; bands of 3, 2 and 3 lines), $40-$5F stay letters; $0F goes
// back to characters, and the prompt leaves mosaics on its own.
TEST_F(EntryTest, PutcSemigraphicModeDrawsMosaics) {
    run(
        "        LDB     #$0C\n"
        "        JSR     PUTC\n"
        "        LDX     #CODES\n"
        "LOOP    LDB     ,X+\n"
        "        BEQ     DONE\n"
        "        JSR     PUTC\n"
        "        BRA     LOOP\n"
        "DONE    LDA     STATUS\n"
        "        STA     RESULT\n"
        "        LDB     #$0E            ; left on for the prompt to undo\n"
        "        JSR     PUTC\n"
        "        LDB     #$1F            ; and the cursor far below\n"
        "        JSR     PUTC\n"
        "        LDB     #$50\n"
        "        JSR     PUTC\n"
        "        LDB     #$40\n"
        "        JSR     PUTC\n"
        "        RTS\n"
        "CODES   FCB     $0E,$21,$2A,$50,$70,$7F,$60,$0F,$21,0\n");
    const uint8_t *form = to7_mem.ram[0] + 8192;
    auto cell = [&](int col) {
        std::vector<uint8_t> lines;
        for (int k = 0; k < 8; k++) lines.push_back(form[k * 40 + col]);
        return lines;
    };
    const uint8_t F = 0xF0, R = 0x0F, B = 0xFF, O = 0x00;
    EXPECT_EQ(cell(0), (std::vector<uint8_t>{ F, F, F, O, O, O, O, O })) << "$21: top left";
    EXPECT_EQ(cell(1), (std::vector<uint8_t>{ R, R, R, R, R, O, O, O })) << "$2A: top and middle right";
    EXPECT_EQ(cell(3), (std::vector<uint8_t>{ O, O, O, O, O, B, B, B })) << "$70: both bottom halves";
    EXPECT_EQ(cell(4), (std::vector<uint8_t>{ B, B, B, B, B, B, B, B })) << "$7F: the whole cell";
    EXPECT_EQ(cell(5), (std::vector<uint8_t>{ O, O, O, O, O, R, R, R })) << "$60: bottom right";
    EXPECT_EQ(screen_row(0).substr(2, 1), "P") << "a letter among mosaics";
    EXPECT_EQ(screen_row(0).substr(6), "!") << "characters again after $0F";
    EXPECT_EQ(peek(RESULT) & 0x80, 0);
    EXPECT_TRUE(wait_prompt()) << "the prompt is drawn as text";
}

// LOADM"",,R reads the file through its end block: the program it runs
// reads on through K7CO and finds the next file's header, not the end
// block of its own.
TEST_F(EntryTest, LoadmLeavesTheTapeAtTheNextFile) {
    AsmResult reader = asm6809_assemble(std::string(MONITOR_NAMES) +
        "        ORG     $8000\n"
        "START   LDA     #$01\n"
        "        STA     K7OPC\n"
        "        JSR     K7CO\n"
        "        LDA     #$02\n"
        "        STA     K7OPC\n"
        "SYNC    JSR     K7CO\n"
        "        BCS     FAIL\n"
        "        CMPB    #$3C\n"
        "        BNE     SYNC\n"
        "        LDX     #RESULT\n"
        "        LDY     #10             ; type, length, 8 name bytes\n"
        "READ    JSR     K7CO\n"
        "        BCS     FAIL\n"
        "        STB     ,X+\n"
        "        LEAY    -1,Y\n"
        "        BNE     READ\n"
        "FAIL    RTS\n"
        "        END     START\n");
    ASSERT_TRUE(reader.ok) << (reader.errors.empty() ? "" : reader.errors.front());
    K7Segment segment;
    segment.address = reader.origin;
    segment.bytes = reader.bytes;
    K7File first, second;
    first.name = "READER";
    first.ext = "BIN";
    std::string error;
    ASSERT_TRUE(k7_machine_code({ segment }, uint32_t(reader.entry), first.data, error)) << error;
    second.name = "SECOND";
    second.type = K7_TYPE_DATA;
    second.data = { 1, 2, 3 };
    std::vector<uint8_t> tape;
    ASSERT_TRUE(k7_append_file(tape, first, error)) << error;
    ASSERT_TRUE(k7_append_file(tape, second, error)) << error;
    TempDir dir;
    dir.write("two.k7", tape);
    ASSERT_TRUE(to7_cassette_load(dir.file("two.k7").c_str())) << to7_error_text;
    type_text("LOADM\"\",,R\n");
    ASSERT_TRUE(wait_prompt()) << screen_text();
    EXPECT_EQ(peek(RESULT), 0x00) << "a header block, not the end block ($FF)";
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(to7_ram_at(RESULT + 2)), 8), "SECOND  ");
}

TEST_F(EntryTest, FixedBytesSayTo770) {
    EXPECT_EQ(peek(0xFFF0), 1);                       // the model: TO7/70
    EXPECT_GT(int8_t(peek(0xFFF2)), 0);               // positive: a TO, not an MO
    for (int32_t entry = 0xE800; entry <= 0xE833; entry += 3) EXPECT_EQ(peek(entry), 0x7E) << std::hex << entry;
}

// A cartridge with the documented header starts by itself: through its
// cold-start address at power-on, through its warm-start address after a
// processor reset; one whose checksum is wrong leaves the monitor up.
TEST_F(EntryTest, CartridgeWithAValidHeaderStartsColdThenWarm) {
    auto cartridge = [](bool good) {
        std::vector<uint8_t> image(4096, 0);
        image[0] = 0x20;
        const char name[] = "TEST\x04";
        for (int i = 0; i < 5; i++) image[size_t(1 + i)] = uint8_t(name[i]);
        uint8_t sum = 0x55;
        for (int i = 0; i < 0x1A; i++) sum = uint8_t(sum + image[size_t(i)]);
        image[0x1A] = uint8_t(good ? sum : sum + 1);
        image[0x1C] = 0x00, image[0x1D] = 0x30;     // warm start
        image[0x1E] = 0x00, image[0x1F] = 0x22;     // cold start
        AsmResult code = asm6809_assemble(
            "        ORG     $22\n"
            "COLD    LDA     #$C0\n"
            "        STA     $9000\n"
            "C1      BRA     C1\n"
            "        ORG     $30\n"
            "WARM    LDA     #$3A\n"
            "        STA     $9001\n"
            "W1      BRA     W1\n");
        EXPECT_TRUE(code.ok);
        for (size_t i = 0; i < code.bytes.size(); i++)
            if (code.emitted[i]) image[code.origin + i] = code.bytes[i];
        return image;
    };
    TempDir dir;
    for (bool good : { true, false }) {
        SCOPED_TRACE(good ? "good header" : "bad checksum");
        dir.write("cart.rom", cartridge(good));
        ASSERT_TRUE(to7_load_cartridge(dir.file("cart.rom").c_str())) << to7_error_text;
        poke(0x9000, 0);
        poke(0x9001, 0);
        to7_cold_reset();
        run_frames(20);
        EXPECT_EQ(peek(0x9000), good ? 0xC0 : 0);
        to7_soft_reset();
        run_frames(20);
        EXPECT_EQ(peek(0x9001), good ? 0x3A : 0);
        if (!good) {
            EXPECT_TRUE(wait_prompt());
        }
    }
    // Out again, so that the other tests see no cartridge.
    std::free(to7_mem.cart[0]);
    to7_mem.cart[0] = nullptr;
    to7_mem.cart_pages = 0;
    to7_cold_reset();
}

}  // namespace
