/*
 * Checks that bytes written to a ReplacementFile stay out of the target until commit() puts them
 * in its place, and that a scope ending without commit() keeps the old content. Each test works in
 * a scratch folder and compares the names left in it, so that a leftover would show.
 */
#include "platform/files/replacement_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;
using platform::ReplacementFile;

TEST(ReplacementFile, TheOldFileStaysWholeUntilTheNewOneIsCommitted) {
  const fs::path folder = scratchFolder();
  const fs::path path = folder / "picture";
  writeText(path, "old");
  {
    ReplacementFile file(path);
    ASSERT_TRUE(file.isOpen()) << file.reason();
    // The count leaves out the literal's terminating null: "new " and "file" are four bytes each
    // and join to "new file".
    ASSERT_TRUE(file.write("new ", 4));
    EXPECT_EQ(fileText(path), "old") << "written beside it";
    EXPECT_EQ(namesIn(folder).size(), 2u) << "under a name of its own in the same folder";
    ASSERT_TRUE(file.write("file", 4));
    ASSERT_TRUE(file.commit()) << file.reason();
  }
  EXPECT_EQ(fileText(path), "new file");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"picture"});
}

TEST(ReplacementFile, AFileGivenUpIsRemovedAndTheOldOneKept) {
  const fs::path folder = scratchFolder();
  const fs::path path = folder / "picture";
  writeText(path, "old");
  {
    ReplacementFile file(path);
    ASSERT_TRUE(file.write("half", 4));
  }
  EXPECT_EQ(fileText(path), "old");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"picture"});
}

TEST(ReplacementFile, FailuresGiveTheSystemsReasonAndLeaveNothingBehind) {
  const fs::path folder = scratchFolder();
  fs::create_directory(folder / "sub");
  ReplacementFile absent(folder / "absent" / "picture");
  EXPECT_FALSE(absent.isOpen());
  EXPECT_EQ(absent.reason(), "No such file or directory");
  EXPECT_FALSE(absent.commit());

  // Opening succeeds because the new file goes beside sub, not into it; only commit() meets the
  // folder that already holds the name.
  ReplacementFile overFolder(folder / "sub");
  ASSERT_TRUE(overFolder.isOpen());
  ASSERT_TRUE(overFolder.write("x", 1));
  EXPECT_FALSE(overFolder.commit());
  EXPECT_EQ(overFolder.reason(), "Is a directory");
  EXPECT_FALSE(overFolder.write("x", 1)) << "nothing more after a failure";
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(folder / "sub"));
}

}  // namespace
