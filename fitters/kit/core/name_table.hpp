#pragma once
// Numbers names: the netlist reader gives every distinct name (compared ignoring case, a
// leading '&' before a letter dropped) the next Id, 1, 2, ..., and keeps the names in Id
// order. The table belongs to its user, who makes one per reading.
#include <array>
#include <string>
#include <string_view>

#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

inline constexpr int kNameBuckets = 500;

struct NameEntry {
  std::string name;
  int id = 0;
};

struct NameTable {
  std::array<List<NameEntry>, kNameBuckets> buckets;
  int counter = 1;          // the next Id
  List<std::string> names;  // position Id holds the name of Id
};

// The ELF hash of the text, modulo 500.
int NameHash(std::string_view text);

// The Id of the name: found = 1 when the table knew it, else found = 0 and the name is
// entered with the next Id.
int NameId(NameTable& table, std::string_view name, int& found);

}  // namespace drom::fitkit
