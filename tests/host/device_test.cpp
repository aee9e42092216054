// Device control: the register words for each clock, which clock changes
// are taken, the volume steps and their limits, and the fall-back to
// scaled samples when no mixer answers. Off the handheld nothing is ever
// mapped, so these run on any machine.
#include "host/device.h"

#include "host_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(DeviceClock, RegisterWordsForEachClock)
{
    // The a00 word is the same at all six clocks, so it is checked in the loop and has no column.
    // The 400 and 430 rows differ only in a10.
    struct Row { int mhz; uint32_t a10; uint32_t a6c; uint16_t refresh; };
    const Row rows[] = {
        { 160, 0x0C000120, 0, 41 },
        { 200, 0x0F800120, 1, 49 },
        { 250, 0x13800120, 1, 62 },
        { 300, 0x18000120, 2, 82 },
        { 400, 0x20000120, 3, 123 },
        { 430, 0x22800120, 3, 123 },
    };
    for (const Row &r : rows) {
        HostClockWords w = host_clock_words(r.mhz);
        EXPECT_EQ(w.a00, 0x40022220u) << r.mhz;
        EXPECT_EQ(w.a10, r.a10) << r.mhz;
        EXPECT_EQ(w.a6c, r.a6c) << r.mhz;
        EXPECT_EQ(w.refresh, r.refresh) << r.mhz;
    }
}

TEST(DeviceClock, OnlyInRangeChangesAreTakenAndNothingIsMapped)
{
    host_clock_open();
    EXPECT_FALSE(host_clock_mapped()) << "only the handheld build maps registers";
    host_set_clock(HOST_CLOCK_START_MHZ);
    ASSERT_EQ(host_clock_mhz(), HOST_CLOCK_START_MHZ);
    struct Step { int asked; int after; };
    const Step steps[] = {
        { 200, 200 }, { 440, 200 }, { 150, 200 }, { 159, 200 },
        { 160, 160 }, { 430, 430 }, { 431, 430 }, { 300, 300 },
    };
    for (const Step &s : steps) {
        host_set_clock(s.asked);
        EXPECT_EQ(host_clock_mhz(), s.after) << "asked " << s.asked;
    }
    host_clock_close();
    EXPECT_EQ(host_clock_mhz(), 300) << "close does nothing without a mapping";
    host_set_clock(HOST_CLOCK_START_MHZ);
}

// The registers' physical addresses are the handheld chip's alone: the
// check must say no to a PC, whatever its processor, and to the chip's
// name anywhere but the "system type" line.
TEST(DeviceClock, OnlyTheHandheldsChipIsTakenForIt)
{
    struct Row { const char *what; const char *cpuinfo; bool handheld; };
    const Row rows[] = {
        { "PC", "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\nflags\t\t: fpu vme de\n\n", false },
        { "other MIPS board", "system type\t\t: Atheros AR9344 rev 2\nprocessor\t\t: 0\n"
                              "cpu model\t\t: MIPS 74Kc V5.0\n", false },
        { "name in another line", "model name\t: JZ4740\n", false },
        { "longer name", "system type\t: JZ4740B\n", false },
        { "empty", "", false },
        { "handheld", "system type\t\t: JZ4740\nprocessor\t\t: 0\n"
                      "cpu model\t\t: Ingenic JZRISC V4.15\n", true },
        { "handheld, other case", "System Type : jz4740\r\n", true },
    };
    for (const Row &r : rows)
        EXPECT_EQ(host_cpuinfo_names_handheld(r.cpuinfo), r.handheld) << r.what;

    TempDir dir;
    std::string copy = dir.file("cpuinfo");
    file_put_text(copy, rows[0].cpuinfo);
    EXPECT_FALSE(host_cpuinfo_file_names_handheld(copy.c_str()));
    EXPECT_FALSE(host_cpuinfo_file_names_handheld(dir.file("missing").c_str()));
    // This machine, the one the tests run on, is not the handheld.
    EXPECT_FALSE(host_cpuinfo_file_names_handheld("/proc/cpuinfo"));
}

class DeviceVolume : public ::testing::Test {
protected:
    void SetUp() override { host_set_mixer_path(dir.file("no-mixer").c_str()); }
    void TearDown() override { master_volume = 50; }
    TempDir dir;
};

TEST_F(DeviceVolume, StepsOfTwoHeldBetweenZeroAndHundred)
{
    struct Step { int start; bool up; int after; };
    // Odd starts show the clamp: 99 up gives 100, not 101, and 1 down gives 0, not -1.
    const Step steps[] = {
        { 50, true, 52 }, { 50, false, 48 }, { 99, true, 100 }, { 100, true, 100 },
        { 1, false, 0 }, { 0, false, 0 }, { 2, false, 0 }, { 98, true, 100 },
    };
    for (const Step &s : steps) {
        master_volume = s.start;
        s.up ? host_volume_up() : host_volume_down();
        EXPECT_EQ(host_volume_get(), s.after) << s.start << (s.up ? " up" : " down");
    }
}

TEST_F(DeviceVolume, MixerWordCarriesBothChannels)
{
    // The volume is held to 0-100 and then put in both low bytes: 50 is 0x32, giving 0x3232, while
    // 150 gives the word for 100 and -5 the word for 0.
    const int volumes[] = { 0, 1, 50, 100, 150, -5 };
    const uint32_t words[] = { 0x0000, 0x0101, 0x3232, 0x6464, 0x6464, 0x0000 };
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(host_mixer_value(volumes[i]), words[i]) << volumes[i];
}

TEST_F(DeviceVolume, WithoutAMixerTheSamplesCarryTheVolume)
{
    master_volume = 30;
    EXPECT_FALSE(host_mixer_available());
    EXPECT_EQ(host_audio_gain(), 30);
    host_volume_down();
    EXPECT_EQ(host_audio_gain(), 28);
}

TEST_F(DeviceVolume, AFileThatRefusesTheMixerRequestCountsAsNoMixer)
{
    // Opens, but the volume request is refused: the samples must scale.
    file_put(dir.file("plain"), { 1, 2, 3 });
    host_set_mixer_path(dir.file("plain").c_str());
    EXPECT_TRUE(host_mixer_available());
    EXPECT_EQ(host_audio_gain(), 100);
    host_volume_up();
    EXPECT_FALSE(host_mixer_available());
    EXPECT_EQ(host_audio_gain(), 52);
    EXPECT_EQ(file_bytes(dir.file("plain")), (std::vector<uint8_t>{ 1, 2, 3 }));
}

}  // namespace
