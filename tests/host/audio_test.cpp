// Audio output: how sound levels become samples (held level included),
// the device stream in virtual time (frames every 20 ms, device requests
// every 1024 / 44100 s) with nothing dropped, repeated or silent, the
// fades of a dry ring, mute and sound off, the overfilled ring, another
// device rate, the volume scaling used without a mixer, and opening the
// device through SDL's disk driver. The stream tests run in both formats
// the output is built for, the machine's own 22,050 Hz mono and 44,100 Hz
// stereo, and the mono stream is the stereo one sample for sample.
#include "host/host.h"

#include "host/device.h"
#include "machine/to7.h"
#include "base/settings.h"

#include "host_test_support.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int LEVELS = TO7_SOUND_RATE / 50;     // 441 per frame
constexpr uint8_t LOW = 0x10, HIGH = 0x30;      // 4096 and 12288: never silence
constexpr int HALF_PERIOD = 10;                 // levels: a 1.1 kHz tone, as BEEP
constexpr int WAVE_STEP = (HIGH - LOW) << 8;

int16_t sample_of(uint8_t level) { return int16_t(uint16_t(level << 8)); }

// A steady square wave across frames, the way the machine leaves it.
struct SquareWave {
    long next = 0;
    std::vector<int16_t> levels;                // every level written, as samples
    void frame(void)
    {
        for (int i = 0; i < LEVELS; i++, next++) {
            uint8_t level = (next / HALF_PERIOD) % 2 ? HIGH : LOW;
            to7_sound_buffer[i] = level;
            levels.push_back(sample_of(level));
        }
        to7_sound_index = LEVELS;
        to7_sound_level = to7_sound_buffer[LEVELS - 1];
        host_audio_convert_frame();
    }
};

constexpr HostAudioDevice STEREO = { HOST_AUDIO_RATE, 2, HOST_AUDIO_REQUEST_FRAMES };

// The device side: what the callback put out, one channel of it (the
// other channel of a stereo stream must be the same).
struct Device {
    int channels = 2;
    std::vector<int16_t> left;
    bool channels_differ = false;
    void request(int frames)
    {
        std::vector<int16_t> stream(size_t(frames * channels), 0x5555);
        host_audio_callback(nullptr, reinterpret_cast<uint8_t *>(stream.data()),
                            int(stream.size() * sizeof(int16_t)));
        for (int f = 0; f < frames; f++) {
            left.push_back(stream[size_t(f * channels)]);
            if (channels == 2 && stream[size_t(f * 2 + 1)] != stream[size_t(f * 2)])
                channels_differ = true;
        }
    }
    int largest_step(size_t from = 1) const
    {
        int most = 0;
        for (size_t i = std::max<size_t>(from, 1); i < left.size(); i++)
            most = std::max(most, std::abs(left[i] - left[i - 1]));
        return most;
    }
};

// Frames every 20 ms and device requests of `format`'s size at its rate
// (1024 frames at 44.1 kHz, 512 at 22.05 kHz: the same 23.2 ms), in time
// order, for `ms` milliseconds from `start_ms`.
void run_virtual(SquareWave &wave, Device &device, int start_ms, int ms, bool frames_run = true,
                 const HostAudioDevice &format = STEREO)
{
    double next_request = start_ms;
    for (int t = start_ms; t < start_ms + ms; t += 20) {
        while (next_request < t) {
            device.request(format.request_frames);
            next_request += 1000.0 * format.request_frames / format.rate;
        }
        if (frames_run)
            wave.frame();
    }
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_test_start();
        host_set_mixer_path("/nonexistent/mixer");
        master_volume = 100;
        host_audio_unmute();
        settings.sound_on = 1;
        memset(to7_sound_buffer, 0, sizeof to7_sound_buffer);
        to7_sound_index = 0;
        to7_sound_level = 0;
        ASSERT_TRUE(host_audio_use_device({ HOST_AUDIO_RATE, 2, HOST_AUDIO_REQUEST_FRAMES }));
    }
    void TearDown() override { master_volume = 50; }

    static std::vector<int16_t> last_frame(void)
    {
        int frames = 0;
        const int16_t *samples = host_audio_last_frame(&frames);
        return std::vector<int16_t>(samples, samples + 2 * frames);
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
    to7_sound_index = LEVELS;
    host_audio_convert_frame();
    std::vector<int16_t> got = last_frame();
    ASSERT_EQ(got.size(), size_t(4 * LEVELS)) << "441 levels at 22,050 Hz are 882 frames at 44,100 Hz";
    for (size_t i = 0; i < std::size(cases); i++) {
        size_t frame = 2 * (100 + i);
        for (size_t j = 0; j < 4; j++)
            EXPECT_EQ(got[2 * frame + j], cases[i].sample) << "level " << int(cases[i].level);
    }
    EXPECT_EQ(got[2 * 199], 0);
    EXPECT_EQ(got[2 * 212], 0);
}

// The machine writes levels only up to its last change; the level then in
// force holds to the end of the frame, and a frame without any change is
// that level all through.
TEST_F(AudioTest, TheLevelInForceFillsTheFrameAfterItsLastChange)
{
    memset(to7_sound_buffer, 0x7F, sizeof to7_sound_buffer);
    to7_sound_index = 3;
    to7_sound_level = 0x40;
    host_audio_convert_frame();
    std::vector<int16_t> got = last_frame();
    for (size_t i = 0; i < got.size(); i++)
        ASSERT_EQ(got[i], i < 12 ? 32512 : 16384) << "sample " << i;
    EXPECT_EQ(to7_sound_index, 0);

    host_audio_convert_frame();     // no change at all in this frame
    got = last_frame();
    EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](int16_t s) { return s == 16384; }));
}

// 100 frames of a steady tone reach the device whole: after its fade-in
// the stream is the frames' samples in order, each level twice, with no
// gap, nothing dropped and nothing repeated, then the last level fades.
TEST_F(AudioTest, ASteadyToneReachesTheDeviceWithoutGapsOrLosses)
{
    SquareWave wave;
    Device device;
    run_virtual(wave, device, 0, 100 * 20);
    while (host_audio_queued_frames() > 0)
        device.request(HOST_AUDIO_REQUEST_FRAMES);
    device.request(HOST_AUDIO_REQUEST_FRAMES);

    auto first = std::find_if(device.left.begin(), device.left.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(first, device.left.end());
    size_t start = size_t(first - device.left.begin());
    size_t fade = HOST_AUDIO_RATE / 200;
    ASSERT_GE(device.left.size(), start + 2 * wave.levels.size());
    for (size_t n = 0; n < 2 * wave.levels.size(); n++) {
        int16_t expected = wave.levels[n / 2];
        int16_t got = device.left[start + n];
        if (n < fade) {
            ASSERT_LE(std::abs(got), std::abs(expected)) << n;
            ASSERT_GT(got, 0) << "silence in the fade-in at " << n;
        } else {
            ASSERT_EQ(got, expected) << "device frame " << n;
        }
    }
    size_t sounding = size_t(std::count_if(device.left.begin(), device.left.end(),
                                           [](int16_t s) { return s != 0; }));
    EXPECT_NEAR(double(sounding), 2.0 * LEVELS * 100, HOST_AUDIO_REQUEST_FRAMES);
    EXPECT_LE(device.largest_step(start + 1), WAVE_STEP + sample_of(HIGH) / (HOST_AUDIO_RATE / 200) + 1)
        << "no click at either end";
}

// The format asked of the device first (the machine's own 22,050 Hz
// mono, requests of 512) and the 44,100 Hz stereo one carry the same
// tone: past the 5 ms fade-in every level comes rate / 22,050 times, in
// order, across a hundred frames and the ring's wrap, then fades out.
TEST_F(AudioTest, TheMachinesOwnFormatCarriesTheToneAsTheStereoFormatDoes)
{
    struct Format { HostAudioDevice device; size_t per_level; };
    const Format formats[] = {
        { { HOST_AUDIO_RATE, 2, HOST_AUDIO_REQUEST_FRAMES }, 2 },
        { HOST_AUDIO_ASKED, 1 },
    };
    ASSERT_EQ(HOST_AUDIO_ASKED.rate, TO7_SOUND_RATE);
    ASSERT_EQ(HOST_AUDIO_ASKED.channels, 1);
    for (const Format &f : formats) {
        SCOPED_TRACE(testing::Message() << f.device.rate << " Hz, " << f.device.channels << " channels");
        ASSERT_TRUE(host_audio_use_device(f.device));
        SquareWave wave;
        Device device;
        device.channels = f.device.channels;
        double next_request = 0;
        for (int t = 0; t < 100 * 20; t += 20) {
            for (; next_request < t; next_request += 1000.0 * f.device.request_frames / f.device.rate)
                device.request(f.device.request_frames);
            wave.frame();
        }
        while (host_audio_queued_frames() > 0)
            device.request(f.device.request_frames);
        device.request(f.device.request_frames);

        auto first = std::find_if(device.left.begin(), device.left.end(), [](int16_t s) { return s != 0; });
        ASSERT_NE(first, device.left.end());
        size_t start = size_t(first - device.left.begin());
        size_t length = f.per_level * wave.levels.size();
        ASSERT_GE(device.left.size(), start + length);
        for (size_t n = size_t(f.device.rate / 200); n < length; n++)
            ASSERT_EQ(device.left[start + n], wave.levels[n / f.per_level]) << "device frame " << n;
        EXPECT_EQ(device.left.back(), 0) << "faded out once the ring ran dry";
    }
}

// The two formats the device is opened in: the machine's own, asked for
// first, and the 44,100 Hz stereo one taken when the device refuses it.
struct Format {
    const char *name;
    HostAudioDevice device;
};
const Format FORMATS[] = { { "Stereo44100", STEREO }, { "Mono22050", HOST_AUDIO_ASKED } };

class AudioStreamTest : public AudioTest, public ::testing::WithParamInterface<Format> {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        ASSERT_TRUE(host_audio_use_device(format()));
    }
    static const HostAudioDevice &format(void) { return GetParam().device; }
    static Device device(void)
    {
        Device d;
        d.channels = format().channels;
        return d;
    }
    static int per_level(void) { return format().rate / TO7_SOUND_RATE; }
    static int fade_frames(void) { return format().rate / 200; }
    static int request(void) { return format().request_frames; }
};

TEST_P(AudioStreamTest, ADryRingHoldsTheLastLevelAndFadesIt)
{
    SquareWave wave;
    Device dev = device();
    for (int i = 0; i < 5; i++)
        wave.frame();
    while (host_audio_queued_frames() > 0)
        dev.request(256);
    size_t dry = dev.left.size();
    dev.request(request());
    int16_t last = wave.levels.back();
    for (size_t i = dry; i < dev.left.size(); i++) {
        ASSERT_GE(dev.left[i], 0);
        ASSERT_LE(dev.left[i], dev.left[i - 1]) << "the held level only falls";
        ASSERT_LE(dev.left[i - 1] - dev.left[i], last / fade_frames() + 1);
    }
    EXPECT_EQ(dev.left.back(), 0);
    EXPECT_FALSE(dev.channels_differ);
}

// A menu stops the frames and mutes; when it closes, the sound comes back
// without a step larger than the tone's own, at both ends of the pause.
TEST_P(AudioStreamTest, AMenuPauseAndResumeMakeNoClick)
{
    SquareWave wave;
    Device dev = device();
    run_virtual(wave, dev, 0, 400, true, format());
    size_t sounding = dev.left.size();
    host_audio_mute();
    run_virtual(wave, dev, 400, 1000, false, format());
    EXPECT_EQ(dev.left.back(), 0);
    host_audio_unmute();
    run_virtual(wave, dev, 1400, 400, true, format());
    EXPECT_NE(dev.left.back(), 0) << "sound again after the menu";
    // The fade adds at most one of its steps to the tone's own.
    EXPECT_LE(dev.largest_step(sounding), WAVE_STEP + sample_of(HIGH) / fade_frames() + 1);
}

TEST_P(AudioStreamTest, MutedOrSoundOffFeedsOnlySilenceOnceFaded)
{
    struct Case { int muted; int enabled; bool silent; };
    const Case cases[] = { { 1, 1, true }, { 0, 0, true }, { 1, 0, true }, { 0, 1, false } };
    for (const Case &c : cases) {
        ASSERT_TRUE(host_audio_use_device(format()));
        c.muted ? host_audio_mute() : host_audio_unmute();
        settings.sound_on = c.enabled;
        SquareWave wave;
        Device dev = device();
        run_virtual(wave, dev, 0, 500, true, format());
        bool all_zero = std::all_of(dev.left.begin(), dev.left.end(), [](int16_t s) { return s == 0; });
        EXPECT_EQ(all_zero, c.silent) << "muted " << c.muted << " enabled " << c.enabled;
    }
    host_audio_mute();
    EXPECT_TRUE(host_audio_muted());
    host_audio_unmute();
    EXPECT_FALSE(host_audio_muted());
}

// Frames that come while the device takes nothing (a stalled device)
// keep the ring from growing: the newest sound is what plays next.
TEST_P(AudioStreamTest, AnOverfilledRingDropsItsOldestSamples)
{
    SquareWave wave;
    for (int i = 0; i < 50; i++)
        wave.frame();
    int queued = host_audio_queued_frames();
    int frame = per_level() * LEVELS;
    EXPECT_LE(queued, 2 * (request() + frame + 1));
    EXPECT_GE(queued, request() + frame);
    Device dev = device();
    dev.request(queued);
    size_t oldest_kept = size_t(per_level()) * wave.levels.size() - size_t(queued);   // in device frames
    for (size_t n = size_t(fade_frames()); n < size_t(queued); n++)
        ASSERT_EQ(dev.left[n], wave.levels[(oldest_kept + n) / size_t(per_level())]) << n;
}

// Requests that are not whole sample frames get silence in the rest.
TEST_P(AudioStreamTest, OddRequestLengthsEndInZeros)
{
    SquareWave wave;
    for (int i = 0; i < 5; i++)
        wave.frame();
    int frame_bytes = format().channels * int(sizeof(int16_t));
    for (int length : { 4094, 7, 1, 3 }) {
        std::vector<uint8_t> stream(size_t(length), 0xAA);
        host_audio_callback(nullptr, stream.data(), length);
        for (int i = length / frame_bytes * frame_bytes; i < length; i++)
            ASSERT_EQ(stream[size_t(i)], 0) << length << " byte " << i;
    }
}

// The same play in both formats, a tone with its fade-in, a menu's mute
// and pause, the tone again and the dry ring's fade-out: the device gets
// the same stream in each, the mono one taking every second stereo frame
// (the one whose fade step matches its own), sample for sample.
TEST_F(AudioTest, TheMachinesOwnFormatIsTheStereoStreamSampleForSample)
{
    std::vector<int16_t> streams[2];
    for (int i = 0; i < 2; i++) {
        const HostAudioDevice &format = FORMATS[i].device;
        ASSERT_TRUE(host_audio_use_device(format));
        SquareWave wave;
        Device dev;
        dev.channels = format.channels;
        run_virtual(wave, dev, 0, 400, true, format);
        host_audio_mute();
        run_virtual(wave, dev, 400, 600, false, format);
        host_audio_unmute();
        run_virtual(wave, dev, 1000, 400, true, format);
        for (int r = 0; r < 8; r++)
            dev.request(format.request_frames);
        EXPECT_FALSE(dev.channels_differ) << FORMATS[i].name;
        streams[i] = dev.left;
    }
    const std::vector<int16_t> &stereo = streams[0], &mono = streams[1];
    ASSERT_EQ(2 * mono.size(), stereo.size());
    size_t sounding = 0;
    for (size_t j = 0; j < mono.size(); j++) {
        ASSERT_EQ(mono[j], stereo[2 * j + 1]) << "mono frame " << j;
        sounding += mono[j] != 0;
    }
    EXPECT_GT(sounding, size_t(30 * LEVELS)) << "both tones sounded (40 frames, less the priming)";
    EXPECT_EQ(mono.back(), 0) << "faded out once the ring ran dry";
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioStreamTest, ::testing::ValuesIn(FORMATS),
                         [](const ::testing::TestParamInfo<Format> &info) { return info.param.name; });

TEST_F(AudioTest, OtherDeviceRatesAndChannelsGetAFrameInTheirOwnTime)
{
    struct Case { int rate; int channels; int frames; };
    const Case cases[] = { { 48000, 2, 960 }, { 22050, 1, 441 }, { 44100, 1, 882 } };
    for (const Case &c : cases) {
        ASSERT_TRUE(host_audio_use_device({ c.rate, c.channels, 1024 })) << c.rate;
        SquareWave wave;
        wave.frame();
        int frames = 0;
        const int16_t *samples = host_audio_last_frame(&frames);
        EXPECT_NEAR(frames, c.frames, 1) << c.rate;
        EXPECT_EQ(samples[0], sample_of(LOW));
        EXPECT_EQ(samples[(frames - 1) * c.channels], wave.levels.back());
    }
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
        std::vector<int16_t> got = last_frame();
        EXPECT_EQ(got[0], c.sample) << c.volume;
        EXPECT_EQ(got[1], c.sample) << c.volume;
    }
}

TEST_F(AudioTest, OpeningStartsPlaybackAndClearsTheMuteFlag)
{
    SquareWave wave;
    wave.frame();
    host_audio_mute();
    ASSERT_TRUE(host_audio_open());
    EXPECT_EQ(host_audio_queued_frames(), 0) << "a fresh device starts from an empty ring";
    EXPECT_FALSE(host_audio_muted());
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
    SDL_CloseAudio();
}

}  // namespace
