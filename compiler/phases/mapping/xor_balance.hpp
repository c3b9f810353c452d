#pragma once
// The XOR kept on the output cell takes its two sides as two sums of products; each side
// is multiplied out, and a side that is the XOR of k inputs becomes 2^(k-1) products. The
// parser builds a chain x0 $ x1 $ ... $ x(n-1) as a chain of two-operand XORs, so the kept
// root would hold one input on one side and the XOR of all others on the other side:
// 2^(n-2) + 1 products where two halves give 2 x 2^(n/2-1). XOR is associative and a
// complement anywhere in the chain can move to its root, so the chain's operands are
// regrouped: the first half (rounded up) on the left, the rest on the right, each side a
// balanced XOR of its operands. Done for the fitter devices (architecture kind 8 or 9),
// where the two sides become equations of their own; a cell's XOR with its two blocks of
// fixed sizes keeps the grouping the source gives.
#include <cstdint>

#include "compiler/phases/mapping/expression_tree.hpp"

namespace drom::mapping {

// Regroups the XOR chain below `root` when `root` is an XOR marked kNodeKeepXor and the
// chain (the operands reached through XOR nodes) has four or more operands; shorter
// chains, and trees without a kept root XOR, are left as they are. The root keeps its
// index and its kNodeKeepXor mark; the complements of the chain's inner XORs are gathered
// into the root's complement flag.
void xor_balance(NodePool& pool, std::int32_t root);

}  // namespace drom::mapping
