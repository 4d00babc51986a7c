// The front end's adapter: positions and their mapping, #line, source-file
// events, the end of the definition file, replay order, option processing.
#include "fe_cmdline.h"
#include "fe_pp_lexical.h"
#include "frontend.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Writes every replayed event as one line of text.
class trace_hooks : public fe_hooks {
public:
    // Events in the order the front end replays them. Tests compare the whole vector, so the exact
    // wording and spacing built in each override below is part of their expected values.
    std::vector<std::string> lines;
    // Diagnostics are also kept whole, because the text line leaves out the message and the
    // attached notes.
    std::vector<fe_diagnostic> diags;
    // Runs parallel to token_texts: index i in both names the same token, since token() appends to
    // the two together.
    std::vector<source_position> token_positions;
    std::vector<std::string> token_texts;

    static std::string where(source_position p)
    {
        fe_line_info li;
        // A sequence number that maps to no line, such as 0, is written as "-" instead of a
        // half-filled position.
        if (!fe_map_sequence(p.sequence, &li))
            return "-";
        // Only the last path component is kept, so expected strings do not depend on the temporary
        // directory. Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps
        // the whole name.
        std::string base = li.presumed_name.substr(li.presumed_name.find_last_of('/') + 1);
        return base + ":" + std::to_string(li.line) + ":" + std::to_string(p.column);
    }
    static std::string base(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

    void source_file_push(fe_source_file &f, bool included) override
    {
        // The marks come in a fixed order whatever combination is set: a header from a system
        // directory reads "push s.h included system".
        lines.push_back("push " + base(f.path) + (included ? " included" : "") +
                        (f.preinclude ? " preinclude" : "") + (f.primary ? " primary" : "") +
                        (f.system_header ? " system" : ""));
    }
    void source_file_pop(fe_source_file &f, uint32_t) override { lines.push_back("pop " + base(f.path)); }
    void definition_file_done() override { lines.push_back("defdone"); }
    void macro_defined(const std::string &name, const std::vector<std::string> *params, source_position pos) override
    {
        std::string p;
        // A null list means an object-like macro and adds no parentheses. An empty list still
        // gives "()", so the two stay apart.
        if (params) {
            p = "(";
            for (size_t i = 0; i < params->size(); ++i)
                p += (i ? "," : "") + (*params)[i];
            p += ")";
        }
        // Parameters are joined by a bare comma, so a macro written SQ(x, y) is recorded as
        // "define SQ(x,y) t.c:1:9".
        lines.push_back("define " + name + p + " " + where(pos));
    }
    void macro_expanded(const std::string &name, source_position pos) override
    {
        lines.push_back("expand " + name + " " + where(pos));
    }
    void pragma(source_position pos, const std::string &word, const std::string &line) override
    {
        lines.push_back("pragma " + word + " " + where(pos) + " [" + line + "]");
    }
    void token(const fe_token &t) override
    {
        token_positions.push_back(t.pos);
        token_texts.push_back(std::string(t.text));
        // Only the identifier MARK gets a line. Tests put it where they need to see how tokens
        // interleave with file events, and the other tokens do not crowd the expected lists.
        if (t.text == "MARK")
            lines.push_back("token MARK " + where(t.pos));
    }
    bool diagnostic(const fe_diagnostic &d) override
    {
        diags.push_back(d);
        // Severity, number and position of the main message only. Attached notes add no line, so a
        // test that cares about them looks in diags.
        lines.push_back("diag " + std::to_string(d.severity) + " " + std::to_string(d.main.number) + " " +
                        where(d.main.pos));
        return true;
    }
};

// A temporary directory and the settings that point into it. The directory must live as long as
// any run, because the settings hold paths to files inside it.
struct fixture {
    temp_dir dir;
    fe_settings settings;
    fixture()
    {
        // def.h is the first preinclude and plays the definition file: "defdone" follows its pop,
        // before any later preinclude is opened. Tests that add preincludes must append them, or
        // another file would take this role.
        dir.write("def.h", "#define DEF_MACRO 1\n");
        settings.preincludes.push_back(dir.file("def.h"));
        settings.include_dirs.push_back({dir.path(), false});
    }
    // Writes the source as t.c, compiles it and returns the recorded trace by value. Settings
    // changed by the caller beforehand apply, and they stay in force for a later run on the same
    // fixture.
    trace_hooks run(const std::string &source)
    {
        dir.write("t.c", source);
        settings.primary_source = dir.file("t.c");
        trace_hooks h;
        fe_compile_translation_unit(settings, h);
        return h;
    }
};

// Copies the lines that do not start with the prefix, keeping their order. rfind with position 0
// can match only at the very start, so it works as a starts-with test; an empty prefix would drop
// every line.
std::vector<std::string> without(const std::vector<std::string> &v, const std::string &prefix)
{
    std::vector<std::string> out;
    for (const std::string &s : v)
        if (s.rfind(prefix, 0) != 0)
            out.push_back(s);
    return out;
}

TEST(FrontEndEvents, SourceFilesNestInReadingOrderAndDefinitionFileEndsFirst)
{
    fixture f;
    f.dir.write("a.h", "int MARK;\n#include \"b.h\"\nint MARK;\n");
    f.dir.write("b.h", "int MARK;\n");
    f.dir.write("pre2.h", "int pre2;\n");
    f.settings.preincludes.push_back(f.dir.file("pre2.h"));
    trace_hooks h = f.run("int x;\n#include \"a.h\"\nint MARK;\n");
    // "defdone" comes once, after def.h and not after pre2.h. The second MARK of a.h is at 3:5,
    // which shows that the line count of the outer file resumes correctly after the nested b.h is
    // popped.
    std::vector<std::string> expected = {
        "push def.h preinclude", "define DEF_MACRO def.h:1:9", "pop def.h", "defdone",
        "push pre2.h preinclude", "pop pre2.h",
        "push t.c primary",
        "push a.h included", "token MARK a.h:1:5",
        "push b.h included", "token MARK b.h:1:5", "pop b.h",
        "token MARK a.h:3:5", "pop a.h",
        "token MARK t.c:3:5", "pop t.c",
    };
    EXPECT_EQ(expected, h.lines);
}

TEST(FrontEndPositions, SequenceNumbersGrowInReadingOrderAndMapBack)
{
    fixture f;
    f.dir.write("inc.h", "int i1;\nint i2;\n");
    trace_hooks h = f.run("int a;\n#include \"inc.h\"\nint b;\n  int c;\n");
    ASSERT_FALSE(h.token_positions.empty());
    // Each token is compared with the one before it. A sequence number covers a line, so tokens
    // sharing one must differ in column, and a new line or file must have a larger number. Two
    // tokens at the same position would fail.
    for (size_t i = 1; i < h.token_positions.size(); ++i) {
        const source_position &p = h.token_positions[i - 1], &q = h.token_positions[i];
        EXPECT_TRUE(p.sequence < q.sequence || (p.sequence == q.sequence && p.column < q.column))
            << "token " << i;
    }
    // "c" of the last line: line 4, column 7 of t.c
    for (size_t i = 0; i < h.token_texts.size(); ++i) {
        if (h.token_texts[i] == "c") {
            EXPECT_EQ("t.c:4:7", trace_hooks::where(h.token_positions[i]));
        }
    }
    fe_line_info li;
    // Sequence 0 is reserved as "no position" and must not map to a line; where() relies on this
    // for its "-".
    EXPECT_FALSE(fe_map_sequence(0, &li));
}

// Lines end in a line feed, a carriage return and line feed, or a lone
// carriage return; positions come a line on, many lines on, and on a last
// line without a break.
TEST(FrontEndPositions, LinesAndColumnsUnderEveryLineEnd)
{
    struct row {
        const char *name;
        std::string source;
        const char *a, *b;   // where "a" and "b" are
    };
    const std::vector<row> rows = {
        {"line feeds", "int a;\nint  b;\n", "t.c:1:5", "t.c:2:6"},
        {"carriage return and line feed", "int a;\r\nint  b;\r\n", "t.c:1:5", "t.c:2:6"},
        {"lone carriage returns", "int a;\rint  b;\r", "t.c:1:5", "t.c:2:6"},
        {"empty lines of each kind", "int a;\r\n\n\r\r\n  int b;\n", "t.c:1:5", "t.c:5:7"},
        {"many lines on", "int a;" + std::string(20, '\n') + "int b;\n", "t.c:1:5", "t.c:21:5"},
        {"many lines on after line breaks of two characters",
         "int a;" + std::string(30, '\r') + "\r\n\r\nint b;\n", "t.c:1:5", "t.c:33:5"},
        {"last line without a break", "int a;\n   int b;", "t.c:1:5", "t.c:2:8"},
        {"a and b on one line", "  int a; int b;\n", "t.c:1:7", "t.c:1:14"},
    };
    for (const row &r : rows) {
        fixture f;
        trace_hooks h = f.run(r.source);
        // The start value "none" makes a token that never arrived show up as a plain mismatch with
        // the expected position.
        std::string a = "none", b = "none";
        for (size_t i = 0; i < h.token_texts.size(); ++i) {
            if (h.token_texts[i] == "a")
                a = trace_hooks::where(h.token_positions[i]);
            if (h.token_texts[i] == "b")
                b = trace_hooks::where(h.token_positions[i]);
        }
        EXPECT_EQ(r.a, a) << r.name;
        EXPECT_EQ(r.b, b) << r.name;
    }
}

TEST(FrontEndPositions, LineDirectiveChangesPresumedLineAndName)
{
    fixture f;
    trace_hooks h = f.run("int MARK;\n#line 100 \"other.c\"\nint MARK;\nint MARK;\n");
    std::vector<std::string> marks;
    for (const std::string &l : h.lines)
        if (l.rfind("token", 0) == 0)
            marks.push_back(l);
    std::vector<std::string> expected = {"token MARK t.c:1:5", "token MARK other.c:100:5", "token MARK other.c:101:5"};
    EXPECT_EQ(expected, marks);
}

// The mapping without the name answers as the full mapping does, file and
// lines, in a header, in the primary file and after #line, asked in turn
// for positions of different runs, and leaves the name alone.
class lines_hooks : public trace_hooks {
public:
    std::vector<std::string> faults;
    std::vector<uint32_t> seen;
    // Replaces the base class's token(), so lines, token_positions and token_texts receive no
    // tokens here.
    void token(const fe_token &t) override
    {
        // Stored before the loop so that seen.front() exists even for the first token.
        seen.push_back(t.pos.sequence);
        // this token's number, then the first one's (another run), then this one's again
        for (uint32_t seq : {t.pos.sequence, seen.front(), t.pos.sequence}) {
            // Both results are fresh on each pass, so nothing carries over from the previous
            // query. The preset name reveals any write by the mapping that should leave it alone.
            fe_line_info full, lines;
            lines.presumed_name = "untouched";
            const bool a = fe_map_sequence(seq, &full), b = fe_map_sequence_lines(seq, &lines);
            if (a != b || full.file != lines.file || full.line != lines.line ||
                full.physical_line != lines.physical_line || lines.presumed_name != "untouched")
                faults.push_back(std::string(t.text) + " " + std::to_string(seq));
        }
    }
};

TEST(FrontEndPositions, MappingWithoutTheNameGivesTheSameFileAndLines)
{
    fixture f;
    f.dir.write("h.h", "int in_header;\nint in_header2;\n");
    // The file is written and compiled by hand because run() makes its own trace_hooks, and this
    // test needs lines_hooks.
    f.dir.write("t.c", "int first;\n#include \"h.h\"\nint after;\n#line 50 \"else.c\"\nint moved;\nint moved2;\n");
    f.settings.primary_source = f.dir.file("t.c");
    lines_hooks h;
    fe_compile_translation_unit(f.settings, h);
    // The two files hold 18 tokens, 6 of them from h.h. Without this lower bound an empty faults
    // list could just mean that no token was delivered.
    EXPECT_GE(h.seen.size(), 15u);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty vector.
    EXPECT_TRUE(h.faults.empty()) << h.faults.front();
    fe_line_info li;
    EXPECT_FALSE(fe_map_sequence_lines(0, &li));
}

TEST(FrontEndReplay, DiagnosticsComeInSourceOrderBetweenEvents)
{
    fixture f;
    // the parser reports the undeclared identifier only after it has read
    // ahead; the replay puts it before the following include
    f.dir.write("late.h", "int MARK;\n");
    trace_hooks h = f.run("int f(void) { return undeclared_one; }\n#include \"late.h\"\n"
                          "int g(void) { return undeclared_two; }\n");
    // The "define" line of def.h has no bearing on the order under test, so it is dropped before
    // comparing.
    std::vector<std::string> got = without(h.lines, "define");
    std::vector<std::string> expected = {
        "push def.h preinclude", "pop def.h", "defdone", "push t.c primary",
        "diag 7 20 t.c:1:22", "push late.h included", "token MARK late.h:1:5", "pop late.h",
        "diag 7 20 t.c:3:22", "pop t.c",
    };
    EXPECT_EQ(expected, got);
    ASSERT_EQ(2u, h.diags.size());
    EXPECT_EQ("use of undeclared identifier 'undeclared_one'", h.diags[0].main.text);
    EXPECT_FALSE(h.diags[0].main.clang_number);
}

TEST(FrontEndReplay, NotesAreAttachedToTheirDiagnostic)
{
    fixture f;
    trace_hooks h = f.run("int f(int);\nint f(long);\n");
    ASSERT_EQ(1u, h.diags.size());
    EXPECT_EQ(147, h.diags[0].main.number);
    ASSERT_EQ(1u, h.diags[0].attached.size());
    EXPECT_EQ(h.diags[0].main.pos.sequence, h.diags[0].attached[0].pos.sequence);
    EXPECT_EQ(h.diags[0].main.pos.column, h.diags[0].attached[0].pos.column);
}

TEST(FrontEndEvents, MacrosAndPragmas)
{
    fixture f;
    trace_hooks h = f.run("#define SQ(x, y) ((x)*(y))\n#define OBJ 2\n#pragma orlim justify QVR_1 1 \"c\"\n"
                          "int v = SQ(OBJ, 3);\n");
    std::vector<std::string> expected = {
        "push def.h preinclude", "define DEF_MACRO def.h:1:9", "pop def.h", "defdone", "push t.c primary",
        "define SQ(x,y) t.c:1:9", "define OBJ t.c:2:9",
        "pragma orlim t.c:3:9 [#pragma orlim justify QVR_1 1 \"c\"]",
        "expand SQ t.c:4:9", "expand OBJ t.c:4:12", "pop t.c",
    };
    EXPECT_EQ(expected, h.lines);
}

TEST(FrontEndEvents, SystemIncludeDirectoriesMarkTheirHeaders)
{
    fixture f;
    // A directory of its own, so s.h can be found only through the entry marked as system and not
    // through the fixture's ordinary include directory.
    temp_dir sys;
    sys.write("s.h", "int s;\n");
    f.settings.include_dirs.push_back({sys.path(), true});
    trace_hooks h = f.run("#include <s.h>\n");
    // std::find compares whole lines, so both the "included" and the "system" marks have to be
    // there.
    EXPECT_NE(std::find(h.lines.begin(), h.lines.end(), "push s.h included system"), h.lines.end());
}

TEST(FrontEndTypes, KindsAndTypedefStripping)
{
    fixture f;
    // Only collects the handles. The types are read after the compile call has returned, so the
    // unit's declarations must still be readable then.
    struct decl_hooks : trace_hooks {
        std::vector<fe_decl> decls;
        void declaration(fe_decl d) override { decls.push_back(d); }
    } h;
    f.dir.write("t.c", "typedef unsigned char u8;\ntypedef u8 *pu8;\npu8 p;\nstruct S { int a; } s;\n"
                       "long double ld;\n_Bool b;\nenum E { A } e;\nint arr[3];\n");
    f.settings.primary_source = f.dir.file("t.c");
    fe_compile_translation_unit(f.settings, h);
    std::map<std::string, fe_type> types;
    // Keyed by name, so a redeclared name would keep its last type. Looking up a name that was
    // never declared inserts an empty entry and does not fail by itself.
    for (fe_decl d : h.decls)
        types[fe_decl_name(d)] = fe_decl_type(d);
    fe_type p = types["p"];
    EXPECT_EQ(tk_typeref, fe_kind_of(p));
    // Stripping removes typedefs from the outside only: pu8 becomes a pointer, but the type it
    // points to is still the typedef u8 and has to be stripped separately.
    fe_type stripped = fe_skip_typerefs(p);
    EXPECT_EQ(tk_pointer, fe_kind_of(stripped));
    fe_type target = fe_pointed_to(stripped);
    EXPECT_EQ(tk_typeref, fe_kind_of(target));
    EXPECT_EQ("u8", fe_type_name(target));
    EXPECT_EQ(2, fe_integer_kind(fe_skip_typerefs(target)));
    EXPECT_EQ(tk_struct, fe_kind_of(types["s"]));
    EXPECT_NE(nullptr, fe_type_result_id(types["s"]));
    EXPECT_EQ(tk_float, fe_kind_of(types["ld"]));
    EXPECT_EQ(2, fe_float_kind(types["ld"]));
    EXPECT_TRUE(fe_is_bool_type(types["b"]));
    EXPECT_TRUE(fe_is_enum_type(types["e"]));
    // An enumeration reports the integer kind, so code that must tell it from a plain integer has
    // to ask fe_is_enum_type as well.
    EXPECT_EQ(tk_integer, fe_kind_of(types["e"]));
    EXPECT_EQ(tk_array, fe_kind_of(types["arr"]));
    EXPECT_EQ(5, fe_integer_kind(fe_element_type(types["arr"])));
    // The size is in bytes and covers the whole array: three elements of four bytes each.
    EXPECT_EQ(12, fe_type_size(types["arr"]));
}

// The kinds are asked of one unit, then of the next, where the same names
// and the same order of declarations carry other types (a new unit's types
// may sit where the last unit's were): every answer is the new unit's own,
// a typedef of a typedef looked through to the end.
TEST(FrontEndTypes, KindsOfEachUnitAreItsOwn)
{
    struct decl_hooks : trace_hooks {
        std::vector<fe_decl> decls;
        void declaration(fe_decl d) override { decls.push_back(d); }
    };
    struct unit_case {
        const char *source;
        fe_type_kind kinds[4];       // a, b, c, d
        fe_type_kind skipped[4];     // the same through their typedefs
    };
    // Each of a, b, c and d has a different kind in every unit, both directly and through
    // typedefs. An answer kept from the previous unit would therefore be wrong for whichever name
    // it was returned.
    const unit_case units[] = {
        {"typedef int T0;\ntypedef T0 T;\nT a;\nstruct S { int x; } b;\nunion U { int y; } c;\nint *d;\n",
         {tk_typeref, tk_struct, tk_union, tk_pointer}, {tk_integer, tk_struct, tk_union, tk_pointer}},
        {"struct S { int x; } a;\ntypedef int *T;\nT b;\nint c[2];\nunion U { int y; } d;\n",
         {tk_struct, tk_typeref, tk_array, tk_union}, {tk_struct, tk_pointer, tk_array, tk_union}},
        {"union U { int y; } a;\nint b[2];\ntypedef struct S { int x; } T;\nT c;\ndouble d;\n",
         {tk_union, tk_array, tk_typeref, tk_float}, {tk_union, tk_array, tk_struct, tk_float}},
    };
    // One fixture serves all units, and each overwrites t.c, so the file name does not tell the
    // units apart either.
    fixture f;
    for (const unit_case &u : units) {
        SCOPED_TRACE(u.source);
        // A new collector for each unit, so no declaration handle from the previous unit is used
        // after the next compile.
        decl_hooks h;
        f.dir.write("t.c", u.source);
        f.settings.primary_source = f.dir.file("t.c");
        fe_compile_translation_unit(f.settings, h);
        std::map<std::string, fe_type> types;
        for (fe_decl d : h.decls)
            types[fe_decl_name(d)] = fe_decl_type(d);
        const char *names[] = {"a", "b", "c", "d"};
        for (int round = 0; round < 2; ++round)   // the second round answers from what the first kept
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(u.kinds[i], fe_kind_of(types[names[i]])) << names[i];
                EXPECT_EQ(u.skipped[i], fe_kind_of(fe_skip_typerefs(types[names[i]]))) << names[i];
            }
    }
}

// --- option processing -------------------------------------------------------

fe_command_line process(std::vector<const char *> args, bool cpp = false, int *notes = nullptr)
{
    // Takes the program name's place as the first argument, so callers list options only. The
    // vector was passed by value, and the caller's copy is unchanged.
    args.insert(args.begin(), "quorlint");
    fe_command_line out;
    fe_hooks hooks;
    // The callback ignores its argument and only counts calls; callers that pass no counter leave
    // notes null.
    process_command_line(int(args.size()), args.data(), cpp, &out, hooks, [notes](int) {
        if (notes)
            ++*notes;
    });
    return out;
}

TEST(FrontEndOptions, SearchListKeepsTheOrderAndTheSystemMarks)
{
    fe_command_line c = process({"--c", "--include_directory", "/u", "--qvr_sys_include", "/s",
                                 "--include_directory=/cfg", "--sys_include", "/opt/inc", "x.c"});
    // Four directories are given but three are kept: with the C++ option off, --sys_include adds
    // nothing. The list also shows that "--name value" and "--name=value" are both accepted and
    // keep their common order.
    ASSERT_EQ(3u, c.settings.include_dirs.size());
    EXPECT_EQ("/u", c.settings.include_dirs[0].path);
    EXPECT_FALSE(c.settings.include_dirs[0].system);
    EXPECT_EQ("/s", c.settings.include_dirs[1].path);
    EXPECT_TRUE(c.settings.include_dirs[1].system);
    EXPECT_EQ("/cfg", c.settings.include_dirs[2].path);
    EXPECT_EQ("x.c", c.settings.primary_source);
    // with the C++ option sys_include is a system directory; without "--c"
    // the language is C++
    fe_command_line cpp = process({"--sys_include", "/opt/inc", "x.cpp"}, true);
    EXPECT_TRUE(cpp.settings.cplusplus);
    ASSERT_EQ(1u, cpp.settings.include_dirs.size());
    EXPECT_TRUE(cpp.settings.include_dirs[0].system);
}

TEST(FrontEndOptions, GnuOptionsFollowTheCheckersLanguage)
{
    struct row { const char *opt; bool cpp; bool want_cxx; bool want_gnu; };
    // --g++ turns on the GNU mode in a C run but does not change the language to C++.
    const row rows[] = {
        {"--gcc", true, true, true}, {"--g++", false, false, true},
        {"--no_gcc", false, false, false}, {"--gnu_mode", false, false, true},
    };
    for (const row &r : rows) {
        // Rows with the C++ option leave out "--c", which would select C; the other rows pass it.
        fe_command_line c = r.cpp ? process({r.opt, "x.c"}, true) : process({"--c", r.opt, "x.c"});
        EXPECT_EQ(r.want_cxx, c.settings.cplusplus) << r.opt;
        EXPECT_EQ(r.want_gnu, c.settings.gnu_mode) << r.opt;
    }
}

TEST(FrontEndOptions, SuiteOptionsAndFlags)
{
    // "--exceptions" together with "--c" is accepted here because the cpp argument is false. The
    // same pair with cpp true ends the process, as the death test below expects.
    fe_command_line c = process({"--c", "--no_postcondition_before_return", "--simulate_virtual_methods",
                                 "--exceptions", "--rtti", "--max_std_library_check", "C99",
                                 "--max_std_library_check=c99", "-DNEED_QVR_DEFS", "--define_macro", "A=1",
                                 "--undefine_macro", "B", "--preinclude", "p.h", "x.c"});
    EXPECT_FALSE(c.settings.cplusplus);
    // Levels are kept as written and in order, with no folding of case and no merging of repeats.
    std::vector<std::string> levels = {"C99", "c99"};
    EXPECT_EQ(levels, c.std_library_levels);
    // Definitions and undefinitions share one list in command-line order: NEED_QVR_DEFS, then A=1,
    // then B with define false.
    ASSERT_EQ(3u, c.settings.macros.size());
    EXPECT_EQ("NEED_QVR_DEFS", c.settings.macros[0].text);
    EXPECT_FALSE(c.settings.macros[2].define);
    ASSERT_EQ(1u, c.settings.preincludes.size());
    // This flag is a global and not part of the returned settings, so it has to be read before the
    // next process() call, which sets it to 1.
    EXPECT_EQ(0, at_sign_flag);
    process({"--at_sign", "--veldra_allow_anonymous_union_declaration", "x.c"});
    EXPECT_EQ(1, at_sign_flag);
    EXPECT_EQ(1, anonymous_union_declaration_flag);
}

TEST(FrontEndOptions, LoweringMessageTwentyKeepsItAWarning)
{
    int notes = 0;
    fe_command_line c = process({"--diag_suppress", "20,174", "x.c"}, false, &notes);
    EXPECT_EQ(1, notes);
    // One comma-separated value gives two entries. Suppressing 174 records severity 3 as asked,
    // while 20 is recorded with 5 instead, and that one replacement accounts for the single
    // callback.
    ASSERT_EQ(2u, c.settings.severity_changes.size());
    EXPECT_EQ(20, c.settings.severity_changes[0].number);
    EXPECT_EQ(5, c.settings.severity_changes[0].severity);
    EXPECT_EQ(3, c.settings.severity_changes[1].severity);
    fe_settings s;
    EXPECT_EQ(1, set_message_severity(&s, 3171, 5, 0, nullptr));
    EXPECT_EQ(0, set_message_severity(&s, 20, 7, 0, nullptr));
    // Only lowering is held back: asking for severity 7 on message 20 is stored as 7.
    EXPECT_EQ(7, s.severity_changes.back().severity);
}

TEST(FrontEndOptionsDeathTest, UnknownOptionEndsWithStatusFour)
{
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test
    // program. The text is a pattern matched against the child's error output.
    EXPECT_EXIT(process({"--no_such_option", "x.c"}), ::testing::ExitedWithCode(4),
                "invalid option: --no_such_option");
    // The option stands last, so there is no argument left to serve as its value.
    EXPECT_EXIT(process({"--include_directory"}), ::testing::ExitedWithCode(4), "missing value");
    EXPECT_EXIT(process({"--c", "--exceptions", "x.c"}, true), ::testing::ExitedWithCode(4),
                "only when compiling C\\+\\+");
}

// --- the literal kind of case-label constants ---------------------------------

TEST(FrontEndExpressions, CaseConstantsCarryTheKindOfTheirLiteral)
{
    fixture f;
    // each case label's constant, read when the routine's body is complete
    struct case_sink : fe_event_sink {
        std::vector<std::string> kinds;
        // Restricts delivery to the ends of functions, when the whole body exists and can be
        // walked.
        bool wants(fe_event_kind k) const override { return k == fe_ev_function_end; }
        void event(const fe_event &e) override
        {
            // An explicit stack replaces recursion. It stays empty, and the walk does nothing,
            // when the event has no declaration or the routine has no body.
            std::vector<fe_stmt> work;
            if (e.kind == fe_ev_function_end && e.decl && fe_routine_body(e.decl))
                work.push_back(fe_routine_body(e.decl));
            while (!work.empty()) {
                fe_stmt s = work.back();
                work.pop_back();
                std::vector<fe_stmt> children = fe_stmt_children(s);
                // The first child of a case statement is its constant expression; the remaining
                // children hold the labelled statement.
                if (fe_stmt_kind_of(s) == fe_sk_case && !children.empty())
                    kinds.push_back(std::to_string(int(fe_expr_literal_token_kind(fe_stmt_as_expr(children[0])))));
                // Pushed in reverse so that the first child is popped first. This keeps kinds in
                // the source order of the labels, which the expected list depends on. Null
                // children are left out because the loop would query them.
                for (auto c = children.rbegin(); c != children.rend(); ++c)
                    if (*c)
                        work.push_back(*c);
            }
        }
    } sink;
    f.dir.write("t.c", "enum { E = 9 };\n"
                       "int f(int x)\n{\n    switch (x) {\n"
                       "    case 'a': case 5: case 'b' + 1: case 1 + 'c': case (7): case L'z':\n"
                       "    case sizeof(int): case E: case -'e': case (char)66: return 1;\n"
                       "    default: return 0;\n    }\n}\n");
    f.settings.primary_source = f.dir.file("t.c");
    trace_hooks h;
    // The sink is registered by address and is a local object, so it must be cleared again before
    // the test ends, or the next compile would call into a dead object.
    fe_set_event_sink(&sink);
    fe_compile_translation_unit(f.settings, h);
    fe_set_event_sink(nullptr);
    const std::vector<std::string> &kinds = sink.kinds;
    const std::string chr = std::to_string(int(fe_lit_character)), num = std::to_string(int(fe_lit_integer)),
                      wide = std::to_string(int(fe_lit_wide_character)), none = std::to_string(int(fe_lit_none));
    // The leftmost literal decides: 'b' + 1 counts as a character and 1 + 'c' as an integer.
    // Parentheses, a unary minus and a cast are looked through, while sizeof(int) and the
    // enumerator E yield no literal kind.
    EXPECT_EQ((std::vector<std::string>{chr, num, chr, num, num, wide, none, none, chr, num}), kinds);
    // A null expression is a valid question and answers "none", so callers need no check of their
    // own.
    EXPECT_EQ(fe_lit_none, fe_expr_literal_token_kind(nullptr));
}

// The names of declarations as the checks and the result file spell them:
// plain identifiers of every length (in place and on the heap), with '$'
// and UTF-8, and in C++ the names that are no identifiers.
TEST(FrontEndDecls, NamesAsTheyAreSpelt)
{
    struct decl_hooks : trace_hooks {
        std::vector<fe_decl> decls;
        void declaration(fe_decl d) override { decls.push_back(d); }
    };
    struct row {
        std::string source;
        bool cplusplus;
        std::vector<std::string> names;   // in order of declaration
    };
    const std::string long_name(200, 'q');
    // The names of 15 and 16 characters lie on either side of the in-place limit of a common
    // std::string implementation. In the C++ row the unnamed parameters of operator+ do not appear
    // among the declarations.
    const std::vector<row> rows = {
        {"int a;\nint abcdefghijklmno;\nint abcdefghijklmnop;\n", false, {"a", "abcdefghijklmno", "abcdefghijklmnop"}},
        {"int $d$;\nint caf\xc3\xa9;\nint _;\n", false, {"$d$", "caf\xc3\xa9", "_"}},
        {"int " + long_name + ";\n", false, {long_name}},
        {"struct S {};\nS operator+(S, int);\nint v;\n", true, {"S", "operator+", "v"}},
    };
    fixture f;
    for (const row &r : rows) {
        SCOPED_TRACE(r.source);
        decl_hooks h;
        const char *file = r.cplusplus ? "t.cpp" : "t.c";
        f.dir.write(file, r.source);
        f.settings.primary_source = f.dir.file(file);
        // Set on every row because the settings outlive the row; the language has to agree with
        // the extension chosen above.
        f.settings.cplusplus = r.cplusplus;
        fe_compile_translation_unit(f.settings, h);
        std::vector<std::string> names;
        for (fe_decl d : h.decls)
            names.push_back(fe_decl_name(d));
        EXPECT_EQ(r.names, names);
    }
    f.settings.cplusplus = false;
}

// A call's parameter types in the small list, against the vector the same
// call gives: no parameters, six (the list's own storage) and seven (past
// it), no prototype, and calls through a pointer.
TEST(FrontEndTypes, CallParameterTypesInASmallList)
{
    struct decl_hooks : trace_hooks {
        std::vector<fe_decl> decls;
        void declaration(fe_decl d) override { decls.push_back(d); }
    } h;
    fixture f;
    // The calls in g stand in the same order as the sizes expected at the end, so a call added
    // here needs its entry there.
    f.dir.write("t.c", "void f0(void);\nvoid f6(int, char, short, long, float, double);\n"
                       "void f7(int, char, short, long, float, double, int *);\nint k();\n"
                       "int (*fp)(int, long);\n"
                       "void g(void) { f0(); f6(1, 2, 3, 4, 5, 6); f7(1, 2, 3, 4, 5, 6, 0); k(1); fp(1, 2);"
                       " (*fp)(1, 2); }\n");
    f.settings.primary_source = f.dir.file("t.c");
    fe_compile_translation_unit(f.settings, h);
    fe_stmt body = nullptr;
    for (fe_decl d : h.decls)
        if (fe_decl_name(d) == "g")
            body = fe_routine_body(d);
    ASSERT_NE(nullptr, body);
    std::vector<size_t> sizes;
    // Every statement in g's body is a single call, which is why each child must convert to an
    // expression.
    for (fe_stmt st : fe_stmt_child_list(body)) {
        fe_expr call = fe_stmt_as_expr(st);
        ASSERT_NE(nullptr, call);
        std::vector<const fe_type_t *> v = fe_call_parameter_types(call);
        fe_small_list<const fe_type_t *> l = fe_call_parameter_type_list(call);
        EXPECT_EQ(v, std::vector<const fe_type_t *>(l.begin(), l.end()));
        sizes.push_back(l.size());
    }
    // k() has no prototype and gives 0 although it is called with one argument, so the count comes
    // from the declared type and not from the arguments. Both spellings of the call through fp
    // give 2.
    EXPECT_EQ((std::vector<size_t>{0, 6, 7, 0, 2, 2}), sizes);
    // A null call gives an empty list.
    EXPECT_EQ(0u, fe_call_parameter_type_list(nullptr).size());
}

// A directive's line ends on its break (or at the end of the file): the
// break's own position, under each kind of break, and the token on the
// next line keeps its own line and column.
TEST(FrontEndPositions, PositionsOnLineBreaks)
{
    struct row {
        const char *name;
        std::string source;
        std::vector<std::string> ends;   // each directive's line end
        const char *a;                   // where "a" is
    };
    const std::vector<row> rows = {
        {"line feed", "#define A 1\nint a;\n", {"t.c:1:12"}, "t.c:2:5"},
        {"carriage return and line feed", "#define A 1\r\nint a;\r\n", {"t.c:1:12"}, "t.c:2:5"},
        {"lone carriage return", "#define A 1\rint a;\r", {"t.c:1:12"}, "t.c:2:5"},
        {"null directive", "#\nint a;\n", {"t.c:1:2"}, "t.c:2:5"},
        {"two on consecutive lines", "#define A 1\n#define BB 2\n  int a;\n", {"t.c:1:12", "t.c:2:13"}, "t.c:3:7"},
        {"many lines on", "#define A 1\n" + std::string(20, '\n') + "#define B 2\nint a;\n",
         {"t.c:1:12", "t.c:22:12"}, "t.c:23:5"},
        {"token before on the same line", "int a;\n#define A 1\n", {"t.c:2:12"}, "t.c:1:5"},
        {"last line without a break", "int a;\n#define A 1", {"t.c:2:12"}, "t.c:1:5"},
    };
    struct end_sink : fe_event_sink {
        std::vector<std::string> ends;
        bool wants(fe_event_kind k) const override { return k == fe_ev_directive; }
        void event(const fe_event &e) override
        {
            source_position p = fe_pp_line_end_position(e.pp);
            fe_line_info li;
            // The #define in def.h is a directive too and would add an end of its own, so only
            // positions that map to t.c are kept.
            if (fe_map_sequence(p.sequence, &li) && li.presumed_name.ends_with("t.c"))
                ends.push_back(trace_hooks::where(p));
        }
    };
    for (const row &r : rows) {
        fixture f;
        end_sink sink;
        // Registered just for this run and cleared right after it, since the sink is destroyed at
        // the end of each row.
        fe_set_event_sink(&sink);
        trace_hooks h = f.run(r.source);
        fe_set_event_sink(nullptr);
        std::string a = "none";
        for (size_t i = 0; i < h.token_texts.size(); ++i)
            if (h.token_texts[i] == "a")
                a = trace_hooks::where(h.token_positions[i]);
        EXPECT_EQ(r.ends, sink.ends) << r.name;
        EXPECT_EQ(r.a, a) << r.name;
    }
}

} // namespace
