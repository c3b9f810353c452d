#pragma once
// A table of cases in one text file: "=== name" starts a case, "--- section" a section of
// it, whose lines run to the next marker; lines before the first case starting with "#"
// are notes. The sections of a case are kept by name in their order, each text with its
// line ends. `write_table` writes a table back (the golden tests rewrite their expected
// sections with DROM_UPDATE_GOLDEN=1 set).
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace drom::wavedoc::testing {

struct GoldenCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> sections;

  const std::string* find(const std::string& section) const {
    for (const auto& [key, text] : sections)
      if (key == section) return &text;
    return nullptr;
  }
  std::string& at(const std::string& section) {
    for (auto& [key, text] : sections)
      if (key == section) return text;
    sections.emplace_back(section, std::string());
    return sections.back().second;
  }
};

struct GoldenTable {
  std::string preamble;
  std::vector<GoldenCase> cases;
};

inline GoldenTable read_table(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  GoldenTable table;
  std::string line;
  std::string* text = &table.preamble;
  while (std::getline(in, line)) {
    if (line.starts_with("=== ")) {
      table.cases.push_back({line.substr(4), {}});
      text = nullptr;
    } else if (line.starts_with("--- ") && !table.cases.empty()) {
      table.cases.back().sections.emplace_back(line.substr(4), std::string());
      text = &table.cases.back().sections.back().second;
    } else if (text != nullptr) {
      *text += line + "\n";
    }
  }
  return table;
}

inline void write_table(const std::string& path, const GoldenTable& table) {
  std::ofstream out(path, std::ios::binary);
  out << table.preamble;
  for (const GoldenCase& c : table.cases) {
    out << "=== " << c.name << "\n";
    for (const auto& [key, text] : c.sections) out << "--- " << key << "\n" << text;
  }
}

}  // namespace drom::wavedoc::testing
