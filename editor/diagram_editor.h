#pragma once

#include <cstdint>
#include <memory>

#include "editor/tool.h"
#include "editor/tool_manager.h"
#include "loop/application.h"
#include "model/drawing.h"

// The application: owns the drawing and at most one current tool, turns keys
// into commands and hands the left button and motion to the tool.
class DiagramEditor final : public Application, public ToolManager {
 public:
  // The display is not owned; it must outlive the editor.
  explicit DiagramEditor(Display* display);
  // Destroys the drawing; the elements in it stay.
  ~DiagramEditor() override;

  std::int16_t isDone() override;
  void keyPressed(std::int16_t key) override;
  void leftButtonDown() override;
  void leftButtonUp() override;
  void rightButtonDown() override;
  void rightButtonUp() override;
  void mouseMoved(Point p) override;
  // Destroys the current tool, which is still on the call stack.
  void toolDone() override;

  // Read-only views for checks.
  const Tool* currentTool() const { return tool.get(); }
  const Drawing& document() const { return *drawing; }

 private:
  // A key while no tool is current: Esc ends, a tool key starts its tool.
  void command(std::int16_t key);

  std::unique_ptr<Tool> tool;
  std::unique_ptr<Drawing> drawing;
  std::int16_t done;
};
