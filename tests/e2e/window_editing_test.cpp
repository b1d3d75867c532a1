#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/text_file.h"
#include "tests/support/window_fixture.h"

namespace e2e {
namespace {

struct ToolRow {
  const char* name;
  unsigned long letter;
  Kind kind;
  Point from;
  Point to;
};

// Each tool drags its light red outline, then leaves a light grey element;
// the drags go in different directions, and the elements stay side by side.
TEST_F(WindowTest, EachCreationToolShowsItsOutlineWhileDraggingAndLeavesItsElement) {
  const ToolRow rows[] = {
      {"line", XK_l, Kind::Line, {40, 60}, {180, 140}},
      {"rectangle", XK_r, Kind::Rectangle, {380, 200}, {240, 60}},
      {"ellipse", XK_e, Kind::Ellipse, {440, 300}, {601, 411}},
  };
  std::vector<Figure> made;
  for (const ToolRow& row : rows) {
    SCOPED_TRACE(row.name);
    window->type(row.letter, {XK_Alt_L});
    dragTo(row.from, row.to);
    std::vector<Figure> during = made;
    for (const Figure& line : outline(row.kind, row.from, row.to)) during.push_back(line);
    expectScreen(during, "the outline follows the pointer");
    window->release();
    made.insert(made.begin(), element(row.kind, row.from, row.to));
    expectScreen(made, "the element replaces the outline");
  }
}

TEST_F(WindowTest, PressingOnAnElementShowsItsYellowHandles) {
  const Point a(100, 100), b(200, 160);
  window->type(XK_r, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  expectScreen({element(Kind::Rectangle, a, b)}, "the rectangle");
  window->type(XK_s, {XK_Alt_L});
  window->pointTo(Point(150, 130));
  window->press();
  std::vector<Figure> selected = cornerHandles(a, b);
  selected.push_back(element(Kind::Rectangle, a, b));
  expectScreen(selected, "handles as the button goes down");
  window->release();
  expectScreen(selected, "and after it comes up");
}

// A line and a rectangle selected one after the other move together by the
// drag's distance, both redrawn with their handles.
TEST_F(WindowTest, DraggingMovesEverySelectedElementTogether) {
  const Point lineFrom(300, 300), lineTo(400, 350), corner1(100, 100), corner2(200, 160);
  window->type(XK_l, {XK_Alt_L});
  dragTo(lineFrom, lineTo);
  window->release();
  window->type(XK_r, {XK_Alt_L});
  dragTo(corner1, corner2);
  window->release();
  window->type(XK_s, {XK_Alt_L});
  window->pointTo(Point(350, 325));
  window->click();
  window->pointTo(Point(150, 130));
  window->click();
  const Point offset(20, 30);
  dragTo(Point(150, 130), Point(150, 130) + offset);
  std::vector<Figure> moved = {element(Kind::Line, lineFrom + offset, lineTo + offset),
                               handleSquare(lineFrom + offset), handleSquare(lineTo + offset),
                               element(Kind::Rectangle, corner1 + offset, corner2 + offset)};
  for (const Figure& square : cornerHandles(corner1 + offset, corner2 + offset)) moved.push_back(square);
  expectScreen(moved, "both moved during the drag");
  window->release();
  expectScreen(moved, "and stay after it");
}

TEST_F(WindowTest, DraggingACornerHandleReshapesTheRectangle) {
  const Point a(100, 100), b(200, 160), dragged(260, 210);
  window->type(XK_r, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  window->type(XK_s, {XK_Alt_L});
  window->pointTo(Point(150, 130));
  window->click();
  dragTo(Point(b.x + 2, b.y - 3), Point(dragged.x + 2, dragged.y - 3));
  window->release();
  std::vector<Figure> reshaped = cornerHandles(a, dragged);
  reshaped.push_back(element(Kind::Rectangle, a, dragged));
  expectScreen(reshaped, "the far corner follows the handle, the near one stays");
}

// A window with room for no whole second scale shows the screen once,
// centred on black, and the pointer still lands on the pixel under it.
TEST_F(WindowTestOnX, AResizedWindowShowsTheScreenCentredOnBlack) {
  x->resize(window->window(), 1100, 700);
  const Point a(20, 30), b(610, 450);
  window->type(XK_r, {XK_Alt_L});
  dragTo(a, b);
  window->release();
  const ScreenPlacement placement = window->placement();
  EXPECT_EQ(placement.scale, 1);
  EXPECT_GT(placement.left, 0);
  expectScreen({element(Kind::Rectangle, a, b)}, "the rectangle, and black around the screen");
}

// Holds a running process's address space to what it has now and `more`
// bytes beyond, as `prlimit --pid --as` does: a larger allocation fails.
void limitAddressSpace(pid_t pid, rlim_t more) {
  std::istringstream status(fileText("/proc/" + std::to_string(pid) + "/status"));
  rlim_t kilobytes = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmSize:", 0) == 0) kilobytes = std::stoull(line.substr(7));
  }
  ASSERT_GT(kilobytes, 0u) << "no VmSize";
  rlimit limit{};
  ASSERT_EQ(::prlimit(pid, RLIMIT_AS, nullptr, &limit), 0);
  limit.rlim_cur = more == RLIM_INFINITY ? limit.rlim_max : std::min(kilobytes * 1024 + more, limit.rlim_max);
  ASSERT_EQ(::prlimit(pid, RLIMIT_AS, &limit, nullptr), 0);
}

// A window grown past what SDL can make a surface for (4000x3000 pixels
// take 48,000,000 bytes, under a limit of 40 MB more than the editor has)
// cannot show the screen: the title says so, and the notice goes once the
// window, back to a size it can show, shows the screen again.
TEST_F(WindowTestOnX, AWindowThatCannotHaveASurfaceSaysSoInTheTitleUntilItShowsTheScreenAgain) {
  const std::string notice =
      "the window cannot show the screen as it is now: a new picture cannot be made (SDL made no window "
      "surface: Out of memory); the editor goes on, and the window catches up once one can";
  limitAddressSpace(window->process().pid(), 40'000'000);
  x->resize(window->window(), 4000, 3000);
  const std::string unshown = window->waitForTitle(notice);
  EXPECT_NE(unshown.find(" - " + notice + " - " + NoToolHint), std::string::npos) << unshown;
  EXPECT_TRUE(window->process().running()) << "ended by signal " << window->process().signal();
  limitAddressSpace(window->process().pid(), RLIM_INFINITY);
  x->resize(window->window(), 1280, 960);
  EXPECT_EQ(window->waitForScreen(pictureOf({})), "") << "shown again";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string shown = x->title(window->window());
  while (shown.find("cannot show") != std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    shown = x->title(window->window());
  }
  EXPECT_EQ(shown.find("cannot show"), std::string::npos) << shown;
  EXPECT_NE(shown.find(NoToolHint), std::string::npos) << shown;
}

}  // namespace
}  // namespace e2e
