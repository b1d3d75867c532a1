#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/figure.h"
#include "tests/support/program_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"
#include "tests/support/x_session.h"

namespace e2e {
namespace {

// The editor as a client of the Wayland display that WAYLAND_DISPLAY names;
// skipped without one.
class WaylandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland == nullptr || *wayland == '\0')
      GTEST_SKIP() << "no Wayland display: WAYLAND_DISPLAY is not set";
  }
};

// The editor's options, its requests to the compositor logged on its
// standard error, where the tests read what it asked for.
ChildProcess::Options logged(std::vector<std::string> arguments, std::vector<std::string> environment = {}) {
  ChildProcess::Options options;
  options.arguments = std::move(arguments);
  options.environment = std::move(environment);
  options.environment.emplace_back("WAYLAND_DEBUG=client");
  return options;
}

// What read gives once done holds for it, or at the deadline: the editor
// asks the compositor in its own time.
template <typename Value>
Value readOnce(const std::function<Value()>& read, const std::function<bool(const Value&)>& done) {
  const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(20);
  Value value = read();
  while (!done(value) && ChildProcess::Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    value = read();
  }
  return value;
}

// The quoted argument of the first set_app_id request in the Wayland
// library's log of requests, as in `xdg_toplevel@12.set_app_id("ID")`;
// empty when there is none yet.
std::string appIdRequested(const std::string& log) {
  const std::string request = ".set_app_id(\"";
  const std::size_t start = log.find(request);
  if (start == std::string::npos) return "";
  const std::size_t end = log.find("\")", start + request.size());
  return end == std::string::npos ? "" : log.substr(start + request.size(), end - start - request.size());
}

// The app ID the editor's window asks the compositor for; empty when it
// asked for none in time, or ended.
std::string appIdOnceAsked(ChildProcess& editor) {
  return readOnce<std::string>(
      [&editor] { return appIdRequested(editor.errors()); },
      [&editor](const std::string& asked) { return !asked.empty() || !editor.running(); });
}

std::string appIdAskedFor(const std::vector<std::string>& environment) {
  ChildProcess editor(DIAGRAM, logged({}, environment));
  return appIdOnceAsked(editor);
}

// The compositor finds a window's desktop entry, and with it the icon and
// the launcher, by the app ID alone. SDL takes a class the user names for
// X as the app ID too.
TEST_F(WaylandWindow, AsksForTheDesktopEntrysIdAsItsAppIdUnlessTheUserNamesAnother) {
  struct Case {
    std::vector<std::string> environment;
    std::string appId;
  };
  const Case cases[] = {{{}, DESKTOP_ID},
                        {{"SDL_VIDEO_WAYLAND_WMCLASS=named.by.user"}, "named.by.user"},
                        {{"SDL_VIDEO_X11_WMCLASS=named.by.user"}, "named.by.user"}};
  for (const Case& test : cases) {
    const std::string named = test.environment.empty() ? "nothing" : test.environment.front();
    EXPECT_EQ(appIdAskedFor(test.environment), test.appId) << "the environment naming " << named;
  }
}

// SDL, with the sound, X and D-Bus libraries it loads, would cost a
// Wayland window more memory than its pictures: only SDL's own window
// program, a program of its own, loads it.
TEST_F(WaylandWindow, TheEditorsOwnWindowLoadsNoSdl) {
  ChildProcess editor(DIAGRAM, logged({"--no-session"}));
  ASSERT_FALSE(appIdOnceAsked(editor).empty()) << "no window in time";
  const std::string maps = fileText("/proc/" + std::to_string(editor.pid()) + "/maps");
  EXPECT_NE(maps.find("libwayland-client"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libSDL2"), std::string::npos) << maps;
}

// SDL's Wayland driver has no window surface of its own; told to draw
// without a renderer, it has none at all. The editor in SDL's window then
// says why and ends, rather than waiting for ever for a picture it cannot
// show.
TEST_F(WaylandWindow, WithoutASurfaceTheSdlWindowPrintsTheReasonAndExitsWithOne) {
  ChildProcess::Options options;
  options.environment = {"DIAGRAM_HOST=sdl", "SDL_VIDEODRIVER=wayland", "SDL_FRAMEBUFFER_ACCELERATION=0"};
  options.unset = {"DISPLAY"};
  const ChildOutcome outcome = runToEnd(DIAGRAM, options, std::chrono::seconds(20));
  EXPECT_EQ(outcome.status, 1) << "still running: " << !outcome.status.has_value();
  const std::string start = "Graphics initialization error: no surface to draw the window with: ";
  EXPECT_EQ(outcome.out.rfind(start, 0), 0u) << outcome.out;
  EXPECT_GT(outcome.out.size(), start.size() + 1) << "a reason: " << outcome.out;
  EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line: " << outcome.out;
}

// A Wayland window's picture is a file the compositor reads: under a file
// size limit smaller than a picture of the display, the graphics library
// would crash making it. A picture takes 4 bytes a pixel: the tests' output
// of 1290x1000 pixels needs 5,160,000 bytes, so that 3,000,000 is too few
// though it holds a byte a pixel twice over.
TEST_F(WaylandWindow, UnderAFileSizeLimitTooSmallForItsPictureTheProgramSaysSoAndExitsWithOne) {
  for (const std::size_t limit : {1'000'000, 3'000'000}) {
    SCOPED_TRACE(limit);
    ChildProcess::Options options;
    options.environment = {"SDL_VIDEODRIVER=wayland"};
    options.unset = {"DISPLAY"};
    options.fileSize = limit;
    const ChildOutcome outcome = runToEnd(DIAGRAM, options, std::chrono::seconds(20));
    EXPECT_EQ(outcome.status, 1) << "signal " << outcome.signal
                                 << ", still running: " << !outcome.status.has_value();
    EXPECT_EQ(outcome.out.rfind("Graphics initialization error: no surface to draw the window with: ", 0), 0u)
        << outcome.out;
    EXPECT_NE(outcome.out.find("file size limit of " + std::to_string(limit) + " bytes"), std::string::npos)
        << outcome.out;
  }
}

// The quoted argument of the last set_title request in the Wayland
// library's log of requests; empty when there is none yet.
std::string lastTitle(const std::string& log) {
  const std::string request = ".set_title(\"";
  const std::size_t start = log.rfind(request);
  if (start == std::string::npos) return "";
  const std::size_t end = log.find("\")\n", start + request.size());
  return end == std::string::npos ? "" : log.substr(start + request.size(), end - start - request.size());
}

// The title the editor last asked for once test holds for it, or at the
// deadline.
std::string titleOnce(const ChildProcess& editor, const std::function<bool(const std::string&)>& test) {
  return readOnce<std::string>([&editor] { return lastTitle(editor.errors()); }, test);
}

std::string titleHolding(const ChildProcess& editor, const std::string& part) {
  return titleOnce(editor,
                   [&part](const std::string& title) { return title.find(part) != std::string::npos; });
}

const std::string NoToolHint =
    "Alt+L line \u00b7 Alt+R rectangle \u00b7 Alt+E ellipse \u00b7 Alt+S select \u00b7 Esc quit";

// The title, which the tests cannot read from the compositor, as the window
// asks for it: the program's name with what to do now, and a notice of
// where PrintScreen put the screen.
TEST_F(WaylandWindow, TheTitleTellsWhatToDoAndWherePrintScreenPutTheScreen) {
  std::string reason;
  const std::unique_ptr<XSession> x = XSession::open(reason);
  if (!x) GTEST_SKIP() << reason;
  ChildProcess::Options options = logged({"--no-session"});
  options.directory = scratchFolder();
  ChildProcess editor(DIAGRAM, options);
  EXPECT_EQ(titleHolding(editor, "Esc quit"), "diagram - " + NoToolHint);
  ASSERT_TRUE(x->key(XK_Print, true) && x->key(XK_Print, false));
  x->sync();
  const auto saved = editor.readLine(ChildProcess::Clock::now() + std::chrono::seconds(20));
  ASSERT_TRUE(saved.has_value()) << "no picture named";
  EXPECT_EQ(titleHolding(editor, "saved"), "diagram - saved " + *saved + " - " + NoToolHint);
}

// Started full screen, the window asks the compositor for it before it is
// first shown, and shows the screen; back from full screen, and full screen
// again, it shows it still.
TEST_F(WaylandWindow, StartedFullScreenTheWindowShowsTheScreenAndAltEnterTogglesIt) {
  std::string reason;
  const std::unique_ptr<XSession> x = XSession::open(reason);
  if (!x) GTEST_SKIP() << reason;
  ChildProcess::Options options;
  options.arguments = {"--no-session", "--fullscreen"};
  ProgramWindow window(*x, DIAGRAM, options);
  ASSERT_TRUE(window.opened()) << window.why();
  EXPECT_EQ(window.waitForScreen(pictureOf({})), "") << "started full screen";
  for (const char* moment : {"back from full screen", "full screen again"}) {
    ASSERT_TRUE(window.type(XK_Return, {XK_Alt_L}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(window.process().running()) << moment << "; ended by signal " << window.process().signal();
    EXPECT_EQ(window.waitForScreen(pictureOf({})), "") << moment;
  }
}

// The sizes of the buffers of a format made, in order, as the Wayland
// library logs its requests (`wl_shm_pool@5.create_buffer(new id
// wl_buffer@6, 0, 1280, 960, 5120, 1)`, the last the format). The editor's
// own pictures are opaque (format 1) and at least the screen's size;
// libdecor's frame has buffers with an alpha channel (format 0) and a title
// bar lower than the screen.
constexpr int Opaque = 1;
constexpr int WithAlpha = 0;
std::vector<std::string> buffersMade(const std::string& log, int format = Opaque) {
  std::vector<std::string> sizes;
  const std::string request = ".create_buffer(new id wl_buffer@";
  for (std::size_t at = log.find(request); at != std::string::npos; at = log.find(request, at + 1)) {
    const std::size_t end = log.find(')', at);
    if (end == std::string::npos) break;
    std::vector<int> fields;
    std::size_t field = log.find(", ", at);
    while (field != std::string::npos && field < end) {
      fields.push_back(std::stoi(log.substr(field + 2)));
      field = log.find(", ", field + 2);
    }
    // offset, width, height, stride, format
    if (fields.size() == 5 && fields[4] == format &&
        (format != Opaque || (fields[1] >= 640 && fields[2] >= 480)))
      sizes.push_back(std::to_string(fields[1]) + "x" + std::to_string(fields[2]));
  }
  return sizes;
}

// The buffers of a format made, once done holds for them, or at the deadline.
std::vector<std::string> buffersOnce(const ChildProcess& editor,
                                     const std::function<bool(const std::vector<std::string>&)>& done,
                                     int format = Opaque) {
  return readOnce<std::vector<std::string>>(
      [&editor, format] { return buffersMade(editor.errors(), format); }, done);
}

// Under the desktop shell, where the program draws the window's frame: back
// from full screen, the window takes the size it starts with, not the
// output's, in the frame libdecor draws.
class FramedWaylandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* shell = std::getenv("WESTON_SHELL");
    if (shell == nullptr || std::string(shell) != "desktop")
      GTEST_SKIP() << "not under Weston's desktop shell";
    std::string reason;
    x = XSession::open(reason);
    ASSERT_TRUE(x) << reason;
  }

  // The X server beneath Weston, whose seat the tests drive.
  std::unique_ptr<XSession> x;
};

// Lowers or raises the file size limit of a running process, as `prlimit
// --pid` does, no higher than its hard limit.
void limitFileSize(const ChildProcess& process, rlim_t bytes) {
  rlimit limit{};
  ASSERT_EQ(::prlimit(process.pid(), RLIMIT_FSIZE, nullptr, &limit), 0);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  ASSERT_EQ(::prlimit(process.pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
}

// libdecor draws its frame anew as the pointer moves over it, which the
// editor cannot hold back: before a test lowers the limit, the pointer rests
// in the middle of the output, on the window's screen, and the window has
// done all it had to (its log of requests no longer grows).
void settle(XSession& x, const ChildProcess& editor) {
  x.movePointer(645, 500);
  x.sync();
  const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(20);
  for (std::size_t logged = 0; logged != editor.errors().size() && ChildProcess::Clock::now() < deadline;) {
    logged = editor.errors().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
}

void toggleFullScreen(XSession& x) {
  ASSERT_TRUE(x.key(XK_Alt_L, true) && x.key(XK_Return, true));
  ASSERT_TRUE(x.key(XK_Return, false) && x.key(XK_Alt_L, false));
  x.sync();
}

TEST_F(FramedWaylandWindow, BackFromFullScreenTheWindowHasTheSizeItStartsWith) {
  ChildProcess editor(DIAGRAM, logged({"--no-session", "--fullscreen"}));
  const auto made = [&editor](std::size_t count) {
    return buffersOnce(editor,
                       [count](const std::vector<std::string>& made) { return made.size() >= count; });
  };
  // Full screen: two buffers of the output's size.
  ASSERT_EQ(made(2), (std::vector<std::string>{"1290x1000", "1290x1000"}));
  toggleFullScreen(*x);
  const std::vector<std::string> back = made(3);
  ASSERT_EQ(back.size(), 3u) << "no buffer made after full screen";
  EXPECT_EQ(back[2], "1280x960");
  EXPECT_TRUE(editor.running()) << "ended by signal " << editor.signal();
}

// A picture is a file, which a file size limit lowered while the editor runs
// keeps from being made at a larger size: full screen's 1290x1000 pixels take
// 5,160,000 bytes, the window's 1280x960 4,915,200. The title says so, and
// the notice goes once the window has a picture again, which it tries for
// at the next event (a key here) once the limit is raised. libdecor's plugin,
// whose frame's shadow takes more than either and which crashes when it
// cannot have it, is left out: its frame is libdecor's bare one.
TEST_F(FramedWaylandWindow, APictureThatCannotBeMadeIsToldInTheTitleUntilOneIsMadeAgain) {
  ChildProcess editor(DIAGRAM, logged({"--no-session"}, {"LIBDECOR_PLUGIN_DIR=" + scratchFolder()}));
  ASSERT_EQ(titleHolding(editor, "Esc quit"), "diagram - " + NoToolHint);
  limitFileSize(editor, 5'000'000);
  toggleFullScreen(*x);
  EXPECT_EQ(
      titleHolding(editor, "cannot show the screen"),
      "diagram - the window cannot show the screen as it is now: a new picture cannot be made (a Wayland "
      "window's picture is a file, and the file size limit of 5000000 bytes is below the 5160000 bytes of "
      "one of 1290x1000 pixels); the editor goes on, and the window catches up once one can - " +
          NoToolHint);
  EXPECT_TRUE(editor.running()) << "ended by signal " << editor.signal();
  const std::size_t madeBefore = buffersMade(editor.errors()).size();
  limitFileSize(editor, RLIM_INFINITY);
  ASSERT_TRUE(x->key(XK_Shift_L, true) && x->key(XK_Shift_L, false));
  x->sync();
  EXPECT_EQ(titleOnce(editor,
                      [](const std::string& title) {
                        return title.find("cannot show the screen") == std::string::npos;
                      }),
            "diagram - " + NoToolHint);
  const std::vector<std::string> made = buffersMade(editor.errors());
  ASSERT_GT(made.size(), madeBefore) << "no picture made again";
  EXPECT_EQ(made.back(), "1290x1000");
}

// libdecor's frame lies in files of its own, and its plugin crashes when it
// cannot make one: the shadow around the 1280x960 window with its title bar
// takes 1328x1032 pixels, 5,481,984 bytes, more than a picture of the
// 1290x1000 display, 5,160,000. Under a limit between, the start is refused
// with the reason, in the program's own window and in SDL's, which libdecor
// frames too.
TEST_F(FramedWaylandWindow, UnderAFileSizeLimitTooSmallForItsFrameTheProgramSaysSoAndExitsWithOne) {
  for (const std::string host : {"wayland", "sdl"}) {
    SCOPED_TRACE(host);
    ChildProcess::Options options;
    options.arguments = {"--no-session"};
    options.environment = {"DIAGRAM_HOST=" + host};
    options.fileSize = 5'300'000;
    const ChildOutcome outcome = runToEnd(DIAGRAM, options, std::chrono::seconds(20));
    EXPECT_EQ(outcome.status, 1) << "signal " << outcome.signal
                                 << ", still running: " << !outcome.status.has_value();
    EXPECT_EQ(
        outcome.out,
        "Graphics initialization error: no room for the window's frame: a Wayland window's picture is a "
        "file, and the file size limit of 5300000 bytes is below the 5481984 bytes of the frame libdecor "
        "draws around a window of 1280x960\n");
  }
}

const std::string NoFrameNotice =
    "the window shows without its frame: libdecor cannot draw it (a Wayland window's picture is a file, and "
    "the file size limit of 5000000 bytes is below the 5481984 bytes of the frame libdecor draws around a "
    "window of 1280x960)";

// libdecor draws its frame anew at each change of the title: under a limit
// lowered below it while the editor runs, the window shows without its frame
// (a new title here, where PrintScreen put the screen), and with it again
// once there is room.
TEST_F(FramedWaylandWindow, ALimitLoweredBelowTheFrameHidesItUntilThereIsRoomAgain) {
  ChildProcess::Options options = logged({"--no-session"});
  options.directory = scratchFolder();
  ChildProcess editor(DIAGRAM, options);
  ASSERT_EQ(titleHolding(editor, "Esc quit"), "diagram - " + NoToolHint);
  settle(*x, editor);
  limitFileSize(editor, 5'000'000);
  ASSERT_TRUE(x->key(XK_Print, true) && x->key(XK_Print, false));
  x->sync();
  const auto saved = editor.readLine(ChildProcess::Clock::now() + std::chrono::seconds(20));
  ASSERT_TRUE(saved.has_value()) << "no picture named; ended by signal " << editor.signal();
  EXPECT_EQ(titleHolding(editor, "without its frame"),
            "diagram - " + NoFrameNotice + " - saved " + *saved + " - " + NoToolHint);
  EXPECT_TRUE(editor.running()) << "ended by signal " << editor.signal();
  const std::size_t framesBefore = buffersMade(editor.errors(), WithAlpha).size();
  limitFileSize(editor, RLIM_INFINITY);
  ASSERT_TRUE(x->key(XK_Shift_L, true) && x->key(XK_Shift_L, false));
  x->sync();
  EXPECT_EQ(titleOnce(editor,
                      [](const std::string& title) {
                        return title.find("without its frame") == std::string::npos;
                      }),
            "diagram - saved " + *saved + " - " + NoToolHint);
  const std::vector<std::string> frames = buffersMade(editor.errors(), WithAlpha);
  ASSERT_GT(frames.size(), framesBefore) << "no frame drawn again";
  EXPECT_NE(std::find(frames.begin() + static_cast<std::ptrdiff_t>(framesBefore), frames.end(), "1328x1032"),
            frames.end());
}

// Out of full screen, libdecor would draw its frame: under a limit too low
// for it, the window stays full screen and says why, until there is room.
TEST_F(FramedWaylandWindow, UnderALimitTooLowForItsFrameTheWindowStaysFullScreenAndSaysSo) {
  ChildProcess editor(DIAGRAM, logged({"--no-session", "--fullscreen"}));
  ASSERT_EQ(titleHolding(editor, "Esc quit"), "diagram - " + NoToolHint);
  settle(*x, editor);
  limitFileSize(editor, 5'300'000);
  toggleFullScreen(*x);
  EXPECT_EQ(
      titleHolding(editor, "stays full screen"),
      "diagram - the window stays full screen: libdecor cannot draw its frame outside (a Wayland window's "
      "picture is a file, and the file size limit of 5300000 bytes is below the 5481984 bytes of the frame "
      "libdecor draws around a window of 1280x960) - " +
          NoToolHint);
  EXPECT_TRUE(editor.running()) << "ended by signal " << editor.signal();
  const auto last = [](const std::vector<std::string>& made) {
    return made.empty() ? std::string("none") : made.back();
  };
  EXPECT_EQ(last(buffersMade(editor.errors())), "1290x1000") << "left full screen";
  limitFileSize(editor, RLIM_INFINITY);
  toggleFullScreen(*x);
  EXPECT_EQ(titleOnce(editor,
                      [](const std::string& title) {
                        return title.find("stays full screen") == std::string::npos;
                      }),
            "diagram - " + NoToolHint);
  EXPECT_EQ(last(buffersOnce(
                editor, [&last](const std::vector<std::string>& made) { return last(made) == "1280x960"; })),
            "1280x960")
      << "still full screen";
}

// A compositor that has no seat (Weston's headless backend) offers no
// pointer and no keyboard: the start ends with the reason, never a crash.
class SeatlessCompositor : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* backend = std::getenv("WESTON_BACKEND");
    if (backend == nullptr || std::string(backend) != "headless")
      GTEST_SKIP() << "not under Weston's headless backend (WESTON_BACKEND=headless)";
  }
};

TEST_F(SeatlessCompositor, EndsTheStartSayingSoWithStatusOne) {
  ChildProcess::Options options;
  options.unset = {"DISPLAY"};
  options.arguments = {"--no-session"};
  const ChildOutcome outcome = runToEnd(DIAGRAM, options, std::chrono::seconds(20));
  EXPECT_EQ(outcome.status, 1) << "signal " << outcome.signal
                               << ", still running: " << !outcome.status.has_value();
  EXPECT_EQ(
      outcome.out,
      "Graphics initialization error: the Wayland compositor has no seat: no pointer and no keyboard\n");
}

}  // namespace
}  // namespace e2e
