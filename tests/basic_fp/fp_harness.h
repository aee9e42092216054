// Floating-point package harness: the free BASIC's number routines
// (rom/basic/fp.asm) assembled in-process into a flat 64 KiB RAM and run
// on the project's MC6809 one call at a time, with host-side packing and
// unpacking of the number formats. Used by the package's tests and by
// its benchmark, which prints cycles per routine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FpCall {
    bool ok = false;          // returned (false: FPERR or runaway)
    int error = 0;            // B at FPERR, 0 when none
    uint64_t cycles = 0;      // from the JSR's target to the RTS's return
    int32_t a = 0, b = 0, x = 0, y = 0;
    int32_t cc = 0;
    int stack_used = 0;       // the deepest the S stack went below the caller's
};

// Assembles the package once; false with the assembler's messages.
bool fp_harness_init(std::string &errors);
int32_t fp_sym(const std::string &name);
uint8_t *fp_ram();

// Runs routine `name` with D, X and Y as given, DP = $61.
FpCall fp_call(const std::string &name, int32_t d = 0, int32_t x = 0, int32_t y = 0);

// ---- Formats (host side) -------------------------------------------------
// Packed numbers: 4 bytes single, 8 double, exact for what they hold.
long double fp_unpack(const uint8_t *bytes, int size);
// Rounds to nearest, a half away from zero; false on overflow (exponent
// above 255). Values below the smallest give 0.
bool fp_pack(long double value, int size, uint8_t *out);
// The value `value` rounded to the format of `size` bytes.
long double fp_round(long double value, int size);
// One unit in the last place of `value` in the format of `size` bytes.
long double fp_ulp(long double value, int size);

// The accumulators: FAC or ARG (base FACEXP / ARGEXP) as an exact value.
long double fp_acc(const char *base);
// Puts a packed number into FAC / ARG through FLDF/FLDD or ALDF/ALDD.
void fp_load(const char *routine, long double value, int size);
void fp_set_type(int type);
