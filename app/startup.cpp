#include "startup.h"

#include <memory>

#include "devices/dos_keyboard.h"
#include "devices/graphics_screen.h"
#include "devices/ms_mouse.h"
#include "editor/diagram_editor.h"
#include "poller.h"

int runDiagram() {
  auto keyboard = std::make_unique<DOSKeyboard>();
  auto mouse = std::make_unique<MSMouse>();
  std::unique_ptr<Display> display = std::make_unique<GraphicsScreen>(mouse.get());
  std::unique_ptr<Application> editor = std::make_unique<DiagramEditor>(display.get());
  auto poller = std::make_unique<Poller>(editor.get(), keyboard.get(), mouse.get());

  poller->run();

  // Each object goes before anything it points to, so the poller's mouse
  // requests come while the screen is still in graphics mode.
  poller.reset();
  editor.reset();
  display.reset();
  mouse.reset();
  keyboard.reset();
  return 0;
}
