// The segmentation-fault handler still runs when a thread's stack has
// overflowed: it has an alternate signal stack of its own.
#include "analysis.h"
#include "large_stack.h"

#include <gtest/gtest.h>

namespace {

// Recurses until the stack is exhausted; the frame is kept alive by using
// the local buffer after the call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int exhaust_stack(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    frame[sizeof frame - 1] = char(depth);
    return exhaust_stack(depth + 1) + frame[0] + frame[sizeof frame - 1];
}
#pragma GCC diagnostic pop

void overflow_body(void *)
{
    exhaust_stack(0);
}

void empty_body(void *data)
{
    *static_cast<int *>(data) = 42;
}

} // namespace

TEST(SignalStack, OverflowOnTheAnalysisThreadGivesTheInternalErrorText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            install_segv_handler(segv_handler);
            run_on_large_stack(overflow_body, nullptr, std::size_t(1) << 20);
        },
        ::testing::ExitedWithCode(1), "^Internal error in module SFC, please contact support\n$");
}

TEST(SignalStack, TheBodyRunsAndTheCallerWaitsForIt)
{
    int result = 0;
    install_segv_handler(segv_handler);
    run_on_large_stack(empty_body, &result);
    EXPECT_EQ(result, 42);
    // the calling thread can run it again: the thread's signal stack was
    // handed back when it ended
    result = 0;
    run_on_large_stack(empty_body, &result);
    EXPECT_EQ(result, 42);
}
