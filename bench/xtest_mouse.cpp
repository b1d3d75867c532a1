#include "bench/xtest_mouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

std::unique_ptr<XTestMouse> XTestMouse::open() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  return std::unique_ptr<XTestMouse>(new XTestMouse(display));
}

XTestMouse::~XTestMouse() { XCloseDisplay(display_); }

void XTestMouse::moveTo(int rootX, int rootY) {
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XFlush(display_);
}

void XTestMouse::sync() { XSync(display_, False); }
