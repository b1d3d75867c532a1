/*
 * Starts diagram-replay and the editor as child processes and judges them by exit status, output
 * streams and the files they leave behind. The inputs are mostly written to the scratch folder
 * first, then a helper runs the program to its end and hands back a ChildOutcome. For the editor,
 * started without a display, status 1 means that its options and session were accepted and the
 * screen failed, while 2 means a refusal before the screen was tried.
 */
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/png_file.h"
#include "platform/raster/framebuffer.h"
#include "platform/session/input_script.h"
#include "platform/session/session_file.h"
#include "tests/app/program_runs.h"
#include "tests/support/child_process.h"
#include "tests/support/colours.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace {

namespace fs = std::filesystem;

// The script goes to input.script, the name the messages are searched for. An empty png leaves the
// output argument out altogether instead of passing an empty name, which is a refusal of its own.
ChildOutcome replay(const std::string& script, const std::string& png = "") {
  const std::string path = scratchPath("input.script");
  writeText(path, script);
  ChildProcess::Options options;
  options.arguments = {path};
  if (!png.empty()) options.arguments.push_back(png);
  return runToEnd(DIAGRAM_REPLAY, options);
}

// Covers left to left + size - 1 and top to top + size - 1. The bounds are not clipped, so the
// square has to lie on the screen.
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
  const ChildOutcome outcome = replay(std::string(LineScript) + "key alt+s\nkey esc\nkey esc\n", png);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  platform::Framebuffer picture;
  ASSERT_TRUE(platform::loadPng(png, picture));
  // The line runs from x 100 to 200 at y 100, so x 150 is its middle, and the row just below must
  // stay blank.
  EXPECT_EQ(picture.at(150, 100), ElementValue) << "the light grey line";
  EXPECT_EQ(picture.at(150, 101), BlankValue);
}

TEST(DiagramReplay, InputRunningOutSavesThePictureWithTheCursor) {
  const std::string png = scratchPath("out.png");
  const ChildOutcome outcome = replay("move 300 200\n", png);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  platform::Framebuffer picture;
  ASSERT_TRUE(platform::loadPng(png, picture));
  // The square covers x 284 to 315 and y 184 to 215, around the pointer at 300, 200.
  EXPECT_TRUE(anyLit(picture, 300 - 16, 200 - 16, 32)) << "the cursor at the pointer";
  EXPECT_FALSE(anyLit(picture, 0, 0, 100)) << "and nothing elsewhere";
}

TEST(DiagramReplay, BadScriptNamesFileAndLineAndExitsWithTwo) {
  const std::string png = scratchPath("never.png");
  const ChildOutcome outcome = replay("move 1 2\nfly away\n", png);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("input.script: line 2"), std::string::npos) << outcome.err;
  // The first line end must be the last character, so there is just one. Empty text would pass, as
  // npos equals 0 - 1 in size_t; the search for the file name above rules that out.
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

TEST(DiagramReplay, ScriptsThatAreNoFileOrTooLongAreRefusedWithTheReason) {
  const std::string folder = scratchFolder();
  const std::string large = scratchPath("large.script");
  writeText(large, "key a\n#");
  // Growing the file adds zero bytes without the test writing 64 MiB, and one byte over the limit
  // is the smallest size to refuse.
  fs::resize_file(large, platform::MaxScriptBytes + 1);
  struct Case {
    std::string path;
    std::string reason;
  };
  // /dev/zero opens and never ends, so it has to be told by its kind and not by reading to the
  // end.
  const Case cases[] = {
      {scratchPath("absent.script"), "No such file or directory"},
      {folder, "Is a directory"},
      {"/dev/zero", "a device, not a file"},
      {large, "longer than a script may be (64 MiB)"},
  };
  for (const Case& c : cases) {
    const std::string png = scratchPath("never.png");
    expectRefusal(replayFile(c.path, png), "cannot read " + c.path, c.reason);
    EXPECT_FALSE(fs::exists(png)) << c.path;
  }
}

// Before the script runs: an empty name, or the script itself under any of
// its names, which the picture would replace.
TEST(DiagramReplay, OutputsThatWouldLoseThePictureOrTheScriptAreRefused) {
  const std::string folder = scratchFolder();
  const std::string script = scratchPath("input.script");
  writeText(script, LineScript);
  fs::create_directory(scratchPath("sub"));
  fs::create_symlink(script, scratchPath("link.png"));
  // A hard link is the same file with no path leading back to the script, so comparing resolved
  // names would find the symbolic link but miss this one.
  fs::create_hard_link(script, scratchPath("hard.png"));
  struct Case {
    std::string out;
    std::string reason;
  };
  const Case cases[] = {
      {"", "the picture's file name is empty"},
      {script, "it is the script"},
      {scratchPath("sub/../input.script"), "it is the script"},
      {scratchPath("link.png"), "it is the script"},
      {scratchPath("hard.png"), "it is the script"},
      {scratchPath("sub"), "Is a directory"},
      {scratchPath("sub/"), "Is a directory"},
      {scratchPath("absent/out.png"), "No such file or directory"},
  };
  for (const Case& c : cases) {
    expectRefusal(replayFile(script, c.out), "cannot write " + (c.out.empty() ? "\"\"" : c.out), c.reason);
    EXPECT_TRUE(fileText(script) == LineScript) << "the script is left as it was: " << c.out;
  }
  // No name beyond those made above: a refused run leaves neither a picture nor a temporary.
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"hard.png", "input.script", "link.png", "sub"}));
}

// The disk filling up halfway through the picture, as a file size limit
// makes it.
TEST(DiagramReplay, AFailedWriteLeavesThePreviousPictureAsItWas) {
  const std::string folder = scratchFolder();
  const std::string script = scratchPath("input.script");
  const std::string png = scratchPath("out.png");
  writeText(script, LineScript);
  ASSERT_EQ(replayFile(script, png).status, 0);
  const std::string good = fileText(png);
  // A picture of 400 bytes or less would fit under the limit set below, and the write would not
  // fail.
  ASSERT_GT(good.size(), 400u);
  // The extra move changes the picture, since input running out saves the cursor with it; without
  // that the last comparison could not tell new from old.
  writeText(script, std::string(LineScript) + "move 300 300\n");
  ChildProcess::Options full;
  full.fileSize = 400;
  expectRefusal(replayFile(script, png, full), "cannot write " + png, "File too large");
  EXPECT_TRUE(fileText(png) == good) << "the previous picture, whole";
  EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"input.script", "out.png"})) << "no temporary left";
  ASSERT_EQ(replayFile(script, png).status, 0);
  EXPECT_FALSE(fileText(png) == good) << "the new picture once there is room";
}

// Options that are right go on to the start of the screen, which fails here.
TEST(Diagram, WithoutDisplayPrintsTheReasonAndExitsWithOne) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{"--scale", "2", "--fullscreen"}}) {
    const ChildOutcome outcome = withoutDisplay(arguments);
    EXPECT_EQ(outcome.status, 1) << shown(arguments);
    // rfind from position 0 can match only at the start, so this tests a prefix. The reason goes
    // to standard output here, where refusals use standard error.
    EXPECT_EQ(outcome.out.rfind("Graphics initialization error: ", 0), 0u) << outcome.out;
    EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line: " << outcome.out;
  }
}

#ifdef DIAGRAM_SDL_PROGRAM
// SDL's window is a program of its own beside the editor's: one copied
// away from it, or an install that lost it, cannot show SDL's window and
// says which program is missing.
TEST(Diagram, WithoutSdlsWindowProgramBesideItTheStartSaysSoAndExitsWithOne) {
  const std::string alone = scratchPath("alone");
  fs::create_directories(alone + "/bin");
  // Only the editor is copied, so the folder it runs from has no window program beside it.
  fs::copy_file(DIAGRAM, alone + "/bin/diagram");
  ChildProcess::Options options;
  options.environment = {"DIAGRAM_HOST=sdl"};
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  options.arguments = {"--no-session"};
  const ChildOutcome outcome = runToEnd(alone + "/bin/diagram", options);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "Graphics initialization error: cannot start SDL's window (" + alone + "/bin/" +
                             DIAGRAM_SDL_PROGRAM + "): No such file or directory\n");
}
#endif

// Before any window: a file that is not a session is left alone.
TEST(DiagramSession, AFileThatIsNotASessionIsRefusedWithTwoAndLeftAsItWas) {
  const std::string header(platform::SessionHeader);
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } rows[] = {
      {"script", "key alt+l\nkey esc\n", ": line 1: not a diagram session"},
      {"bad-line", header + "key alt+l\nmove 1\n", ": line 3: move takes x and y"},
  };
  for (const auto& row : rows) {
    const std::string path = scratchPath(row.name);
    writeText(path, row.text);
    // The file alone is the session too, as a file manager opens it.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--session", path}, {path}}) {
      const ChildOutcome outcome = withoutDisplay(arguments);
      EXPECT_EQ(outcome.status, 2) << shown(arguments);
      EXPECT_EQ(outcome.err.rfind("diagram: " + path + row.error, 0), 0u) << outcome.err;
      EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
      EXPECT_EQ(outcome.out, "") << "no window was tried";
      EXPECT_EQ(fileText(path), row.text) << row.name;
    }
  }
}

TEST(DiagramSession, AFileLockedByAnotherProgramIsRefusedWithTwo) {
  const std::string path = scratchPath("locked.session");
  const std::string text = std::string(platform::SessionHeader) + "key alt+l\n";
  writeText(path, text);
  // An flock lock belongs to the open file, which an inherited descriptor would share. O_CLOEXEC
  // closes it in the started program, so that the test alone holds the lock and close() below
  // really frees it.
  const int held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const ChildOutcome outcome = withoutDisplay({"--session", path});
  close(held);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err, "diagram: " + path + ": in use: another program holds its lock\n");
  EXPECT_EQ(fileText(path), text);
  EXPECT_EQ(withoutDisplay({"--session", path}).status, 1) << "free once the other lets go, on to the screen";
}

TEST(DiagramSession, ALastLineCutShortIsIgnoredWithOneWarning) {
  const std::string path = scratchPath("cut.session");
  // "move 10 2" is a whole move as it stands, but could be the start of move 10 200; only the
  // missing line end gives the cut away.
  writeText(path, std::string(platform::SessionHeader) + "key alt+l\nmove 10 2");
  const ChildOutcome first = withoutDisplay({"--session", path});
  EXPECT_EQ(first.status, 1) << first.err;
  EXPECT_EQ(first.err,
            "diagram: " + path + ": line 3: cut short when its recording ended; it does not count\n");
  const ChildOutcome second = withoutDisplay({"--session", path});
  EXPECT_EQ(second.err, "") << "the line was marked, so the warning comes once";
}

// --new with a session named puts the old one aside under that session's
// own name and extension with the date and time, as it does the default
// drawing, printed; the session starts afresh under its name.
TEST(DiagramSession, NewKeepsANamedSessionAsideUnderItsOwnNameWithTheDateAndTime) {
  const std::string folder = scratchPath("new");
  fs::create_directories(folder);
  const std::string path = folder + "/notes.session";
  const std::string text = std::string(platform::SessionHeader) + LineScript;
  writeText(path, text);
  const ChildOutcome outcome = withoutDisplay({"--new", "--session", path});
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  // The first line printed is the path of the file put aside; the screen's error follows it.
  const std::string aside = outcome.out.substr(0, outcome.out.find('\n'));
  const std::string stem = folder + "/notes-";
  const std::string stamp = "####-##-##-######";
  // The exact length keeps the indexing below within aside, so a mismatch has to stop the test
  // here.
  ASSERT_EQ(aside.size(), stem.size() + stamp.size() + std::string(".session").size()) << aside;
  EXPECT_TRUE(aside.starts_with(stem) && aside.ends_with(".session")) << aside;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    const char c = aside[stem.size() + i];
    // # stands for any digit and other characters for themselves, so the fifth has to be a dash.
    // isdigit needs the cast because a negative char is undefined for it.
    EXPECT_TRUE(stamp[i] == '#' ? std::isdigit(static_cast<unsigned char>(c)) != 0 : c == stamp[i]) << aside;
  }
  EXPECT_EQ(fileText(aside), text);
}

}  // namespace
