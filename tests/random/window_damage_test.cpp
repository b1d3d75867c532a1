#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "tests/random/presented_window.h"
#include "tests/random/random_run.h"

namespace {

// The random run's program, its picture presented after every pass into a
// real window from the damage alone: were any damage lost, the window would
// keep an old pixel.
TEST(WindowDamage, AfterEveryStepOfARandomRunTheWindowShowsTheFramebufferAndCursor) {
  std::string reason;
  std::unique_ptr<PresentedWindow> window = PresentedWindow::open(reason);
  if (!window) GTEST_SKIP() << reason;
  RandomRunSettings settings;
  settings.seed = 777;
  settings.steps = 3000;
  settings.ellipsePercent = 15;
  settings.stepsPerSession = 1000;
  settings.afterPass = [&window](platform::HeadlessHost& host) { return window->presentAndCompare(host); };
  const RandomRunResult result = RandomRun(settings).run();
  std::cout << result.steps << " steps in " << result.sessions << " sessions, " << window->presents()
            << " presents, " << window->smallPresents() << " of them under a quarter of the screen, "
            << window->serverComparisons() << " read back from the X server" << std::endl;
  ASSERT_EQ(result.failure, "");
  EXPECT_EQ(result.steps, settings.steps);
  EXPECT_GT(result.sessions, 1) << "the run starts the program again, on a new framebuffer";
  EXPECT_GT(window->smallPresents(), window->presents() * 3 / 4) << "most presents show a small part";
  EXPECT_GT(window->serverComparisons(), 100);
}

}  // namespace
