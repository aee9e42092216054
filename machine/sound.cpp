// Sound: owns the frame's sample buffer and the held level. The peripheral
// registers report every buzzer and DAC write with its cycle; each
// front-end takes the frame through to7_sound_take_frame, which empties it. A change only
// fills the time before it, so a silent program costs nothing.
#include "machine/to7_internal.h"

#include <cstdint>

uint8_t to7_sound_buffer[TO7_SOUND_BUFFER_SIZE];
int32_t to7_sound_index;
int32_t to7_sound_level;

// Frames start on multiples of 19968 cycles because the cycle counter and
// the frame target both start at 0, so the cycle alone gives the sample.
static constexpr uint32_t CYCLES_PER_SECOND = uint32_t(TO7_CYCLES_PER_FRAME) * 50;
static_assert(uint64_t(TO7_CYCLES_PER_FRAME) * TO7_SOUND_RATE <= UINT32_MAX);

// The start of the frame the last change fell in. A change in the same
// frame is then a 32-bit count from it; the 64-bit remainder, a library
// call on a 32-bit host, is taken only when a change lands in another
// frame.
static uint64_t frame_base;

static uint32_t cycle_in_frame(uint64_t cycle)
{
    uint64_t since = cycle - frame_base;
    if (cycle >= frame_base && since < uint64_t(TO7_CYCLES_PER_FRAME))
        return uint32_t(since);
    uint32_t in_frame = uint32_t(cycle % TO7_CYCLES_PER_FRAME);
    frame_base = cycle - in_frame;
    return in_frame;
}

void to7_sound_sample(uint64_t cycle, int level)
{
    int32_t position = int32_t(cycle_in_frame(cycle) * uint32_t(TO7_SOUND_RATE) / CYCLES_PER_SECOND);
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

const uint8_t *to7_sound_take_frame(void)
{
    int32_t written = to7_sound_index < 0 ? 0 : to7_sound_index;
    for (int32_t i = written; i < TO7_SOUND_FRAME_SAMPLES; i++)
        to7_sound_buffer[i] = uint8_t(to7_sound_level);
    to7_sound_index = 0;
    return to7_sound_buffer;
}
