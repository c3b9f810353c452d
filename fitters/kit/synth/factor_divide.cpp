#include "fitters/kit/synth/factor_divide.hpp"

#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/synth/factor_cube.hpp"

namespace drom::fitkit {
namespace {

bool Holds(const DomList& list, const PTerm& cube, int w) {
  for (const PTerm& t : list)
    if (PTermEqual(t, cube, w)) return true;
  return false;
}

// F/d: the cubes of F that have d's literals, without them.
DomList Quotient(const DomList& f, const PTerm& d, int w) {
  DomList q;
  for (const PTerm& cube : f)
    if (FactorHasLiterals(cube, d, w)) q.add(FactorRemoveLiterals(cube, d, w));
  return q;
}

// The cubes of `first` that every other list holds too, in the order of `first`.
DomList CommonCubes(const std::vector<DomList>& lists, int w) {
  DomList common;
  for (const PTerm& cube : lists.front()) {
    bool everywhere = true;
    for (std::size_t i = 1; i < lists.size() && everywhere; ++i) everywhere = Holds(lists[i], cube, w);
    if (everywhere) common.add(PTermCopyWords(cube, w));
  }
  return common;
}

// The literals of f that some cube of D has with the same value.
PTerm SharedWithDivisor(const PTerm& f, const DomList& d, int w) {
  PTerm shared = PTermNewFull(w);
  const std::vector<Word> f_literals = FactorLiteralMask(f, w);
  for (const PTerm& dc : d) {
    const std::vector<Word> d_literals = FactorLiteralMask(dc, w);
    for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k) {
      const Word same = f_literals[k] & d_literals[k] & ~(f.A[k] ^ dc.A[k]);
      shared.A[k] |= f.A[k] & same;
      shared.B[k] &= ~same | f.B[k];
    }
  }
  return shared;
}

// The literals common to f/d for each divisor cube d within f, with the universal cube for
// each divisor cube that holds all of f's literals; f when no divisor cube is either.
PTerm DivisorPart(const PTerm& f, const DomList& d, int w) {
  std::vector<PTerm> parts;
  for (const PTerm& dc : d) {
    if (FactorHasLiterals(f, dc, w)) parts.push_back(FactorRemoveLiterals(f, dc, w));
    if (FactorHasLiterals(dc, f, w)) parts.push_back(PTermNewFull(w));
  }
  if (parts.empty()) return PTermCopyWords(f, w);
  PTerm common = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) common = FactorCommonCube(common, parts[i], w);
  return common;
}

}  // namespace

FactorQuotient FactorDivide(KitRun& run, const DomList& f, const DomList& d, int w, bool boolean) {
  if (boolean) {
    MsgPrint(run, "Boolean Division not implemented !\n");
    return {};
  }
  FactorQuotient result;
  if (d.empty()) {
    result.remainder = f;
    return result;
  }
  std::vector<DomList> weak;
  for (const PTerm& dc : d) weak.push_back(Quotient(f, dc, w));
  if (CommonCubes(weak, w).empty()) {
    result.remainder = f;
    return result;
  }

  std::vector<DomList> per_divisor(static_cast<std::size_t>(d.count()));
  for (const PTerm& cube : f) {
    const PTerm shared = SharedWithDivisor(cube, d, w);
    for (int i = 1; i <= d.count(); ++i) {
      if (!PTermEqual(shared, d.at(i), w)) continue;
      per_divisor[static_cast<std::size_t>(i - 1)].add(DivisorPart(cube, d, w));
    }
  }
  DomList q = CommonCubes(per_divisor, w);
  DomList products = PTermListProduct(&q, &d, w);
  DomList r;
  for (const PTerm& cube : f)
    if (!Holds(products, cube, w)) r.add(PTermCopyWords(cube, w));
  if (!q.empty()) result.quotient = std::move(q);
  result.remainder = std::move(r);
  return result;
}

}  // namespace drom::fitkit
