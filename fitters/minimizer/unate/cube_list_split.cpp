// Column counts of a cube list and the choice of the splitting variable.
#include <algorithm>

#include "fitters/minimizer/unate/cube_list.hpp"

namespace drom::cube {

void cube_list_count_columns(CubeContext& ctx, const CubeList& list) {
  const CubeStructure& cs = ctx.cube;
  CubeCounters& cc = ctx.counters;
  // The counts are added up cube by cube below, so totals from the previous list must be cleared
  // first.
  std::fill(cc.part_zeros.begin(), cc.part_zeros.end(), 0);
  PartSetBuffer zeros = cube_new_set(ctx);
  for (int i = 0; i < list.length(); ++i) {
    // The parts missing from (cube or cofactor).
    set_unite(zeros.data(), list.cofactor_set(), list.cube(i));
    // Subtracting from the full set, rather than inverting the words, keeps bits outside the cube
    // space from being counted as zeros.
    set_subtract(zeros.data(), cs.full_set.data(), zeros.data());
    set_add_bit_counts(zeros.data(), cc.part_zeros.data(), 1);
  }
  cc.vars_active = 0;
  cc.vars_unate = 0;
  cc.best_var = -1;
  int most_active = 0;
  int most_zeros = 0;
  // The first variable beats these starting values even without zeros, as its balance 0 is below
  // 32000. A best_var of 0 or more therefore does not prove that a variable is active; vars_active
  // does.
  int best_balance = 32000;
  for (int v = 0; v < cs.num_vars; ++v) {
    auto vi = static_cast<std::size_t>(v);
    int active = 0;
    int var_zeros = 0;
    int balance = 0;
    // Binary variables have two parts; any other (a multiple-valued or a paired variable,
    // sparse or not) is counted part by part.
    if (v < cs.num_binary_vars) {
      int z0 = cc.part_zeros[static_cast<std::size_t>(cs.first_part[vi])];
      int z1 = cc.part_zeros[static_cast<std::size_t>(cs.first_part[vi] + 1)];
      active = (z0 > 0 ? 1 : 0) + (z1 > 0 ? 1 : 0);
      var_zeros = z0 + z1;
      // With equal totals the more even split wins: zeros 3 and 2 give balance 3, which beats 4
      // and 1 with balance 4.
      balance = std::max(z0, z1);
    } else {
      for (int p = cs.first_part[vi]; p <= cs.last_part[vi]; ++p) {
        int z = cc.part_zeros[static_cast<std::size_t>(p)];
        var_zeros += z;
        if (z > 0) ++active;
      }
      // Balance is compared only when active counts tie, so two variables counted this way also
      // tie here and the earlier one stays.
      balance = active;
    }
    cc.var_zeros[vi] = var_zeros;
    cc.parts_active[vi] = active;
    // Unate means zeros in exactly one part. A variable without zeros is inactive and is not
    // counted as unate.
    cc.is_unate[vi] = active == 1 ? 1 : 0;
    if (active > 0) ++cc.vars_active;
    if (active == 1) ++cc.vars_unate;
    bool better = active > most_active ||
                  (active == most_active &&
                   (var_zeros > most_zeros || (var_zeros == most_zeros && balance < best_balance)));
    if (better) {
      cc.best_var = v;
      most_active = active;
      most_zeros = var_zeros;
      best_balance = balance;
    }
  }
}

int binate_split_select(CubeContext& ctx, const CubeList& list, Word* left, Word* right) {
  const CubeStructure& cs = ctx.cube;
  int best = ctx.counters.best_var;
  if (best < 0) ctx.policy.fail(kFatalText, "binate_split_select: no variable");
  auto bv = static_cast<std::size_t>(best);
  set_subtract(left, cs.full_set.data(), cs.var_mask_set(best));
  set_subtract(right, cs.full_set.data(), cs.var_mask_set(best));
  const Word* cof = list.cofactor_set();
  int free_parts = 0;
  for (int p = cs.first_part[bv]; p <= cs.last_part[bv]; ++p)
    if (!set_has_part(cof, p)) ++free_parts;
  // An odd part goes to the right. With parts 4 to 8 and part 5 in the cofactor, the free parts
  // are 4, 6, 7 and 8, so left gets 4 and 6, right gets 7 and 8. A single free part would leave
  // left empty in this variable.
  int half = free_parts / 2;
  for (int p = cs.first_part[bv]; p <= cs.last_part[bv]; ++p) {
    if (set_has_part(cof, p)) continue;
    if (half > 0) {
      set_insert_part(left, p);
      --half;
    } else {
      set_insert_part(right, p);
    }
  }
  return best;
}

int unate_split_select(CubeContext& ctx, const CubeList& list, Word* left, Word* right) {
  const CubeStructure& cs = ctx.cube;
  const CubeCounters& cc = ctx.counters;
  PartSetBuffer t = cube_new_set(ctx);
  set_unite(t.data(), list.cofactor_set(), cube_list_largest_cube(ctx, list));
  int chosen = -1;
  int most_zeros = -1;
  for (int v = 0; v < cs.num_vars; ++v) {
    // A variable passes only if the largest cube lacks a part of it, so with counts taken from
    // this same list every candidate has at least one zero. Stale counts break that and can lead
    // to the failures below.
    if (set_is_subset(cs.var_mask_set(v), t.data())) continue;
    int zeros = cc.var_zeros[static_cast<std::size_t>(v)];
    if (zeros > most_zeros) {
      most_zeros = zeros;
      chosen = v;
    }
  }
  if (chosen < 0) ctx.policy.fail(kFatalNoUnateSplitVar, "unate_split_select");
  auto cv = static_cast<std::size_t>(chosen);
  int part = -1;
  for (int p = cs.first_part[cv]; p <= cs.last_part[cv] && part < 0; ++p)
    if (cc.part_zeros[static_cast<std::size_t>(p)] >= 1) part = p;
  if (part < 0) ctx.policy.fail(kFatalNoUnateSplitVar, "unate_split_select");
  // The two halves share no part of the chosen variable and together hold all of it. With parts 0,
  // 1, 2 and the first zero in part 1, left keeps 0 and 2 while right keeps only 1.
  set_assign(left, cs.full_set.data());
  set_remove_part(left, part);
  set_subtract(right, cs.full_set.data(), cs.var_mask_set(chosen));
  set_insert_part(right, part);
  return chosen;
}

}  // namespace drom::cube
