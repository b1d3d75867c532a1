/*
 * Checks how the runtime ends a program: the message on standard error, exit code 3, and the loss
 * of buffered output. Each ending happens in a child process, because it would otherwise take the
 * test program with it.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>

#include "tests/support/child_process.h"

namespace {

using testing::ExitedWithCode;

TEST(RuntimeDeathTest, AbnormalTerminationSaysSoAndExitsWithThree) {
  // The anchors ^ and $ make the pattern cover all of standard error, so extra output fails too.
  EXPECT_EXIT(platform::abnormalTermination(), ExitedWithCode(3), "^Abnormal program termination\n$");
}

TEST(RuntimeDeathTest, AssertionNamesConditionFileAndLine) {
  EXPECT_EXIT(platform::assertionFailed("current != 0", "collect.cpp", 87), ExitedWithCode(3),
              "^Assertion failed: current != 0, file collect.cpp, line 87\nAbnormal program termination\n$");
}

TEST(RuntimeDeathTest, ProductAssertStopsOnlyOnAFalseCondition) {
  const int* current = nullptr;
  // This must stay directly above the line with PRODUCT_ASSERT, whose own line number the message
  // has to carry.
  const int line = __LINE__ + 1;
  EXPECT_EXIT(PRODUCT_ASSERT(current != 0), ExitedWithCode(3),
              "^Assertion failed: current != 0, file runtime_test.cpp, line " + std::to_string(line) +
                  "\nAbnormal program termination\n$");
  const int value = 1;
  current = &value;
  // This one runs in the test process itself, so reaching the next line shows that a true
  // condition lets the program go on.
  PRODUCT_ASSERT(current != 0);
  EXPECT_EQ(*current, 1);
}

void runOutOfMemory() { throw std::bad_alloc(); }

// The noexcept frame stands for main: nothing catches the exception.
void runUncaught() noexcept { runOutOfMemory(); }

TEST(RuntimeDeathTest, UncaughtExceptionEndsAbnormally) {
  EXPECT_EXIT(
      {
        platform::installTerminateHandler();
        runUncaught();
      },
      ExitedWithCode(3), "^Abnormal program termination\n$");
}

// As with abort, what standard output still buffers never reaches it.
TEST(RuntimeDeathTest, BufferedStandardOutputIsLost) {
  // EXPECT_EXIT matches standard error alone; ChildProcess is used here to see standard output as
  // well.
  ChildProcess child([] {
    std::fputs("buffered", stdout);
    platform::abnormalTermination();
  });
  const ChildOutcome outcome = waitForEnd(child);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "Abnormal program termination\n");
  EXPECT_EQ(outcome.status, 3);
}

}  // namespace
