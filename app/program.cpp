#include "app/program.h"

#include "devices/graphics_screen.h"

Program::Program(const Front& front)
    : keyboard_(std::make_unique<DOSKeyboard>()),
      mouse_(std::make_unique<MSMouse>()),
      display_(std::make_unique<GraphicsScreen>(mouse_.get())),
      editor_(std::make_unique<DiagramEditor>(display_.get())),
      front_(front ? front(editor(), display_.get()) : nullptr),
      poller_(
          std::make_unique<Poller>(front_ ? front_.get() : editor_.get(), keyboard_.get(), mouse_.get())) {}

// Written out rather than left to the members' order: the poller's mouse
// requests must come while the screen is still in graphics mode.
Program::~Program() {
  poller_.reset();
  front_.reset();
  editor_.reset();
  display_.reset();
  mouse_.reset();
  keyboard_.reset();
}
