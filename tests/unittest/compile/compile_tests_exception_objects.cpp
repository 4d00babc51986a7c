// The object of an expected exception: made before the throw only from the
// constructor arguments the statement gives (or, for a variable statement
// that names it, by the default constructor), else made from the caught
// exception; constructor arguments judged against the parameter types.
// Programs built and run, the verdicts read from the trace.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

// The standard exceptions as the analyser reads them (the library's own
// header stands beside the program's in the analyser's include directory);
// g++ takes the real <stdexcept>.
const char *const analysed_stdexcept =
    "namespace std {\n"
    "class exception { public: exception(); virtual ~exception(); virtual const char *what() const; };\n"
    "class logic_error : public exception { public: explicit logic_error(const char *what_arg); };\n"
    "class runtime_error : public exception { public: explicit runtime_error(const char *what_arg); };\n"
    "class invalid_argument : public logic_error { public: explicit invalid_argument(const char *what_arg); };\n"
    "class out_of_range : public logic_error { public: explicit out_of_range(const char *what_arg); };\n"
    "}\n";

const char *const sut_header =
    "enum Mode { Off, On };\nenum Other { Zero };\n"
    "struct ModeError { Mode m; ModeError(Mode x) : m(x) {} };\n"
    "template <class T> struct Tm { T v; Tm(T x) : v(x) {} };\n"
    "struct Err { int code; Err(int c) : code(c) {} };\n"
    "struct Plain { int code; };\n"
    "extern int iv;\nvoid thrower(int c);\n";

const char *const sut_source =
    "#include \"sut.h\"\n#include <stdexcept>\nint iv = 1;\n"
    "void thrower(int c) {\n"
    "  if (c == 1) throw std::runtime_error(\"r\");\n  if (c == 2) throw std::invalid_argument(\"i\");\n"
    "  if (c == 3) throw std::out_of_range(\"o\");\n  if (c == 4) throw Err(5);\n"
    "  if (c == 5) throw ModeError(On);\n  if (c == 6) { Plain p; p.code = 3; throw p; }\n}\n";

ut_case exception_case(const std::string &elements)
{
    ut_case c;
    c.script = "##include <stdexcept>\n##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nSERVICE S\nTEST T\n"
               "FAMILY nominal\n" + elements + "END TEST\nEND SERVICE\n";
    c.files = {{"ana/stdexcept", analysed_stdexcept}, {"sut.h", sut_header}, {"sut.cpp", sut_source}};
    c.sources = {"sut.cpp"};
    c.options = {"-I", "ana"};
    return c;
}

std::vector<std::string> exception_verdicts(const std::string &trace)
{
    std::vector<std::string> out;
    for (const std::string &l : text_lines(trace))
        if (l.rfind("EXCEP_CPP", 0) == 0 || has(l, " PASS") || has(l, " FAIL"))
            out.push_back(l);
    return out;
}

} // namespace

// Classes without a default constructor named without arguments: no object
// before the throw, caught by reference; the right exception passes, a
// missing or another one fails. With arguments the object is made from
// them, and a variable statement reads the caught one.
TEST(CompileExceptionObjects, ClassesWithoutDefaultConstructor)
{
    temp_dir dir;
    const ut_result r = ut_compile_case(
        dir, exception_case("ELEMENT\nEXCEPTION std::runtime_error\n#thrower(1);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION std::invalid_argument\n#thrower(2);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION std::out_of_range\n#thrower(2);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION std::out_of_range\n#thrower(0);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION std::runtime_error(\"x\")\n#thrower(1);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION Err(0)\nVAR exception->code, INIT=0, EV=5\n#thrower(4);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION Err(0)\nVAR exception->code, INIT=0, EV=6\n#thrower(4);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION Plain\nVAR exception->code, INIT=0, EV=3\n#thrower(6);\nEND ELEMENT\n"
                            "ELEMENT\nEXCEPTION ModeError(On)\n#thrower(5);\nEND ELEMENT\n"));
    EXPECT_EQ(r.status, 0) << r.messages;
    for (const char *line : {"        exception_1_1_1 = 0;", "        exception_1_1_2 = 0;",
                             "        exception_1_1_5 = new std::runtime_error(\"x\");",
                             "        exception_1_1_8 = new Plain;", "        exception_1_1_9 = new ModeError(On);"})
        EXPECT_TRUE(has_text_line(r.tables, line)) << line << "\n" << r.tables;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program << r.tables;
    EXPECT_EQ(r.run_status, 1) << r.trace;
    const std::vector<std::string> expected = {
        "EXCEP_CPP 6 std::runtime_error PASS", "EXCEP_CPP 6 std::invalid_argument PASS", "EXCEP_CPP 2 FAIL",
        "EXCEP_CPP 5 std::out_of_range FAIL", "EXCEP_CPP 6 std::runtime_error PASS", "EXCEP_CPP 6 Err PASS",
        "EDV_INTEGER_CPP 11 5 [5,5] PASS", "EXCEP_CPP 6 Err PASS", "EDV_INTEGER_CPP 13 5 [6,6] FAIL",
        "EXCEP_CPP 6 Plain PASS", "EDV_INTEGER_CPP 15 3 [3,3] PASS", "EXCEP_CPP 6 ModeError PASS"};
    EXPECT_EQ(exception_verdicts(r.trace), expected) << r.trace;
}

// Texts refused with an error: an empty argument list or a variable
// statement naming the object of a class without default constructor (at
// the end of the element), an int variable or another enumeration's
// enumerator for an enumeration parameter, arguments a template instance's
// constructor does not show.
TEST(CompileExceptionObjects, RefusedWithTheirReason)
{
    struct row {
        const char *elements;
        const char *message;
    };
    const row rows[] = {
        {"EXCEPTION Err()\n", "-E-DEFCONABS,  [t.ptu:9] The class Err has no default constructor"},
        {"EXCEPTION std::runtime_error()\n",
         "-E-DEFCONABS,  [t.ptu:9] The class std::runtime_error has no default constructor"},
        {"EXCEPTION Err\nVAR exception->code, INIT=0, EV=5\n",
         "-E-DEFCONABS,  [t.ptu:12] The class Err has no default constructor"},
        {"EXCEPTION ModeError(iv)\n", "-E-TYPEINCON,  [t.ptu:9] Unknown type ModeError(iv)"},
        {"EXCEPTION ModeError(Zero)\n", "-E-TYPEINCON,  [t.ptu:9] Unknown type ModeError(Zero)"},
        {"EXCEPTION Tm<int>(\"a\")\n", "-E-TYPEINCON,  [t.ptu:9] Unknown type Tm<int>(\"a\")"},
    };
    for (const row &x : rows) {
        SCOPED_TRACE(x.elements);
        temp_dir dir;
        ut_case c = exception_case(std::string("ELEMENT\n") + x.elements + "#thrower(4);\nEND ELEMENT\n");
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_TRUE(has(r.messages, x.message)) << r.messages;
    }
}
