// Runs a case's checks in a process of its own: gtest's threadsafe style runs the test program again
// for this case alone, so a case about process-wide state that starts once holds in any order. A
// failed check in the child fails the case (a check may also end the child with its own exit code).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

inline void InAFreshProcess(const std::function<void()>& checks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        checks();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}
