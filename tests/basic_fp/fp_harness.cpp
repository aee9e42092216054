// Floating-point package harness: assembles rom/basic/fp.asm behind a
// stub FPERR, runs one routine a call on the processor over flat RAM and
// converts between host numbers and the package's formats.
#include "tests/basic_fp/fp_harness.h"

#include <cmath>
#include <cstring>

#include "cpu/mc6809.h"
#include "tools/asm6809/asm6809.h"

namespace {

// The processor's whole address space, shared by every call. It is cleared just once, when the
// program is first assembled, so whatever one routine leaves here is still there for the next.
uint8_t ram[0x10000];
AsmResult program;
constexpr int32_t STACK_TOP = 0x7F00;
constexpr int32_t SCRATCH = 0x7000;   // text buffers and packed numbers
constexpr uint64_t STEP_LIMIT = 2000000;

// Hands over five bytes, the longest 6809 instruction, whatever the real length. Addresses wrap
// from 0xFFFF to 0.
void bus_fetch(int32_t address, uint8_t *buffer)
{
    for (int i = 0; i < 5; i++) buffer[i] = ram[(address + i) & 0xFFFF];
}
int32_t bus_read_byte(int32_t address) { return ram[address & 0xFFFF]; }
int32_t bus_read_word(int32_t address)
{
    return ram[address & 0xFFFF] << 8 | ram[(address + 1) & 0xFFFF];
}
void bus_write_byte(int32_t address, int32_t value) { ram[address & 0xFFFF] = uint8_t(value); }
// High byte first, as the 6809 stores words. The byte writer masks each address, so a word at
// 0xFFFF ends at 0.
void bus_write_word(int32_t address, int32_t value)
{
    bus_write_byte(address, value >> 8);
    bus_write_byte(address + 1, value);
}
int32_t bus_trap(Mc6809Regs *) { return 0x12; }
const Mc6809Bus RAM_BUS = { bus_fetch, bus_read_byte, bus_read_word,
                            bus_write_byte, bus_write_word, bus_trap };

// Each stub's NOP takes a byte, so FPERR and DONE get different addresses and fp_call can tell an
// error from a normal return.
const char HARNESS[] = R"(
        ORG     $8000
        INCLUDE "fp.asm"
* The error stub and the return point: the harness stops on either.
FPERR   NOP
DONE    NOP
)";

}  // namespace

// Assembles on the first call only. Later calls return at once and keep RAM as it is, while a
// failed assembly is tried again.
bool fp_harness_init(std::string &errors)
{
    if (program.ok) return true;
    AsmOptions options;
    options.file_name = "fp_harness.asm";
    options.include_dirs.push_back(TO7_FP_DIR);
    program = asm6809_assemble(HARNESS, options);
    if (!program.ok) {
        for (const std::string &e : program.errors) errors += e + "\n";
        return false;
    }
    std::memset(ram, 0, sizeof ram);
    std::memcpy(ram + program.origin, program.bytes.data(), program.bytes.size());
    mc6809_set_pages(nullptr, nullptr);
    mc6809_init(&RAM_BUS);
    mc6809_set_event(MC6809_NEVER, nullptr, nullptr);
    // Comes after the clearing and the copy, which would overwrite it, and needs the symbol table.
    fp_set_type(4);
    return true;
}

int32_t fp_sym(const std::string &name)
{
    auto it = program.symbols.find(name);
    return it == program.symbols.end() ? -1 : it->second;
}

uint8_t *fp_ram() { return ram; }

// Runs one routine as if called by JSR, one instruction at a time, until PC reaches DONE or FPERR.
// An unknown name, or a routine still running after STEP_LIMIT instructions, returns without
// setting ok.
FpCall fp_call(const std::string &name, int32_t d, int32_t x, int32_t y)
{
    FpCall call;
    int32_t target = fp_sym(name), done = fp_sym("DONE"), error = fp_sym("FPERR");
    if (target < 0) return call;
    Mc6809Regs r{};
    r.a = d >> 8 & 0xFF;
    r.b = d & 0xFF;
    r.x = x & 0xFFFF;
    r.y = y & 0xFFFF;
    // U and DP get marker values, compared again on return to catch a routine that fails to
    // restore them.
    r.u = 0x5A5A;
    r.dp = 0x61;
    r.cc = MC6809_CC_I | MC6809_CC_F;
    // DONE's address is stacked by hand, so the final RTS lands there with S back at STACK_TOP.
    r.s = STACK_TOP - 2;
    ram[STACK_TOP - 2] = uint8_t(done >> 8);
    ram[STACK_TOP - 1] = uint8_t(done);
    r.pc = target;
    r.event_deadline = MC6809_NEVER;
    mc6809_set_regs(&r, 0x7FF);
    uint64_t start = mc6809_get_cycles();
    for (uint64_t steps = 0; steps < STEP_LIMIT; steps++) {
        mc6809_get_regs(&r);
        // Sampled before each instruction; the count includes the two bytes of the return address.
        if (STACK_TOP - r.s > call.stack_used) call.stack_used = STACK_TOP - r.s;
        if (r.pc == done || r.pc == error) {
            call.cycles = mc6809_get_cycles() - start;
            call.a = r.a;
            call.b = r.b;
            call.x = r.x;
            call.y = r.y;
            call.cc = r.cc;
            if (r.pc == error) {
                call.error = r.b;
                return call;
            }
            // What the caller keeps must be kept.
            call.ok = r.u == 0x5A5A && r.s == STACK_TOP && r.dp == 0x61;
            return call;
        }
        mc6809_run_instructions(1);
    }
    return call;
}

// ---- Formats ---------------------------------------------------------------

long double fp_unpack(const uint8_t *bytes, int size)
{
    if (bytes[0] == 0) return 0.0L;
    long double m = 0;
    // Works from the last byte up. The first mantissa byte's top bit is always 1, so its place
    // holds the sign and it is put back here. 81 40 00 00 gives 0.75 x 2^1 = 1.5.
    for (int i = size - 1; i >= 1; i--)
        m = (m + (i == 1 ? (bytes[1] | 0x80) : bytes[i])) / 256.0L;
    m = std::ldexp(m, bytes[0] - 128);
    return (bytes[1] & 0x80) ? -m : m;
}

// Rounds to the nearest mantissa, halves away from zero. Too large a value returns false with out
// all zero; too small a one becomes zero and returns true. For -1.5, frexp gives 0.75 and e = 1,
// so the bytes are 81 C0 00 00.
bool fp_pack(long double value, int size, uint8_t *out)
{
    std::memset(out, 0, size_t(size));
    if (value == 0) return true;
    int e;
    long double m = std::frexp(std::fabs(value), &e);   // [0.5, 1)
    int bits = (size - 1) * 8;
    long double scaled = std::ldexp(m, bits);
    long double whole = std::floor(scaled);
    if (scaled - whole >= 0.5L) whole += 1;
    // Rounding up can carry out of the top bit: the mantissa becomes one half again and the
    // exponent grows by one.
    if (whole >= std::ldexp(1.0L, bits)) {
        whole = std::ldexp(1.0L, bits - 1);
        e++;
    }
    if (e + 128 > 255) return false;
    if (e + 128 < 1) return true;
    out[0] = uint8_t(e + 128);
    for (int i = size - 1; i >= 1; i--) {
        long double q = std::floor(whole / 256);
        out[i] = uint8_t(int(whole - q * 256));
        whole = q;
    }
    out[1] = uint8_t((out[1] & 0x7F) | (value < 0 ? 0x80 : 0));
    return true;
}

long double fp_round(long double value, int size)
{
    uint8_t bytes[8];
    if (!fp_pack(value, size, bytes)) return INFINITY;
    return fp_unpack(bytes, size);
}

// The weight of the last mantissa bit at this value's exponent: for 1.0 in size 4, e = 1 and the
// result is 2^-23.
long double fp_ulp(long double value, int size)
{
    int e;
    std::frexp(std::fabs(value), &e);
    return std::ldexp(1.0L, e - (size - 1) * 8);
}

// Reads an accumulator in its unpacked form: exponent, eight mantissa bytes with the top bit
// stored as it is, then a separate sign byte.
long double fp_acc(const char *base)
{
    int32_t at = fp_sym(base);
    if (ram[at] == 0) return 0.0L;
    long double m = 0;
    for (int i = 8; i >= 1; i--) m = (m + ram[at + i]) / 256.0L;
    m = std::ldexp(m, ram[at] - 128);
    return (ram[at + 9] & 0x80) ? -m : m;
}

// Overwrites the bytes at SCRATCH and passes their address in X.
void fp_load(const char *routine, long double value, int size)
{
    fp_pack(value, size, ram + SCRATCH);
    fp_call(routine, 0, SCRATCH);
}

void fp_set_type(int type) { ram[fp_sym("FPTYPE")] = uint8_t(type); }
