#pragma once

#include <memory>

struct _XDisplay;

// A mouse on the X server of DISPLAY, moved through XTest on a connection of
// its own, as the server gets a real mouse's motions. Xlib stays inside the
// .cpp, since its names clash with the program's own.
class XTestMouse final {
 public:
  // Null when there is no display or it lacks XTest.
  static std::unique_ptr<XTestMouse> open();
  XTestMouse(const XTestMouse&) = delete;
  XTestMouse& operator=(const XTestMouse&) = delete;
  ~XTestMouse();

  // Sent at once, without waiting for the server.
  void moveTo(int rootX, int rootY);
  // Waits until the server has handled every motion sent.
  void sync();

 private:
  explicit XTestMouse(_XDisplay* display) : display_(display) {}

  _XDisplay* display_;
};
