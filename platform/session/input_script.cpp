/*
 * Turns the text of an input script into pass boundaries, each holding the input steps due at it,
 * and reports a bad line as a ScriptError with its number. Text may arrive in pieces:
 * ScriptReader::read joins them into whole lines, lineEnded holds each line back until the next
 * one ends, and add parses it with LineParser into runs_ and waiting_. The caller ends the input
 * with end, which settles the last lines, and collects the result with take, at once or in
 * portions. parseInputScript goes through the same calls for a text that is complete.
 */
#include "platform/session/input_script.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/machine/pc_keys.h"
#include "platform/machine/utf8.h"
#include "platform/session/printable.h"

namespace platform {
namespace {

constexpr long MaxCoordinate = 32767;

// A carriage return counts as blank, so lines that end in CR LF read like those that end in LF.
// The line feed is missing because ScriptReader::read has already split at it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimEnd(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return trimEnd(text);
}

// The pieces of text between separators, one at a time: a long line costs
// no list of its pieces.
class Pieces {
 public:
  Pieces(std::string_view text, char separator) : rest_(text), separator_(separator) {}

  // False once the last piece was taken.
  bool next(std::string_view& piece) {
    // A flag of its own, because an empty rest_ may still owe a piece: "a;" gives "a" and then an
    // empty piece, which ScriptReader::add reports as an empty step.
    if (done_) return false;
    const std::size_t end = rest_.find(separator_);
    piece = rest_.substr(0, end);
    done_ = end == std::string_view::npos;
    if (!done_) rest_.remove_prefix(end + 1);
    return true;
  }

 private:
  std::string_view rest_;
  char separator_;
  bool done_ = false;
};

// The blank-separated words of a step, one at a time.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}

  // The next word; empty when none is left.
  std::string_view next() {
    rest_ = trim(rest_);
    const auto end = std::find_if(rest_.begin(), rest_.end(), [](char c) { return isBlank(c); });
    const std::string_view word = rest_.substr(0, static_cast<std::size_t>(end - rest_.begin()));
    rest_.remove_prefix(word.size());
    return word;
  }
  // Takes nothing, so a step can check for surplus words after its last next().
  bool atEnd() const { return trim(rest_).empty(); }

 private:
  std::string_view rest_;
};

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

// The value starts at base, which stands for "no digit" and comes out as -1; 'a' is thus 10 in
// base 16 but -1 in base 10.
int digitValue(char c, int base) {
  int value = base;
  if (c >= '0' && c <= '9') value = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Decimal, or hexadecimal after 0x; nullopt when malformed or above limit.
std::optional<long> unsignedNumber(std::string_view word, long limit) {
  int base = 10;
  // A bare "0x" is too short for the prefix, stays decimal and fails at the 'x'.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return std::nullopt;
  long value = 0;
  for (const char c : word) {
    const int digit = digitValue(c, base);
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    // Checked after each digit, so value is at most limit before the next multiplication, and a
    // word of any length cannot overflow as long as limit * base + base - 1 fits a long. With
    // limit 255, "300" goes 3, 30, 300 and stops there.
    if (value > limit) return std::nullopt;
  }
  return value;
}

// The limit holds for the size of the number, so the range is symmetric: -limit to limit. The sign
// goes before any 0x, so "-0x10" is -16; a lone "-" leaves an empty word and is malformed.
std::optional<long> signedNumber(std::string_view word, long limit) {
  const bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  const auto value = unsignedNumber(word, limit);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

// At most this much of a script's own text goes into a message.
constexpr std::size_t ExcerptBytes = 40;

// The text in quotes, cut short (never inside a UTF-8 character) and with
// control bytes written out, so that a hostile script cannot flood or steer
// the terminal that shows the message.
std::string quoted(std::string_view text) {
  std::size_t length = std::min(text.size(), ExcerptBytes);
  // The byte at length is the first one left out; while it is a continuation byte, the cut would
  // split a character. With a three-byte character at 39 to 41, length goes from 40 to 39, where
  // the lead byte stops it.
  while (length < text.size() && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  std::string result(1, '"');
  result += printable(text.substr(0, length));
  result += '"';
  if (length < text.size()) result += "... (" + std::to_string(text.size()) + " bytes)";
  return result;
}

// Whether text starts with prefix, a lower-case word, in any case.
bool startsWithWord(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
  }
  return true;
}

// Parses the statements of one line; the line number is kept only so that fail can put it into the
// error.
class LineParser {
 public:
  explicit LineParser(int line) : line_(line) {}

  InputStep step(std::string_view text) const {
    Words words(text);
    const std::string_view kind = words.next();
    if (kind == "key") return keyStep(words);
    // Takes the rest of the step as it was written instead of word by word, so blanks inside the
    // text survive and only those around it go. A '#' or ';' never gets here, since the line was
    // cut at them before; the bytes step can send them as 0x23 and 0x3B.
    if (kind == "text") return textStep(trim(trim(text).substr(kind.size())));
    if (kind == "bytes") return bytesStep(words);
    if (kind == "move") return moveStep(words);
    if (kind == "down") return buttonStep(kind, words, InputStep::Kind::Press);
    if (kind == "up") return buttonStep(kind, words, InputStep::Kind::Release);
    // ScriptReader::add handles a line whose first word is wait, so a wait that gets here shares
    // its line with other steps.
    if (kind == "wait") fail("wait must stand alone on its line");
    fail("unknown step " + quoted(kind));
  }

  // words: what follows the word wait.
  long waitCount(Words words) const {
    const std::string_view word = words.next();
    if (!words.atEnd()) fail("wait takes at most one count");
    if (word.empty()) return 1;
    const auto count = unsignedNumber(word, static_cast<long>(MaxWaitCount));
    if (!count || *count < 1) fail("wait count must be 1 to " + std::to_string(MaxWaitCount));
    return *count;
  }

  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(line_, message); }

 private:
  static InputStep bytesOf(std::vector<std::uint8_t> bytes) {
    InputStep step;
    step.kind = InputStep::Kind::Bytes;
    step.bytes = std::move(bytes);
    return step;
  }

  InputStep keyStep(Words& words) const {
    const std::string_view written = words.next();
    if (written.empty() || !words.atEnd()) fail("key takes one key name");
    std::string_view name = written;
    Modifiers modifiers;
    // Modifiers may come in any order, and repeating one changes nothing.
    while (takeModifier(name, modifiers)) {
    }
    std::vector<std::uint8_t> bytes = keyBytesNamed(name, modifiers);
    if (bytes.empty()) fail("the PC keyboard gives nothing for " + quoted(written));
    return bytesOf(std::move(bytes));
  }

  // Looks only at the prefix, so that a long chain of modifiers costs time
  // in proportion to its length.
  static bool takeModifier(std::string_view& name, Modifiers& modifiers) {
    for (const auto& [prefix, flag] :
         {std::pair{"shift+", &Modifiers::shift}, std::pair{"ctrl+", &Modifiers::ctrl},
          std::pair{"alt+", &Modifiers::alt}}) {
      const std::string_view text = prefix;
      // The name must be longer than the prefix, so something is left to be the key: "ctrl++" is
      // ctrl with '+', while "ctrl+" alone stays whole and fails as an unknown key.
      if (name.size() > text.size() && startsWithWord(name, text)) {
        modifiers.*flag = true;
        name.remove_prefix(text.size());
        return true;
      }
    }
    return false;
  }

  std::vector<std::uint8_t> keyBytesNamed(std::string_view name, Modifiers modifiers) const {
    const std::string lower = lowered(name);
    if (lower == SpaceName) return characterKey(' ', modifiers);
    // Looks at name and not at lower, because 'a' and 'A' are different characters, whereas key
    // names match in any case.
    if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return characterKey(name[0], modifiers);
    const auto key = keyNamed(lower);
    if (!key) fail("unknown key " + quoted(name));
    return keyBytes(*key, modifiers);
  }

  std::vector<std::uint8_t> characterKey(char character, Modifiers modifiers) const {
    if (modifiers.shift) {
      if (character < 'a' || character > 'z') fail("shift+ goes only with a small letter or a named key");
      character = static_cast<char>(character - 'a' + 'A');
    }
    return characterBytes(character, modifiers);
  }

  InputStep textStep(std::string_view text) const {
    if (text.empty()) fail("text needs at least one character");
    std::vector<std::uint8_t> bytes;
    // Each code point gives one byte and takes at least one in UTF-8, so the text's size is
    // enough.
    bytes.reserve(text.size());
    while (!text.empty()) {
      const auto character = takeCodePoint(text);
      if (!character) fail("text is not valid UTF-8");
      const auto byte = codePageByte(*character);
      if (!byte) fail("text holds a character that code page 437 lacks");
      bytes.push_back(*byte);
    }
    return bytesOf(std::move(bytes));
  }

  InputStep bytesStep(Words& words) const {
    std::vector<std::uint8_t> bytes;
    for (std::string_view word = words.next(); !word.empty(); word = words.next()) {
      const auto value = unsignedNumber(word, 255);
      if (!value) fail(quoted(word) + " is not a byte (0 to 255 or 0x00 to 0xFF)");
      bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    if (bytes.empty()) fail("bytes needs at least one byte");
    return bytesOf(std::move(bytes));
  }

  InputStep moveStep(Words& words) const {
    const std::string_view xWord = words.next();
    const std::string_view yWord = words.next();
    // next() goes on returning an empty word at the end, so an empty yWord also covers a missing
    // x.
    if (yWord.empty() || !words.atEnd()) fail("move takes x and y");
    const auto x = signedNumber(xWord, MaxCoordinate);
    const auto y = signedNumber(yWord, MaxCoordinate);
    if (!x || !y) fail("move needs whole numbers from -32767 to 32767");
    InputStep step;
    step.kind = InputStep::Kind::Move;
    step.x = static_cast<int>(*x);
    step.y = static_cast<int>(*y);
    return step;
  }

  InputStep buttonStep(std::string_view kind, Words& words, InputStep::Kind stepKind) const {
    const std::string_view button = words.next();
    if (button.empty() || !words.atEnd())
      fail(std::string(kind) + " takes one button: left, right or middle");
    const auto found =
        std::find_if(std::begin(ButtonNames), std::end(ButtonNames), [button](std::string_view name) {
          // Equal length plus a matching prefix makes this a comparison of whole words in any
          // case; "l" or "leftmost" does not pass for "left".
          return button.size() == name.size() && startsWithWord(button, name);
        });
    if (found == std::end(ButtonNames)) fail("unknown button " + quoted(button));
    InputStep step;
    step.kind = stepKind;
    // The button's number is its position in ButtonNames, so the order of that table matters.
    step.button = static_cast<int>(found - std::begin(ButtonNames));
    return step;
  }

  int line_;
};

// A '#' starts a comment wherever it stands, even within a text step.
std::string_view statementOf(std::string_view line) { return trim(line.substr(0, line.find('#'))); }

}  // namespace

ScriptError::ScriptError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message), line(line) {}

ScriptSize sizeOf(const InputScript& script) {
  ScriptSize size{script.boundaries.size(), 0};
  for (const auto& steps : script.boundaries) size.steps += steps.size();
  return size;
}

// Pieces may be split anywhere, even within a line: what follows the last line feed waits in open_
// and tail_ for the next call or for end.
void ScriptReader::read(std::string_view text) {
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    const std::string_view line = text.substr(0, end);
    if (open_.empty()) {
      // The mark is looked for at the end of the raw line, comment included. open_ stops at the
      // first '#', so for a line that came in pieces tail_ has to supply the ending.
      lineEnded(line, trimEnd(line).ends_with(CutMark));
    } else {
      keepOpen(line);
      lineEnded(open_, trimEnd(tail_).ends_with(CutMark));
      open_.clear();
      tail_.clear();
    }
    text.remove_prefix(end + 1);
  }
  keepOpen(text);
}

// Only the text before a '#' is read, so a long comment held over from one
// piece to the next costs no memory.
void ScriptReader::keepOpen(std::string_view text) {
  // Comes before the early return, because the line's ending must be followed even inside a
  // comment.
  keepTail(text);
  if (open_.find('#') != std::string::npos) return;
  const std::size_t mark = text.find('#');
  // The '#' itself is kept, so that the next piece is known to belong to the comment.
  open_.append(mark == std::string_view::npos ? text : text.substr(0, mark + 1));
}

// Keeps just enough of the open line's end to recognise CutMark across pieces: its length in
// bytes, plus one blank for any run of blanks after them. Without that blank, words on either side
// of a split would run together.
void ScriptReader::keepTail(std::string_view text) {
  const std::string_view content = trimEnd(text);
  if (!content.empty()) {
    tail_.append(content.substr(content.size() - std::min(content.size(), CutMark.size())));
    tail_.erase(0, tail_.size() - std::min(tail_.size(), CutMark.size()));
  }
  if (content.size() < text.size() && !tail_.ends_with(' ')) tail_ += ' ';
}

bool ScriptReader::discardOpen() const { return statementOf(open_) == "discard"; }

void ScriptReader::end(LastLine last) {
  if (last == LastLine::Counts) {
    lineEnded(open_, trimEnd(tail_).ends_with(CutMark));
  } else if (discardOpen()) {
    // Once a repair ends it, this line is a discard that takes the line
    // above with it: so it does now, and every opening reads the same.
    holding_ = false;
  }
  open_.clear();
  tail_.clear();
  // The held line is the last one that ended, so lines_ is its number.
  if (holding_) add(held_, lines_);
  holding_ = false;
}

// A line cut short is never read: what it would say is unknown.
void ScriptReader::lineEnded(std::string_view line, bool marked) {
  if (lines_ == 0 && line.starts_with(ByteOrderMark)) line.remove_prefix(ByteOrderMark.size());
  // A line is parsed only once the next one has ended, since a discard there drops it unread,
  // errors and all. The discard is then held in its turn, and add gives it no boundary.
  if (holding_ && statementOf(line) != "discard") add(held_, lines_);
  holding_ = !marked;
  // Copied, because line looks into the caller's text or into open_, which read clears next.
  if (holding_) held_.assign(line);
  ++lines_;
}

void ScriptReader::add(std::string_view line, int number) {
  const LineParser parser(number);
  const std::string_view text = statementOf(line);
  if (text.empty()) return;
  Words words(text);
  const std::string_view first = words.next();
  if (first == "discard") {
    if (!words.atEnd()) parser.fail("discard stands alone on its line");
    return;
  }
  if (first == "wait") {
    addBoundaries(static_cast<std::size_t>(parser.waitCount(words)), number);
    return;
  }
  // Made at its length, so that a line of many steps is never copied as it
  // grows: the page's memory would keep both copies.
  std::vector<InputStep> steps;
  steps.reserve(std::min<std::size_t>(std::count(text.begin(), text.end(), ';'), MaxScriptSteps) + 1);
  Pieces pieces(text, ';');
  for (std::string_view step; pieces.next(step);) {
    if (trim(step).empty()) parser.fail("empty step between ';'");
    // size_ counts over the whole script and is not lowered by take or drop, so collecting in
    // portions does not stretch the limits.
    if (++size_.steps > MaxScriptSteps) {
      parser.fail("the script holds more than " + std::to_string(MaxScriptSteps) + " steps");
    }
    steps.push_back(parser.step(step));
  }
  addBoundaries(1, number);
  // waiting_ already includes this line's own boundary, hence the minus one: after "wait 3", a
  // line of steps makes it 4 and stores a run with 3 empty boundaries before its steps.
  runs_.push_back({waiting_ - 1, std::move(steps)});
  waiting_ = 0;
}

void ScriptReader::addBoundaries(std::size_t count, int number) {
  if (size_.boundaries + count > MaxScriptBoundaries) {
    throw ScriptError(
        number, "the script is longer than " + std::to_string(MaxScriptBoundaries) + " pass boundaries");
  }
  size_.boundaries += count;
  waiting_ += count;
  untaken_ += count;
}

// Hands over at most most boundaries and remembers where it stopped. With a run of 3 waits and its
// steps, take(2) gives two empty boundaries and leaves one wait; the next take(2) gives that one
// and then the steps.
InputScript ScriptReader::take(std::size_t most) {
  InputScript script;
  auto& boundaries = script.boundaries;
  boundaries.reserve(std::min(most, untaken_));
  const auto wait = [&](std::size_t& waits) {
    const std::size_t count = std::min(waits, most - boundaries.size());
    boundaries.resize(boundaries.size() + count);
    waits -= count;
  };
  for (; taken_ < runs_.size() && boundaries.size() < most; ++taken_) {
    Run& run = runs_[taken_];
    wait(run.waits);
    // Leaves without advancing taken_, so the next call resumes this run with the waits it still
    // has.
    if (run.waits > 0 || boundaries.size() == most) break;
    boundaries.push_back(std::move(run.steps));
  }
  if (taken_ == runs_.size()) {
    runs_.clear();
    taken_ = 0;
    // The waits after the last run come only when no run is left, which keeps the script's order.
    wait(waiting_);
  }
  untaken_ -= boundaries.size();
  return script;
}

// Forgets what was parsed but not taken; the line count, the held line and the totals in size_
// stay.
void ScriptReader::drop() {
  runs_.clear();
  taken_ = 0;
  waiting_ = 0;
  untaken_ = 0;
}

InputScript parseInputScript(std::string_view text) {
  ScriptReader reader;
  reader.read(text);
  // Counts makes a last line without a line feed valid. After a final line feed the open line is
  // empty and adds nothing.
  reader.end(ScriptReader::LastLine::Counts);
  return reader.take();
}

std::string scriptTooLong() {
  return "longer than a script may be (" + std::to_string(MaxScriptBytes >> 20) + " MiB)";
}

}  // namespace platform
