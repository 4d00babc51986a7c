// quorlint end to end on sources with checker pragmas: the justify elements
// of the result file, the skip between stop and start markers, the pragmas
// that reach neither handler, the unknown-pragma warning, and the effects of
// type_modifier, fctreduce, incl_std and entry_point.
#include "run_program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The rules of entities, members, declaration specifiers, declarators,
// declarations and initializers.
bool entity_rule(const std::string &id)
{
    // The set is built on the first call and then shared by all runs. An id listed here never
    // reaches the vector that run() returns, so a test cannot expect one of these rules in its
    // hits.
    static const std::set<std::string> rules = {
        "QVR_60_30", "QVR_60_31",  "QVR_50_20",  "QVR_90_10",  "QVR_160_70", "QVR_80_500", "QVR_20_60",
        "QVR_180_40", "QVR_80_140", "QVR_90_30", "QVR_60_40",  "QVR_60_41",  "QVR_60_42",  "QVR_60_43",
        "QVR_60_44", "QVR_180_70", "QVR_140_41", "QVR_160_11",
        // declarators, declarations and initializers
        "QVR_160_50", "QVR_80_21", "QVR_160_10", "QVR_160_30", "QVR_170_50", "QVR_80_13", "QVR_90_100",
        "QVR_80_30", "QVR_80_31", "QVR_160_40", "QVR_80_83", "QVR_50_30", "QVR_80_120", "QVR_80_60", "QVR_80_51",
        "QVR_90_21",
    };
    return rules.count(id) != 0;
}

// One instance owns one temporary folder: configuration under tgt/ana, sources under src. Extra
// headers must be written to dir before run() is called; xob() and context() only make sense after
// it, because they read what that run left behind. A later run() replaces result.
struct checker_run {
    temp_dir dir;
    program_result result;

    // Runs quorlint on the source; the console's violation lines of the
    // source file become "line:RULE@column" entries.
    std::vector<std::string> run(const std::string &source, const std::string &name = "a.c")
    {
        // The program gets only the bare names def.h and opp.opp and finds them below the folder
        // that XVLTGT names. The definition file is empty so that it adds no declarations or
        // violations of its own.
        dir.write("tgt/ana/def.h", "");
        dir.write("tgt/ana/opp.opp", "--gcc\n");
        dir.write("src/" + name, source);
        program_run r;
        r.program = stage_program("quorlint");
        // Running inside src lets the source be passed as a bare name. The console then prints
        // that same bare name, which the prefix test on each line below depends on.
        r.cwd = dir.file("src");
        r.args = {name, "out.res", "def.h", "opp.opp"};
        r.env["XVLTGT"] = dir.file("tgt");
        r.env["RAREZIZED"] = stage_dir();
        result = run_program(r);
        std::vector<std::string> hits;
        std::istringstream in(result.out);
        for (std::string l; std::getline(in, l);) {
            // This keeps violations of the main source alone. Those of an included header start
            // with the header's name and are dropped, so a test has to look for them in xob().
            if (!l.starts_with(name + ":"))
                continue;
            // For "a.c:3:          column 10   QVR_10_10:ANSI C error" the offset 3 + 1 skips
            // "a.c:", and atoi stops at the next colon, giving 3.
            int line = std::atoi(l.c_str() + name.size() + 1);
            size_t col = l.find("column ");
            // A line without a column gives no position to report. Skipping it also keeps the
            // offsets below from being computed on npos.
            if (col == std::string::npos)
                continue;
            int column = std::atoi(l.c_str() + col + 7);
            // The column number is padded with blanks on its right: the search goes from the first
            // blank after the digits to the next non-blank, where the rule id starts, and the id
            // ends at the following colon. The example line above becomes "3:QVR_10_10@10".
            size_t id = l.find_first_not_of(' ', l.find(' ', col + 7));
            size_t colon = l.find(':', id);
            // the rules on declarations and entities that any source draws are not what these runs test
            if (entity_rule(l.substr(id, colon - id)))
                continue;
            hits.push_back(std::to_string(line) + ":" + l.substr(id, colon - id) + "@" + std::to_string(column));
        }
        // Entries stay in console order and duplicates are kept, so comparing the whole vector
        // also checks the order and the number of reports.
        return hits;
    }
    // The run is given "out.res", but the result is read from out.xob in the run's folder.
    std::string xob() const { return read_file(dir.file("src/out.xob")); }
    std::string context() const { return result.out + result.err + xob(); }
};

using hits = std::vector<std::string>;

TEST(PragmaRuns, JustifyElements)
{
    checker_run c;
    hits got = c.run("#pragma orlim qvr_justify(QVR_10_10, 3, \"reviewed\")\n"
                     "#pragma orlim qvr_justify(QVR_10_10, \"once\")\n"
                     "#pragma orlim qvr_justify_all(QVR_10_10, 2, \"all\")\n"
                     "  #  pragma   orlim   qvr_justify_everywhere(QVR_10_10, 3, \"x\")\n"
                     "#pragma orlim qvr_justify_everywhere(NO_SUCH_RULE, \"a<b&c\")\n"
                     "#pragma orlim qvr_justify(Q, 3, \"short\")\n"
                     "#pragma orlim qvr_justify(QVR_10_10, 3, \"x\") /* comment */\n");
    EXPECT_EQ(hits{}, got) << c.context();
    const std::string expected =
        "<justify name = \"QVR_10_10\" nbline=\"3\" comment = \"reviewed\"  >\n"
        "<position filenum=\"1\"  line=\"1\"  row=\"9\" />\n</justify>\n"
        "<justify name = \"QVR_10_10\" nbline=\"1\" comment = \"once\"  >\n"
        "<position filenum=\"1\"  line=\"2\"  row=\"9\" />\n</justify>\n"
        "<justify name = \"QVR_10_10\" nbline=\"2\" comment = \"all\" ALL = \"1\"  >\n"
        "<position filenum=\"1\"  line=\"3\"  row=\"9\" />\n</justify>\n"
        "<justify name = \"QVR_10_10\" nbline=\"everywhere\" comment = \"x\" ALL = \"1\"  >\n"
        "<position filenum=\"1\"  line=\"4\"  row=\"15\" />\n</justify>\n"
        "<justify name = \"NO_SUCH_RULE\" nbline=\"everywhere\" comment = \"a&lt;b&amp;c\" ALL = \"1\"  >\n"
        "<position filenum=\"1\"  line=\"5\"  row=\"9\" />\n</justify>\n"
        "</sourcefile>\n";
    std::string x = c.xob();
    size_t at = x.find("<justify");
    // This must be an ASSERT: substr throws when its start is npos.
    ASSERT_NE(std::string::npos, at) << x;
    // Comparing everything from the first element up to the closing root tag proves that no sixth
    // justify element follows.
    EXPECT_EQ(expected, x.substr(at, x.find("</XOBJ>") - at));
}

TEST(PragmaRuns, JustificationsCoverTheLinesThatFollow)
{
    checker_run c;
    hits got = c.run("#pragma orlim qvr_justify(QVR_10_10, 1, \"once\")\n"
                     "int a = u1;\n"
                     "int b = u2;\n"
                     "#pragma orlim qvr_justify_all(\"QVR_10_10\", 2, \"all\")\n"
                     "int c = u3; int d = u4;\n"
                     "int e = u5;\n"
                     "int f = u6;\n");
    EXPECT_EQ((hits{"3:QVR_10_10@9", "7:QVR_10_10@9"}), got) << c.context();
    // justified violations still reach the result file
    std::string x = c.xob();
    EXPECT_NE(std::string::npos, x.find("undeclared identifier &apos;u1&apos;")) << x;
    EXPECT_NE(std::string::npos, x.find("<justify name = \"QVR_10_10\" nbline=\"2\" comment = \"all\" ALL"))
        << x;
}

TEST(PragmaRuns, StopAndStartSkipTheTextBetween)
{
    checker_run c;
    hits got = c.run("int before;\n"
                     "#pragma orlim stop_analyse\n"
                     "int hidden;\n"
                     "#define HIDDEN 1\n"
                     "#include \"no_such_header.h\"\n"
                     "#error not reached\n"
                     "this is ' not C \" at all\n"
                     "/* an open comment does not hide the start marker */\n"
                     "#pragma orlim start_analyse\n"
                     "int use(void);\n"
                     "int use(void) { return hidden + HIDDEN; }\n"
                     "#pragma orlim stop_analyze\n"
                     "garbage\n"
                     "#pragma start_analyze /* without orlim */\n"
                     "int after = x9;\n");
    EXPECT_EQ((hits{"11:QVR_10_10@24", "11:QVR_10_10@33", "15:QVR_10_10@13"}), got) << c.context();
    // A missing header that is really included ends the run with status 4, so 0 confirms that the
    // #include in the skipped text was not acted on.
    EXPECT_EQ(0, c.result.status) << c.context();
}

TEST(PragmaRuns, NamedMarkers)
{
    checker_run c;
    const std::string long_name(600, 'L');
    hits got = c.run("#pragma MYOFF\n"
                     "int u0 = x0;\n"
                     "#pragma orlim pragma MYOFF = stop_analyse\n"
                     "#pragma orlim pragma MYON = start_analyse\n"
                     "#pragma MYOFF\n"
                     "int u1 = x1;\n"
                     "#pragma MYON\n"
                     "int u2 = x2;\n"
                     "#pragma orlim stop_analyse_pragma " + long_name + "\n"
                     "#pragma orlim start_analyze_pragma\tRESUME\n"
                     "/* pragma MYON */ #  pragma   " + long_name + "   rest of the line\n"
                     "int u3 = x3;\n"
                     "#pragma " + long_name.substr(0, 519) + "\n"
                     "#pragma orlim RESUME\n"
                     "int u4 = x4;\n"
                     "#pragma " + long_name + "(x)\n"
                     "int u5 = x5;\n"
                     "#pragma RESUME\n"
                     "int u6 = x6;\n");
    // every pragma but the checker's own reports its use at its '#'
    EXPECT_EQ((hits{"1:QVR_30_40@1", "2:QVR_10_10@10", "5:QVR_30_40@1", "8:QVR_10_10@10", "11:QVR_30_40@19",
                    "15:QVR_10_10@10", "16:QVR_30_40@1", "19:QVR_10_10@10"}),
              got)
        << c.context();
}

TEST(PragmaRuns, ConditionalLevelsStayBalancedAcrossTheSkip)
{
    checker_run c;
    hits got = c.run("#ifdef __STDC__\n"
                     "#pragma orlim stop_analyse\n"
                     "#if 0\n"
                     "#endif\n"
                     "#endif\n"
                     "int hidden = x1;\n"
                     "#pragma orlim start_analyse\n"
                     "#pragma orlim stop_analyse\n"
                     "#if 1\n"
                     "#pragma orlim start_analyse\n"
                     "int shown = x2;\n"
                     "#else\n"
                     "int left_out = x3;\n"
                     "#endif\n"
                     "int last = x4;\n");
    EXPECT_EQ((hits{"11:QVR_10_10@13", "15:QVR_10_10@12"}), got) << c.context();
}

TEST(PragmaRuns, WithoutStartMarkerTheRestOfTheFileIsSkipped)
{
    checker_run c;
    c.dir.write("src/h.h", "int in_header;\n#pragma orlim stop_analyse\nint hidden_in_header;\n#if 1\n");
    hits got = c.run("#include \"h.h\"\nint *a = &in_header;\nint *b = &hidden_in_header;\n"
                     "#pragma orlim stop_analyse\nint c = x;\n");
    // a conditional left open in the skipped text is no finding either
    EXPECT_EQ((hits{"3:QVR_10_10@11"}), got) << c.context();
    EXPECT_EQ(0, c.result.status) << c.context();
}

TEST(PragmaRuns, LinesEndingInCarriageReturns)
{
    checker_run c;
    // The carriage return must not become part of a marker or of the entry point's name. Otherwise
    // x1 would be reported, or "task" would not match the function.
    hits got = c.run("#pragma orlim stop_analyse\r\nint a = x1;\r\n#pragma orlim start_analyse\r\nint b = x2;\r\n"
                     "#pragma orlim entry_point = task\r\nint task(void);\r\nint task(void) { return 0; }\r\n");
    EXPECT_EQ((hits{"4:QVR_10_10@9"}), got) << c.context();
    // The fulldef attribute picks the element of the definition; a prototype's element has none.
    EXPECT_NE(std::string::npos, c.xob().find("<function name=\"task\" fulldef=\"\" storageclass =\"unspecified\" "
                                              "isentrypoint=\"1\""))
        << c.xob();
}

TEST(PragmaRuns, PragmasOfTheFrontEndsOwnReachNeitherHandler)
{
    // declared as stop markers, the names of the front end's own pragmas
    // still do not stop the analysis
    checker_run c;
    // No start marker follows, so a single stop taking effect would hide all later variables. Each
    // of x1, x2 and x3 being reported rules that out for pack, GCC and STDC.
    hits got = c.run("#pragma orlim pragma pack = stop_analyse\n"
                     "#pragma orlim pragma GCC = stop_analyse\n"
                     "#pragma orlim pragma STDC = stop_analyse\n"
                     "#pragma orlim pragma once = stop_analyse\n"
                     "#pragma pack(1)\n"
                     "int a = x1;\n"
                     "#pragma GCC diagnostic push\n"
                     "int b = x2;\n"
                     "#pragma STDC FP_CONTRACT ON\n"
                     "int c = x3;\n");
    EXPECT_EQ((hits{"5:QVR_30_40@1", "6:QVR_10_10@9", "7:QVR_30_40@1", "8:QVR_10_10@9", "9:QVR_30_40@1",
                    "10:QVR_10_10@9"}),
              got)
        << c.context();
}

TEST(PragmaRuns, PragmaWhoseFirstTokenIsNoIdentifier)
{
    checker_run c;
    hits got = c.run("#pragma \"x\"\n#pragma 42\n#pragma\n#pragma unknown_to_everyone(1)\n#pragma int\nint a;\n");
    // a first token that is no identifier: no QVR_30_40
    EXPECT_EQ((hits{"1:QVR_10_11@9", "2:QVR_10_11@9", "4:QVR_30_40@1", "5:QVR_30_40@1"}), got) << c.context();
    EXPECT_NE(std::string::npos, c.result.out.find("unrecognized pragma [161]")) << c.result.out;
}

TEST(PragmaRuns, TypeModifierAndFctreduceApplyFromThereOn)
{
    checker_run c;
    hits got = c.run("void f0(void);\n"
                     "void f1(void);\n"
                     "int far *p0;\n"
                     "#pragma orlim type_modifier = far\n"
                     "int far *p1;\n"
                     "void f0(void) { myasm(\"nop\"); }\n"
                     "#pragma orlim fctreduce \"myasm\"\n"
                     "void f1(void) { myasm(\"nop\"); }\n");
    // before the pragmas "far" is no type and "myasm" an undeclared function
    // (the undeclared function's int result is dropped)
    EXPECT_EQ((hits{"3:QVR_10_10@8", "6:QVR_80_11@17", "6:QVR_10_10@17", "6:QVR_160_100@17"}), got) << c.context();
}

TEST(PragmaRuns, InclStdAddsSystemDirectories)
{
    checker_run c;
    c.dir.write("inc one/one.h", "int from_one;\n");
    c.dir.write("two/two.h", "int from_two;\n");
    c.dir.write("src/main_only.h", "int x;\n");
    // the unquoted item is relative to the run's folder (src): a temporary
    // folder's random name would be lexed too, and a part such as "9LTGlu"
    // is a number with a lower-case suffix
    std::string one = c.dir.file("inc one");
    hits got = c.run("#pragma orlim incl_std = \"" + one + "\", ../two , /no/such/dir\n"
                     "#include <one.h>\n#include <two.h>\nint *a = &from_one, *b = &from_two;\n");
    // Both headers were found, and the directory that does not exist is no finding.
    EXPECT_EQ(hits{}, got) << c.context();
    EXPECT_EQ(0, c.result.status) << c.context();
    std::string x = c.xob();
    for (const char *header : {"one.h", "two.h"}) {
        size_t at = x.find(std::string("<sourcefile filename = \"") + header);
        ASSERT_NE(std::string::npos, at) << x;
        // The check is confined to the header's own line because the definition file's element
        // carries sysinclude="1" as well and would satisfy a search of the whole text.
        std::string line = x.substr(at, x.find('\n', at) - at);
        EXPECT_NE(std::string::npos, line.find("sysinclude=\"1\"")) << line;
    }
}

TEST(PragmaRuns, EntryPointsFromThePragmaOn)
{
    checker_run c;
    c.run("int f1(void);\nint f1(void) { return 0; }\n"
          "#pragma orlim entry_point = f1\n#pragma orlim entry_point = f2\n"
          "int f2(void);\nint f2(void) { return 0; }\n");
    std::string x = c.xob();
    // isentrypoint is written between storageclass and type, so finding these two side by side
    // proves that f1 is not marked.
    EXPECT_NE(std::string::npos, x.find("<function name=\"f1\" fulldef=\"\" storageclass =\"unspecified\" type"))
        << x;
    EXPECT_NE(std::string::npos,
              x.find("<function name=\"f2\" fulldef=\"\" storageclass =\"unspecified\" isentrypoint=\"1\" type"))
        << x;
}

} // namespace
