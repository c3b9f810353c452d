// Irredundant cover by classification and a minimum covering table.
#include "fitters/minimizer/steps/irredundant.hpp"

#include "fitters/minimizer/steps/mincov.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::cube {

void irredundant_cover(MinState& st, Family& F, SetFamily& D) {
  CubeList f_list = cube_list_from_cover(st.ctx, *F);
  CubeList d_list = cube_list_from_cover(st.ctx, D);
  irredundant_classify(st, f_list, d_list);
  sf_drop_inactive(*F);
}

void irredundant_classify(MinState& st, const CubeList& f_list, const CubeList& d_list) {
  CubeList e_list = cube_list_concat(st.ctx, f_list, d_list);
  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    if (cover_contains_cube(st.ctx, st.unate, e_list, p)) {
      set_put_flag(p, kActiveFlag | kNonessentialFlag);
    } else {
      set_clear_flag(p, kActiveFlag | kNonessentialFlag);
    }
  }
  e_list = cube_list_select_flagged(st.ctx, f_list, d_list, kNonessentialFlag, false);
  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    if (set_has_flag(p, kActiveFlag) && cover_contains_cube(st.ctx, st.unate, e_list, p))
      set_clear_flag(p, kActiveFlag);
  }
  int kept = 0;
  find_cover(st, f_list, e_list, kept);
}

void find_cover(MinState& st, const CubeList& f_list, CubeList& e_list, int& lower_bound) {
  CubeContext& ctx = st.ctx;
  for (int i = 0; i < e_list.length(); ++i) set_clear_flag(e_list.cube(i), kRedundantFlag);

  std::vector<Word*> candidates;
  e_list.cubes.pop_back();
  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    if (!set_has_flag(p, kActiveFlag)) continue;
    set_put_size_key(p, static_cast<int>(candidates.size()));
    set_put_flag(p, kRedundantFlag);
    candidates.push_back(p);
    e_list.cubes.push_back(p);
  }
  e_list.cubes.push_back(nullptr);
  const int n = static_cast<int>(candidates.size());

  Family table = sf_create(ctx, 0, n);
  WitnessTemplate tmpl{set_new(n), n};
  for (int j = 0; j < n; ++j) {
    Word* q = candidates[static_cast<std::size_t>(j)];
    set_make_full(tmpl.row.data(), n);
    set_remove_part(tmpl.row.data(), j);
    sf_append(ctx, table, cube_cover_witness(ctx, e_list, q, tmpl));
    set_clear_flag(q, kRedundantFlag);
  }
  table = sf_drop_contained(ctx, std::move(table));
  PartSetBuffer all = set_new(n);
  set_make_full(all.data(), n);
  for (int i = 0; i < table->count; ++i) {
    Word* row = table->set_at(i);
    set_subtract(row, all.data(), row);
  }

  int bound = 0;
  PartSetBuffer chosen = minimum_cover(ctx, *table, bound);
  sf_release(ctx, std::move(table));

  for (int i = 0; i < f_list.length(); ++i) {
    Word* p = f_list.cube(i);
    if (!set_has_flag(p, kNonessentialFlag)) {
      set_put_flag(p, kActiveFlag);
    } else if (set_has_flag(p, kActiveFlag) && !set_has_part(chosen.data(), set_size_key(p))) {
      set_clear_flag(p, kActiveFlag);
    }
  }
  lower_bound = set_count_bits(chosen.data());
}

}  // namespace drom::cube
