#include "compiler/phases/mapping/mapping_group.hpp"

#include <algorithm>

#include "compiler/common/message_reporter.hpp"

namespace drom::mapping {

void UsageMaps::reset(const MappingDevice& device, std::size_t variables) {
  // Pin numbers: a bound symbol's pin is below the pin limit (npins + N + 1) or, for a
  // node declared with its own number, anything; the maps grow on demand past this size.
  const std::size_t pins = std::max<std::size_t>(256, device.npins() + std::size_t{device.node_count()} + 2);
  pin_entries_used.assign(device.pin_entry_count(), false);
  cells_used.assign(device.cell_count(), false);
  created_by_kind9.assign(device.cell_count(), false);
  driven_pins.assign(pins, false);
  foreign_feedback_pins.assign(pins, false);
  outputs_written.assign(variables, false);
  flipflop_count.assign(pins, 0);
}

std::string symbol_item(const common::MappedSymbol& symbol) {
  return common::MessageReporter::symbol_item(symbol.name, symbol.ext);
}

}  // namespace drom::mapping
