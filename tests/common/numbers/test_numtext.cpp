// Numeric text forms: integers in radix 16, 10 and 2, base 36, scientific
// reals, the "#" format suffix and the word readers.
#include "capture.h"
#include "numtext.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

// The longest text in these tests is INT32_MIN in radix 2: 32 digits, the B and the terminator, 34
// bytes that INT_TEXT_SIZE must hold.
std::string int_text(int32_t v, value_format f)
{
    char buf[INT_TEXT_SIZE];
    int_to_text(v, f, buf);
    return buf;
}

std::string sci(double v)
{
    // real_to_sci_text takes the buffer first, whereas int_to_text takes it last.
    char buf[REAL_SCI_TEXT_SIZE];
    real_to_sci_text(buf, v);
    return buf;
}

} // namespace

// Radix 16 puts a 0 in front when the first digit is a letter, so 255 gives 0FFH but 16 gives 10H.
// Negative radix 2 values take the fewest whole bytes that hold them: -128 fits 8 bits, -129 needs
// 16 and gives FF7F in binary. Positive ones are not padded.
TEST(IntToText, RadixSignAndTwosComplement)
{
    struct row { int32_t value; value_format format; const char *expected; };
    const row rows[] = {
        {255, 0, "0FFH"},
        {-1, 0, "0FFFFFFFFH"},
        {-256, 0, "0FFFFFF00H"},
        {INT32_MIN, 0, "80000000H"},         // 8 digits for every negative value
        {-268435456, 0, "0F0000000H"},
        {-2147483647, 0, "80000001H"},
        {0x7FFFFFFF, 0, "7FFFFFFFH"},
        {16, 0, "10H"},
        {0, 0, "0H"},
        {5, 2, "101B"},
        {-1, 2, "11111111B"},
        {-128, 2, "10000000B"},
        {-129, 2, "1111111101111111B"},
        {-256, 2, "1111111100000000B"},
        {INT32_MIN, 2, "10000000000000000000000000000000B"},
        {0, 2, "0B"},
        {-12, 1, "-12"},
        {0, 1, "0"},
        {INT32_MIN, 1, "-2147483648"},
        {INT32_MAX, 6, "2147483647"},
        {-7, 6, "-7"},
    };
    for (const row &r : rows)
        EXPECT_EQ(int_text(r.value, r.format), r.expected) << r.value << " format " << r.format;
}

// Zero has no digits and gives an empty text. UINT32_MAX needs seven digits, so the buffer must
// hold at least eight bytes.
TEST(Base36, Digits)
{
    struct row { uint32_t value; const char *expected; };
    const row rows[] = {{35, "Z"}, {36, "10"}, {0, ""}, {10, "A"}, {UINT32_MAX, "1Z141Z3"}};
    for (const row &r : rows) {
        char buf[BASE36_TEXT_SIZE];
        uint_to_base36(r.value, buf);
        EXPECT_EQ(std::string(buf), r.expected) << r.value;
    }
}

// A short expansion is closed with an extra 0, so 5 gives 5.0 and 1.25 gives 1.250; a long one is
// cut after 21 decimals. Zero is special: its exponent has no sign.
TEST(RealToSciText, Forms)
{
    struct row { double value; const char *expected; };
    const row rows[] = {
        {0.0, "0.0E0"},
        {5.0, "5.0E+0"},
        {1.25, "1.250E+0"},
        {-0.5, "-5.0E-1"},
        {1000.0, "1.0E+3"},
        {0.03125, "3.1250E-2"},
        {-12.5, "-1.250E+1"},
        {0.1, "1.000000000000000055511E-1"},         // from the exact expansion
        {1.7976931348623157e308, "1.797693134862315708145E+308"},
        {0.99999999999999988898, "9.999999999999998889777E-1"},
        {4.9e-324, "4.940656458412465441766E-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const row &r : rows)
        EXPECT_EQ(sci(r.value), r.expected) << r.value;
    // Values whose binary form has a long expansion still give one digit
    // before the point and at most 21 after it.
    for (double v : {0.1, 1.0 / 3.0, 9.999999999999999e22, 1e-300, 1.7976931348623157e308, 4.9e-324}) {
        const std::string t = sci(v);
        // Must be an ASSERT, since the next check reads t[0] and t[1].
        ASSERT_GE(t.size(), 6u) << v;
        EXPECT_TRUE(t[0] >= '1' && t[0] <= '9' && t[1] == '.') << t;
        const size_t e = t.find('E');
        // Stops the test when there is no E; otherwise e - 2 below would be a huge number. With
        // the point at index 1, e - 2 is the number of decimals.
        ASSERT_NE(e, std::string::npos) << t;
        EXPECT_LE(e - 2, 21u) << t;
        // Compares the ratio, because no absolute tolerance could suit both 1e-300 and 1.8e308.
        EXPECT_NEAR(strtod(t.c_str(), nullptr) / v, 1.0, 1e-12) << t;
    }
}

// Without a suffix the result is format 6, size 0. Sizes come back negative for H, D, B, E and F
// and positive for U: H16 gives -16, U8 gives 8. H and U sizes must be multiples of 8, while F7
// and E10 pass. After a bad size the format of the letter is kept; an unknown base gives 6 again.
// Radix numbers must be exactly 16 or 2.
TEST(ParseFormatSuffix, CodesSizesAndReports)
{
    struct row { const char *text; int32_t result; value_format format; int32_t size; const char *report; };
    const row rows[] = {
        {"x", 1, 6, 0, nullptr},
        {"x#", 0, 6, 0, nullptr},
        {"x#H16", 1, 0, -16, nullptr},
        {"x#h", 1, 0, 0, nullptr},
        {"x#U8", 1, 3, 8, nullptr},
        {"x#u", 1, 3, 0, nullptr},
        {"x#E", 1, 5, -48, nullptr},
        {"x#e10", 1, 5, -10, nullptr},
        {"x#F3", 1, 4, -3, nullptr},
        {"x#F", 1, 4, -6, nullptr},
        {"x#D32", 1, 1, -32, nullptr},
        {"x#b8", 1, 2, -8, nullptr},
        {"x#16", 1, 0, 0, nullptr},
        {"x#2", 1, 2, 0, nullptr},
        {"x# H16  ", 1, 0, -16, nullptr},       // the suffix is trimmed
        {"x#H12", 0, 0, 0, "E-TAILLEDIV"},
        {"x#U7", 0, 3, 0, "E-TAILLEDIV"},
        {"x#F7", 1, 4, -7, nullptr},             // real sizes are digits
        {"x#h 16", 0, 0, 0, "E-TAILLEERR"},
        {"x#H16x", 0, 0, 0, "E-TAILLEERR"},
        {"x#H99999999999", 0, 0, 0, "E-TAILLEERR"},
        {"x#Q", 0, 6, 0, "E-BASEINCON"},
        {"x#17", 0, 6, 0, "E-BASEINCON"},
        {"x#1", 0, 6, 0, "E-BASEINCON"},
        {"x#161", 0, 6, 0, "E-BASEINCON"},
        {"x#28", 0, 6, 0, "E-BASEINCON"},
    };
    for (const row &r : rows) {
        // -99 is expected in no row, so an output left unwritten makes the row fail.
        value_format format = -99;
        int32_t size = -99, result = -99;
        const auto codes = reported([&] { result = parse_format_suffix(r.text, format, size); });
        EXPECT_EQ(result, r.result) << r.text;
        EXPECT_EQ(format, r.format) << r.text;
        EXPECT_EQ(size, r.size) << r.text;
        EXPECT_EQ(codes, r.report ? std::vector<std::string>{r.report} : none_reported) << r.text;
    }
}

TEST(ParseFormatSuffix, ReportCarriesTheSuffix)
{
    // The text has to be registered, since an unregistered code prints its prefix alone. The
    // registration lasts for the rest of the process, but reported() reads just the letter and
    // code, so other tests do not notice it.
    msg_register(QStringLiteral("TAILLEDIV"), QStringLiteral("%1The integer size %2 is not a multiple of 8"));
    temp_dir dir;
    const std::string path = dir.file("listing.txt");
    open_listing(path.c_str(), 0);
    value_format f;
    int32_t size;
    parse_format_suffix("v#H12", f, size);
    close_listing();
    // Prefix and text are looked up separately because the location filled into %1 stands between
    // them.
    EXPECT_NE(read_file(path).find("Veldra-E-TAILLEDIV,  "), std::string::npos);
    EXPECT_NE(read_file(path).find("The integer size #H12 is not a multiple of 8"), std::string::npos) << read_file(path);
}

// Leading blanks and tabs are skipped. A word is hexadecimal when its digits run up to an h: 1Fh
// is 31, but 12ab is 12. Values wrap at 32 bits, so 4294967297 gives 1.
TEST(WordReaders, UnsignedAndReal)
{
    struct urow { const char *text; uint32_t expected; };
    const urow urows[] = {
        {"  1Fh rest", 31}, {"12ab", 12}, {"42", 42}, {"\t7 8", 7}, {"0ffffffffH", 0xFFFFFFFFu},
        {"4294967297", 1}, {"1g0h", 1},
    };
    for (const urow &r : urows)
        EXPECT_EQ(uint_from_word(r.text), r.expected) << r.text;

    // Comma and point both start the decimals, and count returns how many were read: 0.125 gives
    // 3.
    struct rrow { const char *text; double expected; int32_t count; };
    const rrow rrows[] = {
        {"12,5", 12.5, 1}, {"12.5", 12.5, 1}, {"3", 3.0, 0}, {"  0.125 x", 0.125, 3},
        {"1.2.3", 12.3, 2}, {"1,5x9", 1.5, 1}, {"1Fh", 31.0, 0}, {"0.1", 0.1, 1},
        {"123456789.123456789", 123456789.123456789, 9},
    };
    for (const rrow &r : rrows) {
        int32_t count = -1;
        // The comparison is exact, so the reader must reach the very double the compiler makes of
        // the literal.
        EXPECT_EQ(real_from_word(r.text, count), r.expected) << r.text;
        EXPECT_EQ(count, r.count) << r.text;
    }
}

// A minus sign is no digit either, so "-5" ends the run like an empty word. uint_from_text returns
// 0 for words without a leading digit instead.
TEST(WordReadersDeathTest, WordWithoutLeadingDigitEndsTheRun)
{
    for (const char *text : {"x1", "", "   ", "-5"}) {
        // EXPECT_EXIT runs the block in a child process and searches its stderr; opening no file
        // with echo 1 sends the message there.
        EXPECT_EXIT(
            {
                open_listing(nullptr, 1);
                uint_from_word(text);
            },
            testing::ExitedWithCode(9), "Veldra-S-TRFSTRINT")
            << text;
        EXPECT_EXIT(
            {
                open_listing(nullptr, 1);
                int32_t count;
                real_from_word(text, count);
            },
            testing::ExitedWithCode(9), "Veldra-S-TRFSTRINT")
            << text;
    }
}
