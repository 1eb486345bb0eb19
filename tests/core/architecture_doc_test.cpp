// docs/ARCHITECTURE.md against the code: its glossary of controls names every
// control of the control table exactly once, and nothing else; every place it
// gives as `file:line` (`what`) still holds what it says; it names every test
// file and every benchmark.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "form/control_glossary.h"
#include "form/control_table.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

std::string Document() {
  return testing::ReadFile(std::string(QUORVEL_SOURCE_DIR) + "/docs/ARCHITECTURE.md");
}

// The text between the first pair of backticks from `from` on, and where the
// closing backtick is; npos when there is none.
std::pair<std::string, std::size_t> Quoted(const std::string& text, std::size_t from) {
  const std::size_t open = text.find('`', from);
  if (open == std::string::npos) return {"", std::string::npos};
  const std::size_t close = text.find('`', open + 1);
  if (close == std::string::npos) return {"", std::string::npos};
  return {text.substr(open + 1, close - open - 1), close};
}

bool IsControlName(const std::string& name) {
  std::size_t letters = 0;
  while (letters < name.size() && std::isupper(static_cast<unsigned char>(name[letters]))) ++letters;
  if (letters == 0 || letters == name.size()) return false;
  for (std::size_t i = letters; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// The first cell of every table row of the section "## Glossary of controls",
// counted: "| `EDIT32` | text box | ..." gives EDIT32.
std::map<std::string, int> GlossaryNames(const std::string& document) {
  std::map<std::string, int> names;
  std::istringstream in(document);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inside = line == "## Glossary of controls";
    if (!inside || line.rfind("| `", 0) != 0) continue;
    const std::string name = Quoted(line, 0).first;
    if (IsControlName(name)) ++names[name];
  }
  return names;
}

TEST(ArchitectureDocument, GlossaryNamesEveryControlOnce) {
  const std::string document = Document();
  ASSERT_FALSE(document.empty()) << "docs/ARCHITECTURE.md not found";
  std::map<std::string, int> glossary = GlossaryNames(document);

  std::set<std::string> missing;
  for (const ControlEntry& control : MainFormControls()) {
    auto it = glossary.find(control.name);
    if (it == glossary.end()) {
      missing.insert(control.name);
      continue;
    }
    EXPECT_EQ(it->second, 1) << control.name << " appears " << it->second << " times in the glossary";
    glossary.erase(it);
  }
  std::string missing_list, extra_list;
  for (const std::string& name : missing) missing_list += " " + name;
  for (const auto& [name, count] : glossary) extra_list += " " + name;
  EXPECT_TRUE(missing.empty()) << "controls missing from the glossary:" << missing_list;
  EXPECT_TRUE(glossary.empty()) << "glossary names that are no control:" << extra_list;
}

// The glossary table of the document is the window's glossary
// (form/control_glossary.cpp, which also gives the tooltips and accessible
// names), row for row in its order, with each control's kind and typing limit
// from the control table.  On a difference the test prints the table to paste.
std::string GlossaryTable() {
  std::string table =
      "| Control | Kind | What it is | Unit and range | Typing limit |\n|---|---|---|---|---|\n";
  for (const GlossaryEntry& entry : ControlGlossary()) {
    const ControlEntry* table_entry = FindControlEntry(entry.control);
    const std::string limit = table_entry && table_entry->kind == ControlKind::kTextBox
                                  ? std::to_string(table_entry->typing_limit)
                                  : "";
    table += "| `" + entry.control + "` | " + (table_entry ? ControlKindName(table_entry->kind) : "?") +
             " | " + entry.what + " | " + entry.unit + " | " + limit + " |\n";
  }
  return table;
}

TEST(ArchitectureDocument, GlossaryIsTheWindowsGlossary) {
  const std::string document = Document();
  const std::string expected = GlossaryTable();
  const std::size_t section = document.find("## Glossary of controls");
  ASSERT_NE(section, std::string::npos);
  const std::size_t start = document.find("| Control |", section);
  ASSERT_NE(start, std::string::npos);
  std::size_t end = start;
  while (end < document.size() && document[end] == '|') end = document.find('\n', end) + 1;
  EXPECT_EQ(document.substr(start, end - start), expected) << "the glossary to paste:\n" << expected;
}

// "`runtime/files.cpp:30` (`kMaxFileNumber`)": that line of that file holds
// kMaxFileNumber.  A place without what it holds cannot be checked: it fails.
TEST(ArchitectureDocument, PlacesStillHoldWhatTheySay) {
  const std::string document = Document();
  ASSERT_FALSE(document.empty()) << "docs/ARCHITECTURE.md not found";
  int places = 0;
  for (auto [text, close] = Quoted(document, 0); close != std::string::npos;
       std::tie(text, close) = Quoted(document, close + 1)) {
    // A place: a path with a '/' and a '.', a colon, digits only.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size() || text.find('/') == std::string::npos)
      continue;
    const std::string path = text.substr(0, colon), number = text.substr(colon + 1);
    if (path.find('.') == std::string::npos ||
        number.find_first_not_of("0123456789") != std::string::npos)
      continue;
    ++places;
    if (document.compare(close + 1, 2, " (") != 0) {
      ADD_FAILURE() << text << " does not say what the line holds";
      continue;
    }
    const auto [what, what_close] = Quoted(document, close + 2);
    const std::string line = testing::FileLine(std::string(QUORVEL_SOURCE_DIR) + "/" + path,
                                               static_cast<unsigned>(std::stoul(number)));
    EXPECT_NE(line.find(what), std::string::npos)
        << text << " should hold \"" << what << "\" but is: " << line;
  }
  EXPECT_GE(places, 20);
}

// Every tests/**/*_test.* and every file of bench/ appears in the document
// as `path` (the map of the tests names each once with what it guards).
TEST(ArchitectureDocument, NamesEveryTestFileAndBenchmark) {
  namespace fs = std::filesystem;
  const std::string document = Document();
  ASSERT_FALSE(document.empty()) << "docs/ARCHITECTURE.md not found";
  const fs::path source(QUORVEL_SOURCE_DIR);
  std::set<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source / "tests"))
    if (entry.is_regular_file() && entry.path().stem().string().ends_with("_test"))
      files.insert(entry.path().lexically_relative(source).generic_string());
  for (const fs::directory_entry& entry : fs::directory_iterator(source / "bench"))
    if (entry.is_regular_file()) files.insert(entry.path().lexically_relative(source).generic_string());
  EXPECT_GE(files.size(), 30u) << "the test files were not found under " << source;
  std::string missing;
  for (const std::string& file : files)
    if (document.find("`" + file + "`") == std::string::npos) missing += " " + file;
  EXPECT_TRUE(missing.empty()) << "not named in docs/ARCHITECTURE.md:" << missing;
}

}  // namespace
}  // namespace qv
