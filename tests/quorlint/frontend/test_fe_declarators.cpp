// The tokens a declarator's description reads again from the source text:
// the token after each parameter's declarator, whether a parameter's or a
// declaration's specifiers name a type, and an empty parameter list. Each
// table mixes plain spellings with ones only Clang's lexer reads right
// (comments, line splices, digraphs, '$' and non-ASCII names, numbers in
// an attribute), so a plain-text reading that strays past its shapes fails.
#include "frontend.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct decl_hooks : fe_hooks {
    std::vector<fe_decl> decls;
    void declaration(fe_decl d) override { decls.push_back(d); }
};

struct fixture {
    temp_dir dir;
    fe_settings settings;
    decl_hooks hooks;

    // Compiles source as C99 (a missing type is diagnosed, the declaration
    // kept; digraphs are tokens).
    void compile(const std::string &source)
    {
        hooks.decls.clear();
        dir.write("d.c", source);
        settings.primary_source = dir.file("d.c");
        settings.standard = "c99";
        fe_compile_translation_unit(settings, hooks);
    }
    fe_decl find(const std::string &name) const
    {
        for (fe_decl d : hooks.decls)
            if (fe_decl_name(d) == name)
                return d;
        return nullptr;
    }
};

std::string where(source_position p)
{
    fe_line_info li;
    if (p.sequence == 0 || !fe_map_sequence(p.sequence, &li))
        return "-";
    return std::to_string(li.line) + ":" + std::to_string(p.column);
}

// Line and column (1-based, in bytes) of each '@' of text, with the marks
// taken out; text starts at the given line and column.
std::vector<std::string> marks(std::string &text, int first_line, int first_column)
{
    std::vector<std::string> out;
    std::string plain;
    int line = first_line, column = first_column;
    for (char c : text) {
        if (c == '@') {
            out.push_back(std::to_string(line) + ":" + std::to_string(column));
            continue;
        }
        plain += c;
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    text = plain;
    return out;
}

// Each parameter of "void f(...)": 'Y' or 'N' (its specifiers name a type)
// and '@' where the token after its declarator stands.
TEST(FrontEndDeclarators, TokenAfterEachParameterAndItsSpecifiers)
{
    struct row {
        const char *parameters;
        const char *type_specified;
    };
    const row rows[] = {
        // plain shapes
        {"int a@)", "Y"},
        {"int   a  @)", "Y"},
        {"int a\t\n  @)", "Y"},
        {"int *@)", "Y"},
        {"int *p@)", "Y"},
        {"int**q @)", "Y"},
        {"int a[3]@)", "Y"},
        {"int (*fp)(void)@)", "Y"},
        {"int a@, char *b@, T c@)", "YYY"},
        {"int a@, ...)", "Y"},
        {"unsigned@)", "Y"},
        {"const T x@)", "Y"},
        {"T@)", "Y"},
        {"struct s *p@)", "Y"},
        {"const x@)", "N"},
        {"register *r@, int@)", "NY"},
        {"__attribute__((unused)) x@)", "N"},
        {"__attribute__((unused)) int x@)", "Y"},
        {"const __attribute__((mode(SI))) x@)", "N"},
        // a typedef name followed by '[' is the type of an unnamed parameter
        // (in a parameter, a name that can be a typedef name is one)
        {"register T[2]@)", "Y"},
        {"const [[maybe_unused]] T x@)", "Y"},
        // shapes only the lexer reads
        {"int a /* c */ @)", "Y"},
        {"int a// c\n@)", "Y"},
        {"int a/**/@)", "Y"},
        {"int x$y@)", "Y"},
        {"int ab\\\ncd@)", "Y"},
        {"int x\xc3\xa9@)", "Y"},
        {"int a<:3:>@)", "Y"},
        {"int a[3] /* c */@, int b@)", "YY"},
        {"const /* c */ T x@)", "Y"},
        {"const T\\\nU x@)", "Y"},
        {"register T<:2:>@)", "Y"},
        {"const <:<:maybe_unused:>:> T x@)", "Y"},
        {"const __attribute__((aligned(8))) x@)", "N"},
        {"const __attribute__((aligned(\"(\"))) x@)", "N"},
    };
    fixture f;
    for (const row &r : rows) {
        std::string text = r.parameters;
        std::vector<std::string> expected = marks(text, 3, 8);
        f.compile("typedef int T;\ntypedef int TU;\nvoid f(" + text + ";\n");
        fe_decl d = f.find("f");
        ASSERT_NE(d, nullptr) << r.parameters;
        fe_declarator_info info;
        ASSERT_TRUE(fe_declarator_describe(d, info)) << r.parameters;
        ASSERT_EQ(info.suffixes.size(), 1u) << r.parameters;
        const fe_suffix_info &s = info.suffixes[0];
        ASSERT_EQ(s.list, fe_suffix_info::prototype) << r.parameters;
        std::vector<std::string> got;
        std::string specified;
        for (const fe_parameter_info &p : s.parameters) {
            got.push_back(where(p.after));
            specified += p.has_type_specifier ? 'Y' : 'N';
            // the front end's own places are kept only where it diagnoses
            EXPECT_EQ(p.diagnostic_positions.size(), p.has_type_specifier ? 0u : 5u) << r.parameters;
        }
        EXPECT_EQ(got, expected) << r.parameters;
        EXPECT_EQ(specified, r.type_specified) << r.parameters;
    }
}

// The specifiers of a declaration, as the front end parsed them: the first
// declarator decides for all of them; specifiers a macro writes count as
// written, and a line splice among them hides nothing.
TEST(FrontEndDeclarators, DeclarationSpecifiersNameAType)
{
    struct row {
        const char *source;
        const char *names;
        const char *type_specified;
    };
    const row rows[] = {
        {"static a = 1;", "a", "N"},
        {"static T b;", "b", "Y"},
        {"static c, *d;", "c d", "NN"},
        {"static g1(int), g2;", "g1 g2", "NN"},
        {"static T h1, h2;", "h1 h2", "YY"},
        {"#define S static\nS m;", "m", "N"},
        {"#define TYPED(n) T n\nstatic TYPED(m2);", "m2", "Y"},
        {"static\n#if 1\n#endif\nT m3;", "m3", "Y"},
        {"extern __attribute__((unused)) k;", "k", "N"},
        {"extern /* c */ T k2;", "k2", "Y"},
        {"const \\\nvolatile v;", "v", "N"},
        {"const\\\nT w;", "w", "Y"},
        {"static long l;", "l", "Y"},
    };
    fixture f;
    for (const row &r : rows) {
        f.compile(std::string("typedef int T;\n") + r.source + "\n");
        std::string specified;
        std::string names = r.names;
        for (size_t at = 0; at < names.size();) {
            size_t end = names.find(' ', at);
            if (end == std::string::npos)
                end = names.size();
            fe_decl d = f.find(names.substr(at, end - at));
            ASSERT_NE(d, nullptr) << r.source << " " << names.substr(at, end - at);
            specified += fe_decl_specifiers_have_type(d) ? 'Y' : 'N';
            at = end + 1;
        }
        EXPECT_EQ(specified, r.type_specified) << r.source;
    }
}

// The kind of a routine's list: "()" with anything but a token between is empty.
TEST(FrontEndDeclarators, EmptyParameterLists)
{
    struct row {
        const char *list;
        fe_suffix_info::list_kind kind;
    };
    const row rows[] = {
        {"();", fe_suffix_info::empty},
        {"(  );", fe_suffix_info::empty},
        {"(\n);", fe_suffix_info::empty},
        {"(/* c */);", fe_suffix_info::empty},
        {"(\\\n);", fe_suffix_info::empty},
        {"(void);", fe_suffix_info::no_parameters},
        {"( void );", fe_suffix_info::no_parameters},
        {"(a, b) int a; int b; { return a + b; }", fe_suffix_info::identifiers},
        {"(int a);", fe_suffix_info::prototype},
    };
    fixture f;
    for (const row &r : rows) {
        f.compile(std::string("int f") + r.list + "\n");
        fe_decl d = f.find("f");
        ASSERT_NE(d, nullptr) << r.list;
        fe_declarator_info info;
        ASSERT_TRUE(fe_declarator_describe(d, info)) << r.list;
        ASSERT_EQ(info.suffixes.size(), 1u) << r.list;
        EXPECT_EQ(info.suffixes[0].list, r.kind) << r.list;
    }
}

} // namespace
