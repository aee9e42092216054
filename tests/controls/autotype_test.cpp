// Typed start commands: the choice of the text, the run.txt table and the
// rhythm of the keys typed into the machine.
#include <cstring>

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/platform.h"
#include "tests/controls/controls_fakes.h"
#include "ui/settings.h"

namespace {

class AutotypeTest : public ControlsTest {
protected:
    // Types the queued text to its end; the machine's (key, pressed) pairs.
    static std::vector<std::pair<int, int>> typed()
    {
        frames_until([] { return !autotype_active; }, 2000);
        std::vector<std::pair<int, int>> out;
        for (const KeyEventRecord &e : fakes.keys)
            out.emplace_back(e.key, e.pressed);
        return out;
    }
    static std::vector<int> pressed_keys()
    {
        std::vector<int> out;
        for (auto &[key, pressed] : typed()) {
            if (pressed)
                out.push_back(key);
        }
        return out;
    }
};

struct ChoiceCase {
    int disk_mode, basic128, command;
    const char *text;           // nullptr: nothing typed
};

const ChoiceCase CHOICE_CASES[] = {
    { 1, 1, COMMAND_RUN,   "RUN\"\"\n" },
    { 1, 1, COMMAND_LOAD,  "LOAD\"\",,R\n" },
    { 1, 1, COMMAND_LOADM, "LOADM\"\",,R\n" },
    { 1, 1, COMMAND_DIR,   "DIR\n" },
    { 0, 0, COMMAND_RUN,   "RUN\"\"\n" },            // cassette, plain BASIC
    { 0, 0, COMMAND_DIR,   nullptr },
    { 0, 1, COMMAND_RUN,   "RUN\"CASS:\"\n" },       // cassette under BASIC 128
    { 0, 1, COMMAND_LOAD,  "LOAD\"CASS:\",,R\n" },
    { 0, 1, COMMAND_LOADM, "LOADM\"CASS:\",,R\n" },
    { 0, 1, COMMAND_DIR,   nullptr },
    { 0, 1, 4,             nullptr },
    { 0, 1, -1,            nullptr },
};

TEST_F(AutotypeTest, BuiltInCommandByMediumAndCartridge)
{
    for (const ChoiceCase &c : CHOICE_CASES) {
        SCOPED_TRACE(testing::Message() << "disk " << c.disk_mode << " basic128 " << c.basic128
                                        << " command " << c.command);
        settings.disk_mode = c.disk_mode;
        settings.basic128_loaded = c.basic128;
        const char *text = autotype_command_text(c.command);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            EXPECT_STREQ(text, c.text);
        }
    }
}

// R, U, N, the double quote twice and CNT, each held a little over 100 ms
// and followed by a gap of a little over 100 ms.
TEST_F(AutotypeTest, RunWithADiskTypesItsKeysInTurn)
{
    leave_startup();
    settings.disk_mode = 1;
    autotype_start(autotype_command_text(COMMAND_RUN));
    EXPECT_EQ(pressed_keys(), (std::vector<int>{ 57, 60, 53, 19, 19, 36 }));
    ASSERT_EQ(fakes.keys.size(), 12u);
    for (size_t i = 0; i < fakes.keys.size(); i++) {
        EXPECT_EQ(fakes.keys[i].pressed, i % 2 == 0 ? 1 : 0);
        if (i > 0) {
            EXPECT_EQ(fakes.keys[i].time_ms - fakes.keys[i - 1].time_ms, 120u) << i;
        }
    }
    EXPECT_EQ(fakes.keys[11].key, 36);
}

TEST_F(AutotypeTest, DirWithACassetteTypesNothing)
{
    leave_startup();
    autotype_start(autotype_command_text(COMMAND_DIR));
    EXPECT_FALSE(autotype_active);
    frames(20);
    EXPECT_TRUE(fakes.keys.empty());
}

TEST_F(AutotypeTest, RunTxtLinesAndLookup)
{
    EXPECT_FALSE(runtxt_load());                 // no file yet
    write_file("run.txt",
               "# demo=WRONG\n"
               "demo=RUN\"\"\r\n"
               "no equals sign\n"
               "Game=LOADM\"CASS:\",,R\n"
               "game=LOAD\"\",,R\n"
               " demo=spaced name\n"
               "eq=A=B\n"
               "empty=\n");
    EXPECT_TRUE(runtxt_load());
    struct { const char *name; const char *command; } cases[] = {
        { "demo", "RUN\"\"" },
        { "DEMO", "RUN\"\"" },                   // any letter case
        { "GAME", "LOAD\"\",,R" },               // the later line wins
        { " demo", "spaced name" },              // names are taken as they stand
        { "eq", "A=B" },
        { "empty", "" },
        { "no equals sign", nullptr },
        { "# demo", nullptr },
        { "other", nullptr },
    };
    for (auto &c : cases) {
        const char *got = runtxt_lookup(c.name);
        if (c.command == nullptr) {
            EXPECT_EQ(got, nullptr) << c.name;
        } else {
            EXPECT_STREQ(got, c.command) << c.name;
        }
    }
    EXPECT_EQ(runtxt_lookup(nullptr), nullptr);
}

// The table's command serves RUN, LOAD and LOADM alike, never DIR.
TEST_F(AutotypeTest, RunTxtCommandReplacesTheBuiltInOnes)
{
    write_file("run.txt", "DEMO=LOADM\"CASS:\",,R\n");
    ASSERT_TRUE(runtxt_load());
    strcpy(settings.game_name, "demo");
    for (int command : { COMMAND_RUN, COMMAND_LOAD, COMMAND_LOADM })
        EXPECT_STREQ(autotype_command_text(command), "LOADM\"CASS:\",,R");
    EXPECT_EQ(autotype_command_text(COMMAND_DIR), nullptr);
    settings.disk_mode = 1;
    EXPECT_STREQ(autotype_command_text(COMMAND_DIR), "DIR\n");
}

TEST_F(AutotypeTest, LongCommandIsTypedUpToIts128thCharacter)
{
    std::string command = std::string(127, 'A') + "B" + std::string(72, 'C');
    write_file("run.txt", "long=" + command + "\n");
    ASSERT_TRUE(runtxt_load());
    ASSERT_EQ(strlen(runtxt_lookup("long")), 200u);
    leave_startup();
    autotype_start(runtxt_lookup("long"));
    std::vector<int> keys = pressed_keys();
    ASSERT_EQ(keys.size(), 128u);
    EXPECT_EQ(keys.back(), 41);                  // the 'B'
}

TEST_F(AutotypeTest, TabTypesReturnAndLowerCaseNothing)
{
    leave_startup();
    autotype_start("a\tB\xff");
    EXPECT_EQ(typed(), (std::vector<std::pair<int, int>>{ { 67, 1 }, { 67, 0 }, { 41, 1 }, { 41, 0 } }));
}

// A text queued while another is typed replaces it; the key held down by
// the first is still released.
TEST_F(AutotypeTest, NewTextReplacesTheOneBeingTyped)
{
    leave_startup();
    autotype_start("RRRR");
    frames_until([] { return fakes.keys.size() == 1; }, 20);
    autotype_start("U");
    std::vector<std::pair<int, int>> got = typed();
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{ { 57, 1 }, { 57, 0 }, { 60, 1 }, { 60, 0 } }));
}

// The shipped table: the example is a comment, and the demo's command
// ends with the RETURN that enters it.
TEST_F(AutotypeTest, ShippedTableTypesTheDemoCommand)
{
    write_file("run.txt", read_file(std::string(TO7_SOURCE_DIR) + "/assets/run.txt"));
    ASSERT_TRUE(runtxt_load());
    EXPECT_EQ(runtxt_lookup("MYGAME"), nullptr);
    strcpy(settings.game_name, "Demo");
    leave_startup();
    autotype_start(autotype_command_text(COMMAND_LOADM));
    std::vector<int> keys = pressed_keys();
    // R U N " " RETURN
    EXPECT_EQ(keys, (std::vector<int>{ 57, 60, 53, 19, 19, 67 }));
}

}  // namespace
