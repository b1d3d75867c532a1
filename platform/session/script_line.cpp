#include "platform/session/script_line.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/machine/pc_keys.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

// std::less would do, but g++ 12 at -O3 falsely warns that its memcmp reads
// past any object (-Wstringop-overread); the iterator comparison inlines
// clean, and Emscripten's library has it (not the ranges one).
struct ByteOrder {
  bool operator()(const Bytes& a, const Bytes& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
};
using NamesOfBytes = std::map<Bytes, std::string, ByteOrder>;

// Small letters before capitals, which Alt and Ctrl take as the same key.
constexpr std::string_view Characters =
    "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"$%&'()*+,-./:<=>?@[\\]^_`{|}~";
// The plainest prefix first, so that each byte sequence keeps its shortest name.
constexpr std::string_view Prefixes[] = {"", "shift+", "ctrl+", "alt+"};

// The names come from the script's own parser, so a name always reads back
// as the bytes it stands for.
void addName(NamesOfBytes& names, const std::string& name) {
  try {
    const InputScript script = parseInputScript("key " + name);
    names.emplace(script.boundaries.front().front().bytes, name);
  } catch (const ScriptError&) {
    // The PC keyboard has no such key.
  }
}

NamesOfBytes namesOfBytes() {
  NamesOfBytes names;
  for (const std::string_view prefix : Prefixes) {
    for (const std::string_view key : keyNames()) addName(names, std::string(prefix) + std::string(key));
    for (const char c : Characters) addName(names, std::string(prefix) + c);
  }
  return names;
}

// Text that the text step gives back byte for byte: printable ASCII without
// the separator, the comment mark or spaces at either end.
bool plainText(const Bytes& bytes) {
  if (bytes.empty() || bytes.front() == ' ' || bytes.back() == ' ') return false;
  for (const std::uint8_t byte : bytes) {
    if (byte < ' ' || byte > '~' || byte == ';' || byte == '#') return false;
  }
  return true;
}

std::string bytesText(const Bytes& bytes) {
  static const NamesOfBytes names = namesOfBytes();
  if (const auto named = names.find(bytes); named != names.end()) return "key " + named->second;
  if (plainText(bytes)) return "text " + std::string(bytes.begin(), bytes.end());
  std::string text = "bytes";
  for (const std::uint8_t byte : bytes) {
    text += ' ';
    text += std::to_string(byte);
  }
  return text;
}

std::string stepText(const InputStep& step) {
  switch (step.kind) {
    case InputStep::Kind::Bytes:
      return bytesText(step.bytes);
    case InputStep::Kind::Move:
      return "move " + std::to_string(step.x) + " " + std::to_string(step.y);
    case InputStep::Kind::Press:
      return "down " + std::string(ButtonNames[step.button]);
    case InputStep::Kind::Release:
      return "up " + std::string(ButtonNames[step.button]);
  }
  return {};
}

}  // namespace

std::string scriptLine(const std::vector<InputStep>& steps) {
  std::string line;
  for (const InputStep& step : steps) {
    if (!line.empty()) line += "; ";
    line += stepText(step);
  }
  return line;
}

}  // namespace platform
