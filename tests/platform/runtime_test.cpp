#include "platform/runtime.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>

namespace {

using testing::ExitedWithCode;

TEST(RuntimeDeathTest, AbnormalTerminationSaysSoAndExitsWithThree) {
  EXPECT_EXIT(platform::abnormalTermination(), ExitedWithCode(3), "^Abnormal program termination\n$");
}

TEST(RuntimeDeathTest, AssertionNamesConditionFileAndLine) {
  EXPECT_EXIT(platform::assertionFailed("current != 0", "collect.cpp", 87), ExitedWithCode(3),
              "^Assertion failed: current != 0, file collect.cpp, line 87\nAbnormal program termination\n$");
}

TEST(RuntimeDeathTest, ProductAssertStopsOnlyOnAFalseCondition) {
  const int* current = nullptr;
  const int line = __LINE__ + 1;
  EXPECT_EXIT(PRODUCT_ASSERT(current != 0), ExitedWithCode(3),
              "^Assertion failed: current != 0, file runtime_test.cpp, line " + std::to_string(line) +
                  "\nAbnormal program termination\n$");
  const int value = 1;
  current = &value;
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
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    std::freopen("/dev/null", "w", stderr);
    std::fputs("buffered", stdout);
    platform::abnormalTermination();
  }
  close(pipeEnds[1]);
  char buffer[64];
  const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(count, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

}  // namespace
