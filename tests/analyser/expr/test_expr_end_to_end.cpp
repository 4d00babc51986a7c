// End to end: decl_run reads declarations with the real declaration parser,
// then analyses expressions against them (decl_run -expr): trees, constant
// fields, types, resolved calls, linked names, folds and subscript checks;
// and the same over real system headers.
#include "decl_run_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>

namespace {

// What decl_run printed for one expression: the field lines ("kind",
// "value", "type", ...) and the message codes with their texts.
struct expr_result {
    // Stays -1 until a parser copies in the status of the run, so a result that was never filled
    // in cannot pass for one that ended with 0.
    int status = -1;
    // Mutable because the tests hold their results as const and still read them with operator[],
    // which inserts an empty string for a name it does not find. An expected "" therefore holds
    // for a line with an empty value and for a line that was never printed.
    mutable std::map<std::string, std::string> field; // a missing line reads as empty
    // Compared as one string, so a test pins the order of the messages and their number as well as
    // their codes.
    std::string codes;    // the message codes, blank-separated
    std::string messages; // the message lines
};

// The dash that counts is the second one. In "Veldra-W-AFFECTATI, ..." it is at index 8 and the
// comma at 18, so the 9 characters from index 9 are returned.
std::string code_of(const std::string &line)
{
    // "Veldra-W-CODE, ..." gives CODE.
    const size_t dash = line.find('-', line.find('-') + 1);
    const size_t comma = line.find(',');
    // A line without two dashes, or whose first comma comes before the second dash, is given back
    // whole. It then shows up in the comparison of the codes instead of being lost.
    if (dash == std::string::npos || comma == std::string::npos || comma < dash)
        return line;
    return line.substr(dash + 1, comma - dash - 1);
}

// Turns the raw output of one run into an expr_result. Output lines are split at the first ": ",
// so a value may itself hold that pair of characters. When a field name is printed twice the later
// line replaces the earlier one, which suits a run with one expression; run_over_header separates
// the blocks of several.
expr_result parse(const decl_result &run)
{
    expr_result r;
    r.status = run.status;
    std::istringstream out(run.out);
    std::string line;
    while (std::getline(out, line)) {
        // The blank is part of the separator. A line such as "image:" with nothing after it does
        // not match here and falls to the branch below, which stores an empty value.
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            r.field[line.substr(0, colon)] = line.substr(colon + 2);
        else if (!line.empty() && line.back() == ':')
            r.field[line.substr(0, line.size() - 1)] = "";
    }
    // The texts are kept whole beside the codes, so that a test can search them for an argument
    // and a failed comparison can print them.
    r.messages = run.messages;
    std::istringstream err(run.messages);
    while (std::getline(err, line))
        if (!line.empty())
            r.codes += (r.codes.empty() ? "" : " ") + code_of(line);
    return r;
}

// One expression over the declarations.
expr_result run_expr(const std::string &declarations, const std::string &expression,
                     std::vector<std::string> options = {})
{
    // The options are taken by value, so adding to them leaves the caller's list alone. The
    // expression goes last, after switches such as -range.
    options.push_back("-expr=" + expression);
    return parse(decl_run_text(declarations, options));
}

// ---- Constants, literals and the forms that have no value ----

struct constant_case {
    // The expression, which is also printed with each failed check to tell the rows apart.
    const char *text;
    // The number of the node's kind as decl_run prints it, compared as text.
    const char *kind;
    const char *value; // the "value" line, or the "suffix" / "string" line when it says so
    // Null leaves the image unchecked, while "" requires it to be empty or absent, as it is for
    // the refused forms.
    const char *image;
    const char *codes;
};

// Runs each row without any declaration, so what comes out depends on the scanner, the grammar and
// the folding of constants alone. The null entries of a row are skipped, but its codes are always
// compared.
TEST(EndToEnd, ConstantsLiteralsAndRefusedForms)
{
    // The width is in bits and negative for a signed type: 1LL has -64 and 1ULL has 64. Division
    // truncates towards zero, so -7/2 is -3 and -7%2 is -1. Unsigned results wrap at their width:
    // -5U is 4294967296 - 5 = 4294967291. In 32 bits 0xFFFFFFFF reads as -1, while the decimal
    // 4294967295 keeps its value. Suffix 76 is the character code of L. A refused form has kind -1
    // and an empty image.
    const constant_case cases[] = {
        {"2*3+1", "0", "7 width -32 is_char 0 long_count 0", "7", ""},
        {"1.5f*2.0L", "1", "suffix 76", "0.3E1L", ""},
        {"2 && 3", "0", "1 width -32 is_char 0 long_count 0", "1", ""},
        {"-7/2", "0", "-3 width -32 is_char 0 long_count 0", "-3", ""},
        {"-7%2", "0", "-1 width -32 is_char 0 long_count 0", "-1", ""},
        {"(1)", "0", "1 width -32 is_char 0 long_count 0", "1", ""},
        {"0xFFFFFFFFU", "0", "4294967295 width 32 is_char 0 long_count 0", "4294967295U", ""},
        {"4294967296", "0", nullptr, nullptr, "ENTOUTRAN"},
        {"0FFh", "0", "255 width 32 is_char 0 long_count 0", "255U", ""},
        {"101b", "0", "5 width 32 is_char 0 long_count 0", "5U", ""},
        {"'A'", "0", "65 width 8 is_char 1 long_count 0", "'A'", ""},
        {"'ab'", "16", "string ab wide 0", "\"ab\"", ""},
        {"L'ab'", "0", nullptr, nullptr, "TOLOCSTCA"},
        {"'\\q'", "0", nullptr, nullptr, "SEQUEINCO"},
        {"'\\x'", "0", nullptr, nullptr, "NOHEXDIGI"},
        {"1LL", "0", "1 width -64 is_char 0 long_count 2", "1LL", ""},
        {"1ULL", "0", "1 width 64 is_char 0 long_count 2", "1ULL", ""},
        {"-5U", "0", "4294967291 width 32 is_char 0 long_count 0", "4294967291U", ""},
        {"'a'+1", "0", "98 width -32 is_char 0 long_count 0", "98", ""},
        {"0xFFFFFFFF", "0", "-1 width -32 is_char 0 long_count 0", "-1", ""},
        {"4294967295", "0", "4294967295 width -32 is_char 0 long_count 0", "4294967295", ""},
        {"'\\xff'", "0", "255 width 8 is_char 1 long_count 0", "'\\377'", ""},
        {"x = 1", "-1", nullptr, "", "AFFECTATI"},
        {"i++", "-1", nullptr, "", "POSTINCRE"},
        {"(a, b)", "-1", nullptr, "", "SOUSEXPRE"},
        {"a, b", "12", nullptr, "", "EXPERRONE"},
        {"[1..5]", "-1", nullptr, "", "SYNTAXERR"},
        {"3/0", "0", nullptr, nullptr, "DIVBYZERO"},
        // Images of character constants, suffixes and calls.
        {"'\\033'", "0", "27 width 8 is_char 1 long_count 0", "'\\033'", ""},
        {"'\\1'", "0", "1 width 8 is_char 1 long_count 0", "'\\01'", ""},
        {"'\\377'", "0", "255 width 8 is_char 1 long_count 0", "'\\377'", ""},
        {"'\\\\'", "0", "92 width 8 is_char 1 long_count 0", "'\\\\'", ""},
        {"'\\''", "0", "39 width 8 is_char 1 long_count 0", "'\\''", ""},
        {"5UL", "0", "5 width 32 is_char 0 long_count 1", "5UL", ""},
        {"-1LL", "0", "-1 width -64 is_char 0 long_count 2", "-1LL", ""},
        {"f()", "6", nullptr, "f()", ""},
        {"f(1,2)", "6", nullptr, "f(1,2)", ""},
    };
    // A row costs one run of decl_run, so no state passes from one expression to the next.
    for (const constant_case &c : cases) {
        const expr_result r = run_expr("", c.text);
        EXPECT_EQ(r.field["kind"], c.kind) << c.text;
        // Null where the value is not pinned: the forms that have none, and literals that are
        // reported, for which only the kind and the code count.
        if (c.value) {
            const std::string v = c.value;
            // rfind with position 0 can match only at the start, so this tests for a prefix. Both
            // "suffix " and "string " are 7 characters long, hence substr(7) in the two branches.
            if (v.rfind("suffix ", 0) == 0)
                EXPECT_EQ(r.field["suffix"], v.substr(7)) << c.text;
            else if (v.rfind("string ", 0) == 0)
                EXPECT_EQ(r.field["string"], v.substr(7)) << c.text;
            else
                EXPECT_EQ(r.field["value"], v) << c.text;
        }
        if (c.image) {
            EXPECT_EQ(r.field["image"], c.image) << c.text;
        }
        // Checked for rows with an empty code too: a message that nobody expected fails the row
        // and is printed.
        EXPECT_EQ(r.codes, c.codes) << c.text << "\n" << r.messages;
    }
}

// The same text is analysed with and without -range. With it, a range is an expression of its own
// kind; without it, the form is refused.
TEST(EndToEnd, RangesOnlyInRangeMode)
{
    const expr_result ranged = run_expr("", "[1..5]", {"-range"});
    EXPECT_EQ(ranged.field["kind"], "26");
    EXPECT_EQ(ranged.field["image"], "[1..5]");
    EXPECT_EQ(ranged.field["type"], "int");
    EXPECT_EQ(ranged.codes, "");
    // A range may leave out its upper bound. The type and the linked name then come from the bound
    // that is there, the declared i.
    const expr_result open = run_expr("int i;", "[i..]", {"-range"});
    EXPECT_EQ(open.field["kind"], "26");
    EXPECT_EQ(open.field["type"], "int");
    EXPECT_EQ(open.field["linked"], "i");
    EXPECT_EQ(open.codes, "");
    // Without the option the brackets and the two dots are still recognised, since the message
    // names the form [min..max] instead of being the general syntax error.
    const expr_result plain = run_expr("", "[1..5]");
    EXPECT_EQ(plain.codes, "SYNTAXERR");
    EXPECT_TRUE(contains(plain.messages, "[min..max]")) << plain.messages;
}

TEST(EndToEnd, ParenthesesKeepANonConstantAndADestructorNameIsRefused)
{
    // Constant parentheses disappear, as "(1)" has kind 0 in the table above, but around a sum of
    // variables they stay as a node of kind 3. That node takes the type of what it holds.
    const expr_result sum = run_expr("int a, b;", "(a+b)");
    EXPECT_EQ(sum.field["kind"], "3");
    EXPECT_EQ(sum.field["type"], "int");
    EXPECT_EQ(sum.codes, "");
    // T is declared, so the refusal comes from the destructor name itself and not from an unknown
    // class.
    const expr_result destructor = run_expr("class T { public: int t; };", "T::~T");
    EXPECT_EQ(destructor.field["kind"], "-1");
    EXPECT_EQ(destructor.codes, "CONSTRUCT");
}

// ---- Typing, call resolution and linking over parsed declarations ----

const char *const model = "struct S {int a;} x; struct S *p; int i, j; double f(int);\n";

// One expression over the declarations of model, with what the analysis finds out about it beyond
// its tree.
struct typed_case {
    const char *text;
    // The type as text, or "none" when the expression could not be typed.
    const char *type;
    // The type of the function that a call resolved to, with its parameters, or "none" when there
    // is no call or no declared function for it.
    const char *called;
    // The declared names the expression refers to, separated by blanks in the order they are met,
    // as in "i j" for i/j.
    const char *linked;
    const char *codes;
    const char *message; // a piece of the message line
};

// All rows share one set of declarations: x is a structure, p a pointer to one, i and j are
// integers and f is a function from int to double. A failed row can still have links, because
// names are linked even where the expression gets no type.
TEST(EndToEnd, TypesCallsAndLinksOverParsedDeclarations)
{
    // The two member operators are checked both ways: x->a fails because x is no pointer, p.a
    // because p is one. Calling the undeclared g gives int without a message, as C's implicit
    // declaration does, whereas the undeclared variable u is reported. A wrong operand does not
    // always cost the type: ~1.5 is reported and stays double, i|1.5 is reported and has none.
    // i/2.0 is double by the usual arithmetic conversions.
    const typed_case cases[] = {
        {"x.a", "int", "none", "x", "", nullptr},
        {"x->a", "none", "none", "x", "NOPOSTRUC", nullptr},
        {"p.a", "none", "none", "p", "POINSTRUC", nullptr},
        {"p->a", "int", "none", "p", "", nullptr},
        {"x.b", "none", "none", "x", "CHAMPINCO", "Unknown field b"},
        {"f(1)", "double", "double (int)", "f", "", nullptr},
        {"g(1)", "int", "none", "none", "", nullptr},
        {"~1.5", "double", "none", "none", "OPERENTIE", "\"~\""},
        {"~i", "int", "none", "i", "", nullptr},
        {"i/j", "int", "none", "i j", "", nullptr},
        {"i/2.0", "double", "none", "i", "", nullptr},
        {"p+1", "struct S *", "none", "p", "", nullptr},
        {"u", "none", "none", "none", "IDENTIINC", "Unknown ident u"},
        {"i|1.5", "none", "none", "i", "OPERENTIE", "\"|\""},
        {"sizeof(x)", "int", "none", "x", "", nullptr},
        {"&i", "int *", "none", "i", "", nullptr},
        {"(unsigned char)i", "unsigned char", "none", "i", "", nullptr},
    };
    for (const typed_case &c : cases) {
        const expr_result r = run_expr(model, c.text);
        // Either status is accepted because the table mixes rows with and without messages. The
        // codes below tell these apart, and the status is printed when it is neither of the two.
        EXPECT_EQ(r.status == 0 || r.status == 3, true) << c.text << " status " << r.status;
        EXPECT_EQ(r.field["type"], c.type) << c.text;
        EXPECT_EQ(r.field["called"], c.called) << c.text;
        EXPECT_EQ(r.field["linked"], c.linked) << c.text;
        EXPECT_EQ(r.codes, c.codes) << c.text << "\n" << r.messages;
        // Null where the code alone is enough. Otherwise the text must also name the field, the
        // identifier or the operator at fault.
        if (c.message) {
            EXPECT_TRUE(contains(r.messages, c.message)) << c.text << "\n" << r.messages;
        }
    }
}

TEST(EndToEnd, TheExactOverloadIsChosenWhicheverWasDeclaredFirst)
{
    // Both orders are needed. A resolver that simply took the first or the last declaration would
    // be right for one order and wrong for the other.
    for (const char *declarations : {"char f(long); double f(int);", "double f(int); char f(long);"}) {
        const expr_result r = run_expr(declarations, "f(1)");
        EXPECT_EQ(r.field["type"], "double") << declarations;
        EXPECT_EQ(r.field["called"], "double (int)") << declarations;
        EXPECT_EQ(r.codes, "") << declarations << "\n" << r.messages;
        // The suffix makes the argument a long, so the other overload is now the exact one and the
        // type changes from double to char.
        const expr_result wide = run_expr(declarations, "f(1L)");
        EXPECT_EQ(wide.field["type"], "char") << declarations;
        EXPECT_EQ(wide.field["called"], "char (long)") << declarations;
    }
}

TEST(EndToEnd, FoldsThroughEnumeratorsAndCasts)
{
    // A is replaced by its value 3, and 3 + 1 folds to 4 with the width of an int. The fold is
    // printed apart from the tree, which still holds the name.
    const expr_result sum = run_expr("enum { A = 3 };", "A+1");
    EXPECT_EQ(sum.field["fold value"], "4 width -32 is_char 0 long_count 0");
    // Enumerators refer to earlier ones: P is 1 << 4 = 16, Q follows with 17, and R is 16 | 17 =
    // 17.
    const expr_result counted = run_expr("enum E { P = 1 << 4, Q, R = P | Q };", "R");
    EXPECT_EQ(counted.field["fold"], "17");
    // The tree keeps the cast, kind 17, and only the fold carries the converted constant: 3.7
    // loses its fraction and becomes 3 in a signed 8-bit character.
    const expr_result cast = run_expr("", "(signed char)3.7");
    EXPECT_EQ(cast.field["kind"], "17");
    EXPECT_EQ(cast.field["type"], "signed char");
    EXPECT_EQ(cast.field["fold value"], "3 width -8 is_char 1 long_count 0");
    EXPECT_EQ(cast.codes, "");
    // A cast converts its constant as C does: reduced to the type's width.
    struct cast_case {
        const char *text;
        // The whole "fold value" line, so the width, the sign and the character mark of the target
        // type are checked along with the number.
        const char *fold;
    };
    // 300 - 256 is 44, 200 - 256 is -56 in a signed char, and 65537 - 65536 is 1 in a short. 300.7
    // is first truncated to 300 and then reduced to 44. (unsigned)-1 wraps to 4294967295. A cast
    // to bool does not cut bits but tests for zero, so 5 gives 1. size_t gets its unsigned 32 bits
    // and its single long through the typedef.
    const cast_case casts[] = {
        {"(unsigned char)300", "44 width 8 is_char 1 long_count 0"},
        {"(signed char)200", "-56 width -8 is_char 1 long_count 0"},
        {"(signed char)300.7", "44 width -8 is_char 1 long_count 0"},
        {"(unsigned)-1", "4294967295 width 32 is_char 0 long_count 0"},
        {"(size_t)3", "3 width 32 is_char 0 long_count 1"},
        {"(long)7", "7 width -32 is_char 0 long_count 1"},
        {"(char)65", "65 width -8 is_char 1 long_count 0"},
        {"(bool)5", "1 width -8 is_char 0 long_count 0"},
        {"(bool)0.0", "0 width -8 is_char 0 long_count 0"},
        {"(short)65537", "1 width -16 is_char 0 long_count 0"},
    };
    for (const cast_case &c : casts) {
        // The typedef is declared for every row though only the size_t row reads it; the built-in
        // types of the others need no declaration.
        const expr_result r = run_expr("typedef unsigned long size_t;", c.text);
        EXPECT_EQ(r.field["fold value"], c.fold) << c.text;
        EXPECT_EQ(r.codes, "") << c.text << "\n" << r.messages;
    }
}

TEST(EndToEnd, SubscriptsAreCheckedAgainstParsedDimensions)
{
    struct subscript_case {
        const char *text;
        const char *codes;
        // A piece of the message with the index found out of bounds. In a subscript of two
        // dimensions it shows which of the two was at fault.
        const char *argument;
    };
    // a has 3 elements, so 0 to 2 pass while 3 and -1 are reported. An index that is no constant,
    // as in a[i], gives no message. For m each subscript is held against its own dimension:
    // m[1][4] is the last element, m[2][0] breaks the first bound of 2 and m[0][5] the second of
    // 5.
    const subscript_case cases[] = {
        {"a[3]", "INDICEINC", "expression 3 is"},
        {"a[-1]", "INDICEINC", "expression -1 is"},
        {"a[2]", "", nullptr},
        {"a[0]", "", nullptr},
        {"a[i]", "", nullptr},
        {"m[1][4]", "", nullptr},
        {"m[2][0]", "INDICEINC", "expression 2 is"},
        {"m[0][5]", "INDICEINC", "expression 5 is"},
    };
    for (const subscript_case &c : cases) {
        const expr_result r = run_expr("int a[3], m[2][5], i;", c.text);
        // The type stays int even when the index is out of bounds: the check adds a message and
        // does not spoil the typing.
        EXPECT_EQ(r.field["type"], "int") << c.text;
        EXPECT_EQ(r.codes, c.codes) << c.text << "\n" << r.messages;
        if (c.argument) {
            EXPECT_TRUE(contains(r.messages, c.argument)) << c.text << "\n" << r.messages;
        }
    }
}

TEST(EndToEnd, ArraysWithoutDimensionTakeItFromTheirInitialValue)
{
    // The dimension is the number of elements of the list. A string counts its terminating null,
    // so "abc" gives 4 and the empty string 1. A single value without braces counts as one
    // element.
    const decl_result r = decl_run_text("int v[] = {1, 2, 3};\nchar s[] = \"abc\";\nchar e[] = \"\";\nint w[] = 5;\n");
    EXPECT_TRUE(contains(r.out, "ordinary: int v[3];")) << r.out;
    EXPECT_TRUE(contains(r.out, "ordinary: char s[4];")) << r.out;
    EXPECT_TRUE(contains(r.out, "ordinary: char e[1];")) << r.out;
    EXPECT_TRUE(contains(r.out, "ordinary: int w[1];")) << r.out;
    EXPECT_EQ(r.messages, "");
    // An initial value whose text runs past 60 kB counts whole, and the
    // subscript check reads the same count.
    std::string big = "int big[] = {0";
    // With the leading 0 the list holds the 11000 numbers from 0 to 10999, which take about 65900
    // characters.
    for (int k = 1; k < 11000; ++k)
        big += ", " + std::to_string(k);
    big += "};\n";
    const decl_result counted = decl_run_text(big);
    // Only the first 200 characters are printed on failure, since the output holds the whole list.
    EXPECT_TRUE(contains(counted.out, "ordinary: int big[11000];")) << counted.out.substr(0, 200);
    EXPECT_EQ(counted.messages, "");
    // 10999 is the last valid index and 11000 the first beyond. The pair pins the count exactly; a
    // list cut short anywhere would already report the first.
    const expr_result last = run_expr(big, "big[10999]");
    EXPECT_EQ(last.codes, "") << last.messages.substr(0, 300);
    const expr_result past = run_expr(big, "big[11000]");
    EXPECT_EQ(past.codes, "INDICEINC") << past.messages.substr(0, 300);
}

// Long chains of operators in initial values and enumerator values: the
// declaration parser keeps their texts whole, and the analyser folds them.
// (At this size a cost quadratic in the chain would run for minutes and
// take gigabytes.)
TEST(EndToEnd, LongOperatorChainsKeepTheirWholeText)
{
    // The number of terms in each chain. Every string starts with the term 0, so the loop adds
    // 14999 more.
    const int terms = 15000;
    std::string sum = "0", list = "{0", digits = "0";
    long long total = 0;
    for (int k = 1; k < terms; ++k) {
        sum += " + " + std::to_string(k);
        // The elements are parenthesised differences, so counting them means separating commas
        // from operators inside parentheses.
        list += ", (" + std::to_string(k) + " - 1)";
        digits += " + " + std::to_string(k % 7);
        // Adds up the same terms as digits, apart from the analyser, to give the value that E must
        // fold to. It comes to 2142 full rounds of 21 plus 1+2+3+4+5, which is 44997.
        total += k % 7;
    }
    // One text holds all three places where a long chain can stand: an ordinary initial value, a
    // list that sets a dimension, and an enumerator.
    const std::string declarations =
        "int x = " + sum + ";\nint v[] = " + list + "};\nenum { E = " + digits + " };\n";
    const decl_result table = decl_run_text(declarations);
    EXPECT_EQ(table.messages, "");
    // The position of x's line is needed to find its end below, so the test stops here when the
    // line is missing.
    const size_t at = table.out.find("ordinary: int x;");
    ASSERT_NE(at, std::string::npos) << table.out.substr(0, 200);
    // The initial value is printed in brackets and without the blanks around its operators, so the
    // line must end in "+14999]".
    const std::string tail = "+" + std::to_string(terms - 1) + "]";
    // Comparing only the end of the line is enough to catch a text that was cut short, and avoids
    // printing the whole chain on failure.
    EXPECT_EQ(table.out.compare(table.out.find('\n', at) - tail.size(), tail.size(), tail), 0);
    EXPECT_TRUE(contains(table.out, "ordinary: int v[" + std::to_string(terms) + "];"));
    const expr_result folded = run_expr(declarations, "E");
    EXPECT_EQ(folded.field["fold"], std::to_string(total));
    EXPECT_EQ(folded.codes, "") << folded.messages.substr(0, 300);
    // Index 15000 is the first past the end, so a message here shows that the check uses the full
    // count of the list.
    const expr_result past = run_expr(declarations, "v[" + std::to_string(terms) + "]");
    EXPECT_EQ(past.codes, "INDICEINC") << past.messages.substr(0, 300);
    // A long text inside parentheses, as an array's dimension (0 + ... +
    // 299 is 44850): the dimension is one element.
    std::string bound = "0";
    for (int k = 1; k < 300; ++k)
        bound += " + " + std::to_string(k);
    // The dimension works out as -(44850 - 44851) = 1. A single element leaves d[0] valid and d[1]
    // out of bounds, so a wrong sum or a lost minus sign would change one of the two results.
    const std::string one = "int d[-((" + bound + ") - 44851)];\n";
    const expr_result first = run_expr(one, "d[0]");
    EXPECT_EQ(first.codes, "") << first.messages.substr(0, 300);
    const expr_result second = run_expr(one, "d[1]");
    EXPECT_EQ(second.codes, "INDICEINC") << second.messages.substr(0, 300);
}

// ---- Array selections and struct expansions over parsed declarations ----

// The value TEXT given to the variable NAME, as a test script gives it.
expr_result run_value(const std::string &declarations, const std::string &name, const std::string &text)
{
    // The name comes first and holds no "=" in these tests, while the value often does, as in "0
    // => 5".
    return parse(decl_run_text(declarations, {"-value=" + name + "=" + text}));
}

const char *const arrays =
    "enum { THREE = 3 };\n"
    "typedef int row[3];\n"
    "int a3[3], a5[5], a10[10], m[2][2], e[THREE];\n"
    "row r;\n";

struct selection_case {
    const char *name;
    // The value as a brace list: by position, by index or range with "=>", or for the remaining
    // elements with "others".
    const char *value;
    const char *text;      // the selection text
    const char *selection; // the image of the analysed selection
    // The codes of both stages, building the selection and analysing it, in the order they are
    // reported.
    const char *codes;
};

// A value for an array is rewritten as one expression over the index variables, I0 for the first
// dimension and I1 for the second, that yields the element for a given index. Each row checks the
// analysed form, and some also the text before analysis.
TEST(EndToEnd, ArrayValuesBecomeSelectionsOverTheDeclaredDimensions)
{
    // The last value needs no test of its own: {1, 2, 3} asks for index 0, then 1, and 3 is what
    // remains. Positions are written as sums such as (1+0) and fold in the image. With too many
    // values the list is left as it was and NBVALINCO is reported. Index 12 of a10 is dropped, and
    // the elements without a value read 0. In a5 the last given value, 2, serves for the rest. A
    // lone {7} stands for every element without a message.
    const selection_case cases[] = {
        {"a3", "{1, 2, 3}", "(I0 == (0+0)?1:(I0 == (1+0)?2:3))", "((I0==0?1:((I0==1?2:3))))", ""},
        {"a3", "{0 => 5, 1..2 => 6}", "(I0 == 0?5:6)", "((I0==0?5:6))", ""},
        {"a10", "{1, 12 => 3}", "(I0 == (0+0)?1:0)", "((I0==0?1:0))", "OMIVALTAB INDICEINC"},
        {"a10", "{others => 0}", "0", "0", ""},
        {"a3", "{1, 2, 3, 4}", nullptr, "{1,2,3,4}", "NBVALINCO"},
        {"a5", "{1, 2}", nullptr, "((I0==0?1:2))", "OMIVALTAB"},
        {"a3", "{7}", nullptr, "7", ""},
        {"m", "{{1, 2}, {3, 4}}", nullptr, "((I0==0?((I1==0?1:2)):((I1==0?3:4))))", ""},
        {"m", "{{1, 2}, {3, 4}, {5, 6}}", nullptr, "{{1,2},{3,4},{5,6}}", "NBVALINCO"},
        // Dimensions through an enumerator and a typedef.
        {"e", "{1, 2, 3}", "(I0 == (0+0)?1:(I0 == (1+0)?2:3))", "((I0==0?1:((I0==1?2:3))))", ""},
        {"r", "{1, 2, 3, 4}", nullptr, "{1,2,3,4}", "NBVALINCO"},
        {"r", "{2 => 1, others => 9}", "(I0 == 2?1:9)", "((I0==2?1:9))", ""},
        {"e", "{3 => 1, others => 9}", nullptr, "9", "INDICEINC"},
    };
    for (const selection_case &c : cases) {
        const expr_result r = run_value(arrays, c.name, c.value);
        // Three statuses are accepted, because rows with and without messages share the loop; the
        // codes are what separates them.
        EXPECT_EQ(r.status == 0 || r.status == 3 || r.status == 5, true) << c.value << " status " << r.status;
        // Null where only the analysed image is pinned.
        if (c.text) {
            EXPECT_EQ(r.field["selection text"], c.text) << c.name << " = " << c.value;
        }
        EXPECT_EQ(r.field["selection"], c.selection) << c.name << " = " << c.value;
        EXPECT_EQ(r.codes, c.codes) << c.name << " = " << c.value << "\n" << r.messages;
    }
}

struct expansion_case {
    const char *name;
    const char *value;
    // One entry for each field in the order of the structure, left empty where the value gives
    // nothing.
    const char *expanded;
    const char *codes;
};

// A value for a structure is spread over its fields in the order they are declared, whatever order
// the value names them in. Nested structures and a structure behind a typedef go through the same
// expansion.
TEST(EndToEnd, StructValuesExpandOverTheParsedFields)
{
    const char *const structs = "struct XYZ { int x; int y; int z; } s;\n"
                                "typedef struct { double re, im; } complex_t;\n"
                                "complex_t c;\n"
                                "struct Outer { struct XYZ inner; int n; } o;\n";
    // A plain 0 goes to every field, while {1, 2} leaves z empty. Fields can be named or numbered
    // from 1, so 2..3 means y and z, and 4 is reported for three fields. Surplus values are
    // dropped with NBVALINCO. Naming im before re still gives re first, and the double 1.5 is
    // written as 0.15E1. An inner list fills the inner structure, and {n => 4} leaves that
    // structure empty.
    const expansion_case cases[] = {
        {"s", "0", "{0,0,0}", ""},
        {"s", "{1, 2}", "{1,2,}", ""},
        {"s", "{z => 3, others => 0}", "{0,0,3}", ""},
        {"s", "{2..3 => 7}", "{,7,7}", ""},
        {"s", "{1, 2, 3, 4}", "{1,2,3}", "NBVALINCO"},
        {"s", "{4 => 1}", "{,,}", "NUMCHAINC"},
        {"s", "{y => 2, 1}", "{,2,}", ""},
        {"c", "{im => 1.5, re => 2}", "{2,0.15E1}", ""},
        {"c", "{1, 2, 3}", "{1,2}", "NBVALINCO"},
        {"o", "{{1, 2, 3}, 4}", "{{1,2,3},4}", ""},
        {"o", "{n => 4}", "{,4}", ""},
    };
    for (const expansion_case &c : cases) {
        const expr_result r = run_value(structs, c.name, c.value);
        EXPECT_EQ(r.field["expanded"], c.expanded) << c.name << " = " << c.value;
        EXPECT_EQ(r.codes, c.codes) << c.name << " = " << c.value << "\n" << r.messages;
    }
    // The bad field number is reported once, with the number.
    const expr_result bad = run_value(structs, "s", "{4 => 1}");
    EXPECT_TRUE(contains(bad.messages, "Incorrect field number 4")) << bad.messages;
    // The number of fields comes from the declaration, so a wrong field number in the value does
    // not change it.
    EXPECT_EQ(bad.field["fields"], "3");
    // A value for a variable of another type is left as it is.
    const expr_result plain = run_value("int i;", "i", "{1, 2}");
    EXPECT_EQ(plain.field["unchanged"], "{1,2}");
    EXPECT_EQ(plain.codes, "");
}

// ---- Namespace aliases (using-declarations) ----

TEST(EndToEnd, UsingDeclarationsResolveToTheNamesTheyDeclare)
{
    // «using ::x;» names x itself: it resolves to the declaration without
    // going round for ever; a namespace member comes through its text.
    const expr_result self = run_expr("int x; using ::x;", "x+1");
    EXPECT_EQ(self.field["type"], "int");
    EXPECT_EQ(self.field["linked"], "x");
    EXPECT_EQ(self.codes, "") << self.messages;
    // Here v is visible at file scope only through the using-declaration, and its type is found by
    // following that to the member of N.
    const expr_result member = run_expr("namespace N { double v; } using N::v;", "v");
    EXPECT_EQ(member.field["type"], "double");
    EXPECT_EQ(member.codes, "") << member.messages;
    // The alias exists but what it names does not. The result must be the same as for an unknown
    // identifier, with neither a type nor an endless search.
    const expr_result missing = run_expr("using ::y;", "y");
    EXPECT_EQ(missing.field["type"], "none");
    EXPECT_EQ(missing.codes, "IDENTIINC") << missing.messages;
}

// Each row brings its own declarations, since the relations between the namespaces are what is
// tested.
struct qualified_case {
    const char *declarations;
    const char *text;
    const char *type;
    // The plain name of the declaration finally reached, without the qualifier it was asked for
    // with.
    const char *linked;
    const char *codes;
};

TEST(EndToEnd, QualifiedNamesTakeWhatTheNamespaceDeclaresWithUsing)
{
    // The name is first sought among the namespace's own members, then through its
    // using-declarations and directives, as many steps as it takes: B::x goes through A to the
    // global x. In N both a char x and the alias of the int x exist, and the type char shows that
    // the member won. A chain that leads nowhere or back to itself ends in CHAMPINCO.
    const qualified_case cases[] = {
        {"int x; namespace N { using ::x; }", "N::x+1", "int", "x", ""},
        {"typedef unsigned long size_t; size_t n; namespace std { using ::size_t; using ::n; }", "std::n",
         "size_t", "n", ""},
        {"namespace A { double v; } namespace B { using A::v; }", "B::v", "double", "v", ""},
        // Through two namespaces that each declare the name.
        {"int x; namespace A { using ::x; } namespace B { using A::x; }", "B::x", "int", "x", ""},
        // A using-directive of the namespace lends it the other's members.
        {"namespace A { double v; } namespace B { using namespace A; }", "B::v", "double", "v", ""},
        // A member of the namespace itself comes first.
        {"int x; namespace N { char x; using ::x; }", "N::x", "char", "x", ""},
        {"namespace N { using ::y; }", "N::y", "none", "none", "CHAMPINCO"},
        // Two namespaces declaring the name through each other end the search.
        {"namespace A { using B::w; } namespace B { using A::w; }", "A::w", "none", "none", "CHAMPINCO"},
    };
    for (const qualified_case &c : cases) {
        const expr_result r = run_expr(c.declarations, c.text);
        EXPECT_EQ(r.field["type"], c.type) << c.declarations << " / " << c.text;
        EXPECT_EQ(r.field["linked"], c.linked) << c.declarations << " / " << c.text;
        EXPECT_EQ(r.codes, c.codes) << c.declarations << " / " << c.text << "\n" << r.messages;
    }
}

// ---- Real headers ----

// The settings the declaration parser reads the system headers with.
std::vector<std::string> header_options()
{
    // The macros make the headers take their branches for x86-64 and for C++98. The compiler
    // directory named here is the one headers_present looks into, so the two must change together.
    return {"-I/usr/include/x86_64-linux-gnu", "-I/usr/include", "-I/usr/lib/gcc/x86_64-linux-gnu/12/include",
            "-D__x86_64__", "-D__cplusplus=199711L",
            "-defs=" + source_dir() + "/examples/velkan_c/gcc_x86_64_defs.h"};
}

// Runs decl_run over one header with the expressions, one block of output
// each; the messages of the expressions are those at decl_run's own place.
std::vector<expr_result> run_over_header(const char *header, const std::vector<std::string> &expressions)
{
    // Reading a large header once for all the expressions is what makes hundreds of them
    // affordable: each adds an option and no run.
    std::vector<std::string> args = header_options();
    for (const std::string &e : expressions)
        args.push_back("-expr=" + e);
    // The header is the input and goes after all the options.
    args.push_back(header);
    temp_dir dir;
    const decl_result run = decl_run_in(dir, args);
    std::vector<expr_result> results;
    std::istringstream out(run.out);
    std::string line;
    // Lines before the first "expr: " belong to the table of declarations and are skipped. From
    // there each line is stored in the latest result, until the next "expr: " opens another.
    while (std::getline(out, line)) {
        if (line.rfind("expr: ", 0) == 0)
            results.emplace_back();
        const size_t colon = line.find(": ");
        if (!results.empty() && colon != std::string::npos)
            results.back().field[line.substr(0, colon)] = line.substr(colon + 2);
    }
    // There was only one run, so every result carries the same status.
    for (expr_result &r : results)
        r.status = run.status;
    // The header itself may give messages that say nothing about the expressions. Only lines
    // placed at "[decl_run:1]" are kept.
    std::istringstream err(run.messages);
    std::string own;
    while (std::getline(err, line))
        if (contains(line, "[decl_run:1]"))
            own += line + "\n";
    // A message does not tell which expression it belongs to, so all of them go to the first
    // result. Callers must look there, and must not read the codes, which stay empty here.
    if (!results.empty())
        results.front().messages = own;
    return results;
}

bool headers_present()
{
    // One header stands for each of the directories the options name. When one cannot be read the
    // tests below skip instead of failing.
    return access("/usr/include/ctype.h", R_OK) == 0 && access("/usr/include/stdio.h", R_OK) == 0 &&
           access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) == 0;
}

TEST(EndToEnd, CtypeEnumeratorsTakeTheirValues)
{
    if (!headers_present())
        GTEST_SKIP() << "the system headers are not installed";
    // The last entry is an expression over two enumerators, so it needs both values and the
    // operator.
    const std::vector<std::string> names = {"_ISupper", "_ISdigit", "_ISblank", "_ISalnum", "_ISupper|_ISlower"};
    const std::vector<expr_result> r = run_over_header("/usr/include/ctype.h", names);
    // The loop indexes both lists together, so a missing block has to stop the test here.
    ASSERT_EQ(r.size(), names.size());
    // On a little-endian machine the header swaps the two bytes of these masks. Bit 3 for digits
    // becomes 8 << 8 = 2048, and bit 8 for blanks becomes 256 >> 8 = 1. Upper and lower case are
    // 256 and 512, together 768.
    const char *const folds[] = {"256", "2048", "1", "8", "768"};
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(r[i].field["fold"], folds[i]) << names[i];
        EXPECT_EQ(r[i].field["type"], "int") << names[i];
    }
    // The first result holds the messages of all five expressions, so this covers the whole run.
    EXPECT_EQ(r[0].messages, "");
    EXPECT_EQ(r[0].status, 0);
}

TEST(EndToEnd, PrintfAndStdoutOverStdio)
{
    if (!headers_present())
        GTEST_SKIP() << "the system headers are not installed";
    // A call with variable arguments, a member reached through a pointer to a library structure, a
    // call returning a typedef name, and a call with a declared variable as argument.
    const std::vector<expr_result> r = run_over_header(
        "/usr/include/stdio.h", {"printf(\"%d\", 1)", "stdout->_fileno", "fopen(\"a\", \"r\")", "fgetc(stdin)"});
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].field["type"], "int");
    // The signature is printed as the header declares it, with the name of its parameter and the
    // dots.
    EXPECT_EQ(r[0].field["called"], "int (const char* __format, ...)");
    EXPECT_EQ(r[0].field["linked"], "printf");
    EXPECT_EQ(r[1].field["type"], "int");
    EXPECT_EQ(r[1].field["linked"], "stdout");
    // The typedef name is kept in the printed type; it is not replaced by the structure behind it.
    EXPECT_EQ(r[2].field["type"], "FILE *");
    EXPECT_EQ(r[3].field["type"], "int");
    EXPECT_EQ(r[3].field["linked"], "fgetc stdin");
    EXPECT_EQ(r[0].messages, "");
}

// Every enumerator of real headers folds to a constant without a message:
// their names are read from the table decl_run prints, then each is
// analysed and folded over the same header.
TEST(EndToEnd, EveryEnumeratorOfSystemHeadersFolds)
{
    if (!headers_present())
        GTEST_SKIP() << "the system headers are not installed";
    // An enumerator whose value is known beforehand, to check that the folds are right and not
    // merely present.
    struct known {
        const char *name;
        const char *value;
    };
    // Headers with an empty list, as signal.h, get only the general checks: every enumerator
    // folds, has type int and gives no message.
    const std::map<std::string, std::vector<known>> headers = {
        {"/usr/include/ctype.h", {{"_ISpunct", "4"}, {"_ISxdigit", "4096"}}},
        {"/usr/include/signal.h", {}},
        {"/usr/include/unistd.h", {{"_SC_PAGESIZE", "30"}, {"_SC_NPROCESSORS_ONLN", "84"}}},
        {"/usr/include/pthread.h", {{"PTHREAD_CANCEL_ASYNCHRONOUS", "1"}}},
        {"/usr/include/netinet/in.h", {{"IPPROTO_TCP", "6"}, {"IPPROTO_UDP", "17"}}},
    };
    size_t total = 0;
    for (const auto &[header, values] : headers) {
        std::vector<std::string> args = header_options();
        args.push_back(header);
        temp_dir dir;
        // The first of two runs over the header has no expressions; its output serves only to
        // collect the names.
        const decl_result table = decl_run_in(dir, args);
        // A set, so that a name printed more than once is analysed only once.
        std::set<std::string> names;
        // Looks at every "[" for the form "[NAME=". A dimension such as "[3]" is passed over
        // because no "=" follows it. The search goes on just behind the current bracket, so
        // nothing is skipped after a mismatch.
        for (size_t at = table.out.find('['); at != std::string::npos; at = table.out.find('[', at + 1)) {
            size_t end = at + 1;
            while (end < table.out.size() && (std::isalnum(static_cast<unsigned char>(table.out[end])) ||
                                              table.out[end] == '_'))
                ++end;
            // The name must have at least one character, and the text must not end before the "="
            // is read.
            if (end > at + 1 && end < table.out.size() && table.out[end] == '=')
                names.insert(table.out.substr(at + 1, end - at - 1));
        }
        // Without this, a change in the printed table could leave the list empty and the checks
        // below with nothing to do.
        ASSERT_FALSE(names.empty()) << header;
        const std::vector<std::string> list(names.begin(), names.end());
        // The second run analyses all the names at once. Result i belongs to list[i], which the
        // size check below makes sure of.
        const std::vector<expr_result> r = run_over_header(header.c_str(), list);
        ASSERT_EQ(r.size(), list.size()) << header;
        std::map<std::string, std::string> folded;
        for (size_t i = 0; i < list.size(); ++i) {
            // The "fold value" line is looked for because a constant has one; on failure the
            // "fold" line shows what came out instead.
            EXPECT_FALSE(r[i].field["fold value"].empty()) << header << ": " << list[i] << " folds to "
                                                            << r[i].field["fold"];
            EXPECT_EQ(r[i].field["type"], "int") << header << ": " << list[i];
            folded[list[i]] = r[i].field["fold"];
        }
        // A known name that the scan did not find reads as an empty string here, and so fails as
        // well.
        for (const known &k : values)
            EXPECT_EQ(folded[k.name], k.value) << header << ": " << k.name;
        EXPECT_EQ(r[0].messages, "") << header;
        total += list.size();
    }
    std::printf("real headers: %zu enumerators folded\n", total);
    // The count goes into the test report too, where a sudden drop would show that names are no
    // longer found.
    RecordProperty("enumerators", int(total));
}

} // namespace

// Explicit template arguments after the name of a function template type the
// call through them; after any other name "<" and ">" stay comparisons.
TEST(EndToEnd, ExplicitTemplateArgumentsOfFunctionTemplates)
{
    // Each template puts its parameter in a different place: plain, const, behind a pointer or a
    // reference, or only in the result. The ordinary tid(double) shares its name with a template,
    // so the choice between the two can be seen.
    const std::string declarations = "template <class T> T tid(T x);\n"
                                     "template <class T, class U> T tconv(U u);\n"
                                     "template <class T> const T *tfirst(const T *p);\n"
                                     "template <class T, class U> T tref(const U &u);\n"
                                     "template <class T, class U> T tptr(U *p);\n"
                                     "template <class T> int tcst(const T x);\n"
                                     "int a, b, c; const char *s; int g(int x);\n"
                                     "double tid(double d);\n";
    struct case_row {
        const char *text;
        const char *type;
        // The signature after the template arguments are put in, which shows how each parameter
        // was bound.
        const char *called;
        const char *image;
    };
    // Given arguments are bound first and the rest are deduced: tconv<long>(a) takes T from the
    // brackets and U = int from a. A binding that fails, as with two arguments for tid, leaves the
    // call without a type. The given T is not held against the argument, so tid<int>(s) is still
    // int. tid(1) calls the ordinary function, tid<double>(1) the template. With the variables a
    // and b, a<b>(c) is (a<b)>c, an int.
    const case_row cases[] = {
        {"tid<int>(1)", "int", "int (int x)", "tid<int> (1)"},
        {"tid<unsigned char>(1)", "unsigned char", "unsigned char (unsigned char x)", "tid<unsigned char> (1)"},
        {"tid<int>(a) + 1", "int", "int (int x)", "tid<int> (a)+1"},
        {"tconv<long, int>(a)", "long", "long (int u)", "tconv<long, int> (a)"},
        {"tfirst<char>(s)", "const char *", "const char* (const char* p)", "tfirst<char> (s)"},
        // a pointer type; a parameter left out that an argument gives plainly
        {"tid<int *>(0)", "int *", "int* (int* x)", "tid<int *> (0)"},
        {"tcst<int>(a)", "int", "int (const int x)", "tcst<int> (a)"},
        {"tconv<long>(a)", "long", "long (int u)", "tconv<long> (a)"},
        {"tconv<long>(s)", "long", "long (const char* u)", "tconv<long> (s)"},
        {"tref<long>(a)", "long", "long (const int& u)", "tref<long> (a)"},
        // Not bound: no type, as a call of a function template without them.
        {"tcst<int *>(0)", "none", "none", "tcst<int *> (0)"},
        {"tptr<long>(s)", "none", "none", "tptr<long> (s)"},
        {"tid<int>(1, 2)", "none", "none", "tid<int> (1,2)"},
        {"g(s)", "int", "int (int x)", "g(s)"},
        {"tid<int>(s)", "int", "int (int x)", "tid<int> (s)"},
        // Without them the ordinary overload is called; with them only the
        // template is.
        {"tid(1)", "double", "double (double d)", "tid(1)"},
        {"tid<double>(1)", "double", "double (double x)", "tid<double> (1)"},
        // Outside a call the explicit arguments bind nothing.
        {"tid<int>", "none", "none", "tid<int> "},
        {"tid<int> + 1", "none", "none", "tid<int> +1"},
        // Comparisons of names that are no function template.
        {"a < b > (c)", "int", "none", "a<b>(c)"},
        {"a<b>(c)", "int", "none", "a<b>(c)"},
        {"(a < b) > c", "int", "none", "(a<b)>c"},
    };
    for (const case_row &c : cases) {
        const expr_result r = run_expr(declarations, c.text);
        EXPECT_EQ(r.status == 0 || r.status == 3, true) << c.text << " status " << r.status;
        EXPECT_EQ(r.field["type"], c.type) << c.text;
        EXPECT_EQ(r.field["called"], c.called) << c.text;
        EXPECT_EQ(r.field["image"], c.image) << c.text;
        // No row reports anything: a template that could not be bound simply stays untyped.
        EXPECT_EQ(r.codes, "") << c.text << "\n" << r.messages;
    }
}
