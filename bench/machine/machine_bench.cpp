// Machine benchmark: a busy program through to7_run_frame, the frame loop
// the emulator runs 50 times a second. The program rewrites the whole
// picture in both planes over and over, writes the DAC on every form
// word and takes the 50 Hz timer interrupt, so the bus, the picture, the
// sound and the timer all carry load. Prints emulated frames per second
// and the ratio to real time; host instructions per frame come from
// callgrind (see the line it prints).
//
//   machine_bench [FRAMES]               (default 3000)
//   machine_bench FRAMES idle ROM_DIR    the shipped ROMs at the monitor's
//                                        prompt instead (ROM_DIR: build/dist)
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "machine/to7.h"
#include "tools/asm6809/asm6809.h"

namespace {

const char *const WORKLOAD =
    "TICKS   EQU $6100\n"
    "COLOR   EQU $6102\n"
    "        ORG $E800\n"
    "START   LDS #$9000\n"
    "        LDA #$FF\n        STA $E7C2\n"                        // MC6846 port: all outputs
    "        CLR $E7CF\n        STA $E7CD\n"                       // game PIA ddr_b
    "        LDA #$04\n        STA $E7CF\n"
    "        LDD #2496\n        STD $E7C6\n"                       // 2496 x 8 cycles: 50 Hz
    "        LDA #$46\n        STA $E7C5\n"
    "        ANDCC #$EF\n"
    "PASS    CLR $E7C3\n"                                         // colour plane
    "        LDX #$4000\n        LDA COLOR\n"
    "COLOUR  STA ,X+\n        CMPX #$5F40\n        BNE COLOUR\n"
    "        LDA #$01\n        STA $E7C3\n"                       // form plane
    "        LDX #$4000\n        LDD #$55AA\n"
    "FORM    STD ,X++\n        STB $E7CD\n        INCB\n"
    "        CMPX #$5F40\n        BNE FORM\n"
    "        INC COLOR\n        BRA PASS\n"
    "IRQ     LDA $E7C6\n"
    "        LDX TICKS\n        LEAX 1,X\n        STX TICKS\n"
    "        LDA #$38\n        STA $E7C1\n        LDA #$30\n        STA $E7C1\n"   // buzzer click
    "        RTI\n"
    "        ORG $FFF8\n        FDB IRQ\n"
    "        ORG $FFFE\n        FDB START\n";

bool load_workload(void)
{
    AsmResult program = asm6809_assemble(WORKLOAD);
    std::vector<uint8_t> image;
    std::string error;
    if (!program.ok || !asm6809_image(program, 0xE800, 6144, 0x12, image, error)) {
        std::fprintf(stderr, "machine_bench: the workload does not assemble %s\n", error.c_str());
        for (const std::string &e : program.errors)
            std::fprintf(stderr, "  %s\n", e.c_str());
        return false;
    }
    char dir[] = "/tmp/to7_bench_XXXXXX";
    char saved[PATH_MAX];
    if (!mkdtemp(dir) || !getcwd(saved, sizeof saved))
        return false;
    std::string rom = std::string(dir) + "/to770.rom";
    std::ofstream(rom, std::ios::binary).write(reinterpret_cast<const char *>(image.data()),
                                               std::streamsize(image.size()));
    bool ok = chdir(dir) == 0 && to7_load_roms(TO7_ROMS_WITHOUT_DISK);
    if (chdir(saved) != 0)
        ok = false;
    std::remove(rom.c_str());
    rmdir(dir);
    if (!ok)
        std::fprintf(stderr, "machine_bench: %s\n", to7_error_text);
    return ok;
}

// The shipped ROMs, booted to the monitor's prompt: the frame most of a
// user's time is spent in.
bool load_shipped_roms(const char *dir)
{
    char saved[PATH_MAX];
    if (!getcwd(saved, sizeof saved) || chdir(dir) != 0) {
        std::fprintf(stderr, "machine_bench: no directory %s\n", dir);
        return false;
    }
    bool ok = to7_load_roms(TO7_ROMS_WITH_DISK);
    if (chdir(saved) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "machine_bench: %s\n", to7_error_text);
    return ok;
}

constexpr int BOOT_FRAMES = 100;   // the monitor is at its prompt well before

}  // namespace

int main(int argc, char **argv)
{
    long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 3000;
    bool idle = argc > 3 && std::strcmp(argv[2], "idle") == 0;
    if (frames <= 0 || (argc > 2 && !idle)) {
        std::fprintf(stderr, "usage: machine_bench [FRAMES] | machine_bench FRAMES idle ROM_DIR\n");
        return 2;
    }
    if (!(idle ? load_shipped_roms(argv[3]) : load_workload()))
        return 1;
    to7_build_palette();
    to7_cold_reset();
    for (int i = 0; idle && i < BOOT_FRAMES; i++) {
        to7_run_frame();
        to7_sound_index = 0;
    }

    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < frames; i++) {
        to7_run_frame();
        to7_sound_index = 0;               // as the audio output does after each frame
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    double fps = double(frames) / seconds;
    std::printf("machine_bench: %ld frames in %.3f s\n", frames, seconds);
    std::printf("  emulated frames per second: %.0f\n", fps);
    std::printf("  ratio to real time (50 fps): %.1fx   (target >= 300x)\n", fps / 50.0);
    std::printf("  host instructions per frame (target <= 500000):\n"
                "    valgrind --tool=callgrind --toggle-collect='to7_run_frame()' %s %ld%s%s\n"
                "    then divide the reported Ir total by %ld%s\n",
                argv[0], frames, idle ? " idle " : "", idle ? argv[3] : "", frames,
                idle ? " plus the 100 boot frames (or take the difference of two runs)" : "");
    return 0;
}
