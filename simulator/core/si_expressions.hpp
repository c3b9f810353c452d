#pragma once
// The expression tree of the COMP statement. Operands and operators arrive one at a time
// in the order they are written; the builder places each at once, so that the finished
// tree evaluates with the binding levels of the operators:
//
//   level 0 "!" (not, prefix)   level 1 "&"   level 2 "#" (or), "$" (xor)
//   level 3 "*", "/"            level 4 "+", "-"      (level 0 binds tightest)
//
// Operators of one level group from the left. Values are unsigned 32-bit; sums,
// differences and products wrap.
#include <cstdint>
#include <vector>

namespace drom::sim {

// Token codes of the operators (the reader's punctuation codes) and of an operand.
namespace expr_code {
inline constexpr std::uint8_t kOperand = 50;
inline constexpr std::uint8_t kNot = 56;
inline constexpr std::uint8_t kAnd = 98;
inline constexpr std::uint8_t kOr = 33;
inline constexpr std::uint8_t kXor = 71;
inline constexpr std::uint8_t kMul = 93;
inline constexpr std::uint8_t kDiv = 94;
inline constexpr std::uint8_t kAdd = 91;
inline constexpr std::uint8_t kSub = 92;
}  // namespace expr_code

// The binding level of an operator code; -1 for anything else.
int operator_level(std::uint8_t code);

// Most nodes one expression may hold (a statement line holds far fewer).
inline constexpr std::size_t kMaxExprNodes = 1024;

enum class ExprStatus : std::uint8_t {
  Ok,
  Empty,         // no expression was built
  DivideByZero,  // a "/" whose right side is 0
  Malformed,     // a node without the children its operator needs
};

struct ExprResult {
  std::uint32_t value = 0;
  ExprStatus status = ExprStatus::Ok;
};

class ExprTree {
 public:
  void reset();
  // False when the tree is full (kMaxExprNodes).
  bool add_operand(std::uint32_t value);
  bool add_operator(std::uint8_t code);
  void open_paren();
  // False when no parenthesis is open.
  bool close_paren();
  int depth() const { return static_cast<int>(suspended_.size()); }
  bool empty() const { return root_ < 0; }
  ExprResult evaluate() const;

 private:
  struct Node {
    std::uint8_t code = expr_code::kOperand;
    bool grouped = false;  // a closed parenthesis: a unit like an operand
    std::uint32_t value = 0;
    int left = -1;
    int right = -1;
  };
  bool is_open_operator(int index) const;
  void attach_rightmost(int index);
  ExprResult evaluate_node(int index) const;

  std::vector<Node> nodes_;
  int root_ = -1;
  std::vector<int> suspended_;  // the outer roots, one per open parenthesis (-1: none)
  bool malformed_ = false;
};

}  // namespace drom::sim
