#include "loop/poller.h"

Poller::Poller(Application* application, Keyboard* keyboard, Mouse* mouse)
    : EventHandler(application), keyboard(keyboard), mouse(mouse) {
  mouse->reset();
  mouse->initialize();
  mouse->show();
  reportPosition();
}

Poller::~Poller() {
  mouse->hide();
  mouse->reset();
}

// Busy-polls by design: the host may wait inside a query while nothing new
// comes, but the loop itself never sleeps.
std::int16_t Poller::run() {
  for (;;) {
    if (const std::int16_t done = application->isDone()) return done;
    pollKeyboard();
    pollMouse();
  }
}

// One key a pass; the rest wait for later passes.
void Poller::pollKeyboard() {
  if (keyboard->hasKey()) application->keyPressed(keyboard->readKey());
}

// Every query is made each pass, press before release and motion last, so
// that a button event reaches the application at the position before a move.
void Poller::pollMouse() {
  if (mouse->leftPressed()) application->leftButtonDown();
  if (mouse->leftReleased()) application->leftButtonUp();
  if (mouse->rightPressed()) application->rightButtonDown();
  if (mouse->rightReleased()) application->rightButtonUp();
  if (mouse->moved()) reportPosition();
}

// x before y: arguments of one call would be read in either order.
void Poller::reportPosition() {
  const std::int16_t x = mouse->x();
  const std::int16_t y = mouse->y();
  application->mouseMoved(Point(x, y));
}
