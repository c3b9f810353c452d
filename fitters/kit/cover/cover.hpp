#pragma once
// The kit's own two-level algorithms on covers (lists of cubes of w words, see pterm.hpp):
// tautology, cube containment, complement, expansion to primes, consensus and a small
// minimiser built from them. Every algorithm works on the variables of a VarSet and
// ignores the others. The order of the cubes they return is part of their result: the
// callers' covers, and the trees built from them, follow it.
//
// Variables are visited in one fixed "scan order" wherever an order matters: the words of
// the set from the last to the first, and within a word from the lowest bit up.
#include <optional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// 1 when the cover is 1 for every assignment of the variables of `vars` (used as scratch).
int CoverTautology(const DomList& cover, int w, VarSet& vars);

// 1 when every point of the cube lies in the cover.
int CoverContainsCube(const DomList& cover, const PTerm& cube, int w);

// A new cover of the complement of `cover` over the variables of `vars` (consumed). When a
// split finds a cube in both halves more than once it prints "Replicates %d.\n".
DomList CoverComplement(KitRun& run, const DomList& cover, int w, VarSet& vars);

// The complement of the union of f and g over the variables (of the first n) that occur
// in them; one universal cube when both are empty.
DomList CoverComplementOfUnion(KitRun& run, const DomList& f, const DomList& g, int n);

// A prime of the cover containing the cube: each literal, in scan order, is raised to '-'
// when the cube with that literal flipped lies in the cover.
PTerm CubeExpand(const PTerm& cube, const DomList& cover, int w);

// The consensus of two cubes: their intersection when it is void at exactly one position,
// which becomes '-'; nothing otherwise.
std::optional<PTerm> CubeConsensus(const PTerm& a, const PTerm& b, int w);

// Re-minimises f (consumed) with the don't cares d (may be nullptr) over n variables: expand
// and drop contained cubes; unless flags & 10 is 10, add expanded consensus cubes; unless
// flags & 4, drop redundant cubes. Callers pass 254 (expansion only), 251 (also the
// redundancy pass) or 0 (everything).
DomList CoverMinimize(DomList f, const DomList* d, int n, int flags);

// The variable to split the cover on (1-based; 0 when the set is empty): the most cubes
// with a literal there, then the best balance of ones and zeros, then scan order.
int CoverBestSplitVar(const DomList& cover, const VarSet& vars, int w);

}  // namespace drom::fitkit
