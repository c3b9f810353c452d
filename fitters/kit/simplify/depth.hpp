#pragma once
// Logic depth of the equations of a function system. The depth of a tree is the largest
// number of AND, OR, XOR and XNOR nodes on a path from its root to a leaf (NOT is free: a
// macrocell takes either polarity), where a leaf of an output or local that has an equation
// adds the depth of that equation's ON tree and a leaf of an input adds nothing. Each
// equation's depth is worked out once (a table by Id, preset to -1).
#include <vector>

#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// Sets depth to the depth of tree within fct. Returns 1, or 0 when the equations form a
// cycle (the cycle is then cut where it closes, so the walk always ends).
int FctTreeDepth(const Fct& fct, const FctTree* tree, int& depth);
// Sets depth to the largest depth over all equations (0 for none). Returns as above.
int FctDepth(const Fct& fct, int& depth);
// The depth of each equation's ON tree, in Eqs order, from one table (each equation's depth
// is worked out once for all).
std::vector<int> FctEquationDepths(const Fct& fct);

}  // namespace drom::fitkit
