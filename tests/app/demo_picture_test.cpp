#include <gtest/gtest.h>

#include <string>

#include "platform/files/png_file.h"
#include "platform/raster/framebuffer.h"
#include "tests/support/child_process.h"
#include "tests/support/picture.h"
#include "tests/support/scratch_folder.h"

namespace {

// The README's picture is made by replaying its script; a change that alters
// any pixel of it shows here, and the picture is made anew with
//   build/bin/diagram-replay docs/demo.script docs/demo.png
TEST(DemoPicture, ReplayOfTheReadmeScriptGivesTheReadmePicture) {
  const std::string fresh = scratchPath("demo.png");
  ChildProcess::Options options;
  options.arguments = {std::string(DEMO_DIR) + "/demo.script", fresh};
  const ChildOutcome outcome = runToEnd(DIAGRAM_REPLAY, options);
  ASSERT_EQ(outcome.status, 0) << outcome.err;

  platform::Framebuffer expected;
  platform::Framebuffer actual;
  ASSERT_TRUE(platform::loadPng(std::string(DEMO_DIR) + "/demo.png", expected));
  ASSERT_TRUE(platform::loadPng(fresh, actual));
  EXPECT_EQ(differingPixels(expected, actual), 0);
}

}  // namespace
