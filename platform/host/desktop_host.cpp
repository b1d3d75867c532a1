#include "platform/host/desktop_host.h"

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/host/window_layout.h"
#include "platform/host/window_tool_hint.h"

namespace platform {
namespace {

// Debian's libdecor plugin (cairo) draws the frame's shadow, 24 pixels
// around the window and its 24-pixel title bar, in one buffer of 4 bytes a
// pixel at the output's scale, anew at each change of the title or the
// size; the title bar's own buffer is smaller.
constexpr std::uint64_t FrameShadow = 24;
constexpr std::uint64_t FrameTitleBar = 24;

}  // namespace

DesktopHost::DesktopHost(DesktopOptions options)
    : PacedHost(std::move(options.session)),
      scale_(options.scale),
      fullScreen_(options.fullScreen),
      help_(std::move(options.help)),
      drawing_(std::move(options.drawing)) {
  notice_.file(options.sessionPath);
}

bool DesktopHost::tookKey(HostKey key, Modifiers held) {
  switch (key) {
    // The firmware took this key on the PC: the program never saw it. With
    // Alt it is SysRq.
    case HostKey::PrintScreen:
      if (held.shift && drawing_) {
        printDrawing();
      } else {
        printScreen();
      }
      return true;
    // The editor ignores a plain F1: the host shows the keys in a window of
    // its own, and the editor's screen stays as it is. With a modifier it is
    // the editor's, as Alt+F1 shares its code with Alt+1.
    case HostKey::F1:
      if (!help_ || held.shift || held.ctrl || held.alt) return false;
      help_();
      return true;
    case HostKey::Enter:
      if (!held.alt) return false;
      toggleFullScreen();
      return true;
    case HostKey::Other:
      break;
  }
  return false;
}

int DesktopHost::fittingScale(std::optional<DesktopSize> desktop) const {
  if (!desktop) return scale_ > 0 ? scale_ : 1;
  const int fits = WindowLayout::fit(desktop->width, desktop->height).scale;
  if (scale_ == 0) return fits;
  if (scale_ <= fits) return scale_;
  std::fprintf(stderr,
               "diagram: scale %d (a %dx%d window) does not fit the desktop's %dx%d; scale %d instead\n",
               scale_, ScreenWidth * scale_, ScreenHeight * scale_, desktop->width, desktop->height, fits);
  return fits;
}

void DesktopHost::hintHeldTool() {
  if (machine_.mouse.cursorShown()) notice_.hint(toolHint(heldTool(machine_.mouse)));
}

void DesktopHost::endByClose() { endBy("closing the window"); }

void DesktopHost::awaitEvent() {
  if (const auto rest = untilRested()) {
    if (rest->count() > 0 && waitForEvent(static_cast<int>(rest->count()))) return;
    settleSession();
  }
  waitForEvent(-1);
}

void DesktopHost::showNotice(Notice about, const std::string& text) { notice_.show(about, text); }

// A picture that cannot be made leaves the window showing an older one, or
// none, while the editor goes on: the user is told in the title, once a
// reason, and the notice goes when a picture is made again.
void DesktopHost::unshown(const std::string& reason) {
  if (reason == unshownReason_) return;
  unshownReason_ = reason;
  if (reason.empty()) {
    showNotice(Notice::Showing, "");
    return;
  }
  std::fprintf(stderr, "diagram: cannot show the picture: %s\n", reason.c_str());
  showNotice(Notice::Showing,
             "the window cannot show the screen as it is now: a new picture cannot be made (" + reason +
                 "); the editor goes on, and the window catches up once one can");
}

void DesktopHost::printScreen() {
  presentBeforeSaving();
  platform::printScreen(picture(), [this](const std::string& text) { showNotice(Notice::Picture, text); });
}

void DesktopHost::printDrawing() {
  presentBeforeSaving();
  platform::printDrawing(framebuffer_, drawing_(),
                         [this](const std::string& text) { showNotice(Notice::Picture, text); });
}

Result<void> roomForPictureFile(std::uint64_t bytes, const std::string& what) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= bytes)
    return {};
  return Failure{"a Wayland window's picture is a file, and the file size limit of " +
                 std::to_string(limit.rlim_cur) + " bytes is below the " + std::to_string(bytes) +
                 " bytes of " + what};
}

Result<void> roomForDisplayPicture(std::uint64_t bytes) {
  Result<void> room = roomForPictureFile(bytes, "one the size of the display");
  if (!room) return Failure{"no surface to draw the window with: " + room.reason()};
  return room;
}

Result<void> roomForDecorFrame(int width, int height, int scale) {
  const auto side = [scale](int size, std::uint64_t around) {
    return (static_cast<std::uint64_t>(size) + around) * static_cast<std::uint64_t>(scale);
  };
  return roomForPictureFile(4 * side(width, 2 * FrameShadow) * side(height, FrameTitleBar + 2 * FrameShadow),
                            "the frame libdecor draws around a window of " + std::to_string(width) + "x" +
                                std::to_string(height) +
                                (scale > 1 ? " at scale " + std::to_string(scale) : ""));
}

}  // namespace platform
