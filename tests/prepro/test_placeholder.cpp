/*
 * An empty test: it passes whenever the test program compiles, links and runs.
 */
#include <gtest/gtest.h>
TEST(Prepro, Builds) {}
