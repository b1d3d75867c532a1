#include "platform/wayland/wayland_host.h"

#include <fractional-scale-v1.h>
#include <libdecor.h>
#include <viewporter.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "platform/host/environment.h"
#include "platform/wayland/fractional_scale.h"
#include "platform/wayland/wayland_display.h"
#include "platform/wayland/wayland_presenter.h"
#include "platform/wayland/wayland_shell_window.h"
#include "platform/wayland/wayland_wake.h"

namespace platform {
namespace {

// What libdecor last reported as going wrong; it names no window.
std::string& decorFailure() {
  static std::string failure;
  return failure;
}

void decorError(libdecor* /*context*/, libdecor_error /*error*/, const char* message) {
  decorFailure() = message != nullptr ? message : "libdecor failed";
}

// The desktop matches a window to its entry, and so to its icon and
// launcher, by its app ID: the entry's ID, unless the user names another,
// as they may for the SDL window too.
std::string appId() {
  for (const char* variable : {"SDL_VIDEO_WAYLAND_WMCLASS", "SDL_VIDEO_X11_WMCLASS"}) {
    if (std::string named = environmentVariable(variable); !named.empty()) return named;
  }
  return DIAGRAM_DESKTOP_ID;
}

}  // namespace

WaylandHost::WaylandHost(DesktopOptions options)
    : DesktopHost(std::move(options)), fullScreen_(startsFullScreen()) {
  WaylandWake::descriptor();
  endAtSignals(WaylandWake::wake);
}

WaylandHost::~WaylandHost() { closeScreen(); }

void WaylandHost::screenChanged() {
  if (presenter_) presenter_->changed();
}

Result<void> WaylandHost::openHostScreen() {
  Result<void> opened = openWindow();
  if (!opened) closeHostScreen();
  return opened;
}

Result<void> WaylandHost::openWindow() {
  Result<std::unique_ptr<WaylandDisplay>> connected = WaylandDisplay::connect();
  if (!connected) return connected.failure();
  display_ = std::move(*connected);
  if (Result<void> room = roomForDisplayPicture(display_->largestPicture()); !room) return room;
  display_->onSeatCapabilities([this](std::uint32_t capabilities) { seatCapabilities(capabilities); });
  makeSurface();
  if (Result<void> made = makeWindow(); !made) return made;
  if (!decorFailure().empty()) return Failure{"libdecor: " + decorFailure()};
  if (display_->lost()) return Failure{display_->lostReason()};
  framebuffer_ = Framebuffer{};
  // The presenter shows only what the rasters and the cursor touched.
  framebuffer_.damage = Damage{};
  presenter_ = std::make_unique<WaylandPresenter>(display_->shm(), surface_);
  refit();
  if (Result<void> shown = presenter_->present(framebuffer_, machine_.mouse); !shown) {
    presenter_.reset();
    return Failure{"no surface to draw the window with: " + shown.reason()};
  }
  display_->roundTrip();
  return {};
}

void WaylandHost::makeSurface() {
  static constexpr wl_surface_listener SurfaceListener = {surfaceEnter, surfaceLeave};
  surface_ = wl_compositor_create_surface(display_->compositor());
  wl_surface_add_listener(surface_, &SurfaceListener, this);
  // A fractional scale needs the viewport to show the buffer at the
  // window's size.
  if (display_->viewporter() != nullptr && display_->fractionalScale() != nullptr) {
    static constexpr wp_fractional_scale_v1_listener FractionListener = {preferredScale};
    viewport_ = wp_viewporter_get_viewport(display_->viewporter(), surface_);
    fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(display_->fractionalScale(), surface_);
    wp_fractional_scale_v1_add_listener(fractional_, &FractionListener, this);
  }
}

// The window is the compositor's to frame where it can, or needs no frame in
// full screen; otherwise libdecor's frame, whose title bar costs megabytes.
Result<void> WaylandHost::makeWindow() {
  shell_ = std::make_unique<WaylandShellWindow>(
      *display_, surface_, appId(), fullScreen_,
      [this](const WaylandShellWindow::Configure& c) { resized(c); }, [this] { closeAsked_ = true; });
  while (!shell_->configured() && display_->roundTrip()) {
  }
  if (shell_->configured() && shell_->needsNoFrame()) {
    frameWanted_ = false;
    notice_.showWith([this](const std::string& title) { shell_->title(title); });
    return {};
  }
  shell_.reset();
  if (Result<void> room = frameRoom(floatingWidth_, floatingHeight_); !room)
    return Failure{"no room for the window's frame: " + room.reason()};
  frameWanted_ = false;
  configured_ = false;
  makeFrame();
  while (!configured_ && decorFailure().empty() && display_->roundTrip()) {
  }
  return {};
}

// Out of full screen without the compositor's frame: the window is made again
// in libdecor's, shown anew.
void WaylandHost::frameTheWindow() {
  frameWanted_ = false;
  shell_.reset();
  wl_surface_attach(surface_, nullptr, 0, 0);
  wl_surface_commit(surface_);
  configured_ = false;
  makeFrame();
  while (!configured_ && decorFailure().empty() && display_->roundTrip()) {
  }
  presenter_->showAnew();
  present();
}

void WaylandHost::makeFrame() {
  static libdecor_interface decorInterface = [] {
    libdecor_interface callbacks{};
    callbacks.error = decorError;
    return callbacks;
  }();
  static libdecor_frame_interface frameInterface = [] {
    libdecor_frame_interface callbacks{};
    callbacks.configure = frameConfigure;
    callbacks.close = frameClose;
    callbacks.commit = frameCommit;
    callbacks.dismiss_popup = frameDismissPopup;
    return callbacks;
  }();
  decorFailure().clear();
  decor_ = libdecor_new(display_->display(), &decorInterface);
  // libdecor makes the window's toplevel at once only once it has the
  // compositor's globals; before, asking for full screen would find none.
  display_->roundTrip();
  frame_ = libdecor_decorate(decor_, surface_, &frameInterface, this);
  libdecor_frame_set_app_id(frame_, appId().c_str());
  libdecor_frame_set_min_content_size(frame_, ScreenWidth, ScreenHeight);
  frameShown_ = true;
  notice_.showWith([this](const std::string& title) { titleFrame(title); });
  if (fullScreen_) libdecor_frame_set_fullscreen(frame_, nullptr);
  libdecor_frame_map(frame_);
}

// Its logical size where told, else its mode over its whole scale; before
// the window shows on one, the first output's.
std::optional<DesktopHost::DesktopSize> WaylandHost::desktopRoom() const {
  const WaylandOutput* output = nullptr;
  for (wl_output* entered : entered_) {
    if (const WaylandOutput* known = display_->outputOf(entered)) output = known;
  }
  if (output == nullptr && !display_->outputs().empty()) output = display_->outputs().front().get();
  if (output == nullptr) return std::nullopt;
  if (output->logicalWidth > 0 && output->logicalHeight > 0)
    return DesktopSize{output->logicalWidth, output->logicalHeight};
  return DesktopSize{output->width / output->scale, output->height / output->scale};
}

void WaylandHost::chooseSize() {
  if (sizeChosen_) return;
  sizeChosen_ = true;
  if (viewport_ != nullptr && scale120_ != 0) {
    startScale120_ = scale120_;
    const DesktopSize size = sizeAtFractionalScale();
    floatingWidth_ = size.width;
    floatingHeight_ = size.height;
    return;
  }
  const int scale = fittingScale(desktopRoom());
  floatingWidth_ = ScreenWidth * scale;
  floatingHeight_ = ScreenHeight * scale;
}

// At a fractional scale a window of the screen's size times a whole scale
// letterboxes it (at 125%, 640x480 is an 800x600 buffer, the screen shown
// once in it): the window is instead the screen times a whole number of
// device pixels, its buffer exactly that where the rounding lets it, with
// the least black where not (at 175%). As many as the nearest to --scale's
// pixels of the compositor's, else the most the room holds.
DesktopHost::DesktopSize WaylandHost::sizeAtFractionalScale() const {
  const FractionalScale scale(scale120_);
  const auto window = [&scale](int device) {
    return DesktopSize{scale.logicalPixels(ScreenWidth * device), scale.logicalPixels(ScreenHeight * device)};
  };
  const std::optional<DesktopSize> room = desktopRoom();
  const auto fits = [&](int device) {
    const DesktopSize size = window(device);
    return !room || (size.width <= room->width && size.height <= room->height);
  };
  int largest = 1;
  while (room && fits(largest + 1)) ++largest;
  if (askedScale() == 0) return window(room ? largest : scale.nearestWhole(1));
  const int asked = scale.nearestWhole(askedScale());
  if (fits(asked)) return window(asked);
  const DesktopSize wanted = window(asked);
  std::fprintf(stderr,
               "diagram: scale %d (%d device pixels a screen pixel at %d%%, a %dx%d window) does not fit the "
               "desktop's %dx%d; %d device pixels instead\n",
               askedScale(), asked, scale.percent(), wanted.width, wanted.height, room->width, room->height,
               largest);
  return window(largest);
}

// A fractional scale told only once the window shows, or another one told
// since, gives a floating window that still has its start size the size
// for it, once: never one the user sized, maximized or made full screen.
void WaylandHost::fitStartSize() {
  if (!sizeChosen_ || viewport_ == nullptr || scale120_ == 0 || scale120_ == startScale120_ ||
      !startSizeKept_ || startResized_)
    return;
  startScale120_ = scale120_;
  const DesktopSize size = sizeAtFractionalScale();
  floatingWidth_ = size.width;
  floatingHeight_ = size.height;
  if (fitted_ || (size.width == width_ && size.height == height_)) return;
  startResized_ = presenter_ != nullptr;
  resizeFloating(size.width, size.height);
}

void WaylandHost::resizeFloating(int width, int height) {
  if (frame_ != nullptr) {
    if (!frameRoom(width, height)) return;
    libdecor_state* size = libdecor_state_new(width, height);
    libdecor_frame_commit(frame_, size, nullptr);
    libdecor_state_free(size);
  }
  width_ = width;
  height_ = height;
  refit();
}

// At the largest scale of an output, where the window may go.
Result<void> WaylandHost::frameRoom(int width, int height) const {
  return roomForDecorFrame(width, height, display_->largestScale());
}

void WaylandHost::closeHostScreen() {
  notice_.showWith(nullptr);
  presenter_.reset();
  shell_.reset();
  if (frame_ != nullptr) libdecor_frame_unref(frame_);
  if (decor_ != nullptr) libdecor_unref(decor_);
  if (fractional_ != nullptr) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
  if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
  frame_ = nullptr;
  decor_ = nullptr;
  fractional_ = nullptr;
  viewport_ = nullptr;
  surface_ = nullptr;
  pointer_ = nullptr;
  keyboard_ = nullptr;
  if (display_) {
    display_->onSeatCapabilities(nullptr);
    wl_display_flush(display_->display());
  }
  display_.reset();
}

int WaylandHost::outputScale() const {
  int scale = 0;
  for (wl_output* output : entered_) {
    if (const WaylandOutput* known = display_->outputOf(output)) scale = std::max(scale, known->scale);
  }
  // Before the window shows on an output, the first one's.
  if (scale == 0 && !display_->outputs().empty()) scale = display_->outputs().front()->scale;
  return std::max(scale, 1);
}

void WaylandHost::refit() {
  if (!presenter_ || width_ <= 0 || height_ <= 0) return;
  const bool fractional = viewport_ != nullptr && scale120_ != 0;
  const SurfaceFit fit{fractional ? 1 : outputScale(), width_, height_};
  // A new scale or size shows only with a commit, which a buffer of the
  // same size as before would not make.
  if (fit != fit_) presenter_->redraw();
  fit_ = fit;
  wl_surface_set_buffer_scale(surface_, fit.bufferScale);
  if (fractional) {
    wp_viewport_set_destination(viewport_, width_, height_);
    const FractionalScale scale(scale120_);
    presenter_->resize(scale.devicePixels(width_), scale.devicePixels(height_));
    return;
  }
  presenter_->resize(width_ * fit.bufferScale, height_ * fit.bufferScale);
}

void WaylandHost::takeEvents() { waitForEvent(0); }

bool WaylandHost::waitForEvent(int timeoutMilliseconds) {
  const bool came = display_->wait(timeoutMilliseconds);
  endIfSignalled();
  if (display_->lost()) endBy("losing the Wayland compositor");
  if (closeAsked_) endByClose();
  if (frameWanted_) frameTheWindow();
  // A frame hidden for want of room comes back at the next event once the
  // room is there.
  if (frame_ != nullptr) showFrameAgain();
  return came;
}

// A changed picture goes once the compositor has shown the last one, whose
// frame ends a wait; meanwhile input gathers into the passes.
void WaylandHost::presentAndWait() {
  hintHeldTool();
  if (presenter_->dirty() && presenter_->ready()) present();
  awaitEvent();
}

void WaylandHost::presentIfDue() {
  if (presenter_->dirty() && presenter_->ready()) present();
}

void WaylandHost::present() {
  const Result<void> shown = presenter_->present(framebuffer_, machine_.mouse);
  unshown(shown ? std::string() : shown.reason());
  wl_display_flush(display_->display());
}

void WaylandHost::toggleFullScreen() {
  // Out of full screen, libdecor frames the window where the compositor
  // does not.
  if (fullScreen_ && !(shell_ && shell_->compositorFrames())) {
    if (Result<void> room = frameRoom(floatingWidth_, floatingHeight_); !room) {
      tellFrame("the window stays full screen: libdecor cannot draw its frame outside (" + room.reason() +
                ")");
      return;
    }
  }
  if (shell_) {
    shell_->fullScreen(!fullScreen_);
  } else if (fullScreen_) {
    libdecor_frame_unset_fullscreen(frame_);
  } else {
    libdecor_frame_set_fullscreen(frame_, nullptr);
  }
}

void WaylandHost::frameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
  auto* self = static_cast<WaylandHost*>(data);
  self->chooseSize();
  int width = 0;
  int height = 0;
  if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height) || width <= 0 ||
      height <= 0) {
    width = self->floatingWidth_;
    height = self->floatingHeight_;
  }
  libdecor_window_state state = LIBDECOR_WINDOW_STATE_NONE;
  const bool stated = libdecor_configuration_get_window_state(configuration, &state);
  // By the state asked for now: libdecor's own answer is the last one's,
  // by which the output's size would become the window's after full screen.
  const bool fullScreen = stated ? (state & LIBDECOR_WINDOW_STATE_FULLSCREEN) != 0 : self->fullScreen_;
  constexpr int Fitted = LIBDECOR_WINDOW_STATE_FULLSCREEN | LIBDECOR_WINDOW_STATE_MAXIMIZED |
                         LIBDECOR_WINDOW_STATE_TILED_LEFT | LIBDECOR_WINDOW_STATE_TILED_RIGHT |
                         LIBDECOR_WINDOW_STATE_TILED_TOP | LIBDECOR_WINDOW_STATE_TILED_BOTTOM;
  if (!fullScreen) self->fitFrame(width, height);
  libdecor_state* size = libdecor_state_new(width, height);
  libdecor_frame_commit(frame, size, configuration);
  libdecor_state_free(size);
  self->resized({width, height, fullScreen, (state & Fitted) != 0});
  self->showFrameAgain();
}

// A size whose frame libdecor cannot draw is not taken: the window keeps
// the one it has, or, when even that has no room, shows without a frame.
void WaylandHost::fitFrame(int& width, int& height) {
  const Result<void> room = frameRoom(width, height);
  if (room) {
    tellFrame("");
  } else if (width_ > 0 && height_ > 0 && frameRoom(width_, height_)) {
    tellFrame("the window keeps its size: libdecor cannot draw its frame at " + std::to_string(width) + "x" +
              std::to_string(height) + " (" + room.reason() + ")");
    width = width_;
    height = height_;
  } else {
    hideFrame(room.reason());
  }
}

// libdecor draws its frame anew at every change of the title and the size,
// and its plugin crashes when the file size limit leaves no room for it:
// the window shows without it then, until there is room again.
void WaylandHost::hideFrame(const std::string& reason) {
  if (!frameShown_) return;
  frameShown_ = false;
  libdecor_frame_set_visibility(frame_, false);
  std::fprintf(stderr, "diagram: the window shows without its frame: %s\n", reason.c_str());
  tellFrame("the window shows without its frame: libdecor cannot draw it (" + reason + ")");
}

void WaylandHost::showFrameAgain() {
  if (frameShown_ || (!fullScreen_ && !frameRoom(width_, height_))) return;
  frameShown_ = true;
  libdecor_frame_set_visibility(frame_, true);
  tellFrame("");
}

void WaylandHost::tellFrame(const std::string& text) {
  if (text == frameNotice_) return;
  frameNotice_ = text;
  showNotice(Notice::Frame, text);
}

// A title libdecor draws needs room for the frame at the window's size;
// without, hiding the frame tells why, in a title of its own.
void WaylandHost::titleFrame(const std::string& title) {
  if (frameShown_ && !fullScreen_) {
    if (Result<void> room = frameRoom(width_, height_); !room) {
      hideFrame(room.reason());
      return;
    }
  }
  libdecor_frame_set_title(frame_, title.c_str());
}

void WaylandHost::resized(const WaylandShellWindow::Configure& configure) {
  chooseSize();
  int width = configure.width;
  int height = configure.height;
  if (width <= 0 || height <= 0) {
    width = floatingWidth_;
    height = floatingHeight_;
  }
  // A size of the compositor's, or a state the user chose once the window
  // showed, is not the program's to change.
  if (configure.fitted ? presenter_ != nullptr : width != floatingWidth_ || height != floatingHeight_)
    startSizeKept_ = false;
  fullScreen_ = configure.fullScreen;
  fitted_ = configure.fitted;
  if (!configure.fitted) {
    floatingWidth_ = width;
    floatingHeight_ = height;
  }
  configured_ = true;
  // Out of full screen, a window the compositor draws no frame for needs
  // libdecor's, once the events are handled.
  if (shell_ && shell_->configured() && !shell_->needsNoFrame()) frameWanted_ = true;
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  refit();
}

void WaylandHost::frameClose(libdecor_frame* /*frame*/, void* data) {
  static_cast<WaylandHost*>(data)->closeAsked_ = true;
}

void WaylandHost::frameCommit(libdecor_frame* /*frame*/, void* data) {
  wl_surface_commit(static_cast<WaylandHost*>(data)->surface_);
}

void WaylandHost::frameDismissPopup(libdecor_frame* /*frame*/, const char* /*seat*/, void* /*data*/) {}

void WaylandHost::surfaceEnter(void* data, wl_surface* /*surface*/, wl_output* output) {
  auto* self = static_cast<WaylandHost*>(data);
  self->entered_.push_back(output);
  self->refit();
}

void WaylandHost::surfaceLeave(void* data, wl_surface* /*surface*/, wl_output* output) {
  auto* self = static_cast<WaylandHost*>(data);
  std::erase(self->entered_, output);
  self->refit();
}

void WaylandHost::preferredScale(void* data, wp_fractional_scale_v1* /*scale*/, std::uint32_t scale120) {
  auto* self = static_cast<WaylandHost*>(data);
  self->scale120_ = scale120;
  self->fitStartSize();
  self->refit();
}

void useWaylandHost(DesktopOptions options) {
  installHost(std::make_unique<WaylandHost>(std::move(options)));
}

bool waylandCompositorAnswers() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  wl_display_disconnect(display);
  return true;
}

}  // namespace platform
