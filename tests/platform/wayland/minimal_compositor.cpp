/*
 * Plays a small Wayland compositor inside the test process, so that a real client can connect to
 * it and a test can see what it committed. The constructor opens a socket and offers the globals;
 * binding one creates resources whose request tables lead to the static handlers of State, which
 * all share that one object. Requests gather as pending values on a Surface until commit applies
 * them, and take then copies the buffer's pixels into the last Commit. It has no thread of its
 * own: the client is answered while runUntil dispatches the event loop, and a test's own calls
 * send their events and flush them.
 */
#include "tests/platform/wayland/minimal_compositor.h"

#include <fractional-scale-v1-server.h>
#include <linux/input-event-codes.h>
#include <unistd.h>
#include <viewporter-server.h>
#include <wayland-server.h>
#include <xdg-decoration-unstable-v1-server.h>
#include <xdg-output-unstable-v1-server.h>
#include <xdg-shell-server.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace e2e {
namespace {

// The same name serves each compositor, because the socket lies in a folder made for that
// compositor alone.
constexpr const char* SocketName = "wayland-minimal";

// Requests that change nothing the tests look at: a title, a region, a
// cursor.
template <class... Arguments>
void ignore(wl_client* /*client*/, wl_resource* /*resource*/, Arguments... /*arguments*/) {}

// Runs the resource's own destructor (surfaceGone, viewportGone and the like) where make was given
// one, so the cleanup is the same whether the client asks for it or disconnects.
void destroy(wl_client* /*client*/, wl_resource* resource) { wl_resource_destroy(resource); }

// What no test here asks for; refused so that a client asking stands out.
template <class... Arguments>
void unoffered(wl_client* client, wl_resource* /*resource*/, Arguments... /*arguments*/) {
  // Ends the client's connection, but adds nothing to refusals(): a test notices it by the client
  // failing.
  wl_client_post_implementation_error(client, "the minimal compositor offers no popups and no touch");
}

// Creates a resource and ties it to its request table, its user data and its destructor. On lack
// of memory it tells the client and returns null; gone is not installed then, so data still
// belongs to the caller. The table must outlive the resource, which is why the callers keep theirs
// static.
wl_resource* make(wl_client* client, const wl_interface* interface, std::uint32_t version, std::uint32_t id,
                  const void* requests, void* data, wl_resource_destroy_func_t gone = nullptr) {
  wl_resource* made = wl_resource_create(client, interface, static_cast<int>(version), id);
  if (made == nullptr) {
    wl_client_post_no_memory(client);
    return nullptr;
  }
  wl_resource_set_implementation(made, requests, data, gone);
  return made;
}

// A child object, of the version of the one that made it.
wl_resource* makeFrom(wl_resource* parent, const wl_interface* interface, std::uint32_t id,
                      const void* requests, void* data, wl_resource_destroy_func_t gone = nullptr) {
  return make(wl_resource_get_client(parent), interface, wl_resource_get_version(parent), id, requests, data,
              gone);
}

}  // namespace

// All that the handlers work on. The globals carry a pointer to it as their data, and the
// resources made from them carry either that pointer or their Surface, so it has to live until the
// last client resource is destroyed.
struct MinimalCompositor::State {
  struct Surface;

  // The buffer attached and not committed yet, forgotten should the client
  // destroy it first.
  struct BufferWatch {
    // Has to stay the first member: bufferGone turns the listener's address back into the watch's.
    wl_listener listener{};
    Surface* surface = nullptr;
  };

  // A rectangle in buffer pixels as the client sent it. It may reach outside the buffer; take cuts
  // it to size.
  struct Area {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };

  // One client surface, owned by its wl_resource and deleted in surfaceGone. The pending values
  // are what requests have set since; commit copies them to their counterparts, and those are what
  // a Commit reports. A -1 means that the client has set no such size.
  struct Surface {
    State* state = nullptr;
    wl_resource* resource = nullptr;
    BufferWatch watch;
    // The buffer attached for the next commit. While it is not null, the watch's listener is
    // linked into its destroy list, so whatever clears or replaces it unlinks the listener as
    // well.
    wl_resource* buffer = nullptr;
    // Kept apart from buffer, since attaching null is also an attach: such a commit clears the
    // flag but records nothing.
    bool attached = false;
    int pendingScale = 1;
    int scale = 1;
    int pendingWidth = -1;  // the viewport's destination
    int pendingHeight = -1;
    int destinationWidth = -1;
    int destinationHeight = -1;
    int pendingGeometryWidth = -1;
    int pendingGeometryHeight = -1;
    int geometryWidth = -1;
    int geometryHeight = -1;
    // Frame callbacks asked for since the last commit, answered and destroyed by the next one.
    std::vector<wl_resource*> frames;
    wl_resource* viewport = nullptr;
    wl_resource* fractional = nullptr;
    wl_resource* shellSurface = nullptr;
    wl_resource* toplevel = nullptr;
    // The first-configure handshake: commit sends the configure and sets this, the client's answer
    // sets acked, and a buffer committed before that is refused. A new xdg_surface on the same
    // surface resets both.
    bool configureSent = false;
    bool acked = false;
    bool scaleTold = false;
    // What changed in the buffer committed next, in its pixels, and what
    // the surface shows.
    std::vector<Area> damage;
    bool damagedWhole = false;
    // Outlives the single commit, so that a commit with a small damage changes just that part and
    // the rest keeps what earlier buffers left there.
    WindowImage shown;
  };

  wl_display* display = nullptr;
  std::string folder;
  Options options;
  // In the order of their creation, which window() relies on; the surfaces belong to their
  // resources, not to this list.
  std::vector<Surface*> surfaces;
  std::vector<wl_resource*> pointers;
  wl_resource* pointed = nullptr;  // the surface the pointer is in
  // The first commit that showed a buffer, never overwritten, while last is replaced by each later
  // one.
  std::optional<Commit> first;
  std::optional<Commit> last;
  std::string refusals;

  static Surface* surfaceOf(wl_resource* resource) {
    return static_cast<Surface*>(wl_resource_get_user_data(resource));
  }
  static State* of(void* data) { return static_cast<State*>(data); }

  // Notes the reason for the test and then posts a protocol error, which is fatal to the client's
  // connection. The code belongs to the error list of the resource's own interface, so the
  // resource has to be the one whose protocol defines it.
  void refuse(wl_resource* resource, std::uint32_t code, const std::string& why) {
    refusals += why + "\n";
    wl_resource_post_error(resource, code, "%s", why.c_str());
  }

  // The objects of a surface now gone act on nothing.
  static void surfaceGone(wl_resource* resource) {
    // A client that disconnects has its resources destroyed without regard to how they depend on
    // each other. The surface may therefore go before its viewport or toplevel, whose handlers
    // then find null user data and do nothing.
    Surface* surface = surfaceOf(resource);
    for (wl_resource* role :
         {surface->viewport, surface->fractional, surface->shellSurface, surface->toplevel}) {
      if (role != nullptr) wl_resource_set_user_data(role, nullptr);
    }
    // Without this the buffer's destroy list would keep a link into the Surface deleted below.
    if (surface->buffer != nullptr) wl_list_remove(&surface->watch.listener.link);
    std::erase(surface->state->surfaces, surface);
    // With the pointer in no surface, the next pointTo enters a window anew rather than moving
    // within one that is gone.
    if (surface->state->pointed == resource) surface->state->pointed = nullptr;
    delete surface;
  }

  static void bufferGone(wl_listener* listener, void* /*data*/) {
    // The watch is the listener's (standard-layout) struct, the listener first.
    Surface* surface = reinterpret_cast<BufferWatch*>(listener)->surface;
    // The attached flag stays set, but commit finds no buffer and records nothing.
    wl_list_remove(&surface->watch.listener.link);
    surface->buffer = nullptr;
  }

  static void createSurface(wl_client* /*client*/, wl_resource* compositor, std::uint32_t id) {
    // Entries follow the protocol's request order, as in all these tables: a handler out of place
    // would answer another request. The last one belongs to a version above the 4 offered here.
    static const struct wl_surface_interface requests = {
        destroy, attach, damage, frame, ignore, ignore, commit, ignore, bufferScale, damageBuffer, ignore};
    auto* surface = new Surface;
    // Set before the resource exists, as surfaceGone reads it.
    surface->state = of(wl_resource_get_user_data(compositor));
    surface->watch.surface = surface;
    surface->watch.listener.notify = bufferGone;
    surface->resource = makeFrom(compositor, &wl_surface_interface, id, &requests, surface, surfaceGone);
    if (surface->resource == nullptr) {
      // No resource means no destructor that would delete the surface later.
      delete surface;
      return;
    }
    surface->state->surfaces.push_back(surface);
  }

  static void createRegion(wl_client* /*client*/, wl_resource* compositor, std::uint32_t id) {
    static const struct wl_region_interface requests = {destroy, ignore, ignore};
    makeFrom(compositor, &wl_region_interface, id, &requests, nullptr);
  }

  static void attach(wl_client* /*client*/, wl_resource* resource, wl_resource* buffer, std::int32_t /*x*/,
                     std::int32_t /*y*/) {
    Surface* surface = surfaceOf(resource);
    // One listener can be in one list at a time, so it leaves the buffer it watched before it
    // joins the new one. Attaching A and then B without a commit leaves B watched and A never
    // shown.
    if (surface->buffer != nullptr) wl_list_remove(&surface->watch.listener.link);
    surface->buffer = buffer;
    surface->attached = true;
    if (buffer != nullptr) wl_resource_add_destroy_listener(buffer, &surface->watch.listener);
  }

  // In the surface's pixels, which a viewport makes other than the
  // buffer's: taken for the whole.
  static void damage(wl_client* /*client*/, wl_resource* resource, std::int32_t /*x*/, std::int32_t /*y*/,
                     std::int32_t /*width*/, std::int32_t /*height*/) {
    surfaceOf(resource)->damagedWhole = true;
  }

  static void damageBuffer(wl_client* /*client*/, wl_resource* resource, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height) {
    // Gathers until the next commit, so two calls before it give two areas to copy.
    surfaceOf(resource)->damage.push_back({x, y, width, height});
  }

  static void frame(wl_client* /*client*/, wl_resource* resource, std::uint32_t id) {
    // The callback takes no requests, hence no table and version 1. It waits in frames until the
    // commit it belongs to.
    if (wl_resource* callback =
            make(wl_resource_get_client(resource), &wl_callback_interface, 1, id, nullptr, nullptr)) {
      surfaceOf(resource)->frames.push_back(callback);
    }
  }

  static void bufferScale(wl_client* /*client*/, wl_resource* resource, std::int32_t scale) {
    Surface* surface = surfaceOf(resource);
    if (scale < 1) {
      surface->state->refuse(resource, WL_SURFACE_ERROR_INVALID_SCALE, "a buffer scale below 1");
      return;
    }
    surface->pendingScale = scale;
  }

  // Applies the pending state in a fixed order: sizes and scale first, because take copies them
  // into the Commit; then the first configure; then the buffer; and at the end the frame
  // callbacks.
  static void commit(wl_client* /*client*/, wl_resource* resource) {
    Surface* surface = surfaceOf(resource);
    State* state = surface->state;
    surface->scale = surface->pendingScale;
    surface->destinationWidth = surface->pendingWidth;
    surface->geometryWidth = surface->pendingGeometryWidth;
    surface->geometryHeight = surface->pendingGeometryHeight;
    surface->destinationHeight = surface->pendingHeight;
    // A window's first commit is meant to come without a buffer and is answered here. One that
    // brings a buffer already gets its configure too, but is still refused below, as acked cannot
    // be true yet.
    if (surface->toplevel != nullptr && !surface->configureSent) state->configure(*surface);
    if (surface->attached) {
      surface->attached = false;
      if (wl_resource* buffer = surface->buffer) {
        // The buffer is about to be handled and released, so its later destruction no longer
        // concerns this surface.
        wl_list_remove(&surface->watch.listener.link);
        surface->buffer = nullptr;
        if (surface->shellSurface != nullptr && !surface->acked) {
          state->refuse(surface->shellSurface, XDG_SURFACE_ERROR_UNCONFIGURED_BUFFER,
                        "a buffer attached before the window's first configure was acknowledged");
          return;
        }
        state->take(*surface, buffer);
      }
    }
    surface->damage.clear();
    surface->damagedWhole = false;
    // Answered at once, with no display to wait for, so a client that paces its drawing by these
    // callbacks can go on right after each commit. The list is cleared because the callbacks are
    // destroyed here.
    for (wl_resource* callback : surface->frames) {
      wl_callback_send_done(callback, 0);
      wl_resource_destroy(callback);
    }
    surface->frames.clear();
  }

  // The buffer's pixels where its damage says they changed, and all of
  // them in a buffer of a new size, as a compositor that redraws only
  // what changed shows them; then the buffer goes back to the client.
  void take(Surface& surface, wl_resource* buffer) {
    // Null for a buffer of any other kind, such as one from the graphics driver, whose pixels
    // could not be read here.
    wl_shm_buffer* shared = wl_shm_buffer_get(buffer);
    if (shared == nullptr) {
      refusals += "a buffer not in shared memory\n";
      wl_client_post_implementation_error(wl_resource_get_client(surface.resource), "%s",
                                          "a buffer not in shared memory");
      return;
    }
    WindowImage& shown = surface.shown;
    const int width = wl_shm_buffer_get_width(shared);
    const int height = wl_shm_buffer_get_height(shared);
    // A new size voids the old picture: it starts all zero, and the one area put in place of the
    // client's covers the whole buffer. Damage given in surface coordinates is treated the same
    // way.
    if (width != shown.width || height != shown.height || surface.damagedWhole) {
      shown =
          WindowImage{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
      surface.damage = {{0, 0, width, height}};
    }
    const int stride = wl_shm_buffer_get_stride(shared);
    // The pixels lie in memory shared with the client, which could shrink it meanwhile; between
    // begin and end libwayland catches the fault a read would then cause.
    wl_shm_buffer_begin_access(shared);
    const auto* data = static_cast<const std::uint8_t*>(wl_shm_buffer_get_data(shared));
    for (const Area& area : surface.damage) {
      // Keeps the columns inside the buffer. In one 100 wide, an area at 90 of width 20 gives 90
      // to 100, one at -5 of width 10 gives 0 to 5, and one at 120 gives 100 to 100, so nothing is
      // copied.
      const int left = std::clamp(area.left, 0, width);
      const int right = std::clamp(area.left + area.width, left, width);
      for (int y = std::max(area.top, 0); y < std::min(area.top + area.height, height); ++y) {
        // Rows are stride bytes apart, which may be more than width * 4.
        const auto* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = left; x < right; ++x) {
          std::uint32_t pixel = 0;
          std::memcpy(&pixel, row + std::ptrdiff_t{x} * 4, sizeof pixel);
          // Drops the top byte, which is alpha or unused in the two formats that
          // wl_display_init_shm offers, so that a test compares colours alone.
          shown.pixels[static_cast<std::size_t>(y) * width + x] = pixel & 0xFFFFFF;
        }
      }
    }
    wl_shm_buffer_end_access(shared);
    // Holds its own copy of the picture, which later commits leave unchanged.
    last = Commit{shown,
                  surface.scale,
                  surface.destinationWidth,
                  surface.destinationHeight,
                  surface.geometryWidth,
                  surface.geometryHeight};
    if (!first) first = last;
    // The pixels have been copied, so the client may draw into the buffer again at once.
    wl_buffer_send_release(buffer);
  }

  // Tells a surface the preferred scale at most once, and not before it has a fractional scale
  // object. The scale is in 120ths, so 180 stands for 1.5; 0 means that the client is never told
  // from here.
  void tellScale(Surface& surface) {
    if (surface.scaleTold || surface.fractional == nullptr || options.scale120 == 0) return;
    surface.scaleTold = true;
    wp_fractional_scale_v1_send_preferred_scale(surface.fractional, options.scale120);
  }

  // The answer to a window's first commit, and to the test's place: the
  // size the test chose, framed by the compositor.
  void configure(Surface& surface, Placement placement = Placement::Floating) {
    // Sent ahead of the configure, so the client knows the scale before it draws its first buffer.
    if (!surface.configureSent && options.scaleTold == Options::ScaleTold::WithFirstConfigure)
      tellScale(surface);
    wl_array states;
    wl_array_init(&states);
    if (placement != Placement::Floating) {
      auto* state = static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t)));
      if (state != nullptr)
        *state =
            placement == Placement::Maximized ? XDG_TOPLEVEL_STATE_MAXIMIZED : XDG_TOPLEVEL_STATE_FULLSCREEN;
    }
    // The toplevel's size and states come first: the xdg_surface configure after them closes the
    // group, and its serial is what the client acknowledges.
    xdg_toplevel_send_configure(surface.toplevel, options.width, options.height, &states);
    wl_array_release(&states);
    xdg_surface_send_configure(surface.shellSurface, wl_display_next_serial(display));
    surface.configureSent = true;
  }

  static void getViewport(wl_client* /*client*/, wl_resource* viewporter, std::uint32_t id,
                          wl_resource* resource) {
    // A source rectangle is ignored; a test sees the destination alone.
    static const struct wp_viewport_interface requests = {destroy, ignore, destination};
    Surface* surface = surfaceOf(resource);
    surface->viewport = makeFrom(viewporter, &wp_viewport_interface, id, &requests, surface, viewportGone);
  }

  // Without its viewport the surface shows its buffer at the buffer's size
  // from the next commit on.
  static void viewportGone(wl_resource* resource) {
    // Null once the surface went first; there is nothing left to reset then.
    if (Surface* surface = surfaceOf(resource)) {
      surface->viewport = nullptr;
      surface->pendingWidth = -1;
      surface->pendingHeight = -1;
    }
  }

  static void destination(wl_client* /*client*/, wl_resource* viewport, std::int32_t width,
                          std::int32_t height) {
    Surface* surface = surfaceOf(viewport);
    if (surface == nullptr) return;
    // -1 by -1 takes the destination back, while -1 by 50 or 0 by 50 is refused.
    const bool unset = width == -1 && height == -1;
    if (!unset && (width <= 0 || height <= 0)) {
      surface->state->refuse(viewport, WP_VIEWPORT_ERROR_BAD_VALUE, "a viewport destination not positive");
      return;
    }
    surface->pendingWidth = width;
    surface->pendingHeight = height;
  }

  static void getFractionalScale(wl_client* /*client*/, wl_resource* manager, std::uint32_t id,
                                 wl_resource* resource) {
    static const struct wp_fractional_scale_v1_interface requests = {destroy};
    Surface* surface = surfaceOf(resource);
    surface->fractional =
        makeFrom(manager, &wp_fractional_scale_v1_interface, id, &requests, surface, [](wl_resource* gone) {
          if (Surface* owner = surfaceOf(gone)) owner->fractional = nullptr;
        });
    // Here the client hears the scale before it has any window, in contrast to the telling in
    // configure.
    if (surface->fractional != nullptr && surface->state->options.scaleTold == Options::ScaleTold::AtOnce)
      surface->state->tellScale(*surface);
  }

  static void getShellSurface(wl_client* /*client*/, wl_resource* shell, std::uint32_t id,
                              wl_resource* resource) {
    static const struct xdg_surface_interface requests = {destroy, getToplevel, unoffered, windowGeometry,
                                                          ackConfigure};
    Surface* surface = surfaceOf(resource);
    // A window made anew on the surface (in a frame of the client's own) is
    // configured anew.
    surface->configureSent = false;
    // Buffers wait for an acknowledgement again. scaleTold is left alone, so the remade window is
    // not told the scale a second time.
    surface->acked = false;
    surface->shellSurface =
        makeFrom(shell, &xdg_surface_interface, id, &requests, surface, [](wl_resource* gone) {
          if (Surface* owner = surfaceOf(gone)) owner->shellSurface = nullptr;
        });
  }

  static void windowGeometry(wl_client* /*client*/, wl_resource* shellSurface, std::int32_t /*x*/,
                             std::int32_t /*y*/, std::int32_t width, std::int32_t height) {
    if (Surface* surface = surfaceOf(shellSurface)) {
      // Takes effect with the next commit, like the other pending sizes; the offset is not kept.
      surface->pendingGeometryWidth = width;
      surface->pendingGeometryHeight = height;
    }
  }

  static void getToplevel(wl_client* /*client*/, wl_resource* shellSurface, std::uint32_t id) {
    static const struct xdg_toplevel_interface requests = {destroy, ignore, ignore, ignore, ignore,
                                                           ignore,  ignore, ignore, ignore, ignore,
                                                           ignore,  ignore, ignore, ignore};
    Surface* surface = surfaceOf(shellSurface);
    if (surface == nullptr) return;
    // Nothing is sent yet: the surface's next commit sees the toplevel and sends the configure.
    surface->toplevel =
        makeFrom(shellSurface, &xdg_toplevel_interface, id, &requests, surface, [](wl_resource* gone) {
          if (Surface* owner = surfaceOf(gone)) owner->toplevel = nullptr;
        });
  }

  static void ackConfigure(wl_client* /*client*/, wl_resource* shellSurface, std::uint32_t /*serial*/) {
    // The serial is not compared, so any acknowledgement opens the way for buffers.
    if (Surface* surface = surfaceOf(shellSurface)) surface->acked = true;
  }

  // The compositor draws every window's frame.
  static void getDecoration(wl_client* /*client*/, wl_resource* manager, std::uint32_t id,
                            wl_resource* /*toplevel*/) {
    static const struct zxdg_toplevel_decoration_v1_interface requests = {destroy, setMode, ignore};
    makeFrom(manager, &zxdg_toplevel_decoration_v1_interface, id, &requests, nullptr);
  }

  static void setMode(wl_client* /*client*/, wl_resource* decoration, std::uint32_t /*mode*/) {
    // Whatever mode the client prefers, the answer is the compositor's own frame. A client that
    // sets no mode hears nothing.
    zxdg_toplevel_decoration_v1_send_configure(decoration, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }

  static void getPointer(wl_client* /*client*/, wl_resource* seat, std::uint32_t id) {
    static const struct wl_pointer_interface requests = {ignore, destroy};
    State* state = of(wl_resource_get_user_data(seat));
    // Carries the State rather than a surface, since pointerGone has to find the list to leave.
    if (wl_resource* pointer = makeFrom(seat, &wl_pointer_interface, id, &requests, state, pointerGone))
      state->pointers.push_back(pointer);
  }

  static void pointerGone(wl_resource* pointer) {
    std::erase(of(wl_resource_get_user_data(pointer))->pointers, pointer);
  }

  // The window's surface: the last one made a toplevel.
  wl_resource* window() const {
    // Goes from the newest surface back, so with two windows open the one on the later surface is
    // found; null while there is none.
    for (auto surface = surfaces.rbegin(); surface != surfaces.rend(); ++surface) {
      if ((*surface)->toplevel != nullptr) return (*surface)->resource;
    }
    return nullptr;
  }

  // Each of the window's client's pointers hears of it, the events of a
  // moment ended with a frame where its version has them.
  template <class Send>
  void tellPointers(const Send& send) {
    for (wl_resource* pointer : pointers) {
      // Pointers of other clients must not hear of a surface that is not theirs, and with the
      // pointer in no surface nobody is told.
      if (pointed == nullptr || wl_resource_get_client(pointer) != wl_resource_get_client(pointed)) continue;
      send(pointer);
      if (wl_resource_get_version(pointer) >= WL_POINTER_FRAME_SINCE_VERSION) wl_pointer_send_frame(pointer);
    }
  }

  static std::uint32_t now() {
    // Cut to the protocol's 32 bits, so it wraps after 2^32 ms, about 49.7 days; good for
    // differences, not for dates.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
  }

  static void getKeyboard(wl_client* /*client*/, wl_resource* seat, std::uint32_t id) {
    static const struct wl_keyboard_interface requests = {destroy};
    // Gets neither a keymap nor keys; it is there because the seat announces a keyboard.
    makeFrom(seat, &wl_keyboard_interface, id, &requests, nullptr);
  }

  static void bindCompositor(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    // The user data is the State, where createSurface looks for it.
    static const struct wl_compositor_interface requests = {createSurface, createRegion};
    make(client, &wl_compositor_interface, version, id, &requests, data);
  }

  static void bindShell(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct xdg_wm_base_interface requests = {destroy, unoffered, getShellSurface, ignore};
    make(client, &xdg_wm_base_interface, version, id, &requests, data);
  }

  static void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct wl_seat_interface requests = {getPointer, getKeyboard, unoffered, destroy};
    if (wl_resource* seat = make(client, &wl_seat_interface, version, id, &requests, data))
      wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
  }

  static void bindOutput(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct wl_output_interface requests = {destroy};
    wl_resource* output = make(client, &wl_output_interface, version, id, &requests, data);
    if (output == nullptr) return;
    // Read when the client binds, so the output is described as the options stand at that moment.
    const Options& options = of(data)->options;
    wl_output_send_geometry(output, 0, 0, 400, 300, WL_OUTPUT_SUBPIXEL_UNKNOWN, "minimal", "output",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, options.outputWidth,
                        options.outputHeight, 60000);
    // Both events came with a later version of the interface, and a client bound to an older one
    // would not know them.
    if (version >= WL_OUTPUT_SCALE_SINCE_VERSION) wl_output_send_scale(output, options.outputScale);
    if (version >= WL_OUTPUT_DONE_SINCE_VERSION) wl_output_send_done(output);
  }

  // The output's place and logical size, then, from version 3 on, the
  // output's done ends them.
  static void getOutputDescription(wl_client* /*client*/, wl_resource* manager, std::uint32_t id,
                                   wl_resource* output) {
    static const struct zxdg_output_v1_interface requests = {destroy};
    wl_resource* described = makeFrom(manager, &zxdg_output_v1_interface, id, &requests, nullptr);
    if (described == nullptr) return;
    const Options& options = of(wl_resource_get_user_data(manager))->options;
    zxdg_output_v1_send_logical_position(described, 0, 0);
    zxdg_output_v1_send_logical_size(described, options.logicalWidth, options.logicalHeight);
    if (wl_resource_get_version(described) >= 3) {
      wl_output_send_done(output);
    } else {
      zxdg_output_v1_send_done(described);
    }
  }

  static void bindOutputManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct zxdg_output_manager_v1_interface requests = {destroy, getOutputDescription};
    make(client, &zxdg_output_manager_v1_interface, version, id, &requests, data);
  }

  static void bindViewporter(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct wp_viewporter_interface requests = {destroy, getViewport};
    make(client, &wp_viewporter_interface, version, id, &requests, data);
  }

  static void bindFractionalScale(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct wp_fractional_scale_manager_v1_interface requests = {destroy, getFractionalScale};
    make(client, &wp_fractional_scale_manager_v1_interface, version, id, &requests, data);
  }

  static void bindDecorations(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct zxdg_decoration_manager_v1_interface requests = {destroy, getDecoration};
    make(client, &zxdg_decoration_manager_v1_interface, version, id, &requests, data);
  }
};

// Builds the options in a lambda that is called on the spot, since a delegating constructor has no
// room for statements; what is not set here keeps its default.
MinimalCompositor::MinimalCompositor(int width, int height, std::uint32_t scale120)
    : MinimalCompositor([&] {
        Options options;
        options.width = width;
        options.height = height;
        options.scale120 = scale120;
        return options;
      }()) {}

// Opens the socket in a fresh folder and offers the globals. The numbers given to wl_global_create
// are the highest versions a client may bind, and the handlers and tables above are written for
// them.
MinimalCompositor::MinimalCompositor(const Options& options) : state(std::make_unique<State>()) {
  state->options = options;
  // A socket's path has room for a short folder's only.
  char folder[] = "/tmp/wayland-test-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("no folder for a Wayland socket");
  state->folder = folder;
  state->display = wl_display_create();
  // The socket goes where XDG_RUNTIME_DIR says.
  setenv("XDG_RUNTIME_DIR", folder, 1);
  // Needs XDG_RUNTIME_DIR set already. The variable stays changed for the whole test process, so
  // with several compositors the latest one's folder is what it names.
  if (state->display == nullptr || wl_display_add_socket(state->display, SocketName) != 0)
    throw std::runtime_error(std::string("no Wayland socket in ") + folder);
  // Offers wl_shm, where the buffers that take can read come from.
  wl_display_init_shm(state->display);
  void* data = state.get();
  wl_display* display = state->display;
  wl_global_create(display, &wl_compositor_interface, 4, data, State::bindCompositor);
  wl_global_create(display, &xdg_wm_base_interface, 1, data, State::bindShell);
  wl_global_create(display, &wl_seat_interface, 5, data, State::bindSeat);
  wl_global_create(display, &wl_output_interface, 3, data, State::bindOutput);
  wl_global_create(display, &wp_viewporter_interface, 1, data, State::bindViewporter);
  wl_global_create(display, &wp_fractional_scale_manager_v1_interface, 1, data, State::bindFractionalScale);
  // Without this global a client learns that nobody frames its window and has to draw a frame
  // itself.
  if (options.framesWindows)
    wl_global_create(display, &zxdg_decoration_manager_v1_interface, 1, data, State::bindDecorations);
  if (options.logicalWidth > 0 && options.logicalHeight > 0)
    wl_global_create(display, &zxdg_output_manager_v1_interface, 3, data, State::bindOutputManager);
}

// The clients go first, while State still exists, as the destructors of their surfaces and
// pointers reach into it. Destroying the display then removes the socket, which leaves the folder
// empty as rmdir needs it.
MinimalCompositor::~MinimalCompositor() {
  wl_display_destroy_clients(state->display);
  wl_display_destroy(state->display);
  rmdir(state->folder.c_str());
}

// NAME=value entries for the client's process, naming this compositor's own folder even if another
// one has since changed the variable.
std::vector<std::string> MinimalCompositor::clientEnvironment() const {
  return {"XDG_RUNTIME_DIR=" + state->folder, std::string("WAYLAND_DISPLAY=") + SocketName};
}

// Serves the client until done accepts the latest commit or the deadline passes. done is asked
// before any waiting, so a commit recorded earlier can satisfy it at once. It sees the latest
// commit alone: of two handled in one dispatch, the first goes unseen.
bool MinimalCompositor::runUntil(const std::function<bool(const Commit&)>& done, Clock::time_point deadline) {
  constexpr int slice = 20;  // milliseconds
  wl_event_loop* loop = wl_display_get_event_loop(state->display);
  while (!(state->last && done(*state->last))) {
    if (Clock::now() >= deadline) return false;
    // Events sent by the handlers sit in a buffer until flushed; waiting without this could leave
    // both sides waiting for each other.
    wl_display_flush_clients(state->display);
    // Returns after 20 ms even if nothing came, so that the deadline is looked at again.
    wl_event_loop_dispatch(loop, slice);
  }
  wl_display_flush_clients(state->display);
  return true;
}

// Tells surfaces that have heard a scale before as well, going past scaleTold. The option is
// changed too, so surfaces told later get the new value.
void MinimalCompositor::preferScale(std::uint32_t scale120) {
  state->options.scale120 = scale120;
  for (const State::Surface* surface : state->surfaces) {
    if (surface->fractional != nullptr)
      wp_fractional_scale_v1_send_preferred_scale(surface->fractional, scale120);
  }
  wl_display_flush_clients(state->display);
}

void MinimalCompositor::place(int width, int height, Placement placement) {
  state->options.width = width;
  state->options.height = height;
  for (State::Surface* surface : state->surfaces) {
    // A window not configured yet is skipped: its first configure will carry the new size from the
    // options, though as a floating window.
    if (surface->toplevel != nullptr && surface->configureSent) state->configure(*surface, placement);
  }
  wl_display_flush_clients(state->display);
}

// Moves the pointer to a place in the window's surface coordinates. The first call enters the
// window and the later ones send motion, so the client should have its pointer object before the
// first. With no window yet nothing is sent, and the next call tries to enter again.
void MinimalCompositor::pointTo(double x, double y) {
  const wl_fixed_t fixedX = wl_fixed_from_double(x);
  const wl_fixed_t fixedY = wl_fixed_from_double(y);
  if (state->pointed == nullptr) {
    state->pointed = state->window();
    const std::uint32_t serial = wl_display_next_serial(state->display);
    state->tellPointers([&](wl_resource* pointer) {
      wl_pointer_send_enter(pointer, serial, state->pointed, fixedX, fixedY);
    });
  } else {
    state->tellPointers(
        [&](wl_resource* pointer) { wl_pointer_send_motion(pointer, State::now(), fixedX, fixedY); });
  }
  wl_display_flush_clients(state->display);
}

// Presses or releases the left button where the pointer is; pointTo has to have entered a window
// first, or nobody is told.
void MinimalCompositor::button(bool down) {
  const std::uint32_t serial = wl_display_next_serial(state->display);
  const std::uint32_t pressed = down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
  state->tellPointers([&](wl_resource* pointer) {
    wl_pointer_send_button(pointer, serial, State::now(), BTN_LEFT, pressed);
  });
  wl_display_flush_clients(state->display);
}

// Empty until a buffer has been shown. Both this and lastCommit refer to the live state, so a test
// that compares two moments has to copy the earlier one.
const std::optional<MinimalCompositor::Commit>& MinimalCompositor::firstCommit() const {
  return state->first;
}

const std::optional<MinimalCompositor::Commit>& MinimalCompositor::lastCommit() const { return state->last; }

// One reason per line, empty if none was noted; a reason stays here after its client is gone.
const std::string& MinimalCompositor::refusals() const { return state->refusals; }

}  // namespace e2e
