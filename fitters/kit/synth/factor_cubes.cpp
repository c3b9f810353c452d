// The cube steps of a factorisation pass: the single-literal step turns the one-literal cubes
// of a cover into the complement of one new product, and the cube step extracts common cubes
// (products of literals shared by cubes of several covers) as new variables.
#include <algorithm>
#include <map>
#include <utility>

#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/synth/factor_cube.hpp"
#include "fitters/kit/synth/factor_work.hpp"

namespace drom::fitkit {

// a + b + !c + rest becomes !y + rest with y = !a * !b * c.
bool FactorSingleLiteralStep(FactorWork& work) {
  bool changed = false;
  for (std::size_t index = 0; index < work.covers.size(); ++index) {
    const DomList& f = work.covers[index];
    const auto singles = std::count_if(f.begin(), f.end(),
                                       [&](const PTerm& cube) { return PTermNbLiterals(cube, work.w) == 1; });
    if (singles < 2) continue;
    changed = true;
    // y's product: every single literal complemented; a literal met in both polarities makes
    // it void, and y the constant 0.
    PTerm product = PTermNewFull(work.w);
    bool is_void = false;
    DomList kept;
    for (const PTerm& cube : f) {
      if (PTermNbLiterals(cube, work.w) != 1) {
        kept.add(cube);
        continue;
      }
      for (const PTerm& literal : PTermComplement(cube, work.w)) {
        std::optional<PTerm> joined = PTermAnd(product, literal, work.w);
        if (joined) {
          product = std::move(*joined);
        } else {
          is_void = true;
        }
      }
    }
    const int y = work.NewVariable();
    DomList y_cover;
    if (!is_void) {
      FactorWiden(product, work.w);
      y_cover.add(std::move(product));
    }
    PTerm not_y = PTermNewFull(work.w);
    FactorAddLiteral(not_y, y, false);
    kept.add(std::move(not_y));
    work.covers[index] = std::move(kept);
    for (PTerm& cube : work.covers[index]) FactorWiden(cube, work.w);
    work.covers.push_back(std::move(y_cover));
  }
  return changed;
}

namespace {

struct PoolCube {
  CubeOccurrence where;
  const PTerm* cube;
};

// Enumeration of the common cubes of the pooled cubes of the covers in scope.
class CubeEnumeration {
 public:
  explicit CubeEnumeration(FactorWork& work) : work_(work) {}

  void Run() {
    std::vector<PoolCube> pool;
    for (int index = 0; index < work_.CoversInScope(); ++index) {
      const DomList& f = work_.covers[static_cast<std::size_t>(index)];
      for (int pos = 1; pos <= f.count(); ++pos) pool.push_back({{index, pos}, &f.at(pos)});
    }
    if (pool.size() < 2) return;
    Recurse(pool, Common(pool), 0);
  }

 private:
  PTerm Common(const std::vector<PoolCube>& set) const {
    std::vector<const PTerm*> cubes;
    for (const PoolCube& p : set) cubes.push_back(p.cube);
    return FactorCommonCubeOf(cubes, work_.w);
  }

  // The number of cubes of the set holding each literal index.
  std::vector<int> CountLiterals(const std::vector<PoolCube>& set) const {
    std::vector<int> counts(static_cast<std::size_t>(2 * work_.n), 0);
    for (const PoolCube& p : set) {
      const std::vector<Word> literals = FactorLiteralMask(*p.cube, work_.w);
      for (int v = 0; v < work_.n; ++v) {
        const std::size_t k = static_cast<std::size_t>(v / 32);
        const Word bit = Word{1} << (v % 32);
        if ((literals[k] & bit) != 0)
          ++counts[static_cast<std::size_t>(2 * v + ((p.cube->A[k] & bit) != 0 ? 0 : 1))];
      }
    }
    return counts;
  }

  // False once more than the limit of candidates were recorded.
  bool Recurse(const std::vector<PoolCube>& set, const PTerm& current, int start) {
    const std::vector<int> counts = CountLiterals(set);
    const int size = static_cast<int>(set.size());
    const bool record = PTermNbLiterals(current, work_.w) > 1;
    if (work_.params.all_cubes && record && !Record(set, current)) return false;
    bool followed = false;
    for (int l = start; l < 2 * work_.n; ++l) {
      const int count = counts[static_cast<std::size_t>(l)];
      if (count < 2 || count == size) continue;
      const int v = l / 2;
      std::vector<PoolCube> with;
      for (const PoolCube& p : set)
        if (PTermHasLiteral(*p.cube, l)) with.push_back(p);
      const PTerm cur = Common(with);
      // The literals of cur before v must be the current cube's, and the current cube has none
      // on v.
      PTerm before = PTermCopyWords(cur, work_.w);
      FactorDropLiteralsFrom(before, v, work_.w);
      if (!FactorHasLiterals(current, before, work_.w)) continue;
      if (FactorLiteralsFrom(current, v, work_.w) != FactorLiteralsFrom(current, v + 1, work_.w)) continue;
      followed = true;
      if (!Recurse(with, cur, 2 * (v + 1))) return false;
    }
    if (!work_.params.all_cubes && record && !followed) {
      for (int l = 0; l < start; ++l) {
        const int count = counts[static_cast<std::size_t>(l)];
        if (count >= 2 && count < size) return true;
      }
      return Record(set, current);
    }
    return true;
  }

  bool Record(const std::vector<PoolCube>& set, const PTerm& cube) {
    CubeCandidate candidate;
    candidate.cube = PTermCopyWords(cube, work_.w);
    for (const PoolCube& p : set) candidate.occurrences.push_back(p.where);
    work_.candidates.push_back(std::move(candidate));
    return ++recorded_ <= work_.params.cube_limit;
  }

  FactorWork& work_;
  int recorded_ = 0;
};

int CubeValue(const FactorWork& work, CubeCandidate& candidate) {
  const int o = static_cast<int>(candidate.occurrences.size());
  if (o == 1) return 0;
  if (work.params.cube_value == CubeValueFn::V23) FactorDropLiteralsFrom(candidate.cube, work.inputs, work.w);
  const int l = PTermNbLiterals(candidate.cube, work.w);
  const bool checked =
      work.params.cube_value == CubeValueFn::V17 || work.params.cube_value == CubeValueFn::V18;
  if (checked && l < work.params.min_cube_literals) return 0;
  if (work.params.cube_value == CubeValueFn::V18 &&
      FactorLiteralsFrom(candidate.cube, work.inputs, work.w) > 0)
    return 0;
  return l * (o - 1) - o + 1;
}

// The best candidate of value above t (its index), or -1: the greatest value; among equals,
// the one whose occurrences share their covers least with the other tied candidates'.
int ChooseCube(FactorWork& work, int t) {
  std::vector<int> values;
  int best = t;
  for (CubeCandidate& candidate : work.candidates) {
    values.push_back(CubeValue(work, candidate));
    best = std::max(best, values.back());
  }
  if (best <= t) return -1;
  std::vector<int> tied;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] == best) tied.push_back(static_cast<int>(i));
  if (tied.size() == 1) return tied.front();
  std::map<int, int> per_cover;
  for (int i : tied)
    for (const CubeOccurrence& occ : work.candidates[static_cast<std::size_t>(i)].occurrences)
      ++per_cover[occ.cover];
  int chosen = -1;
  long chosen_sum = 0;
  for (int i : tied) {
    long sum = 0;
    for (const CubeOccurrence& occ : work.candidates[static_cast<std::size_t>(i)].occurrences)
      sum += per_cover[occ.cover] - 1;
    if (chosen < 0 || sum < chosen_sum) {
      chosen = i;
      chosen_sum = sum;
    }
  }
  return chosen;
}

bool SameOccurrence(const CubeOccurrence& a, const CubeOccurrence& b) {
  return a.cover == b.cover && a.cube == b.cube;
}

// x becomes x without the literals of `extracted`, with the literal y.
void Rewrite(PTerm& x, const PTerm& extracted, int y, int w) {
  x = FactorRemoveLiterals(x, extracted, w);
  FactorAddLiteral(x, y, true);
}

}  // namespace

bool FactorCubeStep(FactorWork& work, int threshold) {
  if (work.candidates.empty()) CubeEnumeration(work).Run();
  bool changed = false;
  for (;;) {
    const int chosen = ChooseCube(work, threshold);
    if (chosen < 0) break;
    changed = true;
    CubeCandidate extracted = std::move(work.candidates[static_cast<std::size_t>(chosen)]);
    work.candidates.erase(work.candidates.begin() + chosen);
    const int y = work.NewVariable();
    FactorWiden(extracted.cube, work.w);
    DomList y_cover;
    y_cover.add(extracted.cube);
    for (const CubeOccurrence& occ : extracted.occurrences)
      Rewrite(work.covers[static_cast<std::size_t>(occ.cover)].at(occ.cube), extracted.cube, y, work.w);
    for (CubeCandidate& other : work.candidates) {
      if (FactorHasLiterals(other.cube, extracted.cube, work.w)) {
        Rewrite(other.cube, extracted.cube, y, work.w);
        continue;
      }
      std::erase_if(other.occurrences, [&](const CubeOccurrence& occ) {
        return std::any_of(extracted.occurrences.begin(), extracted.occurrences.end(),
                           [&](const CubeOccurrence& e) { return SameOccurrence(e, occ); });
      });
    }
    std::erase_if(work.candidates, [](const CubeCandidate& c) { return c.occurrences.size() < 2; });
    work.covers.push_back(std::move(y_cover));
  }
  return changed;
}

}  // namespace drom::fitkit
