// The call groups of STUB statements in the C build: the silent VAR
// statements each group hands to the variable statements (captured here),
// the ranges, the values by parameter mode, the union selectors of the
// inputs and the warnings.
#include "analyser_setup.h"
#include "build_variant.h"
#include "c_build.h"
#include "decl_ops.h"
#include "options.h"
#include "checked_files.h"
#include "messages.h"
#include "output.h"
#include "protocol.h"
#include "run_program.h"
#include "stub_gen_c.h"
#include "stub_params.h"
#include "stubs_c.h"
#include "trace_records.h"
#include "usage_c.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct captured {
    std::string text;
    int32_t silent;
    // The permission is copied at the moment of the call, because it is back to 0 once the groups
    // have been parsed and could not be read afterwards.
    int32_t nonil;
};
// The handler is a plain function and cannot reach the fixture, so its results go into this shared
// list, which SetUp empties.
std::vector<captured> statements;

// Takes the place of the real VAR handler, so no variable statement is carried out. The arguments
// that should be the same for every generated statement are checked here, and only the varying
// ones are stored.
void capture_var(const char *text, int32_t language, int32_t, const char *, int32_t array, int32_t structure,
                 int32_t silent)
{
    EXPECT_EQ(language, 3);
    EXPECT_EQ(array, 0);
    EXPECT_EQ(structure, 0);
    statements.push_back({text, silent, ut_c().nonil_permission});
}

// The union val serves as a parameter and twice inside wrap, which gives the selector test three
// unions to number. The typedef cb_t gives the mode test a function pointer type.
const char *const program_declarations = "union val { int i; float f; };\n"
                                         "struct wrap { int n; union val v; union val w; };\n"
                                         "typedef int (*cb_t)(int);\n";

class StubCallsC : public testing::Test {
protected:
    void SetUp() override
    {
        // The library reset comes before analyser_setup, and the declarations are made last, once
        // the analyser is ready for them.
        ut_c_build_install();
        // Each test is a compilation of its own, in whatever process.
        ut_library_reset();
        analyser_setup();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        previous_ = here;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        file_create_listed("stubs.c", &near_);
        out_section0_attach("stubs.c", near_);
        ASSERT_EQ(tdc_open("t.tdc", "test", "today"), 1);
        usage_counters_reset();
        // The handler table outlives the fixture, so TearDown has to put the saved entry back;
        // otherwise later tests would keep filling the list.
        saved_ = ut_handlers().var;
        ut_handlers().var = capture_var;
        statements.clear();
        decl_ops().declare(program_declarations, "", "defs.h", 1);
    }
    void TearDown() override
    {
        ut_handlers().var = saved_;
        tdc_close(0);
        diag_remove_temp_files();
        if (near_)
            fclose(near_);
        EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    // A stub block of one function; its prefix.
    std::string stub(const std::string &stub_name, const std::string &declaration)
    {
        // Writing the block is what creates the parameter record looked up below.
        write_definition_comment_c(stub_name.c_str(), "", declaration.c_str(), 1);
        // The function name is what follows the last blank or star before the first parenthesis:
        // "int f(int _in a);" is cut to "int f" and then to "f".
        const std::string name = declaration.substr(0, declaration.find('('));
        const std::string function = name.substr(name.find_last_of(" *") + 1);
        const stub_param *record = stub_param_find(stub_name.c_str(), function.c_str(), 0);
        // A missing record gives an empty prefix, so a caller can tell a failed definition from a
        // usable slot name.
        return record ? record->declaration_prefix : "";
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const captured &c : statements)
            out.push_back(c.text);
        return out;
    }
    std::string program()
    {
        // near_ stays open, so this can be called several times in one test. The file only grows,
        // and each result contains the earlier text.
        fflush(near_);
        return read_file(dir_.file("stubs.c"));
    }
    temp_dir dir_;
    std::string previous_;
    FILE *near_ = nullptr;
    decltype(ut_statement_handlers::var) saved_ = nullptr;
};

} // namespace

TEST_F(StubCallsC, EachGroupInitialisesItsSlot)
{
    const std::string p = stub("SA", "int f(int _in a, int _out b);");
    ASSERT_FALSE(p.empty());
    // Each group gives the parameter values in parentheses and then the return value. Without a
    // range, the number of the group serves as both min and max, so the first group covers call 1
    // only and the second call 2 only.
    stub_calls_parse_c("SA", "f", "(1, 10) 5, (2, 20) 6", 0);
    const std::string s0 = "_os" + p + "[0].", s1 = "_os" + p + "[1].";
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           s0 + "min , INIT = 1, VA = 1", s0 + "max , INIT = 1, VA = 1", s0 + "ret , INIT = 5, VA = 5",
                           s0 + "_datain.a , INIT = 1, VA = 1", s0 + "_dataout.b , INIT = 10, VA = 10",
                           s1 + "min , INIT = 2, VA = 2", s1 + "max , INIT = 2, VA = 2", s1 + "ret , INIT = 6, VA = 6",
                           s1 + "_datain.a , INIT = 2, VA = 2", s1 + "_dataout.b , INIT = 20, VA = 20"}));
    // Every statement is silent; NONIL is let through for the inputs only.
    for (const captured &c : statements) {
        EXPECT_EQ(c.silent, 1) << c.text;
        EXPECT_EQ(c.nonil, c.text.find("_datain.") != std::string::npos ? 1 : 0) << c.text;
    }
    // The permission granted for the inputs must not remain in force after the parse, or later
    // statements would accept NONIL too.
    EXPECT_EQ(ut_c().nonil_permission, 0);
    const stub_param *record = stub_param_find("SA", "f", 0);
    // Two groups have been stored. The numbering of slots carries on over later parses of the same
    // function, as RangedGroupsAndTheOpenFlag shows.
    EXPECT_EQ(record->saved_word, 2);
}

TEST_F(StubCallsC, Ranges)
{
    struct row {
        const char *text;
        const char *min, *max;
        int32_t open;
    };
    // Blanks around and between the dots are accepted, and so are more than two dots. A single
    // value fills both bounds, "others" gives the upper bound (~0) and sets the open flag, and a
    // text without "=>" leaves both bounds empty.
    const row rows[] = {
        {"3 =>", "3", "3", 0},           {"1..3 =>", "1", "3", 0},       {"4..others =>", "4", "(~0)", 1},
        {"others =>", "0", "(~0)", 1},   {" 2 .... 5 =>", "2", "5", 0}, {"2.. . .5 =>", "2", "5", 0},
        {"1..3", "", "", 0},             {"autres =>", "autres", "autres", 0},
    };
    for (const row &x : rows) {
        // The starting values match no expected result, so a row passes only if the function sets
        // all three outputs, even for a text that holds no range.
        std::string min = "?", max = "?";
        int32_t open = 7;
        stub_call_range_c(x.text, min, max, open);
        EXPECT_EQ(min, x.min) << x.text;
        EXPECT_EQ(max, x.max) << x.text;
        EXPECT_EQ(open, x.open) << x.text;
    }
    const int32_t language = language_index;
    // "autres" is a keyword under language index 0, while the last row above, run under the index
    // in force, takes it as an ordinary value. The index is global, so it is restored at the end.
    language_index = 0;
    std::string min, max;
    int32_t open = 0;
    stub_call_range_c("1..autres =>", min, max, open);
    EXPECT_EQ(max, "(~0)");
    EXPECT_EQ(open, 1);
    language_index = language;
}

TEST_F(StubCallsC, RangedGroupsAndTheOpenFlag)
{
    const std::string p = stub("SB", "int f(int _in a);");
    stub_calls_parse_c("SB", "f", "1..3 => (1) 5, 4..others => (2) 6", 0);
    const std::vector<std::string> t = texts();
    // One input parameter makes four statements for each group: min, max, ret and _datain.a. The
    // second group therefore starts at index 4.
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0], "_os" + p + "[0].min , INIT = 1, VA = 1");
    EXPECT_EQ(t[1], "_os" + p + "[0].max , INIT = 3, VA = 3");
    EXPECT_EQ(t[4], "_os" + p + "[1].min , INIT = 4, VA = 4");
    EXPECT_EQ(t[5], "_os" + p + "[1].max , INIT = (~0), VA = (~0)");
    const stub_param *record = stub_param_find("SB", "f", 0);
    EXPECT_EQ(record->words[1], 1);
    EXPECT_EQ(record->words[2], 1);
    // A group without range after a ranged one: SLICEREQ, still generated
    // with its own number.
    statements.clear();
    // The count is compared with its value just before the call, so errors from elsewhere do not
    // disturb the result.
    const int32_t errors = emit_error_count();
    stub_calls_parse_c("SB", "f", "(3) 7", 0);
    ASSERT_EQ(texts().size(), 4u);
    // Two groups are already stored for f, so this one takes slot 2, and its default call number
    // is 3.
    EXPECT_EQ(texts()[0], "_os" + p + "[2].min , INIT = 3, VA = 3");
    EXPECT_EQ(emit_error_count(), errors + 1);
}

TEST_F(StubCallsC, ValuesByModeAndTheirWarnings)
{
    const std::string p = stub("SC", "cb_t f(int _inout x, int _no y, cb_t _in c, int _out z);");
    const std::string s = "_os" + p + "[0].";
    // An _inout parameter takes a pair of input and output values, _in and _out take one value
    // each, and _no takes none. The three items therefore go to x, c and z, and y is passed over.
    // NIL and NONIL become NILFUNC and NONILFUNC because cb_t is a function pointer.
    stub_calls_parse_c("SC", "f", "((1, 2), NIL, 3) NONIL", 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           s + "min , INIT = 1, VA = 1", s + "max , INIT = 1, VA = 1",
                           s + "ret , INIT = NONILFUNC, VA = NONILFUNC", s + "_datain.x , INIT = 1, VA = 1",
                           s + "_dataout.x , INIT = 2, VA = 2", s + "_datain.c , INIT = NILFUNC, VA = NILFUNC",
                           s + "_dataout.z , INIT = 3, VA = 3"}));
    struct row {
        const char *values;
        size_t parameters;   // parameter statements made before the warning
        const char *warning;
        size_t ret;          // 0: no return value, so no ret statement
    };
    // In the first row x gets a single value where a pair is needed, so no parameter statement is
    // made. In the second z has no value, after three statements for x and c. The third has one
    // value too many, after all four were made. The parenthesis left open in the last row hides
    // the return value as well.
    const row rows[] = {
        {"(1, NIL, 3) 0", 0, "VALOMIPAR", 1},      {"((1, 2), NIL) 0", 3, "NBVALMUET", 1},
        {"((1, 2), NIL, 3, 4) 0", 4, "NBVALMUET", 1}, {"((1, (2), NIL, 3) 0", 0, "VALOMIPAR", 0},
    };
    for (const row &x : rows) {
        statements.clear();
        stub_calls_parse_c("SC", "f", x.values, 0);
        // The 2 stands for min and max, which are written even for a faulty group. The second row
        // thus gives 2 + 1 + 3, six statements.
        EXPECT_EQ(texts().size(), 2 + x.ret + x.parameters) << x.values;
    }
}

TEST_F(StubCallsC, UnionSelectorsOfTheInputs)
{
    const std::string p = stub("SD", "int f(union val _in u, struct wrap _in w);");
    // Selectors are numbered across all the inputs: sel[0] for u, sel[1] for w.v and sel[2] for
    // w.w. The value is the position of the chosen member, so f gives 1 and i gives 0.
    stub_calls_parse_c("SD", "f", "({f => 1.5}, {1, {i => 2}, {f => 3}}) 0", 0);
    const std::string text = program();
    for (const std::string &line : {"_os" + p + "[0].sel[0]=1;", "_os" + p + "[0].sel[1]=0;",
                                   "_os" + p + "[0].sel[2]=1;"})
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
    // A member named after "=>" in a struct value, an unknown union member.
    statements.clear();
    stub_calls_parse_c("SD", "f", "({g => 1}, {w => {f => 3}}) 0", 0);
    // Only the text added by the second parse is examined, since the first one already wrote a
    // sel[0] line. The unknown member g leaves u without a selector, while naming w directly still
    // reaches sel[2], now in slot 1.
    const std::string more = program().substr(text.size());
    EXPECT_EQ(more.find("sel[0]"), std::string::npos) << more;
    EXPECT_NE(more.find("_os" + p + "[1].sel[2]=1;\n"), std::string::npos) << more;
}

TEST_F(StubCallsC, UnknownStubsAndEnvironmentCalls)
{
    // No stub block has been written for SE yet, so there is no record and the groups are dropped.
    stub_calls_parse_c("SE", "nothing", "(1) 2", 0);
    EXPECT_TRUE(statements.empty());
    stub("SE", "int f(int _in a);");
    stub_param *record = stub_param_find("SE", "f", 0);
    ASSERT_NE(record, nullptr);
    // The element gave calls for f: the environment's are left out.
    record->current_word = 1;
    // The last argument marks the calls as coming from the environment. They give way when
    // current_word is set and are used when it is 0.
    stub_calls_parse_c("SE", "f", "(1) 2", 1);
    EXPECT_TRUE(statements.empty());
    record->current_word = 0;
    stub_calls_parse_c("SE", "f", "(1) 2", 1);
    // Four statements again: min, max, ret and the one input.
    EXPECT_EQ(statements.size(), 4u);
}
