// Presto input expansion and output reduction, and level 3.
#include "fitters/minimizer/steps/presto.hpp"

#include "fitters/minimizer/steps/levels.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::cube {

namespace {

// Minimizes a cover without an OFF-set by testing, for each change, whether a cube still lies
// inside F + D. The input pass raises missing binary input parts of a term and drops later terms
// that the grown one swallows; the output pass lowers output parts that the rest of the list still
// covers. Both sort F first, build one cube list from F and D, change rows in place and compact F
// only after the loop, because the list refers to those rows. Level 3 starts with an input pass,
// then alternates the two until one reports no change.
int last_input_part(const CubeStructure& cs) {
  return cs.num_binary_vars > 0 ? cs.last_part[static_cast<std::size_t>(cs.num_binary_vars - 1)] : -1;
}

bool drop_inactive_if_any(SetFamily& F) {
  for (int i = 0; i < F.count; ++i) {
    if (!set_has_flag(F.set_at(i), kActiveFlag)) {
      sf_drop_inactive(F);
      return true;
    }
  }
  return false;
}

}  // namespace

bool presto_expand_inputs(MinState& st, Family& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  F = sf_sort_by_size(ctx, std::move(F));
  sf_mark_all_active(*F);
  CubeList t = cube_list_from_two_covers(ctx, *F, D);
  const int last_input = last_input_part(ctx.cube);
  PartSetBuffer r = cube_new_set(ctx);
  bool grew = false;
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    if (!set_has_flag(p, kActiveFlag) || set_has_flag(p, kPrimeFlag)) continue;
    set_assign(r.data(), p);
    bool added = false;
    for (int part = 0; part <= last_input; ++part) {
      if (set_has_part(r.data(), part)) continue;
      // Accepted raises stay in r, so each later part is tried on the cube grown so far and the
      // part order can change the result.
      set_insert_part(r.data(), part);
      if (cover_contains_cube(ctx, st.unate, t, r.data()))
        added = true;
      else
        set_remove_part(r.data(), part);
    }
    if (added) {
      set_assign(p, r.data());
      grew = true;
      for (int j = i + 1; j < F->count; ++j) {
        Word* q = F->set_at(j);
        if (set_has_flag(q, kActiveFlag) && set_is_subset(q, p)) set_clear_flag(q, kActiveFlag);
      }
    }
    set_put_flag(p, kPrimeFlag);
  }
  drop_inactive_if_any(*F);
  return grew;
}

bool presto_reduce_outputs(MinState& st, Family& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  const CubeStructure& cs = ctx.cube;
  F = sf_sort_by_size(ctx, std::move(F));
  sf_mark_all_active(*F);
  CubeList t = cube_list_from_two_covers(ctx, *F, D);
  const auto out = static_cast<std::size_t>(cs.num_vars - 1);
  PartSetBuffer d = cube_new_set(ctx);
  bool dropped = false;
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    // d keeps the outputs p had on entry while p loses parts in place. For p = 11 with outputs 11,
    // beside 1- with 10 and -1 with 01, both parts go and p turns inactive.
    set_assign(d.data(), p);
    bool some_out = false;
    bool any_left = false;
    for (int part = cs.first_part[out]; part <= cs.last_part[out]; ++part) {
      if (!set_has_part(p, part)) continue;
      set_remove_part(p, part);
      if (cover_contains_cube(ctx, st.unate, t, d.data())) {
        some_out = true;
      } else {
        set_insert_part(p, part);
        any_left = true;
      }
    }
    if (some_out) {
      dropped = true;
      // With fewer outputs, an input raise that failed before may now fit, so the next input pass
      // must not skip this term.
      set_clear_flag(p, kPrimeFlag);
      if (!any_left) set_clear_flag(p, kActiveFlag);
    }
  }
  drop_inactive_if_any(*F);
  return dropped;
}

void minimize_level3(MinState& st, Family& F, SetFamily& D) {
  presto_expand_inputs(st, F, D);
  while (presto_reduce_outputs(st, F, D) && presto_expand_inputs(st, F, D)) {
  }
}

}  // namespace drom::cube
