#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/host/png_file.h"
#include "platform/raster/framebuffer.h"
#include "tests/support/picture.h"

namespace {

// The README's picture is made by replaying its script; a change that alters
// any pixel of it shows here, and the picture is made anew with
//   build/bin/diagram-replay docs/demo.script docs/demo.png
TEST(DemoPicture, ReplayOfTheReadmeScriptGivesTheReadmePicture) {
  const std::string fresh = ::testing::TempDir() + "demo.png";
  const std::string command =
      std::string("'") + DIAGRAM_REPLAY + "' '" + DEMO_DIR + "/demo.script' '" + fresh + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;

  platform::Framebuffer expected;
  platform::Framebuffer actual;
  ASSERT_TRUE(platform::loadPng(std::string(DEMO_DIR) + "/demo.png", expected));
  ASSERT_TRUE(platform::loadPng(fresh, actual));
  EXPECT_EQ(differingPixels(expected, actual), 0);
}

}  // namespace
