// Device control: the handheld's master volume (OSS mixer) and processor
// clock (system-on-chip registers). Called by the main menu's volume item
// and the button reader's volume step, by the settings whenever the clock
// setting changes, and by the start-up and exit hooks of app/.
//
// The clock registers are reached through /dev/mem only in the handheld
// build (-DTO7_HANDHELD=ON) and only once /proc/cpuinfo names the
// handheld's chip; elsewhere the clock calls keep the clock applied and
// touch no device. Where no mixer opens (most desktops) the audio
// output scales its samples by master_volume instead.
#pragma once

#include <cstdint>

#include "base/settings.h"

constexpr int HOST_VOLUME_STEP = 2;
// The clock setting's range and default are the chip's limits and the
// clock the program starts at and gives back at exit.
constexpr int HOST_CLOCK_MIN_MHZ = setting_row(SETTING_CPU_CLOCK).low;
constexpr int HOST_CLOCK_MAX_MHZ = setting_row(SETTING_CPU_CLOCK).high;
constexpr int HOST_CLOCK_START_MHZ = setting_row(SETTING_CPU_CLOCK).on_handheld;

extern int master_volume;       // 0 to 100, starts at 50

void host_volume_up(void);
void host_volume_down(void);
int  host_volume_get(void);
// Sets the volume (held to 0-100) and writes it when it changed: how a
// settings file brings back the volume of the last run.
void host_volume_set(int volume);

// Mixer word for a volume: v in the left byte and in the right byte.
uint32_t host_mixer_value(int volume);
// Where the volume goes (copied); tests point it at a scratch path.
void host_set_mixer_path(const char *path);
// Opens the mixer once to learn whether one is there; until a volume is
// written this is the answer the audio output scales by.
bool host_mixer_available(void);
// The gain the audio output applies: 100 when the mixer sets the volume,
// master_volume when there is no mixer.
int  host_audio_gain(void);

// The values written for a clock of `mhz`.
struct HostClockWords {
    uint32_t a00;               // block A, offset 0x00
    uint32_t a10;               // block A, offset 0x10
    uint32_t a6c;               // block A, offset 0x6C
    uint16_t refresh;           // block B, offsets 0x88 and 0x8C
};
HostClockWords host_clock_words(int mhz);

// The clock registers sit at addresses that only the handheld's
// system-on-chip (the Ingenic JZ4740) gives them; on any other machine the
// same physical addresses are that machine's own memory. The mapping is
// made only once /proc/cpuinfo names the chip: its "system type" line.
// `text` is the file's whole contents.
bool host_cpuinfo_names_handheld(const char *text);
// The same on a file (/proc/cpuinfo, or a test's copy); false when it
// cannot be read.
bool host_cpuinfo_file_names_handheld(const char *path);

// Maps the registers, in the handheld build and on the handheld's chip
// only; elsewhere, and when anything fails, nothing is mapped.
void host_clock_open(void);
// Takes a clock within the chip's limits that differs from the one
// applied (anything else is ignored) and writes the registers when mapped.
void host_set_clock(int mhz);
// The clock last applied, HOST_CLOCK_START_MHZ until one is: what the
// registers hold on the handheld, and the one record of the clock
// everywhere (the fps text shows it).
int  host_clock_mhz(void);
void host_clock_close(void);
// True while the register blocks are mapped (never off the handheld).
bool host_clock_mapped(void);
