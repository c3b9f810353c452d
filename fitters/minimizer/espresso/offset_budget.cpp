// Complements under a budget, and the unate minimization without an OFF-set.
#include "fitters/minimizer/espresso/offset_budget.hpp"

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/unate/complement.hpp"

namespace drom::espresso {

namespace {

// Sets the cube calculus' family limit for its lifetime and puts the previous one back.
class FamilyLimitScope {
 public:
  // The old limit is saved by the initializer before the body overwrites it, so nested scopes
  // unwind to the right value.
  FamilyLimitScope(cube::CubePolicy& policy, long limit) : policy_(policy), saved_(policy.family_limit) {
    policy_.family_limit = limit;
  }
  // A copy would write the saved limit back a second time, possibly after someone else had set a
  // new one.
  FamilyLimitScope(const FamilyLimitScope&) = delete;
  FamilyLimitScope& operator=(const FamilyLimitScope&) = delete;
  // Runs during exception unwinding too, which is what restores the limit when a complement is
  // abandoned.
  ~FamilyLimitScope() { policy_.family_limit = saved_; }

 private:
  cube::CubePolicy& policy_;
  long saved_;
};

}  // namespace

// A negative setting selects the default just as zero does.
long offset_budget(const EspressoRun& run) {
  return run.offset_budget_cubes > 0 ? run.offset_budget_cubes : kOffsetBudgetCubes;
}

std::string offset_budget_text(const EspressoRun& run, const std::string& what, const std::string& of) {
  return what + " too large: the complement of the " + of + " has more than " +
         std::to_string(offset_budget(run)) + " cubes";
}

// The list is moved from even when the result is null, so a caller cannot retry with it.
// Exceptions other than FamilyLimitExceeded pass through, with the limit restored.
cube::Family complement_within_budget(EspressoRun& run, cube::CubeList list) {
  FamilyLimitScope scope(run.ctx.policy, offset_budget(run));
  try {
    return cube::complement_cover(run.ctx, run.min.unate, std::move(list));
  } catch (const cube::FamilyLimitExceeded&) {
    // Null stands for over budget only. An empty family is a valid answer, the complement of a
    // cover that fills the space.
    return nullptr;
  }
}

cube::Family complement_or_fatal(EspressoRun& run, cube::CubeList list, const std::string& what,
                                 const std::string& of) {
  cube::Family r = complement_within_budget(run, std::move(list));
  if (!r) run.fatal(offset_budget_text(run, what, of));
  return r;
}

void require_offset(const EspressoRun& run, const PlaRecord& pla) {
  if (pla.offset_over_budget) run.fatal(offset_budget_text(run));
}

// A cube with only the first part of an input makes it negative, one with only the second part
// makes it positive, and one with both parts says nothing. Cubes 1- and 01 therefore fail on the
// first input, while 1- and -1 pass. An empty cover is unate.
bool cover_is_unate(const cube::CubeStructure& cs, const cube::SetFamily& F) {
  for (int v = 0; v < cs.num_binary_vars; ++v) {
    const int first = cs.first_part[static_cast<std::size_t>(v)];
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < F.count; ++i) {
      const bool zero = cube::set_has_part(F.set_at(i), first);
      const bool one = cube::set_has_part(F.set_at(i), first + 1);
      // A cube with neither part covers nothing and would otherwise count as both polarities at
      // once.
      if (!zero && !one) return false;
      negative = negative || !one;
      positive = positive || !zero;
    }
    if (negative && positive) return false;
  }
  // The other variables are not tested for unateness, only for having at least one part in every
  // cube.
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v)
    for (int i = 0; i < F.count; ++i)
      if (cube::sets_disjoint(F.set_at(i), cs.var_mask_set(v))) return false;
  return true;
}

cube::Family unate_minimum_cover(EspressoRun& run, PlaRecord& pla, int output_type) {
  const cube::CubeStructure& cs = run.ctx.cube;
  // The order of the tests matters: part_size is indexed only after the first two have ruled out
  // an output_var of -1.
  const bool single_output = cs.output_var == cs.num_vars - 1 && cs.num_binary_vars == cs.num_vars - 1 &&
                             cs.part_size[static_cast<std::size_t>(cs.output_var)] == 1;
  // The pointers are tested before they are followed, and the scan of the whole cover comes last.
  const bool applies = single_output && (output_type & pla_type::kR) == 0 && pla.F && pla.D &&
                       pla.D->count == 0 && cover_is_unate(cs, *pla.F);
  if (!applies) run.fatal(offset_budget_text(run));
  // For the cubes a and ab, ab lies inside a and is dropped, leaving a as the only prime.
  cube::Family F = cube::sf_drop_contained(run.ctx, std::move(pla.F));
  for (int i = 0; i < F->count; ++i) cube::set_put_flag(F->set_at(i), cube::kPrimeFlag);
  return F;
}

}  // namespace drom::espresso
