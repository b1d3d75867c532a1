#include "bench/wayland_clock.h"
#include "platform/wayland/wayland_presenter.h"

// The linker sends the Wayland host's presents here
// (-Wl,--wrap=_ZN8platform16WaylandPresenter7presentERNS_11FramebufferERKNS_11MouseDriverE):
// a member function returning a class through a hidden pointer is called as
// a function of the object and its arguments that returns the same.
// Clang warns that such a function returns a class though C cannot: here it
// is only ever called from C++, as the member it stands for.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" {
platform::Result<void> __real__ZN8platform16WaylandPresenter7presentERNS_11FramebufferERKNS_11MouseDriverE(
    platform::WaylandPresenter* presenter, platform::Framebuffer& screen, const platform::MouseDriver& mouse);

platform::Result<void> __wrap__ZN8platform16WaylandPresenter7presentERNS_11FramebufferERKNS_11MouseDriverE(
    platform::WaylandPresenter* presenter, platform::Framebuffer& screen,
    const platform::MouseDriver& mouse) {
  platform::Result<void> shown =
      __real__ZN8platform16WaylandPresenter7presentERNS_11FramebufferERKNS_11MouseDriverE(presenter, screen,
                                                                                          mouse);
  waylandPresentEnded();
  return shown;
}
}
