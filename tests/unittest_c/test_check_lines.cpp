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
        ut_c_build_install();
        ut_set_c_switches(0, 0);
        usage_counters_reset();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        file_create_listed("near.c", &near_);
        out_section0_attach("near.c", near_);
        out_open_sections(0);
        out_open_sections(1);
    }
    void TearDown() override
    {
        diag_remove_temp_files();
        if (near_)
            fclose(near_);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    std::vector<std::string> written()
    {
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
    gen_close_bracket_c(12, 3);
    gen_open_bracket_c(-4, 3);
    gen_set_mode_cst_c(5, 3);
    gen_unset_mode_cst_c(5, 3);
    gen_set_mode_tab_c(6, 3);
    gen_unset_mode_tab_c(6, 3);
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
    usage_count(USE_EDV_CHAR);
    EXPECT_EQ(usage_value(USE_EDV_CHAR), 2);
}

TEST_F(CheckLinesC, CheckSuppressionWritesAndCountsNothing)
{
    ut_set_c_switches(0, 1);
    gen_open_bracket_c(1, 3);
    gen_close_bracket_c(1, 3);
    gen_set_mode_tab_c(2, 3);
    gen_set_mode_cst_c(2, 3);
    fac_rep_line_c(3, "n");
    ut_writers().rupt_call(2);
    EXPECT_TRUE(written().empty());
    for (int32_t index : {USE_OPEN_BRA, USE_DCL_FAC_REP, USE_RUPT})
        EXPECT_EQ(usage_value(index), 0) << index;
}

TEST_F(CheckLinesC, FoldedLinesKeepStringLiteralsWhole)
{
    const std::string literal = "\"a text with blanks, commas; and (parentheses) that runs well past eighty columns\"";
    out_write_line_folded(("f(first_argument, second_argument, " + literal + ", last);").c_str());
    const std::vector<std::string> lines = written();
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string &line : lines) {
        EXPECT_LE(line.size(), 80u + literal.size()) << line;
        joined += line;
    }
    bool whole = false;
    for (const std::string &line : lines)
        whole = whole || line.find(literal) != std::string::npos;
    EXPECT_TRUE(whole) << joined;
}
