#pragma once
// The irredundant cover as the Espresso-style minimizer runs it, with the report files of
// -e pi (write_prime_files): "<input>.primes" (the classification of the primes) and
// "<input>.pi" (the covering table in hexadecimal), or standard output for "(stdin)" or a
// file that does not open. Also the extraction of essential primes.
#include "fitters/minimizer/cube/set_family.hpp"
#include "fitters/minimizer/espresso/espresso_run.hpp"

namespace drom::espresso {

// Drops from F the cubes that the other cubes and D make unnecessary (relatively essential
// cubes get kRelEssentialFlag); returns F.
cube::Family irredundant_cover(EspressoRun& run, cube::Family F, cube::SetFamily& D);

// Removes from F the essential primes among its cubes with kRelEssentialFlag and without
// kNonessentialFlag ("ESSENTIAL: %s\n" under the essen debug bit), appends copies of them to
// D and returns them.
cube::Family find_essential_primes(EspressoRun& run, cube::SetFamily& F, cube::Family& D);

}  // namespace drom::espresso
