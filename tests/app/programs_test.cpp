#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/host/png_file.h"
#include "platform/raster/framebuffer.h"
#include "tests/support/child_process.h"
#include "tests/support/colours.h"
#include "tests/support/scratch_folder.h"

namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

ChildOutcome replay(const std::string& script, const std::string& png = "") {
  const std::string path = scratchPath("input.script");
  write(path, script);
  ChildProcess::Options options;
  options.arguments = {path};
  if (!png.empty()) options.arguments.push_back(png);
  return runToEnd(DIAGRAM_REPLAY, options);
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
  const std::string png = scratchPath("out.png");
  const ChildOutcome outcome =
      replay("key alt+l\nmove 100 100\ndown left\nmove 200 100\nup left\nkey alt+s\nkey esc\nkey esc\n", png);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  platform::Framebuffer picture;
  ASSERT_TRUE(platform::loadPng(png, picture));
  EXPECT_EQ(picture.at(150, 100), ElementValue) << "the light grey line";
  EXPECT_EQ(picture.at(150, 101), BlankValue);
}

TEST(DiagramReplay, InputRunningOutSavesThePictureWithTheCursor) {
  const std::string png = scratchPath("out.png");
  const ChildOutcome outcome = replay("move 300 200\n", png);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  platform::Framebuffer picture;
  ASSERT_TRUE(platform::loadPng(png, picture));
  EXPECT_TRUE(anyLit(picture, 300 - 16, 200 - 16, 32)) << "the cursor at the pointer";
  EXPECT_FALSE(anyLit(picture, 0, 0, 100)) << "and nothing elsewhere";
}

TEST(DiagramReplay, BadScriptNamesFileAndLineAndExitsWithTwo) {
  const std::string png = scratchPath("never.png");
  const ChildOutcome outcome = replay("move 1 2\nfly away\n", png);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("input.script: line 2"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
  EXPECT_FALSE(std::ifstream(png).good()) << "no picture for a script that never ran";
}

TEST(DiagramReplay, UnreadableScriptOrNoArgumentsExitWithTwo) {
  ChildProcess::Options absent;
  absent.arguments = {scratchPath("absent.script")};
  const ChildOutcome missing = runToEnd(DIAGRAM_REPLAY, absent);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("absent.script"), std::string::npos) << missing.err;
  EXPECT_EQ(runToEnd(DIAGRAM_REPLAY).status, 2);
}

// Arguments change nothing: with or without them, no display ends it so.
TEST(Diagram, WithoutDisplayPrintsTheReasonAndExitsWithOne) {
  ChildProcess::Options options;
  options.environment = {"SDL_VIDEODRIVER=offscreen"};
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--help", "extra"}}) {
    options.arguments = arguments;
    const ChildOutcome outcome = runToEnd(DIAGRAM, options);
    EXPECT_EQ(outcome.status, 1) << arguments.size() << " arguments";
    EXPECT_EQ(outcome.out.rfind("Graphics initialization error: ", 0), 0u) << outcome.out;
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line: " << outcome.out;
  }
}

}  // namespace
