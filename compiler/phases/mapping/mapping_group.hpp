#pragma once
// The state of one group while it is mapped: the DB group's symbols as 64-byte records,
// the symbols the node map creates, the device, and the usage bit maps. A symbol's
// variable number in the frames is its index in `symbols`, or symbols.size() + i for the
// i-th created symbol.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/phases/mapping/mapping_device.hpp"

namespace drom::mapping {

struct MappingOptions {
  bool listing = false;         // l
  bool q_form = false;          // q
  bool xor_on_request = false;  // k followed by x
};

// The usage bit maps of a group (allocated after each device load).
struct UsageMaps {
  std::vector<bool> pin_entries_used;       // by pin index
  std::vector<bool> cells_used;             // by cell index
  std::vector<bool> created_by_kind9;       // by cell index
  std::vector<bool> driven_pins;            // by pin number
  std::vector<bool> foreign_feedback_pins;  // by pin number
  std::vector<bool> outputs_written;        // by variable
  std::vector<int> flipflop_count;          // by pin number

  // Cleared and sized for the device (pin numbers up to 255 and the pin limit) and the
  // variables. The node map calls it at its start.
  void reset(const MappingDevice& device, std::size_t variables);
};

// Reading and setting a bit of a usage map: an index past the map reads false, and
// setting it grows the map, so no index can read or write outside it.
inline bool map_bit(const std::vector<bool>& map, std::size_t index) {
  return index < map.size() && map[index];
}
inline void set_map_bit(std::vector<bool>& map, std::size_t index) {
  if (index >= map.size()) map.resize(index + 1, false);
  map[index] = true;
}

struct GroupContext {
  std::vector<common::MappedSymbol> symbols;  // DB symbols in ord order, constants first
  std::vector<common::MappedSymbol> created;  // type 8, in creation order
  const MappingDevice* device = nullptr;
  MappingOptions options;
  UsageMaps usage;
  int bank_slots[4] = {-1, -1, -1, -1};  // banked outputs, create kinds 4 to 7
  // Whether some equation of the group drives a register reset or preset: looked for once,
  // by the first register output that asks, when the group's symbols are all made.
  std::optional<bool> resets_registers;

  std::size_t variables() const { return symbols.size() + created.size(); }
  common::MappedSymbol& variable(std::size_t v) {
    return v < symbols.size() ? symbols[v] : created[v - symbols.size()];
  }
  const common::MappedSymbol& variable(std::size_t v) const {
    return v < symbols.size() ? symbols[v] : created[v - symbols.size()];
  }
};

// "name.ext", or the name alone when ext is empty or a blank.
std::string symbol_item(const common::MappedSymbol& symbol);

}  // namespace drom::mapping
