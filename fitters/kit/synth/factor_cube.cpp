/*
 * Treats a cube as a set of literals and works on it a word at a time through its masks A and B.
 * Where the two bits agree there is a literal, both 1 for '1' and both 0 for '0'; A = 0 with B = 1
 * is '-'. The loops touch w words of each cube, so cubes must be widened before they are used with
 * a larger w.
 */
#include "fitters/kit/synth/factor_cube.hpp"

#include <cstddef>

#include "fitters/kit/cover/cover_bits.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"

namespace drom::fitkit {
namespace {

std::size_t Words(int w) { return static_cast<std::size_t>(w); }

// The mask of positions from `first` on, in word k.
Word MaskFrom(int first, std::size_t k) {
  // With first = 40, word 0 gives no bits, word 1 gives bits 8 to 31 and word 2 gives all; the two
  // tests keep the shift between 1 and 31.
  const long low = static_cast<long>(k) * 32;
  if (first <= low) return ~Word{0};
  if (first >= low + 32) return 0;
  return ~Word{0} << (first - low);
}

}  // namespace

std::vector<Word> FactorLiteralMask(const PTerm& cube, int w) { return CubeLiteralPositions(cube, w); }

// The arguments swap because the cube with fewer literals is the larger one, so part is the
// container.
bool FactorHasLiterals(const PTerm& whole, const PTerm& part, int w) { return PTermContains(part, whole, w); }

PTerm FactorCommonCube(const PTerm& a, const PTerm& b, int w) {
  PTerm common = PTermNew(w);
  for (std::size_t k = 0; k < Words(w); ++k) {
    // Equal literals survive both operations; '1' against '0' gives A = 0 and B = 1, which is '-'.
    common.A[k] = a.A[k] & b.A[k];
    common.B[k] = a.B[k] | b.B[k];
  }
  return common;
}

PTerm FactorCommonCubeOf(const std::vector<const PTerm*>& cubes, int w) {
  PTerm common = PTermCopyWords(*cubes.front(), w);
  for (std::size_t i = 1; i < cubes.size(); ++i) {
    for (std::size_t k = 0; k < Words(w); ++k) {
      common.A[k] &= cubes[i]->A[k];
      common.B[k] |= cubes[i]->B[k];
    }
  }
  return common;
}

PTerm FactorRemoveLiterals(const PTerm& cube, const PTerm& part, int w) {
  PTerm result = PTermCopyWords(cube, w);
  for (std::size_t k = 0; k < Words(w); ++k) {
    // Only the positions of part count, not whether cube has the same polarity there.
    const Word literals = ~(part.A[k] ^ part.B[k]);
    result.A[k] &= ~literals;
    result.B[k] |= literals;
  }
  return result;
}

PTerm FactorJoinCubes(const PTerm& a, const PTerm& b, int w) {
  PTerm result = PTermCopyWords(a, w);
  PTermAndInPlace(result, b, w);
  return result;
}

// v counts from 0, while PTermSetPos counts from 1.
void FactorAddLiteral(PTerm& cube, int v, bool positive) { PTermSetPos(cube, v + 1, positive ? '1' : '0'); }

int FactorLiteralsFrom(const PTerm& cube, int first, int w) {
  int count = 0;
  for (std::size_t k = 0; k < Words(w); ++k)
    count += WordPopCount(~(cube.A[k] ^ cube.B[k]) & MaskFrom(first, k));
  return count;
}

void FactorDropLiteralsFrom(PTerm& cube, int first, int w) {
  for (std::size_t k = 0; k < Words(w); ++k) {
    const Word drop = ~(cube.A[k] ^ cube.B[k]) & MaskFrom(first, k);
    cube.A[k] &= ~drop;
    cube.B[k] |= drop;
  }
}

void FactorWiden(PTerm& cube, int new_w) {
  const std::size_t old_words = cube.A.size() - 1;
  const std::size_t words = Words(new_w) + 1;
  if (words <= cube.A.size()) return;
  cube.A.resize(words, 0);
  cube.B.resize(words, 0);
  // The vectors hold one word beyond the cube's own. Going from 1 word to 2, B[1], the former
  // extra word, becomes all '-' and B[2] stays 0; A[1] is left as it was.
  for (std::size_t k = old_words; k + 1 < words; ++k) cube.B[k] = ~Word{0};
}

}  // namespace drom::fitkit
