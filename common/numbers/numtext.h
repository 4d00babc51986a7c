// Numeric text forms of machine numbers: 32-bit integers in radix 16, 10 or
// 2, base 36, reals in scientific form, the "#" format suffix of scripts, and
// the word readers.
#pragma once

#include "pint.h" // value_format

#include <cstdint>

// Room for the texts written below, terminator included.
constexpr int INT_TEXT_SIZE = 40;
constexpr int BASE36_TEXT_SIZE = 8;
constexpr int REAL_SCI_TEXT_SIZE = 40;

// Format 0 hexadecimal "..H", 2 binary "..B", any other decimal (format 1
// and 6 with a "-" for a negative value). A negative value in format 0 or 2 is
// written in two's complement, in whole bytes (8 hexadecimal digits for any
// negative 32-bit value). A first digit that is a letter gets a "0" before it.
void int_to_text(int32_t value, value_format format, char *out);
// Digits 0-9 and A-Z, most significant first; 0 gives an empty text.
void uint_to_base36(uint32_t value, char *out);
// "d.dddE+n": one digit, ".", the fraction digits (at most 20, then one
// rounded digit), "E", "+" for a non-negative exponent, the exponent.
// 0.0 gives "0.0E0"; infinities and NaN give "inf", "-inf" and "nan".
void real_to_sci_text(char *out, double value);
// Reads an optional "#" format suffix (as in "#H16", "#U8", "#E", "#F3") into
// a value format and a size in bits (digits for the real formats), negative
// for the signed forms. Without "#" the format is 6 and the size 0. Returns 1
// when the text has no suffix or a valid one; 0 after "BASEINCON",
// "TAILLEERR" or "TAILLEDIV" (error level), and for a "#" with nothing after
// it (no report).
int32_t parse_format_suffix(const char *text, value_format &format, int32_t &size);
// The first word of the text (blanks around it ignored) as an unsigned
// number, hexadecimal when it ends in "h" or "H"; a word that does not begin
// with a decimal digit is the internal error "TRFSTRINT".
uint32_t uint_from_word(const char *text);
// The first word as a real with "," or "." as decimal separator; count is the
// number of digits after the first separator (0 for an integer).
double real_from_word(const char *text, int32_t &count);
