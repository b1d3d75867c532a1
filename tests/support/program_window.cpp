/*
 * Drives a program's X window in screen pixels and reads its pictures back. ScreenPlacement is the
 * shared mapping between the two coordinate systems, used both to aim the pointer and to interpret
 * captures. The constructor starts the process, waits for its window, and only then focuses it and
 * places the pointer; a caller checks opened() before going on. pointer_ records the last place
 * aimed at, and waitForScreen leaves the cursor's surroundings there out of its comparison. The
 * waits poll until they succeed or Patience runs out.
 */
#include "tests/support/program_window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/raster/palette.h"

namespace e2e {
namespace {

constexpr auto CaptureInterval = std::chrono::milliseconds(15);
constexpr int ReportedDifferences = 6;

// Room for every cursor shape around its hot spot.
bool nearPointer(int x, int y, Point pointer) {
  // In screen pixels, not window pixels: a pointer at (100,100) covers 92 to 117 on both axes.
  return x >= pointer.x - 8 && x <= pointer.x + 17 && y >= pointer.y - 8 && y <= pointer.y + 17;
}

std::string hex(std::uint32_t rgb) {
  // Six digits and the terminator fit; snprintf would cut a longer value short rather than
  // overrun.
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb);
  return text;
}

}  // namespace

std::uint32_t egaRgb(std::uint8_t value) {
  auto level = [value](int primary, int secondary) {
    // Both bits together give 0xFF. Value 20 has bits 2 and 4 set: red gets 0xAA, green 0x55 and
    // blue 0, so the result is 0xAA5500.
    return static_cast<std::uint32_t>(((value >> primary) & 1) * 0xAA + ((value >> secondary) & 1) * 0x55);
  };
  return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

ScreenPlacement ScreenPlacement::inWindow(int width, int height) {
  ScreenPlacement placement;
  // A 1366x768 window gives min(2, 1) = 1, with left 363 and top 144. The lower bound of 1 keeps
  // later divisions by scale valid in a window smaller than the screen, where left or top turns
  // negative.
  placement.scale = std::max(1, std::min(width / platform::ScreenWidth, height / platform::ScreenHeight));
  placement.left = (width - platform::ScreenWidth * placement.scale) / 2;
  placement.top = (height - platform::ScreenHeight * placement.scale) / 2;
  return placement;
}

ProgramWindow::ProgramWindow(XSession& x, const std::string& program, const ChildProcess::Options& options)
    : x_(x), process_(program, options) {
  const auto found = x_.waitForWindowOf(process_.pid(), Clock::now() + Patience);
  if (!found) {
    // window_ stays 0 here, which is what opened() tests.
    why_ = "no window of " + program + " appeared; its errors: " + process_.errors();
    return;
  }
  window_ = *found;
  x_.focus(window_);
  // Brings the real pointer to where pointer_ already says it is.
  pointTo(pointer_);
}

// The pointer goes back and forth between two places; the editor follows
// once its cursor leaves one and comes to the other, whatever its shape,
// and nothing else in the window changes meanwhile.
bool ProgramWindow::cursorFollows() {
  const Point start = pointer_;
  // Far enough apart that their cursor areas, columns 92 to 117 and 132 to 157, do not overlap.
  const Point probes[] = {Point(100, 100), Point(140, 100)};
  std::optional<WindowImage> before;
  const auto deadline = Clock::now() + Patience;
  for (int step = 0; Clock::now() < deadline; ++step) {
    pointTo(probes[step % 2]);
    std::this_thread::sleep_for(CaptureInterval);
    auto image = x_.capture(window_);
    if (!image) continue;
    if (before && onlyCursorsMoved(*before, *image, probes[0], probes[1])) {
      pointTo(start);
      return true;
    }
    // A first, unchanged or otherwise differing picture becomes the base for the next comparison,
    // so drawing still under way only delays success.
    before = std::move(image);
  }
  // On this path the pointer is left at a probe, not at start.
  return false;
}

bool ProgramWindow::onlyCursorsMoved(const WindowImage& before, const WindowImage& after, Point one,
                                     Point other) {
  if (before.width != after.width || before.height != after.height) return false;
  const ScreenPlacement screen = ScreenPlacement::inWindow(after.width, after.height);
  bool moved = false;
  for (int wy = 0; wy < after.height; ++wy) {
    for (int wx = 0; wx < after.width; ++wx) {
      if (before.at(wx, wy) == after.at(wx, wy)) continue;
      const int x = (wx - screen.left) / screen.scale;
      const int y = (wy - screen.top) / screen.scale;
      if (!nearPointer(x, y, one) && !nearPointer(x, y, other)) return false;
      moved = true;
    }
  }
  // Identical pictures give false: the cursor has not followed yet.
  return moved;
}

ScreenPlacement ProgramWindow::placement() {
  const WindowGeometry size = x_.geometry(window_);
  return ScreenPlacement::inWindow(size.width, size.height);
}

// Aims at the middle of the screen pixel's square in the window.
void ProgramWindow::pointTo(Point p) {
  // Asked afresh on each move, since the window may have been moved or resized. With scale 2 and
  // left 43, screen column 100 is aimed at window column 43 + 200 + 1 = 244.
  const WindowGeometry where = x_.geometry(window_);
  const ScreenPlacement screen = ScreenPlacement::inWindow(where.width, where.height);
  x_.movePointer(where.rootX + screen.left + p.x * screen.scale + screen.scale / 2,
                 where.rootY + screen.top + p.y * screen.scale + screen.scale / 2);
  pointer_ = p;
}

bool ProgramWindow::moveOnto(const std::string& output) {
  const auto moved = x_.moveWindowOnto(output);
  if (!moved) return false;
  // Later calls must use the handle returned by the move; on failure the old one is kept.
  window_ = *moved;
  return true;
}

void ProgramWindow::press(unsigned button) { x_.button(button, true); }

void ProgramWindow::release(unsigned button) { x_.button(button, false); }

void ProgramWindow::click(unsigned button) {
  press(button);
  release(button);
}

void ProgramWindow::dragTo(Point from, Point to) {
  pointTo(from);
  press();
  pointTo(Point((from.x + to.x) / 2, (from.y + to.y) / 2));
  pointTo(to);
}

bool ProgramWindow::type(unsigned long keysym, const std::vector<unsigned long>& modifiers) {
  bool typed = true;
  // The key call stands before && so that it is still made after an earlier one has failed.
  for (const unsigned long modifier : modifiers) typed = x_.key(modifier, true) && typed;
  typed = x_.key(keysym, true) && typed;
  // Releases are sent even when a press failed, or a modifier could stay held for later input.
  x_.key(keysym, false);
  for (const unsigned long modifier : modifiers) x_.key(modifier, false);
  x_.sync();
  return typed;
}

std::string ProgramWindow::waitForScreen(const platform::Framebuffer& expected) {
  const auto deadline = Clock::now() + Patience;
  // Returned only if no capture succeeds before the deadline.
  std::string last = "the window could not be read";
  do {
    if (const auto image = x_.capture(window_)) {
      last = screenDifferences(*image, expected, pointer_);
      if (last.empty()) return last;
    }
    std::this_thread::sleep_for(CaptureInterval);
  } while (Clock::now() < deadline);
  return last;
}

std::string ProgramWindow::waitForTitle(const std::string& part) {
  const auto deadline = Clock::now() + Patience;
  std::string title = x_.title(window_);
  while (title.find(part) == std::string::npos && Clock::now() < deadline) {
    std::this_thread::sleep_for(CaptureInterval);
    title = x_.title(window_);
  }
  return title;
}

// Each screen pixel is read at the top left of its square in the window.
std::optional<platform::Framebuffer> ProgramWindow::screenShown() {
  const auto image = x_.capture(window_);
  if (!image) return std::nullopt;
  std::map<std::uint32_t, std::uint8_t> values;
  // Each channel's two bits give four distinct levels, so no two values share a colour and the
  // reverse lookup is unambiguous.
  for (int value = 0; value < platform::ColourCount; ++value)
    values.emplace(egaRgb(static_cast<std::uint8_t>(value)), value);
  const ScreenPlacement screen = ScreenPlacement::inWindow(image->width, image->height);
  platform::Framebuffer shown;
  for (int y = 0; y < platform::ScreenHeight; ++y) {
    for (int x = 0; x < platform::ScreenWidth; ++x) {
      const auto found =
          values.find(image->at(screen.left + x * screen.scale, screen.top + y * screen.scale));
      if (found == values.end()) return std::nullopt;
      shown.at(x, y) = found->second;
    }
  }
  return shown;
}

std::string screenDifferences(const WindowImage& image, const platform::Framebuffer& expected,
                              Point pointer) {
  const ScreenPlacement screen = ScreenPlacement::inWindow(image.width, image.height);
  std::ostringstream report;
  int count = 0;
  for (int wy = 0; wy < image.height; ++wy) {
    for (int wx = 0; wx < image.width; ++wx) {
      const int x = wx - screen.left;
      const int y = wy - screen.top;
      // Tested before dividing by scale: division truncates towards zero, so at scale 2 an offset
      // of -1 would pass for column 0.
      const bool inside = x >= 0 && y >= 0 && x < platform::ScreenWidth * screen.scale &&
                          y < platform::ScreenHeight * screen.scale;
      if (inside && nearPointer(x / screen.scale, y / screen.scale, pointer)) continue;
      const std::uint32_t wanted = inside ? egaRgb(expected.at(x / screen.scale, y / screen.scale)) : 0;
      if (image.at(wx, wy) == wanted) continue;
      // Every difference is counted, but only the first few are described.
      if (count++ < ReportedDifferences) {
        report << " window " << wx << "," << wy;
        if (inside) report << " (screen " << x / screen.scale << "," << y / screen.scale << ")";
        report << " shows " << hex(image.at(wx, wy)) << " not " << hex(wanted) << ";";
      }
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " window pixels differ:" + report.str();
}

}  // namespace e2e
