// Whole scripts through ut_compile, edge rows: test repetitions and the
// constants block of the languages whose declarations are not analysed,
// STUB statements in blocks, misplaced and unclosed blocks, family and
// test selections with the lists echoed, the script-language switch, the
// database statements, SEQUENCE, the definition file and the symbol
// listing.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

size_t records_starting(const ut_result &r, const std::string &start)
{
    size_t n = 0;
    for (const std::string &l : record_lines(r.records))
        n += l.rfind(start, 0) == 0 ? 1 : 0;
    return n;
}

// The messages that are errors or warnings, one a line.
std::vector<std::string> complaints(const std::string &messages)
{
    std::vector<std::string> out;
    for (const std::string &l : text_lines(messages))
        if (has(l, "-E-") || has(l, "-W-"))
            out.push_back(l);
    return out;
}

const std::string head = "HEADER h, 1, , f\nBEGIN\n";

ut_case script(const std::string &text, std::vector<std::string> options = {}, bool build = false)
{
    ut_case c;
    c.script = text;
    c.options = std::move(options);
    c.build = build;
    return c;
}

} // namespace

// Repetitions of a Pascal script: script expressions, folded with the
// script constants, the count checked and written for C++.
TEST(CompileEdges, LoopsOfLanguagesNotAnalysed)
{
    const struct {
        const char *before;     // lines after BEGIN
        const char *test;
        const char *record;     // the R record's text, "" for none
        const char *message;    // a message part, or ""
        int runs;               // element runs, 0 when not built
    } cases[] = {
        {"", "T1 LOOP 3", "3", "", 3},
        {"CONST N = 2\n", "T1 LOOP N", "2", "", 2},
        {"", "T1 LOOP 2 + 1", "3", "", 3},
        {"", "T1 LOOP 1", "1", "", 1},
        {"", "T1 LOOP 0", "", "-E-VALBOUCER,  [t.ptu:6] LOOP index must be gretter than 1", 1},
        {"", "T1 LOOP 'x'", "", "-E-TYPBOUCLE,  [t.ptu:6] LOOP index must be integer", 1},
        {"", "T1 LOOP 99999999999", "", "VALBOUCER", 1},
        {"#int K = 2;\n", "T1 LOOP k", "?", "", 2},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        const ut_case uc = script(head + c.before + "SERVICE S\nTEST " + c.test + "\nFAMILY f\nELEMENT\nEND ELEMENT\n",
                                  {"-lang", "1"}, true);
        const ut_result r = ut_compile_case(dir, uc);
        std::vector<std::string> repetitions;
        for (const std::string &l : record_lines(r.records))
            if (l[0] == 'R')
                repetitions.push_back(l.substr(l.find(' ') + 1));
        EXPECT_EQ(repetitions, *c.record ? std::vector<std::string>{c.record} : std::vector<std::string>{})
            << c.test << r.records;
        if (*c.message) {
            EXPECT_TRUE(has(r.messages, c.message)) << c.test << r.messages;
        }
        EXPECT_FALSE(has(r.messages, "INSTNCOMP")) << c.test << r.messages;
        EXPECT_EQ(has(r.program, "orlim_run.DCL_FAC_REP_CPP("), std::string(c.record) == "?") << r.program;
        ASSERT_EQ(r.gxx_status, 0) << c.test << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << c.test;
        EXPECT_EQ(count_of(r.trace, "START_CHRONO_CPP"), size_t(c.runs)) << c.test << r.trace;
    }
}

// The script constants reach the program of a language whose declarations
// are not analysed as one block of macros at the first service, in the
// constants file too.
TEST(CompileEdges, ConstantsBlockAtTheFirstService)
{
    const struct {
        const char *constants;
        const char *language;
        std::vector<std::string> block;   // empty: no block
    } cases[] = {
        {"CONST N = 4\nCONST NAME = 'abc'\n", "1",
         {"// declaration des constantes ", "#define N 4", "#define NAME \"abc\"",
          "// fin de la declaration des constantes"}},
        {"", "1", {"// declaration des constantes ", "// aucune constante"}},
        {"CONST N = 4\n", "6", {}},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        const ut_case uc = script(head + c.constants + "SERVICE S\nTEST T\nFAMILY f\nELEMENT\n#int table[N + 1]; (void)table;\n"
                                                       "SERVICE S2\n",
                                  {"-lang", c.language, "-constants", "consts.h"}, *c.constants != 0);
        const ut_result r = ut_compile_case(dir, uc);
        std::vector<std::string> block;
        bool in_block = false;
        for (const std::string &l : text_lines(r.program)) {
            in_block = in_block || l == "// declaration des constantes ";
            if (in_block)
                block.push_back(l);
            if (in_block && (l == "// aucune constante" || l == "// fin de la declaration des constantes"))
                in_block = false;
        }
        EXPECT_EQ(block, c.block) << c.constants << r.program;
        const std::string file = read_file(dir.file("consts.h"));
        for (const std::string &l : c.block)
            EXPECT_TRUE(has_text_line(file, l)) << l << file;
        if (uc.build) {
            EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        }
    }
}

// STUB inside a test: an implicit element (none inside an environment),
// the stub word in the refusals, nothing while the test is not generated,
// MOTCLEANA for Pascal.
TEST(CompileEdges, StubStatementsInBlocks)
{
    const struct {
        const char *lines;
        std::vector<std::string> options;
        std::vector<const char *> messages;
        const char *absent;
        size_t elements;   // E14 records
    } cases[] = {
        {"TEST T\nSTUB f(1)\n", {},
         {"-W-MOTCLEABS,  [t.ptu:5] Missing keyword ELEMENT", "-E-MUETUNDEF,  [t.ptu:5] Undefined stub f."},
         "STXMETAIN", 1},
        {"TEST T\nELEMENT\nSTUB u . f g (1)\nSTUB\tnone\n", {},
         {"-E-MUETUNDEF,  [t.ptu:6] Undefined stub f_g.", "-W-STXMETAIN,  [t.ptu:7] Unknown keyword: STUB\n"}, "Missing keyword ELEMENT", 1},
        {"TEST T\nELEMENT\nSTUB\n", {}, {"-E-STXVALEXP", "Unknown keyword: STUB\n"}, "MUETUNDEF", 1},
        {"TEST T\nELEMENT\nMUET f\n", {"-french"}, {"Unknown keyword: MUET\n"}, "MUETUNDEF", 1},
        {"TEST T\nSTUB f(1)\n", {"-tst-", "T"}, {}, "STUB", 0},
        {"ENVIRONMENT e\nSTUB f(1)\nEND ENVIRONMENT\n", {}, {"-E-MUETUNDEF,  [t.ptu:5] Undefined stub f."},
         "Missing keyword ELEMENT", 0},
        {"TEST T\nELEMENT\nSTUB f(1)\n", {"-lang", "1"}, {"-W-MOTCLEANA,  [t.ptu:6] STUB f(1) keyword only"},
         "MUETUNDEF", 1},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        const bool french = !c.options.empty() && c.options[0] == "-french";
        const ut_result r =
            ut_compile_case(dir, script((french ? "ENTETE h, 1, , f\nDEBUT\n" : head) + "SERVICE S\n" + c.lines, c.options));
        for (const char *m : c.messages)
            EXPECT_TRUE(has(r.messages, m)) << c.lines << m << "\n" << r.messages;
        EXPECT_FALSE(has(r.messages, c.absent)) << c.lines << r.messages;
        EXPECT_EQ(records_starting(r, "E14 "), c.elements) << c.lines << r.records;
    }
}

// Block ends without their block and blocks the script leaves open.
TEST(CompileEdges, MisplacedAndUnclosedBlocks)
{
    temp_dir dir;
    ut_result r = ut_compile_case(dir, script(head + "END SERVICE\nSERVICE S\nEND SERVICE\nEND SERVICE\n", {}, true));
    EXPECT_TRUE(has(r.messages, "-W-MAL_PLACE,  [t.ptu:3] Wrong place for the  END SERVICE keyword")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-MAL_PLACE,  [t.ptu:6] Wrong place for the  END SERVICE keyword")) << r.messages;
    // One function, one end of function.
    EXPECT_EQ(count_of(r.program, "catch (...) { orlim_run.EXCEP_CPP(0);}"), 1u) << r.program;
    EXPECT_EQ(count_of(r.program, "}// PROCEDURE TEST_"), 1u) << r.program;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;

    temp_dir french;
    r = ut_compile_case(french, script("ENTETE h, 1, , f\nDEBUT\nFSERV\nFTEST\nFEL\n", {"-french"}));
    for (const char *m : {"[t.ptu:3] Wrong place for the  FIN SERVICE keyword",
                          "[t.ptu:4] Wrong place for the FIN TEST keyword",
                          "[t.ptu:5] Wrong place for the FIN ELEMENT keyword"})
        EXPECT_TRUE(has(r.messages, m)) << m << r.messages;

    // The script ends inside an element: each block closed once, in order.
    temp_dir open;
    r = ut_compile_case(open, script(head + "SERVICE S\nTEST T\nFAMILY f\nELEMENT\nEXCEPTION int\n#throw 1;\n", {},
                                     true));
    const std::vector<std::string> expected = {
        "Veldra-W-MOTCLEABS,  [t.ptu:8] Missing keyword END ELEMENT",
        "Veldra-W-MOTCLEABS,  [t.ptu:8] Missing keyword END TEST",
        "Veldra-W-MOTCLEABS,  [t.ptu:8] Missing keyword  END SERVICE"};
    EXPECT_EQ(complaints(r.messages), expected) << r.messages;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0) << r.trace;

    // A test without elements gets its header at its end.
    temp_dir empty;
    r = ut_compile_case(empty, script(head + "SERVICE S\nTEST T\nFAMILY f\nEND TEST\nEND SERVICE\n", {}, true));
    EXPECT_TRUE(has(r.messages, "-W-BLOC_ABST,  [t.ptu:6] Missing block ELEMENT")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-TEST_VIDE,  [t.ptu:6] No variables in the test T")) << r.messages;
    EXPECT_TRUE(has(r.program, "orlim_run.DCL_TST_CPP(2, \"T\");")) << r.program;
    EXPECT_EQ(records_starting(r, "F"), 1u) << r.records;
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;

    // No service at all: an empty class, a main part that calls nothing.
    temp_dir none;
    r = ut_compile_case(none, script(head, {}, true));
    EXPECT_TRUE(has(r.messages, "-E-PROG_VIDE")) << r.messages;
    EXPECT_TRUE(has(r.messages, "-E-PROGXVIDE")) << r.messages;
    EXPECT_FALSE(has(r.program, "orlim.TEST_")) << r.program;
    EXPECT_TRUE(has(r.tables, "class ORLIM {\npublic:\n};\nORLIM orlim;\n")) << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
    EXPECT_EQ(r.run_status, 0);
}

// Families selected by inclusion and exclusion: a test's code is kept when
// one of its families is included, dropped when all are excluded; names no
// FAMILY statement matched are reported and the lists echoed.
TEST(CompileEdges, FamilySelections)
{
    const struct {
        const char *option;
        const char *families;
        const char *kept;       // the tests generated, ';' between
        std::vector<std::string> echoed;   // lines of the listing in order, empty: none
    } cases[] = {
        {"-fam+", "a", "T1;T3", {}},
        {"-fam+", "c,absent", "T2",
         {"liste totale des familles ", "A", "B", "C", "", "liste en inclusion, des familles ", "ABSENT", "C"}},
        {"-fam-", "a", "T2;T3", {}},
        {"-fam-", "a,b", "T2", {}},
        {"-fam-", "zz", "T1;T2;T3",
         {"liste totale des familles ", "A", "B", "C", "", "liste en exclusion, des familles ", "ZZ"}},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, script(head + "SERVICE S\nTEST T1\nFAMILY a\nELEMENT\nEXCEPTION int\n#throw 1;\nTEST T2\n"
                               "FAMILY  B , c \nELEMENT\nEXCEPTION int\n#throw 1;\nTEST T3\nFAMILY a,b\nELEMENT\n"
                               "EXCEPTION int\n#throw 1;\n",
                        {c.option, c.families}, true));
        for (const char *test : {"T1", "T2", "T3"}) {
            const bool kept = has(std::string(";") + c.kept + ";", std::string(";") + test + ";");
            EXPECT_EQ(has(r.program, std::string("\"") + test + "\");"), kept) << c.option << c.families << test;
        }
        const std::vector<std::string> listing = text_lines(read_file(dir.file("out.lis")));
        std::vector<std::string> echoed;
        for (size_t i = 0; i < listing.size(); ++i)
            if (listing[i].rfind("liste totale des familles", 0) == 0)
                echoed.assign(listing.begin() + long(i), std::min(listing.end(), listing.begin() + long(i + c.echoed.size())));
        EXPECT_EQ(echoed, c.echoed) << c.option << c.families;
        EXPECT_EQ(has(r.messages, "-W-FAMI_INEX"), !c.echoed.empty()) << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0);
    }
}

// Tests selected by name: an unknown name is reported only when no service
// was executed; a services-excluded list with a tests-excluded list keeps
// the service and drops its tests.
TEST(CompileEdges, TestSelections)
{
    const struct {
        std::vector<std::string> options;
        const char *kept;   // the tests generated, ';' between
        std::vector<const char *> messages;
        std::vector<const char *> absent;
        bool service;       // TEST_S generated
    } cases[] = {
        {{"-tst+", "absent"}, "", {"-W-TEST_INEX", "The selected test ABSENT does not exist in the program / See .LIS file", "-E-PROGXVIDE"}, {}, true},
        {{"-tst+", "t2,absent"}, "T2", {}, {"TEST_INEX", "PROGXVIDE"}, true},
        {{"-tst-", "t1,t2,absent"}, "", {"The selected test ABSENT does not exist"}, {}, true},
        {{"-tst-", "t1"}, "T2", {}, {"TEST_INEX"}, true},
        {{"-svc-", "s", "-tst-", "x"}, "", {}, {"TEST_INEX"}, true},
        {{"-svc-", "s"}, "", {}, {"OPER_INEX"}, false},
    };
    for (const auto &c : cases) {
        temp_dir dir;
        const ut_result r = ut_compile_case(
            dir, script(head + "SERVICE S\nTEST T1\nFAMILY f\nELEMENT\nEXCEPTION int\n#throw 1;\nTEST T2\nFAMILY f\n"
                               "ELEMENT\nEXCEPTION int\n#throw 1;\n",
                        c.options, true));
        for (const char *test : {"T1", "T2"}) {
            const bool kept = has(std::string(";") + c.kept + ";", std::string(";") + test + ";");
            EXPECT_EQ(has(r.program, std::string("\"") + test + "\");"), kept) << c.options[1] << test << r.program;
        }
        EXPECT_EQ(has(r.program, "void ORLIM::TEST_S (void) { "), c.service) << c.options[0];
        for (const char *m : c.messages)
            EXPECT_TRUE(has(r.messages, m)) << c.options[1] << m << r.messages;
        for (const char *m : c.absent)
            EXPECT_FALSE(has(r.messages, m)) << c.options[1] << m << r.messages;
        ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0);
    }
}

// Both texts of the script-language switch, through the driver.
TEST(CompileEdges, LanguageSwitchTexts)
{
    temp_dir dir;
    ut_result r = ut_compile_case(dir, script("HEADER h, 1, , f\nBEGIN\nFTEST\n", {"-french"}));
    EXPECT_TRUE(has(r.messages, "-I-LANSWITCH,  [t.ptu:1] Incorrect value for ORLIMLAN environment variable: "
                                "elle devrait etre 'GB'"))
        << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-STXMETAIN,  [t.ptu:3] Unknown keyword: FTEST")) << r.messages;
    temp_dir english;
    r = ut_compile_case(english, script("ENTETE h, 1, , f\nBEGIN\nCOMMENT c\nFTEST\n"));
    EXPECT_TRUE(has(r.messages, "[t.ptu:1] Incorrect value for ORLIMLAN environment variable: it should be 'FR'"))
        << r.messages;
    EXPECT_TRUE(has(r.messages, "[t.ptu:2] Incorrect value for ORLIMLAN environment variable: elle devrait etre 'GB'"))
        << r.messages;
    EXPECT_TRUE(has(r.messages, "-W-STXMETAIN,  [t.ptu:4] Unknown keyword: FTEST")) << r.messages;
}

// ACCESS before BEGIN forces it; after it, outside an element, this build
// has no database.
TEST(CompileEdges, DatabaseStatements)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, script("HEADER h, 1, , f\nACCESS a\nACCESS b\nINIT_BASE c\nSERVICE_ACCESS d\nSERVICE S\nTEST T\n"
                    "ELEMENT\nTABLE t\nACCESS e\nEND ELEMENT\nTABLE u\n"));
    for (const char *m : {"-W-MAL_PLACE,  [t.ptu:2] Wrong place for the ACCESS keyword",
                          "-E-OPSGBDIMP,  [t.ptu:3] The option ACCESS is allowed only with CSQL language",
                          "-E-OPSGBDIMP,  [t.ptu:4] The option INIT_BASE",
                          "-E-OPSGBDIMP,  [t.ptu:5] The option SERVICE_ACCESS",
                          "-E-OPSGBDIMP,  [t.ptu:9] The option TABLE",
                          "-W-MAL_PLACE,  [t.ptu:10] Wrong place for the ACCESS keyword",
                          "-W-MAL_PLACE,  [t.ptu:12] Wrong place for the TABLE keyword"})
        EXPECT_TRUE(has(r.messages, m)) << m << "\n" << r.messages;
    EXPECT_FALSE(has(r.messages, "Missing keyword BEGIN")) << r.messages;
    EXPECT_TRUE(has(r.program, "#include \"out.h\"")) << r.program;
}

// SEQUENCE wraps each variable statement in an element of its own, which
// may stay empty without a word; END SEQUENCE ends it.
TEST(CompileEdges, SequenceElements)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, script(head + "SERVICE S\nTEST T\nFAMILY f\nSEQUENCE\nVAR a\nARRAY b\nSTR c\nEND SEQUENCE\nELEMENT\nVAR d\n"
                           "VAR e\n"));
    EXPECT_EQ(records_starting(r, "E14 "), 4u) << r.records;
    for (const char *line : {"E14 0 7", "E14 0 8", "E14 0 9", "E14 0 11"})
        EXPECT_TRUE(has_text_line(r.records, line)) << line << r.records;
    for (const char *line : {"[t.ptu:7]", "[t.ptu:8]", "[t.ptu:9]"})
        for (const std::string &m : text_lines(r.messages))
            EXPECT_FALSE(has(m, line) && has(m, "ELMT_VIDE")) << m;
    EXPECT_EQ(count_of(r.program, "orlim_run.START_CHRONO_CPP();"), 4u) << r.program;
}

// The definition file (its extension added) and the -D definitions are
// macros of IF; the symbol listing is created empty.
TEST(CompileEdges, DefinitionFileAndSymbolListing)
{
    temp_dir dir;
    ut_case c = script(head + "IF FROM_DEF\nSERVICE KEPT\nEND SERVICE\nENDIF\nIF FROM_D\nSERVICE ALSO\nEND SERVICE\n"
                              "ENDIF\nIF ABSENT\nSERVICE DROPPED\nEND SERVICE\nENDIF\n",
                       {"-def", "defs", "-D", "FROM_D", "-symbols", "sym"}, true);
    c.files = {{"defs.def", "#define FROM_DEF 1\nint from_definition_file;\n"}};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.program, "void ORLIM::TEST_KEPT (void) { ")) << r.program;
    EXPECT_TRUE(has(r.program, "void ORLIM::TEST_ALSO (void) { ")) << r.program;
    EXPECT_FALSE(has(r.program, "TEST_DROPPED")) << r.program;
    // Services without tests, and nothing else.
    for (const std::string &m : complaints(r.messages))
        EXPECT_TRUE(has(m, "OPER_VIDE") || has(m, "PROGXVIDE")) << m;
    ASSERT_TRUE(file_exists(dir.file("sym.smb")));
    EXPECT_EQ(read_file(dir.file("sym.smb")), "");
    EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
}
