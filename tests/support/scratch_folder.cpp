/*
 * Makes one folder per process when a path is first asked for, and a subfolder inside it for the
 * running test. The folder's path and the process that made it sit in a function-local static,
 * which the exit handler reads to decide on removal.
 */
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

struct RunFolder {
  fs::path path;
  pid_t owner = 0;  // a forked child (a death test) must not remove it
};

RunFolder& runFolder() {
  static RunFolder folder;
  return folder;
}

void removeIfAllPassed() {
  const RunFolder& folder = runFolder();
  if (getpid() != folder.owner || !::testing::UnitTest::GetInstance()->Passed()) return;
  std::error_code ignored;
  fs::remove_all(folder.path, ignored);
}

const fs::path& madeRunFolder() {
  RunFolder& folder = runFolder();
  if (!folder.path.empty()) return folder.path;
  std::string pattern = (fs::temp_directory_path() / "diagram-tests-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder under " + pattern);
  folder.path = pattern;
  folder.owner = getpid();
  // Registered once the static exists, so the handler runs before the static is destroyed.
  std::atexit(removeIfAllPassed);
  return folder.path;
}

std::string currentTestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test == nullptr ? "outside-tests" : std::string(test->test_suite_name()) + "." + test->name();
}

}  // namespace

std::string scratchFolder() {
  const fs::path folder = madeRunFolder() / currentTestName();
  // Parameterized tests have slashes in their names, which become nested folders here; a folder
  // already made by this test is accepted.
  fs::create_directories(folder);
  return folder.string();
}

std::string scratchPath(const std::string& name) { return (fs::path(scratchFolder()) / name).string(); }

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
