#include "platform/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/environment.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_message.h"
#include "platform/window/window_presenter.h"
#include "platform/window/window_x_buttons.h"

namespace platform {
namespace {

// A nap between two batches of input while a present waits: shorter than a
// refresh, longer than a fast mouse's reports are apart.
constexpr std::chrono::milliseconds QuietInput(3);

bool invisibleDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// The displays the environment names: SDL's video drivers for them, in the
// order SDL tries them, and the names a user knows them by.
struct NamedDisplays {
  std::string drivers;
  std::string names;
};

NamedDisplays namedDisplays() {
  NamedDisplays named;
  const auto add = [&named](const char* driver, const std::string& name) {
    if (!named.drivers.empty()) named.drivers += ',';
    named.drivers += driver;
    if (!named.names.empty()) named.names += " or ";
    named.names += name;
  };
  if (const std::string x = environmentVariable("DISPLAY"); !x.empty()) add("x11", "X display \"" + x + "\"");
  if (const std::string wayland = environmentVariable("WAYLAND_DISPLAY"); !wayland.empty()) {
    add("wayland", "Wayland display \"" + wayland + "\"");
  }
  return named;
}

// X shows a window's surface from shared memory, which costs less than
// SDL's other way, a renderer's texture; Wayland has only that other way.
void chooseWindowSurface(std::string_view driver) {
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL tries only the displays the environment names, unless SDL_VIDEODRIVER
// chooses: left to itself it would look for a Wayland server that nothing
// names, whose library complains on stderr, and fall back on a driver that
// shows nothing.
Result<void> startVideo() {
  const std::string chosen = environmentVariable("SDL_VIDEODRIVER");
  const NamedDisplays named = namedDisplays();
  if (chosen.empty() && named.drivers.empty())
    return Failure{"no display: DISPLAY and WAYLAND_DISPLAY are not set"};
  SDL_SetHint(SDL_HINT_VIDEODRIVER, named.drivers.c_str());
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return Failure{chosen.empty() ? "cannot open " + named.names
                                  : "SDL video driver \"" + chosen + "\" failed: " + SDL_GetError()};
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && !invisibleDriver(driver)) {
    chooseWindowSurface(driver);
    return {};
  }
  Failure failure{std::string("no display: SDL video driver \"") + (driver ? driver : "none") +
                  "\" shows no window"};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return failure;
}

// The desktop matches a window to its entry, and so to its icon and
// launcher, by the window's X class or Wayland app ID: the entry's ID, unless
// the user names another. SDL's Wayland driver takes the X class when no app
// ID is named, as a class named by the user should be.
void nameWindowClass() { setenv("SDL_VIDEO_X11_WMCLASS", DIAGRAM_DESKTOP_ID, 0); }

// Keeps input methods and their windows out of the way of single keys, and
// makes the first click into an unfocused window count. The host takes the
// signals that end the program itself.
void prepareSdl() {
  setenv("XMODIFIERS", "@im=none", 1);
  nameWindowClass();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  // On Wayland, SDL would make up for a pointer it cannot move, as it tries
  // to whenever the window goes full screen or back, by locking the pointer
  // in the window for good and following its relative motion: the pointer
  // could no longer leave the window, and came back in where the editor's
  // cursor no longer was.
  SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
}

// Any event ends the window's wait, where the host sees the signal taken.
void wakeForSignal() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

// Why SDL made no window surface: its error, or none when its driver has
// no surface to give.
std::string surfaceError() {
  std::string error = SDL_GetError();
  if (!error.empty()) return error;
  return std::string("SDL video driver \"") + SDL_GetCurrentVideoDriver() + "\" has none";
}

// The largest scale of a display: SDL gives a Wayland display's desktop mode
// in the compositor's pixels and its first mode in the output's own.
int largestDisplayScale() {
  int largest = 1;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_DisplayMode desktop{};
    SDL_DisplayMode native{};
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && SDL_GetDisplayMode(display, 0, &native) == 0 &&
        desktop.w > 0)
      largest = std::max(largest, (native.w + desktop.w - 1) / desktop.w);
  }
  return largest;
}

// Under a file size limit smaller than a picture of the display, Mesa would
// crash making a Wayland window, and libdecor, which SDL frames it with
// where the compositor draws no frame, crashes without room for its frame
// around a window of width x height.
Result<void> roomForWaylandPictures(int width, int height) {
  if (std::string_view(SDL_GetCurrentVideoDriver()) != "wayland") return {};
  std::uint64_t largest = 0;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0)
      largest = std::max(largest, std::uint64_t{4} * static_cast<std::uint64_t>(mode.w) *
                                      static_cast<std::uint64_t>(mode.h));
  }
  if (Result<void> room = roomForDisplayPicture(largest); !room) return room;
  if (Result<void> room = roomForDecorFrame(width, height, largestDisplayScale()); !room)
    return Failure{"no room for the window's frame: " + room.reason()};
  return {};
}

// The desktop's room for the window, when SDL knows it.
std::optional<DesktopHost::DesktopSize> usableDesktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
  return DesktopHost::DesktopSize{usable.w, usable.h};
}

}  // namespace

WindowHost::WindowHost(DesktopOptions options) : DesktopHost(std::move(options)) {
  endAtSignals(wakeForSignal);
}

WindowHost::~WindowHost() { closeScreen(); }

void WindowHost::screenChanged() {
  if (presenter_) presenter_->changed();
}

Result<void> WindowHost::openHostScreen() {
  prepareSdl();
  if (Result<void> opened = openWindow(); !opened) return opened;
  framebuffer_ = Framebuffer{};
  // The presenter shows only what the rasters and the cursor touched.
  framebuffer_.damage = Damage{};
  SDL_EventState(SDL_SYSWMEVENT, onX(window_) ? SDL_ENABLE : SDL_DISABLE);
  presenter_ = std::make_unique<WindowPresenter>(window_);
  present();
  // The mouse driver draws the program's own cursor into the picture.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return {};
}

Result<void> WindowHost::openWindow() {
  if (Result<void> started = startVideo(); !started) return started;
  Result<void> created = createWindow();
  if (!created) {
    // The display opened, so the user looks there, not at a terminal; the
    // program prints the same words as it ends.
    showStartRefusal("Graphics initialization error: " + created.reason());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return created;
}

Result<void> WindowHost::createWindow() {
  const int scale = fittingScale(usableDesktop());
  if (Result<void> room = roomForWaylandPictures(ScreenWidth * scale, ScreenHeight * scale); !room)
    return room;
  const Uint32 flags = SDL_WINDOW_RESIZABLE | (startsFullScreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(notice_.title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             ScreenWidth * scale, ScreenHeight * scale, flags);
  if (window_ == nullptr) return Failure{SDL_GetError()};
  SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);
  setWindowIcon(window_);
  // Without a surface the window would never show a picture.
  SDL_ClearError();
  if (SDL_GetWindowSurface(window_) == nullptr) {
    Failure failure{"no surface to draw the window with: " + surfaceError()};
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return failure;
  }
  notice_.showWith([this](const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); });
  return {};
}

void WindowHost::closeHostScreen() {
  SDL_StopTextInput();
  presenter_.reset();
  notice_.showWith(nullptr);
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  // SDL stays up until the process ends. It ends a wait for input by sending
  // an event to its own window over a second X connection, which the server
  // may take in only after the window is destroyed; quitting SDL reads that
  // error back, and Xlib's handler would end the program with status 1.
}

void WindowHost::placeSystemPointer(int x, int y) {
  const WindowLayout where = layout();
  SDL_WarpMouseInWindow(window_, where.windowX(x), where.windowY(y));
}

// Handles the events SDL has, then checks the buttons where they may have
// drifted from the server's.
void WindowHost::takeEvents() {
  collectEvents();
  if (checkDue_ || input_.pressQueued()) checkButtons();
}

void WindowHost::collectEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
}

bool WindowHost::waitForEvent(int timeoutMilliseconds) {
  SDL_Event event;
  const int got =
      timeoutMilliseconds < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMilliseconds);
  if (got == 0) return false;
  handle(event);
  return true;
}

// A changed picture is shown no sooner than the next refresh. Meanwhile the
// input is taken in batches, a short nap apart, so that a fast mouse's
// motions collapse into one pass a batch. A nap that brought nothing means
// the input has stopped: its picture is shown at once rather than a refresh
// later, though never twice in a row before a refresh is due.
void WindowHost::presentAndWait() {
  hintHeldTool();
  if (presenter_->dirty()) {
    auto nap = std::chrono::ceil<std::chrono::milliseconds>(presenter_->untilDue());
    if (!presentedEarly_) nap = std::min(nap, QuietInput);
    if (nap.count() > 0) {
      SDL_Delay(static_cast<Uint32>(nap.count()));
      if (waitForEvent(0)) return;
    }
    present();
  }
  awaitEvent();
}

void WindowHost::presentIfDue() {
  if (presenter_->dirty() && presenter_->untilDue() == WindowPresenter::Clock::duration::zero()) present();
}

void WindowHost::present() {
  presentedEarly_ = presenter_->untilDue() > WindowPresenter::Clock::duration::zero();
  const Result<void> shown = presenter_->present(framebuffer_, machine_.mouse);
  unshown(shown ? std::string() : shown.reason());
}

// What the window shows is saved: a picture not presented yet is shown first.
void WindowHost::presentBeforeSaving() {
  if (presenter_->dirty()) present();
}

void useWindowHost(DesktopOptions options) { installHost(std::make_unique<WindowHost>(std::move(options))); }

}  // namespace platform
