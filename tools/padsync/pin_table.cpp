/*
 * Keeps the names in a vector indexed by number, so a later name replaces an earlier one at the
 * same number and a lookup by name walks the entries upward.
 */
#include "tools/padsync/pin_table.hpp"

#include "compiler/common/file_names.hpp"

namespace drom::padsync {

bool PinTable::set(std::string_view name, int number) {
  if (number < 0 || number >= kPinTableSize) return false;
  entries_[static_cast<std::size_t>(number)] = name;
  return true;
}

int PinTable::find(std::string_view name) const {
  for (int n = 0; n < kPinTableSize; ++n) {
    const std::string& entry = entries_[static_cast<std::size_t>(n)];
    // Unused entries are skipped, or an empty name would match the first of them.
    if (!entry.empty() && common::equal_ignoring_case(entry, name)) return n;
  }
  return 0;
}

void PinTable::drop_above(int last) {
  for (int n = last < 0 ? 0 : last + 1; n < kPinTableSize; ++n) entries_[static_cast<std::size_t>(n)].clear();
}

}  // namespace drom::padsync
