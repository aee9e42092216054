// Floating-point package test fixture: the harness assembled once, FAC
// and ARG loaded from host numbers, FVAL and FSTR on a text buffer, and
// random operands. Shared by the package's test files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "tests/basic_fp/fp_harness.h"

// For the cases whose reference is the host's long double taken to the
// last place of a 56-bit mantissa: where long double is only a 53-bit
// double (32-bit MIPS, ARM) the reference itself is rounded too soon to
// judge that place, so the case is skipped there rather than failed.
#define FP_NEEDS_WIDE_LONG_DOUBLE()                                                       \
    do {                                                                                  \
        if (std::numeric_limits<long double>::digits < 64)                                \
            GTEST_SKIP() << "long double has " << std::numeric_limits<long double>::digits \
                         << " mantissa bits here; this reference needs 64";              \
    } while (0)

namespace fp_test {

constexpr int32_t NUM = 0x7000;    // packed operands
constexpr int32_t TEXT = 0x7100;   // FVAL's input, FSTR's output

struct Fp : testing::Test {
    static void SetUpTestSuite()
    {
        std::string errors;
        ASSERT_TRUE(fp_harness_init(errors)) << errors;
    }
    void SetUp() override
    {
        std::string errors;
        ASSERT_TRUE(fp_harness_init(errors)) << errors;
    }
    static uint8_t *ram() { return fp_ram(); }
    // FAC <- a, ARG <- b in precision `size` (4 or 8), FPTYPE = size.
    static void load2(long double a, long double b, int size)
    {
        fp_set_type(size);
        fp_load(size == 4 ? "FLDF" : "FLDD", a, size);
        fp_load(size == 4 ? "ALDF" : "ALDD", b, size);
    }
    // Bytes of FAC's mantissa past the precision are left clear.
    static bool fac_tail_clear(int size)
    {
        int32_t m = fp_sym("FACM");
        for (int i = size - 1; i < 8; i++)
            if (ram()[m + i]) return false;
        return true;
    }
    static FpCall val(const char *text)
    {
        std::strcpy(reinterpret_cast<char *>(ram() + TEXT), text);
        return fp_call("FVAL", 0, TEXT);
    }
    static std::string str(long double v, int size)
    {
        fp_set_type(size);
        fp_load(size == 4 ? "FLDF" : "FLDD", v, size);
        FpCall c = fp_call("FSTR", 0, TEXT);
        EXPECT_TRUE(c.ok);
        EXPECT_EQ(c.x, TEXT);
        return reinterpret_cast<const char *>(ram() + TEXT);
    }
};

// Random numbers of either sign over 2^-span .. 2^span, exact in `size`.
inline long double random_value(std::mt19937_64 &rng, int size, int span = 40)
{
    std::uniform_real_distribution<double> mant(0.5, 1.0);
    std::uniform_int_distribution<int> exp(-span, span);
    long double v = std::ldexp((long double)mant(rng), exp(rng));
    v = fp_round(v * ((rng() & 1) ? -1 : 1), size);
    if (size == 8) {
        // Fill all 56 bits: a double's own mantissa has only 53.
        uint8_t b[8];
        fp_pack(v, 8, b);
        b[7] = uint8_t(rng());
        v = fp_unpack(b, 8);
    }
    return v;
}

}  // namespace fp_test
