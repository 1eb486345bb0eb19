// docs/ARCHITECTURE.md against the code: its glossary of controls names every
// control of the control table exactly once, and nothing else.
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

}  // namespace
}  // namespace qv
