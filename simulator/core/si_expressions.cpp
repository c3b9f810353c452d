#include "simulator/core/si_expressions.hpp"

namespace drom::sim {

int operator_level(std::uint8_t code) {
  switch (code) {
    case expr_code::kNot:
      return 0;
    case expr_code::kAnd:
      return 1;
    case expr_code::kOr:
    case expr_code::kXor:
      return 2;
    case expr_code::kMul:
    case expr_code::kDiv:
      return 3;
    case expr_code::kAdd:
    case expr_code::kSub:
      return 4;
    default:
      return -1;
  }
}

void ExprTree::reset() {
  nodes_.clear();
  root_ = -1;
  suspended_.clear();
  malformed_ = false;
}

// An operator node that may still take a new operator below it: not a closed
// parenthesis.
bool ExprTree::is_open_operator(int index) const {
  if (index < 0) return false;
  const Node& node = nodes_[static_cast<std::size_t>(index)];
  return node.code != expr_code::kOperand && !node.grouped;
}

// Places a node where the next operand belongs: the free right child at the end of the
// chain of right children.
void ExprTree::attach_rightmost(int index) {
  if (root_ < 0) {
    root_ = index;
    return;
  }
  int current = root_;
  for (;;) {
    Node& node = nodes_[static_cast<std::size_t>(current)];
    if (node.code == expr_code::kOperand || node.grouped) {
      malformed_ = true;  // an operand where an operator was due
      return;
    }
    if (node.right < 0) {
      node.right = index;
      return;
    }
    current = node.right;
  }
}

bool ExprTree::add_operand(std::uint32_t value) {
  if (nodes_.size() >= kMaxExprNodes) return false;
  nodes_.push_back(Node{expr_code::kOperand, false, value, -1, -1});
  attach_rightmost(static_cast<int>(nodes_.size() - 1));
  return true;
}

bool ExprTree::add_operator(std::uint8_t code) {
  if (nodes_.size() >= kMaxExprNodes) return false;
  nodes_.push_back(Node{code, false, 0, -1, -1});
  const int index = static_cast<int>(nodes_.size() - 1);
  // The prefix "!" stands where an operand is due.
  if (code == expr_code::kNot || root_ < 0) {
    attach_rightmost(index);
    return true;
  }
  const int level = operator_level(code);
  if (!is_open_operator(root_) || level >= operator_level(nodes_[static_cast<std::size_t>(root_)].code)) {
    // The whole tree so far is the new operator's left operand.
    nodes_[static_cast<std::size_t>(index)].left = root_;
    root_ = index;
    return true;
  }
  // The new operator binds tighter than the root: go down the right children while it
  // also binds tighter than them; it takes the right operand found there as its left.
  int current = root_;
  for (;;) {
    const int right = nodes_[static_cast<std::size_t>(current)].right;
    if (!is_open_operator(right) || level >= operator_level(nodes_[static_cast<std::size_t>(right)].code))
      break;
    current = right;
  }
  Node& parent = nodes_[static_cast<std::size_t>(current)];
  nodes_[static_cast<std::size_t>(index)].left = parent.right;
  parent.right = index;
  return true;
}

void ExprTree::open_paren() {
  suspended_.push_back(root_);
  root_ = -1;
}

bool ExprTree::close_paren() {
  if (suspended_.empty()) return false;
  const int subtree = root_;
  root_ = suspended_.back();
  suspended_.pop_back();
  if (subtree < 0) {
    malformed_ = true;
    return true;
  }
  nodes_[static_cast<std::size_t>(subtree)].grouped = true;
  attach_rightmost(subtree);
  return true;
}

ExprResult ExprTree::evaluate() const {
  if (root_ < 0) return ExprResult{0, ExprStatus::Empty};
  if (malformed_) return ExprResult{0, ExprStatus::Malformed};
  return evaluate_node(root_);
}

ExprResult ExprTree::evaluate_node(int index) const {
  if (index < 0) return ExprResult{0, ExprStatus::Malformed};
  const Node& node = nodes_[static_cast<std::size_t>(index)];
  if (node.code == expr_code::kOperand) return ExprResult{node.value, ExprStatus::Ok};
  if (operator_level(node.code) < 0) return ExprResult{0, ExprStatus::Malformed};

  // "/" looks at its divisor first; "!" has only a right operand.
  const ExprResult right = evaluate_node(node.right);
  if (right.status != ExprStatus::Ok) return right;
  if (node.code == expr_code::kNot) {
    if (node.left >= 0) return ExprResult{0, ExprStatus::Malformed};
    return ExprResult{~right.value, ExprStatus::Ok};
  }
  if (node.code == expr_code::kDiv && right.value == 0) return ExprResult{0, ExprStatus::DivideByZero};
  const ExprResult left = evaluate_node(node.left);
  if (left.status != ExprStatus::Ok) return left;
  const std::uint32_t a = left.value;
  const std::uint32_t b = right.value;
  // The bit operators act on each of the four bytes alike, which is the same as acting on
  // the whole 32-bit value.
  switch (node.code) {
    case expr_code::kAnd:
      return ExprResult{a & b, ExprStatus::Ok};
    case expr_code::kOr:
      return ExprResult{a | b, ExprStatus::Ok};
    case expr_code::kXor:
      return ExprResult{a ^ b, ExprStatus::Ok};
    case expr_code::kMul:
      return ExprResult{a * b, ExprStatus::Ok};
    case expr_code::kDiv:
      return ExprResult{a / b, ExprStatus::Ok};
    case expr_code::kAdd:
      return ExprResult{a + b, ExprStatus::Ok};
    default:
      return ExprResult{a - b, ExprStatus::Ok};
  }
}

}  // namespace drom::sim
