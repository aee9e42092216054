// Keyboard and command line: every printable key of the key table echoes
// its character (SHIFT-toggled keys and the machine's conversion of
// shifted symbols included), the line editor's keys, and the commands'
// answers, all typed through to7_key_event.
#include "tests/rom/rom_fixture.h"

namespace {

class RomKeyboardTest : public RomTest {
protected:
    char char_at(int row, int col) const {
        std::string text = screen_row(row);
        return col < int(text.size()) ? text[size_t(col)] : ' ';
    }
    // The character the last key put on the prompt line, then the line
    // cleared again with RAZ.
    char echo_of(int key, bool shift) {
        if (shift) to7_key_event(KEY_SHIFT_L, 1);
        type_key(key);
        if (shift) to7_key_event(KEY_SHIFT_L, 0);
        run_frames(3);
        char c = cursor_col() == 3 ? char_at(cursor_row(), 2) : '\0';
        type_key(KEY_RAZ);
        return c;
    }
};

struct EchoCase { int key; bool shift; char expected; const char *what; };

TEST_F(RomKeyboardTest, EveryPrintableKeyEchoesItsCharacter) {
    std::vector<EchoCase> cases;
    for (char c = 'A'; c <= 'Z'; c++) cases.push_back({ 40 + (c - 'A'), false, c, "letter" });
    for (char c : std::string("1234567890-+/*,.@!\"#$%&'()=;?:<>^"))
        cases.push_back({ key_for_char(c), false, c, "symbol key" });
    for (const EchoCase &t : cases) {
        SCOPED_TRACE(std::string(t.what) + " '" + t.expected + "' key " + std::to_string(t.key));
        EXPECT_EQ(echo_of(t.key, false), t.expected);
    }
    EXPECT_EQ(echo_of(66, false), ' ');
}

// SHIFT held: the machine's conversion at 0xF1F2 turns shifted digits and
// symbols into their upper symbols; what it leaves alone the ROM handles
// (every letter changes case, A too: the key table's grave accent, which is
// A with SHIFT toggled, types the small a); a SHIFT-toggled key pressed
// with SHIFT held comes out unshifted.
TEST_F(RomKeyboardTest, ShiftedKeysGoThroughTheConversion) {
    const EchoCase cases[] = {
        { 0, true, '&', "1" },   { 1, true, '#', "2" },   { 2, true, '"', "3" },
        { 3, true, '\'', "4" },  { 4, true, '(', "5" },   { 5, true, '-', "6" },
        { 6, true, ' ', "7" },   { 7, true, '!', "8" },   { 8, true, '^', "9" },
        { 9, true, '@', "0" },   { 11, true, '=', "+" },  { 14, true, '$', "*" },
        { 15, true, '?', "," },  { 22, true, ')', "%" },  { 29, true, '.', ";" },
        { 31, true, '/', ":" },  { 32, true, '>', "<" },  { 41, true, 'b', "B" },
        { 40, true, 'a', "A" },  { 65, true, 'z', "Z" },  { 27, false, 'a', "the grave key" },  { 18, true, '8', "! with SHIFT held" },
        { 21, true, '*', "$ with SHIFT held" },
    };
    for (const EchoCase &t : cases) {
        SCOPED_TRACE(std::string("SHIFT + ") + t.what);
        EXPECT_EQ(echo_of(t.key, t.shift), t.expected);
    }
}

TEST_F(RomKeyboardTest, CapsLockTogglesLetterCase) {
    type_key(KEY_CAPSLOCK);
    EXPECT_EQ(echo_of(key_for_char('Q'), false), 'q');
    EXPECT_EQ(echo_of(key_for_char('Q'), true), 'Q');
    EXPECT_EQ(echo_of(key_for_char('5'), false), '5');
    type_key(KEY_CAPSLOCK);
    EXPECT_EQ(echo_of(key_for_char('Q'), false), 'Q');
}

// A key is taken when two scans in a row see it, repeats after half a
// second held, and then every fourth frame.
TEST_F(RomKeyboardTest, KeysAreDebouncedAndRepeat) {
    struct Case { int frames_down; int min_chars; int max_chars; };
    const Case cases[] = {
        { 1, 0, 0 },      // seen by one scan only: a bounce
        { 3, 1, 1 },
        { 20, 1, 1 },     // held, but not yet repeating
        { 50, 5, 8 },     // 0.5 s delay, then a repeat every 4 frames
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.frames_down);
        to7_key_event(key_for_char('A'), 1);
        run_frames(t.frames_down);
        to7_key_event(key_for_char('A'), 0);
        run_frames(5);
        int typed = cursor_col() - 2;
        EXPECT_GE(typed, t.min_chars);
        EXPECT_LE(typed, t.max_chars);
        type_key(KEY_RAZ);
    }
}

// The scan selects the rows in the system PIA's port B and leaves its
// upper bits, the RAM bank a program put at 0xA000, as they were: every
// bank stays through frames of scanning, and the keys still type.
TEST_F(RomKeyboardTest, TheScanKeepsTheBankAProgramChose) {
    struct Bank { uint8_t code; int bank; };
    for (const Bank &b : { Bank{ 0xE8, 3 }, { 0x18, 4 }, { 0x98, 5 }, { 0x58, 6 }, { 0xD8, 7 }, { 0xF0, 2 } }) {
        SCOPED_TRACE(b.bank);
        to7_bus()->write_byte(0xE7C9, b.code | 7);
        EXPECT_EQ(echo_of(key_for_char('K'), false), 'K');
        run_frames(10);
        EXPECT_EQ(to7_bank_at(0xA000), b.bank);
    }
}

struct EditCase { const char *what; std::vector<int> keys; const char *line; int col; };

TEST_F(RomKeyboardTest, LineEditorKeys) {
    auto k = [](char c) { return key_for_char(c); };
    std::vector<int> forty(40, k('A'));
    const EditCase cases[] = {
        { "DELETE removes the character under the cursor",
          { k('A'), k('B'), k('C'), KEY_LEFT, KEY_LEFT, KEY_DELETE }, "> AC", 3 },
        { "INSERT opens a blank", { k('A'), k('B'), k('C'), KEY_LEFT, KEY_LEFT, KEY_INSERT }, "> A BC", 3 },
        { "typing overwrites", { k('A'), k('B'), k('C'), KEY_LEFT, k('X') }, "> ABX", 5 },
        { "RAZ clears the line", { k('A'), k('B'), k('C'), KEY_RAZ, k('D') }, "> D", 3 },
        { "TOP goes to the start", { k('A'), k('B'), k('C'), KEY_TOP, k('Z') }, "> ZBC", 3 },
        { "LEFT stops at the start", { k('A'), k('B'), KEY_LEFT, KEY_LEFT, KEY_LEFT, k('C') }, "> CB", 3 },
        { "RIGHT stops at the end", { k('A'), k('B'), KEY_RIGHT, k('C') }, "> ABC", 5 },
        { "DELETE at the end does nothing", { k('A'), k('B'), KEY_DELETE }, "> AB", 4 },
        { "STOP and ACCENT leave the line as it is", { k('A'), KEY_STOP, KEY_ACCENT, k('B') }, "> AB", 4 },
        { "a full line takes no more", forty, "> AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 39 },
    };
    for (const EditCase &t : cases) {
        SCOPED_TRACE(t.what);
        int row = cursor_row();
        for (int key : t.keys) type_key(key);
        EXPECT_EQ(screen_row(row), t.line);
        EXPECT_EQ(cursor_row(), row);
        EXPECT_EQ(cursor_col(), t.col);
        type_key(KEY_RAZ);
        EXPECT_EQ(screen_row(row), ">");
    }
}

TEST_F(RomKeyboardTest, ReturnAndCntBothEndALine) {
    for (int key : { KEY_RETURN, KEY_CNT }) {
        SCOPED_TRACE(key);
        int row = cursor_row();
        type_text("FOO");
        type_key(key);
        run_frames(5);
        EXPECT_EQ(screen_row(row + 1), "Unknown command, type HELP");
        EXPECT_EQ(screen_row(row + 2), ">");
        EXPECT_EQ(cursor_row(), row + 2);
    }
}

struct CommandCase { const char *line; const char *answer; };

TEST_F(RomKeyboardTest, CommandsAnswer) {
    const CommandCase cases[] = {
        { "HELP", "DUMP addr" },
        { "FOO", "Unknown command, type HELP" },
        { "LOADMX", "Unknown command, type HELP" },
        { "DIR", "No disk support in this ROM" },
        { "LOADM\"0:GAME\",,R", "No disk support in this ROM" },
        { "RUN\"1:GAME\"", "No disk support in this ROM" },
        { "LOADM\"TOOLONGNAME\"", "Bad file name" },
        { "LOADM\"GAME\",5", "Syntax error" },
        { "LOADM\"GAME\" X", "Syntax error" },
        { "LOADM GAME", "Syntax error" },
        { "HELP ME", "Syntax error" },
        { "GO", "Syntax error" },
        { "DUMP 12345", "Syntax error" },
        { "DUMP E800", "E800: 7E" },                       // the entry table: JMPs
        { "LOADM\"GAME", "No tape in the recorder" },
        { "RUN\"CASS:\"", "No tape in the recorder" },
    };
    for (const CommandCase &t : cases) {
        SCOPED_TRACE(t.line);
        std::string out = run_command(t.line);
        EXPECT_NE(out.find(t.answer), std::string::npos) << out;
    }
}

TEST_F(RomKeyboardTest, DumpGoesOnWhereItStopped) {
    run_command("DUMP $FFF0");
    std::string out = run_command("DUMP");
    EXPECT_NE(out.find("\n0030:"), std::string::npos) << out;   // 8 lines later, wrapped past $FFFF
}

TEST_F(RomKeyboardTest, ClsClearsTheScreen) {
    run_command("CLS");
    EXPECT_EQ(screen_row(0), ">");
    EXPECT_EQ(cursor_row(), 0);
    for (int row = 1; row < 25; row++) EXPECT_EQ(screen_row(row), "") << row;
}

TEST_F(RomKeyboardTest, BeepSoundsTheBuzzer) {
    type_text("BEEP\n");
    int loudest = 0;
    for (int i = 0; i < 20; i++) {
        to7_run_frame();
        loudest = std::max(loudest, int(to7_sound_index));
        to7_sound_index = 0;
    }
    EXPECT_GE(loudest, 400) << "a 1 kHz tone changes the level through most of a frame";
}

}  // namespace
