// Parameterised cases show in test lists (CTest's among them, which puts the
// printed value in place of a number-only name) and in failures by their own
// texts, never as the bytes of their records.
#include <gtest/gtest.h>

#include <string>

TEST(CaseNames, ParameterisedCasesShowTheirTexts)
{
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    int parameterised = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestInfo &info = *suite.GetTestInfo(t);
            if (!info.value_param())
                continue;
            ++parameterised;
            const std::string name = std::string(suite.name()) + "." + info.name();
            EXPECT_EQ(std::string(info.value_param()).find("-byte object"), std::string::npos) << name;
            const std::string last = name.substr(name.rfind('/') + 1);
            EXPECT_NE(last.find_first_not_of("0123456789"), std::string::npos) << name;
        }
    }
    EXPECT_GT(parameterised, 100);
}
