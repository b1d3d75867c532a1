#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "devices/key_codes.h"
#include "editor/tools.h"
#include "platform/session/input_script.h"
#include "tests/support/text_file.h"

namespace {

std::string sourceText(const std::string& path) {
  const std::string text = fileText(std::string(SOURCE_DIR) + "/" + path);
  EXPECT_FALSE(text.empty()) << path << " cannot be read";
  return text;
}

// The text with every run of spaces and line ends as one space, so that a
// phrase is found wherever the lines of a paragraph break.
std::string flowed(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (!space) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  return out;
}

// 4000000 as prose writes it: 4,000,000.
std::string grouped(std::size_t number) {
  const std::string digits = std::to_string(number);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A row of editor/tools.txt, read here as a person reads it.
struct ToolText {
  char letter;
  std::string toolClass;
  std::string label;
  std::string element;
};

std::vector<ToolText> toolTable() {
  std::vector<ToolText> rows;
  for (const auto& line : linesOf(sourceText("editor/tools.txt"))) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    std::string letter;
    ToolText row{};
    words >> letter >> row.toolClass >> row.label >> row.element;
    EXPECT_EQ(letter.size(), 1U) << line;
    row.letter = letter.front();
    rows.push_back(row);
  }
  return rows;
}

// The file a class is in: "SelectionTool" gives "selection_tool", "Line"
// gives "line".
std::string fileName(const std::string& className) {
  std::string name;
  for (const char c : className) {
    if (std::isupper(static_cast<unsigned char>(c)) && !name.empty()) name += '_';
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

// A tool as the documents name it: "SelectionTool" is the "selection" tool.
std::string proseName(const std::string& toolClass) {
  std::string name = fileName(toolClass);
  name.erase(name.size() - std::string("_tool").size());
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

char upper(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

// The keys a document's table gives a tool to: Alt and the letter, and the
// tool's name, from rows such as "| Alt+L | line tool | ignored |".
std::set<std::pair<char, std::string>> toolRows(const std::string& path, const std::string& before,
                                                const std::string& between, const std::string& after) {
  std::set<std::pair<char, std::string>> rows;
  for (const auto& line : linesOf(sourceText(path))) {
    const std::string start = before + "Alt+";
    if (!line.starts_with(start) || line.size() < start.size() + 1 || !line.ends_with(" tool" + after))
      continue;
    const std::string rest = line.substr(start.size() + 1);
    if (!rest.starts_with(between)) continue;
    rows.emplace(line[start.size()],
                 rest.substr(between.size(), rest.size() - between.size() - after.size() - 5));
  }
  return rows;
}

std::set<std::pair<char, std::string>> expectedToolRows() {
  std::set<std::pair<char, std::string>> rows;
  for (const auto& tool : toolTable()) rows.emplace(upper(tool.letter), proseName(tool.toolClass));
  return rows;
}

TEST(ToolTable, TheEditorStartsEachToolOfTheTableByAltAndItsLetter) {
  const auto table = toolTable();
  ASSERT_EQ(ToolKinds.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(ToolKinds[i].key, KeyAltA + (table[i].letter - 'a')) << table[i].toolClass;
  }
}

TEST(ToolTable, EachToolAndTheElementItMakesHaveTheirFiles) {
  for (const auto& tool : toolTable()) {
    const std::string file = fileName(tool.toolClass);
    for (const char* ending : {".h", ".cpp"}) {
      EXPECT_TRUE(std::filesystem::exists(std::string(SOURCE_DIR) + "/editor/" + file + ending))
          << file << ending;
    }
    if (tool.element == "-") continue;
    const std::string element = fileName(tool.element);
    EXPECT_TRUE(std::filesystem::exists(std::string(SOURCE_DIR) + "/model/" + element + ".h")) << element;
  }
}

TEST(ToolTable, TheReadmeAndTheManualPageNameEveryToolByItsKey) {
  EXPECT_EQ(toolRows("README.md", "| ", " | ", " | ignored |"), expectedToolRows());
  EXPECT_EQ(toolRows("docs/man/diagram.1", "", "\t", "\tignored"), expectedToolRows());
}

TEST(ToolTable, ThePagesManualNamesEveryToolsButton) {
  std::string buttons = "(";
  for (const auto& tool : toolTable()) buttons += tool.label + ", ";
  EXPECT_NE(sourceText("docs/web.md").find(buttons + "Esc:"), std::string::npos) << buttons;
}

TEST(ToolTable, TheFuzzersDictionaryHoldsEveryToolsKeyAndNoOther) {
  std::set<char> letters;
  for (const auto& line : linesOf(sourceText("tests/fuzz/script.dict"))) {
    const std::string start = "\"alt+";
    if (line.size() == start.size() + 2 && line.starts_with(start) && line.back() == '"') {
      letters.insert(line[start.size()]);
    }
  }
  std::set<char> expected;
  for (const auto& tool : toolTable()) expected.insert(tool.letter);
  EXPECT_EQ(letters, expected);
}

// Where prose repeats a limit of the code, it says the code's figure.
TEST(DocumentedFacts, TheScriptLimitsThatTheDocumentsSayAreTheCodes) {
  const std::string mib = std::to_string(platform::MaxScriptBytes >> 20) + " MiB";
  const std::string boundaries = std::to_string(platform::MaxScriptBoundaries);
  const std::string steps = std::to_string(platform::MaxScriptSteps);
  struct Case {
    const char* file;
    std::string says;
  };
  const Case cases[] = {
      {"docs/man/diagram.1", "A session holds at most " + mib},
      {"docs/man/diagram.1", grouped(platform::MaxScriptBoundaries) + " passes and " +
                                 grouped(platform::MaxScriptSteps) + " steps"},
      {"docs/man/diagram-replay.1", "A script holds at most " + mib + " of text, " + boundaries +
                                        " passes in all and " + steps + " steps"},
      {"docs/man/diagram-replay.1", platform::scriptTooLong()},
      {"docs/input-script.md", mib + " (" + grouped(platform::MaxScriptBytes) + " bytes) of text"},
      {"docs/input-script.md", grouped(platform::MaxScriptBoundaries) + " pass boundaries in all"},
      {"docs/input-script.md", grouped(platform::MaxScriptSteps) + " steps in all"},
      {"docs/input-script.md", "(1 to " + grouped(platform::MaxWaitCount) + ")"},
      {"docs/input-script.md", "a file longer than " + mib},
  };
  for (const Case& c : cases) {
    EXPECT_NE(flowed(sourceText(c.file)).find(c.says), std::string::npos)
        << c.file << " does not say: " << c.says;
  }
}

// What the program draws, as the build names it for the usage, the desktop
// entry, the metainfo and the page, is what the README and the manual say.
TEST(DocumentedFacts, TheReadmeAndTheManualSayWhatTheProgramDrawsAsTheBuildDoes) {
  for (const char* file : {"README.md", "docs/man/diagram.1"}) {
    EXPECT_NE(flowed(sourceText(file)).find("draw " DIAGRAM_DRAWS " with the mouse"), std::string::npos)
        << file;
  }
}

// The page's scripts are those its index.html loads; its manual names each.
TEST(DocumentedFacts, ThePagesManualNamesEveryScriptThePageLoads) {
  const std::string html = sourceText("platform/web/index.html");
  const std::string manual = sourceText("docs/web.md");
  const std::string tag = "<script src=\"";
  std::size_t scripts = 0;
  for (auto at = html.find(tag); at != std::string::npos; at = html.find(tag, at + 1)) {
    const auto start = at + tag.size();
    const std::string script = html.substr(start, html.find('"', start) - start);
    EXPECT_NE(manual.find("`" + script + "`"), std::string::npos) << script;
    ++scripts;
  }
  EXPECT_GT(scripts, 1U);
}

// The page keeps a session in pieces of the length its store sets, which is
// the length its manual gives.
TEST(DocumentedFacts, ThePagesManualGivesTheLengthOfTheStoresPieces) {
  const std::string store = sourceText("platform/web/session_store.js");
  const std::string set = "const PieceLength = ";
  const auto at = store.find(set);
  ASSERT_NE(at, std::string::npos);
  const std::size_t length = std::stoul(store.substr(at + set.size()));
  EXPECT_NE(flowed(sourceText("docs/web.md")).find("pieces of " + grouped(length) + " characters"),
            std::string::npos)
      << length;
}

}  // namespace
