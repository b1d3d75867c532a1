#include <cstdio>
#include <memory>

#include "platform/files/png_file.h"

// same-picture A.png B.png: status 0 when two screen pictures hold the same
// colour values, 1 when they differ, 2 when either cannot be read. Files
// written by different libpng or zlib builds may differ byte for byte.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: same-picture A.png B.png\n");
    return 2;
  }
  auto first = std::make_unique<platform::Framebuffer>();
  auto second = std::make_unique<platform::Framebuffer>();
  for (const auto& [path, picture] : {std::pair{argv[1], first.get()}, std::pair{argv[2], second.get()}}) {
    if (!platform::loadPng(path, *picture)) {
      std::fprintf(stderr, "same-picture: cannot read %s\n", path);
      return 2;
    }
  }
  int differing = 0;
  for (std::size_t i = 0; i < first->pixels.size(); ++i) differing += first->pixels[i] != second->pixels[i];
  if (differing == 0) return 0;
  std::fprintf(stderr, "same-picture: %d pixels differ\n", differing);
  return 1;
}
