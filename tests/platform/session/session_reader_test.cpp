#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/session/input_script.h"
#include "platform/session/session_text.h"
#include "tests/support/script_description.h"

namespace {

using platform::InputScript;
using platform::SessionHeader;
using platform::SessionReader;
using platform::SessionText;

const std::string Header(SessionHeader);

// Texts whose reading depends on what the next line says, or on where the
// text ends: a discard after a line, a line cut short, a header cut short.
const std::vector<std::string> Texts = {
    Header + "key alt+l\nmove 10 20; down left\nwait 3\nup left\n",
    Header + "key alt+l\nmove 10 2",
    Header + "key alt+l\nmove 10 2\ndiscard  # cut\nkey esc\n",
    Header + "move 1 1  # a comment; with a semicolon\n\n  \nwait\n",
    Header.substr(0, 30),
    std::string(platform::SessionHeaders.back()) + "key alt+l\nmove 10 2",
    std::string(platform::SessionHeaders.back()).substr(0, 56),
    Header.substr(0, Header.size() - 1) + " and more\nkey esc\n",
    "",
    "# diagram session\nkey alt+r\n",
    Header + "key alt+l\nfly away\nkey esc\n",
    "key esc\n" + Header,
    Header + "move 1 1\n" + std::string(300, '#') + "\nmove 2 2 # " + std::string(200, '.') + "\n",
    Header + "key alt+l\nmove 10 2;discard\nkey esc # cut; repaired;discard  \r\nmove 1 1\n",
    Header + "key alt+l\nmove 10 2;disc  ard\n",
    "\xEF\xBB\xBF" + Header.substr(0, Header.size() - 1) + "\r\nkey alt+l\r\nmove 10 2\r",
    "\xEF\xBB\xBF" + Header.substr(0, 20),
};

// The text read whole, or its refusal, as text.
std::string readWhole(const std::string& text) {
  try {
    const SessionText read = platform::readSession(text, "s");
    std::string result;
    for (const auto& line : describe(read.script)) result += line + "\n";
    return result + "warning: " + read.warning + "\nrepair: " + read.repair;
  } catch (const platform::SessionError& error) {
    return std::string("refused: ") + error.what();
  }
}

// The same text handed over in pieces of piece bytes, the boundaries taken
// after every piece.
std::string readInPieces(const std::string& text, std::size_t piece) {
  SessionReader reader("s");
  InputScript script;
  const auto takeAll = [&] {
    for (auto& steps : reader.take().boundaries) script.boundaries.push_back(std::move(steps));
  };
  try {
    for (std::size_t at = 0; at < text.size(); at += piece) {
      reader.read(std::string_view(text).substr(at, piece));
      takeAll();
    }
    const SessionText read = reader.end();
    takeAll();
    std::string result;
    for (const auto& line : describe(script)) result += line + "\n";
    return result + "warning: " + read.warning + "\nrepair: " + read.repair;
  } catch (const platform::SessionError& error) {
    return std::string("refused: ") + error.what();
  }
}

TEST(SessionReader, ASessionReadInPiecesOfAnySizeReadsAsTheWholeText) {
  for (const std::string& text : Texts) {
    const std::string whole = readWhole(text);
    for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
      ASSERT_EQ(readInPieces(text, piece), whole) << "pieces of " << piece << " bytes of:\n" << text;
    }
  }
}

// A repair cut short while it was written leaves a discard without its line
// end: it already takes the line above, as it does once repaired.
TEST(SessionReader, ADiscardCutShortReadsAsItWillOnceRepaired) {
  const std::string text = Header + "key alt+l\nmove 10 2\ndiscard  # the line ab";
  const SessionText first = platform::readSession(text, "s");
  const SessionText again = platform::readSession(text + first.repair, "s");
  EXPECT_EQ(describe(first.script), describe(platform::parseInputScript("key alt+l\n")));
  EXPECT_EQ(describe(again.script), describe(first.script));
}

// However little of a repair was written before its recording was cut
// short again (a full disk, a file size limit), the line it repairs never
// counts, and a replay of the repaired file reads as the session does.
TEST(SessionReader, ARepairCutShortAnywhereLeavesTheLineItRepairsOut) {
  const std::string before = Header + "key alt+l\n";
  const std::vector<std::string> cuts = {
      "move 10 2",         "text a;b", "wai", "# ended by: key es", "move 10 2\ndiscard  # the line ab",
      "move 10 2\ndiscard"};
  for (const std::string& cut : cuts) {
    SCOPED_TRACE(cut);
    const SessionText first = platform::readSession(before + cut, "s");
    ASSERT_NE(first.repair, "");
    for (std::size_t written = 0; written <= first.repair.size(); ++written) {
      SCOPED_TRACE(std::to_string(written) + " bytes of the repair written");
      const std::string text = before + cut + first.repair.substr(0, written);
      const SessionText read = platform::readSession(text, "s");
      EXPECT_EQ(describe(read.script), describe(first.script));
      const SessionText again = platform::readSession(text + read.repair, "s");
      EXPECT_EQ(again.repair, "") << "repaired for good";
      EXPECT_EQ(describe(again.script), describe(first.script));
      EXPECT_EQ(describe(platform::parseInputScript(text + read.repair)), describe(first.script));
    }
  }
}

TEST(SessionReader, CountsTheBoundariesAndStepsOfEveryPiece) {
  SessionReader reader("s");
  reader.read(Header + "move 1 1; down left\nwa");
  reader.take();
  reader.read("it 5\nup left\n");
  reader.take();
  reader.end();
  EXPECT_EQ(reader.size().boundaries, 7u);
  EXPECT_EQ(reader.size().steps, 3u);
}

// Taken a few at a time, the pass boundaries are those of the whole text,
// never more at a take than asked for, however long a wait.
TEST(ScriptReader, BoundariesTakenAFewAtATimeAreThoseOfTheWholeText) {
  const std::string text = "wait 5\nmove 1 1\nwait 3\nwait 4\ndown left; up left\nkey esc\nwait 7\n";
  const auto whole = describe(platform::parseInputScript(text));
  for (const std::size_t most : {1u, 2u, 3u, 5u, 9u, 100u}) {
    platform::ScriptReader reader;
    reader.read(text);
    reader.end(platform::ScriptReader::LastLine::Counts);
    std::vector<std::string> taken;
    for (InputScript part = reader.take(most); !part.boundaries.empty(); part = reader.take(most)) {
      ASSERT_LE(part.boundaries.size(), most);
      for (const std::string& boundary : describe(part)) taken.push_back(boundary);
    }
    EXPECT_EQ(taken, whole) << "taken " << most << " at a time";
  }
}

// What was read is forgotten but still counts; the last line, held until
// the next one is known, is not yet read.
TEST(ScriptReader, ADroppedReadLeavesNothingToTakeAndTheCountsRunOn) {
  platform::ScriptReader reader;
  reader.read("wait 1000000\nmove 1 1\nwait 2\n");
  reader.drop();
  reader.read("key esc\n");
  reader.end(platform::ScriptReader::LastLine::Counts);
  EXPECT_EQ(describe(reader.take()), (std::vector<std::string>{"", "", "bytes 27"}));
  EXPECT_EQ(reader.size().boundaries, 1'000'004u);
}

// The limits hold across pieces as they hold in one text.
TEST(ScriptReader, TheLimitsRunOnAcrossPieces) {
  platform::ScriptReader reader;
  const std::string waits = "wait " + std::to_string(platform::MaxWaitCount) + "\n";
  for (std::size_t i = 0; i < platform::MaxScriptBoundaries / platform::MaxWaitCount; ++i) reader.read(waits);
  reader.read("key esc\n");
  try {
    reader.end(platform::ScriptReader::LastLine::Counts);
    FAIL() << "one boundary over the limit was read";
  } catch (const platform::ScriptError& error) {
    EXPECT_EQ(error.line, static_cast<int>(platform::MaxScriptBoundaries / platform::MaxWaitCount) + 1);
  }
}

}  // namespace
