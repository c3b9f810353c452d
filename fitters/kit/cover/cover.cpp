/*
 * Decides whether a list of cubes covers a whole space or one given cube, and builds complements,
 * by splitting on one variable at a time. The public functions turn the caller's list into
 * pointers, and the recursions narrow those pointers together with the variable set, so the input
 * cubes stay unchanged. The set says which literals still count: clearing a bit hides that
 * variable in the cubes at once. Both recursions first use up single-literal cubes, then simplify
 * by columns, and split only on what is left. The set is consumed on the way, so a caller that
 * needs it afterwards must pass a copy.
 */
#include "fitters/kit/cover/cover.hpp"

#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/cover/cover_bits.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::fitkit {

namespace {

// The algorithms select cubes without copying them: a working cover refers to the caller's.
using CubeRefs = std::vector<const PTerm*>;

// w must be zero or more: a negative value would convert to a huge count.
std::size_t words(int w) { return static_cast<std::size_t>(w); }

// The pointers lead into the caller's list, which must outlive them and stay unchanged while they
// are in use.
CubeRefs refs_of(const DomList& cover) {
  CubeRefs refs;
  for (const PTerm& c : cover) refs.push_back(&c);
  return refs;
}

// Literal positions of the cube in word k, restricted to the set.
Word literals_in(const PTerm& c, const VarSet& s, std::size_t k) { return ~(c.A[k] ^ c.B[k]) & s[k]; }

int literal_count_in(const PTerm& c, const VarSet& s, int w) {
  int count = 0;
  for (std::size_t k = 0; k < words(w); ++k) count += std::popcount(literals_in(c, s, k));
  return count;
}

bool set_empty(const VarSet& s, int w) {
  for (std::size_t k = 0; k < words(w); ++k)
    if (s[k] != 0) return false;
  return true;
}

// Such a cube covers the whole space of the set, which lets both recursions stop early. A void
// position (A set, B clear) does not count as a literal, so the answer holds only for cubes
// without one.
bool some_cube_free_of(const CubeRefs& f, const VarSet& s, int w) {
  for (const PTerm* c : f)
    if (literal_count_in(*c, s, w) == 0) return true;
  return false;
}

bool bit_at(const std::vector<Word>& v, int i) {
  return (v[static_cast<std::size_t>(i / 32)] >> (i % 32) & 1u) != 0;
}
void clear_bit(VarSet& s, int i) { s[static_cast<std::size_t>(i / 32)] &= ~(Word{1} << (i % 32)); }

// The cubes compatible with variable i taking `value`: a literal of that value or '-'.
CubeRefs select(const CubeRefs& f, int i, bool value) {
  CubeRefs kept;
  // A '-' has A clear and B set, so it passes both tests and the cube lands in both halves. The
  // literal at i stays in the cube until the caller clears i from the set, which hides it.
  for (const PTerm* c : f)
    if (value ? bit_at(c->B, i) : !bit_at(c->A, i)) kept.push_back(c);
  return kept;
}

// The first cube with exactly one literal in the set: its position, and whether it is '1'.
struct SingleLiteral {
  int position = -1;
  bool one = false;
};

SingleLiteral first_single_literal(const CubeRefs& f, const VarSet& s, int w) {
  for (const PTerm* c : f) {
    if (literal_count_in(*c, s, w) != 1) continue;
    for (std::size_t k = 0; k < words(w); ++k) {
      const Word lit = literals_in(*c, s, k);
      if (lit == 0) continue;
      const int i = static_cast<int>(k) * 32 + std::countr_zero(lit);
      // At a literal A and B agree, so A alone gives its value.
      return {i, bit_at(c->A, i)};
    }
  }
  return {};
}

// Positions where some cube holds '1' and where some cube holds '0', over the set.
void literal_columns(const CubeRefs& f, const VarSet& s, int w, VarSet& ones, VarSet& zeros) {
  ones = VarSetNew(w);
  zeros = VarSetNew(w);
  for (const PTerm* c : f)
    for (std::size_t k = 0; k < words(w); ++k) {
      ones[k] |= c->A[k] & c->B[k] & s[k];
      zeros[k] |= ~c->A[k] & ~c->B[k] & s[k];
    }
}

// The strict comparisons keep the earlier variable in scan order on a full tie. Three ones and one
// zero lose to two and two: both sums are 4, but the differences are 2 and 0. An empty set gives
// -1.
int best_split(const CubeRefs& f, const VarSet& s, int w) {
  int best = -1;
  int best_sum = 0;
  int best_diff = 0;
  for (int k = w - 1; k >= 0; --k) {
    for (int b = 0; b < 32; ++b) {
      const int i = k * 32 + b;
      if (!bit_at(s, i)) continue;
      int ones = 0;
      int zeros = 0;
      for (const PTerm* c : f) {
        const int code = PTermGetCode(*c, i);
        ones += code == 3 ? 1 : 0;
        zeros += code == 0 ? 1 : 0;
      }
      const int sum = ones + zeros;
      const int diff = std::abs(ones - zeros);
      if (best < 0 || sum > best_sum || (sum == best_sum && diff < best_diff)) {
        best = i;
        best_sum = sum;
        best_diff = diff;
      }
    }
  }
  return best;
}

int tautology(CubeRefs f, int w, VarSet& s) {
  platform::poll_interruption();
  if (f.empty()) return 0;
  if (some_cube_free_of(f, s, w)) return 1;
  // Single-literal cubes: the cover is a tautology only where the literal is not.
  for (SingleLiteral l = first_single_literal(f, s, w); l.position >= 0; l = first_single_literal(f, s, w)) {
    // A cube whose only literal is x = 1 covers that half, so only cubes compatible with x = 0
    // still matter. For {1-, 01, 00}, the first pass leaves 01 and 00, the second leaves 00, and
    // the set is then empty, so the answer is 1.
    f = select(f, l.position, !l.one);
    if (f.empty()) return 0;
    clear_bit(s, l.position);
    if (set_empty(s, w) || some_cube_free_of(f, s, w)) return 1;
  }
  // Every cube now has two literals or more in the set.
  for (;;) {
    VarSet ones;
    VarSet zeros;
    literal_columns(f, s, w, ones, zeros);
    VarSet unate = VarSetNew(w);
    // A variable seen with one value only is unate: giving it the other value leaves just the
    // cubes without that literal, so those alone must cover the space. A variable with no literal
    // gives 0 here and is not unate.
    for (std::size_t k = 0; k < words(w); ++k) unate[k] = ones[k] ^ zeros[k];
    if (set_empty(unate, w)) {
      const int v = best_split(f, s, w);
      CubeRefs f0 = select(f, v, false);
      CubeRefs f1 = select(f, v, true);
      clear_bit(s, v);
      // The first call consumes s, so the second half needs its own copy. A 0 from either half
      // settles the answer, hence the shorter list goes first.
      VarSet copy = s;
      const bool zero_first = f0.size() <= f1.size();
      if (!tautology(zero_first ? f0 : f1, w, s)) return 0;
      return tautology(zero_first ? f1 : f0, w, copy);
    }
    for (std::size_t k = 0; k < words(w); ++k) s[k] &= ~unate[k];
    // No cube was free of the set before, so if the whole set was unate, each cube has a unate
    // literal and none would be kept.
    if (set_empty(s, w)) return 0;
    CubeRefs kept;
    for (const PTerm* c : f)
      if (literal_count_in(*c, unate, w) == 0) kept.push_back(c);
    // The kept cubes had no literal among the removed variables, so each still has at least two
    // and covers at most a quarter of the space; three of them reach at most 3/4.
    f = std::move(kept);
    // Fewer than 4 cubes of two literals or more never cover the space.
    if (f.size() < 4) return 0;
  }
}

// The cubes returned have literals only at positions that were in s on entry. The split below and
// the final AND with the factor both rely on this.
DomList complement(KitRun& run, CubeRefs f, int w, VarSet& s) {
  platform::poll_interruption();
  DomList result;
  if (f.empty()) {
    result.add(PTermNewFull(w));
    return result;
  }
  // Single-literal cubes: their complements are factors K of the whole result.
  std::optional<PTerm> factor;
  for (SingleLiteral l = first_single_literal(f, s, w); l.position >= 0; l = first_single_literal(f, s, w)) {
    if (!factor) factor = PTermNewFull(w);
    // With f = x + g the complement is x' AND g', so the opposite literal goes into the factor and
    // g is reduced to x = 0. If no cube is left, the factor is the whole answer; if the rest
    // covers everything, the answer is empty.
    PTermSetPos(*factor, l.position + 1, l.one ? '0' : '1');
    f = select(f, l.position, !l.one);
    if (f.empty()) {
      result.add(std::move(*factor));
      return result;
    }
    clear_bit(s, l.position);
    if (set_empty(s, w) || some_cube_free_of(f, s, w)) return result;
  }
  // Literals common to every cube: one single-literal cube each, in scan order.
  VarSet common_ones = s;
  VarSet common_zeros = s;
  for (const PTerm* c : f)
    for (std::size_t k = 0; k < words(w); ++k) {
      common_ones[k] &= c->A[k] & c->B[k];
      common_zeros[k] &= ~c->A[k] & ~c->B[k];
    }
  // A literal x shared by all cubes means f = x AND g, whose complement is x' plus that of g. The
  // single cube 11 gives 0- and -0, and with both variables cleared it is free of the set, so no
  // split follows.
  DomList rest;
  for (int k = w - 1; k >= 0; --k)
    for (int b = 0; b < 32; ++b) {
      const int i = k * 32 + b;
      if (!bit_at(common_ones, i) && !bit_at(common_zeros, i)) continue;
      PTerm t = PTermNewFull(w);
      PTermSetPos(t, i + 1, bit_at(common_ones, i) ? '0' : '1');
      rest.add(std::move(t));
      clear_bit(s, i);
    }
  if (some_cube_free_of(f, s, w)) {
    result = std::move(rest);
  } else {
    const int v = best_split(f, s, w);
    // v leaves the set before the copies are made, so neither half returns a literal at v and
    // equal cubes can be matched directly.
    clear_bit(s, v);
    VarSet s0 = s;
    VarSet s1 = s;
    DomList h0 = complement(run, select(f, v, false), w, s0);
    DomList h1 = complement(run, select(f, v, true), w, s1);
    // A cube found in both halves does not depend on v: it joins the common part.
    auto& zero_half = h0.items();
    auto& one_half = h1.items();
    for (std::size_t i = 0; i < zero_half.size();) {
      int removed = 0;
      for (std::size_t j = 0; j < one_half.size();) {
        if (PTermEqual(zero_half[i], one_half[j], w)) {
          one_half.erase(one_half.begin() + static_cast<std::ptrdiff_t>(j));
          ++removed;
        } else {
          ++j;
        }
      }
      if (removed == 0) {
        ++i;
        continue;
      }
      rest.add(std::move(zero_half[i]));
      // The next cube moves into slot i, so i is not advanced.
      zero_half.erase(zero_half.begin() + static_cast<std::ptrdiff_t>(i));
      if (removed > 1) MsgPrint(run, "Replicates " + std::to_string(removed) + ".\n");
    }
    for (PTerm& c : h0) {
      PTermSetPos(c, v + 1, '0');
      result.add(std::move(c));
    }
    for (PTerm& c : h1) {
      PTermSetPos(c, v + 1, '1');
      result.add(std::move(c));
    }
    // The common part goes last, with the single-literal cubes ahead of those shared by both
    // halves.
    for (PTerm& c : rest) result.add(std::move(c));
  }
  // The factor's variables were cleared from s, so the result cubes hold '-' there and the AND
  // creates no void position.
  if (factor)
    for (PTerm& c : result) PTermAndInPlace(c, *factor, w);
  return result;
}

}  // namespace

int CoverTautology(const DomList& cover, int w, VarSet& vars) { return tautology(refs_of(cover), w, vars); }

int CoverContainsCube(const DomList& cover, const PTerm& cube, int w) {
  platform::poll_interruption();
  // Cubes that miss the given cube cannot help cover it. Those that meet it agree with its
  // literals, so only the variables it leaves free remain to be checked. For cube 1- and cover
  // {10, 11}, both meet it, and the second variable alone decides: 1.
  CubeRefs meeting;
  for (const PTerm& c : cover)
    if (PTermIntersects(c, cube, w)) meeting.push_back(&c);
  if (meeting.empty()) return 0;
  VarSet s = VarSetNew(w);
  for (const PTerm* c : meeting)
    for (std::size_t k = 0; k < words(w); ++k) s[k] |= ~(c->A[k] ^ c->B[k]);
  for (std::size_t k = 0; k < words(w); ++k) s[k] &= cube.A[k] ^ cube.B[k];
  if (set_empty(s, w) || some_cube_free_of(meeting, s, w)) return 1;
  return tautology(std::move(meeting), w, s);
}

DomList CoverComplement(KitRun& run, const DomList& cover, int w, VarSet& vars) {
  return complement(run, refs_of(cover), w, vars);
}

DomList CoverComplementOfUnion(KitRun& run, const DomList& f, const DomList& g, int n) {
  const int w = PTermWords(n);
  if (f.empty() && g.empty()) {
    DomList universal;
    universal.add(PTermNewFull(w));
    return universal;
  }
  CubeRefs both = refs_of(f);
  for (const PTerm& c : g) both.push_back(&c);
  VarSet s = VarSetNew(w);
  for (const PTerm* c : both)
    for (std::size_t k = 0; k < words(w); ++k) s[k] |= ~(c->A[k] ^ c->B[k]);
  // Positions from n up are not variables, so whatever those bits hold in the cubes must not count
  // as literals. With n = 40 and two words, bits 40 to 63 are cleared.
  for (int i = n; i < 32 * w; ++i) clear_bit(s, i);
  return complement(run, std::move(both), w, s);
}

int CoverBestSplitVar(const DomList& cover, const VarSet& vars, int w) {
  return best_split(refs_of(cover), vars, w) + 1;
}

}  // namespace drom::fitkit
