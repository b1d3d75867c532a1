#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xdg-shell.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/wayland_clock.h"
#include "bench/wayland_feeder.h"

// bare-wayland [--latency EVENTS]: the least a Wayland client that writes
// its own pixels costs: a window of two 1280x960 XRGB buffers in shared
// memory, written once and shown, then an idle wait on the connection. With
// --latency, each pointer motion draws a 16x16 square where the pointer is
// and presents it at once, timed as wayland-latency-bench times the
// editor's presents.
namespace {

constexpr int Width = 1280;
constexpr int Height = 960;
constexpr int Side = 16;
// Black, as the editor's screen starts, and unlike the compositor's background.
constexpr std::uint32_t Background = 0;

struct Buffer {
  wl_buffer* buffer = nullptr;
  std::uint32_t* pixels = nullptr;
  bool busy = false;
  int squareX = -1;  // the square it shows
  int squareY = -1;
};

struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* shell = nullptr;
  wl_surface* surface = nullptr;
  wl_pointer* pointer = nullptr;
  bool configured = false;
  std::array<Buffer, 2> buffers;
  int next = 0;
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t /*v*/) {
  auto* client = static_cast<Client*>(data);
  const std::string_view named(interface);
  if (named == wl_compositor_interface.name) {
    client->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (named == wl_shm_interface.name) {
    client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (named == wl_seat_interface.name && client->seat == nullptr) {
    client->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (named == xdg_wm_base_interface.name) {
    client->shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}

void globalRemoved(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

void ping(void* /*data*/, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }

void surfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  static_cast<Client*>(data)->configured = true;
}

void toplevelConfigure(void* /*data*/, xdg_toplevel* /*toplevel*/, std::int32_t /*w*/, std::int32_t /*h*/,
                       wl_array* /*states*/) {}

void toplevelClose(void* /*data*/, xdg_toplevel* /*toplevel*/) { std::exit(0); }

void released(void* data, wl_buffer* /*buffer*/) { static_cast<Buffer*>(data)->busy = false; }

void makeBuffer(Client& client, Buffer& buffer) {
  const std::size_t size = std::size_t{Width} * Height * 4;
  const int file = memfd_create("bare-wayland", MFD_CLOEXEC);
  if (file < 0 || ftruncate(file, static_cast<off_t>(size)) != 0) std::exit(1);
  buffer.pixels =
      static_cast<std::uint32_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
  wl_shm_pool* pool = wl_shm_create_pool(client.shm, file, static_cast<std::int32_t>(size));
  buffer.buffer = wl_shm_pool_create_buffer(pool, 0, Width, Height, Width * 4, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(file);
  static constexpr wl_buffer_listener Listener = {released};
  wl_buffer_add_listener(buffer.buffer, &Listener, &buffer);
  std::fill(buffer.pixels, buffer.pixels + std::size_t{Width} * Height, Background);
}

void fillSquare(Buffer& buffer, int x, int y, std::uint32_t colour) {
  for (int row = std::max(0, y); row < std::min(Height, y + Side); ++row) {
    std::uint32_t* line = buffer.pixels + static_cast<std::size_t>(row) * Width;
    std::fill(line + std::max(0, x), line + std::min(Width, x + Side), colour);
  }
}

// The square moved in a buffer the compositor has done with: the old one
// cleared, the new one drawn, both given as the buffer's damage.
void present(Client& client, int x, int y) {
  Buffer& buffer = client.buffers[static_cast<std::size_t>(client.next)];
  if (buffer.busy) return;
  client.next = 1 - client.next;
  const Buffer& other = client.buffers[static_cast<std::size_t>(client.next)];
  fillSquare(buffer, buffer.squareX, buffer.squareY, Background);
  fillSquare(buffer, other.squareX, other.squareY, Background);
  fillSquare(buffer, x, y, 0x00ffffffu);
  wl_surface_attach(client.surface, buffer.buffer, 0, 0);
  for (const Buffer* shown : std::array<const Buffer*, 2>{&buffer, &other}) {
    wl_surface_damage_buffer(client.surface, shown->squareX, shown->squareY, Side, Side);
  }
  wl_surface_damage_buffer(client.surface, x, y, Side, Side);
  wl_surface_commit(client.surface);
  wl_display_flush(client.display);
  buffer.busy = true;
  buffer.squareX = x;
  buffer.squareY = y;
  waylandPresentEnded();
}

void pointerEnter(void* /*data*/, wl_pointer* pointer, std::uint32_t serial, wl_surface* /*surface*/,
                  wl_fixed_t /*x*/, wl_fixed_t /*y*/) {
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}
void pointerLeave(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/,
                  wl_surface* /*surface*/) {}
void pointerMotion(void* data, wl_pointer* /*pointer*/, std::uint32_t /*time*/, wl_fixed_t x, wl_fixed_t y) {
  present(*static_cast<Client*>(data), wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void pointerButton(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*serial*/, std::uint32_t /*time*/,
                   std::uint32_t /*button*/, std::uint32_t /*state*/) {}
void pointerAxis(void* /*data*/, wl_pointer* /*pointer*/, std::uint32_t /*time*/, std::uint32_t /*axis*/,
                 wl_fixed_t /*value*/) {}

}  // namespace

int main(int argc, char** argv) {
  const bool latency = argc > 2 && std::string_view(argv[1]) == "--latency";
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bare-wayland: no Wayland display\n");
    return 1;
  }
  Client client;
  client.display = display;
  static constexpr wl_registry_listener RegistryListener = {global, globalRemoved};
  wl_registry_add_listener(wl_display_get_registry(display), &RegistryListener, &client);
  wl_display_roundtrip(display);
  if (client.compositor == nullptr || client.shm == nullptr || client.shell == nullptr) return 1;
  static constexpr xdg_wm_base_listener ShellListener = {ping};
  xdg_wm_base_add_listener(client.shell, &ShellListener, nullptr);
  client.surface = wl_compositor_create_surface(client.compositor);
  xdg_surface* surface = xdg_wm_base_get_xdg_surface(client.shell, client.surface);
  static constexpr xdg_surface_listener SurfaceListener = {surfaceConfigure};
  xdg_surface_add_listener(surface, &SurfaceListener, &client);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
  // Version 1 of the shell sends neither bounds nor capabilities.
  static const xdg_toplevel_listener toplevelListener = [] {
    xdg_toplevel_listener listener{};
    listener.configure = toplevelConfigure;
    listener.close = toplevelClose;
    return listener;
  }();
  xdg_toplevel_add_listener(toplevel, &toplevelListener, &client);
  xdg_toplevel_set_app_id(toplevel, "bare-wayland");
  wl_surface_commit(client.surface);
  while (!client.configured && wl_display_dispatch(display) >= 0) {
  }
  for (Buffer& buffer : client.buffers) makeBuffer(client, buffer);
  wl_surface_attach(client.surface, client.buffers[0].buffer, 0, 0);
  wl_surface_damage_buffer(client.surface, 0, 0, Width, Height);
  wl_surface_commit(client.surface);
  client.buffers[0].busy = true;
  client.next = 1;
  std::thread feeder;
  if (latency && client.seat != nullptr) {
    // Version 1 of the seat sends none of the pointer's later events.
    static const wl_pointer_listener pointerListener = [] {
      wl_pointer_listener listener{};
      listener.enter = pointerEnter;
      listener.leave = pointerLeave;
      listener.motion = pointerMotion;
      listener.button = pointerButton;
      listener.axis = pointerAxis;
      return listener;
    }();
    client.pointer = wl_seat_get_pointer(client.seat);
    wl_pointer_add_listener(client.pointer, &pointerListener, &client);
    const int events = std::max(1, std::atoi(argv[2]));
    feeder = std::thread([events] {
      const std::vector<double> samples = feedWaylandMotions(100, 110, 100, events);
      reportWaylandLatency("latency", 0, samples);
      _exit(samples.size() == static_cast<std::size_t>(events) ? 0 : 1);
    });
  }
  // Read as the editor's host reads, so that the reads are timed alike.
  for (;;) {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    poll(&connection, 1, -1);
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) return 1;
  }
}
