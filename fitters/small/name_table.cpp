/*
 * Stores names in order of arrival up to a capacity and finds them by a scan from the front; Add
 * accepts repeats, and the lowest index wins.
 */
#include "fitters/small/name_table.hpp"

#include "fitters/small/text_helpers.hpp"

namespace drom::small {

bool NameTable::Add(std::string_view name) {
  if (full()) return false;
  names_.emplace_back(name);
  return true;
}

int FindName(std::string_view name, const NameTable* table) {
  if (table == nullptr || name.empty()) return -1;
  for (std::size_t i = 0; i < table->size(); ++i) {
    if (StrCaseCmp((*table)[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

void AllocNameTable(std::optional<NameTable>& table, std::size_t capacity) {
  // An existing table keeps its names and its own capacity; the argument is then ignored.
  if (!table) table.emplace(capacity);
}

std::size_t CountNames(const NameTable* table) { return table == nullptr ? 0 : table->size(); }

}  // namespace drom::small
