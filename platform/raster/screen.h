/*
 * Sets the screen's size in pixels at compile time, so it can dimension arrays.
 */
#pragma once

namespace platform {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 480;

}  // namespace platform
