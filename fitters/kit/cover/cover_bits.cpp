/*
 * Does word-by-word set arithmetic for the cover code on vectors that hold a spare word beyond the
 * w in use. Results and emptiness tests cover the first w words only, so the spare never affects
 * an answer. Callers must pass operands of at least w words and variable numbers of 1 or more that
 * fit the vector.
 */
#include "fitters/kit/cover/cover_bits.hpp"

#include <bit>
#include <ostream>

#include "fitters/kit/core/messages.hpp"

namespace drom::fitkit {

namespace {

constexpr Word kAllOnes = ~Word{0};

// A negative w counts as zero words, so the loops over it do nothing.
std::size_t words_of(int w) { return w < 0 ? 0 : static_cast<std::size_t>(w); }

// Only grows the vector: a longer one keeps its length and its words past w.
void fit(std::vector<Word>& out, int w) {
  if (out.size() < words_of(w) + 1) out.resize(words_of(w) + 1, 0);
}

bool any_bit(const std::vector<Word>& v, int w) {
  for (std::size_t k = 0; k < words_of(w); ++k)
    if (v[k] != 0) return true;
  return false;
}

bool any_not_full(const std::vector<Word>& v, int w) {
  for (std::size_t k = 0; k < words_of(w); ++k)
    if (v[k] != kAllOnes) return true;
  return false;
}

}  // namespace

VarSet VarSetNew(int w) { return VarSet(words_of(w) + 1, 0); }

// Even after the message for a negative index, the return value still tells whether the untouched
// set has a bit.
int RemoveSpecifiedVar(KitRun& run, VarSet& set, int word, Word bits, int w) {
  if (word < 0)
    MsgPrint(run, "Problem in RemoveSpecifiedVar\n");
  else
    set[static_cast<std::size_t>(word)] &= ~bits;
  return any_bit(set, w) ? 1 : 0;
}

int RemovePTVars(KitRun& run, VarSet& set, const PTerm& cube, int w) {
  if (w < 0) {
    MsgPrint(run, "Problem in RemovePTVars\n");
    return 0;
  }
  // A xor B is 0 exactly at a literal. With A = 1001 and B = 1011 the mask is 0010, so only bit 1
  // can stay in the set.
  for (std::size_t k = 0; k < words_of(w); ++k) set[k] &= cube.A[k] ^ cube.B[k];
  return any_bit(set, w) ? 1 : 0;
}

void VarSetAdd(VarSet& set, int k) {
  // Variable 32 is bit 31 of word 0, and variable 33 is bit 0 of word 1.
  set[static_cast<std::size_t>((k - 1) / 32)] |= Word{1} << ((k - 1) % 32);
}

void VarSetRemove(VarSet& set, int k) {
  set[static_cast<std::size_t>((k - 1) / 32)] &= ~(Word{1} << ((k - 1) % 32));
}

bool VarSetHas(const VarSet& set, int k) {
  return (set[static_cast<std::size_t>((k - 1) / 32)] >> ((k - 1) % 32) & 1u) != 0;
}

int WordPopCount(Word word) { return std::popcount(word); }

int VectorPopCount(const std::vector<Word>& v, int w) {
  int count = 0;
  for (std::size_t k = 0; k < words_of(w); ++k) count += std::popcount(v[k]);
  return count;
}

bool VectorNot(std::vector<Word>& out, const std::vector<Word>& a, int w) {
  fit(out, w);
  // Each word is read before the same index is written, which is why out may be the operand
  // itself.
  for (std::size_t k = 0; k < words_of(w); ++k) out[k] = ~a[k];
  // A word of the result is not all ones exactly when the operand's word has a bit set, so this
  // reports whether a was non-zero.
  return any_not_full(out, w);
}

bool VectorAnd(std::vector<Word>& out, const std::vector<Word>& a, const std::vector<Word>& b, int w) {
  fit(out, w);
  for (std::size_t k = 0; k < words_of(w); ++k) out[k] = a[k] & b[k];
  return any_bit(out, w);
}

bool VectorOr(std::vector<Word>& out, const std::vector<Word>& a, const std::vector<Word>& b, int w) {
  fit(out, w);
  for (std::size_t k = 0; k < words_of(w); ++k) out[k] = a[k] | b[k];
  return any_bit(out, w);
}

bool VectorNor(std::vector<Word>& out, const std::vector<Word>& a, const std::vector<Word>& b, int w) {
  fit(out, w);
  for (std::size_t k = 0; k < words_of(w); ++k) out[k] = ~(a[k] | b[k]);
  // True when a or b has a bit set in the first w words.
  return any_not_full(out, w);
}

VarSet CubeLiteralPositions(const PTerm& cube, int w) {
  VarSet literals = VarSetNew(w);
  for (std::size_t k = 0; k < words_of(w); ++k) literals[k] = ~(cube.A[k] ^ cube.B[k]);
  return literals;
}

void VarSetPrint(std::ostream& stream, const VarSet& set, int w) {
  for (int i = 0; i < 32 * w; ++i)
    if (VarSetHas(set, i + 1)) stream << ' ' << i + 1;
}

}  // namespace drom::fitkit
