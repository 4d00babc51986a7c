// The expression scanner: token rules and their order, the template start
// states, keywords, operators and identifier classification.
#include "expr_fixture.h"
#include "expr_gram.tab.hpp"
#include "expr_internal.h"

#include <gtest/gtest.h>

namespace {

// The token codes of a text, separated by blanks.
std::string tokens(const char *text)
{
    exp_analysis analysis;
    analysis.text = text;
    exp_analysis *outer = exp_current;
    // The analysis under test becomes the current one while its text is scanned, and the previous
    // one is put back at the end, so a call leaves the global as it found it.
    exp_current = &analysis;
    analysis.scanner = exp_scanner_create(&analysis, text);
    CPP_EXP_STYPE value;
    std::string out;
    // Code 0 marks the end of the text, so an empty text never enters the loop and gives an empty
    // string.
    for (int code; (code = CPP_exp_lex(&value, &analysis)) != 0;) {
        if (!out.empty())
            out += ' ';
        out += std::to_string(code);
        // No parser takes the token values over here, so a node that came with a token is released
        // before the next one is read.
        C_CPP_expr_free(&value.node);
    }
    exp_scanner_destroy(analysis.scanner);
    exp_current = outer;
    return out;
}

// Codes are the numbers of the generated grammar header. Punctuators without a named token come
// back as their own character code, so "(" is 40 and ";" is 59.
struct token_case {
    const char *text;
    const char *codes;
};

using scanner = expr_fixture;

TEST_F(scanner, TokenRulesTakeTheLongestMatchInTheirOrder)
{
    // Several rows split where a longer rule fails. "0x1Fh" is one token, but in "0x1FLh" the
    // suffix ends the number and "h" is left as an identifier. "0b101" matches the trailing-b form
    // on "0b" and then reads 101 as a decimal. "09" stops after the octal 0. In "1..5" the two
    // dots win over ".5". "<>" without a blank and a lone "@" yield no token.
    const token_case cases[] = {
        {"a<>b", "339 339"},
        {"a < > b", "339 356 357 339"},
        {"0x1FLh", "345 339"},
        {"0x1Fh", "347"},
        {"0FFh", "347"},
        {"AFh", "339"},
        {"0b101", "346 342"},
        {"101b", "346"},
        {"09", "344 342"},
        {"017", "344"},
        {"0", "344"},
        {"1LL", "342"},
        {"1ULL", "342"},
        {"1uL", "342"},
        {"1.", "342 46"},
        {"1.e5", "342 46 339"},
        {"1.5e-3f", "341"},
        {".5", "341"},
        {"1e5", "341"},
        {"1..5", "342 375 342"},
        {"L", "339"},
        {"L'a'", "343"},
        {"L\"a\"", "340"},
        {"'a\\'b'", "343"},
        {"\"a\\\"b\"", "340"},
        {"$x_1", "339"},
        {"a\v\f\rb", "339 339"},
        {"a @ b", "339 339"},
        {"a>>b", "339 365 339"},
        {"a>>=b", "339 397 339"},
        {"true false", "332 333"},
        {"", ""},
    };
    for (const token_case &c : cases)
        EXPECT_EQ(tokens(c.text), c.codes) << c.text;
}

TEST_F(scanner, EveryKeywordIsItsOwnToken)
{
    // The last two rows are the counter-check: a keyword inside a longer word, as in "integer" or
    // "_int", must not match, and the whole word stays an identifier (339).
    const token_case cases[] = {
        {"auto", "257"}, {"double", "258"}, {"int", "259"}, {"struct", "260"}, {"break", "261"},
        {"else", "262"}, {"long", "263"}, {"switch", "264"}, {"case", "265"}, {"enum", "266"},
        {"register", "267"}, {"typedef", "268"}, {"char", "269"}, {"extern", "270"}, {"return", "271"},
        {"union", "272"}, {"const", "273"}, {"float", "274"}, {"short", "275"}, {"unsigned", "276"},
        {"continue", "277"}, {"for", "278"}, {"signed", "279"}, {"void", "280"}, {"default", "281"},
        {"goto", "282"}, {"sizeof", "283"}, {"volatile", "284"}, {"do", "285"}, {"if", "286"},
        {"static", "287"}, {"while", "288"}, {"new", "312"}, {"delete", "313"}, {"this", "314"},
        {"operator", "315"}, {"class", "316"}, {"public", "317"}, {"protected", "318"}, {"private", "319"},
        {"virtual", "320"}, {"friend", "321"}, {"inline", "322"}, {"overload", "323"}, {"explicit", "324"},
        {"export", "325"}, {"mutable", "326"}, {"typeid", "327"}, {"typename", "328"}, {"namespace", "329"},
        {"using", "330"}, {"bool", "331"}, {"true", "332"}, {"false", "333"}, {"wchar_t", "334"},
        {"dynamic_cast", "335"}, {"static_cast", "336"}, {"const_cast", "337"}, {"reinterpret_cast", "338"},
        {"asm", "380"}, {"catch", "381"}, {"template", "382"}, {"throw", "383"}, {"try", "384"},
        {"integer", "339"}, {"_int", "339"},
    };
    for (const token_case &c : cases)
        EXPECT_EQ(tokens(c.text), c.codes) << c.text;
}

TEST_F(scanner, EveryOperatorAndPunctuator)
{
    // Longer spellings must win over their prefixes: "->*" is 390 and not 361 followed by 349, and
    // ">>=" is 397 and not 365 followed by 61.
    const token_case cases[] = {
        {"&", "348"},  {"*", "349"},   {"+", "350"},   {"-", "351"},   {"~", "352"},   {"!", "353"},
        {"/", "354"},  {"%", "355"},   {"<", "356"},   {">", "357"},   {"^", "358"},   {"|", "359"},
        {"->", "361"}, {"++", "362"},  {"--", "363"},  {"<<", "364"},  {">>", "365"},  {"<=", "366"},
        {">=", "367"}, {"==", "368"},  {"!=", "369"},  {"&&", "370"},  {"||", "371"},  {"...", "372"},
        {"=>", "374"}, {"..", "375"},  {"::", "388"},  {".*", "389"},  {"->*", "390"}, {"*=", "391"},
        {"/=", "392"}, {"%=", "393"},  {"+=", "394"},  {"-=", "395"},  {"<<=", "396"}, {">>=", "397"},
        {"&=", "398"}, {"^=", "399"},  {"|=", "400"},  {"(", "40"},    {")", "41"},    {",", "44"},
        {"#", "35"},   {"{", "123"},   {"}", "125"},   {"[", "91"},    {"]", "93"},    {".", "46"},
        {"?", "63"},   {":", "58"},    {";", "59"},    {"=", "61"},
    };
    for (const token_case &c : cases)
        EXPECT_EQ(tokens(c.text), c.codes) << c.text;
}

TEST_F(scanner, TemplateArgumentsHaveStartStatesOfTheirOwn)
{
    // The body text matters: a template with one switches the scanner to the state after a
    // template name, while one without a body, as P in the classification test, is a plain type
    // name and leaves "<" an operator.
    auto *payload = CPP_make_template_payload(A("T"), nullptr, nullptr, 0, A("{ int x; }"), nullptr, 0, nullptr);
    declare(&table, REGION_TAGS, nullptr, CPP_make_type(TYPE_TEMPLATE, payload, 0, nullptr));
    aggregate(&table, TYPE_CLASS, "A", {});
    aggregate(&table, TYPE_CLASS, "B", {});
    // In "T<A<B>>" the inner "<" is 387 as well, although A is no template, and ">>" is split into
    // two closing 386 tokens instead of the shift 365. The nesting is counted: after the second
    // closer the scanner is back to normal, so in "T<A<B>> > 1" the next ">" is the operator 357.
    // Outside such a list, "A<B" gives the plain 356.
    const token_case cases[] = {
        // After the template name: TMPL_LT ... TMPL_GT, and normal again.
        {"T<A<B>>", "360 387 360 387 360 386 386"},
        {"T<A<B>> > 1", "360 387 360 387 360 386 386 357 342"},
        {"T<A> < 2", "360 387 360 386 356 342"},
        // An identifier keeps the state after the template name; any other
        // token returns to normal.
        {"T x < y", "360 339 387 339"},
        {"T 1 < y", "360 342 356 339"},
        // A template name right after the template name is returned as such.
        {"T T < x", "360 385 387 339"},
        // Inside the arguments a template name is a type name.
        {"T<T<int>>", "360 387 360 387 259 386 386"},
        {"T<1>>2>", "360 387 342 386 357 342 357"},
        {"A<B", "360 356 360"},
    };
    for (const token_case &c : cases)
        EXPECT_EQ(tokens(c.text), c.codes) << c.text;
}

TEST_F(scanner, IdentifiersAreClassifiedAgainstTheTable)
{
    declare(&table, REGION_ORDINARY, "v", int_type());
    declare(&table, REGION_ORDINARY, "T", tdef("T", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
    // A typedef whose payload names another type is an ordinary identifier.
    declare(&table, REGION_ORDINARY, "U", tdef("Other", int_type()), {0, nullptr}, STORAGE_TYPEDEF);
    type_node *c = aggregate(&table, TYPE_CLASS, "C", {{"m", int_type()}});
    // D is declared with C as its owner, so a lookup finds it only when C qualifies the search.
    aggregate(&table, TYPE_CLASS, "D", {}, {1, c});
    auto *plain = CPP_make_template_payload(A("P"), nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr);
    declare(&table, REGION_TAGS, nullptr, CPP_make_type(TYPE_TEMPLATE, plain, 0, nullptr));
    // "C::D" gives a type name for D because the scanner remembers C across the "::" that follows
    // directly.
    const token_case cases[] = {
        {"v", "339"},        {"T", "360"},         {"U", "339"},  {"C", "360"},  {"u", "339"},
        {"C::D", "360 388 360"},
        {"D", "339"},        // not visible from the global scope
        {"C :: D", "360 388 339"}, // the blank forgets the qualifying type
        {"P<int>", "360 356 259 357"}, // a template without body is a type name only
    };
    for (const token_case &c : cases)
        EXPECT_EQ(tokens(c.text), c.codes) << c.text;
}

TEST_F(scanner, TheScopeOfTheAnalysisQualifiesTheLookup)
{
    type_node *c = aggregate(&table, TYPE_CLASS, "C", {});
    aggregate(&table, TYPE_CLASS, "D", {}, {1, c});
    exp_analysis analysis;
    analysis.text = "D";
    // With C as the scope of the analysis, a bare D is found just as if the text had said C::D.
    analysis.qualifier = class_qualifier{1, c};
    EXPECT_EQ(CPP_exp_classify_identifier(&analysis, "D"), TYPE_NAME);
    EXPECT_EQ(analysis.last_type != nullptr, true);
    analysis.qualifier = class_qualifier{0, nullptr};
    EXPECT_EQ(CPP_exp_classify_identifier(&analysis, "D"), IDENTIFIER);
    // A failed lookup has to clear the type left by the successful one above, or a caller would
    // take D's old type for the new name.
    EXPECT_EQ(analysis.last_type, nullptr);
}

TEST_F(scanner, EscapeSequences)
{
    struct escape_case {
        const char *text;
        int32_t value;
        size_t length; // characters the escape spans, backslash included
        const char *messages;
    };
    // An octal escape takes at most three digits, so "\1012" stops after 101 (65), and "\18" stops
    // at the 8. A hex escape takes the whole run of digits and keeps the low byte: 1ff is 511,
    // which becomes 255. With no hex digit the value is 0 and a message is given; an unknown
    // letter stands for itself, also with a message.
    const escape_case cases[] = {
        {"\\\"", '"', 2, ""},  {"\\'", '\'', 2, ""}, {"\\(", '(', 2, ""},  {"\\?", '?', 2, ""},
        {"\\[", '[', 2, ""},   {"\\\\", '\\', 2, ""}, {"\\{", '{', 2, ""}, {"\\E", 27, 2, ""},
        {"\\a", 7, 2, ""},     {"\\b", 8, 2, ""},    {"\\f", 12, 2, ""},   {"\\n", 10, 2, ""},
        {"\\r", 13, 2, ""},    {"\\t", 9, 2, ""},    {"\\v", 11, 2, ""},   {"\\0", 0, 2, ""},
        {"\\101", 65, 4, ""},  {"\\1012", 65, 4, ""}, {"\\18", 1, 2, ""},  {"\\x41", 65, 4, ""},
        {"\\x1ff", 255, 5, ""}, {"\\xg", 0, 2, "NOHEXDIGI"}, {"\\q", 'q', 2, "SEQUEINCO"},
    };
    for (const escape_case &c : cases) {
        reported().clear();
        const char *p = c.text;
        EXPECT_EQ(CPP_exp_escape(&p), c.value) << c.text;
        // The call leaves the pointer on the last character of the escape, not behind it, hence
        // the added one: for "\101" the pointer has moved by 3 and the length is 4.
        EXPECT_EQ(size_t(p - c.text) + 1, c.length) << c.text;
        EXPECT_EQ(codes(), c.messages) << c.text;
    }
}

} // namespace
