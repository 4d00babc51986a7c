// 168-bit integers: representation, arithmetic with its overflow reports,
// floor division, shifts, width operations, conversions, text readers and
// images, and random cross-checks against the host's 128-bit arithmetic.
#include "capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// One more than the largest pint, so reading it wraps to -2^167 and reports an overflow.
const char *const TWO_167 = "187072209578355573530071658587684226515959365500928";

// Reaches the maximum by wrapping twice: the text becomes -2^167, and subtracting 1 turns that
// into 2^167 - 1. Both steps report E-OVERFLOW and raise the error count, so build the value
// outside reported() wherever the codes are compared.
pint max_pint() // 2^167 - 1
{
    pint p;
    pint_sub(p, from_text(TWO_167), small(1));
    return p;
}

// Decimal text makes a failed comparison readable, where raw bytes would not be.
std::string dec(const pint &p) { return image(p, 1, 0); }

} // namespace

// bytes[0] holds bits 160 to 167, including the sign, and bytes[1] to bytes[20] hold the lower
// bits from least to most significant. So 2^160 is a 1 in bytes[0] and zeros elsewhere.
TEST(PintLayout, SignByteFirstThenLittleEndian)
{
    pint m1 = small(-1);
    for (uint8_t b : m1.bytes)
        EXPECT_EQ(b, 0xFF);
    pint v = small(0x12345678);
    EXPECT_EQ(v.bytes[0], 0);
    EXPECT_EQ(v.bytes[1], 0x78);
    EXPECT_EQ(v.bytes[4], 0x12);
    pint t160 = pow2(160);
    EXPECT_EQ(t160.bytes[0], 1);
    for (int i = 1; i < PINT_BYTES; ++i)
        EXPECT_EQ(t160.bytes[i], 0);
    // Entry i of the table holds i + 1, so its nine entries are 1 to 9.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(pint_compare(pint_small_values[i], small(i + 1)), 0);
    for (uint8_t b : pint_zero.bytes)
        EXPECT_EQ(b, 0);
}

// The array must stay in ascending order, because the expected result comes from the indexes
// alone. pow2(167) stands first, as its top bit makes it the most negative value. 2^159 and 2^160
// check the step from bytes[20] to bytes[0].
TEST(PintCompare, SignedOrder)
{
    const pint ordered[] = {pow2(167), small(-256), small(-1), pint_zero, small(1), small(255),
                            small(256), pow2(159), pow2(160), max_pint()};
    const int n = int(std::size(ordered));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(pint_compare(ordered[i], ordered[j]), i < j ? -1 : i > j ? 1 : 0) << i << " " << j;
    pint r;
    // Gives 1 for zero and 0 otherwise, unlike pint_not, which inverts every bit. 2^167 has its
    // one set bit in the sign byte, so the test for zero must include that byte.
    pint_logical_not(r, pint_zero);
    EXPECT_EQ(dec(r), "1");
    pint_logical_not(r, pow2(167));
    EXPECT_EQ(dec(r), "0");
}

// An overflow is reported when the true result lies outside -2^167 to 2^167 - 1, and the result
// modulo 2^168 is stored all the same. That is why min - 1 gives max. A carry out of the top byte
// alone is no overflow: -1 + 1 is 0 without a report.
TEST(PintAddSub, OverflowOnlyWhenTheTrueResultLeavesTheRange)
{
    enum op { ADD, SUB };
    struct row { const char *name; op o; pint a, b; pint expected; bool overflow; };
    const pint two159 = pow2(159), two166 = pow2(166), mn = pow2(167), mx = max_pint();
    pint two160_minus1;
    pint_sub(two160_minus1, pow2(160), small(1));
    // Here the sign bytes are 00 and 7F, whose sum 7F looks harmless. The carry from the lower
    // twenty bytes makes it 80, so the overflow check has to take that carry into account.
    pint wrapped_sum; // (2^160 - 1) + (2^167 - 1) modulo 2^168
    pint_add(wrapped_sum, two160_minus1, mx);
    const row rows[] = {
        {"2^159+2^159", ADD, two159, two159, pow2(160), false},
        {"2^166+2^166", ADD, two166, two166, mn, true},
        {"max+1", ADD, mx, small(1), mn, true},
        {"min+min", ADD, mn, mn, pint_zero, true},
        {"min+max", ADD, mn, mx, small(-1), false},
        {"-1+1", ADD, small(-1), small(1), pint_zero, false},
        {"small sign byte, large sum", ADD, two160_minus1, mx, wrapped_sum, true},
        {"min-1", SUB, mn, small(1), mx, true},
        {"0-min", SUB, pint_zero, mn, mn, true},
        {"-1-min", SUB, small(-1), mn, mx, false},
        {"max-(-1)", SUB, mx, small(-1), mn, true},
        {"5-7", SUB, small(5), small(7), small(-2), false},
    };
    for (const row &r : rows) {
        // Operands and expected values were built before this point, so the codes collected here
        // come from the one operation under test.
        pint out;
        const auto codes = reported([&] { r.o == ADD ? pint_add(out, r.a, r.b) : pint_sub(out, r.a, r.b); });
        EXPECT_EQ(pint_compare(out, r.expected), 0) << r.name << ": " << dec(out);
        EXPECT_EQ(codes, r.overflow ? overflow_reported : none_reported) << r.name;
    }
    // The result may be one of the operands.
    pint a = small(40);
    // Both operands and the result are the same object, so a byte must not be overwritten before
    // its last use.
    pint_add(a, a, a);
    EXPECT_EQ(dec(a), "80");
}

// The second operand is an unsigned 32-bit number, hence the rows with 0xFFFFFFFF. 2^159 * 255 is
// 2^167 - 2^159 and fits; with 256 it is 2^167, which wraps to the most negative value.
// Multiplying -1 by 10 stores the right bytes but still reports, while factors 1 and 0 do not.
// Adding to a negative value reports nothing when the sum fits, as -1 + 5 shows.
TEST(PintSmallOperations, CarriesAndOverflow)
{
    struct row { const char *name; bool mul; pint a; uint32_t n; const char *expected; bool overflow; };
    const row rows[] = {
        {"12*10", true, small(12), 10, "120", false},
        {"-1*10", true, small(-1), 10, "-10", true},  // only for non-negative values
        {"-1*1", true, small(-1), 1, "-1", false},
        {"-5*0", true, small(-5), 0, "0", false},
        {"2^159*256", true, pow2(159), 256, "-187072209578355573530071658587684226515959365500928", true},
        {"2^159*255", true, pow2(159), 255, "186341458759690122070969816171326085006131399229440", false},
        {"max uint32 factor", true, small(0x10000), 0xFFFFFFFFu, "281474976645120", false},
        {"2^32-1 + 1 carries", false, from_text("4294967295"), 1, "4294967296", false},
        {"add max uint32", false, small(1), 0xFFFFFFFFu, "4294967296", false},
        {"-1+5", false, small(-1), 5, "4", false},
        {"max+1", false, max_pint(), 1, "-187072209578355573530071658587684226515959365500928", true},
    };
    for (const row &r : rows) {
        pint out;
        const auto codes = reported([&] { r.mul ? pint_mul_small(out, r.a, r.n) : pint_add_small(out, r.a, r.n); });
        EXPECT_EQ(dec(out), r.expected) << r.name;
        EXPECT_EQ(codes, r.overflow ? overflow_reported : none_reported) << r.name;
    }
}

// The limit depends on the sign of the product: magnitude 2^167 is allowed for a negative result
// and too large for a positive one. So -2^84 * 2^83 fits, while 2^84 * 2^83 reports and leaves the
// same bytes. 2^200 is a multiple of 2^168 and leaves 0.
TEST(PintMul, MagnitudeProductAndOverflow)
{
    struct row { const char *name; pint a, b; pint expected; bool overflow; };
    const row rows[] = {
        {"-3*7", small(-3), small(7), small(-21), false},
        {"-3*-7", small(-3), small(-7), small(21), false},
        {"2^84*2^82", pow2(84), pow2(82), pow2(166), false},
        {"2^84*2^83", pow2(84), pow2(83), pow2(167), true},
        {"-2^84*2^83", from_text("19342813113834066795298816", true), pow2(83), pow2(167), false},
        {"min*1", pow2(167), small(1), pow2(167), false},
        {"min*-1", pow2(167), small(-1), pow2(167), true},
        {"2^100*2^100", pow2(100), pow2(100), pint_zero, true},
        {"0*min", pint_zero, pow2(167), pint_zero, false},
    };
    for (const row &r : rows) {
        pint out;
        const auto codes = reported([&] { pint_mul(out, r.a, r.b); });
        EXPECT_EQ(pint_compare(out, r.expected), 0) << r.name << ": " << dec(out);
        EXPECT_EQ(codes, r.overflow ? overflow_reported : none_reported) << r.name;
    }
}

// The quotient rounds down and the remainder is not negative, whatever the signs. With equal signs
// the remainder is |a| mod |b|; with different signs and a nonzero rest it is |b| minus that, so
// -1 / 7 gives -1 and 7 - 1 = 6. With a negative divisor, q * b + r need not give a back: 7 / -2
// yields -4 and 1, and 8 + 1 is 9.
TEST(PintDivide, FloorQuotientNonNegativeRemainder)
{
    struct row { int32_t a, b; int32_t q, r; };
    const row rows[] = {
        {7, 2, 3, 1}, {-7, 2, -4, 1}, {7, -2, -4, 1}, {-7, -2, 3, 1},
        {6, 3, 2, 0}, {-6, 3, -2, 0}, {6, -3, -2, 0}, {-6, -3, 2, 0},
        {0, 5, 0, 0}, {0, -5, 0, 0}, {1, 7, 0, 1}, {-1, 7, -1, 6},
    };
    for (const row &r : rows) {
        pint q, rem;
        const auto codes = reported([&] { pint_divide(q, small(r.a), small(r.b), rem); });
        EXPECT_EQ(dec(q), std::to_string(r.q)) << r.a << "/" << r.b;
        EXPECT_EQ(dec(rem), std::to_string(r.r)) << r.a << "%" << r.b;
        EXPECT_EQ(codes, none_reported);
    }
}

TEST(PintDivide, ByZeroAndTheOneOverflowingQuotient)
{
    // Both start at 9 to show that division by zero stores 0 in them and does not leave them as
    // they were.
    pint q = small(9), rem = small(9);
    auto codes = reported([&] { pint_divide(q, small(5), pint_zero, rem); });
    EXPECT_EQ(codes, std::vector<std::string>{"E-DIVBYZERO"});
    EXPECT_EQ(dec(q), "0");
    EXPECT_EQ(dec(rem), "0");

    // Full-width operands.
    codes = reported([&] { pint_divide(q, pow2(167), small(2), rem); });
    EXPECT_EQ(codes, none_reported);
    EXPECT_EQ(dec(q), "-93536104789177786765035829293842113257979682750464");
    EXPECT_EQ(dec(rem), "0");
    // |a| is one more than |b|, so the truncated quotient is 1 with rest 1. The signs differ, so
    // the quotient drops to -2 and the remainder becomes |b| - 1. The codes are not compared,
    // because max_pint() runs inside the lambda and reports on its own.
    codes = reported([&] { pint_divide(q, pow2(167), max_pint(), rem); });
    EXPECT_EQ(dec(q), "-2");
    pint expect_rem; // |b| - (|a| mod |b|) = (2^167 - 1) - 1
    pint_sub(expect_rem, max_pint(), small(1));
    EXPECT_EQ(pint_compare(rem, expect_rem), 0) << dec(rem);

    // -2^167 / -1 = 2^167 is not representable.
    codes = reported([&] { pint_divide(q, pow2(167), small(-1), rem); });
    EXPECT_EQ(codes, overflow_reported);
    EXPECT_EQ(dec(rem), "0");
}

// The dividend is taken as 168 unsigned bits, so -1 counts as 2^168 - 1, a number ending in 5,
// which is the remainder by 10. The divisors 255 and 1 are the two ends of the accepted range.
TEST(PintDivEuclid, UnsignedSmallDivisor)
{
    pint q;
    int32_t rem = -1;
    div_euclid_pint(q, small(-1), 10, rem); // 2^168 - 1 read as unsigned
    EXPECT_EQ(rem, 5);
    EXPECT_EQ(dec(q), "37414441915671114706014331717536845303191873100185");
    div_euclid_pint(q, small(1234), 255, rem);
    EXPECT_EQ(dec(q), "4");
    EXPECT_EQ(rem, 214);
    div_euclid_pint(q, small(1234), 1, rem);
    EXPECT_EQ(dec(q), "1234");
    EXPECT_EQ(rem, 0);
}

// 0 and 256 lie just outside the range 1 to 255. A wrong divisor ends the program with status 9,
// so callers have to check it first.
TEST(PintDivEuclidDeathTest, DivisorOutsideTheRangeIsInternal)
{
    for (int32_t d : {0, 256, -3}) {
        EXPECT_EXIT(
            {
                open_listing(nullptr, 1);
                pint q;
                int32_t rem;
                div_euclid_pint(q, small(5), d, rem);
            },
            testing::ExitedWithCode(9), "Veldra-S-ERRINTFCT")
            << d;
    }
}

// The count is itself a pint. From 168 on, a left shift gives 0 and a right shift gives 0, or -1
// for negative values. A negative count gives 0 in both directions. Right shifts round down: -1001
// >> 3 is -126, not -125. No shift reports an overflow, not even 1 << 167, which lands on the sign
// bit.
TEST(PintShift, CountsAtTheEdgesForBothSigns)
{
    struct row { const char *name; bool left; pint a; pint count; pint expected; };
    // The low byte of 256 is 0 and that of 257 is 1. Code reading bytes[1] alone would shift by 0
    // or 1 instead of clearing the value.
    pint big_count = pint_zero;
    big_count.bytes[2] = 1; // 256: must not be taken modulo 256
    pint count257 = big_count;
    count257.bytes[1] = 1;
    // This is -2^166, the exact half of the most negative value, so min >> 1 must copy the sign
    // bit in at the top.
    const pint minus2_166 = from_text("93536104789177786765035829293842113257979682750464", true);
    const row rows[] = {
        {"1<<0", true, small(1), small(0), small(1)},
        {"1<<1", true, small(1), small(1), small(2)},
        {"1<<167", true, small(1), small(167), pow2(167)},
        {"1<<168", true, small(1), small(168), pint_zero},
        {"1<<200", true, small(1), small(200), pint_zero},
        {"1<<256", true, small(1), big_count, pint_zero},
        {"1<<257", true, small(1), count257, pint_zero},
        {"-1<<0", true, small(-1), small(0), small(-1)},
        {"-1<<1", true, small(-1), small(1), small(-2)},
        {"-1<<167", true, small(-1), small(167), pow2(167)},
        {"-1<<168", true, small(-1), small(168), pint_zero},
        {"-1<<256", true, small(-1), big_count, pint_zero},
        {"0xAB<<12", true, small(0xAB), small(12), small(0xAB000)},
        {"1<<-1", true, small(1), small(-1), pint_zero},
        {"-16>>2", false, small(-16), small(2), small(-4)},
        {"-1>>0", false, small(-1), small(0), small(-1)},
        {"-1>>1", false, small(-1), small(1), small(-1)},
        {"-1>>8", false, small(-1), small(8), small(-1)},
        {"-1>>167", false, small(-1), small(167), small(-1)},
        {"-1>>168", false, small(-1), small(168), small(-1)},
        {"-1>>256", false, small(-1), big_count, small(-1)},
        {"min>>1", false, pow2(167), small(1), minus2_166},
        {"min>>166", false, pow2(167), small(166), small(-2)},
        {"min>>167", false, pow2(167), small(167), small(-1)},
        {"-256>>9", false, small(-256), small(9), small(-1)},
        {"-1000>>3", false, small(-1000), small(3), small(-125)},
        {"-1001>>3", false, small(-1001), small(3), small(-126)},
        {"1>>0", false, small(1), small(0), small(1)},
        {"1>>1", false, small(1), small(1), small(0)},
        {"max>>166", false, max_pint(), small(166), small(1)},
        {"max>>167", false, max_pint(), small(167), pint_zero},
        {"max>>168", false, max_pint(), small(168), pint_zero},
        {"5>>256", false, small(5), big_count, pint_zero},
        {"0x12345678>>12", false, small(0x12345678), small(12), small(0x12345)},
        {"2^100>>93", false, pow2(100), small(93), small(128)},
        {"-1>>-1", false, small(-1), small(-1), pint_zero},
    };
    for (const row &r : rows) {
        pint out;
        const auto codes = reported([&] { r.left ? pint_shift_left(out, r.a, r.count) : pint_shift_right(out, r.a, r.count); });
        EXPECT_EQ(pint_compare(out, r.expected), 0) << r.name << ": " << dec(out);
        EXPECT_EQ(codes, none_reported) << r.name;
    }
}

TEST(PintBits, LogicalOperations)
{
    pint out;
    pint_not(out, pint_zero);
    EXPECT_EQ(dec(out), "-1");
    // -4 has all bits set but the lowest two, so the mask turns 7E into 7C, which is 124.
    pint_and(out, small(-4), small(0x7E));
    EXPECT_EQ(dec(out), "124");
    pint_or(out, small(0x0F), small(0x30));
    EXPECT_EQ(dec(out), "63");
    pint_xor(out, small(-1), small(5));
    EXPECT_EQ(dec(out), "-6");
    pint_xor(out, pow2(167), small(-1)); // the sign byte takes part
    EXPECT_EQ(pint_compare(out, max_pint()), 0);
}

// In the fits test n counts the bits besides the sign: 7 bits hold -128 to 127, and 0 bits hold -1
// and 0. From 167 on, the width covers every pint. With n = -1 the reference matters: 0 passes
// with reference 0 and -1 with reference 1.
TEST(PintWidth, FitsExtendTruncate)
{
    struct fits_row { pint a; int32_t n, reference, expected; };
    const fits_row fits[] = {
        {small(127), 7, 0, 1}, {small(128), 7, 0, 0}, {small(-128), 7, 0, 1}, {small(-129), 7, 0, 0},
        {small(255), 8, 0, 1}, {small(-1), 0, 0, 1}, {small(0), 0, 0, 1}, {small(1), 0, 0, 0},
        {pow2(167), 167, 0, 1}, {pow2(167), 166, 0, 0}, {max_pint(), 167, 0, 1}, {pow2(167), 168, 0, 1},
        {pow2(160), 200, 0, 1},
        {small(0), -1, 0, 1}, {small(-1), -1, 1, 1}, {small(-1), -1, 0, 0}, {small(0), -1, 7, 0},
        {small(1), -5, 0, 0},
    };
    for (const fits_row &r : fits)
        EXPECT_EQ(pint_fits_bits(r.a, r.n, r.reference), r.expected) << dec(r.a) << " in " << r.n;

    // Sign extension keeps the low n bits and copies bit n - 1 upward: 0x1FF80 at 8 bits keeps 80
    // and becomes -128. Truncation fills with zeros instead, so -1 at 8 bits is 255. With n = 0
    // both give 0, and a width of 168 or more leaves the value as it is in the rows here.
    struct ext_row { pint a; int32_t n; bool extend; pint expected; };
    const ext_row ext[] = {
        {small(0xFF), 8, true, small(-1)},
        {small(0x7F), 8, true, small(0x7F)},
        {small(0x1FF80), 8, true, small(-128)},
        {small(0x80000000 - 1), 32, true, small(0x7FFFFFFF)},
        {from_text("4294967295"), 32, true, small(-1)},
        {small(-1), 168, true, small(-1)},
        {small(5), 169, true, small(5)},
        {small(-1), 1, true, small(-1)},
        {small(2), 1, true, small(0)},
        {small(-1), 0, true, pint_zero},
        {small(-1), 8, false, small(255)},
        {small(-1), 32, false, from_text("4294967295")},
        {small(0x1234), 8, false, small(0x34)},
        {small(-1), 168, false, small(-1)},
        {small(-1), 0, false, pint_zero},
        {small(-1), -4, false, pint_zero},
    };
    for (const ext_row &r : ext) {
        // Both functions change their argument in place, so a copy is passed and r.a stays
        // available for the failure message.
        pint a = r.a;
        r.extend ? pint_sign_extend(a, r.n) : pint_truncate_bits(a, r.n);
        EXPECT_EQ(pint_compare(a, r.expected), 0) << dec(r.a) << (r.extend ? " ext " : " trunc ") << r.n << ": " << dec(a);
    }
}

// Two conversions are compared on the same values. pint_to_int returns the value, and for one out
// of range it stores 0 and reports. pint_to_int_clamped returns 1 or 0 for whether the value
// fitted, stores the nearest limit and reports nothing.
TEST(PintToInt, Int32RangeIncludingTheMostNegative)
{
    struct row { pint a; int32_t value; bool fits; };
    const row rows[] = {
        {small(INT32_MIN), INT32_MIN, true},
        {small(INT32_MAX), INT32_MAX, true},
        {small(-2147483647), -2147483647, true},
        {small(0), 0, true},
        {from_text("2147483648"), 0, false},
        {from_text("2147483649", true), 0, false},
        {pow2(167), 0, false},
        {pow2(32), 0, false},
    };
    for (const row &r : rows) {
        // The start value 12345 shows that out is really set to 0 when the value does not fit.
        int32_t out = 12345, ret = 0;
        const auto codes = reported([&] { ret = pint_to_int(out, r.a); });
        EXPECT_EQ(out, r.value) << dec(r.a);
        EXPECT_EQ(ret, r.value);
        EXPECT_EQ(codes, r.fits ? none_reported : overflow_reported) << dec(r.a);
        int32_t clamped = 0;
        const auto codes2 = reported([&] { ret = pint_to_int_clamped(clamped, r.a); });
        EXPECT_EQ(codes2, none_reported);
        EXPECT_EQ(ret, r.fits ? 1 : 0);
        const bool neg = pint_compare(r.a, pint_zero) < 0;
        // The lower clamp is -2147483647, one above INT32_MIN. INT32_MIN itself still fits and
        // comes back unchanged, so a clamped result can be larger than a value that fitted.
        EXPECT_EQ(clamped, r.fits ? r.value : neg ? -2147483647 : 2147483647) << dec(r.a);
    }
}

// However many steps overflow, one report is made, and the result is the power modulo 2^168.
// Exponents below 1 give 1. (-2)^167 is exactly the most negative value and fits, while 2^167 is
// one too large. Exponents around 2000000000 would take far too long if the base were multiplied
// in one factor at a time.
TEST(PintPower, PowersAndSingleOverflowReport)
{
    struct row { const char *name; pint base; int32_t n; const char *expected; bool overflow; };
    const row rows[] = {
        {"10^0", small(10), 0, "1", false},
        {"10^-3", small(10), -3, "1", false},
        {"10^50", small(10), 50, "100000000000000000000000000000000000000000000000000", false},
        {"(-2)^167", small(-2), 167, "-187072209578355573530071658587684226515959365500928", false},
        {"2^167", small(2), 167, "-187072209578355573530071658587684226515959365500928", true},
        {"2^300", small(2), 300, "0", true},
        {"3^1000000000", small(3), 1000000000, "25130422022271721976641608263542250875717538056193", true},
        {"(-1)^2000000001", small(-1), 2000000001, "-1", false},
        {"1^2000000000", small(1), 2000000000, "1", false},
        {"0^2000000000", small(0), 2000000000, "0", false},
    };
    for (const row &r : rows) {
        pint out;
        const auto codes = reported([&] { pint_power(out, r.base, r.n); });
        EXPECT_EQ(dec(out), r.expected) << r.name;
        EXPECT_EQ(codes, r.overflow ? overflow_reported : none_reported) << r.name;
    }
    pint out, base = small(7);
    // Takes the exponent as a pint instead of an int32_t.
    pint_power_pint(out, base, small(3));
    EXPECT_EQ(dec(out), "343");
    pint_power(base, base, 2); // the base may be the result
    EXPECT_EQ(dec(base), "49");
}

// 2^167 is stored as the bare top bit without a report, unlike the same power from pint_power.
// Exponents -1 to -7 give 0 silently.
TEST(PintPower, PowersOfTwo)
{
    struct row { int32_t n; const char *expected; bool overflow; };
    const row rows[] = {
        {0, "1", false}, {10, "1024", false}, {160, "1461501637330902918203684832716283019655932542976", false},
        {167, "-187072209578355573530071658587684226515959365500928", false},
        {-1, "0", false}, {-7, "0", false},
        {168, "77", true}, {-8, "77", true}, {INT32_MIN, "77", true},
    };
    for (const row &r : rows) {
        // 77 is a marker: for exponents above 167 or below -7 an overflow is reported and the
        // output must keep its old value.
        pint out = small(77);
        const auto codes = reported([&] { pint_power_of_two(out, r.n); });
        EXPECT_EQ(dec(out), r.expected) << r.n;
        EXPECT_EQ(codes, r.overflow ? overflow_reported : none_reported) << r.n;
    }
}

// Stricter about blanks but more lenient than uint_from_word: a leading blank, an empty text or a
// null pointer gives 0 and the program goes on. An h after the hexadecimal digits selects radix
// 16, and decimal values wrap at 32 bits, so 4294967296 gives 0.
TEST(PintReaders, UintFromText)
{
    struct row { const char *text; uint32_t expected; };
    const row rows[] = {
        {"1fh", 31}, {"12 34", 12}, {"", 0}, {" 12", 0}, {"FFFFFFFFh", 0xFFFFFFFFu}, {"4294967296", 0},
        {"12ab", 12}, {"1g2h", 1}, {"h", 0}, {"0FFH", 255}, {"77", 77},
    };
    for (const row &r : rows)
        EXPECT_EQ(uint_from_text(r.text), r.expected) << r.text;
    EXPECT_EQ(uint_from_text(nullptr), 0u);
    // The two digits that matter come after 5000 zeros, so a reader that copied a limited part of
    // the text would return 0.
    std::string long_text(5000, '0');
    long_text += "42";
    EXPECT_EQ(uint_from_text(long_text.c_str()), 42u); // read whole
}

// Characters that are no hex digits, such as _ and x, are passed over, so 0x1F is 31. The h ends
// the number: 12h34 is 18. Forty f digits are 2^160 - 1 and fit; an 8 followed by 41 zeros is
// 2^167, which sets the sign bit and reports.
TEST(PintReaders, HexTextRefusesNonDigits)
{
    struct row { const char *text; const char *expected; bool overflow; };
    const row rows[] = {
        {"1fh", "31", false},
        {"0FFH", "255", false},
        {"ffffffffffffffffffffffffffffffffffffffff", "1461501637330902918203684832716283019655932542975", false},
        {"zz", "0", false},
        {"1_0h", "16", false},
        {"0x1F", "31", false},
        {"12h34", "18", false},
        {"", "0", false},
        {"800000000000000000000000000000000000000000", "-187072209578355573530071658587684226515959365500928", true},
    };
    for (const row &r : rows) {
        pint out;
        const auto codes = reported([&] { pint_from_hex_text(out, r.text); });
        EXPECT_EQ(dec(out), r.expected) << r.text;
        EXPECT_EQ(codes, r.overflow ? overflow_reported : none_reported) << r.text;
    }
}

// A minus sign is passed over, so -5 reads as 5 and from_text has to negate separately. Negative
// exponents cut digits off: 12e-1 is 1. A zero stays 0 without a report however large its
// exponent. 1e51 exceeds the range and is kept modulo 2^168, here 10^51 - 3 * 2^168, which is
// negative. Each overflowing text gives a single report.
TEST(PintReaders, DecimalTextWithExponent)
{
    struct row { const char *text; const char *expected; bool overflow; };
    const row rows[] = {
        {"0", "0", false},
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890", false},
        {"1_000", "1000", false},
        {"-5", "5", false},
        {"12e3", "12000", false},
        {"12E+3", "12000", false},
        {"12e-1", "1", false},
        {"12e-5", "0", false},
        {"7e", "7", false},
        {"0e99999999999", "0", false},
        {"5e1000", "0", true},
        {"1e50", "100000000000000000000000000000000000000000000000000", false},
        {"1e51", "-122433257470133441180429951526105359095756193005568", true},
        {"187072209578355573530071658587684226515959365500928", "-187072209578355573530071658587684226515959365500928", true},
        {"1000000000000000000000000000000000000000000000000000000000000", "34494486474028694311338317488995112190256338698240", true},
    };
    for (const row &r : rows) {
        pint out;
        const auto codes = reported([&] { pint_from_text(out, r.text); });
        EXPECT_EQ(dec(out), r.expected) << r.text;
        EXPECT_EQ(codes, r.overflow ? overflow_reported : none_reported) << r.text;
    }
}

// With width 0 the bytes needed are printed, and positive values get a zero byte in front: 10
// gives 00 0A, and in binary 5 gives 16 digits. Negative values have no such byte, but in the H
// form a 0 is added before a leading letter, so -1 is 0FFH. A width sets a minimum for
// hexadecimal, where 0x1234 at 8 stays whole, but cuts binary down to 34. Its sign makes no
// difference, and decimal forms ignore it.
TEST(PintImage, FormatsAndWidths)
{
    struct row { pint a; value_format format; int32_t width; const char *expected; };
    const row rows[] = {
        {small(10), 0, 0, "000AH"},
        {small(255), 0, 0, "00FFH"},
        {small(-1), 0, 0, "0FFH"},
        {small(0), 0, 0, "00H"},
        {small(-256), 0, 0, "0FF00H"},
        {small(0x1234), 0, 0, "001234H"},
        {pow2(160), 0, 0, "010000000000000000000000000000000000000000H"},
        {small(10), 8, 16, "0x000A"},
        {small(10), 8, -16, "0x000A"},
        {small(255), 0, 8, "0FFH"},
        {small(16), 0, 8, "10H"},
        {small(-1), 0, 8, "0FFH"},
        {small(-1), 0, 16, "0FFFFH"},
        {small(0x1234), 0, 8, "1234H"},
        {small(-256), 0, 8, "0FF00H"},
        {small(-128), 0, 16, "0FF80H"},
        {small(1), 0, 1, "01H"},
        {pow2(160), 0, 64, "010000000000000000000000000000000000000000H"},
        {pow2(167), 8, 8, "0x800000000000000000000000000000000000000000"},
        {small(1), 0, 168, "000000000000000000000000000000000000000001H"},
        {small(-1), 8, 0, "0xFF"},
        {small(3), 7, 8, "0b00000011"},
        {small(5), 2, 0, "0000000000000101B"},
        {small(0x1234), 2, 8, "00110100B"},
        {small(-1), 2, 8, "11111111B"},
        {small(5), 7, 16, "0b0000000000000101"},
        {small(0), 1, 0, "0"},
        {small(-42), 3, 0, "-42"},
        {small(-42), 6, 99, "-42"},
        {small(INT32_MIN), 1, 0, "-2147483648"},
        {pow2(167), 1, 0, "-187072209578355573530071658587684226515959365500928"},
    };
    for (const row &r : rows) {
        std::string text;
        const auto codes = reported([&] { text = image(r.a, r.format, r.width); });
        EXPECT_EQ(text, r.expected) << dec(r.a) << " format " << r.format << " width " << r.width;
        EXPECT_EQ(codes, none_reported);
    }
    // Decimal images on both sides of 64 bits of magnitude, either sign.
    const struct {
        int bits;
        int64_t add;
        const char *magnitude;
    } wide_rows[] = {
        {64, -1, "18446744073709551615"},
        {64, 0, "18446744073709551616"},
        {64, 1, "18446744073709551617"},
        {63, 0, "9223372036854775808"},
        {72, -1, "4722366482869645213695"},
    };
    // Decimal output is checked around 2^64 and at 2^63, where a digit loop working on 64-bit
    // pieces could lose a carry or take the sign wrongly.
    for (const auto &r : wide_rows) {
        pint value;
        pint_add(value, pow2(r.bits), small(int32_t(r.add)));
        pint negated;
        // The negative value is formed by subtracting from zero, so its digits must equal those of
        // the positive one after the minus sign.
        pint_sub(negated, small(0), value);
        EXPECT_EQ(image(value, 1, 0), r.magnitude) << r.bits << " " << r.add;
        EXPECT_EQ(image(value, 3, 0), r.magnitude) << r.bits << " " << r.add;
        EXPECT_EQ(image(negated, 6, 0), std::string("-") + r.magnitude) << r.bits << " " << r.add;
    }
    // The longest image fits the documented room.
    std::string longest = image(pow2(167), 7, 0);
    EXPECT_EQ(longest.size() + 1, size_t(170 + 1));
}

// A pint has 168 bits, so 169 is the first width refused. The text then stops after the prefix, 0x
// or 0b, with no digits and no closing H or B. INT32_MIN is included because its positive
// counterpart does not exist in 32 bits.
TEST(PintImage, WidthBeyondTheValueReportsOverflow)
{
    struct row { value_format format; int32_t width; const char *expected; };
    const row rows[] = {{0, 200, ""}, {8, 200, "0x"}, {2, -200, ""}, {7, 169, "0b"}, {0, INT32_MIN, ""}};
    for (const row &r : rows) {
        std::string text = "unset";
        const auto codes = reported([&] { text = image(small(5), r.format, r.width); });
        EXPECT_EQ(text, r.expected) << r.format << " " << r.width;
        EXPECT_EQ(codes, overflow_reported) << r.format << " " << r.width;
    }
}

// 4 and 5 are the real formats and have no integer image; 9 and -1 are no formats at all. All four
// end the program with status 9.
TEST(PintImageDeathTest, RealFormatsAreInternal)
{
    for (value_format f : {4, 5, 9, -1}) {
        EXPECT_EXIT(
            {
                open_listing(nullptr, 1);
                image(small(1), f, 0);
            },
            testing::ExitedWithCode(9), "Veldra-S-TRFSTRINT")
            << f;
    }
}

// Random values of random bit lengths, checked against __int128 whenever the
// true result fits in 128 bits (division: floor quotient and the documented
// non-negative remainder).
TEST(PintCrossCheck, RandomArithmeticAgainstInt128)
{
    // The fixed seed gives the same sequence of values on every run of a build, so a failure can
    // be repeated.
    std::mt19937_64 rng(20261215);
    auto random_value = [&](int bits) -> __int128 {
        unsigned __int128 u = ((unsigned __int128)rng() << 64) | rng();
        // The mask limits the magnitude to the wanted length. With 0 bits it is 0, so zero turns
        // up among the operands as well.
        if (bits < 128)
            u &= (((unsigned __int128)1) << bits) - 1;
        __int128 v = (__int128)u;
        return (rng() & 1) ? -v : v;
    };
    // Turns the host value into decimal text, as the 128-bit type has no standard stream output.
    // The sign is removed in unsigned arithmetic, where negating the most negative value is
    // defined, and the do loop makes 0 print as one digit.
    auto text = [](__int128 v) {
        std::string s;
        unsigned __int128 u = v < 0 ? -(unsigned __int128)v : (unsigned __int128)v;
        do {
            s.insert(s.begin(), char('0' + int(u % 10)));
            u /= 10;
        } while (u);
        return v < 0 ? "-" + s : s;
    };
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        // Lengths stop at 126 bits, so a + b and a - b stay below 2^127 and cannot overflow the
        // host type that supplies the expected results.
        const int abits = int(rng() % 127), bbits = int(rng() % 127);
        const __int128 a = random_value(abits), b = random_value(bbits);
        const pint pa = from_i128(a), pb = from_i128(b);
        pint out, rem;
        __int128 got = 0;
        // Earlier tests have already raised the counter through deliberate overflows, so each
        // round compares against its own starting count and not against 0.
        int errors_before = msg_error_count();

        pint_add(out, pa, pb);
        // Also fails when the bytes above 128 bits are not copies of the sign, an error the
        // 128-bit comparison alone would miss.
        ASSERT_TRUE(to_i128(out, got));
        ASSERT_EQ(text(got), text(a + b)) << text(a) << " + " << text(b);
        pint_sub(out, pa, pb);
        ASSERT_TRUE(to_i128(out, got));
        ASSERT_EQ(text(got), text(a - b)) << text(a) << " - " << text(b);
        // A product of such factors stays below 2^126, so the host multiplication cannot overflow.
        if (abits + bbits <= 126) {
            pint_mul(out, pa, pb);
            ASSERT_TRUE(to_i128(out, got));
            ASSERT_EQ(text(got), text(a * b)) << text(a) << " * " << text(b);
        }
        if (b != 0) {
            pint_divide(out, pa, pb, rem);
            // C++ division cuts toward zero, so the lines below derive the rules of pint_divide
            // from it. For -7 / 2 the host gives -3 and -1; the different signs turn that into -4
            // and 2 - 1 = 1.
            const __int128 tq = a / b, tr = a % b;
            const bool differ = (a < 0) != (b < 0);
            const __int128 fq = tq - ((tr != 0 && differ) ? 1 : 0);
            const __int128 abs_b = b < 0 ? -b : b, abs_r = tr < 0 ? -tr : tr;
            const __int128 fr = (differ && tr != 0) ? abs_b - abs_r : abs_r;
            ASSERT_TRUE(to_i128(out, got));
            ASSERT_EQ(text(got), text(fq)) << text(a) << " / " << text(b);
            ASSERT_TRUE(to_i128(rem, got));
            ASSERT_EQ(text(got), text(fr)) << text(a) << " % " << text(b);
        }
        // The host can shift a 128-bit value by at most 127; larger counts are covered in the
        // table of the shift test.
        const int count = int(rng() % 128);
        pint_shift_right(out, pa, small(count));
        ASSERT_TRUE(to_i128(out, got));
        // Relies on the host copying the sign when it shifts a negative value right, which matches
        // the rounding down of pint_shift_right.
        ASSERT_EQ(text(got), text(a >> count)) << text(a) << " >> " << count;
        if (abits + count <= 126) {
            pint_shift_left(out, pa, small(count));
            // Multiplies by a power of two instead of shifting, since a left shift of a negative
            // value was undefined before C++20. The condition keeps the product below 2^126.
            ASSERT_TRUE(to_i128(out, got));
            ASSERT_EQ(text(got), text(a * (((__int128)1) << count))) << text(a) << " << " << count;
        }
        pint_and(out, pa, pb);
        ASSERT_TRUE(to_i128(out, got));
        ASSERT_EQ(text(got), text(a & b));
        pint_xor(out, pa, pb);
        ASSERT_TRUE(to_i128(out, got));
        ASSERT_EQ(text(got), text(a ^ b));
        ASSERT_EQ(pint_compare(pa, pb), a < b ? -1 : a > b ? 1 : 0);
        // Covers the operations of the round up to here; every true result was in range, so the
        // count must not have moved.
        ASSERT_EQ(msg_error_count(), errors_before) << "no overflow expected";
        ASSERT_EQ(dec(pa), text(a));
        pint back;
        // The reader passes over a minus sign, so the magnitude is written out and compared with
        // the positive value.
        pint_from_text(back, text(a < 0 ? -a : a).c_str());
        ASSERT_EQ(pint_compare(back, a < 0 ? from_i128(-a) : pa), 0);
        ++checked;
    }
    // A failed ASSERT leaves the test at once, so this line is reached with complete rounds only
    // and confirms that all 20000 were run.
    EXPECT_EQ(checked, 20000);
}
