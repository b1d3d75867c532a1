#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Xlib's own name for its display, so that this header needs no Xlib.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace e2e {

using XWindow = unsigned long;
using Clock = std::chrono::steady_clock;

// A window's place on the root window and its size, in X pixels.
struct WindowGeometry {
  int rootX = 0;
  int rootY = 0;
  int width = 0;
  int height = 0;
};

// A window's contents, one 0xRRGGBB value a pixel.
struct WindowImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A client of the X server named by DISPLAY that acts as the user does:
// real input through XTest, the focus moved as a window manager would, and
// windows read back pixel by pixel. Xlib stays inside the .cpp, since its
// names clash with the program's own.
//
// Without DISPLAY, it is the X server of WESTON_X_DISPLAY, where Weston
// (scripts/with-weston) shows its output in a window and takes its seat's
// input: the program, a Wayland client, fills that output window, which
// stands for the program's window here.
class XSession final {
 public:
  // Null, with the reason, when neither display is named or the server
  // lacks XTest or a true-colour screen.
  static std::unique_ptr<XSession> open(std::string& reason);
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  ~XSession();

  // True for Weston's X server, where the output window stands for the
  // program's.
  bool underCompositor() const { return compositor_; }
  // The viewable top-level window of the process pid, once it has one;
  // under Weston, the output window once a program's window fills it.
  std::optional<XWindow> waitForWindowOf(pid_t pid, Clock::time_point deadline);
  WindowGeometry geometry(XWindow window);
  std::optional<WindowImage> capture(XWindow window);
  // WM_CLASS: the instance name and the class name, joined by a comma.
  std::string windowClass(XWindow window);
  // _NET_WM_NAME, the title a desktop shows; empty when it has none.
  std::string title(XWindow window);
  // The first picture of _NET_WM_ICON, its pixels 0xAARRGGBB.
  std::optional<WindowImage> icon(XWindow window);

  void movePointer(int rootX, int rootY);
  // Moves the pointer to a place of the screen outside the window; false
  // when the window covers it all.
  bool movePointerOff(XWindow window);
  // Buttons 1 left, 2 middle, 3 right.
  void button(unsigned button, bool down);
  // A key by its X keysym; false when the keyboard has no key for it.
  bool key(unsigned long keysym, bool down);
  // True when the server repeats a key held down.
  bool autoRepeats();
  // Holds the key down longer than the server's delay before a held key
  // repeats, and than a few repeats after it, then lets it go.
  void holdKey(unsigned long keysym);
  // Sends everything queued and waits until the server has handled it.
  void sync();

  // As the user does by dragging the window's border; no window manager here.
  void resize(XWindow window, int width, int height);
  void focus(XWindow window);
  // A small window of this session's own, viewable, to take the focus.
  XWindow createDecoy();
  // What a window manager sends when the user closes the window; nothing
  // under Weston.
  void requestClose(XWindow window);

 private:
  XSession(_XDisplay* display, bool compositor) : display_(display), compositor_(compositor) {}
  std::optional<XWindow> findWindowOf(XWindow parent, unsigned long pid);
  // Once no earlier window shows, the focus on the output window.
  bool readyOutput();
  std::optional<XWindow> outputWindow();
  // The compositor shows its background, not a program's window.
  bool outputBare(XWindow output);

  _XDisplay* display_;
  bool compositor_;
  std::vector<XWindow> decoys_;
};

}  // namespace e2e
