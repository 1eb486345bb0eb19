// docs/ARCHITECTURE.md against the code: its glossary of controls names every
// control of the control table exactly once, and nothing else; every place it
// gives as `file:line` (`what`) still holds what it says.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "form/control_table.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

// The first cell of every table row of the section "## Glossary of controls",
// counted: "| `EDIT32` | text box | ..." gives EDIT32.
std::map<std::string, int> GlossaryNames(const std::string& document) {
  std::map<std::string, int> names;
  std::istringstream in(document);
  const std::regex row(R"(^\|\s*`([A-Z]+[0-9]+)`\s*\|)");
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) inside = line == "## Glossary of controls";
    std::smatch match;
    if (inside && std::regex_search(line, match, row)) ++names[match[1]];
  }
  return names;
}

TEST(ArchitectureDocument, GlossaryNamesEveryControlOnce) {
  const std::string document =
      testing::ReadFile(std::string(QUORVEL_SOURCE_DIR) + "/docs/ARCHITECTURE.md");
  ASSERT_FALSE(document.empty()) << "docs/ARCHITECTURE.md not found";
  std::map<std::string, int> glossary = GlossaryNames(document);

  std::set<std::string> missing;
  for (const ControlSpec& control : MainFormControls()) {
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

// "`runtime/files.cpp:30` (`kMaxFileNumber`)": that line of that file holds
// kMaxFileNumber.  A place without what it holds cannot be checked: it fails.
TEST(ArchitectureDocument, PlacesStillHoldWhatTheySay) {
  const std::string root = QUORVEL_SOURCE_DIR;
  const std::string document = testing::ReadFile(root + "/docs/ARCHITECTURE.md");
  ASSERT_FALSE(document.empty()) << "docs/ARCHITECTURE.md not found";
  const std::regex place(R"(`([A-Za-z0-9_./]+):([0-9]+)`( \(`([^`]+)`\))?)");
  int places = 0;
  for (auto it = std::sregex_iterator(document.begin(), document.end(), place);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    ++places;
    const std::string where = m[1].str() + ":" + m[2].str();
    if (!m[4].matched) {
      ADD_FAILURE() << where << " does not say what the line holds";
      continue;
    }
    const std::string line =
        testing::FileLine(root + "/" + m[1].str(), static_cast<unsigned>(std::stoul(m[2])));
    EXPECT_NE(line.find(m[4].str()), std::string::npos)
        << where << " should hold \"" << m[4] << "\" but is: " << line;
  }
  EXPECT_GE(places, 20);
}

}  // namespace
}  // namespace qv
