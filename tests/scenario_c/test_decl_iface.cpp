// velkan's declaration interface over real C declarations: type texts and
// classes, the questions on names and expressions, the texts for the C
// driver, VAR value items and re-typing, through c_decl_query.
#include "velkan_c_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Feeds a small C header and a list of one-line queries to the program C_DECL_QUERY and compares
// the lines it answers with literal text. ask writes the header, runs the program once and splits
// its output into one group of lines per query; check_rows does this for a table of queries and
// expected groups. The queries of one run share the state of one process, so a row may depend on
// the rows before it. The expected texts, sizes and classes follow from the declarations below, so
// a change to one of these means changing the rows that use it.
const std::string header = "typedef unsigned char uchar;\n"
                           "typedef struct { int x; int y[3]; } pair_t;\n"
                           "typedef union { int i; char c; } cell_t;\n"
                           "struct holder { pair_t p; cell_t u; char name[8]; };\n"
                           "enum colour { RED, GREEN };\n"
                           "int f_add(int a, int b);\n"
                           "char *f_name(void);\n"
                           "double f_d(float x, ...);\n"
                           "long f_k();\n"
                           "static int s_counter = 4;\n"
                           "static const int s_limit = 3;\n"
                           "int g_table[10];\n"
                           "const char *g_text;\n"
                           "struct holder g_h;\n"
                           "enum colour g_c;\n"
                           "unsigned long g_ul;\n"
                           "int **g_pp;\n"
                           "float g_f;\n"
                           "double g_d;\n"
                           "char g_char;\n"
                           "uchar g_bytes[4];\n";

// The answer is the complete list of lines for the query. The lists are compared whole, so a
// missing, additional or reordered line fails the row.
struct query_row {
    const char *query;
    std::vector<std::string> answer;
};

// The answer lines of each query, in order.
std::vector<std::vector<std::string>> ask(const temp_dir &dir, const std::vector<std::string> &queries,
                                          const std::vector<std::string> &options = {},
                                          const std::string &interface = header)
{
    // The interface is stored under this fixed name, and the query "collect q.h" in
    // TextsForTheDriver relies on it to name the header's own declarations.
    dir.write("q.h", interface);
    program_run run;
    run.program = C_DECL_QUERY;
    run.cwd = dir.path();
    // The options are copied first so that they stand before the file name on the command line.
    run.args = options;
    run.args.push_back("q.h");
    // All queries go to a single run, in order. This is what lets a "format" or "native" query
    // change the answer to a later "type", "pop" or "collect"; with one process per query the
    // tests of re-typing and of script variables would lose that state.
    for (const std::string &q : queries)
        run.input += q + "\n";
    const program_result r = run_program(run);
    std::vector<std::vector<std::string>> answers;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        // A line beginning with "? " opens the group of the next query and is not kept itself.
        // Lines before the first such mark are dropped. A query that prints nothing still gets an
        // empty group, so group i stays the answer to query i.
        if (line.rfind("? ", 0) == 0)
            answers.emplace_back();
        else if (!answers.empty())
            answers.back().push_back(line);
    }
    return answers;
}

void check_rows(const std::vector<query_row> &rows, const std::vector<std::string> &options = {})
{
    temp_dir dir;
    std::vector<std::string> queries;
    for (const query_row &r : rows)
        queries.push_back(r.query);
    const std::vector<std::vector<std::string>> answers = ask(dir, queries, options);
    // An assertion rather than an expectation, because the loop below indexes answers by row. A
    // run that stops early gives fewer groups and ends the check here instead of reading past the
    // end.
    ASSERT_EQ(answers.size(), rows.size());
    // A failed row does not stop the loop, so one run reports every row that differs, each with
    // its query.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(answers[i], rows[i].answer) << rows[i].query;
}

} // namespace

// Every row of the type-text table: base, floating, structure, pointer,
// array, enumeration, union, typedef, qualified type.
TEST(VelkanDeclInterface, TypeTextsAndClasses)
{
    // The text and the suffix are the parts of a declaration on either side of the name: "int" and
    // "[10]" for g_table. The word struct or enum is left out, while const and typedef names stay,
    // as in "const int" and "uchar". Pointers and arrays of characters have classes of their own:
    // g_text gives 6 but g_pp 9, and g_bytes gives 7 but g_table 11.
    check_rows({
        {"type g_char", {"text \"char\" suffix \"\" class 1 format 6 size 0"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 6 size 0"}},
        {"type s_counter", {"text \"int\" suffix \"\" class 2 format 6 size 0"}},
        {"type g_f", {"text \"float\" suffix \"\" class 4 format 6 size 0"}},
        {"type g_d", {"text \"double\" suffix \"\" class 5 format 6 size 0"}},
        {"type g_h", {"text \"holder\" suffix \"\" class 10 format 6 size 0"}},
        {"type g_text", {"text \"const char *\" suffix \"\" class 6 format 0 size 0"}},
        {"type g_pp", {"text \"int **\" suffix \"\" class 9 format 0 size 0"}},
        {"type g_table", {"text \"int\" suffix \"[10]\" class 11 format 6 size 0"}},
        {"type g_bytes", {"text \"uchar\" suffix \"[4]\" class 7 format 6 size 0"}},
        {"type g_c", {"text \"colour\" suffix \"\" class 0 format 6 size 0"}},
        {"type s_limit", {"text \"const int\" suffix \"\" class 2 format 6 size 0"}},
        {"class g_h.u", {"class 12 size 0"}},
        {"class f_add", {"class 13 size 0"}},
        {"class g_h.name", {"class 7 size 8"}},
        {"class NONIL", {"class 8 size 0"}},
        {"class f_add(1,2)", {"class 2 size 0"}},
        {"typeclass uchar", {"class 1"}},
        {"typeclass unsigned long", {"class 3"}},
        {"typeclass g_text", {"class 6"}},
    });
}

TEST(VelkanDeclInterface, ParametersOfFunctions)
{
    // Index 0 is the function's result and the arguments count from 1. What comes after the last
    // declared parameter depends on the declaration: f_add, with two, gives class -1 at index 3;
    // the (void) of f_name gives 14 at index 1; the ellipsis of f_d gives 15 at index 2 and again
    // at 3; f_k, with empty parentheses, gives 17.
    check_rows({
        {"param 0 f_add(a,a)", {"name \"\" class 2 text \"int\" size 0"}},
        {"param 1 f_add(a,a)", {"name \"a\" class 2 text \"int\" size 0"}},
        {"param 2 f_add(a,a)", {"name \"b\" class 2 text \"int\" size 0"}},
        {"param 3 f_add(a,a)", {"name \"\" class -1 text \"\" size 0"}},
        {"param 0 f_name()", {"name \"\" class 6 text \"char *\" size 0"}},
        {"param 1 f_name()", {"name \"\" class 14 text \"void\" size 0"}},
        {"param 2 f_d(a,a)", {"name \"\" class 15 text \"\" size 0"}},
        {"param 3 f_d(a,a,a)", {"name \"\" class 15 text \"\" size 0"}},
        {"param 1 f_k()", {"name \"\" class 17 text \"\" size 0"}},
        {"param 0 nosuch()", {"name \"\" class -1 text \"\" size 0"}},
    });
    // Under ANSI a declaration without a prototype takes no argument.
    check_rows({{"param 1 f_k()", {"name \"\" class 14 text \"\" size 0"}},
                {"param 2 f_k()", {"name \"\" class -1 text \"\" size 0"}}},
               {"-RESTRICTION=ANSI"});
}

// The slots of one call are the answers of the parameters asked one by
// one, up to the first without a class, or with the first that takes any
// further argument or none (classes 14, 15 and 17).
static std::vector<std::string> slots_one_by_one(const temp_dir &dir, const std::string &call, int32_t last_index,
                                          const std::vector<std::string> &options, const std::string &interface)
{
    std::vector<std::string> queries;
    for (int32_t k = 0; k <= last_index; ++k)
        queries.push_back("param " + std::to_string(k) + " " + call);
    const std::vector<std::vector<std::string>> answers = ask(dir, queries, options, interface);
    std::vector<std::string> expected;
    for (size_t k = 0; k < answers.size(); ++k) {
        // A query without an answer counts as an empty line instead of indexing an empty group.
        // The conditional yields a temporary string, whose life the const reference extends to the
        // end of the loop body.
        const std::string &line = answers[k].empty() ? std::string() : answers[k][0];
        // The line of class -1 is left out, while the closing classes below are tested after the
        // push and so stay in the list. For f_add(a,a) the indexes 0 to 2 are kept and index 3
        // ends the loop, giving three lines; nosuch() ends at index 0 and gives none.
        if (line.find(" class -1 ") != std::string::npos)
            break;
        expected.push_back(line);
        // Index 0 is exempt because it describes the result, not a parameter: a result of class 14
        // must not cut off the arguments after it.
        if (k > 0 && (line.find(" class 14 ") != std::string::npos || line.find(" class 15 ") != std::string::npos ||
                      line.find(" class 17 ") != std::string::npos))
            break;
    }
    return expected;
}

TEST(VelkanDeclInterface, SlotsOfACallFromOneAnalysis)
{
    // Declares 300 parameters a0 to a299 whose types repeat by k % 3: "char *", "int", "uchar".
    // The last one, 299 % 3 == 2, is a uchar and also gets the bound [12], so that a size can be
    // checked at the far end.
    std::string wide = header + "int f_wide(";
    for (int k = 0; k < 300; ++k)
        wide += (k ? ", " : "") + std::string(k % 3 == 0 ? "char *a" : k % 3 == 1 ? "int a" : "uchar a") +
                std::to_string(k) + (k == 299 ? "[12]" : "");
    wide += ");\n";
    std::string wide_call = "f_wide(";
    for (int k = 0; k < 300; ++k)
        wide_call += k ? ",a" : "a";
    wide_call += ")";
    temp_dir dir;
    for (const std::vector<std::string> &options : {std::vector<std::string>{}, {"-RESTRICTION=ANSI"}})
        for (const std::string call : {"f_add(a,a)", "f_name()", "f_d(a,a,a)", "f_k()", "nosuch()", "g_table"}) {
            SCOPED_TRACE(call + (options.empty() ? "" : " " + options[0]));
            const std::vector<std::vector<std::string>> slots = ask(dir, {"slots " + call}, options, wide);
            ASSERT_EQ(slots.size(), 1u);
            EXPECT_EQ(slots[0], slots_one_by_one(dir, call, 5, options, wide));
        }
    const std::vector<std::vector<std::string>> slots = ask(dir, {"slots " + wide_call}, {}, wide);
    ASSERT_EQ(slots.size(), 1u);
    // One slot for the result and 300 for the parameters. Slot n therefore holds parameter a(n-1):
    // slot 299 is a298, and 298 % 3 == 1 makes it an int.
    ASSERT_EQ(slots[0].size(), 301u);
    EXPECT_EQ(slots[0][0], "name \"\" class 2 text \"int\" size 0");
    EXPECT_EQ(slots[0][1], "name \"a0\" class 6 text \"char *\" size 0");
    EXPECT_EQ(slots[0][299], "name \"a298\" class 2 text \"int\" size 0");
    EXPECT_EQ(slots[0][300], "name \"a299\" class 7 text \"uchar\" size 12");
    // The last index, 301, is one past the final parameter, so the single questions must also show
    // that the list ends there.
    EXPECT_EQ(slots[0], slots_one_by_one(dir, wide_call, 301, {}, wide));
}

TEST(VelkanDeclInterface, QuestionsOnNamesAndExpressions)
{
    // A typedef name such as pair_t counts as a type and as a global name, a bare structure tag as
    // neither. "same" compares array bounds too, so int[11] differs from int[10]. "notvar" gives 0
    // for a variable, an element or a dereferenced pointer, 2 for constants, addresses and sums,
    // and 1 for a function call and for the structure member g_h.p.
    check_rows({
        {"names pair_t", {"type 1 global 1 static 0"}},
        {"names holder", {"type 0 global 0 static 0"}},
        {"names int", {"type 1 global 0 static 0"}},
        {"names g_h", {"type 0 global 1 static 0"}},
        {"names s_counter", {"type 0 global 1 static 1"}},
        {"names s_limit", {"type 0 global 1 static 0"}},
        {"same g_h struct holder", {"1"}},
        {"same g_table int[10]", {"1"}},
        {"same g_table int[11]", {"0"}},
        {"same g_h.p pair_t", {"1"}},
        {"same g_h pair_t", {"0"}},
        {"notvar g_h", {"0"}},
        {"notvar g_table[1]", {"0"}},
        {"notvar (*g_pp)", {"0"}},
        {"notvar 3", {"2"}},
        {"notvar RED", {"2"}},
        {"notvar &g_c", {"2"}},
        {"notvar g_c + 1", {"2"}},
        {"notvar f_add(1,2)", {"1"}},
        {"notvar g_h.p", {"1"}},
    });
}

// The texts the C driver takes: the selector structures, a symbol's
// declaration, the context-structure field under -NOTSHARED and the
// variables of a file with their classes.
TEST(VelkanDeclInterface, TextsForTheDriver)
{
    // The first argument of "decltext" decides whether static is kept (0) or dropped (1); the
    // initial value 4 of s_counter appears in neither text. "context" puts xvl_ctx directly before
    // the name, keeps the array bound, and gives int for a name the header does not declare.
    check_rows({
        {"message cell_t",
         {"result 1 declared \"struct {\\nint select;\\n\\n\\n}XVL_cell_t;\\n\" "
          "field \"struct {\\nint select;\\n\\n\\n}xvl_ctxsel_cell_t;\\n\""}},
        {"message pair_t", {"result 0 declared \"\" field \"\""}},
        {"decltext 0 s_counter", {"\"static int s_counter;\""}},
        {"decltext 1 s_counter", {"\"int s_counter;\""}},
        {"decltext 1 g_table", {"\"int g_table[10];\""}},
        // Without the initial value, the name right after the prefix.
        {"context s_counter", {"\"int xvl_ctxs_counter;\""}},
        {"context g_table", {"\"int xvl_ctxg_table[10];\""}},
        {"context nothing", {"\"int xvl_ctxnothing;\""}},
    });
    temp_dir dir;
    const std::vector<std::vector<std::string>> answers = ask(dir, {"collect q.h"});
    ASSERT_EQ(answers.size(), 1u);
    const std::vector<std::string> &items = answers[0];
    auto class_of = [&](const std::string &name) {
        // The space after the name makes the match exact: without it, looking up g_c could stop at
        // the line of g_char. The rest of the line is the class.
        for (const std::string &line : items)
            if (line.rfind(name + " ", 0) == 0)
                return line.substr(name.size() + 1);
        return std::string("absent");
    };
    // A static int moves into the context, a static const int does not;
    // typedefs and functions are class 0.
    EXPECT_EQ(class_of("s_counter"), "2");
    EXPECT_EQ(class_of("s_limit"), "1");
    EXPECT_EQ(class_of("g_table"), "1");
    EXPECT_EQ(class_of("pair_t"), "0");
    EXPECT_EQ(class_of("f_add"), "0");
    EXPECT_EQ(class_of("nothing"), "absent");
}

TEST(VelkanDeclInterface, ValueItemsOfAStructure)
{
    // The items are the value walked depth first, with opening and closing items around the
    // leaves: 5 and 6 for a structure, 1 and 2 for an array, 10 and 11 for a union, 7 for a single
    // value. The bounds of an array come from its declaration, so y[3] gives 0 to 2 and
    // g_table[10] gives 0 to 9. The range 2..5 stays one leaf with low 2 and high 5, and OTHERS
    // has the empty range 0 to -1. An unknown field such as zz yields no items.
    check_rows({{"var g_h EV={{1, {2, 3, 4}}, {5}, \"ab\"}",
                 {"result 1",
                  "item 0 class -1 low 0 high 0 format 0 member 0 unchecked 0",
                  "item 5 name \"g_h\" class -1 low 0 high 0 value \"{{1,{2,3,4}},{5},\\\"ab\\\"}\" format 0 member 0 "
                  "unchecked 0",
                  "item 5 name \"p\" class -1 low 0 high 0 value \"{1,{2,3,4}}\" format 0 member 0 unchecked 0",
                  "item 7 name \"x\" class 2 low 0 high -1 value \"1\" format 6 member 0 unchecked 0",
                  "item 1 name \"y\" class -1 low 0 high 2 value \"{2,3,4}\" format 0 member 0 unchecked 0",
                  "item 7 class 2 low 0 high 0 value \"2\" format 6 member 0 unchecked 0",
                  "item 7 class 2 low 1 high 1 value \"3\" format 6 member 0 unchecked 0",
                  "item 7 class 2 low 2 high 2 value \"4\" format 6 member 0 unchecked 0",
                  "item 2 class -1 low 0 high 0 format 0 member 0 unchecked 0",
                  "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0",
                  "item 10 name \"u\" class -1 low 0 high 0 value \"{5}\" format 0 member 0 unchecked 0",
                  "item 7 name \"i\" class 2 low 0 high -1 value \"5\" format 6 member 0 unchecked 0",
                  "item 11 class -1 low 0 high 0 format 0 member 0 unchecked 0",
                  "item 7 name \"name\" class 7 low 0 high 0 value \"\\\"ab\\\"\" format 0 member 0 unchecked 1",
                  "item 6 class -1 low 0 high 0 format 0 member 0 unchecked 0"}},
               {"var g_h EV={zz => 1}", {"result 0 none"}},
               {"var g_table EV={2..5 => 1, OTHERS => 0}",
                {"result 1", "item 0 class -1 low 0 high 0 format 0 member 0 unchecked 0",
                 "item 1 name \"g_table\" class -1 low 0 high 9 value \"{2..5=>1,OTHERS=>0}\" format 0 member 0 "
                 "unchecked 0",
                 "item 7 class 2 low 2 high 5 value \"1\" format 6 member 0 unchecked 0",
                 "item 7 name \"OTHERS\" class 2 low 0 high -1 value \"0\" format 6 member 0 unchecked 0",
                 "item 2 class -1 low 0 high 0 format 0 member 0 unchecked 0"}}});
}

// A FORMAT re-types a variable for the rest of its block level.
TEST(VelkanDeclInterface, RetypingByBlockLevel)
{
    // The rows form one sequence and cannot be reordered. The format of g_ul goes from 6 to 0 at
    // level 1 and to 2 at level 2; "pop 2" brings back 0 and "pop 1" brings back 6. The kind
    // follows the same levels and is printed only while one is set. Formatting an unknown name is
    // accepted and leaves nothing to undo by hand.
    check_rows({
        {"format 1 g_ul #H", {"formatted"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 0 size 0"}},
        {"format 2 g_ul #B", {"formatted"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 2 size 0"}},
        {"pop 2", {"popped"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 0 size 0"}},
        {"pop 1", {"popped"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 6 size 0"}},
        // A member path, and an unknown name.
        {"format 1 g_h.p.x #H", {"formatted"}},
        {"class g_h.p.x", {"class 2 size 0"}},
        {"format 1 nosuch #H", {"formatted"}},
        {"pop 1", {"popped"}},
        // A predefined type name gives its kind, which outlives no level.
        {"format 1 g_ul boolean", {"formatted"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 6 size 0 kind 1"}},
        {"format 2 g_ul string", {"formatted"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 6 size 0 kind 4"}},
        {"pop 2", {"popped"}},
        {"pop 1", {"popped"}},
        {"type g_ul", {"text \"unsigned long\" suffix \"\" class 3 format 6 size 0"}},
    });
}

// -NOTSHARED: of a script file's own declarations, a static int moves into
// the driver's context structure (class 2), a static const int does not.
TEST(VelkanDeclInterface, ScriptFileVariablesForTheContext)
{
    // "native" adds a declaration under the name of a script file, and "collect" lists one file
    // only, so s_e of other.pts must not appear. The order of the lines is part of the check: the
    // two of class 2 come first, s_d before s_a although it was declared later.
    check_rows({
        {"native s.pts static int s_a = 1;", {"declared"}},
        {"native s.pts static const int s_b = 2;", {"declared"}},
        {"native s.pts int s_c;", {"declared"}},
        {"native s.pts static pair_t s_d[3];", {"declared"}},
        {"native other.pts static int s_e;", {"declared"}},
        {"collect s.pts", {"s_d 2", "s_a 2", "s_b 1", "s_c 1"}},
        {"context s_a", {"\"int xvl_ctxs_a;\""}},
        {"context s_d", {"\"pair_t xvl_ctxs_d[3];\""}},
    });
}

// A plain constant asked again (the second time from the classes kept of
// the first) has the class it had the first time, as the same constant in
// parentheses (typed whole each time) has; a constant with a suffix or an
// exponent, an octal or hexadecimal one, is no plain constant and is typed
// whole each time.
TEST(VelkanDeclInterface, ClassesOfPlainConstantsAskedAgain)
{
    const std::vector<std::string> constants = {"1",  "0",    "-7",   "1.5",  "123456789012345678",
                                                "1u", "1e3", "0x10", "2147483648"};
    std::vector<std::string> queries;
    for (const std::string &c : constants)
        for (const std::string &text : {c, c, "(" + c + ")"})
            queries.push_back("class " + text);
    temp_dir dir;
    const std::vector<std::vector<std::string>> answers = ask(dir, queries);
    ASSERT_EQ(answers.size(), queries.size());
    for (size_t i = 0; i < constants.size(); ++i) {
        SCOPED_TRACE(constants[i]);
        ASSERT_EQ(answers[3 * i].size(), 1u);
        // Rules out class -1 first, since three equal failures would satisfy the two comparisons
        // that follow.
        EXPECT_NE(answers[3 * i][0], "class -1 size 0");
        EXPECT_EQ(answers[3 * i + 1], answers[3 * i]);
        EXPECT_EQ(answers[3 * i + 2], answers[3 * i]);
    }
    EXPECT_EQ(answers[0], (std::vector<std::string>{"class 2 size 0"}));
    // Index 9 is the first answer for constant 3, which is "1.5", and class 5 is that of a double;
    // index 0 above is "1", an int.
    EXPECT_EQ(answers[9], (std::vector<std::string>{"class 5 size 0"}));
}
