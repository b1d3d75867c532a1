/*
 * Checks that an environment variable reads as its value, and that one set to nothing and one not
 * set both read as empty.
 */
#include "platform/host/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Environment, AVariableReadsAsItsValueAndAsEmptyWhenNotSet) {
  constexpr const char* Name = "DIAGRAM_TEST_VARIABLE";
  ::setenv(Name, "a value", 1);
  EXPECT_EQ(platform::environmentVariable(Name), "a value");
  ::setenv(Name, "", 1);
  EXPECT_EQ(platform::environmentVariable(Name), "");
  ::unsetenv(Name);
  EXPECT_EQ(platform::environmentVariable(Name), "");
}

}  // namespace
