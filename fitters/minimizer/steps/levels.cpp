// Level 2 (all primes from the OFF-set, then an irredundant selection) and the dispatch
// on the level.
#include <string>

#include "fitters/minimizer/steps/irredundant.hpp"
#include "fitters/minimizer/steps/levels.hpp"
#include "fitters/minimizer/steps/unravel.hpp"
#include "fitters/minimizer/unate/sharp.hpp"

namespace drom::cube {

void minimize_level2(MinState& st, Family& F, SetFamily& D, Family& R) {
  CubeContext& ctx = st.ctx;
  // The old cover can go first because F is rebuilt from R alone; D is needed only by the
  // irredundant step.
  sf_release(ctx, std::move(F));
  R = sf_sort_lexical(ctx, sf_drop_contained(ctx, unravel(ctx, std::move(R), ctx.cube.num_vars - 1)));
  F = cube_sharp_cover(ctx, st.unate, ctx.cube.full_set.data(), *R);
  irredundant_cover(st, F, D);
}

bool minimize_level(MinState& st, int level, Family& F, Family& D, Family& R) {
  CubeContext& ctx = st.ctx;
  st.start_minimization();
  switch (level) {
    case 0:
    case 1:
      return false;
    case 2:
      minimize_level2(st, F, *D, R);
      return false;
    case 3: {
      // The level 3 passes change F in place, so verification needs a copy taken beforehand. A
      // failed result stays in F here, unlike at level 4.
      Family old = sf_duplicate(ctx, *F);
      minimize_level3(st, F, *D);
      bool failed = verify_cover(st, *F, *old, *D);
      sf_release(ctx, std::move(old));
      return failed;
    }
    case 4: {
      Family old = sf_duplicate(ctx, *F);
      F = espresso_minimize(st, std::move(F), *D, *R);
      bool failed = verify_cover(st, *F, *old, *D);
      if (failed) {
        // The failed result is released before the copy moves into F, so the consistency check
        // looks at the original cover. Its own result is not used; the caller still gets the
        // verification failure.
        sf_release(ctx, std::move(F));
        F = std::move(old);
        check_set_consistency(st, *F, *D, *R);
      } else {
        sf_release(ctx, std::move(old));
      }
      return failed;
    }
    default:
      ctx.policy.fail(kFatalUnknownLevel, "");
  }
}

}  // namespace drom::cube
