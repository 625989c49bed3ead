// Forced into the test suites built for node: there is no fork there, so
// the tests that watch a program end in a child process are left out; and
// no x86 vector forms, so the tests' switch for them turns nothing on.
#pragma once
inline bool pic_web_vectores_de_prueba = false;
#define filtros_vectoriales pic_web_vectores_de_prueba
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
