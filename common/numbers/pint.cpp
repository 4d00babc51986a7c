// Multi-precision integers (168-bit two's complement). The work is done on a
// little-endian copy of the 21 bytes (the sign byte last) so that carries and
// shifts run in one direction; results are converted back to the record form.
#include "pint.h"

#include "messages.h"

#include <cstring>

// All bytes zero, which is 0 in either byte order. The functions below also hand it out as the
// result for a zero divisor, a negative shift count or an empty field.
const pint pint_zero = {};

// Entry i holds i + 1. In the record form bytes[0] is the sign byte and bytes[1] the lowest data
// byte, so {0, 1} reads as 1 and not as 256.
const pint pint_small_values[9] = {
    {{0, 1}}, {{0, 2}}, {{0, 3}}, {{0, 4}}, {{0, 5}}, {{0, 6}}, {{0, 7}}, {{0, 8}}, {{0, 9}},
};

namespace {

constexpr int BITS = 8 * PINT_BYTES; // 168

// d[0] is bits 0-7, d[20] the sign byte.
struct wide {
    uint8_t d[PINT_BYTES];
};

// Only the sign byte changes place: bytes[1] to bytes[20] already run from low to high and move
// down by one, then bytes[0] goes to the top.
wide to_wide(const pint &a)
{
    wide w;
    for (int i = 0; i < PINT_BYTES - 1; ++i)
        w.d[i] = a.bytes[i + 1];
    w.d[PINT_BYTES - 1] = a.bytes[0];
    return w;
}

pint to_pint(const wide &w)
{
    pint a;
    for (int i = 0; i < PINT_BYTES - 1; ++i)
        a.bytes[i + 1] = w.d[i];
    a.bytes[0] = w.d[PINT_BYTES - 1];
    return a;
}

wide wide_zero() { return wide{}; }

// Zero-extends: 0xFFFFFFFF becomes 4294967295, not -1. pint_from_int fills the upper bytes itself
// for a negative value.
wide wide_small(uint32_t v)
{
    wide w{};
    for (int i = 0; i < 4; ++i)
        w.d[i] = uint8_t(v >> (8 * i));
    return w;
}

bool negative(const wide &w) { return (w.d[PINT_BYTES - 1] & 0x80) != 0; }

bool is_zero(const wide &w)
{
    for (uint8_t b : w.d)
        if (b)
            return false;
    return true;
}

bool is_minus_one(const wide &w)
{
    for (uint8_t b : w.d)
        if (b != 0xFF)
            return false;
    return true;
}

// Inverts the bits and adds 1. For 1 the lowest byte becomes 0xFE + 1 = 0xFF and the others 0xFF.
// Zero stays zero because the carry runs off the top, and -2^167 maps to its own pattern, which
// magnitude() relies on.
void negate(wide &w)
{
    unsigned carry = 1;
    for (uint8_t &b : w.d) {
        unsigned v = unsigned(uint8_t(~b)) + carry;
        b = uint8_t(v);
        carry = v >> 8;
    }
}

// Magnitude as an unsigned 168-bit number (-2^167 gives 2^167).
wide magnitude(const wide &w)
{
    wide m = w;
    if (negative(m))
        negate(m);
    return m;
}

// Adds modulo 2^168 and drops the last carry. The callers find a signed overflow by comparing
// signs.
wide add_raw(const wide &a, const wide &b)
{
    wide r;
    unsigned carry = 0;
    for (int i = 0; i < PINT_BYTES; ++i) {
        unsigned v = unsigned(a.d[i]) + b.d[i] + carry;
        r.d[i] = uint8_t(v);
        carry = v >> 8;
    }
    return r;
}

wide sub_raw(const wide &a, const wide &b)
{
    wide r;
    int borrow = 0;
    for (int i = 0; i < PINT_BYTES; ++i) {
        int v = int(a.d[i]) - int(b.d[i]) - borrow;
        // A negative difference takes 256 from the next byte: 0 - 1 stores 255 here and passes on
        // a borrow of 1.
        borrow = v < 0;
        r.d[i] = uint8_t(v + (borrow ? 256 : 0));
    }
    return r;
}

// Unsigned comparison of two 168-bit patterns.
int compare_unsigned(const wide &a, const wide &b)
{
    for (int i = PINT_BYTES - 1; i >= 0; --i)
        if (a.d[i] != b.d[i])
            return a.d[i] < b.d[i] ? -1 : 1;
    return 0;
}

// a + n; sets overflow when a non-negative value turns negative.
wide add_small_raw(const wide &a, uint32_t n, bool &overflow)
{
    wide r = add_raw(a, wide_small(n));
    // n is never negative, so a sum can only leave the range upwards. A negative a moves towards
    // zero or past it and cannot overflow.
    if (!negative(a) && negative(r))
        overflow = true;
    return r;
}

// a x n. For a non-negative a the overflow is exact (product >= 2^167); a
// negative a keeps the rule of the byte accumulators (sign byte read unsigned)
// so that any factor of 2 or more reports it.
wide mul_small_raw(const wide &a, uint32_t n, bool &overflow)
{
    uint64_t acc[PINT_BYTES];
    for (int i = 0; i < PINT_BYTES; ++i)
        acc[i] = uint64_t(a.d[i]) * n;
    // Carries stop at the sign byte, whose accumulator keeps everything above it. That excess is
    // what the overflow test reads. A product of a byte and a 32-bit factor stays below 2^40, so
    // 64 bits have ample room for the carries.
    for (int i = 0; i < PINT_BYTES - 1; ++i) {
        acc[i + 1] += acc[i] >> 8;
        acc[i] &= 0xFF;
    }
    const uint64_t top = acc[PINT_BYTES - 1];
    wide r;
    for (int i = 0; i < PINT_BYTES; ++i)
        r.d[i] = uint8_t(acc[i]);
    if (!negative(a)) {
        if (top > 127)
            overflow = true;
    } else {
        // With a = -1 and n = 2 each accumulator starts at 510 and the top one reaches 511 after
        // the carry, above 255, so overflow is set. With n = 1 it stays at 255 and the sign is
        // unchanged, so nothing is reported.
        const int old_sign = int8_t(a.d[PINT_BYTES - 1]);
        const int new_sign = int8_t(r.d[PINT_BYTES - 1]);
        if (top > 255 || (n != 0 && ((old_sign < 0 && new_sign > 0) || (old_sign > 0 && new_sign < 0))))
            overflow = true;
    }
    return r;
}

// a x b on the magnitudes; overflow when the signed product is outside the
// range -2^167 .. 2^167 - 1. The stored bits are the product modulo 2^168.
wide mul_raw(const wide &a, const wide &b, bool &overflow)
{
    const bool flip = negative(a) != negative(b);
    const wide ma = magnitude(a), mb = magnitude(b);
    // Double length, so that the full 336-bit product exists before the range is judged. A column
    // sums at most 21 products of 255 x 255, far below the limit of 64 bits.
    uint64_t acc[2 * PINT_BYTES] = {};
    for (int i = 0; i < PINT_BYTES; ++i) {
        if (!ma.d[i])
            continue;
        for (int j = 0; j < PINT_BYTES; ++j)
            acc[i + j] += uint64_t(ma.d[i]) * mb.d[j];
    }
    for (int i = 0; i < 2 * PINT_BYTES - 1; ++i) {
        acc[i + 1] += acc[i] >> 8;
        acc[i] &= 0xFF;
    }
    wide r;
    for (int i = 0; i < PINT_BYTES; ++i)
        r.d[i] = uint8_t(acc[i]);
    bool high = false;
    for (int i = PINT_BYTES; i < 2 * PINT_BYTES; ++i)
        if (acc[i])
            high = true;
    // A set sign bit in r means that the magnitude is 2^167 or more. Take -2^166 x 2: the
    // magnitude is exactly 2^167, only the top byte is set (0x80) and flip is true, so it passes
    // as -2^167 without overflow.
    if (high || negative(r)) {
        // Exactly 2^167 is still representable when the product is negative.
        bool exact_min = !high && flip;
        for (int i = 0; exact_min && i < PINT_BYTES - 1; ++i)
            if (r.d[i])
                exact_min = false;
        if (exact_min && r.d[PINT_BYTES - 1] != 0x80)
            exact_min = false;
        if (!exact_min)
            overflow = true;
    }
    // Negating after the range test keeps the bits right modulo 2^168 even when the product has
    // overflowed.
    if (flip)
        negate(r);
    return r;
}

bool get_bit(const wide &w, int bit) { return (w.d[bit / 8] >> (bit % 8)) & 1; }

void set_bit(wide &w, int bit, bool value)
{
    const uint8_t mask = uint8_t(1u << (bit % 8));
    if (value)
        w.d[bit / 8] |= mask;
    else
        w.d[bit / 8] &= uint8_t(~mask);
}

// Moves whole bytes by k and the rest by b bits. For a count of 12, k is 1 and b is 4, so byte 2
// gets d[1] << 4 joined with d[0] >> 4. Bits pushed past the top are lost without a report.
wide shift_left_raw(const wide &a, int count)
{
    wide r{};
    if (count >= BITS)
        return r;
    const int k = count / 8, b = count % 8;
    for (int i = PINT_BYTES - 1; i >= k; --i) {
        unsigned v = unsigned(a.d[i - k]) << b;
        if (b && i - k - 1 >= 0)
            v |= unsigned(a.d[i - k - 1]) >> (8 - b);
        r.d[i] = uint8_t(v);
    }
    return r;
}

// Arithmetic shift: copies of the sign bit enter at the top.
wide shift_right_raw(const wide &a, int count)
{
    // Filling with the sign makes the shift round towards minus infinity: -3 shifted by 1 gives
    // -2, and a count of 168 or more leaves 0 or -1.
    const uint8_t fill = negative(a) ? 0xFF : 0x00;
    wide r;
    if (count >= BITS) {
        memset(r.d, fill, sizeof r.d);
        return r;
    }
    const int k = count / 8, b = count % 8;
    // Reads above the sign byte yield the fill, so the loop needs no special case for the top k
    // bytes.
    auto src = [&](int i) -> unsigned { return i < PINT_BYTES ? a.d[i] : fill; };
    for (int i = 0; i < PINT_BYTES; ++i) {
        unsigned v = src(i + k) >> b;
        if (b)
            v |= src(i + k + 1) << (8 - b);
        r.d[i] = uint8_t(v);
    }
    return r;
}

// The quotient and remainder of two unsigned 168-bit numbers (divisor not 0).
void divmod_unsigned(const wide &n, const wide &d, wide &q, wide &r)
{
    // Binary long division, from the top bit down. Each step brings one bit of n into r and
    // subtracts d when it fits. For 7 / 2 the last three steps leave r = 1, 1, 1 and q = 0, 1, 3.
    // The divisor is a magnitude, at most 2^167, and r is below d before each step, so doubling r
    // never loses a bit.
    q = wide_zero();
    r = wide_zero();
    for (int bit = BITS - 1; bit >= 0; --bit) {
        r = shift_left_raw(r, 1);
        set_bit(r, 0, get_bit(n, bit));
        q = shift_left_raw(q, 1);
        if (compare_unsigned(r, d) >= 0) {
            r = sub_raw(r, d);
            set_bit(q, 0, true);
        }
    }
}

// Division of an unsigned 168-bit number by 1..255.
wide div_small_unsigned(const wide &a, unsigned d, unsigned &remainder)
{
    wide q;
    unsigned rem = 0;
    for (int i = PINT_BYTES - 1; i >= 0; --i) {
        // rem is below d, so cur is below 256 x d and the quotient digit always fits in a byte.
        // The remainder carries down to the next lower byte.
        const unsigned cur = rem * 256 + a.d[i];
        q.d[i] = uint8_t(cur / d);
        rem = cur % d;
    }
    remainder = rem;
    return q;
}

// base^n modulo 2^168 by repeated squaring; no report.
wide power_wrapped(wide base, uint32_t n)
{
    // For n = 5 the set bits 0 and 2 multiply r by base and then by base^4. The squaring is
    // skipped once no exponent bits remain.
    wide r = wide_small(1);
    bool ignored = false;
    while (n) {
        if (n & 1)
            r = mul_raw(r, base, ignored);
        n >>= 1;
        if (n)
            base = mul_raw(base, base, ignored);
    }
    return r;
}

// base^n with n >= 0; overflow set when a true intermediate power leaves the
// range. The stored bits are always base^n modulo 2^168.
wide power_raw(const wide &base, int32_t n, bool &overflow)
{
    wide r = wide_small(1);
    // Any exponent of 0 or less gives 1, also for base 0, because this test comes before the one
    // for a zero base.
    if (n <= 0)
        return r;
    if (is_zero(base))
        return wide_zero();
    // Bases 0, 1 and -1 never overflow, so without these shortcuts the loop below could run for up
    // to 2^31 - 1 steps.
    if (compare_unsigned(base, wide_small(1)) == 0)
        return r;
    if (is_minus_one(base))
        return (n & 1) ? base : r;
    // |base| >= 2: the power leaves the range within 168 factors, after which
    // the rest is computed modulo 2^168 without repeating the report.
    for (int32_t i = 0; i < n; ++i) {
        bool ovf = false;
        r = mul_raw(r, base, ovf);
        if (ovf) {
            overflow = true;
            bool ignored = false;
            // r already holds base^(i + 1), so n - i - 1 factors remain. For 2^167 the overflow
            // comes at i = 166, and the remaining power is base^0 = 1.
            return mul_raw(r, power_wrapped(base, uint32_t(n - i - 1)), ignored);
        }
    }
    return r;
}

void report_overflow() { emit_error("OVERFLOW", QString()); }

bool is_hex_digit(char c, unsigned &value)
{
    if (c >= '0' && c <= '9')
        value = unsigned(c - '0');
    else if (c >= 'a' && c <= 'f')
        value = unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        value = unsigned(c - 'A' + 10);
    else
        return false;
    return true;
}

// Shift count of a `pint`: -1 for a negative count, BITS for any count of
// 168 or more, else the count itself.
int shift_count(const pint &count)
{
    const wide c = to_wide(count);
    if (negative(c))
        return -1;
    // A byte other than zero above the lowest means a count of 256 or more, so it is capped
    // without being assembled.
    for (int i = 1; i < PINT_BYTES; ++i)
        if (c.d[i])
            return BITS;
    return c.d[0] >= BITS ? BITS : c.d[0];
}

} // namespace

void pint_from_int(pint &out, int32_t value)
{
    wide w = wide_small(uint32_t(value));
    // Sign extension: for -2 the low four bytes are FE FF FF FF, and the other 17 must be FF too
    // or the value would read as 4294967294.
    if (value < 0)
        for (int i = 4; i < PINT_BYTES; ++i)
            w.d[i] = 0xFF;
    out = to_pint(w);
}

namespace {

// The value as int32 when it fits (-2147483648 included).
bool fits_int32(const pint &a, int32_t &value)
{
    const wide w = to_wide(a);
    const bool neg = negative(w);
    // Testing the magnitude lets one loop over the upper bytes serve both signs. Only the limit on
    // the low 32 bits differs: 2^31 for a negative value, 2^31 - 1 otherwise.
    const wide m = magnitude(w);
    for (int i = 4; i < PINT_BYTES; ++i)
        if (m.d[i])
            return false;
    const uint32_t u = uint32_t(m.d[0]) | uint32_t(m.d[1]) << 8 | uint32_t(m.d[2]) << 16 | uint32_t(m.d[3]) << 24;
    if (neg) {
        if (u > 0x80000000u)
            return false;
        // The negation goes through 64 bits because 2147483648 has no positive int32 form.
        value = int32_t(-int64_t(u));
    } else {
        if (u > 0x7FFFFFFFu)
            return false;
        value = int32_t(u);
    }
    return true;
}

} // namespace

// A value outside int32 is reported and becomes 0, in out as well as in the return value. Use
// pint_to_int_clamped to get a limit instead, without a report.
int32_t pint_to_int(int32_t &out, const pint &a)
{
    int32_t v = 0;
    if (!fits_int32(a, v)) {
        report_overflow();
        v = 0;
    }
    out = v;
    return v;
}

// Returns 1 for an exact conversion and 0 for a clamped one. A value below the range becomes
// -2147483647, while -2147483648 itself fits and is passed on as it is.
int32_t pint_to_int_clamped(int32_t &out, const pint &a)
{
    int32_t v = 0;
    if (fits_int32(a, v)) {
        out = v;
        return 1;
    }
    out = negative(to_wide(a)) ? -2147483647 : 2147483647;
    return 0;
}

int32_t pint_compare(const pint &a, const pint &b)
{
    // Only the sign bytes are compared as signed. When they are equal, the other bytes order the
    // same way for both signs in two's complement: -1 and -2 first differ at bytes[1], 0xFF
    // against 0xFE, so -1 is the greater.
    const int sa = int8_t(a.bytes[0]), sb = int8_t(b.bytes[0]);
    if (sa != sb)
        return sa < sb ? -1 : 1;
    for (int i = PINT_BYTES - 1; i >= 1; --i)
        if (a.bytes[i] != b.bytes[i])
            return a.bytes[i] < b.bytes[i] ? -1 : 1;
    return 0;
}

void pint_logical_not(pint &out, const pint &a)
{
    const bool zero = is_zero(to_wide(a));
    out = zero ? pint_small_values[0] : pint_zero;
}

// Works on local copies, so out may be the same object as a or b. After an overflow, out holds the
// sum modulo 2^168.
void pint_add(pint &out, const pint &a, const pint &b)
{
    const wide wa = to_wide(a), wb = to_wide(b);
    const wide r = add_raw(wa, wb);
    // A sum can only overflow when both operands have the same sign, and then the result shows the
    // opposite one.
    const bool overflow = negative(wa) == negative(wb) && negative(r) != negative(wa);
    out = to_pint(r);
    if (overflow)
        report_overflow();
}

void pint_sub(pint &out, const pint &a, const pint &b)
{
    const wide wa = to_wide(a), wb = to_wide(b);
    const wide r = sub_raw(wa, wb);
    // The mirror of the rule for sums: a difference overflows only when the signs differ, and the
    // result then has lost the sign of a.
    const bool overflow = negative(wa) != negative(wb) && negative(r) != negative(wa);
    out = to_pint(r);
    if (overflow)
        report_overflow();
}

void pint_add_small(pint &out, const pint &a, uint32_t n)
{
    bool overflow = false;
    const wide r = add_small_raw(to_wide(a), n, overflow);
    out = to_pint(r);
    if (overflow)
        report_overflow();
}

void pint_mul_small(pint &out, const pint &a, uint32_t n)
{
    bool overflow = false;
    const wide r = mul_small_raw(to_wide(a), n, overflow);
    out = to_pint(r);
    if (overflow)
        report_overflow();
}

void pint_mul(pint &out, const pint &a, const pint &b)
{
    bool overflow = false;
    const wide r = mul_raw(to_wide(a), to_wide(b), overflow);
    out = to_pint(r);
    if (overflow)
        report_overflow();
}

// Divides the magnitudes and then adjusts for the signs. The quotient and the remainder must be
// different objects, since the remainder is stored last. Both operands are read first, so either
// result may replace an operand.
void pint_divide(pint &quotient, const pint &a, const pint &b, pint &remainder)
{
    const wide wa = to_wide(a), wb = to_wide(b);
    const bool flip = negative(wa) != negative(wb);
    const wide ma = magnitude(wa), mb = magnitude(wb);
    // divmod_unsigned needs a divisor other than 0. Both results are set before the report, so the
    // caller finds zeros in them.
    if (is_zero(mb)) {
        quotient = pint_zero;
        remainder = pint_zero;
        emit_error("DIVBYZERO", QString());
        return;
    }
    wide q, r;
    divmod_unsigned(ma, mb, q, r);
    bool overflow = false;
    if (flip) {
        // Rounding towards minus infinity; the remainder stays non-negative.
        if (!is_zero(r)) {
            q = add_raw(q, wide_small(1));
            // For -7 / 2 the magnitudes give q = 3 and r = 1. Rounding down makes q = 4, negated
            // to -4, and r = 2 - 1 = 1, so that -4 x 2 + 1 is -7 again.
            r = sub_raw(mb, r);
        }
        negate(q);
    } else if (negative(q)) {
        overflow = true; // -2^167 / -1
    }
    quotient = to_pint(q);
    remainder = to_pint(r);
    if (overflow)
        report_overflow();
}

// The 168 bits of a are divided as an unsigned number, with no step for the sign.
void div_euclid_pint(pint &quotient, const pint &a, int32_t d, int32_t &remainder)
{
    remainder = 0;
    // div_small_unsigned needs a divisor of 1 to 255, as its quotient digits and running remainder
    // are worked out byte by byte.
    if (d < 1 || d > 255)
        emit_internal("ERRINTFCT", QStringLiteral("gfmath div_euclid_pint"));
    unsigned rem = 0;
    const wide q = div_small_unsigned(to_wide(a), unsigned(d), rem);
    quotient = to_pint(q);
    remainder = int32_t(rem);
}

void pint_power(pint &out, const pint &base, int32_t n)
{
    bool overflow = false;
    const wide r = power_raw(to_wide(base), n, overflow);
    out = to_pint(r);
    if (overflow)
        report_overflow();
}

// An exponent outside int32 is reported by pint_to_int, which leaves k at 0, so the result is then
// 1.
void pint_power_pint(pint &out, const pint &base, const pint &n)
{
    int32_t k = 0;
    pint_to_int(k, n);
    pint_power(out, base, k);
}

void pint_power_of_two(pint &out, int32_t n)
{
    // For n = 10 bit 2 of d[1] is set, which is 1024. When n falls in neither accepted range, out
    // keeps its previous value and only the report is made.
    if (n >= 0 && n < BITS) {
        wide w{};
        set_bit(w, n, true);
        out = to_pint(w);
    } else if (n >= -7 && n <= -1) {
        out = pint_zero;
    } else {
        report_overflow();
    }
}

void pint_shift_left(pint &out, const pint &a, const pint &count)
{
    // shift_count reduces the wide count to -1, 0 to 167, or 168, so the raw shifts never see a
    // negative count. A negative one gives 0 and does not shift the other way.
    const int c = shift_count(count);
    out = c < 0 ? pint_zero : to_pint(shift_left_raw(to_wide(a), c));
}

void pint_shift_right(pint &out, const pint &a, const pint &count)
{
    const int c = shift_count(count);
    out = c < 0 ? pint_zero : to_pint(shift_right_raw(to_wide(a), c));
}

void pint_not(pint &out, const pint &a)
{
    pint r;
    // Each byte is independent in the bitwise operations, so they work on the record form
    // directly, without the little-endian copy.
    for (int i = 0; i < PINT_BYTES; ++i)
        r.bytes[i] = uint8_t(~a.bytes[i]);
    out = r;
}

void pint_and(pint &out, const pint &a, const pint &b)
{
    pint r;
    for (int i = 0; i < PINT_BYTES; ++i)
        r.bytes[i] = a.bytes[i] & b.bytes[i];
    out = r;
}

void pint_or(pint &out, const pint &a, const pint &b)
{
    pint r;
    for (int i = 0; i < PINT_BYTES; ++i)
        r.bytes[i] = a.bytes[i] | b.bytes[i];
    out = r;
}

void pint_xor(pint &out, const pint &a, const pint &b)
{
    pint r;
    for (int i = 0; i < PINT_BYTES; ++i)
        r.bytes[i] = a.bytes[i] ^ b.bytes[i];
    out = r;
}

int32_t pint_fits_bits(const pint &a, int32_t n, int32_t reference)
{
    const wide w = to_wide(a);
    // With a negative n no shift is possible. The value must then be exactly -1 when reference is
    // set, or exactly 0 when it is not.
    if (n < 0)
        return reference ? is_minus_one(w) : is_zero(w);
    if (n >= BITS)
        return 1;
    // What remains above the low n bits must be all zeros or all ones. With n = 8, both 255 and
    // -256 pass, while 256 leaves 1 and fails. The accepted range is thus -2^n to 2^n - 1.
    const wide rest = shift_right_raw(w, n);
    return is_zero(rest) || is_minus_one(rest);
}

void pint_sign_extend(pint &a, int32_t n)
{
    if (n >= BITS)
        return;
    if (n <= 0) {
        a = pint_zero;
        return;
    }
    wide w = to_wide(a);
    // Bit n - 1 is the sign of the field and replaces all bits above it, whatever they held: with
    // n = 8, 0xFF becomes -1 and 0x7F stays 127.
    const bool bit = get_bit(w, n - 1);
    for (int i = n; i < BITS; ++i)
        set_bit(w, i, bit);
    a = to_pint(w);
}

void pint_truncate_bits(pint &a, int32_t n)
{
    if (n >= BITS)
        return;
    if (n <= 0) {
        a = pint_zero;
        return;
    }
    wide w = to_wide(a);
    // Clearing the upper bits makes the result non-negative for any n below 168: -1 cut to 8 bits
    // is 255.
    for (int i = n; i < BITS; ++i)
        set_bit(w, i, false);
    a = to_pint(w);
}

uint32_t uint_from_text(const char *text)
{
    if (!text)
        return 0;
    size_t len = 0;
    while (text[len] && text[len] != ' ')
        ++len;
    if (len == 0)
        return 0;
    uint32_t value = 0;
    // The radix depends on the last character, so the end of the word has to be known before any
    // digit is read: "1FH" gives 31. Reading stops at the first character that is no digit, and a
    // large number wraps modulo 2^32.
    if (text[len - 1] == 'h' || text[len - 1] == 'H') {
        unsigned digit = 0;
        for (size_t i = 0; i + 1 < len && is_hex_digit(text[i], digit); ++i)
            value = value * 16u + digit;
    } else {
        for (size_t i = 0; i < len && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10u + uint32_t(text[i] - '0');
    }
    return value;
}

void pint_from_hex_text(pint &out, const char *text)
{
    wide v{};
    bool overflow = false;
    // Characters that are no hexadecimal digits are passed over, and the first "h" ends the
    // number. The overflow flag is kept across the digits, so that a long text gives one report,
    // after the wrapped value is stored.
    for (const char *p = text; p && *p && *p != 'h' && *p != 'H'; ++p) {
        unsigned digit = 0;
        if (!is_hex_digit(*p, digit))
            continue;
        v = mul_small_raw(v, 16, overflow);
        v = add_small_raw(v, digit, overflow);
    }
    out = to_pint(v);
    if (overflow)
        report_overflow();
}

void pint_from_text(pint &out, const char *text)
{
    wide v{};
    bool overflow = false;
    const char *p = text ? text : "";
    // Collects the digits before the exponent and passes over everything else, a minus sign
    // included. "12e2" leaves 12 here, which the exponent part turns into 1200.
    for (; *p && *p != 'e' && *p != 'E'; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        v = mul_small_raw(v, 10, overflow);
        v = add_small_raw(v, unsigned(*p - '0'), overflow);
    }
    if (*p) {
        ++p; // the "e" or "E"
        bool minus = false;
        if (*p == '+' || *p == '-') {
            minus = *p == '-';
            ++p;
        }
        // Any count from 168 on has the same effect as 168 (the value is then
        // zero after division, and zero modulo 2^168 after multiplication).
        uint32_t count = 0;
        // Accumulation stops once count reaches 168, so a long exponent cannot wrap: "99999" stops
        // at 999 and is then cut to 168.
        for (; *p; ++p)
            if (*p >= '0' && *p <= '9' && count < uint32_t(BITS))
                count = count * 10 + uint32_t(*p - '0');
        if (count > uint32_t(BITS))
            count = BITS;
        for (uint32_t i = 0; i < count && !is_zero(v); ++i) {
            if (minus) {
                unsigned rem = 0;
                // The remainder is dropped, so a negative exponent truncates: "125E-1" gives 12.
                v = div_small_unsigned(v, 10, rem);
            } else {
                v = mul_small_raw(v, 10, overflow);
            }
        }
    }
    out = to_pint(v);
    if (overflow)
        report_overflow();
}

namespace {

// Appends to a bounded text buffer.
struct text_out {
    char buf[PINT_IMAGE_SIZE];
    int len = 0;
    void put(char c)
    {
        // One place is kept free for the terminator that pint_image writes at buf[len]. Characters
        // beyond that are dropped.
        if (len < PINT_IMAGE_SIZE - 1)
            buf[len++] = c;
    }
    void put(const char *s)
    {
        while (*s)
            put(*s++);
    }
};

const char HEX_DIGITS[] = "0123456789ABCDEF";

void put_byte(text_out &t, uint8_t b, bool binary)
{
    if (binary) {
        for (int bit = 7; bit >= 0; --bit)
            t.put(char('0' + ((b >> bit) & 1)));
    } else {
        t.put(HEX_DIGITS[b >> 4]);
        t.put(HEX_DIGITS[b & 15]);
    }
}

// The bytes of a hexadecimal or binary image, most significant first, for a
// field of width bits (0 to 168).
void put_digits(text_out &t, const wide &w, int width, bool binary)
{
    const int covered = (width + 7) / 8; // width is 0 to 168 here
    const int top = PINT_BYTES - 1; // index of the sign byte
    // Without a width the sign byte is written first, and then the bytes that merely repeat it are
    // skipped: 5 gives "0005", 300 gives "00012C", and 0 and -1 give "00" and "FF". A sign byte
    // other than 00 or FF is significant, so all 21 bytes appear, as they do for a full-width
    // field.
    if (width == 0 || covered == PINT_BYTES) {
        put_byte(t, w.d[top], binary);
        int i = top - 1;
        const uint8_t sign = w.d[top];
        if (width == 0 && (sign == 0x00 || sign == 0xFF))
            while (i >= 0 && w.d[i] == sign)
                --i;
        for (; i >= 0; --i)
            put_byte(t, w.d[i], binary);
        return;
    }
    // A field of `covered` data bytes (1 to 20). Hexadecimal shows the bytes
    // above the field that are significant, the sign byte included (so a
    // value of 161 bits or more is not cut to its lower bytes).
    int i = top;
    if (!binary) {
        while (i >= covered) {
            // An FF may be left out only if the next lower byte still shows the sign bit. In an
            // 8-bit field -2 is "FE", but -129 is "FF7F" because 7F alone would look positive.
            // covered is at least 1, so i - 1 stays a valid index.
            const bool skip = w.d[i] == 0x00 || (w.d[i] == 0xFF && (w.d[i - 1] & 0x80));
            if (!skip)
                break;
            --i;
        }
    } else {
        // Binary shows exactly the bytes of the field and drops those above: 300 in 8 bits is
        // "00101100".
        i = covered - 1;
    }
    for (; i >= 0; --i)
        put_byte(t, w.d[i], binary);
}

} // namespace

// Builds the text in a bounded local buffer and copies it to out at the end. The format picks
// decimal, hexadecimal or binary and whether that is marked by a prefix or a suffix. The width
// matters only for the last two.
void pint_image(const pint &a, value_format format, int32_t width, char *out)
{
    text_out t;
    const wide w = to_wide(a);
    // Only the size of the width counts here, not its sign. The 64-bit type gives -2147483648 a
    // positive counterpart.
    const int64_t field = width < 0 ? -int64_t(width) : int64_t(width);
    const int64_t covered = (field + 7) / 8;
    switch (format) {
    case 1:
    case 3:
    case 6: {
        // The digit loops below write nothing for a zero magnitude, so 0 needs its own case.
        if (is_zero(w)) {
            t.put('0');
            break;
        }
        if (negative(w))
            t.put('-');
        // The largest magnitude, 2^167, has 51 decimal digits. They are produced lowest first and
        // written out in reverse.
        char digits[64];
        int n = 0;
        wide m = magnitude(w);
        // A magnitude within 64 bits is cut into digits by the host's
        // division; a wider one byte-wise.
        bool narrow = true;
        for (int i = 8; i < PINT_BYTES && narrow; ++i)
            narrow = m.d[i] == 0;
        if (narrow) {
            uint64_t v = 0;
            for (int i = 7; i >= 0; --i)
                v = v << 8 | m.d[i];
            while (v != 0) {
                digits[n++] = char('0' + v % 10);
                v /= 10;
            }
        }
        while (!is_zero(m) && !narrow) {
            unsigned rem = 0;
            m = div_small_unsigned(m, 10, rem);
            digits[n++] = char('0' + rem);
        }
        while (n > 0)
            t.put(digits[--n]);
        break;
    }
    case 0:
    case 8: {
        if (format == 8)
            t.put("0x");
        // A field above 168 bits has no digits to show: the text then ends after the prefix, if
        // there is one, and gets no suffix.
        if (covered > PINT_BYTES) {
            report_overflow();
            break;
        }
        const int start = t.len;
        put_digits(t, w, int(field), false);
        if (format == 0) {
            // A number with the "H" suffix must begin with a decimal digit to be told from a name:
            // 200 in 8 bits is "C8" and becomes "0C8H". The digits overlap their new place, hence
            // memmove.
            if (t.buf[start] >= 'A' && t.buf[start] <= 'F') {
                memmove(t.buf + start + 1, t.buf + start, size_t(t.len - start));
                t.buf[start] = '0';
                ++t.len;
            }
            t.put('H');
        }
        break;
    }
    case 2:
    case 7: {
        if (format == 7)
            t.put("0b");
        if (covered > PINT_BYTES) {
            report_overflow();
            break;
        }
        put_digits(t, w, int(field), true);
        if (format == 2)
            t.put('B');
        break;
    }
    default:
        emit_internal("TRFSTRINT", QStringLiteral("gfmath pint_image"));
    }
    t.buf[t.len] = '\0';
    memcpy(out, t.buf, size_t(t.len) + 1);
}
