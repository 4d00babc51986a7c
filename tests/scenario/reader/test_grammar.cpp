// The script grammar: syntax errors and recovery through the real velkan_cpp,
// and the syntax tree through scr_dump.
#include "reader_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int x;\nINITIALIZATION\n";
// head and tail must stay above syntax_rows: that table is built from them at program start, and
// objects in one file are initialised in the order of their definitions.
const std::string tail = "END INITIALIZATION\n";

// In the table below, an empty list of problems goes with status 0 and a non-empty one with status
// 5.
struct syntax_row {
    const char *name;
    std::string script;
    std::vector<std::string> problems;   // every line of the listing that is not information
    int status;
};

const syntax_row syntax_rows[] = {
    {"HEADER followed directly by SCENARIO", "HEADER \"a\",\"b\",\"c\"\nSCENARIO S\n",
     {"Veldra-E-UNEXPSCEN,  [s.pts:2] Unexpected keyword SCENARIO"}, 5},
    {"no HEADER: an error at the first token", "SCENARIO S\nEXIT\nEND SCENARIO\n",
     {"Veldra-E-UNEXPSCEN,  [s.pts:1] Unexpected keyword SCENARIO"}, 5},
    {"empty lines before HEADER, declarations, one INITIALIZATION block and a scenario",
     "\n\n" + head + "EXIT\n" + tail + "SCENARIO S\nEXIT\nEND SCENARIO\n", {}, 0},
    {"an unknown keyword is reported once, the next line is parsed",
     head + "FOO x y\nBAR\nEXIT\n" + tail, {"Veldra-E-UNEXPIDNT,  [s.pts:4] Unexpected identifier"}, 5},
    {"a second error three tokens after the first is reported",
     head + "FOO x y\nEXIT\nEXIT\nBAR\n" + tail,
     {"Veldra-E-UNEXPIDNT,  [s.pts:4] Unexpected identifier",
      "Veldra-E-UNEXPIDNT,  [s.pts:7] Unexpected identifier"}, 5},
    {"VIRTUAL CALLBACK at a wrong place", head + "VIRTUAL CALLBACK\n" + tail,
     {"Veldra-E-UNEXPVCLB,  [s.pts:4] Unexpected keyword VIRTUAL CALLBACK"}, 5},
    {"VIRTUAL PROCSEND at a wrong place", head + "VIRTUAL PROCSEND\n" + tail,
     {"Veldra-E-UNEXPVPSD,  [s.pts:4] Unexpected keyword VIRTUAL PROCSEND"}, 5},
    {"the end of the input inside a block", head + "EXIT\n",
     {"Veldra-E-UNEXPTEOF,  [s.pts:5] Unexpected end of file"}, 5},
    {"an unmatched ']' in a native expression", head + "VAR x]], INIT=1\n" + tail,
     {"Veldra-E-UNEXPRBRA,  [s.pts:4] Unexpected right square bracket"}, 5},
    {"TRIGGER after COMMTYPE", "HEADER \"a\",\"b\",\"c\"\nCOMMTYPE a IS b\nTRIGGER t x\nINITIALIZATION\nEXIT\n" + tail,
     {"Veldra-E-LEXSEQUNK,  [s.pts:3] Unknown lexical sequence"}, 5},
    {"REF directly followed by an identifier", head + "CALL p (REF b)\n" + tail,
     {"Veldra-E-UNEXPIDNT,  [s.pts:4] Unexpected identifier"}, 5},
    {"IF needs a line end after THEN", head + "IF (a) THEN EXIT\nEND IF\n" + tail,
     {"Veldra-E-UNEXPEXIT,  [s.pts:4] Unexpected keyword EXIT"}, 5},
    {"a code from the catalogue's supplement", head + "...\n" + tail,
     {"Veldra-E-UNEXPALLC,  [s.pts:4] Unexpected ellipsis"}, 5},
    {"declarations without a scenario item", "HEADER \"a\",\"b\",\"c\"\n#int x;\n",
     {"Veldra-E-UNEXPTEOF,  [s.pts:3] Unexpected end of file"}, 5},
};

} // namespace

TEST(ScriptGrammar, SyntaxErrorsAndRecovery)
{
    for (const syntax_row &row : syntax_rows) {
        temp_dir dir;
        dir.write("s.pts", row.script);
        write_interface_file(dir.path());
        const program_result r = run_compiler(dir.path(), {"s.pts", "a.h", "out", "-NOLOG"});
        EXPECT_EQ(r.status, row.status) << row.name;
        // The whole list is compared, in order, so a follow-on message after the expected one
        // fails the row too.
        EXPECT_EQ(problem_lines(read_file(dir.file("s.lis"))), row.problems) << row.name;
        // A script with errors leaves nothing but its listing (beside the
        // script and the interface file).
        size_t files = 0;
        // The iterator does not enter subdirectories, so only files directly in dir are counted.
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            files += entry.is_regular_file() ? 1 : 0;
        if (row.status != 0 && row.status != 3) {
            EXPECT_EQ(files, 3u) << row.name;
        }
    }
}

TEST(ScriptGrammar, EveryStatementFormParses)
{
    // The reader alone: the statements' meaning is the checker's business.
    temp_dir dir;
    std::filesystem::copy_file(std::string(SCENARIO_FIXTURES) + "/full.pts", dir.file("s.pts"));
    const program_result r = run_dump(dir.path(), {"-summary", "s.pts"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(problem_lines(r.err), std::vector<std::string>{}) << r.err;
}

// A dump line gives a node's kind as a number, then @ with the line, # with the file number and,
// for some nodes, a text in quotes. Two more blanks of indent mean one level down, and "-" holds
// the place of an absent child that has a later sibling.
TEST(ScriptGrammar, TreeOfASmallScript)
{
    temp_dir dir;
    dir.write("s.pts",
              "HEADER \"a\",$B,\"c\"\n"
              "#int x;\n"
              "INITIALIZATION\n"
              "CATCH ... WITH handler\n"
              "COMMENT note\n"
              "VAR x, EV==\n"
              "END INITIALIZATION\n");
    const program_result r = run_dump(dir.path(), {"s.pts"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected = {
        "style 0",
        "43 @8 #1",
        "  36 @2 #1",
        "    59 @1 #1 \"\\\"a\\\"\"",
        "    96 @1 #1 \"$B\"",
        "    59 @1 #1 \"\\\"c\\\"\"",
        "  148 @3 #1",
        "    39 @2 #1 \"int x;\"",
        "  45 @8 #1",               // the unnamed outermost scenario
        "    44 @8 #1",
        "      22 @8 #1 \"\"",
        "      134 @8 #1",
        "        -",
        "        11 @8 #1",
        "        45 @8 #1",
        "          27 @7 #1",       // INITIALIZATION: no name, body, block start
        "            -",
        "            99 @7 #1",
        "              37 @5 #1",
        "                -",
        "                135 @4 #1",   // CATCH ...: no type
        "                  -",
        "                  22 @4 #1 \"handler\"",
        "              -",
        "              99 @7 #1",
        "                37 @6 #1",
        "                  -",
        "                  6 @5 #1 \"note\"",
        "                -",
        "                99 @7 #1",
        "                  37 @7 #1",
        "                    -",
        "                    77 @6 #1",
        "                      125 @6 #1",
        "                        95 @6 #1 \"x\"",
        "                      106 @6 #1",
        "            163 @4 #1",
    };
    std::vector<std::string> tree = split_lines(r.out);
    // That line holds the directory and the identity, which depend on where the temporary
    // directory is.
    tree.pop_back();   // the file line
    EXPECT_EQ(tree, expected);
}

TEST(ScriptGrammar, CommentsDroppedWithNoComment)
{
    temp_dir dir;
    dir.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int x;\nINITIALIZATION\nCOMMENT note\nEND INITIALIZATION\n");
    // The run without the option shows that the text does reach the tree, so its absence in the
    // second run is due to -nocomment.
    const program_result kept = run_dump(dir.path(), {"s.pts"});
    EXPECT_NE(kept.out.find("6 @4 #1 \"note\""), std::string::npos);
    const program_result dropped = run_dump(dir.path(), {"-nocomment", "s.pts"});
    EXPECT_EQ(dropped.status, 0);
    EXPECT_EQ(dropped.out.find("\"note\""), std::string::npos);
    // The statement stays, with an empty instruction.
    EXPECT_NE(dropped.out.find("\n              37 @5 #1\n            163 @4 #1\n"), std::string::npos) << dropped.out;
}

TEST(ScriptGrammar, FixturesParseWithTheirStyle)
{
    struct row {
        const char *file;
        const char *style;
    };
    for (const row &r : {row{"full.pts", "style 2"}, row{"comm.pts", "style 1"}}) {
        temp_dir dir;
        std::filesystem::copy_file(std::string(SCENARIO_FIXTURES) + "/" + r.file, dir.file("s.pts"));
        const program_result result = run_dump(dir.path(), {"s.pts"});
        EXPECT_EQ(result.status, 0) << r.file << result.err;
        // at() throws on empty output, which fails the test instead of reading past the end.
        EXPECT_EQ(split_lines(result.out).at(0), r.style) << r.file;
        EXPECT_EQ(result.err, "") << r.file;
    }
}

TEST(ScriptGrammar, LongListsParseWithoutDeepRecursion)
{
    // Lists take no parser-stack entry per element: 120,000 statements,
    // native lines, declarations or WHEN branches (past the stack of
    // 102,400 entries) parse, and the walks over them do not recurse.
    const std::string head = "HEADER \"a\",\"b\",\"c\"\n#int x;\n";
    const auto repeated = [](const std::string &line, int count) {
        std::string text;
        text.reserve(line.size() * size_t(count));
        for (int i = 0; i < count; ++i)
            text += line;
        return text;
    };
    const int n = 120000;
    std::string branches;
    // The value differs from branch to branch, so this text cannot come from repeated, and no WHEN
    // value occurs twice.
    for (int i = 0; i < n; ++i)
        branches += "WHEN " + std::to_string(i) + " =>\nEXIT\n";
    struct row {
        std::string what;
        std::string script;
    };
    // The local head hides the one at the top of the file and stops before INITIALIZATION, so each
    // row chooses the block its list stands in.
    const row rows[] = {
        {"statements of a block",
         head + "INITIALIZATION\n" + repeated("COMMENT c\n", n) + "END INITIALIZATION\nSCENARIO S\nEXIT\nEND SCENARIO\n"},
        {"statements of an IF branch",
         head + "SCENARIO S\nIF (x == 1) THEN\n" + repeated("COMMENT c\n", n) + "END IF\nEND SCENARIO\n"},
        {"native lines", head + "SCENARIO S\n" + repeated("#x = 1;\n", n) + "END SCENARIO\n"},
        {"declarations", head + repeated("#/* d */\n", n) + "SCENARIO S\nEXIT\nEND SCENARIO\n"},
        {"WHEN branches", head + "SCENARIO S\nCASE (x) IS\n" + branches + "END CASE\nEND SCENARIO\n"},
    };
    for (const row &r : rows) {
        temp_dir dir;
        dir.write("s.pts", r.script);
        // Only the summary is asked for, because a list nests one level deeper per element. At two
        // blanks a level, the indents of 120,000 statements alone would come to about 14.4 billion
        // characters.
        const program_result dump = run_dump(dir.path(), {"-summary", "s.pts"});
        EXPECT_EQ(dump.status, 0) << r.what << "\n" << dump.out.substr(0, 2000);
        if (r.what == "statements of a block") {
            // Each COMMENT line adds three nodes, the 99, 37 and 6 seen in the tree of the small
            // script. The other 23 belong to the rest of the script, giving 360,023 in all.
            EXPECT_NE(dump.out.find("nodes " + std::to_string(3 * n + 23) + " "), std::string::npos) << dump.out;
        }
        write_interface_file(dir.path());
        // The dump shows only that the reader copes; the compiler also takes the same lists
        // through its checks.
        const program_result compiled = run_compiler(dir.path(), {"s.pts", "a.h", "out", "-NOLOG"});
        EXPECT_EQ(compiled.status, 0) << r.what << "\n" << read_file(dir.file("s.lis")).substr(0, 2000);
    }
}

// Short lists of each kind keep their order: the dump of a script whose
// lists hold three elements each.
TEST(ScriptGrammar, ListsKeepTheirOrder)
{
    temp_dir dir;
    dir.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int x;\n#int y;\nSCENARIO S1\n#x = 1;\n#x = 2;\nCOMMENT one\n"
                       "IF (x == 1) THEN\nCOMMENT two\nCOMMENT three\nEND IF\nCASE (x) IS\nWHEN 1 =>\nCOMMENT four\n"
                       "WHEN 2 =>\nCOMMENT five\nEND CASE\nEND SCENARIO\nSCENARIO S2\nEXIT\nEND SCENARIO\n");
    const program_result dump = run_dump(dir.path(), {"s.pts"});
    ASSERT_EQ(dump.status, 0) << dump.out;
    size_t at = 0;
    for (const char *text : {"int x;", "int y;", "S1", "x = 1;", "x = 2;", "one", "two", "three", "four", "five",
                             "S2"}) {
        // Each search starts where the previous text was found, so a text that occurs only before
        // that point counts as missing.
        const size_t found = dump.out.find(text, at);
        EXPECT_NE(found, std::string::npos) << text << "\n" << dump.out;
        // After a miss the start stays where it was, so the remaining texts are still looked for
        // and one gap gives one failure.
        if (found != std::string::npos)
            at = found;
    }
}

// An argument list takes no parser-stack entry per argument: 120,000
// arguments (past the stack of 102,400 entries) parse; a short list keeps
// its order, and its list nodes all carry the line where the list ends.
TEST(ScriptGrammar, LongArgumentListsParseInOrder)
{
    // The short list is checked node by node, the long one only for being accepted.
    for (int count : {3, 120000}) {
        temp_dir dir;
        std::string arguments;
        for (int i = 0; i < count; ++i)
            arguments += (i ? ", " : "") + std::to_string(i);
        dir.write("s.pts", "HEADER \"a\",\"b\",\"c\"\n#int x;\nSCENARIO S\nCALL p (" + arguments +
                               ") @ 0\nEND SCENARIO\n");
        // the whole tree of the long list is as deep as the list: its summary only
        const program_result r =
            count > 3 ? run_dump(dir.path(), {"-summary", "s.pts"}) : run_dump(dir.path(), {"s.pts"});
        ASSERT_EQ(r.status, 0) << count << r.err;
        EXPECT_EQ(r.err.find("UNEXPCOMM"), std::string::npos);
        if (count > 3)
            continue;
        size_t at = 0;
        for (int i = 0; i < count; ++i) {
            // The quotes and the line break make the match exact: searching for 1 cannot stop at a
            // longer number or at a line number.
            const size_t found = r.out.find("\"" + std::to_string(i) + "\"\n", at);
            ASSERT_NE(found, std::string::npos) << i << r.out;
            at = found;
        }
        const std::vector<std::string> tree = split_lines(r.out);
        EXPECT_EQ(size_t(std::count_if(tree.begin(), tree.end(),
                                       [](const std::string &l) { return l.find(" 1 @4 #1") != std::string::npos; })),
                  size_t(count))
            << r.out;
    }
}

TEST(ScriptGrammar, FormatAfterAFormatWordWithoutEquals)
{
    // The script holds no '=' after its word FORMATX; its include still
    // has a FORMAT statement, and the script goes on after the include.
    temp_dir dir;
    dir.write("f.pts", "FORMAT v = 1\n");
    dir.write("s.pts", "HEADER \"a\",\"b\",\"c\"\nTIMER FORMATX\nINCLUDE \"f.pts\"\nFORMAT\n"
                       "INITIALIZATION\nEXIT\nEND INITIALIZATION\n");
    const program_result r = run_dump(dir.path(), {"s.pts"});
    EXPECT_EQ(r.status, 5);   // the second FORMAT is a word, where no word may stand
    // The tree is printed although the script has an error. "#2" shows that the node comes from
    // f.pts, and its text runs up to the '=', keeping the blank.
    EXPECT_NE(r.out.find("108 @1 #2 \"v \""), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "Veldra-E-UNEXPIDNT,  [s.pts:4] Unexpected identifier\n");
}
