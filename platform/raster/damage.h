#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/raster/screen.h"

namespace platform {

// A rectangle of screen pixels, right and bottom excluded.
struct Area {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool empty() const { return left >= right || top >= bottom; }
  bool operator==(const Area&) const = default;
};

// The parts of the screen drawn since they were last shown, in tiles of
// TileWidth by TileHeight pixels: a bit a tile, a word a band of tiles. It
// always covers every pixel that changed, and may cover more. Marks are
// clipped to the screen; a damage that ignores them costs a test each.
class Damage {
 public:
  static constexpr int TileWidth = 16;
  static constexpr int TileHeight = 8;
  static constexpr int Columns = ScreenWidth / TileWidth;
  static constexpr int Bands = ScreenHeight / TileHeight;

  enum class Mode { Record, Ignore };

  explicit Damage(Mode mode = Mode::Record) : recording_(mode == Mode::Record) {}

  // The pixels from (left, top) to (right, bottom), both included.
  // REQUIRES: left <= right, top <= bottom.
  void add(int left, int top, int right, int bottom) {
    if (recording_) addRecorded(left, top, right, bottom);
  }
  // The outline of that box alone: its top and bottom rows, its side columns.
  void addFrame(int left, int top, int right, int bottom) {
    if (recording_) addFrameRecorded(left, top, right, bottom);
  }
  // Every pixel a line between the two points can have, ends in any order.
  void addLine(int x1, int y1, int x2, int y2) {
    if (recording_) addLineRecorded(x1, y1, x2, y2);
  }
  void addAll();
  void include(const Damage& other);
  void clear() { bands_.fill(0); }

  bool recording() const { return recording_; }
  bool empty() const;
  bool covers(int x, int y) const;
  // The damaged tiles as areas: each run of tiles in a band, joined with the
  // same runs in the bands below while their words are equal.
  void collectAreas(std::vector<Area>& areas) const;

 private:
  // Out of line, so that the rasters of a framebuffer that ignores damage
  // keep their registers for the figure.
  void addRecorded(int left, int top, int right, int bottom);
  void addFrameRecorded(int left, int top, int right, int bottom);
  void addLineRecorded(int x1, int y1, int x2, int y2);
  // REQUIRES: 0 <= top <= bottom < ScreenHeight.
  void mark(int top, int bottom, std::uint64_t columns);
  // REQUIRES: 0 <= left <= right < ScreenWidth.
  static std::uint64_t columnsFrom(int left, int right);

  std::array<std::uint64_t, Bands> bands_{};
  bool recording_;
};

}  // namespace platform
