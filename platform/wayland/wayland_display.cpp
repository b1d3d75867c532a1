/*
 * Opens the connection to the compositor, binds the global objects it offers and keeps the list of
 * outputs current. connect creates the object and bindGlobals fills it through static callbacks,
 * which get the display or one output as their data; the queries read what those callbacks stored.
 * After that, wait moves the events: it sends queued requests, sleeps until the compositor or the
 * wake descriptor has something, and dispatches what arrived. Once the connection breaks, lost and
 * lostReason tell of it.
 */
#include "platform/wayland/wayland_display.h"

#include <fractional-scale-v1.h>
#include <poll.h>
#include <viewporter.h>
#include <wayland-client.h>
#include <xdg-decoration-unstable-v1.h>
#include <xdg-output-unstable-v1.h>
#include <xdg-shell.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/host/environment.h"
#include "platform/wayland/wayland_wake.h"

namespace platform {
namespace {

// damage_buffer came with version 4.
constexpr std::uint32_t CompositorVersion = 4;
// Scales came with version 2.
constexpr std::uint32_t OutputVersion = 2;
// The events the host listens to: none of version 5's pointer frames.
constexpr std::uint32_t SeatVersion = 4;
// Each version sends the logical size; 3 ends its changes with the output's
// done.
constexpr std::uint32_t OutputManagerVersion = 3;

// Never asks for more than the compositor offers, which would be a protocol error, nor for more
// than the caller wants: offered 7 and wanted 4 bind version 4, offered 3 binds 3.
template <class Interface>
Interface* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
                std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<Interface*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

// Events without use still need a handler, since libwayland aborts the program when an event's
// listener entry is null.
void outputGeometry(void* /*data*/, wl_output* /*output*/, std::int32_t /*x*/, std::int32_t /*y*/,
                    std::int32_t /*width*/, std::int32_t /*height*/, std::int32_t /*subpixel*/,
                    const char* /*make*/, const char* /*model*/, std::int32_t /*transform*/) {}

void outputMode(void* data, wl_output* /*output*/, std::uint32_t flags, std::int32_t width,
                std::int32_t height, std::int32_t /*refresh*/) {
  // An output may also report modes it is not in; without this check the last one sent would set
  // the size.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<WaylandOutput*>(data);
  output->width = width;
  output->height = height;
}

void outputDone(void* /*data*/, wl_output* /*output*/) {}

void outputScale(void* data, wl_output* /*output*/, std::int32_t factor) {
  static_cast<WaylandOutput*>(data)->scale = std::max(1, factor);
}

void outputPosition(void* /*data*/, zxdg_output_v1* /*output*/, std::int32_t /*x*/, std::int32_t /*y*/) {}

void outputLogicalSize(void* data, zxdg_output_v1* /*output*/, std::int32_t width, std::int32_t height) {
  auto* output = static_cast<WaylandOutput*>(data);
  output->logicalWidth = std::max(0, width);
  output->logicalHeight = std::max(0, height);
}

void outputDescribed(void* /*data*/, zxdg_output_v1* /*output*/) {}

void outputText(void* /*data*/, zxdg_output_v1* /*output*/, const char* /*text*/) {}

// The compositor asks whether the program still answers.
void ping(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }

// The output's version sends no names.
const wl_output_listener OutputListener = [] {
  // Starts empty and is filled by member, so that entries wayland-client.h has for later versions
  // stay null; at the version bound they are not called.
  wl_output_listener listener{};
  listener.geometry = outputGeometry;
  listener.mode = outputMode;
  listener.done = outputDone;
  listener.scale = outputScale;
  return listener;
}();

}  // namespace

Result<std::unique_ptr<WaylandDisplay>> WaylandDisplay::connect() {
  // Owned from the start, so that a return on failure runs the destructor, which frees whatever
  // was bound by then.
  std::unique_ptr<WaylandDisplay> connected(new WaylandDisplay);
  connected->display_ = wl_display_connect(nullptr);
  if (connected->display_ == nullptr) {
    // Saved first, as the calls that build the message may change errno.
    const int error = errno;
    std::string name = environmentVariable("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    return Failure{"cannot open Wayland display \"" + name + "\": " + std::strerror(error), error};
  }
  if (Result<void> bound = connected->bindGlobals(); !bound) return bound.failure();
  return connected;
}

// A connect that failed part way leaves some of these null. Each logical-size object goes before
// its output, and the connection goes last, because destroying the others still uses it.
WaylandDisplay::~WaylandDisplay() {
  for (const auto& output : outputs_) {
    if (output->described != nullptr) zxdg_output_v1_destroy(output->described);
    wl_output_destroy(output->output);
  }
  if (outputManager_ != nullptr) zxdg_output_manager_v1_destroy(outputManager_);
  if (decorations_ != nullptr) zxdg_decoration_manager_v1_destroy(decorations_);
  if (shell_ != nullptr) xdg_wm_base_destroy(shell_);
  if (fractionalScale_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractionalScale_);
  if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
}

// The globals come with the first round trip, the outputs' modes, scales and
// logical sizes with the second.
Result<void> WaylandDisplay::bindGlobals() {
  static constexpr wl_registry_listener Listener = {global, globalRemoved};
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &Listener, this);
  if (!roundTrip() || !roundTrip()) return Failure{lostReason()};
  // Just these four are required. The decoration, viewporter, fractional-scale and output managers
  // may stay null and the output list empty, so code that uses them has to allow for that.
  if (compositor_ == nullptr) return Failure{"the Wayland compositor offers no wl_compositor of version 4"};
  if (shell_ == nullptr) return Failure{"the Wayland compositor offers no xdg_wm_base: it makes no windows"};
  if (shm_ == nullptr)
    return Failure{"the Wayland compositor offers no wl_shm to show the window's pictures"};
  if (seat_ == nullptr) return Failure{"the Wayland compositor has no seat: no pointer and no keyboard"};
  return {};
}

// Runs for each global, in the first round trip and again when one appears later, such as a
// monitor plugged in. name is the number that binds the object and that globalRemoved gets when it
// goes.
void WaylandDisplay::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                            std::uint32_t version) {
  auto* self = static_cast<WaylandDisplay*>(data);
  const std::string_view named(interface);
  if (named == wl_compositor_interface.name && version >= CompositorVersion) {
    self->compositor_ =
        bind<wl_compositor>(registry, name, &wl_compositor_interface, version, CompositorVersion);
  } else if (named == wl_shm_interface.name) {
    self->shm_ = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (named == wl_seat_interface.name && self->seat_ == nullptr) {
    static constexpr wl_seat_listener SeatListener = {seatCapabilities, seatName};
    self->seat_ = bind<wl_seat>(registry, name, &wl_seat_interface, version, SeatVersion);
    wl_seat_add_listener(self->seat_, &SeatListener, self);
  } else if (named == xdg_wm_base_interface.name) {
    static constexpr xdg_wm_base_listener ShellListener = {ping};
    self->shell_ = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(self->shell_, &ShellListener, nullptr);
  } else if (named == zxdg_decoration_manager_v1_interface.name) {
    self->decorations_ =
        bind<zxdg_decoration_manager_v1>(registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  } else if (named == wp_viewporter_interface.name) {
    self->viewporter_ = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
  } else if (named == wp_fractional_scale_manager_v1_interface.name) {
    self->fractionalScale_ = bind<wp_fractional_scale_manager_v1>(
        registry, name, &wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (named == zxdg_output_manager_v1_interface.name) {
    self->outputManager_ = bind<zxdg_output_manager_v1>(registry, name, &zxdg_output_manager_v1_interface,
                                                        version, OutputManagerVersion);
    for (const auto& output : self->outputs_) self->describe(*output);
  } else if (named == wl_output_interface.name && version >= OutputVersion) {
    // Allocated on its own because the listeners keep its address: the vector may grow and move
    // its pointers, but the output stays where it is.
    auto output = std::make_unique<WaylandOutput>();
    output->name = name;
    output->output = bind<wl_output>(registry, name, &wl_output_interface, version, OutputVersion);
    wl_output_add_listener(output->output, &OutputListener, output.get());
    self->describe(*output);
    self->outputs_.push_back(std::move(output));
  }
}

// The output's logical size, once both it and the manager are known, in
// whichever order the compositor offered them.
void WaylandDisplay::describe(WaylandOutput& output) {
  static constexpr zxdg_output_v1_listener Listener = {outputPosition, outputLogicalSize, outputDescribed,
                                                       outputText, outputText};
  if (outputManager_ == nullptr || output.described != nullptr) return;
  output.described = zxdg_output_manager_v1_get_xdg_output(outputManager_, output.output);
  zxdg_output_v1_add_listener(output.described, &Listener, &output);
}

// Handles outputs alone; the number of any other global matches none. The protocol objects go
// before erase frees the WaylandOutput their listeners point to, and a pointer to it from outputOf
// is dead afterwards.
void WaylandDisplay::globalRemoved(void* data, wl_registry* /*registry*/, std::uint32_t name) {
  auto& outputs = static_cast<WaylandDisplay*>(data)->outputs_;
  const auto gone =
      std::find_if(outputs.begin(), outputs.end(), [name](const auto& o) { return o->name == name; });
  if (gone == outputs.end()) return;
  if ((*gone)->described != nullptr) zxdg_output_v1_destroy((*gone)->described);
  wl_output_destroy((*gone)->output);
  outputs.erase(gone);
}

void WaylandDisplay::seatCapabilities(void* data, wl_seat* /*seat*/, std::uint32_t capabilities) {
  auto* self = static_cast<WaylandDisplay*>(data);
  self->capabilities_ = capabilities;
  if (self->onCapabilities_) self->onCapabilities_(capabilities);
}

void WaylandDisplay::seatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}

// Calls back at once with the last known capabilities, so that a callback set after connect does
// not miss them. An empty function turns the calls off.
void WaylandDisplay::onSeatCapabilities(std::function<void(std::uint32_t)> call) {
  onCapabilities_ = std::move(call);
  if (onCapabilities_) onCapabilities_(capabilities_);
}

const WaylandOutput* WaylandDisplay::outputOf(const wl_output* output) const {
  for (const auto& known : outputs_) {
    if (known->output == output) return known.get();
  }
  return nullptr;
}

// Bytes at 4 a pixel: a 3840x2160 output gives 33177600. Widening the factors first keeps the
// product out of int, where large sizes would overflow; with no outputs the answer is 0.
std::uint64_t WaylandDisplay::largestPicture() const {
  std::uint64_t largest = 0;
  for (const auto& output : outputs_) {
    largest = std::max(largest, std::uint64_t{4} * static_cast<std::uint64_t>(output->width) *
                                    static_cast<std::uint64_t>(output->height));
  }
  return largest;
}

int WaylandDisplay::largestScale() const {
  int largest = 1;
  for (const auto& output : outputs_) largest = std::max(largest, output->scale);
  return largest;
}

bool WaylandDisplay::roundTrip() { return wl_display_roundtrip(display_) >= 0; }

// False only when poll timed out. A broken connection, a poll cut off by a signal and a wake from
// WaylandWake all give true, so callers ask lost to tell the first apart.
bool WaylandDisplay::wait(int timeoutMilliseconds) {
  // prepare_read refuses while events are still queued, so these are dispatched first. Once it
  // succeeds, one read_events or cancel_read has to follow, which the two branches below see to.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return true;
  }
  // A full socket takes the rest once the compositor has read some.
  const bool unsent = wl_display_flush(display_) < 0 && errno == EAGAIN;
  // POLLOUT is asked for only with bytes left over: a socket with room is writable nearly all the
  // time and would end each sleep at once.
  pollfd polled[] = {{wl_display_get_fd(display_), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0},
                     {WaylandWake::descriptor(), POLLIN, 0}};
  // Without a wake descriptor the second entry is left out, and its revents keeps the 0 it was
  // given.
  const int ready = poll(polled, WaylandWake::descriptor() >= 0 ? 2 : 1, timeoutMilliseconds);
  // Errors and hang-ups are read as well, for it is the read that makes libwayland record the
  // failure lost reports.
  if (ready > 0 && (polled[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  if ((polled[1].revents & POLLIN) != 0) WaylandWake::drain();
  // Reading only queued the events; the callbacks run here, and the flush sends what they
  // requested, such as the pong to a ping.
  wl_display_dispatch_pending(display_);
  wl_display_flush(display_);
  return ready != 0;
}

bool WaylandDisplay::lost() const { return wl_display_get_error(display_) != 0; }

std::string WaylandDisplay::lostReason() const {
  const int error = wl_display_get_error(display_);
  if (error == EPROTO) return "the Wayland compositor refused a request";
  return std::string("the connection to the Wayland compositor was lost: ") + std::strerror(error);
}

}  // namespace platform
