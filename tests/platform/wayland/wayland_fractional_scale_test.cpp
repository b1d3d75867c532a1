#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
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
    editor.reset();
    compositor = std::make_unique<MinimalCompositor>(width, height, scale120);
    const std::string session = scratchPath("drawing.session");
    writeText(session, drawingSession());
    ChildProcess::Options options;
    options.arguments = {"--session", session};
    options.environment = compositor->clientEnvironment();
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
    const platform::Framebuffer expected = pictureOf(figures);
    std::string last = "no buffer was committed";
    const auto shows = [&](const Commit& commit) {
      if (commit.picture.width != bufferWidth || commit.picture.height != bufferHeight) {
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
      compositor->maximize(change.width, change.height);
    EXPECT_EQ(waitForDrawing(change.bufferWidth, change.bufferHeight), "");
    EXPECT_EQ(compositor->lastCommit()->bufferScale, 1);
    EXPECT_EQ(compositor->lastCommit()->destinationWidth, change.width);
    EXPECT_EQ(compositor->lastCommit()->destinationHeight, change.height);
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
