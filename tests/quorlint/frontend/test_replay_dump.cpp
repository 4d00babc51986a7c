// The replay's events in order: a dump of the events (one line each, with
// kind and position) for small sources, checked against a table; the
// preprocessor's event details; the order check; deep trees.
#include "frontend.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Writes every event of the wanted kinds as one line.
class dump_sink : public fe_event_sink {
public:
    // Public and not const, so a test can rebuild the set after construction. A kind in it is
    // turned down by wants, so the default dump shows the parser's and preprocessor's structure
    // without single tokens, raw literals or expression hooks.
    std::set<fe_event_kind> skip = {fe_ev_token, fe_ev_definition_file_done, fe_ev_unit_end, fe_ev_expr_hook, fe_ev_directive,
                                    fe_ev_lexeme};
    // the entity events have a dump of their own
    dump_sink()
    {
        // The loop walks the enum by value, so it depends on the order of fe_event_kind: a kind
        // placed between these two ends drops out of the default dump as well.
        for (int k = fe_ev_specifiers; k <= fe_ev_initializing_conversion; ++k)
            skip.insert(fe_event_kind(k));
        // Named by itself, so it is left out wherever it stands in the enum.
        skip.insert(fe_ev_type_name);
    }
    // Lines pile up over the sink's life; nothing here clears them, so a second run on the same
    // object would return the first run's lines too.
    std::vector<std::string> lines;
    // Events that come before the primary file's push, such as those of a preincluded header, are
    // dropped while this is false. It is never set back.
    bool started = false;   // the primary file was entered
    // The only place where skip is consulted. event() does not test it again, so a kind can reach
    // event() only if the caller honours this answer.
    bool wants(fe_event_kind k) const override { return !skip.count(k); }
    void event(const fe_event &e) override
    {
        // The flag hangs on the push event, which is why the tests that rebuild skip leave
        // fe_ev_source_push wanted. With that kind skipped, started would stay false and the dump
        // would be empty.
        if (e.kind == fe_ev_source_push && e.file && e.file->primary)
            started = true;
        // Pushes and pops are received for the flag alone; they are kept out of the lines, so the
        // expected tables never mention them.
        if (started && e.kind != fe_ev_source_push && e.kind != fe_ev_source_pop)
            lines.push_back(fe_event_text(e));
    }
};

// One compilation in a directory of its own. Use a fresh object for a run, since the sink keeps
// its lines and its flag. The caller adds further headers through dir and changes sink.skip before
// run(), and calls fe_terminate() once it has finished with declarations, types or the fault
// count, because run() leaves the front end's state in place for those queries.
struct dump_run {
    temp_dir dir;
    fe_settings settings;
    dump_sink sink;
    std::vector<std::string> run(const std::string &source, const std::string &name = "t.c")
    {
        // The preincluded header is empty, so it adds no declarations or macros to what the table
        // expects.
        dir.write("def.h", "");
        dir.write(name, source);
        settings.preincludes = {dir.file("def.h")};
        settings.include_dirs = {{dir.path(), false}};
        settings.primary_source = dir.file(name);
        // The file name picks the language: "t.cpp" compiles as C++, the default "t.c" as C.
        settings.cplusplus = name.ends_with(".cpp");
        fe_hooks hooks;
        // The sink must be in place before the compilation starts, as events are delivered while
        // it runs. It is taken out straight after, so the front end does not go on pointing at a
        // member of an object that is about to be destroyed.
        fe_set_event_sink(&sink);
        fe_compile_translation_unit(settings, hooks);
        fe_set_event_sink(nullptr);
        // Returned as a copy, so the lines stay valid after fe_terminate() and after the dump_run
        // is gone.
        return sink.lines;
    }
};

// Ends each line with a line feed, the last one included, which is the form of
// dump_case::expected. Comparing one string also lets a failure show the differing lines in their
// context.
std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// The source is compiled as "t.c", so the positions in expected start with that name. The expected
// text must end each event with a line feed, as joined() does.
struct dump_case {
    const char *name;
    const char *source;
    const char *expected;
};

// Each row: a small source and the events it gives, in order.
const dump_case dump_cases[] = {
    {"operators and parentheses",
     "int a, b, c;\n"
     "int f(void) { return a + b * (c - 1); }\n",
     "declarator t.c:1:5 a\n"
     "declaration t.c:1:5 a\n"
     "declarator t.c:1:8 b\n"
     "declaration t.c:1:8 b\n"
     "declarator t.c:1:11 c\n"
     "declaration t.c:1:11 c\n"
     "declarator t.c:2:5 f\n"
     "scope-enter t.c:2:6 function\n"
     "function-begin t.c:2:13 f\n"
     "statement-begin t.c:2:13 compound\n"
     "statement-begin t.c:2:15 return\n"
     "operator t.c:2:24 +\n"
     "operator t.c:2:28 *\n"
     "paren-begin t.c:2:30 ()\n"
     "operator t.c:2:33 -\n"
     "paren-end t.c:2:36 ()\n"
     "full-expression t.c:2:36 +\n"
     "statement-end t.c:2:36 return\n"
     "statement-end t.c:2:39 compound\n"
     "function-end t.c:2:39 f\n"
     "scope-leave t.c:2:39 function\n"
     "declaration t.c:2:39 f\n"},
    {"conditions of every kind",
     "void g(int x)\n"
     "{\n"
     "    if (x) x--;\n"
     "    while (x > 0) --x;\n"
     "    do x++; while (x < 3);\n"
     "    for (x = 0; x < 2; x++) ;\n"
     "    switch (x) { case 1: break; default: break; }\n"
     "    x = x ? 1 : 2;\n"
     "}\n",
     "declarator t.c:1:6 g\n"
     "scope-enter t.c:1:7 function\n"
     "declarator t.c:1:12 x\n"
     "function-begin t.c:2:1 g\n"
     "statement-begin t.c:2:1 compound\n"
     "statement-begin t.c:3:5 if\n"
     "condition-begin t.c:3:8 if\n"
     "full-expression t.c:3:9\n"
     "condition-end t.c:3:10 if\n"
     "dependent-begin t.c:3:12\n"
     "statement-begin t.c:3:12 expression\n"
     "operator t.c:3:13 --\n"
     "full-expression t.c:3:13 --\n"
     "statement-end t.c:3:13 expression\n"
     "dependent-end t.c:3:13\n"
     "statement-end t.c:3:13 if\n"
     "statement-begin t.c:4:5 while\n"
     "condition-begin t.c:4:11 while\n"
     "operator t.c:4:14 >\n"
     "full-expression t.c:4:16 >\n"
     "condition-end t.c:4:17 while\n"
     "dependent-begin t.c:4:19\n"
     "statement-begin t.c:4:19 expression\n"
     "operator t.c:4:19 --\n"
     "full-expression t.c:4:21 --\n"
     "statement-end t.c:4:21 expression\n"
     "dependent-end t.c:4:21\n"
     "statement-end t.c:4:21 while\n"
     "statement-begin t.c:5:5 do\n"
     "dependent-begin t.c:5:8\n"
     "statement-begin t.c:5:8 expression\n"
     "operator t.c:5:9 ++\n"
     "full-expression t.c:5:9 ++\n"
     "statement-end t.c:5:9 expression\n"
     "dependent-end t.c:5:9\n"
     "condition-begin t.c:5:19 do\n"
     "operator t.c:5:22 <\n"
     "full-expression t.c:5:24 <\n"
     "condition-end t.c:5:25 do\n"
     "statement-end t.c:5:25 do\n"
     "statement-begin t.c:6:5 for\n"
     "statement-begin t.c:6:10 expression\n"
     "operator t.c:6:12 =\n"
     "full-expression t.c:6:14 =\n"
     "statement-end t.c:6:14 expression\n"
     "condition-begin t.c:6:17 for\n"
     "operator t.c:6:19 <\n"
     "full-expression t.c:6:21 <\n"
     "condition-end t.c:6:21 for\n"
     "operator t.c:6:25 ++\n"
     "full-expression t.c:6:25 ++\n"
     "dependent-begin t.c:6:29\n"
     "statement-begin t.c:6:29 null\n"
     "statement-end t.c:6:29 null\n"
     "dependent-end t.c:6:29\n"
     "statement-end t.c:6:29 for\n"
     "statement-begin t.c:7:5 switch\n"
     "condition-begin t.c:7:12 switch\n"
     "full-expression t.c:7:13\n"
     "condition-end t.c:7:14 switch\n"
     "dependent-begin t.c:7:16\n"
     "statement-begin t.c:7:16 compound\n"
     "scope-enter t.c:7:16 block\n"
     "statement-begin t.c:7:18 case\n"
     "full-expression t.c:7:23\n"
     "statement-begin t.c:7:26 break\n"
     "statement-end t.c:7:26 break\n"
     "statement-end t.c:7:26 case\n"
     "statement-begin t.c:7:33 default\n"
     "statement-begin t.c:7:42 break\n"
     "statement-end t.c:7:42 break\n"
     "statement-end t.c:7:42 default\n"
     "scope-leave t.c:7:49 block\n"
     "statement-end t.c:7:49 compound\n"
     "dependent-end t.c:7:49\n"
     "statement-end t.c:7:49 switch\n"
     "statement-begin t.c:8:5 expression\n"
     "operator t.c:8:7 =\n"
     "condition-begin t.c:8:9 ?:\n"
     "full-expression t.c:8:9\n"
     "condition-end t.c:8:9 ?:\n"
     "operator t.c:8:11 ?\n"
     "full-expression t.c:8:17 =\n"
     "statement-end t.c:8:17 expression\n"
     "statement-end t.c:9:1 compound\n"
     "function-end t.c:9:1 g\n"
     "scope-leave t.c:9:1 function\n"
     "declaration t.c:9:1 g\n"},
    {"declarators, initializers, sizeof, calls and block scopes",
     "struct S { int m; };\n"
     "int h(int);\n"
     "int k(void)\n"
     "{\n"
     "    int v = sizeof(struct S), w[2] = { 1, 2 };\n"
     "    { v = h(w[1]); }\n"
     "    return v;\n"
     "}\n",
     "scope-enter t.c:1:10 class\n"
     "declarator t.c:1:16 m\n"
     "scope-leave t.c:1:19 class\n"
     "declaration t.c:1:19 S\n"
     "declarator t.c:2:5 h\n"
     "declarator t.c:2:10\n"
     "declaration t.c:2:10 h\n"
     "declarator t.c:3:5 k\n"
     "scope-enter t.c:3:6 function\n"
     "function-begin t.c:4:1 k\n"
     "statement-begin t.c:4:1 compound\n"
     "statement-begin t.c:5:5 declaration\n"
     "declarator t.c:5:9 v\n"
     "initializer-begin t.c:5:13 v\n"
     "sizeof-begin t.c:5:13 sizeof\n"
     "sizeof-end t.c:5:28 sizeof\n"
     "full-expression t.c:5:28 sizeof\n"
     "initializer-end t.c:5:28 v\n"
     "declarator t.c:5:31 w\n"
     "initializer-begin t.c:5:38 w\n"
     "full-expression t.c:5:45 {}\n"
     "initializer-end t.c:5:45 w\n"
     "statement-end t.c:5:46 declaration\n"
     "statement-begin t.c:6:5 compound\n"
     "scope-enter t.c:6:5 block\n"
     "statement-begin t.c:6:7 expression\n"
     "operator t.c:6:9 =\n"
     "operator t.c:6:12 (\n"
     "operator t.c:6:14 [\n"
     "full-expression t.c:6:17 =\n"
     "statement-end t.c:6:17 expression\n"
     "scope-leave t.c:6:20 block\n"
     "statement-end t.c:6:20 compound\n"
     "statement-begin t.c:7:5 return\n"
     "full-expression t.c:7:12\n"
     "statement-end t.c:7:12 return\n"
     "statement-end t.c:8:1 compound\n"
     "function-end t.c:8:1 k\n"
     "scope-leave t.c:8:1 function\n"
     "declaration t.c:8:1 k\n"},
    {"preprocessor events",
     "/* lead */\n"
     "#include \"inc.h\"\n"
     "#define TWICE(a, b) ((a) + (b))\n"
     "#if defined(TWICE) && 1\n"
     "int y = TWICE(1, 2);\n"
     "#else\n"
     "int y;\n"
     "#endif\n"
     "#ifndef NOTHING\n"
     "#endif // done\n",
     "comment t.c:1:1 /* lead */\n"
     "include t.c:2:1 \"inc.h\" inc.h\n"
     "define t.c:3:9 TWICE(a,b) ( ( a ) + ( b ) )\n"
     "defined t.c:4:13 TWICE =1\n"
     "conditional t.c:4:2 #if defined(TWICE) && 1 =1\n"
     "declarator t.c:5:5 y\n"
     "expand t.c:5:9 TWICE(1,2)\n"
     "initializer-begin t.c:5:9 y\n"
     "paren-begin t.c:5:9 ()\n"
     "paren-begin t.c:5:9 ()\n"
     "paren-end t.c:5:9 ()\n"
     "operator t.c:5:9 +\n"
     "paren-begin t.c:5:9 ()\n"
     "paren-end t.c:5:9 ()\n"
     "paren-end t.c:5:9 ()\n"
     "full-expression t.c:5:9 ()\n"
     "initializer-end t.c:5:9 y\n"
     "declaration t.c:5:9 y\n"
     "conditional t.c:6:2 #else\n"
     "conditional t.c:8:2 #endif\n"
     "skipped t.c:6:1 to t.c:8:7\n"
     "conditional t.c:9:2 #ifndef NOTHING =1\n"
     "comment t.c:10:8 // done\n"
     "conditional t.c:10:2 #endif\n"},
};

TEST(ReplayDump, EventsComeInSourceOrder)
{
    for (const dump_case &c : dump_cases) {
        dump_run r;
        // Needed by the row that includes "inc.h"; the file has to exist before run() compiles. It
        // is empty, so the include itself is the only event it causes.
        r.dir.write("inc.h", "");
        std::vector<std::string> got = r.run(c.source);
        EXPECT_EQ(c.expected, joined(got)) << c.name;
        // The count is read before fe_terminate(). It checks the replay's own view of its order,
        // beside the comparison with the table.
        EXPECT_EQ(0u, fe_replay_order_faults()) << c.name;
        // Ends this case's compilation before the next turn of the loop starts another one in the
        // same process.
        fe_terminate();
    }
}

TEST(ReplayDump, RawPassDirectivesAndLiteralsComeInSourceOrder)
{
    dump_run r;
    // Starts from an empty set and then skips all but four kinds, which drops the constructor's
    // choices. Directives, literals and tokens are what the test reads; the source push is kept to
    // set the sink's started flag.
    r.sink.skip = {};
    for (int k = 0; k < fe_ev_count; ++k)
        if (k != fe_ev_directive && k != fe_ev_lexeme && k != fe_ev_token && k != fe_ev_source_push)
            r.sink.skip.insert(fe_event_kind(k));
    // the directives of a skipped group come too, its literals do not;
    // trigraphs count everywhere; a literal the parser receives comes just
    // after its token
    std::vector<std::string> got = r.run("#define A 010\nint x = A;\n#if 0\n#bogus '?" "?='\nint y = 2;\n#endif\n"
                                         "const char *s = \"a\";\n");
    std::vector<std::string> expected = {
        "directive t.c:1:1", "lexeme t.c:1:11", "token t.c:2:1 int", "token t.c:2:5 x", "token t.c:2:7 =",
        "token t.c:2:9 010", "token t.c:2:10 ;", "directive t.c:3:1", "directive t.c:4:1", "lexeme t.c:4:9",
        "directive t.c:6:1", "token t.c:7:1 const", "token t.c:7:7 char", "token t.c:7:12 *", "token t.c:7:13 s",
        "token t.c:7:15 =", "token t.c:7:17 \"a\"", "lexeme t.c:7:17", "token t.c:7:20 ;", "token t.c:7:21",
    };
    EXPECT_EQ(expected, got);
    fe_terminate();
}

// Each literal's raw event has the position of the literal's token: on
// lines far apart and close together, after line feeds, carriage returns
// and their pairs, past a column of 65535 (kept at 65535), after a line
// splice, and after the trigraphs, which the raw pass meets first.
TEST(ReplayDump, RawPassLiteralsHaveTheirTokensPositions)
{
    // literals is the number of literals in source, without the trigraph. It keeps a run that
    // delivers too few events from passing unnoticed.
    struct row {
        const char *name;
        std::string source;
        size_t literals;
    };
    // Forty empty lines put the next literal far from the one before it, while the other rows and
    // lines keep them close.
    const std::string far(40, '\n');
    // The trigraph is split over two string literals so that the compiler building this test
    // cannot replace it. In the returns row the carriage return before far and far's first line
    // feed form one pair, so they end one line, not two. In the long line the 3 stands at column
    // 70030, beyond the 65535 that a position can hold.
    const std::vector<row> rows = {
        {"line feeds", "/* ?" "?= */ int a = 1;\nint b = 2;" + far + "int c = 3, d = 4;\n\nint e = 5;\n", 5},
        {"returns", "int a = 1;\r\nint b = 2;\rint c = 3;\r\n\r\nint d = 4;\r" + far + "int e = 5;\r\n", 5},
        {"long line", "int a = 1; int b = 2;" + std::string(70000, ' ') + "int c = 3;\nint d = 4;\n", 4},
        {"splice", "int a = \\\n 1; int b = 2;\nint c = '\\\nx';\n", 3},
    };
    for (const row &w : rows) {
        SCOPED_TRACE(w.name);
        dump_run r;
        // Only tokens and literals are compared here, plus the source push that starts the
        // recording.
        r.sink.skip = {};
        for (int k = 0; k < fe_ev_count; ++k)
            if (k != fe_ev_lexeme && k != fe_ev_token && k != fe_ev_source_push)
                r.sink.skip.insert(fe_event_kind(k));
        const std::vector<std::string> got = r.run(w.source);
        size_t literals = 0;
        // Relies on a literal's event coming after its own token and before the next one, so the
        // last token seen is the one to compare with.
        std::string token_at;   // the position part of the last token's line
        for (const std::string &l : got) {
            // "token " is six characters long, so the position runs from index 6 to the next
            // space: "token t.c:1:9 1" gives "t.c:1:9". The end of the source has no spelling and
            // so no second space; then the rest of the line is taken.
            if (l.rfind("token ", 0) == 0) {
                const size_t space = l.find(' ', 6);
                token_at = l.substr(6, space == std::string::npos ? std::string::npos : space - 6);
            } else if (l.rfind("lexeme ", 0) == 0 && l != "lexeme t.c:1:4") {   // the trigraph
                // Counted apart from the comparison, since the loop would also succeed if no
                // literal came at all.
                ++literals;
                // "lexeme " is seven characters long and its line holds nothing after the
                // position, so the remainder can be compared whole.
                EXPECT_EQ(l.substr(7), token_at) << l;
            }
        }
        EXPECT_EQ(literals, w.literals) << joined(got);
        if (std::string(w.name) == "line feeds") {
            EXPECT_NE(std::find(got.begin(), got.end(), "lexeme t.c:1:4"), got.end()) << joined(got);
        }
        fe_terminate();
    }
}

// A literal's event gives its spelling and kind, and a directive's its
// name, wherever they lie: in the primary file before and after a header
// whose literals the pass meets later than the primary file's, on
// directive lines, and for a trigraph.
TEST(ReplayDump, RawPassEventsSpellTheirLiteralsAndDirectives)
{
    // Replaces both wants() and event(), so the skip set and the started flag of dump_sink play no
    // part; it records from the first file on, and the empty preincluded header adds nothing.
    struct spelling_sink : dump_sink {
        std::vector<std::string> seen;
        bool wants(fe_event_kind k) const override { return k == fe_ev_lexeme || k == fe_ev_directive; }
        void event(const fe_event &e) override
        {
            // Spellings are read through e.pp while the event is being delivered and are stored as
            // strings, so the checks after the compilation need no event data.
            std::string at = fe_event_text(e);
            if (e.kind == fe_ev_directive)
                seen.push_back(at + " #" + fe_pp_directive_name(e.pp));
            else
                seen.push_back(at + " " + std::to_string(int(e.detail)) + " " + fe_pp_lexeme_text(e.pp) + " " +
                               std::to_string(fe_pp_lexeme_length(e.pp)));
        }
    };
    temp_dir dir;
    dir.write("def.h", "");
    // Holds a number, a character literal on a directive line and a string, so the header covers
    // the three kinds of literal as well.
    dir.write("h.h", "int h1 = 0x1F;\n#define HB 'b'\nconst char *h2 = \"hh\";\n");
    dir.write("t.c", "int a = 010;\n#if 7 > 2\n#include \"h.h\"\n#endif\nconst char *b = \"x?" "?!y\"; int c = 12u;\n");
    fe_settings settings;
    settings.preincludes = {dir.file("def.h")};
    settings.include_dirs = {{dir.path(), false}};
    settings.primary_source = dir.file("t.c");
    spelling_sink sink;
    fe_hooks hooks;
    fe_set_event_sink(&sink);
    fe_compile_translation_unit(settings, hooks);
    fe_set_event_sink(nullptr);
    // A literal's line is position, kind number, spelling and length. In these rows kind 0 is a
    // number, 1 a character, 2 a string and 3 a trigraph. The header's events stand between the
    // #include and the #endif of the primary file. The string at 5:17 keeps its trigraph as
    // written, which makes it 7 characters long, and the trigraph inside it follows with an event
    // of its own at 5:19.
    const std::vector<std::string> expected = {
        "lexeme t.c:1:9 0 010 3",
        "directive t.c:2:1 #if",
        "lexeme t.c:2:5 0 7 1",
        "lexeme t.c:2:9 0 2 1",
        "directive t.c:3:1 #include",
        "lexeme h.h:1:10 0 0x1F 4",
        "directive h.h:2:1 #define",
        "lexeme h.h:2:12 1 'b' 3",
        "lexeme h.h:3:18 2 \"hh\" 4",
        "directive t.c:4:1 #endif",
        "lexeme t.c:5:17 2 \"x?" "?!y\" 7",
        "lexeme t.c:5:19 3 ?" "?! 3",
        "lexeme t.c:5:34 0 12u 3",
    };
    EXPECT_EQ(expected, sink.seen) << joined(sink.seen);
    fe_terminate();
}

TEST(ReplayDump, AnnotationTokensAreNoTokensOfTheSource)
{
    dump_run r;
    r.sink.skip = {};
    for (int k = 0; k < fe_ev_count; ++k)
        if (k != fe_ev_token && k != fe_ev_pragma && k != fe_ev_source_push)
            r.sink.skip.insert(fe_event_kind(k));
    std::vector<std::string> got = r.run("#pragma pack(push, 1)\nstruct s { char c; int i; } v;\n#pragma pack(pop)\n");
    std::vector<std::string> expected = {
        "pragma t.c:1:9 pack", "token t.c:2:1 struct", "token t.c:2:8 s", "token t.c:2:10 {",
        "token t.c:2:12 char", "token t.c:2:17 c",      "token t.c:2:18 ;", "token t.c:2:20 int",
        "token t.c:2:24 i",    "token t.c:2:25 ;",      "token t.c:2:27 }", "token t.c:2:29 v",
        "token t.c:2:30 ;",    "pragma t.c:3:9 pack", "token t.c:3:18",
    };
    EXPECT_EQ(expected, got);
    fe_terminate();
}

// Keeps the order of the list, so the comparisons below check the order of declarations as well as
// the names.
std::vector<std::string> names_of(const std::vector<fe_decl> &decls)
{
    std::vector<std::string> out;
    for (fe_decl d : decls)
        out.push_back(fe_decl_name(d));
    return out;
}

TEST(FrontEndDeclarations, EveryContextReachesTheChecks)
{
    dump_run r;
    r.sink.skip = {};
    for (int k = 0; k < fe_ev_count; ++k)
        if (k != fe_ev_declaration && k != fe_ev_function_begin && k != fe_ev_source_push)
            r.sink.skip.insert(fe_event_kind(k));
    // The name "t.cpp" turns on C++, which the linkage specification, namespaces and template
    // need.
    std::vector<std::string> events =
        r.run("extern \"C\" { int lv; int lf(void) { return 0; } }\n"
              "namespace { int hidden(void) { return 1; } }\n"
              "namespace named { int nv; int nf(void) { return 2; } namespace deeper { int df(void) { return 3; } } }\n"
              "template <typename T> T tf(T x) { return x; }\n",
              "t.cpp");
    // A variable is reported at its name; a function first at its opening brace and then, as a
    // declaration, at its closing one: lf begins at 1:35 and is declared at 1:47. The template
    // gives both events although nothing instantiates it. The namespaces and the linkage
    // specification have no line of their own.
    std::vector<std::string> expected = {
        "declaration t.cpp:1:18 lv",       "function-begin t.cpp:1:35 lf", "declaration t.cpp:1:47 lf",
        "function-begin t.cpp:2:30 hidden", "declaration t.cpp:2:42 hidden", "declaration t.cpp:3:23 nv",
        "function-begin t.cpp:3:40 nf",    "declaration t.cpp:3:52 nf",    "function-begin t.cpp:3:86 df",
        "declaration t.cpp:3:98 df",       "function-begin t.cpp:4:33 tf", "declaration t.cpp:4:45 tf",
    };
    EXPECT_EQ(expected, events);
    // the file scope's lists: through linkage specifications and the
    // unnamed namespace, not into named namespaces
    std::vector<std::string> routines = {"lf", "hidden", "tf"};
    // These queries read the state left by the compilation, so they have to come before
    // fe_terminate(). The functions nf and df are missing from the list because they belong to
    // named namespaces.
    EXPECT_EQ(routines, names_of(fe_file_scope_entities(fe_dk_routine)));
    EXPECT_EQ(std::vector<std::string>{"lv"}, names_of(fe_file_scope_entities(fe_dk_variable)));
    std::vector<fe_decl> top = fe_scope_declarations(fe_outermost_scope());
    // The five are lv, lf, the unnamed namespace, named and tf: the linkage specification is
    // opened up, while a namespace counts as one entry. An assertion, since the lines below index
    // the list up to 3.
    ASSERT_EQ(5u, top.size());
    EXPECT_EQ("lv", fe_decl_name(top[0]));
    EXPECT_EQ("lf", fe_decl_name(top[1]));
    EXPECT_EQ(fe_dk_namespace, fe_decl_kind_of(top[3]));
    std::vector<std::string> inner = {"nv", "nf", "deeper"};
    // One level only: deeper appears as an entry, and its function df does not.
    EXPECT_EQ(inner, names_of(fe_scope_declarations(fe_decl_scope(top[3]))));
    // A variable opens no scope, so there is nothing to list below it.
    EXPECT_EQ(nullptr, fe_decl_scope(top[0]));
    fe_terminate();
}

TEST(FrontEndTypes, AnInvalidRecordHasNoSize)
{
    dump_run r;
    // The unknown type makes the first record invalid, yet the variable declared with it stays in
    // the list. The second record shows that the error does not spoil the types after it.
    r.run("struct bad { int a; unknown_type b; };\nstruct bad v;\nstruct good { int a; } w;\n");
    std::vector<fe_decl> vars = fe_file_scope_entities(fe_dk_variable);
    ASSERT_EQ(2u, vars.size());
    EXPECT_EQ(0, fe_type_size(fe_decl_type(vars[0])));
    EXPECT_EQ(4, fe_type_size(fe_decl_type(vars[1])));
    fe_terminate();
}

// Collects the expression views of the operators of a source.
class operator_sink : public fe_event_sink {
public:
    // The views are kept beyond the event and read after the compilation has returned, so
    // fe_terminate() must wait until the test is done with them.
    std::vector<fe_expr> operators;
    bool wants(fe_event_kind k) const override { return k == fe_ev_operator; }
    void event(const fe_event &e) override { operators.push_back(e.expr); }
};

TEST(FrontEndExpressions, ViewsOfOperatorsCastsConstantsLiteralsAndMacros)
{
    temp_dir dir;
    dir.write("def.h", "");
    dir.write("t.c", "#define ONE 1u\n"
                     "unsigned char c;\n"
                     "long f(void) { return (long)(c + ONE) << 2L; }\n");
    fe_settings settings;
    settings.preincludes = {dir.file("def.h")};
    settings.primary_source = dir.file("t.c");
    operator_sink sink;
    fe_hooks hooks;
    fe_set_event_sink(&sink);
    fe_compile_translation_unit(settings, hooks);
    fe_set_event_sink(nullptr);
    // Stops the test here if the number differs, because the next line takes three elements by
    // index.
    ASSERT_EQ(3u, sink.operators.size());
    // The operators come in the order of their places in the line, not from the root of the tree:
    // the cast at column 23, the plus at 32, then the shift at 39, although the shift is the
    // outermost operation.
    fe_expr cast = sink.operators[0], plus = sink.operators[1], shift = sink.operators[2];
    bool written = false;
    EXPECT_EQ(fe_op_cast, fe_expr_operator(cast));
    EXPECT_EQ(fe_cast_integral, fe_expr_cast(cast, &written));
    // The flag tells a cast spelled in the source from a conversion the language adds.
    EXPECT_TRUE(written);
    EXPECT_EQ(fe_op_add, fe_expr_operator(plus));
    EXPECT_EQ("+", fe_expr_operator_spelling(plus));
    std::vector<fe_expr> ops = fe_expr_operands(plus);
    ASSERT_EQ(2u, ops.size());
    // the operand as written (unsigned char) and after its conversion (unsigned int)
    EXPECT_EQ(2, fe_integer_kind(fe_expr_type_before_promotion(ops[0])));
    // The other operand is 1u, so the usual arithmetic conversions take c from unsigned char to
    // unsigned int; the view before promotion still shows the type it was declared with.
    EXPECT_EQ(6, fe_integer_kind(fe_expr_type(ops[0])));
    // Strips any conversion the front end added around the operand, so the literal itself is asked
    // for its suffix and macro.
    fe_expr one = fe_expr_skip_implicit(ops[1]);
    std::string suffix;
    EXPECT_EQ(fe_lit_integer, fe_expr_literal(one, &suffix));
    EXPECT_EQ("u", suffix);
    EXPECT_EQ("ONE", fe_expr_macro(one));
    int64_t value = 0;
    bool is_unsigned = false;
    EXPECT_TRUE(fe_expr_constant(one, &value, &is_unsigned));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(is_unsigned);
    // The variable c is read at run time, so the sum has no constant value even though its right
    // operand has one.
    EXPECT_FALSE(fe_expr_constant(plus, &value, &is_unsigned));
    EXPECT_EQ(fe_op_shift_left, fe_expr_operator(shift));
    // Two different places: the shift is asked for its operator sign, at column 39, and the cast
    // for the start of its expression, the parenthesis at column 23.
    EXPECT_EQ(39, fe_expr_operator_position(shift).column);
    EXPECT_EQ(23, fe_expr_position(cast).column);
    // An operand deep inside comes from ONE, but the shift itself is written out, so no macro is
    // named for it.
    EXPECT_EQ("", fe_expr_macro(shift));
    fe_terminate();
}

// A token keeps its whole text at any length: a token record holds
// lengths up to 2^14 - 1, a longer token's text is kept beside it. Both
// sides of the limit, with the token after it in place.
TEST(ReplayDump, TokensKeepTheirTextAtEveryLength)
{
    // This is 16383. The lengths tried are 2, then 16382 to 16385 across the limit, and 3145728,
    // far above it.
    constexpr size_t longest = (size_t(1) << 14) - 1;
    for (size_t length : {size_t(2), longest - 1, longest, longest + 1, longest + 2, size_t(3) << 20}) {
        // The length counts the two quotes, so length 2 is the empty string literal.
        const std::string literal = "\"" + std::string(length - 2, 'x') + "\"";
        dump_run r;
        r.sink.skip = {};
        for (int k = 0; k < fe_ev_count; ++k)
            if (k != fe_ev_token && k != fe_ev_source_push)
                r.sink.skip.insert(fe_event_kind(k));
        std::vector<std::string> got = r.run("const char *s =\n" + literal + "\n;\nint a;\n");
        // const char * s = "..." ; int a ; and the end of the source
        ASSERT_EQ(11u, got.size()) << length;
        // Compared inside EXPECT_TRUE so that a failure prints the two lengths and not texts of up
        // to three megabytes.
        EXPECT_TRUE(got[5] == "token t.c:2:1 " + literal) << length << ": " << got[5].size();
        EXPECT_EQ("token t.c:3:1 ;", got[6]) << length;
        EXPECT_EQ("token t.c:4:5 a", got[8]) << length;
        fe_terminate();
    }
}

// A chain of conditional operators, one link a line, long enough that the
// ends along it are kept and their table grows several times: every event
// an operand's end places (the parse results of the false operands, the
// operators' ends, the full expression and the initializer's end) lands at
// the chain's last token, every other one on its link's own line.
TEST(ReplayDump, EndsAlongALongConditionalChainAreTheChainsEnd)
{
    for (int links : {20, 300, 3000}) {
        std::string source = "int c =\n";
        for (int i = 0; i < links; ++i)
            source += "1 ? 1 :\n";
        source += "1;\n";
        dump_run r;
        // Only this kind is added to the default dump; the parse results of the operands are
        // counted through it.
        r.sink.skip.erase(fe_ev_expr_hook);
        std::vector<std::string> got = r.run(source);
        const std::string last = "t.c:" + std::to_string(links + 2) + ":1";
        size_t at_last = 0, hooks_at_last = 0;
        std::vector<int> per_line(size_t(links) + 3, 0);
        for (const std::string &line : got) {
            // A search for the position as a prefix is enough, as the last line holds nothing but
            // "1;" and so has no column of two digits. These events are counted apart and do not
            // enter per_line.
            if (line.find(" " + last) != std::string::npos) {
                ++at_last;
                hooks_at_last += line.starts_with("expr-hook ");
                continue;
            }
            const size_t colon = line.find("t.c:");
            if (colon != std::string::npos)
                ++per_line[size_t(std::stoi(line.substr(colon + 4)))];
        }
        // each link's false operand and its operator end there, and the
        // initializer's operand: two hooks a link and one
        EXPECT_EQ(size_t(2 * links + 1), hooks_at_last) << links;
        // The counts above do not say which events they are, so the two that close the whole
        // initializer are looked for by their full text.
        EXPECT_NE(std::find(got.begin(), got.end(), "full-expression " + last + " ?"), got.end()) << links;
        EXPECT_NE(std::find(got.begin(), got.end(), "initializer-end " + last + " c"), got.end()) << links;
        // a link's condition (begin, full expression, end), its operator
        // with its hook, and its true operand's parse result; the first
        // link's line also begins the initializer
        for (int i = 2; i < links + 2; ++i)
            ASSERT_EQ(i == 2 ? 7 : 6, per_line[size_t(i)]) << links << " links, line " << i;
        EXPECT_EQ(0u, fe_replay_order_faults()) << links;
        fe_terminate();
    }
}

// A unit longer than one batch of the walk: a body of identical statements,
// every kind of event wanted (the parser's and the entity events, merged as
// they are delivered). Each statement's line gives the same events in the
// same order as the first one, before the next line's; across the batch
// boundaries too.
TEST(ReplayDump, EventsOfALongBodyComeLineByLineAcrossTheWalksBatches)
{
    for (int statements : {1, 700, 3000}) {
        dump_run r;
        // The set is assigned, not added to, so the entity events and expression hooks that the
        // constructor leaves out are delivered here.
        r.sink.skip = {fe_ev_token, fe_ev_definition_file_done, fe_ev_unit_end, fe_ev_directive, fe_ev_lexeme};
        std::string source = "int v;\nvoid f(void)\n{\n";
        for (int i = 0; i < statements; ++i)
            source += "    v = v + 1;\n";
        source += "}\n";
        const std::vector<std::string> got = r.run(source);
        // the events of each statement's line, with the line number left out
        std::vector<std::vector<std::string>> by_line(size_t(statements) + 5);
        int line_before = 0;
        for (const std::string &l : got) {
            const size_t at = l.find(" t.c:");
            ASSERT_NE(at, std::string::npos) << l;
            // The line number starts five characters after at, past " t.c:", and ends at the next
            // colon. Cutting it out turns "operator t.c:4:7 =" into "operator:7 =", which is the
            // same for all the statements.
            const size_t colon = l.find(':', at + 5);
            const int line = std::stoi(l.substr(at + 5));
            // Equal lines are fine, since one statement gives many events; going back to an
            // earlier line is what fails.
            EXPECT_GE(line, line_before) << statements << ": " << l;
            line_before = line;
            if (line >= 4 && line < statements + 4)
                by_line[size_t(line)].push_back(l.substr(0, at) + l.substr(colon));
        }
        ASSERT_LT(4u, got.size());
        const std::vector<std::string> &first = by_line[4];
        // a statement, its expression's operators, the variable's references
        EXPECT_LT(10u, first.size()) << joined(first);
        for (int line = 5; line < statements + 4; ++line)
            ASSERT_EQ(first, by_line[size_t(line)]) << statements << " statements, line " << line;
        EXPECT_EQ(0u, fe_replay_order_faults()) << statements;
        fe_terminate();
    }
}

} // namespace
