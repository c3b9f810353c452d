#pragma once
// A name table: at most `capacity` names (80 for the strategy lists), the used entries
// first. A table that does not exist yet is an absent optional; the lookups take a
// pointer so that an absent table counts as empty.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drom::small {

inline constexpr std::size_t kNameTableCapacity = 80;

class NameTable {
 public:
  explicit NameTable(std::size_t capacity = kNameTableCapacity) : capacity_(capacity) {}

  // Puts name in the first empty entry; false (nothing added) when every entry is in use.
  bool Add(std::string_view name);
  std::size_t size() const { return names_.size(); }
  std::size_t capacity() const { return capacity_; }
  bool full() const { return names_.size() >= capacity_; }
  const std::string& operator[](std::size_t i) const { return names_[i]; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::size_t capacity_;
  std::vector<std::string> names_;
};

// Index of the first entry equal to name ignoring case; -1 when absent, or when the table
// or the name is missing.
int FindName(std::string_view name, const NameTable* table);
// Creates the table (all entries empty) when it does not exist yet.
void AllocNameTable(std::optional<NameTable>& table, std::size_t capacity = kNameTableCapacity);
// The number of names in use (0 for a missing table).
std::size_t CountNames(const NameTable* table);

// The table, or none when there is none.
inline const NameTable* names_of(const std::optional<NameTable>& t) { return t ? &*t : nullptr; }

}  // namespace drom::small
