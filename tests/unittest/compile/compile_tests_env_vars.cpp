// Variable statements of test environments through ut_compile: stored in
// the ENVIRONMENT block, instantiated at the end of every element that
// uses the environment (the arguments of the USE in place of the
// parameters), split around the elements the test states itself, with
// their E12, P, R, A and V records; the programs built and run.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// P1 and P2 are the variables the environments' statements are written for
// (their types are known when the statements are stored).
const char *const sut_header = "extern int P1;\nextern double P2;\nextern int x;\nextern int y;\nextern int NN;\n"
                               "extern double d;\nextern double e;\nextern int tab[40];\nextern int sel;\n"
                               "extern int picked;\nextern int idx[4];\nint pick(int i);\n"
                               "struct inner { int a; int b[2]; };\n"
                               "struct outer { int id; struct inner in; double w; };\n"
                               "extern struct outer rec;\nextern struct outer rec2;\nint run(int a, int b);\n";
const char *const sut_source =
    "#include \"sut.h\"\n"
    "int P1; double P2; int x; int y; int NN; double d; double e; int tab[40]; int sel; int picked; int idx[4];\n"
    "struct outer rec; struct outer rec2;\n"
    "int pick(int i) { return i; }\n"
    "int run(int a, int b) {\n"
    "  x = a + b; y = 3; NN = 9; d = 2.5; e = 0.5; for (int i = 0; i < 40; ++i) tab[i] = i * 2;\n"
    "  rec.id = 7; rec.in.a = 1; rec.in.b[0] = 2; rec.in.b[1] = 3; rec.w = 0.5; rec2 = rec;\n"
    "  picked = sel * 10; return x; }\n";

// The environments after BEGIN (from line 4), then one test whose elements
// each run the system under test once.
ut_case with_sut(const std::string &environments, const std::vector<std::string> &elements)
{
    ut_case c;
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\n" + environments +
               "SERVICE RUN\nTEST T1\nFAMILY nominal\n";
    for (const std::string &element : elements)
        c.script += "ELEMENT\n" + element + "#run(1, 2);\nEND ELEMENT\n";
    c.script += "END TEST\nEND SERVICE\n";
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    return c;
}

std::string unfolded(const std::string &program)
{
    std::string out;
    for (const std::string &line : text_lines(program))
        out += line;
    return out;
}

// The records of each element (from its E14 record), their numbers taken
// off: "A tab[1..2] RA=..." for "A24 tab[1..2] RA=...".
std::vector<std::vector<std::string>> element_records(const std::string &records)
{
    std::vector<std::vector<std::string>> out;
    bool inside = false;
    for (const std::string &r : record_lines(records)) {
        if (r.rfind("E14 ", 0) == 0) {
            out.emplace_back();
            inside = true;
            continue;
        }
        // A test's records end the element before them.
        if (r.rfind("E16 ", 0) == 0)
            inside = false;
        if (!inside || r.empty())
            continue;
        size_t k = 1;
        while (k < r.size() && isdigit(static_cast<unsigned char>(r[k])))
            ++k;
        out.back().push_back(r[0] == 'E' ? r : r.substr(0, 1) + r.substr(k));
    }
    return out;
}

// The element's records after its environment's U record, without E12.
std::vector<std::string> after_use(const std::vector<std::string> &element)
{
    std::vector<std::string> out;
    bool seen = false;
    for (const std::string &r : element) {
        if (r[0] == 'U') {
            seen = true;
            continue;
        }
        if (seen && r.rfind("E12 ", 0) != 0)
            out.push_back(r);
    }
    return out;
}

} // namespace

// ENVIRONMENT E (P1, P2, N) used with (y, e, 3) and (x, e, 3): the checks
// name the arguments where the parameters stood, as whole words, in names,
// indexes and values; each USE instantiates its own copy, newest first, and
// a variable the newer copy has stated (e, tab[3], NN) is not stated again
// by the older one.
TEST(CompileEnvVars, ArgumentsInPlaceOfTheParameters)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, with_sut("ENVIRONMENT E (P1, P2, N)\nVAR P1, INIT=0, EV=N\nVAR P2, INIT=0, EV=0.5\n"
                      "VAR tab[N], INIT==, EV=N*2\nVAR NN, INIT=0, EV=9\nEND ENVIRONMENT\n",
                      {"USE E (y, e, 3)\nUSE E (x, e, 3)\n"}));
    EXPECT_EQ(r.status, 0) << r.messages;
    const std::string program = unfolded(r.program);
    EXPECT_TRUE(has(program, "orlim_run.EDV_INTEGER_CPP(0,0,(long)(y),")) << r.program;
    EXPECT_TRUE(has(program, "orlim_run.EDV_INTEGER_CPP(0,0,(long)(x),")) << r.program;
    EXPECT_FALSE(has(program, "(P1)")) << r.program;
    EXPECT_FALSE(has(program, "(P2)")) << r.program;
    const auto elements = element_records(r.records);
    ASSERT_EQ(elements.size(), 1u) << r.records;
    // The newest USE first; each copy's statements in their order.
    // The copies are made, and their statements stored, where the element
    // ends (line 17).
    const std::vector<std::string> expected = {
        "E15 0 17", "U  E(x,e,3)", "E12 0 17", "V x RA=FORM=CD32, INIT=0, VA=3,", "E12 0 17",
        "V e RA=FORM=C, INIT=0, VA=0.5,", "E12 0 17", "V tab[3] RA=FORM=CD32,INIT=? , VA=6,", "E12 0 17",
        "V NN RA=FORM=CD32, INIT=0, VA=9,", "E15 0 17", "U  E(y,e,3)", "E12 0 17",
        "V y RA=FORM=CD32, INIT=0, VA=3,", "E12 0 17", "E12 0 17", "E12 0 17"};
    std::vector<std::string> got = elements[0];
    got.erase(got.begin(), std::find(got.begin(), got.end(), "E15 0 17"));
    EXPECT_EQ(got, expected) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_EQ(count_of(r.trace, " 3 [3,3] PASS"), 2) << r.trace;
    EXPECT_EQ(count_of(r.trace, " 6 [6,6] PASS"), 1) << r.trace;
    EXPECT_EQ(count_of(r.trace, " 9 [9,9] PASS"), 1) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

// A reference naming what the analyser does not know, through the USE's
// argument in place of a parameter, stored by an environment, or written in
// the element's own statement (in an index too), is reported (IDENTIINC)
// and left out, in both builds: the program compiles and runs. In the
// element's own VAR or ARRAY statement the report is an error (status 5). A known argument is checked as written (an
// index of no known value covers the environment's array: ARRINDENV).
TEST(CompileEnvVars, UnknownNamesInReferencesAreLeftOut)
{
    const std::string p1 = "ENVIRONMENT E (P1)\n";
    const struct {
        std::string environment;   // the ENVIRONMENT block up to its end
        std::string element;
        const char *message;       // a warning after "-W-" (an error after "-E-" where the
                                   // element's own statement names it); "": none
        const char *check;         // a text of the program, "": none
    } rows[] = {
        {p1 + "VAR tab[P1], INIT=0, EV=0\n", "USE E (nosuch)\n", "W-IDENTIINC,  [t.ptu:13] Unknown ident nosuch", ""},
        {p1 + "VAR tab[P1 + 1], INIT=0, EV=0\n", "USE E (nosuch)\n", "W-IDENTIINC,  [t.ptu:13] Unknown ident nosuch", ""},
        {p1 + "VAR P1, INIT=0, EV=0\n", "USE E (nosuch)\n", "W-IDENTIINC,  [t.ptu:13] Unknown ident nosuch", ""},
        {"ENVIRONMENT E\nVAR nosuch, INIT=0, EV=0\n", "USE E\n", "W-IDENTIINC,  [t.ptu:5] Unknown ident nosuch", ""},
        {p1 + "VAR x, INIT=0, EV=3\n", "VAR nosuch, INIT=0, EV=0\n", "E-IDENTIINC,  [t.ptu:11] Unknown ident nosuch", ""},
        {p1 + "VAR x, INIT=0, EV=3\n", "VAR tab[nosuch], INIT=0, EV=0\n", "E-IDENTIINC,  [t.ptu:11] Unknown ident nosuch", ""},
        {p1 + "VAR x, INIT=0, EV=3\n", "VAR tab[idx[nosuch]], INIT=0, EV=0\n", "E-IDENTIINC,  [t.ptu:11] Unknown ident nosuch", ""},
        {p1 + "VAR x, INIT=0, EV=3\n", "ARRAY tab[0..nosuch], INIT=0, EV=0\n", "E-IDENTIINC,  [t.ptu:11] Unknown ident nosuch", ""},
        {p1 + "VAR tab[P1], INIT=0, EV=6\n", "USE E (3)\n", "", "tab[3]"},
        {p1 + "VAR tab[P1], INIT=0, EV=0\n", "USE E (sel)\n",
         "W-ARRINDENV,  [t.ptu:13] Invalid array index with environment overloaded tab[] sel", "tab[sel]"},
    };
    for (const auto &row : rows)
        for (const bool c_build : {false, true}) {
            temp_dir dir;
            ut_case c = with_sut(row.environment + "END ENVIRONMENT\n", {row.element});
            if (c_build) {
                c.c_build = true;
                c.files["sut.c"] = c.files["sut.cpp"];
                c.sources = {"sut.c"};
            }
            const ut_result r = ut_compile_case(dir, c);
            const std::string label = row.environment + row.element + (c_build ? " (C)" : " (C++)");
            EXPECT_EQ(r.status, *row.message ? (row.message[0] == 'E' ? 5 : 3) : 0) << label << r.messages;
            if (*row.message) {
                EXPECT_TRUE(has(r.messages, std::string("-") + row.message)) << label << r.messages;
            }
            EXPECT_FALSE(has(r.program, "nosuch")) << label << r.program;
            if (*row.check) {
                EXPECT_TRUE(has(r.program, row.check)) << label << r.program;
            }
            EXPECT_EQ(r.gxx_status, 0) << label << r.gxx_errors << r.program;
            if (r.gxx_status == 0) {
                EXPECT_EQ(r.run_status, 0) << label << r.trace;
            }
        }
}

// Parameters no declaration names, where values go (an index, an initial
// or expected value): the stored statements draw no message in either build
// (the copies, the arguments in place, are typed at each USE), and the
// copies are checked: a right argument passes, a wrong one fails.
TEST(CompileEnvVars, UndeclaredParametersWhereValuesGo)
{
    const struct {
        const char *statement; // in ENVIRONMENT E (IDX, VAL)
        const char *arguments;
        const char *check;     // of the trace
        bool passes;
    } rows[] = {
        {"VAR tab[IDX], INIT=0, EV=VAL", "(3, 6)", " 6 [6,6] PASS", true},
        {"VAR tab[IDX], INIT=0, EV=VAL", "(3, 7)", " 6 [7,7] FAIL", false},
        {"VAR rec.in.b[IDX], INIT=0, EV=VAL", "(1, 3)", " 3 [3,3] PASS", true},
        {"VAR x, INIT=0, EV=IDX + VAL", "(1, 2)", " 3 [3,3] PASS", true},
        {"VAR P1, INIT=VAL, EV=IDX", "(5, 5)", " 5 [5,5] PASS", true},
    };
    for (const auto &row : rows)
        for (const bool c_build : {false, true}) {
            SCOPED_TRACE(std::string(row.statement) + " " + row.arguments + (c_build ? " (C)" : " (C++)"));
            temp_dir dir;
            ut_case c = with_sut(std::string("ENVIRONMENT E (IDX, VAL)\n") + row.statement + "\nEND ENVIRONMENT\n",
                                 {std::string("USE E ") + row.arguments + "\n"});
            if (c_build) {
                c.c_build = true;
                c.files["sut.c"] = c.files["sut.cpp"];
                c.sources = {"sut.c"};
            }
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, 0) << r.messages;
            EXPECT_FALSE(has(r.messages, "-W-")) << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, row.passes ? 0 : 1) << r.trace;
            EXPECT_TRUE(has(r.trace, row.check)) << r.trace;
        }
}

// An array of the environment against the test's own statements of it:
// the pieces left with their values, the whole array, or nothing.
TEST(CompileEnvVars, ArraySplitAroundTheTestsElements)
{
    const std::string env = "ENVIRONMENT E\nARRAY tab[1..10], INIT==, EV={2, 4, 99, 99, 99, 12, 14, 16, 18, 20}\n"
                            "END ENVIRONMENT\n";
    const struct {
        std::string environment;
        std::string element;
        std::vector<std::string> records;   // the environment's, after its U record
        std::string message;                // present when not empty
        int run_status;
        std::vector<std::string> trace;     // each present
    } rows[] = {
        // The test states 3 to 5: the pieces 1..2 and 6..10 with their values.
        {env,
         "USE E\nARRAY tab[3..5], INIT==, EV={6, 8, 10}\n",
         {"A tab[1..2] RA=FORM=CD32,INIT=? , VA={2,4}", "A tab[6..10] RA=FORM=CD32,INIT=? , VA={12,14,16,18,20}"},
         "",
         0,
         {" 6 [6,6] PASS", " 8 [8,8] PASS", " 10 [10,10] PASS", " 4 [4,4] PASS", " 20 [20,20] PASS"}},
        // The whole array: no piece.
        {env, "USE E\nARRAY tab[1..10], INIT==, EV={2, 4, 6, 8, 10, 12, 14, 16, 18, 20}\n", {}, "", 0, {}},
        // Elements the environment does not touch: its array stays whole.
        {env,
         "USE E\nARRAY tab[20..30], INIT==, EV==\n",
         {"A tab[1..10] RA=FORM=CD32,INIT=? , VA={2,4,99,99,99,12,14,16,18,20}"},
         "",
         1,
         {" 6 [99,99] FAIL", " 12 [12,12] PASS"}},
        // Two statements leave three pieces, one of them a single element.
        {env,
         "USE E\nVAR tab[3], INIT==, EV=6\nARRAY tab[5..6], INIT==, EV={10, 12}\n",
         {"A tab[1..2] RA=FORM=CD32,INIT=? , VA={2,4}", "V tab[4] RA=FORM=CD32,INIT=? , VA=99,",
          "A tab[7..10] RA=FORM=CD32,INIT=? , VA={14,16,18,20}"},
         "",
         1,
         {" 8 [99,99] FAIL", " 6 [6,6] PASS", " 14 [14,14] PASS"}},
        // An index of no known value covers the environment's array.
        {env, "USE E\nVAR tab[sel], INIT==, EV==\n", {},
         "-W-ARRINDENV,  [t.ptu:14] Invalid array index with environment overloaded tab[]", 0, {}},
        // Indexes written with brackets and with parentheses.
        {"ENVIRONMENT E\nVAR tab[pick(1)], INIT==, EV=2\nEND ENVIRONMENT\n", "USE E\nVAR tab[idx[1]], INIT==, EV==\n",
         {}, "-W-INDTABDIF,  [t.ptu:14] Indexes of same arrays used differently: \"idx[]\" et \"pick(1)\"", 0, {}},
        // A value for every element is kept for every piece.
        {"ENVIRONMENT E\nARRAY tab[1..10], INIT==, MIN=0, MAX=40\nEND ENVIRONMENT\n",
         "USE E\nARRAY tab[2..9], INIT==, EV==\n",
         {"V tab[1] RA=FORM=CD32,INIT=? , VA=0<=VA<=40,", "V tab[10] RA=FORM=CD32,INIT=? , VA=0<=VA<=40,"},
         "",
         0,
         {" 20 [0,40] PASS"}},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(row.environment, {row.element}));
        const std::string label = row.environment + row.element;
        const auto elements = element_records(r.records);
        ASSERT_EQ(elements.size(), 1u) << label << r.records;
        EXPECT_EQ(after_use(elements[0]), row.records) << label << r.records;
        if (!row.message.empty()) {
            EXPECT_TRUE(has(r.messages, row.message)) << label << "\n" << r.messages;
        }
        ASSERT_EQ(r.gxx_status, 0) << label << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, row.run_status) << label << r.trace;
        for (const std::string &t : row.trace)
            EXPECT_TRUE(has(r.trace, t)) << label << "\nwanted " << t << "\n" << r.trace;
        if (row.run_status == 0) {
            EXPECT_FALSE(has(r.trace, "FAIL")) << label << r.trace;
        }
    }
}

// An INIT list of the environment cut to the pieces, and the pieces'
// initial values written.
TEST(CompileEnvVars, InitialValuesCutToThePieces)
{
    temp_dir dir;
    ut_case c = with_sut("ENVIRONMENT E\nARRAY tab[1..6], INIT={1, 2, 3, 4, 5, 6}, EV==\nEND ENVIRONMENT\n",
                         {"USE E\nARRAY tab[3..4], INIT={30, 40}, EV==\n"});
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    const auto elements = element_records(r.records);
    ASSERT_EQ(elements.size(), 1u) << r.records;
    const std::vector<std::string> expected = {"A tab[1..2] RA=FORM=ND32, INIT={1,2}, VA=? ",
                                               "A tab[5..6] RA=FORM=ND32, INIT={5,6}, VA=? "};
    EXPECT_EQ(after_use(elements[0]), expected) << r.records;
    // Only the test's own values for 3 and 4 are written: each piece's list
    // selects its element over the piece's own bounds.
    for (const char *line : {"tab[I1] = ((I1==3?30:40));", "tab[I1] = ((I1==1?1:2));", "tab[I1] = ((I1==5?5:6));"})
        EXPECT_TRUE(has_text_line(r.program, line)) << line << "\n" << r.program;
    EXPECT_FALSE(has(r.program, "I1==3?3:")) << r.program;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
}

// A structure of an environment is written between a P record with its
// name and a closing P record; a copy with arguments and a stub's
// environment write neither.
TEST(CompileEnvVars, StructureRecords)
{
    const std::string structure = "STRUCTURE rec, INIT==, EV={7, {1, {2, 3}}, 0.5}\n";
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, with_sut("ENVIRONMENT E\nVAR x, INIT=0, EV=3\n" + structure + "VAR d, INIT=0, EV=2.5\n"
                      "END ENVIRONMENT\nENVIRONMENT F (rec)\n" + structure + "END ENVIRONMENT\n"
                      "ENVIRONMENT _CPPMUET_G\n" + structure + "END ENVIRONMENT\n",
                      {"USE E\n", "USE F (rec2)\n", "USE _CPPMUET_G\n"}));
    EXPECT_EQ(r.status, 0) << r.messages;
    const auto elements = element_records(r.records);
    ASSERT_EQ(elements.size(), 3u) << r.records;
    const std::vector<std::string> fields = {"V rec.id RA=FORM=CD32,INIT=? , VA=7,",
                                             "V rec.in.a RA=FORM=CD32,INIT=? , VA=1,",
                                             "A rec.in.b[0..1] RA=FORM=CD32,INIT=? , VA={2,3}",
                                             "V rec.w RA=FORM=C,INIT=? , VA=0.5,"};
    std::vector<std::string> first = {"V x RA=FORM=CD32, INIT=0, VA=3,", "P rec"};
    first.insert(first.end(), fields.begin(), fields.end());
    first.insert(first.end(), {"P", "V d RA=FORM=C, INIT=0, VA=0.25E1,"});
    EXPECT_EQ(after_use(elements[0]), first) << r.records;
    std::vector<std::string> copied;
    for (std::string f : fields)
        copied.push_back(f.replace(f.find("rec"), 3, "rec2"));
    EXPECT_EQ(after_use(elements[1]), copied) << r.records;
    EXPECT_EQ(after_use(elements[2]), fields) << r.records;
    // The P records' numbers bracket the fields' records.
    const std::vector<std::string> all = record_lines(r.records);
    const auto open = std::find_if(all.begin(), all.end(), [](const std::string &s) { return s.rfind("P", 0) == 0; });
    ASSERT_NE(open, all.end());
    const auto close = std::find_if(open + 1, all.end(), [](const std::string &s) { return s.rfind("P", 0) == 0; });
    ASSERT_NE(close, all.end());
    EXPECT_EQ(atoi(close->c_str() + 1), atoi(open->c_str() + 1) + 5) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}

// INIT IN and EV IN lists of an environment walk with their links, which
// are looked up in the element: the environment's own variables or the
// test's, also for a variable that was not split and comes first.
TEST(CompileEnvVars, ValueListsAndTheirLinks)
{
    struct row {
        std::string environment;
        std::string element;
        int runs;
        std::vector<std::string> trace;
    };
    const row rows[] = {
        {"ENVIRONMENT E\nVAR sel, INIT IN [1, 2, 3], EV=sel\nVAR picked, INIT=0, EV (sel) IN [10, 20, 30]\n"
         "VAR x, INIT (sel) IN [4, 5, 6], EV=3\nEND ENVIRONMENT\n",
         "USE E\n",
         3,
         {" 10 [10,10] PASS", " 20 [20,20] PASS", " 30 [30,30] PASS", " 4\n", " 5\n", " 6\n"}},
        // The link names a statement of the test.
        {"ENVIRONMENT E\nVAR x, INIT (sel) IN [4, 5, 6], EV=3\nEND ENVIRONMENT\n",
         "USE E\nVAR sel, INIT IN [1, 2, 3], EV=sel\n",
         3,
         {" 4\n", " 5\n", " 6\n", " 3 [3,3] PASS"}},
    };
    for (const row &w : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(w.environment, {w.element}));
        EXPECT_EQ(r.status, 0) << w.environment << r.messages;
        // The linked list is described by the linked statement's number.
        EXPECT_TRUE(has(r.records, "\nR0 ")) << r.records;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << r.trace;
        EXPECT_EQ(count_of(r.trace, "START_CHRONO_CPP"), w.runs) << r.trace;
        for (const std::string &t : w.trace)
            EXPECT_TRUE(has(r.trace, t)) << w.environment << "\nwanted " << t << "\n" << r.trace;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
        // x takes 4, 5 and 6 in the order of the runs.
        const size_t four = r.trace.find(" 4\n"), five = r.trace.find(" 5\n"), six = r.trace.find(" 6\n");
        EXPECT_TRUE(four < five && five < six) << r.trace;
    }
}

// Statements the environment cannot take are refused at their lines and
// leave nothing; the links of an instantiated statement are checked where
// the element ends; an element whose checks all come from environments is
// not empty.
TEST(CompileEnvVars, MessagesAtTheirLines)
{
    temp_dir dir;
    ut_case c = with_sut("ENVIRONMENT E\n"
                         "VAR x, int, INITIAL=1, EV=3\n"            // 5
                         "VAR nosuch, INIT=0, EV=1\n"               // 6
                         "VAR picked, INIT=0, EV (gone) IN [1, 2]\n" // 7
                         "VAR y, INIT=0, EV IN [1, 2]\n"            // 8
                         "VAR NN, INIT (sel) IN [1, 2], EV=3\n"     // 9
                         "VAR d, INIT=0, EV => x\n"                 // 10
                         "END ENVIRONMENT\n",
                         {"USE E\nVAR sel, INIT IN [1, 2, 3], EV=sel\n"});
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    // The element ends at line 19.
    for (const char *m : {"-E-INVMOTCLE,  [t.ptu:5] Unknown keyword INITIAL", "-I-LIGNERRON,  [t.ptu:5]",
                          "-W-IDENTIINC,  [t.ptu:6] Unknown ident nosuch",
                          "-E-VARLIEINC,  [t.ptu:19] Variable gone not defined",
                          "-E-VAINIT_IN,  [t.ptu:19] Uncompliance between the EV IN AND THE INIT IN for the variable y",
                          "-E-VARLIENNB,  [t.ptu:19] Number of values different from the one of the link variable sel",
                          "-E-CMDERRDTA,  [t.ptu:19]"})
        EXPECT_TRUE(has(r.messages, m)) << "wanted " << m << "\n" << r.messages;
    EXPECT_FALSE(has(r.messages, "ELMT_VIDE")) << r.messages;
    EXPECT_FALSE(has(r.messages, "BLENVVIDE")) << r.messages;
    EXPECT_FALSE(has(unfolded(r.program), "(nosuch)")) << r.program;
    EXPECT_FALSE(has(unfolded(r.program), "(long)(x),")) << r.program;
    EXPECT_TRUE(has(unfolded(r.program), "(long)(NN),")) << r.program;
    // A USE argument that makes a reference wrong: the error where the
    // element ends, and nothing of the variable.
    temp_dir wrong;
    ut_case w = with_sut("ENVIRONMENT E (P1)\nVAR P1, INIT=0, EV=3\nEND ENVIRONMENT\n",
                         {"USE E (tab[1..])\n"});
    w.build = false;
    const ut_result u = ut_compile_case(wrong, w);
    EXPECT_TRUE(has(u.messages, "-E-NOMVARINC,  [t.ptu:13] Bad variable name tab[1..]")) << u.messages;
    EXPECT_FALSE(has(u.messages, "ERRINTERN")) << u.messages;
    const auto elements = element_records(u.records);
    ASSERT_EQ(elements.size(), 1u) << u.records;
    EXPECT_TRUE(after_use(elements[0]).empty()) << u.records;
    // An environment that stored nothing is empty.
    temp_dir empty;
    ut_case e = with_sut("ENVIRONMENT E\nVAR nosuch, INIT=0, EV=1\nEND ENVIRONMENT\n", {"USE E\n"});
    e.build = false;
    const ut_result s = ut_compile_case(empty, e);
    EXPECT_TRUE(has(s.messages, "-W-BLENVVIDE,  [t.ptu:6] Empty ENVIRONMENT block E")) << s.messages;
    EXPECT_TRUE(has(s.messages, "-W-ELMT_VIDE")) << s.messages;
}

// An environment of the service used by every element of two tests: each
// element instantiates it afresh, and the environment's statements stay
// stored after each instantiation.
TEST(CompileEnvVars, InstantiatedInEveryElement)
{
    temp_dir dir;
    ut_case c;
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE RUN\n"
               "ENVIRONMENT E (P1)\nVAR P1, INIT=0, EV=3\nARRAY tab[1..4], INIT==, EV={2, 4, 6, 8}\n"
               "END ENVIRONMENT\nUSE E (x)\n"
               "TEST T1\nFAMILY nominal\nELEMENT\n#run(1, 2);\nEND ELEMENT\n"
               "ELEMENT\nARRAY tab[2..3], INIT==, EV={4, 6}\n#run(1, 2);\nEND ELEMENT\nEND TEST\n"
               "TEST T2\nFAMILY nominal\nELEMENT\n#run(1, 2);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    const auto elements = element_records(r.records);
    ASSERT_EQ(elements.size(), 3u) << r.records;
    const std::vector<std::string> whole = {"V x RA=FORM=CD32, INIT=0, VA=3,",
                                            "A tab[1..4] RA=FORM=CD32,INIT=? , VA={2,4,6,8}"};
    const std::vector<std::string> split = {"V x RA=FORM=CD32, INIT=0, VA=3,", "V tab[1] RA=FORM=CD32,INIT=? , VA=2,",
                                            "V tab[4] RA=FORM=CD32,INIT=? , VA=8,"};
    EXPECT_EQ(after_use(elements[0]), whole) << r.records;
    EXPECT_EQ(after_use(elements[1]), split) << r.records;
    EXPECT_EQ(after_use(elements[2]), whole) << r.records;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
}
