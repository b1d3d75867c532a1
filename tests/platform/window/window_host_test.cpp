#include "platform/window/window_host.h"

#include <gtest/gtest.h>

#include "platform/conio.h"

namespace {

// With no window there is no input to wait for: a read answers at once.
TEST(WindowHost, ReadingAKeyWithNoWindowOpenGivesZeroAtOnce) {
  platform::useWindowHost();
  EXPECT_EQ(kbhit(), 0);
  EXPECT_EQ(getch(), 0);
}

}  // namespace
