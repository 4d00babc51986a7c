// The declaration interface over interface files read by the analyser, as
// the compiler reads them, through decl_query: type texts and classes,
// parameters of functions, predefined words, value items, re-typing and the
// texts for the driver.
#include "query_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using lines = std::vector<std::string>;

// The defaults are the format and size most rows share; pointer types pass format 0 instead, and a
// size other than 0 comes from re-typing.
std::string type_line(const std::string &text, const std::string &suffix, int cls, int format = 6, int size = 0)
{
    return "text \"" + text + "\" suffix \"" + suffix + "\" class " + std::to_string(cls) + " format "
           + std::to_string(format) + " size " + std::to_string(size);
}

TEST(Query, TypeTextsAndClassesOfDeclaredNames)
{
    struct row {
        std::string query;
        std::string answer;
    };
    // Array bounds stand in the suffix and not in the text, so v_arr34 is "int" with "[3][4]". An
    // array of characters has class 7 and other arrays 11, whatever their elements. A struct or
    // union variable gives its tag as text. For an unknown name, "type" answers "unknown" and
    // "typeof" answers "none".
    const row rows[] = {
        {"type v_ulong", type_line("unsigned long", "", 3)},
        {"type v_uchar", type_line("unsigned char", "", 1)},
        {"type v_ldouble", type_line("long double", "", 4)},
        {"type v_double", type_line("double", "", 5)},
        {"typeof char *", type_line("char *", "", 6, 0)},
        {"type v_string", type_line("signed char *", "", 6, 0)},
        {"type v_chars", type_line("char", "[20]", 7)},
        {"type v_intpp", type_line("int **", "", 9, 0)},
        {"type v_intpa", type_line("int *", "[3]", 11)},
        {"type v_arr34", type_line("int", "[3][4]", 11)},
        {"type T", type_line("T", "", 10)},
        {"type v_t", type_line("T", "", 10)},
        {"type v_cint", type_line("int const", "", 2)},
        {"type v_intref", type_line("int &", "", 2)},
        {"type v_union", type_line("U", "", 12)},
        {"type v_enum", type_line("E", "", 0)},
        {"typeof unsigned long", type_line("unsigned long", "", 3)},
        {"type nosuch", "unknown"},
        {"typeof nosuch", "none"},
    };
    std::vector<std::string> queries;
    for (const row &r : rows)
        queries.push_back(r.query);
    // One process answers all the queries, so the answer with index i belongs to row i; an
    // additional query must go into the table at the same place as its answer.
    const query_answers answers = run_queries({fixture("types.h")}, queries);
    EXPECT_EQ(answers.status, 0) << answers.err;
    EXPECT_EQ(problem_messages(answers.err), lines{});
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(answers.line(i), rows[i].answer) << rows[i].query;
}

TEST(Query, CompatibilityOfClasses)
{
    // The first five pairs have their own expectations: a class agrees with itself (10 and 10), -1
    // agrees with 9, and 6 with 7, but 2 with 7 and 10 with 12 do not.
    std::vector<std::string> queries = {"compat 9 -1", "compat 6 7", "compat 10 10", "compat 2 7", "compat 10 12"};
    // Class 17, the unchecked parameter, must agree with every class from -1 to 17, which adds 19
    // queries after the first five.
    for (int cls = -1; cls <= 17; ++cls)
        queries.push_back("compat 17 " + std::to_string(cls));
    const query_answers answers = run_queries({fixture("types.h")}, queries);
    const lines expected_head = {"1", "1", "1", "0", "0"};
    for (size_t i = 0; i < expected_head.size(); ++i)
        EXPECT_EQ(answers.line(i), expected_head[i]) << queries[i];
    for (size_t i = expected_head.size(); i < queries.size(); ++i)
        EXPECT_EQ(answers.line(i), "1") << queries[i];
}

TEST(Query, ParametersOfFunctionsSizesAndInheritance)
{
    // Parameter 0 is the function's result and the real parameters count from 1. Past the named
    // parameters of f the class is 15; an index below 0 or an unknown function gives -1. "size"
    // answers the first bound only, so "[3][4]" gives 3. "inherit" answers 0 for the same class, 1
    // for a base, and -1 for an unrelated or unknown one.
    const lines queries = {
        "param 2 f(1, \"x\", 3)", "param 5 f(1, \"x\", 3)", "param 1 f(1, \"x\")", "param 0 f(1, \"x\")",
        "param 1 g()",           "param 2 g()",           "param 0 h()",          "param 1 nosuch()",
        "param -1 f(1, \"x\")",  "size [10]",             "size [3][4]",          "class v_arr10",
        "class v_arr34",         "class v_chars",         "inherit Derived Derived", "inherit Derived Base",
        "inherit Derived Other", "inherit nosuch Base",
    };
    const lines expected = {
        "name \"s\" class 6 text \"char *\" size 0", "name \"\" class 15 text \"\" size 0",
        "name \"a\" class 2 text \"int\" size 0",    "name \"\" class 2 text \"int\" size 0",
        "name \"\" class 17 text \"\" size 0",       "name \"\" class 17 text \"\" size 0",
        "name \"\" class 6 text \"char *\" size 0",  "name \"\" class -1 text \"\" size 0",
        "name \"\" class -1 text \"\" size 0",       "10",
        "3",                                         "class 11 size 10",
        "class 11 size 3",                           "class 7 size 20",
        "0",                                         "1",
        "-1",                                        "-1",
    };
    const query_answers answers = run_queries({fixture("types.h")}, queries);
    EXPECT_EQ(answers.status, 0) << answers.err;
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_EQ(answers.line(i), expected[i]) << queries[i];

    // Without a prototype, ANSI reads "no parameter" where K&R reads "unchecked".
    const query_answers ansi = run_queries({"-RESTRICTION=ANSI", fixture("types.h")}, {"param 1 g()", "param 2 g()"});
    // Under ANSI, "g()" takes no argument: the first parameter has class 14 and the second does
    // not exist. The default restriction, used above, and K&R both answer 17 instead.
    EXPECT_EQ(ansi.line(0), "name \"\" class 14 text \"\" size 0");
    EXPECT_EQ(ansi.line(1), "name \"\" class -1 text \"\" size 0");
    const query_answers kr = run_queries({"-RESTRICTION=KR", fixture("types.h")}, {"param 1 g()"});
    EXPECT_EQ(kr.line(0), "name \"\" class 17 text \"\" size 0");
}

// The slots of one call are the answers of the parameters asked one by
// one, up to the first without a class, or with the first that takes any
// further argument or none (classes 14, 15 and 17).
static lines slots_one_by_one(const std::vector<std::string> &args, const std::string &call, int last_index)
{
    lines queries;
    // Each index is asked up to last_index, even beyond the end of the parameter list; the surplus
    // answers are cut off below.
    for (int k = 0; k <= last_index; ++k)
        queries.push_back("param " + std::to_string(k) + " " + call);
    const query_answers answers = run_queries(args, queries);
    lines expected;
    for (size_t k = 0; k < queries.size(); ++k) {
        const std::string line = answers.line(k);
        // Class -1 means that there is no such parameter, so its line is not expected. An unknown
        // function therefore gives an empty list.
        if (line.find(" class -1 ") != std::string::npos)
            break;
        expected.push_back(line);
        // Index 0 is left out of this check because it is the result, not a parameter. The line
        // that stops the walk has been added already: h() gives its result "char *" and then the
        // class 14 of its "(void)", two lines in all.
        if (k > 0 && (line.find(" class 14 ") != std::string::npos || line.find(" class 15 ") != std::string::npos ||
                      line.find(" class 17 ") != std::string::npos))
            break;
    }
    return expected;
}

TEST(Query, SlotsOfACallFromOneAnalysis)
{
    const std::string wide_header = testing::TempDir() + "wide_" + std::to_string(getpid()) + ".h";
    std::string text = "int wide(";
    std::string call = "wide(";
    // The types repeat every three parameters: char *, int, double. So a0 is "char *" and a299 is
    // "double", as 299 leaves 2 when divided by 3.
    for (int k = 0; k < 300; ++k) {
        text += (k ? ", " : "") + std::string(k % 3 == 0 ? "char *a" : k % 3 == 1 ? "int a" : "double a") +
                std::to_string(k);
        // Every argument is 1, also where a char * is declared; the slots follow the declaration
        // and not the types of the arguments.
        call += k ? ",1" : "1";
    }
    text += ");\nint over(int a);\nint over(char *s, ...);\n";
    call += ")";
    {
        // The block closes the file, so the whole header is written before the query program opens
        // it.
        std::ofstream out(wide_header);
        out << text;
    }
    for (const char *restriction : {"-RESTRICTION=KR", "-RESTRICTION=ANSI"}) {
        const std::vector<std::string> args = {restriction, fixture("types.h"), wide_header};
        // The calls cover trailing arguments, a missing argument, a function without prototype, a
        // "(void)" one, an unknown name, a variable that is no function, and two overloads.
        for (const std::string c : {"f(1, \"x\", 3)", "f(1, \"x\")", "g()", "h()", "nosuch()", "v_arr10",
                                    "over(1)", "over(\"s\", 2, 3)"}) {
            SCOPED_TRACE(c + " " + restriction);
            const query_answers slots = run_queries(args, {"slots " + c});
            EXPECT_EQ(slots.status, 0) << slots.err;
            // Indexes 0 to 5 are enough for these calls, whose slot lists all end earlier, so a
            // slot too many or too few shows as a difference.
            EXPECT_EQ(slots.lines(0), slots_one_by_one(args, c, 5));
        }
    }
    const std::vector<std::string> args = {fixture("types.h"), wide_header};
    const query_answers slots = run_queries(args, {"slots " + call});
    // 301 is the result and the 300 parameters.
    ASSERT_EQ(slots.lines(0).size(), 301u);
    EXPECT_EQ(slots.lines(0)[0], "name \"\" class 2 text \"int\" size 0");
    EXPECT_EQ(slots.lines(0)[1], "name \"a0\" class 6 text \"char *\" size 0");
    EXPECT_EQ(slots.lines(0)[300], "name \"a299\" class 5 text \"double\" size 0");
    // Asking up to index 301 goes one past the last parameter, a300 not existing, so the walk has
    // to end by itself at class -1.
    EXPECT_EQ(slots.lines(0), slots_one_by_one(args, call, 301));
    std::remove(wide_header.c_str());
}

// A call whose arguments are all plain numeric constants gives the slots
// the same call gives with each argument in parentheses (a call that is
// typed whole): for a function declared once, overloaded, reached through
// a macro, a using-declaration or a typedef, a pointer, a template, a name
// that is also a variable, and no function at all; constants with a
// suffix or an exponent beside them. An empty list is asked with and
// without a blank.
TEST(Query, SlotsOfACallOfConstantsAsOfTheCallTypedWhole)
{
    struct row {
        std::string constants;
        std::string parenthesised;
        size_t slots;
    };
    // The slot count includes the result, so a function of two parameters has 3, whether the call
    // passes one, two or three arguments. 0 means that no function answers for the name: the
    // pointer fp, the template, the name hidden by a variable and the unknown name.
    const row rows[] = {
        {"one(1, 2)", "one((1), (2))", 3},
        {"one(1)", "one((1))", 3},
        {"one(1, 2, 3)", "one((1), (2), (3))", 3},
        {"one(-1, 0.5)", "one((-1), (0.5))", 3},
        {"one( 7 ,8 )", "one( (7) ,(8) )", 3},
        {"one()", "one( )", 3},
        {"over(1)", "over((1))", 2},
        {"over(1.5, 2)", "over((1.5), (2))", 3},
        {"fp(1)", "fp((1))", 0},
        {"many(1, 2, 3)", "many((1), (2), (3))", 3},
        {"noargs()", "noargs( )", 2},
        {"noargs(1)", "noargs((1))", 2},
        {"MAC(1, 2)", "MAC((1), (2))", 3},
        {"ALIAS(1, 2)", "ALIAS((1), (2))", 3},
        {"one(ONE, 2)", "one((ONE), (2))", 3},
        {"inner(1)", "inner((1))", 2},
        {"tpl(1)", "tpl((1))", 0},
        {"through_typedef(1)", "through_typedef((1))", 2},
        {"shadowed(1)", "shadowed((1))", 0},
        {"nosuch(1)", "nosuch((1))", 0},
        {"one(1e3, 1)", "one((1e3), (1))", 3},
        {"one(1u, 1)", "one((1u), (1))", 3},
    };
    std::vector<std::string> queries;
    for (const row &r : rows) {
        // Each row puts two queries, the constants first, so row i has its answers at 2 * i and 2
        // * i + 1.
        queries.push_back("slots " + r.constants);
        queries.push_back("slots " + r.parenthesised);
    }
    const query_answers answers = run_queries({fixture("constant_calls.h")}, queries);
    EXPECT_EQ(answers.status, 0) << answers.err;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].constants);
        EXPECT_EQ(answers.lines(2 * i).size(), rows[i].slots);
        // Comparing the two answers with each other means that the table holds only the count of
        // slots; two of the rows are checked in full below.
        EXPECT_EQ(answers.lines(2 * i), answers.lines(2 * i + 1));
    }
    EXPECT_EQ(answers.lines(0), (lines{"name \"\" class 2 text \"int\" size 0", "name \"a\" class 2 text \"int\" size 0",
                                       "name \"s\" class 6 text \"char *\" size 0"}));
    // Index 14 is the first query of the eighth row, over(1.5, 2): the double argument must choose
    // the overload with "d" and "b" and not the one-parameter form.
    EXPECT_EQ(answers.lines(14), (lines{"name \"\" class 2 text \"int\" size 0", "name \"d\" class 5 text \"double\" size 0",
                                        "name \"b\" class 2 text \"int\" size 0"}));
}

// A plain constant asked again has the class it had the first time, as
// the same constant in parentheses has; one that is reported is reported
// each time it is asked.
TEST(Query, ClassesOfPlainConstantsAskedAgain)
{
    // Every constant takes three queries in a row, bare twice and then in parentheses, which is
    // why the expected answer is found at i / 3.
    const lines queries = {
        "class 1", "class 1", "class (1)", "class 1.5", "class 1.5", "class (1.5)", "class -7", "class -7",
        "class (-7)", "class 99999999999999999999", "class 99999999999999999999", "class (99999999999999999999)",
    };
    const query_answers answers = run_queries({fixture("constant_calls.h")}, queries);
    // Status 3 is what a run with warnings and no error ends with.
    EXPECT_EQ(answers.status, 3) << answers.err; // the three warnings
    const lines expected = {"class 2 size 0", "class 5 size 0", "class 2 size 0", "class 2 size 0"};
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_EQ(answers.line(i), expected[i / 3]) << queries[i];
    // The constant exceeds 64 bits, whose largest value is about 1.8 times 10 to the 19th. It is
    // the subject of queries 10 to 12, and a remembered answer must not swallow the second or
    // third report.
    EXPECT_EQ(problem_messages(answers.err),
              (lines{"Veldra-W-ENTOUTRAN,  [10] Integer constant  out of range",
                     "Veldra-W-ENTOUTRAN,  [11] Integer constant  out of range",
                     "Veldra-W-ENTOUTRAN,  [12] Integer constant  out of range"}));
}

TEST(Query, TypeTextsAsTheCheckerAsksThem)
{
    // A type text has the class of its type, without a message; an
    // expression text keeps the class of its value.
    struct row {
        std::string query;
        std::string answer;
    };
    const row rows[] = {
        {"typeclass int", "class 2"},
        {"typeclass unsigned long", "class 3"},
        {"typeclass char *", "class 6"},
        {"typeclass double", "class 5"},
        {"typeclass T", "class 10"},
        {"typeclass struct S", "class 10"},
        {"typeclass U", "class 12"},
        {"typeclass v_double", "class 5"},
        {"typeclass v_double * 2", "class 5"},
        // The language's own type words are types, as declared names are.
        {"names int", "type 1 class 0 pointer 0 class_name \"\" virtual 0 static 0 storage 0 in_scope 0"},
        {"names unsigned long", "type 1 class 0 pointer 0 class_name \"\" virtual 0 static 0 storage 0 in_scope 0"},
        {"names T", "type 1 class 0 pointer 0 class_name \"\" virtual 0 static 0 storage 0 in_scope 1"},
        {"names v_double", "type 0 class 0 pointer 0 class_name \"\" virtual 0 static 0 storage 1 in_scope 1"},
        {"names nosuch", "type 0 class 0 pointer 0 class_name \"\" virtual 0 static 0 storage 0 in_scope 0"},
        // A prototype "(void)" has the void as its one parameter; a
        // declaration without prototype has unchecked parameters.
        {"param 1 h()", "name \"\" class 14 text \"void\" size 0"},
        {"param 2 h()", "name \"\" class -1 text \"\" size 0"},
        {"param 1 g()", "name \"\" class 17 text \"\" size 0"},
        // Arguments that match no declaration still give the declared
        // function's parameters.
        {"param 1 h(1)", "name \"\" class 14 text \"void\" size 0"},
        {"param 0 h(1)", "name \"\" class 6 text \"char *\" size 0"},
        {"param 2 f()", "name \"s\" class 6 text \"char *\" size 0"},
    };
    std::vector<std::string> queries;
    for (const row &r : rows)
        queries.push_back(r.query);
    const query_answers answers = run_queries({fixture("types.h")}, queries);
    // A status of 0 and an empty message list are part of the expectation here: asking about a
    // type text, or with arguments that do not match, must not raise anything.
    EXPECT_EQ(answers.status, 0) << answers.err;
    EXPECT_EQ(problem_messages(answers.err), lines{});
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(answers.line(i), rows[i].answer) << rows[i].query;

    // A macro standing for a type is expanded first.
    const query_answers macro = run_queries({"-DEFINE=NUM=double", fixture("types.h")}, {"typeclass NUM"});
    EXPECT_EQ(macro.line(0), "class 5");
    EXPECT_EQ(problem_messages(macro.err), lines{});

    // Under ANSI "(void)" and "()" both mean no parameter.
    const query_answers ansi =
        run_queries({"-RESTRICTION=ANSI", fixture("types.h")}, {"param 1 h()", "param 1 g()", "param 2 h()"});
    // The texts still differ: "(void)" keeps its "void", while "()" gives an empty one, though
    // both have class 14.
    EXPECT_EQ(ansi.line(0), "name \"\" class 14 text \"void\" size 0");
    EXPECT_EQ(ansi.line(1), "name \"\" class 14 text \"\" size 0");
    EXPECT_EQ(ansi.line(2), "name \"\" class -1 text \"\" size 0");
}

TEST(Query, PredefinedTypeWords)
{
    // The first argument of "predef" matters: with 1, "string" without a length is refused with a
    // message, while with 0, "string(20)" gives status 1 and its length as the text.
    const query_answers answers =
        run_queries({fixture("types.h")}, {"predef 0 string(20)", "predef 1 string", "predef 0 pointer",
                                           "predef 0 integer", "predef 0 nosuch"});
    EXPECT_EQ(answers.line(0), "status 1 text \"20\" library \"chaine\" kind 4 format 6 size 0");
    EXPECT_EQ(answers.line(1), "status 0 text \"char*\" library \"chaine\" kind 4 format 6 size 0");
    EXPECT_EQ(answers.line(2), "status 1 text \"void*\" library \"pointeur\" kind 6 format 0 size 32");
    EXPECT_EQ(answers.line(3), "status 1 text \"long\" library \"entier\" kind 0 format 6 size -32");
    // An unknown word comes back as its own text with kind -1 and, unlike the bare "string",
    // without a message.
    EXPECT_EQ(answers.line(4), "status 0 text \"nosuch\" library \"\" kind -1 format 6 size 0");
    // Only the second query reports, and its line number 2 in the message ties it to that query.
    EXPECT_EQ(problem_messages(answers.err),
              lines{"Veldra-E-ENUTYPABS,  [queries:2] Enumerated type name string missing"});
}

// The item lines of a value with the head first.
const std::string head = "item 0 class -1 low 0 high 0 format 0 member 0 unchecked 0";

TEST(Query, ValueItemsOfArrays)
{
    // An array value is framed by an item 1 and an item 2, with a leaf item 7 for each designated
    // part between them. "low" and "high" are the indexes a leaf covers: "2..3 => 7" gives one
    // leaf from 2 to 3, not two leaves.
    const query_answers answers = run_queries(
        {fixture("values.h")},
        {"var a EV={0 => 1, 1 => 2, 2..3 => 7}", "var a EV=0", "var name EV=\"abc\"", "var a EV={}",
         "var a EV={[1..2], 3}"});
    EXPECT_EQ(answers.status, 0) << answers.err;
    EXPECT_EQ(answers.lines(0),
              (lines{"result 1", head,
                     "item 1 name \"a\" class -1 low 0 high 3 value \"{0=>1,1=>2,2..3=>7}\" format 0 member 0 unchecked 0",
                     "item 7 class 2 low 0 high 0 value \"1\" format 6 member 0 unchecked 0",
                     "item 7 class 2 low 1 high 1 value \"2\" format 6 member 0 unchecked 0",
                     "item 7 class 2 low 2 high 3 value \"7\" format 6 member 0 unchecked 0",
                     "item 2 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // A single value for the whole array gives one leaf over all indexes, 0 to 3.
    EXPECT_EQ(answers.lines(1),
              (lines{"result 1", head,
                     "item 1 name \"a\" class -1 low 0 high 3 value \"0\" format 0 member 0 unchecked 0",
                     "item 7 class 2 low 0 high 3 value \"0\" format 6 member 0 unchecked 0",
                     "item 2 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // A string for a character array is one leaf without a frame, marked unchecked. Its own quotes
    // are part of the value, hence the escaped ones inside the printed text.
    EXPECT_EQ(answers.lines(2),
              (lines{"result 1", head,
                     "item 7 name \"name\" class 7 low 0 high 0 value \"\\\"abc\\\"\" format 0 member 0 unchecked 1"}));
    // An empty list is accepted and leaves the frame with nothing in it.
    EXPECT_EQ(answers.lines(3),
              (lines{"result 1", head,
                     "item 1 name \"a\" class -1 low 0 high 3 value \"{}\" format 0 member 0 unchecked 0",
                     "item 2 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // A range leaf at its position, then a plain leaf.
    EXPECT_EQ(answers.lines(4),
              (lines{"result 1", head,
                     "item 1 name \"a\" class -1 low 0 high 3 value \"{[1..2],3}\" format 0 member 0 unchecked 0",
                     "item 12 class 2 low 0 high 0 range \"1\" \"2\" format 6 member 0 unchecked 0",
                     "item 7 class 2 low 1 high 1 value \"3\" format 6 member 0 unchecked 0",
                     "item 2 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
}

TEST(Query, ValueItemsOfStructsAndUnions)
{
    // Structs are framed by items 5 and 6 and unions by 10 and 11. The leaves inside carry the
    // field's name, and their high index is -1 because no array index applies.
    const query_answers answers = run_queries(
        {fixture("values.h")},
        {"var q EV={a => 1, OTHERS => 0}", "var v EV={l => 5}", "var np EV={ptr => NONIL, n => 1}", "var p INIT={}",
         "var v EV=7", "var p EV={1, 2}"});
    EXPECT_EQ(answers.status, 0) << answers.err;
    EXPECT_EQ(problem_messages(answers.err), lines{});
    // OTHERS is spread over the fields not named before it, so b and c each get a leaf of their
    // own with the value 0.
    EXPECT_EQ(answers.lines(0),
              (lines{"result 1", head,
                     "item 5 name \"q\" class -1 low 0 high 0 value \"{a=>1,OTHERS=>0}\" format 0 member 0 unchecked 0",
                     "item 7 name \"a\" class 2 low 0 high -1 value \"1\" format 6 member 0 unchecked 0",
                     "item 7 name \"b\" class 2 low 0 high -1 value \"0\" format 6 member 0 unchecked 0",
                     "item 7 name \"c\" class 2 low 0 high -1 value \"0\" format 6 member 0 unchecked 0",
                     "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // The second member by name: member index 1.
    EXPECT_EQ(answers.lines(1),
              (lines{"result 1", head,
                     "item 10 name \"v\" class -1 low 0 high 0 value \"{l=>5}\" format 0 member 1 unchecked 0",
                     "item 7 name \"l\" class 3 low 0 high -1 value \"5\" format 6 member 0 unchecked 0",
                     "item 11 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // The pointer field has class 8 and format 0, and NONIL is handed on as the word itself.
    EXPECT_EQ(answers.lines(2),
              (lines{"result 1", head,
                     "item 5 name \"np\" class -1 low 0 high 0 value \"{ptr=>NONIL,n=>1}\" format 0 member 0 unchecked 0",
                     "item 7 name \"ptr\" class 8 low 0 high -1 value \"NONIL\" format 0 member 0 unchecked 0",
                     "item 7 name \"n\" class 2 low 0 high -1 value \"1\" format 6 member 0 unchecked 0",
                     "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // The INIT form builds the same kind of list as EV, here an empty frame.
    EXPECT_EQ(answers.lines(3),
              (lines{"result 1", head,
                     "item 5 name \"p\" class -1 low 0 high 0 value \"{}\" format 0 member 0 unchecked 0",
                     "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // A whole value for a union goes to its first member.
    EXPECT_EQ(answers.lines(4),
              (lines{"result 1", head,
                     "item 10 name \"v\" class -1 low 0 high 0 value \"7\" format 0 member 0 unchecked 0",
                     "item 7 name \"i\" class 2 low 0 high -1 value \"7\" format 6 member 0 unchecked 0",
                     "item 11 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // Values without names go to the fields in the order of their declaration, x before y.
    EXPECT_EQ(answers.lines(5),
              (lines{"result 1", head,
                     "item 5 name \"p\" class -1 low 0 high 0 value \"{1,2}\" format 0 member 0 unchecked 0",
                     "item 7 name \"x\" class 2 low 0 high -1 value \"1\" format 6 member 0 unchecked 0",
                     "item 7 name \"y\" class 2 low 0 high -1 value \"2\" format 6 member 0 unchecked 0",
                     "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
}

TEST(Query, TypeDefinedInAMemberDeclarationIsNoFieldOfItsOwn)
{
    // "struct { ... } body;" also leaves the struct as a member without a
    // name; an anonymous union is a field.
    const query_answers answers = run_queries({fixture("values.h")}, {"var m EV=3", "var an EV={1, 2}"});
    // The value 3 goes down through the first member at each level: union m, struct body, field
    // kind. Each level repeats the value in its opening item and closes its frame from the inside
    // out.
    EXPECT_EQ(answers.lines(0),
              (lines{"result 1", head,
                     "item 10 name \"m\" class -1 low 0 high 0 value \"3\" format 0 member 0 unchecked 0",
                     "item 5 name \"body\" class -1 low 0 high 0 value \"3\" format 0 member 0 unchecked 0",
                     "item 7 name \"kind\" class 2 low 0 high -1 value \"3\" format 6 member 0 unchecked 0",
                     "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0",
                     "item 11 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
    // The anonymous union takes the second value and appears as an item 10 with an empty name, so
    // its frame is kept although it cannot be designated.
    EXPECT_EQ(answers.lines(1),
              (lines{"result 1", head,
                     "item 5 name \"an\" class -1 low 0 high 0 value \"{1,2}\" format 0 member 0 unchecked 0",
                     "item 7 name \"k\" class 2 low 0 high -1 value \"1\" format 6 member 0 unchecked 0",
                     "item 10 name \"\" class -1 low 0 high 0 value \"2\" format 0 member 0 unchecked 0",
                     "item 7 name \"s\" class 2 low 0 high -1 value \"2\" format 6 member 0 unchecked 0",
                     "item 11 class -1 low 0 high 0 format 0 member 0 unchecked 0",
                     "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0"}));
}

TEST(Query, ValuesThatAreRefused)
{
    struct row {
        std::string query;
        std::string result;
        lines messages;
    };
    // Two kinds of refusal are told apart. A list wrong in itself, such as two ranges that share
    // index 2, answers result 1 without items and gives one message. A value that does not fit the
    // variable answers result 0 and gives a second message, VARNOGOOD, that names the variable.
    const row rows[] = {
        {"var p EV={x => 1, 2}", "result 1 none",
         {"Veldra-E-VARPOSNAM,  [queries:1] Designation by position and name mixed : {x=>1,2}"}},
        {"var q EV={OTHERS => 0, a => 1}", "result 1 none",
         {"Veldra-E-ENDOTHERS,  [queries:2] Keyword OTHERS only at the end of the list : {OTHERS=>0,a=>1}"}},
        {"var a EV={0..2 => 1, 2..3 => 2}", "result 1 none",
         {"Veldra-E-COMBNDSEC,  [queries:3] Mixing two area {0..2=>1,2..3=>2}"}},
        {"var p EV={x => 1, x => 2}", "result 1 none",
         {"Veldra-E-STRFLDALR,  [queries:4] Structure field already used : {x=>1,x=>2}"}},
        {"var p EV={1, 2, 3}", "result 0 none",
         {"Veldra-E-NBVALINCO,  [queries:5] Too many INIT or VA values: {1,2,3}",
          "Veldra-E-VARNOGOOD,  [queries:5] Incorrect expression (p)"}},
        {"var v EV={1, 2}", "result 0 none",
         {"Veldra-E-ONEFLDUNN,  [queries:6] Only one field of the union accepted : {1,2}",
          "Veldra-E-VARNOGOOD,  [queries:6] Incorrect expression (v)"}},
        {"var p EV={x => 1, z => 2}", "result 0 none",
         {"Veldra-W-CHAMPINCO,  [queries:7] Unknown field z", "Veldra-E-VARNOGOOD,  [queries:7] Incorrect expression (p)"}},
        {"var a EV={0 => {1}}", "result 0 none",
         {"Veldra-E-INCOMPTYP,  [queries:8] Incompatible types ({1})",
          "Veldra-E-VARNOGOOD,  [queries:8] Incorrect expression (a)"}},
        {"var nosuch EV=1", "result 0 none",
         {"Veldra-W-IDENTIINC,  [queries:9] Unknown ident nosuch",
          "Veldra-E-VARNOGOOD,  [queries:9] Incorrect expression (nosuch)"}},
    };
    std::vector<std::string> queries;
    for (const row &r : rows)
        queries.push_back(r.query);
    const query_answers answers = run_queries({fixture("values.h")}, queries);
    const lines messages = problem_messages(answers.err);
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(answers.line(i), rows[i].result) << rows[i].query;
        // Query numbers start at 1 and row indexes at 0. The closing bracket belongs to the
        // pattern, so that query 1 would not also match 10 or later ones.
        const std::string at = "[queries:" + std::to_string(i + 1) + "]";
        // All the messages of the run are filtered by the place they carry, so a message raised
        // under the wrong query fails both rows.
        lines found;
        for (const std::string &message : messages)
            if (message.find(at) != std::string::npos)
                found.push_back(message);
        EXPECT_EQ(found, rows[i].messages) << rows[i].query;
    }
}

TEST(Query, ConstantEvaluationOfTreesTheParserLeaves)
{
    // The parser folds constant operands itself; a name keeps the operator
    // for the evaluator.
    const query_answers answers =
        run_queries({fixture("values.h")}, {"eval true/0", "eval true%0", "eval true<<33", "eval TRUE",
                                            "eval (-2147483647-1)/-true", "eval (-2147483647-1)%-true",
                                            "eval true+(2)"});
    // Division and remainder by zero give 0 with a warning and do not stop the run.
    EXPECT_EQ(answers.line(0), "0");
    EXPECT_EQ(answers.line(1), "0");
    // The shift count is taken modulo 32: 33 becomes 1, and 1 << 1 is 2.
    EXPECT_EQ(answers.line(2), "2");
    // The upper-case TRUE is not taken as a constant equal to 1: it answers 0 and is reported.
    EXPECT_EQ(answers.line(3), "0");
    // The true quotient, 2147483648, does not fit in 32 bits, so the evaluator has to treat this
    // case apart: the quotient stays at the smallest value and the remainder below is 0.
    EXPECT_EQ(answers.line(4), "-2147483648");
    EXPECT_EQ(answers.line(5), "0");
    // The name true counts as 1, so adding the parenthesised 2 gives 3.
    EXPECT_EQ(answers.line(6), "3");
    // The third query, the shift, raises no message, and these messages carry a line number
    // without the file name "queries".
    EXPECT_EQ(problem_messages(answers.err),
              (lines{"Veldra-W-DIVBYZERO,  [1] Division by zero", "Veldra-W-DIVBYZERO,  [2] Division by zero",
                     "Veldra-W-CONSTINIT,  [4] Init value not allowed for TRUE constant"}));
}

TEST(Query, RetypingByBlockLevel)
{
    // "format" re-types a variable at the block level given first, "pop" ends a level and "expr"
    // shows the type then in force. The comments beside the rows count queries from 1, whereas the
    // answers below are indexed from 0, so query 2 is line(1).
    const lines queries = {
        "format 0 v_double #H16", "expr v_double", "pop 0", "expr v_double",                   // 1-4
        "format 0 p.x #H", "expr p2.x", "expr p.y", "pop 0", "expr p2.x",                       // 5-9
        "format 1 v_ulong #H", "format 1 v_ulong #B", "expr v_ulong", "pop 1", "expr v_ulong",  // 10-14
        "format 0 v_ulong #H", "format 1 v_ulong #B", "pop 1", "expr v_ulong", "pop 0", "expr v_ulong", // 15-20
        "format 0 v_ulong #H", "format 2 v_ulong #B", "pop 2", "expr v_ulong", "pop 0",         // 21-25
        "format 0 v_double[] #H", "pop 0", "format 0 v_ulong char", "expr v_ulong", "pop 0",    // 26-30
        "format 0 v_ulong integer", "expr v_ulong", "pop 0", "format 0 v_arr10[] #U8", "expr v_arr10[1]",
        "pop 0", "expr v_arr10[1]",                                                             // 31-37
    };
    const query_answers answers = run_queries({fixture("types.h"), fixture("values.h")}, queries);
    EXPECT_EQ(answers.status, 3) << answers.err; // warnings only
    // A suffix alone keeps the type and changes the format.
    EXPECT_EQ(answers.line(1), type_line("double", "", 5, 0, -16));
    EXPECT_EQ(answers.line(3), type_line("double", "", 5));
    // A field re-typed through one variable is re-typed for every variable.
    EXPECT_EQ(answers.line(5), type_line("int", "", 2, 0));
    // p.y is asked while p.x is re-typed and must not change: the record belongs to one field, not
    // to the whole struct.
    EXPECT_EQ(answers.line(6), type_line("int", "", 2));
    EXPECT_EQ(answers.line(8), type_line("int", "", 2));
    // Twice in a level: the second wins, the pop gives the declared type.
    EXPECT_EQ(answers.line(10), "records 1");
    // Format 2 comes from #B, the later of the two suffixes; #H would have given 0.
    EXPECT_EQ(answers.line(11), type_line("unsigned long", "", 3, 2));
    EXPECT_EQ(answers.line(13), type_line("unsigned long", "", 3));
    // Level 1 over level 0, then level 0.
    EXPECT_EQ(answers.line(17), type_line("unsigned long", "", 3, 0));
    EXPECT_EQ(answers.line(19), type_line("unsigned long", "", 3));
    // Levels 0 and 2: popping 2 gives the level-0 type back.
    EXPECT_EQ(answers.line(23), type_line("unsigned long", "", 3, 0));
    // Another type, a predefined word keeping the variable's type.
    EXPECT_EQ(answers.line(28), type_line("char", "", 1));
    // The predefined word "integer" touches only format and size, so the class stays 3 while the
    // size becomes -32.
    EXPECT_EQ(answers.line(31), type_line("unsigned long", "", 3, 6, -32));
    // The elements of an array.
    EXPECT_EQ(answers.line(34), type_line("int", "", 2, 3, 8));
    EXPECT_EQ(answers.line(36), type_line("int", "", 2));
    // Only a second format within the same level is reported. Level 1 over level 0 in queries 15
    // and 16 stays silent. Query 26 is refused because v_double is no array.
    EXPECT_EQ(problem_messages(answers.err),
              (lines{"Veldra-W-FORMREDEF,  [queries:11] Several FORMAT instructions for variable v_ulong ",
                     "Veldra-W-NOMVARINC,  [queries:26] Bad variable name v_double[]"}));
}

TEST(Query, RetypingThatFindsNothingChangesNothing)
{
    // An unknown variable, an unknown type and an unknown field each make no record, and the last
    // query confirms that v_ulong still has its declared type after the failed attempt on it.
    const query_answers answers = run_queries(
        {fixture("types.h")}, {"format 0 nosuch #H", "format 0 v_ulong nosuchtype", "format 0 v_t.nofield #H",
                               "expr v_ulong"});
    EXPECT_EQ(answers.line(0), "records 0");
    EXPECT_EQ(answers.line(1), "records 0");
    EXPECT_EQ(answers.line(2), "records 0");
    EXPECT_EQ(answers.line(3), type_line("unsigned long", "", 3));
    EXPECT_EQ(problem_messages(answers.err),
              (lines{"Veldra-W-IDENTINCO,  [queries:1] Unknown ident nosuch",
                     "Veldra-W-TYPEINCON,  [queries:2] Unknown type nosuchtype",
                     "Veldra-W-CHAMPINCO,  [queries:3] Unknown field nofield"}));
    // A level outside the four lists ends the run as the compiler's fault.
    const query_answers outside = run_queries({fixture("types.h")}, {"format 4 v_ulong #H"});
    EXPECT_EQ(outside.status, 9);
    EXPECT_EQ(problem_messages(outside.err), lines{"Veldra-S-ERRINTERN,  [1] Internal error in block level"});
}

TEST(Query, TextsForTheDriver)
{
    // The order of the queries matters: s_x is declared by the fifth one, and the three after it
    // depend on that declaration.
    const query_answers answers = run_queries(
        {fixture("types.h"), fixture("messages.h")},
        {"message MSG", "message PLAIN", "message nosuch", "decltext 0 v_ulong", "declare static int s_x;",
         "decltext 0 s_x", "decltext 1 s_x", "names s_x", "notvar v_ulong", "notvar 3", "notvar f(1, \"x\")",
         "notvar *v_intpp", "notvar (v_arr10[2])", "notvar v_t.a", "same v_arr10 int[10]", "same v_arr10 int[11]",
         "same v_t T", "same v_t struct S"});
    EXPECT_EQ(answers.status, 0) << answers.err;
    EXPECT_EQ(problem_messages(answers.err), lines{});
    // A union holding a struct holding a union: two select levels.
    EXPECT_EQ(answers.line(0), "result 1 text \"struct {\\nint select;\\n\\nstruct {\\nstruct {\\nint "
                               "select;\\n\\n}detail;\\n\\n}body;\\n\\n}XVL_MSG;\\n\"");
    // A message type without a union and an unknown name give the same answer, result 0 with an
    // empty text.
    EXPECT_EQ(answers.line(1), "result 0 text \"\"");
    EXPECT_EQ(answers.line(2), "result 0 text \"\"");
    EXPECT_EQ(answers.line(3), "\"unsigned long v_ulong;\"");
    // With 0 as first argument the text keeps "static"; with 1 the storage word is left out.
    EXPECT_EQ(answers.line(5), "\"static int s_x;\"");
    EXPECT_EQ(answers.line(6), "\"int s_x;\"");
    EXPECT_EQ(answers.line(7),
              "type 0 class 0 pointer 0 class_name \"\" virtual 0 static 1 storage 2 in_scope 1");
    // 2: no object at all (a constant)
    const lines not_variable = {"0", "2", "1", "0", "0", "1", "1", "0", "1", "1"};
    for (size_t i = 0; i < not_variable.size(); ++i)
        EXPECT_EQ(answers.line(8 + i), not_variable[i]) << answers.answers[8 + i].first;

    // An unknown name has no declaration text: the compiler's fault.
    const query_answers unknown = run_queries({fixture("types.h")}, {"decltext 0 nosuch"});
    EXPECT_EQ(unknown.status, 9);
    EXPECT_EQ(problem_messages(unknown.err), lines{"Veldra-S-ERRINTERN,  [1] Internal error in declaration text"});
}

} // namespace

namespace {

// The system's C library headers read as interface files, with what the
// preprocessor needs to stand in for the compiler these headers were
// written for: the target's predefined macros, wchar_t as the analyser's
// own keyword (its typedef skipped) and the compiler's built-in va_list.
const std::vector<std::string> system_header_args = {
    "-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
    "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,__WCHAR_MAX__=0x7fffffff,__WCHAR_MIN__=(-0x7fffffff-1)",
    "-DEFINE=_WCHAR_T_,__builtin_va_list=void *",
    "stdio.h,stdlib.h,string.h,stdint.h,signal.h,time.h",
};

bool system_headers_present()
{
    // Both files are needed: the first stands for the compiler's own include directory, the second
    // for the target directory of the C library.
    return access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) == 0
           && access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) == 0;
}

TEST(QuerySystemHeaders, TypesOfTheCLibrary)
{
    if (!system_headers_present())
        GTEST_SKIP() << "no system headers of this layout";
    struct row {
        std::string query;
        std::string answer;
    };
    // A typedef of the library keeps its own name as text while the class is that of the type
    // behind it: size_t has class 3, and __sighandler_t, a pointer to a function, has class 9. The
    // further arguments of printf have class 15.
    const row rows[] = {
        {"type size_t", type_line("size_t", "", 3)},
        {"typeof FILE *", type_line("FILE *", "", 9, 0)},
        {"param 1 fgets(0, 1, 0)", "name \"__s\" class 6 text \"char *\" size 0"},
        {"param 2 fgets(0, 1, 0)", "name \"__n\" class 2 text \"int\" size 0"},
        {"param 3 fgets(0, 1, 0)", "name \"__stream\" class 9 text \"FILE *\" size 0"},
        {"param 2 printf(\"%d\", 1)", "name \"\" class 15 text \"\" size 0"},
        {"param 0 strlen(\"x\")", "name \"\" class 3 text \"size_t\" size 0"},
        {"type int8_t", type_line("int8_t", "", 1)},
        {"type uint8_t", type_line("uint8_t", "", 1)},
        {"type int64_t", type_line("int64_t", "", 3)},
        {"type sig_atomic_t", type_line("sig_atomic_t", "", 2)},
        {"type tm", type_line("tm", "", 10)},
        {"param 0 signal(2, 0)", "name \"\" class 9 text \"__sighandler_t\" size 0"},
        {"message tm", "result 0 text \"\""},
    };
    std::vector<std::string> queries;
    for (const row &r : rows)
        queries.push_back(r.query);
    // Asked after the rows and kept out of the table, since its answer is checked only in part;
    // its index is therefore the number of rows.
    queries.push_back("message siginfo_t");
    // The lists in the arguments are cut at commas and add up over several -DEFINE= options, so a
    // macro whose text holds a comma could not be given this way.
    const query_answers answers = run_queries(system_header_args, queries);
    EXPECT_EQ(answers.status, 0);
    EXPECT_EQ(problem_messages(answers.err), lines{});
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(answers.line(i), rows[i].answer) << rows[i].query;
    // A struct holding a union of signal.h: a select structure of its own.
    const std::string siginfo = answers.line(std::size(rows));
    // The members of siginfo_t depend on the installed library, so only the start, one select and
    // the closing name are checked.
    EXPECT_EQ(siginfo.rfind("result 1 text \"struct {\\n", 0), 0u) << siginfo;
    EXPECT_NE(siginfo.find("int select;"), std::string::npos) << siginfo;
    EXPECT_NE(siginfo.find("}XVL_siginfo_t;"), std::string::npos) << siginfo;
}

} // namespace

namespace {

// velkan_cpp itself reading interface files before its script.
program_result compile(const temp_dir &dir, const std::string &interfaces)
{
    // The script is the smallest useful one: it leaves at once, so the status of the run depends
    // on the interface files alone.
    dir.write("s.pts", "HEADER \"t\",\"v\",\"d\"\n#int x;\nINITIALIZATION\nEXIT\nEND INITIALIZATION\n"
                      "SCENARIO S\nEXIT\nEND SCENARIO\n");
    program_run run;
    run.program = "velkan_cpp";
    run.args = {"s.pts", interfaces, "out", "-NOLOG"};
    run.env = {{"LANG", "C"}, {"LC_ALL", "C"}, {"LC_MESSAGES", "\x01unset"}};
    // The script, the headers and the listing s.lis are all named relative to this directory,
    // which must be the one dir writes to.
    run.cwd = dir.path();
    return run_program(run);
}

TEST(CompilerInterfaceFiles, MessagesAtTheHeadersOwnFileAndLine)
{
    temp_dir dir;
    dir.write("good.h", "typedef struct { int a; } S;\nS s;\n");
    // The faulty declaration stands on the third line, after a good one and an empty one, so a
    // line counted from the wrong place would show.
    dir.write("bad.h", "int ok;\n\nint broken broken;\n");
    // Clean files: the run goes on to the script.
    EXPECT_EQ(compile(dir, "good.h").status, 0);
    // A finding of the analyser stands at the line of the header it is in.
    const program_result warned = compile(dir, "good.h,bad.h");
    // A syntax finding in an interface file is a warning, so the run ends with status 3 and not
    // with a fatal one.
    EXPECT_EQ(warned.status, 3);
    const lines found = problem_messages(read_file(dir.file("s.lis")));
    ASSERT_EQ(found.size(), 1u);
    // Only the start of the message and the end of its place are compared, which leaves open how
    // the path before "bad.h" is written.
    EXPECT_EQ(found[0].rfind("Veldra-W-SYNTAXERR,  [", 0), 0u) << found[0];
    EXPECT_NE(found[0].find("bad.h:3] "), std::string::npos) << found[0];
    // A file that is not there is the preprocessor's fatal message.
    const program_result missing = compile(dir, "good.h,missing.h");
    // Status 7 is the preprocessor's fatal end, the same as decl_read_through_include gives for a
    // missing file.
    EXPECT_EQ(missing.status, 7);
    // The listing is written anew by each run, so the warning about bad.h from the run before must
    // not be in it any more.
    EXPECT_EQ(problem_messages(read_file(dir.file("s.lis"))),
              lines{"Veldra-F-IMPOUVFIC,   Cannot open the file missing.h"});
}

} // namespace
