#pragma once
// The minimization levels and the verification of a result, as the minimizer's level
// dispatch calls them. F, D and R are the ON-set, don't-care set and OFF-set of one PLA in
// the cube space of ctx (binary inputs, the output variable last).
//
// Typical use for one minimization:
//   MinState st(ctx, logic_minimizer_unate_policy());
//   st.report_error = ...;            // counted errors 1024..1033
//   st.start_minimization();
//   minimize_level2(st, F, D, R);     // or level 3 / level 4 with verify_cover
#include "fitters/minimizer/steps/min_state.hpp"

namespace drom::cube {

// Level 2: F := an irredundant cover made of the primes of F + D (computed from R, which is
// unravelled over the output variable, made containment-free and sorted lexically in place).
void minimize_level2(MinState& st, Family& F, SetFamily& D, Family& R);

// Level 3: the Presto passes on F (input expansion, then output reduction and expansion
// until a pass changes nothing). R is not needed.
void minimize_level3(MinState& st, Family& F, SetFamily& D);

// Level 4: the Espresso-style loop; F is replaced by the minimized cover.
Family espresso_minimize(MinState& st, Family F, SetFamily& D, SetFamily& R);

inline constexpr int kFatalUnknownLevel = 1021;

// Step 2 of one minimization by level: the state is started (switch on, pool forgotten);
// level 0 or 1 does nothing, 2 runs minimize_level2 without verification, 3 and 4 keep a
// copy of F and verify the result against it; at level 4 a failed verification puts the
// copy back and runs check_set_consistency. Any other level: fatal 1021. Returns whether
// the verification failed (the caller then ends with its fatal 1009).
bool minimize_level(MinState& st, int level, Family& F, Family& D, Family& R);

// Whether F and Fold differ modulo D: reports 1032 (a cube of F not covered by Fold + D)
// and 1033 (a cube of Fold not covered by F + D) as counted errors; true when either did.
bool verify_cover(MinState& st, SetFamily& F, SetFamily& Fold, SetFamily& D);
// Consistency of the three sets, every finding reported as a counted error (1024..1031);
// true when inconsistent.
bool check_set_consistency(MinState& st, SetFamily& F, SetFamily& D, SetFamily& R);

}  // namespace drom::cube
