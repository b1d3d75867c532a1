#include "platform/web/web_session.h"

#include <emscripten.h>

#include <algorithm>
#include <new>
#include <utility>

#include "platform/session/script_player.h"
#include "platform/session/session_text.h"

namespace platform {
namespace {

constexpr std::size_t MaxNameLength = 64;
// A piece of the store's text, in UTF-16 units, and the most bytes of UTF-8
// they take.
constexpr int PieceUnits = 16384;
constexpr std::size_t PieceBytes = 3 * PieceUnits;
constexpr int ComplaintBytes = 512;
// Pass boundaries handed to the player at a time: a long wait is played out
// in parts of this many.
constexpr std::size_t BoundariesAtATime = 4096;

// The store's text is read from its start again, up to where it ends now.
// clang-format off
EM_JS(void, rewindSession, (), { Module['sessionStore'].rewind(); });

// The next piece of the text, of at most units, into buffer: its bytes, or
// -1 once the text has ended. The count, not a NUL, ends the piece.
EM_JS(int, nextSessionPiece, (char* buffer, int units, int capacity), {
  const piece = Module['sessionStore'].nextPiece(units);
  if (piece === null) return -1;
  Module['pieceEncoder'] = Module['pieceEncoder'] || new TextEncoder();
  return Module['pieceEncoder'].encodeInto(piece, HEAPU8.subarray(buffer, buffer + capacity)).written;
});

// 0, or 1 with the store's complaint in complaint.
EM_JS(int, storeSession, (const char* text, int length, char* complaint, int capacity), {
  const refused = Module['sessionStore'].append(UTF8ToString(text, length));
  if (!refused) return 0;
  stringToUTF8(refused, complaint, capacity);
  return 1;
});
// clang-format on

// The page's store (session_store.js) has the same rule, held to it by a test.
bool fitName(std::string_view name) {
  const auto fit = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  };
  return !name.empty() && name.size() <= MaxNameLength && std::all_of(name.begin(), name.end(), fit);
}

// The store's text a piece at a time; false once it has ended.
class StoredText {
 public:
  StoredText() { rewindSession(); }

  bool next(std::string_view& piece) {
    const int got = nextSessionPiece(buffer_.data(), PieceUnits, static_cast<int>(buffer_.size()));
    if (got < 0) return false;
    piece = std::string_view(buffer_.data(), static_cast<std::size_t>(got));
    return true;
  }

 private:
  std::string buffer_ = std::string(PieceBytes, '\0');
};

// The session played again from the store, as the opening needs it.
class StoredScript final : public ScriptSource {
 public:
  InputScript next() override {
    for (std::string_view piece;;) {
      InputScript script = reader_.take(BoundariesAtATime);
      if (!script.boundaries.empty() || ended_) return script;
      ended_ = !text_.next(piece);
      if (ended_) {
        reader_.end(ScriptReader::LastLine::Counts);
      } else {
        reader_.read(piece);
      }
    }
  }

 private:
  StoredText text_;
  ScriptReader reader_;
  bool ended_ = false;
};

}  // namespace

Result<KeptSession> WebSession::open(std::string_view name) {
  if (!fitName(name)) return Failure{"a session's name is 1 to 64 letters, digits, '.', '_' or '-'"};
  const std::string label = "session \"" + std::string(name) + "\"";
  std::unique_ptr<WebSession> session(new WebSession(label));
  try {
    // Read through once before anything is stored or played, so that a
    // session refused is left as it was.
    SessionReader reader(label);
    StoredText text;
    for (std::string_view piece; text.next(piece); reader.drop()) {
      session->size_ += piece.size();
      if (session->size_ > MaxScriptBytes) throw sessionTooLong(label);
      reader.read(piece);
    }
    const SessionText read = reader.end();
    if (const Result<void> stored = session->append(read.repair); !stored) {
      throw SessionError(label + ": cannot store it: " + stored.reason());
    }
    return keepSession(std::move(session), read.warning, reader.size(), {}, std::make_unique<StoredScript>(),
                       read.lineEnd);
  } catch (const SessionError& error) {
    return Failure{error.what()};
  } catch (const std::bad_alloc&) {
    return Failure{label + ": it holds a line too long for the page's memory"};
  }
}

Result<void> WebSession::write(std::string_view text) {
  if (text.empty()) return {};
  char complaint[ComplaintBytes];
  if (storeSession(text.data(), static_cast<int>(text.size()), complaint, ComplaintBytes) != 0) {
    return Failure{complaint};
  }
  size_ += text.size();
  return {};
}

}  // namespace platform
