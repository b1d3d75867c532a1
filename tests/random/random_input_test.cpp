/*
 * Runs long random sessions of the program, demands that no pass fails a check, then looks at the
 * run's counts to see that it drew enough and compared as often as expected. Both tests go through
 * runAndReport, where the environment can replace the seed and the step count but not the ellipse
 * share, so a replay needs the same test as well as the same seed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/random/random_run.h"

namespace {

// DIAGRAM_RANDOM_SEED and DIAGRAM_RANDOM_STEPS replay or lengthen a run.
long fromEnvironment(const char* name, long fallback) {
  // Unset and empty both give the fallback. Base 0 also takes 0x1F as 31 and 010 as 8; text that
  // starts with no number gives 0.
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtol(text, nullptr, 0) : fallback;
}

RandomRunResult runAndReport(std::uint32_t seed, long steps, int ellipsePercent) {
  RandomRunSettings settings;
  settings.seed = static_cast<std::uint32_t>(fromEnvironment("DIAGRAM_RANDOM_SEED", seed));
  settings.steps = fromEnvironment("DIAGRAM_RANDOM_STEPS", steps);
  settings.ellipsePercent = ellipsePercent;
  std::cout << "seed " << settings.seed << " (set DIAGRAM_RANDOM_SEED to replay), " << settings.steps
            << " steps" << std::endl;
  const RandomRunResult result = RandomRun(settings).run();
  std::cout << result.steps << " steps in " << result.sessions << " sessions (" << result.quits
            << " ended by Esc), " << result.comparedSteps << " with the whole screen compared, up to "
            << result.mostElements << " elements" << std::endl;
  ::testing::Test::RecordProperty("seed", std::to_string(settings.seed));
  ::testing::Test::RecordProperty("steps", std::to_string(result.steps));
  return result;
}

TEST(RandomInput, WhileNoEllipseIsDrawnTheScreenIsTheExclusiveOrOfTheModel) {
  const RandomRunResult result = runAndReport(20240611, RANDOM_STEPS, 3);
  ASSERT_EQ(result.failure, "");
  EXPECT_GT(result.comparedSteps, result.steps / 2) << "most passes compare the whole screen";
  EXPECT_GT(result.mostElements, 25u) << "the drawings grow";
  EXPECT_GT(result.quits, 0) << "Esc ends some sessions";
}

TEST(RandomInput, WithEllipsesTheInvariantsHoldAndNoOutlineIsLeftBehind) {
  const RandomRunResult result = runAndReport(4242, RANDOM_STEPS / 2, 30);
  ASSERT_EQ(result.failure, "");
  // A whole-screen comparison needs a drawing without ellipses, so this bound shows that the
  // weaker check did more than half of the work.
  EXPECT_LT(result.comparedSteps, result.steps / 2) << "most passes have an ellipse on the screen";
  EXPECT_GT(result.mostElements, 25u);
}

}  // namespace
