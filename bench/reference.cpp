/*
 * Turns the Markdown reference into a map by walking it once, line by line. A folder heading sets
 * the key prefix and forgets the column positions, the next table row that names a "pla" column
 * sets them again, and later rows are read through them. The order of lines therefore matters,
 * while the order of columns does not.
 */
#include "bench/reference.hpp"

#include <charconv>
#include <vector>

namespace drom::bench {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> cells_of(std::string_view row) {
  std::vector<std::string_view> cells;
  row = trim(row);
  if (!row.empty() && row.front() == '|') row.remove_prefix(1);
  if (!row.empty() && row.back() == '|') row.remove_suffix(1);
  std::size_t start = 0;
  // Runs one step past the end so the last cell is stored too. Empty cells are kept, so "a||b"
  // gives three cells and later columns hold their index.
  for (std::size_t i = 0; i <= row.size(); ++i) {
    if (i == row.size() || row[i] == '|') {
      cells.push_back(trim(row.substr(start, i - start)));
      start = i + 1;
    }
  }
  return cells;
}

// The whole cell must be a number that fits an int: "12" gives 12, while "", "-" and "12*" give
// nullopt.
std::optional<int> number_of(std::string_view cell) {
  int value = 0;
  auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
  if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
  return value;
}

}  // namespace

ReferenceTable parse_reference(std::string_view markdown) {
  ReferenceTable table;
  std::string folder;
  int col_pla = -1, col_exact = -1, col_isop = -1;
  std::size_t pos = 0;
  while (pos < markdown.size()) {
    std::size_t end = markdown.find('\n', pos);
    if (end == std::string_view::npos) end = markdown.size();
    std::string_view line = trim(markdown.substr(pos, end - pos));
    pos = end + 1;
    if (line.starts_with("## ")) {
      std::string_view name = trim(line.substr(3));
      name = name.substr(0, name.find_first_of(" /"));
      folder = std::string(name);
      // A negative col_pla marks that the heading row is still awaited.
      col_pla = col_exact = col_isop = -1;
      continue;
    }
    if (!line.starts_with("|")) continue;
    std::vector<std::string_view> cells = cells_of(line);
    if (col_pla < 0) {  // the heading row of a table
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] == "pla") col_pla = static_cast<int>(i);
        if (cells[i] == "exact") col_exact = static_cast<int>(i);
        if (cells[i] == "isop") col_isop = static_cast<int>(i);
      }
      continue;
    }
    if (cells.empty() || cells[0].starts_with("---")) continue;
    // A column the table lacks, or a row too short to reach it, reads as an empty cell, which
    // number_of turns into nullopt.
    const auto cell = [&](int i) {
      return i >= 0 && static_cast<std::size_t>(i) < cells.size() ? cells[static_cast<std::size_t>(i)]
                                                                  : std::string_view();
    };
    ReferenceRow row;
    std::string_view exact = cell(col_exact);
    // "<=12" sets the flag and leaves "12" to be parsed.
    if (exact.starts_with("<=")) {
      row.exact_is_bound = true;
      exact.remove_prefix(2);
    }
    row.exact = number_of(exact);
    row.isop = number_of(cell(col_isop));
    // A repeated key replaces the earlier row.
    table[folder + "/" + std::string(cell(col_pla))] = row;
  }
  return table;
}

}  // namespace drom::bench
