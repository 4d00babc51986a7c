// STUB statements over stubs generated from declarations read through the
// compiler's declaration interface: the function each statement chooses,
// the VAR statements of its call groups, and the warnings that stop it.
#include "catalogues.h"
#include "decl_iface.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "stub_calls_cpp.h"
#include "stubs_cpp.h"
#include "sysio.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct StubCalls : ::testing::Test {
    std::string listing;

    void SetUp() override
    {
        atom_init();
        init_messages_compiler();
        init_messages_bibli();
        init_messages_modbas();
        init_messages_ana_c_cpp();
        listing = testing::TempDir() + "stub_calls_" + std::to_string(getpid()) + ".lis";
        open_listing(listing.c_str(), 0);
        decl_init_analyser(2, nullptr, nullptr, nullptr);
        decl_set_context("t.ptu", "", 3);
        language_index = 2;
        ut_lib().block = ut_block_state{};
        // As after HEADER and BEGIN, where stubs are defined: the stub's
        // environment opens no program block of its own.
        ut_lib().block.header_seen = 1;
        ut_lib().block.program_begun = 1;
        // The stub's code is not written anywhere: only its records count.
        generation_suppress(3);
        generation_suppress(5);
    }

    void TearDown() override
    {
        generation_resume(3);
        generation_resume(5);
        decl_prepro_reset();
        close_listing();
        std::remove(listing.c_str());
        diag_remove_temp_files();
    }

    std::string messages()
    {
        close_listing();
        std::ifstream in(listing);
        std::stringstream text;
        text << in.rdbuf();
        in.close();
        open_listing(listing.c_str(), 0);
        return text.str();
    }

    // The stub of the declarations, registered as END DEFINE does (its
    // lines go nowhere while generation is suppressed).
    static void define_stub(const char *name, const char *tail, const char *declarations)
    {
        write_definition_comment(name, tail, declarations, 1);
    }

    static std::vector<std::string> texts(const char *stub, const char *function, const char *values)
    {
        std::vector<std::string> out;
        for (const stub_var_statement &s : stub_calls_collect(stub, function, values))
            out.push_back(s.text + (s.silent ? " (silent)" : ""));
        return out;
    }
};

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

} // namespace

TEST_F(StubCalls, CallGroupsBecomeVarStatements)
{
    define_stub("SA", "2", "int f(int _in a, int _out b);");
    EXPECT_EQ(texts("SA", "f", "(1, 10) 5, (2, 20) 6"),
              (std::vector<std::string>{"_SA_f_a_in[0], init ==, va =1", "_SA_f_b_out[0], init = 10, va == (silent)",
                                        "_SA_f_ret[0], init = 5, va =5", "_SA_f_a_in[1], init ==, va =2",
                                        "_SA_f_b_out[1], init = 20, va == (silent)", "_SA_f_ret[1], init = 6, va =6",
                                        "_SA_f_indice, init = 0, va =2"}));
    EXPECT_FALSE(has(messages(), "NBAPPMUET"));
    // One group past the capacity: the warning; the group past it writes no
    // slot (the arrays hold two), but the expected call count counts it.
    const std::vector<std::string> three = texts("SA", "f", "(1, 10) 5, (2, 20) 6, (3, 30) 7");
    EXPECT_EQ(three.size(), 7u);
    for (const std::string &t : three)
        EXPECT_FALSE(has(t, "[2]")) << t;
    EXPECT_EQ(three.back(), "_SA_f_indice, init = 0, va =3");
    EXPECT_TRUE(has(messages(), "Too many calls for stub SA"));
}

// Each warning stops the statement: no VAR statement at all.
TEST_F(StubCalls, RefusedStatements)
{
    define_stub("SB", "", "int f(int _in a, int _out b);\nvoid v(int a);\nint h(int _inout c);\nint z(void);");
    struct row {
        const char *function;
        const char *values;
        const char *message;
    };
    const row rows[] = {
        {"f", "(1) 5", "Incorrect number of values in stub call: f"},
        {"f", "(1, 2, 3) 5", "Incorrect number of values in stub call: f"},
        {"f", "(1, 2) 5, 6", "Incorrect number of values in stub call: 6"},
        {"f", "(1, 2 5", "Incorrect number of values in stub call: (1,2 5"},
        {"f", "(1, 2)", "Incorrect return value: "},
        {"v", "(1) 5", "Incorrect return value: 5"},
        {"f", "() 5", "No value passed in f stub call"},
        {"f", "(, 2) 5", "A value has been omitted for a parameter"},
        {"h", "(1) 5", "A value has been omitted for c parameter"},
        {"z", "(1) 5", "Incorrect number of values in stub call: z"},
        {"nope", "(1) 5", "Undefined stub nope. Use DEFINE STUB"},
    };
    for (const row &r : rows) {
        EXPECT_TRUE(texts("SB", r.function, r.values).empty()) << r.function << " " << r.values;
        const std::string m = messages();
        EXPECT_TRUE(has(m, r.message)) << r.function << " " << r.values << "\n" << m;
    }
    EXPECT_TRUE(texts("NOSUCH", "f", "(1, 2) 3").empty());
    EXPECT_TRUE(has(messages(), "Undefined stub f. Use DEFINE STUB"));
}

TEST_F(StubCalls, ModesAndFunctionsWithoutValues)
{
    define_stub("SC", "", "int h(int _inout c);\nint k(int _no n, int m);\nint z(void);\nvoid w();");
    EXPECT_EQ(texts("SC", "h", "((1, 2)) 3"),
              (std::vector<std::string>{"_SC_h_c_in[0], init ==, va =1", "_SC_h_c_out[0], init = 2, va == (silent)",
                                        "_SC_h_ret[0], init = 3, va =3", "_SC_h_indice, init = 0, va =1"}));
    // A parameter of mode no takes no value: the value goes to the next one.
    EXPECT_EQ(texts("SC", "k", "(5) 1"),
              (std::vector<std::string>{"_SC_k_m_in[0], init ==, va =5", "_SC_k_ret[0], init = 1, va =1",
                                        "_SC_k_indice, init = 0, va =1"}));
    EXPECT_EQ(texts("SC", "z", "() 4, () 5"),
              (std::vector<std::string>{"_SC_z_ret[0], init = 4, va =4", "_SC_z_ret[1], init = 5, va =5",
                                        "_SC_z_indice, init = 0, va =2"}));
    EXPECT_EQ(texts("SC", "w", "()"), (std::vector<std::string>{"_SC_w_indice, init = 0, va =1"}));
    // Any stub of that function when the statement names none.
    EXPECT_EQ(texts("", "w", "(), ()"), (std::vector<std::string>{"_SC_w_indice, init = 0, va =2"}));
    {
        const std::string all = messages();
        EXPECT_EQ(all.find("-W-"), std::string::npos) << all;
    }
}

// The first call's values choose the overload: an exact match wins over a
// compatible one whatever the order of the stubs.
TEST_F(StubCalls, OverloadsChosenByTheFirstCall)
{
    define_stub("SD", "", "int g(int a);\nint g(double a);");
    const std::vector<std::string> by_double = texts("SD", "g", "(2.5) 1");
    ASSERT_FALSE(by_double.empty());
    EXPECT_EQ(by_double[0], "_SD_g_1_a_in[0], init ==, va =2.5");
    const std::vector<std::string> by_int = texts("SD", "g", "(2) 1");
    ASSERT_FALSE(by_int.empty());
    EXPECT_EQ(by_int[0], "_SD_g_a_in[0], init ==, va =2");
    // A stub whose tail is no constant the program knows is refused and
    // takes the capacity 10: its groups are written without a warning.
    define_stub("SE", "N_CALLS", "int e(int a);");
    EXPECT_EQ(texts("SE", "e", "(1) 2, (3) 4").size(), 5u);
    const std::string m = messages();
    EXPECT_TRUE(m.find("-E-NBAPPCONS") != std::string::npos) << m;
    EXPECT_EQ(m.find("Too many calls for stub SE"), std::string::npos) << m;
}

// A member function is named by its identifier form in the statement.
TEST_F(StubCalls, MemberFunctions)
{
    define_stub("SF", "", "class K { public: int m(int a); };");
    EXPECT_EQ(texts("SF", "K_m", "(7) 8"),
              (std::vector<std::string>{"_SF_K_m_a_in[0], init ==, va =7", "_SF_K_m_ret[0], init = 8, va =8",
                                        "_SF_K_m_indice, init = 0, va =1"}));
}

// The initial value a stub's environment gives each kind of array element.
TEST_F(StubCalls, DefaultValuesByType)
{
    decl_analyse_declaration("enum color { red, green }; struct P { int x; const int k; double d; char *s; };"
                             "union U { int i; float f; }; typedef struct P PT; struct Q { struct P p; int a[2]; };"
                             "namespace N { enum e { first }; }",
                             "");
    struct row {
        const char *type;
        const char *text;
        int32_t result, array, structure;
    };
    const row rows[] = {
        {"int", "0", 1, 0, 0},
        {"unsigned char", "0", 1, 0, 0},
        {"double", "0.0", 1, 0, 0},
        {"char *", "\"\"", 1, 0, 0},
        {"int *", "NIL", 1, 0, 0},
        {"enum color", "red", 1, 0, 0},
        {"N::e", "N::first", 1, 0, 0},
        {"struct P", "{ x => 0, d => 0.0, s => \"\" }", 1, 0, 1},
        {"PT", "{ x => 0, d => 0.0, s => \"\" }", 1, 0, 1},
        {"struct Q", "{ p => { x => 0, d => 0.0, s => \"\" }, a => { others => 0 } }", 1, 0, 1},
        {"union U", "{ i => 0 }", 0, 0, 0},
        {"int (*)(int)", "NIL", 1, 0, 0},
    };
    for (const row &r : rows) {
        type_node *type = decl_type_of_type_text(r.type);
        ASSERT_NE(type, nullptr) << r.type;
        std::string text;
        int32_t array = -1, structure = -1;
        EXPECT_EQ(stub_default_value(type, text, array, structure, 1), r.result) << r.type;
        EXPECT_EQ(text, r.text) << r.type;
        EXPECT_EQ(array, r.array) << r.type;
        EXPECT_EQ(structure, r.structure) << r.type;
    }
    // The French word of the array default.
    language_index = 0;
    type_node *array_type = decl_type_of_type_text("struct Q");
    std::string text;
    int32_t array = 0, structure = 0;
    stub_default_value(array_type, text, array, structure, 1);
    EXPECT_EQ(text, "{ p => { x => 0, d => 0.0, s => \"\" }, a => { autres => 0 } }");
    language_index = 2;
}

// The default of a union member chosen by a value text: a designator by
// number or by name chooses the member, anything else keeps the union's own
// default; a number with a second bound warns.
TEST_F(StubCalls, DefaultValueOfTheChosenMember)
{
    decl_analyse_declaration("union V { int i; double d; char c[4]; struct { int x; } s; }; typedef union V VT;"
                             "typedef VT VT2;",
                             "");
    struct row {
        const char *type;
        const char *value;
        const char *text;
        int32_t structure;
        const char *warning;
    };
    const row rows[] = {
        {"union V", "", "{ i => 0 }", 0, nullptr},
        {"union V", "{ 1 => 3 }", "{ i => 0 }", 1, nullptr},
        {"union V", "{ 2 => 1.5 }", "{ d => 0.0 }", 1, nullptr},
        {"union V", "{ 3 => \"ab\" }", "{ c => \"\" }", 1, nullptr},
        {"union V", "{ 4 => { 1 } }", "{ s => { x => 0 } }", 1, nullptr},
        {"union V", "{ d => 1.5 }", "{ d => 0.0 }", 1, nullptr},
        {"union V", "{ 2 .. 3 => 1 }", "{ d => 0.0 }", 1, "Bad INIT or VA value list: 3"},
        // No such member, no designator, a designator of another kind.
        {"union V", "{ 5 => 1 }", "{ i => 0 }", 0, nullptr},
        {"union V", "{ 0 => 1 }", "{ i => 0 }", 0, nullptr},
        {"union V", "{ nope => 1 }", "{ i => 0 }", 0, nullptr},
        {"union V", "{ 1.5, 2 }", "{ i => 0 }", 0, nullptr},
        // A constant designator is read folded.
        {"union V", "{ 1 + 1 => 2 }", "{ d => 0.0 }", 1, nullptr},
        // Typedef names are looked through, as often as needed.
        {"VT", "{ 2 => 1 }", "{ d => 0.0 }", 1, nullptr},
        {"VT2", "{ d => 1 }", "{ d => 0.0 }", 1, nullptr},
        // Another type takes no designator.
        {"int", "{ 2 => 1 }", "0", 0, nullptr},
    };
    for (const row &r : rows) {
        type_node *type = decl_type_of_type_text(r.type);
        ASSERT_NE(type, nullptr) << r.type;
        std::string text = "<";
        int32_t array = -1, structure = -1;
        stub_default_value_chosen(type, text, array, structure, r.value);
        EXPECT_EQ(text, std::string("<") + r.text) << r.type << " " << r.value;
        EXPECT_EQ(array, 0) << r.value;
        EXPECT_EQ(structure, r.structure) << r.type << " " << r.value;
        const std::string m = messages();
        if (r.warning)
            EXPECT_TRUE(has(m, r.warning)) << r.value << "\n" << m;
        else
            EXPECT_FALSE(has(m, "LISTEINVA")) << r.value << "\n" << m;
    }
}
