#pragma once

#include <cstdint>
#include <memory>

#include "devices/display.h"
#include "editor/tool.h"
#include "editor/tool_manager.h"
#include "model/drawing.h"

// A row of the table of tools (editor/tools.txt): the key that starts the
// tool while no tool is current, and how to make it.
struct ToolKind {
  std::int16_t key;
  std::unique_ptr<Tool> (*make)(Drawing* drawing, Display* display, ToolManager* manager);
};

template <class KindOfTool>
std::unique_ptr<Tool> makeTool(Drawing* drawing, Display* display, ToolManager* manager) {
  return std::make_unique<KindOfTool>(drawing, display, manager);
}
