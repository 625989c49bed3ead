// Forced into the test suites built for node: there is no fork there, so
// the tests that watch a program end in a child process are left out.
#pragma once
#include <gtest/gtest.h>
#if !GTEST_HAS_DEATH_TEST
namespace testing {
struct ExitedWithCode {
    explicit ExitedWithCode(int) {}
};
struct KilledBySignal {
    explicit KilledBySignal(int) {}
};
}  // namespace testing
#define EXPECT_EXIT(statement, predicate, regex) GTEST_SUCCEED() << "left out: no child processes here"
#define ASSERT_EXIT(statement, predicate, regex) GTEST_SUCCEED() << "left out: no child processes here"
#define EXPECT_DEATH(statement, regex) GTEST_SUCCEED() << "left out: no child processes here"
#define ASSERT_DEATH(statement, regex) GTEST_SUCCEED() << "left out: no child processes here"
#endif
