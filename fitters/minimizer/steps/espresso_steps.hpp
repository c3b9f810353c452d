#pragma once
// The steps of the Espresso-style loop of level 4: costs, expand, essential primes,
// reduce, last gasp and the reduction of output parts.
#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/steps/min_state.hpp"
#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

// cubes; in: binary parts the cubes lack; out: parts of the other variables the cubes hold;
// primes: cubes with kPrimeFlag (mv and total stay 0).
void cover_cost_compute(const CubeStructure& cs, const SetFamily& F, CoverCost& cost);
void cover_cost_copy(const CoverCost& from, CoverCost& to);
// Whether `now` is cheaper than `before`: fewer cubes, or as many cubes and fewer input
// and output literals.
bool cover_cost_is_lower(const CoverCost& now, const CoverCost& before);

// Expands every cube of F that is not prime (and, without gasp, not covered) against the
// OFF-set R. Without gasp the covered cubes leave F; with gasp only the cubes that covered
// another cube stay. With nonsparse the parts of the non-binary variables are not raised.
// A term meeting R: fatal 1010.
void expand_cover(MinState& st, Family& F, SetFamily& R, bool gasp, bool nonsparse);

// Every cube of F that is not prime replaced by all primes containing it (prime cubes are
// copied), in F's order; F is kept. Needs st.rules.all_minimal_covers.
Family expand_to_all_primes(MinState& st, SetFamily& F, SetFamily& R);

// Moves the essential primes of F (those without kNonessentialFlag that prime_is_essential
// finds) into the returned family; D receives copies of them.
Family find_essential_primes(MinState& st, SetFamily& F, Family& D);
// Whether c is not covered by D and the consensus of c with the other cubes of F and with
// D (where a cube meets c, the parts of c that a prime other than c covers through it).
bool prime_is_essential(MinState& st, SetFamily& F, SetFamily& D, const Word* c);

// Reduces every cube of F against the others and D, ordered by the state's switch (which
// flips); cubes reduced to nothing leave F.
void reduce_cover(MinState& st, Family& F, SetFamily& D);
// smallest_cube_containing_complement(list cofactored by p) and p, not prime, active.
PartSetBuffer reduce_one_cube(MinState& st, const CubeList& list, const Word* p);
// F ordered by descending key: closeness c = num_vars - distance to the largest cube;
// (c * 4096 + parts) mod 65536, or with narrow_key c * 128 + min(parts, 127).
Family sf_sort_for_reduce(CubeContext& ctx, Family F, bool narrow_key = false);

// The last gasp: the cubes of F that reduce (each against the unreduced F and D), expanded
// only where they cover another reduced cube, offered with F to an irredundant cover.
Family reduce_gasp(MinState& st, SetFamily& F, SetFamily& D);
void gasp_expand_cover(MinState& st, Family& G, SetFamily& R);
// The Espresso last gasp's expansion: for every cube i of G (G from reduce_gasp with
// reduce_keeps_unchanged: cubes with kPrimeFlag did not reduce), the raisings that cover
// another reduced cube j where j, reduced against Fold with cube i replaced, still fits;
// duplicates dropped, then expanded to primes. Fold is the cover G was reduced from.
Family expand_gasp(MinState& st, SetFamily& G, SetFamily& D, SetFamily& R, SetFamily& Fold);
void gasp_merge_and_irredundant(MinState& st, Family& F, SetFamily& D, Family G);

// Drops the output parts that the other cubes and D make unnecessary; cubes left without
// an output part leave F.
void reduce_output_parts(MinState& st, Family& F, SetFamily& D);

}  // namespace drom::cube
