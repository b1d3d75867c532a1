#include "platform/session/read_input_script.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/session/input_script.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;
using platform::MaxScriptBytes;
using platform::ScriptError;

// A file of the given size, only its head written: the rest reads as zero
// bytes and takes no room on the disk.
fs::path sparseFile(const std::string& name, const std::string& head, std::uintmax_t size) {
  const fs::path path = scratchPath(name);
  writeText(path, head);
  fs::resize_file(path, size);
  return path;
}

// The message of the refusal, or a test failure when the script was read.
std::string refusal(const std::string& path) {
  try {
    platform::readInputScript(path);
  } catch (const ScriptError& error) {
    EXPECT_EQ(error.line, 0) << error.what();
    return error.what();
  }
  ADD_FAILURE() << "read " << path;
  return "";
}

TEST(ScriptFile, WhatIsNoScriptFileIsRefusedWithThePathAndTheReason) {
  const fs::path loop = scratchPath("loop");
  fs::create_symlink(loop, loop);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {scratchPath("absent.script"), "No such file or directory"},
      {scratchPath("absent.script") + "/below", "No such file or directory"},
      {loop, "Too many levels of symbolic links"},
      {scratchFolder(), "Is a directory"},
      {"/dev/zero", "a device, not a file"},
      {"/dev/null", "a device, not a file"},
      {sparseFile("large.script", "key a\n#", MaxScriptBytes + 1), "longer than a script may be (64 MiB)"},
      {sparseFile("huge.script", "key a\n#", std::uintmax_t{1} << 40),
       "longer than a script may be (64 MiB)"},
  };
  for (const Case& c : cases) {
    const std::string message = refusal(c.path);
    EXPECT_EQ(message.rfind("cannot read " + c.path + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_LT(message.size(), c.path.size() + 100) << message;
  }
}

TEST(ScriptFile, AFileOfTheLimitExactlyIsRead) {
  const fs::path path = sparseFile("limit.script", "key a\n# and zero bytes to the end\n#", MaxScriptBytes);
  EXPECT_EQ(platform::readInputScript(path).boundaries.size(), 1u);
}

// Until the reader has taken every byte written so far.
void awaitDrained(int end) {
  for (int waiting = 1; ::ioctl(end, FIONREAD, &waiting) == 0 && waiting > 0;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A pipe is read up to the limit and no further, however much it holds.
TEST(ScriptFile, APipeIsReadToItsEndOrRefusedPastTheLimit) {
  std::signal(SIGPIPE, SIG_IGN);
  struct Case {
    const char* name;
    std::size_t zeros;  // after "key a\n#"; SIZE_MAX: until the reader goes
    bool read;
    // Written once the reader has taken all before, so that one read ends
    // exactly where these begin.
    std::size_t later = 0;
  };
  const Case cases[] = {
      {"short", 0, true},
      {"exactly the limit", MaxScriptBytes - 7, true},
      {"one byte over", MaxScriptBytes - 6, false},
      {"a read ends at the limit, one byte after", MaxScriptBytes - 7, false, 1},
      {"endless", SIZE_MAX, false},
  };
  for (const Case& c : cases) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::thread writer([&c, end = ends[1]] {
      const std::string head = "key a\n#";
      bool open = ::write(end, head.data(), head.size()) == static_cast<ssize_t>(head.size());
      const std::vector<char> zeros(64 * 1024, '\0');
      for (std::size_t left = c.zeros; open && left > 0;) {
        const std::size_t size = std::min(left, zeros.size());
        const ssize_t written = ::write(end, zeros.data(), size);
        open = written > 0;
        if (open && c.zeros != SIZE_MAX) left -= static_cast<std::size_t>(written);
      }
      if (open && c.later > 0) {
        awaitDrained(end);
        open = ::write(end, zeros.data(), c.later) > 0;
      }
      ::close(end);
    });
    const std::string path = "/dev/fd/" + std::to_string(ends[0]);
    if (c.read) {
      EXPECT_EQ(platform::readInputScript(path).boundaries.size(), 1u) << c.name;
    } else {
      EXPECT_NE(refusal(path).find("longer than a script may be (64 MiB)"), std::string::npos) << c.name;
    }
    ::close(ends[0]);
    writer.join();
  }
}

}  // namespace
