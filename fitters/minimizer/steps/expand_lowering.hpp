#pragma once
// The Espresso-II expansion of one cube (ExpandRule::Espresso): the raising set RAISE, the
// free parts FREESET, the blocking matrix (the OFF-set) and the covering matrix (the cover),
// whose rows drop out by losing kActiveFlag. Shared by expand_cover, the last gasp and the
// generation of all primes of a cube.
#include "fitters/minimizer/steps/min_state.hpp"

namespace drom::cube {

class LoweringExpander {
 public:
  // block: the OFF-set; init_lower: parts never raised (may be empty).
  LoweringExpander(MinState& st, SetFamily& block, const Word* init_lower);

  Word* raise() { return raise_.data(); }
  Word* freeset() { return freeset_.data(); }
  const Word* overexpanded() const { return overexpanded_.data(); }

  // Every blocking cube active; with a cover, its cubes active unless prime or covered.
  void mark_active(SetFamily* cover);
  // Deactivates the blocking cubes that miss RAISE or FREESET in some variable and the cover
  // cubes not inside RAISE or FREESET.
  void update_active(SetFamily* cover);
  // Lowers the parts that blocking cubes at distance one force out; distance zero: fatal.
  void essential_parts(SetFamily* cover);
  // Raises every free part that no active blocking cube holds.
  void essential_raising();
  // Whether RAISE or c meets no active blocking cube; new_lower := the parts then forced low.
  bool is_feasible(const Word* c, Word* new_lower);
  // The free part held by most active cubes of the cover (lowest on ties); -1 without any.
  int most_frequent(const SetFamily* cover);

  // Expands c (a cube of cover) into RAISE; returns the number of cover cubes it covered.
  int expand_one_cube(SetFamily& cover, Word* c);
  // From the current RAISE and FREESET: every prime containing RAISE (kPrimeFlag set).
  Family all_primes_of_cube();

 private:
  void select_feasible(SetFamily& cover, int& covered);
  void raise_lowered_parts(const Word* lowered);
  void final_mincov();
  // The lowering rows of the active blocking cubes against RAISE (the blocking matrix as a
  // covering table); estimate := the size of its unravelled form.
  Family lowering_rows(long& estimate);

  MinState& st_;
  CubeContext& ctx_;
  const CubeStructure& cs_;
  SetFamily& block_;
  PartSetBuffer raise_;
  PartSetBuffer freeset_;
  PartSetBuffer init_lower_;
  PartSetBuffer super_cube_;
  PartSetBuffer overexpanded_;
  PartSetBuffer scratch_;
};

}  // namespace drom::cube

namespace drom::cube {

// expand_cover under ExpandRule::Espresso (gasp is not used by this rule).
void expand_cover_lowering(MinState& st, Family& F, SetFamily& R, bool nonsparse);

}  // namespace drom::cube
