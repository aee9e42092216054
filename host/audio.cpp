// Audio output: turns the machine's 512 sound levels of each frame into
// 1024 stereo frames for a 44.1 kHz device, and hands the last converted
// frame to SDL's audio thread. The frame loop converts after every frame;
// the callback copies without a lock, so a device read may straddle two
// frames, which is inaudible and keeps the loop free of waits.
#include "host/host.h"

#include "host/device.h"
#include "machine/to7.h"
#include "base/settings.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int16_t host_audio_buffer[HOST_AUDIO_FRAMES * 2];

constexpr int HOST_AUDIO_RATE = 44100;

void host_audio_open(void)
{
    SDL_AudioSpec wanted = {};
    SDL_AudioSpec obtained = {};
    wanted.freq = HOST_AUDIO_RATE;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = HOST_AUDIO_FRAMES;
    wanted.callback = host_audio_callback;
    if (SDL_OpenAudio(&wanted, &obtained) < 0) {
        fprintf(stderr, "Could not open audio: %s\n", SDL_GetError());
        exit(1);
    }
    memset(host_audio_buffer, 0, sizeof host_audio_buffer);
    SDL_PauseAudio(0);
    settings.audio_muted = 0;
}

// Each level becomes the high byte of a signed sample, played twice: 512
// levels at 22050 Hz fill 1024 frames at 44100 Hz. Without a mixer the
// master volume scales the samples here instead.
void host_audio_convert_frame(void)
{
    if (to7_sound_index < TO7_SOUND_BUFFER_SIZE)
        memset(to7_sound_buffer + to7_sound_index, 0, size_t(TO7_SOUND_BUFFER_SIZE - to7_sound_index));
    to7_sound_index = 0;
    int gain = host_audio_gain();
    for (int i = 0; i < HOST_AUDIO_FRAMES; i++) {
        int sample = int16_t(uint16_t(to7_sound_buffer[i / 2] << 8));
        if (gain != 100)
            sample = sample * gain / 100;
        host_audio_buffer[2 * i] = int16_t(sample);
        host_audio_buffer[2 * i + 1] = int16_t(sample);
    }
    memset(to7_sound_buffer, 0, sizeof to7_sound_buffer);
}

// A request longer than one converted frame gets silence after it rather
// than whatever the audio layer left in the stream.
void host_audio_callback(void *, uint8_t *stream, int length)
{
    if (length <= 0)
        return;
    if (settings.audio_muted || !settings.sound_on) {
        memset(stream, 0, size_t(length));
        return;
    }
    int copied = length < HOST_AUDIO_BYTES ? length : HOST_AUDIO_BYTES;
    memcpy(stream, host_audio_buffer, size_t(copied));
    if (length > copied)
        memset(stream + copied, 0, size_t(length - copied));
}

void host_audio_mute(void) { settings.audio_muted = 1; }
void host_audio_unmute(void) { settings.audio_muted = 0; }
