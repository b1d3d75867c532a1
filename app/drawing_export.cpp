/*
 * Runs the editor on a headless host; deliver() ends the process, whether the end of the input or
 * the return of run() comes first.
 */
#include "app/drawing_export.h"

#include <cstdlib>
#include <utility>

#include "app/drawing_svg.h"
#include "app/program.h"
#include "platform/host/headless_host.h"

namespace {

// Set before run(), since deliver() takes no arguments and finds its drawing here.
const Drawing* drawing = nullptr;
DrawingDelivery delivery;

[[noreturn]] void deliver() {
  delivery(drawingSvg(*drawing, {}), platform::currentHost().framebuffer());
  std::exit(0);
}

}  // namespace

void exportDrawing(platform::ScriptPlayer opening, DrawingDelivery deliverTo) {
  delivery = std::move(deliverTo);
  platform::HeadlessOptions options;
  options.onInputEnd = deliver;
  platform::useHeadlessHost(std::move(options), std::move(opening));
  Program program;
  drawing = &program.editor().document();
  program.run();
  deliver();
}
