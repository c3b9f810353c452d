// The subcommands that are one cover operation on the PLAs read: containment, merging,
// disjoint and sharp products, intersections, unions, minterms, primes and sorting.
#include <algorithm>
#include <utility>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/offset_budget.hpp"
#include "fitters/minimizer/espresso/orderings.hpp"
#include "fitters/minimizer/espresso/subcommands.hpp"
#include "fitters/minimizer/espresso/unravel_cover.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"
#include "fitters/minimizer/unate/sharp.hpp"
#include "fitters/minimizer/unate/simplify.hpp"

namespace drom::espresso {
namespace {

namespace k = subcommand_key;
using cube::Family;

// The -r range clamped to 0..count-1: a first outside becomes 0, a last outside count-1.
std::pair<int, int> clamped_range(const EspressoRun& run, int count) {
  // Example with count 5: a stored range of -1..9 becomes 0..4. The two ends are clamped
  // separately and never swapped, so 3..1 stays 3..1 and a loop over it does nothing.
  int first = run.settings.range_first;
  int last = run.settings.range_last;
  if (first < 0 || first >= count) first = 0;
  if (last < 0 || last >= count) last = count - 1;
  return {first, last};
}

// The second PLA of a two-PLA subcommand (always read by espresso_main).
PlaRecord& second(EspressoRun& run, PlaRecord* pla1) {
  // The check stands before the return so that callers can take a reference and read F through it
  // without a null test of their own.
  if (pla1 == nullptr || !pla1->F) run.fatal("this subcommand needs two PLAs");
  return *pla1;
}

}  // namespace

// Dispatches on the key and returns false for a key it doesn't handle, leaving the PLA untouched
// so the caller can look elsewhere. A handled key leaves its result in pla.F, replacing the cover
// that was read, and pla1 is looked at only by the two-operand cases, through second().
bool run_cover_subcommand(EspressoRun& run, int key, PlaRecord& pla, PlaRecord* pla1) {
  cube::CubeContext& ctx = run.ctx;
  const cube::UnatePolicy& policy = run.min.unate;
  const cube::CubeStructure& cs = ctx.cube;
  switch (key) {
    case k::kSimplify:
      pla.F = cube::simplify_cover(ctx, policy, cube::cube_list_from_cover(ctx, *pla.F));
      if (run.settings.trace_mode) print_time_and_cost(run, *pla.F, "SIMPLIFY  ", 0);
      return true;
    case k::kContain:
      pla.F = cube::sf_drop_contained(ctx, std::move(pla.F));
      return true;
    case k::kD1merge: {
      const auto [first, last] = clamped_range(run, cs.num_vars);
      // Each pass works on the cover the previous one produced, so cubes merged in variable i can
      // merge again in i + 1.
      for (int i = first; i <= last; ++i) pla.F = cube::sf_merge_equal_outside_var(ctx, std::move(pla.F), i);
      return true;
    }
    case k::kD1mergeIn:
      // The same merging limited to the binary variables; the -r range has no effect here.
      for (int i = 0; i < cs.num_binary_vars; ++i)
        pla.F = cube::sf_merge_equal_outside_var(ctx, std::move(pla.F), i);
      return true;
    case k::kDisjoint:
      pla.F = cube::cover_make_disjoint(ctx, *pla.R);
      return true;
    case k::kDsharp:
      pla.F = cube::cover_disjoint_sharp(ctx, *pla.F, *second(run, pla1).F);
      return true;
    case k::kIntersect:
      pla.F = cube::cover_intersect(ctx, *pla.F, *second(run, pla1).F);
      return true;
    case k::kMinterms: {
      const auto [first, last] = clamped_range(run, cs.num_vars);
      // Overlapping cubes unravel to the same minterm, hence the duplicate removal. With two
      // binary inputs, 1- gives 10 and 11 and -1 gives 01 and 11: four cubes, three after 11 is
      // dropped once.
      pla.F = cube::sf_drop_duplicates(ctx, unravel(ctx, std::move(pla.F), first, last));
      return true;
    }
    case k::kPrimes: {
      // The primes are computed from the OFF-set alone, so the old ON-set can go before the work
      // starts.
      pla.F.reset();
      // Unravelling from the last variable splits an OFF-set cube with several output parts into
      // one cube per part: outputs 011 become 010 and 001.
      pla.R = cube::sf_drop_contained(ctx, unravel_from_var(ctx, std::move(pla.R), cs.num_vars - 1));
      pla.R = espresso::sf_sort_lexical(ctx, std::move(pla.R));
      if (run.settings.trace_mode) print_time_and_cost(run, *pla.R, "SORT       ", 0);
      const cube::PartSetBuffer full = cs.full_set;
      // Sharping the full cube by the OFF-set leaves what the OFF-set doesn't cover, so the
      // don't-care points count as coverable.
      pla.F = cube::cube_sharp_cover(ctx, policy, full.data(), *pla.R);
      if (run.settings.trace_mode) print_time_and_cost(run, *pla.F, "PRIMES     ", 0);
      return true;
    }
    case k::kSeparate:
      // Complements D and R together, so a point that neither set mentions ends up in the ON-set.
      pla.F = complement_or_fatal(run, cube::cube_list_from_two_covers(ctx, *pla.D, *pla.R), "ON-set",
                                  "OFF-set and DC-set");
      return true;
    case k::kSharp:
      pla.F = cube::cover_sharp(ctx, policy, *pla.F, *second(run, pla1).F);
      return true;
    case k::kUnion:
      // The second PLA's ON-set is moved from, so pla1->F must not be read after this case.
      pla.F = cube::sf_union_no_containment(ctx, std::move(pla.F), std::move(second(run, pla1).F));
      return true;
    case k::kXor: {
      PlaRecord& other = second(run, pla1);
      // First half of the difference: points ON here and OFF in the other PLA. T2 is the mirror
      // image, and a point ON in both lies in neither half. Both OFF-sets are therefore needed.
      Family T1 = cube::cover_intersect(ctx, *pla.F, *other.R);
      Family T2 = cube::cover_intersect(ctx, *other.F, *pla.R);
      cube::sf_append(ctx, T1, std::move(T2));
      pla.F = cube::sf_drop_contained(ctx, std::move(T1));
      return true;
    }
    case k::kLexsort:
      pla.F = espresso::sf_sort_lexical(ctx, std::move(pla.F));
      return true;
    default:
      return false;
  }
}

}  // namespace drom::espresso
