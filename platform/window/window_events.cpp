#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/window/window_host.h"
#include "platform/window/window_keys.h"
#include "platform/window/window_presenter.h"
#include "platform/window/window_x_buttons.h"

namespace platform {
namespace {

int buttonOf(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return MouseDriver::Left;
    case SDL_BUTTON_RIGHT:
      return MouseDriver::Right;
    case SDL_BUTTON_MIDDLE:
      return MouseDriver::Middle;
    default:
      return -1;
  }
}

DesktopHost::HostKey hostKeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_PRINTSCREEN:
      return DesktopHost::HostKey::PrintScreen;
    case SDLK_F1:
      return DesktopHost::HostKey::F1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return DesktopHost::HostKey::Enter;
    default:
      return DesktopHost::HostKey::Other;
  }
}

// The server's buttons, as a driver mask; SDL asks the server.
unsigned serverButtons() {
  const Uint32 held = SDL_GetGlobalMouseState(nullptr, nullptr);
  return ((held & SDL_BUTTON_LMASK) != 0 ? 1u << MouseDriver::Left : 0) |
         ((held & SDL_BUTTON_RMASK) != 0 ? 1u << MouseDriver::Right : 0) |
         ((held & SDL_BUTTON_MMASK) != 0 ? 1u << MouseDriver::Middle : 0);
}

}  // namespace

// The server is read before the events it had sent by then are handled, so
// that the two are compared at one moment.
void WindowHost::checkButtons() {
  checkDue_ = false;
  const unsigned server = serverButtons();
  buttons_.checkStarted();
  collectEvents();
  buttons_.checkEnded(server);
}

void WindowHost::handle(const SDL_Event& event) {
  endIfSignalled();
  if (event.type == SDL_QUIT) endByClose();
  switch (event.type) {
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
      if (!xEcho_) handleButton(event.button);
      break;
    case SDL_SYSWMEVENT:
      handleXEvent(*event.syswm.msg);
      break;
    case SDL_WINDOWEVENT:
      handleWindow(event.window);
      break;
    default:
      break;
  }
}

// A key counts once a press: nothing in the program wants its auto-repeat,
// which would make a held Esc quit; the text a repeat brings goes with it.
void WindowHost::handleKey(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0) {
    dropText_ = true;
    return;
  }
  const SDL_Keycode code = key.keysym.sym;
  const Uint16 modifiers = key.keysym.mod;
  const Modifiers held = windowModifiers(modifiers);
  if (tookKey(hostKeyOf(code), held)) {
    dropText_ = true;
    return;
  }
  std::vector<std::uint8_t> bytes = windowKeyBytes(code, modifiers);
  dropText_ = !bytes.empty() || held.ctrl || held.alt;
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
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      checkDue_ = true;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      endByClose();
    default:
      break;
  }
}

// SDL reports an X event right after the X event itself, before the next
// one: a button it reports then was taken from the X event already.
void WindowHost::handleXEvent(const SDL_SysWMmsg& message) {
  const auto button = xButtonEvent(message);
  if (button) handleButton(*button);
  xEcho_ = button.has_value();
}

// The press or release lands where it happened, after the motion there.
void WindowHost::handleButton(const SDL_MouseButtonEvent& button) {
  const int which = buttonOf(button.button);
  if (which < 0) return;
  const bool down = button.state == SDL_PRESSED;
  buttons_.reported(which, down);
  moveTo(button.x, button.y);
  input_.button(which, down);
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

}  // namespace platform
