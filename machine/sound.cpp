// Sound: owns the frame's sample buffer and the held level. The peripheral
// registers report every buzzer and DAC write with its cycle; the audio
// output takes the buffer after each frame and empties it. A change only
// fills the time before it, so a silent program costs nothing.
#include "machine/to7_internal.h"

uint8_t to7_sound_buffer[TO7_SOUND_BUFFER_SIZE];
int32_t to7_sound_index;
int32_t to7_sound_level;

// Frames start on multiples of 19968 cycles because the cycle counter and
// the frame target both start at 0, so the cycle alone gives the sample.
static constexpr uint64_t CYCLES_PER_SECOND = uint64_t(TO7_CYCLES_PER_FRAME) * 50;

void to7_sound_sample(uint64_t cycle, int level)
{
    int32_t position = int32_t((cycle % TO7_CYCLES_PER_FRAME) * TO7_SOUND_RATE / CYCLES_PER_SECOND);
    // Behind the index: the last instruction of the frame ran past its end
    // before the buffer was taken, so the held level fills the whole rest.
    if (position < to7_sound_index)
        position = TO7_SOUND_BUFFER_SIZE;
    if (to7_sound_index < 0)
        to7_sound_index = 0;
    for (int32_t i = to7_sound_index; i < position; i++)
        to7_sound_buffer[i] = uint8_t(to7_sound_level);
    to7_sound_level = level & 0xFF;
    to7_sound_index = position;
}
