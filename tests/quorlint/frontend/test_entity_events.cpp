// The entity, member and specifier events of the replay: what each says
// (references with their facts, specifier records, hidden declarations,
// scope ends, labels, enumerators, members), keyword codes, and a deep tree.
#include "frontend.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Turns a position into "line:column", the form used in the expected lists, or "-" when its
// sequence number belongs to no line.
std::string at(source_position p)
{
    fe_line_info li;
    if (!fe_map_sequence(p.sequence, &li))
        return "-";
    return std::to_string(li.line) + ":" + std::to_string(p.column);
}

// One line per event of the wanted kinds, with what the checks read of it.
class entity_sink : public fe_event_sink {
public:
    std::set<fe_event_kind> kinds;
    std::vector<std::string> lines;
    std::vector<fe_token> tokens;
    // Stays false until the primary source is entered, so events from the preincluded file do not
    // reach the lists.
    bool started = false;
    // The source push is asked for even when a test does not list it, because started depends on
    // it. The filter in event() then keeps it out of the lines.
    bool wants(fe_event_kind k) const override { return kinds.count(k) || k == fe_ev_source_push; }
    void event(const fe_event &e) override
    {
        if (e.kind == fe_ev_source_push && e.file && e.file->primary)
            started = true;
        if (!started || !kinds.count(e.kind))
            return;
        std::string l = fe_event_kind_name(e.kind);
        l += " " + at(e.pos);
        switch (e.kind) {
        case fe_ev_token:
            // Tokens are kept as copies and add no line, so a token test reads the tokens member
            // and not the returned lines.
            tokens.push_back(*e.token);
            return;
        case fe_ev_reference: {
            l += " " + fe_decl_name(e.decl);
            static const char *const names[] = {"use", "read", "modify", "for-increment"};
            // The detail is a set of bits, from "use" in bit 0 to "for-increment" in bit 3. A
            // value of 5 therefore prints "use modify" and 12 prints "modify for-increment".
            for (int b = 0; b < 4; ++b)
                if (e.detail & (1 << b))
                    l += std::string(" ") + names[b];
            break;
        }
        case fe_ev_variable_made:
            l += " " + fe_decl_name(e.decl);
            // The other declaration is the one this variable hides, and it is null when nothing is
            // hidden.
            if (e.other)
                l += " hides " + at(fe_decl_position(e.other));
            break;
        case fe_ev_specifiers: {
            // These tables are indexed by the record's own values, so their order must follow the
            // front end's enumerations; a value inserted there would shift the printed words.
            static const char *const bases[] = {"none", "void", "basic", "sized", "other", "class", "enum", "special"};
            static const char *const lengths[] = {"", " short", " long", " long-long"};
            static const char *const signs[] = {"", " signed", " unsigned"};
            const fe_spec_record *s = e.spec;
            l += std::string(" ") + bases[s->base] + lengths[s->length] + signs[s->sign];
            if (s->storage)
                l += " storage" + std::to_string(s->storage);
            // The count covers all tokens of the specifiers, and the position after is that of the
            // token following them: "unsigned long x" gives 2 tokens and the column of x.
            l += " tokens" + std::to_string(s->tokens.size()) + " after " + at(s->after);
            break;
        }
        case fe_ev_label_lookup:
            // The detail tells whether the label was already defined when the goto was met.
            l += " " + fe_decl_name(e.decl) + (e.detail ? " defined" : "");
            break;
        case fe_ev_enumerator:
            l += " " + fe_decl_name(e.decl) + (e.detail ? " first" : "");
            break;
        case fe_ev_member:
            l += " " + fe_decl_name(e.decl) + (fe_field_is_bit_field(e.decl) ? " bit-field" : "") +
                 (fe_field_written_signed(e.decl) ? " signed" : "");
            break;
        case fe_ev_modified_operand:
        case fe_ev_initializing_conversion:
            // Two positions are printed, the event's and then the expression's, because they
            // differ for operands of more than one token.
            l += " " + at(fe_expr_position(e.expr));
            break;
        default:
            if (e.decl)
                l += " " + fe_decl_name(e.decl);
            break;
        }
        lines.push_back(l);
    }
};

// Good for one compilation: the lines, the tokens and the started flag are not cleared between
// runs, so a second source needs a new object.
struct entity_run {
    temp_dir dir;
    entity_sink sink;
    std::vector<std::string> run(std::set<fe_event_kind> kinds, const std::string &source,
                                 const std::string &name = "t.c", const std::string &standard = "")
    {
        sink.kinds = std::move(kinds);
        dir.write("def.h", "");
        dir.write(name, source);
        fe_settings settings;
        settings.preincludes = {dir.file("def.h")};
        settings.primary_source = dir.file(name);
        // The file name picks the language: a name ending in .cpp is compiled as C++, anything
        // else as C.
        settings.cplusplus = name.ends_with(".cpp");
        settings.standard = standard;
        fe_hooks hooks;
        // The sink is registered for the compilation alone and withdrawn right after it, so the
        // front end keeps no pointer to a member of an object about to go away.
        fe_set_event_sink(&sink);
        fe_compile_translation_unit(settings, hooks);
        fe_set_event_sink(nullptr);
        return sink.lines;
    }
    // The front end is ended here and not in run(), so the checks can still read the recorded
    // tokens.
    ~entity_run() { fe_terminate(); }
};

TEST(EntityEvents, ReferencesCarryTheirThreeFacts)
{
    entity_run r;
    std::vector<std::string> got =
        r.run({fe_ev_reference},
              "void f(void)\n{\n  int x, y, *p;\n  x = 1;\n  y = x;\n  x++;\n  --x;\n  x += 2;\n  p = &x;\n"
              "  (x) = 3;\n  for (y = 0; y < 2; y = y + 1) { }\n  p[0] = y;\n}\n");
    // A plain assignment modifies without use, while x++ and x += 2 add "use" but not "read".
    // Taking the address is a bare use. In p[0] = y the element is what changes, so p itself is
    // just read. In the loop header the third expression alone carries "for-increment".
    std::vector<std::string> expected = {
        "reference 4:3 x modify",        "reference 5:3 y modify", "reference 5:7 x use read",
        "reference 6:3 x use modify",    "reference 7:5 x use modify", "reference 8:3 x use modify",
        "reference 9:3 p modify",        "reference 9:8 x use",     "reference 10:4 x modify",
        "reference 11:8 y modify",       "reference 11:15 y use read",
        "reference 11:22 y modify for-increment", "reference 11:26 y use read for-increment",
        "reference 12:3 p use read",     "reference 12:10 y use read",
    };
    EXPECT_EQ(expected, got);
}

TEST(EntityEvents, SpecifierRecordsOfDeclarationsParametersAndTypeNames)
{
    entity_run r;
    std::vector<std::string> got = r.run(
        {fe_ev_specifiers},
        "unsigned long x, *y;\n"
        "static const short s;\n"
        "typedef long long L;\n"
        "struct S { int a; unsigned : 2; } v;\n"
        "void f(unsigned, signed char);\n"
        "unsigned long z = sizeof(long) + (unsigned)1;\n"
        "__attribute__((unused)) static unsigned w;\n"
        "typedef int (*fp)(long);\n");
    std::vector<std::string> expected = {
        "specifiers 1:10 none long unsigned tokens2 after 1:15",
        "specifiers 2:14 none short storage2 tokens3 after 2:20",
        "specifiers 3:14 none long-long storage4 tokens3 after 3:19",
        "specifiers 4:12 basic tokens1 after 4:16",
        "specifiers 4:19 none unsigned tokens1 after 4:28",
        "specifiers 4:33 class tokens11 after 4:35",
        "specifiers 5:1 void tokens1 after 5:6",
        "specifiers 5:8 none unsigned tokens1 after 5:16",
        "specifiers 5:25 basic signed tokens2 after 5:29",
        "specifiers 6:10 none long unsigned tokens2 after 6:15",
        "specifiers 6:26 none long tokens1 after 6:30",
        "specifiers 6:35 none unsigned tokens1 after 6:43",
        "specifiers 7:32 none unsigned storage2 tokens8 after 7:41",
        "specifiers 8:9 basic storage4 tokens2 after 8:13",
        "specifiers 8:19 none long tokens1 after 8:23",
    };
    EXPECT_EQ(expected, got);
}

TEST(EntityEvents, VariablesWithWhatTheyHideScopeEndsAndLabels)
{
    entity_run r;
    std::vector<std::string> got = r.run(
        {fe_ev_variable_made, fe_ev_entity_scope_end, fe_ev_label_defined, fe_ev_label_lookup},
        "int g;\nstatic int h;\nvoid f(int g)\n{\n  { int h = 0; (void)h; }\n  back: goto back;\n"
        "  goto ahead;\n  ahead: ;\n}\n");
    // The backward goto finds its label defined and the forward one does not. The inner h ends at
    // its block's brace, the parameter and the labels at the function's brace, and the two
    // file-level variables just past it, at 9:2. That is why g ends twice.
    std::vector<std::string> expected = {
        "variable 1:5 g",
        "variable 2:12 h",
        "variable 3:12 g hides 1:5",
        "variable 5:9 h hides 2:12",
        "scope-end 5:25 h",
        "label 6:3 back",
        "label-lookup 6:14 back defined",
        "label-lookup 7:8 ahead",
        "label 8:3 ahead",
        "scope-end 9:1 g",
        "scope-end 9:1 back",
        "scope-end 9:1 ahead",
        "scope-end 9:2 g",
        "scope-end 9:2 h",
    };
    EXPECT_EQ(expected, got);
}

TEST(EntityEvents, EnumeratorsAtTheirValueOrAfterTheirNameAndMembers)
{
    entity_run r;
    std::vector<std::string> got = r.run(
        {fe_ev_enumerator, fe_ev_member},
        "enum e { A, B = 2, C };\nenum { D = 1 };\ntypedef signed int S;\n"
        "struct s { int a : 2; S b : 3; signed c : 1; int : 0; int d; };\n");
    // B and D are reported at their values, A and C at the token after their names. "signed" shows
    // where the word was written, even through the typedef S, but not for plain int. The unnamed
    // bit-field has an empty name, which leaves two spaces in its line.
    std::vector<std::string> expected = {
        "enumerator 1:11 A first", "enumerator 1:17 B", "enumerator 1:22 C", "enumerator 2:12 D first",
        "member 4:16 a bit-field", "member 4:25 b bit-field signed", "member 4:39 c bit-field signed",
        "member 4:46  bit-field",  "member 4:59 d",
    };
    EXPECT_EQ(expected, got);
}

TEST(EntityEvents, ModificationsAndPointerInitializationsReachTheirOperands)
{
    entity_run r;
    std::vector<std::string> got = r.run(
        {fe_ev_modified_operand, fe_ev_initializing_conversion},
        "void take(int *, int);\nint *f(int *p)\n{\n  int *q = p;\n  *q = 1;\n  q = p + 1;\n  take(q, 2);\n"
        "  return q;\n}\n");
    // The event stands at the operand's last token and the expression at its start: *q gives 5:4
    // and 5:3, p + 1 gives 6:11 and 6:7. Despite the name, the conversion event also comes for
    // assignments, call arguments and return values.
    std::vector<std::string> expected = {
        "initializing-conversion 4:12 4:12", "modified-operand 5:4 5:3", "initializing-conversion 5:8 5:8",
        "modified-operand 6:3 6:3",
        "initializing-conversion 6:11 6:7",  "initializing-conversion 7:8 7:8",
        "initializing-conversion 7:11 7:11", "initializing-conversion 8:10 8:10",
    };
    EXPECT_EQ(expected, got);
}

// The keyword codes: the table's own spellings, Clang's other spellings of
// the same keyword, and words that are no keyword in the language mode.
TEST(EntityEvents, KeywordsArriveWithTheirCodes)
{
    EXPECT_EQ(71, fe_keyword_token_code("auto"));
    EXPECT_EQ(87, fe_keyword_token_code("int"));
    EXPECT_EQ(102, fe_keyword_token_code("while"));
    EXPECT_EQ(103, fe_keyword_token_code("__generic"));
    EXPECT_EQ(205, fe_keyword_token_code("asm"));
    EXPECT_EQ(206, fe_keyword_token_code("catch"));
    EXPECT_EQ(234, fe_keyword_token_code("bool"));
    EXPECT_EQ(235, fe_keyword_token_code("false"));
    EXPECT_EQ(236, fe_keyword_token_code("true"));
    // The lookup answers 0 for a word that is no keyword, whereas a name in the token stream
    // carries code 1.
    EXPECT_EQ(0, fe_keyword_token_code("identifier"));
    {
        entity_run r;
        r.run({fe_ev_token}, "int restrict_ok; int *restrict p; int *__restrict__ q; wchar_t w; union u { int i; } v;\n",
              "t.c", "c99");
        std::vector<std::pair<std::string, int>> got;
        for (const fe_token &t : r.sink.tokens)
            got.push_back({std::string(t.text), t.code});
        // The code is looked up instead of written out, because the point is that restrict and
        // __restrict__ arrive with the same one.
        int rc = fe_keyword_token_code("restrict");
        // In C wchar_t is an ordinary name, so it has code 1. The last entry is the end of the
        // input, with empty text and code 8.
        std::vector<std::pair<std::string, int>> expected = {
            {"int", 87},  {"restrict_ok", 1}, {";", 69},   {"int", 87},     {"*", 29}, {"restrict", rc},
            {"p", 1},     {";", 69},          {"int", 87}, {"*", 29},        {"__restrict__", rc}, {"q", 1},
            {";", 69},    {"wchar_t", 1},     {"w", 1},    {";", 69},       {"union", 98}, {"u", 1},
            {"{", 0},     {"int", 87},        {"i", 1},    {";", 69},       {"}", 0}, {"v", 1},
            {";", 69},    {"", 8},
        };
        EXPECT_EQ(expected, got);
    }
    {
        // in C++ "restrict" is a name, "bool" and "wchar_t" are keywords
        entity_run r;
        r.run({fe_ev_token}, "int restrict; bool b; wchar_t w;\n", "t.cpp");
        std::vector<int> codes;
        for (const fe_token &t : r.sink.tokens)
            codes.push_back(t.code);
        std::vector<int> expected = {87, 1, 69, 234, 1, 69, fe_keyword_token_code("wchar_t"), 1, 69, 8};
        EXPECT_EQ(expected, codes);
    }
}

// A long chain of operators and a deep nest of blocks cost no call stack.
TEST(EntityEvents, DeepTreesAreWalkedWithoutRecursion)
{
    std::string chain = "int x;\nint f(void) { return x";
    // Adding "+ x" 30000 times builds a tree as deep as the chain is long, which a recursive walk
    // would pay for with one or more stack frames per level.
    for (int i = 0; i < 30000; ++i)
        chain += " + x";
    chain += "; }\nvoid g(void) {";
    // The blocks are opened here and closed in the next loop, so they nest 200 deep instead of
    // standing side by side.
    for (int i = 0; i < 200; ++i)
        chain += " { int v" + std::to_string(i) + " = 0; (void)v" + std::to_string(i) + ";";
    for (int i = 0; i < 200; ++i)
        chain += " }";
    chain += " }\n";
    entity_run r;
    std::vector<std::string> got = r.run({fe_ev_reference, fe_ev_entity_scope_end}, chain);
    size_t refs = 0, ends = 0;
    for (const std::string &l : got) {
        refs += l.starts_with("reference");
        ends += l.starts_with("scope-end");
    }
    // The chain has one x more than it has plus signs, and the 200 blocks each read their own
    // variable once.
    EXPECT_EQ(30001u + 200u, refs);
    // The 200 block variables end with their blocks, and the global x adds the last one. Functions
    // produce no scope end here.
    EXPECT_EQ(201u, ends);
}

// A function's labels end with its body wherever they stand: in nested
// statements, in a statement expression, declared local (a captured
// region's are the region's own); a function without one has only its
// parameters' and locals' ends there.
TEST(EntityEvents, LabelsEndWithTheFunctionWhereverTheyStand)
{
    struct row {
        const char *what;
        const char *source;
        std::vector<std::string> expected;
    };
    // Positions are those of the function's closing brace, even for a label inside a macro or one
    // declared local to an inner block. Parameters come before labels and labels before the
    // function's own variables. The captured region's label is missing from its row on purpose,
    // and the last row checks that the labels of one function do not leak into the next.
    const row rows[] = {
        {"none", "void f(int a)\n{\n  int b = a;\n  { int c = b; (void)c; }\n}\n",
         {"scope-end 4:25 c", "scope-end 5:1 a", "scope-end 5:1 b"}},
        {"top level", "void f(int a)\n{\n  top: a++;\n  if (a) goto top;\n}\n", {"scope-end 5:1 a", "scope-end 5:1 top"}},
        {"nested", "void f(int n)\n{\n  while (n) {\n    switch (n) {\n    case 1: deep: n--; break;\n    }\n  }\n"
                   "  if (n) goto deep;\n}\n",
         {"scope-end 9:1 n", "scope-end 9:1 deep"}},
        {"statement expression", "int f(void)\n{\n  int x = ({ in: 1; });\n  return x;\n}\n", {"scope-end 5:1 in", "scope-end 5:1 x"}},
        {"statement expression from a macro",
         "#define SE ({ in: (int[]){1}[0]; })\nint f(void)\n{\n  int x = (SE);\n  return x;\n}\n",
         {"scope-end 6:1 in", "scope-end 6:1 x"}},
        {"local label", "void f(void)\n{\n  { __label__ l; l: ; goto l; }\n}\n", {"scope-end 4:1 l"}},
        {"captured region", "void f(int a)\n{\n#pragma clang __debug captured\n  { in: ; }\n}\n", {"scope-end 5:1 a"}},
        {"second function has none", "void f(void)\n{\n  l: ;\n}\nvoid g(int p)\n{\n  int q = p;\n  (void)q;\n}\n",
         {"scope-end 4:1 l", "scope-end 9:1 p", "scope-end 9:1 q"}},
    };
    for (const row &w : rows) {
        // A fresh object per row starts with empty lines, and its destructor ends the front end
        // before the next row compiles.
        entity_run r;
        EXPECT_EQ(w.expected, r.run({fe_ev_entity_scope_end}, w.source)) << w.what;
    }
}

} // namespace
