#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/session/session_text.h"
#include "tests/platform/wayland/minimal_compositor.h"
#include "tests/support/child_process.h"
#include "tests/support/figure.h"
#include "tests/support/program_window.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_file.h"

namespace e2e {
namespace {

using Commit = MinimalCompositor::Commit;

// The picture the editor opens with: a line and a rectangle drawn by its
// session, and the cursor parked away from them, holding the rectangle tool.
const Point LineFrom(40, 60), LineTo(180, 141);
const Point CornerA(380, 200), CornerB(241, 61);
const Point Parked(600, 440);

std::string drawingSession() {
  std::ostringstream text;
  text << platform::SessionHeader;
  const auto drag = [&text](char tool, Point from, Point to) {
    text << "key alt+" << tool << "\nmove " << from.x << ' ' << from.y << "\ndown left\nmove " << to.x << ' '
         << to.y << "\nup left\n";
  };
  drag('l', LineFrom, LineTo);
  drag('r', CornerA, CornerB);
  text << "move " << Parked.x << ' ' << Parked.y << "\nkey alt+r\n";
  return text.str();
}

const std::vector<Figure> Drawn = {element(Kind::Line, LineFrom, LineTo),
                                   element(Kind::Rectangle, CornerA, CornerB)};

std::string described(const Commit& commit) {
  std::ostringstream text;
  text << "a " << commit.picture.width << "x" << commit.picture.height << " buffer at buffer scale "
       << commit.bufferScale << ", the viewport's destination " << commit.destinationWidth << "x"
       << commit.destinationHeight;
  return text.str();
}

// The editor, started with the drawing, as a client of a compositor of the
// test's own that configures its window to a size and prefers a scale.
class FractionalScale : public ::testing::Test {
 protected:
  void start(int width, int height, std::uint32_t scale120) {
    MinimalCompositor::Options options;
    options.width = width;
    options.height = height;
    options.scale120 = scale120;
    start(options);
  }

  // arguments: the editor's, after the session's.
  void start(const MinimalCompositor::Options& offered, const std::vector<std::string>& arguments = {}) {
    editor.reset();
    compositor = std::make_unique<MinimalCompositor>(offered);
    const std::string session = scratchPath("drawing.session");
    writeText(session, drawingSession());
    ChildProcess::Options options;
    options.arguments = {"--session", session};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = compositor->clientEnvironment();
    // libdecor's plugin draws with subsurfaces, which the compositor lacks:
    // the window has libdecor's bare frame.
    if (!offered.framesWindows) options.environment.push_back("LIBDECOR_PLUGIN_DIR=" + scratchFolder());
    // The program's own Wayland window, whatever the test's environment chose.
    options.unset = {"DISPLAY", "DIAGRAM_HOST"};
    editor = std::make_unique<ChildProcess>(DIAGRAM, options);
  }

  // Waits for a commit of a buffer of the size given after which every
  // device pixel the compositor shows, by the damage it was told, has its
  // screen pixel's colour, the letterbox black; empty once one came, else
  // what the last one showed.
  std::string waitForDrawing(int bufferWidth, int bufferHeight, const std::vector<Figure>& figures = Drawn,
                             Point cursor = Parked) {
    return waitFor(
        [&](const Commit& commit) {
          return commit.picture.width == bufferWidth && commit.picture.height == bufferHeight;
        },
        figures, cursor);
  }

  // The same, the buffer shown at width by height (the viewport's
  // destination).
  std::string waitForWindow(int bufferWidth, int bufferHeight, int width, int height) {
    return waitFor(
        [&](const Commit& commit) {
          return commit.picture.width == bufferWidth && commit.picture.height == bufferHeight &&
                 commit.destinationWidth == width && commit.destinationHeight == height;
        },
        Drawn, Parked);
  }

  std::string waitFor(const std::function<bool(const Commit&)>& sized, const std::vector<Figure>& figures,
                      Point cursor) {
    const platform::Framebuffer expected = pictureOf(figures);
    std::string last = "no buffer was committed";
    const auto shows = [&](const Commit& commit) {
      if (!sized(commit)) {
        last = described(commit);
        return false;
      }
      last = screenDifferences(commit.picture, expected, cursor);
      return last.empty();
    };
    if (compositor->runUntil(shows, ChildProcess::Clock::now() + Patience)) return "";
    return last + "; refused: " + compositor->refusals() + "; the editor's errors: " + editor->errors();
  }

  std::unique_ptr<MinimalCompositor> compositor;
  std::unique_ptr<ChildProcess> editor;
};

struct ScaleCase {
  int width;  // the window's size, in the compositor's (logical) pixels
  int height;
  std::uint32_t scale120;
  int bufferWidth;  // the size times the scale, halves away from zero
  int bufferHeight;
};

// The compositor shows a buffer of the window's size times the preferred
// scale at the window's size: each screen pixel is then a whole square of
// device pixels, never one the compositor stretched across a fraction.
TEST_F(FractionalScale, TheBufferIsTheWindowAtThePreferredScaleShownAtTheWindowsSizeInWholeDevicePixels) {
  const ScaleCase cases[] = {
      {800, 600, 120, 800, 600},
      {800, 600, 150, 1000, 750},
      {800, 600, 180, 1200, 900},
      {800, 600, 210, 1400, 1050},
      {800, 600, 240, 1600, 1200},
      {1280, 960, 150, 1600, 1200},
      {1280, 960, 180, 1920, 1440},
      {1280, 960, 240, 2560, 1920},
      {1001, 751, 150, 1251, 939},
      {1001, 751, 180, 1502, 1127},
      // Halves that a product in floating point puts just below: 747.5 and
      // 1483.5, at 115% and 230%.
      {650, 490, 138, 748, 564},
      {645, 490, 276, 1484, 1127},
  };
  for (const ScaleCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height) + " at " +
                 std::to_string(test.scale120) + "/120");
    start(test.width, test.height, test.scale120);
    ASSERT_EQ(waitForDrawing(test.bufferWidth, test.bufferHeight), "");
    const Commit& shown = *compositor->lastCommit();
    EXPECT_EQ(shown.bufferScale, 1);
    EXPECT_EQ(shown.destinationWidth, test.width);
    EXPECT_EQ(shown.destinationHeight, test.height);
  }
}

// A compositor tells a window its scale once it shows on an output, as it
// does again when the window moves to an output of another scale, and
// gives it a new size when the user maximizes it: each time the window is
// drawn anew at the window's size and scale.
TEST_F(FractionalScale, APreferredScaleOrASizeThatComesLaterRefitsTheBuffer) {
  start(800, 600, 0);
  ASSERT_EQ(waitForDrawing(800, 600), "");
  EXPECT_EQ(compositor->lastCommit()->destinationWidth, -1) << "a viewport's destination without a scale";
  struct Change {
    std::uint32_t scale120;
    int width;
    int height;
    int bufferWidth;
    int bufferHeight;
  };
  const Change changes[] = {
      {270, 800, 600, 1800, 1350}, {150, 800, 600, 1000, 750}, {150, 1280, 960, 1600, 1200}};
  for (const Change& change : changes) {
    SCOPED_TRACE(std::to_string(change.width) + "x" + std::to_string(change.height) + " at " +
                 std::to_string(change.scale120) + "/120");
    compositor->preferScale(change.scale120);
    // A size other than the window's comes as the user maximizes it.
    if (change.width != compositor->lastCommit()->destinationWidth)
      compositor->place(change.width, change.height, MinimalCompositor::Placement::Maximized);
    EXPECT_EQ(waitForDrawing(change.bufferWidth, change.bufferHeight), "");
    EXPECT_EQ(compositor->lastCommit()->bufferScale, 1);
    EXPECT_EQ(compositor->lastCommit()->destinationWidth, change.width);
    EXPECT_EQ(compositor->lastCommit()->destinationHeight, change.height);
  }
}

struct RoomCase {
  int outputWidth;  // the output's mode and whole scale
  int outputHeight;
  int outputScale;
  int logicalWidth;  // its logical size
  int logicalHeight;
  const char* scale;  // asked for with --scale, or empty
  int windowWidth;    // the window's start size, in the compositor's pixels
  int windowHeight;
};

// A compositor that scales its output by a fraction tells a whole scale
// above it, and the output's logical size through xdg-output: the window
// starts at the largest scale that size holds, and a scale asked for is
// taken or cut down by it, not by the mode over the whole scale.
TEST_F(FractionalScale, TheStartSizeAndTheScaleAskedForFitTheOutputsLogicalSize) {
  const RoomCase cases[] = {
      // 150%, told as 2: 1280x720 by the mode, which holds scale 1 only.
      {2560, 1440, 2, 1707, 960, "", 1280, 960},
      {2560, 1440, 2, 1707, 960, "2", 1280, 960},
      {2560, 1440, 2, 1707, 960, "3", 1280, 960},
      // 125%, told as 2: 1920x1080 by the mode, scale 2.
      {3840, 2160, 2, 3072, 1728, "", 1920, 1440},
      // 175%, told as 1: 2560x1440 by the mode, which holds scale 2.
      {2560, 1440, 1, 1463, 823, "2", 640, 480},
  };
  for (const RoomCase& test : cases) {
    SCOPED_TRACE(std::to_string(test.outputWidth) + "x" + std::to_string(test.outputHeight) + " at scale " +
                 std::to_string(test.outputScale) + ", logically " + std::to_string(test.logicalWidth) + "x" +
                 std::to_string(test.logicalHeight) + ", --scale '" + test.scale + "'");
    MinimalCompositor::Options offered;
    offered.outputWidth = test.outputWidth;
    offered.outputHeight = test.outputHeight;
    offered.outputScale = test.outputScale;
    offered.logicalWidth = test.logicalWidth;
    offered.logicalHeight = test.logicalHeight;
    start(offered,
          *test.scale != '\0' ? std::vector<std::string>{"--scale", test.scale} : std::vector<std::string>{});
    const int bufferWidth = test.windowWidth * test.outputScale;
    const int bufferHeight = test.windowHeight * test.outputScale;
    if (const std::string drawn = waitForDrawing(bufferWidth, bufferHeight); !drawn.empty()) {
      ADD_FAILURE() << drawn;
      continue;
    }
    const Commit& first = *compositor->firstCommit();
    EXPECT_EQ(described(first), described({{bufferWidth, bufferHeight, {}}, test.outputScale, -1, -1}));
  }
}

// An output at a fractional scale of the given logical size, as KDE Plasma
// offers it: its whole scale the one above, its mode the logical size at the
// fractional scale.
MinimalCompositor::Options scaledOutput(std::uint32_t scale120, int logicalWidth, int logicalHeight,
                                        MinimalCompositor::Options::ScaleTold told) {
  MinimalCompositor::Options offered;
  offered.scale120 = scale120;
  offered.scaleTold = told;
  offered.outputScale = static_cast<int>((scale120 + 119) / 120);
  offered.outputWidth = static_cast<int>((logicalWidth * scale120 + 60) / 120);
  offered.outputHeight = static_cast<int>((logicalHeight * scale120 + 60) / 120);
  offered.logicalWidth = logicalWidth;
  offered.logicalHeight = logicalHeight;
  return offered;
}

std::string describedScale(std::uint32_t scale120, int width, int height, const char* scale) {
  return std::to_string(scale120) + "/120 in " + std::to_string(width) + "x" + std::to_string(height) +
         ", --scale '" + scale + "'";
}

struct StartCase {
  std::uint32_t scale120;
  int roomWidth;  // the output's logical size
  int roomHeight;
  const char* scale;  // asked for with --scale, or empty
  int bufferWidth;    // the screen times a whole number of device pixels
  int bufferHeight;
  int windowWidth;  // the least window whose buffer that is
  int windowHeight;
  const char* said = "";      // on standard error, of a scale that does not fit
  bool framesWindows = true;  // the compositor; else libdecor
};

// A fractional scale the compositor tells before the window shows sets the
// window's first size: its buffer is the screen times the largest whole
// number of device pixels the room holds, or the nearest to --scale's
// window pixels, with no black around, where the whole scales of the
// compositor's pixels leave bands (800x600 at 125%, the screen shown once).
TEST_F(FractionalScale, AWindowStartsAtAFractionalScaleWithTheScreenInWholeDevicePixelsAndNoBlackAround) {
  const StartCase cases[] = {
      // A 1920x1080 laptop at 125%, a 2560x1440 one at 125% and 175%, a
      // 1920x1200 one at 150%, a 1920x1080 one at 175%, whose sides no
      // window turns into 1280x960 exactly, and a 2560x1440 one at 200%.
      {150, 1536, 864, "", 1280, 960, 1024, 768},
      {150, 2048, 1152, "", 1920, 1440, 1536, 1152},
      {210, 1463, 823, "", 1920, 1440, 1097, 823},
      {180, 1280, 800, "", 1280, 960, 853, 640},
      {210, 1097, 617, "", 1281, 961, 732, 549},
      {240, 1280, 720, "", 1920, 1440, 960, 720},
      // --scale n: the whole number of device pixels nearest to n window
      // pixels, as far as the room holds it.
      {180, 1707, 960, "1", 1280, 960, 853, 640},
      {150, 1536, 864, "1", 640, 480, 512, 384},
      {150, 1536, 864, "3", 1280, 960, 1024, 768,
       "diagram: scale 3 (4 device pixels a screen pixel at 125%, a 2048x1536 window) does not fit the "
       "desktop's 1536x864; 2 device pixels instead\n"},
      // In libdecor's frame.
      {180, 1280, 800, "", 1280, 960, 853, 640, "", false},
  };
  for (const StartCase& test : cases) {
    SCOPED_TRACE(describedScale(test.scale120, test.roomWidth, test.roomHeight, test.scale));
    MinimalCompositor::Options offered =
        scaledOutput(test.scale120, test.roomWidth, test.roomHeight,
                     MinimalCompositor::Options::ScaleTold::WithFirstConfigure);
    offered.framesWindows = test.framesWindows;
    start(offered,
          *test.scale != '\0' ? std::vector<std::string>{"--scale", test.scale} : std::vector<std::string>{});
    if (const std::string drawn = waitForDrawing(test.bufferWidth, test.bufferHeight); !drawn.empty()) {
      ADD_FAILURE() << drawn;
      continue;
    }
    EXPECT_EQ(described(*compositor->firstCommit()),
              described({{test.bufferWidth, test.bufferHeight, {}}, 1, test.windowWidth, test.windowHeight}));
    kill(editor->pid(), SIGTERM);
    editor->waitForExit(ChildProcess::Clock::now() + Patience);
    EXPECT_EQ(editor->errors().find("does not fit") != std::string::npos, *test.said != '\0')
        << editor->errors();
    EXPECT_NE(editor->errors().find(test.said), std::string::npos) << editor->errors();
  }
}

struct LaterCase {
  const char* done;  // by the user before the scale came
  std::optional<MinimalCompositor::Placement> placement;
  int width;  // the size of what was done
  int height;
  int windowWidth;  // once the scale came
  int windowHeight;
  bool framesWindows = true;  // the compositor; else libdecor
};

// A compositor that tells the fractional scale only once the window shows
// has it show at its whole scale first: the window that still has its start
// size then takes the size for the scale, once, and keeps it at the next
// scale; one the user resized, maximized or made full screen keeps its size.
TEST_F(FractionalScale, AFractionalScaleToldOnceTheWindowShowsResizesItOnceUnlessTheUserSizedIt) {
  using Placement = MinimalCompositor::Placement;
  const LaterCase cases[] = {
      {"nothing", std::nullopt, 0, 0, 1024, 768},
      {"resized", Placement::Floating, 900, 700, 900, 700},
      {"maximized", Placement::Maximized, 1536, 864, 1536, 864},
      {"full screen", Placement::FullScreen, 1536, 864, 1536, 864},
      {"nothing, in libdecor's frame", std::nullopt, 0, 0, 1024, 768, false},
  };
  constexpr int wholeScale = 2;
  for (const LaterCase& test : cases) {
    SCOPED_TRACE(test.done);
    MinimalCompositor::Options offered =
        scaledOutput(150, 1536, 864, MinimalCompositor::Options::ScaleTold::AtOnce);
    offered.scale120 = 0;
    offered.framesWindows = test.framesWindows;
    start(offered);
    ASSERT_EQ(waitForDrawing(platform::ScreenWidth * wholeScale, platform::ScreenHeight * wholeScale), "");
    if (test.placement) {
      compositor->place(test.width, test.height, *test.placement);
      ASSERT_EQ(waitForDrawing(test.width * wholeScale, test.height * wholeScale), "");
    }
    for (const std::uint32_t scale120 : {150U, 180U}) {
      SCOPED_TRACE(std::to_string(scale120) + "/120");
      compositor->preferScale(scale120);
      const int scale = static_cast<int>(scale120);
      ASSERT_EQ(waitForWindow(test.windowWidth * scale / 120, test.windowHeight * scale / 120,
                              test.windowWidth, test.windowHeight),
                "");
      // libdecor's frame goes round the window at its new size.
      if (!test.framesWindows) {
        EXPECT_EQ(compositor->lastCommit()->geometryWidth, test.windowWidth);
        EXPECT_EQ(compositor->lastCommit()->geometryHeight, test.windowHeight);
      }
    }
  }
}

// The pointer lands on the screen pixel whose square of device pixels it is
// over, wherever the scale puts the square in the compositor's pixels.
TEST_F(FractionalScale, ThePointerDrawsWhereItIsOverTheScreenAtAFractionalScale) {
  constexpr int width = 1001, height = 751, bufferWidth = 1502, bufferHeight = 1127;
  start(width, height, 180);
  ASSERT_EQ(waitForDrawing(bufferWidth, bufferHeight), "");
  // The middle of the screen pixel's square, in the window's pixels.
  const ScreenPlacement screen = ScreenPlacement::inWindow(bufferWidth, bufferHeight);
  const auto pointTo = [&](Point p) {
    compositor->pointTo((screen.left + p.x * screen.scale + screen.scale / 2.0) * width / bufferWidth,
                        (screen.top + p.y * screen.scale + screen.scale / 2.0) * height / bufferHeight);
  };
  const Point from(101, 301), to(333, 419);
  pointTo(from);
  compositor->button(true);
  pointTo(to);
  compositor->button(false);
  std::vector<Figure> figures = Drawn;
  figures.insert(figures.begin(), element(Kind::Rectangle, from, to));
  EXPECT_EQ(waitForDrawing(bufferWidth, bufferHeight, figures, to), "");
}

}  // namespace
}  // namespace e2e
