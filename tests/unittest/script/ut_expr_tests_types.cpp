// Type analysis through the declaration interface: the steps of VAR
// statements over a header of the tests and over the C library's own
// structures, the structure value check, type texts and the questions on
// analysed expressions.
#include "ut_expr_support.h"

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One step in short: the variable text, done, kind, bracket counts, first
// call and the option texts that are not empty.
std::vector<std::string> steps(const expr_answers::answer &answer)
{
    // The answer holds two lines for each step, the step itself and its options, hence the stride
    // of two. The k + 1 test leaves out a last line that has no partner.
    std::vector<std::string> out;
    for (size_t k = 0; k + 1 < answer.out.size(); k += 2) {
        std::istringstream step(answer.out[k]);
        std::string key, value, text;
        std::string variable, done, kind, b0, b1, first, assignable;
        while (step >> key) {
            // The only key followed by two values. Without this branch the second count would be
            // read as a key and every pair after it would be shifted by one.
            if (key == "brackets") {
                step >> b0 >> b1;
                continue;
            }
            step >> value;
            // The name arrives in quotes and loses them here: "V.a" becomes V.a. Values are read
            // up to the next blank, so a variable text that contained one would be cut.
            if (key == "var")
                variable = value.substr(1, value.size() - 2);
            else if (key == "done")
                done = value;
            else if (key == "kind")
                kind = value;
            else if (key == "first")
                first = value;
            else if (key == "not_assignable")
                assignable = value;
        }
        // The short form the tables are written in, for example "V.a done 0 ENTIER (1,0) first".
        // Order and blanks matter, because the rows compare whole strings and
        // StructuresOfTheCLibrary cuts this one up by position.
        text = variable + " done " + done + " " + kind + " (" + b0 + "," + b1 + ")";
        if (first == "1")
            text += " first";
        if (assignable == "1")
            text += " value";
        // The option line: key "value" pairs, values with backslash escapes.
        const std::string &line = answer.out[k + 1];
        for (size_t i = 0; i < line.size();) {
            const size_t key_start = line.find_first_not_of(' ', i);
            if (key_start == std::string::npos)
                break;
            const size_t quote = line.find('"', key_start);
            if (quote == std::string::npos)
                break;
            // The extra 1 drops the blank between key and quote: in init "1" the key starts at 0
            // and the quote is at 5, so four characters are taken.
            const std::string key_text = line.substr(key_start, quote - key_start - 1);
            std::string option;
            size_t j = quote + 1;
            for (; j < line.size() && line[j] != '"'; ++j) {
                // A backslash is copied together with the character after it, so an escaped quote
                // does not end the value. The escape stays in the text as it was printed.
                if (line[j] == '\\' && j + 1 < line.size())
                    option += line[j++];
                option += line[j];
            }
            // Options without a value are left out, so a row names only those it expects, and an
            // option that is set unexpectedly still makes the comparison fail.
            if (!option.empty())
                text += " " + key_text + "=" + option;
            i = j + 1;
        }
        out.push_back(text);
    }
    return out;
}

using step_list = std::vector<std::string>;

// Queries have the form "var target|init|ev" with the values optional. The steps are written in
// the short form that steps() builds, one string for each variable tested.
struct var_row {
    std::string query;
    step_list steps;
    lines problems;
};

// Sends all rows in one run, like check_rows in the syntax tests, but reduces each answer with
// steps() first. The args must name the header, since the variables in the queries are declared
// there.
void check_var_rows(const std::vector<var_row> &rows, const std::vector<std::string> &args)
{
    std::vector<std::string> queries;
    for (const var_row &r : rows)
        queries.push_back(r.query);
    const expr_answers answers = run_expr_queries(args, queries);
    // Needed before the loop, which uses one index for both rows and answers.
    ASSERT_EQ(answers.answers.size(), rows.size()) << answers.err;
    EXPECT_NE(answers.status, 7);
    EXPECT_NE(answers.status, 9);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(steps(answers.at(i)), rows[i].steps) << rows[i].query;
        EXPECT_EQ(problems(answers.at(i)), rows[i].problems) << rows[i].query;
    }
}

const std::vector<std::string> test_header = {ut_fixture("types.h")};

// Follows a VAR statement over scalars, arrays, structures and unions, with the values handed down
// to each field. The variables come from the header passed as the last argument.
TEST(TypeAnalysis, FieldWalks)
{
    // The bracket counts are the structures opened before a step and closed after it. For V, V.a
    // opens one, V.t.b opens the inner one, V.t.c closes it and V.d closes the outer one, so both
    // columns add up to two; done is 1 only on the last step. For an array of structures the
    // values are regrouped by field: {{1, 2}, {3, 4}, {5, 6}} gives x {1,3,5} and y {2,4,6}.
    check_var_rows(
        {
            {"var I", {"I done 1 ENTIER (0,0) first"}, {}},
            {"var V",
             {"V.a done 0 ENTIER (1,0) first", "V.t.b done 0 ENTIER (1,0)", "V.t.c done 0 ENTIER (0,1)",
              "V.d done 1 ENTIER (0,1)"},
             {}},
            {"var V|{1, {2, 3}, 4}",
             {"V.a done 0 ENTIER (1,0) first init=1", "V.t.b done 0 ENTIER (1,0) init=2",
              "V.t.c done 0 ENTIER (0,1) init=3", "V.d done 1 ENTIER (0,1) init=4"},
             {}},
            {"var V|W|INIT",
             {"V.a done 0 ENTIER (1,0) first init=W.a ev=INIT", "V.t.b done 0 ENTIER (1,0) init=W.t.b ev=INIT",
              "V.t.c done 0 ENTIER (0,1) init=W.t.c ev=INIT", "V.d done 1 ENTIER (0,1) init=W.d ev=INIT"},
             {}},
            {"var A", {"A[0..9] done 1 ENTIER (0,0) first"}, {}},
            {"var U", {"U[0..0] done 1 ENTIER (0,0) first"}, {"W ERTAILTAB Unkown U array size"}},
            {"var A|B", {"A[0..9] done 1 ENTIER (0,0) first init=B[I1]"}, {}},
            {"var A|C", {"A[0..9] done 1 ENTIER (0,0) first init=C"},
             {"W TYPEINCOM INIT, EV, MIN or MAX value type doesn't match the type of the tested variable A[0..9]"}},
            {"var M", {"M[0..1][0..2] done 1 ENTIER (0,0) first"}, {}},
            {"var A[1..3]|{1, 2, 3}", {"A[1..3] done 1 ENTIER (0,0) first init={1,2,3}"}, {}},
            {"var PA|{{1, 2}, {3, 4}, {5, 6}}",
             {"PA[0..2].x done 0 ENTIER (1,0) first init={1,3,5}", "PA[0..2].y done 1 ENTIER (0,1) init={2,4,6}"},
             {}},
            {"var S", {"S done 1 CHAINE (0,0) first"}, {}},
            {"var *P", {"(*P) done 1 CARACTERE (0,0) first"}, {}},
            {"var I+1", {"I+1 done 1 ENTIER (0,0) first value"}, {}},
            // The unions: no value takes the first member quietly, values
            // that designate none take it with CHAMUNION, a designated
            // member is taken.
            {"var UN", {"UN.a done 1 ENTIER (0,0) first"}, {}},
            {"var UN|{1}", {"UN.a done 1 ENTIER (0,0) first init= 1"},
             {"W CHAMUNION The tested member of union UN is not determined. The default tested member is the "
              "first member."}},
            {"var UN|{b => 2.5}", {"UN.b done 1 REEL (0,0) first init=0.25E1"}, {}},
            {"var UN|{b => 2.5}|{a => 1}", {"UN.b done 1 REEL (0,0) first init=0.25E1 ev=1"},
             {"W VALINITVA Uncompliance between the EV and the INIT values for the variable UN"}},
        },
        test_header);
}

// Collects the queries that answer with a line of results instead of steps: whether a value fits a
// structure, the texts of a type, and the questions on an analysed expression.
TEST(TypeAnalysis, ValueChecksAndTypeTexts)
{
    // Local to the test and compared with the joined answer, unlike var_row.
    struct row {
        std::string query;
        std::string answer;
        lines problems;
    };
    // Sizes are signed like the widths of the literals: int is -32, unsigned char is 8. A
    // structure query that begins with 1 and is refused shows generate -1, while the refused ones
    // that begin with 0 show 0. In the enumref rows RED is 2 and BLUE is 4, so T[RED..BLUE] gets
    // the bounds 2 and 4. Elements count from 0: element 1 of {1, 2, 3} is "2", and element 5 of
    // {1, 2..7 => 9} falls in the range and is "9".
    const std::vector<row> rows = {
        {"structure 0,0,1 K|3", "result 0 generate 0 init_keep 0 init \"3\"",
         {"W CONSTINIT Init value not allowed for K constant"}},
        {"structure 0 I|{1, 2}", "result 0 generate 0 init_keep 0 init \"{1, 2}\"",
         {"E LISTEINIT Bad init value list {1, 2}"}},
        {"structure 0,0,0,0,0,1 I|[1, 2]", "result 1 generate 1 init_keep 0 init \"[1, 2]\"", {}},
        {"structure 0,1 I|{1, 2}", "result 1 generate 1 init_keep 0 init \"{1, 2}\"", {}},
        {"structure 0 I|1|[2]", "result 0 generate 0 init_keep 0 init \"1\"", {"E LISTEINIT Bad init value list [2]"}},
        {"structure 1 V||||5", "result 0 generate -1 init_keep 0 init \"\"",
         {"E AUTOSTRUC Only INIT=, INIT==, EV=, EV== are authorized for the structures"}},
        {"structure 1 V|W", "result 0 generate -1 init_keep 0 init \"W\"",
         {"W INVAOMISE The values of INIT and EV must be omitted concurrently V"}},
        {"structure 1 V||INIT", "result 1 generate 0 init_keep 0 init \"\"", {}},
        {"structure 1,0,1 V|W", "result 1 generate 0 init_keep 1 init \"\"", {}},
        {"structure 1 V|W|W", "result 1 generate 1 init_keep 0 init \"W\"", {}},
        {"structure 1,0,1 V|W|W", "result 0 generate -1 init_keep 0 init \"W\"",
         {"W CONSTINIT Init value not allowed for V constant"}},
        {"split unsigned char", "kind ENTIER french \"unsigned\" c \"unsigned char\" size 8", {}},
        {"split signed char", "kind CARACTERE french \"caractere\" c \"signed char\" size -8", {}},
        {"split char *", "kind CHAINE french \"chaine\" c \"char *\" size 0", {}},
        {"split int", "kind ENTIER french \"entier\" c \"int\" size -32", {}},
        {"split double", "kind REEL french \"double\" c \"double\" size 0", {}},
        {"split void *", "kind POINTEUR french \"pointeur\" c \"void *\" size 0", {}},
        {"split nested", "kind INCONNU french \"\" c \"nested\" size 0", {}},
        {"typeof S", "kind CHAINE french \"chaine\" c \"char[8]\" size 0", {}},
        {"typeof A", "kind POINTEUR french \"pointeur\" c \"int[10]\" size 0", {}},
        {"typeof K", "kind ENTIER french \"entier\" c \"int\" size -32", {}},
        {"size M", "\"M[0..1][0..2]\"", {}},
        {"size U", "\"U[0..0]\"", {"W ERTAILTAB Unkown U array size"}},
        {"kinds A[1..2]", "operand IRREDUCTIBLE_EXPRESSION reference 5 ranges 1", {}},
        {"kinds PA[0..1].x", "operand DOT reference 7 ranges 1", {}},
        {"kinds 5", "operand INTEGER_CST reference -1 ranges 0", {}},
        {"kinds 2.5", "operand REAL_CST reference -1 ranges 0", {}},
        {"kinds \"s\"", "operand STRING_CST reference -1 ranges 0", {}},
        {"kinds &I", "operand POINTER reference 2 ranges 0", {}},
        {"kinds (I)", "operand IDENTIFIER reference 2 ranges 0", {}},
        {"kinds 1+I", "operand IDENTIFIER reference -1 ranges 0", {}},
        {"kinds *P", "operand IRREDUCTIBLE_EXPRESSION reference 15 ranges 0", {}},
        {"enumref T[RED]", "replaced 1 | part \"T[2]\" low \"\" high \"\"", {}},
        {"enumref T[RED..BLUE]", "replaced 1 | part \"T[\" low \"2\" high \"4\" | part \"]\" low \"\" high \"\"", {}},
        {"enumref T[RED..TWO]", "replaced 1 | part \"T[2]\" low \"\" high \"\"", {"E BORSUPINC Bad upper boundary TWO"}},
        {"enumref T[1]", "replaced 0", {}},
        {"elementtext 1 0 {1, 2, 3}", "result 0 \"2\"", {}},
        {"elementtext 5 0 {1, 2..7 => 9}", "result 0 \"9\"", {}},
        {"elementtext 5 1 {1, others => 0}", "result 1 \"others=>0\"", {}},
        {"elementtext 5 0 {1, others => 0}", "result 1 \"0\"", {}},
        {"elementtext 5 0 7", "result 1 \"7\"", {}},
        {"bounds T[1..5]", "pair \"1\" \"5\"", {}},
        {"tablesize 100", "1", {}},
        {"tablesize 101", "0", {}},
        {"bounds M[1..2, 0..I]", "pair \"1\" \"2\" | pair \"0\" \"I\"", {}},
    };
    std::vector<std::string> queries;
    for (const row &r : rows)
        queries.push_back(r.query);
    const expr_answers answers = run_expr_queries(test_header, queries);
    ASSERT_EQ(answers.answers.size(), rows.size()) << answers.err;
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(answers.joined(i), rows[i].answer) << rows[i].query;
        EXPECT_EQ(problems(answers.at(i)), rows[i].problems) << rows[i].query;
    }
}

TEST(TypeAnalysis, KindCompatibilityTable)
{
    // Rows: value kind; the variable kinds accepted (type kinds 0 to 11).
    const std::vector<std::vector<int>> accepted = {
        {0, 1, 2, 3, 6, 11}, {0, 1}, {0, 2, 3}, {0, 2, 3}, {4, 6, 9, 11}, {5},
        {0, 4, 6, 9, 11},    {},     {8},       {4, 6, 9, 11}, {}, {0, 4, 6, 9, 11},
    };
    // All 144 pairs are asked, value kind outside and variable kind inside, and the index computed
    // below relies on that order.
    std::vector<std::string> queries;
    for (int v = 0; v < 12; ++v)
        for (int k = 0; k < 12; ++k)
            queries.push_back("compatible " + std::to_string(v) + " " + std::to_string(k));
    const expr_answers answers = run_expr_queries({}, queries);
    for (int v = 0; v < 12; ++v)
        for (int k = 0; k < 12; ++k) {
            // Value kind 4 with variable kind 6 is query 4*12+6 = 54. Row 4 of the table lists 6,
            // so that answer must be "1" without a message.
            const size_t n = size_t(v * 12 + k);
            const bool expected = std::find(accepted[v].begin(), accepted[v].end(), k) != accepted[v].end();
            EXPECT_EQ(answers.line(n), expected ? "1" : "0") << queries[n];
            // A refused pair must report exactly one problem; its text is not compared. The table
            // is symmetric as it stands, and rows 7 and 10 accept nothing, not even their own
            // kind.
            EXPECT_EQ(problems(answers.at(n)).size(), expected ? 0u : 1u) << queries[n];
        }
}

// The word counts only when it stands alone: a letter, a digit or an underscore beside it makes it
// part of another name. INIT and init are recognised, the mixed form Init is not.
TEST(TypeAnalysis, InitWord)
{
    // MYINIT+INIT answers 1, so the search has to go on after a first match that is only part of a
    // name. The empty row sends the command with nothing after its blank.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"INIT", "1"},  {"x+INIT", "1"}, {"init", "1"},       {"INIT2", "0"},  {"MYINIT", "0"},
        {"Init", "0"},  {"MYINIT+INIT", "1"}, {"_INIT", "0"}, {"INIT_", "0"}, {"(INIT)", "1"},
        {"initial", "0"}, {"", "0"},
    };
    std::vector<std::string> queries;
    for (const auto &r : rows)
        queries.push_back("initword " + r.first);
    const expr_answers answers = run_expr_queries({}, queries);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(answers.line(i), rows[i].second) << rows[i].first;
}

// The system's C library headers read as interface files, as the
// compiler's own tests read them.
const std::vector<std::string> system_header_args = {
    "-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
    "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,__WCHAR_MAX__=0x7fffffff,__WCHAR_MIN__=(-0x7fffffff-1)",
    "-DEFINE=_WCHAR_T_,__builtin_va_list=void *",
};

// Tests one file in each of three places the test depends on: the compiler's own headers, the
// types header and the layout of struct stat. The paths agree with those in system_header_args and
// have to change together with them.
bool system_headers_present()
{
    return access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) == 0
           && access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) == 0
           && access("/usr/include/x86_64-linux-gnu/bits/struct_stat.h", R_OK) == 0;
}

TEST(TypeAnalysis, StructuresOfTheCLibrary)
{
    // Comes first, so that a machine with other headers skips the test instead of failing it.
    if (!system_headers_present())
        GTEST_SKIP() << "no system headers of this layout";
    temp_dir dir;
    // The two variables give the var queries something to walk; the structure definitions come
    // entirely from the included system headers.
    dir.write("sys.h", "#include <time.h>\n#include <sys/stat.h>\nstruct tm V;\nstruct stat S;\n");
    std::vector<std::string> args = system_header_args;
    args.push_back(dir.file("sys.h"));
    const expr_answers answers = run_expr_queries(args, {"var V", "var S"});
    EXPECT_EQ(answers.status, 0) << answers.err;
    std::vector<std::string> tm;
    // Cuts "V.tm_sec done 0 ENTIER (1,0) first" down to "V.tm_sec ENTIER". The 7 is the length of
    // " done 0", so the second piece starts at the blank before the kind and ends before " (".
    for (const std::string &s : steps(answers.at(0)))
        tm.push_back(s.substr(0, s.find(" done")) + s.substr(s.find(" done") + 7, s.find(" (") - s.find(" done") - 7));
    EXPECT_EQ(tm, (std::vector<std::string>{"V.tm_sec ENTIER", "V.tm_min ENTIER", "V.tm_hour ENTIER",
                                             "V.tm_mday ENTIER", "V.tm_mon ENTIER", "V.tm_year ENTIER",
                                             "V.tm_wday ENTIER", "V.tm_yday ENTIER", "V.tm_isdst ENTIER",
                                             "V.tm_gmtoff ENTIER", "V.tm_zone CHAINE"}));
    std::vector<std::string> stat;
    // Only the names are kept here; the kinds were checked on struct tm.
    for (const std::string &s : steps(answers.at(1)))
        stat.push_back(s.substr(0, s.find(" done")));
    // Fields appear in the order of their declaration. Each time member is walked down to its
    // seconds and nanoseconds, while the reserved array at the end stays one step over its whole
    // range.
    EXPECT_EQ(stat, (std::vector<std::string>{
                        "S.st_dev", "S.st_ino", "S.st_nlink", "S.st_mode", "S.st_uid", "S.st_gid", "S.__pad0",
                        "S.st_rdev", "S.st_size", "S.st_blksize", "S.st_blocks", "S.st_atim.tv_sec",
                        "S.st_atim.tv_nsec", "S.st_mtim.tv_sec", "S.st_mtim.tv_nsec", "S.st_ctim.tv_sec",
                        "S.st_ctim.tv_nsec", "S.__glibc_reserved[0..2]"}));
}

} // namespace
