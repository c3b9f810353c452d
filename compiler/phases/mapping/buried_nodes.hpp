#pragma once
// Buried nodes the mapping makes for an output that no form of fitter_forms.hpp brings
// within the product bound: on a device whose fitter takes an XOR whole (architecture
// kind 8 or 9 with PLA letter x, the QZV71xx), the two operands of the output's root XOR
// become nodes of their own, each with its own frame (its sum of products), and the
// output is the XOR of those nodes: what the user gets by writing the two halves as
// NODE variables. An operand that is itself sure to pass the bound as a sum is an XOR
// cut the same way, so the nodes form a balanced tree. Nothing that maps without them
// changes: only an output that is sure to end in message 28 in every form is cut.
//
// The frames of a group count every variable, so the nodes are planned before the
// group's first frame: each becomes a record after the symbols the node map created (a
// plain node, type 9, as the NODE declaration gives: the next free node number, a name
// no symbol of the group has), and its frame follows theirs.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compiler/common/frame_file.hpp"
#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/mapping/demorgan.hpp"
#include "compiler/phases/mapping/expression_tree.hpp"
#include "compiler/phases/mapping/mapping_group.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

// The nodes planned for one equation: variables first .. first + count - 1.
struct NodeCut {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The nodes of a group, by equation (count 0: the equation is mapped as it always was).
struct BuriedNodes {
  std::vector<NodeCut> by_equation;
  std::size_t first_record = 0;  // index in group.created of the first node's record
  std::size_t count = 0;
};

// The rewrite options of output `o`: its sum cell, its XOR byte, the option letters.
ExpandOptions output_expand_options(const GroupContext& group, const common::MappedSymbol& o);

// Cuts the tree of an output into nodes: its complements pushed down, its root XOR chain
// regrouped in halves, each operand of the root that is a subtree replaced by the symbol
// of variable first + i and its subtree appended to `parts`; an operand sure to pass the
// bound as a sum is cut the same way first (its own operands numbered after it). False
// when the root is not an XOR or an operand to cut is not one (the tree is then left in
// no particular state).
bool cut_into_nodes(NodePool& pool, std::int32_t root, std::size_t first, std::vector<std::int32_t>& parts);

// Plans the nodes of the group (bound to its device; the node map has run) and appends
// their records to group.created. An output whose nodes do not fit the device's room for
// created symbols or its free node numbers gets none.
BuriedNodes plan_buried_nodes(const common::DbGroup& db, GroupContext& group);

}  // namespace drom::mapping
