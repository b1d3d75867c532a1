/*
 * Draws the screen's changed areas into one of two shared-memory buffers and commits it to the
 * surface. present() takes a free buffer, brings it up to date with what it missed and what is
 * new, reports the damage and asks for a frame callback; ready() stays false until frameDone()
 * clears it. The flags dirty_ and whole_ carry over what is still to be shown, and with how much
 * damage, from one present to the next.
 */
#include "platform/wayland/wayland_presenter.h"

#include <wayland-client.h>

#include <algorithm>
#include <vector>

#include "platform/raster/palette.h"

namespace platform {
namespace {

// XRGB, as a 32-bit word in the machine's order.
PixelConverter::Colours xrgbColours() {
  PixelConverter::Colours colours{};
  for (int value = 0; value < ColourCount; ++value) {
    const Rgb rgb = egaColour(static_cast<std::uint8_t>(value));
    // Red 0xAA, green 0x55 and blue 0 give 0x00AA5500; the top byte is unused in XRGB.
    colours[value] = (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | rgb.b;
  }
  return colours;
}

const std::vector<Area>& wholeScreen() {
  static const std::vector<Area> whole{{0, 0, ScreenWidth, ScreenHeight}};
  return whole;
}

}  // namespace

WaylandPresenter::WaylandPresenter(wl_shm* shm, wl_surface* surface) : shm_(shm), surface_(surface) {}

WaylandPresenter::~WaylandPresenter() {
  // A pending callback holds this object as its data, so it must not outlive it.
  if (frame_ != nullptr) wl_callback_destroy(frame_);
}

void WaylandPresenter::resize(int width, int height) {
  // The first call goes through even at the default size, because buffersNever_ is still set.
  if (width == width_ && height == height_ && !buffersNever_) return;
  buffersNever_ = false;
  whole_ = true;
  dirty_ = true;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  for (auto& buffer : buffers_) buffer.reset();
}

void WaylandPresenter::showAnew() {
  // The frame callback still awaited may not come for a surface that lost its picture, and ready()
  // would then stay false.
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  frame_ = nullptr;
  whole_ = true;
  dirty_ = true;
  for (auto& buffer : buffers_) buffer.reset();
}

// The second buffer is made only when the first is busy. Null is no failure: it means the
// compositor still holds both.
Result<WaylandBuffer*> WaylandPresenter::freeBuffer() {
  for (auto& buffer : buffers_) {
    if (!buffer) {
      Result<std::unique_ptr<WaylandBuffer>> made = WaylandBuffer::make(shm_, width_, height_);
      if (!made) return made.failure();
      buffer = std::move(*made);
    }
    if (!buffer->busy()) return buffer.get();
  }
  return nullptr;
}

Result<void> WaylandPresenter::present(Framebuffer& screen, const MouseDriver& mouse) {
  Result<WaylandBuffer*> free = freeBuffer();
  if (!free) return free.failure();
  WaylandBuffer* const target = *free;
  // Returning before dirty_ is cleared and the damage is taken keeps the picture due for a later
  // try.
  if (target == nullptr) return {};
  dirty_ = false;
  const std::vector<Area>& areas = damage_.take(screen, mouse, whole_);
  if (areas.empty()) return {};
  const WindowLayout layout = WindowLayout::fit(width_, height_);
  if (target->whole()) {
    draw(*target, layout, screen, mouse, wholeScreen().front());
  } else {
    // This buffer was not the one shown last time, perhaps, so areas it missed are drawn before
    // the new ones, all from the present screen.
    for (const Area& behind : target->behind()) draw(*target, layout, screen, mouse, behind);
    for (const Area& area : areas) draw(*target, layout, screen, mouse, area);
  }
  target->caughtUp();
  // The other buffer did not get these areas and has to note them, or it would show old tiles when
  // its turn comes.
  for (auto& other : buffers_) {
    if (other && other.get() != target) other->missed(areas);
  }
  wl_surface_attach(surface_, target->buffer(), 0, 0);
  // Damage for the whole buffer takes in the letterbox too, which the areas below never cover.
  if (whole_) {
    wl_surface_damage_buffer(surface_, 0, 0, width_, height_);
  } else {
    for (const Area& tiles : areas) {
      const Area area = visibleArea(layout, tiles);
      if (area.empty()) continue;
      // Damage is in buffer pixels: with layout.left 80 and scale 2, screen columns 8 to 16 start
      // at 96 and are 16 wide.
      wl_surface_damage_buffer(surface_, layout.left + area.left * layout.scale,
                               layout.top + area.top * layout.scale, (area.right - area.left) * layout.scale,
                               (area.bottom - area.top) * layout.scale);
    }
  }
  static constexpr wl_callback_listener Listener = {frameDone};
  // The callback belongs to the next commit, so it must be asked for before it.
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &Listener, this);
  wl_surface_commit(surface_);
  target->committed();
  whole_ = false;
  return {};
}

// Each screen row of the area is converted once into its first buffer row.
// Black (value 0) goes unwritten where the buffer has only ever been black:
// the letterbox and a mostly black picture leave its pages untouched.
void WaylandPresenter::draw(WaylandBuffer& target, const WindowLayout& layout, const Framebuffer& screen,
                            const MouseDriver& mouse, Area area) {
  area = visibleArea(layout, area);
  if (area.empty()) return;
  if (!converter_ || converter_->scale() != layout.scale) converter_.emplace(xrgbColours(), 4, layout.scale);
  const int width = area.right - area.left;
  // In bytes, at four a pixel: layout.left 80, area.left 8 and scale 2 give 96 * 4 = 384.
  const std::ptrdiff_t column = std::ptrdiff_t{layout.left + area.left * layout.scale} * 4;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint8_t* values = damage_.row(screen, mouse, y, area.left, width);
    // Once a row is marked written, black is converted as well, since it must cover what was drawn
    // there.
    if (target.blank(y)) {
      if (std::all_of(values, values + width, [](std::uint8_t value) { return value == 0; })) continue;
      target.written(y);
    }
    std::uint8_t* const out =
        target.pixels() + std::ptrdiff_t{layout.top + y * layout.scale} * target.pitch() + column;
    converter_->convert(values, width, out, target.pitch());
  }
}

// A window smaller than the screen shows its middle at scale 1.
Area WaylandPresenter::visibleArea(const WindowLayout& layout, Area area) const {
  // layout.left is negative when the window is narrower than the screen: at -20, scale 1 and a
  // width of 600, columns 20 to 620 remain. A positive left does not clip here.
  area.left = std::max(area.left, -layout.left);
  area.top = std::max(area.top, -layout.top);
  area.right = std::min(area.right, (width_ - layout.left) / layout.scale);
  area.bottom = std::min(area.bottom, (height_ - layout.top) / layout.scale);
  return area;
}

void WaylandPresenter::frameDone(void* data, wl_callback* callback, std::uint32_t /*time*/) {
  auto* self = static_cast<WaylandPresenter*>(data);
  wl_callback_destroy(callback);
  self->frame_ = nullptr;
}

}  // namespace platform
