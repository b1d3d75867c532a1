#include "platform/web/web_host.h"

#include <memory>
#include <new>

#include "platform/runtime.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_wait.h"

namespace platform {
namespace {

// The page's build catches no exceptions, so running out of memory ends the
// program here, as the uncaught exception does elsewhere. The page's events
// stop first: they would find a program that has ended.
void outOfMemory() {
  currentHost().closeScreen();
  abnormalTermination();
}

}  // namespace

WebHost::WebHost() = default;

WebHost::~WebHost() { closeScreen(); }

bool WebHost::openScreen(std::string& reason) {
  canvas_ = WebCanvas::open(CanvasSelector, reason);
  if (!canvas_) return false;
  // Cleared in place: a fresh framebuffer would be made on the stack, which
  // is small here. The canvas shows only what the rasters and cursor touch.
  framebuffer_.pixels.fill(0);
  framebuffer_.damage = Damage{};
  listen();
  return true;
}

void WebHost::closeScreen() {
  if (!canvas_) return;
  stopListening();
  canvas_.reset();
}

// The loop polls without pause; once a whole pass has found nothing new (the
// input due is handed over first), the next event is all that can change
// anything, so the pass awaits it here.
void WebHost::beginPass() {
  if (!canvas_) return;
  while (input_.beginPass(mouse_, console_)) presentAndWait();
}

void WebHost::waitForByte() {
  while (canvas_) {
    input_.applyAll(mouse_, console_);
    if (!console_.empty()) return;
    presentAndWait();
  }
}

// Only a whole pass that found nothing new leaves a whole picture, so that
// is when it is shown; the browser paints it with its next frame.
void WebHost::presentAndWait() {
  canvas_->present(framebuffer_, mouse_);
  waitForPageEvent();
}

void WebHost::pointerPlaced(int /*x*/, int /*y*/) {
  // A page cannot move the system pointer; the cursor shows the new place.
  input_.pointerPlaced();
}

void useWebHost() {
  installHost(std::make_unique<WebHost>());
  std::set_new_handler(outOfMemory);
}

}  // namespace platform
