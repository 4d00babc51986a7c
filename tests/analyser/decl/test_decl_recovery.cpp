// Declarations the parser cannot read: each is skipped to its own end, at
// the depth of the block it stands in, and what follows is read in the
// scope it belongs to. Also the C++ forms real headers need to be read at
// all: scoped enumerations, inline namespaces, a parameter named like its
// structure tag, default template arguments given by a forward declaration.
#include "decl_run_support.h"

#include <gtest/gtest.h>

namespace {

// Each text holds a declaration the parser cannot read; the lines expected
// in the table after it show that the declarations around it were read, in
// their own scopes (a file-level name has no owner).
TEST(DeclRecovery, UnreadDeclarationsAreSkippedToTheirEnd)
{
    struct row {
        const char *text;
        std::vector<const char *> lines;
    } rows[] = {
        // in a namespace, in a class, in a linkage block
        {"namespace N { int a; int b c; int d; }\nint e;\n",
         {"ordinary: int a; [owner N]\n", "ordinary: int d; [owner N]\n", "ordinary: int e;\n"}},
        {"struct S { int a; int b c; int d; };\nint e;\n", {"\tint a;\n", "\tint d;\n\t}\n", "ordinary: int e;\n"}},
        {"extern \"C\" { int a b; int c; }\nint d;\n", {"ordinary: int c; [linkage \"C\"]\n", "ordinary: int d;\n"}},
        // a body in the declaration: skipped whole, with the ";" after it
        {"namespace N { struct A : 1 { int m; struct B { }; }; int k; }\nint w;\n",
         {"ordinary: int k; [owner N]\n", "ordinary: int w;\n"}},
        {"namespace N { auto f() -> int { return { 1 }; } int k; }\nint w;\n",
         {"ordinary: int k; [owner N]\n", "ordinary: int w;\n"}},
        // a template the parser cannot read, with a "<" left open in its
        // parameters
        {"namespace N { template <class T, bool = (sizeof(T) < 4)> struct X { }; int k; }\nint w;\n",
         {"ordinary: int k; [owner N]\n", "ordinary: int w;\n"}},
        // an initialiser cut by the end of its block no longer takes the
        // rest of the text with it
        {"namespace N { template <class T> T v = T() }\nint w;\n", {"ordinary: int w;\n"}},
        // the end of the text inside the declaration
        {"int a;\nnamespace N { int b c\n", {"ordinary: int a;\n"}},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.text);
        const decl_result r = decl_run_text(c.text);
        EXPECT_TRUE(contains(r.messages, "-W-SYNTAXERR,")) << r.messages;
        EXPECT_FALSE(contains(r.messages, "-E-")) << r.messages;
        for (const char *line : c.lines)
            EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
}

// Every declaration that cannot be read is reported, not only the first of
// a run of them.
TEST(DeclRecovery, EachUnreadDeclarationIsReported)
{
    const decl_result r = decl_run_text("int a b;\nint c d;\nint e f;\nint g;\n");
    EXPECT_EQ(r.messages, "Veldra-W-SYNTAXERR,  [t.h:1] Syntax error: int a b\n"
                          "Veldra-W-SYNTAXERR,  [t.h:2] Syntax error: int c d\n"
                          "Veldra-W-SYNTAXERR,  [t.h:3] Syntax error: int e f\n");
    EXPECT_TRUE(contains(r.out, "ordinary: int g;\n")) << r.out;
}

// enum class: the type and its constants, which are named through it only
// and have its type; a plain enumeration's constants keep their two names.
TEST(DeclRecovery, ScopedEnumerations)
{
    const std::string text = "enum class Mode { Off, On };\nenum struct Level : unsigned char { Low, High };\n"
                             "enum E : int { A, B };\nextern Mode m;\n";
    const decl_result table = decl_run_text(text);
    EXPECT_EQ(table.messages, "");
    EXPECT_TRUE(contains(table.out, "tag: enum Mode {\n\tOff,\n\tOn\n\t}")) << table.out;
    EXPECT_TRUE(contains(table.out, "enumerator: enum E B;")) << table.out;
    EXPECT_FALSE(contains(table.out, "enumerator: enum Mode")) << table.out;
    const decl_result r = decl_run_text(
        text, {"-expr=Mode::On", "-expr=Level::Low", "-expr=E::B", "-expr=B", "-expr=On", "-expr=Mode::Nothing"});
    EXPECT_TRUE(contains(r.out, "expr: Mode::On\nimage: Mode::On\nkind: 21\ntype: enum Mode\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "expr: Level::Low\nimage: Level::Low\nkind: 21\ntype: enum Level\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "expr: E::B\nimage: E::B\nkind: 21\ntype: int\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "expr: B\nimage: B\nkind: 2\ntype: int\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "expr: On\nimage: On\nkind: 2\ntype: none\n")) << r.out;
    EXPECT_EQ(r.messages, "Veldra-W-IDENTIINC,  [decl_run:1] Unknown ident On\n"
                          "Veldra-W-CHAMPINCO,  [decl_run:1] Unknown field Nothing\n");
}

// The forms the real headers need: an inline namespace's names seen from
// the enclosing one, a parameter named like its structure tag (lwIP's
// «struct netif *netif»), and the defaults a forward declaration of a class
// template gave, kept by its definition, so that an instance named before
// the definition is filled with its members once it is used.
TEST(DeclRecovery, FormsOfRealHeaders)
{
    const std::string text = "namespace std { inline namespace v1 { struct s { int q; }; } }\nextern std::s xs;\n"
                             "struct netif { int mtu; };\nint netif_mtu(struct netif *netif);\n"
                             "int netif_set(struct netif *netif, int mtu);\n"
                             "template <class T, class U = int> class P;\ntypedef P<char> pc_t;\n"
                             "template <class T, class U> class P { public: U u; P(const T *t, const U &a = U()); };\n"
                             "extern pc_t pc;\n";
    const decl_result table = decl_run_text(text);
    EXPECT_EQ(table.messages, "");
    EXPECT_TRUE(contains(table.out, "ordinary: extern std::v1::s xs;\n")) << table.out;
    EXPECT_TRUE(contains(table.out, "ordinary: int netif_mtu(struct netif* netif);\n")) << table.out;
    EXPECT_TRUE(contains(table.out, "ordinary: int netif_set(struct netif* netif, int mtu);\n")) << table.out;
    const decl_result r =
        decl_run_text(text + "extern P<char> pc2;\n", {"-expr=xs.q", "-expr=pc2.u", "-expr=netif_mtu(0)", "-expr=netif_mtu(0, 1)"});
    EXPECT_TRUE(contains(r.out, "expr: xs.q\nimage: xs.q\nkind: 7\ntype: int\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "expr: pc2.u\nimage: pc2.u\nkind: 7\ntype: int\n")) << r.out;
    // The parameter list is kept: a call with one argument calls it, one
    // with two arguments matches nothing.
    EXPECT_TRUE(contains(r.out, "image: netif_mtu(0)\nkind: 6\ntype: int\ncalled: int (struct netif* netif)\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "image: netif_mtu(0,1)\nkind: 6\ntype: int\ncalled: none\n")) << r.out;
}

} // namespace
