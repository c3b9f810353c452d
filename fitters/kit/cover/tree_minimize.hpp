#pragma once
// Re-minimisation of the expression trees of a function system through their covers: a tree is
// expanded into product terms over its own variables, the cover is minimised (expansion to
// primes and removal of redundant cubes) and turned back into an OR of ANDs.
#include <functional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// A new, minimised tree of the same function: the variables of the tree in order of first
// occurrence (each looked up among the inputs, then the outputs, then the locals), its cover
// over them (FctTreeToLPTerm), CoverMinimize with flags 251, and the OR tree of the result.
// None for none. A tree that cannot be expanded (its reason is printed) is returned as a copy,
// so that the function it stands for is kept.
TreePtr FctTreeMinimize(KitRun& run, const Fct& fct, const FctTree* tree);

// Replaces the ON, DC and OFF trees (in that order) of every equation by their minimised trees,
// except a tree that is a constant, a variable leaf, or a NOT of one of these. Equations whose
// variable Id `keep` accepts are left as they are (none without it).
void FctMinimizeTrees(KitRun& run, Fct& fct, const std::function<bool(int)>& keep = {});

}  // namespace drom::fitkit
