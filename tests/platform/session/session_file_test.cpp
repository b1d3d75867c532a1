#include "platform/session/session_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/session_recorder.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/script_description.h"
#include "tests/support/text_file.h"

namespace {

using platform::SessionError;
using platform::SessionFile;
using platform::SessionHeader;
using platform::SessionText;

const std::string Header(SessionHeader);

::testing::AssertionResult appends(SessionFile& file, std::string_view text) {
  const auto appended = file.append(text);
  if (appended) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << appended.reason();
}

// The error that opening path gives, or "" when it opens.
std::string refusal(const std::string& path) {
  SessionText contents;
  try {
    SessionFile::open(path, contents);
  } catch (const SessionError& error) {
    return error.what();
  }
  return "";
}

std::size_t boundariesIn(const std::string& path, std::string* warning = nullptr) {
  SessionText contents;
  const auto file = SessionFile::open(path, contents);
  if (warning != nullptr) *warning = contents.warning;
  return contents.script.boundaries.size();
}

TEST(SessionFile, ANewFileStartsWithTheHeaderAndNoInput) {
  const std::string path = scratchPath("new.session");
  SessionText contents;
  const auto file = SessionFile::open(path, contents);
  EXPECT_TRUE(contents.script.boundaries.empty());
  EXPECT_EQ(contents.warning, "");
  EXPECT_EQ(fileText(path), Header);
  EXPECT_EQ(file->name(), path);
}

// What is appended follows what was there, which stays byte for byte.
TEST(SessionFile, ReadsWhatIsRecordedAndOnlyAppends) {
  const std::string path = scratchPath("kept.session");
  const std::string before = Header + "key alt+l\nwait\nmove 1 2\n# ended by: key esc\n";
  writeText(path, before);
  {
    SessionText contents;
    const auto file = SessionFile::open(path, contents);
    EXPECT_EQ(contents.script.boundaries.size(), 3u);
    const auto appended = file->append("down left\n");
    EXPECT_TRUE(appended) << appended.reason();
  }
  EXPECT_EQ(fileText(path), before + "down left\n");
  EXPECT_EQ(boundariesIn(path), 4u);
}

// The cut line stays in the file, but the mark that ends it keeps it from
// counting on every later start too.
TEST(SessionFile, ALastLineCutShortDoesNotCountAndWarnsOnce) {
  const std::string path = scratchPath("cut.session");
  writeText(path, Header + "key alt+l\nmove 12");
  std::string warning;
  EXPECT_EQ(boundariesIn(path, &warning), 1u);
  EXPECT_NE(warning.find(path + ": line 3: cut short"), std::string::npos) << warning;
  EXPECT_EQ(fileText(path), Header + "key alt+l\nmove 12;discard\n");
  EXPECT_EQ(boundariesIn(path, &warning), 1u);
  EXPECT_EQ(warning, "") << "warned only on the start that found it";
}

TEST(SessionFile, AHeaderCutShortIsCompleted) {
  const std::string path = scratchPath("begun.session");
  writeText(path, Header.substr(0, 12));
  std::string warning;
  EXPECT_EQ(boundariesIn(path, &warning), 0u);
  EXPECT_NE(warning.find(path + ": line 1: cut short"), std::string::npos) << warning;
  EXPECT_EQ(fileText(path), Header);
}

// A session begun by an earlier version keeps its own first line: it opens,
// it is left as it is, and a first line cut short is completed as the
// line it began.
TEST(SessionFile, ASessionBegunByAnEarlierVersionOpensWithItsOwnHeader) {
  const std::string earlier(platform::SessionHeaders.back());
  ASSERT_NE(earlier, Header);
  const std::string whole = scratchPath("earlier.session");
  writeText(whole, earlier + "key alt+l\n");
  EXPECT_EQ(boundariesIn(whole), 1u);
  EXPECT_EQ(fileText(whole), earlier + "key alt+l\n");

  const std::string begun = scratchPath("earlier-begun.session");
  const std::size_t apart = std::string_view(earlier).find('(') + 2;
  ASSERT_NE(earlier.substr(0, apart), Header.substr(0, apart)) << "the cut must tell the two lines apart";
  writeText(begun, earlier.substr(0, apart));
  EXPECT_EQ(boundariesIn(begun), 0u);
  EXPECT_EQ(fileText(begun), earlier);
}

TEST(SessionFile, AFileThatIsNotASessionIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"script", "key alt+l\nkey esc\n", "line 1: not a diagram session"},
      {"picture", "\x89PNG\r\n\x1A\n", "line 1: not a diagram session"},
      {"notes", "# diagram sessions are kept here\n", "line 1: not a diagram session"},
      {"longer-header", Header.substr(0, Header.size() - 1) + " and more\nkey esc\n",
       "line 1: not a diagram session"},
      {"blank-after-header", Header.substr(0, Header.size() - 1) + " \r\nkey esc\n",
       "line 1: not a diagram session (its first line is \"" + Header.substr(0, Header.size() - 1) +
           " \\x0D\", not \""},
      {"bad-line", Header + "key alt+l\nfly away\nkey esc\n", "line 3: unknown step \"fly\""},
      {"bad-line-before-a-cut", Header + "move 1\nmove 2 3\nmo", "line 2: move takes x and y"},
  };
  const std::string folder = scratchFolder() + "/";
  for (const Case& c : cases) {
    const std::string path = folder + c.name;
    writeText(path, c.text);
    const std::string error = refusal(path);
    EXPECT_NE(error.find(path + ": " + c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(fileText(path), c.text) << c.name;
  }
}

// A session saved by an editor on Windows (its lines ending in "\r\n", a
// byte-order mark first, or both) is the same session: it opens, its repair
// and every line after follow its own line ends, and a replay reads it alike.
TEST(SessionFile, ASessionWithWindowsLineEndsOrAByteOrderMarkOpensAndGoesOnAsItBegan) {
  struct Case {
    const char* name;
    std::string start;
    std::string lineEnd;
  };
  const Case cases[] = {{"crlf.session", "", "\r\n"},
                        {"bom.session", std::string(platform::ByteOrderMark), "\n"},
                        {"bom-crlf.session", std::string(platform::ByteOrderMark), "\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratchPath(c.name);
    const std::string& end = c.lineEnd;
    const std::string text = c.start + Header.substr(0, Header.size() - 1) + end + "key alt+l" + end + "mo";
    writeText(path, text);
    {
      SessionText read;
      auto file = SessionFile::open(path, read);
      EXPECT_EQ(describe(read.script), std::vector<std::string>{"bytes 0 38"});
      EXPECT_NE(read.warning.find("line 3: cut short"), std::string::npos) << read.warning;
      const platform::KeptSession kept = platform::keepSession(std::move(file), std::move(read));
      kept.recorder->handedOver(platform::parseInputScript("move 1 2").boundaries.front());
      kept.recorder->passBegins();
    }
    EXPECT_EQ(fileText(path), text + ";discard" + end + "move 1 2" + end);
    const std::vector<std::string> recorded = {"bytes 0 38", "move 1 2"};
    EXPECT_EQ(describe(platform::parseInputScript(fileText(path))), recorded);
    SessionText again;
    SessionFile::open(path, again);
    EXPECT_EQ(describe(again.script), recorded);
    EXPECT_EQ(again.warning, "");
  }
}

// A cut made anywhere, or the repair of an earlier build, may leave a
// session with no room for its repair: it opens as it is, every time, its
// last line left out.
TEST(SessionFile, ASessionTooFullForItsRepairOpensAsItIs) {
  const std::string path = scratchPath("too-full.session");
  const std::string end = "move 1 2\nmove 3";
  const std::size_t size = platform::MaxScriptBytes - 3;
  writeText(path, Header + "#" + std::string(size - Header.size() - 2 - end.size(), '.') + "\n" + end);
  ASSERT_EQ(std::filesystem::file_size(path), size);
  for (const char* opening : {"first", "second"}) {
    SCOPED_TRACE(opening);
    SessionText read;
    ASSERT_NO_THROW(SessionFile::open(path, read));
    EXPECT_EQ(describe(read.script), std::vector<std::string>{"move 1 2"});
    EXPECT_NE(read.warning.find("cut short"), std::string::npos) << read.warning;
    EXPECT_EQ(std::filesystem::file_size(path), size) << "left as it was";
  }
}

TEST(SessionFile, AFileLongerThanAScriptMayBeIsRefusedUnread) {
  const std::string path = scratchPath("long.session");
  writeText(path, Header);
  std::filesystem::resize_file(path, platform::MaxScriptBytes + 1);
  EXPECT_NE(refusal(path).find(path + ": longer than a script may be (64 MiB)"), std::string::npos)
      << refusal(path);
  EXPECT_EQ(std::filesystem::file_size(path), platform::MaxScriptBytes + 1);
}

TEST(SessionFile, OnlyARegularFileCanHoldASession) {
  const std::string folder = scratchFolder() + "/";
  EXPECT_NE(refusal(folder).find("cannot open it"), std::string::npos) << refusal(folder);
  EXPECT_NE(refusal("/dev/null").find("/dev/null: not a regular file"), std::string::npos);
  EXPECT_NE(refusal(folder + "absent/x.session").find("No such file"), std::string::npos);
}

TEST(SessionFile, ASecondOpenIsRefusedWhileTheFirstHoldsTheLock) {
  const std::string path = scratchPath("shared.session");
  {
    SessionText contents;
    const auto first = SessionFile::open(path, contents);
    EXPECT_NE(refusal(path).find(path + ": in use"), std::string::npos) << refusal(path);
  }
  EXPECT_EQ(refusal(path), "") << "free again once the first is closed";
  EXPECT_EQ(fileText(path), Header) << "the refused open wrote nothing";
}

// Deleted under the program (by mistake, or by a tool that tidies up), the
// file is made again, locked, with all it held, and the program says so.
TEST(SessionFile, AFileDeletedMeanwhileIsMadeAgainWithAllItHeld) {
  const std::string path = scratchPath("deleted.session");
  SessionText contents;
  const auto file = SessionFile::open(path, contents);
  ASSERT_TRUE(appends(*file, "key alt+l\n"));
  EXPECT_EQ(file->takeNotice(), "");
  std::filesystem::remove(path);
  ASSERT_TRUE(appends(*file, "move 1 2\n"));
  EXPECT_EQ(file->takeNotice(), path + ": deleted while the editor ran; made again with all it held");
  EXPECT_EQ(file->takeNotice(), "") << "said once";
  ASSERT_TRUE(appends(*file, "down left\n"));
  EXPECT_EQ(fileText(path), Header + "key alt+l\nmove 1 2\ndown left\n");
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_NE(refusal(path).find(path + ": in use"), std::string::npos) << "the new file is locked";
}

// Beside a session, the name its copy takes when another program took the
// file: s.session gives s-kept.session.
std::string keptBeside(const std::string& path) {
  return path.substr(0, path.size() - std::string_view(".session").size()) + "-kept.session";
}

// When the disk cannot take the file again whole (here a file size limit
// smaller than the session), nothing is left at the path, neither part of
// it nor a file begun for it; the session is held meanwhile and made again
// with all it holds once a later write can.
TEST(SessionFile, AFileDeletedWhenItCannotBeWrittenAgainIsMadeWholeLaterAndNeverInPart) {
  const std::string folder = scratchPath("full");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/deleted.session";
  SessionText contents;
  const auto file = SessionFile::open(path, contents);
  ASSERT_TRUE(appends(*file, "key alt+l\n"));
  std::filesystem::remove(path);
  {
    const FileSizeLimit limit(Header.size() / 2);
    EXPECT_TRUE(appends(*file, "move 1 2\n"));
    EXPECT_EQ(file->takeNotice(),
              path +
                  ": deleted while the editor ran; it cannot be kept anew yet (File too "
                  "large): the editor holds the session and tries again with the next input");
    EXPECT_TRUE(appends(*file, "down left\n"));
    EXPECT_EQ(file->takeNotice(), "") << "said once";
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{}) << "nothing at the path, nothing begun";
  }
  ASSERT_TRUE(appends(*file, "up left\n"));
  EXPECT_EQ(file->takeNotice(), path + ": deleted while the editor ran; made again with all it held");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"deleted.session"});
  EXPECT_EQ(fileText(path), Header + "key alt+l\nmove 1 2\ndown left\nup left\n");
  EXPECT_NE(refusal(path).find(path + ": in use"), std::string::npos) << "the new file is locked";
}

// A second program may start a new session at the path of one deleted under
// the first: the first's goes on beside it, and neither is lost.
TEST(SessionFile, AFileDeletedAndBegunAgainByAnotherProgramIsLeftToItAndTheSessionGoesOnBesideIt) {
  const std::string path = scratchPath("twice.session");
  SessionText contents;
  const auto first = SessionFile::open(path, contents);
  ASSERT_TRUE(appends(*first, "key alt+l\n"));
  std::filesystem::remove(path);
  SessionText none;
  const auto second = SessionFile::open(path, none);
  ASSERT_TRUE(appends(*second, "key alt+e\n"));
  ASSERT_TRUE(appends(*first, "move 1 2\n"));
  const std::string kept = keptBeside(path);
  EXPECT_EQ(first->takeNotice(),
            path + ": another file took its place, which is left as it is; the session goes on in " + kept +
                " with all it held");
  EXPECT_EQ(fileText(path), Header + "key alt+e\n");
  EXPECT_EQ(fileText(kept), Header + "key alt+l\nmove 1 2\n");
}

// Named through a symbolic link, a session deleted where the link led is
// made again there, and the link leads to it again.
TEST(SessionFile, AFileDeletedThroughALinkIsMadeAgainWhereTheLinkLeads) {
  const std::string folder = scratchPath("linked");
  std::filesystem::create_directories(folder + "/drawings");
  const std::string target = folder + "/drawings/real.session";
  const std::string link = folder + "/link.session";
  std::filesystem::create_symlink("drawings/real.session", link);
  SessionText contents;
  const auto file = SessionFile::open(link, contents);
  ASSERT_TRUE(appends(*file, "key alt+l\n"));
  std::filesystem::remove(target);
  ASSERT_TRUE(appends(*file, "move 1 2\n"));
  EXPECT_EQ(file->takeNotice(), link + ": deleted while the editor ran; made again with all it held");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(fileText(target), Header + "key alt+l\nmove 1 2\n");
  ASSERT_TRUE(appends(*file, "down left\n"));
  EXPECT_EQ(fileText(link), Header + "key alt+l\nmove 1 2\ndown left\n");
}

// A save by a text editor or a sync tool puts a new file in the old one's
// place: whatever it holds is the user's now, so nothing is added to it, and
// the session goes on beside it with all it held.
TEST(SessionFile, AFileReplacedMeanwhileIsLeftAsItIsAndTheSessionGoesOnBesideIt) {
  const std::string path = scratchPath("replaced.session");
  SessionText contents;
  const auto file = SessionFile::open(path, contents);
  ASSERT_TRUE(appends(*file, "key alt+l\n"));
  const std::string other = Header + "key alt+r\n";
  writeText(path + ".new", other);
  std::filesystem::rename(path + ".new", path);
  ASSERT_TRUE(appends(*file, "move 1 2\n"));
  const std::string kept = keptBeside(path);
  EXPECT_EQ(file->takeNotice(),
            path + ": another file took its place, which is left as it is; the session goes on in " + kept +
                " with all it held");
  ASSERT_TRUE(appends(*file, "down left\n"));
  EXPECT_EQ(file->name(), kept);
  EXPECT_EQ(fileText(path), other);
  EXPECT_EQ(fileText(kept), Header + "key alt+l\nmove 1 2\ndown left\n");
  EXPECT_EQ(refusal(path), "") << "the other file is free for another program";
  EXPECT_NE(refusal(kept).find(kept + ": in use"), std::string::npos) << "the copy is locked";
}

// Another program may write to the file where it is: a save that keeps the
// file, `: > s.session`, an append. What it wrote stays as it wrote it, and
// the session goes on beside it with all the window shows; a touch, or the
// same bytes written again, changes nothing.
TEST(SessionFile, AFileWrittenInPlaceByAnotherProgramIsLeftAsItIsAndTheSessionGoesOnBesideIt) {
  struct Case {
    const char* name;
    std::string other;  // what the file holds once the other program is done; empty: as it was
    bool again;         // its time of change moved on, as by a later write
  };
  const std::string before = Header + "key alt+l\n";
  const Case cases[] = {
      {"emptied", "", false},
      {"saved-over", Header + "key alt+r\nmove 5 5\n", false},
      {"appended-to", before + "key alt+e\n", false},
      {"same-size", Header + "key alt+r\n", true},
      {"touched", before, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = scratchPath(std::string(c.name) + ".session");
    SessionText contents;
    const auto file = SessionFile::open(path, contents);
    ASSERT_TRUE(appends(*file, "key alt+l\n"));
    writeText(path, c.other);  // in place, as the file's own
    if (c.again) {
      const auto changed = std::filesystem::last_write_time(path) + std::chrono::seconds(1);
      std::filesystem::last_write_time(path, changed);
    }
    ASSERT_TRUE(appends(*file, "move 1 2\n"));
    if (c.other == before) {
      EXPECT_EQ(file->takeNotice(), "");
      EXPECT_EQ(fileText(path), before + "move 1 2\n");
      continue;
    }
    const std::string kept = keptBeside(path);
    EXPECT_EQ(file->takeNotice(),
              path +
                  ": another program wrote to it while the editor ran; it is left as that "
                  "program made it; the session goes on in " +
                  kept + " with all it held");
    EXPECT_EQ(fileText(path), c.other);
    EXPECT_EQ(fileText(kept), before + "move 1 2\n");
    EXPECT_EQ(platform::readSession(fileText(kept), kept).script.boundaries.size(), 2u);
  }
}

}  // namespace
