#include "platform/raster/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/raster/floor_divide.h"
#include "platform/raster/font8x8.h"

namespace platform {
namespace {

using Wide = long long;

template <Plot plot>
void put(std::uint8_t& pixel, std::uint8_t colour) {
  if constexpr (plot == Plot::Copy) {
    pixel = colour;
  } else {
    pixel ^= colour;
  }
}

// Most runs of an outline are one or two pixels, too short to pay for a
// call; the compiler turns any byte loop into one, so those are stored here.
// REQUIRES: count >= 1.
void storeRun(std::uint8_t* start, std::size_t count, std::uint8_t colour) {
  if (count > 2) {
    std::memset(start, colour, count);
    return;
  }
  start[0] = colour;
  start[count - 1] = colour;
}

// Eight pixels a word; memcpy keeps the unaligned access well defined.
void xorRun(std::uint8_t* start, std::size_t count, std::uint8_t colour) {
  const std::uint64_t pattern = colour * 0x0101010101010101ULL;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, start + i, 8);
    word ^= pattern;
    std::memcpy(start + i, &word, 8);
  }
  for (; i < count; ++i) start[i] ^= colour;
}

// REQUIRES: left <= right.
template <Plot plot>
void horizontalRun(Framebuffer& fb, int y, int left, int right, std::uint8_t colour) {
  if (y < 0 || y >= ScreenHeight) return;
  left = std::max(left, 0);
  right = std::min(right, ScreenWidth - 1);
  if (left > right) return;
  std::uint8_t* const start = &fb.at(left, y);
  const auto count = static_cast<std::size_t>(right - left + 1);
  if constexpr (plot == Plot::Copy) {
    storeRun(start, count, colour);
  } else {
    xorRun(start, count, colour);
  }
}

// REQUIRES: top <= bottom.
template <Plot plot>
void verticalRun(Framebuffer& fb, int x, int top, int bottom, std::uint8_t colour) {
  if (x < 0 || x >= ScreenWidth) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, ScreenHeight - 1);
  for (int y = top; y <= bottom; ++y) put<plot>(fb.at(x, y), colour);
}

Wide ceilDivide(Wide numerator, Wide denominator) { return -floorDivide(-numerator, denominator); }

// A line along its major axis: step i (0..run) moves one pixel along it and
// the minor axis has moved floor((2*i*rise + run) / (2*run)) pixels, i.e.
// rounded with halves away from the start. Starting from the end with the
// smaller major coordinate makes the pixels independent of the direction.
struct LineWalk {
  bool steep;
  int major, minor;  // start
  Wide run, rise;    // run > 0, 0 <= rise <= run
  int minorSign;

  int majorSize() const { return steep ? ScreenHeight : ScreenWidth; }
  int minorSize() const { return steep ? ScreenWidth : ScreenHeight; }
  Wide minorOffset(Wide step) const { return floorDivide(2 * step * rise + run, 2 * run); }
};

LineWalk lineWalk(int x1, int y1, int x2, int y2) {
  const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
  if (steep) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  return LineWalk{steep, x1, y1, x2 - x1, std::abs(y2 - y1), y2 >= y1 ? 1 : -1};
}

// The steps whose pixels lie on the screen; the minor offset only grows, so
// they form one range. Empty when first > last.
std::pair<Wide, Wide> visibleSteps(const LineWalk& walk) {
  Wide first = std::max<Wide>(0, -walk.major);
  Wide last = std::min<Wide>(walk.run, walk.majorSize() - 1 - walk.major);
  const Wide nearEdge = walk.minorSign > 0 ? -walk.minor : walk.minor - (walk.minorSize() - 1);
  const Wide farEdge = walk.minorSign > 0 ? walk.minorSize() - 1 - walk.minor : walk.minor;
  if (walk.rise == 0) {
    const bool minorOnScreen = nearEdge <= 0 && farEdge >= 0;
    return minorOnScreen ? std::pair{first, last} : std::pair{Wide{1}, Wide{0}};
  }
  // offset >= nearEdge from this step on; offset <= farEdge up to that one.
  first = std::max(first, ceilDivide(2 * walk.run * nearEdge - walk.run, 2 * walk.rise));
  last = std::min(last, ceilDivide(2 * walk.run * (farEdge + 1) - walk.run, 2 * walk.rise) - 1);
  return {first, last};
}

// A line with both ends on the screen has every step on it; short lines are
// most of what the program draws, and the clipping divisions would cost more
// than their pixels.
std::pair<Wide, Wide> stepsOnScreen(const LineWalk& walk, bool endsOnScreen) {
  return endsOnScreen ? std::pair{Wide{0}, walk.run} : visibleSteps(walk);
}

template <Plot plot>
void walkLine(Framebuffer& fb, const LineWalk& walk, bool endsOnScreen, std::uint8_t colour) {
  const auto [first, last] = stepsOnScreen(walk, endsOnScreen);
  if (first > last) return;
  const Wide offset = first == 0 ? 0 : walk.minorOffset(first);
  Wide error = 2 * first * walk.rise + walk.run - offset * 2 * walk.run;
  const auto major = static_cast<int>(walk.major + first);
  const auto minor = static_cast<int>(walk.minor + walk.minorSign * offset);
  Wide index = walk.steep ? Wide{major} * ScreenWidth + minor : Wide{minor} * ScreenWidth + major;
  const Wide majorStep = walk.steep ? ScreenWidth : 1;
  const Wide minorStep = walk.minorSign * (walk.steep ? 1 : ScreenWidth);
  std::uint8_t* const pixels = fb.pixels.data();
  for (Wide step = first; step <= last; ++step) {
    put<plot>(pixels[index], colour);
    index += majorStep;
    error += 2 * walk.rise;
    if (error >= 2 * walk.run) {
      error -= 2 * walk.run;
      index += minorStep;
    }
  }
}

template <Plot plot>
void line(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if (y1 == y2) {
    horizontalRun<plot>(fb, y1, std::min(x1, x2), std::max(x1, x2), colour);
    return;
  }
  const bool endsOnScreen = Framebuffer::onScreen(x1, y1) && Framebuffer::onScreen(x2, y2);
  walkLine<plot>(fb, lineWalk(x1, y1, x2, y2), endsOnScreen, colour);
}

// The sides share no pixel: the columns leave out the top and bottom rows.
template <Plot plot>
void rectangle(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  fb.damage.addFrame(left, top, right, bottom);
  horizontalRun<plot>(fb, top, left, right, colour);
  if (bottom != top) horizontalRun<plot>(fb, bottom, left, right, colour);
  if (bottom - top < 2) return;
  verticalRun<plot>(fb, left, top + 1, bottom - 1, colour);
  if (right != left) verticalRun<plot>(fb, right, top + 1, bottom - 1, colour);
}

// Walks one quarter of the outline by the midpoint method, with decisions
// scaled by 4 to stay integral, and hands over each row dy (ry down to 0)
// with the outline's x offsets first..last on it. The products that change
// with x and y are kept up to date by additions.
template <class Row>
void quarterEllipse(Wide rx, Wide ry, Row&& row) {
  const Wide rx2 = rx * rx, ry2 = ry * ry;
  Wide x = 0, y = ry, first = 0;
  Wide decision = 4 * ry2 - 4 * rx2 * ry + rx2;
  Wide xSlope = 0, ySlope = rx2 * ry;  // ry2 * x and rx2 * y
  Wide yStep = 8 * rx2 * (y - 1), xStep = 12 * ry2;
  while (xSlope < ySlope) {
    if (decision >= 0) {
      row(y, first, x);
      decision -= yStep;
      yStep -= 8 * rx2;
      ySlope -= rx2;
      --y;
      first = x + 1;
    }
    decision += xStep;
    xStep += 8 * ry2;
    xSlope += ry2;
    ++x;
  }
  // Grouped so that no partial sum leaves the 64-bit range at 16-bit radii.
  decision = (ry2 * (2 * x + 1) * (2 * x + 1) - 4 * rx2 * ry2) + 4 * rx2 * (y - 1) * (y - 1);
  Wide widen = 8 * ry2 * (x + 1), lower = 4 * rx2 * (3 - 2 * y);
  while (y > 0) {
    row(y, first, x);
    if (decision <= 0) {
      decision += widen;
      widen += 8 * ry2;
      ++x;
    }
    decision += lower;
    lower += 8 * rx2;
    --y;
    first = x;
  }
  // A flat ellipse can reach the middle row short of rx; the row runs on to
  // the side of the box.
  row(0, first, rx);
}

// The row's pixels mirrored into all four quarters, each pixel once. When the
// whole box lies on the screen no run needs clipping, and most runs of an
// outline are a single pixel, so that case goes straight to the rows.
void mirroredRowOnScreen(Framebuffer& fb, int cx, int cy, Wide dy, Wide first, Wide last,
                         std::uint8_t colour) {
  const auto near = static_cast<int>(first), far = static_cast<int>(last), down = static_cast<int>(dy);
  const auto width = static_cast<std::size_t>(far - near + 1);
  for (const int y : {cy - down, cy + down}) {
    std::uint8_t* const row = &fb.at(0, y);
    if (first == 0) {
      storeRun(row + cx - far, 2 * width - 1, colour);
    } else {
      storeRun(row + cx - far, width, colour);
      storeRun(row + cx + near, width, colour);
    }
    if (dy == 0) break;
  }
}

void mirroredRow(Framebuffer& fb, int cx, int cy, Wide dy, Wide first, Wide last, std::uint8_t colour) {
  const auto near = static_cast<int>(first), far = static_cast<int>(last), down = static_cast<int>(dy);
  for (const int y : {cy - down, cy + down}) {
    if (first == 0) {
      horizontalRun<Plot::Copy>(fb, y, cx - far, cx + far, colour);
    } else {
      horizontalRun<Plot::Copy>(fb, y, cx - far, cx - near, colour);
      horizontalRun<Plot::Copy>(fb, y, cx + near, cx + far, colour);
    }
    if (dy == 0) break;
  }
}

void interiorRow(Framebuffer& fb, int cx, int cy, Wide dy, Wide first, std::uint8_t colour) {
  if (first == 0) return;
  const auto inner = static_cast<int>(first - 1), down = static_cast<int>(dy);
  horizontalRun<Plot::Copy>(fb, cy - down, cx - inner, cx + inner, colour);
  if (dy != 0) horizontalRun<Plot::Copy>(fb, cy + down, cx - inner, cx + inner, colour);
}

void textGlyph(Framebuffer& fb, int x, int y, const Glyph& glyph, std::uint8_t colour) {
  const int firstColumn = std::max(0, -x), lastColumn = std::min(GlyphSize, ScreenWidth - x) - 1;
  const int firstRow = std::max(0, -y), lastRow = std::min(GlyphSize, ScreenHeight - y) - 1;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      if (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) fb.at(x + column, y + row) = colour;
    }
  }
}

}  // namespace

void rasterLine(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot) {
  fb.damage.addLine(x1, y1, x2, y2);
  if (plot == Plot::Xor) {
    line<Plot::Xor>(fb, x1, y1, x2, y2, colour);
  } else {
    line<Plot::Copy>(fb, x1, y1, x2, y2, colour);
  }
}

void rasterRectangle(Framebuffer& fb, int x1, int y1, int x2, int y2, std::uint8_t colour, Plot plot) {
  if (plot == Plot::Xor) {
    rectangle<Plot::Xor>(fb, x1, y1, x2, y2, colour);
  } else {
    rectangle<Plot::Copy>(fb, x1, y1, x2, y2, colour);
  }
}

// Any range of angles draws the whole outline: the program only ever asks
// for the full ellipse, so there is no arc code to get wrong.
void rasterEllipse(Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t colour) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  fb.damage.add(cx - rx, cy - ry, cx + rx, cy + ry);
  if (cx - rx >= 0 && cx + rx < ScreenWidth && cy - ry >= 0 && cy + ry < ScreenHeight) {
    quarterEllipse(rx, ry, [&](Wide dy, Wide first, Wide last) {
      mirroredRowOnScreen(fb, cx, cy, dy, first, last, colour);
    });
    return;
  }
  quarterEllipse(rx, ry,
                 [&](Wide dy, Wide first, Wide last) { mirroredRow(fb, cx, cy, dy, first, last, colour); });
}

void rasterFilledEllipse(Framebuffer& fb, int cx, int cy, int rx, int ry, std::uint8_t outline,
                         std::uint8_t fill) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  fb.damage.add(cx - rx, cy - ry, cx + rx, cy + ry);
  quarterEllipse(rx, ry, [&](Wide dy, Wide first, Wide last) {
    interiorRow(fb, cx, cy, dy, first, fill);
    mirroredRow(fb, cx, cy, dy, first, last, outline);
  });
}

void rasterText(Framebuffer& fb, int x, int y, const char* text, std::uint8_t colour) {
  if (text == nullptr || y <= -GlyphSize || y >= ScreenHeight) return;
  for (; *text != '\0' && x < ScreenWidth; ++text, x += GlyphSize) {
    if (x <= -GlyphSize) continue;
    fb.damage.add(x, y, x + GlyphSize - 1, y + GlyphSize - 1);
    textGlyph(fb, x, y, glyphFor(static_cast<unsigned char>(*text)), colour);
  }
}

}  // namespace platform
