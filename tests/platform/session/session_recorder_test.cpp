#include "platform/session/session_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/session/input_script.h"
#include "platform/session/script_line.h"
#include "platform/session/session_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

using platform::InputStep;
using platform::SessionFile;
using platform::SessionHeader;
using platform::SessionRecorder;
using platform::SessionText;
using Steps = std::vector<InputStep>;

Steps stepsOf(const std::string& line) { return platform::parseInputScript(line).boundaries.front(); }

// A recorder on a new session file; recorded() is what it appended.
class SessionRecorderTest : public ::testing::Test {
 protected:
  explicit SessionRecorderTest(const std::string& name = "test.session") : path(scratchPath(name)) {
    SessionText contents;
    auto file = SessionFile::open(path, contents);
    recorder = std::make_unique<SessionRecorder>(std::move(file), platform::sizeOf(contents.script));
  }

  // One pass of the loop: its boundary handed over steps (or nothing).
  void pass(const std::string& steps = "") {
    recorder->passBegins();
    recorder->handedOver(steps.empty() ? Steps{} : stepsOf(steps));
  }

  // A pass whose boundary handed over steps, the program as state says.
  void passIn(const std::string& steps, const platform::ProgramState& state) {
    recorder->passBegins();
    recorder->handedOver(stepsOf(steps), state);
  }

  std::string recorded() const { return fileText(path).substr(SessionHeader.size()); }

  std::string path;
  std::unique_ptr<SessionRecorder> recorder;
};

TEST_F(SessionRecorderTest, APassIsWrittenOnceTheNextOneBegins) {
  pass("move 10 20; down left");
  EXPECT_EQ(recorded(), "");
  recorder->passBegins();
  EXPECT_EQ(recorded(), "move 10 20; down left\n");
}

TEST_F(SessionRecorderTest, PassesWithNothingNewAreWaitsBeforeTheNextInput) {
  pass();
  pass("key alt+r");
  pass();
  pass();
  pass();
  pass("move 3 4");
  pass();
  pass();
  EXPECT_EQ(recorded(), "wait\nkey alt+r\nwait 3\nmove 3 4\n") << "the waits at the end are not written yet";
}

// A replay of the file gives the passes of the window: the same steps at the
// same boundaries.
TEST_F(SessionRecorderTest, TheFileReplaysAsTheBoundariesHandedOver) {
  const std::vector<std::string> passes = {"", "key alt+l", "",        "move 5 5", "down left",
                                           "", "",          "up left", ""};
  for (const std::string& steps : passes) pass(steps);
  recorder->passBegins();
  const auto script = platform::parseInputScript(fileText(path));
  ASSERT_EQ(script.boundaries.size(), passes.size() - 1);
  for (std::size_t i = 0; i + 1 < passes.size(); ++i) {
    const auto& steps = script.boundaries[i];
    EXPECT_EQ(steps.empty() ? "" : platform::scriptLine(steps), passes[i]) << "boundary " << i + 1;
  }
}

TEST_F(SessionRecorderTest, TheInputThatEndedTheProgramIsKeptAsAComment) {
  pass("key alt+l");
  pass();
  pass("key esc");
  recorder->end();
  EXPECT_EQ(recorded(), "key alt+l\n# ended by: key esc\n");
  EXPECT_EQ(platform::parseInputScript(recorded()).boundaries.size(), 1u) << "the Esc does not count";
}

TEST_F(SessionRecorderTest, AnEndWithACauseNamesItAndNothingFollows) {
  pass("move 1 1");
  pass();
  recorder->end("closing the window");
  pass("key a");
  recorder->passBegins();
  EXPECT_EQ(recorded(), "move 1 1\n# ended by: closing the window\n");
}

// A read that waits for a byte gets its steps within the pass: a line of its
// own, after the pass's boundary.
TEST_F(SessionRecorderTest, WhatAReadWasHandedFollowsItsPassBoundary) {
  pass();
  recorder->handedOverToRead(stepsOf("bytes 0x26"));
  recorder->handedOverToRead({});
  pass("move 2 2");
  recorder->handedOverToRead(stepsOf("bytes 0"));
  recorder->passBegins();
  EXPECT_EQ(recorded(), "wait\nkey &\nmove 2 2\nbytes 0\n");
}

// A session stays one that opens again: it never grows past what a script
// may hold, and says so when it stops.
// A session filled up to room bytes short of what a script may hold; the
// recorder then gets three passes of input. Returns what it said.
std::string fillSession(const std::string& path, std::size_t room) {
  const std::string header(SessionHeader);
  writeText(path,
            header + "#" + std::string(platform::MaxScriptBytes - header.size() - room - 2, '.') + "\n");
  SessionText contents;
  auto file = SessionFile::open(path, contents);
  SessionRecorder recorder(std::move(file), platform::sizeOf(contents.script));
  ::testing::internal::CaptureStderr();
  for (const char* steps : {"move 100 200; down left", "move 300 400; up left", "key alt+r"}) {
    recorder.passBegins();
    recorder.handedOver(stepsOf(steps));
  }
  recorder.passBegins();
  return ::testing::internal::GetCapturedStderr();
}

TEST(SessionRecorder, AFullSessionRecordsNoMoreAndSaysSo) {
  const std::string path = scratchPath("full.session");
  const std::string warning = fillSession(path, platform::RepairRoom + 40);
  EXPECT_EQ(warning, "diagram: " + path +
                         ": full: a session holds no more than a script may; nothing more is recorded\n");
  const std::string text = fileText(path);
  EXPECT_LE(text.size(), platform::MaxScriptBytes);
  EXPECT_TRUE(text.ends_with("\nmove 100 200; down left\n")) << "what fitted was kept";
  SessionText again;
  EXPECT_NO_THROW(SessionFile::open(path, again));
}

// A full disk may cut the last line that fitted: its repair still leaves a
// session that opens, however full it was.
TEST(SessionRecorder, ASessionCutShortAtItsFullestOpensOnceRepaired) {
  const std::string path = scratchPath("cut-full.session");
  // Room for the repair alone, then for one or two of the passes as well.
  for (const std::size_t room :
       {platform::RepairRoom, platform::RepairRoom + 24, platform::RepairRoom + 46}) {
    SCOPED_TRACE("room " + std::to_string(room));
    fillSession(path, room);
    const std::string text = fileText(path);
    writeText(path, text.substr(0, text.size() - 1));
    SessionText repaired;
    ASSERT_NO_THROW(SessionFile::open(path, repaired));
    EXPECT_NE(repaired.warning, "");
    EXPECT_LE(fileText(path).size(), platform::MaxScriptBytes);
    SessionText again;
    EXPECT_NO_THROW(SessionFile::open(path, again));
  }
}

// A session file's name, and as standard error shows it.
struct SessionName {
  std::string label;
  std::string name;
  std::string shown;
};

class SessionNoticeTest : public SessionRecorderTest, public ::testing::WithParamInterface<SessionName> {
 protected:
  SessionNoticeTest() : SessionRecorderTest(GetParam().name) {}
};

// What becomes of the session (here another file taking its place, so that
// it goes on beside it) is told where the user looks as well as on standard
// error, and said again when the program ends; standard error shows a
// control character in the path written out both times.
TEST_P(SessionNoticeTest, IsToldAtOnceAndAgainAtTheEnd) {
  std::vector<std::string> told;
  recorder->tellTo([&told](const std::string& notice) { told.push_back(notice); });
  pass("key alt+l");
  pass();
  std::filesystem::rename(path, path + ".old");
  writeText(path, std::string(SessionHeader));
  ::testing::internal::CaptureStderr();
  pass("move 1 2");
  pass("move 3 4");
  const std::string atOnce = ::testing::internal::GetCapturedStderr();
  const auto kept = [](const std::string& name) { return name.substr(0, name.size() - 8) + "-kept.session"; };
  const std::string why = ": another file took its place, which is left as it is; the session goes on in ";
  EXPECT_EQ(told, std::vector<std::string>{path + why + kept(path) + " with all it held"});
  const std::string folder = scratchFolder() + "/";
  const std::string shown =
      "diagram: " + folder + GetParam().shown + why + folder + kept(GetParam().shown) + " with all it held\n";
  EXPECT_EQ(atOnce, shown);
  ::testing::internal::CaptureStderr();
  recorder->end();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), shown);
  EXPECT_EQ(fileText(path + ".old"), std::string(SessionHeader) + "key alt+l\n");
  EXPECT_EQ(fileText(kept(path)),
            std::string(SessionHeader) + "key alt+l\nwait\nmove 1 2\n# ended by: move 3 4\n");
}

INSTANTIATE_TEST_SUITE_P(SessionRecorder, SessionNoticeTest,
                         ::testing::Values(SessionName{"Plain", "test.session", "test.session"},
                                           SessionName{"WithABell", "bell\a.session", "bell\\x07.session"}),
                         [](const auto& info) { return info.param.label; });

// Passes that only move the pointer, with nothing drawn, no button held and
// no key waiting, give way to the next such pass with the waits after them;
// the waits before the first stay. Anything else keeps the held one.
TEST_F(SessionRecorderTest, PassesThatOnlyMoveThePointerGiveWayToTheNext) {
  using platform::ProgramState;
  const ProgramState still{3, false, false};
  struct Case {
    const char* what;
    ProgramState second;  // as the second move left the program
    const char* recorded;
  };
  const Case cases[] = {
      {"nothing between", still, "wait\nmove 3 4\nwait\nkey a\n"},
      {"a figure drawn", {4, false, false}, "wait\nmove 1 2\nwait 2\nmove 3 4\nwait\nkey a\n"},
      {"a button held", {3, true, false}, "wait\nmove 1 2\nwait 2\nmove 3 4\nwait\nkey a\n"},
      {"a key waiting", {3, false, true}, "wait\nmove 1 2\nwait 2\nmove 3 4\nwait\nkey a\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    platform::SessionText contents;
    auto file = SessionFile::open(path, contents);
    recorder = std::make_unique<SessionRecorder>(std::move(file), platform::sizeOf(contents.script));
    pass();
    passIn("move 1 2", still);
    pass();
    pass();
    passIn("move 3 4", c.second);
    pass();
    pass("key a");
    recorder->passBegins();
    EXPECT_EQ(recorded(), c.recorded);
  }
}

// What is held is written once the host waits for input, and at the end.
TEST_F(SessionRecorderTest, AHeldPassIsWrittenOnceTheHostSettlesOrTheProgramEnds) {
  const platform::ProgramState still{0, false, false};
  passIn("move 1 2", still);
  passIn("move 3 4", still);
  recorder->passBegins();
  EXPECT_EQ(recorded(), "");
  recorder->settled();
  EXPECT_EQ(recorded(), "move 3 4\n");
  passIn("move 5 6", still);
  recorder->passBegins();
  recorder->end("closing the window");
  EXPECT_EQ(recorded(), "move 3 4\nmove 5 6\n# ended by: closing the window\n");
}

// However long the pointer wanders, a crash loses at most a few hundred
// passes of its path.
TEST_F(SessionRecorderTest, AWanderingPointerIsWrittenNowAndThen) {
  const platform::ProgramState still{0, false, false};
  for (int i = 0; i < 1000; ++i) passIn("move " + std::to_string(i % 600) + " 7", still);
  recorder->passBegins();
  const std::string text = recorded();
  const auto lines = std::count(text.begin(), text.end(), '\n');
  EXPECT_GE(lines, 3);
  EXPECT_LE(lines, 4);
}

}  // namespace
