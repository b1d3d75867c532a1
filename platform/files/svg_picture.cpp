/*
 * Collects the screen's figures in the order they are drawn and turns them into SVG text. Each
 * drawing call appends a Figure whose four numbers are a line's end points, a rectangle's sorted
 * corners, or an ellipse's centre and radii. document() then writes the carried text, a black
 * background and one element a figure in that same order, so that later figures lie on top.
 * carriedText() finds the carried text again in such a document.
 */
#include "platform/files/svg_picture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/raster/palette.h"
#include "platform/raster/screen.h"

namespace platform {
namespace {

// document() writes this tag and carriedText() looks for it letter for letter, attributes
// included: changed, it would no longer be found in pictures already saved.
constexpr std::string_view CarriedStart =
    "<session xmlns=\"urn:x-diagram:session\" encoding=\"zlib base64\">";
constexpr std::string_view CarriedEnd = "</session>";

std::string colourOf(std::uint8_t value) {
  const Rgb rgb = egaColour(value);
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "#%02x%02x%02x", rgb.r, rgb.g, rgb.b);
  return text.data();
}

// Pixel x covers x..x+1 in the picture's units: an outline one unit wide
// through the pixels' centres covers the pixels themselves.
std::string centre(int value) { return std::to_string(value) + ".5"; }

// A figure without inside (a zero-length line, a flat box): SVG draws no
// stroke for it, so the pixels it lights are filled.
std::string block(int left, int top, int right, int bottom, const std::string& colour,
                  const std::string& blend) {
  // Both edges are pixels that are lit, hence the + 1: left 5 and right 8 give a width of 4, and
  // left equal to right gives 1.
  return "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
         std::to_string(right - left + 1) + "\" height=\"" + std::to_string(bottom - top + 1) + "\" fill=\"" +
         colour + "\" stroke=\"none\"" + blend + "/>\n";
}

}  // namespace

void SvgPicture::line(int x1, int y1, int x2, int y2, std::uint8_t colour, Mode mode) {
  figures_.push_back({Kind::Line, x1, y1, x2, y2, colour, mode});
}

void SvgPicture::rectangle(int x1, int y1, int x2, int y2, std::uint8_t colour, Mode mode) {
  // Sorted, so that element() can subtract the corners without a negative width: x of 13 and 10 is
  // stored as 10 and 13.
  figures_.push_back({Kind::Rectangle, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2),
                      colour, mode});
}

void SvgPicture::ellipse(int centreX, int centreY, int xRadius, int yRadius, std::uint8_t colour, Mode mode) {
  figures_.push_back({Kind::Ellipse, centreX, centreY, std::abs(xRadius), std::abs(yRadius), colour, mode});
}

// The difference of two colours is their exclusive-or where they are the
// same colour or one is black: so when every exclusive-or figure has the
// one colour. Other colours are drawn over each other instead.
bool SvgPicture::differenceIsExclusiveOr() const {
  const Figure* first = nullptr;
  for (const Figure& figure : figures_) {
    if (figure.mode != Mode::ExclusiveOr) continue;
    if (first == nullptr) first = &figure;
    if (figure.colour != first->colour) return false;
  }
  // Also reached with no exclusive-or figure at all, where the answer changes nothing, as
  // document() asks for the blend only on such figures.
  return true;
}

std::string SvgPicture::element(const Figure& figure, const std::string& blend) {
  const std::string colour = colourOf(figure.colour);
  switch (figure.kind) {
    case Kind::Line:
      if (figure.a == figure.c && figure.b == figure.d)
        return block(figure.a, figure.b, figure.a, figure.b, colour, blend);
      // The group's square line caps add half a unit at each end: a level line from pixel 10 to 13
      // runs from 10.5 to 13.5, and its caps carry it from 10 to 14, over both end pixels whole.
      return "<line x1=\"" + centre(figure.a) + "\" y1=\"" + centre(figure.b) + "\" x2=\"" +
             centre(figure.c) + "\" y2=\"" + centre(figure.d) + "\" stroke=\"" + colour + "\"" + blend +
             "/>\n";
    case Kind::Rectangle:
      if (figure.a == figure.c || figure.b == figure.d)
        return block(figure.a, figure.b, figure.c, figure.d, colour, blend);
      // No + 1 here, unlike block(): the outline runs between pixel centres. Corners at x 10 and
      // 13 give a width of 3 from 10.5, and half the stroke on either side covers 10 to 14.
      return "<rect x=\"" + centre(figure.a) + "\" y=\"" + centre(figure.b) + "\" width=\"" +
             std::to_string(figure.c - figure.a) + "\" height=\"" + std::to_string(figure.d - figure.b) +
             "\" stroke=\"" + colour + "\"" + blend + "/>\n";
    case Kind::Ellipse:
      break;
  }
  // With one radius 0 the ellipse is a bar through its centre: radii 0 and 5 fill a block 1 wide
  // and 11 high.
  if (figure.c == 0 || figure.d == 0) {
    return block(figure.a - figure.c, figure.b - figure.d, figure.a + figure.c, figure.b + figure.d, colour,
                 blend);
  }
  return "<ellipse cx=\"" + centre(figure.a) + "\" cy=\"" + centre(figure.b) + "\" rx=\"" +
         std::to_string(figure.c) + "\" ry=\"" + std::to_string(figure.d) + "\" stroke=\"" + colour + "\"" +
         blend + "/>\n";
}

std::string SvgPicture::document(std::string_view carried, int scale) const {
  // scale changes only the size shown; the viewBox keeps the figures' units, so at scale 2 the
  // picture is 1280x960 and its coordinates stay the same.
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(ScreenWidth * scale) + "\" height=\"" + std::to_string(ScreenHeight * scale) +
      "\" viewBox=\"0 0 " + std::to_string(ScreenWidth) + " " + std::to_string(ScreenHeight) +
      "\" shape-rendering=\"crispEdges\">\n";
  if (!carried.empty()) {
    text += "<metadata>";
    text += CarriedStart;
    text += carried;
    text += CarriedEnd;
    text += "</metadata>\n";
  }
  text += "<rect width=\"" + std::to_string(ScreenWidth) + "\" height=\"" + std::to_string(ScreenHeight) +
          "\" fill=\"#000000\"/>\n<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"square\">\n";
  // Decided once for the whole picture: a single exclusive-or figure of another colour takes the
  // blend from all of them.
  const bool difference = differenceIsExclusiveOr();
  for (const Figure& figure : figures_) {
    text += element(
        figure, difference && figure.mode == Mode::ExclusiveOr ? " style=\"mix-blend-mode:difference\"" : "");
  }
  text += "</g>\n</svg>\n";
  return text;
}

// The result is a view into svg and lasts no longer than its characters do. An element with
// nothing in it gives an empty view, not nullopt.
std::optional<std::string_view> SvgPicture::carriedText(std::string_view svg) {
  const std::size_t start = svg.find(CarriedStart);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t from = start + CarriedStart.size();
  const std::size_t end = svg.find(CarriedEnd, from);
  if (end == std::string_view::npos) return std::nullopt;
  return svg.substr(from, end - from);
}

}  // namespace platform
