/*
 * Shows a headless host's screen in a real SDL window and checks that the window holds the same
 * picture. open sets up the X session, the video subsystem and the window, and hands them to the
 * object, whose destructor releases them. Each presentAndCompare call handles pending events,
 * presents through the WindowPresenter and compares the window's surface with the host's picture.
 * At intervals it also reads the window back from the X server.
 */
#include "tests/random/presented_window.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/host/window_layout.h"
#include "platform/raster/damage.h"
#include "platform/raster/palette.h"
#include "platform/window/window_presenter.h"
#include "tests/support/program_window.h"

namespace {

using platform::ScreenHeight;
using platform::ScreenWidth;

// Counted in successful presents: the 16th, the 32nd and so on are also compared with the server,
// unless the surface already differed.
constexpr int ServerComparisonInterval = 16;
// Limits the positions listed in a report; the count beside them still covers every difference.
constexpr int ReportedDifferences = 5;

// right and bottom are exclusive: an area from 10 to 20 across and 5 to 8 down has 10 * 3 = 30
// pixels.
long damagedPixels(const platform::Damage& damage) {
  std::vector<platform::Area> areas;
  damage.collectAreas(areas);
  long pixels = 0;
  for (const platform::Area& area : areas) pixels += long{area.right - area.left} * (area.bottom - area.top);
  return pixels;
}

std::string where(int x, int y) { return " screen " + std::to_string(x) + "," + std::to_string(y) + ";"; }

}  // namespace

// Returns null on failure, with the cause in reason. What was set up before the failure is undone
// first.
std::unique_ptr<PresentedWindow> PresentedWindow::open(std::string& reason) {
  std::unique_ptr<e2e::XSession> x = e2e::XSession::open(reason);
  if (!x) return nullptr;
  // The window host's surface path: SDL's own, not a texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL counts these calls, so a successful one needs its own SDL_QuitSubSystem, either on the
  // failure path below or in the destructor.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return nullptr;
  }
  SDL_Rect usable{};
  // The largest whole scale that fits the usable desktop: 1920x1053 gives 2 and so a 1280x960
  // window.
  const int scale =
      SDL_GetDisplayUsableBounds(0, &usable) == 0 ? platform::WindowLayout::fit(usable.w, usable.h).scale : 1;
  SDL_Window* window = SDL_CreateWindow("presented-window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        ScreenWidth * scale, ScreenHeight * scale, 0);
  const std::optional<e2e::XWindow> xWindow =
      window != nullptr ? x->waitForWindowOf(getpid(), e2e::Clock::now() + e2e::Patience) : std::nullopt;
  const SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  // surfaceDifferences reads the surface as Uint32 values, so four bytes per pixel are a
  // precondition.
  if (!xWindow || surface == nullptr || surface->format->BytesPerPixel != 4) {
    // SDL's error text is copied before the clean-up calls, which could replace it.
    reason = window == nullptr ? SDL_GetError()
             : !xWindow        ? "the window never became viewable"
                               : "the window's surface has no 32-bit pixels";
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<PresentedWindow>(new PresentedWindow(std::move(x), window, *xWindow));
}

PresentedWindow::PresentedWindow(std::unique_ptr<e2e::XSession> x, SDL_Window* window, e2e::XWindow xWindow)
    : x_(std::move(x)),
      window_(window),
      xWindow_(xWindow),
      presenter_(std::make_unique<platform::WindowPresenter>(window)) {}

// The presenter was built on the window and so goes before it, and the window goes before the
// video subsystem. x_ outlives all three, as members are destroyed after this body.
PresentedWindow::~PresentedWindow() {
  presenter_.reset();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Returns an empty string when the window matches, else what went wrong.
std::string PresentedWindow::presentAndCompare(platform::HeadlessHost& host) {
  platform::Framebuffer& screen = host.framebuffer();
  // Recorded damage is of use only if the window already holds this host's earlier picture. With
  // another host, or with damage that is not recording, both the record and the presenter start
  // afresh.
  if (&host != host_ || !screen.damage.recording()) {
    host_ = &host;
    screen.damage = platform::Damage{};
    presenter_->invalidate();
  }
  // Comes before the present, so that an invalidation takes effect in this one.
  handleEvents();
  // Less than a quarter of the screen, 76800 of 307200 pixels, counts as small.
  if (damagedPixels(screen.damage) < ScreenWidth * ScreenHeight / 4) ++smallPresents_;
  if (const platform::Result<void> shown = presenter_->present(screen, host.mouse()); !shown)
    return "nothing presented: " + shown.reason();
  ++presents_;
  const platform::Framebuffer expected = host.picture();
  std::string problem = surfaceDifferences(expected);
  if (problem.empty() && presents_ % ServerComparisonInterval == 0) problem = serverDifferences(expected);
  return problem;
}

// The server may lose the window's contents; the window host shows it all
// again then, and so does this.
void PresentedWindow::handleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_WINDOWEVENT) presenter_->invalidate();
  }
}

// Every window pixel of each screen pixel's square: each screen row's window
// row is built once and set beside its rows.
std::string PresentedWindow::surfaceDifferences(const platform::Framebuffer& expected) const {
  // Fetched anew each time, because SDL invalidates the surface when the window is resized.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return std::string("no window surface: ") + SDL_GetError();
  const platform::WindowLayout layout = platform::WindowLayout::fit(surface->w, surface->h);
  // The colours are converted once to the surface's own pixel format, so that raw values can be
  // compared. Values in the framebuffer must stay below 64 to index this table.
  std::array<Uint32, 64> colours{};
  for (std::uint8_t value = 0; value < colours.size(); ++value) {
    const platform::Rgb rgb = platform::egaColour(value);
    colours[value] = SDL_MapRGB(surface->format, rgb.r, rgb.g, rgb.b);
  }
  const int width = ScreenWidth * layout.scale;
  std::vector<Uint32> wanted(static_cast<std::size_t>(width));
  std::ostringstream report;
  int count = 0;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // At scale 2, screen column 5 fills entries 10 and 11.
      std::fill_n(wanted.begin() + x * layout.scale, layout.scale, colours[expected.at(x, y)]);
    }
    for (int i = 0; i < layout.scale; ++i) {
      // The pitch is in bytes, so the row is found through a byte pointer; left is in pixels and
      // is added after the cast.
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                          (layout.top + y * layout.scale + i) * surface->pitch) +
          layout.left;
      // Equal rows are settled in one comparison; only a differing row is searched pixel by pixel.
      if (std::memcmp(row, wanted.data(), wanted.size() * sizeof(Uint32)) == 0) continue;
      for (int x = 0; x < width; ++x) {
        // Window pixels are counted, so one wrong screen pixel at scale 2 counts four times and
        // its position can be listed repeatedly.
        if (row[x] != wanted[x] && count++ < ReportedDifferences) report << where(x / layout.scale, y);
      }
    }
  }
  if (count == 0) return "";
  return "the window's surface differs from the framebuffer at " + std::to_string(count) +
         " pixels:" + report.str();
}

// What the X server shows, read back: it has what the presents sent to it.
std::string PresentedWindow::serverDifferences(const platform::Framebuffer& expected) {
  ++serverComparisons_;
  const std::optional<e2e::WindowImage> image = x_->capture(xWindow_);
  if (!image) return "the window could not be read back from the X server";
  // Placement comes from the size of the image read back, not from the surface.
  const e2e::ScreenPlacement placement = e2e::ScreenPlacement::inWindow(image->width, image->height);
  std::ostringstream report;
  int count = 0;
  for (int y = 0; y < ScreenHeight * placement.scale; ++y) {
    for (int x = 0; x < ScreenWidth * placement.scale; ++x) {
      const std::uint8_t value = expected.at(x / placement.scale, y / placement.scale);
      if (image->at(placement.left + x, placement.top + y) == e2e::egaRgb(value)) continue;
      if (count++ < ReportedDifferences) report << where(x / placement.scale, y / placement.scale);
    }
  }
  if (count == 0) return "";
  return "the X server shows " + std::to_string(count) + " pixels unlike the framebuffer:" + report.str();
}
