#pragma once
// Covers the heuristic loop cannot change: isolated minterms.
//
// A single-output cover with an empty DC-set whose cubes each give every input a value
// (minterms), no two equal and no two differing in one input only, is its own unique
// minimum cover: a neighbour of a minterm (the minterm with one input flipped) is in no
// cube and so in the OFF-set, hence no cube can grow (every cube is prime), and every
// implicant that holds a minterm is that minterm (every cube is essential). The parity of
// n inputs is such a cover of 2^(n-1) cubes; expand, irredundant and the essential-prime
// search would each compare every cube with every other to find that nothing changes.
// Recognising it takes a sort and n look-ups per cube.
#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/set_family.hpp"

namespace drom::espresso {

// Inputs up to this many: a minterm is packed into one 64-bit word.
inline constexpr int kIsolatedMintermMaxInputs = 64;

// espresso_minimize takes the shortcut from this many cubes on, and only when no trace,
// summary or debug output is asked for: a smaller cover costs the loop little, and it then
// runs as always, its steps counted in the statistics and named in the traces.
inline constexpr int kIsolatedMintermMinCubes = 1024;

// Whether F (with DC-set D) is a single-output cover of isolated minterms over binary
// inputs only (see above).
bool is_isolated_minterm_cover(const cube::CubeStructure& cs, const cube::SetFamily& F, const cube::SetFamily& D);

}  // namespace drom::espresso
