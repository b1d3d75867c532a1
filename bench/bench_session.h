#pragma once

#include <cstdint>
#include <memory>

#include "app/program.h"
#include "devices/point.h"
#include "editor/diagram_editor.h"

// The program's objects with a drawing built through the editor as a user would: elements in a grid of
// cells, then selected one click each, so that benchmarks start mid-drag.
// REQUIRES: a platform host was chosen.
class BenchSession final {
 public:
  static constexpr int MaxGridElements = 1000;

  // Draws count elements, lines, rectangles and ellipses in turn, one a
  // cell; past MaxGridElements the cells are used again.
  void drawGrid(int count);
  // Selects the first count elements of the grid with the selection tool.
  void selectGrid(int count);
  // Presses on the first element, away from its handles: the selection
  // moves with every motion from here on.
  void grabSelection();
  // All three: count elements drawn, selected and held, as every motion
  // benchmark starts.
  void holdSelectedGrid(int count);

  // Where a press selects the element of cell index (REQUIRES: index below
  // MaxGridElements), and a point in no element's bounding box.
  static Point cellCentre(int index);
  static Point gap();
  // The corners that the element of cell index is dragged between.
  static Point elementFrom(int index);
  static Point elementTo(int index);

  DiagramEditor& editor() { return program_.editor(); }
  Poller& poller() { return program_.poller(); }
  Mouse& mouse() { return program_.mouse(); }
  Display& display() { return program_.display(); }

 private:
  void click(Point p);
  void drag(Point from, Point to);

  Program program_;
};
