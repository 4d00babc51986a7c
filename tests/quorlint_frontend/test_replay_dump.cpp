// The replay's events in order: a dump of the events (one line each, with
// kind and position) for small sources, checked against a table; the
// preprocessor's event details; the order check; deep trees.
#include "frontend.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Writes every event of the wanted kinds as one line.
class dump_sink : public fe_event_sink {
public:
    // A kind listed here gets no line in the dump. All others reach event(), so a kind added to
    // the front end would show up in the dumps and need a line in the expected tables.
    // fe_ev_source_push must stay out of this set, because event() relies on it to set started.
    std::set<fe_event_kind> skip = {fe_ev_token, fe_ev_definition_file_done, fe_ev_unit_end};
    // Lines are appended in the order of arrival and not cleared between runs, so a sink used for
    // a second run would return the first run's lines as well.
    std::vector<std::string> lines;
    bool started = false;   // the primary file was entered
    // The filter works through the caller asking here first; event() does not look at skip again.
    bool wants(fe_event_kind k) const override { return !skip.count(k); }
    void event(const fe_event &e) override
    {
        // Everything that arrives before the primary file is entered, such as events from the
        // preincluded def.h, is dropped. The flag stays set afterwards, so events inside headers
        // that the primary file includes would be written too. A push may come without a file,
        // hence the null test.
        if (e.kind == fe_ev_source_push && e.file && e.file->primary)
            started = true;
        // Pushes and pops are needed for the flag above but give no line. In the preprocessor
        // case, entering inc.h therefore shows just as its include line.
        if (started && e.kind != fe_ev_source_push && e.kind != fe_ev_source_pop)
            lines.push_back(fe_event_text(e));
    }
};

// Holds what one front-end run needs. Make a new one for each source, since the sink keeps its
// lines and its started flag from the run before.
struct dump_run {
    temp_dir dir;
    fe_settings settings;
    dump_sink sink;
    // The name matters twice: its ending chooses the language, and it appears in the positions of
    // the dump, so a source run under a name other than t.c needs expected lines that carry that
    // name.
    std::vector<std::string> run(const std::string &source, const std::string &name = "t.c")
    {
        dir.write("def.h", "");
        dir.write(name, source);
        settings.preincludes = {dir.file("def.h")};
        // The directory of the run is searched for headers, which is where the test puts the inc.h
        // that the preprocessor case includes.
        settings.include_dirs = {{dir.path(), false}};
        settings.primary_source = dir.file(name);
        // The ending is compared with case: t.cpp is compiled as C++, while t.c and t.CPP are
        // compiled as C.
        settings.cplusplus = name.ends_with(".cpp");
        fe_hooks hooks;
        // The front end is handed a pointer to a member of this object, so the sink has to be set
        // before the compilation and taken away after it. Otherwise the pointer would outlive the
        // dump_run, which the test destroys at the end of each loop pass.
        fe_set_event_sink(&sink);
        fe_compile_translation_unit(settings, hooks);
        fe_set_event_sink(nullptr);
        return sink.lines;
    }
};

// Ends every line with a newline, the last one included, as the expected texts do: the lines a and
// b give "a\nb\n", and no lines give an empty string.
std::string joined(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += l + "\n";
    return s;
}

// The expected text follows the order of arrival, which is not always that of the columns. For
// "#if defined(TWICE) && 1" the defined event at 4:13 precedes the conditional at 4:2, which
// already carries the value =1. A full-expression stands at the last token and names the outermost
// operator: "a + b * (c - 1)" ends at column 36 with +. What a macro expands to is placed at the
// macro's name, so all of TWICE(1, 2) is at 5:9.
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
     "statement-begin t.c:3:12 expression\n"
     "operator t.c:3:13 --\n"
     "full-expression t.c:3:13 --\n"
     "statement-end t.c:3:13 expression\n"
     "statement-end t.c:3:13 if\n"
     "statement-begin t.c:4:5 while\n"
     "condition-begin t.c:4:11 while\n"
     "operator t.c:4:14 >\n"
     "full-expression t.c:4:16 >\n"
     "condition-end t.c:4:17 while\n"
     "statement-begin t.c:4:19 expression\n"
     "operator t.c:4:19 --\n"
     "full-expression t.c:4:21 --\n"
     "statement-end t.c:4:21 expression\n"
     "statement-end t.c:4:21 while\n"
     "statement-begin t.c:5:5 do\n"
     "statement-begin t.c:5:8 expression\n"
     "operator t.c:5:9 ++\n"
     "full-expression t.c:5:9 ++\n"
     "statement-end t.c:5:9 expression\n"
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
     "statement-begin t.c:6:29 null\n"
     "statement-end t.c:6:29 null\n"
     "statement-end t.c:6:29 for\n"
     "statement-begin t.c:7:5 switch\n"
     "condition-begin t.c:7:12 switch\n"
     "full-expression t.c:7:13\n"
     "condition-end t.c:7:14 switch\n"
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
        // Written for every case, though just the preprocessor one includes it. It is empty, so it
        // adds no events of its own to the dump, and it must exist before run() compiles.
        r.dir.write("inc.h", "");
        std::vector<std::string> got = r.run(c.source);
        // A mismatch does not leave the loop, so fe_terminate() below is still reached and the
        // remaining cases still run. The case name in the message tells which row failed.
        EXPECT_EQ(c.expected, joined(got)) << c.name;
        // The front end's own count of order faults is a second check beside the table, read
        // before fe_terminate() is called.
        EXPECT_EQ(0u, fe_replay_order_faults()) << c.name;
        // Ends the front end after each case, so that the next pass starts its compilation anew.
        // The lines in got are a copy and do not depend on it.
        fe_terminate();
    }
}

} // namespace
