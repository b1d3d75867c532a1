#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/startup.h"
#include "platform/host/headless_host.h"
#include "platform/host/input_script.h"
#include "tests/support/child_process.h"
#include "tests/support/screen_fixture.h"

namespace {

void startWithoutDisplay() {
  useHostWithoutDisplay();
  runDiagram();
}

TEST(NoDisplay, StartUpPrintsTheReasonAndExitsWithOne) {
  EXPECT_EXIT(startWithoutDisplay(), ::testing::ExitedWithCode(1),
              "^Graphics initialization error: no display\n$");
}

// An X server that is not there is no display either. (The system's D-Bus
// library leaks on SDL's failed start; under the leak checker that would end
// the program before its output is flushed, so the checker is off here.)
TEST(NoDisplay, TheWindowedEditorWithAnUnreachableServerExitsWithOne) {
  ChildProcess::Options options;
  options.unset = {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  options.environment = {"DISPLAY=:65000", "ASAN_OPTIONS=detect_leaks=0"};
  const ChildOutcome outcome = runToEnd(DIAGRAM, options);
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("Graphics initialization error: ", 0), 0u) << outcome.out;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 1) << outcome.out;
}

// Without a mouse driver the buttons and the pointer do nothing, but Alt+L
// makes a tool that the first Esc puts away, and only the next Esc quits.
TEST(NoMouseDriver, KeysStillChooseToolsAndEscQuits) {
  platform::HeadlessOptions options;
  options.mouseDriver = false;
  options.script = platform::parseInputScript(
      "key alt+l\nmove 100 100\ndown left\nmove 200 150\nup left\nwait\nkey esc\n");
  int pauses = 0;
  bool blank = false;
  options.onInputEnd = [&] {
    auto& host = static_cast<platform::HeadlessHost&>(platform::currentHost());
    if (++pauses > 1) throw platform::InputEnded{};
    const auto& pixels = host.picture().pixels;
    blank = std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t value) { return value == 0; });
    host.schedule(platform::parseInputScript("key alt+s\nkey esc\nkey esc\n"));
  };
  platform::useHeadlessHost(std::move(options));
  int status = -1;
  ASSERT_NO_THROW(status = runDiagram()) << "the program did not quit on the last Esc";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pauses, 1) << "the first Esc put the line tool away instead of quitting";
  EXPECT_TRUE(blank) << "nothing drawn and no cursor without a mouse";
}

ChildOutcome runWithAllocations(long limit) {
  ChildProcess::Options options;
  options.environment = {"DIAGRAM_ALLOCATIONS=" + std::to_string(limit)};
  return runToEnd(FAILING_ALLOCATION, options);
}

// Every allocation the session makes is made to fail in turn: each time the
// program ends abnormally, and with enough of them it runs to the end.
TEST(FailingAllocation, EndsTheProgramAbnormallyWithStatusThreeWhereverItHappens) {
  const ChildOutcome unlimited = runToEnd(FAILING_ALLOCATION);
  ASSERT_EQ(unlimited.status, 0) << unlimited.err;
  const long total = std::stol(unlimited.out);
  ASSERT_GE(total, 16) << "the five objects, the drawing, four tools, three elements with their handles";
  const long stride = std::max(1L, total / 300);
  for (long allowed = 0; allowed < total; allowed += stride) {
    const ChildOutcome outcome = runWithAllocations(allowed);
    EXPECT_EQ(outcome.status, 3) << "failing after " << allowed << " allocations";
    EXPECT_EQ(outcome.err, "Abnormal program termination\n") << "failing after " << allowed << " allocations";
  }
  EXPECT_EQ(runWithAllocations(total).status, 0) << "with every allocation it needs";
}

}  // namespace
