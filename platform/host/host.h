#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files/result.h"
#include "platform/machine/machine.h"
#include "platform/machine/mouse_interrupt.h"
#include "platform/raster/framebuffer.h"

namespace platform {

// What stands behind the graphics, mouse and console calls: a real window or
// a headless framebuffer. The program chooses one once, at start.
class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  // Enters graphics mode, or says why not.
  virtual Result<void> openScreen() = 0;
  virtual void closeScreen() = 0;
  // The picture changed: a figure was drawn or the cursor changed.
  virtual void screenChanged() {}
  // A figure was drawn into the framebuffer.
  void figureDrawn() {
    ++figuresDrawn_;
    screenChanged();
  }
  std::uint32_t figuresDrawn() const { return figuresDrawn_; }

  // The console status request opens every pass of the polling loop, so the
  // input due by then is applied here.
  virtual void beginPass() = 0;
  // getch found no byte waiting: returns once one is.
  virtual void waitForByte() = 0;
  // A mouse interrupt while a driver is installed.
  virtual void mouseRequest(Registers& registers);

  Framebuffer& framebuffer() { return framebuffer_; }
  const Framebuffer& framebuffer() const { return framebuffer_; }
  MouseDriver& mouse() { return machine_.mouse; }
  Console& console() { return machine_.console; }
  bool hasMouseDriver() const { return mouseDriver_; }
  // The framebuffer with the cursor on it, as the window shows it.
  Framebuffer picture() const;

 protected:
  // Function 4 moved the pointer; the window host moves the system's too.
  virtual void pointerPlaced(int /*x*/, int /*y*/) {}
  // Runs apply; a change of the cursor's look or place changes the screen.
  template <class Apply>
  void watchingCursor(Apply&& apply) {
    const std::uint32_t before = machine_.mouse.cursorVersion();
    apply();
    if (machine_.mouse.cursorVersion() != before) screenChanged();
  }

  Framebuffer framebuffer_;
  Machine machine_;
  bool mouseDriver_ = true;

 private:
  std::uint32_t figuresDrawn_ = 0;
};

// REQUIRES: a host was installed.
Host& currentHost();
void installHost(std::unique_ptr<Host> host);
bool hostInstalled();

}  // namespace platform
