#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/result.h"

namespace platform {

// A picture of a drawing carries the session that drew it, compressed
// (zlib): a PNG in a zTXt chunk under this keyword, an SVG in its metadata,
// so that opening the picture opens its drawing again.
inline constexpr std::string_view SessionKeyword = "diagram session";
// The most compressed text a picture carries; a longer session is left out.
inline constexpr std::size_t MaxCarriedSession = std::size_t{1} << 20;

// The session's text as a picture carries it, or why it cannot be.
Result<std::string> compressedSession(std::string_view text);
// A zTXt chunk's data for compressed text: the keyword, its end, the method.
std::string sessionTextChunk(std::string_view compressed);

// Whether a file's start is a PNG's or an SVG's (or any XML's) rather than
// text of another kind.
bool looksLikePicture(std::string_view start);

// The session text that the PNG or SVG at path carries, at most maxText
// bytes of it; a Failure in words for the user when it carries none, or
// one that is damaged.
Result<std::string> carriedSession(const std::string& path, std::size_t maxText);

}  // namespace platform
