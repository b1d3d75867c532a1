#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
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
// input: the program, a Wayland client, fills that output window under the
// kiosk shell, or shows in its frame somewhere on it under the desktop
// shell (WESTON_SHELL=desktop). The output window, or the part of it that
// the program's window takes, stands for the program's window here. Of
// several outputs (WESTON_OUTPUTS=2), the first unless the test chooses
// another; their windows are laid side by side, as the compositor lays
// its outputs, so that each shows whole.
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
  // Under Weston, once no earlier window shows, the focus on the output
  // window; false when one still shows after a while.
  bool readyOutput();
  // Under Weston, the output of that name (X1, X2) stands for the program's
  // window from now on, readied: the desktop shell places a new window on
  // the output the pointer is on. False when it has no such output.
  bool useOutput(const std::string& name);
  // Under Weston's desktop shell, moves the program's window whole onto the
  // output of that name beside the one it is on, as a user drags it with
  // Super and the left button; that output then stands for the program's
  // window. Nullopt when it never showed whole there.
  std::optional<XWindow> moveWindowOnto(const std::string& name);
  // The viewable top-level window of the process pid, once it has one;
  // under Weston, the output window once a program's window shows on it,
  // its frame's title bar in view and active.
  std::optional<XWindow> waitForWindowOf(pid_t pid, Clock::time_point deadline);
  // A viewable window titled title (_NET_WM_NAME), once there is one: a
  // message window, which names no process. Looks once at least. X only.
  std::optional<XWindow> waitForWindowTitled(const std::string& title, Clock::time_point deadline);
  WindowGeometry geometry(XWindow window);
  // The root window's: the whole screen.
  WindowGeometry screen();
  // _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN, as a window manager sets it
  // once it lets the window fill the screen.
  bool fullScreen(XWindow window);
  // A window manager that follows the desktop's conventions runs: the window
  // that the root's _NET_SUPPORTING_WM_CHECK names is there and names
  // itself. There is none on the tests' X server unless a test starts one.
  bool windowManaged();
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
  // Moves the window's top left corner there, off the screen too, as the
  // user drags a window out of the way; no window manager here.
  void move(XWindow window, int rootX, int rootY);
  // A small window of this session's own, viewable, to take the focus.
  XWindow createDecoy();
  // What a window manager sends when the user closes the window; a click
  // on the close button of the window's frame under Weston's desktop shell,
  // nothing under its kiosk shell.
  void requestClose(XWindow window);

 private:
  // Where a Wayland client's window shows on the output window.
  struct Placement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  XSession(_XDisplay* display, bool compositor, bool framed)
      : display_(display), compositor_(compositor), framed_(framed) {}
  WindowGeometry geometryOf(XWindow window);
  std::optional<WindowImage> captureOf(XWindow window, int left, int top, int width, int height);
  std::optional<XWindow> findWindow(XWindow parent, const std::function<bool(XWindow)>& wanted);
  std::optional<XWindow> outputWindow();
  // The output windows, by their names' order.
  std::vector<XWindow> outputWindows();
  void layOutputsSideBySide();
  void bringPointerIn(XWindow output);
  // The compositor shows its background, not a program's window.
  bool outputBare(XWindow output);
  // The program's window on the output, if one shows.
  std::optional<Placement> windowOn(XWindow output);
  // True once the program's window shows whole in an active frame whose
  // title bar is in view; a window placed with its title bar or its bottom
  // off the output is moved first, as a user would, with the compositor's
  // Super+drag, its title bar to the top.
  bool framedWindowReady(XWindow output);
  // Moves it down by pixels, up when negative.
  void moveWindow(XWindow output, const Placement& where, int by);
  // Super and the left button held from one place of the output window to
  // another.
  void superDrag(XWindow output, int x, int y, int toX, int toY);
  // The same, once the output window shows its end and holds still; false
  // when it never did.
  bool superDragShown(XWindow output, int x, int y, int toX, int toY);
  // The output's scale: the first's is 1, and all are of its size in the
  // compositor's pixels (scripts/with-weston).
  int scaleOf(XWindow output);

  _XDisplay* display_;
  bool compositor_;
  // Weston's desktop shell, where windows show in their frames.
  bool framed_;
  std::optional<Placement> placement_;
  std::string outputName_;  // empty for the first output
  std::vector<XWindow> decoys_;
};

}  // namespace e2e
