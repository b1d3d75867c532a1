#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/figure.h"
#include "tests/support/program_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"
#include "tests/support/window_fixture.h"
#include "tests/support/x_session.h"

// The editor as a process: what it was started with (closed descriptors, a
// file size limit, an ignored signal, a scale too large), and what becomes
// of its standard output.
namespace e2e {
namespace {

using Kind = Figure::Kind;

const Point LineFrom(60, 80), LineTo(300, 200);
const Point OtherFrom(100, 400), OtherTo(500, 300);

class ProcessWindowTest : public EditorInFolderTest {
 protected:
  // In the test's folder, where PrintScreen saves its pictures.
  void start(ChildProcess::Options options = {}) { startEditor(std::move(options)); }

  void drawLine(Point from, Point to) {
    editor->type(XK_l, {XK_Alt_L});
    editor->dragTo(from, to);
    editor->release();
  }

  void expectScreen(const std::vector<Figure>& figures, const std::string& moment) {
    EXPECT_EQ(editor->waitForScreen(pictureOf(figures)), "") << moment;
  }

  // The names in the folder that a screenshot has, once one is there.
  std::vector<std::string> screenshots() {
    std::vector<std::string> names;
    for (const std::string& name : namesIn(folder)) {
      if (name.starts_with("diagram-") && name.ends_with(".png")) names.push_back(name);
    }
    return names;
  }

  // PrintScreen; true once the picture is in the folder.
  bool printScreen() {
    const std::size_t before = screenshots().size();
    if (!editor->type(XK_Print)) return false;
    const auto deadline = Clock::now() + Patience;
    while (screenshots().size() == before && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return screenshots().size() > before;
  }

  // True once standard error holds text.
  bool said(const std::string& text) {
    const auto deadline = Clock::now() + Patience;
    while (editor->process().errors().find(text) == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return editor->process().errors().find(text) != std::string::npos;
  }
};

// Cases with no Wayland form (a file size limit, which refuses the window's
// buffer, a file there): the Wayland runs take the suite above and leave this
// one out.
using ProcessWindowTestOnX = ProcessWindowTest;

// Closed, descriptor 1 would be the next file the program opens: the session
// (where the picture's name would be appended) or the X connection (where it
// would break the window).
TEST_F(ProcessWindowTest, WithStandardOutputClosedPrintScreenReachesNeitherTheSessionNorTheWindow) {
  for (const bool recording : {true, false}) {
    SCOPED_TRACE(recording ? "with a session" : "without a session");
    ChildProcess::Options options;
    options.closed = {STDOUT_FILENO};
    options.arguments = {recording ? "--session=" + session : "--no-session"};
    start(options);
    drawLine(LineFrom, LineTo);
    expectScreen({element(Kind::Line, LineFrom, LineTo)}, "a line");
    EXPECT_TRUE(printScreen()) << "the picture is saved";
    drawLine(OtherFrom, OtherTo);
    expectScreen({element(Kind::Line, LineFrom, LineTo), element(Kind::Line, OtherFrom, OtherTo)},
                 "the window goes on");
    closeWindow();
  }
  const std::string kept = fileText(session);
  EXPECT_EQ(kept.find(".png"), std::string::npos) << kept;
  ChildProcess::Options replay;
  replay.arguments = {session};
  const ChildOutcome replayed = runToEnd(DIAGRAM_REPLAY, replay);
  EXPECT_EQ(replayed.status, 0) << "the session still opens: " << replayed.err;
}

// Nobody reads standard output any more: the picture is saved all the same,
// and the editor goes on; at most its name is not printed.
TEST_F(ProcessWindowTest, PrintScreenIntoAPipeNobodyReadsSavesThePictureAndTheEditorGoesOn) {
  start();
  editor->process().stopReading();
  drawLine(LineFrom, LineTo);
  expectScreen({element(Kind::Line, LineFrom, LineTo)}, "a line");
  EXPECT_TRUE(printScreen());
  drawLine(OtherFrom, OtherTo);
  expectScreen({element(Kind::Line, LineFrom, LineTo), element(Kind::Line, OtherFrom, OtherTo)},
               "the editor goes on");
  closeWindow();
}

// With ulimit -f, a write past the limit fails with "File too large" rather
// than ending the program: recording stops with its notice, PrintScreen says
// why it saved nothing and leaves no temporary file, and the editor goes on.
TEST_F(ProcessWindowTestOnX, AFileSizeLimitStopsRecordingAndScreenshotsWithTheReasonNotTheEditor) {
  ChildProcess::Options options;
  options.arguments = {"--session", session};
  options.fileSize = 150;
  start(options);
  drawLine(LineFrom, LineTo);
  drawLine(OtherFrom, OtherTo);
  expectScreen({element(Kind::Line, LineFrom, LineTo), element(Kind::Line, OtherFrom, OtherTo)}, "two lines");
  EXPECT_TRUE(said(session + ": cannot write it: File too large; nothing more is recorded"))
      << editor->process().errors();
  ASSERT_TRUE(editor->type(XK_Print));
  EXPECT_TRUE(said("cannot save the screen: cannot write diagram-")) << editor->process().errors();
  EXPECT_TRUE(said(".png: File too large\n")) << editor->process().errors();
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"drawing.session"}) << "no temporary left";
  closeWindow();
}

// Under nohup the hang-up is ignored, and stays so; the other signals still
// end the program.
TEST_F(ProcessWindowTest, AHangUpIgnoredAtTheStartStaysIgnored) {
  ChildProcess::Options options;
  options.ignored = {SIGHUP};
  start(options);
  kill(editor->process().pid(), SIGHUP);
  drawLine(LineFrom, LineTo);
  expectScreen({element(Kind::Line, LineFrom, LineTo)}, "drawn after the hang-up");
  ASSERT_TRUE(editor->process().running()) << "ended by signal " << editor->process().signal();
  kill(editor->process().pid(), SIGTERM);
  EXPECT_EQ(editor->process().waitForExit(Clock::now() + Patience), std::nullopt);
  EXPECT_EQ(editor->process().signal(), SIGTERM);
}

// Whichever window shows it, the editor is the process started as diagram,
// by the name that ps, top and killall know it by.
TEST_F(ProcessWindowTest, TheWindowsProcessIsNamedDiagram) {
  start();
  EXPECT_EQ(fileText("/proc/" + std::to_string(editor->process().pid()) + "/comm"), "diagram\n");
  closeWindow();
}

// A scale whose window the desktop cannot hold is cut down to the largest
// that fits, with a word on standard error.
TEST_F(ProcessWindowTest, AScaleTooLargeForTheDesktopIsCutDownSayingSo) {
  ChildProcess::Options options;
  options.arguments = {"--scale", "16"};
  start(options);
  const WindowGeometry window = x->geometry(editor->window());
  EXPECT_LT(window.width, 640 * 16);
  EXPECT_EQ(window.width % 640, 0) << window.width;
  EXPECT_TRUE(said("diagram: scale 16 (a 10240x7680 window) does not fit the desktop's ")) << window.width;
  drawLine(LineFrom, LineTo);
  expectScreen({element(Kind::Line, LineFrom, LineTo)}, "a line at the scale that fits");
  closeWindow();
}

// A session holds every key typed into the window.
TEST_F(ProcessWindowTest, ANewSessionFileIsReadableByItsOwnerOnly) {
  ChildProcess::Options options;
  options.arguments = {"--session", session};
  start(options);
  struct stat status {};
  ASSERT_EQ(stat(session.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  closeWindow();
}

}  // namespace
}  // namespace e2e
