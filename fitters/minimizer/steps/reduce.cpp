// Reduce, the last gasp and the reduction of output parts.
#include "fitters/minimizer/steps/espresso_steps.hpp"
#include "fitters/minimizer/steps/irredundant.hpp"
#include "fitters/minimizer/unate/sccc.hpp"

namespace drom::cube {

PartSetBuffer reduce_one_cube(MinState& st, const CubeList& list, const Word* p) {
  PartSetBuffer r =
      smallest_cube_containing_complement(st.ctx, st.unate, cube_list_cofactor(st.ctx, list, p));
  r[0] = p[0];
  set_intersect(r.data(), p, r.data());
  set_clear_flag(r.data(), kPrimeFlag);
  set_put_flag(r.data(), kActiveFlag);
  return r;
}

Family sf_sort_for_reduce(CubeContext& ctx, Family F) {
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
    int key = ((cs.num_vars - cube_distance(cs, p, ref.data())) * 4096 + set_count_bits(p)) % 65536;
    set_put_size_key(p, key);
    list.push_back(p);
  }
  sort_array(list.data(), list.size(), compare_size_descending);
  list.push_back(nullptr);
  Family sorted = list_to_sf(ctx, std::move(list), F->count, F->sf_size);
  sf_release(ctx, std::move(F));
  return sorted;
}

void reduce_cover(MinState& st, Family& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  sf_mark_all_active(*F);
  if (st.reduce_by_distance)
    F = sf_sort_for_reduce(ctx, std::move(F));
  else
    F = sf_sort_by_column_weight(ctx, std::move(F), compare_size_descending);
  st.reduce_by_distance = !st.reduce_by_distance;
  CubeList list = cube_list_from_two_covers(ctx, *F, D);
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    PartSetBuffer r = reduce_one_cube(st, list, p);
    if (set_equals(r.data(), p)) continue;
    set_assign(p, r.data());
    if (set_is_empty(p)) set_clear_flag(p, kActiveFlag);
  }
  sf_drop_inactive(*F);
}

Family reduce_gasp(MinState& st, SetFamily& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  Family G = sf_create(ctx, F.count, ctx.cube.size);
  CubeList list = cube_list_from_two_covers(ctx, F, D);
  for (int i = 0; i < F.count; ++i) {
    PartSetBuffer r = reduce_one_cube(st, list, F.set_at(i));
    if (!set_equals(r.data(), F.set_at(i))) sf_add_set(ctx, G, r.data());
  }
  return G;
}

void gasp_expand_cover(MinState& st, Family& G, SetFamily& R) {
  expand_cover(st, G, R, true, false);
  G = sf_drop_duplicates(st.ctx, std::move(G));
}

void gasp_merge_and_irredundant(MinState& st, Family& F, SetFamily& D, Family G) {
  if (G->count == 0) {
    sf_release(st.ctx, std::move(G));
    return;
  }
  sf_append(st.ctx, F, std::move(G));
  irredundant_cover(st, F, D);
}

void reduce_output_parts(MinState& st, Family& F, SetFamily& D) {
  CubeContext& ctx = st.ctx;
  const CubeStructure& cs = ctx.cube;
  PartSetBuffer x = set_new(cs.size);
  for (int v = cs.num_binary_vars; v < cs.num_vars; ++v) {
    for (int j = cs.first_part[static_cast<std::size_t>(v)]; j <= cs.last_part[static_cast<std::size_t>(v)];
         ++j) {
      set_subtract(x.data(), cs.full_set.data(), cs.var_mask_set(v));
      set_insert_part(x.data(), j);
      CubeList a = cube_list_cofactor_var(ctx, cube_list_from_cover(ctx, *F), x.data(), v);
      CubeList b = cube_list_cofactor_var(ctx, cube_list_from_cover(ctx, D), x.data(), v);
      irredundant_classify(st, a, b);
      for (int i = 0; i < a.length(); ++i) {
        Word* p = a.cube(i);
        if (set_has_flag(p, kActiveFlag)) continue;
        set_remove_part(p, j);
        set_clear_flag(p, kPrimeFlag);
      }
    }
  }
  sf_mark_all_active(*F);
  bool dropped = false;
  for (int i = 0; i < F->count; ++i) {
    Word* p = F->set_at(i);
    bool empty_var = false;
    for (int v = cs.num_binary_vars; v < cs.num_vars; ++v)
      empty_var = empty_var || sets_disjoint(p, cs.var_mask_set(v));
    if (empty_var) {
      set_clear_flag(p, kActiveFlag);
      dropped = true;
    }
  }
  if (dropped) sf_drop_inactive(*F);
}

}  // namespace drom::cube
