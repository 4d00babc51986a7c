// Decimal floating numbers: the real constants of scripts and interface files
// are computed with `preal`, a sign flag, a fixed-point `pint` mantissa and a
// power of ten.
//
// The mantissa m is non-negative and stands for m / 2^160: its sign byte is
// the integer part (the leading decimal digit, 1 to 9 once normalised), its
// 160 lower bits the fraction. Value: (m / 2^160) x 10^(exponent - 1),
// negated when the flag is set. Zero is all fields zero.
#pragma once

#include "pint.h"

#include <cstdint>

struct preal {
    int32_t negative;
    pint mantissa;
    int32_t exponent;
};

extern const preal preal_zero;

// Room that `preal_image` needs (terminator included).
constexpr int PREAL_IMAGE_SIZE = 40;
// Room that `preal_format_fixed` needs (terminator included): values of 10^39
// or more are written as `preal_image` does, and at most 100 decimals are
// written.
constexpr int PREAL_FIXED_SIZE = 160;

// Exact decimal form of the integer, normalised.
void pint_to_preal(preal &out, const pint &a);
// a rounded towards minus infinity; returns 1, or 0 with out zero when the
// exponent exceeds 48 (more than 48 integer digits).
int32_t preal_to_pint(pint &out, const preal &a);
void preal_normalize(preal &a);
// Brings both to the larger exponent (the other mantissa loses digits).
void preal_align(preal &a, preal &b);
// Adds n to the exponent unless a is zero.
void preal_shift_exponent(preal &a, int32_t n);
// Negative, 0 or positive.
int32_t preal_compare(const preal &a, const preal &b);
// One when a equals zero, else zero.
void preal_logical_not(pint &out, const preal &a);

void preal_add(preal &out, const preal &a, const preal &b);
void preal_sub(preal &out, const preal &a, const preal &b);
void preal_mul(preal &out, const preal &a, const preal &b);
// DIVBYZERO and out unchanged for a zero divisor.
void preal_divide(preal &out, const preal &a, const preal &b);

// base^n for n >= 0 (n of 0 or less gives one).
void preal_power(preal &out, const preal &base, int32_t n);
// 1 / base^-n for a negative n, zero otherwise.
void preal_power_negative(preal &out, const preal &base, const pint &n);
void preal_power_pint(preal &out, const preal &base, const pint &n);
// 1 / base^-n for a negative n, zero otherwise.
void pint_inverse_power(preal &out, const pint &base, const pint &n);

// A decimal number "123.45e-6"; other characters are skipped.
void preal_from_text(preal &out, const char *text);
// A decimal number in C literal form; reading stops at the first character
// that does not belong to it (a suffix "f" or "L" is ignored).
void preal_from_c_text(preal &out, const char *text);

// Scientific text "0.<digits>E<exponent>" with at most `digits` digits (1 to
// 19; other values mean 19); out needs PREAL_IMAGE_SIZE characters.
void preal_image(const preal &a, char *out, int32_t digits);
// Fixed-point text with `decimals` decimals, rounded half away from zero from
// the 19-digit decimal form; out needs PREAL_FIXED_SIZE characters.
void preal_format_fixed(const preal &a, char *out, int32_t decimals);
