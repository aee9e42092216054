// Audio output: how sound levels become samples, the silence after a
// partly written frame, what the device receives when muted, with sound
// off or for requests of every size, the volume scaling used without a
// mixer, and opening the device through SDL's disk driver.
#include "host/host.h"

#include "host/device.h"
#include "machine/to7.h"
#include "base/settings.h"

#include "host_test_support.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_test_start();
        host_set_mixer_path("/nonexistent/mixer");
        master_volume = 100;
        settings.audio_muted = 0;
        settings.sound_on = 1;
        memset(to7_sound_buffer, 0, sizeof to7_sound_buffer);
        to7_sound_index = 0;
    }
    void TearDown() override { master_volume = 50; }
    static std::vector<uint8_t> request(int length)
    {
        std::vector<uint8_t> stream(size_t(length), 0xAA);
        host_audio_callback(nullptr, stream.data(), length);
        return stream;
    }
};

TEST_F(AudioTest, EachLevelBecomesTheHighByteOfTwoStereoFrames)
{
    struct Case { uint8_t level; int16_t sample; };
    const Case cases[] = {
        { 0x00, 0 }, { 0x01, 256 }, { 0x7F, 32512 }, { 0x80, -32768 }, { 0xFF, -256 }, { 0x40, 16384 },
    };
    for (size_t i = 0; i < std::size(cases); i++)
        to7_sound_buffer[100 + i] = cases[i].level;
    to7_sound_index = TO7_SOUND_BUFFER_SIZE;
    host_audio_convert_frame();
    for (size_t i = 0; i < std::size(cases); i++) {
        size_t frame = 2 * (100 + i);
        for (size_t j = 0; j < 4; j++)
            EXPECT_EQ(host_audio_buffer[2 * frame + j], cases[i].sample) << "level " << int(cases[i].level);
    }
    EXPECT_EQ(host_audio_buffer[2 * 199], 0);
    EXPECT_EQ(host_audio_buffer[2 * 212], 0);
}

TEST_F(AudioTest, PartlyWrittenFrameEndsInSilenceAndTheBufferStartsAgain)
{
    memset(to7_sound_buffer, 0x7F, sizeof to7_sound_buffer);
    to7_sound_index = 3;
    host_audio_convert_frame();
    for (int i = 0; i < HOST_AUDIO_FRAMES * 2; i++)
        ASSERT_EQ(host_audio_buffer[i], i < 12 ? 32512 : 0) << "sample " << i;
    EXPECT_EQ(to7_sound_index, 0);
    for (uint8_t level : to7_sound_buffer)
        ASSERT_EQ(level, 0);
}

TEST_F(AudioTest, DeviceRequestsOfEverySizeGetTheFrameThenSilence)
{
    for (int i = 0; i < TO7_SOUND_BUFFER_SIZE; i++)
        to7_sound_buffer[i] = uint8_t(i * 3 + 1);
    to7_sound_index = TO7_SOUND_BUFFER_SIZE;
    host_audio_convert_frame();
    const uint8_t *frame = reinterpret_cast<const uint8_t *>(host_audio_buffer);
    const int lengths[] = { 4096, 100, 1, 6000, 8192 };
    for (int length : lengths) {
        std::vector<uint8_t> got = request(length);
        int copied = length < 4096 ? length : 4096;
        EXPECT_EQ(0, memcmp(got.data(), frame, size_t(copied))) << length;
        for (int i = copied; i < length; i++)
            ASSERT_EQ(got[size_t(i)], 0) << length << " byte " << i;
    }
}

TEST_F(AudioTest, MutedOrSoundOffFeedsOnlyZeros)
{
    memset(to7_sound_buffer, 0x55, sizeof to7_sound_buffer);
    to7_sound_index = TO7_SOUND_BUFFER_SIZE;
    host_audio_convert_frame();
    struct Case { int muted; int enabled; bool silent; };
    const Case cases[] = { { 1, 1, true }, { 0, 0, true }, { 1, 0, true }, { 0, 1, false } };
    for (const Case &c : cases) {
        settings.audio_muted = c.muted;
        settings.sound_on = c.enabled;
        std::vector<uint8_t> got = request(5000);
        bool all_zero = std::all_of(got.begin(), got.end(), [](uint8_t b) { return b == 0; });
        EXPECT_EQ(all_zero, c.silent) << "muted " << c.muted << " enabled " << c.enabled;
    }
    host_audio_mute();
    EXPECT_EQ(settings.audio_muted, 1);
    host_audio_unmute();
    EXPECT_EQ(settings.audio_muted, 0);
}

TEST_F(AudioTest, WithoutAMixerTheMasterVolumeScalesTheSamples)
{
    struct Case { int volume; int16_t sample; };
    const Case cases[] = { { 100, 32512 }, { 50, 16256 }, { 2, 650 }, { 0, 0 } };
    for (const Case &c : cases) {
        master_volume = c.volume;
        to7_sound_buffer[0] = 0x7F;
        to7_sound_index = 1;
        host_audio_convert_frame();
        EXPECT_EQ(host_audio_buffer[0], c.sample) << c.volume;
        EXPECT_EQ(host_audio_buffer[1], c.sample) << c.volume;
    }
}

TEST_F(AudioTest, OpeningClearsTheBufferAndTheMuteFlag)
{
    host_audio_buffer[7] = 1234;
    settings.audio_muted = 1;
    host_audio_open();
    EXPECT_EQ(host_audio_buffer[7], 0);
    EXPECT_EQ(settings.audio_muted, 0);
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    SDL_CloseAudio();
}

}  // namespace
