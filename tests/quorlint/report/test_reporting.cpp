// The reporting path over a real front-end run: console lines, the cap,
// system headers, justifications, message placeholders, listed names, the
// line counter; and the result-file name.
#include "analysis.h"
#include "program_options.h"
#include "registries.h"
#include "report.h"
#include "rule_catalogue.h"
#include "run_program.h"
#include "xob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <string>

namespace {

// Calls the test's action for each token spelled "V" (a violation point)
// and for each "#pragma orlim" line.
class probe_hooks : public checker_hooks {
public:
    std::function<void(const source_position &)> at_violation;
    std::function<void(const source_position &, const std::string &)> at_pragma;
    void token(const fe_token &t) override
    {
        if (t.text == "V" && at_violation)
            at_violation(t.pos);
    }
    void pragma(source_position pos, const std::string &word, const std::string &line) override
    {
        if (word == "orlim" && at_pragma)
            at_pragma(pos, line);
    }
};

class Reporting : public ::testing::Test {
protected:
    temp_dir dir;
    fe_settings settings;

    // The catalogue's parameters are converted once for the whole program;
    // each test puts back the rule fields it changes.
    rule_record saved[RULE_COUNT];

    void SetUp() override
    {
        static bool converted = false;
        if (!converted) {
            init_rule_params();
            converted = true;
        }
        std::copy(rule_catalogue, rule_catalogue + RULE_COUNT, saved);
        reset_reporting();
        clear_disabled_rules();
        console_cap = -1;
        system_header_switch = 0;
        dir.write("def.h", "");
        settings.preincludes = {dir.file("def.h")};
    }
    void TearDown() override
    {
        std::copy(saved, saved + RULE_COUNT, rule_catalogue);
        console_cap = -1;
        system_header_switch = 0;
    }
    // Runs the front end over the source; returns what was printed.
    std::string run(const std::string &source, probe_hooks &hooks, const std::string &name = "a.c")
    {
        dir.write(name, source);
        settings.primary_source = dir.file(name);
        testing::internal::CaptureStdout();
        fe_compile_translation_unit(settings, hooks);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Reporting, ConsoleLineFormatForWarningsAndErrors)
{
    probe_hooks h;
    h.at_violation = [](const source_position &p) {
        report_rule_at(QVR_20_60, &p);
        report_rule_at(QVR_10_10, &p);
    };
    std::string src(11, '\n');
    src += "int V;\n";
    std::string out = run(src, h);
    std::string file = dir.file("a.c");
    std::string msg60 = get_rule_message(QVR_20_60);
    EXPECT_EQ(file + ":12:Warning:  column 5    QVR_20_60:" + msg60 + "\n" + file +
                  ":12:          column 5    QVR_10_10:ANSI C error: %name%\n",
              out);
}

// The head of a line is built in a buffer for a name and label of up to
// 256 bytes together, and piece by piece past that: the bytes are the same
// on both sides of the limit, for a warning's tag and for an error's.
TEST_F(Reporting, ConsoleLineHeadOnBothSidesOfTheBufferLimit)
{
    probe_hooks h;
    h.at_violation = [](const source_position &p) {
        report_rule_at(QVR_20_60, &p);
        report_rule_at(QVR_10_10, &p);
    };
    const std::string file = dir.file("a.c");
    ASSERT_LT(file.size(), 250u);
    const size_t limit = 256 - file.size();
    const std::string msg60 = get_rule_message(QVR_20_60);
    for (size_t length : {size_t(1), limit - 1, limit, limit + 1, limit + 2, size_t(2000)}) {
        SCOPED_TRACE(length);
        const std::string warning_label(length, 'w');
        const std::string error_label(length, 'e');
        rule_catalogue[QVR_20_60].label = warning_label.c_str();
        rule_catalogue[QVR_10_10].label = error_label.c_str();
        reset_reporting();
        std::string src(99, '\n');
        src += "int V;\n";
        const std::string out = run(src, h);
        EXPECT_EQ(file + ":100:Warning:  column 5    " + warning_label + ":" + msg60 + "\n" + file +
                      ":100:          column 5    " + error_label + ":ANSI C error: %name%\n",
                  out);
        rule_catalogue[QVR_20_60].label = saved[QVR_20_60].label;
        rule_catalogue[QVR_10_10].label = saved[QVR_10_10].label;
    }
}

// Reports without names come in runs on one line of one file: each line is
// the same whether its start and its rule's end are made afresh or kept from
// the report before. Interleaved here: plain reports and reports with names
// of one rule, two files with the same line numbers, a warning and an error
// on one line, a label and a message changed between two runs, a message
// with a parameter.
TEST_F(Reporting, KeptLineStartsAndRuleEndsFollowTheirReports)
{
    probe_hooks h;
    rule_catalogue[QVR_20_70].message = "param %param%.";
    rule_catalogue[QVR_20_70].default_param = "P1";
    h.at_violation = [](const source_position &p) {
        report_rule_at(QVR_10_10, &p);
        report_rule_names(QVR_10_10, &p, "n");
        report_rule_at(QVR_10_10, &p);
        report_rule_at(QVR_20_60, &p);
        report_rule_at(QVR_20_70, &p);
    };
    dir.write("b.h", "int V;\n");
    const std::string a = dir.file("a.c"), b = dir.file("b.h");
    const std::string msg60 = get_rule_message(QVR_20_60);
    auto expected = [&](const std::string &file, int line, const std::string &label60, const char *param) {
        const std::string head = file + ":" + std::to_string(line);
        return head + ":          column 5    QVR_10_10:ANSI C error: %name%\n" + head +
               ":          column 5    QVR_10_10:ANSI C error: n\n" + head +
               ":          column 5    QVR_10_10:ANSI C error: %name%\n" + head + ":Warning:  column 5    " +
               label60 + ":" + msg60 + "\n" + head + ":Warning:  column 5    QVR_20_70:param " + param + ".\n";
    };
    settings.include_dirs = {{dir.path(), false}};
    const std::string source = "int V;\n#include \"b.h\"\nint V;\n";
    EXPECT_EQ(expected(a, 1, "QVR_20_60", "P1") + expected(b, 1, "QVR_20_60", "P1") + expected(a, 3, "QVR_20_60", "P1"),
              run(source, h));
    // another label of the same length, and another parameter: the kept
    // end of the first run is not used
    const std::string label = "QVR_20_6X";
    rule_catalogue[QVR_20_60].label = label.c_str();
    rule_catalogue[QVR_20_70].default_param = "P2";
    reset_reporting();
    EXPECT_EQ(expected(a, 1, label, "P2") + expected(b, 1, label, "P2") + expected(a, 3, label, "P2"), run(source, h));
}

TEST_F(Reporting, ViolationsWithoutPositionAndInfoViolations)
{
    probe_hooks h;
    rule_catalogue[QVR_20_70].severity = RULE_SEVERITY_INFO;
    h.at_violation = [](const source_position &p) {
        report_rule_names(QVR_10_10, nullptr, "text");
        report_rule_at(QVR_20_70, &p);
        report_rule_at(QVR_NONE, &p);
    };
    EXPECT_EQ("--:--:                   QVR_10_10:ANSI C error: text\n", run("int V;\n", h));
}

TEST_F(Reporting, CapPrintsNLinesThenTheCapLineOnce)
{
    probe_hooks h;
    h.at_violation = [](const source_position &p) { report_rule_at(QVR_10_10, &p); };
    console_cap = 2;
    std::string out = run("int V;\nint V;\nint V;\nint V;\nint V;\n", h);
    size_t lines = 0;
    for (char c : out)
        lines += c == '\n';
    EXPECT_EQ(3u, lines) << out;
    EXPECT_NE(std::string::npos, out.find(":2:"));
    EXPECT_EQ(std::string::npos, out.find(":3:"));
    EXPECT_NE(std::string::npos, out.find("Rulewarden: More rule violations found. See report for details.\n"));
}

TEST_F(Reporting, NothingBeforeTheDefinitionFileIsDoneAndNothingFromSystemHeaders)
{
    probe_hooks h;
    h.at_violation = [](const source_position &p) { report_rule_at(QVR_10_10, &p); };
    dir.write("def.h", "int V;\n");
    temp_dir sys;
    sys.write("s.h", "int V;\n");
    settings.include_dirs = {{sys.path(), true}};
    EXPECT_EQ("", run("#include <s.h>\n", h));
    system_header_switch = 1;
    std::string out = run("#include <s.h>\n", h);
    EXPECT_NE(std::string::npos, out.find("s.h:1:")) << out;
    EXPECT_EQ(std::string::npos, out.find("def.h")) << out;
}

TEST_F(Reporting, JustificationsCoverTheirLinesAndAreUsedUp)
{
    probe_hooks h;
    h.at_violation = [](const source_position &p) { report_rule_at(QVR_10_10, &p); };
    // "#pragma orlim <nbline> <all>" stands for a justification of QVR_10_10
    h.at_pragma = [](const source_position &p, const std::string &line) {
        std::string rest = line.substr(line.find("orlim") + 6);
        bool all = rest.find("all") != std::string::npos;
        add_justification("QVR_10_10", &p, rest.c_str(), all, "why");
    };
    // covers its own line and the two after it, once
    std::string out = run("#pragma orlim 2\nint V;\nint V;\nint V;\n", h);
    EXPECT_EQ(std::string::npos, out.find(":2:")) << out;
    EXPECT_NE(std::string::npos, out.find(":3:")) << out;
    EXPECT_NE(std::string::npos, out.find(":4:")) << out;
    // with the all flag every violation in the range is justified
    reset_reporting();
    out = run("#pragma orlim 2 all\nint V;\nint V;\nint V;\n", h);
    EXPECT_EQ(std::string::npos, out.find(":2:")) << out;
    EXPECT_EQ(std::string::npos, out.find(":3:")) << out;
    EXPECT_NE(std::string::npos, out.find(":4:")) << out;
    // a text that does not start with digits covers the pragma's line only
    reset_reporting();
    out = run("#pragma orlim everywhere\nint V;\n", h);
    EXPECT_NE(std::string::npos, out.find(":2:")) << out;
    // two justifications of one range justify two violations
    reset_reporting();
    out = run("#pragma orlim 3\n#pragma orlim 2\nint V; int V;\nint V;\n", h);
    EXPECT_EQ(std::string::npos, out.find(":3:")) << out;
    EXPECT_NE(std::string::npos, out.find(":4:")) << out;
}

TEST_F(Reporting, InfoViolationsUseUpSingleJustifications)
{
    probe_hooks h;
    h.at_violation = [](const source_position &p) {
        rule_catalogue[QVR_20_70].severity = RULE_SEVERITY_INFO;
        report_rule_at(QVR_20_70, &p);   // not printed, but uses the justification
        rule_catalogue[QVR_20_70].severity = RULE_SEVERITY_WARNING;
        report_rule_at(QVR_20_70, &p);   // printed: nothing justifies it any more
    };
    h.at_pragma = [](const source_position &p, const std::string &) {
        add_justification("QVR_20_70", &p, "1", 0, "");
    };
    std::string out = run("#pragma orlim\nint V;\n", h);
    EXPECT_NE(std::string::npos, out.find(":2:Warning:  column 5    QVR_20_70:")) << out;
    size_t lines = 0;
    for (char c : out)
        lines += c == '\n';
    EXPECT_EQ(1u, lines) << out;
}

TEST_F(Reporting, MessagePlaceholders)
{
    probe_hooks h;
    rule_catalogue[QVR_10_10].message = "[%name%|%name%|%param%|&lt;&amp;&gt;&quot;&apos;|&x; 100%]";
    rule_catalogue[QVR_10_10].default_param = "P";
    h.at_violation = [](const source_position &p) {
        report_rule_names(QVR_10_10, &p, "a#b");
        report_rule_names(QVR_10_10, &p, "a");
        report_rule_value(QVR_10_10, &p, 120);
    };
    std::string out = run("int V;\n", h);
    EXPECT_NE(std::string::npos, out.find("QVR_10_10:[a|b|P|<&>\"'|&x; 100%]\n")) << out;
    EXPECT_NE(std::string::npos, out.find("QVR_10_10:[a|%name%|P|")) << out;
    EXPECT_NE(std::string::npos, out.find("QVR_10_10:[120|%name%|")) << out;
}

TEST_F(Reporting, SecondPositionFillsLocation)
{
    probe_hooks h;
    rule_catalogue[QVR_10_10].message = "see %location%.";
    source_position first;
    h.at_violation = [&first](const source_position &p) {
        if (first.sequence == 0)
            first = p;
        else
            report_rule(QVR_10_10, &p, nullptr, &first);
    };
    std::string out = run("int V;\n  int V;\n", h);
    EXPECT_NE(std::string::npos, out.find(":2:          column 7    QVR_10_10:see " + dir.file("a.c") + ":1 column 5  .\n"))
        << out;
}

TEST_F(Reporting, ListedNamesMatchWholeEntries)
{
    probe_hooks h;
    const rule_id list[] = {QVR_200_40, QVR_last};
    h.at_violation = [&list](const source_position &p) {
        report_if_listed("malloc", &p, list);
        report_if_listed("mall", &p, list);
        report_if_listed_basename("dir\\free", &p, list);
        report_if_listed_basename("dir/x\\calloc", &p, list);
    };
    std::string out = run("int V;\n", h);
    EXPECT_NE(std::string::npos, out.find("'malloc' shall not be used")) << out;
    EXPECT_EQ(std::string::npos, out.find("'mall'")) << out;
    EXPECT_NE(std::string::npos, out.find("'free' shall not be used")) << out;
    // after the last '/' when there is one: "x\calloc" is no listed name
    EXPECT_EQ(std::string::npos, out.find("calloc")) << out;
}

// Each list's names against the search for ",name," in each rule's text:
// the names at the ends and in the middle, empty names, names with a comma,
// a text without the leading comma, long names, texts replaced between two
// searches, two rules naming one name, and lists of 32 and 33 rules.
TEST_F(Reporting, ListedNamesAgainstTheTextSearch)
{
    const std::string long_listed(70, 'n'), long_63(63, 'n'), long_64(64, 'n');
    struct row {
        std::vector<const char *> params;   // one text per rule of the list
        std::string name;
    };
    const std::string with_long = ",a," + long_listed + ",";
    const std::vector<row> rows = {
        {{",malloc,free,"}, "malloc"},
        {{",malloc,free,"}, "free"},
        {{",malloc,free,"}, "mall"},
        {{",malloc,free,"}, "alloc"},
        {{",malloc,free,"}, ""},
        {{",a,,b,"}, ""},
        {{"malloc,free"}, "malloc"},
        {{"malloc,free"}, "free"},
        {{",a,b,c,"}, "a,b"},
        {{",a,b,c,"}, "b,c,"},
        {{",a,b,c,"}, ",b"},
        {{with_long.c_str()}, long_listed},
        {{with_long.c_str()}, long_63},
        {{with_long.c_str()}, long_64},
        {{",x,"}, "x"},
        {{",y,"}, "x"},
        {{",x,", "", ",q,x,"}, "x"},
        {{",q,", ",x,", ",x,"}, "x"},
        {{",x,", ",x,"}, "q"},
    };
    constexpr int first_rule = 100;
    for (int id = first_rule; id < first_rule + 33; ++id) {
        rule_catalogue[id].message = "hit %name%";
        rule_catalogue[id].severity = RULE_SEVERITY_ERROR;
        rule_catalogue[id].current_param = rule_empty_text;
    }
    std::vector<std::string> expected;
    std::vector<rule_id> lists[2];
    for (int n = 32; n <= 33; ++n) {
        for (int i = 0; i < n; ++i)
            lists[n - 32].push_back(first_rule + i);
        lists[n - 32].push_back(QVR_last);
    }
    probe_hooks h;
    h.at_violation = [&](const source_position &p) {
        // one list object for all rows, so a replaced text is met by the
        // same list
        std::vector<rule_id> list;
        list.reserve(8);
        for (const row &r : rows) {
            list.clear();
            for (size_t i = 0; i < r.params.size(); ++i) {
                list.push_back(first_rule + int(i));
                rule_catalogue[first_rule + i].current_param = r.params[i];
            }
            list.push_back(QVR_last);
            report_if_listed(r.name.c_str(), &p, list.data());
            for (size_t i = 0; i < r.params.size(); ++i)
                if (*r.params[i] && std::strstr(r.params[i], ("," + r.name + ",").c_str()))
                    // an empty name leaves the placeholder as it stands
                    expected.push_back(std::string(get_rule_label(first_rule + int(i))) + ":hit " +
                                       (r.name.empty() ? "%name%" : r.name));
        }
        // the last rule of each long list names it
        for (std::vector<rule_id> &l : lists) {
            const int last = l[l.size() - 2];
            rule_catalogue[last].current_param = ",far,";
            report_if_listed("far", &p, l.data());
            report_if_listed("near", &p, l.data());
            expected.push_back(std::string(get_rule_label(last)) + ":hit far");
            rule_catalogue[last].current_param = rule_empty_text;
        }
    };
    std::string out = run("int V;\n", h);
    std::vector<std::string> got;
    for (size_t at = out.find(":hit "); at != std::string::npos; at = out.find(":hit ", at + 1)) {
        const size_t start = out.rfind(' ', at) + 1, end = out.find('\n', at);
        got.push_back(out.substr(start, end - start));
    }
    EXPECT_EQ(expected, got) << out;
    EXPECT_EQ(12u, expected.size());
}

TEST_F(Reporting, FrontEndDiagnosticMap)
{
    probe_hooks h;
    int found = -1, missing = -1, silenced = -1;
    h.at_violation = [&](const source_position &p) {
        found = report_front_end_diagnostic(111, &p);
        missing = report_front_end_diagnostic(20, &p);
        silenced = report_front_end_diagnostic(187, &p);
        report_front_end_diagnostic(9, &p);
        report_front_end_diagnostic(2550, &p);
        report_front_end_diagnostic(77, &p);
    };
    std::string out = run("int V;\n", h);
    EXPECT_EQ(1, found);
    EXPECT_EQ(0, missing);
    EXPECT_EQ(1, silenced);
    EXPECT_NE(std::string::npos, out.find("QVR_140_10:")) << out;
    EXPECT_NE(std::string::npos, out.find("QVR_20_30:")) << out;
    EXPECT_NE(std::string::npos, out.find("QVR_100_140:")) << out;
    EXPECT_NE(std::string::npos, out.find("QVR_80_20:")) << out;
}

TEST_F(Reporting, CountSourceLines)
{
    probe_hooks h;
    struct row { std::string text; int first; int last; int total, non_empty, non_comment, code; };
    const row rows[] = {
        {"{\n  a = 1; /* c */\n}\n", 1, -1, 3, 3, 3, 1},
        {"\n/* a\n\n b */\n// c \\\n d\nx; // e\n\"/*\" y;\n", 1, -1, 8, 6, 2, 2},
        // lines past the end of the file are not counted
        {"a;\nb;\n", 1, 5, 2, 2, 2, 2},
        // a line longer than the reading piece counts once
        {"{\n" + std::string(3000, 'x') + ";\n}\n", 1, -1, 3, 3, 3, 1},
        {"/* " + std::string(2500, 'c') + " */\n", 1, -1, 1, 1, 0, 0},
        {"a;\n\nb;\n{\n", 2, 3, 2, 1, 1, 1},
        // a character literal holding a double quote opens no string
        {"c = '\"';\n/* x */\n", 1, -1, 2, 2, 1, 1},
        // nor does a digit separator open a character literal
        {"x = 1'000'000;\n/* x */\n", 1, -1, 2, 2, 1, 1},
        // a string left open ends with its line, unless a backslash continues it
        {"s = \"abc\n/* x */\n", 1, -1, 2, 2, 1, 1},
        {"s = \"a\\\n/* x */\";\n", 1, -1, 2, 2, 2, 2},
        // a range is classed from a fresh state at its first line, also
        // where the whole file is inside a comment there
        {"/* a\n b */ x;\n}\n", 2, 3, 2, 2, 2, 1},
        {"x;\n/* a\n\n b */\n", 3, 4, 2, 1, 1, 1},
    };
    for (const row &r : rows) {
        int32_t t = -1, ne = -1, nc = -1, c = -1;
        dir.write("counted.c", r.text);
        std::string path = dir.file("counted.c");
        h.at_violation = [&](const source_position &) {
            count_source_lines(path.c_str(), r.first, 0, r.last, &t, &ne, &nc, &c);
        };
        run("int V;\n", h);
        EXPECT_EQ(r.total, t) << r.text;
        EXPECT_EQ(r.non_empty, ne) << r.text;
        EXPECT_EQ(r.non_comment, nc) << r.text;
        EXPECT_EQ(r.code, c) << r.text;
    }
    int32_t t = -1, ne = -1, nc = -1, c = -1;
    count_source_lines("/nonexistent/file.c", 1, 0, -1, &t, &ne, &nc, &c);
    EXPECT_EQ(0, t + ne + nc + c);
}

// A list of option names as the options reader builds it: each node is
// followed in its block by the text.
option_name_node *names(std::vector<std::string> texts)
{
    option_name_node *head = nullptr, **tail = &head;
    for (const std::string &t : texts) {
        static std::vector<std::unique_ptr<char[]>> blocks;
        blocks.emplace_back(new char[sizeof(option_name_node) + t.size() + 1]);
        auto *n = reinterpret_cast<option_name_node *>(blocks.back().get());
        n->next = nullptr;
        std::memcpy(blocks.back().get() + sizeof(option_name_node), t.c_str(), t.size() + 1);
        *tail = n;
        tail = &n->next;
    }
    return head;
}

TEST(FrontEndArgumentList, OrderOfTheBuiltList)
{
    temp_dir dir;
    dir.write("conf.opp", "# only a comment\n--include_directory /cfg\n");
    std::string def = dir.file("def.h"), opp = dir.file("conf.opp");
    program_options o{};
    o.src = "src.c";
    o.xob = "out";
    o.def = def.data();
    o.opp = opp.data();
    o.preinclude = names({"p1.h", "p2.h"});
    o.incl = names({"/i1", "/i2"});
    o.define = names({"A=1"});
    o.undef = names({"B"});
    o.std_incl = names({"/s1"});
    o.entrypoints = names({"start_here"});
    for (int cpp : {0, 1}) {
        cpp_switch = cpp;
        fe_command_line c;
        build_front_end_command_line(&o, &c);
        EXPECT_EQ(cpp == 1, c.settings.cplusplus);
        std::vector<std::string> pre = {def, "p1.h", "p2.h"};
        EXPECT_EQ(pre, c.settings.preincludes);
        ASSERT_EQ(4u, c.settings.include_dirs.size());
        EXPECT_EQ("/i1", c.settings.include_dirs[0].path);
        EXPECT_EQ("/i2", c.settings.include_dirs[1].path);
        EXPECT_EQ("/s1", c.settings.include_dirs[2].path);
        EXPECT_TRUE(c.settings.include_dirs[2].system);
        EXPECT_EQ("/cfg", c.settings.include_dirs[3].path);
        EXPECT_FALSE(c.settings.include_dirs[3].system);
        std::vector<std::string> macros;
        for (const fe_macro_op &m : c.settings.macros)
            macros.push_back((m.define ? "D " : "U ") + m.text);
        std::vector<std::string> want = {"D NEED_QVR_DEFS", "D NEED_PREPRO_DEFS", "D _XVL_PREPRO_ONLY", "D A=1", "U B"};
        EXPECT_EQ(want, macros);
        EXPECT_EQ("src.c", c.settings.primary_source);
    }
    cpp_switch = 0;
    EXPECT_EQ(1, is_entry_point("start_here"));
}

TEST(ResultFileName, ExtensionIsReplacedOrAppended)
{
    struct row { const char *arg; const char *name; };
    const row rows[] = {
        {"report", "report.xob"}, {"dir.old/report", "dir.old/report.xob"}, {"report.txt", "report.xob"},
        {"out/a.res", "out/a.xob"}, {"c.", "c.xob"}, {"a\\b", "a\\b.xob"},
    };
    for (const row &r : rows)
        EXPECT_EQ(r.name, xob_file_name(r.arg)) << r.arg;
}

} // namespace
