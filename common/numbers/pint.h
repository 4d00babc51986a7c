// Multi-precision integers: every integer constant of scripts and interface
// files, and every constant expression the analyser folds, is computed with
// the 168-bit two's-complement integer `pint`.
//
// Layout: byte 0 is the sign byte (bits 160 to 167), bytes 1 to 20 hold bits
// 0 to 159, least significant byte first. All operations copy their inputs
// before writing the result, so the result may be one of the inputs. Overflow
// reports "OVERFLOW" and division by zero "DIVBYZERO" (error level, with the
// current file and line); the computation then goes on with a defined result.
#pragma once

#include <cstdint>

constexpr int PINT_BYTES = 21;

struct pint {
    uint8_t bytes[PINT_BYTES];
};

// Text form of a printed value:
// 0 hexadecimal "..H", 1 signed decimal, 2 binary "..B", 3 unsigned decimal,
// 4 fixed-point real, 5 real with exponent, 6 default (signed decimal),
// 7 binary "0b..", 8 hexadecimal "0x..".
using value_format = int32_t;

// Room that `pint_image` needs for its longest text, terminator included.
constexpr int PINT_IMAGE_SIZE = 172;

extern const pint pint_zero;
// The values one to nine (element 0 is one).
extern const pint pint_small_values[9];

void pint_from_int(pint &out, int32_t value);
// The value as int32 (also returned); 0 and OVERFLOW when it does not fit.
int32_t pint_to_int(int32_t &out, const pint &a);
// 1 and the value when it fits in int32, else 0 and 2147483647 or -2147483647.
int32_t pint_to_int_clamped(int32_t &out, const pint &a);
// -1, 0 or 1.
int32_t pint_compare(const pint &a, const pint &b);
void pint_logical_not(pint &out, const pint &a);

void pint_add(pint &out, const pint &a, const pint &b);
void pint_sub(pint &out, const pint &a, const pint &b);
void pint_add_small(pint &out, const pint &a, uint32_t n);
// Meant for non-negative values: a negative operand times 2 or more reports
// OVERFLOW (the stored bits are still the wrapped product).
void pint_mul_small(pint &out, const pint &a, uint32_t n);
void pint_mul(pint &out, const pint &a, const pint &b);
// Quotient rounded towards minus infinity; the remainder is never negative:
// |a| mod |b| when the signs agree, else |b| - (|a| mod |b|) (0 stays 0).
// -7 / 2 gives -4 and 1; 7 / -2 gives -4 and 1; -7 / -2 gives 3 and 1.
void pint_divide(pint &quotient, const pint &a, const pint &b, pint &remainder);
// a taken as an unsigned 168-bit number, divided by d in 1..255.
void div_euclid_pint(pint &quotient, const pint &a, int32_t d, int32_t &remainder);

// base to the power n (n <= 0 gives one).
void pint_power(pint &out, const pint &base, int32_t n);
void pint_power_pint(pint &out, const pint &base, const pint &n);
// The single bit n for n in 0..167; zero for n in -7..-1; otherwise OVERFLOW
// and out unchanged.
void pint_power_of_two(pint &out, int32_t n);

// A negative count gives zero. A left shift by 168 or more gives zero; a right
// shift is arithmetic and by 168 or more gives 0 or -1 by the sign.
void pint_shift_left(pint &out, const pint &a, const pint &count);
void pint_shift_right(pint &out, const pint &a, const pint &count);

void pint_not(pint &out, const pint &a);
void pint_and(pint &out, const pint &a, const pint &b);
void pint_or(pint &out, const pint &a, const pint &b);
void pint_xor(pint &out, const pint &a, const pint &b);

// 1 when bits n to 167 all equal bit n (-2^n <= a < 2^n), 1 for n >= 168;
// for a negative n, 1 when every bit equals the reference (non-zero: 1).
int32_t pint_fits_bits(const pint &a, int32_t n, int32_t reference);
// Copies bit n-1 into bits n to 167; n above 168 changes nothing, n of 0 or
// less gives zero (a field of no bits holds only zero).
void pint_sign_extend(pint &a, int32_t n);
// Clears bits n to 167; n of 0 or less gives zero.
void pint_truncate_bits(pint &a, int32_t n);

// Value of the text up to its first blank: hexadecimal when it ends in "h" or
// "H", else decimal; reading stops at the first non-digit, 32 bits, wrapping.
uint32_t uint_from_text(const char *text);
// Hexadecimal digits up to "h", "H" or the end; other characters are skipped.
void pint_from_hex_text(pint &out, const char *text);
// Decimal digits up to "e" or "E" (other characters skipped), then an
// optional exponent part: "e5" multiplies by 10^5, "e-5" divides by 10^5
// (towards zero).
void pint_from_text(pint &out, const char *text);

// Text of a value in a format 0 to 8 (4 and 5 are an internal error) for a
// field of width bits (0: natural size); out needs PINT_IMAGE_SIZE chars.
void pint_image(const pint &a, value_format format, int32_t width, char *out);
