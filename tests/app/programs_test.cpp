#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host/png_file.h"
#include "platform/raster/framebuffer.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string scratch(const std::string& name) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return ::testing::TempDir() + test->name() + "-" + name;
}

std::string contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Runs a command line through the shell, its output kept apart.
Outcome run(const std::string& command) {
  const std::string out = scratch("stdout");
  const std::string err = scratch("stderr");
  const int raw = std::system((command + " </dev/null >'" + out + "' 2>'" + err + "'").c_str());
  Outcome outcome;
  if (WIFEXITED(raw)) outcome.status = WEXITSTATUS(raw);
  outcome.out = contents(out);
  outcome.err = contents(err);
  return outcome;
}

Outcome replay(const std::string& script, const std::string& png = "") {
  const std::string path = scratch("input.script");
  write(path, script);
  return run(std::string("'") + DIAGRAM_REPLAY + "' '" + path + "'" + (png.empty() ? "" : " '" + png + "'"));
}

bool anyLit(const platform::Framebuffer& picture, int left, int top, int size) {
  for (int y = top; y < top + size; ++y) {
    for (int x = left; x < left + size; ++x) {
      if (picture.at(x, y) != 0) return true;
    }
  }
  return false;
}

TEST(DiagramReplay, DrawsTheScriptAndWritesThePictureWhenEscEndsIt) {
  const std::string png = scratch("out.png");
  const Outcome outcome =
      replay("key alt+l\nmove 100 100\ndown left\nmove 200 100\nup left\nkey alt+s\nkey esc\nkey esc\n", png);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  platform::Framebuffer picture;
  ASSERT_TRUE(platform::loadPng(png, picture));
  EXPECT_EQ(picture.at(150, 100), 7) << "the light grey line";
  EXPECT_EQ(picture.at(150, 101), 0);
}

TEST(DiagramReplay, InputRunningOutSavesThePictureWithTheCursor) {
  const std::string png = scratch("out.png");
  const Outcome outcome = replay("move 300 200\n", png);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  platform::Framebuffer picture;
  ASSERT_TRUE(platform::loadPng(png, picture));
  EXPECT_TRUE(anyLit(picture, 300 - 16, 200 - 16, 32)) << "the cursor at the pointer";
  EXPECT_FALSE(anyLit(picture, 0, 0, 100)) << "and nothing elsewhere";
}

TEST(DiagramReplay, BadScriptNamesFileAndLineAndExitsWithTwo) {
  const std::string png = scratch("never.png");
  const Outcome outcome = replay("move 1 2\nfly away\n", png);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("input.script: line 2"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
  EXPECT_FALSE(std::ifstream(png).good()) << "no picture for a script that never ran";
}

TEST(DiagramReplay, UnreadableScriptOrNoArgumentsExitWithTwo) {
  const Outcome missing = run(std::string("'") + DIAGRAM_REPLAY + "' '" + scratch("absent.script") + "'");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("absent.script"), std::string::npos) << missing.err;
  EXPECT_EQ(run(std::string("'") + DIAGRAM_REPLAY + "'").status, 2);
}

// Arguments change nothing: with or without them, no display ends it so.
TEST(Diagram, WithoutDisplayPrintsTheReasonAndExitsWithOne) {
  for (const std::string arguments : {"", " --help extra"}) {
    const Outcome outcome = run(std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen '") +
                                DIAGRAM + "'" + arguments);
    EXPECT_EQ(outcome.status, 1) << arguments;
    EXPECT_EQ(outcome.out.rfind("Graphics initialization error: ", 0), 0u) << outcome.out;
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line: " << outcome.out;
  }
}

}  // namespace
