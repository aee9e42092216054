// Processor speed: runs a fixed mixed workload (loads, stores, arithmetic,
// indexed addressing, branches, subroutine calls, both stacks) over a
// flat 64 KiB RAM bus and prints emulated instructions and cycles per
// second and the ratio to the TO7/70's own speed.
//
// Usage: cpu_bench [instructions] [step|break]   (default 50000000)
// "step" runs NOPs instead: the fixed cost of the step (the bound and
// step count, fetch, dispatch) that every instruction pays before its
// handler does any work. The RAM is given to the processor as pages and
// as the fetch array, as the machine gives its memory.
// "break" runs the workload with a debugger's breakpoint set at an
// address it never reaches: the cost of a set breakpoint, every step
// passing the run's bound to look the next address up.
// For the host cost of one emulated instruction, count only the run:
//   valgrind --tool=callgrind --toggle-collect='mc6809_run_instructions*'
//            ./cpu_bench 2000000        (one command line)
// and divide the reported "Collected" total by the instruction count.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cpu/mc6809.h"
#include "tools/asm6809/asm6809.h"

namespace {

constexpr double TO7_CYCLES_PER_SECOND = 19968.0 * 50.0;   // 19968 per 20 ms frame

const char WORKLOAD[] = R"(
        ORG   $1000
start   LDS   #$8000
        LDU   #$7000
outer   LDX   #$2000
        LDY   #$3000
        LDA   #32
        STA   <$42
loop    LDA   ,X+
        ADDA  #3
        STA   ,Y+
        PSHS  X
        BSR   mix
        PULS  X
        LDD   2,X
        ADDD  #$0102
        STD   -2,Y
        DEC   <$42
        BNE   loop
        JSR   sum
        BRA   outer
mix     LDA   <$40
        EORA  #$55
        STA   <$41
        LSRA
        RTS
sum     PSHU  X,Y
        LDX   #$3000
        CLRA
        CLRB
sloop   ADDB  ,X+
        ADCA  #0
        CMPX  #$3040
        BLO   sloop
        STD   $4000
        PULU  X,Y
        RTS
        END   start
)";

const char STEP_WORKLOAD[] = R"(
        ORG   $1000
start   NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        NOP
        BRA   start
        END   start
)";

// Four spare bytes mirror the bottom of memory so a fetch is one copy;
// writes keep the mirror, which only the first four addresses need.
uint8_t ram[0x10000 + 4];

void bus_fetch(int32_t address, uint8_t *buffer)
{
    std::memcpy(buffer, ram + (address & 0xFFFF), 5);
}
int32_t bus_read_byte(int32_t address) { return ram[address & 0xFFFF]; }
int32_t bus_read_word(int32_t address)
{
    return ram[address & 0xFFFF] << 8 | ram[(address + 1) & 0xFFFF];
}
void bus_write_byte(int32_t address, int32_t value)
{
    address &= 0xFFFF;
    ram[address] = (uint8_t)value;
    if (address < 4)
        ram[0x10000 + address] = (uint8_t)value;
}
void bus_write_word(int32_t address, int32_t value)
{
    bus_write_byte(address, value >> 8);
    bus_write_byte(address + 1, value);
}
int32_t bus_trap(Mc6809Regs *) { return 0x12; }

const Mc6809Bus BENCH_BUS = { bus_fetch, bus_read_byte, bus_read_word,
                              bus_write_byte, bus_write_word, bus_trap };

}  // namespace

int main(int argc, char **argv)
{
    // 64 bits on every host: a 32-bit long stops short of the largest count.
    long long count = argc > 1 ? std::strtoll(argv[1], nullptr, 10) : 50000000LL;
    if (count <= 0 || count > 0xFFFFFFFFLL) {
        std::fprintf(stderr, "cpu_bench: instruction count must be 1 to 4294967295\n");
        return 1;
    }
    bool step_only = argc > 2 && std::strcmp(argv[2], "step") == 0;
    bool with_break = argc > 2 && std::strcmp(argv[2], "break") == 0;
    if (argc > 2 && !step_only && !with_break) {
        std::fprintf(stderr, "cpu_bench: the second argument can only be \"step\" or \"break\"\n");
        return 1;
    }
    AsmResult program = asm6809_assemble(step_only ? STEP_WORKLOAD : WORKLOAD);
    if (!program.ok) {
        for (const std::string &e : program.errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    std::memcpy(ram + program.origin, program.bytes.data(), program.bytes.size());
    std::memcpy(ram + 0x10000, ram, 4);

    mc6809_init(&BENCH_BUS);
    // The machine gives its plain memory as pages and all of its memory
    // as the fetch array; so does the bench.
    static uint8_t *pages[16];
    for (int i = 0; i < 16; i++)
        pages[i] = ram + i * 4096;
    mc6809_set_pages(pages, pages);
    mc6809_set_fetch_pages(pages);
    Mc6809Regs regs = {};
    regs.cc = MC6809_CC_F | MC6809_CC_I;
    regs.pc = program.entry;
    regs.event_deadline = MC6809_NEVER;
    mc6809_set_regs(&regs, 0xFFFF);

    static uint8_t break_map[0x10000];
    if (with_break) {
        break_map[0xFFFF] = 1;
        mc6809_set_stops(break_map, 0);
    }

    auto start = std::chrono::steady_clock::now();
    mc6809_run_instructions((uint32_t)count);
    auto stop = std::chrono::steady_clock::now();

    // A workload that ran off its code or wrote over it would have timed
    // something else.
    mc6809_get_regs(&regs);
    if (regs.pc < (int32_t)program.origin || regs.pc >= (int32_t)(program.origin + program.bytes.size())
        || std::memcmp(ram + program.origin, program.bytes.data(), program.bytes.size()) != 0) {
        std::fprintf(stderr, "cpu_bench: workload left its code (PC=%04X)\n", regs.pc);
        return 1;
    }
    double seconds = std::chrono::duration<double>(stop - start).count();
    double cycles = (double)mc6809_get_cycles();
    std::printf("instructions        %lld\n", count);
    std::printf("cycles              %.0f (%.2f per instruction)\n", cycles, cycles / double(count));
    std::printf("seconds             %.3f\n", seconds);
    std::printf("instructions/s      %.1f million\n", double(count) / seconds / 1e6);
    std::printf("cycles/s            %.1f million\n", cycles / seconds / 1e6);
    std::printf("TO7/70 speed        %.1f x real time (%.0f cycles/s)\n",
                cycles / seconds / TO7_CYCLES_PER_SECOND, TO7_CYCLES_PER_SECOND);
    std::printf("host instructions   valgrind --tool=callgrind "
                "--toggle-collect='mc6809_run_instructions*' %s %lld%s\n"
                "                    then divide \"Collected\" by %lld\n",
                argv[0], count, step_only ? " step" : with_break ? " break" : "", count);
    return 0;
}
