// The run-time calls written around and inside the checks: brackets, CST
// and TAB modes, one scalar's check call, the R records of repetition
// factors with the run-time count of a STEP range, the value loops of the
// FROM ... TO forms, and the A record of a statement.
#include "check_calls.h"
#include "checked_files.h"
#include "messages.h"
#include "output.h"
#include "run_program.h"
#include "trace_records.h"
#include "ut_library.h"
#include "value_checks.h"
#include "value_tables.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The calls are written into an element's section, merged into the program
// file of a directory of its own.
class CheckCalls : public testing::Test {
protected:
    void SetUp() override
    {
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        file_create_listed("p.cc", &program_);
        out_section0_attach("p.cc", program_);
        out_open_sections(0);
        out_open_sections(1);
    }
    void TearDown() override
    {
        diag_remove_temp_files();
        if (program_)
            fclose(program_);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    // The lines written since the start (the sections merged).
    std::vector<std::string> written()
    {
        out_merge_sections(1);
        out_merge_sections(0);
        fflush(program_);
        std::vector<std::string> lines;
        for (const std::string &l : lines_of(read_file(dir_.file("p.cc"))))
            if (!l.empty())
                lines.push_back(l);
        return lines;
    }
    temp_dir dir_;
    std::string previous_;
    FILE *program_ = nullptr;
};

} // namespace

TEST_F(CheckCalls, BracketsAndModesPairTheirTryBlocks)
{
    // The language only folds; the catch lines are written as C++ whatever it is.
    gen_open_bracket(12, 6);
    gen_close_bracket(12, 6);
    gen_open_bracket(-3, 1);
    gen_close_bracket(-3, 1);
    gen_set_mode_cst(5, 6);
    gen_unset_mode_cst(5, 6);
    gen_set_mode_tab(6, 3);
    gen_unset_mode_tab(6, 3);
    const std::vector<std::string> expected = {
        "try {", "orlim_run.OPEN_BRA_CPP(12);", "orlim_run.CLOSE_BRA_CPP(12);", "} catch (...) {",
        "orlim_run.ERV_CPP(12);", "}",
        "try {", "orlim_run.OPEN_BRA_CPP(-3);", "orlim_run.CLOSE_BRA_CPP(-3);", "} catch (...) {",
        "orlim_run.ERV_CPP(-3);", "}",
        "try {", "orlim_run.SET_MODE_CST_CPP(5);", "orlim_run.UNSET_MODE_CST_CPP(5);", "} catch (...) {",
        "orlim_run.ERV_CPP(5);", "}",
        "try {", "orlim_run.SET_MODE_TAB_CPP(6);", "orlim_run.UNSET_MODE_TAB_CPP(6);", "} catch (...) {",
        "orlim_run.ERV_CPP(6);", "}"};
    EXPECT_EQ(written(), expected);
}

TEST_F(CheckCalls, ScalarCheckWithAnIndexAndRunTimeBounds)
{
    value_options o;
    o.type_kind = ENTIER;
    o.display_format = 6;
    o.init_keep = 1;
    std::string low = "0", high = "10";
    gen_scalar_value_calls("x", "", low, 0, high, 0, o, 3, "b", 0, 1);
    // An unsigned short: both bounds cast to its type, an operator bound in
    // parentheses.
    value_options u = o;
    u.type_text = "unsigned short";
    u.type_french_name = "unsigned";
    std::string low_u = "0", high_u = "n-1";
    gen_scalar_value_calls("us", "", low_u, 0, high_u, 1, u, 4, "0", 0, 1);
    const std::vector<std::string> lines = written();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "try {");
    EXPECT_EQ(lines[1], "orlim_run.EDV_INTEGER_CPP(1,0,(long)(x),b+3,10, (long)(0), (long)(10));");
    EXPECT_EQ(lines[2], " } catch (...) { }");
    EXPECT_EQ(lines[3], "try {");
    // The second call is longer than a line: folded, read whole.
    std::string call;
    for (size_t i = 4; i + 1 < lines.size(); ++i)
        call += lines[i];
    EXPECT_EQ(call.rfind("orlim_run.EDV_UNSIGNED_CPP(1,0,(unsigned long)(us),0+4,10,", 0), 0u) << call;
    EXPECT_NE(call.find("(unsigned long)((unsigned short)(n-1))"), std::string::npos) << call;
    EXPECT_EQ(lines.back(), " } catch (...) { }");
}

TEST_F(CheckCalls, RepetitionFactorsAndTheirRecords)
{
    const std::string path = dir_.file("t.tdc");
    ASSERT_EQ(tdc_open(path.c_str(), "cmd", "date"), 1);
    ut_lib().variables.statement_language = 1;
    var_statement step;
    step.options.init_from = 1;
    step.options.from_kind = 0;
    step.options.init_text = "1,N,2";
    int32_t r = 7;
    gen_dcl_fac_rep(step, r);
    EXPECT_EQ(r, 8);
    // Counted at compile time: the record only.
    var_statement counted = step;
    counted.options.init_count = 6;
    gen_dcl_fac_rep(counted, r);
    // NB_VALUE without a count: no run-time call either.
    var_statement values = step;
    values.options.from_kind = 1;
    gen_dcl_fac_rep(values, r);
    // A linked list repeats with its statement: R0 and that number, r kept.
    var_statement linked;
    linked.options.init_in = 1;
    linked.options.init_count = 3;
    linked.options.init_link_text = "SEL";
    linked.options.init_link_loop[0] = 4;
    gen_dcl_fac_rep(linked, r);
    EXPECT_EQ(r, 10);
    var_statement own = linked;
    own.options.init_link_text.clear();
    gen_dcl_fac_rep(own, r);
    // Neither form: nothing, r kept.
    var_statement plain;
    gen_dcl_fac_rep(plain, r);
    EXPECT_EQ(r, 11);
    ut_trace_state &t = ut_lib().trace;
    file_close(path.c_str(), t.tdc_stream, 0);
    t.tdc_stream = nullptr;
    const std::vector<std::string> records = lines_of(read_file(path));
    ASSERT_GE(records.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(records.begin() + 9, records.end()),
              (std::vector<std::string>{"R7 ?", "R8 6", "R9 ?", "R0 4", "R10 3"}));
    EXPECT_EQ(written(), (std::vector<std::string>{"orlim_run.DCL_FAC_REP_CPP(7,(int)((N - (1))/2 + 1));"}));
}

TEST_F(CheckCalls, ValueLoopsOfTheRangeForms)
{
    std::string step_value, step_loop, first_value, first_loop, value, loop;
    gene_loop_values("int", 0, 0, "1", "N", "2", step_value, step_loop);
    gene_loop_values("T", 1, 0, "0", "10", "5", first_value, first_loop);
    gene_loop_values("T", 1, 0, "0", "10", "5", value, loop);
    EXPECT_EQ(step_loop, "J1");
    EXPECT_EQ(step_value, "( int ) ( 1 + ( (2) * (J1-1)) )");
    EXPECT_EQ(loop, "J3");
    EXPECT_EQ(value, "( T ) ( 0 + ( ( (double)( 10 - (0) ) / ( 5 - 1 ) ) * (J3-1) ) )");
    // The headers in the element's code, their closing braces after it.
    std::string all;
    for (const std::string &line : written())
        all += line + "\n";
    EXPECT_NE(all.find(" for ( J3 = 1; (J3-1) < 5; J3++ ) {\n"), std::string::npos) << all;
    EXPECT_NE(all.find(" for ( J1 = 1;((2>0)&&(1+(2*(J1-1))<=N)) || ((2<0)&&(1+(2*(J1-1))>=N));J1++ ) {\n"),
              std::string::npos)
        << all;
    EXPECT_LT(all.find("J3++ ) {"), all.find("}\n}\n}\n")) << all;
    EXPECT_EQ(ut_statements().loop_count, 3) << all;
}

TEST_F(CheckCalls, TraceRecordOfAStatementInLinesOf132)
{
    const std::string path = dir_.file("t.tdc");
    ASSERT_EQ(tdc_open(path.c_str(), "cmd", "date"), 1);
    ut_lib().variables.statement_language = 1;
    var_statement s;
    value_options &o = s.options;
    o.type_kind = ENTIER;
    o.size = -32;
    o.init_given = o.ev_given = 1;
    o.init_text = "1";
    o.ev_text = "2";
    int32_t r = 7;
    gene_var_trace_text(s, r, 1, 0, "x");
    EXPECT_EQ(r, 8);
    // 300 characters: 132, then "&" and 131, then "&" and the last 37.
    var_statement l;
    l.options = o;
    l.options.init_text = "1";
    l.options.ev_text = "2";
    const std::string name(270, 'n');
    gene_var_trace_text(l, r, 1, 0, name);
    ut_trace_state &t = ut_lib().trace;
    file_close(path.c_str(), t.tdc_stream, 0);
    t.tdc_stream = nullptr;
    std::vector<std::string> records = lines_of(read_file(path));
    ASSERT_EQ(records.size(), 9u + 4u);
    records.erase(records.begin(), records.begin() + 9);
    EXPECT_EQ(records[0], "A7 x RA=FORM=CD32, INIT=1, VA=2");
    const std::string whole = "A8 " + name + " RA=FORM=CD32, INIT=1, VA=2";
    ASSERT_EQ(whole.size(), 300u);
    EXPECT_EQ(records[1], whole.substr(0, 132));
    EXPECT_EQ(records[2], "&" + whole.substr(132, 131));
    EXPECT_EQ(records[3], "&" + whole.substr(263));
    EXPECT_EQ(records[3].size(), 38u);
}
