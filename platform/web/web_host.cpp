#include "platform/web/web_host.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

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

WebHost::WebHost(WebOptions options)
    : opening_(std::move(options.session.opening)), session_(std::move(options.session.recorder)) {}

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

// The input of the pass under way ended the program: it is kept as a comment.
void WebHost::closeScreen() {
  if (!canvas_) return;
  if (session_) session_->end();
  session_.reset();
  stopListening();
  canvas_.reset();
}

// The loop polls without pause; once a whole pass has found nothing new (the
// input due is handed over first), the next event is all that can change
// anything, so the pass awaits it here.
void WebHost::beginPass() {
  if (!canvas_) return;
  if (opening_.beginPass(mouse_, console_)) return;
  // The pass before is over, so its input counts: kept before any wait.
  if (session_) session_->passBegins();
  while (input_.beginPass(mouse_, console_)) presentAndWait();
  record(session_.get(), input_.takeHandedOver(), HandedTo::PassBoundary);
}

void WebHost::waitForByte() {
  if (opening_.untilByte(mouse_, console_)) return;
  while (canvas_) {
    input_.applyAll(mouse_, console_);
    record(session_.get(), input_.takeHandedOver(), HandedTo::Read);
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
  if (opening_.spent()) input_.pointerPlaced();
}

void useWebHost(WebOptions options) {
  installHost(std::make_unique<WebHost>(std::move(options)));
  std::set_new_handler(outOfMemory);
}

}  // namespace platform
