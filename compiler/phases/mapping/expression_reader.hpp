#pragma once
// Reads one equation of a DB group (its expr_op records) into an expression tree by
// operator-precedence evaluation with an operand stack and an operator stack.
// Priorities: OR 4, XOR 3, AND 5, a complemented group's NOT 6, each raised by 10 per
// open group; equal priorities do not reduce, so chains group from the right.
#include <cstdint>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/mapping/expression_tree.hpp"
#include "compiler/phases/mapping/mapping_messages.hpp"

namespace drom::mapping {

struct ReadExpression {
  std::int32_t root = kNoNode;  // the tree (a list output: the chain of its elements)
  int line = 0;                 // the first line record's value, 0 when none
};

class ExpressionReader {
 public:
  ExpressionReader(NodePool& pool, MappingMessages& messages);
  // The tree of `body` (the records after the equation's first record, without the
  // ".pend"). A list output (field or group) chains its operands instead of reducing.
  // Unbalanced groups are error 4; an unknown code is fatal internal error 1018. An
  // operator without its operands is internal error 1014 and leaves root kNoNode (the
  // expression is dropped); a list output without elements also has root kNoNode.
  ReadExpression read(const std::vector<common::ExprOp>& body, bool list_output);

 private:
  struct OperatorEntry {
    std::int32_t priority = 0;  // wider than the 16 bits of the record: deep nesting must not wrap
    std::int32_t node = kNoNode;
    std::uint8_t operands = 2;
  };
  // Reduces every operator above `priority`, then pushes `node` unless `priority` is 0.
  // False when an operand was missing (internal error 1014 reported).
  bool reduce_and_push(std::int32_t priority, std::int32_t node, std::uint8_t operands);
  std::int32_t pop_operand();  // kNoNode after internal error 1014
  std::int32_t finish(bool list_output);
  std::int32_t chain_list();
  void clear_stacks();

  NodePool& pool_;
  MappingMessages& messages_;
  std::vector<std::int32_t> operands_;
  std::vector<OperatorEntry> operators_;  // operators_[0] is the bottom entry, priority 0
  int depth_ = 0;
};

}  // namespace drom::mapping
