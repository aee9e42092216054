// Device control: the master volume written to the OSS mixer, and the
// processor clock written to the system-on-chip's clock and memory-timing
// registers. The register stores exist only in the handheld build; on any
// other host the same calls keep the numbers and leave the machine alone.
#include "host/device.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef TO7_HANDHELD
#include <sys/mman.h>
#endif

// Two independent controls share only their habit of remembering what was last applied. Volume
// calls clamp and store the level, then try to push it to the mixer; the outcome lands in
// mixer_state, which decides whether the audio gain is full or carries the volume itself. Clock
// requests are range-checked and recorded, and reach the registers only between a successful
// host_clock_open and host_clock_close, which puts the starting clock back before unmapping.
int master_volume = 50;
static int hw_clock_mhz = HOST_CLOCK_START_MHZ;

// ---- Volume --------------------------------------------------------------

constexpr unsigned long SOUND_MIXER_WRITE_VOLUME_REQUEST = 0xC0044D00;

// MIXER_UNKNOWN means that no open has been tried on the current path, so the next availability
// query has to probe.
enum MixerState { MIXER_UNKNOWN, MIXER_PRESENT, MIXER_ABSENT };

static char mixer_path[256] = "/dev/mixer";
static MixerState mixer_state = MIXER_UNKNOWN;

void host_set_mixer_path(const char *path)
{
    // A path longer than 255 characters is cut to fit. Resetting the state afterwards discards the
    // answer learned for the previous path.
    snprintf(mixer_path, sizeof mixer_path, "%s", path);
    mixer_state = MIXER_UNKNOWN;
}

uint32_t host_mixer_value(int volume)
{
    // Clamping first keeps each byte within 0 to 100, so the shifted copy cannot overlap the low
    // one: 50 is 0x32 and gives 0x3232.
    uint32_t v = volume < 0 ? 0 : volume > 100 ? 100 : uint32_t(volume);
    return v | (v << 8);
}

bool host_mixer_available(void)
{
    // The probe only opens and closes the device, and its result is cached, failure included,
    // until a volume write or a new path changes it.
    if (mixer_state == MIXER_UNKNOWN) {
        int fd = open(mixer_path, O_WRONLY);
        mixer_state = fd >= 0 ? MIXER_PRESENT : MIXER_ABSENT;
        if (fd >= 0)
            close(fd);
    }
    return mixer_state == MIXER_PRESENT;
}

int host_audio_gain(void)
{
    // Only one side may attenuate: with a mixer the samples stay at full gain, otherwise the
    // volume would be applied twice.
    return host_mixer_available() ? 100 : master_volume;
}

// A refused request counts as no mixer, so the samples carry the volume.
static void mixer_write(int volume)
{
    int fd = open(mixer_path, O_WRONLY);
    if (fd < 0) {
        mixer_state = MIXER_ABSENT;
        return;
    }
    // The request takes the address of the word, so it needs a variable of its own.
    int value = int(host_mixer_value(volume));
    mixer_state = ioctl(fd, SOUND_MIXER_WRITE_VOLUME_REQUEST, &value) < 0
                ? MIXER_ABSENT : MIXER_PRESENT;
    close(fd);
}

void host_volume_up(void)
{
    // Stops at the limit instead of overshooting, so 99 becomes 100. At 100 the write still
    // happens, which also refreshes mixer_state.
    master_volume = master_volume + HOST_VOLUME_STEP > 100 ? 100 : master_volume + HOST_VOLUME_STEP;
    mixer_write(master_volume);
}

void host_volume_down(void)
{
    master_volume = master_volume - HOST_VOLUME_STEP < 0 ? 0 : master_volume - HOST_VOLUME_STEP;
    mixer_write(master_volume);
}

int host_volume_get(void) { return master_volume; }

void host_volume_set(int volume)
{
    volume = volume < 0 ? 0 : volume > 100 ? 100 : volume;
    // An unchanged level returns before the device is opened, leaving mixer_state as it was.
    if (volume == master_volume)
        return;
    master_volume = volume;
    mixer_write(master_volume);
}

// ---- Clock ---------------------------------------------------------------

HostClockWords host_clock_words(int mhz)
{
    // Worked through for 336 MHz: 336 / 6 - 2 = 54 goes into the bits from 23 up, giving
    // 0x1B000120; 336 / 96 - 1 = 2; the period truncates to 2 ns, and 15625 / 2 = 7812, shifted
    // right by 6, is 122, plus 1 makes 123.
    uint32_t f = uint32_t(mhz) * 1000000u;
    uint32_t refresh = ((15625u / (1000000000u / f)) >> 6) + 1;
    return HostClockWords{
        0x40022220u,
        ((f / 6000000u - 2) << 23) | 0x120u,
        f / 96000000u - 1,
        uint16_t(refresh > 255 ? 255 : refresh),
    };
}

// A line "system type : JZ4740" (the MIPS kernels' name for the board's
// chip), the key and the name matched without regard to case. A chip of
// the same family under another name has other register blocks: no.
bool host_cpuinfo_names_handheld(const char *text)
{
    static const char KEY[] = "system type";
    for (const char *line = text; line && *line; ) {
        const char *end = strchr(line, '\n');
        size_t len = end ? size_t(end - line) : strlen(line);
        // sizeof KEY counts the terminating zero, hence the - 1. The length test comes first so
        // the comparison stays within this line.
        if (len > sizeof KEY - 1 && strncasecmp(line, KEY, sizeof KEY - 1) == 0) {
            // Bounded by len, so a colon on a later line is not taken for this one's.
            const char *colon = static_cast<const char *>(memchr(line, ':', len));
            if (colon) {
                const char *value = colon + 1;
                while (value < line + len && (*value == ' ' || *value == '\t'))
                    value++;
                size_t value_len = size_t(line + len - value);
                while (value_len > 0 && (value[value_len - 1] == ' ' || value[value_len - 1] == '\r'))
                    value_len--;
                // Requiring exactly six characters after trimming rejects a longer name that
                // merely begins the same way.
                if (value_len == 6 && strncasecmp(value, "JZ4740", 6) == 0)
                    return true;
            }
        }
        line = end ? end + 1 : nullptr;
    }
    return false;
}

bool host_cpuinfo_file_names_handheld(const char *path)
{
    FILE *file = fopen(path, "r");
    if (!file)
        return false;
    // One byte is kept back for the terminator, so at most 16383 bytes are searched; an empty read
    // gives an empty string and false.
    static char text[16384];
    size_t n = fread(text, 1, sizeof text - 1, file);
    text[n] = '\0';
    fclose(file);
    return host_cpuinfo_names_handheld(text);
}

#ifdef TO7_HANDHELD

constexpr off_t CLOCK_BLOCK_BASE = 0x10000000;     // clock control
// Must cover the highest store in clock_write: four bytes at 0x6C end at 112.
constexpr size_t CLOCK_BLOCK_SIZE = 128;
constexpr off_t MEMCTL_BLOCK_BASE = 0x13010000;    // memory controller
// The two-byte store at 0x8C ends at 142, inside this size.
constexpr size_t MEMCTL_BLOCK_SIZE = 144;

static int mem_fd = -1;
// Both block pointers are set or both are null outside host_clock_open and host_clock_close, which
// is why host_clock_mapped tests just one.
static volatile uint8_t *clock_block;
static volatile uint8_t *memctl_block;

static void *map_block(off_t base, size_t size)
{
    // MAP_SHARED makes the stores reach the physical registers; a private mapping would keep them
    // in a copy.
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, mem_fd, base);
    return p == MAP_FAILED ? nullptr : p;
}

void host_clock_open(void)
{
    if (!host_cpuinfo_file_names_handheld("/proc/cpuinfo"))
        return;
    mem_fd = open("/dev/mem", O_RDWR);
    if (mem_fd < 0)
        return;
    clock_block = static_cast<volatile uint8_t *>(map_block(CLOCK_BLOCK_BASE, CLOCK_BLOCK_SIZE));
    memctl_block = static_cast<volatile uint8_t *>(map_block(MEMCTL_BLOCK_BASE, MEMCTL_BLOCK_SIZE));
    // All or nothing: if one mapping fails, the other is undone too, since clock_write uses both.
    if (!clock_block || !memctl_block) {
        if (clock_block)
            munmap(const_cast<uint8_t *>(clock_block), CLOCK_BLOCK_SIZE);
        if (memctl_block)
            munmap(const_cast<uint8_t *>(memctl_block), MEMCTL_BLOCK_SIZE);
        clock_block = memctl_block = nullptr;
        close(mem_fd);
        mem_fd = -1;
    }
}

bool host_clock_mapped(void) { return clock_block != nullptr; }

// The order matters to the chip: dividers first, then the PLL word, then
// the memory refresh for the new period.
static void clock_write(int mhz)
{
    // Callers check host_clock_mapped first, as the pointers are used untested. The volatile
    // stores keep the compiler from reordering or dropping them.
    HostClockWords w = host_clock_words(mhz);
    *reinterpret_cast<volatile uint32_t *>(clock_block + 0x6C) = w.a6c;
    *reinterpret_cast<volatile uint32_t *>(clock_block + 0x00) = w.a00;
    *reinterpret_cast<volatile uint32_t *>(clock_block + 0x10) = w.a10;
    *reinterpret_cast<volatile uint16_t *>(memctl_block + 0x8C) = w.refresh;
    *reinterpret_cast<volatile uint16_t *>(memctl_block + 0x88) = w.refresh;
}

void host_clock_close(void)
{
    if (!host_clock_mapped())
        return;
    // Has to precede the unmapping, while the registers can still be reached; skipped when the
    // starting clock is already the one applied.
    if (hw_clock_mhz != HOST_CLOCK_START_MHZ) {
        hw_clock_mhz = HOST_CLOCK_START_MHZ;
        clock_write(hw_clock_mhz);
    }
    munmap(const_cast<uint8_t *>(clock_block), CLOCK_BLOCK_SIZE);
    munmap(const_cast<uint8_t *>(memctl_block), MEMCTL_BLOCK_SIZE);
    clock_block = memctl_block = nullptr;
    close(mem_fd);
    mem_fd = -1;
    // Empties the C library's output buffers first, so that sync then covers that data as well.
    fflush(nullptr);
    sync();
}

#else

void host_clock_open(void) {}
bool host_clock_mapped(void) { return false; }
// Lets host_set_clock compile unchanged; it is not reached here because host_clock_mapped returns
// false.
static void clock_write(int) {}

void host_clock_close(void) {}

#endif

void host_set_clock(int mhz)
{
    if (mhz < HOST_CLOCK_MIN_MHZ || mhz > HOST_CLOCK_MAX_MHZ || mhz == hw_clock_mhz)
        return;
    // Recorded before the mapping test, so host_clock_mhz reports the accepted clock even where no
    // register is written.
    hw_clock_mhz = mhz;
    if (host_clock_mapped())
        clock_write(mhz);
}

int host_clock_mhz(void) { return hw_clock_mhz; }
