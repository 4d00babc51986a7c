// What the end of a test releases: the script constants that name the
// loop variables of its repetitions, for the languages whose declarations
// are not analysed.
#include "blocks.h"
#include "catalogues.h"
#include "constants.h"
#include "generation.h"
#include "messages.h"
#include "ut_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BlockEnds : public testing::Test {
protected:
    void SetUp() override
    {
        init_messages_bibli();
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
        constants_clear();
        // Nothing is generated: the handlers run without output files.
        generation_suppress(1);
        generation_suppress(5);
    }
    void TearDown() override
    {
        generation_resume(1);
        generation_resume(5);
        constants_clear();
        ut_lib().statements = ut_statement_state{};
        ut_lib().block = ut_block_state{};
    }
    // An open test at loop depth 2 whose loop variables are named by
    // temporary constants, and a permanent one of the same form.
    void open_test_with_loop_names(int32_t language)
    {
        ut_lib().block.in_service = 1;
        ut_lib().block.in_test = 1;
        ut_lib().statements.loop_depth = 2;
        for (const char *name : {"J2", "J", "J1"})
            constant_define(name, 1, operand_text(IDENTIFIER, std::string("var_") + name), language);
        constant_define("J3", 0, operand_text(IDENTIFIER, "permanent"), language);
    }
    static bool defined(const char *name, int32_t language)
    {
        operand value;
        return constant_lookup(name, value, language) != 0;
    }
};

} // namespace

TEST_F(BlockEnds, LoopNamesRemovedForLanguagesNotAnalysed)
{
    for (int32_t language : {1, 2, 4, 5, 7}) {
        SetUp();
        open_test_with_loop_names(language);
        testing::internal::CaptureStderr();
        gene_ftest(language, 0, "");
        testing::internal::GetCapturedStderr();
        for (const char *name : {"J", "J1", "J2"})
            EXPECT_FALSE(defined(name, language)) << name << " " << language;
        EXPECT_TRUE(defined("J3", language)) << language;
        TearDown();
    }
}

TEST_F(BlockEnds, LoopNamesKeptForAnalysedLanguages)
{
    for (int32_t language : {0, 3, 6}) {
        SetUp();
        open_test_with_loop_names(language);
        testing::internal::CaptureStderr();
        gene_ftest(language, 0, "");
        testing::internal::GetCapturedStderr();
        for (const char *name : {"J", "J1", "J2", "J3"})
            EXPECT_TRUE(defined(name, language)) << name << " " << language;
        TearDown();
    }
}

// Only the depths the test reached are released.
TEST_F(BlockEnds, OnlyTheDepthsOfTheTest)
{
    open_test_with_loop_names(1);
    ut_lib().statements.loop_depth = 1;
    testing::internal::CaptureStderr();
    gene_ftest(1, 0, "");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(defined("J1", 1));
    EXPECT_FALSE(defined("J", 1));
    EXPECT_TRUE(defined("J2", 1));
}
