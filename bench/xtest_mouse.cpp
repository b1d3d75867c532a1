/*
 * Sends fake input through XTest on an Xlib connection that the object owns from open to its
 * destructor. The sending methods flush but don't wait, so a caller that needs the events handled
 * must call sync afterwards.
 */
#include "bench/xtest_mouse.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <utility>

std::unique_ptr<XTestMouse> XTestMouse::open() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    return nullptr;
  }
  // The constructor is private, so make_unique can't reach it.
  return std::unique_ptr<XTestMouse>(new XTestMouse(display));
}

XTestMouse::~XTestMouse() { XCloseDisplay(display_); }

void XTestMouse::moveTo(int rootX, int rootY) {
  // Screen -1 means the one the pointer is on. The last argument is a delay, and CurrentTime is 0,
  // so there is none.
  XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
  XFlush(display_);
}

void XTestMouse::leftButton(bool down) {
  XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
  XFlush(display_);
}

void XTestMouse::typeWithAlt(unsigned long keysym) {
  const KeyCode alt = XKeysymToKeycode(display_, XK_Alt_L);
  const KeyCode key = XKeysymToKeycode(display_, keysym);
  for (const auto& [code, down] : {std::pair{alt, True}, {key, True}, {key, False}, {alt, False}}) {
    XTestFakeKeyEvent(display_, code, down, CurrentTime);
  }
  XFlush(display_);
}

int XTestMouse::rootWidth() const { return DisplayWidth(display_, DefaultScreen(display_)); }
int XTestMouse::rootHeight() const { return DisplayHeight(display_, DefaultScreen(display_)); }

// False keeps events already received in the queue.
void XTestMouse::sync() { XSync(display_, False); }
