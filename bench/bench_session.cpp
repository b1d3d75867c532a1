/*
 * Builds benchmark drawings by sending the editor the key presses, motions and button changes a
 * user would cause. The static functions turn a cell index into screen points, and drawing,
 * selecting and grabbing all use them, so a click lands on the element drawn in that cell.
 */
#include "bench/bench_session.h"

#include <array>

#include "devices/key_codes.h"

namespace {

// The 1000 cells of MaxGridElements take 25 rows, 640 by 475 pixels in all.
constexpr int Columns = 40;
constexpr int CellWidth = 16;
constexpr int CellHeight = 19;
// The element's corners within its cell; the centre lies farther than a
// handle's reach from each corner.
constexpr int Near = 2;
constexpr int FarX = 12;
constexpr int FarY = 14;

// Cells run row by row: index 41 is column 1 of row 1, at (16, 19).
Point cellOrigin(int index) {
  return Point(static_cast<std::int16_t>(index % Columns * CellWidth),
               static_cast<std::int16_t>(index / Columns * CellHeight));
}

Point offset(Point p, int dx, int dy) {
  return p + Point(static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
}

}  // namespace

// For cell 0 this is (7, 8).
Point BenchSession::cellCentre(int index) {
  return offset(cellOrigin(index), (Near + FarX) / 2, (Near + FarY) / 2);
}

// (15, 18): past element 0, which ends at (12, 14), and short of its neighbours, which start at x
// 18 and y 21.
Point BenchSession::gap() { return offset(cellOrigin(0), CellWidth - 1, CellHeight - 1); }

Point BenchSession::elementFrom(int index) { return offset(cellOrigin(index), Near, Near); }

Point BenchSession::elementTo(int index) { return offset(cellOrigin(index), FarX, FarY); }

void BenchSession::drawGrid(int count) {
  constexpr std::array<std::int16_t, 3> tools = {KeyAltL, KeyAltR, KeyAltE};
  for (int i = 0; i < count; ++i) {
    // The tool follows i, not the cell: element 1000 returns to cell 0 as a rectangle, where
    // element 0 was a line.
    editor().keyPressed(tools[static_cast<std::size_t>(i) % tools.size()]);
    drag(elementFrom(i % MaxGridElements), elementTo(i % MaxGridElements));
  }
}

// Unlike drawGrid it does not wrap, so count must not exceed MaxGridElements.
void BenchSession::selectGrid(int count) {
  editor().keyPressed(KeyAltS);
  for (int i = 0; i < count; ++i) click(cellCentre(i));
}

// Leaves the button down on purpose, so later motions drag; element 0 must already be selected.
void BenchSession::grabSelection() {
  editor().mouseMoved(cellCentre(0));
  editor().leftButtonDown();
}

void BenchSession::holdSelectedGrid(int count) {
  drawGrid(count);
  selectGrid(count);
  grabSelection();
}

// The button calls take no position, so the motion has to come first.
void BenchSession::click(Point p) {
  editor().mouseMoved(p);
  editor().leftButtonDown();
  editor().leftButtonUp();
}

void BenchSession::drag(Point from, Point to) {
  editor().mouseMoved(from);
  editor().leftButtonDown();
  editor().mouseMoved(to);
  editor().leftButtonUp();
}
