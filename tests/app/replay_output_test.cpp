#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/png_file.h"
#include "platform/raster/framebuffer.h"
#include "tests/app/program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

std::string lineScript() {
  const std::string script = scratchPath("input.script");
  writeText(script, LineScript);
  return script;
}

// The picture the script gives in a file of its own.
std::string expectedPicture(const std::string& script) {
  const std::string png = scratchPath("expected.png");
  EXPECT_EQ(replayFile(script, png).status, 0);
  return fileText(png);
}

bool isPng(const std::string& bytes) {
  const std::string path = scratchPath("check.png");
  writeText(path, bytes);
  platform::Framebuffer picture;
  return static_cast<bool>(platform::loadPng(path, picture));
}

// "-" is standard output, as for other command-line tools; /dev/stdout, a
// link to what standard output is (a pipe here), is written through as well.
TEST(DiagramReplayOutput, DashAndDevStdoutWriteThePictureToStandardOutput) {
  const std::string script = lineScript();
  const std::string expected = expectedPicture(script);
  ASSERT_TRUE(isPng(expected));
  const std::string stdoutLink = scratchPath("stdout.png");
  fs::create_symlink("/dev/stdout", stdoutLink);
  for (const std::string& out : {std::string("-"), stdoutLink}) {
    const ChildOutcome outcome = replayFile(script, out);
    EXPECT_EQ(outcome.status, 0) << out << ": " << outcome.err;
    EXPECT_TRUE(outcome.out == expected) << out << ": " << outcome.out.size() << " bytes";
  }
  EXPECT_TRUE(fs::is_symlink(stdoutLink)) << "the link stays";
}

// A pipe and a character device are written into as they are: a picture read
// from a FIFO as it comes, or thrown away by /dev/null.
TEST(DiagramReplayOutput, APipeOrACharacterDeviceIsWrittenThroughNeverReplaced) {
  const std::string script = lineScript();
  const std::string expected = expectedPicture(script);
  const std::string fifo = scratchPath("picture.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ChildProcess::Options reading;
  reading.arguments = {fifo};
  ChildProcess reader("/bin/cat", reading);
  const ChildOutcome toFifo = replayFile(script, fifo);
  EXPECT_EQ(toFifo.status, 0) << toFifo.err;
  EXPECT_TRUE(waitForEnd(reader, std::chrono::seconds(10)).out == expected) << "the picture through the FIFO";
  EXPECT_TRUE(fs::is_fifo(fifo)) << "still a FIFO";

  const std::string nullLink = scratchPath("null.png");
  fs::create_symlink("/dev/null", nullLink);
  const ChildOutcome toNull = replayFile(script, nullLink);
  EXPECT_EQ(toNull.status, 0) << toNull.err;
  EXPECT_TRUE(fs::is_symlink(nullLink)) << "the link stays";
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(namesIn(scratchFolder()),
            (std::vector<std::string>{"expected.png", "input.script", "null.png", "picture.fifo"}))
      << "no temporary left";
}

// A link to a regular file replaces the file and keeps the link.
TEST(DiagramReplayOutput, ALinkToARegularFileReplacesTheFileItNames) {
  const std::string script = lineScript();
  const std::string expected = expectedPicture(script);
  fs::create_directory(scratchPath("pictures"));
  const std::string target = scratchPath("pictures/line.png");
  writeText(target, "an older picture");
  const std::string link = scratchPath("line.png");
  fs::create_symlink("pictures/line.png", link);
  const ChildOutcome outcome = replayFile(script, link);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
  EXPECT_TRUE(fileText(target) == expected) << "the file it names holds the picture";
  EXPECT_EQ(namesIn(scratchPath("pictures")), (std::vector<std::string>{"line.png"})) << "no temporary left";
}

// What can be neither replaced nor written through is refused by its kind,
// before the script runs, and left as it was.
TEST(DiagramReplayOutput, ASocketOrALinkToNothingIsRefusedByItsKind) {
  const std::string script = lineScript();
  const std::string socketPath = scratchPath("picture.socket");
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::string dangling = scratchPath("dangling.png");
  fs::create_symlink("absent/picture.png", dangling);
  struct Case {
    std::string out;
    std::string reason;
  };
  const Case cases[] = {
      {socketPath, "it is a socket, which is never replaced"},
      {dangling, "it is a symbolic link to nothing"},
  };
  for (const Case& c : cases) expectRefusal(replayFile(script, c.out), "cannot write " + c.out, c.reason);
  EXPECT_TRUE(fs::is_socket(socketPath));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_FALSE(fs::exists(scratchPath("absent")));
  close(listening);
}

}  // namespace
