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
#include "tests/support/text_file.h"

namespace {

std::string sourceText(const std::string& path) {
  const std::string text = fileText(std::string(SOURCE_DIR) + "/" + path);
  EXPECT_FALSE(text.empty()) << path << " cannot be read";
  return text;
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

}  // namespace
