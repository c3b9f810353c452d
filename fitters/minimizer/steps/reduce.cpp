// Reduce, the last gasp and the reduction of output parts.
#include <algorithm>

#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/steps/irredundant.hpp"
#include "fitters/minimizer/unate/sccc.hpp"
#include "platform/interruption.hpp"

namespace drom::cube {

// Shrinks the cubes of a cover and lowers its output parts while F + D keeps covering the same
// function. The core step cofactors the list of F and D by one cube, takes the smallest cube that
// contains the complement, and intersects it with the cube, which leaves just the span of points
// that the rest does not cover. reduce_cover writes each result back before the next cube is
// reduced, whereas reduce_gasp leaves F alone and collects its results in a separate family G. G
// can be expanded and then merged into F, where irredundant_cover chooses what stays.
PartSetBuffer reduce_one_cube(MinState& st, const CubeList& list, const Word* p) {
  platform::poll_interruption();
  PartSetBuffer r =
      smallest_cube_containing_complement(st.ctx, st.unate, cube_list_cofactor(st.ctx, list, p));
  r[0] = p[0];
  set_intersect(r.data(), p, r.data());
  set_clear_flag(r.data(), kPrimeFlag);
  set_put_flag(r.data(), kActiveFlag);
  return r;
}

// Sorts by closeness to the largest cube, then by number of parts. Among cubes of equal size the
// first one becomes the reference.
Family sf_sort_for_reduce(CubeContext& ctx, Family F, bool narrow_key) {
  const CubeStructure& cs = ctx.cube;
  if (F->count == 0) return F;
  const Word* reference = F->set_at(0);
  int most = set_count_bits(reference);
  for (int i = 1; i < F->count; ++i) {
    int n = set_count_bits(F->set_at(i));
    if (n > most) {
      most = n;
      reference = F->set_at(i);
    }
  }
  PartSetBuffer ref(reference, reference + F->wsize);
  SetList list;
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    const int closeness = cs.num_vars - cube_distance(cs, p, ref.data());
    const int parts = set_count_bits(p);
    // Closeness is the number of variables in which the cube meets the reference, and the part
    // count breaks ties. With 5 variables, distance 1 and 8 parts, the narrow key is 4 * 128 + 8 =
    // 520 and the wide one 4 * 4096 + 8 = 16392. The cap of 127 keeps a large part count from
    // spilling into the closeness; the wide key wraps at 65536.
    int key = narrow_key ? closeness * 128 + std::min(parts, 127) : (closeness * 4096 + parts) % 65536;
    set_put_size_key(p, key);
    list.push_back(p);
  }
  sort_array(list.data(), list.size(), compare_size_descending);
  // The terminator goes in after the sort, so the comparison function is never handed a null
  // pointer.
  list.push_back(nullptr);
  Family sorted = list_to_sf(ctx, std::move(list), F->count, F->sf_size);
  sf_release(ctx, std::move(F));
  return sorted;
}

void reduce_cover(MinState& st, Family& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  const bool keep_unchanged = st.rules.reduce_keeps_unchanged;
  if (!keep_unchanged) sf_mark_all_active(*F);
  if (st.rules.shuffle) {
    st.rules.shuffle(*F);
  } else {
    if (st.reduce_by_distance)
      F = sf_sort_for_reduce(ctx, std::move(F), st.rules.reduce_key_narrow);
    else
      F = sf_sort_by_column_weight(ctx, std::move(F), compare_size_descending);
    // Successive calls alternate between the two orders. A shuffle hook replaces the sort and
    // leaves this switch as it was.
    st.reduce_by_distance = !st.reduce_by_distance;
  }
  // The list has to be built after the sort, which replaces F and its rows.
  CubeList list = cube_list_from_two_covers(ctx, *F, D);
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    PartSetBuffer r = reduce_one_cube(st, list, p);
    if (set_equals(r.data(), p)) {
      // In this mode no row was marked active at the start, so an unchanged cube needs its flag
      // here or the final compaction would drop it.
      if (keep_unchanged) set_put_flag(p, kActiveFlag | kPrimeFlag);
      continue;
    }
    if (st.rules.tracing(step_trace::kReduce))
      st.trace(step_trace::kReduce,
               "REDUCE: " + st.cube_text(p) + " to " + st.cube_text(r.data()) + " 0.00 sec\n");
    // Later cubes must be reduced against the shrunk cube. If two cubes share a point and both
    // were reduced against the old rows, each could give the point up to the other and it would be
    // lost.
    set_assign(p, r.data());
    // An empty result means that the other cubes and D cover the whole cube.
    if (set_is_empty(p)) set_clear_flag(p, kActiveFlag);
  }
  sf_drop_inactive(*F);
}

// Each cube is reduced against the unchanged F, so the results do not depend on row order. For the
// same reason G alone need not cover the function and cannot replace F.
Family reduce_gasp(MinState& st, SetFamily& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  Family G = sf_create(ctx, F.count, ctx.cube.size);
  CubeList list = cube_list_from_two_covers(ctx, F, D);
  for (int i = 0; i < F.count; ++i) {
    Word* p = F.set_at(i);
    PartSetBuffer r = reduce_one_cube(st, list, p);
    if (st.rules.reduce_keeps_unchanged) {
      // A cube reduces to nothing only when the rest covers it, so this mode expects F to be
      // irredundant on entry.
      if (set_is_empty(r.data()))
        st.fatal_text(kFatalText, "empty reduction in reduce_gasp, shouldn't happen");
      if (set_equals(r.data(), p)) {
        sf_add_set(ctx, G, p);
      } else {
        set_clear_flag(r.data(), kPrimeFlag);
        sf_add_set(ctx, G, r.data());
      }
      if (st.rules.tracing(step_trace::kGasp))
        st.trace(step_trace::kGasp,
                 "REDUCE_GASP: " + st.cube_text(p) + " reduced to " + st.cube_text(r.data()) + "\n");
    } else if (!set_equals(r.data(), p)) {
      sf_add_set(ctx, G, r.data());
    }
  }
  return G;
}

void gasp_expand_cover(MinState& st, Family& G, SetFamily& R) {
  expand_cover(st, G, R, true, false);
  // Different cubes can grow into the same one, so equal results are merged.
  G = sf_drop_duplicates(st.ctx, std::move(G));
}

void gasp_merge_and_irredundant(MinState& st, Family& F, SetFamily& D, Family G) {
  // With no new cubes F stays as it is and the irredundant step is skipped.
  if (G->count == 0) {
    sf_release(st.ctx, std::move(G));
    return;
  }
  sf_append(st.ctx, F, std::move(G));
  irredundant_cover(st, F, D);
}

// Treats each part of a sparse variable as a cover of its own and takes the part away from cubes
// that are redundant there. With 1- {10}, -1 {01} and 11 {11}, the cube 11 loses the first output
// to 1- and the second to -1, then is dropped for having none.
void reduce_output_parts(MinState& st, Family& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  const CubeStructure& cs = ctx.cube;
  const bool by_is_mv = st.rules.sparse_by_is_mv;
  auto sparse = [&](int v) {
    return by_is_mv ? cs.is_mv[static_cast<std::size_t>(v)] != 0 : v >= cs.num_binary_vars;
  };
  PartSetBuffer x = set_new(cs.size);
  CubeList f_list = cube_list_from_cover(ctx, *F);
  CubeList d_list = cube_list_from_cover(ctx, D);
  for (int v = 0; v < cs.num_vars; ++v) {
    if (!sparse(v)) continue;
    const bool last_var = v == cs.num_vars - 1;
    for (int j = cs.first_part[static_cast<std::size_t>(v)]; j <= cs.last_part[static_cast<std::size_t>(v)];
         ++j) {
      set_subtract(x.data(), cs.full_set.data(), cs.var_mask_set(v));
      set_insert_part(x.data(), j);
      CubeList a = cube_list_cofactor_var(ctx, f_list, x.data(), v);
      CubeList b = cube_list_cofactor_var(ctx, d_list, x.data(), v);
      irredundant_classify(st, a, b);
      for (int i = 0; i < a.length(); ++i) {
        Word* p = a.cube(i);
        if (set_has_flag(p, kActiveFlag)) continue;
        // A redundant cube full in a symbolic input variable keeps the part.
        if (by_is_mv && !last_var && set_is_subset(cs.var_mask_set(v), p)) continue;
        // The cube belongs to F itself, so later parts and variables are classified with this part
        // already gone.
        set_remove_part(p, j);
        set_clear_flag(p, kPrimeFlag);
      }
    }
  }
  // The classification used the active flag for its own verdict on one part, so it is reset before
  // it marks which rows survive.
  sf_mark_all_active(*F);
  bool dropped = false;
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    bool empty_var = false;
    for (int v = 0; v < cs.num_vars && !empty_var; ++v)
      empty_var = sparse(v) && sets_disjoint(p, cs.var_mask_set(v));
    if (empty_var) {
      set_clear_flag(p, kActiveFlag);
      --F->active_count;
      dropped = true;
    }
  }
  if (dropped) sf_drop_inactive(*F);
}

}  // namespace drom::cube
