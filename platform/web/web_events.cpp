#include <emscripten.h>
#include <emscripten/html5.h>

#include <string_view>
#include <utility>
#include <vector>

#include "platform/web/web_host.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_presenter.h"
#include "platform/web/web_wait.h"

namespace platform {
namespace {

// Pointer events on the canvas, with the pointer captured from the press on,
// so that a drag that leaves the canvas still gets its release. One pointer
// is followed at a time, the first to press, until its last button is up;
// one that presses meanwhile (a second finger, the mouse) is ignored until
// it lets go. Once a pen has been seen, a touch is a hand resting on the
// screen and is ignored; before that, a contact as large as a palm starts
// nothing until it moves, and nothing at all if a pen comes meanwhile. Each
// event goes to the host as the screen pixel under the pointer and the
// button, if any, that changed with it; a cancelled pointer lets go of every
// button.
// clang-format off
EM_JS(void, listenToPointer, (const char* selector, platform::WebHost* host), {
  const canvas = document.querySelector(UTF8ToString(selector));
  // CSS pixels: a palm's contact is wider than a fingertip's, and moves
  // this far before it counts as a drag.
  const PalmWidth = 40;
  const PalmMoved = 10;
  let followed = null;
  let penSeen = false;
  let palm = null;
  const ignored = new Set();
  // Where the pointer last was, in screen pixels, for the keyboard's pointer.
  const at = {x: canvas.width >> 1, y: canvas.height >> 1};
  const tell = Module['pointerSaid'] || (() => {});
  const pointAt = (x, y, button, down, touch) => {
    at.x = x;
    at.y = y;
    _webPointerEvent(host, x, y, button, down, touch);
    if (button === 0) tell(down, x, y);
  };
  const send = (event, button, down) => {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
    const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
    pointAt(x, y, button, down, event.pointerType === 'touch');
  };
  const ours = event => !ignored.has(event.pointerId) && (followed === null || followed === event.pointerId);
  // A pointer's last button up: whether it was the one followed and its
  // press was sent.
  const letGo = event => {
    const mine = ours(event);
    ignored.delete(event.pointerId);
    if (mine) followed = null;
    const sent = mine && !(palm && palm.pointerId === event.pointerId);
    if (mine) palm = null;
    return sent;
  };
  const seePen = event => {
    if (event.pointerType !== 'pen' || penSeen) return;
    penSeen = true;
    if (!palm) return;
    ignored.add(palm.pointerId);
    followed = null;
    palm = null;
  };
  // A palm's contact that has moved far enough is a drag from where it began.
  const palmMoved = event => {
    if (!palm || palm.pointerId !== event.pointerId) return true;
    if (Math.hypot(event.clientX - palm.clientX, event.clientY - palm.clientY) < PalmMoved) return false;
    send(palm, palm.button, true);
    palm = null;
    return true;
  };
  const listeners = {
    pointerdown: event => {
      event.preventDefault();
      if (!ours(event) || (penSeen && event.pointerType === 'touch')) {
        ignored.add(event.pointerId);
        return;
      }
      followed = event.pointerId;
      canvas.setPointerCapture(event.pointerId);
      canvas.focus();
      if (event.pointerType === 'touch' && Math.max(event.width, event.height) >= PalmWidth) {
        palm = event;
        return;
      }
      send(event, event.button, true);
    },
    pointerup: event => {
      if (letGo(event)) send(event, event.button, false);
    },
    pointercancel: event => {
      if (letGo(event)) for (const button of [0, 1, 2]) send(event, button, false);
    },
    contextmenu: event => event.preventDefault(),
  };
  // A motion, or a button pressed or released while another is held; as
  // soon as it happens where the browser can tell (pointerrawupdate), else
  // with the next frame.
  const motion = 'onpointerrawupdate' in window ? 'pointerrawupdate' : 'pointermove';
  listeners[motion] = event => {
    if (!ours(event) || !palmMoved(event)) return;
    send(event, event.button, event.button >= 0 && (event.buttons & (1 << event.button)) != 0);
  };
  for (const type in listeners) canvas.addEventListener(type, listeners[type]);
  // A pen hovering anywhere over the page counts as seen.
  for (const type of ['pointerover', 'pointerdown', 'pointermove']) {
    document.addEventListener(type, seePen, true);
  }
  Module['pointerListeners'] = {canvas, listeners, seePen};
  // The keyboard's pointer moves and presses as the mouse would, within the
  // screen, while nothing else holds the pointer.
  Module['keyboardPointer'] = {
    move(dx, dy) {
      if (followed !== null) return;
      const x = Math.min(canvas.width - 1, Math.max(0, at.x + dx));
      const y = Math.min(canvas.height - 1, Math.max(0, at.y + dy));
      pointAt(x, y, -1, false, false);
    },
    button(down) {
      if (followed === null) pointAt(at.x, at.y, 0, down, false);
    },
  };
});

EM_JS(void, stopListeningToPointer, (), {
  const pointer = Module['pointerListeners'];
  for (const type in pointer.listeners) pointer.canvas.removeEventListener(type, pointer.listeners[type]);
  for (const type of ['pointerover', 'pointerdown', 'pointermove']) {
    document.removeEventListener(type, pointer.seePen, true);
  }
  Module['pointerListeners'] = null;
  Module['keyboardPointer'] = null;
});

EM_JS(void, toggleFullScreen, (), {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (document.documentElement.requestFullscreen) {
    document.documentElement.requestFullscreen().catch(() => {});
  }
});
// clang-format on

// The DOM numbers the buttons left 0, middle 1, right 2.
int driverButton(int domButton) {
  switch (domButton) {
    case 0:
      return MouseDriver::Left;
    case 1:
      return MouseDriver::Middle;
    case 2:
      return MouseDriver::Right;
    default:
      return -1;
  }
}

bool altEnter(const EmscriptenKeyboardEvent& key) {
  const std::string_view code = key.code;
  return key.altKey && (code == "Enter" || code == "NumpadEnter");
}

}  // namespace

void WebHost::listen() {
  emscripten_set_keydown_callback(CanvasSelector, this, EM_FALSE, onKeyDown);
  emscripten_set_blur_callback(CanvasSelector, this, EM_FALSE, onBlur);
  listenToPointer(CanvasSelector, this);
}

void WebHost::stopListening() {
  emscripten_set_keydown_callback(CanvasSelector, nullptr, EM_FALSE, nullptr);
  emscripten_set_blur_callback(CanvasSelector, nullptr, EM_FALSE, nullptr);
  stopListeningToPointer();
}

// The press or release lands where it happened, after the motion there. A
// lifted finger points nowhere, so the picture shows no cursor until a
// pointer is back; the driver's cursor and the session stay as they are.
void WebHost::pointerEvent(int x, int y, int domButton, bool down, bool touch) {
  input_.motion(x, y);
  const int button = driverButton(domButton);
  if (button >= 0) input_.button(button, down);
  presenter_->showCursor(!(touch && button >= 0 && !down));
  wakeForPageEvent();
}

// The program hears every key the PC keyboard has bytes for, as a DOS
// program would; the browser keeps its action for all but the few the page
// withholds (web_keys.h), and for everything held with the system key. A key
// counts once a press: nothing in the program wants its auto-repeat, which
// would make a held Esc quit.
bool WebHost::keyDown(const EmscriptenKeyboardEvent& key) {
  if (key.metaKey) return false;
  if (altEnter(key)) {
    if (!key.repeat) toggleFullScreen();
    return true;
  }
  const Modifiers modifiers{key.shiftKey != 0, key.ctrlKey != 0, key.altKey != 0};
  std::vector<std::uint8_t> bytes = webKeyBytes(key.code, key.key, modifiers);
  const bool withheld = webKeyWithheld(key.key, modifiers, bytes);
  if (bytes.empty() || key.repeat) return withheld;
  input_.bytes(std::move(bytes));
  wakeForPageEvent();
  return withheld;
}

void WebHost::focusLost() {
  input_.releaseButtons();
  wakeForPageEvent();
}

EM_BOOL WebHost::onKeyDown(int /*type*/, const EmscriptenKeyboardEvent* key, void* host) {
  return static_cast<WebHost*>(host)->keyDown(*key) ? EM_TRUE : EM_FALSE;
}

EM_BOOL WebHost::onBlur(int /*type*/, const EmscriptenFocusEvent* /*focus*/, void* host) {
  static_cast<WebHost*>(host)->focusLost();
  return EM_FALSE;
}

}  // namespace platform

// The page's pointer listeners call in here, between waits of the program.
extern "C" EMSCRIPTEN_KEEPALIVE void webPointerEvent(platform::WebHost* host, int x, int y, int domButton,
                                                     bool down, bool touch) {
  host->pointerEvent(x, y, domButton, down, touch);
}
