// velkan's checker: the statements only the C driver has, the C++ forms it
// refuses, and the declaration interface's C answers, seen through the
// scenario model and the listing.
#include "velkan_c_support.h"

#include <gtest/gtest.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// A scenario after the script's head and declarations.
std::string scenario(const std::string &body) { return "SCENARIO S\n" + body + "EXIT\nEND SCENARIO\n"; }

// The problems other than the information that a procedure is never used.
std::vector<std::string> without_unused(const std::vector<std::string> &problems)
{
    // The code is looked for anywhere in the line, and the order of the remaining lines is kept,
    // so the result can be compared with an expected list as a whole. Tests that care which
    // procedure is unused compare the unfiltered problems instead.
    std::vector<std::string> kept;
    for (const std::string &p : problems)
        if (p.find("NOPROCCAL") == std::string::npos)
            kept.push_back(p);
    return kept;
}

struct checked {
    int status = -1;
    std::string model;
    std::vector<std::string> problems; // the listing's lines without the end line
    std::string listing;
};

// Runs one checker program on a script and a header. The default is the C checker's model dump;
// passing MODEL_DUMP runs the C/C++ checker on the same input, which is how tests compare the two.
// Both runs use the same file names, so their messages can be compared word for word.
checked check_c(const std::string &header, const std::string &script, const std::vector<std::string> &options = {},
                const std::string &program = C_MODEL_DUMP)
{
    // The directory lives only as long as this call, so the listing is read into the result before
    // returning. The program runs inside it and gets relative names, which is why messages say
    // "s.pts" with no path in front.
    temp_dir dir;
    dir.write("s.pts", script);
    dir.write("sut.h", header);
    program_run run;
    run.program = program;
    run.cwd = dir.path();
    run.args = {"s.pts", "sut.h", "out", "-NOLOG"};
    run.args.insert(run.args.end(), options.begin(), options.end());
    const program_result r = run_program(run);
    checked c;
    c.status = r.status;
    c.model = r.out;
    // A run that leaves no listing gives an empty text and therefore no problems. An empty problem
    // list alone does not show that the checker ran; tests check the status or the model beside
    // it.
    c.listing = file_exists(dir.file("s.lis")) ? read_file(dir.file("s.lis")) : "";
    for (const std::string &line : text_lines(c.listing))
        if (line.find("-ENDN") == std::string::npos && line.find("-ENDE") == std::string::npos)
            c.problems.push_back(line);
    return c;
}

std::string problem(char letter, const char *code, int line, const std::string &text)
{
    return std::string("Veldra-") + letter + "-" + code + ",  [s.pts:" + std::to_string(line) + "] " + text;
}

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// MSG holds no union, while UMSG holds one as a plain member and one as an array, so the selector
// test has both cases. PLAIN is left out of the TRIGGER lines below, which lets a test use it as a
// type without an implicit channel.
const std::string trigger_header = "typedef struct { int a; int b; } MSG;\n"
                                   "typedef union { int i; char c; } U;\n"
                                   "typedef struct { int k; U u; U arr[2]; } UMSG;\n"
                                   "typedef struct { int q; } PLAIN;\n"
                                   "int fd;\nint fds[4];\n";
const std::string trigger_decls = head + "TRIGGER MSG e1, e2\nTRIGGER UMSG u1\n"
                                         "PROC clean ()\nEXIT\nEND PROC\n"          // lines 5-7
                                         "PROC withp (int x)\nEXIT\nEND PROC\n"     // lines 8-10
                                         "PROC unused ()\nEXIT\nEND PROC\n";        // lines 11-13

std::string trigger_scenario(const std::string &body)
{
    return trigger_decls + "SCENARIO S\n" + body + "EXIT\nEND SCENARIO\n";
}

} // namespace

TEST(VelkanChecker, CleanupStatements)
{
    struct row {
        const char *statement;
        std::vector<std::string> problems;
        const char *entry; // none: no cleanup entry
    };
    // Only a declared procedure without parameters is accepted. ENABLE_CLEANUP and DISABLE_CLEANUP
    // give different entries, 10 and 11, both pointing to the procedure's own entry (3:clean), but
    // they share the same two error messages.
    const row rows[] = {
        {"ENABLE_CLEANUP clean ()", {}, "10 \"clean\" extra=- #1 @15 [117 procedure=3:clean]"},
        {"DISABLE_CLEANUP clean ()", {}, "11 \"clean\" extra=- #1 @15 [118 procedure=3:clean]"},
        {"ENABLE_CLEANUP withp ()",
         {problem('E', "CLVOIDPRC", 15, "Procedure with argument not allowed for cleanup operations (withp)")},
         nullptr},
        {"DISABLE_CLEANUP withp ()",
         {problem('E', "CLVOIDPRC", 15, "Procedure with argument not allowed for cleanup operations (withp)")},
         nullptr},
        {"ENABLE_CLEANUP nosuch ()", {problem('E', "UNKCLPROC", 15, "Unknown procedure 'nosuch'")}, nullptr},
        {"DISABLE_CLEANUP nosuch ()", {problem('E', "UNKCLPROC", 15, "Unknown procedure 'nosuch'")}, nullptr},
    };
    for (const row &r : rows) {
        // The two procedures the statement does not name stay uncalled.
        const checked c = check_c(trigger_header,
                                  trigger_scenario(std::string(r.statement) + "\nENABLE_CLEANUP unused ()\n"
                                                   "CALL withp(1)\n"));
        EXPECT_EQ(without_unused(c.problems), r.problems) << r.statement << "\n" << c.listing;
        // Information messages leave the status at 0; an error gives 5.
        EXPECT_EQ(c.status, r.problems.empty() ? 0 : 5) << r.statement;
        if (r.entry)
            EXPECT_NE(c.model.find(r.entry), std::string::npos) << r.statement << "\n" << c.model;
        else if (c.status == 0)
            ADD_FAILURE() << r.statement;
    }
}

// A cleanup procedure's function is written even when nothing calls it:
// both statements mark it called; ENABLE_CLEANUP also the procedures it
// calls.
TEST(VelkanChecker, CleanupMarksProceduresCalled)
{
    const std::string decls = head + "PROC inner ()\nEXIT\nEND PROC\nPROC outer ()\nCALL inner()\nEND PROC\n";
    const checked enabled = check_c("int v;\n", decls + scenario("ENABLE_CLEANUP outer ()\n"));
    EXPECT_EQ(enabled.status, 0) << enabled.listing;
    EXPECT_NE(enabled.model.find("3 \"inner\" extra=- #1 @3 chain [104 called=1"), std::string::npos) << enabled.model;
    EXPECT_NE(enabled.model.find("3 \"outer\" extra=- #1 @6 chain [104 called=1"), std::string::npos);
    const checked disabled = check_c("int v;\n", decls + scenario("DISABLE_CLEANUP outer ()\n"));
    EXPECT_EQ(disabled.status, 0) << disabled.listing;
    EXPECT_NE(disabled.model.find("3 \"outer\" extra=- #1 @6 chain [104 called=1"), std::string::npos)
        << disabled.model;
    // DISABLE_CLEANUP does not go on into the body: inner keeps called=0 although outer calls it.
    // The unfiltered list then holds the notice for inner and nothing about outer.
    EXPECT_NE(disabled.model.find("3 \"inner\" extra=- #1 @3 chain [104 called=0"), std::string::npos);
    EXPECT_EQ(disabled.problems, std::vector<std::string>{"Veldra-I-NOPROCCAL,  [s.pts:3] Procedure inner is never used"});
}

TEST(VelkanChecker, DescriptorsOnImplicitChannels)
{
    struct row {
        const char *statement;
        std::vector<std::string> problems;
        const char *entry;
    };
    // MSG's channel ends in 0 and UMSG's in 1, although two variables are declared for MSG: e1 and
    // e2 do not take a number each.
    const row rows[] = {
        {"FD_ADD (fd, MSG)", {}, "55 \"fd\" extra=- #1 @16 [141 channel=49:xvl_v1_3_ch_0 constant_id=0]"},
        // The copy form even for an element: the flag stays clear.
        {"FD_ADD (fds[2], UMSG)", {}, "55 \"fds[2]\" extra=- #1 @16 [141 channel=49:xvl_v1_3_ch_1 constant_id=0]"},
        {"FD_ADD (fd, NOTYPE)", {problem('E', "UNKAPINAM", 16, "Unknown API name 'NOTYPE'")}, nullptr},
        // A type declared by MESSAGE has no implicit channel.
        {"FD_ADD (fd, PLAIN)", {problem('E', "UNKAPINAM", 16, "Unknown API name 'PLAIN'")}, nullptr},
        {"FD_DEL (fd)", {}, nullptr},
    };
    for (const row &r : rows) {
        const std::string script = head + "TRIGGER MSG e1, e2\nTRIGGER UMSG u1\nMESSAGE PLAIN : p1\n"
                                          "PROC clean ()\nEXIT\nEND PROC\nPROC withp (int x)\nEXIT\nEND PROC\n"
                                          "PROC unused ()\nEXIT\nEND PROC\n" // lines 6-14
                                          "SCENARIO S\n" + r.statement + "\nEXIT\nEND SCENARIO\n";
        const checked c = check_c(trigger_header, script);
        EXPECT_EQ(without_unused(c.problems), r.problems) << r.statement << "\n" << c.listing;
        EXPECT_EQ(c.status, r.problems.empty() ? 0 : 5) << r.statement;
        if (r.entry) {
            EXPECT_NE(c.model.find(r.entry), std::string::npos) << r.statement << "\n" << c.model;
            // The space after 141 keeps a longer number that begins with the same digits from
            // matching. A successful FD_ADD leaves exactly one such entry; a refused one leaves
            // none, and neither does FD_DEL, which is accepted without a message.
            EXPECT_EQ(count_of(c.model, "[141 "), 1u) << r.statement;
        } else {
            EXPECT_EQ(count_of(c.model, "[141 "), 0u) << r.statement;
        }
    }
}

// DEF_TRIGGER (v, a, b) is checked as the DEF_MESSAGE of "EV={ a,b}".
TEST(VelkanChecker, TriggerValuesAreMessageValues)
{
    // Whole models are compared, line numbers included, so both statements must stand on the same
    // script line.
    const checked trigger = check_c(trigger_header, trigger_scenario("DEF_TRIGGER (e1, 1, 2)\n"));
    const checked message = check_c(trigger_header, trigger_scenario("DEF_MESSAGE e1, EV={ 1,2}\n"));
    EXPECT_EQ(trigger.status, 0) << trigger.listing;
    EXPECT_EQ(trigger.model, message.model);
    // Equal models could also both be empty; this shows that the values arrived. They appear as
    // "{1,2}" although the two scripts place their spaces differently.
    EXPECT_NE(trigger.model.find("value=\"{1,2}\""), std::string::npos) << trigger.model;
    // One value for a type of two members: both statements must still lead to the same model.
    const checked one = check_c(trigger_header, trigger_scenario("DEF_TRIGGER (e1, 7)\n"));
    const checked one_message = check_c(trigger_header, trigger_scenario("DEF_MESSAGE e1, EV={ 7}\n"));
    EXPECT_EQ(one.model, one_message.model);
    const checked unknown = check_c(trigger_header, trigger_scenario("DEF_TRIGGER (nosuch, 1, 2)\n"));
    EXPECT_EQ(unknown.status, 5);
    EXPECT_NE(unknown.listing.find("UNDECTRGV"), std::string::npos) << unknown.listing;
}

// Forms of the C++ driver are user input the C build refuses by name.
TEST(VelkanChecker, CppOnlyFormsAreRefusedByName)
{
    const std::string decls = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE PLAIN : m\n";
    struct row {
        const char *name;
        std::string script;
        int line;
        const char *construct;
    };
    const row rows[] = {
        {"virtual callback", decls + "VIRTUAL CALLBACK PLAIN : mv ON c : id\nNO_MESSAGE\nEND CALLBACK\n" +
                                 scenario(""), 8, "VIRTUAL CALLBACK"},
        {"virtual procsend", decls + "VIRTUAL PROCSEND PLAIN : mv ON c : id\nEXIT\nEND PROCSEND\n" + scenario(""), 8,
         "VIRTUAL PROCSEND"},
        {"exception handler statement", head + "PROC p ()\nEXIT\nEND PROC\n" + scenario("CATCH ... WITH p\n"), 7,
         "CATCH"},
        {"exception handler declaration", head + "PROC p ()\nEXIT\nEND PROC\nCATCH ... WITH p\n" + scenario(""), 6,
         "CATCH"},
    };
    for (const row &r : rows) {
        const checked c = check_c("typedef struct { int q; } PLAIN;\n", r.script);
        EXPECT_EQ(c.status, 5) << r.name << "\n" << c.listing;
        // The refusal must be the first message; others may follow it. With no message, at()
        // throws and the test fails instead of reading past the end.
        EXPECT_EQ(c.problems.at(0), problem('E', "STMNOTSUP", r.line,
                                            std::string("Statement ") + r.construct +
                                                " is not supported by this compiler"))
            << r.name << "\n" << c.listing;
        EXPECT_EQ(c.listing.find("STXNODNWT"), std::string::npos) << r.name;
    }
}

// The identifier of ADD_ID: a variable is copied, anything else assigned,
// so the C build takes a constant the C++ build refuses.
TEST(VelkanChecker, ConnectionIdentifierForms)
{
    const std::string script = head + "COMMTYPE c IS int\nCHANNEL c : ch\n" +
                               "SCENARIO S\nADD_ID (ch, 3)\nADD_ID (ch, fd)\nADD_ID (ch, (*fdp))\nADD_ID (ch, fd+1)\n"
                               "EXIT\nEND SCENARIO\n";
    const std::string header = "int fd;\nint *fdp;\n";
    const checked c = check_c(header, script);
    EXPECT_EQ(c.status, 0) << c.listing;
    // constant_id is 0 for what names an object, fd and (*fdp), and 1 for the rest. So fd+1 counts
    // with the constant 3, although it contains a variable.
    EXPECT_NE(c.model.find("55 \"3\" extra=- #1 @6 [141 channel=49:ch constant_id=1]"), std::string::npos) << c.model;
    EXPECT_NE(c.model.find("55 \"fd\" extra=- #1 @7 [141 channel=49:ch constant_id=0]"), std::string::npos);
    EXPECT_NE(c.model.find("55 \"(*fdp)\" extra=- #1 @8 [141 channel=49:ch constant_id=0]"), std::string::npos);
    EXPECT_NE(c.model.find("55 \"fd+1\" extra=- #1 @9 [141 channel=49:ch constant_id=1]"), std::string::npos);
    const checked cpp = check_c(header, script, {}, MODEL_DUMP);
    EXPECT_EQ(cpp.status, 5);
    EXPECT_EQ(cpp.problems.at(0), problem('E', "NOIDCONST", 6, "Connection identifier (3) non constant"));
}

// Message types holding unions: the selector structure declared to the
// analyser (scripts name XVL_<m>.<member>.select) and the one of the
// driver's context.
TEST(VelkanChecker, SelectorTextsOfMessageTypes)
{
    const checked c = check_c(trigger_header, trigger_scenario("VAR XVL_UMSG.arr[1].select, EV=1\n"));
    EXPECT_EQ(c.status, 0) << c.listing;
    // Only unions leave a trace: the int member k adds no text, and a union's own members are
    // dropped too. An array keeps its dimension, so that a script can write arr[1].select. The
    // blank lines belong to the text and are compared exactly. Both structures have these members
    // and differ only in the name that closes them.
    const std::string members = "struct {\n"
                                "struct {\nint select;\n\n\n}u;\n"
                                "struct {\nint select;\n\n\n}arr[2];\n"
                                "\n}";
    EXPECT_NE(c.model.find("47 \"UMSG\" extra=- #1 @4 [134 used=0 number=1 variables=1 declaration=\"" + members +
                           "XVL_UMSG;\n\" selector=\"" + members + "xvl_ctxsel_UMSG;\n\""),
              std::string::npos)
        << c.model;
    // No union, no selector.
    EXPECT_NE(c.model.find("47 \"MSG\" extra=- #1 @3 [134 used=0 number=0 variables=2 declaration=- selector=-"),
              std::string::npos);
    // A union directly as the message type, and a union in a union.
    const checked u = check_c("typedef union { int i; union { char c; long l; } in; } UU;\n",
                              head + "TRIGGER UU m\n" + scenario(""));
    // Here the outermost structure has a select of its own, because the message type itself is the
    // union; UMSG, a struct, has none at that level. The inner union becomes a nested structure
    // named in, with its own select.
    EXPECT_NE(u.model.find("declaration=\"struct {\nint select;\n\nstruct {\nint select;\n\n\n}in;\n\n}XVL_UU;\n\""),
              std::string::npos)
        << u.model;
}

TEST(VelkanChecker, SharedStaticsAndConstants)
{
    const std::string header = "static int s_counter;\nstatic const int s_limit = 3;\n";
    const checked c = check_c(header, head + "SHARE s_counter\nSHARE s_limit\n" + scenario(""));
    EXPECT_EQ(c.problems, std::vector<std::string>{problem('E', "NOTSTATIC", 4, " s_limit is not a static variable")});
}

// true and false are identifiers in C: a constant holding one is reported.
TEST(VelkanChecker, TrueInAConstantIsAnIdentifier)
{
    const std::string script = head + scenario("VAR fds, EV={1*true => 1, OTHERS => 0}\n");
    const checked c = check_c("int fds[4];\n", script);
    EXPECT_EQ(c.status, 5);
    ASSERT_FALSE(c.problems.empty()) << c.listing;
    // This message carries the line number without the file name, so problem() cannot build it.
    EXPECT_EQ(c.problems.at(0), "Veldra-W-CONSTINIT,  [4] Init value not allowed for true constant");
    const checked cpp = check_c("int fds[4];\n", script, {}, MODEL_DUMP);
    EXPECT_EQ(cpp.status, 0) << cpp.listing;
    EXPECT_NE(cpp.model.find("low=1 high=1"), std::string::npos) << cpp.model;
}

// Scripts using most of the language over C declarations: the C checker
// builds the model the C/C++ checker builds.
TEST(VelkanChecker, SameModelAsTheCppChecker)
{
    for (const char *script : {"rich.pts", "trigger.pts", "multiplexed.pts"}) {
        const std::string text = read_file(std::string(VELKAN_C_FIXTURES) + "/" + script);
        const std::string header = read_file(std::string(VELKAN_C_FIXTURES) + "/sut.h");
        const checked c = check_c(header, text);
        EXPECT_EQ(c.status, 0) << script << "\n" << c.listing;
        // Information messages are allowed, warnings and errors are not. rfind with position 0
        // matches only at the start of the line.
        for (const std::string &p : c.problems)
            EXPECT_EQ(p.rfind("Veldra-I-", 0), 0u) << script << ": " << p;
        const checked cpp = check_c(header, text, {}, MODEL_DUMP);
        EXPECT_EQ(c.model, cpp.model) << script;
        // Guards the comparison above: two empty or cut-off models would be equal as well.
        EXPECT_GT(c.model.size(), 1000u) << script;
    }
}

// Calls are typed by their function, found through a macro the call names
// too: the same model and messages as the C/C++ checker's.
TEST(VelkanChecker, CallsThroughMacrosAndDeclarations)
{
    // M leads to a function with no declaration and G to the declared g. The empty parentheses of
    // k state no parameters in C before C23, so k(1, 2) is a case of its own beside f(1), where f
    // is declared with void.
    const std::string header = "int f(void);\nint k();\nint g(int);\nchar *name_of(int k);\n"
                               "#define M(a) ext_call(a)\n#define G(a) g(a)\n";
    // Well-formed calls are mixed with wrong argument counts, a wrong argument type and an
    // undeclared function. No result is written down for them: the test demands only that both
    // checkers agree, so a call can be added without working out its messages.
    const char *const calls[] = {"CALL M(1)",        "CALL G(1) @ 2",       "CALL f()",       "CALL f(1)",
                                 "CALL k(1, 2)",     "CALL g(1, 2)",        "CALL undeclared(1)",
                                 "CALL G(1, 2)",     "CALL name_of(1) @ \"x\"", "CALL g(\"s\") @ 1"};
    for (const char *call : calls) {
        const std::string script = head + scenario(std::string(call) + "\n");
        const checked c = check_c(header, script);
        const checked cpp = check_c(header, script, {}, MODEL_DUMP);
        EXPECT_EQ(c.status, cpp.status) << call;
        EXPECT_EQ(c.problems, cpp.problems) << call;
        EXPECT_EQ(c.model, cpp.model) << call;
    }
}
