#pragma once
// Rewrites an expression tree into a form the frames can hold: complements pushed down
// to the literals by De Morgan's laws, XORs the output cell cannot realize expanded, and
// every AND over an OR multiplied out into a sum of products (with literal merging and
// absorption). List outputs are never rewritten. A sum past the bound of product_bound.hpp
// is refused with fatal message 28.
#include <cstdint>
#include <string>
#include <string_view>

#include "compiler/phases/mapping/expression_tree.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

struct ExpandOptions {
  bool has_sum_cell = false;    // the output has a sum cell
  bool cell_xor = false;        // its XOR byte is not 0
  bool na8 = false;             // architecture kind 8 or 9: the option decides
  bool xor_on_request = false;  // option letters k x
  std::string output;           // the output as messages name it
};

// The whole rewrite of one output's tree, in place (the root index stays the root).
void demorgan_expand(NodePool& pool, std::int32_t root, const ExpandOptions& options,
                     MappingMessages& messages);

// The steps before any XOR is expanded or any AND multiplied out: complements pushed down,
// the XOR kept or not, the kept XOR's chain regrouped, and the sure product counts checked
// (message 28 when the rewrite is sure to pass the bound). demorgan_expand begins so.
void demorgan_prepare(NodePool& pool, std::int32_t root, const ExpandOptions& options, MappingMessages& messages);

// The steps, for tests.
void push_complements(NodePool& pool, std::int32_t root, MappingMessages& messages);
void xor_keep_decision(NodePool& pool, std::int32_t root, const ExpandOptions& options);
void xor_expand(NodePool& pool, std::int32_t root, MappingMessages& messages, std::string_view output = {});
void distribute_and(NodePool& pool, std::int32_t root, MappingMessages& messages,
                    std::string_view output = {});
// Folds leaf and constant operands of AND and OR nodes, children before parents.
void tree_refold(NodePool& pool, std::int32_t root);

}  // namespace drom::mapping
