#pragma once
// The node map of a group: binds every pin and node symbol to the device's pin entry,
// macrocell and sum cell, numbers unnumbered nodes, runs the usage checks, may choose a
// variant of the device, and creates the symbols the used cells need programmed.
#include <optional>
#include <string>
#include <string_view>

#include "compiler/phases/mapping/mapping_group.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

// Fills the symbols' pin, pin index, cell index, sum cell index and extension code, the
// usage maps and group.created. Returns the name of the chosen device variant, if any
// (then no symbols are created). Error 12, and any error counted before the flip-flop
// check, end the run (fatal without message).
// The node map resets the usage maps, the bank slots and group.created at its start; a
// node map on a variant is given the DB symbols again by its caller.
// Record faults that no message of the phase names (a cell index moved past the cell
// table, a sum cell moved past it) are fatal "bad library file" with the device name.
std::optional<std::string> node_map(GroupContext& group, MappingMessages& messages);

// The last step of the node map, for tests: the symbols the used cells need programmed,
// from the connection entries of each bound symbol's macrocell.
void create_symbols(GroupContext& group, MappingMessages& messages);

// Case-blind comparison of an extension with a name ("oe" matches "OE").
bool extension_is(const common::MappedSymbol& symbol, std::string_view name);

}  // namespace drom::mapping
