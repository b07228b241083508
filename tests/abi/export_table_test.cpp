// The library's export table as written twice: the Windows module-definition
// file with the ordinals and the linker version script of the ELF build.  Both
// must name the same five entry points (what the built library really exports
// is read from the binary beside the machine checks).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Export = std::pair<std::string, int>;  // name and ordinal

// The entry points in the order of the Windows export table, ordinals 5 to 1.
const std::vector<Export> kExports = {{"LoadPavline", 5},
                                      {"SavePavline", 4},
                                      {"ExpandPavlineTree", 3},
                                      {"GetPavlineTreeLevel", 2},
                                      {"ClearPavlineTreeNode", 1}};

std::set<std::string> Names(const std::vector<Export>& exports) {
  std::set<std::string> names;
  for (const auto& [name, ordinal] : exports) names.insert(name);
  return names;
}

std::string ReadText(const char* path) {
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ModuleDefinition {
  std::string library;
  std::vector<Export> exports;
  std::vector<std::string> unreadable;  // lines of the EXPORTS section that are not "name @ordinal"
};

// A module-definition file: "LIBRARY name", then "EXPORTS" and one
// "name @ordinal" a line; ';' starts a comment.
ModuleDefinition ParseModuleDefinition(const std::string& text) {
  ModuleDefinition definition;
  std::istringstream lines(text);
  bool inExports = false;
  for (std::string line; std::getline(lines, line);) {
    line = line.substr(0, line.find(';'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "LIBRARY") {
      words >> definition.library;
      inExports = false;
    } else if (first == "EXPORTS") {
      inExports = true;
    } else if (inExports) {
      std::string ordinal, rest;
      words >> ordinal;
      if (ordinal.size() < 2 || ordinal[0] != '@' || (words >> rest) ||
          !std::all_of(ordinal.begin() + 1, ordinal.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        definition.unreadable.push_back(line);
        continue;
      }
      definition.exports.emplace_back(first, std::stoi(ordinal.substr(1)));
    } else {
      definition.unreadable.push_back(line);
    }
  }
  return definition;
}

struct VersionScript {
  std::vector<std::string> global;
  std::vector<std::string> local;
};

// An anonymous version node: "{ global: a; b; local: *; };" with C comments.
VersionScript ParseVersionScript(std::string text) {
  for (std::size_t start; (start = text.find("/*")) != std::string::npos;) {
    const std::size_t end = text.find("*/", start + 2);
    text.erase(start, end == std::string::npos ? std::string::npos : end + 2 - start);
  }
  for (char& c : text)
    if (c == '{' || c == '}' || c == ';') c = ' ';
  VersionScript script;
  std::vector<std::string>* section = nullptr;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (word == "global:") {
      section = &script.global;
    } else if (word == "local:") {
      section = &script.local;
    } else if (section != nullptr) {
      section->push_back(word);
    } else {
      ADD_FAILURE() << "version script: '" << word << "' outside a global: or local: list";
    }
  }
  return script;
}

TEST(ExportTableTest, ModuleDefinitionListsTheFiveEntryPointsWithOrdinalsFiveToOne) {
  const ModuleDefinition definition = ParseModuleDefinition(ReadText(PAVLINE_DEF_FILE));
  EXPECT_EQ(definition.library, "Pavline");
  EXPECT_EQ(definition.exports, kExports);
  EXPECT_TRUE(definition.unreadable.empty()) << definition.unreadable.front();
}

TEST(ExportTableTest, VersionScriptExportsTheSameNamesAndHidesTheRest) {
  const ModuleDefinition definition = ParseModuleDefinition(ReadText(PAVLINE_DEF_FILE));
  const VersionScript script = ParseVersionScript(ReadText(PAVLINE_MAP_FILE));
  const std::set<std::string> global(script.global.begin(), script.global.end());
  EXPECT_EQ(script.global.size(), global.size()) << "a name is listed twice";
  EXPECT_EQ(global, Names(definition.exports));
  EXPECT_EQ(global, Names(kExports));
  EXPECT_EQ(script.local, std::vector<std::string>{"*"});
}

}  // namespace
