// The signature of a stub against the function the program declares: a
// reference stays a reference and a structure or union by value stays one,
// so that the module under test links against the stub; a stub that cannot
// be that function, or whose types are only declared where the block
// stands, is refused with an error naming it. Programs built and run, the
// verdicts read from the trace.
#include "compile_support.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> verdicts(const std::string &trace)
{
    std::vector<std::string> out;
    for (const std::string &l : text_lines(trace))
        if (has(l, " PASS") || has(l, " FAIL"))
            out.push_back(l);
    return out;
}

// The module calls every stubbed function as its header declares it.
const char *const module_header = "union U { int i; float f; };\nstruct P { int x; int y; };\n"
                                  "void get(int &v);\nvoid getp(const char *&p);\nvoid takeu(union U u);\n"
                                  "int takep(struct P p);\nint byref(const struct P &p);\nconst int &getr(void);\nextern int result;\n"
                                  "void use(void);\n";
const char *const module_source =
    "#include \"sut.h\"\nint result = 0;\n"
    "void use(void) { int x = 3; get(x); const char *p = \"in\"; getp(p); union U u; u.i = 7; takeu(u);\n"
    "  struct P q = {1, 2}; result = getr() * 10000 + x * 1000 + takep(q) + byref(q) + (p[0] == 'o' ? 1 : 0); }\n";

} // namespace

// References with the modes in, out and inout, written with the mode
// before or after the '&', structures and unions by value, and a reference
// returned (bound to its slot): the stubs
// are the functions the module calls, the values go through them both
// ways, and a wrong value fails where the right one passes.
TEST(CompileStubSignatures, ReferencesAndValuesAsDeclared)
{
    temp_dir dir;
    ut_case c;
    c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n"
               "#void get(int & _inout v);\n#void getp(const char *_out &p);\n#void takeu(union U _in u);\n"
               "#int takep(struct P p);\n#int byref(const struct P &_in p);\n#const int &getr(void);\nEND DEFINE\n"
               "SERVICE S\nTEST T\nFAMILY nominal\n"
               "ELEMENT\nVAR result, INIT=0, EV=75121\nSTUB S.get ((3, 5))\nSTUB S.getp (\"out\")\n"
               "STUB S.takeu ({i => 7})\nSTUB S.takep ({x => 1, y => 2}) 100\nSTUB S.byref ({x => 1, y => 2}) 20\nSTUB S.getr () 7\n"
               "#use();\nEND ELEMENT\n"
               "ELEMENT\nVAR result, INIT=0, EV=75121\nSTUB S.get ((4, 5))\nSTUB S.getp (\"out\")\n"
               "STUB S.takeu ({i => 8})\nSTUB S.takep ({x => 1, y => 3}) 100\nSTUB S.byref ({x => 1, y => 2}) 20\nSTUB S.getr () 7\n"
               "#use();\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
    c.files = {{"sut.h", module_header}, {"sut.cpp", module_source}};
    c.sources = {"sut.cpp"};
    const ut_result r = ut_compile_case(dir, c);
    EXPECT_EQ(r.status, 0) << r.messages;
    const std::string s = stub_block_text(r.program, "S");
    for (const char *line : {"void get(int &v)", "void getp(const char *&p)", "void takeu(union U u)",
                             "int takep(struct P p)", "int byref(const struct P &p)", "const int &getr()", "int _S_getr_ret[10];", "      _S_get_v_in[_S_get_indice] = v;",
                             "      v = _S_get_v_out[_S_get_indice];", "      p = _S_getp_p_out[_S_getp_indice];",
                             "      _S_takeu_u_in[_S_takeu_indice] = u;", "      _S_byref_p_in[_S_byref_indice] = p;"})
        EXPECT_TRUE(has_text_line(s, line)) << line << "\n" << s;
    ASSERT_EQ(r.gxx_status, 0) << r.gxx_errors << r.program;
    EXPECT_EQ(r.run_status, 1) << r.trace;
    const std::vector<std::string> v = verdicts(r.trace);
    size_t passed = 0, failed = 0;
    for (const std::string &l : v)
        (l.find(" PASS") != std::string::npos ? passed : failed) += 1;
    // The first element passes whole (7 through the returned reference, 5
    // handed back through the reference parameter, 100 + 20 returned, "out"
    // through the pointer reference); the second
    // fails the input of get, of takeu and the field y of takep.
    const size_t half = v.size() / 2;
    ASSERT_GT(half, 0u) << r.trace;
    for (size_t i = 0; i < half; ++i)
        EXPECT_NE(v[i].find(" PASS"), std::string::npos) << v[i] << "\n" << r.trace;
    EXPECT_TRUE(has(r.trace, " 3 [4,4] FAIL")) << r.trace;
    EXPECT_TRUE(has(r.trace, " 7 [8,8] FAIL")) << r.trace;
    EXPECT_TRUE(has(r.trace, " 2 [3,3] FAIL")) << r.trace;
    EXPECT_EQ(failed, 3u) << r.trace;
    EXPECT_TRUE(has(r.trace, " 75121 [75121,75121] PASS")) << r.trace;
}

// The stub takes the declared function's parameter types where its
// parameters stand for them; where no declared function of that name and
// parameter count is met (a value an out parameter cannot hand back, a
// const reference written to), the stub is refused with an error naming
// it, and the rest of the block is stubbed.
TEST(CompileStubSignatures, DeclaredFunctionMetOrRefused)
{
    struct row {
        const char *header;
        const char *block;
        const char *head;   // nullptr: refused
    };
    const row rows[] = {
        {"void g(int &p);", "void g(int _out p);", "void g(int &p)"},
        {"void g(int *p);", "void g(int _out p);", "void g(int *p)"},
        {"typedef struct P { int x; } *PP;\nvoid g(PP p);", "void g(struct P _in p);", "void g(PP p)"},
        {"struct P { int x; };\nvoid g(const struct P &p);", "void g(struct P _in p);", "void g(const struct P &p)"},
        {"", "void g(int & _out p);", "void g(int &p)"},
        {"struct P { int x; };", "void g(struct P _inout p);", "void g(struct P *p)"},
        {"void g(int p);", "void g(int _out p);", nullptr},
        {"union U { int i; };\nvoid g(union U p);", "void g(union U _inout p);", nullptr},
        {"void g(const int &p);", "void g(const int & _inout p);", nullptr},
        {"void g(const int &p);", "void g(int _out p);", nullptr},
    };
    for (const row &x : rows) {
        temp_dir dir;
        ut_case c;
        c.script = std::string("##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB S\n#") + x.block +
                   "\n#int other(int _in v);\nEND DEFINE\nSERVICE A\nTEST T\nFAMILY nominal\nELEMENT\n"
                   "STUB S.other (1) 2\n#if (other(1) != 2) orlim_run.RUPT_CPP(8);\nEND ELEMENT\nEND TEST\nEND SERVICE\n";
        c.files = {{"sut.h", std::string(x.header) + "\nint other(int v);\n"}};
        c.build = x.head != nullptr;
        const ut_result r = ut_compile_case(dir, c);
        const std::string s = stub_block_text(r.program, "S");
        EXPECT_TRUE(has_text_line(s, "int other(int v)")) << x.block << "\n" << s;
        if (!x.head) {
            EXPECT_EQ(r.status, 5) << x.block << "\n" << r.messages;
            EXPECT_TRUE(has(r.messages, "-E-LISPARINC,  [t.ptu:7] Incorrect parameter list: g")) << x.block << "\n"
                                                                                                  << r.messages;
            EXPECT_FALSE(has(s, "simulation: g ")) << x.block << "\n" << s;
            continue;
        }
        EXPECT_FALSE(has(r.messages, "LISPARINC")) << x.block << "\n" << r.messages;
        EXPECT_TRUE(has_text_line(s, x.head)) << x.block << "\n" << s;
        ASSERT_EQ(r.gxx_status, 0) << x.block << r.gxx_errors << r.program;
        EXPECT_EQ(r.run_status, 0) << x.block << r.trace;
    }
}

// A structure or union only declared where the block stands cannot be a
// stub's return value, a value parameter or the element of its arrays, in
// either build: the function is refused with its name and the type, its
// definition having to come first; a pointer to it stays fine, and so does
// a structure defined before the block.
TEST(CompileStubSignatures, IncompleteTypesRefused)
{
    for (const bool c_build : {false, true}) {
        SCOPED_TRACE(c_build ? "C build" : "C++ build");
        struct row {
            const char *block;
            const char *message;   // nullptr: stubbed
        };
        const row rows[] = {
            {"struct pt fill(int a);", "fill (struct pt)"},
            {"void put(struct pt _in p);", "put (struct pt)"},
            {"union un pick(void);", "pick (union un)"},
            {"int many(struct pt _in q[3]);", "many (struct pt)"},
            {"void keep(struct pt *_in p);", nullptr},
            {"struct done make(int a);", nullptr},
        };
        for (const row &x : rows) {
            temp_dir dir;
            ut_case c;
            c.c_build = c_build;
            c.script = std::string("##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB B1\n#") +
                       x.block + "\n#int other(int _in v);\nEND DEFINE\nSERVICE A\nTEST T\nFAMILY nominal\nELEMENT\n" +
                       (c_build ? "STUB B1.other (1) 2\n#if (other(1) != 2) RUPT(8);\n"
                                : "STUB B1.other (1) 2\n#if (other(1) != 2) orlim_run.RUPT_CPP(8);\n") +
                       "END ELEMENT\nEND TEST\nEND SERVICE\n";
            c.files = {{"sut.h", "struct pt;\nstruct done { int x; };\nint other(int v);\n"}};
            c.build = x.message == nullptr;
            const ut_result r = ut_compile_case(dir, c);
            const std::string s = stub_block_text(r.program, "B1");
            EXPECT_TRUE(has(s, "simulation: other")) << x.block << "\n" << s << r.messages;
            if (x.message) {
                EXPECT_EQ(r.status, 5) << x.block << "\n" << r.messages;
                EXPECT_TRUE(has(r.messages, std::string("-E-MUETINCOM,  [t.ptu:7] Incomplete type in the stub of ") +
                                                x.message + "; define the type before the stub block"))
                    << x.block << "\n" << r.messages;
                EXPECT_EQ(count_of(s, "/* simulation: "), 1u) << x.block << "\n" << s;
                continue;
            }
            EXPECT_FALSE(has(r.messages, "MUETINCOM")) << x.block << "\n" << r.messages;
            ASSERT_EQ(r.gxx_status, 0) << x.block << r.gxx_errors << r.program;
            EXPECT_EQ(r.run_status, 0) << x.block << r.trace;
        }
    }
}

// A structure the program defines only after the block is incomplete at
// the block: refused all the same, in both builds.
TEST(CompileStubSignatures, StructureDefinedAfterTheBlock)
{
    for (const bool c_build : {false, true}) {
        SCOPED_TRACE(c_build ? "C build" : "C++ build");
        temp_dir dir;
        ut_case c;
        c.c_build = c_build;
        c.script = "##include \"sut.h\"\nHEADER demo, 1.0, , nominal\nBEGIN\nDEFINE STUB B1\n#struct pt fill(int a);\n"
                   "END DEFINE\n##include \"late.h\"\nSERVICE A\nTEST T\nFAMILY nominal\nELEMENT\nVAR v, INIT=0, EV=0\n"
                   "END ELEMENT\nEND TEST\nEND SERVICE\n";
        c.files = {{"sut.h", "struct pt;\nextern int v;\n"}, {"late.h", "struct pt { int x; };\n"}};
        c.build = false;
        const ut_result r = ut_compile_case(dir, c);
        EXPECT_EQ(r.status, 5) << r.messages;
        EXPECT_TRUE(has(r.messages, "-E-MUETINCOM,  [t.ptu:6] Incomplete type in the stub of fill (struct pt)"))
            << r.messages;
        EXPECT_FALSE(has(r.program, "_B1_fill_ret")) << r.program;
    }
}
