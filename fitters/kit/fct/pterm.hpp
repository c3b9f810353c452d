#pragma once
// Product terms: a value per position of an ordered list of variables, held in two bit
// vectors A and B of 32-bit words (position i is bit i mod 32 of word i / 32), with one
// spare word, as the kit's word-parallel operations expect.
//   '0': A 0, B 0   '1': A 1, B 1   '-': A 0, B 1   void ('?', printed '~'): A 1, B 0
// A cube is a pair of terms (input part over the variables, output part over the
// functions); a cover (DomList) is a list of terms, a cube list a list of cubes.
#include <cstdint>
#include <vector>

#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

using Word = std::uint32_t;

struct PTerm {
  std::vector<Word> A, B;  // w + 1 words each
  int words() const { return A.empty() ? 0 : static_cast<int>(A.size()) - 1; }
};

struct Cube {
  PTerm in, out;
};

using DomList = List<PTerm>;
using CubeList = List<Cube>;
using VarSet = std::vector<Word>;  // w + 1 words; bit i mod 32 of word i / 32: variable i

// The number of words that hold n positions (at least one).
inline int PTermWords(int n) { return n <= 0 ? 1 : (n - 1) / 32 + 1; }

}  // namespace drom::fitkit
