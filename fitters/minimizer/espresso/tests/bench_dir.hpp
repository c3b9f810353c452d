#pragma once
// Where the tests find the benchmark PLAs and their recorded minimum cube counts: the
// project's copy of the files the tests read (tests/fixtures/pla, see its README), or the
// folder DROM_BENCH_PLA_DIR names, laid out the same way (lgsynth91/, berkeley/, RESULTS.md).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace drom::espresso::testing {

inline std::filesystem::path bench_pla_dir() {
  if (const char* dir = std::getenv("DROM_BENCH_PLA_DIR")) return dir;
  return std::filesystem::path(DROM_SOURCE_DIR) / "tests" / "fixtures" / "pla";
}

// The cells of one Markdown table row ("| a | b |" gives {"a", "b"}), trimmed.
inline std::vector<std::string> table_cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line.substr(1));
  std::string cell;
  while (std::getline(in, cell, '|')) {
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

// The 'exact' column of RESULTS.md for `file` ("lgsynth91/con1.pla"): the minimum number of
// cubes of a cover of its function. -1 when the file has no row or no proven minimum.
inline int bench_exact_minimum(const std::string& file) {
  const std::filesystem::path path(file);
  const std::string section = "## " + path.parent_path().string() + "/";
  const std::string name = path.stem().string();
  std::ifstream in(bench_pla_dir() / "RESULTS.md");
  std::string line;
  bool in_section = false;
  std::size_t exact_column = std::string::npos;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      in_section = line.rfind(section, 0) == 0;
      exact_column = std::string::npos;
      continue;
    }
    if (!in_section || line.rfind("| ", 0) != 0) continue;
    const std::vector<std::string> cells = table_cells(line);
    if (cells.empty()) continue;
    if (cells[0] == "pla") {
      for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i] == "exact") exact_column = i;
      continue;
    }
    if (cells[0] != name || exact_column >= cells.size()) continue;
    const std::string& exact = cells[exact_column];
    if (exact.empty() || exact.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(exact);
  }
  return -1;
}

}  // namespace drom::espresso::testing
