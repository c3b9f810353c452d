// Verification of a minimized cover against the cover it came from.
#include "fitters/minimizer/steps/levels.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/sharp.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::cube {

namespace {

// Whether every cube of a is covered by b + D; reports `code` at the first that is not.
bool all_covered(MinState& st, SetFamily& a, SetFamily& b, SetFamily& D, int code) {
  CubeList list = cube_list_from_two_covers(st.ctx, b, D);
  for (int i = 0; i < a.count; ++i) {
    if (!cover_contains_cube(st.ctx, st.unate, list, a.set_at(i))) {
      st.error(code);
      return false;
    }
  }
  return true;
}

// Reports `disjoint` or `overlap` for the intersection of a and b; true on overlap.
bool report_overlap(MinState& st, SetFamily& a, SetFamily& b, int disjoint, int overlap) {
  Family common = cover_intersect(st.ctx, a, b);
  bool meets = common->count > 0;
  sf_release(st.ctx, std::move(common));
  st.error(meets ? overlap : disjoint);
  return meets;
}

}  // namespace

bool verify_cover(MinState& st, SetFamily& F, SetFamily& Fold, SetFamily& D) {
  bool new_ok = all_covered(st, F, Fold, D, kErrorNewTermNotCovered);
  bool old_ok = all_covered(st, Fold, F, D, kErrorOldTermNotCovered);
  return !new_ok || !old_ok;
}

bool check_set_consistency(MinState& st, SetFamily& F, SetFamily& D, SetFamily& R) {
  bool bad = report_overlap(st, F, D, kErrorFdDisjoint, kErrorFdOverlap);
  bad = report_overlap(st, F, R, kErrorFrDisjoint, kErrorFrOverlap) || bad;
  bad = report_overlap(st, D, R, kErrorDrDisjoint, kErrorDrOverlap) || bad;
  if (tautology_check(st.ctx, st.unate, cube_list_from_three_covers(st.ctx, F, D, R))) {
    st.error(kErrorFdrTautology);
    return bad;
  }
  Family rest = complement_cover(st.ctx, st.unate, cube_list_from_three_covers(st.ctx, F, D, R));
  sf_release(st.ctx, std::move(rest));
  st.error(kErrorFdrNotTautology);
  return true;
}

}  // namespace drom::cube
