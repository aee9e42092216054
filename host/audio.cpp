// Audio output: turns each emulated frame's 441 sound levels (22,050 Hz,
// 50 frames a second) into samples at the device's rate and queues them
// in a small ring that SDL's audio thread drains. Called by the frame
// loop after every frame (shown or skipped), by the main menu for the
// mute, and by SDL's audio thread for the callback.
//
// Resampling holds each level for its 1/22,050 s at the device's rate (a
// zero-order hold, with its phase carried from frame to frame): that is
// what the machine's own output does, it is exact at the 22,050 Hz the
// device is asked for (each level once) and at 44,100 Hz (twice), and it
// needs no library. SDL
// 1.2's converter would do only the power-of-two ratios (it leaves 48 kHz
// devices at the wrong pitch), and a band-limited resampler would add
// ringing to the square waves and a package to every build.
//
// The ring is shared with the audio thread under SDL's audio lock, taken
// for the few microseconds a frame's copy lasts. The callback alone
// decides what is played: queued samples, or the last level held and
// faded when there are none to play or the sound must be silent. Both
// sides move samples in blocks (at most two copies, where the ring
// wraps); only the 5 ms of a fade go sample by sample.
#include "host/host.h"

#include "host/device.h"
#include "machine/to7.h"
#include "base/settings.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Levels the machine writes per frame: 19968 cycles of 22050 / 998400.
constexpr int AUDIO_FRAME_LEVELS = TO7_SOUND_FRAME_SAMPLES;
constexpr int AUDIO_MAX_CHANNELS = 2;
constexpr int AUDIO_MAX_RATE = 96000;
constexpr int AUDIO_MAX_REQUEST = 8192;
constexpr int AUDIO_FRAME_MAX = AUDIO_MAX_RATE / 50 + 1;     // sample frames of one emulated frame
constexpr int AUDIO_RING_FRAMES = 2 * (AUDIO_MAX_REQUEST + AUDIO_FRAME_MAX);
constexpr int AUDIO_FADE_PER_SECOND = 200;      // fades last 5 ms

struct AudioOutput {
    HostAudioDevice device;
    bool ready;                                 // a device was set
    uint64_t step;                              // levels per device frame, 32.32 fixed point
    uint64_t phase;                             // position in the frame's levels, 32.32
    int16_t levels[AUDIO_FRAME_LEVELS];
    int16_t converted[AUDIO_FRAME_MAX * AUDIO_MAX_CHANNELS];
    int last_frames;                            // sample frames of the last frame's conversion
    // Owned by the callback, written by the frame loop only under the lock.
    int16_t ring[AUDIO_RING_FRAMES * AUDIO_MAX_CHANNELS];
    int read;                                   // first queued sample frame
    int count;                                  // sample frames queued
    int prime_frames;                           // queued before playing (re)starts
    int capacity_frames;                        // beyond this the oldest go
    bool playing;
    int16_t held[AUDIO_MAX_CHANNELS];           // last level put out
    int envelope;                               // 0 (silent) to fade_steps (full)
    int fade_steps;
    int gain;                                   // what `scaled` was made for
    int16_t scaled[256];                        // each level's sample at that gain
};

static AudioOutput audio;
static bool audio_muted;                // a menu is open: silence, the machine stopped

static const HostAudioDevice AUDIO_STEREO = { HOST_AUDIO_RATE, 2, HOST_AUDIO_REQUEST_FRAMES };

static void audio_lock(void) { SDL_LockAudio(); }
static void audio_unlock(void) { SDL_UnlockAudio(); }

bool host_audio_use_device(const HostAudioDevice &device)
{
    if (device.channels < 1 || device.channels > AUDIO_MAX_CHANNELS || device.rate < TO7_SOUND_RATE / 2
        || device.rate > AUDIO_MAX_RATE || device.request_frames < 1 || device.request_frames > AUDIO_MAX_REQUEST)
        return false;
    int prime = device.request_frames + device.rate / 50;
    audio_lock();
    audio.device = device;
    audio.ready = true;
    audio.step = (uint64_t(TO7_SOUND_RATE) << 32) / uint64_t(device.rate);
    audio.phase = 0;
    audio.read = 0;
    audio.count = 0;
    audio.prime_frames = prime;
    audio.capacity_frames = 2 * prime;
    audio.playing = false;
    memset(audio.held, 0, sizeof audio.held);
    audio.envelope = 0;
    audio.fade_steps = device.rate / AUDIO_FADE_PER_SECOND;
    audio.gain = -1;
    audio_unlock();
    return true;
}

static void audio_report(void)
{
    const char *why = SDL_GetError();
    fprintf(stderr, "Could not open audio: %s\n", why[0] ? why : "no audio device");
}

// The message is SDL's own reason: the audio subsystem is brought up on
// its own first, since a failure there is otherwise reported by whatever
// SDL call failed last (a joystick scan, as it happens).
bool host_audio_open(void)
{
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        audio_report();
        return false;
    }
    auto spec = [](const HostAudioDevice &d) {
        SDL_AudioSpec wanted = {};
        wanted.freq = d.rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = uint8_t(d.channels);
        wanted.samples = uint16_t(d.request_frames);
        wanted.callback = host_audio_callback;
        return wanted;
    };
    SDL_AudioSpec wanted = spec(HOST_AUDIO_ASKED);
    SDL_AudioSpec obtained = {};
    SDL_ClearError();
    if (SDL_OpenAudio(&wanted, &obtained) < 0) {
        audio_report();
        return false;
    }
    HostAudioDevice device = { obtained.freq, obtained.channels, obtained.samples };
    if (obtained.format != AUDIO_S16SYS || !host_audio_use_device(device)) {
        // A format of the device's own that the output does not feed: SDL
        // converts 44,100 Hz stereo to it when given no obtained
        // SDL_AudioSpec to fill, and hands the callback exactly that.
        SDL_CloseAudio();
        wanted = spec(AUDIO_STEREO);
        if (SDL_OpenAudio(&wanted, nullptr) < 0) {
            audio_report();
            return false;
        }
        host_audio_use_device(AUDIO_STEREO);
    }
    audio_muted = false;
    SDL_PauseAudio(0);
    return true;
}

// Each device frame takes the level that holds at its moment; the phase
// left past the frame's end carries into the next frame.
template <int CHANNELS>
static int audio_resample_to(const int16_t *levels, int16_t *out)
{
    constexpr uint64_t END = uint64_t(AUDIO_FRAME_LEVELS) << 32;
    int frames = 0;
    for (; audio.phase < END && frames < AUDIO_FRAME_MAX; frames++, audio.phase += audio.step) {
        int16_t level = levels[audio.phase >> 32];
        for (int c = 0; c < CHANNELS; c++)
            out[frames * CHANNELS + c] = level;
    }
    audio.phase -= END;
    return frames;
}

// At the machine's own rate and in mono the levels are the samples.
static int audio_resample(const int16_t *levels, int16_t *out)
{
    if (audio.device.channels == 1 && audio.step == uint64_t(1) << 32 && audio.phase == 0) {
        memcpy(out, levels, sizeof audio.levels);
        return AUDIO_FRAME_LEVELS;
    }
    return audio.device.channels == 1 ? audio_resample_to<1>(levels, out) : audio_resample_to<2>(levels, out);
}

// Each level is the high byte of a signed sample; without a mixer the
// master volume scales the samples here.
// The 256 samples a gain gives are worked out once per gain, so a frame
// takes each level's sample from the table, with no division.
static void audio_take_frame(int16_t *mono)
{
    const uint8_t *levels = to7_sound_take_frame();
    int gain = host_audio_gain();
    if (gain != audio.gain) {
        for (int level = 0; level < 256; level++) {
            int sample = int16_t(uint16_t(level << 8));
            audio.scaled[level] = int16_t(gain == 100 ? sample : sample * gain / 100);
        }
        audio.gain = gain;
    }
    for (int i = 0; i < AUDIO_FRAME_LEVELS; i++)
        mono[i] = audio.scaled[levels[i]];
}

// Past the capacity the ring falls back to its priming level at once,
// dropping the oldest samples: one jump every few seconds when the device
// runs a little slow, rather than a small one in every frame.
static void audio_push(const int16_t *samples, int frames)
{
    int channels = audio.device.channels;
    audio_lock();
    if (audio.count + frames > audio.capacity_frames) {
        int drop = audio.count + frames - audio.prime_frames;
        if (drop > audio.count)
            drop = audio.count;
        audio.read = (audio.read + drop) % AUDIO_RING_FRAMES;
        audio.count -= drop;
    }
    int write = (audio.read + audio.count) % AUDIO_RING_FRAMES;
    int first = frames < AUDIO_RING_FRAMES - write ? frames : AUDIO_RING_FRAMES - write;
    memcpy(&audio.ring[write * channels], samples, size_t(first * channels) * sizeof(int16_t));
    memcpy(audio.ring, samples + first * channels, size_t((frames - first) * channels) * sizeof(int16_t));
    audio.count += frames;
    audio_unlock();
}

void host_audio_convert_frame(void)
{
    if (!audio.ready)
        host_audio_use_device(HOST_AUDIO_ASKED);
    audio_take_frame(audio.levels);
    audio.last_frames = audio_resample(audio.levels, audio.converted);
    audio_push(audio.converted, audio.last_frames);
}

// One sample frame: the next queued one when playing, else the held
// level; the envelope steps towards full for a played frame that may be
// heard and towards silence otherwise, so every start and stop is a 5 ms
// fade instead of a click.
static void audio_put_frame(int16_t *out, bool silent)
{
    int channels = audio.device.channels;
    bool take = audio.playing && audio.count > 0;
    if (take) {
        memcpy(audio.held, &audio.ring[audio.read * channels], size_t(channels) * sizeof(int16_t));
        audio.read = (audio.read + 1) % AUDIO_RING_FRAMES;
        audio.count--;
    } else {
        audio.playing = false;
    }
    if (take && !silent) {
        if (audio.envelope < audio.fade_steps)
            audio.envelope++;
    } else if (audio.envelope > 0) {
        audio.envelope--;
    }
    for (int c = 0; c < channels; c++)
        out[c] = int16_t(audio.held[c] * audio.envelope / (audio.fade_steps ? audio.fade_steps : 1));
}

void host_audio_callback(void *, uint8_t *stream, int length)
{
    if (length <= 0)
        return;
    if (!audio.ready) {
        memset(stream, 0, size_t(length));
        return;
    }
    bool silent = audio_muted || !settings.sound_on;
    if (!audio.playing && audio.count >= audio.prime_frames)
        audio.playing = true;
    int channels = audio.device.channels;
    int frames = length / int(channels * sizeof(int16_t));
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    for (int f = 0; f < frames;) {
        // At full level the queued samples go out as they are, in a block
        // up to the ring's end: what the frame-by-frame path gives there.
        int block = audio.playing && !silent && audio.envelope == audio.fade_steps ? audio.count : 0;
        block = block < frames - f ? block : frames - f;
        block = block < AUDIO_RING_FRAMES - audio.read ? block : AUDIO_RING_FRAMES - audio.read;
        if (block > 0) {
            const int16_t *from = &audio.ring[audio.read * channels];
            memcpy(out + f * channels, from, size_t(block * channels) * sizeof(int16_t));
            memcpy(audio.held, from + (block - 1) * channels, size_t(channels) * sizeof(int16_t));
            audio.read = (audio.read + block) % AUDIO_RING_FRAMES;
            audio.count -= block;
            f += block;
        } else {
            audio_put_frame(out + f * channels, silent);
            f++;
        }
    }
    int used = frames * channels * int(sizeof(int16_t));
    if (length > used)
        memset(stream + used, 0, size_t(length - used));
}

HostAudioDevice host_audio_device(void) { return audio.ready ? audio.device : HOST_AUDIO_ASKED; }

void host_audio_mute(void) { audio_muted = true; }
void host_audio_unmute(void) { audio_muted = false; }
bool host_audio_muted(void) { return audio_muted; }

const int16_t *host_audio_last_frame(int *frames)
{
    *frames = audio.last_frames;
    return audio.converted;
}

int host_audio_queued_frames(void) { return audio.count; }
