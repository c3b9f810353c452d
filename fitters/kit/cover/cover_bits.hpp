#pragma once
// Bit-vector helpers of the cover algorithms. A VarSet (and any word vector here) holds w
// words plus one spare; variable k (1-based) is bit (k - 1) mod 32 of word (k - 1) / 32.
// The vector operations work on the first w words and say whether the result is "not
// empty": for AND and OR a word that is not zero, for NOT and NOR a word that is not all
// ones.
#include <iosfwd>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// A zeroed vector of w + 1 words.
VarSet VarSetNew(int w);

// Clears the bits of `bits` in word `word` of the set; 1 while a bit of the w words
// remains. A negative word index prints "Problem in RemoveSpecifiedVar\n" and clears
// nothing.
int RemoveSpecifiedVar(KitRun& run, VarSet& set, int word, Word bits, int w);
// Keeps in the set only the positions where the cube has no literal; 1 when a bit of the
// w words remains. A negative w prints "Problem in RemovePTVars\n" and gives 0.
int RemovePTVars(KitRun& run, VarSet& set, const PTerm& cube, int w);

// Set, clear and test variable k (1-based).
void VarSetAdd(VarSet& set, int k);
void VarSetRemove(VarSet& set, int k);
bool VarSetHas(const VarSet& set, int k);

// Population count of one word and of the first w words of a vector.
int WordPopCount(Word word);
int VectorPopCount(const std::vector<Word>& v, int w);

// out = NOT a, a AND b, a OR b, NOT (a OR b) over w words (out may be an operand).
bool VectorNot(std::vector<Word>& out, const std::vector<Word>& a, int w);
bool VectorAnd(std::vector<Word>& out, const std::vector<Word>& a, const std::vector<Word>& b, int w);
bool VectorOr(std::vector<Word>& out, const std::vector<Word>& a, const std::vector<Word>& b, int w);
bool VectorNor(std::vector<Word>& out, const std::vector<Word>& a, const std::vector<Word>& b, int w);

// The literal positions of a cube, NOT (A xor B), over w words.
VarSet CubeLiteralPositions(const PTerm& cube, int w);

// Writes " %d" for every set bit of the w words, numbered from 1.
void VarSetPrint(std::ostream& stream, const VarSet& set, int w);

}  // namespace drom::fitkit
