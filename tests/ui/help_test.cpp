// Help screen: scrolling and paging over a 30-line file, lines cut to the
// screen's 53 columns, CR LF endings, an empty file read again later, a
// missing file reported once, and only SELECT leaving; the shipped text
// fits the screen and names every main-menu item.
#include "ui_test_env.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "machine/to7.h"
#include "host/platform.h"
#include "ui/help.h"

namespace {

class HelpTest : public UiTest {
protected:
    static std::string padded(const std::string &text)
    {
        std::string line = text.substr(0, 53);
        line.resize(53, ' ');
        return line;
    }
    // Opens the help, presses the buttons, leaves with SELECT and returns
    // what the screen showed when SELECT was pressed.
    ShownScreen run(const std::vector<uint32_t> &presses)
    {
        for (uint32_t buttons : presses) script.tap(buttons);
        script.tap(PAD_SELECT);
        help_show();
        EXPECT_EQ(vtime_pending_events(), 0) << "help left before SELECT";
        return seen_at_last_press();
    }
    bool row_shows(const ShownScreen &screen, int row, const std::string &text)
    {
        return shows_text(screen, 0, 10 * row, padded(text).c_str(), 255, 255, 255);
    }
};

std::string numbered_lines(int count)
{
    std::string text;
    char line[32];
    for (int i = 0; i < count; i++) {
        snprintf(line, sizeof line, "line %02d\n", i);
        text += line;
    }
    return text;
}

struct ScrollStep {
    const char *name;
    uint32_t buttons;
    int count;
    int top;            // first line shown afterwards
};

// One run through a 30-line file; the view carries over from step to step.
const ScrollStep SCROLL_STEPS[] = {
    { "page down from 0",           PAD_RIGHT, 1, 24 },
    { "page down from 24 refused",  PAD_RIGHT, 1, 24 },
    { "page up from 24",            PAD_LEFT,  1, 0 },
    { "up at the top",              PAD_UP,    1, 0 },
    { "down stops at the last",     PAD_DOWN, 40, 29 },
    { "up one",                     PAD_UP,    1, 28 },
    { "page up from 28",            PAD_LEFT,  1, 4 },
    { "page up from 4",             PAD_LEFT,  1, 0 },
    { "Y, A, B do nothing",         PAD_Y,     1, 0 },
};

TEST_F(HelpTest, ScrollsAndPagesThroughThirtyLines)
{
    write_file("help.txt", numbered_lines(30));
    for (const ScrollStep &step : SCROLL_STEPS) {
        SCOPED_TRACE(step.name);
        std::vector<uint32_t> presses(step.count, step.buttons);
        if (step.buttons == PAD_Y) presses = { PAD_Y, PAD_A, PAD_B };
        ShownScreen screen = run(presses);
        char expected[32];
        snprintf(expected, sizeof expected, "line %02d", step.top);
        EXPECT_TRUE(row_shows(screen, 0, expected));
        // Rows past the last line are blank.
        int last_row = 29 - step.top;
        if (last_row + 1 < 24) {
            EXPECT_TRUE(row_shows(screen, last_row + 1, ""));
        }
    }
}

TEST_F(HelpTest, LongLineIsCutToTheScreenWidth)
{
    std::string long_line;
    for (int i = 0; i < 60; i++) long_line += static_cast<char>('A' + i % 26);
    write_file("help.txt", long_line + "\nnext\n");
    ShownScreen screen = run({});
    EXPECT_TRUE(row_shows(screen, 0, long_line.substr(0, 53)));
    EXPECT_TRUE(row_shows(screen, 1, "next"));
}

TEST_F(HelpTest, CrLfEndingsShowNoStrayCharacters)
{
    write_file("help.txt", "first\r\nsecond\r\n");
    ShownScreen screen = run({});
    EXPECT_TRUE(row_shows(screen, 0, "first"));
    EXPECT_TRUE(row_shows(screen, 1, "second"));
    EXPECT_TRUE(row_shows(screen, 2, ""));
}

TEST_F(HelpTest, EmptyFileIsReadAgainAtTheNextOpening)
{
    write_file("help.txt", "");
    ShownScreen screen = run({});
    for (int row = 0; row < 24; row++) EXPECT_TRUE(row_shows(screen, row, "")) << row;
    write_file("help.txt", "now there is text\n");
    EXPECT_TRUE(row_shows(run({}), 0, "now there is text"));
}

TEST_F(HelpTest, MissingFileIsReportedAndNotLookedForAgain)
{
    EXPECT_TRUE(row_shows(run({}), 0, "no help file found !"));
    write_file("help.txt", "too late\n");
    EXPECT_TRUE(row_shows(run({}), 0, "no help file found !"));
}

TEST_F(HelpTest, ViewIsKeptBetweenOpenings)
{
    write_file("help.txt", numbered_lines(30));
    run({ PAD_DOWN, PAD_DOWN, PAD_DOWN });
    write_file("help.txt", "changed\n");
    EXPECT_TRUE(row_shows(run({}), 0, "line 03")) << "the text is read once";
}

// Cut at 53 columns on screen, a longer line would lose its end; a tab
// would show as a stray glyph.
TEST(ShippedHelpTest, FitsTheScreenAndNamesEveryMainMenuItem)
{
    std::ifstream file(std::string(TO7_SOURCE_DIR) + "/assets/help.txt");
    ASSERT_TRUE(file.good());
    std::string text, line;
    int number = 0;
    while (std::getline(file, line)) {
        number++;
        EXPECT_LE(line.size(), 53u) << "line " << number << ": " << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number;
        text += line + "\n";
    }
    for (const char *item : { "Save Screenshot", "Volume", "Rewind K7", "Type Command", "Load Slot",
                              "Save Slot", "Delete Slot", "Help", "Load Disk 0", "Load Disk 1",
                              "Load K7", "Load State", "Insert Into", "Keyboard", "Settings", "Soft Reset",
                              "Back to TO7-70", "Exit" })
        EXPECT_NE(text.find(std::string("\n") + item), std::string::npos) << item;
}

// What each default key of play does, in the help's words.
struct KeyWords {
    int key;
    const char *words;
};

const KeyWords KEY_WORDS[] = {
    { 0,  "key 1" },            { 66, "SPACE" },            { 67, "RETURN" },
    { 80, "joystick fire" },    { 84, "load slot" },        { 85, "save slot" },
    { 82, "d-pad joystick/cursor keys" },                   { 81, "fps display" },
    { 69, "DELETE" },           { 35, "STOP" },             { 87, "auto-fire on/off" },
};

std::string words_of(int key)
{
    for (const KeyWords &k : KEY_WORDS)
        if (k.key == key) return k.words;
    return "key " + std::to_string(key) + " without words";
}

// Runs of blanks and line ends become one blank, so a phrase may wrap.
std::string squeezed(const std::string &text)
{
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n';
        if (!blank) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    return out;
}

std::string between(const std::string &text, const std::string &from, const std::string &to)
{
    size_t a = text.find(from);
    size_t b = text.find(to, a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos) return "";
    return text.substr(a, b - a);
}

// The play section of the shipped help against the default maps: every
// face button of each map, and the d-pad as the maps give it (through the
// joystick columns, the d-pad's default reading).
TEST(ShippedHelpTest, ThePlaySectionSaysWhatTheDefaultMapsDo)
{
    std::ifstream file(std::string(TO7_SOURCE_DIR) + "/assets/help.txt");
    std::stringstream buffer;
    buffer << file.rdbuf();
    std::string play = squeezed(between(buffer.str(), "== IN PLAY", "\"Joystick as cursor\""));
    const std::string blocks[3] = {
        between(play, "== IN PLAY", "L held"), between(play, "L held", "R held"), play.substr(play.find("R held")),
    };
    const int32_t *maps[3] = { KEYMAP_DEFAULTS.normal, KEYMAP_DEFAULTS.l_map, KEYMAP_DEFAULTS.r_map };
    const struct { const char *name; int button; } faces[] = {
        { "X", BUTTON_X }, { "A", BUTTON_A }, { "B", BUTTON_B }, { "Y", BUTTON_Y },
    };
    for (int m = 0; m < 3; m++) {
        SCOPED_TRACE(blocks[m]);
        for (const auto &face : faces) {
            std::string phrase = std::string(face.name) + " " + words_of(maps[m][face.button]);
            EXPECT_NE(blocks[m].find(phrase), std::string::npos) << phrase;
        }
    }
    // The d-pad: the joystick in play, the cursor keys under L, and under R
    // the cursor keys up and down, the auto-fire's rate right and left.
    const struct { int map; const char *keys; const char *phrase; } pads[] = {
        { 0, "JOY_UP JOY_RIGHT JOY_DOWN JOY_LEFT", "D-pad TO7/70 joystick" },
        { 1, "UP RIGHT DOWN LEFT",                 "D-pad TO7/70 cursor keys" },
        { 2, "UP C_INCFIRE DOWN C_DECFIRE",        "UP/DOWN TO7/70 cursor keys" },
        { 2, "UP C_INCFIRE DOWN C_DECFIRE",        "RIGHT/LEFT auto-fire faster/slower" },
    };
    for (const auto &pad : pads) {
        SCOPED_TRACE(pad.phrase);
        const int32_t *map = maps[pad.map];
        std::string keys = std::string(KEY_NAMES[map[BUTTON_JOY_UP]]) + " " + KEY_NAMES[map[BUTTON_JOY_RIGHT]]
                           + " " + KEY_NAMES[map[BUTTON_JOY_DOWN]] + " " + KEY_NAMES[map[BUTTON_JOY_LEFT]];
        EXPECT_EQ(keys, pad.keys);
        EXPECT_NE(blocks[pad.map].find(pad.phrase), std::string::npos);
    }
}

}  // namespace
