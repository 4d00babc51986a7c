// Whole scripts through ut_compile: ENVIRONMENT, END ENVIRONMENT and USE,
// their messages and repairs, the USE stack across blocks, the E15 and U
// records of the environments in use at the end of each element, and the
// expected exceptions that environments give, compiled and run.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

const char *const sut_header = "struct SutError { int code; SutError(int c = 0) : code(c) {} };\n"
                               "struct OtherError {};\nvoid throws_sut();\nvoid throws_other();\nvoid quiet();\n";
const char *const sut_source = "#include \"sut.h\"\nvoid throws_sut() { throw SutError(1); }\n"
                               "void throws_other() { throw OtherError{}; }\nvoid quiet() {}\n";

// A script of its own, not built.
ut_case script_only(const std::string &script)
{
    ut_case c;
    c.script = script;
    c.build = false;
    return c;
}

// Declarations after BEGIN (from line 3), then one element of one test
// holding the uses.
std::string one_element(const std::string &declarations, const std::string &uses)
{
    return "HEADER h, 1, , f\nBEGIN\n" + declarations + "SERVICE S\nTEST T\nFAMILY f\nELEMENT\n" + uses +
           "END ELEMENT\nEND TEST\nEND SERVICE\n";
}

ut_case with_sut(const std::string &declarations, const std::string &element)
{
    ut_case c;
    c.script = "HEADER h, 1, , f\n##include \"sut.h\"\nBEGIN\n" + declarations +
               "SERVICE S\nTEST T1\nFAMILY f\nELEMENT\n" + element + "END ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    return c;
}

// The E15 and U records of each element, in element order (an element
// starts at its E14 record).
std::vector<std::vector<std::string>> element_uses(const std::string &records)
{
    std::vector<std::vector<std::string>> out;
    for (const std::string &r : record_lines(records)) {
        if (r.rfind("E14 ", 0) == 0)
            out.emplace_back();
        else if (!out.empty() && (r.rfind("E15 ", 0) == 0 || (r.size() > 1 && r[0] == 'U' && isdigit(r[1]))))
            out.back().push_back(r);
    }
    return out;
}

// The U records without their numbers: "U  E(A)" for "U12  E(A)".
std::vector<std::vector<std::string>> element_use_names(const std::string &records)
{
    std::vector<std::vector<std::string>> out;
    for (const std::vector<std::string> &element : element_uses(records)) {
        out.emplace_back();
        for (const std::string &r : element)
            if (r[0] == 'U')
                out.back().push_back(r.substr(r.find("  ") + 2));
    }
    return out;
}

} // namespace

// Each statement alone with the message it gives, at its line, and what
// the element then uses. Declarations start at line 3; the element's first
// use stands at line 3 + declaration lines + 4.
TEST(CompileEnvironments, StatementsAndTheirMessages)
{
    const struct {
        const char *declarations;
        const char *uses;
        std::vector<std::string> messages;   // each present
        std::vector<std::string> absent;     // codes not given at all
        std::vector<std::string> used;       // the element's U records, newest first
    } rows[] = {
        // A duplicate name: no environment, the block's end is empty.
        {"ENVIRONMENT E\nEND ENVIRONMENT\nENVIRONMENT E\nEND ENVIRONMENT\n", "USE E\n",
         {"-E-DUPENVNAM,  [t.ptu:5] The environment E already exists",
          "-W-BLENVVIDE,  [t.ptu:6] Empty ENVIRONMENT block E"},
         {},
         {"E"}},
        // Text after the name without parentheses: E has no parameters.
        {"ENVIRONMENT E P\nEND ENVIRONMENT\n", "USE E\n",
         {"-E-ENVPARAME,  [t.ptu:3] Error in parameters of the environment E"},
         {"NBPARADIF"},
         {"E"}},
        {"ENVIRONMENT E (P\nEND ENVIRONMENT\n", "USE E\n",
         {"-E-ENVPARAME,  [t.ptu:3] Error in parameters of the environment E"},
         {"NBPARADIF"},
         {"E"}},
        // Empty parentheses: no parameters and no message.
        {"ENVIRONMENT E ()\nEND ENVIRONMENT\n", "USE E ()\n", {}, {"ENVPARAME", "PARAMENVI", "NBPARADIF"}, {"E"}},
        // A parameter that is no name is dropped.
        {"ENVIRONMENT E (1)\nEND ENVIRONMENT\n", "USE E\n",
         {"-E-PARAMENVI,  [t.ptu:3] The parameter 1 is not an identificator"},
         {"NBPARADIF"},
         {"E"}},
        {"ENVIRONMENT E (P, f(a, b), Q)\nEND ENVIRONMENT\n", "USE E (X, Y)\n",
         {"-E-PARAMENVI,  [t.ptu:3] The parameter f(a, b) is not an identificator"},
         {"NBPARADIF"},
         {"E(X,Y)"}},
        {"ENVIRONMENT E (P,,Q)\nEND ENVIRONMENT\n", "USE E (X, Y)\n",
         {"-E-PARAMENVI,  [t.ptu:3] The parameter  is not an identificator"},
         {"NBPARADIF"},
         {"E(X,Y)"}},
        // END ENVIRONMENT without a block.
        {"END ENVIRONMENT\n", "", {"-E-MOTCLEABS,  [t.ptu:3] Missing keyword ENVIRONMENT"}, {}, {}},
        // Argument counts, unknown names and texts that are no list.
        {"ENVIRONMENT E\nEND ENVIRONMENT\n", "USE E (X)\n",
         {"-E-NBPARADIF,  [t.ptu:9] Number of parameters different from environment E"},
         {},
         {}},
        {"ENVIRONMENT E (P)\nEND ENVIRONMENT\n", "USE E\n",
         {"-E-NBPARADIF,  [t.ptu:9] Number of parameters different from environment E"},
         {},
         {}},
        {"", "USE F\n", {"-E-ENV_INCON,  [t.ptu:7] Unknown environment F"}, {}, {}},
        {"ENVIRONMENT E\nEND ENVIRONMENT\n", "USE E X\n",
         {"-E-UTIPARAME,  [t.ptu:9] Error in parameters of USE E instruction"},
         {},
         {}},
        // Empty arguments and unbalanced ones push nothing.
        {"ENVIRONMENT E (P, Q)\nEND ENVIRONMENT\n", "USE E (A,)\nUSE E (,A)\nUSE E (A,,B)\n",
         {"-E-UTIPARAME,  [t.ptu:9] Error in parameters of USE E instruction",
          "-E-UTIPARAME,  [t.ptu:10] Error in parameters of USE E instruction",
          "-E-UTIPARAME,  [t.ptu:11] Error in parameters of USE E instruction"},
         {"NBPARADIF"},
         {}},
        {"ENVIRONMENT E (P)\nEND ENVIRONMENT\n", "USE E (a(1, 2)\n",
         {"-E-ERRPARENT,  [t.ptu:9] Lexical error a(1, 2"},
         {"NBPARADIF"},
         {}},
        // Arguments are cut at commas outside quotes, brackets and
        // parentheses.
        {"ENVIRONMENT E (P)\nEND ENVIRONMENT\n", "USE E (M[1,2])\nUSE E (f(1, 2))\nUSE E (\"a,b\")\nUSE E ('a')\n",
         {},
         {"NBPARADIF", "UTIPARAME", "ERRPARENT"},
         {"E('a')", "E(\"a,b\")", "E(f(1, 2))", "E(M[1,2])"}},
        {"ENVIRONMENT E (P, Q)\nEND ENVIRONMENT\n", "USE E ( T[1, 2] ,  g(x, (y, z)) )\n",
         {},
         {"NBPARADIF"},
         {"E(T[1, 2],g(x, (y, z)))"}},
        // USE in an open block closes it first, and applies.
        {"", "ENVIRONMENT E\nUSE E\n",
         {"-W-MOTCLEABS,  [t.ptu:8] Missing keyword END ENVIRONMENT", "-W-BLENVVIDE,  [t.ptu:8] Empty ENVIRONMENT block E"},
         {"UTILISERR"},
         {"E"}},
        // A block still open while generation is disabled.
        {"", "ENVIRONMENT E\nIF NOT_DEFINED\nUSE E\nENDIF\nEND ENVIRONMENT\nUSE E\n",
         {"-E-UTILISERR,  [t.ptu:9] Wrong place for USE : E"},
         {},
         {"E"}},
        // An environment of the element's own block.
        {"", "ENVIRONMENT E (P)\nEND ENVIRONMENT\nUSE E (x)\n", {}, {"NBPARADIF"}, {"E(x)"}},
        // While generation is disabled ENVIRONMENT opens no block and
        // makes nothing, END ENVIRONMENT does nothing, USE pushes nothing.
        {"IF NOT_DEFINED\nENVIRONMENT E\nEND ENVIRONMENT\nENDIF\n", "USE E\n",
         {"-E-ENV_INCON,  [t.ptu:11] Unknown environment E"},
         {"MOTCLEABS", "BLENVVIDE"},
         {}},
        {"ENVIRONMENT E\nEND ENVIRONMENT\n", "IF NOT_DEFINED\nUSE E\nUSE F\nENDIF\n", {}, {"ENV_INCON"}, {}},
        // Names are upper-cased; arguments keep their case in C++.
        {"ENVIRONMENT e (p)\nEND ENVIRONMENT\n", "USE E (aB)\nUSE e (Cd)\n", {}, {"ENV_INCON"}, {"E(Cd)", "E(aB)"}},
        // A second ENVIRONMENT closes the first.
        {"ENVIRONMENT E\nENVIRONMENT F\nEND ENVIRONMENT\n", "USE E\nUSE F\n",
         {"-W-MOTCLEABS,  [t.ptu:4] Missing keyword END ENVIRONMENT", "-W-BLENVVIDE,  [t.ptu:4] Empty ENVIRONMENT block E",
          "-W-BLENVVIDE,  [t.ptu:5] Empty ENVIRONMENT block F"},
         {},
         {"F", "E"}},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, script_only(one_element(row.declarations, row.uses)));
        const std::string label = std::string(row.declarations) + "|" + row.uses;
        EXPECT_LE(r.status, 5) << label << r.messages;
        for (const std::string &m : row.messages)
            EXPECT_TRUE(has(r.messages, m)) << label << "\nwanted " << m << "\n" << r.messages;
        for (const std::string &code : row.absent)
            EXPECT_FALSE(has(r.messages, code)) << label << "\n" << r.messages;
        const auto uses = element_use_names(r.records);
        ASSERT_EQ(uses.size(), 1u) << label << r.records;
        EXPECT_EQ(uses[0], row.used) << label << r.records;
    }
}

// The words the implicit closes of ENVIRONMENT and USE name, in both script
// languages.
TEST(CompileEnvironments, ImplicitClosesInBothLanguages)
{
    const struct {
        bool french;
        const char *script;
        std::vector<std::string> messages;
    } rows[] = {
        {false, "ENVIRONMENT E\nEND ENVIRONMENT\n",
         {"-W-MOTCLEABS,  [t.ptu:1] Missing keyword BEGIN", "-W-BLENVVIDE,  [t.ptu:2] Empty ENVIRONMENT block E"}},
        {true, "ENVIRONNEMENT E\nFIN ENVIRONNEMENT\n",
         {"-W-MOTCLEABS,  [t.ptu:1] Missing keyword DEBUT", "-W-BLENVVIDE,  [t.ptu:2] Empty ENVIRONMENT block E"}},
        {false, "BEGIN\nINITIALIZATION\nENVIRONMENT E\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword END INITIALIZATION"}},
        {true, "DEBUT\nINITIALISATION\nENVIRONNEMENT E\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword FIN INITIALISATION"}},
        {false, "BEGIN\nTERMINATION\nENVIRONMENT E\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword END TERMINATION"}},
        {true, "DEBUT\nTERMINAISON\nENVIRONNEMENT E\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword FIN TERMINAISON"}},
        {false, "BEGIN\nENVIRONMENT E\nENVIRONMENT F\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword END ENVIRONMENT"}},
        {true, "DEBUT\nENVIRONNEMENT E\nENVIRONNEMENT F\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword FIN ENVIRONNEMENT"}},
        {false, "BEGIN\nENVIRONMENT E\nUSE E\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword END ENVIRONMENT"}},
        {true, "DEBUT\nENVIRONNEMENT E\nUTILISE E\n", {"-W-MOTCLEABS,  [t.ptu:3] Missing keyword FIN ENVIRONNEMENT"}},
        {false, "USE E\n",
         {"-W-MOTCLEABS,  [t.ptu:1] Missing keyword BEGIN", "-E-ENV_INCON,  [t.ptu:1] Unknown environment E"}},
        {true, "UTILISE E\n",
         {"-W-MOTCLEABS,  [t.ptu:1] Missing keyword DEBUT", "-E-ENV_INCON,  [t.ptu:1] Unknown environment E"}},
        {false, "BEGIN\nEND ENVIRONMENT\n", {"-E-MOTCLEABS,  [t.ptu:2] Missing keyword ENVIRONMENT"}},
        {true, "DEBUT\nFENVIR\n", {"-E-MOTCLEABS,  [t.ptu:2] Missing keyword ENVIRONNEMENT"}},
        {true, "DEBUT\nFIN ENVIRONNEMENT\n", {"-E-MOTCLEABS,  [t.ptu:2] Missing keyword ENVIRONNEMENT"}},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        ut_case c = script_only(row.script);
        if (row.french)
            c.options = {"-french"};
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_LE(r.status, 5) << row.script << r.messages;
        for (const std::string &m : row.messages)
            EXPECT_TRUE(has(r.messages, m)) << row.script << "\nwanted " << m << "\n" << r.messages;
    }
}

// USE entries live until the end of the block they stand in, and every
// element uses what is active, newest first; an environment lives until
// the end of the block it was declared in.
TEST(CompileEnvironments, UseStackAcrossBlocks)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, script_only("HEADER h, 1, , f\nBEGIN\n"
                         "ENVIRONMENT P\nEND ENVIRONMENT\nENVIRONMENT A\nEND ENVIRONMENT\n"
                         "ENVIRONMENT B\nEND ENVIRONMENT\nENVIRONMENT C\nEND ENVIRONMENT\nUSE P\n"
                         "SERVICE S1\nUSE A\n"
                         "TEST T1\nFAMILY f\nUSE B\nELEMENT\nUSE C\nEND ELEMENT\nELEMENT\nEND ELEMENT\nEND TEST\n"
                         "TEST T2\nFAMILY f\nELEMENT\nEND ELEMENT\nEND TEST\nEND SERVICE\n"
                         "SERVICE S2\nTEST T3\nFAMILY f\nENVIRONMENT L2\nEND ENVIRONMENT\nUSE L2\nELEMENT\n"
                         "ENVIRONMENT L3\nEND ENVIRONMENT\nUSE L3\nEND ELEMENT\nELEMENT\nUSE L3\nEND ELEMENT\n"
                         "END TEST\nTEST T4\nFAMILY f\nELEMENT\nUSE L2\nEND ELEMENT\nEND TEST\nEND SERVICE\n"
                         "SERVICE S3\nENVIRONMENT L1\nEND ENVIRONMENT\nTEST T5\nFAMILY f\nELEMENT\nUSE L1\n"
                         "END ELEMENT\nEND TEST\nEND SERVICE\nSERVICE S4\nTEST T6\nFAMILY f\nELEMENT\nUSE L1\n"
                         "END ELEMENT\nEND TEST\nEND SERVICE\n"));
    const std::vector<std::vector<std::string>> expected = {
        {"C", "B", "A", "P"}, {"B", "A", "P"}, {"A", "P"}, {"L3", "L2", "P"}, {"L2", "P"}, {"P"}, {"L1", "P"}, {"P"}};
    EXPECT_EQ(element_use_names(r.records), expected) << r.records;
    // The environments of an inner block that has ended are unknown.
    EXPECT_TRUE(has(r.messages, "-E-ENV_INCON,  [t.ptu:41] Unknown environment L3")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-ENV_INCON,  [t.ptu:47] Unknown environment L2")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-ENV_INCON,  [t.ptu:65] Unknown environment L1")) << r.messages;
    EXPECT_EQ(count_of(r.messages, "ENV_INCON"), 3) << r.messages;
}

// The records of an element under USE E, then USE F (G1): the newest first,
// a copy with arguments where the element ends, E where it was declared;
// an environment without parameters counts once per element, one with
// parameters once per USE.
TEST(CompileEnvironments, RecordsOfTheEnvironmentsInUse)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, script_only("HEADER h, 1, , f\nBEGIN\n"
                         "ENVIRONMENT E\nEND ENVIRONMENT\n"          // 3
                         "ENVIRONMENT F (P)\nEND ENVIRONMENT\n"      // 5
                         "SERVICE S\nTEST T\nFAMILY f\n"             // 7
                         "ELEMENT\nUSE E\nUSE F (G1)\nEND ELEMENT\n" // 10, ends at 13
                         "END TEST\nEND SERVICE\n"
                         "SERVICE S2\nUSE E\nTEST T\nFAMILY f\nUSE E\nUSE F (G1)\n" // 16
                         "ELEMENT\nUSE E\nUSE F (G2)\nEND ELEMENT\n"                 // 22, ends at 25
                         "ELEMENT\nEND ELEMENT\n"                                    // 26, ends at 27
                         "END TEST\nEND SERVICE\n"));
    EXPECT_EQ(r.status, 3) << r.messages;
    const auto uses = element_uses(r.records);
    ASSERT_EQ(uses.size(), 3u) << r.records;
    ASSERT_EQ(uses[0].size(), 4u) << r.records;
    const std::string first = uses[0][1];
    const int n = atoi(first.c_str() + 1);
    const std::vector<std::string> expected0 = {"E15 0 13", "U" + std::to_string(n) + "  F(G1)", "E15 0 3",
                                                "U" + std::to_string(n + 1) + "  E"};
    EXPECT_EQ(uses[0], expected0) << r.records;
    const std::vector<std::vector<std::string>> names = element_use_names(r.records);
    // E of the element comes before F (G1) of the test; the E of the test
    // and of the service are the same environment, instantiated already.
    const std::vector<std::string> second = {"F(G2)", "E", "F(G1)"};
    const std::vector<std::string> third = {"F(G1)", "E"};
    EXPECT_EQ(names[1], second) << r.records;
    EXPECT_EQ(names[2], third) << r.records;
    ASSERT_EQ(uses[1].size(), 6u) << r.records;
    const std::vector<std::string> positions = {"E15 0 25", uses[1][1], "E15 0 3", uses[1][3], "E15 0 25",
                                                uses[1][5]};
    EXPECT_EQ(uses[1], positions) << r.records;
    // The numbers run on from one record to the next.
    for (size_t i = 3; i < uses[1].size(); i += 2)
        EXPECT_EQ(atoi(uses[1][i].c_str() + 1), atoi(uses[1][i - 2].c_str() + 1) + 1) << r.records;
}

// Environments with expected exceptions, compiled and run: a parameter
// named by the exception takes the argument; an element's own exception
// wins; the newest environment with an exception fills an empty one; a
// copy whose exception names no parameter carries none.
TEST(CompileEnvironments, ExpectedExceptionsRun)
{
    const char *const env_e = "ENVIRONMENT E (P)\nEXCEPTION P\nEND ENVIRONMENT\n";
    const char *const env_others = "ENVIRONMENT O\nEXCEPTION OtherError\nEND ENVIRONMENT\n"
                                   "ENVIRONMENT S\nEXCEPTION SutError(3)\nEND ENVIRONMENT\n"
                                   "ENVIRONMENT N\nEND ENVIRONMENT\n"
                                   "ENVIRONMENT K (P)\nEXCEPTION SutError\nEND ENVIRONMENT\n";
    const struct {
        std::string element;
        const char *trace;   // in the run's trace; empty: no exception expected
        int status;
        const char *member;  // the element's exception object, or none
    } rows[] = {
        {"USE E (SutError)\n#throws_sut();\n", "EXCEP_CPP 6 SutError PASS", 0, "    SutError *exception_1_1_1;"},
        {"USE E (SutError)\n#quiet();\n", "EXCEP_CPP 5 SutError FAIL", 1, "    SutError *exception_1_1_1;"},
        {"EXCEPTION OtherError\nUSE E (SutError)\n#throws_other();\n", "EXCEP_CPP 6 OtherError PASS", 0,
         "    OtherError *exception_1_1_1;"},
        {"USE E (SutError)\nEXCEPTION OtherError\n#throws_other();\n", "EXCEP_CPP 6 OtherError PASS", 0,
         "    OtherError *exception_1_1_1;"},
        {"USE O\nUSE S\n#throws_sut();\n", "EXCEP_CPP 6 SutError PASS", 0, "    SutError *exception_1_1_1;"},
        {"USE S\nUSE O\n#throws_other();\n", "EXCEP_CPP 6 OtherError PASS", 0, "    OtherError *exception_1_1_1;"},
        {"USE O\nUSE N\n#throws_other();\n", "EXCEP_CPP 6 OtherError PASS", 0, "    OtherError *exception_1_1_1;"},
        {"USE K (OtherError)\n#quiet();\n", "", 0, nullptr},
    };
    for (const auto &row : rows) {
        temp_dir dir;
        const ut_result r = ut_compile_case(dir, with_sut(std::string(env_e) + env_others, row.element));
        ASSERT_EQ(r.gxx_status, 0) << row.element << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, row.status) << row.element << r.trace;
        if (*row.trace)
            EXPECT_TRUE(has(r.trace, row.trace)) << row.element << r.trace;
        else
            EXPECT_FALSE(has(r.trace, "EXCEP_CPP")) << row.element << r.trace;
        if (row.member)
            EXPECT_TRUE(has_text_line(r.tables, row.member)) << row.element << r.tables;
        else
            EXPECT_FALSE(has(r.tables, "exception_1_1_1")) << row.element << r.tables;
    }
    // A second EXCEPTION in a block is ignored.
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, with_sut("ENVIRONMENT D\nEXCEPTION SutError\nEXCEPTION OtherError\nEND ENVIRONMENT\n",
                      "USE D\n#throws_sut();\n"));
    EXPECT_TRUE(has(r.messages, "-W-DBL_EXCEP,  [t.ptu:6] To many exception in bloc: OtherError ignored"))
        << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.trace;
    EXPECT_TRUE(has(r.trace, "EXCEP_CPP 6 SutError PASS")) << r.trace;
}

// An environment declared in a test is gone in the next one; USE in a
// SEGMENT block is refused.
TEST(CompileEnvironments, LifetimeAndPlace)
{
    temp_dir dir;
    ut_result r = ut_compile_case(dir, script_only("HEADER h, 1, , f\nBEGIN\nSERVICE S\nTEST T1\nFAMILY f\n"
                                                   "ENVIRONMENT E\nEND ENVIRONMENT\nUSE E\nELEMENT\nEND ELEMENT\n"
                                                   "END TEST\nTEST T2\nFAMILY f\nUSE E\nELEMENT\nEND ELEMENT\n"
                                                   "END TEST\nEND SERVICE\n"));
    EXPECT_TRUE(has(r.messages, "-E-ENV_INCON,  [t.ptu:14] Unknown environment E")) << r.messages;
    const std::vector<std::vector<std::string>> uses = {{"E"}, {}};
    EXPECT_EQ(element_use_names(r.records), uses) << r.records;

    temp_dir segment;
    ut_case c = script_only("HEADER h, 1, , f\nSYSTEM s\nSEGMENT x\nBEGIN\nENVIRONMENT E\nEND ENVIRONMENT\n"
                            "SEGMENT y\nUSE E\nEND SEGMENT\nSERVICE S\nTEST T\nFAMILY f\nELEMENT\nEND ELEMENT\n");
    c.options = {"-segment", "-seginc", "seg.inc"};
    r = ut_compile_case(segment, c);
    EXPECT_TRUE(has(r.messages, "-E-UTILISERR,  [t.ptu:8] Wrong place for USE : E")) << r.messages;
    const std::vector<std::vector<std::string>> none = {{}};
    EXPECT_EQ(element_use_names(r.records), none) << r.records;
}

// 2,000 USE statements of an environment with a parameter, each with its
// own argument, in one element: 2,000 U records, newest first, and all of
// them popped at the element's end.
TEST(CompileEnvironments, TwoThousandUses)
{
    std::string uses;
    for (int i = 1; i <= 2000; ++i)
        uses += "USE E (A" + std::to_string(i) + ")\n";
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, script_only("HEADER h, 1, , f\nBEGIN\nENVIRONMENT E (P)\nEND ENVIRONMENT\nSERVICE S\nTEST T\n"
                         "FAMILY f\nELEMENT\n" + uses + "END ELEMENT\nELEMENT\nEND ELEMENT\nEND TEST\nEND SERVICE\n"));
    EXPECT_EQ(r.status, 3) << r.messages.substr(0, 2000);
    const auto names = element_use_names(r.records);
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(names[0].size(), 2000u);
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(names[0][size_t(i)], "E(A" + std::to_string(2000 - i) + ")");
    EXPECT_TRUE(names[1].empty());
}

// Names, parameters and arguments of any length are kept whole.
TEST(CompileEnvironments, LongNamesAndArguments)
{
    const std::string name(70000, 'N'), parameter = "P" + std::string(1000, 'p'), argument(100000, 'a');
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, script_only("HEADER h, 1, , f\nBEGIN\nENVIRONMENT " + name + " (" + parameter + ")\nEND ENVIRONMENT\n"
                         "SERVICE S\nTEST T\nFAMILY f\nELEMENT\nUSE " + name + " (" + argument + ")\n"
                         "END ELEMENT\nEND TEST\nEND SERVICE\n"));
    EXPECT_EQ(r.status, 3) << r.messages.substr(0, 500);
    const auto names = element_use_names(r.records);
    ASSERT_EQ(names.size(), 1u);
    const std::vector<std::string> expected = {name + "(" + argument + ")"};
    EXPECT_EQ(names[0], expected);
}

// An array of an environment is checked element by element in the
// language of the build: the C program holds no C++ exception block. With
// its parameter given a name nobody declared, the check is reported and
// left out, and the program still compiles.
TEST(CompileEnvironments, ArraysOfAnEnvironmentInBothBuilds)
{
    for (const bool c_build : {false, true}) {
        for (const char *argument : {"4", "nosuch"}) {
            const bool known = std::string(argument) == "4";
            temp_dir dir;
            ut_case c;
            c.script = std::string("HEADER h, 1, , f\n##include \"s.h\"\nBEGIN\nENVIRONMENT E (P1)\n"
                                   "ARRAY arr, INIT = P1, EV = P1\nEND ENVIRONMENT\nSERVICE S\nTEST T1\nFAMILY f\n"
                                   "USE E (") +
                       argument + ")\nELEMENT\nVAR x, INIT = 1, EV = 1\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
            const std::string source = c_build ? "s.c" : "s.cpp";
            c.files = {{"s.h", "extern int arr[3];\nextern int x;\n"},
                       {source, "#include \"s.h\"\nint arr[3];\nint x;\n"}};
            c.sources = {source};
            c.c_build = c_build;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, known ? 0 : 3) << argument << c_build << r.messages;
            EXPECT_EQ(has(r.messages, "-W-IDENTIINC"), !known) << argument << c_build << r.messages;
            EXPECT_FALSE(c_build && has(r.program, "try {")) << argument << r.program;
            ASSERT_EQ(r.gxx_status, 0) << argument << c_build << r.gxx_errors;
            EXPECT_EQ(r.run_status, 0) << argument << c_build << r.trace;
            if (known) {
                EXPECT_TRUE(has(r.trace, " 4 [4,4] PASS")) << c_build << r.trace;
            }
        }
    }
}
