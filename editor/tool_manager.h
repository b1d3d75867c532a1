#pragma once

// What a tool tells when it is finished.
class ToolManager {
 public:
  // The calling tool is finished and is destroyed inside this call: it must be
  // the caller's last act, touching nothing of the tool after it returns.
  virtual void toolDone() = 0;

 protected:
  // Nothing is destroyed through a ToolManager.
  ~ToolManager() = default;
};
