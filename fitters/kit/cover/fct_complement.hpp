#pragma once
// The complement of a whole function system by the Espresso-style minimizer's complement:
// the ON sets become one multiple-output cover in the minimizer's cube space, the shared
// cube and unate libraries complement it (unate lists through the minimizer's unate
// complement), and the result comes back as a new system.
//
// The minimizer's fatal errors are not the kit's: they leave as cube::CubeFatal, which the
// command runner turns into "espresso: ..." (or "\nout of memory allocating %ld bytes\n") on
// the run's standard error and error number 1.
#include <functional>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/pterm.hpp"
#include "fitters/minimizer/cube/cube_policy.hpp"

namespace drom::fitkit {

// A new system (no name) with fct's counts and copies of its inputs, outputs and locals,
// whose equations are built from the cubes (FctSetEqsFromPLA); cycles made only of locals are
// then removed (FctRemoveUnusedCycles).
FctPtr FctFromPTerms(KitRun& run, const Fct& fct, const CubeList& cubes);

// The largest number of cubes, by equation variable Id, that a raw complement may have and
// still be minimised.
using ComplementBound = std::function<int(int)>;

// A new system whose equations are the complements of fct's ON sets (each over its own
// variables: inputs, outputs and locals alike), locally minimised (FctMinimizeLocal, mode 1,
// the run's product-term cap). Steps: PLAFromFctNoSubstitute, PTermsToCubeStrings,
// FctCubeSetup, CubeStringsToCover, cube_list_from_cover and complement_cover,
// CoverToCubeStrings, CubeStringsToPTerms, FctFromPTerms. None when the ON sets cannot be
// expanded (the reason is printed). `policy` is the cube calculus policy of the run (the
// Espresso-style minimizer's by default; tests set its hooks).
// With a bound, an equation whose raw complement (its cubes of complement_cover) has more
// cubes than the bound allows is not minimised: it comes back as the OR of those cubes, still
// its exact complement, and the minimisation works on the others only. A caller that only
// wants a complement when it is small saves the minimisation of the large ones this way.
// The bound also caps the work: the whole system is complemented at once only while no family
// of the computation needs room for more sets than the sum, over the equations, of their
// limits (twice the bound plus 64). Past that, each equation is complemented alone within its
// own limit; one that passes it is complemented again by cofactoring on its most binate
// input (cube::complement_texts_by_cofactors) within the same limit, which takes a cover of
// many cubes over at most 64 inputs whose complement is small (a == b of n bits written out
// as 2^n products, whose complement has 2n cubes). One that passes the limit both ways is
// given up: it comes back without an ON tree. A complement of 2^n products (the complement
// of a product of n sums, an n-bit equality written active low) thus ends after a few
// hundred cubes.
FctPtr FctComplement(KitRun& run, const Fct& fct, cube::CubePolicy policy = cube::espresso_policy(),
                     const ComplementBound& bound = {});

}  // namespace drom::fitkit
