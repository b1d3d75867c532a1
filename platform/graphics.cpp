/*
 * Carries the graphics calls to the current host's framebuffer. One shared state holds the mode,
 * the last result, the colours and the write mode; the setters only change it, and a figure reads
 * it when it is drawn. Figures pass through draw, which does nothing before a successful initgraph
 * or after closegraph, and which tells the host once the figure is in the framebuffer.
 */
#include "platform/graphics.h"

#include <cstdint>
#include <string>

#include "platform/host/host.h"
#include "platform/raster/palette.h"
#include "platform/raster/raster.h"

namespace {

constexpr std::uint8_t DefaultColour = platform::ColourMask;

struct GraphicsState {
  bool open = false;
  int result = grOk;
  std::string reason;
  platform::Plot plot = platform::Plot::Copy;
  std::uint8_t colour = DefaultColour;
  int fillPattern = SOLID_FILL;
  std::uint8_t fillColour = DefaultColour;
};

GraphicsState& state() {
  static GraphicsState graphics;
  return graphics;
}

// The library's int is 16 bits wide, so that is the range the figures see.
int word(int value) { return static_cast<std::int16_t>(value); }

// A pixel holds a 6-bit colour value; higher bits have no colour to show.
std::uint8_t colourValue(int colour) { return static_cast<std::uint8_t>(colour & platform::ColourMask); }

// Runs a figure only in graphics mode, and has it presented.
template <class Figure>
void draw(Figure&& figure) {
  if (!state().open) return;
  platform::Host& host = platform::currentHost();
  figure(host.framebuffer());
  host.figureDrawn();
}

}  // namespace

void initgraph(int* driver, int* mode, const char* /*path*/) {
  GraphicsState& graphics = state();
  // Resets the colours, the write mode and the old reason too, even when the screen then fails to
  // open.
  graphics = GraphicsState{};
  const platform::Result<void> opened = platform::currentHost().openScreen();
  if (!opened) {
    graphics.result = grNotDetected;
    graphics.reason = opened.reason().empty() ? "Graphics hardware not detected" : opened.reason();
    return;
  }
  // Has to come before cleardevice, which goes through draw and would otherwise do nothing.
  graphics.open = true;
  if (driver != nullptr) *driver = VGA;
  if (mode != nullptr) *mode = VGAHI;
  cleardevice();
}

// Reading the code clears it, as the library does.
int graphresult() {
  const int result = state().result;
  state().result = grOk;
  return result;
}

const char* grapherrormsg(int code) {
  if (code == grOk) return "No error";
  // graphresult clears only the code, so the reason is still here for a caller that reads the code
  // first. The pointer leads into the shared state, which the next initgraph resets.
  if (code == grNotDetected && !state().reason.empty()) return state().reason.c_str();
  if (code == grNotDetected) return "Graphics hardware not detected";
  return "Unknown graphics error";
}

void closegraph() {
  if (!state().open) return;
  state().open = false;
  platform::currentHost().closeScreen();
}

void cleardevice() {
  draw([](platform::Framebuffer& fb) {
    fb.pixels.fill(0);
    // The fill writes the pixels directly, so the whole screen has to be marked as changed here.
    fb.damage.addAll();
  });
}

void setwritemode(int mode) {
  // An unknown mode leaves the present one in place.
  if (mode == COPY_PUT) state().plot = platform::Plot::Copy;
  if (mode == XOR_PUT) state().plot = platform::Plot::Xor;
}

void setcolor(int colour) { state().colour = colourValue(colour); }

int getcolor() { return state().colour; }

void setfillstyle(int pattern, int colour) {
  state().fillPattern = pattern;
  state().fillColour = colourValue(colour);
}

void line(int x1, int y1, int x2, int y2) {
  draw([&](platform::Framebuffer& fb) {
    // Coordinates wrap as 16-bit values do: 40000 arrives as -25536.
    platform::rasterLine(fb, word(x1), word(y1), word(x2), word(y2), state().colour, state().plot);
  });
}

void rectangle(int left, int top, int right, int bottom) {
  draw([&](platform::Framebuffer& fb) {
    platform::rasterRectangle(fb, word(left), word(top), word(right), word(bottom), state().colour,
                              state().plot);
  });
}

void ellipse(int x, int y, int /*startAngle*/, int /*endAngle*/, int xRadius, int yRadius) {
  draw([&](platform::Framebuffer& fb) {
    platform::rasterEllipse(fb, word(x), word(y), word(xRadius), word(yRadius), state().colour);
  });
}

// Every pattern but the empty one fills solid; the program uses only solid.
void fillellipse(int x, int y, int xRadius, int yRadius) {
  // The empty pattern gives the value that cleardevice leaves everywhere.
  const std::uint8_t fill = state().fillPattern == EMPTY_FILL ? 0 : state().fillColour;
  draw([&](platform::Framebuffer& fb) {
    platform::rasterFilledEllipse(fb, word(x), word(y), word(xRadius), word(yRadius), state().colour, fill);
  });
}

void outtextxy(int x, int y, const char* text) {
  draw([&](platform::Framebuffer& fb) { platform::rasterText(fb, word(x), word(y), text, state().colour); });
}

unsigned getpixel(int x, int y) {
  // Coordinates are not wrapped here as they are for figures: x = 65536 is off the screen and
  // gives 0, while line would take it as 0.
  if (!state().open || !platform::Framebuffer::onScreen(x, y)) return 0;
  return platform::currentHost().framebuffer().at(x, y);
}

int getmaxx() { return platform::ScreenWidth - 1; }

int getmaxy() { return platform::ScreenHeight - 1; }
