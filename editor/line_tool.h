/*
 * Declares the creation tool for lines; states and dragging come from CreationTool.
 */
#pragma once

#include "editor/creation_tool.h"

class LineTool final : public CreationTool {
 public:
  using CreationTool::CreationTool;

 protected:
  void drawOutline(Point a, Point b) override;
  Element* createElement(Point a, Point b) override;
};
