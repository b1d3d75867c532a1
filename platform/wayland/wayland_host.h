#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/desktop_host.h"
#include "platform/host/desktop_options.h"
#include "platform/wayland/wayland_keyboard.h"
#include "platform/wayland/wayland_shell_window.h"

struct wl_array;
struct wl_seat;
struct wl_surface;
struct wl_pointer;
struct wl_keyboard;
struct wl_output;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct libdecor;
struct libdecor_frame;
struct libdecor_configuration;

namespace platform {

class WaylandDisplay;
class WaylandPresenter;

// The screen in a Wayland window of the program's own: the compositor's
// events handed to the loop at its pace, the picture written into shared
// memory at the output's scale and shown once a frame, and a wait on the
// connection once the loop has nothing left to notice, so an idle window
// costs nothing. libdecor gives the window its frame, or leaves it to the
// compositor where that draws one.
class WaylandHost final : public DesktopHost {
 public:
  explicit WaylandHost(DesktopOptions options = {});
  ~WaylandHost() override;

  void screenChanged() override;

 private:
  Result<void> openHostScreen() override;
  void closeHostScreen() override;
  bool screenOpen() const override { return presenter_ != nullptr; }
  void takeEvents() override;
  void presentIfDue() override;
  void presentAndWait() override;
  // A close ends a long opening at once.
  void openingGoesOn() override { takeEvents(); }
  void toggleFullScreen() override;

  Result<void> openWindow();
  void makeSurface();
  Result<void> makeWindow();
  void makeFrame();
  void frameTheWindow();
  void fitFrame(int& width, int& height);
  void hideFrame(const std::string& reason);
  void showFrameAgain();
  void tellFrame(const std::string& text);
  void titleFrame(const std::string& title);
  // Room for libdecor's frame around a window of this size.
  Result<void> frameRoom(int width, int height) const;
  // The compositor's configure, from either kind of window.
  void resized(const WaylandShellWindow::Configure& configure);
  // Then ends the program if what came asked for it.
  bool waitForEvent(int timeoutMilliseconds) override;
  void present();
  // The buffers' size and scale, after the window's size or its outputs'
  // scales changed.
  void refit();
  int outputScale() const;
  // The room of the output the window shows on, in the compositor's pixels.
  std::optional<DesktopSize> desktopRoom() const;
  // The window's size at its start, by the scale asked for and the output,
  // chosen at the first configure, when the compositor has told the
  // fractional scale if it tells it before the window shows.
  void chooseSize();
  DesktopSize sizeAtFractionalScale() const;
  // The start size chosen anew for a fractional scale told later.
  void fitStartSize();
  // A floating window's size, as the program chooses it.
  void resizeFloating(int width, int height);
  // The events of the compositor are handled while no signal or close
  // waits to end the program.
  bool taking() const;
  void moveTo(double surfaceX, double surfaceY);
  void handleButton(std::uint32_t button, bool down);
  void handleKey(const WaylandKeyPress& press);
  void pointerLeft();
  // A pointer and a keyboard, as the seat has them.
  void seatCapabilities(std::uint32_t capabilities);

  // The listeners' calls, with the host as their data.
  static void pointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                           std::int32_t x, std::int32_t y);
  static void pointerLeave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
  static void pointerMotion(void* data, wl_pointer* pointer, std::uint32_t time, std::int32_t x,
                            std::int32_t y);
  static void pointerButton(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                            std::uint32_t button, std::uint32_t state);
  static void pointerAxis(void* data, wl_pointer* pointer, std::uint32_t time, std::uint32_t axis,
                          std::int32_t value);
  static void keyboardLayout(void* data, wl_keyboard* keyboard, std::uint32_t format, std::int32_t file,
                             std::uint32_t size);
  static void keyboardEnter(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface,
                            wl_array* keys);
  static void keyboardLeave(void* data, wl_keyboard* keyboard, std::uint32_t serial, wl_surface* surface);
  static void keyboardKey(void* data, wl_keyboard* keyboard, std::uint32_t serial, std::uint32_t time,
                          std::uint32_t key, std::uint32_t state);
  static void keyboardModifiers(void* data, wl_keyboard* keyboard, std::uint32_t serial,
                                std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                std::uint32_t group);
  static void keyboardRepeat(void* data, wl_keyboard* keyboard, std::int32_t rate, std::int32_t delay);
  static void surfaceEnter(void* data, wl_surface* surface, wl_output* output);
  static void surfaceLeave(void* data, wl_surface* surface, wl_output* output);
  static void preferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);
  static void frameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data);
  static void frameClose(libdecor_frame* frame, void* data);
  static void frameCommit(libdecor_frame* frame, void* data);
  static void frameDismissPopup(libdecor_frame* frame, const char* seat, void* data);

  bool fullScreen_;  // asked for at the start, then as the compositor says
  std::unique_ptr<WaylandDisplay> display_;
  wl_surface* surface_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  std::unique_ptr<WaylandShellWindow> shell_;
  bool frameWanted_ = false;
  libdecor* decor_ = nullptr;
  libdecor_frame* frame_ = nullptr;
  bool frameShown_ = true;
  std::string frameNotice_;
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  WaylandKeyboard keys_;
  std::unique_ptr<WaylandPresenter> presenter_;
  std::vector<wl_output*> entered_;
  // The window's size in the compositor's (logical) pixels, and the last
  // size it had outside full screen.
  int width_ = 0;
  int height_ = 0;
  int floatingWidth_ = ScreenWidth;
  int floatingHeight_ = ScreenHeight;
  bool fitted_ = false;  // full screen, maximized or tiled
  // What the surface was last given: its buffer scale and its size.
  struct SurfaceFit {
    int bufferScale = 0;
    int width = 0;
    int height = 0;
    bool operator==(const SurfaceFit&) const = default;
  } fit_;
  std::uint32_t scale120_ = 0;  // the fractional scale offered, 0 for none
  // The start size: chosen yet, for which fractional scale (0: a whole
  // one), still the window's floating size, chosen anew once shown.
  bool sizeChosen_ = false;
  std::uint32_t startScale120_ = 0;
  bool startSizeKept_ = true;
  bool startResized_ = false;
  bool configured_ = false;
  bool closeAsked_ = false;
  bool pointerIn_ = false;
  double pointerX_ = 0;
  double pointerY_ = 0;
};

// Installs the host that shows the screen in a Wayland window. Without a
// compositor that can show it, initgraph fails with the reason.
void useWaylandHost(DesktopOptions options = {});

// WAYLAND_DISPLAY (or its default) names a compositor that answers.
bool waylandCompositorAnswers();

}  // namespace platform
