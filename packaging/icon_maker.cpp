#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/png_file.h"

// icon-maker SCREEN.png SIZE OUT: the icon square of a screen that
// diagram-replay wrote, on a SIZE by SIZE icon: magnified without smoothing
// by the largest whole factor that fits, so that every screen pixel is a
// square of icon pixels, and centred. Written as a PNG whose background
// lets the desktop show through, or as the window's icon pixels in C++ when
// OUT ends in ".cpp".
namespace {

// The icon script draws in this square at the screen's top left corner, on
// the screen's background.
constexpr int IconSide = 16;
constexpr std::uint8_t Background = 0;
constexpr int LargestSize = 1024;
constexpr int BadInput = 2;

[[noreturn]] void failWith(const std::string& message) {
  std::fprintf(stderr, "icon-maker: %s\n", message.c_str());
  std::exit(BadInput);
}

int sizeFrom(const std::string& text) {
  int size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  if (error != std::errc{} || end != text.data() + text.size() || size < IconSide || size > LargestSize) {
    failWith("bad size " + text);
  }
  return size;
}

platform::ColourImage magnified(const platform::Framebuffer& screen, int size) {
  const int factor = size / IconSide;
  const int margin = (size - factor * IconSide) / 2;
  platform::ColourImage icon{
      size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size, Background), Background};
  for (int y = 0; y < factor * IconSide; ++y) {
    for (int x = 0; x < factor * IconSide; ++x) {
      icon.pixels[static_cast<std::size_t>((margin + y) * size + margin + x)] =
          screen.at(x / factor, y / factor);
    }
  }
  return icon;
}

bool writeSource(const platform::ColourImage& icon, const std::string& path) {
  std::ofstream out(path);
  out << "// Made by icon-maker from the icon script's picture.\n"
      << "#include \"platform/window/window_icon_pixels.h\"\n\nnamespace platform {\n\n"
      << "const int IconSize = " << icon.width << ";\nconst std::uint8_t IconPixels[] = {";
  for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
    out << (i % static_cast<std::size_t>(icon.width) == 0 ? "\n    " : " ") << int{icon.pixels[i]} << ',';
  }
  out << "\n};\n\n}  // namespace platform\n";
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) failWith("usage: icon-maker SCREEN.png SIZE OUT");
  auto screen = std::make_unique<platform::Framebuffer>();
  if (!platform::loadPng(argv[1], *screen)) failWith(std::string("cannot read ") + argv[1]);
  const platform::ColourImage icon = magnified(*screen, sizeFrom(argv[2]));
  const std::string out = argv[3];
  const bool written =
      out.ends_with(".cpp") ? writeSource(icon, out) : static_cast<bool>(platform::savePng(icon, out));
  if (!written) failWith("cannot write " + out);
  return 0;
}
