// Decimal floating numbers: normalised form, images, rounding to integers,
// comparisons, the four operations, powers, text readers and fixed format.
#include "capture.h"
#include "preal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A C-form real; a leading "-" (which the readers do not take) negates it.
preal real(const char *c_text)
{
    // The C reader is given the text after the sign, so "-1.5e2" is read as 1.5e2 and negated
    // afterwards.
    preal r;
    const bool minus = c_text[0] == '-';
    preal_from_c_text(r, c_text + (minus ? 1 : 0));
    // In a normalised value a zero leading digit means the value is zero, so "-0" keeps negative
    // at 0, as the other zeros here do.
    if (minus && r.mantissa.bytes[0])
        r.negative = 1;
    return r;
}

preal real_of(const pint &p)
{
    preal r;
    pint_to_preal(r, p);
    return r;
}

// 19 digits is the longest image, so two different values may share one; tests that need every bit
// use preal_compare or pint_compare instead.
std::string img(const preal &r, int32_t digits = 19)
{
    char buf[PREAL_IMAGE_SIZE];
    preal_image(r, buf, digits);
    return buf;
}

std::string fixed(const preal &r, int32_t decimals)
{
    char buf[PREAL_FIXED_SIZE];
    preal_format_fixed(r, buf, decimals);
    return buf;
}

// The integer is returned as text even when the conversion fails; pass ret to tell a real 0 from a
// refused value.
std::string to_int_text(const preal &r, int32_t *ret = nullptr)
{
    pint p;
    const int32_t k = preal_to_pint(p, r);
    if (ret)
        *ret = k;
    return image(p, 1, 0);
}

// A mantissa with the leading digit lead and a fraction of all ones bits:
// decimal digits lead, 9, 9, 9, ...
preal nines(int lead, int32_t exponent, bool negative)
{
    // Byte 0 holds the decimal digit before the point and the later bytes a binary fraction, so
    // the value lies just below lead + 1. With exponent 0 an image reads it as a tenth of that:
    // nines(1, 0, false) is just under 0.2.
    preal r = preal_zero;
    r.negative = negative;
    r.exponent = exponent;
    r.mantissa.bytes[0] = uint8_t(lead);
    for (int i = 1; i < PINT_BYTES; ++i)
        r.mantissa.bytes[i] = 0xFF;
    return r;
}

} // namespace

TEST(PrealFromPint, ExactDecimalFormNormalised)
{
    // Zero has a single form: no sign, exponent 0 and an empty mantissa.
    preal z = real_of(pint_zero);
    EXPECT_EQ(z.negative, 0);
    EXPECT_EQ(z.exponent, 0);
    EXPECT_EQ(pint_compare(z.mantissa, pint_zero), 0);
    EXPECT_EQ(img(z), "0.0");

    // The exponent counts the digits before the point: -120 is held as mantissa 1.2 with exponent
    // 3 and shown as -0.12E3.
    preal r = real_of(small(-120));
    EXPECT_EQ(r.negative, 1);
    EXPECT_EQ(r.mantissa.bytes[0], 1);
    EXPECT_EQ(r.exponent, 3);

    struct row { pint value; const char *image; };
    // The last rows go past 19 digits. Fifty 9s round up to 1 and move the exponent from 50 to 51;
    // pow2(167) sets the sign bit of the integer and so reads as negative; the 25-digit value is
    // simply cut, since its 19th digit, 9, follows an 8.
    const row rows[] = {
        {small(12), "0.12E2"},
        {small(-120), "-0.12E3"},
        {small(1), "0.1E1"},
        {small(7), "0.7E1"},
        {small(123), "0.123E3"},
        {small(259), "0.259E3"},
        {small(INT32_MIN), "-0.2147483648E10"},
        {from_text("99999999999999999999999999999999999999999999999999"), "0.1E51"},
        {pow2(167), "-0.1870722095783555735E51"},
        {from_text("1234567890123456789012345"), "0.1234567890123456789E25"},
    };
    for (const row &r : rows)
        EXPECT_EQ(img(real_of(r.value)), r.image) << image(r.value);
}

TEST(PrealImage, DigitsAndCleanedEndings)
{
    struct row { preal value; int32_t digits; const char *expected; };
    // Only the end of a full-length image is cleaned: 12999 becomes 13 and 100001 becomes 1, while
    // 1239 cut to three digits stays 123.
    const row rows[] = {
        {nines(9, 0, false), 3, "0.1E1"},
        {nines(9, 0, true), 3, "-0.1E1"},
        {nines(9, 5, false), 19, "0.1E6"},
        {nines(1, 0, false), 4, "0.2"},
        {real("0.12999999999999999999999"), 5, "0.13"},
        {real("0.5"), 19, "0.5"},
        {real("0.5"), 0, "0.5"},   // outside 1..19 means 19
        {real("0.5"), 25, "0.5"},
        {real("0.123456789"), 3, "0.123"},
        {real("0.1239"), 3, "0.123"}, // no rounding of other endings
        {real("0.100001"), 6, "0.1"},
        {real("0.1000003"), 7, "0.1"},   // a low last digit after 0s is dropped
        {real("0.375"), 19, "0.375"},
        {real("0.3e-5"), 19, "0.3E-5"},
        {real("-1.5e2"), 19, "-0.15E3"},
        {real("1"), 1, "0.1E1"},
    };
    for (const row &r : rows)
        EXPECT_EQ(img(r.value, r.digits), r.expected) << r.expected << " / " << r.digits;
}

// The digits of an image are those of the mantissa taken digit after digit
// through the integer operations (integer part, then the fraction times
// ten), with the endings cleaned as the rows above show: every bit of the
// 160-bit fraction counts.
TEST(PrealImage, DigitsOfEveryFractionBit)
{
    // A slow, independent rendering to compare preal_image with. It has no case for zero, which
    // would come out as "0." without a digit, so the values below must all be non-zero.
    auto reference = [](const preal &a, int32_t digits) {
        preal n = a;
        preal_normalize(n);
        std::string d;
        pint m = n.mantissa;
        auto zero = [](const pint &p) {
            for (uint8_t b : p.bytes)
                if (b)
                    return false;
            return true;
        };
        // Stopping at an empty mantissa leaves short values with fewer digits than asked for, and
        // so without trailing zeros.
        while (!zero(m) && int32_t(d.size()) < digits) {
            d += char('0' + m.bytes[0]);
            // Removing the digit just written leaves the fraction, and times ten moves the next
            // digit into byte 0: 3.75 gives 3, then 7.5 gives 7, then 5.0 gives 5.
            m.bytes[0] = 0;
            pint_mul_small(m, m, 10);
        }
        int32_t exponent = n.exponent;
        // A value that ended before the limit is exact and needs no cleaning; the rule also looks
        // at the last digit but one, hence at least two digits.
        if (int32_t(d.size()) == digits && d.size() >= 2) {
            const char last = d.back();
            const char before = d[d.size() - 2];
            if (last >= '7' && before == '9') {
                // The last digit goes first, then the run of 9s before it, and the digit left in
                // front is raised: 12999 shrinks to 12 and becomes 13.
                size_t end = d.size() - 1;
                while (end > 0 && d[end - 1] == '9')
                    --end;
                // With nothing but 9s there is no digit left to raise, so 99999 turns into 1 with
                // the exponent one higher.
                if (end == 0) {
                    d = "1";
                    ++exponent;
                } else {
                    d.resize(end);
                    ++d.back();
                }
            } else if (last <= '3' && before == '0') {
                // The low last digit and the 0s before it go, but the first digit stays: 100001
                // becomes 1.
                size_t end = d.size() - 1;
                while (end > 1 && d[end - 1] == '0')
                    --end;
                d.resize(end);
            }
        }
        // An exponent of 0 is not written at all, so 0.5 has no E part.
        return std::string(n.negative ? "-" : "") + "0." + d + (exponent ? "E" + std::to_string(exponent) : "");
    };
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(48);
    std::vector<preal> values;
    // one fraction bit at a time (the words' edges among them), then a few
    // digits' worth of 9s and 0s that end in a rounding
    for (int bit = 0; bit < 160; ++bit) {
        // The leading 1 keeps the value normalised whichever fraction bit is set; bits 0 to 159
        // fall in bytes 1 to 20.
        preal v = real("1");
        v.mantissa.bytes[1 + bit / 8] = uint8_t(1u << (bit % 8));
        values.push_back(v);
    }
    // These have 20 digits, one more than an image shows, so the first two reach the 19-digit
    // limit inside a run of 9s and the third inside a run of 0s.
    values.push_back(real("0.19999999999999999997"));
    values.push_back(real("0.99999999999999999999"));
    values.push_back(real("0.10000000000000000002"));
    for (int k = 0; k < 300; ++k) {
        preal v = real("1");
        // A leading digit of 1 to 9 keeps the random value normalised.
        v.mantissa.bytes[0] = uint8_t(1 + random() % 9);
        for (int i = 1; i < PINT_BYTES; ++i)
            v.mantissa.bytes[i] = uint8_t(random());
        v.negative = k % 2;
        // Exponents run from -20 to 20, which takes in 0, where the E part is left out.
        v.exponent = int32_t(random() % 41) - 20;
        values.push_back(v);
    }
    // The largest mantissa, just under 10: its image must carry into the exponent and read 0.1E2.
    preal all = real("9");
    for (int i = 1; i < PINT_BYTES; ++i)
        all.mantissa.bytes[i] = 0xFF;
    values.push_back(all);
    for (const preal &v : values)
        for (int32_t digits : {19, 5})
            EXPECT_EQ(img(v, digits), reference(v, digits)) << digits;
}

TEST(PrealToPint, RoundsTowardsMinusInfinity)
{
    struct row { preal value; const char *expected; int32_t ret; };
    // Fractions round down, so -0.5 and even -1e-60 give -1. The binary error in 12 must be
    // absorbed without swallowing a true fraction: 11.999999999 still gives 11. The limit is
    // exponent 48, so 9e47 passes and 1e48 is refused.
    const row rows[] = {
        {real("259.0"), "259", 1},
        {real_of(small(259)), "259", 1},
        {real_of(small(12)), "12", 1},   // binary mantissa 1.1999..: still 12
        {real_of(small(-12)), "-12", 1},
        {real_of(small(1234567890)), "1234567890", 1},
        {real_of(small(-1234567890)), "-1234567890", 1},
        {real("2.5"), "2", 1},
        {real("-2.5"), "-3", 1},
        {real("-0.5"), "-1", 1},
        {real("0.5"), "0", 1},
        {real("0"), "0", 1},
        {real("11.999999999"), "11", 1},
        {real("-11.999999999"), "-12", 1},
        {real("1e48"), "1000000000000000000000000000000000000000000000000", 0},
        {real("9e47"), "900000000000000000000000000000000000000000000000", 1},
        {real("1e-60"), "0", 1},
        {real("-1e-60"), "-1", 1},
    };
    for (const row &r : rows) {
        // -1 is neither of the two expected results, so a value left unset would show up.
        int32_t ret = -1;
        const std::string text = to_int_text(r.value, &ret);
        if (r.ret == 0) { // exponent 49: too large
            EXPECT_EQ(ret, 0) << r.expected;
            // A refused conversion still sets the integer, to 0; the expected text of such a row
            // only labels a failure.
            EXPECT_EQ(text, "0");
        } else {
            EXPECT_EQ(ret, 1) << r.expected;
            EXPECT_EQ(text, r.expected) << img(r.value);
        }
    }
}

TEST(PrealToPint, RoundTripOfRandomIntegers)
{
    std::mt19937_64 rng(5);
    for (int i = 0; i < 2000; ++i) {
        // A random width of 0 to 126 bits spreads the values over all sizes, zero included, and
        // leaves room to negate them in an __int128.
        const int bits = int(rng() % 127);
        unsigned __int128 u = ((unsigned __int128)rng() << 64) | rng();
        if (bits < 128)
            u &= (((unsigned __int128)1) << bits) - 1;
        __int128 v = (__int128)u;
        if (rng() & 1)
            v = -v;
        const pint p = from_i128(v);
        pint back;
        ASSERT_EQ(preal_to_pint(back, real_of(p)), 1);
        ASSERT_EQ(pint_compare(back, p), 0) << image(p) << " came back as " << image(back);
    }
}

// Besides the order, the result tells how far apart the exponents are: 100 and 2 have exponents 3
// and 1, giving 2, and with both negative the sign turns round.
TEST(PrealCompare, OrderAndExponentDifference)
{
    EXPECT_GT(preal_compare(real("1.0"), real("-1.0")), 0);
    EXPECT_EQ(preal_compare(real("100"), real("2")), 2);
    EXPECT_EQ(preal_compare(real("-100"), real("-2")), -2);
    // Must stay strictly ascending, because the loops take the order of the indexes as the
    // expected answer.
    const preal ordered[] = {real("-1e10"), real("-2.5"), real("-2"), real("-0.001"), real("0"),
                             real("1e-30"), real("0.5"), real("1"), real("1.5"), real("15"), real("1e40")};
    const int n = int(std::size(ordered));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int c = preal_compare(ordered[i], ordered[j]);
            // Only the sign is compared, since the size of the result depends on the exponents.
            EXPECT_EQ(c < 0 ? -1 : c > 0 ? 1 : 0, i < j ? -1 : i > j ? 1 : 0) << i << " " << j;
        }
    pint t;
    preal_logical_not(t, preal_zero);
    EXPECT_EQ(image(t), "1");
    preal_logical_not(t, real("0.001"));
    EXPECT_EQ(image(t), "0");
}

TEST(PrealArithmetic, FourOperations)
{
    enum op { ADD, SUB, MUL, DIV };
    struct row { op o; const char *a, *b, *expected; };
    // Quotients are cut, not rounded, at the 19th digit: 2 / 3 ends in 6. In 1e30 + 1 the added 1
    // lies beyond the digits shown. Sums that cancel must give a plain 0.0 from either side.
    const row rows[] = {
        {ADD, "1.5", "2.25", "0.375E1"},
        {ADD, "0.1", "-0.1", "0.0"},
        {ADD, "-0.1", "0.1", "0.0"},
        {ADD, "-1.5", "-1.5", "-0.3E1"},
        {ADD, "1", "-3", "-0.2E1"},
        {ADD, "-3", "1", "-0.2E1"},
        {ADD, "0", "-7", "-0.7E1"},
        {ADD, "1e30", "1", "0.1E31"},
        {ADD, "9.5", "0.5", "0.1E2"},
        {SUB, "5", "0", "0.5E1"},
        {SUB, "5", "7", "-0.2E1"},
        {SUB, "-5", "-7", "0.2E1"},
        {MUL, "1.5", "2", "0.3E1"},
        {MUL, "-0.5", "4", "-0.2E1"},
        {MUL, "-0.5", "-0.5", "0.25"},
        {MUL, "0", "123", "0.0"},
        {MUL, "1e20", "1e-25", "0.1E-4"},
        {MUL, "3", "3", "0.9E1"},
        {DIV, "1", "2", "0.5"},
        {DIV, "6", "2", "0.3E1"},
        {DIV, "-1", "4", "-0.25"},
        {DIV, "1", "-8", "-0.125"},
        {DIV, "0", "3", "0.0"},
        {DIV, "1", "3", "0.3333333333333333333"},
        {DIV, "2", "3", "0.6666666666666666666"},
        {DIV, "1e10", "1e-10", "0.1E21"},
        {DIV, "9", "9", "0.1E1"},
    };
    for (const row &r : rows) {
        preal out;
        const preal a = real(r.a), b = real(r.b);
        const auto codes = reported([&] {
            switch (r.o) {
            case ADD: preal_add(out, a, b); break;
            case SUB: preal_sub(out, a, b); break;
            case MUL: preal_mul(out, a, b); break;
            case DIV: preal_divide(out, a, b); break;
            }
        });
        EXPECT_EQ(img(out), r.expected) << r.a << " op" << int(r.o) << " " << r.b;
        EXPECT_EQ(codes, none_reported);
    }
    preal zero_sum;
    preal_add(zero_sum, real("0.1"), real("-0.1"));
    EXPECT_EQ(zero_sum.negative, 0);
    EXPECT_EQ(zero_sum.exponent, 0);
    // The sum may be written over an operand.
    preal acc = real("1");
    preal_add(acc, acc, acc);
    EXPECT_EQ(img(acc), "0.2E1");
}

TEST(PrealArithmetic, DivisionByZeroLeavesTheResult)
{
    // A known value put in beforehand shows that a refused division does not touch its result.
    preal out = real("42");
    const auto codes = reported([&] { preal_divide(out, real("1"), preal_zero); });
    EXPECT_EQ(codes, std::vector<std::string>{"E-DIVBYZERO"});
    EXPECT_EQ(img(out), "0.42E2");
}

// Quotients are kept by their operands: the same division again, one whose
// operands differ only in sign or exponent, and a quotient written over its
// dividend all give their own value.
TEST(PrealArithmetic, RepeatedDivisionsKeepTheirOwnQuotients)
{
    const struct {
        const char *a, *b, *expected;
    } rows[] = {
        {"1", "3", "0.3333333333333333333"}, {"1", "3", "0.3333333333333333333"},
        {"-1", "3", "-0.3333333333333333333"}, {"10", "3", "0.3333333333333333333E1"},
        {"1", "30", "0.3333333333333333333E-1"}, {"1", "3", "0.3333333333333333333"},
    };
    for (const auto &r : rows) {
        preal out;
        preal_divide(out, real(r.a), real(r.b));
        EXPECT_EQ(img(out), r.expected) << r.a << " / " << r.b;
    }
    // The same 6 / 2 is done twice, each time over its dividend. If the quotient were kept under
    // the overwritten operand, 3 instead of 6, the later division could pick up a wrong match.
    preal x = real("6");
    preal_divide(x, x, real("2"));
    EXPECT_EQ(img(x), "0.3E1");
    preal y = real("6");
    preal_divide(y, y, real("2"));
    EXPECT_EQ(img(y), "0.3E1");
    // Many different dividends, each checked by multiplying back: 7 / 4 is 1.75, and times 4 it
    // must read 7 again. Division by 4 ends after two decimals, so no cut digits blur the check.
    for (int i = 0; i < 600; ++i) {
        preal out;
        preal_divide(out, real(std::to_string(i + 1).c_str()), real("4"));
        preal back;
        preal_mul(back, out, real("4"));
        ASSERT_EQ(img(back), img(real(std::to_string(i + 1).c_str()))) << i + 1;
    }
}

TEST(PrealArithmetic, AlignAndShiftExponent)
{
    // Aligning brings both to the larger exponent, here that of 250, and leaves the smaller number
    // unnormalised until preal_normalize is called.
    preal a = real("1.5"), b = real("250");
    preal_align(a, b);
    EXPECT_EQ(a.exponent, 3);
    EXPECT_EQ(b.exponent, 3);
    EXPECT_EQ(a.mantissa.bytes[0], 0); // 0.0015 x 10^3 has no integer digit
    preal_normalize(a);
    EXPECT_EQ(img(a), "0.15E1");
    // Zero ignores the shift, which keeps its exponent at 0.
    preal z = preal_zero;
    preal_shift_exponent(z, 5);
    EXPECT_EQ(z.exponent, 0);
    preal c = real("2");
    preal_shift_exponent(c, -3);
    EXPECT_EQ(img(c), "0.2E-2");
}

TEST(PrealPower, PowersAndInversePowers)
{
    preal out;
    preal_power(out, real("2"), 10);
    EXPECT_EQ(img(out), "0.1024E4");
    preal_power(out, real("2"), 0);
    EXPECT_EQ(img(out), "0.1E1");
    // preal_power does not invert: a count below zero gives 1, just as 0 does.
    preal_power(out, real("2"), -4);
    EXPECT_EQ(img(out), "0.1E1");
    preal_power(out, real("-1.5"), 3);
    EXPECT_EQ(img(out), "-0.3375E1");
    preal_power(out, real("1"), 2000000000); // quick for any count
    EXPECT_EQ(img(out), "0.1E1");
    preal_power(out, real("10"), 100000);
    EXPECT_EQ(img(out), "0.1E100001");

    // This one serves negative powers only, and a positive count gives 0; preal_power_pint below
    // takes both signs.
    preal_power_negative(out, real("10"), small(-3));
    EXPECT_EQ(img(out), "0.1E-2");
    preal_power_negative(out, real("10"), small(3));
    EXPECT_EQ(img(out), "0.0");
    preal_power_pint(out, real("4"), small(-1));
    EXPECT_EQ(img(out), "0.25");
    preal_power_pint(out, real("4"), small(2));
    EXPECT_EQ(img(out), "0.16E2");

    pint_inverse_power(out, small(2), small(-3));
    EXPECT_EQ(img(out), "0.125");
    pint_inverse_power(out, small(10), small(-60)); // 10^60 is beyond the integers
    EXPECT_EQ(img(out), "0.1E-59");
    // As with preal_power_negative, a power that is not negative gives 0.
    pint_inverse_power(out, small(10), small(2));
    EXPECT_EQ(img(out), "0.0");
    const auto codes = reported([&] { pint_inverse_power(out, small(0), small(-2)); });
    EXPECT_EQ(codes, std::vector<std::string>{"E-DIVBYZERO"});
}

TEST(PrealReaders, TextForms)
{
    struct row { bool c_form; const char *text; const char *expected; };
    // The C form ends at an underscore and accepts an f or L suffix; the other form skips
    // underscores, and blanks inside the exponent, so "1.5e 1 2" is 1.5e12. Numbers too long for
    // an integer are still read.
    const row rows[] = {
        {true, "1.5e+2f", "0.15E3"},
        {true, "1.5E-2L", "0.15E-1"},
        {true, "1.5e", "0.15E1"},     // no digit: the exponent is left alone
        {true, "1.5e+", "0.15E1"},
        {true, "3.", "0.3E1"},
        {true, ".25", "0.25"},
        {true, "0.0", "0.0"},
        {true, "12_3", "0.12E2"},     // reading ends at the first other character
        {true, "1e400", "0.1E401"},
        {false, "1_000.5", "0.10005E4"},
        {false, "-2.5", "0.25E1"},    // the reader takes no sign
        {false, "1.5e2", "0.15E3"},
        {false, "1.5e-2", "0.15E-1"},
        {false, "1.5e 1 2", "0.15E13"},
        {false, "0e5", "0.0"},
        {false, "", "0.0"},
        {false, "1000000000000000000000000000000000000000000000000000000000000.0", "0.1E61"},
        {false, "123456789012345678901234567890123456789012345678901234567890", "0.1234567890123456789E60"},
    };
    for (const row &r : rows) {
        preal out;
        const auto codes = reported([&] { r.c_form ? preal_from_c_text(out, r.text) : preal_from_text(out, r.text); });
        EXPECT_EQ(img(out), r.expected) << r.text;
        EXPECT_EQ(codes, none_reported) << r.text;
    }
    // Comparing with a computed sum checks the whole mantissa, not just the 19 digits of an image.
    preal v;
    preal_from_text(v, "1_000.5");
    preal expected;
    preal_add(expected, real("1000"), real("0.5"));
    EXPECT_EQ(preal_compare(v, expected), 0);
}

TEST(PrealFixed, FromDecimalDigits)
{
    struct row { const char *value; int32_t decimals; const char *expected; };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A carry may add a digit:
    // 9.9996 with three decimals becomes 10.000. Negative decimals mean six, and 1e40 falls back
    // to the exponent image.
    const row rows[] = {
        {"0.1", 10, "0.1000000000"},
        {"123456789.123", 3, "123456789.123"},   // beyond single precision
        {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},
        {"0.125", 2, "0.13"},
        {"9.9996", 3, "10.000"},
        {"0.96", 1, "1.0"},
        {"0.0006", 3, "0.001"},
        {"0.0004", 3, "0.000"},
        {"0.00004", 3, "0.000"},
        {"0.0123", 3, "0.012"},
        {"0", 3, "0.000"},
        {"0", 0, "0"},
        {"12", 0, "12"},
        {"12", 2, "12.00"},
        {"-0.75", 1, "-0.8"},
        {"1.5", -1, "1.500000"},
        {"1e38", 0, "100000000000000000000000000000000000000"},
        {"1e40", 2, "0.1E41"},
    };
    for (const row &r : rows)
        EXPECT_EQ(fixed(real(r.value), r.decimals), r.expected) << r.value << " / " << r.decimals;
    preal third;
    preal_divide(third, real("1"), real("3"));
    EXPECT_EQ(fixed(third, 5), "0.33333");
    EXPECT_EQ(fixed(real_of(small(12)), 3), "12.000");
    // The decimals are capped at 100, so the text is "1." and 100 digits, 102 characters.
    const std::string many = fixed(real("1"), 1000);
    EXPECT_EQ(many.size(), size_t(2 + 100));
}

TEST(PrealExponent, LeavingTheInt32RangeIsAnOverflow)
{
    preal out;
    // An exponent out of range is reported and held at the nearest limit, INT32_MAX here and
    // INT32_MIN for the tiny value below.
    auto codes = reported([&] { preal_from_c_text(out, "1e99999999999"); });
    EXPECT_EQ(codes, overflow_reported);
    EXPECT_EQ(out.exponent, INT32_MAX);
    codes = reported([&] { preal_from_c_text(out, "1e-99999999999"); });
    EXPECT_EQ(codes, overflow_reported);
    EXPECT_EQ(img(out), "0.1E-2147483648");
    // Even at the lowest exponent the value is an ordinary small positive number: it rounds down
    // to 0 and the conversion succeeds.
    int32_t ret = -1;
    EXPECT_EQ(to_int_text(out, &ret), "0");
    EXPECT_EQ(ret, 1);
    // Each factor fits in the int32 range, but their exponents add up to about 4000000000, which
    // does not.
    preal big = real("1e2000000000");
    codes = reported([&] { preal_mul(out, big, big); });
    EXPECT_EQ(codes, overflow_reported);
    EXPECT_EQ(out.exponent, INT32_MAX);
    EXPECT_GT(preal_compare(big, real("-1e2000000000")), 0);
    // The exponents are 2000000001 and -1999999999; their difference, 4000000000, must stop at
    // INT32_MAX, since wrapping round would turn it negative and reverse the order.
    EXPECT_EQ(preal_compare(real("1e2000000000"), real("1e-2000000000")), INT32_MAX);
}
