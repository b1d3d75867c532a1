#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/headless_host.h"
#include "tests/support/recording_host.h"
#include "tests/support/screen_fixture.h"

namespace {

// What the driver looked like when graphics mode was left.
struct AtClose {
  int closes = 0;
  bool cursorShown = true;
  Point pointer;
};

platform::HeadlessOptions scripted(std::vector<std::vector<platform::InputStep>> boundaries, AtClose& seen) {
  platform::HeadlessOptions options;
  options.script.boundaries = std::move(boundaries);
  options.onClose = [&seen](const platform::Framebuffer&) {
    const platform::MouseDriver& driver = platform::currentHost().mouse();
    ++seen.closes;
    seen.cursorShown = driver.cursorShown();
    seen.pointer = Point(static_cast<std::int16_t>(driver.x()), static_cast<std::int16_t>(driver.y()));
  };
  return options;
}

const platform::InputStep esc = bytesStep({27});
const platform::InputStep altL = bytesStep({0, 0x26});

// The reset puts the pointer back at the centre: seen at close, it shows
// that the poller had already hidden the cursor and reset the driver.
TEST(RunDiagram, EscEndsWithZeroAfterTheMouseIsTakenDown) {
  AtClose seen;
  platform::useHeadlessHost(scripted({{moveStep(100, 100)}, {esc}}, seen));
  EXPECT_EQ(runDiagram(), 0);
  EXPECT_EQ(seen.closes, 1);
  EXPECT_FALSE(seen.cursorShown);
  EXPECT_EQ(seen.pointer, Point(320, 240));
}

TEST(RunDiagram, RunsOnKeysAloneWithoutAMouseDriver) {
  AtClose seen;
  platform::HeadlessOptions options = scripted({{altL}, {esc}, {esc}}, seen);
  options.mouseDriver = false;
  platform::HeadlessHost& host = platform::useHeadlessHost(std::move(options));
  EXPECT_EQ(runDiagram(), 0);
  EXPECT_EQ(seen.closes, 1);
  EXPECT_EQ(host.passes(), 3u) << "Alt-L, Esc putting the tool away, Esc ending";
}

void reportMouseRequests() {
  const auto& host = static_cast<const RecordingHost&>(platform::currentHost());
  std::printf("mouse-driver requests: %zu\n", host.requests.size());
}

// The mouse is made before the screen, but nothing may ask its driver
// before graphics mode is on; a failed start ends the program untouched.
TEST(RunDiagramDeathTest, FailedGraphicsStartUpMakesNoMouseDriverRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto startWithoutDisplay = [] {
    sendOutputToStandardError();
    useRecordingHost().display = false;
    std::atexit(reportMouseRequests);
    runDiagram();
  };
  EXPECT_EXIT(startWithoutDisplay(), ::testing::ExitedWithCode(1),
              "^Graphics initialization error: no display\nmouse-driver requests: 0\n$");
}

TEST(RunDiagramDeathTest, WithoutDisplayPrintsTheReasonAndExitsWithOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto startWithoutDisplay = [] {
    useHostWithoutDisplay();
    runDiagram();
  };
  EXPECT_EXIT(startWithoutDisplay(), ::testing::ExitedWithCode(1), "^Graphics initialization error: .+\n$");
}

}  // namespace
