#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/script_replay.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> filesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") files.push_back(entry.path());
  }
  return files;
}

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every input the fuzzer ever crashed on, and every seed it starts from,
// replayed as the fuzzer runs them: reaching the end of each is the test.
// The seeds must read as scripts, so that fuzzing starts from sessions that
// reach the editor.
TEST(FuzzRegressions, EveryKeptCrashAndEverySeedReplaysToTheEnd) {
  for (const fs::path& path : filesIn(FUZZ_REGRESSIONS)) {
    SCOPED_TRACE(path.string());
    replayScript(contents(path), FuzzBoundaries);
  }
  const std::vector<fs::path> seeds = filesIn(FUZZ_CORPUS);
  ASSERT_FALSE(seeds.empty());
  for (const fs::path& path : seeds) {
    EXPECT_NE(replayScript(contents(path), FuzzBoundaries), ReplayEnd::Unreadable) << path;
  }
}

}  // namespace
