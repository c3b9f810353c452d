// The kernel step of a factorisation pass: kernels (cube-free quotients of a cover by a
// co-kernel cube) are enumerated per cover into a hashed table that gathers equal kernels of
// different covers, the most valuable one becomes a new variable, and the covers that held it
// are rewritten and enumerated again.
#include "fitters/kit/synth/factor_kernels.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "fitters/kit/cover/cover.hpp"
#include "fitters/kit/cover/cover_bits.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/synth/factor_cube.hpp"
#include "fitters/kit/synth/factor_divide.hpp"
#include "fitters/kit/synth/factor_work.hpp"

namespace drom::fitkit {

int FactorWork::NewVariable() {
  const int position = n++;
  const int new_w = PTermWords(n);
  if (new_w > w) {
    w = new_w;
    for (DomList& cover : covers)
      for (PTerm& cube : cover) FactorWiden(cube, w);
    for (auto& entry : kernels) {
      for (PTerm& cube : entry->cubes) FactorWiden(cube, w);
      for (KernelOccurrence& occ : entry->occurrences) FactorWiden(occ.cokernel, w);
    }
    for (CubeCandidate& candidate : candidates) FactorWiden(candidate.cube, w);
  }
  return position;
}

std::size_t FactorKernelTableSize(const std::vector<DomList>& covers) {
  std::size_t largest = 0;
  for (const DomList& cover : covers) largest = std::max(largest, static_cast<std::size_t>(cover.count()));
  // Covers that are all empty still give the table one bucket.
  return std::max<std::size_t>(3 * largest, 1);
}

void FactorDropKernels(FactorWork& work) {
  work.kernels.clear();
  work.kernel_table.clear();
}

namespace {

// The cubes of a set with their literals on positions counted.
struct KernelShape {
  int variables = 0;
  int literals = 0;
};

KernelShape ShapeOf(const DomList& cubes, int w) {
  KernelShape shape;
  std::vector<Word> support(static_cast<std::size_t>(w), 0);
  for (const PTerm& cube : cubes) {
    const std::vector<Word> literals = FactorLiteralMask(cube, w);
    for (std::size_t k = 0; k < support.size(); ++k) support[k] |= literals[k];
    shape.literals += PTermNbLiterals(cube, w);
  }
  shape.variables = VectorPopCount(support, w);
  return shape;
}

bool SameCubes(const DomList& a, const DomList& b, int w) {
  if (a.count() != b.count()) return false;
  for (const PTerm& cube : a) {
    const bool found =
        std::any_of(b.begin(), b.end(), [&](const PTerm& t) { return PTermEqual(t, cube, w); });
    if (!found) return false;
  }
  return true;
}

// A hash of a cube that widening leaves alone: words of the neutral form (no literal: A 0,
// B all ones) are skipped.
std::uint64_t CubeHash(const PTerm& cube, int w) {
  std::uint64_t h = 0x9e3779b97f4a7c15ull;
  for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k) {
    if (cube.A[k] == 0 && cube.B[k] == ~Word{0}) continue;
    h ^= (std::uint64_t{cube.A[k]} << 32 | cube.B[k]) + k * 0xbf58476d1ce4e5b9ull;
    h *= 0x94d049bb133111ebull;
    h ^= h >> 29;
  }
  return h;
}

// Orders cubes by the words PTermEqual compares.
struct CubeOrder {
  int w;
  bool operator()(const PTerm* x, const PTerm* y) const {
    for (std::size_t k = 0; k < static_cast<std::size_t>(w); ++k) {
      if (x->A[k] != y->A[k]) return x->A[k] < y->A[k];
      if (x->B[k] != y->B[k]) return x->B[k] < y->B[k];
    }
    return false;
  }
};

// The slot of a set of cubes: with no cube repeated, two sets of different hashes differ, so
// a lookup skips them without comparing cubes.
KernelSlot SlotOf(KernelEntry* entry, const DomList& cubes, int w) {
  KernelSlot slot{entry, cubes.count(), 0, true};
  std::vector<const PTerm*> sorted;
  for (const PTerm& cube : cubes) {
    slot.hash += CubeHash(cube, w);
    sorted.push_back(&cube);
  }
  std::sort(sorted.begin(), sorted.end(), CubeOrder{w});
  for (std::size_t k = 1; k < sorted.size(); ++k)
    if (PTermEqual(*sorted[k - 1], *sorted[k], w)) slot.distinct = false;
  return slot;
}

void CreateKernelTable(FactorWork& work) { work.kernel_table.assign(FactorKernelTableSize(work.covers), {}); }

// Enumeration of the kernels of one cover.
class KernelEnumeration {
 public:
  KernelEnumeration(FactorWork& work, int cover) : work_(work), cover_(cover) {}

  void Run() {
    const DomList& f = work_.covers[static_cast<std::size_t>(cover_)];
    std::vector<const PTerm*> all;
    for (const PTerm& cube : f) all.push_back(&cube);
    const PTerm common = FactorCommonCubeOf(all, work_.w);
    DomList rest;
    for (const PTerm& cube : f) rest.add(FactorRemoveLiterals(cube, common, work_.w));
    Recurse(rest, common, 0);
  }

 private:
  // Counts of '1' and '0' per position over a set of cubes.
  struct Counts {
    std::vector<int> ones, zeros;
  };
  Counts CountLiterals(const DomList& set) const {
    Counts counts{std::vector<int>(static_cast<std::size_t>(work_.n), 0),
                  std::vector<int>(static_cast<std::size_t>(work_.n), 0)};
    for (const PTerm& cube : set) {
      const std::vector<Word> literals = FactorLiteralMask(cube, work_.w);
      for (int v = 0; v < work_.n; ++v) {
        const std::size_t k = static_cast<std::size_t>(v / 32);
        const Word bit = Word{1} << (v % 32);
        if ((literals[k] & bit) == 0) continue;
        ++((cube.A[k] & bit) != 0 ? counts.ones : counts.zeros)[static_cast<std::size_t>(v)];
      }
    }
    return counts;
  }

  // False once the cover's enumeration passed the limit.
  bool Recurse(const DomList& set, const PTerm& cokernel, int start) {
    const Counts counts = CountLiterals(set);
    const bool level_zero =
        std::all_of(counts.ones.begin(), counts.ones.end(), [](int c) { return c < 2; }) &&
        std::all_of(counts.zeros.begin(), counts.zeros.end(), [](int c) { return c < 2; });
    if (work_.params.all_kernels || level_zero) {
      Record(set, cokernel);
      if (++recorded_ > work_.params.kernel_limit) return false;
    }
    for (int l = start; l < 2 * work_.n; ++l) {
      const int v = l / 2;
      const bool positive = l % 2 == 0;
      const std::vector<int>& count = positive ? counts.ones : counts.zeros;
      if (count[static_cast<std::size_t>(v)] < 2) continue;
      std::vector<const PTerm*> with;
      for (const PTerm& cube : set)
        if (PTermHasLiteral(cube, l)) with.push_back(&cube);
      const PTerm cur = FactorCommonCubeOf(with, work_.w);
      if (FactorLiteralsFrom(cur, 0, work_.w) != FactorLiteralsFrom(cur, v, work_.w)) continue;
      DomList divided;
      for (const PTerm* cube : with) divided.add(FactorRemoveLiterals(*cube, cur, work_.w));
      if (!Recurse(divided, FactorJoinCubes(cokernel, cur, work_.w), 2 * (v + 1))) return false;
    }
    return true;
  }

  void Record(const DomList& set, const PTerm& cokernel) {
    const KernelShape shape = ShapeOf(set, work_.w);
    const std::size_t bucket =
        static_cast<std::size_t>(shape.variables + 20 * shape.literals + 2 * set.count()) %
        work_.kernel_table.size();
    KernelSlot slot = SlotOf(nullptr, set, work_.w);
    for (const KernelSlot& other : work_.kernel_table[bucket]) {
      if (other.count != slot.count) continue;
      if (other.distinct && slot.distinct && other.hash != slot.hash) continue;
      if (!SameCubes(other.entry->cubes, set, work_.w)) continue;
      other.entry->occurrences.push_back({cover_, cokernel});
      return;
    }
    auto entry = std::make_unique<KernelEntry>();
    entry->cubes = set;
    entry->occurrences.push_back({cover_, cokernel});
    entry->bucket = bucket;
    slot.entry = entry.get();
    work_.kernel_table[bucket].push_back(slot);
    work_.kernels.push_back(std::move(entry));
  }

  FactorWork& work_;
  int cover_;
  int recorded_ = 0;
};

// The value of a kernel. A kernel found only as one whole cover (a single occurrence with a
// co-kernel without literals) is worth nothing: putting it into a new variable would only
// rename the cover, and the new variable's own cover would offer it again.
int KernelValue(const FactorWork& work, const KernelEntry& entry) {
  const int o = static_cast<int>(entry.occurrences.size());
  if (o == 1 && PTermNbLiterals(entry.occurrences.front().cokernel, work.w) == 0) return 0;
  if (work.params.kernel_value == KernelValueFn::V15) {
    for (const KernelOccurrence& occ : entry.occurrences)
      if (FactorLiteralsFrom(occ.cokernel, work.inputs, work.w) > 0) return 0;
  }
  const int c = entry.cubes.count();
  int l = 0;
  for (const PTerm& cube : entry.cubes) l += PTermNbLiterals(cube, work.w);
  return o * (c - 1) + (o - 1) * l;
}

int DistinctCovers(const KernelEntry& entry) {
  std::vector<int> covers;
  for (const KernelOccurrence& occ : entry.occurrences) covers.push_back(occ.cover);
  std::sort(covers.begin(), covers.end());
  return static_cast<int>(std::unique(covers.begin(), covers.end()) - covers.begin());
}

// The best kernel of value above t: the greatest value; among equals, the one whose
// occurrences lie in the fewest covers, and among those the later one.
KernelEntry* ChooseKernel(const FactorWork& work, int t) {
  KernelEntry* best = nullptr;
  int best_value = t;
  int best_covers = 0;
  for (const auto& entry : work.kernels) {
    const int value = KernelValue(work, *entry);
    if (value <= t || value < best_value) continue;
    const int covers = DistinctCovers(*entry);
    if (best == nullptr || value > best_value || covers <= best_covers) {
      best = entry.get();
      best_value = value;
      best_covers = covers;
    }
  }
  return best;
}

void AddToWorkList(FactorWork& work, int cover) {
  if (std::find(work.work_list.begin(), work.work_list.end(), cover) == work.work_list.end())
    work.work_list.push_back(cover);
}

// Substitution: each cover holding the kernel loses the cubes of its co-kernels and gets the
// co-kernels times y in front of the cubes it keeps.
void Substitute(FactorWork& work, std::vector<KernelOccurrence> occurrences, int y) {
  work.work_list.clear();
  while (!occurrences.empty()) {
    const int cover = occurrences.front().cover;
    std::vector<PTerm> cokernels;
    for (std::size_t i = 0; i < occurrences.size();) {
      if (occurrences[i].cover != cover) {
        ++i;
        continue;
      }
      cokernels.push_back(std::move(occurrences[i].cokernel));
      occurrences[i] = std::move(occurrences.back());
      occurrences.pop_back();
    }
    DomList& f = work.covers[static_cast<std::size_t>(cover)];
    DomList rewritten;
    for (const PTerm& c : cokernels) {
      PTerm cube = PTermCopyWords(c, work.w);
      FactorAddLiteral(cube, y, true);
      rewritten.add(std::move(cube));
    }
    for (PTerm& cube : f) {
      const bool taken = std::any_of(cokernels.begin(), cokernels.end(),
                                     [&](const PTerm& c) { return FactorHasLiterals(cube, c, work.w); });
      if (!taken) rewritten.add(std::move(cube));
    }
    f = std::move(rewritten);
    AddToWorkList(work, cover);
  }
}

// The cover is the constant 0 or 1.
bool IsConstantCover(const DomList& f, int w) {
  return f.empty() || (f.count() == 1 && PTermNbLiterals(f.at(1), w) == 0);
}

// Appends the cubes of `part`, each with the literal of y.
void AppendWith(DomList& cover, const DomList& part, int y, bool positive, int w) {
  for (const PTerm& cube : part) {
    PTerm with = PTermCopyWords(cube, w);
    FactorAddLiteral(with, y, positive);
    cover.add(std::move(with));
  }
}

// Division: every earlier cover is divided by the kernel (and a non-empty remainder by the
// kernel's complement when the kernel is small) and rewritten as Q y + Q2 !y + R2.
void Divide(FactorWork& work, const DomList& kernel, int y) {
  const int w = work.w;
  std::optional<DomList> complement;
  if (kernel.count() <= 3) {
    VarSet support = PTermListSupport(&kernel, w);
    complement = CoverMinimize(CoverComplement(work.run, kernel, w, support), nullptr, work.n, 0);
  }
  // The covers that existed before y's (the last one).
  const int scope = std::min(work.CoversInScope(), static_cast<int>(work.covers.size()) - 1);
  for (int index = 0; index < scope; ++index) {
    DomList& f = work.covers[static_cast<std::size_t>(index)];
    if (IsConstantCover(f, w)) continue;
    FactorQuotient by_kernel = FactorDivide(work.run, f, kernel, w, false);
    FactorQuotient by_complement;
    if (complement && by_kernel.remainder && !by_kernel.remainder->empty())
      by_complement = FactorDivide(work.run, *by_kernel.remainder, *complement, w, false);
    const bool has_q = by_kernel.quotient.has_value();
    const bool has_q2 = by_complement.quotient.has_value();
    if (!has_q && !has_q2) continue;
    DomList rewritten;
    if (has_q) AppendWith(rewritten, *by_kernel.quotient, y, true, w);
    if (has_q2) {
      AppendWith(rewritten, *by_complement.quotient, y, false, w);
      for (const PTerm& cube : *by_complement.remainder) rewritten.add(cube);
    } else {
      for (const PTerm& cube : *by_kernel.remainder) rewritten.add(cube);
    }
    f = std::move(rewritten);
    AddToWorkList(work, index);
  }
}

// Drops the occurrences in the covers of the work list, then every kernel left without one
// (and the chosen one); the others keep their order. One pass over the kernels: erasing them
// one at a time from the middle of the list was quadratic in their number.
void ForgetChangedCovers(FactorWork& work, const KernelEntry* chosen) {
  std::vector<bool> changed(work.covers.size(), false);
  for (const int cover : work.work_list)
    if (cover >= 0 && static_cast<std::size_t>(cover) < changed.size())
      changed[static_cast<std::size_t>(cover)] = true;
  for (auto& entry : work.kernels)
    std::erase_if(entry->occurrences,
                  [&](const KernelOccurrence& occ) { return changed[static_cast<std::size_t>(occ.cover)]; });
  const auto dropped = [&](const std::unique_ptr<KernelEntry>& entry) {
    return entry.get() == chosen || entry->occurrences.empty();
  };
  std::vector<bool> touched(work.kernel_table.size(), false);
  for (const auto& entry : work.kernels)
    if (dropped(entry)) touched[entry->bucket] = true;
  for (std::size_t bucket = 0; bucket < touched.size(); ++bucket) {
    if (!touched[bucket]) continue;
    std::erase_if(work.kernel_table[bucket], [&](const KernelSlot& slot) {
      return slot.entry == chosen || slot.entry->occurrences.empty();
    });
  }
  std::erase_if(work.kernels, dropped);
}

}  // namespace

bool FactorKernelStep(FactorWork& work, int threshold) {
  if (work.kernels.empty()) {
    CreateKernelTable(work);
    work.work_list.clear();
    for (int index = 0; index < work.CoversInScope(); ++index) work.work_list.push_back(index);
  }
  bool changed = false;
  // A substitution can leave the literal count as it was, so the number of them per step is
  // bounded like the enumerations.
  for (int substitutions = 0; substitutions <= work.params.kernel_limit; ++substitutions) {
    for (const int cover : work.work_list) {
      if (work.covers[static_cast<std::size_t>(cover)].count() > 1) KernelEnumeration(work, cover).Run();
    }
    work.work_list.clear();
    KernelEntry* best = ChooseKernel(work, threshold);
    if (best == nullptr) break;
    changed = true;
    const int y = work.NewVariable();
    DomList cover;
    for (const PTerm& cube : best->cubes) cover.add(PTermCopyWords(cube, work.w));
    work.covers.push_back(std::move(cover));
    if (work.params.mode == 1) {
      Divide(work, best->cubes, y);
    } else {
      Substitute(work, std::move(best->occurrences), y);
    }
    ForgetChangedCovers(work, best);
    if (!work.Restricted()) work.work_list.push_back(static_cast<int>(work.covers.size()) - 1);
  }
  return changed;
}

std::vector<DomList> FactorKernelCubes(KitRun& run, const DomList& cover, int n, int limit) {
  FactorParams params;
  params.kernel_limit = limit == -1 ? 6000 : limit;
  params.all_kernels = true;
  params.print_results = false;
  params.verbose = false;
  FactorWork work(run, params);
  work.n = n;
  work.w = PTermWords(n);
  work.inputs = n;
  work.covers.push_back(cover);
  CreateKernelTable(work);
  KernelEnumeration(work, 0).Run();
  std::vector<DomList> kernels;
  for (const auto& entry : work.kernels) kernels.push_back(entry->cubes);
  return kernels;
}

}  // namespace drom::fitkit
