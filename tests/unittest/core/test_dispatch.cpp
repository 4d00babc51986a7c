// The statement dispatcher: the keyword table row by row (language column
// and operand rules), the script-language switch, END, DEFINE and INCLUDE
// sub-keywords, the database statements and the test phases.
#include "catalogues.h"
#include "dispatch.h"
#include "generation.h"
#include "messages.h"
#include "options.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture that feeds single script lines to the dispatcher and reads back its messages. Each test
// begins with default statement and block states, English as script language and generation
// suppressed. The handlers keep their state in the library, so lines run one after the other in a
// test see what the earlier ones left, unless SetUp is called again.
class Dispatch : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
        ut_lib().block.native_analysis_enabled = 0;
        language_index = 2;
        // The handlers run without output files: nothing is generated.
        generation_suppress(3);
        generation_suppress(5);
    }
    void TearDown() override
    {
        generation_resume(3);
        generation_resume(5);
        diag_remove_temp_files();
        language_index = 2;
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
    }
    // The messages of one line (target language C++).
    std::string run(const std::string &line, int32_t language = 6)
    {
        // The messages go to the standard error, so the capture must surround the dispatch alone.
        // The line runs with no context word and the simulation switch off.
        testing::internal::CaptureStderr();
        dispatch_statement(line.c_str(), language, 0, "", selections_, 0);
        return testing::internal::GetCapturedStderr();
    }
    static bool has(const std::string &messages, const std::string &part)
    {
        return messages.find(part) != std::string::npos;
    }
    ut_selections selections_;
};

// One expected row. Column 'F' is accepted when language_index is 0, 'E' when it is 2, 'B' in
// both. The operand letter tells what an empty operand gives: an error for 'r', a warning for 'e',
// neither for '-'.
struct keyword_row {
    const char *keyword;
    char column;      // 'F', 'E' or 'B'
    char operand;     // 'r' required, 'e' expected, '-' neither
};

// Every row of the keyword table.
const keyword_row keyword_rows[] = {
    {"ENTETE", 'F', 'e'}, {"OPERATION", 'B', 'r'}, {"SERVICE", 'B', 'r'}, {"FOP", 'F', '-'}, {"FSERV", 'F', '-'},
    {"TEST", 'B', 'r'}, {"FTEST", 'F', '-'}, {"FAMILLE", 'F', 'e'}, {"FFAM", 'F', '-'}, {"ELEMENT", 'B', '-'},
    {"FEL", 'F', '-'}, {"VAR", 'B', 'r'}, {"REGISTRE", 'F', 'r'}, {"SIMUL", 'B', '-'}, {"FSIMUL", 'F', '-'},
    {"ELSE_SIMUL", 'B', '-'}, {"CONST", 'B', 'r'}, {"COMMENT", 'B', '-'}, {"ENVIRONNEMENT", 'F', 'r'},
    {"FENVIR", 'F', '-'}, {"UTILISE", 'F', 'r'}, {"SEGMENT", 'B', 'r'}, {"FSEGMENT", 'F', '-'},
    {"SYSTEME", 'F', 'r'}, {"FAR", 'B', '-'}, {"FFAR", 'F', '-'}, {"NEAR", 'B', '-'}, {"FNEAR", 'F', '-'},
    {"DEBUT", 'F', '-'}, {"TYPE_SERVICE", 'F', 'e'}, {"FIN", 'F', 'e'}, {"TAB", 'F', 'r'}, {"HEADER", 'E', 'e'},
    {"FAMILY", 'E', 'e'}, {"REGISTER", 'E', 'r'}, {"ENVIRONMENT", 'E', 'r'}, {"USE", 'E', 'r'},
    {"SYSTEM", 'E', 'r'}, {"BEGIN", 'E', '-'}, {"SERVICE_TYPE", 'E', 'e'}, {"END", 'E', 'e'},
    {"ARRAY", 'E', 'r'}, {"EXCEPTION", 'B', 'r'}, {"INCLUDE", 'E', 'r'}, {"INCLURE", 'F', 'r'},
    {"DEFINIR", 'F', 'r'}, {"DEFINE", 'E', 'r'}, {"CHAMP", 'F', 'r'}, {"FIELD", 'E', 'r'}, {"SI", 'F', 'r'},
    {"IF", 'E', 'r'}, {"SINON", 'F', '-'}, {"ELSE", 'E', '-'}, {"FINSI", 'F', '-'}, {"ENDIF", 'E', '-'},
    {"STRUCTURE", 'B', 'r'}, {"DECLARE", 'B', 'r'}, {"INITIALISATION", 'B', '-'}, {"TERMINAISON", 'F', '-'},
    {"TERMINATION", 'E', '-'}, {"SINON_SIMUL", 'F', '-'}, {"ACCES", 'F', 'r'}, {"ACCESS", 'E', 'r'},
    {"ACCES_SERVICE", 'F', 'r'}, {"SERVICE_ACCESS", 'E', 'r'}, {"TABLE", 'B', 'r'}, {"FORMAT", 'B', 'r'},
    {"HERITE", 'F', 'r'}, {"INHERITE", 'E', 'r'}, {"MUET", 'F', 'r'}, {"STUB", 'E', 'r'},
    {"INIT_BASE", 'B', 'r'}, {"STR", 'B', 'r'}, {"TEST_SUITE", 'F', '-'}, {"NEXT_TEST", 'E', '-'},
    {"SEQUENCE", 'B', '-'}, {"COV", 'E', 'r'}, {"COUV", 'F', 'r'}, {"LIST", 'E', 'r'}, {"LISTE", 'F', 'r'},
    {"INITIALIZATION", 'E', '-'}, {"REQUIREMENT", 'B', '-'},
};

} // namespace

TEST_F(Dispatch, EveryKeywordRowColumnAndOperandRule)
{
    // The size is fixed here so that a row lost from the table above fails the test instead of
    // going unchecked; adding a row means changing this number.
    ASSERT_EQ(std::size(keyword_rows), 82u);
    for (const keyword_row &row : keyword_rows) {
        for (int32_t lang : {0, 2}) {
            // The handlers really run and change the library's state, so each row and language
            // starts afresh.
            SetUp();
            language_index = lang;
            // With the switch left on, a keyword of the other language could change language_index
            // instead of being refused, and the column could not be tested.
            ut_lib().statements.language_switch_allowed = 0;
            ut_lib().statements.run.segment_mode = 1;   // SYSTEM is known
            // For ENTETE ('F') in language 0 both sides of the comparison are true: accepted. For
            // HEADER ('E') in language 0 they differ: refused; in language 2 both are false:
            // accepted.
            const bool accepted = row.column == 'B' || (row.column == 'F') == (lang == 0);
            // The empty operand tells the operand rule; refused keywords say
            // nothing more than STXMETAIN.
            const std::string m = run(row.keyword);
            // The dispatcher names the whole line; a handler may name its own word.
            const bool unknown = has(m, "Unknown keyword: " + std::string(row.keyword) + "\n");
            // These two are accepted by their column, yet without an operand they are reported as
            // unknown, so they are expected to give that message in either language.
            const bool cov = std::string(row.keyword) == "COV" || std::string(row.keyword) == "COUV";
            EXPECT_EQ(unknown, !accepted || cov) << row.keyword << " " << lang << m;
            if (!accepted)
                continue;
            EXPECT_EQ(has(m, "-E-STXVALEXP"), row.operand == 'r') << row.keyword << m;
            EXPECT_EQ(has(m, "-W-STXVALEXP"), row.operand == 'e') << row.keyword << m;
        }
    }
}

TEST_F(Dispatch, KeywordsInLowerCaseAndTheSemicolonRule)
{
    const std::string v = run("var x");
    // IDENTIINC comes from analysing the operand x, which shows that the lower-case keyword
    // reached its handler.
    EXPECT_TRUE(has(v, "IDENTIINC")) << v;   // the VAR handler analysed the name
    EXPECT_FALSE(has(run("var x"), "STXMETAIN"));
    // The semicolon rule spares COMMENT, whose text may end with one; the same ending on VAR below
    // is reported with the whole line.
    EXPECT_FALSE(has(run("COMMENT done;"), "LIGNERRON"));
    const std::string m = run("VAR x = 1;");
    EXPECT_TRUE(has(m, "LIGNERRON")) << m;
    EXPECT_TRUE(has(m, "VAR x = 1;")) << m;
    EXPECT_TRUE(has(run("UNKNOWN_WORD a"), "STXMETAIN"));
}

TEST_F(Dispatch, LanguageSwitchBothWays)
{
    // An English keyword met in French switches the script language. The message is still worded
    // in the language being left, hence French text here and English text for ENTETE below.
    language_index = 0;
    std::string m = run("HEADER demo");
    EXPECT_TRUE(has(m, "LANSWITCH")) << m;
    EXPECT_TRUE(has(m, "elle devrait etre 'GB'")) << m;
    EXPECT_EQ(language_index, 2);
    m = run("BEGIN");
    EXPECT_FALSE(has(m, "LANSWITCH")) << m;
    // Once BEGIN has been handled the language is settled: a French keyword is now unknown and
    // language_index stays at 2.
    m = run("FTEST");
    EXPECT_TRUE(has(m, "STXMETAIN")) << m;
    EXPECT_EQ(language_index, 2);

    SetUp();
    m = run("ENTETE demo");
    EXPECT_TRUE(has(m, "it should be 'FR'")) << m;
    EXPECT_EQ(language_index, 0);
    // A first switch does not prevent a second one before the program begins: BEGIN turns French
    // back to English, after which DEBUT is refused.
    m = run("BEGIN");
    EXPECT_TRUE(has(m, "elle devrait etre 'GB'")) << m;
    EXPECT_EQ(language_index, 2);
    m = run("END TEST");
    EXPECT_FALSE(has(m, "LANSWITCH")) << m;
    EXPECT_TRUE(has(run("DEBUT"), "STXMETAIN"));

    SetUp();
    // An index that is neither 0 nor 2 is reported as such, and the keyword is then unknown as
    // well.
    language_index = 5;
    m = run("BEGIN");
    EXPECT_TRUE(has(m, "LANGANDEF")) << m;
    EXPECT_TRUE(has(m, "STXMETAIN")) << m;
}

TEST_F(Dispatch, EndDefineAndIncludeWords)
{
    EXPECT_TRUE(has(run("END"), "-W-STXVALEXP"));
    std::string m = run("END NOTHING here");
    EXPECT_TRUE(has(m, "Unknown keyword: END NOTHING here")) << m;
    m = run("END TEST and more words");
    EXPECT_TRUE(has(m, "END TEST")) << m;
    EXPECT_FALSE(has(m, "STXMETAIN")) << m;
    // The word after END follows the script language too: FAMILLE is refused in English.
    m = run("END FAMILLE");
    EXPECT_TRUE(has(m, "Unknown keyword: END FAMILLE")) << m;
    // The mode is set by hand, so that END SEQUENCE can be seen to clear it without running the
    // opening statement.
    ut_lib().statements.sequence_mode = 1;
    run("END SEQUENCE");
    EXPECT_EQ(ut_lib().statements.sequence_mode, 0);
    ut_lib().block.in_initialisation = 1;
    run("END INITIALIZATION");
    EXPECT_EQ(ut_lib().block.in_initialisation, 0);
    // SetUp turned this off; the end of the initialisation block turns it on again.
    EXPECT_EQ(ut_lib().block.native_analysis_enabled, 1);

    // These refusals depend on the target language, passed here as 1 and then 4 in place of 6.
    m = run("FORMAT x int", 1);
    EXPECT_TRUE(has(m, "MOTCLEANA")) << m;
    EXPECT_TRUE(has(m, "FORMAT x int")) << m;
    m = run("DEFINE STUB f(int)", 4);
    EXPECT_TRUE(has(m, "DEFINE STUB f(int) keyword only accepted")) << m;
    m = run("DEFINE OTHER x");
    EXPECT_TRUE(has(m, "Unknown keyword: DEFINE OTHER x")) << m;
    m = run("INCLUDE NOTHING x");
    EXPECT_TRUE(has(m, "Unknown keyword: INCLUDE NOTHING x")) << m;
}

TEST_F(Dispatch, IncludeInASuppressedPartDoesNothing)
{
    gene_simul(1);
    // The file does not exist, so silence shows that no attempt to read it was reported.
    const std::string m = run("INCLUDE CODE nowhere.h");
    gene_fsimul();
    EXPECT_EQ(m, "");
}

TEST_F(Dispatch, IncludeLineTests)
{
    std::string name = "old";
    // Keywords match in either case and with extra blanks between them. The name keeps its inner
    // blank but loses the trailing blank and tab.
    EXPECT_EQ(include_line_code_name("  include  code   a b.h \t", name), 1);
    EXPECT_EQ(name, "a b.h");
    EXPECT_EQ(include_line_code_name("INCLURE PTU x.ptu", name), 1);
    EXPECT_EQ(name, "x.ptu");
    EXPECT_EQ(include_line_code_name("INCLUDE SEGMENT x", name), 0);
    // A refused line empties the name, so the one found before cannot be taken for its result.
    EXPECT_EQ(name, "");
    EXPECT_EQ(include_line_code_name("VAR CODE x", name), 0);
    EXPECT_EQ(is_include_ptu_line("inclure ptu y"), 1);
    EXPECT_EQ(is_include_ptu_line("INCLUDE CODE y"), 0);
    EXPECT_EQ(is_include_code_line("INCLUDE CODE y"), 1);
    // The sub-keyword must match as a whole word, not as a prefix.
    EXPECT_EQ(is_include_code_line("INCLUDE CODEX y"), 0);
}

TEST_F(Dispatch, DatabaseStatements)
{
    std::string m = run("TABLE t");
    EXPECT_TRUE(has(m, "MAL_PLACE")) << m;
    // Inside an element TABLE passes the place check and fails on the database option instead.
    ut_lib().block.in_element = 1;
    m = run("TABLE t");
    EXPECT_TRUE(has(m, "-E-OPSGBDIMP")) << m;
    m = run("ACCESS a");
    EXPECT_TRUE(has(m, "Wrong place for the ACCESS keyword")) << m;
    ut_lib().block = ut_block_state{};
    // Past BEGIN and outside an element, SERVICE_ACCESS and INIT_BASE are well placed, so the
    // option message appears; setting in_element below brings the place message back.
    ut_lib().block.program_begun = 1;
    m = run("SERVICE_ACCESS a");
    EXPECT_TRUE(has(m, "The option SERVICE_ACCESS is allowed")) << m;
    m = run("INIT_BASE a");
    EXPECT_TRUE(has(m, "The option INIT_BASE is allowed")) << m;
    ut_lib().block.in_element = 1;
    m = run("SERVICE_ACCESS a");
    EXPECT_TRUE(has(m, "Wrong place for the SERVICE_ACCESS keyword")) << m;
    EXPECT_EQ(run("REGISTER r"), "");
}

// Lines longer than the library's text buffers are split whole.
TEST_F(Dispatch, LongLinesHaveNoLimit)
{
    const std::string operand(30000, 'x');
    std::string word, rest;
    statement_split("  end   " + operand + " tail", word, rest);
    EXPECT_EQ(word, "END");
    // Only the keyword is put in upper case; the operand keeps its 30000 small letters and the
    // text after it.
    EXPECT_EQ(rest, operand + " tail");
    const std::string m = run("END " + operand + ";");
    EXPECT_TRUE(has(m, "LIGNERRON")) << m.size();
    EXPECT_TRUE(has(m, "STXMETAIN")) << m.size();
}
