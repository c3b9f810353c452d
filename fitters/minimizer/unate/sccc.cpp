// The smallest cube containing the complement of a cube list.
#include "fitters/minimizer/unate/sccc.hpp"

namespace drom::cube {

// Leaves r alone unless c is constrained in exactly one variable: the complement of a cube
// constrained in two or more already has the full set as its smallest cube, so it narrows nothing.
Word* sccc_single_cube(const CubeStructure& cs, Word* r, const Word* c) {
  int v = cube_single_conflict_var(cs, c);
  if (v < 0) return r;
  const Word* mask = cs.var_mask_set(v);
  // Outside v the mask is 0 and c is full, so r keeps its parts there; within v the XOR flips c,
  // for example 011 against mask 111 gives 100. Word 0 holds no parts, so the loop stops at 1.
  for (int w = set_data_words(r); w > 0; --w) r[w] &= c[w] ^ mask[w];
  return r;
}

Word* sccc_merge_halves(Word* left, const Word* right, const Word* cl, const Word* cr) {
  for (int w = set_data_words(left); w > 0; --w) left[w] = (left[w] & cl[w]) | (right[w] & cr[w]);
  return left;
}

PartSetBuffer smallest_cube_containing_complement(CubeContext& ctx, const UnatePolicy& policy,
                                                  CubeList list) {
  const CubeStructure& cs = ctx.cube;
  const CubeCounters& cc = ctx.counters;
  const Word* full = cs.full_set.data();
  int n = list.length();
  if (n == 0) return cube_full_copy(ctx);
  for (int i = 0; i < n; ++i)
    if (cubes_union_is_full(cs, list.cube(i), list.cofactor_set())) return cube_new_set(ctx);

  cube_list_count_columns(ctx, list);
  if (cc.vars_unate == cc.vars_active || n == 1) {
    // A unate list: the complement's smallest cube follows from the cubes constrained in a
    // single variable.
    PartSetBuffer r = cube_full_copy(ctx);
    PartSetBuffer joined = cube_new_set(ctx);
    for (int i = 0; i < n; ++i) {
      set_unite(joined.data(), list.cofactor_set(), list.cube(i));
      sccc_single_cube(cs, r.data(), joined.data());
    }
    return r;
  }

  PartSetBuffer ceiling = cube_new_set(ctx);
  set_assign(ceiling.data(), list.cofactor_set());
  for (int i = 0; i < n; ++i) set_unite(ceiling.data(), ceiling.data(), list.cube(i));
  if (!set_equals(ceiling.data(), full)) {
    // Outside the ceiling everything is complement: its smallest cube is the full set unless
    // the ceiling is constrained in one variable only.
    PartSetBuffer r = cube_full_copy(ctx);
    sccc_single_cube(cs, r.data(), ceiling.data());
    if (set_equals(r.data(), full)) return r;
    PartSetBuffer inside =
        smallest_cube_containing_complement(ctx, policy, cube_list_cofactor(ctx, list, ceiling.data()));
    // Keeps the inner result within the ceiling and adds r, the parts of the one variable that the
    // ceiling lacks; full merely passes r through.
    sccc_merge_halves(inside.data(), full, ceiling.data(), r.data());
    return inside;
  }
  // The ceiling is full here, so with a single active variable the cubes together hold each of its
  // parts and nothing is left uncovered. The ceiling test must therefore come first.
  if (cc.vars_active == 1) return cube_new_set(ctx);

  if (policy.sccc_component_split) {
    // With n = 9 a split is tried at 3 zeros or fewer, since n / 2 is 4. The recursive calls
    // recount into the same ctx.counters, so this is read before them.
    int zeros = cc.var_zeros[static_cast<std::size_t>(cc.best_var)];
    CubeList a;
    CubeList b;
    if (zeros < n / 2 && cube_list_split_components(ctx, policy, list, a, b)) {
      PartSetBuffer ra = smallest_cube_containing_complement(ctx, policy, std::move(a));
      PartSetBuffer rb = smallest_cube_containing_complement(ctx, policy, std::move(b));
      // The complement of a union is the intersection of the complements, and for components over
      // separate variables the smallest cubes intersect likewise.
      set_intersect(ra.data(), ra.data(), rb.data());
      return ra;
    }
  }

  PartSetBuffer cl = cube_new_set(ctx);
  PartSetBuffer cr = cube_new_set(ctx);
  int v = binate_split_select(ctx, list, cl.data(), cr.data());
  PartSetBuffer right =
      smallest_cube_containing_complement(ctx, policy, cube_list_cofactor_var(ctx, list, cr.data(), v));
  PartSetBuffer left =
      smallest_cube_containing_complement(ctx, policy, cube_list_cofactor_var(ctx, list, cl.data(), v));
  sccc_merge_halves(left.data(), right.data(), cl.data(), cr.data());
  return left;
}

}  // namespace drom::cube
