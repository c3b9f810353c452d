#pragma once
// Expression trees of the mapping phase: one- and two-operand nodes from a pool, with
// leaf and constant operands folded into the operator's kind (its operand form), so
// that only subtrees hang below operators.
//
// Node kinds: 1-25 AND, 26-50 XOR, 51-75 OR (operand form = kind - first), 76 leaf, 77
// list link, 79 NOT over a subtree, 80-83 NOT of an operand (sym, !sym, 0, 1), 84 constant.
// Operand forms as (left, right), sub a subtree, sym/!sym a symbol, 0/1 constants:
//    0 sub,sub   5 sym,sym    10 1,0     15 1,sym    20 !sym,1
//    1 sub,sym   6 !sym,sym   11 0,1     16 1,!sym   21 sub,0
//    2 sub,!sym  7 sym,!sym   12 1,1     17 sym,0    22 sub,1
//    3 sym,sub   8 !sym,!sym  13 0,sym   18 !sym,0   23 0,sub
//    4 !sym,sub  9 0,0        14 0,!sym  19 sym,1    24 1,sub
// A symbol operand is held in the operand's field as the symbol's variable number; a
// subtree operand as the node index; a constant by the form alone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace drom::mapping {

inline constexpr std::uint8_t kAndFirst = 1;
inline constexpr std::uint8_t kXorFirst = 26;
inline constexpr std::uint8_t kOrFirst = 51;
inline constexpr std::uint8_t kFormCount = 25;
inline constexpr std::uint8_t kLeaf = 76;
inline constexpr std::uint8_t kListLink = 77;
inline constexpr std::uint8_t kNot = 79;
inline constexpr std::uint8_t kNotSymbol = 80;
inline constexpr std::uint8_t kNotComplementedSymbol = 81;
inline constexpr std::uint8_t kNotZero = 82;
inline constexpr std::uint8_t kNotOne = 83;
inline constexpr std::uint8_t kConstant = 84;

// Node flags.
inline constexpr std::uint8_t kNodeComplement = 0x01;
inline constexpr std::uint8_t kNodeKeepXor = 0x20;

inline constexpr std::int32_t kNoNode = -1;

struct TreeNode {
  std::uint8_t kind = 0;
  std::uint8_t flags = 0;
  std::int32_t left = 0;  // subtree, symbol or constant value, by kind
  std::int32_t right = 0;
};

inline bool is_and(std::uint8_t kind) { return kind >= kAndFirst && kind < kAndFirst + kFormCount; }
inline bool is_xor(std::uint8_t kind) { return kind >= kXorFirst && kind < kXorFirst + kFormCount; }
inline bool is_or(std::uint8_t kind) { return kind >= kOrFirst && kind < kOrFirst + kFormCount; }
inline bool is_operator(std::uint8_t kind) { return is_and(kind) || is_xor(kind) || is_or(kind); }
// The operand form of an AND, XOR or OR node.
int operand_form(std::uint8_t kind);
// The first kind of the node's operator family (1, 26 or 51).
std::uint8_t operator_base(std::uint8_t kind);

enum class OperandKind { Subtree, Symbol, Constant };
struct Operand {
  OperandKind kind = OperandKind::Subtree;
  bool complemented = false;  // Symbol: !sym
  std::int32_t value = 0;     // Subtree: node index; Symbol: variable; Constant: 0 or 1
};
// The operands of an AND, XOR or OR node as its form says.
Operand left_operand(const TreeNode& node);
Operand right_operand(const TreeNode& node);
// The form of an operator with these two operands (values of Subtree and Symbol
// operands are not consulted).
int form_of(const Operand& left, const Operand& right);
// Sets an AND, XOR or OR node's kind (family `base` with the operands' form) and its
// fields from the two operands; flags are left alone.
void set_operands(TreeNode& node, std::uint8_t base, const Operand& left, const Operand& right);
// The form with sym and !sym, 0 and 1 swapped on each side (sub kept).
int dual_form(int form);

// The subtrees hanging below a node (kNoNode when that side holds none): operators by
// their form, a list link's left, a NOT's (79) right.
std::int32_t left_subtree(const TreeNode& node);
std::int32_t right_subtree(const TreeNode& node);
inline bool is_leaf_or_constant(const TreeNode& node) { return node.kind == kLeaf || node.kind == kConstant; }
// The value of a constant node: its value, complemented when flags bit 0 is set.
inline int constant_value(const TreeNode& node) {
  return (node.right != 0 ? 1 : 0) ^ (node.flags & kNodeComplement);
}
// A leaf or constant node seen as an operand (a symbol or a constant); any other node as
// the subtree `index`.
Operand operand_of_node(const TreeNode& node, std::int32_t index);

// Nodes come from blocks and go back to a free list; every take and return calls the
// keep-alive hook. Node indices stay valid until reset(); references to nodes stay valid
// while other nodes are taken (the store never moves a node).
class NodePool {
 public:
  explicit NodePool(std::function<void()> keep_alive = {});
  std::int32_t make();              // a zeroed node
  void release(std::int32_t node);  // kNoNode is ignored
  TreeNode& operator[](std::int32_t node);
  const TreeNode& operator[](std::int32_t node) const;
  std::size_t in_use() const { return in_use_; }
  // Every node back on the free list.
  void reset();

 private:
  std::deque<TreeNode> nodes_;
  std::vector<std::int32_t> free_;
  std::size_t in_use_ = 0;
  std::function<void()> keep_alive_;
};

std::int32_t tree_copy(NodePool& pool, std::int32_t root);
// The nodes of a tree, each parent before its children (taken backwards, children come
// first), without recursion.
std::vector<std::int32_t> nodes_parents_first(const NodePool& pool, std::int32_t root);
void tree_free(NodePool& pool, std::int32_t root);

// Folds leaf and constant operand nodes into `node` (an AND, XOR, OR or NOT) as at a
// reduction: `left` and `right` are node indices (kNoNode for a NOT's missing left);
// folded leaves and constants go back to the pool, subtrees are stored in the fields.
void fold_operands(NodePool& pool, std::int32_t node, std::int32_t left, std::int32_t right);
// Folds the leaf and constant subtrees of an AND or OR node into its form (any other
// node is left alone).
void refold_node(NodePool& pool, std::int32_t node);

}  // namespace drom::mapping
