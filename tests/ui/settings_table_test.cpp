// The settings table (base/settings.h) row by row: every row kept in
// files reads, writes and clamps (or refuses) by its own range, and an
// old file without its line leaves it as it was; every row the menu shows
// in a build steps within its range through the menu and what the menu
// set is what a file then keeps.
#include "ui_test_env.h"

#include <string>
#include <vector>

#include "controls/pad.h"
#include "host/device.h"
#include "ui/settings.h"

namespace {

constexpr int MENU_FIRST = 13, MENU_LINES = 17;   // "Load settings", where it opens; all lines

class SettingsTableTest : public UiTest {
protected:
    void TearDown() override
    {
        settings_menu_set_desktop(false);
        UiTest::TearDown();
    }
    // The volume lives in the mixer; the record holds what a file keeps.
    static void put(const SettingRow &row, int32_t value)
    {
        settings.*row.field = value;
        if (row.field == &Settings::volume)
            host_volume_set(value);
    }
    static int32_t got(const SettingRow &row)
    {
        return row.field == &Settings::volume ? host_volume_get() : settings.*row.field;
    }
    bool read_lines(const std::string &lines)
    {
        write_file("set/case.set", lines);
        return settings_read_file(path("set/case.set").c_str());
    }
    // A value of the range other than the default.
    static int32_t other_value(const SettingRow &row)
    {
        return got(row) == row.high ? row.low : row.high;
    }
    // One pass through the menu: to `line`, one press of `button`, out
    // with SELECT, which applies.
    void menu_press(int line, uint32_t button)
    {
        settings_menu_reset();
        script.taps(PAD_UP, (MENU_FIRST - line + MENU_LINES) % MENU_LINES);
        script.tap(button).tap(PAD_SELECT);
        settings_menu();
    }
};

std::string key_line(const SettingRow &row, int32_t value)
{
    return std::string(row.key) + "=" + std::to_string(value) + "\n";
}

TEST_F(SettingsTableTest, EveryKeptRowReadsWritesAndHoldsToItsRange)
{
    for (const SettingRow &row : SETTING_ROWS) {
        if (!row.key)
            continue;
        SCOPED_TRACE(row.key);
        settings_defaults();
        int32_t before = got(row);
        int32_t value = other_value(row);
        if (row.low != row.high) {
            ASSERT_NE(value, before);
        }

        EXPECT_TRUE(read_lines(key_line(row, value)));
        EXPECT_EQ(got(row), value);
        ASSERT_TRUE(settings_write_current());
        std::string written = read_file("set/default.set");
        EXPECT_NE(written.find(key_line(row, value)), std::string::npos) << written;

        // A file from before the row, with every line but its own.
        put(row, before);
        std::string old_file;
        for (const SettingRow &other : SETTING_ROWS)
            if (other.key && &other != &row)
                old_file += key_line(other, got(other));
        read_lines(old_file);
        EXPECT_EQ(got(row), before);

        // Out of range: held to the nearer end, or ignored.
        for (int32_t outside : { row.low - 1, row.high + 1 }) {
            put(row, before);
            read_lines(key_line(row, outside));
            int32_t nearer = outside < row.low ? row.low : row.high;
            EXPECT_EQ(got(row), row.refuse_outside ? before : nearer) << outside;
        }
    }
}

// Each press of RIGHT from the low end, and of LEFT from the high end,
// leaves a value in the range; stopping rows reach the far end and stay,
// the others come back round to where they began. What the menu set is
// written and read back.
TEST_F(SettingsTableTest, EveryMenuRowStepsWithinItsRangeAndIsKept)
{
    for (bool desktop : { false, true }) {
        settings_menu_set_desktop(desktop);
        for (const SettingRow &row : SETTING_ROWS) {
            SettingBuilds build = desktop ? SETTING_DESKTOP : SETTING_HANDHELD;
            if (row.line < 0 || (row.builds != SETTING_EVERYWHERE && row.builds != build))
                continue;
            SCOPED_TRACE(std::string(row.label) + (desktop ? " on the desktop" : " on the handheld"));
            settings_defaults();
            int presses = (row.high - row.low) / (row.step ? row.step : 1) + 2;
            for (uint32_t button : { PAD_RIGHT, PAD_LEFT }) {
                int32_t start = button == PAD_RIGHT ? row.low : row.high;
                if (row.style == SETTING_SPEEDS)
                    start = 2;
                put(row, start);
                bool came_back = false;
                std::vector<int32_t> seen;
                for (int i = 0; i < presses; i++) {
                    menu_press(row.line, button);
                    int32_t v = settings.*row.field;
                    EXPECT_GE(v, row.low);
                    EXPECT_LE(v, row.high);
                    seen.push_back(v);
                    came_back = came_back || v == start;
                }
                if (row.style == SETTING_STOPS)
                    EXPECT_EQ(seen.back(), button == PAD_RIGHT ? row.high : row.low);
                else
                    EXPECT_TRUE(came_back);
            }
            if (!row.key)
                continue;
            menu_press(row.line, PAD_RIGHT);
            int32_t set = settings.*row.field;
            ASSERT_TRUE(settings_write_current());
            put(row, set == row.low ? row.high : row.low);
            settings_read_current();
            EXPECT_EQ(settings.*row.field, set);
        }
    }
}

}  // namespace
