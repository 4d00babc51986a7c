// The semantic checker through the real velkan_cpp (listing lines and exit
// status) and through model_dump (the scenario model it builds).
#include "reader_support.h"

#include "sem_internal.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int z;\n";

// Result of one script put through both programs. The two exit statuses start at -1, a value that
// none of the expectations below use, so a field left unset cannot pass for a result.
struct checked {
    int status = -1;
    std::vector<std::string> problems; // listing lines that are not information
    std::string listing;
    std::string model;                 // model_dump's output
    int model_status = -1;
};

// The script checked by velkan_cpp and model_dump with `header` as its one
// interface file.
checked check_with(const std::string &header, const std::string &script, const std::vector<std::string> &options = {})
{
    // Both programs run in this one directory with the same file names and arguments, so they read
    // the same script and header.
    temp_dir dir;
    dir.write("s.pts", script);
    dir.write("a.h", header);
    // The script, the interface file and the output name go by position, so the caller's options
    // are appended after them.
    std::vector<std::string> args = {"s.pts", "a.h", "out", "-NOLOG"};
    args.insert(args.end(), options.begin(), options.end());
    checked out;
    const program_result compiled = run_compiler(dir.path(), args);
    out.status = compiled.status;
    // Read before model_dump runs: that program writes the same listing file, and a later read
    // would test its listing instead of velkan_cpp's.
    out.listing = read_file(dir.file("s.lis"));
    out.problems = problem_lines(out.listing);
    const program_result dumped = run_model_dump(dir.path(), args);
    // model_dump tests the error count after parsing but before the semantic check. A script with
    // semantic errors therefore still gives a model, which tests with status 5 rely on; a script
    // refused by the parser gives an empty one.
    out.model = dumped.out;
    out.model_status = dumped.status;
    return out;
}

// Uses an empty interface file, so no API function, structure or type comes from a header; what
// the script names must be declared in the script itself.
checked check(const std::string &script, const std::vector<std::string> &options = {})
{
    return check_with("", script, options);
}

std::string scenario(const std::string &body) { return "SCENARIO S\n" + body + "END SCENARIO\n"; }

// Counts occurrences, overlapping ones included, because the search resumes one character after
// the last match: "aa" is found twice in "aaa". The text is matched anywhere, so a needle such as
// 5 "F" needs enough context not to match inside a longer number or name.
size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The model line of a named entry ("<kind> \"<name>\"").
std::string model_line(const std::string &model, const std::string &start)
{
    // Skips the indentation, so an entry is found at whatever depth it stands, and takes the first
    // line that starts with the wanted text. Blank lines have no first character and are passed
    // over.
    for (const std::string &line : split_lines(model)) {
        size_t i = line.find_first_not_of(' ');
        if (i != std::string::npos && line.compare(i, start.size(), start) == 0)
            return line.substr(i);
    }
    // The empty string means that no line matched; a caller tests the presence of an entry by
    // comparing with "".
    return std::string();
}

// Rebuilds a listing line exactly, with its two blanks after the comma: error("PROCALREX", 6, "x")
// gives "Veldra-E-PROCALREX,  [s.pts:6] x". The file name must stay the one check_with writes. A
// message without a position, such as NOSCENGEN, has to be spelled out in full instead.
std::string error(const char *code, int line, const std::string &text)
{
    return std::string("Veldra-E-") + code + ",  [s.pts:" + std::to_string(line) + "] " + text;
}

// Same form as error() with severity W. The two differ in their effect on the exit status: in the
// tables here a warning alone gives 3, an error gives 5.
std::string warning(const char *code, int line, const std::string &text)
{
    return std::string("Veldra-W-") + code + ",  [s.pts:" + std::to_string(line) + "] " + text;
}

// One case of a table test. The problems are compared as a whole list, so their order, their
// number and the absence of further messages are tested as well; information lines are left out of
// the list.
struct problem_row {
    const char *name;
    std::string script;
    std::vector<std::string> options;
    std::vector<std::string> problems;
    int status;
};

} // namespace

TEST(SemanticChecker, DeclarationAndStatementMessages)
{
    const problem_row rows[] = {
        {"a second PROC of one name", head + "PROC P()\nEXIT\nEND PROC\nPROC P()\nEXIT\nEND PROC\n" + scenario("EXIT\n"),
         {}, {error("PROCALREX", 6, "Procedure 'P' already declared")}, 5},
        {"CHANNEL on an unknown type with two names: one message",
         head + "CHANNEL t : c1, c2\n" + scenario("EXIT\n"), {}, {error("COMMNODEC", 3, "Unknown communication type t")},
         5},
        {"SET with a digit: one message for the digit", head + scenario("SET (\"AB1\")\n"), {},
         {error("BADLETFLT", 4, "Character '1' not allowed inside a filter description")}, 5},
        {"SET and UNSET of the first and last letters", head + scenario("SET (\"AZ\")\nUNSET (\"ZA\")\n"), {}, {}, 0},
        {"SET with the characters before A and after Z",
         head + scenario("SET (\"@A\")\nUNSET (\"Z[\")\n"), {},
         {error("BADLETFLT", 4, "Character '@' not allowed inside a filter description"),
          error("BADLETFLT", 5, "Character '[' not allowed inside a filter description")},
         5},
        {"two statements after EXIT: one warning at the EXIT", head + scenario("EXIT\nSET (\"A\")\nSET (\"B\")\n"), {},
         {warning("NOEXEINST", 4, "Instructions written after ERROR or EXIT are not executed")}, 3},
        {"EXIT as the last statement", head + scenario("SET (\"A\")\nEXIT\n"), {}, {}, 0},
        {"ERROR then a statement", head + scenario("ERROR\nSET (\"A\")\n"), {},
         {warning("NOEXEINST", 4, "Instructions written after ERROR or EXIT are not executed")}, 3},
        {"WHEN 1 twice in one branch",
         head + scenario("CASE (z) IS\nWHEN 1 =>\nWHEN 1 =>\nEXIT\nEND CASE\n"), {},
         {error("ALRCASDEF", 6, "When identifier already used '1'")}, 5},
        {"WHEN 1 in two branches",
         head + scenario("CASE (z) IS\nWHEN 1 =>\nEXIT\nWHEN 2 =>\nEXIT\nWHEN 1 =>\nEXIT\nEND CASE\n"), {},
         {error("ALRCASDEF", 9, "When identifier already used '1'")}, 5},
        {"NO_MESSAGE in a CASE of a procedure",
         head + "PROC P()\nCASE (z) IS\nWHEN 1 =>\nNO_MESSAGE\nMESSAGE_DATE\nEND CASE\nEND PROC\n" + scenario("EXIT\n"), {},
         {}, 0},
        {"NO_MESSAGE and MESSAGE_DATE in a scenario", head + scenario("NO_MESSAGE\nMESSAGE_DATE\n"), {},
         {error("NOMSINBBL", 4, "NO_MESSAGE instruction must only be used in a PROC or CALLBACK block"),
          error("MSGDINBBL", 5, "MESSAGE_DATE instruction must only be used in a PROC or CALLBACK block")},
         5},
        {"CATCH ... of a procedure without parameters", head + "PROC H()\nEXIT\nEND PROC\nCATCH ... WITH H\n" + scenario("EXIT\n"),
         {}, {}, 0},
        {"CATCH of an unknown procedure", head + scenario("CATCH ... WITH H\n"), {},
         {error("UNKCLPROC", 4, "Unknown procedure 'H'")}, 5},
        {"CATCH inside CASE",
         head + "PROC H()\nEXIT\nEND PROC\n" + scenario("CASE (z) IS\nWHEN 1 =>\nCATCH ... WITH H\nEND CASE\n"), {},
         {error("INVLCATCH", 9, "Exception handler not allowed inside WHILE, IF or CASE (H)")}, 5},
        {"two INITIALIZATION blocks at one level",
         head + "INITIALIZATION\nEXIT\nEND INITIALIZATION\nINITIALIZATION\nEXIT\nEND INITIALIZATION\n" + scenario("EXIT\n"),
         {}, {error("TOOMCHINI", 8, "At the same level only one initialization bloc can be used")}, 5},
        {"a scenario name twice at one level", head + scenario("EXIT\n") + scenario("EXIT\n"), {},
         {error("SCENALREX", 6, "Scenario 'S' already exists at this level")}, 5},
        {"a family name twice", head + "SCENARIO S\nFAMILY F, F\nEXIT\nEND SCENARIO\n", {},
         {warning("FNAMNOTUS", 4, "Family name 'F' already used it will be ignored")}, 3},
        {"an instance declared twice", head + "DECLARE_INSTANCE a, a\n" + scenario("EXIT\n"), {},
         {error("ISTNALRDEC", 3, "Instance a is already declared")}, 5},
        {"an INSTANCE block without declared instances: reported by the opening and by the list",
         head + scenario("INSTANCE a:\nEXIT\nEND INSTANCE\nEXIT\n"), {},
         {error("NODCLISTN", 4, "Use of instances without any declarations"),
          error("NODCLISTN", 4, "Use of instances without any declarations")},
         5},
        {"an INSTANCE block naming an undeclared instance",
         head + "DECLARE_INSTANCE a\n" + scenario("INSTANCE b:\nEXIT\nEND INSTANCE\n"), {},
         {error("UNDECISTN", 5, "Instance 'b' not declared")}, 5},
        {"an INSTANCE block of native lines after a statement",
         head + "DECLARE_INSTANCE a\n" + scenario("EXIT\nINSTANCE a:\n#int y;\nEND INSTANCE\n"), {},
         {error("BADIBSEQ", 6, "Invalid sequence of instance declarations-blocks and instruction-blocks")}, 5},
        {"only an INITIALIZATION block", head + "INITIALIZATION\nEXIT\nEND INITIALIZATION\n", {},
         {"Veldra-E-NOSCENGEN,  No scenario generated (see options -SCN, -EXSCN, -FAMILY, -EXFAMILY)"}, 5},
        {"SEND of an unknown message", head + scenario("SEND (m, ch)\n"), {},
         {error("UNKMSGNAM", 4, "Unknown message m")}, 5},
        {"CLEAR_ID of an unknown channel", head + scenario("CLEAR_ID (ch)\n"), {},
         {error("UNKCHANAM", 4, "Unknown communication channel ch")}, 5},
        {"PAUSE without an expression", head + scenario("PAUSE\n"), {},
         {error("TOOFEWARG", 5, "Too few arguments for this service PAUSE")}, 5},
        {"FLUSH_TRACE in a procsend is refused under CIRCULAR",
         head + "PROCSEND T : m ON c : id\nFLUSH_TRACE\nEND PROCSEND\n" + scenario("EXIT\n"), {"-TRACE=CIRCULAR"},
         {error("COMMNODEC", 3, "Unknown communication type c"),
          error("FTINCBPS", 4, "FLUSH_TRACE instruction can't be used in a PROCSEND or CALLBACK block")},
         5},
    };
    // EXPECT is used rather than ASSERT so that one failing row does not hide the rows after it;
    // the row name and the listing tell which case failed and why.
    for (const problem_row &row : rows) {
        const checked r = check(row.script, row.options);
        EXPECT_EQ(r.status, row.status) << row.name << "\n" << r.listing;
        EXPECT_EQ(r.problems, row.problems) << row.name << "\n" << r.listing;
    }
}

// The rows fix the grammar of a filter: '+' needs an operand on both sides, and '~' stands once,
// in front of its operand. A filter with two faults, such as "%A~+B", still gives one message. The
// leading '%' marks the filter and does not belong to its text, while a second one does.
TEST(SemanticChecker, FilterSyntax)
{
    struct row {
        const char *filter;
        size_t errors;
    };
    const row rows[] = {{"%A+B", 0}, {"%~A", 0}, {"%A", 0}, {"%+A", 1}, {"%A+", 1}, {"%A~", 1},
                        {"%A++B", 1}, {"%A~+B", 1}, {"%~~A", 1}, {"%%A+B", 0}, {"%%+A", 1}};
    for (const row &r : rows) {
        const checked c = check(head + scenario(std::string(r.filter) + " SET (\"A\")\n"));
        EXPECT_EQ(count_of(c.listing, "BADFLTSTX"), r.errors) << r.filter << "\n" << c.listing;
        if (r.errors) {
            // Drops the first '%' and no more: for "%%+A" the message must quote "%+A". The same
            // text is expected in the model as the entry's extra text.
            std::string text = std::string(r.filter).substr(1);
            EXPECT_NE(c.listing.find("[s.pts:4] Incorrect filter syntax '" + text + "'"), std::string::npos)
                << r.filter << c.listing;
        }
        // The entry is made, with the filter as its extra text.
        EXPECT_NE(model_line(c.model, "25 \"A\" extra=\"" + std::string(r.filter).substr(1) + "\""), "")
            << r.filter << "\n" << c.model;
    }
}

TEST(SemanticChecker, SetEntryIsMadeDespiteBadLetters)
{
    // Entry number 25 comes from SET and 26 from UNSET, and "@4" and "@5" are their lines in the
    // script. The two messages are one for the digit '1' and one for the lower case 'a', since
    // lower case letters are refused too.
    const checked c = check(head + scenario("SET (\"AB1\")\nUNSET (\"a\")\n"));
    EXPECT_EQ(model_line(c.model, "25 "), "25 \"AB1\" extra=- #1 @4");
    EXPECT_EQ(model_line(c.model, "26 "), "26 \"a\" extra=- #1 @5");
    EXPECT_EQ(count_of(c.listing, "BADLETFLT"), 2u);
}

// Under CIRCULAR the trace statements become entries: 79 for TRACE_ON, 80 for TRACE_OFF and 78 for
// FLUSH_TRACE. Under the other levels tried here they leave no TRACE_ON entry and are announced as
// inhibited, which is information and keeps the exit status 0.
TEST(SemanticChecker, TraceStatementsByTraceLevel)
{
    const std::string script = head + scenario("TRACE_ON\nTRACE_ON\nTRACE_OFF\nFLUSH_TRACE\n");
    const checked circular = check(script, {"-TRACE=CIRCULAR"});
    EXPECT_EQ(circular.status, 0) << circular.listing;
    // The newline and the four blanks tie this needle to one exact depth, so the count of zero
    // tests the indentation. The next check drops them and finds both TRACE_ON entries.
    EXPECT_EQ(count_of(circular.model, "\n    79 - extra=- #1"), 0u) << circular.model; // nested one level deeper
    EXPECT_EQ(count_of(circular.model, "79 - extra=- #1 @"), 2u) << circular.model;
    EXPECT_EQ(count_of(circular.model, "80 - extra=- #1 @6"), 1u);
    EXPECT_EQ(count_of(circular.model, "78 - extra=- #1 @7"), 1u);
    EXPECT_EQ(circular.listing.find("IGNEDTR"), std::string::npos);

    for (const char *level : {"-TRACE=SCN", "-TRACE=ERROR", "-TRACE=TIME"}) {
        const checked scn = check(script, {level});
        // The listing is searched directly here because check_with keeps information lines out of
        // the problem list. TRACE_ON is written twice in the script and must still be announced
        // once.
        EXPECT_EQ(scn.status, 0) << scn.listing;
        EXPECT_EQ(count_of(scn.model, "79 -"), 0u) << level;
        EXPECT_EQ(count_of(scn.listing,
                           "Veldra-I-IGNEDTRON,  TRACE_ON instructions are inhibited according to the current trace "
                           "level\n"),
                  1u)
            << level << scn.listing;
        EXPECT_EQ(count_of(scn.listing, "Veldra-I-IGNEDTROF,  "), 1u) << level;
        EXPECT_EQ(count_of(scn.listing, "Veldra-I-IGNEDFTRC,  "), 1u) << level;
    }
    // A run without a -TRACE option inhibits TRACE_ON as well.
    const checked none = check(script);
    EXPECT_EQ(count_of(none.listing, "IGNEDTRON"), 1u);
}

// The scenarios form the tree A with children A.B and A.C, A.B with the child A.B.C, and a
// separate top scenario AB. The inner C appears under two parents, so a filter that matched on the
// last name alone would show up here, as would one that took "A" for a prefix of "AB".
TEST(SemanticChecker, ScenarioNameFilters)
{
    const std::string script = head +
                               "SCENARIO A\n"
                               "SCENARIO B\nSCENARIO C\nEXIT\nEND SCENARIO\nEND SCENARIO\n"
                               "SCENARIO C\nEXIT\nEND SCENARIO\n"
                               "END SCENARIO\n"
                               "SCENARIO AB\nEXIT\nEND SCENARIO\n";
    struct row {
        std::vector<std::string> options;
        int a, ab_, abc, ac, top_ab;
    };
    // Naming a scenario selects it together with its ancestors and descendants: -SCN=A.B gives 1
    // to A, A.B and A.B.C, and 0 to A.C and AB. Excluding works downwards only: -EXSCN=A.B clears
    // A.B and A.B.C and leaves their parent A selected.
    const row rows[] = {
        {{}, 1, 1, 1, 1, 1},
        {{"-SCN=A.B"}, 1, 1, 1, 0, 0},
        {{"-EXSCN=A.B"}, 1, 0, 0, 1, 1},
        {{"-SCN=A.B.C"}, 1, 1, 1, 0, 0},
        {{"-SCN=AB"}, 0, 0, 0, 0, 1},
    };
    for (const row &r : rows) {
        // A copy, because the rows are constant and the unmodified options are used again below to
        // label a failure.
        std::vector<std::string> options = r.options;
        options.push_back("-NOFAST"); // unselected bodies checked too, so every flag is shown
        const checked c = check(script, options);
        EXPECT_EQ(c.model_status, 0) << c.listing;
        // Returns the digit printed after "selected=", or -1 when the scenario is not in the
        // model, so a missing scenario fails whether 0 or 1 was expected. The closing quote in the
        // needle keeps "A" from matching "A.B" or "AB".
        const auto selected = [&](const std::string &full) {
            const std::string needle = "full_name=\"" + full + "\" selected=";
            const size_t at = c.model.find(needle);
            return at == std::string::npos ? -1 : c.model[at + needle.size()] - '0';
        };
        const std::string shown = r.options.empty() ? "none" : r.options[0];
        EXPECT_EQ(selected("A"), r.a) << shown;
        EXPECT_EQ(selected("A.B"), r.ab_) << shown;
        EXPECT_EQ(selected("A.B.C"), r.abc) << shown;
        EXPECT_EQ(selected("A.C"), r.ac) << shown;
        EXPECT_EQ(selected("AB"), r.top_ab) << shown;
    }
}

// Scenario N has no family and stays selected under each of the four options. For a scenario with
// several families one match decides: FG is selected by -FAMILY=F although it also belongs to G,
// and is dropped by -EXFAMILY=G although it also belongs to F.
TEST(SemanticChecker, FamilyFilters)
{
    const std::string script = head + "SCENARIO N\nEXIT\nEND SCENARIO\n" +
                               "SCENARIO G\nFAMILY G\nEXIT\nEND SCENARIO\n" +
                               "SCENARIO FG\nFAMILY F, G\nEXIT\nEND SCENARIO\n" +
                               "SCENARIO F\nFAMILY F\nEXIT\nEND SCENARIO\n";
    struct row {
        std::vector<std::string> options;
        int n, g, fg, f;
    };
    const row rows[] = {
        {{"-FAMILY=F"}, 1, 0, 1, 1},
        {{"-EXFAMILY=G"}, 1, 0, 0, 1},
        {{"-EXFAMILY=F"}, 1, 1, 0, 0},
        {{"-FAMILY=G"}, 1, 1, 1, 0},
    };
    for (const row &r : rows) {
        const checked c = check(script, r.options);
        const auto selected = [&](const std::string &full) {
            const std::string needle = "full_name=\"" + full + "\" selected=";
            const size_t at = c.model.find(needle);
            return at == std::string::npos ? -1 : c.model[at + needle.size()] - '0';
        };
        EXPECT_EQ(selected("N"), r.n) << r.options[0];
        EXPECT_EQ(selected("G"), r.g) << r.options[0];
        EXPECT_EQ(selected("FG"), r.fg) << r.options[0];
        EXPECT_EQ(selected("F"), r.f) << r.options[0];
        // The two entries come from scenarios FG and F. The count holds in every row, also under
        // -FAMILY=G where F is not selected, so FAMILY lines are recorded even for scenarios whose
        // bodies are skipped.
        EXPECT_EQ(count_of(c.model, "5 \"F\""), 2u) << c.model << c.listing; // family entries
    }
}

TEST(SemanticChecker, FastSkipsUnselectedBodies)
{
    const std::string script = head + "SCENARIO Y\nEXIT\nEND SCENARIO\nSCENARIO Z\nSET (\"A1\")\nEND SCENARIO\n";
    const checked fast = check(script, {"-SCN=Y"});
    EXPECT_EQ(fast.status, 0) << fast.listing;
    EXPECT_EQ(fast.problems, std::vector<std::string>{});
    EXPECT_NE(fast.model.find("full_name=\"Z\" selected=0"), std::string::npos);
    const checked slow = check(script, {"-SCN=Y", "-NOFAST"});
    EXPECT_EQ(slow.status, 5);
    EXPECT_EQ(slow.problems,
              std::vector<std::string>{error("BADLETFLT", 7, "Character '1' not allowed inside a filter description")});
    EXPECT_NE(slow.model.find("full_name=\"Z\" selected=0"), std::string::npos);
    EXPECT_NE(slow.model.find("25 \"A1\""), std::string::npos);
}

// The instance mode printed first in the model depends on both the script and the option: 0
// without declared instances, 1 when -INSTANCE names a declared one, 2 when instances are declared
// and no option is given, 3 when the option names an undeclared one.
TEST(SemanticChecker, InstanceModes)
{
    const std::string script = head + "DECLARE_INSTANCE a, b\n" +
                               scenario("INSTANCE b:\nSET (\"B\")\nEND INSTANCE\nINSTANCE a:\nSET (\"A\")\nEND INSTANCE\n");
    const checked fixed = check(script, {"-INSTANCE=b"});
    EXPECT_EQ(fixed.status, 0) << fixed.listing;
    EXPECT_EQ(split_lines(fixed.model).at(0), "mode=1 fixed=2 timers=0 comm=0 channels=0 types=0");
    // The number in an instance's entry is not the fixed index of the first line: b is the second
    // name declared and gives fixed=2, but its entry prints number=3. Code that relates the two
    // must allow for this difference of one.
    EXPECT_EQ(model_line(fixed.model, "69 \"a\""), "69 \"a\" extra=- #1 @3 [153 used=0 number=2]");
    EXPECT_EQ(model_line(fixed.model, "69 \"b\""), "69 \"b\" extra=- #1 @3 [153 used=0 number=3]");
    // Only the block naming b is checked, without begin or end entries.
    EXPECT_NE(fixed.model.find("25 \"B\""), std::string::npos);
    EXPECT_EQ(fixed.model.find("25 \"A\""), std::string::npos);
    EXPECT_EQ(fixed.model.find("74 -"), std::string::npos);

    // Without the option both blocks are kept, each between a begin entry (74) and an end entry
    // (75), and the instances a block names appear as entries 76 pointing to their declarations.
    const checked all = check(script);
    EXPECT_EQ(split_lines(all.model).at(0), "mode=2 fixed=1 timers=0 comm=0 channels=0 types=0");
    EXPECT_EQ(count_of(all.model, "74 -"), 2u);
    EXPECT_EQ(count_of(all.model, "75 -"), 2u);
    EXPECT_NE(all.model.find("76 \"b\" extra=- #1 @5 [154 instance=69:b]"), std::string::npos) << all.model;

    // An undeclared instance on the command line is not an error: it is reported as information,
    // the exit status stays 0, and both blocks are kept as in mode 2.
    const checked undeclared = check(script, {"-INSTANCE=z"});
    EXPECT_EQ(undeclared.status, 0);
    EXPECT_EQ(split_lines(undeclared.model).at(0), "mode=3 fixed=1 timers=0 comm=0 channels=0 types=0");
    EXPECT_NE(undeclared.listing.find("Veldra-I-ISTNOPLAN,  Instance z undeclared in test plan\n"), std::string::npos)
        << undeclared.listing;
    EXPECT_EQ(count_of(undeclared.model, "74 -"), 2u);

    const checked none = check(head + scenario("EXIT\n"));
    EXPECT_EQ(split_lines(none.model).at(0), "mode=0 fixed=1 timers=0 comm=0 channels=0 types=0");
}

TEST(SemanticChecker, WaittilTextsAndWtime)
{
    // WTIME is recognised in either argument of WAITTIL: the last statement has it in the first
    // one. Its value is kept as text, so the expression x+1 is carried over unevaluated.
    const checked c = check(head + scenario("WAITTIL (x > 1, WTIME=100)\nWAITTIL (1, WTIME >= 5)\n"
                                            "WAITTIL (1, WTIME = x+1)\nWAITTIL (WTIME>3, 1)\n"));
    EXPECT_NE(c.model.find("wtime=\"100\""), std::string::npos) << c.model;
    EXPECT_NE(c.model.find("wtime=\"5\""), std::string::npos);
    EXPECT_NE(c.model.find("wtime=\"x+1\""), std::string::npos);
    EXPECT_NE(c.model.find("wtime=\"3\""), std::string::npos);
    EXPECT_EQ(count_of(c.model, "58 - extra=-"), 4u) << c.model; // items at the head of the root
    // No DEF_MESSAGE before a WAITTIL: information at the root's last entry.
    EXPECT_NE(c.listing.find("Veldra-I-NODEFMESS,  [s.pts:"), std::string::npos) << c.listing;
}

// Calls the extraction directly, without running a program. The rows fix its rules: the value
// begins after the comparison characters and any blanks, ends at a blank, a comma or '|', and the
// first WTIME wins. Without a comparison ("WTIME 5") or without a value ("WTIME=") the result is
// "0", the same as for an empty text.
TEST(SemanticChecker, WtimeValue)
{
    const std::pair<const char *, const char *> rows[] = {
        {"WTIME=100", "100"}, {"WTIME >= 5", "5"}, {"WTIME = x+1", "x+1"}, {"a, WTIME\t>\t7 ,b", "7"},
        {"", "0"},           {"WTIME", "0"},      {"WTIME 5", "0"},       {"WTIME=", "0"},
        {"WTIME== 9", "9"},  {"WTIME=3|4", "3"},  {"WTIME=1 WTIME=2", "1"},
    };
    for (const auto &[text, value] : rows)
        EXPECT_EQ(sem_wtime_value(text), value) << text;
}

// These statements are read completely and then refused with one error carrying just the keyword,
// not the arguments. Comparing the whole problem list also shows that the reader carries on
// correctly: the EXIT on the next line causes no further message.
TEST(SemanticChecker, RefusedStatementsAreOrdinaryErrors)
{
    struct row {
        const char *statement;
        const char *name;
    };
    const row rows[] = {{"DEF_TRIGGER (a, b)", "DEF_TRIGGER"},
                        {"DISABLE_CLEANUP f ()", "DISABLE_CLEANUP"},
                        {"ENABLE_CLEANUP f ()", "ENABLE_CLEANUP"},
                        {"FD_ADD (a, b)", "FD_ADD"},
                        {"FD_DEL (a)", "FD_DEL"}};
    for (const row &r : rows) {
        const checked c = check(head + scenario(std::string(r.statement) + "\nEXIT\n"));
        EXPECT_EQ(c.status, 5) << r.statement << c.listing;
        EXPECT_EQ(c.problems, std::vector<std::string>{error("STMNOTSUP", 4,
                                                             std::string("Statement ") + r.name +
                                                                 " is not supported by this compiler")})
            << r.statement;
    }
}

// The count follows the C notation: 0x10 is 16, 017 is octal and gives 1*8+7 = 15, and the suffix
// of 10u is accepted. The largest value taken is 4294967295, which is 2^32-1; the next one is
// refused whether written in decimal or as 0x100000000.
TEST(SemanticChecker, LoopCountIsACConstant)
{
    struct row {
        const char *text;
        const char *count; // none: out of range
    };
    const row rows[] = {{"16", "16"},         {"0x10", "16"}, {"017", "15"}, {"10u", "10"}, {"0", "0"},
                        {"4294967295", "4294967295"}, {"4294967296", nullptr}, {"0x100000000", nullptr}};
    for (const row &r : rows) {
        const checked c = check(head + "SCENARIO S LOOP " + r.text + "\nEXIT\nEND SCENARIO\n");
        if (r.count) {
            EXPECT_EQ(c.status, 0) << r.text << c.listing;
            // The model prints the count in decimal, whatever its notation in the script. The
            // blank after it is needed for an exact match: without it, "loop=10" would also accept
            // 100.
            EXPECT_NE(c.model.find(std::string("loop=") + r.count + " "), std::string::npos) << r.text << c.model;
        } else {
            EXPECT_EQ(c.status, 5) << r.text;
            // The message quotes the count as written in the script, so the hexadecimal row must
            // show 0x100000000 and not its decimal value.
            EXPECT_EQ(c.problems, std::vector<std::string>{error("LOOPRANGE", 3,
                                                                 std::string("LOOP count out of range (") + r.text +
                                                                     ")")})
                << r.text;
        }
    }
}

// The inner block names the same instance as the outer one and is still refused, even with a CASE
// between the two. The blank at the end of the expected message is part of the text and must stay.
TEST(SemanticChecker, NestedInstanceBlockIsAnError)
{
    const std::string script = head + "DECLARE_INSTANCE a\n" +
                               scenario("INSTANCE a:\nCASE (z) IS\nWHEN 1 =>\nINSTANCE a:\nSET (\"Q\")\nEND INSTANCE\n"
                                        "END CASE\nEND INSTANCE\n");
    const checked c = check(script);
    EXPECT_EQ(c.status, 5) << c.listing;
    EXPECT_EQ(c.problems, std::vector<std::string>{error(
                              "ISTBADLVL", 8, "Beginning of INSTANCE bloc included in higher order INSTANCE bloc ")});
    EXPECT_EQ(c.model.find("25 \"Q\""), std::string::npos) << c.model; // the inner block is skipped
    // One begin entry and one end entry, both of the outer block: the refused block must not leave
    // half a pair behind.
    EXPECT_EQ(count_of(c.model, "74 -"), 1u);
    EXPECT_EQ(count_of(c.model, "75 -"), 1u);
}

// Timers are numbered from 0 through the whole script and not per block: t0 at the root, t1 in the
// procedure, t2 in the scenario and t3 inside the CASE get 0 to 3, which makes timers=4 in the
// first line.
TEST(SemanticChecker, DeclarationEntries)
{
    const std::string script = head + "#int x;\n#int y;\nTIMER t0\nPROC P()\nTIMER t1\nEXIT\nEND PROC\n" +
                               "INITIALIZATION P ()\n" + scenario("TIMER t2\nCASE (z) IS\nWHEN 1 =>\nTIMER t3\nEND CASE\n");
    const checked c = check(script);
    EXPECT_EQ(c.model_status, 0) << c.listing;
    EXPECT_EQ(split_lines(c.model).at(0), "mode=0 fixed=1 timers=4 comm=0 channels=0 types=0");
    // The two native lines must come out as two adjacent entries in script order. The needle spans
    // both lines, so an entry inserted between them would fail the test.
    EXPECT_NE(c.model.find("13 \"int x;\" extra=- #1 @3\n13 \"int y;\" extra=- #1 @4\n"), std::string::npos)
        << c.model;
    // Timer indexes at the head of their block, the timers where they stand.
    EXPECT_NE(c.model.find("60 \"t3\" extra=- #1 @15 [146 number=3]"), std::string::npos) << c.model;
    EXPECT_NE(c.model.find("  scope:\n    61 \"t1\" extra=- #1 @7 [146 number=1]\n"), std::string::npos)
        << c.model;
    // The INITIALIZATION of procedure form names the procedure and marks it called.
    EXPECT_NE(c.model.find("21 \"P\" extra=- #1 @10 [115 procedure=3:P line=10 event=-1"), std::string::npos)
        << c.model;
    // The procedure counts as called through INITIALIZATION alone, since no CALL names it; the
    // message for an uncalled procedure must therefore stay away.
    EXPECT_NE(c.model.find("[104 called=1"), std::string::npos);
    EXPECT_EQ(c.listing.find("NOPROCCAL"), std::string::npos);
}

// Tries length in two directions: 20000 statements in one block and 2000 scenarios beside each
// other. Handling that recursed once per statement or per scenario would risk exhausting the stack
// at these sizes.
TEST(SemanticChecker, LongScriptsAreCheckedWithoutDeepRecursion)
{
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "SET (\"A\")\n";
    std::string scenarios;
    for (int i = 0; i < 2000; ++i)
        scenarios += "SCENARIO S" + std::to_string(i) + "\nEXIT\nEND SCENARIO\n";
    const checked c = check(head + scenario(body) + scenarios);
    // The listing is cut to its first 2000 characters so that a failure does not flood the test
    // output.
    EXPECT_EQ(c.status, 0) << c.listing.substr(0, 2000);
    EXPECT_EQ(count_of(c.model, "25 \"A\""), 20000u);
    // The 2000 generated scenarios S0 to S1999 plus the scenario S from scenario(); the needle
    // leaves the name open after its first letter and so matches them too.
    EXPECT_EQ(count_of(c.model, "\n    0 \"S"), 2001u);
}

// Puts several independent mistakes in one script to show that checking goes on after each of them
// and that the correct parts are still entered in the model.
TEST(SemanticChecker, CommunicationDeclarations)
{
    const checked c = check(head +
                            "COMMTYPE c IS int WITH MULTIPLEXING, MULTIPLEXING\n"
                            "CHANNEL t : u1, u2\n"
                            "CHANNEL c : ch1, ch2, ch1, ch3\n"
                            "CALLBACK T : m ON c : id [n]\nNO_MESSAGE\nEND CALLBACK\n" +
                            scenario("CLEAR_ID (ch2)\nEXIT\n"));
    EXPECT_EQ(c.status, 5);
    // Tests for presence, not for the whole list, so further messages or another order would not
    // fail this test. Where the number of messages matters, it is counted separately in the
    // listing.
    const auto has = [&](const std::string &line) {
        return std::find(c.problems.begin(), c.problems.end(), line) != c.problems.end();
    };
    EXPECT_TRUE(has(error("PROPALDEC", 3, "Properties must be specified once (MULTIPLEXING)"))) << c.listing;
    // The unknown type is followed by two channel names and must be reported once, not once per
    // name.
    EXPECT_EQ(count_of(c.listing, "COMMNODEC"), 1u);
    EXPECT_TRUE(has(error("COMMNODEC", 4, "Unknown communication type t")));
    EXPECT_TRUE(has(error("CHAALRDEC", 5, "Channel ch1 already declared")));
    EXPECT_TRUE(has(error("UKNMSGTYP", 6, "Unknown message type T")));
    // The body holds NO_MESSAGE but no MESSAGE_DATE.
    EXPECT_TRUE(has(error("NOMSGDCAL", 6, "MESSAGE_DATE instruction must be called at least once in a callback block T_ON_c")));
    // NO_MESSAGE is present in the body, so of the two callback requirements only the missing
    // MESSAGE_DATE may be reported.
    EXPECT_EQ(count_of(c.listing, "NONMSGCAL"), 0u);
    // No channel of the unknown type, the list of c stops at the second ch1.
    EXPECT_EQ(c.model.find("\"u1\""), std::string::npos);
    EXPECT_EQ(c.model.find("\"ch3\""), std::string::npos);
    EXPECT_NE(c.model.find("49 \"ch1\" extra=- #1 @5 [137 used=0 comm_type=50:c number=0]"), std::string::npos) << c.model;
    // CLEAR_ID names ch2, which marks it used; ch1 above stays at used=0. The numbers follow the
    // order of the names in the CHANNEL line, beginning with 0.
    EXPECT_NE(c.model.find("49 \"ch2\" extra=- #1 @5 [137 used=1 comm_type=50:c number=1]"), std::string::npos);
    // Here comm=0 is the number of the one communication type c, and the same figure is printed
    // when a script has none. Likewise channels=1 is not the number of channel entries: ch1 and
    // ch2 are both in the model.
    EXPECT_EQ(split_lines(c.model).at(0), "mode=0 fixed=1 timers=0 comm=0 channels=1 types=0");
    EXPECT_NE(c.model.find("56 \"ch2\" extra=- #1 @10 [142 channel=49:ch2"), std::string::npos);
    // The callback's name is put together from its message type and communication type, T and c.
    // The entry is made even though T was reported as unknown.
    EXPECT_NE(c.model.find("51 \"T_ON_c\" extra=- #1 @6 chain [139"), std::string::npos);
}

// The interface file supplies a structure and a prototype, so message variables, calls and an
// exception handler can be resolved against real declarations. The programs are run directly
// instead of through check_with, with m.h as the interface file, and the problems are read from
// the listing before model_dump writes it again.
TEST(SemanticChecker, DeclarationsOfAnInterfaceFile)
{
    temp_dir dir;
    dir.write("m.h", "struct T { int a; };\nint g(int);\n");
    dir.write("s.pts", head +
                           "MESSAGE T : m1, m2\nMESSAGE T : m3\n"
                           "COMMTYPE c IS T\nCHANNEL c : ch\n"
                           "PROC p(int x)\nEXIT\nEND PROC\nCATCH ... WITH p\n" +
                           scenario("CALL g(z)\nCALL g(z @ 5)\nCALL nothing(1)\nSEND (m1, ch)\n"));
    const std::vector<std::string> args = {"s.pts", "m.h", "out", "-NOLOG"};
    const program_result compiled = run_compiler(dir.path(), args);
    EXPECT_EQ(compiled.status, 5);
    const std::vector<std::string> problems = problem_lines(read_file(dir.file("s.lis")));
    const auto has = [&](const std::string &line) {
        return std::find(problems.begin(), problems.end(), line) != problems.end();
    };
    // CATCH ... passes nothing to its handler, hence the void in the message, while p expects an
    // int. The handler H without parameters in the first table is accepted for the same reason.
    EXPECT_TRUE(has(error("INCOMPTYP", 10, "Incompatible types (void,int)"))) << read_file(dir.file("s.lis"));
    EXPECT_TRUE(has(error("UKNFCTCLL", 14, "Function \"nothing\" is unknown")));
    EXPECT_TRUE(has(error("PSNOTDECL", 15, "No procsend is available for send instruction")));
    const program_result dumped = run_model_dump(dir.path(), args);
    const std::string &model = dumped.out;
    // Variables of one message type numbered across both lines.
    EXPECT_NE(model.find("46 \"m1\" extra=- #1 @3 [133 used=0 message_type=47:T last_expectation=- index=0]"),
              std::string::npos)
        << model;
    EXPECT_NE(model.find("46 \"m2\" extra=- #1 @3 [133 used=0 message_type=47:T last_expectation=- index=1]"),
              std::string::npos);
    EXPECT_NE(model.find("46 \"m3\" extra=- #1 @4 [133 used=0 message_type=47:T last_expectation=- index=2]"),
              std::string::npos);
    // A call without '@' stores the result in a generated variable; an
    // expected value without a variable gets one at the head of the block.
    EXPECT_NE(model.find("4 \"g\" extra=- #1 @12 [105 return_variable=\"xvl_return_0\""), std::string::npos) << model;
    // In "z @ 5" the value passed is z and the expected value 5. As the script names no variable
    // to receive the result, one is generated, and the entry checked next must declare it at the
    // head of the scope.
    EXPECT_NE(model.find("value=\"z\" expected=\"5\" variable=\"xvl_p_2\""), std::string::npos) << model;
    EXPECT_NE(model.find("      scope:\n        35 \"xvl_p_2\" extra=- #1 @13 [127 parameter=34:- argument=27:-]"),
              std::string::npos)
        << model;
    EXPECT_NE(model.find("37 \"x\" extra=- #1 @7 [130 class=2 type=\"int\"]"), std::string::npos);
}

// Checks calls against the prototypes of the installed system headers instead of small made-up
// ones, which brings in typedefs, an ellipsis and a function pointer parameter.
TEST(SemanticChecker, CallsOfTheCLibrary)
{
    // The include directories passed below are fixed paths, so the test is skipped on a machine
    // that has another compiler version or architecture rather than failing there.
    if (access("/usr/lib/gcc/x86_64-linux-gnu/12/include/stddef.h", R_OK) != 0 ||
        access("/usr/include/x86_64-linux-gnu/bits/types.h", R_OK) != 0)
        GTEST_SKIP() << "no system headers of this layout";
    temp_dir dir;
    dir.write("s.pts", head + "#int cmp(const void *a, const void *b);\n#int *table;\n" +
                           scenario("CALL strlen(\"abc\") @ 3\nCALL abs(-3) @ 3\nCALL printf(\"%d %d\", 1, 2)\n"
                                    "CALL qsort(table, 4, sizeof(int), &cmp)\n"));
    // What the preprocessor needs to stand in for the compiler of these headers.
    const std::vector<std::string> args = {
        "s.pts", "stdio.h,stdlib.h,string.h", "out", "-NOLOG",
        "-INCL=/usr/include/x86_64-linux-gnu,/usr/include,/usr/lib/gcc/x86_64-linux-gnu/12/include",
        "-DEFINE=__x86_64__=1,__linux__=1,__CHAR_BIT__=8,__WCHAR_MAX__=0x7fffffff,__WCHAR_MIN__=(-0x7fffffff-1)",
        "-DEFINE=_WCHAR_T_,__builtin_va_list=void *"};
    const program_result compiled = run_compiler(dir.path(), args);
    EXPECT_EQ(compiled.status, 0) << read_file(dir.file("s.lis"));
    EXPECT_EQ(problem_lines(read_file(dir.file("s.lis"))), std::vector<std::string>{});
    const std::string model = run_model_dump(dir.path(), args).out;
    // The parameter names checked here, such as __s and __x, are those of the installed C
    // library's headers; with headers that name them otherwise these expectations would have to
    // change.
    EXPECT_NE(model.find("33 \"strlen\" extra=- #1 @6 [125 return_class=3]"), std::string::npos) << model;
    EXPECT_NE(model.find("34 \"__s\" extra=- #1 @6 [126 class=6"), std::string::npos);
    EXPECT_NE(model.find("34 \"__x\" extra=- #1 @7 [126 class=2"), std::string::npos);
    EXPECT_NE(model.find("34 - extra=- #1 @8 [126 class=15"), std::string::npos); // printf's ellipsis
    EXPECT_NE(model.find("4 \"strlen\" extra=- #1 @6 [105 return_variable=\"xvl_return_0\" expected_return=\"3\""),
              std::string::npos);
    // qsort's comparison function: a pointer parameter, given a function's address.
    EXPECT_NE(model.find("34 \"__compar\" extra=- #1 @9 [126 class=9 size=0 name=\"__compar\" type=\"__compar_fn_t\"]"),
              std::string::npos);
    // &cmp must be taken as the address of a function and given the same class as the parameter
    // __compar, which is 9 in both places. No expected value is given, so those two classes stay
    // at 17, the class that macros of unchecked type show too.
    EXPECT_NE(model.find("value=\"&cmp\" expected=- variable=- value_class=9 expected_class=17 variable_class=17 size=0 "
                         "parameter=34:__compar generated=0]"),
              std::string::npos);
    // printf is called with three arguments. The format string belongs to the named first
    // parameter, and 1 and 2 both refer to the single unnamed entry of the ellipsis, which gives
    // the two matches.
    EXPECT_EQ(count_of(model, "parameter=34:- generated=0]"), 2u); // printf's two values through the ellipsis
}

// Four TRIGGER lines name three structures: s twice, r once and one that is not in the header. The
// second line for s must add to what the first one made, and the unknown structure must leave
// nothing but its message.
TEST(SemanticChecker, TriggerDeclarations)
{
    const checked c = check_with("struct s { int a; };\nstruct r { int b; };\n",
                                 head + "TRIGGER s e1, e2\nTRIGGER r f1\nTRIGGER s e3\nTRIGGER nosuch n1\n" +
                                     scenario("WAITTIL (MATCHING (e2), WTIME=10)\n"));
    EXPECT_EQ(c.status, 5) << c.listing;
    // This compiler refuses TRIGGER (once) and still makes the declarations.
    EXPECT_EQ(c.problems,
              (std::vector<std::string>{error("STMNOTSUP", 3, "Statement TRIGGER is not supported by this compiler"),
                                        error("UKNEVTSTC", 6, "The event structure associated to \"nosuch\" is unknown")}));
    // Both counts are 2, one for s and one for r. The line for nosuch adds to neither, and comm=0
    // is the number of the shared communication type xvl_socket.
    EXPECT_EQ(split_lines(c.model).at(0), "mode=0 fixed=1 timers=0 comm=0 channels=2 types=2");
    // One message type, one implicit channel and one callback per structure;
    // the communication type is in use with the callback the wait uses.
    EXPECT_NE(c.model.find("50 \"xvl_socket\" extra=- #1 @0 [138 used=1 id_type=\"int\" number=0 channels=2 "
                           "multiplexing=1]"),
              std::string::npos)
        << c.model;
    EXPECT_NE(c.model.find("47 \"s\" extra=- #1 @3 [134 used=0 number=0 variables=3"), std::string::npos);
    EXPECT_NE(c.model.find("47 \"r\" extra=- #1 @4 [134 used=0 number=1 variables=1"), std::string::npos);
    EXPECT_NE(c.model.find("49 \"xvl_v1_3_ch_0\" extra=- #1 @3 [137 used=1 comm_type=50:xvl_socket number=0]"),
              std::string::npos);
    // The channel of r stays unused because the one wait in the script is on e2, a variable of s.
    EXPECT_NE(c.model.find("49 \"xvl_v1_3_ch_1\" extra=- #1 @4 [137 used=0 comm_type=50:xvl_socket number=1]"),
              std::string::npos);
    EXPECT_EQ(count_of(c.model, "49 \"xvl_v1_3_ch_"), 2u);
    EXPECT_EQ(count_of(c.model, "51 \"s_ON_xvl_socket\""), 1u);
    // The generated callback is compared whole, with its body: the declaration of fd, the trace
    // text and the native code, in that order. A change to the generated text therefore has to be
    // repeated here.
    EXPECT_NE(c.model.find("51 \"s_ON_xvl_socket\" extra=- #1 @3 [139 used=1 comm_type=50:xvl_socket "
                           "message_type=47:s id_variable=\"xvl_ids\" bracket_variable=\"xvl_n\" "
                           "message_variable=\"xvl_msg\" bracket=1 virtual=0]\n"
                           "  scope:\n"
                           "    13 \"int fd;\" extra=- #1 @3\n"
                           "    6 \"Entree dans le callback s_ON_xvl_socket\" extra=- #1 @3\n"
                           "    13 \"if ((fd=xvl_pollevt(xvl_ids, xvl_n))) {  s_Init(&xvl_msg, fd); xvl_msgdate ( "
                           "&(xvl_ctx->xvl_ctxrun),0 );} else return (XVL_NO_MESSAGE);\" extra=- #1 @3\n"),
              std::string::npos)
        << c.model;
    EXPECT_NE(c.model.find("46 \"e3\" extra=- #1 @5 [133 used=0 message_type=47:s last_expectation=- index=2]"),
              std::string::npos);
    // A matching condition without channel waits on the type's implicit
    // channel; its script form names no channel.
    EXPECT_NE(c.model.find("condition_code=\"XVL_MATCHING_2(xvl_msg_s[1],xvl_state_channel[0][0])\""),
              std::string::npos);
    EXPECT_NE(c.model.find("condition_trace=\"MATCHING(e2)\""), std::string::npos);
    EXPECT_NE(c.model.find("54 - extra=- #1 @8 [140 channel=49:xvl_v1_3_ch_0 message_variable=46:e2 "
                           "callback=51:s_ON_xvl_socket]"),
              std::string::npos);
}

TEST(SemanticChecker, MultiplexingTwiceDeclaresNoTabidType)
{
    // The native line uses the identifier table type that MULTIPLEXING
    // declares: read as a declaration only when the type exists.
    const std::string use = "#xvl_tabid_c t;\n" + scenario("EXIT\n");
    const checked once = check(head + "COMMTYPE c IS int WITH MULTIPLEXING\n" + use);
    EXPECT_EQ(once.status, 0) << once.listing;
    EXPECT_EQ(once.problems, std::vector<std::string>{});
    EXPECT_NE(once.model.find("50 \"c\" extra=- #1 @3 [138 used=0 id_type=\"int\" number=0 channels=0 multiplexing=1]"),
              std::string::npos)
        << once.model;
    const checked twice = check(head + "COMMTYPE c IS int WITH MULTIPLEXING, MULTIPLEXING\n" + use);
    EXPECT_EQ(twice.status, 5);
    EXPECT_EQ(twice.problems, (std::vector<std::string>{
                                  error("PROPALDEC", 3, "Properties must be specified once (MULTIPLEXING)"),
                                  warning("SYNTAXERR", 4, "Syntax error: xvl_tabid_c t")}))
        << twice.listing;
}

// A parameter keeps the type word written in the script: s prints type="str" although its class,
// 6, is the one a pointer to const char has elsewhere in the model. The word unsigned by itself
// must be accepted as a connection id type.
TEST(SemanticChecker, TypeWordsOfParametersAndConnectionIds)
{
    // (a string literal is const in C++: the driver's compiler passes it
    // for a pointer to const characters only)
    const checked c = check_with("typedef const char *str;\n",
                                 head + "COMMTYPE c IS int\nCOMMTYPE d IS unsigned\nPROC P(int x, str s, double d)\n"
                                        "EXIT\nEND PROC\nINITIALIZATION P (1, \"a\", 2.5)\n" + scenario("EXIT\n"));
    EXPECT_EQ(c.status, 0) << c.listing;
    EXPECT_EQ(c.problems, std::vector<std::string>{});
    EXPECT_NE(c.model.find("37 \"x\" extra=- #1 @5 [130 class=2 type=\"int\"]"), std::string::npos) << c.model;
    EXPECT_NE(c.model.find("37 \"s\" extra=- #1 @5 [130 class=6 type=\"str\"]"), std::string::npos) << c.model;
    EXPECT_NE(c.model.find("37 \"d\" extra=- #1 @5 [130 class=5 type=\"double\"]"), std::string::npos) << c.model;
    // The opposite case: a type word that neither the script nor the header declares is refused at
    // the COMMTYPE line.
    const checked unknown = check(head + "COMMTYPE c IS nosuch\n" + scenario("EXIT\n"));
    EXPECT_EQ(unknown.problems, std::vector<std::string>{error("IDCNOTDEC", 3, "Unknown connection id type nosuch")});
}

// A callback must contain both MESSAGE_DATE and NO_MESSAGE, but they may stand in a procedure it
// calls. In the first script the callback holds nothing but CALL rx() and is accepted because rx
// has both.
TEST(SemanticChecker, CallbackRequirementsThroughCalledProcedures)
{
    const std::string decls = head + "COMMTYPE c IS int\nCHANNEL c : ch\nMESSAGE T : m\n";
    const std::string callback = "CALLBACK T : mv ON c : id\nCALL rx()\nEND CALLBACK\n" + scenario("EXIT\n");
    const checked both = check_with("struct T { int a; };\n",
                                    decls + "PROC rx()\nMESSAGE_DATE\nNO_MESSAGE\nEND PROC\n" + callback);
    EXPECT_EQ(both.status, 0) << both.listing;
    EXPECT_EQ(both.problems, std::vector<std::string>{});
    const checked date_only =
        check_with("struct T { int a; };\n", decls + "PROC rx()\nIF (z) THEN\nMESSAGE_DATE\nEND IF\nEND PROC\n" + callback);
    EXPECT_EQ(date_only.problems,
              std::vector<std::string>{error("NONMSGCAL", 11,
                                             "NO_MESSAGE instruction must be called at least once in a callback block "
                                             "T_ON_c")})
        << date_only.listing;
}

TEST(SemanticChecker, CallsOfProceduresFunctionsAndMacros)
{
    // Each declaration serves a case below: f(void) and k() differ only in having a prototype, two
    // and other are for a call inside an argument, M hides a call behind a macro, and takes has a
    // structure parameter that cannot be compared with a number.
    const std::string header = "int f(void);\nint k();\nint g(int);\nvoid takes(struct S { int i; } v);\n"
                               "struct S sv;\n#define M(a) ext_call(a)\nint two(int a, int b);\nint other(long l);\n";
    const problem_row rows[] = {
        {"a void parameter list called without arguments", head + scenario("CALL f()\n"), {}, {}, 0},
        {"a void parameter list called with one", head + scenario("CALL f(1)\n"), {},
         {error("NOMOREARG", 4, "Illegal Argument #1 (f)")}, 5},
        {"a declaration without prototype takes any arguments", head + scenario("CALL k()\nCALL k(1, 2)\n"), {}, {}, 0},
        {"under ANSI a declaration without prototype takes none", head + scenario("CALL k()\nCALL k(1)\n"),
         {"-RESTRICTION=ANSI"}, {error("NOMOREARG", 5, "Illegal Argument #1 (k)")}, 5},
        {"too many arguments", head + scenario("CALL g(1, 2)\n"), {}, {error("NOMOREARG", 4, "Illegal Argument #2 (g)")},
         5},
        // the parameters are those of the function called, not of a
        // function called in an argument
        {"too few arguments, one a call", head + scenario("CALL two(other(1))\n"), {},
         {error("TOOFEWARG", 4, "Too few arguments for this service two")}, 5},
        {"too many arguments, one a call", head + scenario("CALL two(other(1), 2, 3)\n"), {},
         {error("NOMOREARG", 4, "Illegal Argument #3 (two)")}, 5},
        {"as many arguments, one a call", head + scenario("CALL two(other(1), 2)\n"), {}, {}, 0},
        {"REF in a procedure call", head + "PROC p(int x)\nEXIT\nEND PROC\n" + scenario("CALL p(REF (z))\n"), {},
         {error("NOREFPROC", 7, "Keyword REF can not be used in procedure CALL (1 (p))")}, 5},
        {"a macro expanding to a call", head + scenario("CALL M(1)\n"), {}, {}, 0},
        {"a procedure and an API function of one name, at each call",
         head + "PROC g(int y)\nEXIT\nEND PROC\n" + scenario("CALL g(1)\nCALL g(2)\n"), {},
         {error("SAMEFCTNM", 7, "A local procedure and an API function have the same name (g)"),
          error("SAMEFCTNM", 8, "A local procedure and an API function have the same name (g)")},
         5},
        {"an argument variable the driver could not declare (a structure and a number meet: refused)",
         head + scenario("CALL takes(sv @ 1)\n"), {},
         {error("INCOMPTYP", 4, "Incompatible types (1)"), error("INCOMPTYP", 4, "Incompatible types (1)"),
          error("ARGNOTYPE", 4, "No variable type can be given to argument #1 (takes)")},
         5},
    };
    for (const problem_row &row : rows) {
        // Every row is checked against the same header. This matters for the row that declares a
        // procedure g: the clash arises only because the header already has a function of that
        // name.
        const checked r = check_with(header, row.script, row.options);
        EXPECT_EQ(r.status, row.status) << row.name << "\n" << r.listing;
        EXPECT_EQ(r.problems, row.problems) << row.name << "\n" << r.listing;
    }

    // The void list is the function's one parameter; a call without
    // arguments makes no argument entry.
    const checked f = check_with(header, head + scenario("CALL f()\nCALL f(1)\n"));
    // The first entry of the scope is the return type, int, and the parameters follow it; for f
    // that is the single void. Code that walks the parameters has to pass over the first entry.
    EXPECT_NE(f.model.find("33 \"f\" extra=- #1 @4 [125 return_class=2]\n  scope:\n"
                           "    34 - extra=- #1 @4 [126 class=2 size=0 name=- type=\"int\"]\n"
                           "    34 - extra=- #1 @4 [126 class=14 size=0 name=- type=\"void\"]\n"),
              std::string::npos)
        << f.model;
    // The script also holds the refused call f(1), so the zero covers both cases: neither an empty
    // argument list nor an argument beyond the parameters makes an entry.
    EXPECT_EQ(count_of(f.model, "27 -"), 0u);
    // A macro is an API function of unchecked types.
    const checked m = check_with(header, head + scenario("CALL M(1)\n"));
    EXPECT_NE(m.model.find("33 \"M\" extra=- #1 @4 [125 return_class=17]\n  scope:\n"
                           "    34 - extra=- #1 @4 [126 class=17 size=0 name=- type=\"\"]\n"
                           "    34 - extra=- #1 @4 [126 class=17 size=0 name=- type=\"\"]\n"),
              std::string::npos)
        << m.model;
}

// The array has the indexes 0 to 9. The three lines cover a list that leaves 5 to 9 for OTHERS, a
// list that leaves nothing, which is a warning, and an interval that runs one past the end, which
// is an error.
TEST(SemanticChecker, ValueTreesOfArrayVars)
{
    const checked c = check_with("int arr[10];\n", head + scenario("VAR arr, EV={0..4 => 1, OTHERS => 2}\n"
                                                                   "VAR arr, EV={0..9 => 1, OTHERS => 2}\n"
                                                                   "VAR arr, EV={0..10 => 1}\n"));
    EXPECT_EQ(c.status, 5);
    EXPECT_EQ(c.problems, (std::vector<std::string>{warning("OTHERSEMP", 5, "OTHERS empty "),
                                                    error("BNDOUTARR", 6, "Array interval out of range : (0..10)")}))
        << c.listing;
    // OTHERS over what the list leaves: 5..9, without a name.
    EXPECT_NE(c.model.find("40 - extra=- #1 @4 [113 name=- class=2 value=\"2\" low_text=- high_text=- low=5 high=9 "),
              std::string::npos)
        << c.model;
    // Nothing left: no entry of OTHERS, none past the end.
    EXPECT_EQ(c.model.find("name=\"OTHERS\""), std::string::npos) << c.model;
    EXPECT_EQ(c.model.find("low=10 high=10 "), std::string::npos) << c.model;
    // The refused interval is still entered with its bounds as written, 0 and 10, so an entry in
    // the model does not prove that its bounds lie within the array.
    EXPECT_NE(c.model.find("40 - extra=- #1 @6 [113 name=- class=2 value=\"1\" low_text=- high_text=- low=0 high=10 "),
              std::string::npos);
}

// The classes are chosen for the callback choice: D derives from B and both have a callback, while
// E has none of its own and derives from B and B2, which both have one. The script lines are
// numbered beside the scenario because the expected messages and entries refer to them.
TEST(SemanticChecker, ReceptionsCallbackChoiceAndSend)
{
    const std::string header = "struct T { int a; };\n"
                               "class B { public: virtual void f(); };\n"
                               "class D : public B { public: virtual void g(); };\n"
                               "class B2 { public: virtual void h(); };\n"
                               "class E : public B, public B2 { public: int e; };\n"
                               "typedef B *PB;\ntypedef D *PD;\ntypedef B2 *PB2;\n";
    const std::string body = "MESSAGE_DATE\nNO_MESSAGE\n";
    const std::string script = head + "COMMTYPE c IS int\nCHANNEL c : ch0, ch\n"
                                      "MESSAGE T : m\nMESSAGE D : md\nMESSAGE E : me\n"
                                      "CALLBACK T : mv ON c : id\n" + body + "END CALLBACK\n" +
                               "VIRTUAL CALLBACK PB : bv ON c : id\n" + body + "END CALLBACK\n" +
                               "VIRTUAL CALLBACK PD : dv ON c : id\n" + body + "END CALLBACK\n" +
                               "VIRTUAL CALLBACK PB2 : b2v ON c : id\n" + body + "END CALLBACK\n" +
                               "PROCSEND T : pv ON c : id\nEXIT\nEND PROCSEND\n" +
                               scenario("WAITTIL (MATCHED (m, ch), WTIME=100)\n"   // line 28
                                        "WAITTIL (MATCHING (md, ch), WTIME=1)\n"   // 29
                                        "WAITTIL (MATCHING (me, ch), WTIME=1)\n"   // 30
                                        "SEND (m, ch)\n"                           // 31
                                        "SEND (m, ch0)\n"                          // 32
                                        "SEND (md, ch)\n");                        // 33
    const checked c = check_with(header, script);
    EXPECT_EQ(c.status, 5);
    EXPECT_EQ(c.problems, (std::vector<std::string>{
                              error("CBALAMBIG", 30, "Ambiguous callback choice"),
                              error("CBNOTDECL", 30, "No callback is available for instruction MATCHING(me,ch)"),
                              error("PSNOTDECL", 33, "No procsend is available for send instruction")}))
        << c.listing;
    // The indexes in the generated condition can be traced in the script: m is variable 0 of T, c
    // is communication type 0, and ch is the second name in "ch0, ch" and so has number 1.
    EXPECT_NE(c.model.find("12 - extra=- #1 @28 [108 condition_code=\"XVL_MATCHED_2(xvl_msg_T[0],"
                           "xvl_state_channel[0][1])\" options_code=\"WTIME=100\" wtime=\"100\" "
                           "condition_trace=\"MATCHED(m,ch)\" options_trace=\"WTIME=100\" number=0"),
              std::string::npos)
        << c.model;
    // D's own callback is nearer than its base's.
    EXPECT_NE(c.model.find("54 - extra=- #1 @29 [140 channel=49:ch message_variable=46:md callback=51:PD_ON_c]"),
              std::string::npos)
        << c.model;
    // The ambiguous WAITTIL makes no entry.
    EXPECT_EQ(c.model.find("MATCHING(me,ch)"), std::string::npos);
    // Two SENDs of T: the reception check tree is built at the first only.
    EXPECT_EQ(count_of(c.model, "23 \"xvl_msgrcv\""), 1u);
    EXPECT_NE(c.model.find("  check_tree:\n    23 \"xvl_msgrcv\" extra=- #1 @31 "), std::string::npos) << c.model;
    // The second SEND is complete without a check tree of its own: it has its own channel ch0 and
    // refers to the same procsend, whose name is built from T and c.
    EXPECT_NE(c.model.find("67 - extra=- #1 @32 chain [151 channel=49:ch0 message_variable=46:m "
                           "procsend=68:T_ON_c_for_procsend event=-1"),
              std::string::npos);
}
