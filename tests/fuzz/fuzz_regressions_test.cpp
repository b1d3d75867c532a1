#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/script_replay.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
  }
  return files;
}

// Every input the fuzzer ever crashed on, and every seed it starts from,
// replayed as the fuzzer runs them: reaching the end of each is the test.
// The seeds must read as scripts, so that fuzzing starts from sessions that
// reach the editor.
TEST(FuzzRegressions, EveryKeptCrashAndEverySeedReplaysToTheEnd) {
  for (const fs::path& path : filesIn(FUZZ_REGRESSIONS)) {
    SCOPED_TRACE(path.string());
    replayScript(fileText(path), FuzzBoundaries);
  }
  const std::vector<fs::path> seeds = filesIn(FUZZ_CORPUS);
  ASSERT_FALSE(seeds.empty());
  for (const fs::path& path : seeds) {
    EXPECT_NE(replayScript(fileText(path), FuzzBoundaries), ReplayEnd::Unreadable) << path;
  }
}

// Inputs too long to keep as files, built here. A key behind a chain of
// modifiers took time in the square of its length to parse: 119 s for 1.2 MB,
// hours for these 6 MB.
TEST(FuzzRegressions, LongInputsReplayToTheEnd) {
  const std::string inputs[] = {
      "key " + repeated("shift+", 1'000'000) + "a\nkey esc\n",
      "key " + repeated("ALT+ctrl+", 700'000) + "f5\nkey esc\n",
      "key alt+l\nmove 10 10\ndown left\n" + repeated("move 20 20; ", 500'000) +
          "move 9 9\nup left\nkey esc\n",
  };
  for (const std::string& input : inputs) {
    EXPECT_EQ(replayScript(input, FuzzBoundaries), ReplayEnd::Quit) << input.substr(0, 40);
  }
}

}  // namespace
