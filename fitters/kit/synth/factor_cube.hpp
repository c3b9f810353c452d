#pragma once
// Cube algebra of the factorisation: a cube (PTerm of w words) read as the set of its
// literals. The literal index of a position v is 2v for '1' and 2v + 1 for '0'. Positions past
// the last variable hold '-' in every cube the factorisation makes, so cubes compare word by
// word.
#include <vector>

#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// The positions of the w words where the cube has a literal.
std::vector<Word> FactorLiteralMask(const PTerm& cube, int w);
// Every literal of `part` is a literal of `whole`.
bool FactorHasLiterals(const PTerm& whole, const PTerm& part, int w);
// The literals common to both (the smallest cube containing both).
PTerm FactorCommonCube(const PTerm& a, const PTerm& b, int w);
// The common cube of a non-empty list of cubes.
PTerm FactorCommonCubeOf(const std::vector<const PTerm*>& cubes, int w);
// The cube without the literals of `part` (its positions become '-').
PTerm FactorRemoveLiterals(const PTerm& cube, const PTerm& part, int w);
// The cube with the literals of both (callers pass cubes that do not clash).
PTerm FactorJoinCubes(const PTerm& a, const PTerm& b, int w);
// The cube with the literal of position v set: '1' when positive, else '0'.
void FactorAddLiteral(PTerm& cube, int v, bool positive);
// Literals of the cube on positions from `first` on.
int FactorLiteralsFrom(const PTerm& cube, int first, int w);
// The cube without its literals on positions from `first` on.
void FactorDropLiteralsFrom(PTerm& cube, int first, int w);
// Widens a cube from its w words to new_w, the new positions '-'.
void FactorWiden(PTerm& cube, int new_w);

}  // namespace drom::fitkit
