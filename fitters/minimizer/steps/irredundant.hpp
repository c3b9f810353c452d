#pragma once
// The irredundant cover: relatively essential cubes stay, totally redundant cubes go, and a
// minimum cover of a covering table chooses among the partially redundant ones.
#include "fitters/minimizer/steps/min_state.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

// Drops from F the cubes that the other cubes and D make unnecessary. F is replaced.
void irredundant_cover(MinState& st, Family& F, SetFamily& D);
// Leaves kActiveFlag on exactly the cubes of the list of F to keep. Redundant cubes carry
// kNonessentialFlag afterwards (with rules.irredundant_rel_essential: the relatively
// essential cubes carry kRelEssentialFlag and kNonessentialFlag is left alone). Writes the
// classification and the covering table to rules.report when it has streams.
void irredundant_classify(MinState& st, const CubeList& f_list, const CubeList& d_list);
// The covering step for the cubes of f_list still active (the partially redundant ones)
// given E, the list of the relatively essential cubes and D. lower_bound := the number of
// partially redundant cubes kept; *cover_bound := the minimum cover's lower bound.
void find_cover(MinState& st, const CubeList& f_list, CubeList& e_list, int& lower_bound,
                int* cover_bound = nullptr);

}  // namespace drom::cube
