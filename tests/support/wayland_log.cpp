/*
 * Reduces a Wayland debug log to what happened to the first surface created in it, as short
 * strings that can be matched in order. Lines that do not parse as messages are passed over. A
 * single pass remembers output scales and buffer sizes as they are announced, so an entry carries
 * the value known at that point and later changes leave it alone.
 */
#include "tests/support/wayland_log.h"

#include <map>
#include <optional>
#include <sstream>

namespace e2e {
namespace {

// One line of the log: `[1234.567]  -> wl_surface@12.attach(wl_buffer@34, 0, 0)`
// for a request, without the arrow for an event.
struct Message {
  bool request = false;
  std::string object;
  std::string name;
  std::string arguments;
};

std::optional<Message> message(const std::string& line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  std::size_t at = line.find("] ");
  if (at == std::string::npos) return std::nullopt;
  at += 2;
  Message parsed;
  const std::string arrow = " -> ";
  // An event's object starts right here; a request still has its arrow ahead, with the second of
  // the two spaces after the bracket.
  parsed.request = line.compare(at, arrow.size(), arrow) == 0;
  if (parsed.request) at += arrow.size();
  // Searched from past the timestamp, which has a dot of its own.
  const std::size_t dot = line.find('.', at);
  const std::size_t open = line.find('(', at);
  // The last parenthesis, as a string argument may hold one itself.
  const std::size_t close = line.rfind(')');
  if (dot == std::string::npos || open == std::string::npos || close == std::string::npos || dot > open ||
      close < open)
    return std::nullopt;
  parsed.object = line.substr(at, dot - at);
  parsed.name = line.substr(dot + 1, open - dot - 1);
  parsed.arguments = line.substr(open + 1, close - open - 1);
  return parsed;
}

// `new id wl_buffer@6, 0, 1280, 960, 5120, 1`: the buffer and its size.
std::optional<std::pair<std::string, std::string>> bufferMade(const std::string& arguments) {
  const std::string made = "new id ";
  if (arguments.rfind(made, 0) != 0) return std::nullopt;
  std::istringstream fields(arguments.substr(made.size()));
  std::string buffer;
  std::getline(fields, buffer, ',');
  int offset = 0, width = 0, height = 0;
  char comma = 0;
  // From "0, 1280, 960, 5120, 1" this takes 1280 and 960 for "1280x960" and leaves the rest
  // unread.
  fields >> offset >> comma >> width >> comma >> height;
  if (!fields) return std::nullopt;
  return std::pair(buffer, std::to_string(width) + "x" + std::to_string(height));
}

}  // namespace

std::vector<std::string> surfaceHistory(const std::string& log) {
  std::string surface;
  std::map<std::string, std::string> outputScales;
  std::map<std::string, std::string> bufferSizes;
  std::vector<std::string> history;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const auto said = message(line);
    if (!said) continue;
    if (said->request && said->name == "create_surface" && surface.empty()) {
      // "new id wl_surface@12" leaves "wl_surface@12", the form in which later lines name the
      // object.
      surface = said->arguments.substr(said->arguments.rfind(' ') + 1);
    } else if (said->request && said->name == "create_buffer") {
      // Wayland reuses the ids of destroyed objects, so a new buffer overwrites the size kept
      // under the same name.
      if (const auto made = bufferMade(said->arguments)) bufferSizes[made->first] = made->second;
    } else if (!said->request && said->name == "scale" && said->object.rfind("wl_output@", 0) == 0) {
      outputScales[said->object] = said->arguments;
    } else if (said->object == surface && !said->request &&
               (said->name == "enter" || said->name == "leave")) {
      const auto scale = outputScales.find(said->arguments);
      history.push_back(said->name + " " + (scale != outputScales.end() ? scale->second : "unknown"));
    } else if (said->object == surface && said->request && said->name == "set_buffer_scale") {
      history.push_back("scale " + said->arguments);
    } else if (said->object == surface && said->request && said->name == "attach") {
      const std::string buffer = said->arguments.substr(0, said->arguments.find(','));
      const auto size = bufferSizes.find(buffer);
      std::string shown = size != bufferSizes.end() ? size->second : "unknown";
      // The log writes a null buffer as nil, which the lookup above would report as "unknown".
      if (buffer == "nil") shown = "none";
      history.push_back("attach " + shown);
    }
  }
  return history;
}

bool holdsInOrder(const std::vector<std::string>& history, const std::vector<std::string>& entries) {
  auto next = entries.begin();
  for (const std::string& entry : history) {
    // One history entry meets at most one wanted entry: two equal ones need two occurrences. With
    // nothing wanted, the result is true.
    if (next != entries.end() && entry == *next) ++next;
  }
  return next == entries.end();
}

}  // namespace e2e
