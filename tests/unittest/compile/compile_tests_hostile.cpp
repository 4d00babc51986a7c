// Hostile scripts through ut_compile, in both builds: a stub block opened
// before BEGIN, test repetitions that are no constants, an exception type
// the analyser refuses, floating index bounds beyond 32 bits, and the
// outputs a fatal end leaves. Programs of runs ending 0 or 3 are built and
// run.
#include "compile_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string stub_text(const std::string &program, const std::string &name)
{
    const size_t begin = program.find("/* begin stub " + name + " */");
    const size_t end = program.find("/* fin stub " + name + " */");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return "";
    return program.substr(begin, end - begin);
}

std::string build_name(bool c_build) { return c_build ? "C build" : "C++ build"; }

std::string element_script(const std::string &declarations, const std::string &test_line,
                           const std::string &element)
{
    return "HEADER h, 1, , f\nBEGIN\n" + declarations + "SERVICE svc\n" + test_line +
           "\nFAMILY f\nELEMENT\n" + element + "END ELEMENT\nEND TEST\nEND SERVICE\n";
}

} // namespace

// DEFINE STUB before BEGIN begins the program itself; the stub holds only
// the declarations of its own block, not the run time's text that the
// implicit BEGIN left pending. Both programs build and run, and the stub's
// call is checked.
TEST(CompileHostile, StubDefinedBeforeBegin)
{
    const std::string script = "HEADER h, 1, , f\nDEFINE STUB B\n#int g(int _in a);\nEND DEFINE\nBEGIN\n"
                               "SERVICE svc\nTEST t1\nFAMILY f\nELEMENT\nSTUB B.g (1) 2\n#g(1);\n"
                               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    for (const bool c_build : {false, true}) {
        SCOPED_TRACE(build_name(c_build));
        temp_dir dir;
        ut_case c;
        c.script = script;
        c.c_build = c_build;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 3) << r.messages;
        EXPECT_TRUE(has(r.messages, "MOTCLEABS")) << r.messages;
        const std::string s = stub_text(r.program, "B");
        ASSERT_FALSE(s.empty()) << r.program;
        EXPECT_EQ(count_of(s, "/* simulation: "), 1u) << s;
        EXPECT_TRUE(has(s, "/* simulation: g */")) << s;
        for (const char *foreign : {"NONIL", "OPF_", "_xv_call_order"})
            EXPECT_FALSE(has(s, foreign)) << foreign << "\n" << s;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
        EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
    }
}

// Declarations pending when a stub block opens after BEGIN are declarations
// of the program, not functions of the stub.
TEST(CompileHostile, StubTakesOnlyItsOwnBlock)
{
    const std::string script = "HEADER h, 1, , f\nBEGIN\n#int before(int a);\nDEFINE STUB B\n#int g(int _in a);\n"
                               "END DEFINE\nSERVICE svc\nTEST t1\nFAMILY f\nELEMENT\nSTUB B.g (1) 2\n#g(1);\n"
                               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    for (const bool c_build : {false, true}) {
        SCOPED_TRACE(build_name(c_build));
        temp_dir dir;
        ut_case c;
        c.script = script;
        c.c_build = c_build;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages;
        const std::string s = stub_text(r.program, "B");
        EXPECT_EQ(count_of(s, "/* simulation: "), 1u) << s;
        EXPECT_FALSE(has(s, "before")) << s;
    }
}

// A test without element and with a repetition that is no constant (or a
// constant one): the header written at the end of the test has nothing to
// repeat. The run ends with the test's warnings and the program runs. In
// the C build the test's loop variable is declared all the same, for the
// native lines of the test that name it (J1, or J): the program builds and
// runs with them, and without them it builds without a diagnostic.
TEST(CompileHostile, RepeatedTestWithoutElement)
{
    struct row {
        const char *native;   // native lines of the test, outside any element
        bool cpp;             // also in the C++ build (whose programs have no J)
    };
    for (const row &w : {row{"", true}, row{"#N = J1;\n", true}, row{"#N = J;\n", false},
                         row{"#N = J + J1;\n#if (N != 0) RUPT(8);\n", false}})
        for (const char *count : {"N", "3", "N + 1"})
            for (const bool c_build : {false, true}) {
                if (!c_build && !w.cpp)
                    continue;
                SCOPED_TRACE(build_name(c_build) + " LOOP " + count + " " + w.native);
                temp_dir dir;
                ut_case c;
                c.c_build = c_build;
                c.script = std::string("HEADER h, 1, , f\nBEGIN\n#int N = 2;\nSERVICE svc\nTEST T1 LOOP ") + count +
                           "\nFAMILY f\n" + w.native + "END TEST\nEND SERVICE\n";
                const ut_result r = ut_compile_case(dir, c);
                EXPECT_EQ(r.status, 3) << r.messages;
                EXPECT_TRUE(has(r.messages, "TEST_VIDE")) << r.messages;
                EXPECT_FALSE(has(r.messages, "ERRINTFCT")) << r.messages;
                EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
                EXPECT_EQ(r.run_status, 0) << r.run_errors;
                EXPECT_FALSE(has(r.program, "for (J1")) << r.program;
                EXPECT_FALSE(has(r.trace, "RUPT")) << r.trace;
            }
}

// The count of a repetition that is no constant stands in the loop's test:
// an unknown name is reported and the repetition refused, as a count of a
// type that does not compare with the loop variable is; declared counts of
// arithmetic types repeat the test.
TEST(CompileHostile, RepetitionCountNames)
{
    const std::string declarations = "#int v;\n#int N = 2;\n#double D = 2.0;\n#enum E { E0, E1 } e = E1;\n"
                                     "#struct S { int a; } s;\n#int *p;\n";
    struct row {
        const char *count;
        bool accepted;
    };
    for (const row &w : {row{"nosuch", false}, row{"N + nosuch", false}, row{"s", false}, row{"p", false},
                         row{"N", true}, row{"D", true}, row{"e", true}, row{"N + 1", true}})
        for (const bool c_build : {false, true}) {
            SCOPED_TRACE(build_name(c_build) + " LOOP " + w.count);
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = element_script(declarations, std::string("TEST T LOOP ") + w.count, "VAR v, INIT = 1, EV = 1\n");
            c.build = w.accepted;
            const ut_result r = ut_compile_case(dir, c);
            if (!w.accepted) {
                EXPECT_EQ(r.status, 5) << r.messages;
                EXPECT_TRUE(has(r.messages, "Veldra-E-TYPBOUCLE")) << r.messages;
                EXPECT_FALSE(has(r.program, "<=" + std::string(w.count))) << r.program;
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.messages;
            EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
            EXPECT_EQ(r.run_status, 0) << r.run_errors;
        }
    // The unknown name itself is named, at the first ELEMENT (line 12),
    // where the test's header and its repetition are written.
    temp_dir dir;
    ut_case c;
    c.script = element_script(declarations, "TEST T LOOP nosuch", "VAR v, INIT = 1, EV = 1\n");
    c.build = false;
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_TRUE(has(r.messages, "IDENTIINC,  [t.ptu:12] Unknown ident nosuch")) << r.messages;
}

// A count that calls a function goes into the program as it stands (the
// loop's test and its record): a call with the wrong arguments, alone or
// inside an expression, is refused as it is in any other value (both
// builds), and the sound call repeats the test.
TEST(CompileHostile, RepetitionCountCalls)
{
    const std::string declarations = "#int v;\n#struct S { int a; } s;\n"
                                     "#int f2(int a, int b) { return a + b; }\n";
    struct row {
        const char *count;
        const char *code; // the error, none: the program is built and run
    };
    const row rows[] = {
        {"f2(1)", "-E-TOOFEWARG,  [t.ptu:9]"},
        {"f2(1, 2, 3)", "-E-NOMOREARG,  [t.ptu:9]"},
        {"1 + f2(1)", "-E-TOOFEWARG,  [t.ptu:9]"},
        {"f2(1, s)", "-E-INCOMPTYP,  [t.ptu:9]"},
        {"f2(1, 1)", nullptr},
        {"1 + f2(0, 1)", nullptr},
    };
    for (const row &w : rows)
        for (const bool c_build : {false, true}) {
            SCOPED_TRACE(build_name(c_build) + " LOOP " + w.count);
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = element_script(declarations, std::string("TEST T LOOP ") + w.count, "VAR v, INIT = 1, EV = 1\n");
            c.build = !w.code;
            const ut_result r = ut_compile_case(dir, c);
            if (w.code) {
                EXPECT_EQ(r.status, 5) << r.messages;
                EXPECT_TRUE(has(r.messages, w.code)) << r.messages;
                // the call's own error says why: no second one
                EXPECT_FALSE(has(r.messages, "TYPBOUCLE")) << r.messages;
                EXPECT_FALSE(has(r.program, "f2(1")) << r.program;
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, 0) << r.run_errors;
            EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
        }
}

// An exception text the analyser refuses is an error, and the element is
// written without it: an unknown type, and a constructor call whose
// brackets do not pair, that has text after its arguments, or whose
// arguments are no expressions of known names. The same texts taken from an
// environment are refused at the end of the element that uses it. Declared
// types, with or without well-formed arguments, are still expected and
// caught.
TEST(CompileHostile, ExceptionTypeRefused)
{
    const std::string declarations = "#int v;\n#struct Err { Err(int a = 0) : code(a) {} int code; };\n";
    // The element's own EXCEPTION, or the one of an environment it uses.
    const auto script = [&](const std::string &exception, bool from_environment) {
        if (!from_environment)
            return element_script(declarations, "TEST T", "VAR v, INIT = 1, EV = 1\nEXCEPTION " + exception + "\n");
        return "HEADER h, 1, , f\nBEGIN\n" + declarations + "ENVIRONMENT E\nEXCEPTION " + exception +
               "\nEND ENVIRONMENT\nSERVICE svc\nTEST T\nFAMILY f\nUSE E\nELEMENT\nVAR v, INIT = 1, EV = 1\n"
               "END ELEMENT\nEND TEST\nEND SERVICE\n";
    };
    for (const char *type : {"NoSuchError", "NoSuchError(1)", "Err Err", "Err((1)", "Err(", "Err)", "Err(1, ",
                             "Err(1,", "Err(1) x", "Err(1))", "Err(1)(2)", "Err(nosuch)", "Err(1, )", "Err(, 1)",
                             "Err(1,,2)", "Err(1]", "Err([1)]", "Err(( ))", "Err(\"a)", "Err(')", "\"Err\"", "42"})
        for (const bool from_environment : {false, true}) {
            SCOPED_TRACE(std::string(type) + (from_environment ? " (environment)" : ""));
            temp_dir dir;
            ut_case c;
            c.script = script(type, from_environment);
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, 5) << r.messages;
            EXPECT_TRUE(has(r.messages, "Veldra-E-TYPEINCON")) << r.messages;
            EXPECT_FALSE(has(r.program, "NoSuchError")) << r.program;
            EXPECT_FALSE(has(r.tables, "NoSuchError")) << r.tables;
            EXPECT_FALSE(has(r.tables, "exception_1_1_1")) << r.tables;
            EXPECT_FALSE(has(r.program, "EXCEP_CPP(5,")) << r.program;
            EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
            EXPECT_EQ(r.run_status, 0) << r.run_errors;
        }
    for (const char *type : {"Err", "Err(1)", "Err((1))", "Err (1 + 2)", "Err(')')", "Err(v)"})
        for (const bool from_environment : {false, true}) {
            SCOPED_TRACE(std::string(type) + (from_environment ? " (environment)" : ""));
            temp_dir dir;
            ut_case c;
            c.script = script(type, from_environment);
            c.script.insert(c.script.find("END ELEMENT"), "#throw Err(1);\n");
            const ut_result r = ut_compile_case(dir, c);
            // An environment with no variable is BLENVVIDE.
            EXPECT_EQ(r.status, from_environment ? 3 : 0) << r.messages;
            EXPECT_EQ(has(r.messages, "BLENVVIDE"), from_environment) << r.messages;
            EXPECT_TRUE(has(r.program, "catch ( Err & e )")) << r.program;
            // Without arguments no object is made before the throw.
            const bool arguments = std::string(type).find('(') != std::string::npos;
            EXPECT_TRUE(has(r.tables, arguments ? "exception_1_1_1 = new " + std::string(type) + ";"
                                                : std::string("exception_1_1_1 = 0;")))
                << r.tables;
            EXPECT_TRUE(has(r.trace, "EXCEP_CPP 6 Err PASS")) << r.trace;
            EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
            EXPECT_EQ(r.run_status, 0) << r.run_errors;
            EXPECT_FALSE(has(r.trace, "FAIL")) << r.trace;
        }
}

// A value may name the loop variables the program declares: the C program
// declares J<n> and I<d> for the loops and array checks taken (here the
// test's repetition J1, the INIT IN list's J2, the array check's I1 or I1
// and I2), the C++ run time J1 to J64 and I1 to I16. A name past them is
// an unknown name: the statement is refused (IDENTIINC, an error), and
// the program written builds and runs.
TEST(CompileHostile, LoopVariablesPastTheDeclaredOnes)
{
    const std::string declarations = "#int v;\n#int w;\n#int tab[10];\n#int m[3][4];\n";
    const std::string scalar = "VAR w, INIT IN [1, 2], EV = w\nVAR v, INIT = 1, EV = 1 + 0 * @\n";
    const std::string array = "ARRAY tab[0..9], INIT = 0, EV = 0 * @\n";
    const std::string grid = "ARRAY m[0..2][0..3], INIT = 0, EV = 0 * @\n";
    const std::string lone = "VAR v, INIT = 1, EV = 1 + 0 * @\n";
    struct row {
        const std::string *element;
        const char *name;
        bool c_accepted, cpp_accepted;
    };
    for (const row &w : {row{&scalar, "J1", true, true}, row{&scalar, "J2", true, true},
                         row{&scalar, "J3", false, true}, row{&scalar, "J64", false, true},
                         row{&scalar, "J65", false, false}, row{&array, "I1", true, true},
                         row{&array, "I2", false, true}, row{&array, "I16", false, true},
                         row{&array, "I17", false, false}, row{&grid, "I2", true, true},
                         row{&grid, "I3", false, true}, row{&lone, "I1", false, true},
                         row{&lone, "J2", false, true}})
        for (const bool c_build : {false, true}) {
            std::string element = *w.element;
            element.replace(element.find('@'), 1, w.name);
            SCOPED_TRACE(build_name(c_build) + " " + element);
            const bool accepted = c_build ? w.c_accepted : w.cpp_accepted;
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = element_script(declarations, "TEST T LOOP 2", element);
            const ut_result r = ut_compile_case(dir, c);
            // The script's line of the value: the element's lines follow
            // ELEMENT, line 10.
            const auto before = element.begin() + long(element.find(w.name));
            const std::string line = std::to_string(11 + std::count(element.begin(), before, '\n'));
            EXPECT_EQ(r.status, accepted ? 0 : 5) << r.messages;
            EXPECT_EQ(has(r.messages, "-E-IDENTIINC,  [t.ptu:" + line + "] Unknown ident " + w.name + "\n"), !accepted)
                << r.messages;
            EXPECT_EQ(has(r.program, std::string("0 * ") + w.name) || has(r.program, std::string("0*") + w.name),
                      accepted)
                << r.program;
            EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program << r.tables;
            EXPECT_EQ(r.run_status, 0) << r.run_errors << r.trace;
        }
}

// The arguments of an exception's constructor call are matched against the
// class's constructors: their count (defaults and an ellipsis counted) and
// the kinds no conversion joins (a pointer for a number, a number other
// than 0 for a pointer, a literal for an enumeration, a constant the
// parameter's integral type cannot hold, an integer that is no
// enumerator of the parameter's enumeration). A class without declared
// constructor takes none or an object to copy; every class takes an object
// to copy; a type named without arguments needs no constructor, as no
// object of it is made before the throw. The refused texts are errors and
// leave the exception out; the accepted ones build and run.
TEST(CompileHostile, ExceptionConstructorArguments)
{
    const std::string declarations =
        "#enum E { E0, E1 };\n#E ev = E1;\n#const char *cp = \"a\";\n#int v;\n"
        "#struct Err { Err(int a) : code(a) {} int code; };\n"
        "#struct Plain { int code; };\n"
        "#struct Two { Two(int a, const char *b = \"x\") : code(a) { (void)b; } "
        "Two(double d, int e, ...) : code(e) { (void)d; } int code; };\n"
        "#struct En { En(E e) : code(e) {} int code; };\n"
        "#struct Ptr { Ptr(const char *p) : code(p ? 1 : 0) {} int code; };\n"
        "#struct Conv { Conv(const char *) {} };\n"
        "#struct Str { Str(Conv) {} };\n"
        "#struct Flag { Flag(bool b) : code(b) {} bool code; };\n"
        "#struct Ref { Ref(const int &r) : code(r) {} int code; };\n"
        "#struct Tpl { template <class T> Tpl(T) {} };\n"
        "#namespace ns { struct N { N(int) {} }; }\n"
        "#typedef Err ErrT;\n";
    // The EXCEPTION line follows the declarations and six lines.
    const std::string line = std::to_string(2 + std::count(declarations.begin(), declarations.end(), '\n') + 6);
    const auto script = [&](const std::string &exception) {
        return element_script(declarations, "TEST T", "VAR v, INIT = 1, EV = 1\nEXCEPTION " + exception + "\n");
    };
    for (const char *type : {"Err(\"a\")", "Err(\"a)\")", "Err()", "Err(1, 2)", "Err(cp)", "Plain(1)",
                             "Plain(1, 2)", "Two()", "Two(\"a\")", "En(1)", "En(cp)", "En(v)", "En(E1 + 0)", "Ptr(1)",
                             "Ptr(v)", "Ptr(1.5)", "Ptr('a')", "Ref(cp)", "ns::N()", "ns::N(\"a\")", "ErrT(\"a\")",
                             "int(1, 2)", "Err(-2147483649)", "Err(4294967296)", "Err(1e10)", "Ref(4294967296)",
                             "Two(1.0, -2147483649)"}) {
        SCOPED_TRACE(type);
        temp_dir dir;
        ut_case c;
        c.script = script(type);
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << r.messages;
        // An empty list no constructor takes: the class has no default one.
        const std::string text = type;
        const std::string message = text.size() > 2 && text.compare(text.size() - 2, 2, "()") == 0
                                        ? "Veldra-E-DEFCONABS,  [t.ptu:" + line + "] The class " +
                                              text.substr(0, text.size() - 2) + " has no default constructor\n"
                                        : "Veldra-E-TYPEINCON,  [t.ptu:" + line + "] Unknown type " + text + "\n";
        EXPECT_TRUE(has(r.messages, message)) << r.messages;
        EXPECT_FALSE(has(r.tables, " = new ")) << r.tables;
        EXPECT_FALSE(has(r.program, "EXCEP_CPP(5,")) << r.program;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
    }
    for (const char *type : {"Err(1)", "Err(1.5)", "Err('c')", "Err(v)", "Err(E1)", "Err(Err(1))", "Err", "Two",
                             "ns::N", "Plain", "Plain()", "Plain(Plain())", "Two(1)", "Two(1, \"y\")", "Two(1, cp)", "Two(1.0, 2)",
                             "Two(1, 2, 3)", "Two(1.0, 2, 3, 4)", "Two(Two(1))", "En(E1)", "En(ev)", "Ptr(0)",
                             "Ptr(\"a\")", "Ptr(cp)", "Str(\"a\")", "Flag(true)", "Flag(cp)", "Flag(2)", "Ref(1)",
                             "Ref(v)", "Tpl(1)", "ns::N(1)", "ErrT(1)", "int", "int(1)", "Err(-2147483648)",
                             "Err(2147483647)", "Two(1.0, 2147483647)"}) {
        SCOPED_TRACE(type);
        temp_dir dir;
        ut_case c;
        c.script = script(type);
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages;
        const bool arguments = std::string(type).find('(') != std::string::npos;
        EXPECT_TRUE(has(r.tables, arguments ? std::string(" = new ") + type + ";" : std::string("exception_1_1_1 = 0;")))
            << r.tables;
        EXPECT_TRUE(has(r.program, "EXCEP_CPP(5,")) << r.program;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        // No exception is thrown: the expected one is reported missing.
        EXPECT_TRUE(has(r.trace, "EXCEP_CPP 5")) << r.trace;
    }
    // The exception of an environment is matched at the end of the element
    // that uses it.
    for (const char *type : {"Err(\"a\")", "Plain(1)", "Err(1)"}) {
        SCOPED_TRACE(std::string(type) + " (environment)");
        const bool accepted = std::string(type) == "Err(1)";
        temp_dir dir;
        ut_case c;
        c.script = "HEADER h, 1, , f\nBEGIN\n" + declarations + "ENVIRONMENT E\nEXCEPTION " + type +
                   "\nEND ENVIRONMENT\nSERVICE svc\nTEST T\nFAMILY f\nUSE E\nELEMENT\nVAR v, INIT = 1, EV = 1\n" +
                   (accepted ? "#throw Err(1);\n" : "") + "END ELEMENT\nEND TEST\nEND SERVICE\n";
        const ut_result r = ut_compile_case(dir, c);
        // An environment with no variable is BLENVVIDE.
        EXPECT_EQ(r.status, accepted ? 3 : 5) << r.messages;
        EXPECT_EQ(has(r.messages, "Veldra-E-TYPEINCON"), !accepted) << r.messages;
        EXPECT_EQ(has(r.tables, std::string(" = new ") + type + ";"), accepted) << r.tables;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
    }
}

// Floating index bounds beyond 32 bits are out of range (an error: the index
// variable cannot take them); bounds at the 32-bit limits are taken.
TEST(CompileHostile, FloatingBoundsBeyond32Bits)
{
    struct row {
        const char *reference;
        bool refused;
    };
    for (const row &w : {row{"x[-1e30..1e30], INIT = {1, 2}, EV = {1, 2}", true},
                         row{"x[0.0..2147483648.0], INIT = 0, EV = 0", true},
                         row{"x[-2147483649.0..0.0], INIT = 0, EV = 0", true},
                         row{"x[0.0..2147483647.0], INIT = 0, EV = 0", false},
                         row{"x[-2147483648.0..0.0], INIT = 0, EV = 0", false}})
        for (const bool c_build : {false, true}) {
            SCOPED_TRACE(build_name(c_build) + " " + w.reference);
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = element_script("#int x[10];\n", "TEST T", std::string("ARRAY ") + w.reference + "\n");
            c.build = false;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(has(r.messages, "Veldra-E-INDICEINC"), w.refused) << r.messages;
            EXPECT_FALSE(has(r.messages, "runtime error")) << r.messages;
            if (w.refused) {
                EXPECT_EQ(r.status, 5) << r.messages;
                EXPECT_FALSE(has(r.program, "2147483648.0")) << r.program;
            }
        }
    // Bounds within 32 bits build and run.
    for (const bool c_build : {false, true}) {
        SCOPED_TRACE(build_name(c_build));
        temp_dir dir;
        ut_case c;
        c.c_build = c_build;
        c.script = element_script("#int x[10];\n", "TEST T", "ARRAY x[0.0..1.0], INIT = {1, 2}, EV = {1, 2}\n");
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 0) << r.messages;
        EXPECT_EQ(r.gxx_status, 0) << r.gxx_errors;
        EXPECT_EQ(r.run_status, 0) << r.run_errors;
    }
}

// A fatal end (a missing native include in a second service, an included
// code file that includes itself) leaves no program, tables file, trace
// description or correspondence file; the listing stays.
TEST(CompileHostile, FatalEndLeavesNoOutputs)
{
    const std::string first = "HEADER h, 1, , f\nBEGIN\n#int v;\nSERVICE s1\nTEST T\nFAMILY f\nELEMENT\n"
                              "VAR v, INIT = 1, EV = 1\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    struct row {
        const char *name;
        std::string script;
        int status;
    };
    for (const row &w :
         {row{"missing include", first + "SERVICE s2\n##include \"missing.h\"\nTEST T\nEND TEST\nEND SERVICE\n", 7},
          row{"self include", first + "INCLUDE CODE self.h\nSERVICE s2\nTEST T\nEND TEST\nEND SERVICE\n", 7}})
        for (const bool c_build : {false, true}) {
            SCOPED_TRACE(build_name(c_build) + " " + w.name);
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = w.script;
            c.files = {{"self.h", "#include \"self.h\"\nint q;\n"}};
            c.build = false;
            const ut_result r = ut_compile_case(dir, c);
            EXPECT_EQ(r.status, w.status) << r.messages;
            for (const char *name : {"out.cc", "out.c", "out.h", "out.tdc", "out.tsf"})
                EXPECT_FALSE(file_exists(dir.file(name))) << name;
            EXPECT_TRUE(file_exists(dir.file("out.lis")));
        }
}
