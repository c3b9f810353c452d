#pragma once
// Usage checks and output polarity: that the design uses pins and macrocells legally,
// the DeMorgan marks written into the DM symbols, and per output whether its expression
// is complemented and whether the cell's programmable polarity is used.
#include <cstddef>

#include "compiler/phases/mapping/mapping_group.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

// Type 2, 5, 9 or 10 with no extension or one of d t l j k r s.
bool is_output_equation(const common::MappedSymbol& symbol);
// 0 for pol 1 and 5, 2 (programmable) for 3, 6 and 7, else 1.
int polarity_class(std::uint8_t pol);

// Run by the node map for every symbol in table order (error 9 redeclared).
void usage_check(GroupContext& group, std::size_t variable, MappingMessages& messages);
// Error 18 for a flip-flop input whose pin has only one flip-flop equation.
void flipflop_check(GroupContext& group, MappingMessages& messages);
// Sets `demorg` of the outputs on fixed-polarity macrocells (before the symbols are written).
void demorg_marks(GroupContext& group);

struct PolarityDecision {
  bool complement_root = false;  // toggle the complement flag of the expression's root
  bool polarity_flag = false;    // the frame's polarity byte 0x10
};
// For output `variable` with an expression whose root is a NOT node (kind 79) or not;
// created symbols pass root_is_not false. A NOT at the root chooses the complemented
// polarity (the NOT then leaves the sum), except for a register's data input in a group
// that drives a register reset or preset: such a register keeps its written polarity, so
// the reset clears and the preset sets the signal as written. May change the symbol's in-memory `demorg`
// and give warning 19.
PolarityDecision polarity_decision(GroupContext& group, std::size_t variable, bool root_is_not,
                                   MappingMessages& messages);

// After an output's rows are built: true when its frame must get 0 rows (errors 13, 25).
bool exclusion_check(GroupContext& group, std::size_t variable, MappingMessages& messages);

}  // namespace drom::mapping
