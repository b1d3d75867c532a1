#include "platform/web/web_session.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace platform {
namespace {

constexpr std::size_t MaxNameLength = 64;

// The stored text of a session, chunk after chunk: malloc'd, or null with
// the storage refusing to be read.
// clang-format off
EM_JS(char*, storedSession, (const char* key), {
  try {
    const prefix = UTF8ToString(key);
    const count = Number(localStorage.getItem(prefix + ":count") || 0);
    let text = "";
    for (let i = 0; i < count; ++i) text += localStorage.getItem(prefix + ":" + i) || "";
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  } catch (error) {
    return 0;
  }
});

// Appends to the last chunk while it stays small, so that a write never
// copies the whole session; null, or the storage's complaint, malloc'd.
EM_JS(char*, storeSession, (const char* key, const char* text), {
  const ChunkLength = 65536;
  try {
    const prefix = UTF8ToString(key);
    const more = UTF8ToString(text);
    const count = Number(localStorage.getItem(prefix + ":count") || 0);
    const last = count > 0 ? localStorage.getItem(prefix + ":" + (count - 1)) : null;
    if (last !== null && last.length + more.length <= ChunkLength) {
      localStorage.setItem(prefix + ":" + (count - 1), last + more);
    } else {
      localStorage.setItem(prefix + ":" + count, more);
      localStorage.setItem(prefix + ":count", String(count + 1));
    }
    return 0;
  } catch (error) {
    const complaint = String(error && error.message || error);
    const size = lengthBytesUTF8(complaint) + 1;
    const copy = _malloc(size);
    stringToUTF8(complaint, copy, size);
    return copy;
  }
});
// clang-format on

bool fitName(std::string_view name) {
  const auto fit = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  };
  return !name.empty() && name.size() <= MaxNameLength && std::all_of(name.begin(), name.end(), fit);
}

struct FreeText {
  void operator()(char* text) const { std::free(text); }
};
using Text = std::unique_ptr<char, FreeText>;

}  // namespace

Result<std::unique_ptr<WebSession>> WebSession::open(std::string_view name, SessionText& read) {
  if (!fitName(name)) return Failure{"a session's name is 1 to 64 letters, digits, '.', '_' or '-'"};
  std::unique_ptr<WebSession> session(
      new WebSession("diagram-session:" + std::string(name), "session \"" + std::string(name) + "\""));
  try {
    session->read(read);
  } catch (const SessionError& error) {
    return Failure{error.what()};
  }
  return session;
}

void WebSession::read(SessionText& read) {
  const Text stored(storedSession(key_.c_str()));
  if (!stored) throw SessionError(name_ + ": the page's storage cannot be read");
  const std::string_view text = stored.get();
  size_ = text.size();
  read = readSession(text, name_);
  if (const Result<void> stored = append(read.repair); !stored) {
    throw SessionError(name_ + ": cannot store it: " + stored.reason());
  }
}

Result<void> WebSession::write(std::string_view text) {
  if (text.empty()) return {};
  const std::string whole(text);
  if (const Text complaint{storeSession(key_.c_str(), whole.c_str())}) return Failure{complaint.get()};
  size_ += text.size();
  return {};
}

}  // namespace platform
