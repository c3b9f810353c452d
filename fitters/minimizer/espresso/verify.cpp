// Verification of a cover and the consistency report of a PLA's three sets.
#include "fitters/minimizer/espresso/verify.hpp"

#include <string>
#include <unordered_set>

#include "fitters/minimizer/espresso/drivers_steps.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/sharp.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::espresso {
namespace {

using cube::Family;
using cube::SetFamily;

// The data words of a set (its header left out) as a key.
std::string data_key(const cube::Word* s) {
  return {reinterpret_cast<const char*>(s + 1), static_cast<std::size_t>(cube::set_data_words(s)) * sizeof(cube::Word)};
}

// Whether every cube of a is covered by b + d; prints message at the first failure and,
// with verbose_debug, every failing cube after it. A cube that is also a cube of b or d is
// covered without the containment test, which costs a pass over the whole list: a result
// that kept most of its cubes (a cover the loop could not change) is checked in linear time.
bool all_covered(EspressoRun& run, SetFamily& a, SetFamily& b, SetFamily& d, const char* message) {
  cube::CubeList list = cube::cube_list_from_two_covers(run.ctx, b, d);
  std::unordered_set<std::string> same;
  for (const SetFamily* f : {&b, &d})
    for (int i = 0; i < f->count; ++i) same.insert(data_key(f->set_at(i)));
  bool ok = true;
  for (int i = 0; i < a.count; ++i) {
    const cube::Word* p = a.set_at(i);
    if (same.count(data_key(p)) != 0) continue;
    if (cube::cover_contains_cube(run.ctx, run.min.unate, list, p)) continue;
    if (ok) run.out << message;
    ok = false;
    if (!run.settings.verbose_debug) break;
    run.out << drive::cube_text(run, p) << '\n';
  }
  return ok;
}

void list_cubes(EspressoRun& run, const SetFamily& a) {
  for (int i = 0; i < a.count; ++i) run.out << drive::cube_text(run, a.set_at(i)) << '\n';
}

// Reports whether a and b are disjoint; true when they meet.
bool report_overlap(EspressoRun& run, SetFamily& a, SetFamily& b, const char* disjoint, const char* overlap) {
  Family common = cube::cover_intersect(run.ctx, a, b);
  const bool meets = common->count > 0;
  run.out << (meets ? overlap : disjoint);
  if (meets && run.settings.verbose_debug) list_cubes(run, *common);
  run.out.flush();
  cube::sf_release(run.ctx, std::move(common));
  return meets;
}

}  // namespace

bool verify_cover(EspressoRun& run, SetFamily& F, SetFamily& Fold, SetFamily& Dold) {
  const bool new_ok = all_covered(run, F, Fold, Dold, "some minterm in F is not covered by Fold u Dold\n");
  const bool old_ok = all_covered(run, Fold, F, Dold, "some minterm in Fold is not covered by F u Dold\n");
  return !new_ok || !old_ok;
}

bool check_set_consistency(EspressoRun& run, PlaRecord& pla) {
  SetFamily& F = *pla.F;
  SetFamily& D = *pla.D;
  SetFamily& R = *pla.R;
  bool bad = report_overlap(run, F, D, "ON-SET and DC-SET are disjoint\n",
                            "Some minterm(s) belong to both the ON-SET and DC-SET !\n");
  bad = report_overlap(run, F, R, "ON-SET and OFF-SET are disjoint\n",
                       "Some minterm(s) belong to both the ON-SET and OFF-SET !\n") ||
        bad;
  bad = report_overlap(run, D, R, "DC-SET and OFF-SET are disjoint\n",
                       "Some minterm(s) belong to both the OFF-SET and DC-SET !\n") ||
        bad;
  if (cube::tautology_check(run.ctx, run.min.unate, cube::cube_list_from_three_covers(run.ctx, F, D, R))) {
    run.out << "Union of ON-SET, OFF-SET and DC-SET is the universe\n";
  } else {
    run.out << "There are minterms left unspecified !\n";
    if (run.settings.verbose_debug) {
      Family rest =
          cube::complement_cover(run.ctx, run.min.unate, cube::cube_list_from_three_covers(run.ctx, F, D, R));
      list_cubes(run, *rest);
      cube::sf_release(run.ctx, std::move(rest));
    }
    bad = true;
  }
  run.out.flush();
  return bad;
}

int PLA_verify(EspressoRun& run, PlaRecord& pla1, PlaRecord& pla2) {
  auto unlabelled = [](const PlaRecord& p) { return p.labels.empty() || p.labels.front().empty(); };
  if (unlabelled(pla1) || unlabelled(pla2)) {
    run.err << "Warning: cannot permute columns without names\n";
    return 1;
  }
  pla_permute_by_labels(run, pla1, pla2);
  if (pla1.F->sf_size != pla2.F->sf_size) {
    run.err << "PLA_verify: PLA's are not the same size\n";
    return 1;
  }
  return verify_cover(run, *pla2.F, *pla1.F, *pla1.D) ? 1 : 0;
}

void pla_permute_by_labels(EspressoRun& run, PlaRecord& pla1, PlaRecord& pla2) {
  std::vector<int> permutation;
  const int parts2 = static_cast<int>(pla2.labels.size());
  const int parts1 = static_cast<int>(pla1.labels.size());
  for (int i = 0; i < parts2; ++i)
    for (int j = 0; j < parts1; ++j)
      if (pla1.labels[static_cast<std::size_t>(j)] == pla2.labels[static_cast<std::size_t>(i)]) {
        permutation.push_back(j);
        break;
      }
  pla1.F = cube::sf_permute_columns(run.ctx, std::move(pla1.F), permutation);
  if (pla1.R) pla1.R = cube::sf_permute_columns(run.ctx, std::move(pla1.R), permutation);
  if (pla1.D) pla1.D = cube::sf_permute_columns(run.ctx, std::move(pla1.D), permutation);
  std::vector<std::string> labels(pla1.labels.size());
  for (std::size_t k = 0; k < permutation.size() && k < labels.size(); ++k)
    labels[k] = pla1.labels[static_cast<std::size_t>(permutation[k])];
  pla1.labels = std::move(labels);
}

}  // namespace drom::espresso
