#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/session/session_text.h"
#include "tests/app/program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

// Started with a standard descriptor closed, the program must not let the
// session file take its number: the warning about the line cut short, or the
// graphics error, would be written into the session.
TEST(ProgramProcess, AClosedStandardFileIsNotTakenByTheSession) {
  const std::string cut = std::string(platform::SessionHeader) + "key alt+l\nmove 10 2";
  const std::vector<std::vector<int>> closings = {
      {STDOUT_FILENO}, {STDERR_FILENO}, {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}};
  for (const std::vector<int>& closed : closings) {
    SCOPED_TRACE("closed: " + std::to_string(closed.front()) + " to " + std::to_string(closed.back()));
    const std::string path = scratchPath("cut.session");
    writeText(path, cut);
    ChildProcess::Options options;
    options.closed = closed;
    const ChildOutcome outcome = withoutDisplay({"--session", path}, options);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    const std::string kept = fileText(path);
    EXPECT_TRUE(kept.starts_with(cut + std::string(platform::CutMark) + "\n")) << kept;
    EXPECT_EQ(kept.find("Graphics initialization error"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("it does not count"), std::string::npos) << kept;
  }
}

// No window, no session: the file made for it goes again; one that was
// there stays.
TEST(DiagramSession, ANewFileIsNotLeftBehindWhenNoWindowOpens) {
  const std::string fresh = scratchPath("fresh.session");
  const ChildOutcome outcome = withoutDisplay({"--session", fresh});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  EXPECT_FALSE(fs::exists(fresh));

  const std::string kept = scratchPath("kept.session");
  writeText(kept, "");
  EXPECT_EQ(withoutDisplay({"--session", kept}).status, 1);
  EXPECT_EQ(fileText(kept), platform::SessionHeader) << "an empty file was there before: it became a session";
}

}  // namespace
