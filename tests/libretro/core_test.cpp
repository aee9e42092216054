// The libretro core through the tests' own front-end: the shipped demo on
// tape and on disk started as the desktop program's Load items start it,
// at the free BASIC built in (or the bare monitor the BASIC option asks
// for), a tape's BASIC loader run by the start command,
// the show-case's picture and tune, joypad and keyboard input, the option
// table, states in memory (repeatable, and a damaged one refused with the
// machine unchanged), the ROM choice and the disk control interface.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tests/basic/basic_loader.h"
#include "tests/libretro/test_frontend.h"
#include "tests/media/media_test_util.h"
#include "tests/support/screen_text.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Must stay above the two paths built from it: these strings are initialised in the order they are
// written.
const std::string DIST = TO7_DIST_DIR;
const std::string DEMO_K7 = DIST + "/k7/demo.k7";
const std::string DEMO_SAP = DIST + "/disk/demo.sap";

// The show-case's layout, in pixels: text row 4 holds the 16 colours as
// paper, two cells each; the figure moves in text rows 7 to 21.
constexpr int COLOUR_ROW_Y = 4 * 8 + 4;
// The bottom is exclusive: text row 21 ends at pixel 175, and the loops stop before 176.
constexpr int AREA_TOP = 7 * 8, AREA_BOTTOM = 22 * 8;
// An upper limit, 30 seconds of machine time at 50 frames a second. The wait ends as soon as the
// colours are there.
constexpr int SHOWCASE_WAIT_FRAMES = 1500;

// Starts inside out, so the first pixel sets all four edges through min and max, and x1 stays at
// -1 when there was none. The edges are inclusive: x1 - x0 is the width less one.
struct Box {
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
    std::set<uint16_t> colours;
    bool found() const { return x1 >= 0; }
};

class CoreTest : public ::testing::Test {
protected:
    TestFrontEnd &fe = front_end();
    TempDir scratch_{ "to7_libretro" };
    fs::path dir_;

    void SetUp() override
    {
        ASSERT_TRUE(fe.open(TO7_LIBRETRO_PATH)) << fe.error;
        ASSERT_FALSE(scratch_.path().empty());
        dir_ = scratch_.path();
        fs::create_directory(dir_ / "system");
        fe.start_clean((dir_ / "system").string());
    }

    void TearDown() override
    {
        fe.stop();
    }

    // All 16 colours side by side on the colour row.
    bool colour_row_shown() const
    {
        // No picture has arrived yet, so there are no pixels to read.
        if (fe.frame.empty())
            return false;
        // Each colour is two cells, 16 pixels, wide, and +8 takes its middle: 8, 24 and so on to
        // 248. A set drops duplicates, so its size is 16 only if the samples all differ.
        std::set<uint16_t> colours;
        for (int c = 0; c < 16; c++)
            colours.insert(fe.pixel(c * 16 + 8, COLOUR_ROW_Y));
        return colours.size() == 16;
    }

    // Runs frame by frame until the colour row is complete, and returns false if the limit passes
    // first. A picture that already shows the row satisfies it after one frame, so a test that
    // restarts the machine must first see the row go.
    bool wait_showcase()
    {
        for (int i = 0; i < SHOWCASE_WAIT_FRAMES; i++) {
            fe.run();
            if (colour_row_shown()) {
                fe.run(10);        // past its set-up
                return true;
            }
        }
        return false;
    }

    // The figure: what differs from the play area's paper.
    Box figure() const
    {
        // The paper is taken to be the most frequent colour in the area, so no colour value is
        // written down here. Whatever else is in the area counts as figure, and an area of one
        // colour gives a box that is not found.
        std::map<uint16_t, int> count;
        for (int y = AREA_TOP; y < AREA_BOTTOM; y++)
            for (int x = 0; x < 320; x++)
                count[fe.pixel(x, y)]++;
        uint16_t paper = std::max_element(count.begin(), count.end(), [](auto &a, auto &b) {
                             return a.second < b.second; })->first;
        Box box;
        for (int y = AREA_TOP; y < AREA_BOTTOM; y++)
            for (int x = 0; x < 320; x++)
                if (fe.pixel(x, y) != paper) {
                    box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
                    box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
                    box.colours.insert(fe.pixel(x, y));
                }
        return box;
    }

    void hold_pad(int port, unsigned id, int frames)
    {
        // The port's buttons are a bit mask indexed by libretro's id: RIGHT is 7, so its bit is
        // 0x80. The bit is set and cleared alone, which leaves other held buttons down.
        fe.pad[port] |= uint16_t(1u << id);
        fe.run(frames);
        fe.pad[port] &= uint16_t(~(1u << id));
        // Lets the machine see the release and finish drawing before the caller measures the
        // figure.
        fe.run(4);
    }

    // The show-case running from the demo tape, its state taken into
    // `state` and written as a zipped state file, the game unloaded; the
    // file's path, empty when the show-case or the file fails.
    std::string showcase_state_zip(std::vector<uint8_t> &state)
    {
        if (!fe.load(DEMO_K7) || !wait_showcase())
            return std::string();
        state = fe.serialize();
        fe.core.unload_game();
        std::string stz = (dir_ / "game.stz").string(), zipped = (dir_ / "game.zip").string();
        gzFile gz = gzopen(stz.c_str(), "wb");
        if (!gz)
            return std::string();
        bool written = gzwrite(gz, state.data(), unsigned(state.size())) == int(state.size());
        if (gzclose(gz) != Z_OK || !written)
            return std::string();
        zip_put(zipped, { { "game.stz", file_bytes(stz) } });
        return zipped;
    }

    // A host key pressed and released, five frames each, as a hand types.
    void tap(unsigned keycode, uint32_t character, uint16_t modifiers = 0)
    {
        fe.key(keycode, character, true, modifiers);
        fe.run(5);
        fe.key(keycode, character, false, modifiers);
        fe.run(5);
    }
};

TEST_F(CoreTest, DescribesItselfAsA320By200PictureAt50FramesWithTheMachinesSound)
{
    retro_system_info info{};
    fe.core.get_system_info(&info);
    EXPECT_STREQ(info.library_name, "TO7/70");
    EXPECT_STREQ(info.valid_extensions, "k7|sap|fd|m7|rom|zip");
    EXPECT_TRUE(info.need_fullpath);
    retro_system_av_info av{};
    fe.core.get_system_av_info(&av);
    EXPECT_EQ(av.geometry.base_width, 320u);
    EXPECT_EQ(av.geometry.base_height, 200u);
    EXPECT_DOUBLE_EQ(av.timing.fps, 50.0);
    EXPECT_DOUBLE_EQ(av.timing.sample_rate, 22050.0);
    for (const char *key : { "to7_speed", "to7_pad_mode", "to7_rom_set", "to7_media_write", "to7_button_b" })
        EXPECT_EQ(fe.declared.count(key), 1u) << key;
    // A libretro option reads "description; first|second", and the first value is the default.
    // Position 0 shows that the text begins this way, which makes JOY_FIRE the default for B.
    EXPECT_EQ(fe.declared["to7_button_b"].find("Button B; JOY_FIRE|"), 0u);
    EXPECT_TRUE(fe.disk_set);
}

TEST_F(CoreTest, TapeAndDiskStartTheShowcaseWithItsPictureAndTune)
{
    for (const std::string &content : { DEMO_K7, DEMO_SAP }) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(fe.load(content));
        EXPECT_EQ(fe.pixel_format, RETRO_PIXEL_FORMAT_RGB565);
        ASSERT_TRUE(wait_showcase()) << "the show-case never drew its colours";
        ASSERT_EQ(fe.frame_width, 320u);
        ASSERT_EQ(fe.frame_height, 200u);
        Box fig = figure();
        EXPECT_TRUE(fig.found());
        // At most nine pixels across, as both edges are inclusive. Text or other drawing in the
        // area would make the box wider.
        EXPECT_LE(fig.x1 - fig.x0, 8);

        // One batch a frame, 441 stereo samples, and a tune in them.
        int sounding = 0;
        for (int frame = 0; frame < 50; frame++) {
            fe.run();
            ASSERT_EQ(fe.batches_in_last_run, 1);
            // 22050 samples a second over 50 frames is 441, times two for left and right.
            ASSERT_EQ(fe.batch.size(), 2u * 441);
            int edges = 0;
            // Compares each left sample with the left one before it, hence the start at 2 and the
            // step of 2. Ten level changes within a fiftieth of a second mean a tone and not a
            // click; the total of 40 frames in 50 leaves room for rests.
            for (size_t i = 2; i < fe.batch.size(); i += 2)
                edges += fe.batch[i] != fe.batch[i - 2];
            sounding += edges >= 10;
        }
        EXPECT_GE(sounding, 40);
        // Unloaded before the next round, so the disk starts on its own and not on top of the
        // tape's machine.
        fe.core.unload_game();
    }
}

// The system RAM is the eight banks in order; bank 0 is the video memory,
// colour plane then form plane, 40 bytes a line: every picture byte's
// eight pixels take one colour where the form bit is set and one where
// it is clear.
TEST_F(CoreTest, SystemRamIsTheBanksWithTheVideoMemoryFirst)
{
    EXPECT_EQ(fe.core.get_memory_size(RETRO_MEMORY_SYSTEM_RAM), 0u) << "no game, no memory";
    ASSERT_TRUE(fe.load(DEMO_K7));
    ASSERT_TRUE(wait_showcase());
    ASSERT_EQ(fe.core.get_memory_size(RETRO_MEMORY_SYSTEM_RAM), 8u * 16384);
    const uint8_t *ram = static_cast<const uint8_t *>(fe.core.get_memory_data(RETRO_MEMORY_SYSTEM_RAM));
    ASSERT_NE(ram, nullptr);
    EXPECT_EQ(fe.core.get_memory_data(RETRO_MEMORY_SAVE_RAM), nullptr);
    EXPECT_EQ(fe.core.get_memory_size(RETRO_MEMORY_VIDEO_RAM), 0u);
    int mixed = 0;
    for (int y = 0; y < 200; y++)
        for (int cell = 0; cell < 40; cell++) {
            int form = ram[0x2000 + y * 40 + cell];
            int seen[2] = { -1, -1 };
            for (int bit = 0; bit < 8; bit++) {
                int on = (form >> (7 - bit)) & 1;
                int pixel = fe.frame[size_t(y) * 320 + cell * 8 + bit];
                if (seen[on] < 0)
                    seen[on] = pixel;
                ASSERT_EQ(seen[on], pixel) << "line " << y << " byte " << cell;
            }
            mixed += seen[0] >= 0 && seen[1] >= 0 && seen[0] != seen[1];
        }
    EXPECT_GT(mixed, 10) << "the picture has drawn shapes";
    fe.core.unload_game();
    EXPECT_EQ(fe.core.get_memory_size(RETRO_MEMORY_SYSTEM_RAM), 0u);
}

TEST_F(CoreTest, RawAndZippedImagesStartTheShowcaseAsTheirPlainForms)
{
    std::string fd = (dir_ / "demo.fd").string();
    // The paths are quoted for the shell, and the tool must exit with 0 before its output is used.
    ASSERT_EQ(std::system(("'" TO7_SAP_PATH "' convert '" + DEMO_SAP + "' '" + fd + "' >/dev/null").c_str()), 0);
    std::string tape_zip = (dir_ / "tape.zip").string(), disk_zip = (dir_ / "disk.zip").string();
    // The upper-case extension and the text file beside it are part of the test: the core has to
    // pick the tape out of the archive.
    zip_put(tape_zip, { { "DEMO.K7", file_bytes(DEMO_K7) }, { "README.TXT", { 'h', 'i' } } });
    zip_put(disk_zip, { { "demo.sap", file_bytes(DEMO_SAP) } });
    for (const std::string &content : { fd, tape_zip, disk_zip }) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(fe.load(content));
        EXPECT_TRUE(wait_showcase());
        fe.core.unload_game();
    }
}

TEST_F(CoreTest, ZippedStateStartsWhereTheStateWas)
{
    std::vector<uint8_t> state;
    std::string zipped = showcase_state_zip(state);
    ASSERT_FALSE(zipped.empty());
    ASSERT_TRUE(fe.load(zipped));
    EXPECT_EQ(fe.serialize(), state);
    fe.run();
    EXPECT_TRUE(colour_row_shown());
}

// The restart of a state started from a file that is damaged since: the
// log says so and the game runs on exactly as it was, unreset.
TEST_F(CoreTest, RestartWithAStateThatNoLongerLoadsLeavesTheGameRunning)
{
    std::vector<uint8_t> state;
    std::string zipped = showcase_state_zip(state);
    ASSERT_FALSE(zipped.empty());
    ASSERT_TRUE(fe.load(zipped));
    fe.run(20);
    const std::vector<uint8_t> before = fe.serialize();

    file_put(zipped, std::vector<uint8_t>(3000, 'x'));
    fe.core.reset();
    EXPECT_TRUE(logged("restart: the state " + zipped + " does not load")) << fe.log.size();
    EXPECT_EQ(fe.serialize(), before);
    fe.run();
    EXPECT_TRUE(colour_row_shown());
}

TEST_F(CoreTest, JoypadPortOneMovesTheFigureAndItsFireChangesTheColour)
{
    ASSERT_TRUE(fe.load(DEMO_K7));
    ASSERT_TRUE(wait_showcase());
    // The four moves form a round trip, right, down, left and up, which keeps the figure away from
    // the area's edges, where a move could be cut short.
    const struct { unsigned id; int dx, dy; } MOVES[] = {
        { RETRO_DEVICE_ID_JOYPAD_RIGHT, +1, 0 },
        { RETRO_DEVICE_ID_JOYPAD_DOWN,  0, +1 },
        { RETRO_DEVICE_ID_JOYPAD_LEFT,  -1, 0 },
        { RETRO_DEVICE_ID_JOYPAD_UP,    0, -1 },
    };
    for (const auto &m : MOVES) {
        SCOPED_TRACE(m.id);
        Box before = figure();
        hold_pad(0, m.id, 12);
        Box after = figure();
        // The sum projects the movement on the wanted direction: for left, dx is -1, so an x that
        // falls by 16 gives +16. The line below checks that the other axis did not change at all.
        EXPECT_GE((after.x0 - before.x0) * m.dx + (after.y0 - before.y0) * m.dy, 16);
        EXPECT_EQ(m.dx ? after.y0 - before.y0 : after.x0 - before.x0, 0);
    }
    Box before = figure();
    hold_pad(0, RETRO_DEVICE_ID_JOYPAD_B, 5);       // B is the fire button by default
    EXPECT_NE(figure().colours, before.colours);
}

TEST_F(CoreTest, OnlyPortOneInJoystickModeIsTheShowcasesJoystick)
{
    const struct { int port; const char *mode; bool moves; } CASES[] = {
        { 0, "joystick",    true },
        { 1, "joystick",    false },    // joystick 1
        { 0, "cursor keys", false },    // the TO7/70's cursor keys
    };
    ASSERT_TRUE(fe.load(DEMO_K7));
    ASSERT_TRUE(wait_showcase());
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.mode);
        fe.options["to7_pad_mode"] = c.mode;
        // Tells the core that an option has changed, so that it reads the new mode while the game
        // runs.
        fe.options_changed = true;
        // Measured anew for each case, because the first one leaves the figure further right.
        Box before = figure();
        hold_pad(c.port, RETRO_DEVICE_ID_JOYPAD_RIGHT, 12);
        EXPECT_EQ(figure().x0 > before.x0, c.moves) << "port " << c.port;
    }
}

TEST_F(CoreTest, KeyboardTypesACommandAndHoldsTheKeysItsCharactersName)
{
    ASSERT_TRUE(fe.load(DEMO_K7));
    ASSERT_TRUE(wait_showcase());
    tap(RETROK_END, 0);                               // RAZ
    fe.run(20);
    ASSERT_FALSE(colour_row_shown()) << "RAZ did not leave the show-case";

    // RUN"" reads on from the tape, past the show-case: the key tester.
    for (char c : std::string("RUN"))
        tap(RETROK_a + unsigned(c - 'A'), uint32_t(c + 'a' - 'A'));
    // The quotes come with the host's SHIFT held, as on a desktop keyboard.
    fe.key(RETROK_LSHIFT, 0, true, RETROKMOD_SHIFT);
    tap(RETROK_QUOTE, '"', RETROKMOD_SHIFT);
    tap(RETROK_QUOTE, '"', RETROKMOD_SHIFT);
    fe.key(RETROK_LSHIFT, 0, false);
    tap(RETROK_RETURN, '\r');
    // Four seconds of machine time for the next program to load from the tape and draw its
    // keyboard.
    fe.run(200);

    // The key tester lights a key's label while the key is down: the top
    // right pixel of its text cell changes colour and changes back.
    const struct { unsigned keycode; uint32_t character; int col, row; } KEYS[] = {
        { RETROK_a,     'a', 11, 8 },
        { RETROK_SPACE, ' ', 31, 7 },
        { RETROK_LEFT,  0,   27, 8 },
    };
    for (const auto &k : KEYS) {
        SCOPED_TRACE(k.keycode);
        // The last column and first line of the cell: for the A key at column 11, row 8 this is
        // pixel 95, 64.
        int x = k.col * 8 + 7, y = k.row * 8;
        // Read while the key is up, so the test needs no colour values and can check that the
        // label returns to exactly this one.
        uint16_t unlit = fe.pixel(x, y);
        fe.key(k.keycode, k.character, true);
        fe.run(3);
        EXPECT_NE(fe.pixel(x, y), unlit);
        fe.key(k.keycode, k.character, false);
        fe.run(3);
        EXPECT_EQ(fe.pixel(x, y), unlit);
    }
}

// The machine's picture as text, as the monitor printed it.
std::string screen_text(const TestFrontEnd &fe)
{
    static const std::vector<uint8_t> font = screen_font_load(DIST + "/to770.rom", TO7_ROM_SYMBOLS);
    std::string all;
    for (int row = 0; row < 25 && !fe.frame.empty(); row++)
        all += screen_text_row(font, [&](int x, int y) { return uint32_t(fe.pixel(x, y)); }, row) + "\n";
    return all;
}

// Before the start command is typed the machine waits at its prompt: the
// free BASIC built in, under a tape and under a disk alike; with the BASIC
// option left out, the bare monitor's.
TEST_F(CoreTest, ContentStartsAtTheFreeBasicsPromptUnlessTheOptionLeavesItOut)
{
    const struct { const char *option; const std::string content; const char *shown; } CASES[] = {
        { nullptr,    DEMO_K7,  "Free BASIC 1.0\n" },
        { nullptr,    DEMO_SAP, "Free BASIC 1.0\n" },
        { "left out", DEMO_K7,  "Type HELP for the commands." },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(std::string(c.option ? c.option : "default") + " " + c.content);
        if (c.option)
            fe.options["to7_basic"] = c.option;
        ASSERT_TRUE(fe.load(c.content));
        fe.run(90);
        std::string text = screen_text(fe);
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_EQ(text.find("bytes free") != std::string::npos, c.option == nullptr) << text;
        fe.core.unload_game();
    }
}

// An original cartridge in the system directory takes the free BASIC's
// place for what its name serves (basic.m7 tapes, basic128.m7 disks),
// unless the ROM-set option says free; seen in the state's size, which
// carries the cartridge's pages.
TEST_F(CoreTest, TheSystemDirectorysBasicWinsForItsMediaUnlessTheFreeSetIsChosen)
{
    std::vector<uint8_t> own(4096, 0x12);           // one page, its space byte
    own[40] = 0x20;
    file_put(dir_ / "system/basic.m7", own);
    auto state_size = [&](const std::string &content, const char *rom_set, const char *basic) {
        fe.options["to7_rom_set"] = rom_set;
        fe.options["to7_basic"] = basic;
        EXPECT_TRUE(fe.load(content));
        size_t size = fe.core.serialize_size();
        fe.core.unload_game();
        return size;
    };
    const char *AUTO = "system directory, else free";
    size_t bare = state_size(DEMO_K7, AUTO, "left out");
    const struct { const std::string content; const char *rom_set; size_t pages; } CASES[] = {
        { DEMO_K7,  AUTO,   1 },         // the system directory's basic.m7
        { DEMO_SAP, AUTO,   2 },         // no basic128.m7 there: the free BASIC
        { DEMO_K7,  "free", 2 },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.content + " " + c.rom_set);
        EXPECT_EQ(state_size(c.content, c.rom_set, "plugged in"), bare + c.pages * 16384);
    }
}

// A damaged cartridge in the system directory is passed over for the free
// BASIC, and the log names it.
TEST_F(CoreTest, ADamagedSystemBasicIsLoggedAndTheFreeOneServes)
{
    file_put(dir_ / "system/basic.m7", std::vector<uint8_t>(100, 0x12));   // no cartridge's length
    ASSERT_TRUE(fe.load(DEMO_K7));
    fe.run(90);
    std::string text = screen_text(fe);
    EXPECT_NE(text.find("Free BASIC 1.0\n"), std::string::npos) << text;
    EXPECT_TRUE(logged("warn: " + (dir_ / "system/basic.m7").string() + " does not load"));
    EXPECT_TRUE(logged("the built-in BASIC instead"));
}

// A tape as real software comes: a BASIC loader, then the machine code it
// loads and runs. The core's start command runs the loader under the free
// BASIC and the game ends up running.
TEST_F(CoreTest, TheStartCommandRunsATapesBasicLoaderAndItsGame)
{
    K7File game;
    std::string error;
    ASSERT_TRUE(basic_game_file(game, error)) << error;
    std::vector<uint8_t> tape;
    ASSERT_TRUE(basic_tape({ basic_loader_file(""), game }, tape, error)) << error;
    file_put(dir_ / "game.k7", tape);
    ASSERT_TRUE(fe.load((dir_ / "game.k7").string()));
    const uint8_t *ram = static_cast<const uint8_t *>(fe.core.get_memory_data(RETRO_MEMORY_SYSTEM_RAM));
    ASSERT_NE(ram, nullptr);
    // $6000-$9FFF is the second 16 KB bank of the block.
    const uint8_t *mark = ram + 16384 + (GAME_MARK - 0x6000);
    bool ran = false;
    for (int frame = 0; frame < 50 * 60 && !ran; frame++) {
        fe.run();
        ran = *mark == GAME_MARK_VALUE;
    }
    std::string text = screen_text(fe);
    EXPECT_TRUE(ran) << text;
    EXPECT_NE(text.find("RUN\"\""), std::string::npos) << text;
    EXPECT_NE(text.find("GAME ON"), std::string::npos) << text;
}

TEST_F(CoreTest, KeysTappedWithinAFrameEachArriveAndTheHostShiftTypesNoSmallLetters)
{
    // The monitor's prompt, after RAZ left the show-case.
    ASSERT_TRUE(fe.load(DEMO_K7));
    ASSERT_TRUE(wait_showcase());
    tap(RETROK_END, 0);
    fe.run(50);
    std::vector<uint8_t> prompt = fe.serialize();

    // One frame per key event, far faster than the ROM's scan: every
    // key still arrives, in order. With the host's SHIFT held, letters are
    // the letters and the symbols come from their characters.
    const struct { const char *what; bool shift; const char *chars; const char *shown; } CASES[] = {
        { "fast lower case", false, "help", "HELP" },
        { "fast shifted",    true,  "HELP", "HELP" },
        { "shifted symbols", true,  "A+\"", "A+\"" },
    };
    for (const auto &c : CASES) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fe.unserialize(prompt));
        if (c.shift)
            fe.key(RETROK_LSHIFT, 0, true, RETROKMOD_SHIFT);
        for (const char *p = c.chars; *p; p++) {
            unsigned keycode = *p >= 'A' && *p <= 'Z' ? unsigned(RETROK_a) + unsigned(*p - 'A')
                             : *p >= 'a' && *p <= 'z' ? unsigned(RETROK_a) + unsigned(*p - 'a')
                             : *p == '+' ? unsigned(RETROK_EQUALS) : unsigned(RETROK_QUOTE);
            uint16_t mod = c.shift ? RETROKMOD_SHIFT : 0;
            fe.key(keycode, uint32_t(*p), true, mod);
            fe.run();
            fe.key(keycode, uint32_t(*p), false, mod);
            fe.run();
        }
        if (c.shift)
            fe.key(RETROK_LSHIFT, 0, false);
        fe.run(40);
        std::string text = screen_text(fe);
        EXPECT_NE(text.find(std::string(c.shown) + "\n"), std::string::npos) << text;
    }
}

// The core's sound for the show-case's tune, the whole run from the load
// on, against the headless runner's WAV of the same run (the same tape,
// the same start command typed at the same frames): both take each frame
// through the machine's one drain, as the desktop's audio output does
// before it resamples, and a level L is the sample L << 8 there (the host
// audio tests pin that). Frame by frame they are equal, and no frame ends
// in a drop to 0 that the machine's level does not make.
TEST_F(CoreTest, TheTunesSoundIsTheMachinesFrameByFrameWithNoDropAtFrameEnds)
{
    constexpr int FRAMES = 900;
    constexpr int N = 441;
    std::string wav = (dir_ / "tune.wav").string();
    std::string command = "'" TO7_HEADLESS_PATH "' --rom-dir '" + DIST + "' --k7 '" + DEMO_K7
                        + "' --type '100:RUN\"\"\\n' --frames " + std::to_string(FRAMES)
                        + " --wav '" + wav + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> bytes = file_bytes(wav);
    ASSERT_EQ(bytes.size(), 44u + size_t(FRAMES) * N);

    ASSERT_TRUE(fe.load(DEMO_K7));
    std::vector<int16_t> core;
    for (int f = 0; f < FRAMES; f++) {
        fe.run();
        ASSERT_EQ(fe.batch.size(), 2u * N);
        for (int i = 0; i < N; i++) {
            ASSERT_EQ(fe.batch[2 * i], fe.batch[2 * i + 1]);
            core.push_back(fe.batch[2 * i]);
        }
    }
    int sounding = 0, drops = 0;
    for (int f = 0; f < FRAMES; f++) {
        SCOPED_TRACE("frame " + std::to_string(f));
        for (int i = 0; i < N; i++) {
            int level = bytes[44 + size_t(f) * N + size_t(i)] ^ 0x80;
            ASSERT_EQ(core[size_t(f) * N + size_t(i)], int16_t(uint16_t(level << 8))) << "sample " << i;
        }
        const int16_t *frame = &core[size_t(f) * N];
        sounding += std::any_of(frame, frame + N, [](int16_t s) { return s != 0; });
        // A drop: the frame ends in 0 between a level L before it and L
        // again starting the next frame, the 0 lasting longer than the
        // wave's half period there (its last two runs): the 0 half of the
        // wave with the rest of the frame, where L held, cut to 0 as well.
        // The wave's own 0 half at a frame's end lasts a half period.
        std::vector<std::pair<int16_t, int>> runs;
        for (int i = 0; i < N; i++)
            if (runs.empty() || runs.back().first != frame[i])
                runs.push_back({ frame[i], 1 });
            else
                runs.back().second++;
        if (f + 1 < FRAMES && runs.size() >= 3 && runs.back().first == 0) {
            int16_t before = runs[runs.size() - 2].first;
            int half_period = std::max(runs[runs.size() - 2].second, runs[runs.size() - 3].second);
            drops += frame[N] == before && runs.back().second >= half_period + 2;
        }
    }
    EXPECT_GE(sounding, 200) << "the tune never played";
    EXPECT_EQ(drops, 0);
}

TEST_F(CoreTest, TheInfoFileSaysWhatTheCoreDoes)
{
    std::ifstream file(TO7_LIBRETRO_INFO);
    ASSERT_TRUE(file) << TO7_LIBRETRO_INFO;
    std::map<std::string, std::string> info;
    for (std::string line; std::getline(file, line);) {
        size_t eq = line.find(" = ");
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 3);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        info[line.substr(0, eq)] = value;
    }
    retro_system_info system{};
    fe.core.get_system_info(&system);
    EXPECT_EQ(info["supported_extensions"], system.valid_extensions);
    EXPECT_EQ(info["display_version"], system.library_version);
    EXPECT_EQ(info["corename"], system.library_name);
    EXPECT_EQ(info["needs_fullpath"], system.need_fullpath ? "true" : "false");
    EXPECT_EQ(info["savestate"], "true");
    EXPECT_EQ(info["savestate_features"], "deterministic");
    EXPECT_EQ(info["supports_no_game"], "false");
    EXPECT_FALSE(fe.load("")) << "the core started with no game";
    int firmware = std::atoi(info["firmware_count"].c_str());
    EXPECT_EQ(firmware, 4);
    std::set<std::string> names;
    for (int i = 0; i < firmware; i++) {
        std::string key = "firmware" + std::to_string(i);
        names.insert(info[key + "_path"]);
        EXPECT_EQ(info[key + "_opt"], "true") << "the free ROMs are built in";
    }
    EXPECT_EQ(names, (std::set<std::string>{ "to770.rom", "cd90-640.rom", "basic.m7", "basic128.m7" }));
}

TEST_F(CoreTest, SpeedOptionRunsMoreMachineFramesBehindOnePictureAndEveryLoadStartsAlike)
{
    // Loads, runs, saves and unloads, so each call starts from nothing. It returns a value, so the
    // load is checked with EXPECT: an ASSERT can only be used in a function that returns void.
    auto state_after = [&](const char *speed, int runs) {
        fe.options["to7_speed"] = speed;
        EXPECT_TRUE(fe.load(DEMO_K7));
        fe.run(runs);
        // The batch of the last run keeps the size of one frame's sound even when three machine
        // frames went into it.
        EXPECT_EQ(fe.batch.size(), 2u * 441) << "speed " << speed;
        std::vector<uint8_t> state = fe.serialize();
        fe.core.unload_game();
        return state;
    };
    std::vector<uint8_t> normal = state_after("1", 300);
    EXPECT_EQ(state_after("1", 300), normal) << "a second load starts as the first";
    // 100 runs at speed 3 are 300 machine frames, the same as 300 runs at speed 1. The 99 runs
    // below make 297 and must differ, which shows that the comparison can fail.
    EXPECT_EQ(state_after("3", 100), normal);
    EXPECT_NE(state_after("3", 99), normal);
}

TEST_F(CoreTest, StateSavedAndLoadedBackRunsTheSameFramesAndSound)
{
    ASSERT_TRUE(fe.load(DEMO_K7));
    ASSERT_TRUE(wait_showcase());
    std::vector<uint8_t> state = fe.serialize();
    ASSERT_FALSE(state.empty());
    // Plays the same 30 frames with the same input each time, right held for the first ten, and
    // keeps each picture and all the sound. Input is part of it, so a state that lost the figure's
    // position or the joystick's handling would show.
    auto record = [&] {
        std::vector<std::vector<uint16_t>> frames;
        std::vector<int16_t> sound;
        for (int i = 0; i < 30; i++) {
            fe.pad[0] = i < 10 ? 1u << RETRO_DEVICE_ID_JOYPAD_RIGHT : 0;
            fe.run();
            frames.push_back(fe.frame);
            sound.insert(sound.end(), fe.batch.begin(), fe.batch.end());
        }
        fe.pad[0] = 0;
        return std::make_pair(frames, sound);
    };
    auto first = record();
    // Takes the machine back to where the first recording began.
    ASSERT_TRUE(fe.unserialize(state));
    auto second = record();
    EXPECT_TRUE(first.first == second.first) << "the pictures differ";
    EXPECT_TRUE(first.second == second.second) << "the sound differs";
    // Guards the comparisons above: two recordings of a picture that stands still would be equal
    // whatever the state held.
    EXPECT_NE(first.first.front(), first.first.back());
}

TEST_F(CoreTest, DamagedStateIsRefusedAndTheMachineRunsOnUnchanged)
{
    ASSERT_TRUE(fe.load(DEMO_K7));
    ASSERT_TRUE(wait_showcase());
    std::vector<uint8_t> good = fe.serialize();
    ASSERT_FALSE(good.empty());
    // Keeps the running machine apart from the saved state, so a damaged copy that was partly
    // taken over would change what serialize returns.
    fe.run(7);                               // the machine moves on from the state
    std::vector<uint8_t> now = fe.serialize();
    ASSERT_NE(now, good);

    // Offsets in the state: the selectors, the registers, the memory
    // geometry, and the keyboard rows at the end.
    const struct { const char *what; size_t offset; uint8_t value; long resize; } DAMAGES[] = {
        { "one byte short",        0, 0, -1 },
        { "one byte too many",     0, 0, +1 },
        { "empty",                 0, 0, -long(good.size()) },
        { "video plane 7",         128, 7, 0 },
        { "pc beyond 64 KB",       186, 1, 0 },
        { "nine RAM banks",        216, 9, 0 },
        { "keyboard row over 255", good.size() - 48 + 1, 1, 0 },
    };
    for (const auto &d : DAMAGES) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad = good;
        if (d.resize)
            bad.resize(size_t(long(bad.size()) + d.resize));
        else
            bad[d.offset] = d.value;
        EXPECT_FALSE(fe.unserialize(bad));
        // Checked after each refusal and against now, not good: refused has to mean that nothing
        // was written.
        EXPECT_EQ(fe.serialize(), now);
    }
    // Runs on exactly as a machine that never saw the damaged states.
    fe.run();
    // Keeps the picture and state one frame on, then goes back to now through a valid state and
    // runs the same frame again. Equal results show that the refusals left no trace outside the
    // serialized state either.
    std::vector<uint16_t> picture = fe.frame;
    std::vector<uint8_t> after = fe.serialize();
    ASSERT_TRUE(fe.unserialize(now));
    fe.run();
    EXPECT_EQ(fe.frame, picture);
    EXPECT_EQ(fe.serialize(), after);
}

TEST_F(CoreTest, RomsComeFromTheSystemDirectoryUnlessTheFreeSetIsChosen)
{
    // The same free ROMs from files give the same machine as the built-in
    // ones; a blank system ROM there is used unless the option says free.
    auto state_after = [&](const std::string &system_dir, const char *rom_set) {
        fe.system_dir = system_dir;
        fe.options["to7_rom_set"] = rom_set;
        EXPECT_TRUE(fe.load(DEMO_K7));
        fe.run(150);
        std::vector<uint8_t> state = fe.serialize();
        fe.core.unload_game();
        return state;
    };
    std::vector<uint8_t> built_in = state_after((dir_ / "system").string(), "system directory, else free");
    EXPECT_EQ(state_after(DIST, "system directory, else free"), built_in);

    fs::path blank = dir_ / "blank";
    fs::create_directory(blank);
    file_put(blank / "to770.rom", std::vector<uint8_t>(6144, 0x12));   // NOPs, no monitor
    EXPECT_NE(state_after(blank.string(), "system directory, else free"), built_in);
    EXPECT_EQ(state_after(blank.string(), "free"), built_in);
}

TEST_F(CoreTest, DiskControlSwapsTheDiskWithoutAResetAndRefusesAMissingOne)
{
    ASSERT_TRUE(fe.load(DEMO_SAP));
    ASSERT_TRUE(wait_showcase());
    ASSERT_TRUE(fe.disk_set);
    // A reference to the callbacks the core handed to the front-end, so the calls below go
    // straight into the core.
    retro_disk_control_ext_callback &disk = fe.disk;
    EXPECT_EQ(disk.get_num_images(), 1u);
    EXPECT_FALSE(disk.set_image_index(0)) << "the tray is closed";

    ASSERT_TRUE(disk.set_eject_state(true));
    EXPECT_TRUE(disk.get_eject_state());
    // Adds an empty slot: there are now two images, and the new one has index 1.
    ASSERT_TRUE(disk.add_image_index());
    retro_game_info missing{};
    std::string missing_path = (dir_ / "missing.sap").string();
    missing.path = missing_path.c_str();
    // Accepted although the file does not exist, as the slot just takes the path. The image is
    // opened when the tray closes, so that is where the failure appears, and the tray stays open.
    ASSERT_TRUE(disk.replace_image_index(1, &missing));
    ASSERT_TRUE(disk.set_image_index(1));
    EXPECT_FALSE(disk.set_eject_state(false)) << "a missing image went in";
    EXPECT_TRUE(disk.get_eject_state());

    fs::copy_file(DEMO_SAP, dir_ / "second.sap");
    std::string second_path = (dir_ / "second.sap").string();
    retro_game_info second{};
    second.path = second_path.c_str();
    // Puts a good image in the slot that is already selected, so closing the tray is all that is
    // left to do.
    ASSERT_TRUE(disk.replace_image_index(1, &second));
    ASSERT_TRUE(disk.set_eject_state(false));
    EXPECT_EQ(disk.get_image_index(), 1u);
    char label[64];
    ASSERT_TRUE(disk.get_image_label(1, label, sizeof label));
    EXPECT_STREQ(label, "second.sap");

    // No reset: the show-case went on drawing all along.
    fe.run(20);
    EXPECT_TRUE(colour_row_shown());
    // The swapped-in disk is the one the reset starts the show-case from.
    fe.core.reset();
    // Waits for the old picture to go, 50 frames at most. Without this wait_showcase could be
    // satisfied by the colours drawn before the reset.
    for (int i = 0; i < 50 && colour_row_shown(); i++)
        fe.run();
    EXPECT_FALSE(colour_row_shown()) << "the reset kept the old picture";
    EXPECT_TRUE(wait_showcase());
}

TEST_F(CoreTest, CartridgeContentGoesIntoTheCartridgeSlot)
{
    // A 16 KB image (the loader wants a space somewhere in it).
    std::vector<uint8_t> image(16384, 0x12);
    image[100] = 0x20;
    std::string cartridge = (dir_ / "game.m7").string();
    file_put(cartridge, image);
    fe.options["to7_basic"] = "left out";
    ASSERT_TRUE(fe.load(DEMO_K7));
    size_t without = fe.core.serialize_size();
    fe.core.unload_game();
    ASSERT_TRUE(fe.load(cartridge));
    EXPECT_EQ(fe.core.serialize_size(), without + 16384);
    fe.run(10);
    EXPECT_FALSE(fe.serialize().empty());
}

TEST_F(CoreTest, ContentThatCannotBeReadIsRefused)
{
    std::string bad = (dir_ / "bad.sap").string();
    file_put(bad, std::vector<uint8_t>(100, 0));
    std::string bad_cartridge = (dir_ / "bad.rom").string();
    file_put(bad_cartridge, std::vector<uint8_t>(4096, 0x12));     // no space in it
    std::string empty_zip = (dir_ / "nothing.zip").string();
    zip_put(empty_zip, { { "README.TXT", { 'h', 'i' } } });
    for (const std::string &content : { (dir_ / "none.k7").string(), bad, bad_cartridge,
                                        empty_zip, (dir_ / "x.txt").string() }) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(fe.load(content));
    }
    EXPECT_TRUE(fe.load(DEMO_K7)) << "a refused load left the core unusable";
}

}  // namespace
