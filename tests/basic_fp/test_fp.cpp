// Floating-point package tests: every routine of rom/basic/fp.asm run on
// the processor and checked against the host's long double arithmetic,
// by tables of chosen cases and by random operands. Tolerances: results
// within one unit in the last place of the precision (single 24 bits,
// double 56), the package rounding by a guard byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "cpu/mc6809.h"
#include "tests/basic_fp/fp_fixture.h"

namespace {

using namespace fp_test;

// ---- Loads, stores, moves -------------------------------------------------

TEST_F(Fp, LoadsAndStoresKeepEveryBit)
{
    // A fixed seed replays the same sequence of raw random numbers on each run, so the index
    // printed with a failure is enough to find the operand again.
    std::mt19937_64 rng(1);
    for (int size : { 4, 8 }) {
        for (int i = 0; i < 200; i++) {
            uint8_t packed[8];
            fp_pack(random_value(rng, size), size, packed);
            // The packed bytes go into RAM directly, so the comparison below is between raw bytes
            // on both sides and no host conversion can hide a changed bit.
            std::memcpy(ram() + NUM, packed, size_t(size));
            fp_call(size == 4 ? "FLDF" : "FLDD", 0, NUM);
            // Bytes that the store fails to write stay 0xEE, instead of holding whatever an
            // earlier round left there.
            std::memset(ram() + NUM + 16, 0xEE, 8);
            FpCall c = fp_call(size == 4 ? "FSTF" : "FSTD", 0, NUM + 16);
            ASSERT_TRUE(c.ok);
            // The store has to hand X back unchanged, still pointing at the first byte of the
            // destination.
            EXPECT_EQ(c.x, NUM + 16);
            ASSERT_EQ(std::memcmp(ram() + NUM + 16, packed, size_t(size)), 0) << size << " #" << i;
        }
    }
}

TEST_F(Fp, StoringADoubleAsSingleRoundsIt)
{
    // The largest double used below, (1 - 2^-56) * 2^127, needs 56 mantissa bits. A long double of
    // 53 bits would round 1 - 2^-56 to 1 and the case would no longer be the one intended.
    FP_NEEDS_WIDE_LONG_DOUBLE();
    // The host rounds the same way: to nearest, a half up in magnitude.
    const long double below_half = 1.0L + std::ldexp(1.0L, -25);   // a quarter of the last place
    // At 1.0 a single's last place is 2^-23, so 2^-24 is exactly half of it. The negative sign
    // shows that a half goes away from zero: the stored value is -(1 + 2^-23), not -1.
    const long double half = -(1.0L + std::ldexp(1.0L, -24));       // a half, negative
    // Just below 1 the last place is 2^-24, and 2^-30 is only 1/64 of that. Rounding up carries
    // through a mantissa of all ones, so the result must be 1.0 with the exponent one higher.
    const long double carry = 1.0L - std::ldexp(1.0L, -30);         // rounds into the exponent
    for (long double v : { below_half, half, carry, 1.0L / 3, -2.0L / 3, 1e30L, -1e-30L }) {
        fp_load("FLDD", v, 8);
        FpCall r = fp_call("FSTF", 0, NUM + 16);
        ASSERT_TRUE(r.ok) << (double)v;
        EXPECT_EQ(fp_unpack(ram() + NUM + 16, 4), fp_round(v, 4)) << (double)v;
    }
    // These two check fp_round itself against values worked out by hand, since the loop above
    // relies on it as the reference.
    EXPECT_EQ(fp_round(half, 4), -(1.0L + std::ldexp(1.0L, -23)));
    EXPECT_EQ(fp_round(carry, 4), 1.0L);
    // All 56 mantissa bits are ones here, so cutting to 24 bits rounds up and carries to 2^127,
    // one step past the largest single, (1 - 2^-24) * 2^127. The store has to report error 6 and
    // not wrap the exponent.
    fp_load("FLDD", std::ldexp(1.0L - std::ldexp(1.0L, -56), 127), 8);
    EXPECT_EQ(fp_call("FSTF", 0, NUM + 16).error, 6) << "rounds beyond the largest single";
    fp_load("FLDD", 0, 8);
    std::memset(ram() + NUM + 16, 0xEE, 8);
    fp_call("FSTD", 0, NUM + 16);
    for (int i = 0; i < 8; i++) EXPECT_EQ(ram()[NUM + 16 + i], 0) << "zero stored as zeros";
}

TEST_F(Fp, CopyAndSwapMoveWholeAccumulators)
{
    // Both values are short binary fractions, held exactly in either format, so the moves can be
    // compared for equality. load2 leaves the first in FAC and the second in ARG.
    load2(1.5L, -0.375L, 8);
    fp_call("FSWAP");
    EXPECT_EQ(fp_acc("FACEXP"), -0.375L);
    EXPECT_EQ(fp_acc("ARGEXP"), 1.5L);
    // FCOPYA copies from FAC to ARG. Both are read afterwards, because a copy in the wrong
    // direction would leave 1.5 in the two of them.
    fp_call("FCOPYA");
    EXPECT_EQ(fp_acc("ARGEXP"), -0.375L);
    EXPECT_EQ(fp_acc("FACEXP"), -0.375L);
}

// ---- Integers ---------------------------------------------------------------

TEST_F(Fp, IntegersConvertBothWays)
{
    // The values sit where a conversion is likely to slip: zero, the change of sign, the step from
    // one byte to two (255, 256) and both ends of the 16-bit range.
    for (int v : { 0, 1, -1, 2, 127, 128, 255, 256, 12345, -12345, 32767, -32768, -32767 }) {
        fp_set_type(4);
        // D takes the 16-bit two's complement pattern, so the mask turns -1 into 0xFFFF.
        ASSERT_TRUE(fp_call("FINT2F", v & 0xFFFF).ok);
        EXPECT_EQ(fp_acc("FACEXP"), (long double)v);
        // FF2INT works on what FINT2F has just left in FAC, with no load between them, which makes
        // this a true round trip.
        FpCall back = fp_call("FF2INT");
        ASSERT_TRUE(back.ok);
        // A is the high byte and B the low one. For -12345 they are 0xCF and 0xC7, together 53191,
        // and the cast to int16_t brings the sign back.
        EXPECT_EQ(int16_t(back.a << 8 | back.b), v);
    }
    // The range is judged after rounding, not before: 32767.5 rounds to 32768 and is an error,
    // while truncated it is 32767 and fits. The marker 99999 lies outside 16 bits, so no genuine
    // result can be mistaken for it.
    struct Case { long double value; int rounded, truncated; };   // 99999: error 6
    const Case cases[] = {
        { 2.5L, 3, 2 },       { -2.5L, -3, -2 },    { 0.4L, 0, 0 },        { 0.5L, 1, 0 },
        { -0.5L, -1, 0 },     { 0.99L, 1, 0 },      { 1.49L, 1, 1 },       { -1.51L, -2, -1 },
        { 32767.4L, 32767, 32767 },                 { 32767.5L, 99999, 32767 },
        { -32768.4L, -32768, -32768 },              { -32768.5L, 99999, -32768 },
        { 40000, 99999, 99999 },                    { -1e9L, 99999, 99999 },
        { 1e-30L, 0, 0 },     { 0, 0, 0 },          { 1234.5678L, 1235, 1234 },
    };
    for (const Case &c : cases) {
        for (int trunc = 0; trunc < 2; trunc++) {
            int want = trunc ? c.truncated : c.rounded;
            // The value is loaded again for each of the two routines, so the second doesn't depend
            // on what the first leaves in FAC.
            fp_load("FLDD", c.value, 8);
            FpCall r = fp_call(trunc ? "FF2INTT" : "FF2INT");
            if (want == 99999) {
                EXPECT_EQ(r.error, 6) << (double)c.value << " trunc " << trunc;
            } else {
                ASSERT_TRUE(r.ok) << (double)c.value;
                EXPECT_EQ(int16_t(r.a << 8 | r.b), want) << (double)c.value << " trunc " << trunc;
            }
        }
    }
}

// ---- Arithmetic ---------------------------------------------------------------

enum Op { ADD, SUB, MUL, DIV };
// Indexed by Op, so the names must stay in the order of the enumerators.
const char *const OP_NAMES[] = { "FADD", "FSUB", "FMUL", "FDIV" };

// The operand order follows load2: a is in FAC and b in ARG, so FSUB gives FAC - ARG and FDIV
// gives FAC / ARG.
long double host_op(Op op, long double a, long double b)
{
    switch (op) {
    case ADD: return a + b;
    case SUB: return a - b;
    case MUL: return a * b;
    default:  return a / b;
    }
}

TEST_F(Fp, ArithmeticMatchesTheHostWithinAnUlp)
{
    // The host's result is the reference, so it must carry more bits than the 56 under test.
    // Otherwise the host's own rounding would be as large as the error being measured.
    FP_NEEDS_WIDE_LONG_DOUBLE();
    std::mt19937_64 rng(2);
    for (int size : { 4, 8 }) {
        for (Op op : { ADD, SUB, MUL, DIV }) {
            // Of each 400 results, exact counts those equal to the nearest value in the format.
            // The check after the loop needs 97 in 100, that is at least 388.
            int exact = 0, total = 0;
            for (int i = 0; i < 400; i++) {
                long double a = random_value(rng, size), b = random_value(rng, size);
                // Every fourth pair is nearly equal, b being a times 1 + k/2^20 with k from 0 to
                // 63. Subtraction then cancels about 14 leading bits or more, which independent
                // operands would seldom do, and k = 0 makes the two equal.
                if (i % 4 == 0) b = fp_round(a * (1 + std::ldexp((long double)(rng() % 64), -20)), size);
                load2(a, b, size);
                FpCall c = fp_call(OP_NAMES[op]);
                ASSERT_TRUE(c.ok) << OP_NAMES[op];
                long double want = host_op(op, a, b), got = fp_acc("FACEXP");
                // A zero result has no last place to measure by, so it must be exactly zero.
                long double tolerance = want == 0 ? 0 : fp_ulp(want, size);
                ASSERT_LE(std::fabs(got - want), tolerance)
                    << OP_NAMES[op] << " size " << size << ": " << (double)a << ", " << (double)b
                    << " gave " << (double)got << " for " << (double)want;
                ASSERT_TRUE(fac_tail_clear(size)) << OP_NAMES[op];
                exact += got == fp_round(want, size);
                total++;
            }
            // Rounding by the guard byte is nearly always the nearest.
            EXPECT_GE(exact * 100, total * 97) << OP_NAMES[op] << " size " << size;
        }
    }
}

TEST_F(Fp, ArithmeticEdges)
{
    // The two are chosen so that products and quotients leave the range: huge * huge and huge /
    // tiny are 2^200 and give error 6, while tiny * tiny and tiny / huge are 2^-200 and give a
    // plain 0 without an error.
    const long double tiny = std::ldexp(1.0L, -100), huge = std::ldexp(1.0L, 100);
    const long double max = std::ldexp(1.0L - std::ldexp(1.0L, -24), 127);
    struct Case { Op op; long double a, b, want; int error; };
    // In the rows with an error, want is only a filler and isn't compared. 0 / 0 expects error 11,
    // so a zero divisor counts before a zero dividend. Adding 2^-40 to 1 must leave 1, as it lies
    // far below a single's last place of 2^-23.
    const Case cases[] = {
        { ADD, 3, 0, 3, 0 },           { ADD, 0, -3, -3, 0 },         { ADD, 0, 0, 0, 0 },
        { SUB, 5.25L, 5.25L, 0, 0 },   { ADD, -7, 7, 0, 0 },          { ADD, 1, -0.75L, 0.25L, 0 },
        { SUB, 1, 1.5L, -0.5L, 0 },    { ADD, 0.75L, 0.75L, 1.5L, 0 }, { ADD, 1, std::ldexp(1.0L, -40), 1, 0 },
        { ADD, max, max, 0, 6 },       { SUB, -max, max, 0, 6 },
        { MUL, 0, 5, 0, 0 },           { MUL, 5, 0, 0, 0 },           { MUL, -2, 3, -6, 0 },
        { MUL, huge, huge, 0, 6 },     { MUL, tiny, tiny, 0, 0 },     { MUL, 0.5L, 0.5L, 0.25L, 0 },
        { DIV, 1, 0, 0, 11 },          { DIV, 0, 0, 0, 11 },          { DIV, 0, 7, 0, 0 },
        { DIV, 6, -3, -2, 0 },         { DIV, huge, tiny, 0, 6 },     { DIV, tiny, huge, 0, 0 },
        { DIV, 1, 3, fp_round(1.0L / 3, 4), 0 },                      { DIV, 7, 7, 1, 0 },
    };
    for (const Case &c : cases) {
        load2(c.a, c.b, 4);
        FpCall r = fp_call(OP_NAMES[c.op]);
        EXPECT_EQ(r.error, c.error) << OP_NAMES[c.op] << " " << (double)c.a << ", " << (double)c.b;
        if (!c.error) {
            EXPECT_TRUE(r.ok);
            EXPECT_EQ(fp_acc("FACEXP"), c.want) << OP_NAMES[c.op] << " " << (double)c.a << ", " << (double)c.b;
        }
    }
}

TEST_F(Fp, CompareAndSign)
{
    std::mt19937_64 rng(3);
    for (int size : { 4, 8 }) {
        for (int i = 0; i < 300; i++) {
            long double a = random_value(rng, size, 4), b = random_value(rng, size, 4);
            // The three overrides run in this order on purpose. At i = 35 b takes a's value before
            // a becomes 0, so zero meets a nonzero number; at i = 0 all three apply and zero meets
            // zero.
            if (i % 5 == 0) b = a;
            if (i % 7 == 0) a = 0;
            if (i % 11 == 0) b = 0;
            load2(a, b, size);
            FpCall c = fp_call("FCMP");
            int want = a < b ? -1 : a > b ? 1 : 0;
            // B carries the result as a signed byte, -1 being 0xFF.
            ASSERT_EQ(int8_t(c.b), want) << (double)a << " vs " << (double)b;
            // The Z and N flags must agree with B on return, so a caller can branch straight after
            // the call without testing B.
            EXPECT_EQ((c.cc & MC6809_CC_Z) != 0, want == 0);
            EXPECT_EQ((c.cc & MC6809_CC_N) != 0, want < 0);
        }
    }
    for (long double v : { -2.5L, 0.0L, 1e-20L }) {
        fp_load("FLDF", v, 4);
        // The calls form a chain on one load: FSGN must leave FAC as it was, FNEG then flips that
        // same value, and FABS works on the flipped one. Reordering them changes what each check
        // expects.
        FpCall s = fp_call("FSGN");
        EXPECT_EQ(int8_t(s.b), v < 0 ? -1 : v > 0 ? 1 : 0);
        EXPECT_EQ(fp_acc("FACEXP"), fp_round(v, 4));
        fp_call("FNEG");
        EXPECT_EQ(fp_acc("FACEXP"), -fp_round(v, 4));
        fp_call("FABS");
        EXPECT_EQ(fp_acc("FACEXP"), std::fabs(fp_round(v, 4)));
    }
}

// ---- Text ---------------------------------------------------------------------

TEST_F(Fp, ValParsesBasicNumbers)
{
    // The type is the size in bytes: 2 for an integer, 4 for a single, 8 for a double. The last
    // field is how many characters were consumed, spaces included, so " 1 2 . 5 " gives 9.
    struct Case { const char *text; int type; long double value; int used; };
    // The type follows from the text: 32767 is an integer and 32768 a single, seven digits stay
    // single and eight make a double, and a D exponent always makes a double. Parsing stops at the
    // first character that can't continue the number: "1.2.3" uses 3 characters, "&18" uses 2 as 8
    // is no octal digit, and the % and # signs are left unread.
    const Case cases[] = {
        { "0", 2, 0, 1 },                { "123", 2, 123, 3 },          { "-32768", 2, -32768, 6 },
        { "32767", 2, 32767, 5 },        { "32768", 4, 32768, 5 },      { "007", 2, 7, 3 },
        { "1.5", 4, 1.5L, 3 },           { ".25", 4, 0.25L, 3 },        { "-.5", 4, -0.5L, 3 },
        { "1E3", 4, 1000, 3 },           { "1e3", 4, 1000, 3 },         { "2.5E-3", 4, 0.0025L, 6 },
        { "1D3", 8, 1000, 3 },           { "12345678", 8, 12345678, 8 }, { "1234567", 4, 1234567, 7 },
        { " 1 2 . 5 ", 4, 12.5L, 9 },    { "12%", 2, 12, 2 },           { "3.5#", 4, 3.5L, 3 },
        { "1E+2", 4, 100, 4 },           { "1E", 4, 1, 2 },             { "1.2.3", 4, 1.2L, 3 },
        { "&HFF", 2, 255, 4 },           { "&hff", 2, 255, 4 },         { "&HFFFF", 2, -1, 6 },
        { "&O17", 2, 15, 4 },            { "&17", 2, 15, 3 },           { "&H7fff+1", 2, 32767, 6 },
        { "&18", 2, 1, 2 },              { "1E-50", 4, 0, 5 },          { "0.000", 4, 0, 5 },
        { "123456789012345678901234", 8, 123456789012345678901234.0L, 24 },
        { "3.14159265358979", 8, 3.14159265358979L, 16 },
        { ".1", 4, 0.1L, 2 },            { "1E38", 4, 1e38L, 4 },       { "1D-38", 8, 1e-38L, 5 },
    };
    for (const Case &c : cases) {
        // FPTYPE is set to a known 4 first, because rows that yield type 2 or 8 must still find 4
        // there afterwards.
        fp_set_type(4);
        FpCall r = val(c.text);
        ASSERT_TRUE(r.ok) << c.text;
        EXPECT_EQ(r.b, c.type) << c.text;
        EXPECT_EQ(r.x - TEXT, c.used) << c.text;
        EXPECT_EQ(ram()[fp_sym("FPTYPE")], 4) << c.text << ": FPTYPE given back";
        // An integer result is also left in FAC, and is checked there to single precision.
        int size = c.type == 8 ? 8 : 4;
        long double got = fp_acc("FACEXP");
        EXPECT_LE(std::fabs(got - c.value), c.value == 0 ? 0 : fp_ulp(c.value, size)) << c.text;
        EXPECT_TRUE(fac_tail_clear(size)) << c.text;
        if (c.type == 2) {
            // Y holds the integer as a 16-bit pattern, so "&HFFFF" comes back as -1.
            EXPECT_EQ(int16_t(r.y), (int)c.value) << c.text;
        }
    }
    // Each is just too large for its kind: 1E39 and 1D40 exceed 2^127, about 1.7E38, and &H10000
    // and &O200000 are both 65536, which needs 17 bits.
    for (const char *bad : { "1E39", "&H10000", "1D40", "&O200000" })
        EXPECT_EQ(val(bad).error, 6) << bad;
}

TEST_F(Fp, ValOfPrintedNumbersIsTheNearest)
{
    FP_NEEDS_WIDE_LONG_DOUBLE();
    std::mt19937_64 rng(4);
    for (int i = 0; i < 300; i++) {
        // A fraction from 0.5 to 1 scaled by 2^-100 to 2^99 stays well inside the package's range.
        // The remainder is converted to int before 100 is taken off, since the generator's numbers
        // are unsigned and couldn't go negative.
        double v = std::ldexp(std::uniform_real_distribution<double>(0.5, 1)(rng),
                              int(rng() % 200) - 100);
        char text[64];
        bool dbl = i % 2;
        std::snprintf(text, sizeof text, dbl ? "%.17e" : "%.8e", v);
        // The reference is the value of the printed text, not v, because printing has already
        // rounded v. It must be read before the next line puts in the D, which strtold doesn't
        // accept as an exponent.
        long double exact = std::strtold(text, nullptr);
        if (dbl) *std::strchr(text, 'e') = 'D';
        FpCall r = val(text);
        ASSERT_TRUE(r.ok) << text;
        ASSERT_EQ(r.b, dbl ? 8 : 8) << text;   // 9 or 18 digits: double either way
        long double got = fp_acc("FACEXP");
        EXPECT_LE(std::fabs(got - exact), fp_ulp(exact, 8) * 4) << text;
    }
}

TEST_F(Fp, ValOfSingleDecimalsIsTheNearest)
{
    // Up to 7 digits with 1 to 10 of them after the point, as programs
    // write their constants: the nearest single, every time.
    std::mt19937_64 rng(6);
    for (int i = 0; i < 400; i++) {
        int places = 1 + int(rng() % 10), digits = 1 + int(rng() % 7);
        // The second remainder cuts the number to at most the chosen count of digits: with digits
        // = 3 it lies between 0 and 999.
        long long mantissa = (long long)(rng() % 9999999) % (long long)std::pow(10.0, digits);
        char text[40];
        std::snprintf(text, sizeof text, "%lld", mantissa);
        std::string t = text;
        while ((int)t.size() <= places) t = "0" + t;
        // The zeros added above leave at least one digit before the point. A mantissa of 25 with 4
        // places becomes "00025" and then "0.0025".
        t.insert(t.size() - size_t(places), ".");
        FpCall r = val(t.c_str());
        ASSERT_TRUE(r.ok) << t;
        // Leading zeros don't count towards the seven digits of a single, so even "0.0000000025"
        // has to stay type 4.
        ASSERT_EQ(r.b, 4) << t;
        EXPECT_EQ(fp_acc("FACEXP"), fp_round(std::strtold(t.c_str(), nullptr), 4)) << t;
    }
}

TEST_F(Fp, StrPrintsAsBasicDoes)
{
    struct Case { long double value; int size; const char *text; };
    // Fixed notation holds while the digits fit: 9999999 and .0000001 are printed plainly, 1E+07
    // and 1E-08 are not, and doubles switch in the same way at 16 digits. 9999999.5 lies halfway
    // between two singles and is already 10000000 once loaded, hence " 1E+07".
    const Case cases[] = {
        { 0, 4, " 0" },                 { 1, 4, " 1" },                 { -1, 4, "-1" },
        { 0.5L, 4, " .5" },             { -0.25L, 4, "-.25" },          { 100, 4, " 100" },
        { 1234567, 4, " 1234567" },     { 9999999, 4, " 9999999" },     { 1e7L, 4, " 1E+07" },
        { 12345678, 4, " 1.234568E+07" }, { 1e-8L, 4, " 1E-08" },       { 1e-7L, 4, " .0000001" },
        { 0.0001234L, 4, " .0001234" }, { 1.0L / 3, 4, " .3333333" },   { 2.0L / 3, 4, " .6666667" },
        { 3.14159265L, 4, " 3.141593" }, { -123.456L, 4, "-123.456" },  { 1e38L, 4, " 1E+38" },
        { 2.5e-30L, 4, " 2.5E-30" },    { 9999999.5L, 4, " 1E+07" },   { 99999.995L, 4, " 99999.99" },   { 65535, 4, " 65535" },
        { 12345678901234567.0L, 8, " 1.234567890123457D+16" },
        { 1234567890123456.7L, 8, " 1234567890123457" },
        { 1.0L / 3, 8, " .3333333333333333" },   { 1e-16L, 8, " .0000000000000001" },
        { 1e-17L, 8, " 1D-17" },        { 0.1L, 8, " .1" },             { 12345.5L, 8, " 12345.5" },
        { 1e16L, 8, " 1D+16" },         { -2, 8, "-2" },
    };
    for (const Case &c : cases) EXPECT_EQ(str(c.value, c.size), c.text) << (double)c.value;
}

TEST_F(Fp, UsingFillsTheField)
{
    // Record: places before the point, digits after, flags (fp.asm).
    enum { COMMA = 1, EXP = 2, PLUS = 4, TPLUS = 8, TMINUS = 16, STAR = 32, DOLLAR = 64, POINT = 128 };
    struct Case { const char *form; long double value; int size, pos, dig, flags; const char *text; };
    // Places before the point include commas, stars and dollar signs but not a sign character, so
    // "**$##.##" has 5 and "+###" has 3. A number too wide for its field is printed in full after
    // a "%". With "#.##", -0.5 gives "-.50": the optional leading zero makes room for the minus.
    const Case cases[] = {
        { "###.##", 3.14159L, 4, 3, 2, POINT, "  3.14" },
        { "###.##", -3.14159L, 4, 3, 2, POINT, " -3.14" },
        { "###.##", 123.456L, 4, 3, 2, POINT, "123.46" },
        { "###.##", 1234.5L, 4, 3, 2, POINT, "%1234.50" },
        { "###.##", 0.5L, 4, 3, 2, POINT, "  0.50" },
        { "###.##", 0, 4, 3, 2, POINT, "  0.00" },
        { "#.##", -0.5L, 4, 1, 2, POINT, "-.50" },
        { "##,###", 12345, 4, 6, 0, COMMA, "12,345" },
        { "##,###", 1234567, 4, 6, 0, COMMA, "%1,234,567" },
        { "+###", 5, 4, 3, 0, PLUS, "  +5" },
        { "+###", -5, 4, 3, 0, PLUS, "  -5" },
        { "###-", -5, 4, 3, 0, TMINUS, "  5-" },
        { "###-", 5, 4, 3, 0, TMINUS, "  5 " },
        { "###+", 5, 4, 3, 0, TPLUS, "  5+" },
        { "**###", 12, 4, 5, 0, STAR, "***12" },
        { "$$###.##", 12.5L, 4, 5, 2, DOLLAR | POINT, "  $12.50" },
        { "**$##.##", 1.5L, 4, 5, 2, STAR | DOLLAR | POINT, "***$1.50" },
        { "###.", 12.6L, 4, 3, 0, POINT, " 13." },
        { "##", 123, 4, 2, 0, 0, "%123" },
        { "##", -123, 4, 2, 0, 0, "%-123" },
        { "###.##", 1e20L, 4, 3, 2, POINT, "%1E+20" },
        { "##.##^^^^", 234.56L, 4, 2, 2, EXP | POINT, " 2.35E+02" },
        { "##.##^^^^", -0.000123L, 4, 2, 2, EXP | POINT, "-1.23E-04" },
        { "##.##^^^^", 0, 4, 2, 2, EXP | POINT, " 0.00E+00" },
        { "+.##^^^^", 234.56L, 4, 0, 2, PLUS | EXP | POINT, "+.23E+03" },
        { "#.##########", 3.14159265358979L, 8, 1, 10, POINT, "3.1415926536" },
    };
    for (const Case &c : cases) {
        fp_set_type(c.size);
        fp_load(c.size == 4 ? "FLDF" : "FLDD", c.value, c.size);
        // FUSING takes the record's address in Y and the output buffer's in X. The three bytes
        // must be in this order.
        uint8_t *record = ram() + NUM + 32;
        record[0] = uint8_t(c.pos);
        record[1] = uint8_t(c.dig);
        record[2] = uint8_t(c.flags);
        FpCall r = fp_call("FUSING", 0, TEXT, NUM + 32);
        ASSERT_TRUE(r.ok) << c.form;
        EXPECT_EQ(r.x, TEXT);
        EXPECT_STREQ(reinterpret_cast<const char *>(ram() + TEXT), c.text) << c.form << " " << (double)c.value;
        // FAC and FPTYPE must survive the formatting, so a caller can go on using the number it
        // has just printed.
        EXPECT_EQ(fp_acc("FACEXP"), fp_round(c.value, c.size)) << "FAC kept";
        EXPECT_EQ(ram()[fp_sym("FPTYPE")], c.size);
    }
}

TEST_F(Fp, StrGivesTheNearestDigits)
{
    FP_NEEDS_WIDE_LONG_DOUBLE();
    // Single: the nearest 7 digits (a half rounded up, as everywhere in
    // the package). Double: 16 digits, the last one off by one at times,
    // the scaling being done in the same 56 bits.
    std::mt19937_64 rng(5);
    for (int size : { 4, 8 }) {
        int digits = size == 4 ? 7 : 16, off = 0;
        for (int i = 0; i < 300; i++) {
            long double v = random_value(rng, size, 100);
            std::string text = str(v, size);
            // strtold knows only E as the exponent letter, while doubles are printed with D.
            if (text.find('D') != std::string::npos) text[text.find('D')] = 'E';
            long double back = std::strtold(text.c_str(), nullptr);
            // This is the worth of the last printed digit. For 123.456 as a single the logarithm's
            // floor is 2, so the unit is 10^(2 - 7 + 1) = 0.0001.
            long double unit = std::pow(10.0L, std::floor(std::log10(std::fabs(v))) - digits + 1);
            long double miss = std::fabs(back - v) / unit;
            // A miss of up to half a unit means the digits are the nearest; the extra 1e-6 absorbs
            // the host's own rounding. Singles may never go beyond it, doubles at most 30 times in
            // 300 and then by no more than 1.5 units.
            if (miss > 0.5L + 1e-6L) off++;
            ASSERT_LE(miss, size == 4 ? 0.5L + 1e-6L : 1.5L) << text << " for " << (double)v;
            EXPECT_EQ(fp_acc("FACEXP"), v) << "FAC kept";
        }
        EXPECT_LE(off, size == 4 ? 0 : 30) << "size " << size;
    }
}

}  // namespace
