// BASIC benchmark: the PCW benchmarks BM1-BM8 on the free BASIC in the
// emulated machine, without a window. The programs go onto a tape as
// ASCII files (the keyboard has no key that types ^), each is LOADed at
// the prompt, then RUN; its time is the emulated frames from RUN's ENT to
// the prompt's return, printed in seconds of the machine's own clock (50
// frames a second), or the error that stopped it.
//
//   build/bench/basic/basic_bench
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/to7_internal.h"
#include "tools/to7-k7/k7.h"

namespace {

struct Benchmark {
    const char *name;
    std::vector<const char *> lines;
};

// The programs as published (Rugg and Feldman, then PCW's BM8), without
// their PRINT "S" / PRINT "E" timing lines.
const Benchmark BENCHMARKS[] = {
    { "BM1", { "200 FOR K=1 TO 1000", "300 NEXT K" } },
    { "BM2", { "200 K=0", "300 K=K+1", "500 IF K<1000 THEN 300" } },
    { "BM3", { "200 K=0", "300 K=K+1", "400 A=K/K*K+K-K", "500 IF K<1000 THEN 300" } },
    { "BM4", { "200 K=0", "300 K=K+1", "400 A=K/2*3+4-5", "500 IF K<1000 THEN 300" } },
    { "BM5", { "200 K=0", "300 K=K+1", "400 A=K/2*3+4-5", "410 GOSUB 820", "500 IF K<1000 THEN 300",
               "600 END", "820 RETURN" } },
    { "BM6", { "200 K=0", "250 DIM M(5)", "300 K=K+1", "400 A=K/2*3+4-5", "410 GOSUB 820",
               "420 FOR L=1 TO 5", "430 NEXT L", "500 IF K<1000 THEN 300", "600 END", "820 RETURN" } },
    { "BM7", { "200 K=0", "250 DIM M(5)", "300 K=K+1", "400 A=K/2*3+4-5", "410 GOSUB 820",
               "420 FOR L=1 TO 5", "425 M(L)=A", "430 NEXT L", "500 IF K<1000 THEN 300", "600 END",
               "820 RETURN" } },
    { "BM8", { "200 K=0", "300 K=K+1", "330 A=K^2", "340 B=LOG(K)", "350 C=SIN(K)",
               "400 IF K<100 THEN 300" } },
};

int32_t symbol(const char *name) {
    std::ifstream in(TO7_BASIC_SYMBOLS);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string n, equ, value;
        if (fields >> n >> equ >> value && n == name && value[0] == '$')
            return int32_t(std::stol(value.substr(1), nullptr, 16));
    }
    std::fprintf(stderr, "basic_bench: no symbol %s\n", name);
    std::exit(1);
}

int32_t READYN, WAITLN;
long frames_run = 0;

void frame() {
    to7_run_frame();
    frames_run++;
}

// Frames until the prompt waits for a line again; -1 after 20 minutes.
long wait_prompt(uint8_t before) {
    long start = frames_run;
    while (frames_run - start < 50L * 1200) {
        if (*to7_ram_at(WAITLN) && *to7_ram_at(READYN) != before) return frames_run - start;
        frame();
    }
    return -1;
}

long type_line(const std::string &text) {
    uint8_t before = *to7_ram_at(READYN);
    for (char c : text + "\n") {
        int key = to7_char_key((unsigned char)c);
        to7_key_event(key, 1);
        for (int i = 0; i < 3; i++) frame();
        to7_key_event(key, 0);
        for (int i = 0; i < 3; i++) frame();
    }
    return wait_prompt(before);
}

}  // namespace

int main() {
    if (chdir(TO7_ROM_DIR) != 0 || !to7_load_roms(TO7_ROMS_WITHOUT_DISK) ||
        !to7_load_cartridge(TO7_BASIC_IMAGE)) {
        std::fprintf(stderr, "basic_bench: %s\n", to7_error_text);
        return 1;
    }
    READYN = symbol("READYN");
    WAITLN = symbol("WAITLN");
    int32_t ERRNUM = symbol("ERRNUM");
    std::vector<uint8_t> tape;
    for (const Benchmark &b : BENCHMARKS) {
        std::string text;
        for (const char *l : b.lines) text += std::string(l) + "\r\n";
        K7File file{ b.name, "BAS", 0, 0xFF, std::vector<uint8_t>(text.begin(), text.end()) };
        std::string error;
        if (!k7_append_file(tape, file, error)) {
            std::fprintf(stderr, "basic_bench: %s\n", error.c_str());
            return 1;
        }
    }
    char tape_path[] = "/tmp/basic_bench_XXXXXX";
    int fd = mkstemp(tape_path);
    if (fd < 0 || write(fd, tape.data(), tape.size()) != ssize_t(tape.size()) ||
        !to7_cassette_load(tape_path)) {
        std::fprintf(stderr, "basic_bench: cannot make the tape %s\n", tape_path);
        return 1;
    }
    close(fd);
    unlink(tape_path);
    to7_cold_reset();
    wait_prompt(0);
    std::printf("PCW benchmarks on the free BASIC, emulated seconds (50 frames a second)\n");
    for (const Benchmark &b : BENCHMARKS) {
        to7_cassette_seek(0);
        type_line(std::string("LOAD\"") + b.name + "\"");
        *to7_ram_at(ERRNUM) = 0;
        long frames = type_line("RUN");
        // RUN's own typing (4 keys of 6 frames) happens before the count.
        int error = *to7_ram_at(ERRNUM);
        if (frames < 0)
            std::printf("%s  did not finish\n", b.name);
        else if (error)
            std::printf("%s  stopped with error %d\n", b.name, error);
        else
            std::printf("%s  %6.2f s\n", b.name, frames / 50.0);
    }
    return 0;
}
