// The menus on the desktop: Enter does what B does and confirms, Escape
// goes back and refuses, the questions name Enter, the mouse selects the
// row it points at and a click carries it out, and Ctrl+Q asks to quit
// from the menus and from play. Driven by desktop key and mouse events on
// the virtual clock, read off the screen.
#include "ui_test_env.h"

#include "controls/controls.h"
#include "controls/pad.h"
#include "host/host.h"
#include "host/platform.h"
#include "ui/menu.h"
#include "ui/settings.h"

namespace {

constexpr int32_t ENTER = 28, ESCAPE = 1;  // the Linux codes of their buttons
constexpr int ITEM_REWIND = 2, ITEM_K7 = 10, ITEM_EXIT = 17, ITEM_COUNT = 18;
constexpr int REWIND_Y = 25;

class DesktopMenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        pad_set_desktop_keys(true);
        // One window pixel per screen pixel, so the pointer's place reads
        // as a row of the screen.
        ASSERT_TRUE(host_set_window(1, false));
        int x = 0, y = 0;
        ASSERT_TRUE(host_window_to_screen(12, REWIND_Y, &x, &y));
        ASSERT_EQ(y, REWIND_Y);
    }
    void TearDown() override
    {
        pad_set_desktop_keys(false);
        UiTest::TearDown();
    }
    void go_to(int item) { script.taps(PAD_UP, (ITEM_K7 - item + ITEM_COUNT) % ITEM_COUNT); }
    void enter() { script.desk_key(HOST_KEY_RETURN, ENTER); }
    void escape() { script.desk_key(HOST_KEY_ESCAPE, ESCAPE); }
    // Runs the main menu; the exit status when it ended the program, -1
    // when it went back to the machine.
    static int run_menu()
    {
        try {
            menu_main();
        } catch (const AppExitCalled &exit) {
            return exit.status;
        }
        return -1;
    }
    static bool asked(const char *question)
    {
        return shows_text(seen_at_last_press(), 90, 145, question, 255, 0, 0);
    }
};

TEST_F(DesktopMenuTest, EnterCarriesOutTheItemAndEscapeGoesBack)
{
    go_to(ITEM_REWIND);
    enter();
    escape();
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(vtime_pending_events(), 0) << "Escape closed the menu";
    EXPECT_TRUE(message_shown(90, 145, "K7 rewinded !", 255, 255, 0));
}

// The question names Enter; Enter confirms it, Escape (or any other key)
// refuses it and the menu goes on.
TEST_F(DesktopMenuTest, TheExitQuestionNamesEnterWhichConfirmsAndEscapeRefuses)
{
    struct Case { const char *name; bool confirm; int status; };
    const Case cases[] = {
        { "Enter confirms", true, 0 },
        { "Escape refuses", false, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        menu_reset();
        go_to(ITEM_EXIT);
        enter();
        if (c.confirm) {
            enter();
        } else {
            escape();
            escape();                   // and closes the menu
        }
        EXPECT_EQ(run_menu(), c.status);
        // Refused, the first Escape only answered: the second closed the menu.
        EXPECT_EQ(vtime_pending_events(), 0);
        if (c.confirm) {
            EXPECT_TRUE(asked("press Enter to confirm !"));
        }
    }
}

// A gamepad's START stays START: only the PC's Enter key reads as B.
TEST_F(DesktopMenuTest, AGamepadStartIsNotEnter)
{
    go_to(ITEM_REWIND);
    script.tap(PAD_START);              // the code of Enter without the desktop key
    escape();
    EXPECT_EQ(run_menu(), -1);
    EXPECT_FALSE(message_shown(90, 145, "K7 rewinded !", 255, 255, 0));
}

TEST_F(DesktopMenuTest, TheMouseSelectsTheRowItPointsAtAndAClickCarriesItOut)
{
    script.mouse(12, REWIND_Y + 3, false);
    escape();
    EXPECT_EQ(run_menu(), -1);
    EXPECT_TRUE(shows_text(seen_at_last_press(), 10, REWIND_Y, "Rewind K7", 255, 255, 255))
        << "pointing selects";
    EXPECT_EQ(menu_item, ITEM_REWIND);

    menu_reset();
    script.mouse(12, REWIND_Y + 3, false).mouse(12, REWIND_Y + 3, true).mouse(12, REWIND_Y + 3, false);
    escape();
    EXPECT_EQ(run_menu(), -1);
    EXPECT_TRUE(message_shown(90, 145, "K7 rewinded !", 255, 255, 0)) << "a click carries it out";

    // Between the rows, and off the screen, the pointer selects nothing.
    menu_reset();
    script.mouse(12, 45, true).mouse(12, 45, false).mouse(400, 25, true).mouse(400, 25, false);
    escape();
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(menu_item, ITEM_K7);
}

// Ctrl+Q asks the exit's question from any menu: a refusal goes back to
// the menu it came from, Enter ends the program.
TEST_F(DesktopMenuTest, CtrlQAsksToQuitFromTheMenus)
{
    script.desk_key(HOST_KEY_QUIT, 0);
    escape();                           // refused
    escape();                           // closes the menu
    EXPECT_EQ(run_menu(), -1);
    EXPECT_EQ(vtime_pending_events(), 0);

    go_to(14);                          // "Settings"
    enter();
    script.desk_key(HOST_KEY_QUIT, 0);
    enter();
    EXPECT_EQ(run_menu(), 0) << "confirmed from inside the settings menu";
    EXPECT_TRUE(asked("press Enter to confirm !"));
}

// In play the same question comes over the main menu; refused, play goes
// on without the menu.
TEST_F(DesktopMenuTest, CtrlQAsksToQuitFromPlay)
{
    kbd_skip_startup_menu();
    script.desk_key(HOST_KEY_QUIT, 0);
    escape();
    for (int i = 0; i < 200 && vtime_pending_events() > 0; i++) {
        vtime_advance(20);
        kbd_frame_step();
    }
    EXPECT_EQ(vtime_pending_events(), 0);
    EXPECT_TRUE(asked("press Enter to confirm !"));

    script.desk_key(HOST_KEY_QUIT, 0);
    enter();
    int status = -1;
    try {
        for (int i = 0; i < 200; i++) {
            vtime_advance(20);
            kbd_frame_step();
        }
    } catch (const AppExitCalled &exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 0);
}

}  // namespace
