// Floating-point package tests of BASIC's numeric functions: INT, FIX,
// RND, SQR, LOG, EXP, SIN, COS, TAN, ATN and the power operator, run on
// the processor against the host's long double functions. Tolerances:
// single within 2 units in the last place (SIN, COS and TAN also within
// 2^-23 absolute, the size of their reduced argument's rounding), double
// within 1e-15 relative (the same absolute allowance of 1e-15 for the
// three), "about 15 significant digits".
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <random>
#include <vector>

#include "tests/basic_fp/fp_fixture.h"

namespace {

using namespace fp_test;

struct Func {
    const char *routine;
    long double (*host)(long double);
    // A lower bound above zero also selects the logarithmic spread in random_arg, so changing the
    // sign of lo changes how the arguments are drawn.
    long double lo, hi;   // the random arguments' range
    bool periodic;        // an absolute allowance near the zeros
};

// The std functions are overloaded by argument type. These wrappers give each a single long double
// signature that fits the pointer in Func.
long double host_exp(long double x) { return std::exp(x); }
long double host_log(long double x) { return std::log(x); }
long double host_sqrt(long double x) { return std::sqrt(x); }
long double host_sin(long double x) { return std::sin(x); }
long double host_cos(long double x) { return std::cos(x); }
long double host_tan(long double x) { return std::tan(x); }
long double host_atan(long double x) { return std::atan(x); }

// The ranges avoid legitimate errors: e^80 is about 5.5E34, below the largest number of about
// 1.7E38, and 1.5 stops short of the tangent's pole at pi/2, about 1.5708.
const Func FUNCS[] = {
    { "FSQR", host_sqrt, 1e-30L, 1e30L, false },
    { "FLOG", host_log, 1e-30L, 1e30L, false },
    { "FEXP", host_exp, -80, 80, false },
    { "FSIN", host_sin, -100, 100, true },
    { "FCOS", host_cos, -100, 100, true },
    { "FTAN", host_tan, -1.5L, 1.5L, true },
    { "FATN", host_atan, -1e6L, 1e6L, false },
};

// Near a zero of the sine the relative part shrinks to almost nothing, which is why periodic
// functions get an absolute part as well. For a single with want = 1 the bound is 2 * 2^-23 +
// 2^-23, or 3 * 2^-23.
long double tolerance(long double want, int size, bool periodic)
{
    if (size == 4) return 2 * fp_ulp(want, 4) + (periodic ? std::ldexp(1.0L, -23) : 0);
    return std::fabs(want) * 1e-15L + (periodic ? 1e-15L : 0);
}

// Arguments spread evenly in magnitude (log scale when the range is wide).
long double random_arg(std::mt19937_64 &rng, const Func &f, int size)
{
    std::uniform_real_distribution<long double> u(0, 1);
    long double v;
    // From 1e-30 to 1e30 this makes every decade equally likely. A uniform draw would land almost
    // entirely in the top one or two decades and never try small arguments.
    if (f.lo > 0) v = std::exp(std::log(f.lo) + u(rng) * (std::log(f.hi) - std::log(f.lo)));
    else v = f.lo + u(rng) * (f.hi - f.lo);
    // The argument is rounded before use so that the host and the package start from the same
    // number. Otherwise the rounding of the argument would be counted as an error of the function.
    return fp_round(v, size);
}

TEST_F(Fp, FunctionsMatchTheHost)
{
    std::mt19937_64 rng(11);
    for (const Func &f : FUNCS) {
        for (int size : { 4, 8 }) {
            for (int i = 0; i < 150; i++) {
                long double x = random_arg(rng, f, size);
                fp_set_type(size);
                fp_load(size == 4 ? "FLDF" : "FLDD", x, size);
                FpCall c = fp_call(f.routine);
                ASSERT_TRUE(c.ok) << f.routine << "(" << (double)x << ") error " << c.error;
                long double want = f.host(x), got = fp_acc("FACEXP");
                ASSERT_LE(std::fabs(got - want), tolerance(want, size, f.periodic))
                    << f.routine << "(" << (double)x << ") size " << size << " gave "
                    << (double)got << " for " << (double)want;
                ASSERT_TRUE(fac_tail_clear(size)) << f.routine;
                EXPECT_LE(c.stack_used, 100) << f.routine << ": the stack the interpreter leaves it";
            }
        }
    }
}

TEST_F(Fp, FunctionsAtTheirEdges)
{
    struct Case { const char *routine; long double x, want; int error; };
    // Too small a result is not an error: e^-100, about 3.7E-44, gives 0, while e^100 gives error
    // 6. The argument -1e30 is far beyond any usable exponent and must still end in a quiet 0.
    // Error 5 marks arguments outside the domain, and zero is among them for the logarithm.
    const Case cases[] = {
        { "FSQR", 0, 0, 0 },      { "FSQR", 1, 1, 0 },       { "FSQR", 4, 2, 0 },
        { "FSQR", 0.25L, 0.5L, 0 }, { "FSQR", -1, 0, 5 },
        { "FLOG", 1, 0, 0 },      { "FLOG", 0, 0, 5 },       { "FLOG", -2, 0, 5 },
        { "FEXP", 0, 1, 0 },      { "FEXP", 100, 0, 6 },     { "FEXP", -100, 0, 0 },
        { "FEXP", 200, 0, 6 },    { "FEXP", -1e30L, 0, 0 },
        { "FSIN", 0, 0, 0 },      { "FCOS", 0, 1, 0 },       { "FTAN", 0, 0, 0 },
        { "FATN", 0, 0, 0 },      { "FATN", 1e30L, fp_round(std::atan(1e30L), 4), 0 },
    };
    for (const Case &c : cases) {
        fp_set_type(4);
        fp_load("FLDF", c.x, 4);
        FpCall r = fp_call(c.routine);
        EXPECT_EQ(r.error, c.error) << c.routine << "(" << (double)c.x << ")";
        if (!c.error) {
            EXPECT_LE(std::fabs(fp_acc("FACEXP") - c.want), 2 * fp_ulp(c.want, 4))
                << c.routine << "(" << (double)c.x << ")";
        }
    }
}

TEST_F(Fp, IntAndFixDropTheFraction)
{
    struct Case { long double x, floor, trunc; };
    // FINT rounds towards minus infinity and FFIX towards zero, so they differ only for negative
    // fractions: -2.5 gives -3 and -2. 8388607.5 and -1 - 2^-23 have their fraction in the very
    // last bit of a single, and 1e10 has no fraction bits to drop.
    const Case cases[] = {
        { 2.5L, 2, 2 },      { -2.5L, -3, -2 },   { 0.5L, 0, 0 },       { -0.5L, -1, 0 },
        { 3, 3, 3 },         { -3, -3, -3 },      { 0, 0, 0 },          { 1e10L, 1e10L, 1e10L },
        { 123456.7L, 123456, 123456 },            { -1e-10L, -1, 0 },   { -65536.25L, -65537, -65536 },
        { 8388607.5L, 8388607, 8388607 },         { -1.0L - std::ldexp(1.0L, -23), -2, -1 },
    };
    for (int size : { 4, 8 }) {
        for (const Case &c : cases) {
            for (const char *routine : { "FINT", "FFIX" }) {
                fp_set_type(size);
                fp_load(size == 4 ? "FLDF" : "FLDD", c.x, size);
                ASSERT_TRUE(fp_call(routine).ok);
                long double want = routine[1] == 'I' ? c.floor : c.trunc;
                EXPECT_EQ(fp_acc("FACEXP"), fp_round(want, size))
                    << routine << "(" << (double)c.x << ") size " << size;
                EXPECT_TRUE(fac_tail_clear(size));
            }
        }
    }
}

TEST_F(Fp, PowersByTheirKind)
{
    struct Case { long double x, y, want; int size, error; };
    // A negative base needs an integral exponent: -8 to the power 1/3 is error 5. The powers
    // 100000 and 100001 of -1 lie beyond the 16-bit integers, yet their parity must still decide
    // the sign. Zero to the power 0 is 1, and to a negative power it is error 11.
    const Case cases[] = {
        { 2, 10, 1024, 4, 0 },           { -2, 3, -8, 4, 0 },          { -2, 4, 16, 4, 0 },
        { 2, -2, 0.25L, 4, 0 },          { 3, 0, 1, 4, 0 },            { 0, 0, 1, 4, 0 },
        { 0, 3, 0, 4, 0 },               { 0, -1, 0, 4, 11 },          { -8, 1.0L / 3, 0, 4, 5 },
        { 10, 38, 1e38L, 4, 0 },         { 10, 39, 0, 4, 6 },          { 1.5L, 2, 2.25L, 4, 0 },
        { 7, 2, 49, 8, 0 },              { 10, 15, 1e15L, 8, 0 },      { -1, 100001, -1, 4, 0 },
        { -1, 100000, 1, 4, 0 },
    };
    for (const Case &c : cases) {
        load2(c.x, c.y, c.size);
        FpCall r = fp_call("FPOW");
        EXPECT_EQ(r.error, c.error) << (double)c.x << " ^ " << (double)c.y;
        if (!c.error) {
            // Exact where every product is; 10^38's squarings round.
            long double slack = c.want > 1e30L ? 2 * fp_ulp(c.want, c.size) : 0;
            EXPECT_LE(std::fabs(fp_acc("FACEXP") - c.want), slack) << (double)c.x << " ^ " << (double)c.y;
            EXPECT_EQ(ram()[fp_sym("FPTYPE")], c.size);
        }
    }
    // Non-integral powers against the host.
    std::mt19937_64 rng(12);
    std::uniform_real_distribution<long double> u(0, 1);
    for (int size : { 4, 8 }) {
        for (int i = 0; i < 100; i++) {
            // The base is always positive, from e^-10 to e^10, and y lies between -4 and 4. The
            // result therefore stays between e^-40 and e^40, so any error here is a failure.
            long double x = fp_round(std::exp(u(rng) * 20 - 10), size);
            long double y = fp_round(u(rng) * 8 - 4, size);
            load2(x, y, size);
            FpCall r = fp_call("FPOW");
            ASSERT_TRUE(r.ok) << (double)x << " ^ " << (double)y;
            EXPECT_LE(r.stack_used, 100) << "FPOW's stack";
            long double want = std::pow(x, y);
            EXPECT_LE(std::fabs(fp_acc("FACEXP") - want), tolerance(want, size, false) * 2)
                << (double)x << " ^ " << (double)y << " size " << size;
        }
    }
}

TEST_F(Fp, RndRunsRepeatsAndReseeds)
{
    // The lambda returns a value, so it uses EXPECT_TRUE: googletest's ASSERT macros return
    // without a value and wouldn't compile here.
    auto rnd = [](long double arg) {
        fp_set_type(4);
        fp_load("FLDF", arg, 4);
        EXPECT_TRUE(fp_call("FRND").ok);
        return fp_acc("FACEXP");
    };
    // A negative argument seeds the generator, zero repeats the last number and a positive one
    // moves on. The call with 0 must therefore come directly after the one with -7.
    long double first = rnd(-7);
    long double again = rnd(0);
    EXPECT_EQ(first, again) << "RND(0) gives the last number again";
    long double sum = 0;
    std::vector<long double> seen;
    for (int i = 0; i < 1000; i++) {
        // The draws continue from the seed -7, so the same 1000 numbers come on each run and the
        // checks on them can't fail by chance.
        long double v = rnd(1);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 1);
        EXPECT_EQ(v, fp_round(v, 4));
        sum += v;
        seen.push_back(v);
    }
    // The mean of 1000 uniform numbers has a standard deviation of about 0.009, so 0.05 is wide
    // for a sound generator but still catches a clear bias.
    EXPECT_NEAR(double(sum / 1000), 0.5, 0.05);
    // adjacent_find compares only neighbours, so the sort is needed to bring equal numbers
    // together.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "no repeats in 1000";
    // A thousand draws have moved the state since the first call, so equality here shows that the
    // result depends on the seed alone.
    EXPECT_EQ(rnd(-7), first) << "the same seed, the same run";
    EXPECT_NE(rnd(-8), first);
}

}  // namespace
