// The Espresso-II expand driver, the expansion of the last gasp and the generation of all
// primes of the cubes of a cover (super gasp).
#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/steps/expand_lowering.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

namespace {

// The parts never raised under nonsparse: those of the variables treated as sparse.
PartSetBuffer sparse_parts(const MinState& st) {
  const CubeStructure& cs = st.ctx.cube;
  PartSetBuffer lower = set_new(cs.size);
  // Without sparse_by_is_mv the mask of the non-binary parts is used as it is; otherwise the is_mv
  // entry of each variable decides.
  if (!st.rules.sparse_by_is_mv) return set_assign(lower.data(), cs.mv_mask.data()), lower;
  for (int v = 0; v < cs.num_vars; ++v)
    if (cs.is_mv[static_cast<std::size_t>(v)] != 0) set_unite(lower.data(), lower.data(), cs.var_mask_set(v));
  return lower;
}

}  // namespace

void expand_cover_lowering(MinState& st, Family& F, SetFamily& R, bool nonsparse) {
  CubeContext& ctx = st.ctx;
  if (st.rules.shuffle)
    st.rules.shuffle(*F);
  else
    F = sf_sort_by_column_weight(ctx, std::move(F), compare_size_ascending);
  PartSetBuffer init_lower = nonsparse ? sparse_parts(st) : set_new(ctx.cube.size);
  LoweringExpander ex(st, R, init_lower.data());
  // kPrimeFlag is left alone, so primes from earlier calls are not expanded again.
  for (int i = 0; i < F->count; ++i) set_clear_flag(F->set_at(i), kCoveredFlag | kNonessentialFlag);
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    if (set_has_flag(p, kPrimeFlag) || set_has_flag(p, kCoveredFlag)) continue;
    platform::poll_interruption();
    const std::string before = st.rules.tracing(step_trace::kExpand) ? st.cube_text(p) : std::string();
    const int covered = ex.expand_one_cube(*F, p);
    st.trace(step_trace::kExpand, "EXPAND: " + before + " (covered " + std::to_string(covered) + ")\n");
    // The expander works on its own RAISE, so p gets the result only here. Its flags are settled
    // after the copy, which leaves p prime and uncovered whatever flags the copy brought along.
    set_assign(p, ex.raise());
    set_put_flag(p, kPrimeFlag);
    set_clear_flag(p, kCoveredFlag);
    // overexpanded is the cube with every part that was not forced low at the start. If p reached
    // it, no choice between primes was made and p may still be essential.
    if (covered == 0 && !set_equals(p, ex.overexpanded())) set_put_flag(p, kNonessentialFlag);
  }
  int covered_cubes = 0;
  // Counted afresh so that active_count agrees with the flags set in this loop.
  F->active_count = 0;
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    if (set_has_flag(p, kCoveredFlag)) {
      set_clear_flag(p, kActiveFlag);
      ++covered_cubes;
    } else {
      set_put_flag(p, kActiveFlag);
      ++F->active_count;
    }
  }
  if (covered_cubes > 0) sf_drop_inactive(*F);
}

Family expand_to_all_primes(MinState& st, SetFamily& F, SetFamily& R) {
  CubeContext& ctx = st.ctx;
  Family result = sf_create(ctx, F.count, ctx.cube.size);
  LoweringExpander ex(st, R, nullptr);
  for (int i = 0; i < F.count; ++i) {
    const Word* p = F.set_at(i);
    if (set_has_flag(p, kPrimeFlag)) {
      sf_add_set(ctx, result, p);
      continue;
    }
    // Forced parts are lowered first, which removes the OFF-set cubes at distance one;
    // all_primes_of_cube then has to deal only with those that leave a choice.
    set_assign(ex.raise(), p);
    set_subtract(ex.freeset(), ctx.cube.full_set.data(), p);
    ex.mark_active(nullptr);
    ex.essential_parts(nullptr);
    sf_append(ctx, result, ex.all_primes_of_cube());
  }
  return result;
}

// Cubes of G and Fold are matched by index, so both must have the same number of cubes in the same
// order. The flags and active_count of G are overwritten for each i.
Family expand_gasp(MinState& st, SetFamily& G, SetFamily& D, SetFamily& R, SetFamily& Fold) {
  CubeContext& ctx = st.ctx;
  const CubeStructure& cs = ctx.cube;
  Family out = sf_create(ctx, 10, cs.size);
  LoweringExpander ex(st, R, nullptr);
  PartSetBuffer temp = set_new(cs.size);
  for (int i = 0; i < G.count; ++i) {
    Word* gi = G.set_at(i);
    st.trace(step_trace::kExpand1, "\nEXPAND1_GASP:    \t" + st.cube_text(gi) + "\n");
    // The blocking matrix whole; the covering matrix: the reduced cubes other than i.
    ex.mark_active(nullptr);
    G.active_count = 0;
    for (int j = 0; j < G.count; ++j) {
      Word* g = G.set_at(j);
      if (j == i || set_has_flag(g, kPrimeFlag)) {
        set_clear_flag(g, kActiveFlag);
      } else {
        set_put_flag(g, kActiveFlag);
        ++G.active_count;
      }
    }
    set_assign(ex.raise(), gi);
    set_subtract(ex.freeset(), cs.full_set.data(), gi);
    ex.essential_parts(&G);
    ex.essential_raising();
    for (int j = 0; j < G.count; ++j) {
      const Word* gj = G.set_at(j);
      if (!set_has_flag(gj, kActiveFlag)) continue;
      // A cube already inside RAISE needs no test. In the other case the lowering set written to
      // temp is of no interest; only the verdict counts.
      if (!set_is_subset(gj, ex.raise()) && !ex.is_feasible(gj, temp.data())) continue;
      // Cube j of the old cover reduced against the old cover with cube i reduced.
      Family F1 = sf_duplicate(ctx, Fold);
      set_assign(F1->set_at(i), gi);
      // With cube i shrunk to gi, cube j may have to keep points that the old cube i used to
      // cover, so c can be larger than gj. That is why feasibility is tested again, now on c.
      PartSetBuffer c = reduce_one_cube(st, cube_list_from_two_covers(ctx, *F1, D), F1->set_at(j));
      sf_release(ctx, std::move(F1));
      if (ex.is_feasible(c.data(), temp.data())) {
        set_unite(temp.data(), ex.raise(), c.data());
        // A cube marked prime would be skipped by the expand_cover call below and would stay
        // unexpanded.
        set_clear_flag(temp.data(), kPrimeFlag);
        sf_add_set(ctx, out, temp.data());
      }
    }
  }
  // Different pairs of i and j can yield the same cube, which would otherwise be expanded twice.
  out = sf_drop_duplicates(ctx, std::move(out));
  expand_cover(st, out, R, false, false);
  return out;
}

}  // namespace drom::cube
