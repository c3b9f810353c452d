/*
 * Answers the input reader's questions about the compiled design by searching its symbol table and
 * header block. Lookups by name or header index report absence with -1 or an empty text, while the
 * accessors taking a symbol index expect a valid one.
 */
#include "simulator/core/si_design.hpp"

namespace drom::sim {

int find_column_symbol(const std::vector<AbsSymbol>& symbols, std::span<const SymbolLink> links,
                       std::span<const PinRecord> pins, std::span<const CellRecord> cells,
                       std::string_view name) {
  int first = -1;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    const AbsSymbol& symbol = symbols[i];
    if (symbol.name != name) continue;
    // Remembered before the link checks, so a symbol without any link can still be the fallback.
    if (first < 0) first = static_cast<int>(i);
    if (i >= links.size()) continue;
    const SymbolLink& link = links[i];
    if (link.pin_record >= 0 && static_cast<std::size_t>(link.pin_record) < pins.size() &&
        pins[static_cast<std::size_t>(link.pin_record)].type != 0 && symbol.ext != "io")
      return static_cast<int>(i);
    if (link.cell_record >= 0 && static_cast<std::size_t>(link.cell_record) < cells.size()) {
      const CellRecord& cell = cells[static_cast<std::size_t>(link.cell_record)];
      if (cell.shared_node != 0 && cell.type != 9 && cell.type != 11) return static_cast<int>(i);
    }
  }
  return first;
}

std::string header_text_at(std::string_view block, int index) {
  std::size_t start = 0;
  // Each pass skips one text: in "A\0B\0", index 1 starts at offset 2 and yields "B".
  for (int i = 0; i < index; ++i) {
    const std::size_t end = block.find('\0', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  if (start >= block.size()) return {};
  const std::size_t end = block.find('\0', start);
  return std::string(
      block.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::int16_t AbsDesign::symbol_pin(int symbol) const {
  // at() throws for a bad index, including the -1 of a failed lookup.
  return static_cast<std::int16_t>(file_.symbols.at(static_cast<std::size_t>(symbol)).pin);
}

bool AbsDesign::symbol_inverted(int symbol) const {
  return (file_.symbols.at(static_cast<std::size_t>(symbol)).flags & kAbsInverted) != 0;
}

}  // namespace drom::sim
