#pragma once
// Constant propagation in an expression tree: constants are folded into the operators above
// them, so that an AND or OR never carries a neutral or absorbing constant son and later passes
// see constants only as whole trees.
#include "fitters/kit/fct/fct_tree.hpp"

namespace drom::fitkit {

// Bottom-up, in place:
// - a NOT over a constant becomes the constant 0 when the constant is 1, else the constant 1;
// - an AND with a constant son other than 1 becomes the constant 0; a constant 1 son is removed;
// - an OR with a constant son other than 0 becomes the constant 1; a constant 0 son is removed;
// - an AND (OR) left without sons becomes the constant 1 (0); one left with one son becomes
//   that son.
// XOR and XNOR nodes only have their sons propagated.
void FctConstPropagate(TreePtr& tree);

}  // namespace drom::fitkit
