/*
 * Turns the flat records of one equation into a tree of pool nodes. read walks the records once:
 * symbols and numbers go on the operand stack, while operators pass through reduce_and_push, which
 * first folds the tighter-binding operators already waiting. finish then takes the root, by a last
 * reduction at priority 0 or, for a list output, through chain_list. Each read begins with
 * clear_stacks, which also puts the bottom operator entry in place.
 */
#include "compiler/phases/mapping/expression_reader.hpp"

namespace drom::mapping {
namespace {

// Operator priorities; a complemented group's NOT binds only that group.
constexpr std::int32_t kOrPriority = 4;
constexpr std::int32_t kXorPriority = 3;
constexpr std::int32_t kAndPriority = 5;
constexpr std::int32_t kNotPriority = 6;
// The step exceeds the highest priority, 6, so whatever stands in a group reduces before the
// operators around it: an OR one group deep has 14 and beats an AND outside at 5.
constexpr std::int32_t kDepthStep = 10;

}  // namespace

ExpressionReader::ExpressionReader(NodePool& pool, MappingMessages& messages)
    : pool_(pool), messages_(messages) {}

ReadExpression ExpressionReader::read(const std::vector<common::ExprOp>& body, bool list_output) {
  clear_stacks();
  depth_ = 0;
  ReadExpression result;
  bool line_seen = false;
  for (const common::ExprOp& record : body) {
    std::int32_t priority = 0;
    std::uint8_t base = 0;
    switch (record.op) {
      case common::kOpOr:
        priority = kOrPriority;
        base = kOrFirst;
        break;
      case common::kOpXor:
        priority = kXorPriority;
        base = kXorFirst;
        break;
      case common::kOpAnd:
        priority = kAndPriority;
        base = kAndFirst;
        break;
      case common::kOpOpen:
        if ((record.flags & common::kOpPol) != 0) {
          const std::int32_t node = pool_.make();
          pool_[node].kind = kNot;
          // Pushed before depth_ goes up, the NOT ranks below everything in its group: at the
          // outermost level it has 6 and an XOR inside has 13, so the group is complete before the
          // NOT takes it.
          if (!reduce_and_push(depth_ * kDepthStep + kNotPriority, node, 1)) return result;
        }
        ++depth_;
        continue;
      case common::kOpClose:
        if (--depth_ < 0) {
          messages_.error(kParentheses, "node evaluation");
          depth_ = 0;
        }
        continue;
      case common::kOpPend:
        result.root = finish(list_output);
        return result;
      case common::kOpSymbol: {
        const std::int32_t node = pool_.make();
        pool_[node].kind = kLeaf;
        pool_[node].flags = record.flags & kNodeComplement;
        pool_[node].right = static_cast<std::int32_t>(record.value);
        operands_.push_back(node);
        continue;
      }
      case common::kOpNumber:
      case common::kOpMatchNumber: {
        const std::int32_t node = pool_.make();
        pool_[node].kind = kConstant;
        pool_[node].flags = record.flags & kNodeComplement;
        pool_[node].right = record.value != 0 ? 1 : 0;
        operands_.push_back(node);
        continue;
      }
      case common::kOpLine:
        if (!line_seen) result.line = static_cast<int>(record.value);
        line_seen = true;
        continue;
      default:
        clear_stacks();
        messages_.fatal(kInternalExpressionCode);
    }
    const std::int32_t node = pool_.make();
    pool_[node].kind = base;
    pool_[node].flags = record.flags & kNodeComplement;
    if (!reduce_and_push(depth_ * kDepthStep + priority, node, 2)) return result;
  }
  // The body ends where its ".pend" stood.
  result.root = finish(list_output);
  return result;
}

bool ExpressionReader::reduce_and_push(std::int32_t priority, std::int32_t node, std::uint8_t operands) {
  // In a AND b OR c the OR arrives with 4, finds 5 on top and folds the AND first. In a OR b OR c,
  // 4 is not above 4, so both wait and the final pass builds a OR (b OR c).
  while (operators_.back().priority > priority) {
    if (operators_.size() <= 1) {
      // The bottom entry is never popped; its priority 0 stops every reduction first.
      messages_.error(kInternalOperatorStack, "");
      pool_.release(node);
      clear_stacks();
      return false;
    }
    const OperatorEntry entry = operators_.back();
    operators_.pop_back();
    const std::int32_t right = pop_operand();
    std::int32_t left = kNoNode;
    if (right != kNoNode && entry.operands == 2) {
      left = pop_operand();
      if (left == kNoNode) tree_free(pool_, right);
    }
    if (right == kNoNode || (entry.operands == 2 && left == kNoNode)) {
      // Neither node is on a stack now, the entry being popped and the new one not yet pushed, so
      // clear_stacks would miss them.
      pool_.release(entry.node);
      pool_.release(node);
      clear_stacks();
      return false;
    }
    fold_operands(pool_, entry.node, left, right);
    operands_.push_back(entry.node);
  }
  if (priority != 0) operators_.push_back({priority, node, operands});
  return true;
}

std::int32_t ExpressionReader::pop_operand() {
  if (operands_.empty()) {
    messages_.error(kInternalOperandStack, "");
    return kNoNode;
  }
  const std::int32_t node = operands_.back();
  operands_.pop_back();
  return node;
}

std::int32_t ExpressionReader::finish(bool list_output) {
  std::int32_t root = kNoNode;
  if (list_output) {
    root = chain_list();
  } else {
    if (!reduce_and_push(0, kNoNode, 0)) return kNoNode;
    root = pop_operand();
    if (root == kNoNode) {
      clear_stacks();
      return kNoNode;
    }
  }
  if (depth_ != 0) {
    messages_.error(kParentheses, "stack evaluation");
    depth_ = 0;
  }
  // Two operands with no operator between them end here: the later one became the root, the
  // earlier one is freed.
  if (!operands_.empty()) {
    messages_.error(kInternalOperandsLeft, "");
    for (const std::int32_t node : operands_) tree_free(pool_, node);
    operands_.clear();
  }
  // Only a list output can still have operators waiting, since the reduction at priority 0 folds
  // them otherwise. They have no operands attached yet, so releasing the single node is enough.
  if (operators_.size() > 1) {
    messages_.error(kInternalOperatorsLeft, "");
    for (std::size_t i = 1; i < operators_.size(); ++i) pool_.release(operators_[i].node);
    operators_.resize(1);
  }
  return root;
}

// The operands of a list output, bottom first, become a chain from the last: each
// element above the first turns into a list link whose left is the element below it.
std::int32_t ExpressionReader::chain_list() {
  std::int32_t chain = kNoNode;
  for (const std::int32_t node : operands_) {
    if (chain == kNoNode) {
      chain = node;
      continue;
    }
    if (pool_[node].kind != kLeaf) {
      // Only symbols can be elements above the first; anything else has no row form.
      messages_.error(kInternalNodeKind, "");
      tree_free(pool_, node);
      continue;
    }
    // Elements a, b, c give c as the root, its left leading to b and b's left to a. A link keeps
    // its symbol in right and its complement in flags.
    pool_[node].kind = kListLink;
    pool_[node].left = chain;
    chain = node;
  }
  // The chain holds these nodes now; left on the stack, they would be reported and freed by
  // finish.
  operands_.clear();
  return chain;
}

void ExpressionReader::clear_stacks() {
  for (const std::int32_t node : operands_) tree_free(pool_, node);
  operands_.clear();
  for (std::size_t i = 1; i < operators_.size(); ++i) pool_.release(operators_[i].node);
  operators_.assign(1, OperatorEntry{0, kNoNode, 0});
}

}  // namespace drom::mapping
