// The free BASIC's machine statements, typed at its prompt: the text
// screen (LOCATE, COLOR, SCREEN, ATTRB), the graphics (PSET, LINE, BOX,
// BOXF, POINT) checked on the picture's pixels and colour bytes and on
// the monitor's variables, PLAY on the sound buffer, and the sticks, the
// light pen through STICK, STRIG, PTRIG and INPEN.
#include "tests/basic/basic_fixture.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

class BasicMachine : public BasicTest {
protected:
    void TearDown() override { to7_release_all_inputs(); }
    // The picture's form bit and colour byte at a pixel.
    bool pixel(int x, int y) const {
        return (to7_mem.ram[0][8192 + y * 40 + x / 8] & (0x80 >> (x & 7))) != 0;
    }
    uint8_t colour_byte(int x, int y) const { return to7_mem.ram[0][y * 40 + x / 8]; }
    // The colour 0-15 a pixel shows, as the monitor's GETP reads it.
    int colour_at(int x, int y) const {
        uint8_t c = colour_byte(x, y);
        if (pixel(x, y)) return (c >> 3 & 7) | (c & 0x40 ? 0 : 8);
        return (c & 7) | (c & 0x80 ? 0 : 8);
    }
    int16_t mon16(const char *name) const { return int16_t(peek16(sym(name))); }
    // Runs a direct command and gives its first printed row.
    std::string first_row(const std::string &line) {
        std::string out = run(line);
        return out.substr(0, out.find('\n'));
    }
    // The buzzer's level over the frames a command takes, one entry per
    // sample of 1/22050 s, from the ENT that starts it to its prompt.
    std::vector<uint8_t> sound_of(const std::string &line, int seconds) {
        type_line("CLS");
        EXPECT_TRUE(wait_ready());
        prompts_seen_ = peek(bsym("READYN"));
        type_text(line + "\n");
        std::vector<uint8_t> samples;
        for (int frame = 0; frame < seconds * 50; frame++) {
            to7_run_frame();
            for (int i = to7_sound_index; i < TO7_SOUND_FRAME_SAMPLES; i++)
                to7_sound_buffer[i] = uint8_t(to7_sound_level);
            samples.insert(samples.end(), to7_sound_buffer, to7_sound_buffer + TO7_SOUND_FRAME_SAMPLES);
            to7_sound_index = 0;
            if (peek(bsym("WAITLN")) != 0 && peek(bsym("READYN")) != prompts_seen_) break;
        }
        return samples;
    }
    uint8_t prompts_seen_ = 0;
};

// The notes in a run of samples: runs of level changes a steady half
// period apart, a new one where the level rests for more than `gap`
// samples or the half period moves by more than a third (the timer
// interrupt stretches one half period a frame by a quarter); runs of a
// few edges (a key's click) left out. Each note: its
// first edge, last edge and mean half period.
struct Note { size_t first, last; double half; };
std::vector<Note> notes_in(const std::vector<uint8_t> &samples, size_t gap) {
    std::vector<size_t> edges;
    for (size_t i = 1; i < samples.size(); i++)
        if (samples[i] != samples[i - 1]) edges.push_back(i);
    std::vector<std::vector<size_t>> runs;
    for (size_t i = 0; i < edges.size(); i++) {
        bool same = false;
        if (!runs.empty() && i > 0) {
            const std::vector<size_t> &r = runs.back();
            double d = double(edges[i] - edges[i - 1]);
            double mean = r.size() > 1 ? double(r.back() - r.front()) / double(r.size() - 1) : d;
            same = edges[i] - edges[i - 1] <= gap && d < mean * 1.35 && d > mean * 0.7;
        }
        if (!same) runs.emplace_back();
        runs.back().push_back(edges[i]);
    }
    std::vector<Note> notes;
    for (const auto &r : runs) {
        if (r.size() < 10) continue;
        Note n{ r.front(), r.back(), double(r.back() - r.front()) / double(r.size() - 1) };
        // The interrupt's stretch splits a high note: one note again
        // where the pieces' half periods agree and nothing rests between.
        if (!notes.empty() && n.first - notes.back().last < 3 * size_t(n.half) &&
            std::abs(n.half - notes.back().half) < n.half * 0.1) {
            Note &m = notes.back();
            m.half = (m.half * double(m.last - m.first) + n.half * double(n.last - n.first)) / double(n.last - m.first);
            m.last = n.last;
        } else {
            notes.push_back(n);
        }
    }
    return notes;
}

}  // namespace

TEST_F(BasicMachine, LocatePlacesTheCursorAndCsrlinPosReadIt) {
    enter({ "CLS:LOCATE 12,7:PRINT \"HERE\";:A=CSRLIN:B=POS(0):LOCATE 0,20:PRINT A;B" });
    EXPECT_EQ(row(7).substr(12), "HERE") << screen();
    EXPECT_EQ(row(20), " 7  16") << screen();
    // Either place may be left out; a row past the screen is error 5.
    enter({ "CLS:LOCATE 5,3:LOCATE ,9:PRINT \"A\";:LOCATE 30:PRINT \"B\"" });
    EXPECT_EQ(row(9), "     A" + std::string(24, ' ') + "B") << screen();
    EXPECT_EQ(run("LOCATE 0,25"), "Illegal function call\n");
    EXPECT_EQ(run("LOCATE 40,0"), "Illegal function call\n");
}

TEST_F(BasicMachine, ColorSetsInkAndPaperOfWhatIsPrinted) {
    struct Case { const char *command; int ink, paper; };
    const Case cases[] = {
        { "COLOR 2,6", 2, 6 },
        { "COLOR 2,6:COLOR 1", 1, 6 },      // the paper kept
        { "COLOR 2,6:COLOR ,0", 2, 0 },     // the ink kept
        { "COLOR 9,14", 9, 14 },            // the TO7/70's pastels
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        enter({ std::string("CLS:") + c.command + ":LOCATE 0,10:PRINT \"W\";:COLOR 7,4" });
        // The W's cell: its first column has ink pixels and paper pixels.
        int ink = -1, paper = -1;
        for (int y = 80; y < 88; y++)
            for (int x = 0; x < 8; x++) (pixel(x, y) ? ink : paper) = colour_at(x, y);
        EXPECT_EQ(ink, c.ink);
        EXPECT_EQ(paper, c.paper);
    }
    EXPECT_EQ(run("COLOR 16"), "Illegal function call\n");
}

TEST_F(BasicMachine, ScreenColoursTheWholeScreenAndTheBorder) {
    enter({ "PRINT \"KEEP\"", "SCREEN 3,1,2" });
    // Every cell takes yellow on red, text kept; the border is green.
    std::vector<int> bad;
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 13)
            if (colour_at(x, y) != (pixel(x, y) ? 3 : 1)) bad.push_back(y * 320 + x);
    EXPECT_TRUE(bad.empty()) << bad.size() << " pixels, the first at " << bad.front();
    EXPECT_NE(screen().find("KEEP"), std::string::npos) << screen();
    EXPECT_EQ(to7_mc6846.port >> 4 & 7, 2);      // R, V, B: green
    EXPECT_EQ(to7_mc6846.port & 1, 1);           // the form plane mapped again
}

TEST_F(BasicMachine, ScreenFunctionReadsTheCharacterInACell) {
    enter({ "CLS:LOCATE 3,4:PRINT \"Q\";:LOCATE 0,12:PRINT SCREEN(3,4);SCREEN(4,4)" });
    EXPECT_EQ(row(12), " 81  32") << screen();
}

TEST_F(BasicMachine, AttrbAndConsoleTakeTheirArguments) {
    // The monitor keeps no text window, so CONSOLE only has to leave a
    // program running on; ATTRB's drawing has its own test below.
    EXPECT_EQ(run("ATTRB 1,1:ATTRB 0,0:CONSOLE 0,24:PRINT \"ON\""), "ON\n");
    EXPECT_EQ(run("ATTRB 2,0"), "Illegal function call\n");
}

// ATTRB 1,1 prints at twice the width and height: the glyph's pixels
// become 2 x 2 blocks over two cells of the cursor's row and two of the
// row above; ATTRB 0,0 prints the next character at its normal size, beside.
TEST_F(BasicMachine, AttrbPrintsDoubleSizeCharacters) {
    enter({ "CLS:LOCATE 3,10:ATTRB 1,1:PRINT \"H\";:ATTRB 0,0:PRINT \"I\"" });
    const uint8_t *font = to7_mem.rom + (sym("FONT") - 0xE000);
    auto glyph = [&](char c, int x, int y) { return (font[(c - 0x20) * 8 + y] & (0x80 >> x)) != 0; };
    std::vector<int> bad;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            if (pixel(24 + x, 72 + y) != glyph('H', x / 2, y / 2)) bad.push_back(y * 16 + x);
    EXPECT_TRUE(bad.empty()) << bad.size() << " pixels of the H, the first at " << bad.front();
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(pixel(40 + x, 80 + y), glyph('I', x, y)) << x << "," << y;
    for (int y = 72; y < 80; y++)
        for (int x = 40; x < 48; x++) EXPECT_FALSE(pixel(x, y)) << "above the I: " << x << "," << y;
}

TEST_F(BasicMachine, PsetAndPointDrawAndReadColours) {
    // (A colour byte serves 8 pixels: the points lie in bytes apart.)
    enter({ "CLS:COLOR 7,4:PSET(10,150),2:PSET(20,150):PSET(300,199),9" });
    EXPECT_TRUE(pixel(10, 150));
    EXPECT_EQ(colour_at(10, 150), 2);
    EXPECT_EQ(colour_at(20, 150), 7);    // without a colour: COLOR's ink
    EXPECT_EQ(colour_at(300, 199), 9);
    enter({ "LOCATE 0,12:PRINT POINT(10,150);POINT(20,150);POINT(11,150);POINT(300,199);POINT(320,0)" });
    EXPECT_EQ(row(12), " 2  7  4  9 -1") << screen();
    // PLOT's variables hold the last point and its colour.
    EXPECT_EQ(mon16("PLOTX"), 300);
    EXPECT_EQ(mon16("PLOTY"), 199);
    EXPECT_EQ(int8_t(peek(sym("FORME"))), 9);
    EXPECT_EQ(peek(sym("CHDRAW")), 0);
    // A negative colour draws the paper: the pixel is cleared.
    enter({ "PSET(10,150),-3" });
    EXPECT_FALSE(pixel(10, 150));
    EXPECT_EQ(colour_at(10, 150), 2);
    EXPECT_EQ(run("PSET(1,1),16"), "Illegal function call\n");
    EXPECT_EQ(run("PSET(1,1),-9"), "Illegal function call\n");
}

TEST_F(BasicMachine, LineDrawsFromItsFirstPointOrTheLastOne) {
    enter({ "CLS:LINE(20,30)-(60,40),1:LINE-(60,90),5" });
    // Both ends and a point between of each line, in its colour.
    for (auto [x, y, c] : { std::tuple{ 20, 30, 1 }, { 40, 35, 1 }, { 60, 40, 5 }, { 60, 65, 5 }, { 60, 90, 5 } }) {
        EXPECT_TRUE(pixel(x, y)) << x << "," << y;
        EXPECT_EQ(colour_at(x, y), c) << x << "," << y;
    }
    int set = 0;
    for (int y = 24; y < 200; y++)       // below the prompt's rows
        for (int x = 0; x < 320; x++) set += pixel(x, y);
    EXPECT_EQ(set, 41 + 50);             // one pixel a column, then a row
    EXPECT_EQ(mon16("PLOTX"), 60);
    EXPECT_EQ(mon16("PLOTY"), 90);
}

TEST_F(BasicMachine, BoxOutlinesAndBoxfFills) {
    enter({ "CLS:BOX(10,10)-(30,20),3" });
    for (int y = 0; y < 40; y++)        // right of "Ok" and the prompt's cursor
        for (int x = 16; x < 40; x++) {
            bool edge = (x >= 10 && x <= 30 && (y == 10 || y == 20)) || (y >= 10 && y <= 20 && (x == 10 || x == 30));
            EXPECT_EQ(pixel(x, y), edge) << x << "," << y;
        }
    // BOXF from the bottom corner up; a negative colour then clears a part.
    enter({ "CLS:BOXF(50,60)-(40,45),6:BOXF(44,50)-(46,52),-1" });
    for (int y = 40; y < 70; y++)
        for (int x = 35; x < 60; x++) {
            bool in = x >= 40 && x <= 50 && y >= 45 && y <= 60;
            bool hole = x >= 44 && x <= 46 && y >= 50 && y <= 52;
            EXPECT_EQ(pixel(x, y), in && !hole) << x << "," << y;
        }
    EXPECT_EQ(colour_at(40, 45), 6);
    EXPECT_EQ(colour_at(45, 51), 0);     // paper 0: black
    EXPECT_EQ(mon16("PLOTX"), 46);
    EXPECT_EQ(mon16("PLOTY"), 52);
}

// A row is drawn a picture byte at a time where it covers whole bytes:
// the picture must be the one PSET point by point leaves, form and
// colour bytes alike, pastel ink and paper.
TEST_F(BasicMachine, BoxfRowsEqualTheirPointsDrawnOneByOne) {
    auto picture = [this] {
        std::vector<uint8_t> bytes;
        for (int y = 96; y < 112; y++)
            for (int b = 0; b < 40; b++) bytes.insert(bytes.end(), { colour_byte(b * 8, y), uint8_t(pixel(b * 8, y)) });
        for (int y = 96; y < 112; y++)
            for (int x = 0; x < 320; x++) bytes.push_back(uint8_t(pixel(x, y)));
        return bytes;
    };
    enter({ "CLS:BOXF(3,100)-(316,104),9:BOXF(300,103)-(20,101),-5:LINE(319,106)-(0,106),2" });
    std::vector<uint8_t> rows = picture();
    enter({
        "NEW",
        "10 CLS:FOR Y=100 TO 104:FOR X=3 TO 316:PSET(X,Y),9:NEXT X,Y",
        "20 FOR Y=101 TO 103:FOR X=20 TO 300:PSET(X,Y),-5:NEXT X,Y",
        "30 FOR X=0 TO 319:PSET(X,106),2:NEXT",
    });
    type_line("RUN");
    ASSERT_TRUE(wait_ready(120)) << screen();
    EXPECT_EQ(picture(), rows);
    EXPECT_EQ(mon16("PLOTX"), 319);
    EXPECT_EQ(mon16("PLOTY"), 106);
}

TEST_F(BasicMachine, AStringColourDrawsCharactersInCells) {
    enter({ "CLS:PSET(5,3),\"*\":LINE(0,10)-(3,10),\"#\":BOX(10,12)-(12,14),\"+\":LOCATE 0,20:PRINT \"X\"" });
    EXPECT_EQ(row(3), "     *") << screen();
    EXPECT_EQ(row(10), "####") << screen();
    EXPECT_EQ(row(12), "          +++") << screen();
    EXPECT_EQ(row(13), "          + +") << screen();
    EXPECT_EQ(row(14), "          +++") << screen();
    EXPECT_EQ(row(20), "X") << screen();
    EXPECT_EQ(peek(sym("CHDRAW")), '+');
}

// PLAY through NOTE: each note's pitch and length on the buzzer, timed
// in emulated cycles, so the same tune always takes the same samples.
TEST_F(BasicMachine, PlayPlaysNotesOfTheirPitchAndLength) {
    // T5 L24: 24 x 5 x 4 ms = 480 ms a note; a rest between two. (The
    // first rest lets the ENT typed finish before the first note.)
    std::vector<uint8_t> s = sound_of("PLAY \"T5L24PO2DOLAPO3LA#\"", 6);
    std::vector<Note> notes = notes_in(s, 441);
    ASSERT_EQ(notes.size(), 3u);
    const double hz[] = { 261.63, 440.0, 932.33 };
    for (size_t n = 0; n < 3; n++) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(notes[n].half, 22050.0 / hz[n] / 2, 22050.0 / hz[n] / 2 * 0.05);
        EXPECT_NEAR(double(notes[n].last - notes[n].first), 0.48 * 22050, 0.48 * 22050 * 0.05);
    }
    EXPECT_NEAR(double(notes[2].first - notes[1].last), 0.48 * 22050, 0.48 * 22050 * 0.1);
    EXPECT_EQ(peek16(sym("OCTAVE")), 4);
    EXPECT_EQ(peek16(sym("DUREE")), 24);
    EXPECT_EQ(peek16(sym("TEMPO")), 5);
}

TEST_F(BasicMachine, PlayLengthTempoAndFlatsChangeTheNotes) {
    // L12 T10 is the same length as L24 T5; REb is DO#; SIb = LA#, in
    // O1 the octave of the A at 220 Hz.
    std::vector<uint8_t> s = sound_of("PLAY \"L12T10PRE\"+CHR$(98)+\"A5O1SI\"+CHR$(98)", 6);
    std::vector<Note> notes = notes_in(s, 441);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NEAR(notes[0].half, 22050.0 / 277.18 / 2, 22050.0 / 277.18 / 2 * 0.05);
    EXPECT_NEAR(notes[1].half, 22050.0 / 233.08 / 2, 22050.0 / 233.08 / 2 * 0.05);
    for (const Note &n : notes) EXPECT_NEAR(double(n.last - n.first), 0.48 * 22050, 0.48 * 22050 * 0.05);
    EXPECT_EQ(peek(sym("TIMBRE")), 5);
}

TEST_F(BasicMachine, PlayRefusesWhatItCannotRead) {
    for (const char *bad : { "PLAY \"DX\"", "PLAY \"O6\"", "PLAY \"L0\"", "PLAY \"L97\"", "PLAY \"T\"", "PLAY \"Z\"" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(bad), "Illegal function call\n");
    }
    EXPECT_EQ(run("PLAY 1"), "Type mismatch\n");
}

TEST_F(BasicMachine, SticksAndFireButtons) {
    enum { UP = 76, DOWN = 77, LEFT = 78, RIGHT = 79, FIRE = 80 };
    struct Case { std::vector<int> keys; const char *out; };
    const Case cases[] = {
        { {}, " 0  0" },
        { { UP }, " 1  0" },
        { { RIGHT }, " 3  0" },
        { { DOWN, FIRE }, " 5 -1" },
        { { LEFT }, " 7  0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.out);
        to7_release_all_inputs();
        for (int k : c.keys) to7_key_event(k, 1);
        EXPECT_EQ(first_row("PRINT STICK(0);STRIG(0)"), c.out);
    }
    // The diagonals, with the lines of the game port set as a stick
    // holds them (active low: up, down, left, right in bits 0-3).
    struct Lines { uint8_t lines; const char *out; };
    for (const Lines &l : { Lines{ 0x06, " 2" }, { 0x05, " 4" }, { 0x09, " 6" }, { 0x0A, " 8" }, { 0x0C, " 0" } }) {
        SCOPED_TRACE(l.out);
        to7_game_pia.in_a = 0xF0 | l.lines;
        EXPECT_EQ(first_row("PRINT STICK(0)"), l.out);
    }
    // Stick 1 on the port's high half.
    to7_game_pia.in_a = 0x5F;               // down and right
    EXPECT_EQ(first_row("PRINT STICK(1);STICK(0)"), " 4  0");
    to7_release_all_inputs();
    EXPECT_EQ(run("PRINT STICK(2)"), "Illegal function call\n");
}

TEST_F(BasicMachine, LightPenPositionAndSwitch) {
    to7_set_lightpen(123, 45, true);
    to7_set_lightpen_button(true);
    EXPECT_EQ(first_row("INPEN X,Y:PRINT X;Y;PTRIG"), " 123  45 -1");
    to7_set_lightpen(0, 0, false);
    to7_set_lightpen_button(false);
    EXPECT_EQ(first_row("INPEN X,Y:PRINT X;Y;PTRIG"), "-1 -1  0");
    EXPECT_EQ(run("INPEN A$,B"), "Type mismatch\n");
}

// Between two notes the STOP key breaks the tune (CONT goes on after the
// PLAY) and any other key waits for INKEY$.
TEST_F(BasicMachine, PlayListensToTheKeysBetweenNotes) {
    auto key = [this](uint8_t code) {     // into the monitor's key ring, as its interrupt puts keys
        uint8_t head = peek(sym("KHEAD"));
        poke(sym("KBUF") + head, code);
        poke(sym("KHEAD"), uint8_t((head + 1) % 8));
    };
    enter({ "NEW", "10 PLAY \"L96T2DODODODO\":PRINT \"AFTER\"" });
    type_line("RUN");
    run_frames(50);
    key(0x02);
    ASSERT_TRUE(wait_ready(30)) << screen();
    EXPECT_TRUE(screen_has("Break in 10")) << screen();
    EXPECT_EQ(run("CONT"), "AFTER\n");
    enter({ "NEW", "10 PLAY \"L48T2DODO\":PRINT \"<\";INKEY$;\">\"" });
    type_line("RUN");
    run_frames(10);
    key('Q');
    ASSERT_TRUE(wait_ready(30)) << screen();
    EXPECT_TRUE(screen_has("<Q>")) << screen();
}

// BANK n puts RAM bank n (2-7) at 0xA000-0xDFFF and it stays through the
// keyboard's scans; each bank keeps its own bytes. BANK 2, the start-up
// bank, is what AUTO.BAT files of the disks say first.
TEST_F(BasicMachine, BankPicksTheRamAtA000) {
    enter({
        "10 FOR B=2 TO 7:BANK B:POKE &HA000,B*10:NEXT",
        "20 FOR W=1 TO 200:NEXT",
        "30 FOR B=7 TO 2 STEP -1:BANK B:PRINT PEEK(&HA000);:NEXT:BANK 5",
    });
    EXPECT_EQ(run("RUN"), " 70  60  50  40  30  20\n");
    run_frames(20);
    EXPECT_EQ(to7_bank_at(0xA000), 5);
    EXPECT_EQ(run("BANK 1"), "Illegal function call\n");
    EXPECT_EQ(run("BANK 8"), "Illegal function call\n");
    enter({ "NEW", "10 BANK 2" });
    EXPECT_EQ(program_bytes()[4], 0xFF);
    EXPECT_EQ(program_bytes()[5], 0xBB);
    EXPECT_EQ(run("LIST"), "10 BANK 2\n");
}
