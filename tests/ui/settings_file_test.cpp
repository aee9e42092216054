// Settings files: the line rules of the reader, the clamping of values
// the menu cannot reach, the fourteen written lines, defaults, and saves that
// fail without touching the file already there.
#include "ui_test_env.h"

#include <cerrno>
#include <filesystem>

#include "host/device.h"
#include "machine/to7.h"
#include "tests/support/full_disk.h"
#include "ui/settings.h"

namespace {

// Writes small settings files under the test's home directory, has the settings code read them or
// write its own, and compares the result with the global settings. Some options also live outside
// that struct, so the tests check the device clock, the volume, the machine's write switch and the
// active joystick as well. All of this is shared state that a read changes only where the file has
// a line for it. The tests therefore first move a value away from what they expect, or call
// settings_defaults, which resets the fields checked here except frame_skip.
class SettingsFileTest : public UiTest {};

// One row is a whole file and the one field to look at afterwards. Effects on other fields are not
// checked.
struct LineCase {
    const char *name;
    const char *contents;
    // A pointer to member lets one table cover different options. It can name only int32_t fields,
    // and the test applies it to the global with settings.*c.field.
    int32_t Settings::*field;
    int32_t expected;
};

// Defaults before each read: sound 1, fps 0, speed 50, skip 0, fire 6.
const LineCase LINE_CASES[] = {
    { "key in capitals",          "THOM_SND_ENABLE=0\n",              &Settings::sound_on,                 0 },
    { "blanks around =",          "thom_view_fps = 1\n",              &Settings::show_fps,                 0 },
    { "blank after key",          "thom_view_fps =1\n",               &Settings::show_fps,                 0 },
    { "blank before value",       "thom_view_fps= 1\n",               &Settings::show_fps,                 1 },
    { "comment",                  "#thom_view_fps=1\n",               &Settings::show_fps,                 0 },
    { "no equals sign",           "thom_view_fps 1\n",                &Settings::show_fps,                 0 },
    { "CR LF ending",             "thom_view_fps=1\r\n",              &Settings::show_fps,                 1 },
    { "no line end",              "thom_speed_limiter=30",            &Settings::speed_limit_fps,          30 },
    { "text after digits",        "thom_speed_limiter=25fps\n",       &Settings::speed_limit_fps,          25 },
    { "no digits",                "thom_speed_limiter=fast\n",        &Settings::speed_limit_fps,          0 },
    { "unknown key ignored",      "speed=10\nthom_auto_fire_period=3\n", &Settings::autofire_period,          3 },
    { "later line wins",          "psp_skip_max_frame=2\npsp_skip_max_frame=4\n", &Settings::frame_skip,               4 },
    // Clamped into the menu's ranges.
    { "negative speed",           "thom_speed_limiter=-5\n",          &Settings::speed_limit_fps,          0 },
    { "speed above 60",           "thom_speed_limiter=100\n",         &Settings::speed_limit_fps,          60 },
    // The render mode's key, of files from when it had a line: passed over.
    { "old render mode key",      "thom_render_mode=3\nthom_view_fps=1\n", &Settings::show_fps,         1 },
    { "skip above 25",            "psp_skip_max_frame=40\n",          &Settings::frame_skip,               25 },
    { "negative fire period",     "thom_auto_fire_period=-1\n",       &Settings::autofire_period,          0 },
    { "fire period above 19",     "thom_auto_fire_period=25\n",       &Settings::autofire_period,          19 },
    { "flag above 1",             "thom_snd_enable=7\n",              &Settings::sound_on,                 1 },
    // A clock out of range is ignored: the default 200 stays.
    { "clock below 160",          "psp_cpu_clock=100\n",              &Settings::cpu_clock_mhz,            200 },
    { "clock above 430",          "psp_cpu_clock=999\n",              &Settings::cpu_clock_mhz,            200 },
    { "clock far out of range",   "psp_cpu_clock=99999999999\n",      &Settings::cpu_clock_mhz,            200 },
    { "clock at its ends",        "psp_cpu_clock=430\n",              &Settings::cpu_clock_mhz,            430 },
    { "bad clock, good later",    "psp_cpu_clock=999\npsp_cpu_clock=300\n", &Settings::cpu_clock_mhz,     300 },
    { "good clock, bad later",    "psp_cpu_clock=300\npsp_cpu_clock=20\n",  &Settings::cpu_clock_mhz,     300 },
    { "value past int range",     "thom_speed_limiter=99999999999\n", &Settings::speed_limit_fps,          60 },
    // The window's keys; a file from before them keeps the defaults.
    { "window scale",             "desk_window_scale=2\n",           &Settings::window_scale,             2 },
    { "window scale above 4",     "desk_window_scale=9\n",           &Settings::window_scale,             4 },
    { "window scale 0",           "desk_window_scale=0\n",           &Settings::window_scale,             1 },
    { "fullscreen",               "desk_fullscreen=1\n",             &Settings::fullscreen,               1 },
    { "older file: scale 3",      "psp_cpu_clock=200\nthom_view_fps=1\n", &Settings::window_scale,       3 },
    { "older file: windowed",     "psp_cpu_clock=200\n",             &Settings::fullscreen,               0 },
    { "fast-forward speed",       "thom_fast_forward=2\n",          &Settings::fast_forward_speed,       2 },
    { "fast-forward above 8",     "thom_fast_forward=50\n",         &Settings::fast_forward_speed,       8 },
    { "older file: 4x",           "psp_cpu_clock=200\n",             &Settings::fast_forward_speed,       4 },
    { "start after loading off",  "thom_start_after_load=0\n",      &Settings::start_after_load,         0 },
};

TEST_F(SettingsFileTest, ReadsEachLineByItsRules)
{
    for (const LineCase &c : LINE_CASES) {
        SCOPED_TRACE(c.name);
        // Each row must start from the defaults, since several expect a refused line to leave the
        // default behind. "thom_view_fps = 1" expects 0, which would fail if an earlier row's 1
        // were still there. The frame_skip rows do not depend on this, as each sets the field from
        // its own file.
        settings_defaults();
        write_file("set/case.set", c.contents);
        // True means that the file could be read, not that a line was accepted: the row holding
        // only a comment expects true as well.
        EXPECT_TRUE(settings_read_file(path("set/case.set").c_str()));
        EXPECT_EQ(settings.*c.field, c.expected);
    }
}

// A file as the program has always written it: every key keeps its old
// spelling and lands in the field that holds that option now.
struct KeptKey {
    // Stored without a line end, which the test adds when it joins the rows into one file.
    const char *line;
    int32_t Settings::*field;
    int32_t value;
};

const KeptKey KEPT_KEYS[] = {
    { "psp_cpu_clock=330",        &Settings::cpu_clock_mhz,         330 },
    { "psp_joystick_cursor=1",    &Settings::dpad_cursor_keys,      1 },
    { "psp_skip_max_frame=2",     &Settings::frame_skip,            2 },
    { "psp_display_lr=1",         &Settings::show_shift_indicators, 1 },
    { "thom_snd_enable=0",        &Settings::sound_on,              0 },
    { "thom_speed_limiter=40",    &Settings::speed_limit_fps,       40 },
    { "thom_view_fps=1",          &Settings::show_fps,              1 },
    { "thom_auto_fire_period=9",  &Settings::autofire_period,       9 },
};

// All the lines go into one file and the fields are checked only after the whole read, so a key
// that wrote into another row's field can show up as a wrong value there.
TEST_F(SettingsFileTest, FileOfTodaysFormatLoadsEveryOption)
{
    std::string contents;
    for (const KeptKey &k : KEPT_KEYS)
        contents += std::string(k.line) + "\n";
    write_file("set/old.set", contents);
    settings_defaults();
    // settings_defaults leaves frame_skip alone, so it is cleared by hand. The 2 checked below can
    // then come only from the file.
    settings.frame_skip = 0;
    ASSERT_TRUE(settings_read_file(path("set/old.set").c_str()));
    for (const KeptKey &k : KEPT_KEYS)
        EXPECT_EQ(settings.*k.field, k.value) << k.line;
    // The field alone is not enough: reading the clock line must also pass the value on to the
    // device.
    EXPECT_EQ(host_clock_mhz(), 330);
}

TEST_F(SettingsFileTest, LineLongerThanTheBufferIsReadInPieces)
{
    // The first 511 characters are one piece without "="; the rest, a
    // valid line of its own, counts.
    write_file("set/long.set", std::string(511, 'x') + "thom_view_fps=1\n");
    settings_read_file(path("set/long.set").c_str());
    EXPECT_EQ(settings.show_fps, 1);
}

TEST_F(SettingsFileTest, MissingFileChangesNothing)
{
    // 33 differs from the default of 50, so a reader that fell back to the defaults for a missing
    // file would fail here too.
    settings.speed_limit_fps = 33;
    EXPECT_FALSE(settings_read_file(path("set/none.set").c_str()));
    EXPECT_EQ(settings.speed_limit_fps, 33);
}

TEST_F(SettingsFileTest, ReadClockReachesTheDeviceOnce)
{
    write_file("set/default.set", "psp_cpu_clock=300\n");
    // Takes no path: it reads set/default.set in the home directory, the same file that
    // settings_write_current writes.
    settings_read_current();
    EXPECT_EQ(host_clock_mhz(), 300);
    // The defaults reach the device as well, with no file involved, so the clock goes from 300
    // back to 200.
    settings_defaults();
    EXPECT_EQ(host_clock_mhz(), 200);
}

TEST_F(SettingsFileTest, WritesTheFourteenLinesAndReadsThemBack)
{
    settings.cpu_clock_mhz = 250;
    settings.dpad_cursor_keys = 1;
    settings.frame_skip = 3;
    settings.show_shift_indicators = 1;
    settings.sound_on = 0;
    settings.speed_limit_fps = 0;
    settings.show_fps = 1;
    settings.autofire_period = 12;
    settings.window_scale = 2;
    settings.fullscreen = 1;
    settings.media_writable = 1;
    settings.fast_forward_speed = 8;
    settings.start_after_load = 0;
    // The volume is no field of settings. The writer has to fetch it from the host, and the reader
    // has to hand it back there.
    host_volume_set(64);
    joystick_player = 1;
    ASSERT_TRUE(settings_write_current());
    // Comparing the whole text fixes the spelling, the order and the line ends, and lets no extra
    // line through. A new key in the file needs its line here as well.
    EXPECT_EQ(read_file("set/default.set"),
              "psp_cpu_clock=250\n"
              "psp_joystick_cursor=1\n"
              "psp_skip_max_frame=3\n"
              "psp_display_lr=1\n"
              "thom_snd_enable=0\n"
              "thom_speed_limiter=0\n"
              "thom_view_fps=1\n"
              "thom_auto_fire_period=12\n"
              "desk_window_scale=2\n"
              "desk_fullscreen=1\n"
              "thom_write_media=1\n"
              "master_volume=64\n"
              "thom_fast_forward=8\n"
              "thom_start_after_load=0\n");
    // Copied before settings_defaults overwrites the global, so that the later checks have the
    // written values to compare with.
    Settings written = settings;
    settings_defaults();
    // Without this the 3 set above would outlast settings_defaults, and the check after the read
    // would pass even if the line were ignored.
    settings.frame_skip = 0;
    // Moves the volume off 64, so that finding 64 again shows that the master_volume line was
    // applied.
    host_volume_set(50);
    settings_read_current();
    EXPECT_EQ(host_volume_get(), 64) << "the volume comes back from the file";
    EXPECT_EQ(settings.fast_forward_speed, 8);
    EXPECT_EQ(settings.start_after_load, 0);
    EXPECT_EQ(settings.cpu_clock_mhz, written.cpu_clock_mhz);
    EXPECT_EQ(settings.autofire_period, written.autofire_period);
    EXPECT_EQ(settings.window_scale, 2);
    EXPECT_EQ(settings.fullscreen, 1);
    EXPECT_EQ(settings.frame_skip, 3);
    EXPECT_EQ(settings.speed_limit_fps, 0);
    EXPECT_EQ(settings.media_writable, 1);
    EXPECT_EQ(to7_media_writable(), 1) << "a file read switches the machine's writing";
    // It was 1 when the file was written. settings_defaults put it back to 0, and the read leaves
    // it there because none of the fourteen lines carries it.
    EXPECT_EQ(joystick_player, 0) << "the active joystick is not a file setting";
}

// Files written before "Write to media" existed have no line for it: they
// read as before, and writing stays off.
TEST_F(SettingsFileTest, AnOldFileLeavesWritingOff)
{
    write_file("set/default.set", "psp_cpu_clock=250\nthom_auto_fire_period=12\n");
    settings_read_current();
    EXPECT_EQ(settings.autofire_period, 12);
    EXPECT_EQ(settings.media_writable, 0);
    EXPECT_EQ(to7_media_writable(), 0);
    write_file("set/default.set", "thom_write_media=7\n");
    settings_read_current();
    EXPECT_EQ(settings.media_writable, 1) << "clamped as every flag";
    // The machine keeps its own write switch beside the settings field, so the defaults have to
    // turn off both.
    settings_defaults();
    EXPECT_EQ(to7_media_writable(), 0);
}

// The volume has its line since the volume sticks; a file from before
// keeps the volume where it is, and a value out of range is held to it.
TEST_F(SettingsFileTest, TheVolumeLineSetsTheVolumeAndAnOldFileLeavesIt)
{
    struct Row { const char *contents; int expected; };
    const Row rows[] = {
        { "master_volume=20\n", 20 },
        { "psp_cpu_clock=200\n", 50 },
        { "master_volume=180\n", 100 },
        { "master_volume=-4\n", 0 },
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.contents);
        // Set anew for each row: the row without a volume line expects the 50 from here, not the
        // 20 that the row before it left.
        host_volume_set(50);
        write_file("set/default.set", r.contents);
        settings_read_current();
        EXPECT_EQ(host_volume_get(), r.expected);
    }
    // The last row leaves the host's volume at 0, so it is put back to 50 here.
    host_volume_set(50);
}

TEST_F(SettingsFileTest, DefaultsLeaveSkipFrameAndResetTheRest)
{
    // These fields are moved off their defaults first, so that the checks show what the call
    // itself changed. The frame skip of 7 must survive it, which is why other tests here clear
    // that field by hand.
    settings.frame_skip = 7;
    settings.speed_limit_fps = 10;
    settings.screenshot_number = 4;
    settings.autofire_on = 1;
    joystick_player = 1;
    settings_defaults();
    EXPECT_EQ(settings.frame_skip, 7);
    EXPECT_EQ(settings.speed_limit_fps, 50);
    EXPECT_EQ(settings.autofire_period, 6);
    EXPECT_EQ(settings.sound_on, 1);
    EXPECT_EQ(settings.screenshot_number, 0);
    EXPECT_EQ(settings.autofire_on, 0);
    EXPECT_EQ(joystick_player, 0);
}

TEST_F(SettingsFileTest, WriteMakesAMissingSetDirectoryAndNothingElse)
{
    // The directory is removed first so that the write has to create it, not just find it.
    std::filesystem::remove_all(path("set"));
    EXPECT_TRUE(settings_write_current());
    // The 18 characters are exactly the first line with its line end: 13 for the key, then "=",
    // "200" and the newline.
    EXPECT_EQ(read_file("set/default.set").substr(0, 18), "psp_cpu_clock=200\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home), {}), 3)
        << "save/, memo7/ and the new set/";

    // The program's directory itself is never made.
    snprintf(settings.home_dir, sizeof settings.home_dir, "%s", path("gone").c_str());
    EXPECT_FALSE(settings_write_current());
    // errno is part of the result of a failed write, and it has to be read before another call can
    // change it.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(exists("gone"));
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheEarlierFileByteIdentical)
{
    const std::string earlier = "psp_cpu_clock=200\n# mine\nthom_view_fps=1\n";
    // Two keys and a comment line are not what the writer produces, so any rewrite, even a
    // complete one, would change these bytes.
    write_file("set/default.set", earlier);
    settings.speed_limit_fps = 12;
    {
        FullDisk full(10);
        EXPECT_FALSE(settings_write_current());
        // EFBIG is the error for a write that passes a file size limit; a disk that is really full
        // reports ENOSPC.
        EXPECT_EQ(errno, EFBIG);
    }
    // Read after the inner block, when the FullDisk object has been destroyed.
    EXPECT_EQ(read_file("set/default.set"), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("set")), {}), 1)
        << "no temporary file is left behind";
}

TEST_F(SettingsFileTest, WriteOverADirectoryFailsAndLeavesIt)
{
    // A directory under the target's name cannot be replaced by a regular file, so the save fails
    // although set/ itself can be written.
    std::filesystem::create_directory(path("set/default.set"));
    EXPECT_FALSE(settings_write_current());
    EXPECT_TRUE(std::filesystem::is_directory(path("set/default.set")));
    // The one entry is the directory itself, so this way of failing leaves no temporary file
    // behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("set")), {}), 1);
}

}  // namespace
