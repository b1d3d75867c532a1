#include "platform/web/web_host.h"

#include <emscripten.h>

#include <memory>
#include <new>
#include <utility>

#include "platform/runtime.h"
#include "platform/web/web_presenter.h"
#include "platform/web/web_wait.h"

namespace platform {
namespace {

// The recording stopped, for the reason message gives.
// clang-format off
EM_JS(void, tellStopped, (const char* message), { Module['sessionStore'].stopped(UTF8ToString(message)); });

// The kind of tool held, by HeldTool's number, for the page's buttons.
EM_JS(void, tellHeldTool, (int held), {
  if (Module['heldTool']) Module['heldTool'](held);
});

// Resolves once more of the session's text has come from the page's storage.
EM_ASYNC_JS(void, awaitSessionText, (), { await Module['sessionStore'].more(); });

// The line over the screen that says the session is opening.
EM_JS(void, showOpening, (bool shown), {
  const line = document.getElementById('opening');
  if (line) line.hidden = !shown;
});
// clang-format on

// The page's build catches no exceptions, so running out of memory ends the
// program here, as the uncaught exception does elsewhere. The page's events
// stop first: they would find a program that has ended.
void outOfMemory() {
  currentHost().closeScreen();
  abnormalTermination();
}

}  // namespace

WebHost::WebHost(WebOptions options) : PacedHost(std::move(options.session)), listens_(!options.viewOnly) {}

WebHost::~WebHost() { closeScreen(); }

Result<void> WebHost::openHostScreen() {
  Result<std::unique_ptr<WebPresenter>> presenter = WebPresenter::open(CanvasSelector);
  if (!presenter) return presenter.failure();
  presenter_ = std::move(*presenter);
  // Cleared in place: a fresh framebuffer would be made on the stack, which
  // is small here. The canvas shows only what the rasters and cursor touch.
  framebuffer_.pixels.fill(0);
  framebuffer_.damage = Damage{};
  if (listens_) listen();
  return {};
}

void WebHost::closeHostScreen() {
  if (listens_) stopListening();
  presenter_.reset();
}

// Only a whole pass that found nothing new leaves a whole picture, so that
// is when it is shown; the browser paints it with its next frame.
void WebHost::presentAndWait() {
  presenter_->present(framebuffer_, machine_.mouse);
  tellToolHeld();
  if (const auto rest = untilRested()) {
    if (rest->count() > 0 && waitForPageEvent(*rest)) return;
    settleSession();
  }
  waitForPageEvent();
}

// The program has done all it had to: its cursor shows the tool it holds.
void WebHost::tellToolHeld() {
  if (!machine_.mouse.cursorShown()) return;
  const HeldTool held = heldTool(machine_.mouse);
  if (told_ == held) return;
  told_ = held;
  tellHeldTool(static_cast<int>(held));
}

void WebHost::openingGoesOn() { yieldToPage(); }

void WebHost::waitForOpening() { awaitSessionText(); }

void WebHost::showNotice(Notice about, const std::string& text) {
  if (about == Notice::Opening) {
    showOpening(!text.empty());
  } else {
    tellStopped(text.c_str());
  }
}

void useWebHost(WebOptions options) {
  installHost(std::make_unique<WebHost>(std::move(options)));
  std::set_new_handler(outOfMemory);
}

}  // namespace platform
