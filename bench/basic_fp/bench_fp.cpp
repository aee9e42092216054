// Floating-point package speed: emulated cycles per call of the free
// BASIC's arithmetic and text routines in single and double precision,
// averaged over a fixed set of operands, and the package's size.
//
// Usage: fp_bench
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/basic_fp/fp_harness.h"

namespace {

// Address in the emulated RAM shared by both text benchmarks: val_cycles writes its string here
// before FVAL, and str_cycles passes the same address to FSTR, so each use may overwrite the last.
constexpr int32_t TEXT = 0x7100;

// Mean cycles of `routine` over the operand pairs, FAC = a, ARG = b.
double binary_cycles(const char *routine, int size, const std::vector<long double> &values)
{
    uint64_t total = 0;
    int n = 0;
    // Neighbours form the pairs, so 200 values give 199 calls; writing the bound as i + 1 keeps an
    // empty list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < values.size(); i++) {
        fp_set_type(size);
        fp_load(size == 4 ? "FLDF" : "FLDD", values[i], size);
        fp_load(size == 4 ? "ALDF" : "ALDD", values[i + 1], size);
        FpCall c = fp_call(routine);
        // A failed call leaves both the sum and the count alone, so the mean covers successful
        // calls; if none succeed the result is 0.
        if (!c.ok) continue;
        total += c.cycles;
        n++;
    }
    return n ? double(total) / n : 0;
}

// Divides by the whole list without looking at the call's ok flag, so `values` must not be empty.
double str_cycles(int size, const std::vector<long double> &values)
{
    uint64_t total = 0;
    for (long double v : values) {
        fp_set_type(size);
        fp_load(size == 4 ? "FLDF" : "FLDD", v, size);
        total += fp_call("FSTR", 0, TEXT).cycles;
    }
    return double(total) / double(values.size());
}

double val_cycles(const std::vector<std::string> &texts)
{
    uint64_t total = 0;
    for (const std::string &t : texts) {
        // The copy includes the terminating zero, which ends a short text even where a longer one
        // stood before.
        std::strcpy(reinterpret_cast<char *>(fp_ram() + TEXT), t.c_str());
        total += fp_call("FVAL", 0, TEXT).cycles;
    }
    return double(total) / double(texts.size());
}

}  // namespace

int main()
{
    std::string errors;
    if (!fp_harness_init(errors)) {
        std::fprintf(stderr, "%s", errors.c_str());
        return 1;
    }
    // The fixed seed makes repeated runs of one build measure the same operands.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(0.5, 1.0);
    std::vector<long double> values;
    // Exponents run from -10 to 9 on a mantissa of 0.5 to 1, so magnitudes lie between 2^-11 and
    // 512, with a random sign and never zero, which FDIV needs of its divisor.
    for (int i = 0; i < 200; i++)
        values.push_back(std::ldexp((long double)mant(rng), int(rng() % 20) - 10) * ((rng() & 1) ? -1 : 1));
    std::vector<long double> doubles;
    for (long double v : values) {
        uint8_t b[8];
        fp_pack(v, 8, b);
        // The first four packed bytes stay as they were and the last four become random, so each
        // double stays close to its single counterpart.
        for (int i = 4; i < 8; i++) b[i] = uint8_t(rng());
        doubles.push_back(fp_unpack(b, 8));
    }
    std::printf("cycles per call (TO7/70: 1 MHz), mean over %zu operands\n", values.size());
    std::printf("%-8s %10s %10s\n", "routine", "single", "double");
    for (const char *r : { "FADD", "FSUB", "FMUL", "FDIV" })
        std::printf("%-8s %10.0f %10.0f\n", r, binary_cycles(r, 4, values), binary_cycles(r, 8, doubles));
    std::printf("%-8s %10.0f %10.0f\n", "FSTR", str_cycles(4, values), str_cycles(8, doubles));
    // The functions over positive arguments of 1/8 to 128, as BASIC's
    // benchmark loops give them.
    std::vector<long double> positive;
    // Dropping the sign keeps the square root and the logarithm defined for each operand.
    for (long double v : values) positive.push_back(std::fabs(v) * 8);
    for (const char *r : { "FSQR", "FLOG", "FEXP", "FSIN", "FCOS", "FTAN", "FATN" }) {
        double cycles[2];
        for (int k = 0; k < 2; k++) {
            int size = k ? 8 : 4;
            uint64_t total = 0;
            int n = 0;
            for (long double v : positive) {
                fp_set_type(size);
                // In this list only FEXP has E as its second letter; it gets a quarter of the
                // operand because its result grows so fast.
                fp_load(size == 4 ? "FLDF" : "FLDD", r[1] == 'E' ? v / 4 : v, size);
                FpCall c = fp_call(r);
                if (!c.ok) continue;
                total += c.cycles;
                n++;
            }
            cycles[k] = n ? double(total) / n : 0;
        }
        std::printf("%-8s %10.0f %10.0f\n", r, cycles[0], cycles[1]);
    }
    // K^2 as BM8 has it (an integral power), and a real power.
    for (long double power : { 2.0L, 1.7L }) {
        double cycles[2];
        for (int k = 0; k < 2; k++) {
            int size = k ? 8 : 4;
            uint64_t total = 0;
            for (long double v : positive) {
                fp_set_type(size);
                fp_load(size == 4 ? "FLDF" : "FLDD", v, size);
                fp_load(size == 4 ? "ALDF" : "ALDD", power, size);
                // Unlike the function loop above, this counts each call whatever its ok flag, to
                // match the division by the full operand count.
                total += fp_call("FPOW").cycles;
            }
            cycles[k] = double(total) / double(positive.size());
        }
        std::printf("FPOW %-3.1Lf %10.0f %10.0f\n", power, cycles[0], cycles[1]);
    }
    // Program constants as BASIC programs have them.
    std::vector<std::string> small = { "1", "10", "100", "2", "255", "1000", "7", "32767" };
    std::vector<std::string> reals = { "1.5", "3.14159", ".5", "0.001", "2.5E3", "123.456", "1E-5", "98.6" };
    std::vector<std::string> longs = { "3.141592653589793", "1.23456789D10", "0.1234567890123#", "2.718281828459045" };
    std::printf("FVAL     %10.0f (integers)  %.0f (reals)  %.0f (doubles)\n",
                val_cycles(small), val_cycles(reals), val_cycles(longs));
    // With DONE at 0x8101, for example, this prints 256.
    std::printf("package size: %d bytes\n", fp_sym("DONE") - 1 - 0x8000);
    return 0;
}
