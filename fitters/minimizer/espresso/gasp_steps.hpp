#pragma once
// The last gasp and the super gasp of the Espresso-style minimizer: when the reduce,
// expand, irredundant loop stops improving, every cube is reduced on its own and new primes
// grown from the reduced cubes are offered to an irredundant cover with the old ones.
#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// reduce_gasp, then each reduced cube raised only towards other reduced cubes it can cover,
// then irredundant_cover of F with the new primes (skipped when there are none). Records
// REDUCE_GASP, EXPAND_GASP and IRRED_GASP (cost holds the last record's cost). Returns F.
cube::Family last_gasp(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R,
                       cube::CoverCost& cost);

// reduce_gasp, then every prime containing a reduced cube, then irredundant_cover of F with
// those primes (duplicates dropped; "NEWPRIMES" under trace_mode). Records REDUCE_GASP,
// EXPAND_GASP and IRRED. Returns F.
cube::Family super_gasp(EspressoRun& run, cube::Family F, cube::SetFamily& D, cube::SetFamily& R,
                        cube::CoverCost& cost);

}  // namespace drom::espresso
