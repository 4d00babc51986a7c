// Decimal floating numbers on the 168-bit integers. Mantissas are handled with
// the integer operations: division by 10 drops digits, multiplication by 10
// brings the next decimal digit into the integer part (the sign byte).
#include "preal.h"

#include "messages.h"

#include <cstring>

const preal preal_zero = {0, {}, 0};

namespace {

constexpr int FRACTION_BYTES = PINT_BYTES - 1; // bytes 1..20

bool mantissa_zero(const pint &m)
{
    for (uint8_t b : m.bytes)
        if (b)
            return false;
    return true;
}

bool mantissa_negative(const pint &m) { return (m.bytes[0] & 0x80) != 0; }

// Integer part of a mantissa (its sign byte).
int integer_part(const preal &a) { return a.mantissa.bytes[0]; }

bool is_zero(const preal &a) { return integer_part(a) == 0; }

// Exponents are computed in 64 bits and kept in the int32 range; a result
// outside it is an overflow.
int32_t exponent_of(int64_t e)
{
    if (e > INT32_MAX || e < INT32_MIN) {
        emit_error("OVERFLOW", QString());
        return e > 0 ? INT32_MAX : INT32_MIN;
    }
    return int32_t(e);
}

void divide_by_ten(pint &m)
{
    int32_t rem = 0;
    div_euclid_pint(m, m, 10, rem);
}

// Multiplication by 10 of a mantissa below 2^167 / 10; no report.
void times_ten(pint &m) { pint_mul_small(m, m, 10); }

// One, exactly.
preal preal_one()
{
    preal one = preal_zero;
    one.mantissa.bytes[0] = 1;
    one.exponent = 1;
    return one;
}

// Powers by repeated squaring: as exact as repeated multiplication (fewer
// truncations) and quick for any count.
preal power_unsigned(const preal &base, uint64_t n)
{
    preal result = preal_one();
    preal square = base;
    while (n) {
        if (n & 1)
            preal_mul(result, result, square);
        n >>= 1;
        if (n)
            preal_mul(square, square, square);
    }
    return result;
}

} // namespace

void preal_normalize(preal &a)
{
    if (mantissa_zero(a.mantissa)) {
        a.exponent = 0;
        a.negative = 0;
        return;
    }
    if (mantissa_negative(a.mantissa)) {
        a.negative = !a.negative;
        pint_sub(a.mantissa, pint_zero, a.mantissa);
    }
    int64_t e = a.exponent;
    while (integer_part(a) > 9) {
        divide_by_ten(a.mantissa);
        ++e;
    }
    while (integer_part(a) == 0) {
        times_ten(a.mantissa);
        --e;
    }
    a.exponent = exponent_of(e);
}

void preal_align(preal &a, preal &b)
{
    preal &low = a.exponent < b.exponent ? a : b;
    const int32_t target = a.exponent < b.exponent ? b.exponent : a.exponent;
    // Once the mantissa is zero further divisions change nothing.
    while (low.exponent < target && !mantissa_zero(low.mantissa)) {
        divide_by_ten(low.mantissa);
        ++low.exponent;
    }
    low.exponent = target;
}

void preal_shift_exponent(preal &a, int32_t n)
{
    if (!is_zero(a))
        a.exponent = exponent_of(int64_t(a.exponent) + n);
}

void pint_to_preal(preal &out, const pint &a)
{
    preal r = preal_zero;
    pint magnitude = a;
    if (mantissa_negative(a)) {
        r.negative = 1;
        // Two's-complement negation without a report: -2^167 gives the
        // pattern 0x80.., which the unsigned divisions below read as 2^167.
        unsigned carry = 1;
        for (int i = 1; i <= PINT_BYTES; ++i) {
            uint8_t &b = magnitude.bytes[i % PINT_BYTES];
            const unsigned v = unsigned(uint8_t(~b)) + carry;
            b = uint8_t(v);
            carry = v >> 8;
        }
    }
    int64_t e = 0;
    while (!mantissa_zero(magnitude)) {
        int32_t rem = 0;
        div_euclid_pint(r.mantissa, r.mantissa, 10, rem);
        if (rem > 4)
            pint_add_small(r.mantissa, r.mantissa, 1);
        int32_t digit = 0;
        div_euclid_pint(magnitude, magnitude, 10, digit);
        // Added, not stored: a fraction rounded up to a whole one carries
        // into the integer part, and normalising then takes the carry.
        r.mantissa.bytes[0] = uint8_t(r.mantissa.bytes[0] + digit);
        ++e;
    }
    r.exponent = exponent_of(e);
    preal_normalize(r);
    out = r;
}

namespace {

// The leading 48 decimal digits of a normalised mantissa, rounded to nearest:
// round(m x 10^47 / 2^160). The mantissa carries about 48 significant digits;
// rounding there turns the binary form of 12 (1.19999.. x 10^1) back into
// the digits of 12.
pint significant_digits(const pint &m)
{
    constexpr int LIMBS = 6; // 384 bits: m < 2^164 and 10^47 < 2^157
    uint64_t x[LIMBS] = {};
    for (int i = 0; i < PINT_BYTES - 1; ++i)
        x[i / 8] |= uint64_t(m.bytes[i + 1]) << (8 * (i % 8));
    x[2] |= uint64_t(m.bytes[0]) << 32; // bits 160-167
    for (int k = 0; k < 47; ++k) {
        unsigned __int128 carry = 0;
        for (uint64_t &limb : x) {
            const unsigned __int128 v = (unsigned __int128)limb * 10 + carry;
            limb = uint64_t(v);
            carry = v >> 64;
        }
    }
    // Add one half (2^159, bit 31 of limb 2) and keep bits 160 and up.
    unsigned __int128 carry = uint64_t(1) << 31;
    for (int i = 2; i < LIMBS && carry; ++i) {
        const unsigned __int128 v = (unsigned __int128)x[i] + carry;
        x[i] = uint64_t(v);
        carry = v >> 64;
    }
    pint d = pint_zero;
    for (int bit = 160; bit < 160 + 8 * PINT_BYTES; bit += 8) {
        const int index = (bit - 160) / 8; // little-endian byte of the result
        const uint8_t b = uint8_t(x[bit / 64] >> (bit % 64));
        d.bytes[index == PINT_BYTES - 1 ? 0 : index + 1] = b;
    }
    return d;
}

} // namespace

int32_t preal_to_pint(pint &out, const preal &a0)
{
    out = pint_zero;
    preal a = a0;
    preal_normalize(a);
    if (a.exponent > 48)
        return 0;
    if (is_zero(a))
        return 1;
    // The value is D x 10^(exponent - 48) with the 48 digits D.
    const pint d = significant_digits(a.mantissa);
    const int64_t shift = 48 - int64_t(a.exponent);
    pint result = pint_zero;
    bool fraction = true;
    if (shift <= 50) {
        pint ten, scale, rest;
        pint_from_int(ten, 10);
        pint_power(scale, ten, int32_t(shift));
        pint_divide(result, d, scale, rest);
        fraction = !mantissa_zero(rest);
    }
    if (a.negative) {
        // Towards minus infinity: -2.5 gives -3, -0.5 gives -1.
        if (fraction)
            pint_add_small(result, result, 1);
        pint_sub(result, pint_zero, result);
    }
    out = result;
    return 1;
}

int32_t preal_compare(const preal &a0, const preal &b0)
{
    preal a = a0, b = b0;
    preal_normalize(a);
    preal_normalize(b);
    const bool az = is_zero(a), bz = is_zero(b);
    if (az && bz)
        return 0;
    if (az)
        return b.negative ? 1 : -1;
    if (bz)
        return a.negative ? -1 : 1;
    if (a.negative && !b.negative)
        return -1;
    if (!a.negative && b.negative)
        return 1;
    if (a.exponent != b.exponent) {
        int64_t d = int64_t(a.exponent) - b.exponent;
        if (a.negative)
            d = -d;
        return d > INT32_MAX ? INT32_MAX : d < -INT32_MAX ? -INT32_MAX : int32_t(d);
    }
    const int32_t c = pint_compare(a.mantissa, b.mantissa);
    return a.negative ? -c : c;
}

void preal_logical_not(pint &out, const preal &a)
{
    out = is_zero(a) ? pint_small_values[0] : pint_zero;
}

void preal_add(preal &out, const preal &a0, const preal &b0)
{
    if (is_zero(a0)) {
        out = b0;
        return;
    }
    if (is_zero(b0)) {
        out = a0;
        return;
    }
    preal a = a0, b = b0;
    preal_align(a, b);
    preal r = preal_zero;
    r.exponent = a.exponent;
    if (bool(a.negative) == bool(b.negative)) {
        pint_add(r.mantissa, a.mantissa, b.mantissa);
        r.negative = a.negative ? 1 : 0;
    } else if (a.negative) {
        pint_sub(r.mantissa, b.mantissa, a.mantissa);
    } else {
        pint_sub(r.mantissa, a.mantissa, b.mantissa);
    }
    preal_normalize(r);
    out = r;
}

void preal_sub(preal &out, const preal &a, const preal &b)
{
    if (is_zero(b)) {
        out = a;
        return;
    }
    preal nb = b;
    nb.negative = !nb.negative;
    preal_add(out, a, nb);
}

void preal_mul(preal &out, const preal &a, const preal &b)
{
    if (is_zero(a) || is_zero(b)) {
        out = preal_zero;
        return;
    }
    // Little-endian digits of the two mantissas (integer part on top).
    uint8_t x[PINT_BYTES], y[PINT_BYTES];
    for (int i = 0; i < FRACTION_BYTES; ++i) {
        x[i] = a.mantissa.bytes[i + 1];
        y[i] = b.mantissa.bytes[i + 1];
    }
    x[FRACTION_BYTES] = a.mantissa.bytes[0];
    y[FRACTION_BYTES] = b.mantissa.bytes[0];
    uint64_t acc[2 * PINT_BYTES] = {};
    for (int i = 0; i < PINT_BYTES; ++i)
        for (int j = 0; j < PINT_BYTES; ++j)
            acc[i + j] += uint64_t(x[i]) * y[j];
    for (int i = 0; i < 2 * PINT_BYTES - 1; ++i) {
        acc[i + 1] += acc[i] >> 8;
        acc[i] &= 0xFF;
    }
    // The product divided by 2^160: bytes 20 and up; the integer part is at
    // most 99 and fits the sign byte.
    preal r = preal_zero;
    for (int i = 0; i < FRACTION_BYTES; ++i)
        r.mantissa.bytes[i + 1] = uint8_t(acc[FRACTION_BYTES + i]);
    r.mantissa.bytes[0] = uint8_t(acc[2 * FRACTION_BYTES]);
    r.exponent = exponent_of(int64_t(a.exponent) + b.exponent - 1);
    r.negative = bool(a.negative) != bool(b.negative);
    preal_normalize(r);
    out = r;
}

namespace {

// The quotients met last, by their operands: the long division below costs
// a subtraction per digit, and an analysis folds the same constant
// divisions again and again. Direct-mapped; an entry holds its operands
// whole, so a hit is the very quotient.
struct quotient_entry {
    bool used = false;
    preal a, b, q;
};

bool same_real(const preal &x, const preal &y)
{
    return x.negative == y.negative && x.exponent == y.exponent &&
           std::memcmp(x.mantissa.bytes, y.mantissa.bytes, sizeof x.mantissa.bytes) == 0;
}

quotient_entry &quotient_slot(const preal &a, const preal &b)
{
    static quotient_entry table[256];
    uint32_t h = 2166136261u;
    for (const preal *x : {&a, &b}) {
        for (uint8_t byte : x->mantissa.bytes)
            h = (h ^ byte) * 16777619u;
        h = (h ^ uint32_t(x->exponent)) * 16777619u;
        h = (h ^ uint32_t(x->negative)) * 16777619u;
    }
    return table[h % 256];
}

} // namespace

void preal_divide(preal &out, const preal &a, const preal &b)
{
    if (is_zero(b)) {
        emit_error("DIVBYZERO", QString());
        return;
    }
    if (is_zero(a)) {
        out = preal_zero;
        return;
    }
    quotient_entry &slot = quotient_slot(a, b);
    if (slot.used && same_real(slot.a, a) && same_real(slot.b, b)) {
        out = slot.q;
        return;
    }
    const preal dividend = a, divisor = b;
    pint r = a.mantissa, q = pint_zero, diff;
    int adjustment = 0;
    for (;;) {
        pint_sub(diff, r, b.mantissa);
        if (mantissa_negative(diff))
            break;
        r = diff;
        pint_add_small(q, q, 1);
        adjustment = 1;
    }
    while (q.bytes[0] == 0) {
        times_ten(r);
        times_ten(q);
        for (;;) {
            pint_sub(diff, r, b.mantissa);
            if (mantissa_negative(diff))
                break;
            r = diff;
            pint_add_small(q, q, 1);
        }
    }
    preal result;
    pint_to_preal(result, q);
    result.exponent = exponent_of(int64_t(adjustment) + a.exponent - b.exponent);
    result.negative = bool(a.negative) != bool(b.negative);
    slot.used = true;
    slot.a = dividend;
    slot.b = divisor;
    slot.q = result;
    out = result;
}

void preal_power(preal &out, const preal &base, int32_t n)
{
    out = n <= 0 ? preal_one() : power_unsigned(base, uint64_t(n));
}

void preal_power_negative(preal &out, const preal &base, const pint &n)
{
    int32_t k = 0;
    pint_to_int(k, n);
    out = preal_zero;
    if (k < 0) {
        const preal t = power_unsigned(base, uint64_t(-int64_t(k)));
        preal_divide(out, preal_one(), t);
    }
}

void preal_power_pint(preal &out, const preal &base, const pint &n)
{
    if (mantissa_negative(n)) {
        preal_power_negative(out, base, n);
        return;
    }
    int32_t k = 0;
    pint_to_int(k, n);
    preal_power(out, base, k);
}

void pint_inverse_power(preal &out, const pint &base, const pint &n)
{
    int32_t k = 0;
    pint_to_int(k, n);
    out = preal_zero;
    if (k < 0) {
        // The power is formed on the decimal form so that a power beyond the
        // integer range still has its true value.
        preal b;
        pint_to_preal(b, base);
        const preal t = power_unsigned(b, uint64_t(-int64_t(k)));
        preal_divide(out, preal_one(), t);
    }
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The integer digits of a text. Digits beyond what the mantissa can hold (49
// significant digits) are dropped and counted as powers of ten.
struct integer_reader {
    pint value = pint_zero;
    int64_t dropped = 0;
    void add(int d)
    {
        static const pint limit = [] {
            pint ten, l; // 10^49: at or above it another digit would not fit
            pint_from_int(ten, 10);
            pint_power(l, ten, 49);
            return l;
        }();
        if (dropped || pint_compare(value, limit) >= 0) {
            ++dropped;
            return;
        }
        pint_mul_small(value, value, 10);
        pint_add_small(value, value, uint32_t(d));
    }
    preal result() const
    {
        preal r;
        pint_to_preal(r, value);
        if (dropped)
            r.exponent = is_zero(r) ? 0 : exponent_of(int64_t(r.exponent) + dropped);
        return r;
    }
};

// Adds the fraction digit d at position k (k = -1 for the first one).
void add_fraction_digit(preal &out, int d, int64_t k)
{
    if (d == 0)
        return;
    preal v;
    pint_to_preal(v, pint_small_values[d - 1]);
    v.exponent = exponent_of(int64_t(v.exponent) + k);
    preal_add(out, out, v);
}

void apply_exponent(preal &out, bool minus, int64_t count)
{
    if (!is_zero(out))
        out.exponent = exponent_of(int64_t(out.exponent) + (minus ? -count : count));
}

// Decimal count saturated well beyond any int32 exponent.
void add_count_digit(int64_t &count, char c)
{
    if (count < (int64_t(1) << 40))
        count = count * 10 + (c - '0');
}

} // namespace

void preal_from_text(preal &out, const char *text)
{
    const char *p = text ? text : "";
    integer_reader whole;
    for (; *p && *p != '.' && *p != 'e' && *p != 'E'; ++p)
        if (digit(*p))
            whole.add(*p - '0');
    preal r = whole.result();
    if (*p == '.') {
        ++p;
        int64_t k = 0;
        for (; *p && *p != 'e' && *p != 'E'; ++p)
            if (digit(*p))
                add_fraction_digit(r, *p - '0', --k);
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool minus = false;
        int64_t count = 0;
        for (; *p; ++p) {
            if (*p == '-')
                minus = true;
            else if (digit(*p))
                add_count_digit(count, *p);
        }
        apply_exponent(r, minus, count);
    }
    out = r;
}

void preal_from_c_text(preal &out, const char *text)
{
    const char *p = text ? text : "";
    integer_reader whole;
    for (; digit(*p); ++p)
        whole.add(*p - '0');
    preal r = whole.result();
    if (*p == '.') {
        ++p;
        int64_t k = 0;
        for (; digit(*p); ++p)
            add_fraction_digit(r, *p - '0', --k);
    }
    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        bool minus = false;
        if (*q == '-' || *q == '+')
            minus = *q++ == '-';
        if (digit(*q)) {
            int64_t count = 0;
            for (; digit(*q); ++q)
                add_count_digit(count, *q);
            apply_exponent(r, minus, count);
        }
    }
    out = r;
}

namespace {

// Decimal digits of a value as the scientific image shows them: the value is
// 0.<digits> x 10^exponent. No digits for zero.
struct decimal_digits {
    bool negative = false;
    char d[20];
    int n = 0;
    int64_t exponent = 0;
};

decimal_digits digits_of(const preal &a0, int32_t digits)
{
    if (digits < 1 || digits > 19)
        digits = 19;
    decimal_digits r;
    preal a = a0;
    preal_normalize(a);
    if (is_zero(a))
        return r;
    r.negative = a.negative != 0;
    r.exponent = a.exponent;
    // Digit after digit: the integer part is the digit, the fraction (bits
    // 0 to 159 of the mantissa) times ten gives the next one. The fraction
    // is held in three words (bits 0-63, 64-127, 128-159): times ten it
    // stays below ten, so that no product leaves the mantissa's range.
    uint32_t whole = a.mantissa.bytes[0];
    uint64_t low = 0, middle = 0, high = 0;
    for (int i = 0; i < 8; ++i) {
        low |= uint64_t(a.mantissa.bytes[1 + i]) << (8 * i);
        middle |= uint64_t(a.mantissa.bytes[9 + i]) << (8 * i);
    }
    for (int i = 0; i < 4; ++i)
        high |= uint64_t(a.mantissa.bytes[17 + i]) << (8 * i);
    while ((whole || low || middle || high) && r.n < digits) {
        r.d[r.n++] = char('0' + whole);
        const unsigned __int128 l = static_cast<unsigned __int128>(low) * 10;
        low = uint64_t(l);
        const unsigned __int128 m = static_cast<unsigned __int128>(middle) * 10 + uint64_t(l >> 64);
        middle = uint64_t(m);
        const uint64_t h = high * 10 + uint64_t(m >> 64);
        high = h & 0xFFFFFFFFu;
        whole = uint32_t(h >> 32);
    }
    if (r.n == digits && r.n >= 2) {
        const char last = r.d[r.n - 1];
        if (last >= '7' && r.d[r.n - 2] == '9') {
            // A run of 9s before a high last digit: round it up.
            int i = r.n - 2;
            while (i >= 0 && r.d[i] == '9')
                --i;
            if (i < 0) {
                r.d[0] = '1';
                r.n = 1;
                ++r.exponent;
            } else {
                ++r.d[i];
                r.n = i + 1;
            }
        } else if (last <= '3' && r.d[r.n - 2] == '0') {
            // A run of 0s before a low last digit: drop it.
            int i = r.n - 2;
            while (i >= 1 && r.d[i] == '0')
                --i;
            r.n = i + 1;
        }
    }
    return r;
}

} // namespace

void preal_image(const preal &a, char *out, int32_t digits)
{
    const decimal_digits dd = digits_of(a, digits);
    if (dd.n == 0) {
        strcpy(out, "0.0");
        return;
    }
    char *p = out;
    if (dd.negative)
        *p++ = '-';
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < dd.n; ++i)
        *p++ = dd.d[i];
    if (dd.exponent != 0) {
        *p++ = 'E';
        char buf[24];
        int n = 0;
        int64_t e = dd.exponent;
        const bool neg = e < 0;
        if (neg)
            e = -e;
        do {
            buf[n++] = char('0' + e % 10);
            e /= 10;
        } while (e);
        if (neg)
            *p++ = '-';
        while (n)
            *p++ = buf[--n];
    }
    *p = '\0';
}

void preal_format_fixed(const preal &a, char *out, int32_t decimals)
{
    if (decimals < 0)
        decimals = 6; // the conversion's own default precision
    if (decimals > 100)
        decimals = 100;
    decimal_digits dd = digits_of(a, 19);
    if (dd.n > 0 && dd.exponent > 39) {
        preal_image(a, out, 19);
        return;
    }
    // Digit i of dd has the place value 10^(exponent - 1 - i). Keep the places
    // down to 10^-decimals: the first `keep` digits, rounded on the next one.
    const int64_t keep = dd.n > 0 ? dd.exponent + decimals : 0;
    char kept[160];
    int nk = 0;
    int64_t int_digits = dd.n > 0 ? dd.exponent : 0; // digits before the point
    if (keep > 0) {
        for (int64_t i = 0; i < keep; ++i)
            kept[nk++] = i < dd.n ? dd.d[i] : '0';
        const bool round_up = keep < dd.n && dd.d[keep] >= '5';
        if (round_up) {
            int i = nk - 1;
            while (i >= 0 && kept[i] == '9')
                kept[i--] = '0';
            if (i >= 0) {
                ++kept[i];
            } else {
                memmove(kept + 1, kept, size_t(nk));
                kept[0] = '1';
                ++nk;
                ++int_digits;
            }
        }
    } else if (keep == 0 && dd.n > 0 && dd.d[0] >= '5') {
        // The first digit is just below the last kept place.
        kept[nk++] = '1';
        int_digits = 1 - decimals;
    }
    // kept[0..nk) now stands for the digits from place 10^(int_digits - 1)
    // down to 10^-decimals.
    char *p = out;
    if (dd.negative)
        *p++ = '-';
    auto digit_at = [&](int64_t place) -> char { // place: 10^place
        const int64_t index = int_digits - 1 - place;
        return index >= 0 && index < nk ? kept[index] : '0';
    };
    if (int_digits <= 0) {
        *p++ = '0';
    } else {
        for (int64_t place = int_digits - 1; place >= 0; --place)
            *p++ = digit_at(place);
    }
    if (decimals > 0) {
        *p++ = '.';
        for (int64_t place = -1; place >= -int64_t(decimals); --place)
            *p++ = digit_at(place);
    }
    *p = '\0';
}
