#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/result.h"
#include "platform/host/desktop_options.h"
#include "platform/host/paced_host.h"
#include "platform/host/screenshot.h"
#include "platform/host/window_notice.h"
#include "platform/machine/pc_keys.h"

namespace platform {

// What every window on a desktop does, whichever window system shows it:
// the options the program asked for, the notices in the window's title
// with the hint of the tool held, and the keys the host keeps from the
// program (PrintScreen, a plain F1, Alt+Enter). A host fills in its full
// screen and, if it must, what it shows before a picture is saved.
class DesktopHost : public PacedHost {
 public:
  // The keys a desktop host may keep from the program.
  enum class HostKey { PrintScreen, F1, Enter, Other };
  // What a desktop measures the window by, in its own pixels.
  struct DesktopSize {
    int width = 0;
    int height = 0;
  };

 protected:
  explicit DesktopHost(DesktopOptions options);

  // PrintScreen saves the screen (with Shift the drawing too), a plain F1
  // shows the help when there is one, Alt+Enter toggles full screen. False
  // when the key, so held, is the program's.
  bool tookKey(HostKey key, Modifiers held);

  // The scale asked for (0: the largest), as far as the desktop has room for
  // it: a window larger than the desktop could not be seen whole. A desktop
  // of unknown size takes the scale as asked, 1 for the largest.
  int fittingScale(std::optional<DesktopSize> desktop) const;
  // --scale's, 0 for none.
  int askedScale() const { return scale_; }
  bool startsFullScreen() const { return fullScreen_; }

  // Once the program has done all it had to, its cursor shows the tool it
  // holds: the title tells what to do with it.
  void hintHeldTool();
  // Closing the window ends the program at once.
  [[noreturn]] void endByClose();
  // Waits for the next event (waitForEvent); while the session holds input
  // back, no longer than until it rests, settling it when nothing came.
  void awaitEvent();

  // Handles what comes within the timeout (negative: none). True when
  // something came.
  virtual bool waitForEvent(int timeoutMilliseconds) = 0;
  virtual void toggleFullScreen() = 0;
  // A picture is about to be saved: a host whose window may lag behind the
  // framebuffer shows it first, so that the user sees what is saved.
  virtual void presentBeforeSaving() {}

  // In the window's title.
  void showNotice(Notice about, const std::string& text) final;
  // Why the last present made no picture; empty once one is made.
  void unshown(const std::string& reason);

  WindowNotice notice_;

 private:
  void printScreen();
  // Shift+PrintScreen: the drawing as SVG and the screen without the cursor.
  void printDrawing();

  std::string unshownReason_;
  int scale_;
  bool fullScreen_;
  std::function<void()> help_;
  std::function<DrawingCopy()> drawing_;
};

// A Wayland window's picture lies in a file the compositor reads, which the
// file size limit bounds as it does any file: none, or why a picture of
// bytes, described by what (as in "the N bytes of WHAT"), does not fit.
Result<void> roomForPictureFile(std::uint64_t bytes, const std::string& what);
// A Wayland window starts only with room for a picture of the largest
// display, whose bytes these are: without, the reason it has no surface.
Result<void> roomForDisplayPicture(std::uint64_t bytes);
// libdecor frames a Wayland window where the compositor draws no frame, in
// files of its own, and its plugin crashes when it cannot make one: none,
// or why the frame around a window of width x height (in the compositor's
// pixels) at an output's scale does not fit.
Result<void> roomForDecorFrame(int width, int height, int scale);

}  // namespace platform
