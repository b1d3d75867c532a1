#include "window_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "host.h"
#include "window_input.h"
#include "window_keys.h"
#include "window_layout.h"
#include "window_presenter.h"
#include "window_view.h"

namespace platform {
namespace {

constexpr const char* WindowTitle = "diagram";

bool invisibleDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

int buttonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return MouseDriver::Left;
    case SDL_BUTTON_RIGHT: return MouseDriver::Right;
    case SDL_BUTTON_MIDDLE: return MouseDriver::Middle;
    default: return -1;
  }
}

// Keeps input methods and their windows out of the way of single keys, and
// makes the first click into an unfocused window count.
void prepareSdl() {
  setenv("XMODIFIERS", "@im=none", 1);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
}

// The largest whole multiple of the screen that the desktop has room for.
int initialScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return WindowLayout::fit(usable.w, usable.h).scale;
}

class WindowHost final : public Host {
 public:
  ~WindowHost() override { closeScreen(); }

  bool openScreen(std::string& reason) override;
  void closeScreen() override;
  void screenChanged() override {
    if (presenter_) presenter_->changed();
  }
  void beginPass() override;
  void waitForByte() override;

  SDL_Window* window() const { return window_; }

 protected:
  void pointerPlaced(int x, int y) override;

 private:
  bool createWindow(std::string& reason);
  void collectEvents();
  // Hands the input due to the driver and the console; true when idle.
  bool handOver();
  // The pointer moving moves the cursor on the picture.
  template <class Apply>
  void watchingCursor(Apply&& apply) {
    const std::uint32_t before = mouse_.cursorVersion();
    apply();
    if (mouse_.cursorVersion() != before) screenChanged();
  }
  // Handles one event if one comes within the timeout (negative: none).
  bool waitForEvent(int timeoutMilliseconds);
  void presentAndWait();
  void presentIfDue();
  void handle(const SDL_Event& event);
  void handleKey(const SDL_KeyboardEvent& key);
  void handleText(const SDL_TextInputEvent& text);
  void handleWindow(const SDL_WindowEvent& window);
  void handleButton(const SDL_MouseButtonEvent& button);
  void moveTo(int windowX, int windowY);
  void toggleFullScreen();
  WindowLayout layout() const;
  [[noreturn]] void quit();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowPresenter> presenter_;
  WindowInput input_;
  // The key just pressed was translated already; its text is not wanted.
  bool dropText_ = false;
};

bool WindowHost::openScreen(std::string& reason) {
  prepareSdl();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || invisibleDriver(driver)) {
    reason = std::string("no display (SDL video driver \"") + (driver ? driver : "none") + "\")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (!createWindow(reason)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  framebuffer_ = Framebuffer{};
  presenter_ = std::make_unique<WindowPresenter>(window_);
  presenter_->present(picture());
  // The mouse driver draws the program's own cursor into the picture.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return true;
}

bool WindowHost::createWindow(std::string& reason) {
  const int scale = initialScale();
  window_ = SDL_CreateWindow(WindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                             ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    reason = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, ScreenWidth, ScreenHeight);
  return true;
}

void WindowHost::closeScreen() {
  if (window_ == nullptr) return;
  SDL_StopTextInput();
  presenter_.reset();
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The loop polls without pause; once a whole pass has found nothing new, the
// next input is all that can change anything, so the pass waits for it here.
void WindowHost::beginPass() {
  if (window_ == nullptr) return;
  collectEvents();
  // Between passes the picture is whole; once new input is handed over, the
  // cursor may already show it while the drawing does not yet.
  presentIfDue();
  while (handOver()) {
    presentAndWait();
    collectEvents();
  }
}

void WindowHost::waitForByte() {
  while (window_ != nullptr) {
    collectEvents();
    watchingCursor([this] { input_.applyAll(mouse_, console_); });
    if (!console_.empty()) return;
    presentAndWait();
  }
}

bool WindowHost::handOver() {
  bool idle = false;
  watchingCursor([this, &idle] { idle = input_.beginPass(mouse_, console_); });
  return idle;
}

void WindowHost::pointerPlaced(int x, int y) {
  if (window_ == nullptr) return;
  const WindowLayout where = layout();
  SDL_WarpMouseInWindow(window_, where.windowX(x), where.windowY(y));
  input_.pointerPlaced();
}

void WindowHost::collectEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event);
}

bool WindowHost::waitForEvent(int timeoutMilliseconds) {
  SDL_Event event;
  const int got = timeoutMilliseconds < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMilliseconds);
  if (got == 0) return false;
  handle(event);
  return true;
}

// A changed picture is shown before waiting, but no sooner than the next
// refresh; input that comes meanwhile is handled first.
void WindowHost::presentAndWait() {
  if (presenter_->dirty()) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(presenter_->untilDue());
    if (wait.count() > 0 && waitForEvent(static_cast<int>(wait.count()))) return;
    presenter_->present(picture());
  }
  waitForEvent(-1);
}

void WindowHost::presentIfDue() {
  if (presenter_->dirty() && presenter_->untilDue() == WindowPresenter::Clock::duration::zero()) {
    presenter_->present(picture());
  }
}

void WindowHost::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit();
    case SDL_KEYDOWN:
      handleKey(event.key);
      break;
    case SDL_TEXTINPUT:
      handleText(event.text);
      break;
    case SDL_MOUSEMOTION:
      moveTo(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      handleButton(event.button);
      break;
    case SDL_WINDOWEVENT:
      handleWindow(event.window);
      break;
    default:
      break;
  }
}

void WindowHost::handleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const Uint16 modifiers = key.keysym.mod;
  const bool ctrlOrAlt = (modifiers & (KMOD_CTRL | KMOD_ALT)) != 0;
  if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
    if (key.repeat == 0) toggleFullScreen();
    dropText_ = true;
    return;
  }
  std::vector<std::uint8_t> bytes = windowKeyBytes(code, modifiers);
  dropText_ = !bytes.empty() || ctrlOrAlt;
  input_.bytes(std::move(bytes));
}

void WindowHost::handleText(const SDL_TextInputEvent& text) {
  if (dropText_) {
    dropText_ = false;
    return;
  }
  input_.bytes(windowTextBytes(text.text));
}

void WindowHost::handleWindow(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      presenter_->invalidate();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.releaseButtons();
      dropText_ = false;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      quit();
    default:
      break;
  }
}

// The press or release lands where it happened, after the motion there.
void WindowHost::handleButton(const SDL_MouseButtonEvent& button) {
  const int which = buttonOf(button.button);
  if (which < 0) return;
  moveTo(button.x, button.y);
  input_.button(which, button.state == SDL_PRESSED);
}

void WindowHost::moveTo(int windowX, int windowY) {
  const WindowLayout where = layout();
  input_.motion(where.screenX(windowX), where.screenY(windowY));
}

void WindowHost::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  presenter_->invalidate();
}

WindowLayout WindowHost::layout() const {
  int width = ScreenWidth;
  int height = ScreenHeight;
  SDL_GetWindowSize(window_, &width, &height);
  return WindowLayout::fit(width, height);
}

// Closing the window or Ctrl+C in the terminal ends the program at once.
void WindowHost::quit() {
  closeScreen();
  SDL_Quit();
  std::exit(0);
}

SDL_Window* shownWindow() {
  if (!hostInstalled()) return nullptr;
  const auto* host = dynamic_cast<const WindowHost*>(&currentHost());
  return host != nullptr ? host->window() : nullptr;
}

}  // namespace

void useWindowHost() { installHost(std::make_unique<WindowHost>()); }

bool windowShown() { return shownWindow() != nullptr; }

WindowLayout windowLayout() {
  const SDL_Surface* surface = SDL_GetWindowSurface(shownWindow());
  return WindowLayout::fit(surface->w, surface->h);
}

std::optional<Rgb> windowPixel(int windowX, int windowY) {
  SDL_Window* window = shownWindow();
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || windowX < 0 || windowY < 0 || windowX >= surface->w || windowY >= surface->h) {
    return std::nullopt;
  }
  const int bytesPerPixel = surface->format->BytesPerPixel;
  Uint32 value = 0;
  std::memcpy(&value, static_cast<const std::uint8_t*>(surface->pixels) + windowY * surface->pitch +
                          windowX * bytesPerPixel, bytesPerPixel);
  Rgb rgb{};
  SDL_GetRGB(value, surface->format, &rgb.r, &rgb.g, &rgb.b);
  return rgb;
}

}  // namespace platform
