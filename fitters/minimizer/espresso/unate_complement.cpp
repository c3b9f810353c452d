// The unate complement: minimal hitting sets of the cubes' missing parts.
#include "fitters/minimizer/espresso/unate_complement.hpp"

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/mincov_cover.hpp"

namespace drom::espresso {

using cube::Family;
using cube::PartSetBuffer;
using cube::SetFamily;
using cube::Word;

namespace {

// The member counts of the sets are read from the sets themselves: a 16-bit size key would
// wrap for families of more than 65535 columns.
int members(const Word* s) { return cube::set_count_bits(s); }

}  // namespace

Family unate_map_cover(cube::CubeContext& ctx, const cube::CubeList& T) {
  const cube::CubeStructure& cs = ctx.cube;
  const cube::CubeCounters& cc = ctx.counters;
  const int columns = cc.vars_unate;
  std::vector<int> column_part;
  for (int p = 0; p < cs.size; ++p)
    if (cc.part_zeros[static_cast<std::size_t>(p)] > 0) column_part.push_back(p);
  if (static_cast<int>(column_part.size()) > columns)
    ctx.policy.fail(cube::kFatalText, "Assertion failed: c");
  const int n = T.length();
  Family A = cube::sf_create(ctx, n, columns);
  PartSetBuffer row = cube::set_new(columns);
  for (int j = 0; j < n; ++j) {
    cube::set_make_empty(row.data(), columns);
    const Word* c = T.cube(j);
    for (int k = 0; k < static_cast<int>(column_part.size()); ++k) {
      int p = column_part[static_cast<std::size_t>(k)];
      if (!cube::set_has_part(c, p) && !cube::set_has_part(T.cofactor_set(), p))
        cube::set_insert_part(row.data(), k);
    }
    cube::sf_add_set(ctx, A, row.data());
  }
  return A;
}

Family unate_complement_recursive(cube::CubeContext& ctx, Family A) {
  const int n = A->sf_size;
  if (A->count == 0) {
    cube::sf_release(ctx, std::move(A));
    Family R = cube::sf_create(ctx, 1, n);
    PartSetBuffer empty = cube::set_new(n);
    cube::sf_add_set(ctx, R, empty.data());
    return R;
  }
  if (A->count == 1) {
    Family R = cube::sf_create(ctx, members(A->set_at(0)), n);
    PartSetBuffer one = cube::set_new(n);
    for (int c = 0; c < n; ++c) {
      if (!cube::set_has_part(A->set_at(0), c)) continue;
      cube::set_make_empty(one.data(), n);
      cube::set_insert_part(one.data(), c);
      cube::sf_add_set(ctx, R, one.data());
    }
    cube::sf_release(ctx, std::move(A));
    return R;
  }
  // restrict := the union of the smallest sets.
  PartSetBuffer restrict_to = cube::set_new(n);
  int smallest = -1;
  for (int i = 0; i < A->count; ++i) {
    int m = members(A->set_at(i));
    if (smallest < 0 || m < smallest) {
      smallest = m;
      cube::set_make_empty(restrict_to.data(), n);
    }
    if (m == smallest) cube::set_unite(restrict_to.data(), restrict_to.data(), A->set_at(i));
  }
  const int m = cube::set_count_bits(restrict_to.data());
  if (m == 0) {
    // An empty set cannot be hit: no hitting set at all.
    A->count = 0;
    return A;
  }
  if (m == 1 || smallest == 1) {
    // The smallest sets are single columns: each of them is in every hitting set. (Several
    // different single columns would leave the weighted choice below with no weight at all,
    // since a one-member set weighs nothing.)
    Family R = unate_complement_recursive(ctx, sf_disjoint_from(ctx, *A, restrict_to.data()));
    cube::sf_release(ctx, std::move(A));
    for (int i = 0; i < R->count; ++i) cube::set_unite(R->set_at(i), R->set_at(i), restrict_to.data());
    return R;
  }
  // Branch on a column c of the smallest sets: the hitting sets with c, then those without.
  std::vector<int> weights = cube::sf_column_counts_restricted(*A, restrict_to.data());
  int c = -1;
  int best = 0;
  for (int k = 0; k < static_cast<int>(weights.size()); ++k)
    if (weights[static_cast<std::size_t>(k)] > best) {
      best = weights[static_cast<std::size_t>(k)];
      c = k;
    }
  if (c < 0) ctx.policy.fail(cube::kFatalText, "abs_select_restricted: should not have best_var == -1");
  Family R = unate_complement_recursive(ctx, sf_without_bit(ctx, *A, c));
  for (int i = 0; i < R->count; ++i) cube::set_insert_part(R->set_at(i), c);
  sf_clear_column(*A, c);
  cube::sf_append(ctx, R, unate_complement_recursive(ctx, std::move(A)));
  return R;
}

Family unate_complement(cube::CubeContext& ctx, Family A) {
  Family R = unate_complement_recursive(ctx, std::move(A));
  return cube::sf_drop_containing(ctx, std::move(R));
}

Family unate_map_back(cube::CubeContext& ctx, const SetFamily& A) {
  const cube::CubeStructure& cs = ctx.cube;
  const cube::CubeCounters& cc = ctx.counters;
  std::vector<int> unate_vars;
  for (int v = 0; v < cs.num_vars; ++v)
    if (cc.is_unate[static_cast<std::size_t>(v)]) unate_vars.push_back(v);
  Family R = cube::sf_create(ctx, A.count, cs.size);
  PartSetBuffer cube_set = cube::set_new(cs.size);
  for (int i = 0; i < A.count; ++i) {
    cube::set_assign(cube_set.data(), cs.full_set.data());
    for (int j = 0; j < A.sf_size && j < static_cast<int>(unate_vars.size()); ++j) {
      if (!cube::set_has_part(A.set_at(i), j)) continue;
      auto v = static_cast<std::size_t>(unate_vars[static_cast<std::size_t>(j)]);
      for (int p = cs.first_part[v]; p <= cs.last_part[v]; ++p)
        if (cc.part_zeros[static_cast<std::size_t>(p)] == 0) cube::set_remove_part(cube_set.data(), p);
    }
    cube::sf_add_set(ctx, R, cube_set.data());
  }
  return R;
}

Family unate_list_complement(cube::CubeContext& ctx, cube::CubeList T) {
  Family columns = unate_map_cover(ctx, T);
  Family hitting = unate_complement(ctx, std::move(columns));
  Family R = unate_map_back(ctx, *hitting);
  cube::sf_release(ctx, std::move(hitting));
  return R;
}

}  // namespace drom::espresso
