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
  void leftButton(bool down);
  // A key by its X keysym, pressed and released, with Alt held around it.
  void typeWithAlt(unsigned long keysym);
  int rootWidth() const;
  int rootHeight() const;
  // Waits until the server has handled every motion sent.
  void sync();

 private:
  explicit XTestMouse(_XDisplay* display) : display_(display) {}

  _XDisplay* display_;
};
