// The C program's brackets, modes, repetition and break lines with their
// usage counting, the check suppression switch, and the folded writer under
// the C quoting rules.
#include "build_variant.h"
#include "c_build.h"
#include "checked_files.h"
#include "checks_c.h"
#include "messages.h"
#include "output.h"
#include "run_program.h"
#include "usage_c.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

namespace {

// A last line without a newline still counts, empty text gives an empty vector, and blank lines
// come back as empty strings, which written() then filters out.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// Each test writes into section 0, a file of its own directory, through an
// element's temporary files.
class CheckLinesC : public testing::Test {
protected:
    void SetUp() override
    {
        // The counters are zeroed here because the tests compare them with absolute values. The
        // change of directory has to come before near.c is created, since the file is opened by a
        // relative name.
        ut_c_build_install();
        ut_set_c_switches(0, 0);
        usage_counters_reset();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        file_create_listed("near.c", &near_);
        out_section0_attach("near.c", near_);
        // Section 0 is opened before section 1, and written() merges them in the reverse order.
        out_open_sections(0);
        out_open_sections(1);
    }
    void TearDown() override
    {
        // The temporary files go while the test directory is still current. The return to
        // previous_ at the end matters because dir_ is destroyed only after TearDown.
        diag_remove_temp_files();
        // near_ is still null when an assertion stopped SetUp before the file was created.
        if (near_)
            fclose(near_);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    std::vector<std::string> written()
    {
        // Merging brings the text of both sections into near.c, so this is called after the last
        // generator call of a test. The flush is needed because near_ stays open while the file is
        // read back through its path.
        out_merge_sections(1);
        out_merge_sections(0);
        fflush(near_);
        std::vector<std::string> lines;
        for (const std::string &line : lines_of(read_file(dir_.file("near.c"))))
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }
    temp_dir dir_;
    std::string previous_;
    FILE *near_ = nullptr;
};

} // namespace

TEST_F(CheckLinesC, BracketsModesRepetitionsAndBreaks)
{
    // The second argument, 3 in these calls, does not appear in the expected lines; only the first
    // one reaches the generated text, with its sign kept.
    gen_close_bracket_c(12, 3);
    gen_open_bracket_c(-4, 3);
    gen_set_mode_cst_c(5, 3);
    gen_unset_mode_cst_c(5, 3);
    gen_set_mode_tab_c(6, 3);
    gen_unset_mode_tab_c(6, 3);
    // The text gives first value, last value and step, from which the iteration count is built as
    // (N - 1)/2 + 1. With N equal to 5 that is 3, for the values 1, 3 and 5.
    fac_rep_step_line_c(7, "1, N, 2");
    ut_writers().rupt_call(2);
    EXPECT_EQ(written(), (std::vector<std::string>{"ORLIM_CLOSE_BRA_C(12);", "ORLIM_OPEN_BRA_C(-4);",
                                                   "SET_MODE_CST_C(5);", "UNSET_MODE_CST_C(5);", "SET_MODE_TAB_C(6);",
                                                   "UNSET_MODE_TAB_C(6);",
                                                   "DCL_FAC_REP_C(7,(int)((N - (1))/2 + 1));", "RUPT(2);"}));
    EXPECT_EQ(usage_value(USE_OPEN_BRA), 1);
    EXPECT_EQ(usage_value(USE_DCL_FAC_REP), 1);
    EXPECT_EQ(usage_value(USE_RUPT), 1);
    // Both marks are set: the next check of a family counts for both.
    usage_count(USE_EDV_CHAR);
    // The counter adds up instead of acting as a flag, so two calls starting from the zero of
    // SetUp give 2.
    usage_count(USE_EDV_CHAR);
    EXPECT_EQ(usage_value(USE_EDV_CHAR), 2);
}

TEST_F(CheckLinesC, CheckSuppressionWritesAndCountsNothing)
{
    // The second switch turns the checks off. SetUp puts it back to 0, so the setting does not
    // leak into the next test.
    ut_set_c_switches(0, 1);
    gen_open_bracket_c(1, 3);
    gen_close_bracket_c(1, 3);
    gen_set_mode_tab_c(2, 3);
    gen_set_mode_cst_c(2, 3);
    fac_rep_line_c(3, "n");
    ut_writers().rupt_call(2);
    // Blank lines are filtered out before this comparison, so it speaks of generated statements
    // only.
    EXPECT_TRUE(written().empty());
    for (int32_t index : {USE_OPEN_BRA, USE_DCL_FAC_REP, USE_RUPT})
        EXPECT_EQ(usage_value(index), 0) << index;
}

TEST_F(CheckLinesC, FoldedLinesKeepStringLiteralsWhole)
{
    // The literal holds blanks, commas, a semicolon and parentheses, all tempting places to break
    // a line. With its quotes it is 82 characters long, so it cannot fit in 80 columns and the
    // line carrying it has to be longer.
    const std::string literal = "\"a text with blanks, commas; and (parentheses) that runs well past eighty columns\"";
    out_write_line_folded(("f(first_argument, second_argument, " + literal + ", last);").c_str());
    const std::vector<std::string> lines = written();
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string &line : lines) {
        // The bound leaves room for the unbreakable literal on top of the 80 columns: 80 + 82
        // gives 162.
        EXPECT_LE(line.size(), 80u + literal.size()) << line;
        joined += line;
    }
    bool whole = false;
    // The search goes line by line because the joined text would contain the literal even if it
    // had been cut in two.
    for (const std::string &line : lines)
        whole = whole || line.find(literal) != std::string::npos;
    EXPECT_TRUE(whole) << joined;
}

TEST_F(CheckLinesC, ScalarChecksInitialisationsAndPrints)
{
    value_options integer;
    integer.type_kind = ENTIER;
    integer.type_french_name = "entier";
    integer.display_format = 1;
    std::string low = "0", high = "10";
    // The last two arguments come out in reverse order at the head of the check: 0, 1 here gives
    // EDV_INTEGER_C(1,0, and 1, 0 for u gives EDV_UNSIGNED_C(0,1. The number 3 and the base "b"
    // are joined into b+3.
    gen_scalar_value_calls_c("x", "3", low, 0, high, 0, integer, 3, "b", 0, 1);
    value_options unsigned_print = integer;
    unsigned_print.type_french_name = "unsigned";
    unsigned_print.init_keep = 1;
    unsigned_print.ev_same = 1;
    // With an empty initial value and empty bounds, u gets no assignment, but it is still printed
    // and checked, and both bounds are written as 0.
    low.clear();
    high.clear();
    gen_scalar_value_calls_c("u", "", low, 0, high, 0, unsigned_print, 4, "0", 1, 0);
    value_options function;
    function.type_kind = FUNCPOINTEUR;
    function.type_french_name = "pointeur";
    function.type_text = "int (*)(void)";
    // For a function pointer both spellings, "nil" and "NIL", end up as NILFUNC, and the
    // assignment casts it to type_text.
    low = "NIL";
    high.clear();
    gen_scalar_value_calls_c("f", "nil", low, 0, high, 0, function, 5, "0", 0, 0);
    value_options pointer;
    pointer.type_kind = POINTEUR;
    pointer.type_french_name = "pointeur";
    pointer.type_text = "int *";
    low = "NONIL";
    testing::internal::CaptureStderr();
    // Outside a stub, NONIL as an initial value raises POINOINIT and no assignment to p is
    // written. The check of p is generated all the same.
    gen_scalar_value_calls_c("p", "NONIL", low, 0, high, 0, pointer, 6, "0", 0, 0);
    const std::string warned = testing::internal::GetCapturedStderr();
    // A stub's own statement may give NONIL.
    ut_c().stub_statement = 1;
    gen_scalar_value_calls_c("q", "NONIL", low, 0, high, 0, pointer, 7, "0", 0, 0);
    // The flag lives in shared state and not in the call, so it is reset right after the one
    // statement that needs it.
    ut_c().stub_statement = 0;
    EXPECT_NE(warned.find("POINOINIT"), std::string::npos) << warned;
    // The initialisations and prints in the element's text, the checks in
    // its closing text (folded at 80 columns).
    EXPECT_EQ(written(), (std::vector<std::string>{
                             "x = 3;", "PTU_UNSIGNED_C((xvu_unsigned)(u),0+4,10);", "f = (int (*)(void))NILFUNC;",
                             "q = (int *)(NONIL);",
                             "EDV_INTEGER_C(1,0,(xvu_integer)(x),b+3,10,(xvu_integer)(0),(xvu_integer)(10));",
                             "EDV_UNSIGNED_C(0,1,(xvu_unsigned)(u),0+4,10,(xvu_unsigned)(0),(xvu_unsigned)(0)", ");",
                             "EDV_NILFUNCPOINTER_C(0,0,f,0+5,NILFUNC);",
                             "EDV_POINTER_C(0,0,(xvu_pointer)(p),0+6,(xvu_pointer)(NONIL));",
                             "EDV_POINTER_C(0,0,(xvu_pointer)(q),0+7,(xvu_pointer)(NONIL));"}));
    EXPECT_EQ(usage_value(USE_EDV_INTEGER), 1);
    EXPECT_EQ(usage_value(USE_PTU_UNSIGNED), 1);
    // The function pointer check of f counts in the same family as the pointer checks of p and q,
    // which makes three.
    EXPECT_EQ(usage_value(USE_EDV_POINTER), 3);
    EXPECT_EQ(usage_value(USE_PTU_INTEGER), 0);
}
