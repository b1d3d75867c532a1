#include "platform/web/web_session.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "platform/session/printable.h"
#include "platform/session/script_player.h"
#include "platform/session/session_text.h"

namespace platform {
namespace {

constexpr std::size_t MaxNameLength = 64;
// The most bytes of UTF-8 a UTF-16 unit of the store's text takes.
constexpr std::size_t BytesAUnit = 3;
constexpr int ComplaintBytes = 512;
// What nextSessionPiece gives for no piece.
constexpr int EndedText = -1;
constexpr int LaterText = -2;
constexpr int RefusedText = -3;
// Pass boundaries handed to the player at a time: a long wait is played out
// in parts of this many.
constexpr std::size_t BoundariesAtATime = 4096;
// The status of a program that refused its session, as at its start.
constexpr int RefusedStatus = 2;
constexpr const char* NameRule = "a session's name is 1 to 64 letters, digits, '.', '_' or '-'";

// The store's text is read from its start again, up to where it ends now.
// clang-format off
EM_JS(void, rewindSession, (), { Module['sessionStore'].rewind(); });

// The most a piece of the store's text holds, in UTF-16 units.
EM_JS(int, sessionPieceUnits, (), { return Module['sessionStore'].pieceUnits; });

// The next piece of the text, of at most units, into buffer: its bytes; -1
// once the text has ended; -2 while the next is still to come; -3 with why
// in buffer where the store refused it. The count, not a NUL, ends the piece.
EM_JS(int, nextSessionPiece, (char* buffer, int units, int capacity), {
  const piece = Module['sessionStore'].nextPiece(units);
  if (piece === null) return -1;
  if (piece === false) {
    const refused = Module['sessionStore'].refused;
    if (!refused) return -2;
    stringToUTF8(refused, buffer, capacity);
    return -3;
  }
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

// The store's text a piece at a time, as it comes from the page's storage.
class StoredText {
 public:
  enum class Got { Piece, Later, End };

  StoredText() : units_(sessionPieceUnits()), buffer_(BytesAUnit * static_cast<std::size_t>(units_), '\0') {
    rewindSession();
  }

  // Throws SessionError where the store refused what comes next.
  Got next(std::string_view& piece) {
    const int got = nextSessionPiece(buffer_.data(), units_, static_cast<int>(buffer_.size()));
    if (got == EndedText) return Got::End;
    if (got == LaterText) return Got::Later;
    if (got == RefusedText) throw SessionError(buffer_.c_str());
    piece = std::string_view(buffer_.data(), static_cast<std::size_t>(got));
    return Got::Piece;
  }

 private:
  int units_;
  std::string buffer_;
};

std::string sessionLabel(std::string_view name) { return "session \"" + std::string(name) + "\""; }

std::string lineTooLong(const std::string& label) {
  return label + ": it holds a line too long for the page's memory";
}

// As a refusal before the start ends it.
[[noreturn]] void refuse(const std::string& reason) {
  sayOnStderr(reason);
  std::exit(RefusedStatus);
}

}  // namespace

// The stored text read as the opening replays it, as it comes. Once it has
// ended, its repair is stored and the recorder told what it holds; nothing
// is recorded before, as the opening is still under way.
class WebSession::Opening final : public ScriptSource {
 public:
  Opening(WebSession* session, SessionRecorder* recorder)
      : session_(session), recorder_(recorder), reader_(session->name_) {}

  InputScript next() override {
    for (;;) {
      InputScript script = reader_.take(BoundariesAtATime);
      if (!script.boundaries.empty() || ended_) return script;
      try {
        if (!readMore()) return script;
      } catch (const SessionError& error) {
        refuse(error.what());
      } catch (const std::bad_alloc&) {
        refuse(lineTooLong(session_->name_));
      }
    }
  }

  bool comesLater() const override { return !ended_; }

 private:
  // False where the next piece is still to come.
  bool readMore() {
    std::string_view piece;
    const StoredText::Got got = text_.next(piece);
    if (got == StoredText::Got::Later) return false;
    if (got == StoredText::Got::Piece) {
      session_->size_ += piece.size();
      if (session_->size_ > MaxScriptBytes) throw sessionTooLong(session_->name_);
      reader_.read(piece);
      return true;
    }
    ended_ = true;
    const SessionText read = reader_.end();
    if (const Result<void> stored = session_->append(read.repair); !stored) {
      throw SessionError(session_->name_ + ": cannot store it: " + stored.reason());
    }
    if (!read.warning.empty()) sayOnStderr(read.warning);
    recorder_->goOnFrom(reader_.size(), read.lineEnd);
    return true;
  }

  WebSession* session_;        // owned by recorder_
  SessionRecorder* recorder_;  // owned with this by the host
  StoredText text_;
  SessionReader reader_;
  bool ended_ = false;
};

Result<KeptSession> WebSession::open(std::string_view name) {
  if (!fitName(name)) return Failure{NameRule};
  std::unique_ptr<WebSession> session(new WebSession(sessionLabel(name)));
  WebSession* const log = session.get();
  KeptSession kept;
  kept.recorder = std::make_unique<SessionRecorder>(std::move(session), ScriptSize{}, "\n");
  kept.opening = ScriptPlayer({}, std::make_unique<Opening>(log, kept.recorder.get()));
  return kept;
}

Result<void> WebSession::check(std::string_view name) {
  if (!fitName(name)) return Failure{NameRule};
  const std::string label = sessionLabel(name);
  try {
    SessionReader reader(label);
    StoredText text;
    std::size_t size = 0;
    // The text checked is whole (SessionStore.trial): none of it comes later.
    for (std::string_view piece; text.next(piece) == StoredText::Got::Piece; reader.drop()) {
      size += piece.size();
      if (size > MaxScriptBytes) throw sessionTooLong(label);
      reader.read(piece);
    }
    reader.end();
    return {};
  } catch (const SessionError& error) {
    return Failure{error.what()};
  } catch (const std::bad_alloc&) {
    return Failure{lineTooLong(label)};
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
