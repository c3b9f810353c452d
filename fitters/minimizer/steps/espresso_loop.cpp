// Level 4: the Espresso-style loop, its cost snapshots and the essential primes.
#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/steps/irredundant.hpp"
#include "fitters/minimizer/steps/levels.hpp"
#include "fitters/minimizer/steps/unravel.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::cube {

void cover_cost_compute(const CubeStructure& cs, const SetFamily& F, CoverCost& cost) {
  cost = CoverCost{};
  cost.cubes = F.count;
  const int last_input =
      cs.num_binary_vars > 0 ? cs.last_part[static_cast<std::size_t>(cs.num_binary_vars - 1)] : -1;
  for (int i = 0; i < F.count; ++i) {
    const Word* p = F.set_at(i);
    for (int part = 0; part < cs.size; ++part) {
      bool has = set_has_part(p, part);
      if (part <= last_input && !has) ++cost.in;
      if (part > last_input && has) ++cost.out;
    }
    if (set_has_flag(p, kPrimeFlag)) ++cost.primes;
  }
}

void cover_cost_copy(const CoverCost& from, CoverCost& to) { to = from; }

bool cover_cost_is_lower(const CoverCost& now, const CoverCost& before) {
  if (now.cubes != before.cubes) return now.cubes < before.cubes;
  return now.in + now.out < before.in + before.out;
}

namespace {

// Adds to H the parts of c that a prime other than c covers through p, where p meets c.
// A p inside c says nothing (its primes may be c alone). In a non-binary variable where p
// holds a part that c lacks, the consensus of p and c raised in that variable is an
// implicant outside c, so all of c in that variable (with p and c elsewhere) is covered
// by another prime; without such a variable, p and c is covered by p's prime.
void add_distance_zero_consensus(CubeContext& ctx, Family& H, Word* r, const Word* p, const Word* c) {
  const CubeStructure& cs = ctx.cube;
  if (set_is_subset(p, c)) return;
  bool added = false;
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    const Word* mask = cs.var_mask_set(v);
    const int first = cs.first_word[static_cast<std::size_t>(v)];
    const int last = cs.last_word[static_cast<std::size_t>(v)];
    bool extra = false;
    for (int w = first; w <= last && !extra; ++w) extra = (p[w] & ~c[w] & mask[w]) != 0;
    if (!extra) continue;
    set_intersect(r, p, c);
    for (int w = first; w <= last; ++w) r[w] = (r[w] & ~mask[w]) | (c[w] & mask[w]);
    sf_add_set(ctx, H, r);
    added = true;
  }
  if (!added && cs.num_binary_vars > 0) {
    set_intersect(r, p, c);
    sf_add_set(ctx, H, r);
  }
}

}  // namespace

bool prime_is_essential(MinState& st, SetFamily& F, SetFamily& D, const Word* c) {
  CubeContext& ctx = st.ctx;
  const CubeStructure& cs = ctx.cube;
  Family H = sf_create(ctx, 2 * (F.count + D.count), cs.size);
  PartSetBuffer r = set_new(cs.size);
  auto add_consensus = [&](const Word* x) {
    set_make_empty(r.data(), cs.size);
    const int d = cube_distance_up_to_two(cs, x, c);
    if (d == 0)
      add_distance_zero_consensus(ctx, H, r.data(), x, c);
    else if (d == 1 && cube_consensus(cs, r.data(), c, x))
      sf_add_set(ctx, H, r.data());
  };
  for (int i = 0; i < F.count; ++i)
    if (F.set_at(i) != c) add_consensus(F.set_at(i));
  for (int i = 0; i < D.count; ++i) add_consensus(D.set_at(i));
  CubeList list = cube_list_from_two_covers(ctx, *H, D);
  bool essential = !cover_contains_cube(ctx, st.unate, list, c);
  sf_release(ctx, std::move(H));
  return essential;
}

Family find_essential_primes(MinState& st, SetFamily& F, Family& D) {
  CubeContext& ctx = st.ctx;
  sf_mark_all_active(F);
  Family E = sf_create(ctx, 10, ctx.cube.size);
  for (int i = 0; i < F.count; ++i) {
    Word* c = F.set_at(i);
    if (set_has_flag(c, kNonessentialFlag)) continue;
    if (st.rules.irredundant_rel_essential && !set_has_flag(c, kRelEssentialFlag)) continue;
    if (!prime_is_essential(st, F, *D, c)) continue;
    st.trace(step_trace::kEssen, "ESSENTIAL: " + st.cube_text(c) + "\n");
    sf_add_set(ctx, E, c);
    set_clear_flag(c, kActiveFlag);
  }
  sf_drop_inactive(F);
  sf_append(ctx, D, sf_duplicate(ctx, *E));
  return E;
}

Family espresso_minimize(MinState& st, Family F, SetFamily& D0, SetFamily& R) {
  CubeContext& ctx = st.ctx;
  const CubeStructure& cs = ctx.cube;
  Family D = sf_duplicate(ctx, D0);
  CoverCost entry;
  CoverCost working;
  cover_cost_compute(cs, *F, entry);

  F = sf_drop_contained(ctx, unravel(ctx, std::move(F), cs.num_vars - 1));
  expand_cover(st, F, R, false, false);
  irredundant_cover(st, F, *D);
  Family E =
      cs.num_vars - 1 == cs.num_binary_vars ? find_essential_primes(st, *F, D) : sf_create(ctx, 10, cs.size);
  cover_cost_compute(cs, *F, working);

  // Reduce, expand and make irredundant while that lowers the cost, then try a last gasp;
  // a gasp that lowers the cost starts the loop again. Every pass ends on expand and
  // irredundant, so the cover stays prime and irredundant.
  for (;;) {
    for (;;) {
      const CoverCost before = working;
      reduce_cover(st, F, *D);
      expand_cover(st, F, R, false, false);
      irredundant_cover(st, F, *D);
      cover_cost_compute(cs, *F, working);
      if (!cover_cost_is_lower(working, before)) break;
    }
    const CoverCost before = working;
    Family G = reduce_gasp(st, *F, *D);
    gasp_expand_cover(st, G, R);
    gasp_merge_and_irredundant(st, F, *D, std::move(G));
    cover_cost_compute(cs, *F, working);
    if (!cover_cost_is_lower(working, before)) break;
  }

  // The essential primes come back; then the output parts are reduced and the inputs
  // raised again (keeping the outputs sparse) while that lowers the cost.
  sf_append(ctx, F, std::move(E));
  cover_cost_compute(cs, *F, working);
  for (;;) {
    const CoverCost before = working;
    reduce_output_parts(st, F, D0);
    expand_cover(st, F, R, false, true);
    cover_cost_compute(cs, *F, working);
    if (!cover_cost_is_lower(working, before)) break;
  }
  sf_release(ctx, std::move(D));
  return F;
}

}  // namespace drom::cube
