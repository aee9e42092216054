// Typed start command, end to end: the shipped run.txt names the demo's
// command, the dispatch types it key by key into the real machine running
// the free ROM, and the monitor loads and starts the program from tape.
// Only the menus, slots and screen are fakes here.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "controls/controls.h"
#include "controls/controls_internal.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "tests/controls/controls_fakes.h"
#include "tests/rom/rom_fixture.h"
#include "tools/asm6809/asm6809.h"
#include "tools/to7-k7/k7.h"
#include "ui/settings.h"

namespace {

constexpr int32_t MARK = 0x9000;
constexpr int MARK_VALUE = 0x5A;

class TypingRomTest : public RomTest {
protected:
    void SetUp() override
    {
        RomTest::SetUp();
        platform_set(&PLATFORM_VIRTUAL);
        vtime_reset(10000);
        pad_reset();
        controls_restart();
        fakes = Fakes{};
        settings = Settings{};
        snprintf(settings.home_dir, sizeof settings.home_dir, "%s", dir_.file("").c_str());
        strcpy(settings.game_name, "demo");
        settings.basic128_loaded = 1;
        poke(MARK, 0);
    }
    void TearDown() override
    {
        controls_restart();
        platform_set(nullptr);
        to7_cassette_empty();
    }

    // One pass of the program's loop: a frame, then the input step; the
    // clock moves `ms` (20 at the machine's own speed).
    void frame(uint32_t ms = 20)
    {
        run_frames(1);
        vtime_advance(ms);
        kbd_frame_step();
    }

    void insert_demo_tape()
    {
        AsmResult result = asm6809_assemble(
            "        ORG     $8000\n"
            "START   LDA     #" + std::to_string(MARK_VALUE) + "\n"
            "        STA     $9000\n"
            "DONE    BRA     DONE\n"
            "        END     START\n");
        ASSERT_TRUE(result.ok);
        K7Segment seg;
        seg.address = result.origin;
        seg.bytes = result.bytes;
        K7File file;
        file.name = "DEMO";
        file.ext = "BIN";
        std::string error;
        ASSERT_TRUE(k7_machine_code({ seg }, uint32_t(result.entry), file.data, error)) << error;
        std::vector<uint8_t> tape;
        ASSERT_TRUE(k7_append_file(tape, file, error)) << error;
        dir_.write("demo.k7", tape);
        ASSERT_TRUE(to7_cassette_load(dir_.file("demo.k7").c_str())) << to7_error_text;
    }

    // The shipped run.txt read as the program reads it from its directory.
    void load_shipped_run_txt()
    {
        std::ifstream shipped(std::string(TO7_SOURCE_DIR) + "/assets/run.txt");
        std::stringstream text;
        text << shipped.rdbuf();
        std::ofstream(dir_.file("run.txt")) << text.str();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        ASSERT_EQ(chdir(dir_.file("").c_str()), 0);
        bool loaded = runtxt_load();
        ASSERT_EQ(chdir(cwd), 0);
        ASSERT_TRUE(loaded);
    }

    TempDir dir_;
};

TEST_F(TypingRomTest, ShippedCommandLoadsTheDemoFromTape)
{
    insert_demo_tape();
    ASSERT_NO_FATAL_FAILURE(load_shipped_run_txt());

    ASSERT_TRUE(wait_prompt());
    for (int i = 0; i < 50 && fakes.menu_main == 0; i++)
        frame();                                    // the start-up menu
    ASSERT_EQ(fakes.menu_main, 1);

    autotype_start(autotype_command_text(COMMAND_LOADM));
    int frames = 0;
    while (autotype_active && frames < 50 * 20) {
        frame();
        frames++;
    }
    ASSERT_FALSE(autotype_active);
    // 6 keys at 0.24 s each, and the last gap.
    EXPECT_NEAR(frames, 6 * 12 + 6, 6);
    EXPECT_TRUE(screen_has("RUN\"\"")) << screen_text();
    for (int i = 0; i < 500 && peek(MARK) == 0; i++)
        frame();
    EXPECT_EQ(peek(MARK), MARK_VALUE) << screen_text();
    EXPECT_TRUE(screen_has("Found DEMO.BIN")) << screen_text();
}

// With the limiter off the frames come as fast as the host runs them and
// the clock hardly moves between two; the keys are held and spaced in
// frames all the same, so the ROM sees each one once and does not repeat
// it.
TEST_F(TypingRomTest, WithTheLimiterOffACommandTypesExactlyItsText)
{
    ASSERT_TRUE(wait_prompt());
    for (int i = 0; i < 50 && fakes.menu_main == 0; i++)
        frame();
    ASSERT_EQ(fakes.menu_main, 1);
    autotype_start("LOADM");
    for (int frames = 0; autotype_active && frames < 50 * 20; frames++)
        frame(1);
    ASSERT_FALSE(autotype_active);
    for (int i = 0; i < 50; i++)
        frame(1);                               // the ROM's repeat would show by now
    std::string text = screen_text();
    size_t at = text.find("LOADM");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("LOADM", at + 1), std::string::npos) << text;
    size_t line_end = text.find('\n', at);
    std::string rest = text.substr(at + 5, line_end - at - 5);
    EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << "typed past LOADM: " << text;
    EXPECT_EQ(text.find("LL"), std::string::npos) << text;
}

// The shipped tape itself: the queued command reaches the free monitor
// through the keyboard matrix, which finds SHOWCASE.BIN first on the tape
// and starts it.
TEST_F(TypingRomTest, ShippedCommandRunsTheShowcaseFromTheShippedTape)
{
    std::string tape = std::string(TO7_ROM_DIR) + "/k7/demo.k7";
    if (!std::ifstream(tape))
        GTEST_SKIP() << "the demo tape is not built";
    ASSERT_TRUE(to7_cassette_load(tape.c_str())) << to7_error_text;
    ASSERT_NO_FATAL_FAILURE(load_shipped_run_txt());

    ASSERT_TRUE(wait_prompt());
    for (int i = 0; i < 50 && fakes.menu_main == 0; i++)
        frame();
    ASSERT_EQ(fakes.menu_main, 1);
    autotype_start(autotype_command_text(COMMAND_LOADM));
    // The program may start, and clear the screen, before the typing ends.
    bool typed = false;
    for (int frames = 0; autotype_active && frames < 50 * 20; frames++) {
        frame();
        typed = typed || screen_has("RUN\"\"");
    }
    ASSERT_FALSE(autotype_active);
    EXPECT_TRUE(typed) << screen_text();
    for (int i = 0; i < 50 * 30 && !screen_has("RAZ: back to the monitor"); i++)
        frame();
    EXPECT_TRUE(screen_has("TO7/70 SHOW-CASE")) << screen_text();
    EXPECT_TRUE(screen_has("RAZ: back to the monitor")) << screen_text();
}

// The PC's Backspace rubs out the character before the cursor, as every
// PC key does; the TO7/70's own DELETE takes the one under it, so
// Backspace is sent as a step left and DELETE. Typed through the desktop
// input into the real monitor, whose screen must show the corrected line.
TEST_F(TypingRomTest, PcBackspaceRubsOutTheCharacterBeforeTheCursor)
{
    ASSERT_TRUE(wait_prompt());
    kbd_skip_startup_menu();
    struct Key { int32_t host_key; int32_t unicode; };
    const Key keys[] = {
        { HOST_KEY_NONE, 'h' }, { HOST_KEY_NONE, 'e' }, { HOST_KEY_NONE, 'l' },
        { HOST_KEY_NONE, 'x' }, { HOST_KEY_BACKSPACE, 8 }, { HOST_KEY_NONE, 'p' },
    };
    int scan = 30;
    for (const Key &k : keys) {
        HostEvent e = {};
        e.type = HOST_EVENT_KEY_DOWN;
        e.key = k.host_key;
        e.unicode = k.unicode;
        e.scan = scan;
        ASSERT_TRUE(desk_event(e));
        e.type = HOST_EVENT_KEY_UP;
        e.unicode = 0;
        ASSERT_TRUE(desk_event(e));
        scan++;
    }
    for (int i = 0; i < 100; i++) {
        run_frames(1);
        vtime_advance(20);
        desk_frame(true);
    }
    EXPECT_TRUE(screen_has("HELP")) << screen_text();
    EXPECT_FALSE(screen_has("HELX")) << screen_text();
}

}  // namespace
