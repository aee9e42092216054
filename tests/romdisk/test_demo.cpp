// The shipped demo software, started from the shipped tape the way a user
// does: the show-case's figure follows joystick 0 and changes colour on
// fire, its tune sounds on the DAC and RAZ goes back to the monitor; the
// key tester lights the label of every matrix key and joystick line held.
#include <algorithm>
#include <set>

#include "tests/romdisk/romdisk_fixture.h"

namespace {

enum : int {
    KEY_SHIFT_L = 38, KEY_RAZ = 37, KEY_A = 40, KEY_SPACE = 66, KEY_LEFT = 72,
    KEY_JOY_UP = 76, KEY_JOY_DOWN = 77, KEY_JOY_LEFT = 78, KEY_JOY_RIGHT = 79, KEY_JOY_FIRE = 80,
};

std::string demo_tape() { return std::string(TO7_DIST_DIR) + "/k7/demo.k7"; }

class DemoTest : public RomDiskTest {
protected:
    void SetUp() override
    {
        RomDiskTest::SetUp();
        showcase_ = symbol_file_read(std::string(TO7_DEMO_SYMBOLS_DIR) + "/showcase.sym");
        keytest_ = symbol_file_read(std::string(TO7_DEMO_SYMBOLS_DIR) + "/keytest.sym");
        ASSERT_FALSE(showcase_.empty());
        ASSERT_FALSE(keytest_.empty());
    }

    int32_t show(const std::string &name) { return showcase_.at(name); }
    int32_t keys(const std::string &name) { return keytest_.at(name); }

    // Types the command and runs frames until the show-case counts its
    // second picture; false when it never does.
    bool start_showcase(const std::string &command)
    {
        type_text(command + "\n");
        for (int i = 0; i < 1500; i++) {
            run_frames(1);
            if (peek16(show("FRAMES")) >= 2) return true;
        }
        return false;
    }

    void hold(int key, int frames)
    {
        to7_key_event(key, 1);
        run_frames(frames);
        to7_key_event(key, 0);
        run_frames(2);
    }

    // The top right pixel of a text cell: paper in every glyph of the font.
    uint16_t pixel(int col, int row) const { return to7_frame_buffer[row * 8 * TO7_SCREEN_W + col * 8 + 7]; }

    std::map<std::string, int32_t> showcase_, keytest_;
};

// The demos reach the monitor only through its documented entry table
// ($E800-$E835), as any TO7 program does: every ROM address they name
// lies in it.
TEST_F(DemoTest, DemosNameOnlyTheMonitorsDocumentedEntryPoints)
{
    for (const auto *symbols : { &showcase_, &keytest_ }) {
        EXPECT_EQ(symbols->at("PUTC"), 0xE803);
        EXPECT_EQ(symbols->at("MENU"), 0xE82D);
        for (const auto &[name, value] : *symbols)
            if (value >= 0xE800) {
                EXPECT_LE(value, 0xE835) << name;
            }
    }
}

TEST_F(DemoTest, ShowcaseFigureFollowsTheJoystickAndFireChangesItsColour)
{
    ASSERT_TRUE(to7_cassette_load(demo_tape().c_str())) << to7_error_text;
    ASSERT_TRUE(start_showcase("LOADM\"CASS:SHOWCASE\",,R")) << screen_text();

    const struct { int key; const char *var; int direction; } MOVES[] = {
        { KEY_JOY_RIGHT, "FIGX", +1 },
        { KEY_JOY_LEFT,  "FIGX", -1 },
        { KEY_JOY_UP,    "FIGY", -1 },
        { KEY_JOY_DOWN,  "FIGY", +1 },
    };
    for (const auto &m : MOVES) {
        SCOPED_TRACE(m.key);
        int x = peek(show("FIGX")), y = peek(show("FIGY"));
        int before = peek(show(m.var));
        hold(m.key, 10);
        int moved = (peek(show(m.var)) - before) * m.direction;
        EXPECT_GE(moved, 4);
        // Only the one axis moves.
        if (std::string(m.var) == "FIGX") EXPECT_EQ(peek(show("FIGY")), y);
        else EXPECT_EQ(peek(show("FIGX")), x);
    }

    int colour = peek(show("FIGCOL"));
    hold(KEY_JOY_FIRE, 5);
    EXPECT_EQ(peek(show("FIGCOL")), colour + 1);
    run_frames(5);                                 // held down once counts once
    EXPECT_EQ(peek(show("FIGCOL")), colour + 1);
    hold(KEY_JOY_FIRE, 5);
    EXPECT_EQ(peek(show("FIGCOL")), colour + 2);
    // The figure is drawn in its colour: ink of the figure's middle line.
    int fx = peek(show("FIGX")), fy = peek(show("FIGY"));
    EXPECT_EQ(to7_frame_buffer[(fy + 3) * TO7_SCREEN_W + fx * 8], to7_palette[colour + 2]);

    hold(KEY_RAZ, 5);
    EXPECT_TRUE(wait_prompt()) << screen_text();
    run_command("DUMP A000");
    EXPECT_TRUE(screen_has("A000:"));
}

TEST_F(DemoTest, ShowcaseCountsFramesOnTheScreen)
{
    ASSERT_TRUE(to7_cassette_load(demo_tape().c_str())) << to7_error_text;
    ASSERT_TRUE(start_showcase("LOADM\"CASS:SHOWCASE\",,R"));
    uint16_t first = peek16(show("FRAMES"));
    run_frames(10);
    EXPECT_EQ(peek16(show("FRAMES")), first + 10);
    // The counter's digits differ from one picture to the next.
    std::vector<uint16_t> row_a(to7_frame_buffer + 8 * TO7_SCREEN_W, to7_frame_buffer + 16 * TO7_SCREEN_W);
    run_frames(1);
    std::vector<uint16_t> row_b(to7_frame_buffer + 8 * TO7_SCREEN_W, to7_frame_buffer + 16 * TO7_SCREEN_W);
    EXPECT_NE(row_a, row_b);
}

TEST_F(DemoTest, ShowcaseTunePlaysChangingNotesOnTheDac)
{
    ASSERT_TRUE(to7_cassette_load(demo_tape().c_str())) << to7_error_text;
    ASSERT_TRUE(start_showcase("LOADM\"CASS:SHOWCASE\",,R"));
    std::set<std::vector<uint8_t>> distinct;
    int sounding = 0, fewest = 1000, most = 0;
    for (int frame = 0; frame < 100; frame++) {
        to7_sound_index = 0;
        to7_run_frame();
        std::vector<uint8_t> buffer(to7_sound_buffer, to7_sound_buffer + TO7_SOUND_RATE / 50);
        // Two level changes a period: the count follows the pitch.
        int edges = 0;
        for (size_t i = 1; i < buffer.size(); i++) edges += buffer[i] != buffer[i - 1];
        if (edges >= 10) {
            sounding++;
            fewest = std::min(fewest, edges);
            most = std::max(most, edges);
        }
        distinct.insert(buffer);
    }
    to7_sound_index = 0;
    EXPECT_GE(sounding, 80) << "nearly every frame carries a note";
    EXPECT_GE(most - fewest, 6) << "notes of different pitch";
    EXPECT_GE(distinct.size(), 20u);
}

TEST_F(DemoTest, KeyTesterLightsEveryKeyAndJoystickLineHeld)
{
    ASSERT_TRUE(to7_cassette_load(demo_tape().c_str())) << to7_error_text;
    type_text("LOADM\"CASS:KEYTEST\",,R\n");
    // Loading KEYTEST means reading past SHOWCASE on the tape.
    bool running = false;
    for (int i = 0; i < 1500 && !running; i++) {
        run_frames(1);
        running = screen_has("SHIFT+RAZ: back to the monitor");   // its last line
    }
    ASSERT_TRUE(running) << screen_text();
    run_frames(3);
    const uint16_t lit = to7_palette[3], unlit = to7_palette[4];
    const struct { int key; int col; int row; const char *what; } CASES[] = {
        { KEY_A,         11, 8,  "A: row 5, bit 5" },
        { KEY_SPACE,     31, 7,  "SPACE: row 4, bit 0" },
        { KEY_LEFT,      27, 8,  "LEFT: row 5, bit 1" },
        { KEY_RAZ,       19, 9,  "RAZ: row 6, bit 3" },
        { KEY_SHIFT_L,   31, 10, "SHIFT: row 7, bit 0" },
        { KEY_JOY_UP,    12, 13, "joystick 0 up" },
        { KEY_JOY_RIGHT, 27, 13, "joystick 0 right" },
        { KEY_JOY_FIRE,  32, 13, "joystick 0 fire" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pixel(c.col, c.row), unlit);
        to7_key_event(c.key, 1);
        run_frames(2);
        EXPECT_EQ(pixel(c.col, c.row), lit);
        to7_key_event(c.key, 0);
        run_frames(2);
        EXPECT_EQ(pixel(c.col, c.row), unlit);
    }
    // Joystick 1 answers on its own row.
    joystick_player = 1;
    to7_key_event(KEY_JOY_DOWN, 1);
    run_frames(2);
    EXPECT_EQ(pixel(17, 14), lit);
    EXPECT_EQ(pixel(17, 13), unlit);
    to7_key_event(KEY_JOY_DOWN, 0);
    joystick_player = 0;
    run_frames(2);

    to7_key_event(KEY_SHIFT_L, 1);
    to7_key_event(KEY_RAZ, 1);
    run_frames(3);
    to7_key_event(KEY_RAZ, 0);
    to7_key_event(KEY_SHIFT_L, 0);
    EXPECT_TRUE(wait_prompt()) << screen_text();
}

}  // namespace
