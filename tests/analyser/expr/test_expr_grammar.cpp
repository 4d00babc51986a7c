// The expression scanner and grammar: literals and their warnings, folding,
// the constructs a test expression must not contain, lists, calls, casts,
// new expressions, ranges and syntax errors.
#include "expr_fixture.h"
#include "run_program.h"

#include "messages.h"

#include <gtest/gtest.h>

namespace {

struct constant_case {
    const char *text;
    // Decides which columns count. For EXPR_INT the value and the three number columns are
    // checked; for other kinds only the image is, and the numbers are filled with 0.
    int32_t kind;
    const char *value; // integer value, or the image for other kinds
    // The size in bits, negative when the type is signed, so -32 is a plain int and 32 an unsigned
    // one.
    int32_t width;
    uint32_t is_char;
    uint16_t long_count;
    // The expected codes in the form codes() gives them, empty when the row must pass in silence.
    const char *messages;
};

using grammar = expr_fixture;

// Each text is a constant, so the whole expression must come back as a single folded node whose
// type follows the rules of C for its operands.
TEST_F(grammar, LiteralsAndFoldedConstants)
{
    // The remainder takes the sign of the dividend: 7%-2 is 1 and -7%2 is -1. A mixed comparison
    // is unsigned, so -1 < 0U compares 4294967295 with 0 and is false. 1U-2 wraps to 4294967295,
    // and 1U << 32 folds to 0. Bases can be written as endings: 0FFh is 255 and 101b is 5. A
    // reported literal still has a value: '\q' keeps the code of q, 113, and L'ab' keeps its first
    // character, 97.
    const constant_case cases[] = {
        {"2*3+1", 0, "7", -32, 0, 0, ""},
        {"2 && 3", 0, "1", -32, 0, 0, ""},
        {"1 && 1", 0, "1", -32, 0, 0, ""},
        {"0 && 1", 0, "0", -32, 0, 0, ""},
        {"0 || 1", 0, "1", -32, 0, 0, ""},
        {"0 || 0", 0, "0", -32, 0, 0, ""},
        {"5 || 0", 0, "1", -32, 0, 0, ""},
        {"-7/2", 0, "-3", -32, 0, 0, ""},
        {"-7%2", 0, "-1", -32, 0, 0, ""},
        {"7/-2", 0, "-3", -32, 0, 0, ""},
        {"7%-2", 0, "1", -32, 0, 0, ""},
        {"-7/-2", 0, "3", -32, 0, 0, ""},
        {"(1)", 0, "1", -32, 0, 0, ""},
        {"0xFFFFFFFFU", 0, "4294967295", 32, 0, 0, ""},
        {"0xFFFFFFFF", 0, "-1", -32, 0, 0, ""},
        {"4294967295", 0, "4294967295", -32, 0, 0, ""},
        {"4294967296", 0, "4294967296", -32, 0, 0, "ENTOUTRAN"},
        {"0FFh", 0, "255", 32, 0, 0, ""},
        {"1Fh", 0, "31", 32, 0, 0, ""},
        {"101b", 0, "5", 32, 0, 0, ""},
        {"0b", 0, "0", 32, 0, 0, ""},
        {"017", 0, "15", -32, 0, 0, ""},
        {"0", 0, "0", -32, 0, 0, ""},
        {"'A'", 0, "65", 8, 1, 0, ""},
        {"'\\E'", 0, "27", 8, 1, 0, ""},
        {"'\\q'", 0, "113", 8, 1, 0, "SEQUEINCO"},
        {"'\\x'", 0, "0", 8, 1, 0, "NOHEXDIGI"},
        {"'\\xff'", 0, "255", 8, 1, 0, ""},
        {"'\\x41'", 0, "65", 8, 1, 0, ""},
        {"'\\101'", 0, "65", 8, 1, 0, ""},
        {"'\\n'", 0, "10", 8, 1, 0, ""},
        {"'\\\\'", 0, "92", 8, 1, 0, ""},
        {"'\\''", 0, "39", 8, 1, 0, ""},
        {"L'a'", 0, "97", -32, 0, 0, ""},
        {"L'ab'", 0, "97", -32, 0, 0, "TOLOCSTCA"},
        {"L''", 0, "0", -32, 0, 0, "CSTCARVID"},
        {"'A", 0, "65", 8, 1, 0, "INVCSTCAR"},
        {"1L", 0, "1", -32, 0, 1, ""},
        {"1LL", 0, "1", -64, 0, 2, ""},
        {"1ULL", 0, "1", 64, 0, 2, ""},
        {"1llu", 0, "1", 64, 0, 2, ""},
        {"5UL", 0, "5", 32, 0, 1, ""},
        {"-5U", 0, "4294967291", 32, 0, 0, ""},
        {"~0U", 0, "4294967295", 32, 0, 0, ""},
        {"~0", 0, "-1", -32, 0, 0, ""},
        {"'a'+1", 0, "98", -32, 0, 0, ""},
        {"-'a'", 0, "-97", -32, 0, 0, ""},
        {"1U-2", 0, "4294967295", 32, 0, 0, ""},
        {"1L+1LL", 0, "2", -64, 0, 2, ""},
        {"-1 < 0U", 0, "0", -32, 0, 0, ""},
        {"-1 < 0", 0, "1", -32, 0, 0, ""},
        {"3 > 2", 0, "1", -32, 0, 0, ""},
        {"3 <= 2", 0, "0", -32, 0, 0, ""},
        {"3 >= 3", 0, "1", -32, 0, 0, ""},
        {"3 == 3", 0, "1", -32, 0, 0, ""},
        {"3 != 3", 0, "0", -32, 0, 0, ""},
        {"1.5 < 2", 0, "1", -32, 0, 0, ""},
        {"1 << 4", 0, "16", -32, 0, 0, ""},
        {"-16 >> 2", 0, "-4", -32, 0, 0, ""},
        {"1U << 32", 0, "0", 32, 0, 0, ""},
        {"12 & 10", 0, "8", -32, 0, 0, ""},
        {"12 | 3", 0, "15", -32, 0, 0, ""},
        {"12 ^ 10", 0, "6", -32, 0, 0, ""},
        {"!0", 0, "1", -32, 0, 0, ""},
        {"!5", 0, "0", -32, 0, 0, ""},
        {"!0.0", 0, "1", -32, 0, 0, ""},
        {"+4", 0, "4", -32, 0, 0, ""},
        {"1 ? 4 : 5", 0, "4", -32, 0, 0, ""},
        {"0 ? 4 : 5", 0, "5", -32, 0, 0, ""},
        {"sizeof(char)", 0, "1", -32, 0, 0, ""},
        {"sizeof(int)", 0, "4", -32, 0, 0, ""},
        {"sizeof(long long)", 0, "8", -32, 0, 0, ""},
        {"sizeof(unsigned short)", 0, "2", -32, 0, 0, ""},
        {"sizeof 1", 0, "4", -32, 0, 0, ""},
        {"true", 2, "true", 0, 0, 0, ""},
        {"false", 2, "false", 0, 0, 0, ""},
    };
    for (const constant_case &c : cases) {
        // The messages add up until they are cleared, so without this a row would also see those
        // of the rows before it.
        reported().clear();
        tree_owner tree(analyse(c.text));
        // The checks below read through the node, so a missing tree must end the test here.
        ASSERT_NE(tree.node, nullptr) << c.text;
        EXPECT_EQ(tree->kind, c.kind) << c.text;
        EXPECT_EQ(codes(), c.messages) << c.text;
        // Width, character mark and count of longs are compared for integers only. The rows for
        // true and false have a kind of their own and are checked by their image.
        if (c.kind == EXPR_INT) {
            EXPECT_EQ(value_of(tree.node), c.value) << c.text;
            EXPECT_EQ(tree->width, c.width) << c.text;
            EXPECT_EQ(tree->is_char, c.is_char) << c.text;
            EXPECT_EQ(tree->long_count, c.long_count) << c.text;
        } else {
            EXPECT_EQ(image_of(tree.node), c.value) << c.text;
        }
    }
}

TEST_F(grammar, TheIntSizeOfThePragmaSetsLiteralWidths)
{
    // Widths are read from this table during the analysis, so setting it before the calls is
    // enough to change the types of the literals.
    CPP_type_sizes.int_bits = 16;
    CPP_type_sizes.long_bits = 32;
    // 65535 needs 16 bits and passes without a message, though the width is that of a signed int.
    // 65536 needs 17 and is reported.
    tree_owner big(analyse("65535"));
    EXPECT_EQ(big->width, -16);
    EXPECT_EQ(codes(), "");
    tree_owner over(analyse("65536"));
    EXPECT_EQ(codes(), "ENTOUTRAN");
    reported().clear();
    // A hexadecimal literal that fills all 16 bits is read as a bit pattern, and so is -1, as
    // 0xFFFFFFFF is with 32 bits.
    tree_owner hex(analyse("0xFFFF"));
    EXPECT_EQ(value_of(hex.node), "-1");
    // The suffix selects the long, which has 32 bits here, so the value that was too large for an
    // int now passes.
    tree_owner l(analyse("65536L"));
    EXPECT_EQ(l->width, -32);
    EXPECT_EQ(codes(), "");
}

// With the literal lists an integer literal takes the first type of its
// list that holds its value (int 32 and long 32 bits, long long 64): the
// value is kept whole, and ENTOUTRAN stays for a literal that no type holds.
// Without them, the type its suffixes select (the rows above).
TEST_F(grammar, LiteralListsTypeEachLiteralByItsValue)
{
    struct listed_case {
        const char *text;
        const char *value;
        int32_t width;
        // Counts the suffixes as written, not the type chosen: 4294967296L has one although its
        // type is long long.
        uint16_t long_count;
        const char *type_name; // the name of the literal's type
        const char *messages;
    };
    // A decimal literal without a suffix tries only signed types, so 2147483648 goes from int
    // straight to long long. Hexadecimal and octal ones try the unsigned type of each size as
    // well, and 0xFFFFFFFF stops at unsigned int. The suffix U leaves only unsigned types.
    // 9223372036854775808 is 2 to the power 63, one more than long long holds, and
    // 0x10000000000000000 needs 65 bits; both are reported.
    const listed_case cases[] = {
        {"2147483647", "2147483647", -32, 0, "int", ""},
        {"2147483648", "2147483648", -64, 0, "long long", ""},
        {"4294967296", "4294967296", -64, 0, "long long", ""},
        {"9223372036854775807", "9223372036854775807", -64, 0, "long long", ""},
        // no type of the list holds it: the type its suffixes select
        {"9223372036854775808", "9223372036854775808", -32, 0, "int", "ENTOUTRAN"},
        {"0x7FFFFFFF", "2147483647", -32, 0, "int", ""},
        {"0xFFFFFFFF", "4294967295", 32, 0, "unsigned int", ""},
        {"0x100000000", "4294967296", -64, 0, "long long", ""},
        {"0xFFFFFFFFFFFFFFFF", "18446744073709551615", 64, 0, "unsigned long long", ""},
        {"0x10000000000000000", "0", -32, 0, "int", "ENTOUTRAN"},
        {"037777777777", "4294967295", 32, 0, "unsigned int", ""},
        {"4294967295U", "4294967295", 32, 0, "unsigned int", ""},
        {"4294967296U", "4294967296", 64, 0, "unsigned long long", ""},
        {"4294967296L", "4294967296", -64, 1, "long long", ""},
        {"2147483648L", "2147483648", -64, 1, "long long", ""},
        {"2147483647L", "2147483647", -32, 1, "long", ""},
        {"1L", "1", -32, 1, "long", ""},
        {"1LL", "1", -64, 2, "long long", ""},
        {"18446744073709551615ULL", "18446744073709551615", 64, 2, "unsigned long long", ""},
    };
    // A switch for the whole program, not for one analysis. It is put back to 0 further down,
    // where the last literal is read the old way.
    exp_literal_lists = 1;
    for (const listed_case &c : cases) {
        reported().clear();
        tree_owner tree(analyse(c.text));
        ASSERT_NE(tree.node, nullptr) << c.text;
        ASSERT_EQ(tree->kind, EXPR_INT) << c.text;
        EXPECT_EQ(codes(), c.messages) << c.text;
        EXPECT_EQ(value_of(tree.node), c.value) << c.text;
        EXPECT_EQ(tree->width, c.width) << c.text;
        EXPECT_EQ(tree->long_count, c.long_count) << c.text;
        // Typing the tree reports through the same list as the analysis, so the codes already
        // checked are dropped first.
        reported().clear();
        const type_node *type = CPP_exp_type(tree.node, "t.pts", 7, nullptr, record_message);
        // A missing type becomes a null base, which the assertion below reports with the text of
        // the row instead of the test crashing.
        const base_payload *base = type ? CPP_base_of(type) : nullptr;
        ASSERT_NE(base, nullptr) << c.text;
        EXPECT_STREQ(base->name ? base->name : "", c.type_name) << c.text;
    }
    // the image the driver writes holds the value and the written suffixes
    tree_owner hex(analyse("0x100000000"));
    EXPECT_EQ(image_of(hex.node), "4294967296");
    tree_owner suffixed(analyse("4294967296L"));
    EXPECT_EQ(image_of(suffixed.node), "4294967296L");
    // With the lists off the same literal is cut to 32 bits. The one bit it has lies above them,
    // so the value left is 0.
    exp_literal_lists = 0;
    reported().clear();
    tree_owner cut(analyse("0x100000000"));
    EXPECT_EQ(codes(), "ENTOUTRAN");
    EXPECT_EQ(value_of(cut.node), "0");
}

// Checks that folding keeps the real value exactly and gives the result the suffix that matches
// its type.
TEST_F(grammar, FloatingConstantsAndTheirSuffixes)
{
    struct float_case {
        const char *text;
        const char *value;
        // 0 stands for a double, 'f' and 'L' for the two suffixed types.
        uint32_t suffix;
    };
    // The wider type decides the suffix: f with L gives L, f with a double gives none, and only f
    // with f stays f. An integer operand becomes real, so 1/2.0 is 0.5 and not 0.
    const float_case cases[] = {
        {"1.5*2", "3", 0},     {"1.5f*2.0L", "3", 'L'}, {"1.5f", "1.5", 'f'}, {"2.5L", "2.5", 'L'},
        {".5", "0.5", 0},      {"1e3", "1000", 0},      {"1.5-0.5f", "1", 0}, {"-2.5", "-2.5", 0},
        {"1/2.0", "0.5", 0},   {"2.0f*1.0f", "2", 'f'}, {"1.5f+1.0", "2.5", 0},
    };
    for (const float_case &c : cases) {
        tree_owner tree(analyse(c.text));
        ASSERT_EQ(tree->kind, EXPR_FLOAT) << c.text;
        preal expected;
        preal_from_c_text(expected, c.value);
        // For a negative value the digits after the sign are read and the sign is set last, so
        // "-2.5" becomes 2.5 marked as negative.
        if (c.value[0] == '-')
            expected.negative = 1, preal_from_c_text(expected, c.value + 1), expected.negative = 1;
        // The numbers are compared and not their texts, because the image writes a value in a form
        // of its own, with an exponent.
        EXPECT_EQ(preal_compare(tree->real, expected), 0) << c.text << " gives " << image_of(tree.node);
        EXPECT_EQ(tree->suffix, c.suffix) << c.text;
    }
}

TEST_F(grammar, StringsAndCharacterStrings)
{
    // More than one character between single quotes makes a string, where a single one makes an
    // integer.
    tree_owner ab(analyse("'ab'"));
    ASSERT_EQ(ab->kind, EXPR_STRING);
    EXPECT_STREQ(ab->name, "ab");
    EXPECT_EQ(ab->wide, 0u);
    // Empty quotes give the empty string without a message; only the wide form L'' is reported, in
    // the table of constants.
    tree_owner none(analyse("''"));
    ASSERT_EQ(none->kind, EXPR_STRING);
    EXPECT_EQ(image_of(none.node), "\"\"");
    // Neighbouring literals become one string, as in C, leaving a single node.
    tree_owner joined(analyse("\"ab\" \"cd\""));
    ASSERT_EQ(joined->kind, EXPR_STRING);
    EXPECT_STREQ(joined->name, "abcd");
    // The prefix is kept as a mark on the node and not in its text. The image puts it back and
    // writes the tab as an escape again.
    tree_owner wide(analyse("L\"x\\ty\""));
    ASSERT_EQ(wide->kind, EXPR_STRING);
    EXPECT_EQ(wide->wide, 1u);
    EXPECT_EQ(image_of(wide.node), "L\"x\\ty\"");
    // Bytes that cannot be printed are written as three octal digits, so 255 is \377 and 1 is
    // \001. The fixed length keeps a digit that follows from being read as part of the escape.
    tree_owner high(analyse("\"\\xff\\001\""));
    EXPECT_EQ(image_of(high.node), "\"\\377\\001\"");
    // Only NUL ends the text: byte 255 inside a literal is a character.
    tree_owner raw(analyse("\"a\xff" "b\""));
    // The literal is written in two pieces because a b right after \xff would count as another
    // hexadecimal digit. The byte must come out between a and b.
    EXPECT_EQ(image_of(raw.node), "\"a\\377b\"");
    EXPECT_EQ(codes(), "");
}

// An expression with the kind of its top node and the text written back from the tree. Several of
// the tests below share this form.
struct shape_case {
    const char *text;
    int32_t kind;
    // Written from the tree and not copied from the input, so it shows the grouping the parser
    // chose. It is empty when the expression was refused.
    const char *image;
    const char *messages;
};

// The names here are mostly undeclared, because the grammar alone is tested: what is no type is
// taken as a name and is not reported.
TEST_F(grammar, ExpressionsKeepTheirShape)
{
    // The rows that use T as a type, such as (T)x and new T(1, 2), need it in the table. As a
    // typedef of int it leaves T(1) a call; a class would make it a construction.
    declare(&table, REGION_ORDINARY, "T", tdef("T", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
    // Doubled parentheses shrink to one pair, and those around a call vanish. The named casts
    // become ordinary ones and keep the parentheses of their operand. Assignments, increments and
    // the comma in parentheses have codes of their own and give EXPR_EMPTY, while a general syntax
    // error mostly gives EXPR_OMITTED. After an error inside parentheses the parse goes on: (1 +)
    // + 2 is still a sum, with nothing on its left.
    const shape_case cases[] = {
        {"(a)", EXPR_PAREN, "(a)", ""},
        {"(a+b)", EXPR_PAREN, "(a+b)", ""},
        {"((a))", EXPR_PAREN, "(a)", ""},
        {"a+b*c", EXPR_BINARY, "a+b*c", ""},
        {"(a+b)*c", EXPR_BINARY, "(a+b)*c", ""},
        {"a-1-2", EXPR_BINARY, "a-1-2", ""},
        {"f(a, b)", EXPR_CALL, "f(a,b)", ""},
        {"f()", EXPR_CALL, "f()", ""},
        {"(f(1))", EXPR_CALL, "f(1)", ""},
        {"a[i]", EXPR_SUBSCRIPT, "a[i]", ""},
        {"a[1..3]", EXPR_SLICE, "a[1..3]", ""},
        {"x.a", EXPR_MEMBER, "x.a", ""},
        {"p->a", EXPR_MEMBER, "p->a", ""},
        {"&x", EXPR_ADDRESS, "&x", ""},
        {"*p", EXPR_INDIRECT, "*p", ""},
        {"-x", EXPR_UNARY, "-x", ""},
        {"~x", EXPR_UNARY, "~x", ""},
        {"!x", EXPR_UNARY, "!x", ""},
        {"sizeof x", EXPR_UNARY, "sizeof(x)", ""},
        {"c ? a : b", EXPR_CONDITIONAL, "(c?a:b)", ""},
        {"::g", EXPR_GLOBAL, "::g", ""},
        {"T::m", EXPR_QUALIFIED, "T::m", ""},
        {"this", EXPR_THIS, "this", ""},
        {"o.*m", EXPR_MEMBER_PTR, "o.*m", ""},
        {"p->*m", EXPR_MEMBER_PTR, "p->*m", ""},
        {"(unsigned char)c", EXPR_CAST, "(unsigned char)c", ""},
        {"(const char *)p", EXPR_CAST, "(const char *)p", ""},
        {"(T)x", EXPR_CAST, "(T)x", ""},
        {"int(x)", EXPR_CAST, "(int)x", ""},
        {"static_cast<unsigned char>(c)", EXPR_CAST, "(unsigned char)(c)", ""},
        {"const_cast<const char *>(p)", EXPR_CAST, "(const char *)(p)", ""},
        {"reinterpret_cast<T>(x)", EXPR_CAST, "(T)(x)", ""},
        {"dynamic_cast<T *>(p)", EXPR_CAST, "(T *)(p)", ""},
        {"static_cast<int>(a + b) * 2", EXPR_BINARY, "(int)(a+b)*2", ""},
        {"static_cast<int>()", EXPR_OMITTED, "", "EXPERRONE"},
        {"static_cast<int> x", EXPR_OMITTED, "", "EXPERRONE"},
        {"static_cast(x)", EXPR_OMITTED, "", "EXPERRONE"},
        {"T(1)", EXPR_CALL, "T(1)", ""},
        {"new int[n][m]", EXPR_NEW, "new  (int [n][m])", ""},
        {"new T(1, 2)", EXPR_NEW, "new  (T) (1,2)", ""},
        {"new (p) int", EXPR_NEW, "new (p) (int)", ""},
        {"new (int)", EXPR_NEW, "new  (int)", ""},
        {"typeid( int * )", EXPR_NAME, "typeid(int*)", ""},
        {"operator +", EXPR_NAME, "operator +", ""},
        {"a<>b", EXPR_OMITTED, "", "EXPERRONE"},
        {"x = 1", EXPR_EMPTY, "", "AFFECTATI"},
        {"x += 1", EXPR_EMPTY, "", "AFFECTATI"},
        {"x <<= 1", EXPR_EMPTY, "", "AFFECTATI"},
        {"i++", EXPR_EMPTY, "", "POSTINCRE"},
        {"++i", EXPR_EMPTY, "", "POSTINCRE"},
        {"i--", EXPR_EMPTY, "", "POSTDECRE"},
        {"--i", EXPR_EMPTY, "", "POSTDECRE"},
        {"(a, b)", EXPR_EMPTY, "", "SOUSEXPRE"},
        {"T::~T", EXPR_EMPTY, "", "CONSTRUCT"},
        {"a, b", EXPR_OMITTED, "", "EXPERRONE"},
        {"   ", EXPR_OMITTED, "", ""},
        {"1 +", EXPR_OMITTED, "", "EXPERRONE"},
        {"(1 +) + 2", EXPR_BINARY, "+2", "EXPERRONE"},
        {"delete p", EXPR_OMITTED, "", ""},
        {"(struct S *)p", EXPR_EMPTY, "", "EXPERRONE"},
    };
    for (const shape_case &c : cases) {
        // Many rows expect a message, and it must not be counted again in the next one.
        reported().clear();
        tree_owner tree(analyse(c.text));
        ASSERT_NE(tree.node, nullptr) << c.text;
        EXPECT_EQ(tree->kind, c.kind) << c.text;
        EXPECT_EQ(image_of(tree.node), c.image) << c.text;
        EXPECT_EQ(codes(), c.messages) << c.text;
    }
}

TEST_F(grammar, WarningsCarryTheFileAndLineOfTheAnalysis)
{
    std::vector<std::pair<std::string, int32_t>> places;
    // The callback is a plain function pointer, so the lambda cannot capture places and reaches it
    // through this static pointer.
    static std::vector<std::pair<std::string, int32_t>> *where = nullptr;
    where = &places;
    // A missing file name is stored as an empty string, because a std::string must not be built
    // from a null pointer.
    auto callback = [](int32_t, const char *, const QString &, const char *file, int32_t line) {
        where->push_back({file ? file : "", line});
    };
    // The refusal of the assignment comes from the grammar, which knows the file and line given to
    // this call.
    expr_node *tree = CPP_exp_analyse("x = 1", nullptr, "s.pts", 12, callback);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].first, "s.pts");
    EXPECT_EQ(places[0].second, 12);
    C_CPP_expr_free(&tree);
    places.clear();
    tree = CPP_exp_analyse("1 +", nullptr, "s.pts", 12, callback);
    // The tree is released before the checks, so that a failing assertion, which leaves the test,
    // does not leak it.
    C_CPP_expr_free(&tree);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].second, 12);
    // Scanner warnings carry no location.
    places.clear();
    tree = CPP_exp_analyse("'\\q'", nullptr, "s.pts", 12, callback);
    C_CPP_expr_free(&tree);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].first, "");
    // The line of the call was 12, so a 0 shows that the warning did not take it over.
    EXPECT_EQ(places[0].second, 0);
}

TEST_F(grammar, SyntaxErrorsCarryTheWholeText)
{
    tree_owner tree(analyse("a, b"));
    ASSERT_EQ(reported().size(), 1u);
    // The argument is the expression as it was given, blank included, and not just the part after
    // the error.
    EXPECT_EQ(reported()[0].argument, "a, b");
    EXPECT_EQ(reported()[0].level, 3);
}

TEST_F(grammar, EmptyOrMissingTextsGiveNone)
{
    // Both give no tree at all. A text of blanks is different: it yields an EXPR_OMITTED node, as
    // a row above shows.
    EXPECT_EQ(analyse(""), nullptr);
    EXPECT_EQ(analyse(nullptr), nullptr);
}

TEST_F(grammar, BraceListsAndDesignatedElements)
{
    // The four kinds of element in one list: a value, an inner list, a named element and a range
    // of indexes.
    tree_owner list(analyse("{1, {2, 3}, x => 4, 1..3 => 0}"));
    ASSERT_EQ(list->kind, EXPR_LIST);
    // The inner list counts as one element.
    ASSERT_EQ(list->count, 4);
    EXPECT_EQ(list->elements[1]->kind, EXPR_LIST);
    EXPECT_EQ(list->elements[2]->kind, EXPR_DESIGNATED);
    // A designated element has room for two bounds. With the single name x the second stays null,
    // which tells it from a range such as 1..3.
    EXPECT_EQ(list->elements[2]->b, nullptr);
    EXPECT_EQ(list->elements[3]->kind, EXPR_DESIGNATED);
    EXPECT_EQ(image_of(list.node), "{1,{2,3},x=>4,1..3=>0}");
    // Empty braces hold one omitted element, not zero, so code that walks the list must expect it.
    tree_owner empty(analyse("{}"));
    ASSERT_EQ(empty->kind, EXPR_LIST);
    ASSERT_EQ(empty->count, 1);
    EXPECT_EQ(empty->elements[0]->kind, EXPR_OMITTED);
    // A gap between two commas is kept as an element, so that the values behind it keep their
    // positions.
    tree_owner gaps(analyse("{1,,2}"));
    ASSERT_EQ(gaps->count, 3);
    EXPECT_EQ(gaps->elements[1]->kind, EXPR_OMITTED);
    // Square brackets with commas make the same kind of list; the range form with two dots is
    // another case.
    tree_owner brackets(analyse("[1, 2]"));
    ASSERT_EQ(brackets->kind, EXPR_LIST);
    EXPECT_EQ(brackets->count, 2);
    // A range with a bound that is no constant keeps the first bound alone.
    tree_owner loose(analyse("{a..3 => 0}"));
    EXPECT_EQ(image_of(loose.node), "{a}");
    tree_owner others(analyse("{others => 0}"));
    EXPECT_EQ(image_of(others.node), "{others=>0}");
    std::string big = "{";
    // The loop adds the 25 elements 0 to 24 and the closing piece the last one, so the list has 26
    // elements.
    for (int i = 0; i < 25; ++i)
        big += std::to_string(i) + ",";
    big += "25}";
    tree_owner many(analyse(big.c_str()));
    EXPECT_EQ(many->count, 26);
    // Nothing was cleared on the way, so this holds for every list above, including the one with
    // the loose range.
    EXPECT_EQ(codes(), "");
}

// The arguments are not an array: each sits in a cell of its own, linked both ways, and the call
// holds the first, the last and their number.
TEST_F(grammar, ArgumentListsAreChainsOfCells)
{
    tree_owner call(analyse("f(a, b, c)"));
    ASSERT_EQ(call->kind, EXPR_CALL);
    EXPECT_EQ(call->arg_count, 3);
    ASSERT_NE(call->first_arg, nullptr);
    EXPECT_EQ(call->first_arg->kind, EXPR_ARGUMENT);
    // With three arguments the second step from the first cell must arrive at the last; the line
    // below checks the way back.
    EXPECT_EQ(call->first_arg->next->next, call->last_arg);
    EXPECT_EQ(call->last_arg->prev, call->first_arg->next);
    tree_owner none(analyse("f()"));
    // A call without arguments has a count of 0 and no cell at all.
    EXPECT_EQ(none->arg_count, 0);
    EXPECT_EQ(none->first_arg, nullptr);
    tree_owner init(analyse("new int()"));
    ASSERT_EQ(init->kind, EXPR_NEW);
    // Empty parentheses after new count as 1, unlike those of a call, so they can be told from a
    // new expression without any.
    EXPECT_EQ(init->init_count, 1);
}

TEST_F(grammar, FunctionalNotationOfAClassIsAConstruction)
{
    // The same notation with T, a typedef of int, is a call in the table above. What makes the
    // difference here is that the name stands for a class.
    type_node *s = aggregate(&table, TYPE_CLASS, "S", {{"a", int_type()}});
    declare(&table, REGION_ORDINARY, "TS", tdef("TS", s), {0, nullptr}, STORAGE_TYPEDEF);
    tree_owner direct(analyse("S(1, 2)"));
    EXPECT_EQ(direct->kind, EXPR_CONSTRUCT);
    EXPECT_EQ(direct->arg_count, 2);
    // The typedef is followed to decide the kind of node, but the image keeps the name that was
    // written.
    tree_owner through(analyse("TS()"));
    EXPECT_EQ(through->kind, EXPR_CONSTRUCT);
    EXPECT_EQ(image_of(through.node), "TS()");
}

TEST_F(grammar, RangesOnlyInRangeMode)
{
    tree_owner refused(analyse("[1..5]"));
    // The form is recognised and then refused, so the tree is the empty one and the message can
    // name what was meant.
    EXPECT_EQ(refused->kind, EXPR_EMPTY);
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0].code, "SYNTAXERR");
    EXPECT_EQ(reported()[0].argument, "[min..max]");
    reported().clear();
    // From here on the analyser accepts ranges. The mode is set by a call of its own and not
    // passed with each analysis.
    CPP_exp_set_mode(1);
    // Either bound may be missing. Both are ordinary expressions and are folded, so 1+1..2*3
    // becomes 2..6.
    const shape_case cases[] = {
        {"[1..5]", EXPR_RANGE, "[1..5]", ""},
        {"[1..]", EXPR_RANGE, "[1..]", ""},
        {"[..5]", EXPR_RANGE, "[..5]", ""},
        {"[1+1..2*3]", EXPR_RANGE, "[2..6]", ""},
    };
    for (const shape_case &c : cases) {
        tree_owner tree(analyse(c.text));
        EXPECT_EQ(tree->kind, c.kind) << c.text;
        EXPECT_EQ(image_of(tree.node), c.image) << c.text;
    }
    // The messages were cleared once before the loop, so this one check covers all four ranges.
    EXPECT_EQ(codes(), "");
}

TEST_F(grammar, DivisionByZeroIsReported)
{
    temp_dir dir;
    const std::string path = dir.file("listing.txt");
    // The message is looked for in the listing, so the file has to be open before the two
    // divisions are analysed.
    open_listing(path.c_str(), 0);
    tree_owner tree(analyse("3/0"));
    tree_owner mod(analyse("3%0"));
    // Closed before it is read, so that everything written is in the file.
    close_listing();
    const std::string text = read_file(path);
    size_t count = 0;
    // The search result is assigned in the condition, and the step moves one character past the
    // start of a match. The same occurrence is therefore not counted twice.
    for (size_t pos = 0; (pos = text.find("DIVBYZERO", pos)) != std::string::npos; ++pos)
        ++count;
    // One message for the division and one for the remainder.
    EXPECT_EQ(count, 2u);
    // The division is still folded to an integer node, so what uses the tree does not have to
    // handle a missing value.
    EXPECT_EQ(tree->kind, EXPR_INT);
}

TEST_F(grammar, TheStackIsBoundedAndAbandonedValuesAreReleased)
{
    // 700 open parentheses must all be held before the first can be closed, which is more than the
    // parser allows.
    std::string deep(700, '(');
    deep += "1";
    deep += std::string(700, ')');
    tree_owner tree(analyse(deep.c_str()));
    // Only the presence of the code is required, so other messages may come with it.
    EXPECT_NE(codes().find("EXPERRONE"), std::string::npos);
    // 100 levels still fit. As they surround a constant they all fold away and the value 1 is
    // left.
    std::string shallow(100, '(');
    shallow += "1";
    shallow += std::string(100, ')');
    reported().clear();
    tree_owner fine(analyse(shallow.c_str()));
    EXPECT_EQ(codes(), "");
    EXPECT_EQ(value_of(fine.node), "1");
    // Values built before the error are released (the leak checker runs
    // over the whole test program).
    reported().clear();
    // The call with its arguments and the inner list are complete when the missing operand after
    // "+" stops the parse, so there are finished values to give back.
    tree_owner broken(analyse("f(a, {1, 2}, b) +"));
    EXPECT_EQ(codes(), "EXPERRONE");
}

TEST_F(grammar, TokensLongerThanTheTokenTextAreRefused)
{
    // 199 characters is the longest token accepted; one more is refused below, which pins the
    // limit from both sides.
    const std::string at_limit(199, 'a');
    tree_owner ok(analyse(at_limit.c_str()));
    EXPECT_EQ(ok->kind, EXPR_NAME);
    EXPECT_EQ(codes(), "");
    const std::string beyond(200, 'a');
    tree_owner refused(analyse(beyond.c_str()));
    EXPECT_EQ(codes(), "SYNTAXERR");
    ASSERT_EQ(reported().size(), 1u);
    // The message repeats only the first 40 characters of the token, so its own length stays
    // bounded.
    EXPECT_EQ(reported()[0].argument, "token longer than 199 characters: " + std::string(40, 'a') + "...");
    // A string literal counts with its quotes: 197 characters fit, 198 not.
    reported().clear();
    // 197 characters and two quotes make 199.
    const std::string fits = "\"" + std::string(197, 'x') + "\"";
    tree_owner long_string(analyse(fits.c_str()));
    EXPECT_EQ(long_string->kind, EXPR_STRING);
    EXPECT_EQ(codes(), "");
    const std::string literal = "\"" + std::string(198, 'x') + "\"";
    // The literal now takes 200 characters with its quotes. Standing behind "1 + " it shows that
    // the limit is kept for each token and not only for the first.
    tree_owner too_long_string(analyse(("1 + " + literal).c_str()));
    EXPECT_EQ(codes(), "SYNTAXERR");
    reported().clear();
    // 200 zeros would be a small number, so it is the length that is refused and not the value.
    const std::string number = std::string(200, '0');
    tree_owner too_long_number(analyse(number.c_str()));
    EXPECT_EQ(codes(), "SYNTAXERR");
}

TEST_F(grammar, RawCapturesThatRunOffTheEndReportTheEndOfText)
{
    // The text of a type is collected up to its closing parenthesis, and here the text ends first.
    // The report is this code alone, without a general syntax error after it.
    tree_owner tree(analyse("(int [3"));
    EXPECT_EQ(codes(), "UNEXP_EOF");
    // Syntax errors are reported with level 3, so this one can be told from them by its level too.
    EXPECT_EQ(reported()[0].level, 2);
    reported().clear();
    tree_owner typeid_tree(analyse("typeid(int"));
    EXPECT_EQ(codes(), "UNEXP_EOF");
}

TEST_F(grammar, AbstractDeclaratorsInCasts)
{
    // The type is written back with one blank between its parts, so "char **" becomes "char * *",
    // while the dimension [3] stays together.
    const shape_case cases[] = {
        {"(int [3])a", EXPR_CAST, "(int [3])a", ""},
        {"(char **)p", EXPR_CAST, "(char * *)p", ""},
        {"(unsigned long)x", EXPR_CAST, "(unsigned long)x", ""},
        {"(const int)x", EXPR_CAST, "(const int)x", ""},
    };
    for (const shape_case &c : cases) {
        reported().clear();
        tree_owner tree(analyse(c.text));
        EXPECT_EQ(tree->kind, c.kind) << c.text;
        EXPECT_EQ(image_of(tree.node), c.image) << c.text;
        EXPECT_EQ(codes(), c.messages) << c.text;
    }
}

TEST_F(grammar, TemplateNamesScanTheirArguments)
{
    // The template has to be known before the text is scanned: after its name "<" opens an
    // argument list, and elsewhere it is a comparison.
    auto *payload = CPP_make_template_payload(A("V"), nullptr, nullptr, 0, A("{ T x; }"), nullptr, 0, nullptr);
    type_node *v = CPP_make_type(TYPE_TEMPLATE, payload, 0, nullptr);
    declare(&table, REGION_TAGS, nullptr, v);
    tree_owner tree(analyse("V<int>::x"));
    ASSERT_EQ(tree->kind, EXPR_QUALIFIED);
    ASSERT_NE(tree->a, nullptr);
    EXPECT_EQ(tree->a->kind, EXPR_TEMPLATE);
    EXPECT_EQ(image_of(tree.node), "V<int> ::x");
    // The two characters ">>" close both lists here, and the image puts a blank between them.
    tree_owner nested(analyse("V<V<int>>::x"));
    EXPECT_EQ(image_of(nested.node), "V<V<int> > ::x");
    // After a name that is no template the same two characters are still the shift operator.
    tree_owner shifted(analyse("a >> 1"));
    EXPECT_EQ(image_of(shifted.node), "a>>1");
    EXPECT_EQ(codes(), "");
}

} // namespace

namespace {

// A type-text hook that, as the declaration analyser does for a dimension,
// runs an analysis of its own while the outer one is in the middle of its
// text.
int nested_runs = 0;
// Stands in for the function that turns the text of a type into a type. It answers int for every
// text but "unknown", for which it returns null to say that the type does not resolve.
type_node *nested_hook(const char *text, symbol_table *, const char *, int32_t)
{
    ++nested_runs;
    // Uses a nested list, a fold and brackets, so the inner parse needs values of its own while
    // the outer one is unfinished.
    expr_node *inner = CPP_exp_analyse("{1, (2+3)*4, [x]}", nullptr, "inner.h", 3, record_message);
    // (2+3)*4 folds to 20, and the bracket list is written with braces. A wrong text would show
    // that the outer analysis leaked into this one.
    EXPECT_EQ(image_of(inner), "{1,20,{x}}");
    C_CPP_expr_free(&inner);
    if (std::string(text) == "unknown")
        return nullptr;
    return int_type();
}

TEST_F(grammar, AnalysesNestedInAnotherLeaveItUntouched)
{
    declare(&table, REGION_ORDINARY, "T_t", tdef("T_t", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
    // Installed for all analyses until it is taken out again below, so that the later tests do not
    // run it.
    CPP_exp_set_type_of_text(nested_hook);
    nested_runs = 0;
    // Each cast calls the hook at a point where the outer parse still has work to do: the sum, the
    // second argument and the fold of 7*6 to 42 all come after an inner analysis.
    tree_owner tree(analyse("(T_t)y + f((int [2])z, 7*6)"));
    CPP_exp_set_type_of_text(nullptr);
    EXPECT_GE(nested_runs, 2); // the casts, and again when "+" types its operands
    // The outer text must come back complete, with nothing of the inner list in it.
    EXPECT_EQ(image_of(tree.node), "(T_t)y+f((int [2])z,42)");
    EXPECT_EQ(codes(), "");
}

TEST_F(grammar, ATypeTextThatDoesNotResolveIsASyntaxError)
{
    // The name is declared as a typedef, so "(unknown)" is taken as a cast. Only then is the hook
    // asked, and its null answer is what makes the error.
    declare(&table, REGION_ORDINARY, "unknown", tdef("unknown", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
    CPP_exp_set_type_of_text(nested_hook);
    tree_owner tree(analyse("(unknown)y"));
    CPP_exp_set_type_of_text(nullptr);
    // No half-built cast is left: the whole expression becomes the empty node.
    EXPECT_EQ(tree->kind, EXPR_EMPTY);
    EXPECT_EQ(codes(), "EXPERRONE");
}

} // namespace

// A syntax error is told apart when the parse stopped at a "::" after a name
// the symbol table does not hold (a namespace no declaration gives), with
// that name, and only while its EXPERRONE is reported.
TEST_F(grammar, SyntaxErrorsAtAnUnknownQualifier)
{
    // Static because the callback captures nothing. It points to the local list below, which holds
    // the flag and the name for each report.
    static std::vector<std::pair<bool, std::string>> *flags = nullptr;
    std::vector<std::pair<bool, std::string>> seen;
    flags = &seen;
    auto callback = [](int32_t, const char *code, const QString &, const char *, int32_t) {
        // Both are read inside the callback because they hold only during the report. Asking after
        // the analysis would always give false and an empty name.
        if (std::string(code) == "EXPERRONE")
            flags->emplace_back(CPP_exp_error_at_unknown_qualifier(), CPP_exp_unknown_qualifier_name());
    };
    // The rows with false are syntax errors too, but they stop elsewhere, or at a "::" with no
    // name before it, as in 1::x. The leading "::" of ::std::x is passed over and std is the name
    // given.
    const struct {
        const char *text;
        bool unknown_qualifier;
        const char *name;
    } cases[] = {
        {"std::strlen(s)", true, "std"},
        {"::std::x", true, "std"},
        {"(std::size_t) 1", true, "std"},
        {"a + nosuch :: b", true, "nosuch"},
        {"1 +", false, ""},
        {"b >= 1..2", false, ""},
        {"1::x", false, ""},
        {"static_cast<std::size_t>(1)", false, ""},
    };
    for (const auto &c : cases) {
        seen.clear();
        expr_node *tree = CPP_exp_analyse(c.text, nullptr, "t.pts", 7, callback);
        C_CPP_expr_free(&tree);
        // Exactly one EXPERRONE must come for each text, since the checks below read the first
        // entry.
        ASSERT_EQ(seen.size(), 1u) << c.text;
        EXPECT_EQ(seen[0].first, c.unknown_qualifier) << c.text;
        EXPECT_EQ(seen[0].second, c.name) << c.text;
        // The state is cleared again when the analysis returns, so it cannot be taken for that of
        // a later error.
        EXPECT_FALSE(CPP_exp_error_at_unknown_qualifier()) << c.text;
        EXPECT_STREQ(CPP_exp_unknown_qualifier_name(), "") << c.text;
    }
    // The list it points to ends with this test, so the static pointer must not keep its address.
    flags = nullptr;
}
