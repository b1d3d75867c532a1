#pragma once

#include <memory>
#include <utility>

#include "editor/tool.h"
#include "editor/tool_manager.h"

// Owns one tool and destroys it in toolDone, as the editor does, so that a
// tool touching itself afterwards shows up in the sanitizer build.
class ToolOwner final : public ToolManager {
 public:
  void toolDone() override {
    ++doneCalls;
    tool.reset();
  }

  template <class Kind>
  Kind& make(Drawing& drawing, Display& display) {
    auto made = std::make_unique<Kind>(&drawing, &display, this);
    Kind& kind = *made;
    tool = std::move(made);
    return kind;
  }

  std::unique_ptr<Tool> tool;
  int doneCalls = 0;
};
