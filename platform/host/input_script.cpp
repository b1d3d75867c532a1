/*
 * Turns script text into the list of pass boundaries that a host replays. Text is cut into lines,
 * a line into steps at ';' and a step into words; these are views into the caller's text, while
 * the finished steps own their bytes. A line of steps becomes one boundary and a wait line becomes
 * a run of empty ones. The first line that cannot be read ends the parse with a ScriptError
 * carrying its number, so no partial script is returned.
 */
#include "platform/host/input_script.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/machine/pc_keys.h"
#include "platform/machine/utf8.h"

namespace platform {
namespace {

// Bounds what one script may ask for, so that no line can make the parser
// allocate without limit.
constexpr long MaxBoundaries = 1'000'000;
// Limits the size of a coordinate on both sides of zero, since signedNumber checks the digits
// before it applies the sign.
constexpr long MaxCoordinate = 32767;

using Words = std::vector<std::string_view>;

// Carriage return counts as blank, so lines ending in CR LF parse like those ending in LF. Newline
// is left out because the text is already split at it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Empty parts are kept: "a;;b" gives three parts, and empty text gives one empty part. parseLine
// relies on this to refuse a doubled or trailing ';'.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    // For the last part end is npos, so the length is far too large and substr cuts it to what is
    // left.
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Runs of blanks count as one separator, so no word is empty; blank text gives an empty list. The
// words point into text, which must outlive them.
Words wordsOf(std::string_view text) {
  Words words;
  while (!(text = trim(text)).empty()) {
    const auto end = std::find_if(text.begin(), text.end(), isBlank);
    const auto length = static_cast<std::size_t>(end - text.begin());
    words.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return words;
}

// Changes ASCII letters only, so the result does not depend on the locale and has the same length
// as the input.
std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

int digitValue(char c, int base) {
  // Starting at base makes a character that matches no range fail the final test and give -1.
  int value = base;
  if (c >= '0' && c <= '9') value = c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// Decimal, or hexadecimal after 0x; nullopt when malformed or above limit.
std::optional<long> unsignedNumber(std::string_view word, long limit) {
  int base = 10;
  // A bare "0x" is too short for this branch; it is read as decimal and refused at the x.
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
    // Testing after every digit keeps value within limit before the next multiplication, so a long
    // row of digits cannot overflow. For example, 0x1F goes 1, then 1 * 16 + 15 = 31.
    if (value > limit) return std::nullopt;
  }
  return value;
}

// The sign comes before any 0x, so "-0x10" gives -16. A lone "-" leaves an empty word, which
// unsignedNumber refuses.
std::optional<long> signedNumber(std::string_view word, long limit) {
  const bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  const auto value = unsignedNumber(word, limit);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

// Code points of UTF-8 text; nullopt when the bytes are not valid UTF-8.
std::optional<std::vector<char32_t>> decodeUtf8(std::string_view text) {
  std::vector<char32_t> characters;
  while (!text.empty()) {
    const auto point = takeCodePoint(text);
    if (!point) return std::nullopt;
    characters.push_back(*point);
  }
  return characters;
}

// Reads the steps of one line; the line number is its only state and serves the error messages.
class LineParser {
 public:
  explicit LineParser(int line) : line_(line) {}

  // REQUIRES: text holds at least one word, as front() is taken unchecked; parseLine refuses blank
  // steps first.
  InputStep step(std::string_view text) const {
    const Words words = wordsOf(text);
    const std::string_view kind = words.front();
    if (kind == "key") return keyStep(words);
    // Text is taken from the raw step rather than from words, so blanks inside it survive while
    // those at its ends are dropped.
    if (kind == "text") return textStep(trim(trim(text).substr(kind.size())));
    if (kind == "bytes") return bytesStep(words);
    if (kind == "move") return moveStep(words);
    if (kind == "down") return buttonStep(words, InputStep::Kind::Press);
    if (kind == "up") return buttonStep(words, InputStep::Kind::Release);
    // Reached by a line such as "wait; key a", whose first word is "wait;" and so escapes
    // parseLine's own test for wait.
    if (kind == "wait") fail("wait must stand alone on its line");
    fail("unknown step \"" + std::string(kind) + "\"");
  }

  long waitCount(const Words& words) const {
    if (words.size() > 2) fail("wait takes at most one count");
    if (words.size() == 1) return 1;
    const auto count = unsignedNumber(words[1], MaxBoundaries);
    if (!count || *count < 1) fail("wait count must be 1 to " + std::to_string(MaxBoundaries));
    return *count;
  }

  // Being noreturn, it lets callers use an optional right after the check that calls it, and lets
  // step end without a return.
  [[noreturn]] void fail(const std::string& message) const { throw ScriptError(line_, message); }

 private:
  static InputStep bytesOf(std::vector<std::uint8_t> bytes) {
    InputStep step;
    step.kind = InputStep::Kind::Bytes;
    step.bytes = std::move(bytes);
    return step;
  }

  InputStep keyStep(const Words& words) const {
    if (words.size() != 2) fail("key takes one key name");
    std::string_view name = words[1];
    Modifiers modifiers;
    // Strips one prefix a turn, so modifiers may come in any order: "ctrl+shift+a" leaves "a" with
    // both flags set.
    while (takeModifier(name, modifiers)) {
    }
    const std::vector<std::uint8_t> bytes = keyBytesNamed(name, modifiers);
    if (bytes.empty()) fail("the PC keyboard gives nothing for \"" + std::string(words[1]) + "\"");
    return bytesOf(bytes);
  }

  static bool takeModifier(std::string_view& name, Modifiers& modifiers) {
    const std::string lower = lowered(name);
    for (const auto& [prefix, flag] :
         {std::pair{"shift+", &Modifiers::shift}, std::pair{"ctrl+", &Modifiers::ctrl},
          std::pair{"alt+", &Modifiers::alt}}) {
      const std::string_view text = prefix;
      // The name must be longer than the prefix, so something is left to name the key: "ctrl++" is
      // ctrl with the plus key. The prefix is matched in lower case but removed from the original,
      // which keeps the key's own case.
      if (lower.size() > text.size() && lower.starts_with(text)) {
        modifiers.*flag = true;
        name.remove_prefix(text.size());
        return true;
      }
    }
    return false;
  }

  // Named keys ignore case, but a single printable character keeps it, so "a" and "A" differ.
  // Space needs a name because a blank would end the word.
  std::vector<std::uint8_t> keyBytesNamed(std::string_view name, Modifiers modifiers) const {
    const std::string lower = lowered(name);
    if (lower == "space") return characterKey(' ', modifiers);
    if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return characterKey(name[0], modifiers);
    const auto key = keyNamed(lower);
    if (!key) fail("unknown key \"" + std::string(name) + "\"");
    return keyBytes(*key, modifiers);
  }

  std::vector<std::uint8_t> characterKey(char character, Modifiers modifiers) const {
    if (modifiers.shift) {
      // Only small letters have a shifted form worked out here; "shift+1", "shift+A" and
      // "shift+space" are refused, and the script writes the shifted character itself instead.
      if (character < 'a' || character > 'z') fail("shift+ goes only with a small letter or a named key");
      character = static_cast<char>(character - 'a' + 'A');
    }
    return characterBytes(character, modifiers);
  }

  InputStep textStep(std::string_view text) const {
    if (text.empty()) fail("text needs at least one character");
    const auto characters = decodeUtf8(text);
    if (!characters) fail("text is not valid UTF-8");
    std::vector<std::uint8_t> bytes;
    for (const char32_t character : *characters) {
      // Characters become one code page byte each, and the first without one refuses the whole
      // step.
      const auto byte = codePageByte(character);
      if (!byte) fail("text holds a character that code page 437 lacks");
      bytes.push_back(*byte);
    }
    return bytesOf(bytes);
  }

  InputStep bytesStep(const Words& words) const {
    if (words.size() < 2) fail("bytes needs at least one byte");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 1; i < words.size(); ++i) {
      const auto value = unsignedNumber(words[i], 255);
      if (!value) fail("\"" + std::string(words[i]) + "\" is not a byte (0 to 255 or 0x00 to 0xFF)");
      bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return bytesOf(bytes);
  }

  InputStep moveStep(const Words& words) const {
    if (words.size() != 3) fail("move takes x and y");
    const auto x = signedNumber(words[1], MaxCoordinate);
    const auto y = signedNumber(words[2], MaxCoordinate);
    if (!x || !y) fail("move needs whole numbers from -32767 to 32767");
    InputStep step;
    step.kind = InputStep::Kind::Move;
    step.x = static_cast<int>(*x);
    step.y = static_cast<int>(*y);
    return step;
  }

  // The word's position in Buttons becomes the step's button, so "right" gives 1. The order must
  // match ButtonNames in the header.
  InputStep buttonStep(const Words& words, InputStep::Kind kind) const {
    if (words.size() != 2) fail(std::string(words[0]) + " takes one button: left, right or middle");
    constexpr std::string_view Buttons[] = {"left", "right", "middle"};
    const auto found = std::find(std::begin(Buttons), std::end(Buttons), lowered(words[1]));
    if (found == std::end(Buttons)) fail("unknown button \"" + std::string(words[1]) + "\"");
    InputStep step;
    step.kind = kind;
    step.button = static_cast<int>(found - std::begin(Buttons));
    return step;
  }

  int line_;
};

// The total is checked before the list grows, so a refused wait allocates nothing: at 999,998
// boundaries "wait 2" still fits, but "wait 3" is refused.
void addBoundaries(InputScript& script, std::size_t count, const LineParser& parser) {
  if (script.boundaries.size() + count > static_cast<std::size_t>(MaxBoundaries)) {
    parser.fail("the script is longer than " + std::to_string(MaxBoundaries) + " pass boundaries");
  }
  script.boundaries.resize(script.boundaries.size() + count);
}

void parseLine(std::string_view text, const LineParser& parser, InputScript& script) {
  // The comment is cut off before steps are split, so '#' cannot appear in a text step, nor can
  // ';'; a bytes step can give their codes.
  text = trim(text.substr(0, text.find('#')));
  // Blank and comment lines add no boundary, so they take no pass in the replay.
  if (text.empty()) return;
  const Words words = wordsOf(text);
  if (words.front() == "wait") {
    addBoundaries(script, static_cast<std::size_t>(parser.waitCount(words)), parser);
    return;
  }
  std::vector<InputStep> steps;
  for (const std::string_view step : split(text, ';')) {
    if (trim(step).empty()) parser.fail("empty step between ';'");
    steps.push_back(parser.step(step));
  }
  addBoundaries(script, 1, parser);
  // All steps of the line share the one new boundary, in the order written.
  script.boundaries.back() = std::move(steps);
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message), line(line) {}

InputScript parseInputScript(std::string_view text) {
  InputScript script;
  int number = 0;
  // The number goes up for blank and comment lines too, so messages match what an editor shows.
  for (const std::string_view line : split(text, '\n')) parseLine(line, LineParser(++number), script);
  return script;
}

InputScript readInputScript(const std::string& path) {
  // Binary mode hands the bytes over unchanged on every platform; the parser deals with carriage
  // returns itself.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ScriptError(0, "cannot read " + path);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) throw ScriptError(0, "cannot read " + path);
  return parseInputScript(text);
}

}  // namespace platform
