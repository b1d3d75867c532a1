#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bytes as text (RFC 4648, with padding), for the session an SVG carries.
std::string base64(std::string_view bytes);
// nullopt when text holds anything but whole, padded groups of the alphabet.
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace platform
