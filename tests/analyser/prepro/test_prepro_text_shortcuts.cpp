// The two entries that spare a text's pass its output: prepro_text_unused
// (a text whose output is not wanted) and prepro_text_as_is (a text the pass
// would give back as it stands). Through them, a run of texts must give what
// prepro_text gives for the same texts: the same messages and error counts,
// the same names defined, and the same line carried to the texts that
// follow (whose raw outputs, line markers included, are compared).
#include "prepro_fresh_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string reported;

void collect(int32_t, const char *code, const QString &argument, const char *file, int32_t line)
{
    reported += std::string(code) + " " + argument.toStdString() + " @" + (file ? file : "") + ":" +
                std::to_string(line) + "\n";
}

// How a step's text is given: as a text whose output is not wanted, as a
// value that may be given back as it stands, or always to prepro_text with
// its raw output recorded (the probe of the line carried so far).
enum step_kind { UNUSED, VALUE, PROBE };

struct step {
    step_kind kind;
    const char *text;
    uint32_t line;
    const char *file;
};

// The output of a pass without its line markers (the lines "#line ...").
std::string without_markers(const std::string &raw)
{
    std::string out;
    size_t at = 0;
    while (at < raw.size()) {
        size_t end = raw.find('\n', at);
        const bool last = end == std::string::npos;
        if (last)
            end = raw.size();
        if (raw.compare(at, 5, "#line") != 0)
            out.append(raw, at, end - at + (last ? 0 : 1));
        at = end + 1;
    }
    return out;
}

struct outcome {
    std::vector<std::string> records;
    std::vector<bool> as_is; // for each step, whether prepro_text_as_is took it
};

outcome run(const std::vector<step> &steps, bool shortcuts)
{
    macro_table table = {};
    prepro_start_fresh_run(table, collect);
    outcome result;
    for (const step &s : steps) {
        reported.clear();
        std::string shown;
        uint32_t errors = 0;
        bool taken = false;
        if (shortcuts && s.kind == UNUSED) {
            errors = prepro_text_unused(s.text, 1, s.file, s.line, &table, collect);
            shown = "-";
        } else if (shortcuts && s.kind == VALUE && prepro_text_as_is(s.text, 1, s.file, s.line, &table, collect)) {
            taken = true;
            shown = s.text;
        } else {
            char *out = nullptr;
            errors = prepro_text(s.text, 1, s.file, s.line, &out, &table, collect);
            const std::string raw = out ? out : "(none)";
            mem_free(out);
            shown = s.kind == UNUSED ? "-" : s.kind == VALUE ? without_markers(raw) : raw;
        }
        result.records.push_back(std::string(s.text) + " -> [" + shown + "] " + reported + "errors " +
                                 std::to_string(errors));
        result.as_is.push_back(taken);
    }
    prepro_reset(&table, 1);
    return result;
}

void expect_same(const std::vector<step> &steps, const outcome &fast, const outcome &full)
{
    ASSERT_EQ(fast.records.size(), full.records.size());
    for (size_t k = 0; k < fast.records.size(); ++k)
        EXPECT_EQ(fast.records[k], full.records[k]) << "step " << k << " (line " << steps[k].line << ")";
}

} // namespace

TEST(PreproTextShortcuts, UnwantedOutputsChangeNothingElse)
{
    const std::vector<step> steps = {
        // the same line, up to 7 lines after, far after, before: the line
        // each leaves shows in the probe's marker
        {UNUSED, "#define VA 1", 1, "t.c"},   {PROBE, "VA", 1, "t.c"},       {UNUSED, "#undef VA", 5, "t.c"},
        {PROBE, "VA", 5, "t.c"},              {UNUSED, "#define VA 2", 8, "t.c"}, {PROBE, "VA", 16, "t.c"},
        {UNUSED, "#undef VA", 40, "t.c"},     {PROBE, "VA", 41, "t.c"},      {UNUSED, "#undef VA", 2, "t.c"},
        {PROBE, "x", 3, "t.c"},               {UNUSED, "#undef va", 50, "u.c"}, {PROBE, "x", 50, "t.c"},
        // no file name, an empty one
        {UNUSED, "#define n 1", 60, nullptr}, {PROBE, "n", 70, nullptr},   {UNUSED, "#undef n", 80, ""},
        {PROBE, "n", 81, ""},
        // messages at the directive's file and line: a redefinition, names
        // the directives refuse
        {UNUSED, "#define R 1", 90, "t.c"},   {UNUSED, "#define R 2", 91, "v.c"}, {UNUSED, "#undef defined", 92, "t.c"},
        {UNUSED, "#undef __LINE__", 93, "t.c"}, {PROBE, "R __LINE__", 94, "t.c"}, {UNUSED, "#define 1x 2", 95, "t.c"},
        // texts that are no lone directive: scanned as they are
        {UNUSED, "#define D 1\n#define D 2", 100, "t.c"}, {PROBE, "D", 102, "t.c"},
        {UNUSED, "#define C a /* c */ b", 103, "t.c"},    {UNUSED, "# undef D", 104, "t.c"},
        {UNUSED, "x y", 105, "t.c"},          {PROBE, "C D", 120, "t.c"},
        // a skipped group: the directive does nothing there
        {UNUSED, "#if 0", 130, "t.c"},        {UNUSED, "#undef C", 131, "t.c"}, {UNUSED, "#endif", 132, "t.c"},
        {PROBE, "C", 133, "t.c"},
    };
    const outcome fast = run(steps, true);
    const outcome full = run(steps, false);
    expect_same(steps, fast, full);
    auto record = [&](uint32_t line, step_kind kind) {
        for (size_t k = 0; k < steps.size(); ++k)
            if (steps[k].line == line && steps[k].kind == kind)
                return fast.records[k];
        return std::string();
    };
    // the steps show what they are meant to: the definitions taken, the
    // line each leaves (the probes' markers), the messages where they belong
    EXPECT_NE(record(1, PROBE).find("[1 ]"), std::string::npos) << record(1, PROBE);
    EXPECT_NE(record(5, PROBE).find("[VA]"), std::string::npos) << record(5, PROBE);
    EXPECT_NE(record(16, PROBE).find("[#line 16 \"t.c\"\n2 ]"), std::string::npos) << record(16, PROBE);
    EXPECT_NE(record(70, PROBE).find("[#line 70 \"\"\n1 ]"), std::string::npos) << record(70, PROBE);
    EXPECT_NE(record(91, UNUSED).find("IDENREDEF R @v.c:91"), std::string::npos) << record(91, UNUSED);
    EXPECT_NE(record(93, UNUSED).find("UNDEFININ __LINE__ @t.c:93"), std::string::npos) << record(93, UNUSED);
    EXPECT_NE(record(102, PROBE).find("[2 ]"), std::string::npos) << record(102, PROBE);
    EXPECT_NE(record(120, PROBE).find("[#line 120 \"t.c\"\na   b  D]"), std::string::npos) << record(120, PROBE);
    EXPECT_NE(record(133, PROBE).find("[a   b ]"), std::string::npos) << record(133, PROBE);
}

TEST(PreproTextShortcuts, ValuesGivenBackAsTheyStand)
{
    const std::vector<step> steps = {
        {UNUSED, "#define VA 1", 1, "t.c"},
        // given back as they stand: names that are no macro, numbers, a
        // literal, blanks, an empty text, operators
        {VALUE, "count", 1, "t.c"},           {VALUE, "", 3, "t.c"},          {VALUE, "  when.tm_sec\t", 40, "t.c"},
        {PROBE, "x", 41, "t.c"},              {VALUE, "{0, 1, \"GMT\"}", 42, "t.c"}, {VALUE, "tab[I1] + 0x1F", 60, "u.c"},
        {PROBE, "x", 61, "t.c"},              {VALUE, "1e+5 * 2.5L", 62, nullptr},   {VALUE, "\"VA\" 'V'", 63, ""},
        {VALUE, "a\xc3\xa9 <= b", 64, "t.c"}, {PROBE, "x", 64, "t.c"},
        // scanned: a macro (also after a number's letters or in a name's
        // tail), what the trigraph and digraph pass reads, a directive, a
        // comment, a continuation, a line end, an open literal, an escape
        {VALUE, "10*(VA)/100", 70, "t.c"},    {VALUE, "1 VA", 71, "t.c"},     {VALUE, "2VA", 72, "t.c"},
        {VALUE, "a ? b : c", 73, "t.c"},      {VALUE, "x ?\?) y", 74, "t.c"}, {VALUE, "t<:1:>", 75, "t.c"},
        {VALUE, "5 % 3", 76, "t.c"},          {VALUE, "#define W 3", 77, "t.c"}, {VALUE, "W", 78, "t.c"},
        {VALUE, "a /* c */ b", 79, "t.c"},    {VALUE, "a // c", 80, "t.c"},   {VALUE, "a \\\nb", 81, "t.c"},
        {VALUE, "a\nb", 82, "t.c"},           {VALUE, "\"open", 90, "t.c"},  {VALUE, "'\\n'", 91, "t.c"},
        {VALUE, "__LINE__", 92, "t.c"},       {PROBE, "x", 93, "t.c"},
        // inside a skipped group: scanned
        {UNUSED, "#if 0", 100, "t.c"},        {VALUE, "count", 101, "t.c"},  {UNUSED, "#endif", 102, "t.c"},
        {PROBE, "x", 103, "t.c"},
    };
    const outcome fast = run(steps, true);
    const outcome full = run(steps, false);
    expect_same(steps, fast, full);
    for (size_t k = 0; k < steps.size(); ++k) {
        if (steps[k].kind != VALUE)
            continue;
        const bool expected = steps[k].line < 70;
        EXPECT_EQ(fast.as_is[k], expected) << "step " << k << ": " << steps[k].text;
    }
}
