#pragma once

#include <emscripten/html5.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/host/held_tool.h"
#include "platform/host/paced_host.h"
#include "platform/session/session_recorder.h"

namespace platform {

class WebPresenter;

// The page's canvas, for the 2D context and the listeners alike.
inline constexpr const char* CanvasSelector = "#canvas";

struct WebOptions {
  // Its opening is applied first, pass by pass and without presenting, as
  // the headless host would, so the picture opens as that input left it;
  // then every input handed over from the page is kept, when there is a
  // recorder.
  KeptSession session;
  // Shown without being drawn in: no input of the page reaches the program,
  // as where another tab has the session.
  bool viewOnly = false;
};

// The screen in a browser page: the page's events handed to the loop at its
// pace, the picture put on the page's canvas, and, once the loop has nothing
// left to notice, an await of the next event, so an idle page costs nothing.
class WebHost final : public PacedHost {
 public:
  explicit WebHost(WebOptions options = {});
  ~WebHost() override;

  // From the page's pointer listeners: the screen pixel under the pointer,
  // the DOM's number of a button that went down or up (-1: none), and
  // whether a finger made it.
  void pointerEvent(int x, int y, int domButton, bool down, bool touch);

 private:
  Result<void> openHostScreen() override;
  void closeHostScreen() override;
  bool screenOpen() const override { return presenter_ != nullptr; }
  void presentAndWait() override;
  // To the page, whose Esc button says what Esc does now.
  void tellToolHeld();
  // The page's events run, and it paints what it shows around the screen.
  void openingGoesOn() override;
  void waitForOpening() override;
  // That the session is opening, on its own line; the others to the page's
  // session store, which shows them. The page saves no pictures.
  void showNotice(Notice about, const std::string& text) override;
  void listen();
  void stopListening();
  bool keyDown(const EmscriptenKeyboardEvent& key);
  void focusLost();

  static EM_BOOL onKeyDown(int type, const EmscriptenKeyboardEvent* key, void* host);
  static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* focus, void* host);

  std::unique_ptr<WebPresenter> presenter_;
  std::optional<HeldTool> told_;
  bool listens_;
};

// Installs the host that shows the screen on the page's canvas. Without a 2D
// context for it, initgraph fails with the reason. Running out of memory
// ends the program abnormally.
void useWebHost(WebOptions options = {});

}  // namespace platform
