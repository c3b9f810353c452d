// The label array after a symbolic rewrite, and a don't-care input turned into
// don't-care terms.
#include <cstring>

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/espresso/cover_text.hpp"
#include "fitters/minimizer/espresso/offset_budget.hpp"
#include "fitters/minimizer/espresso/statistics.hpp"
#include "fitters/minimizer/espresso/symbolic_detail.hpp"
#include "fitters/minimizer/espresso/symbolic_vars.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/sharp.hpp"

namespace drom::espresso {

// Old labels are read through pla.label while the new array is filled from left to right. keep is
// indexed in the widened layout, where the added columns sit just before the outputs; the bits of
// those added columns aren't consulted, since each group always contributes all its values.
void relabel_symbolic_parts(const EspressoRun& run, PlaRecord& pla, const std::vector<SymbolicGroup>& groups,
                            const cube::Word* keep, int new_size, int old_size, int added) {
  if (!pla.has_labels()) return;
  const auto& cs = run.ctx.cube;
  std::vector<std::string> labels(static_cast<std::size_t>(new_size));
  std::size_t k = 0;
  // Counts on even past the end, so a new_size that is too small drops labels instead of writing
  // outside the array.
  auto place = [&](std::string text) {
    if (k < labels.size()) labels[k] = std::move(text);
    ++k;
  };
  const int output_first =
      cs.output_var >= 0 ? cs.first_part[static_cast<std::size_t>(cs.output_var)] : cs.size;
  // Parts in front of the output variable have the same index in the old and the widened layout,
  // so keep is tested at i itself.
  for (int i = 0; i < output_first; ++i)
    if (cube::set_has_part(keep, i)) place(pla.label(i));
  for (const auto& g : groups) {
    // A group of two entries has 4 values; if it names only three labels, the last part is called
    // X3.
    const int values = 1 << g.entries.size();
    for (int value = 0; value < values; ++value) {
      const auto at = static_cast<std::size_t>(value);
      if (at < g.labels.size()) {
        place(g.labels[at]);
      } else {
        std::string name = "X";
        name += std::to_string(value);
        place(std::move(name));
      }
    }
  }
  // Old output part i moved up by the added columns: with outputs starting at 6 and 4 columns
  // added, old part 6 is tested at bit 10.
  for (int i = output_first; i < old_size; ++i)
    if (cube::set_has_part(keep, i + added)) place(pla.label(i));
  // Replaced only now, because the loops above still read the old labels.
  pla.labels = std::move(labels);
}

namespace {

// A result of 0 from rfind with position 0 means the label starts with the word, so DONT_CARE3
// matches too; a mixed spelling such as Dont_Care doesn't.
bool names_dont_care(const std::string& label) {
  return label.rfind("DONT_CARE", 0) == 0 || label.rfind("DONTCARE", 0) == 0 ||
         label.rfind("dont_care", 0) == 0 || label.rfind("dontcare", 0) == 0;
}

// A cover equal to the list's function and a cover of its complement (the list is consumed).
void simplified_complement(EspressoRun& run, cube::CubeList list, cube::Family& same,
                           cube::Family& complement) {
  // The cover has to be taken first, since the next line moves the list away.
  same = cube::sf_drop_contained(run.ctx, cube::cube_list_to_cover(run.ctx, list));
  complement = cube::complement_cover(run.ctx, run.min.unate, std::move(list));
}

}  // namespace

// Compares the function with the input at 1 and at 0. Where the two differ, the value depends on
// the don't-care input, and those points become don't-care terms. For F = xa + b with x the input,
// the cofactors are a + b and b; they differ where a is 1 and b is 0.
void map_dont_care_input(EspressoRun& run, PlaRecord& pla) {
  auto& ctx = run.ctx;
  const auto& cs = ctx.cube;
  if (!pla.has_labels() || pla.label(0).empty() || !pla.F) return;
  int found = -1;
  // Only labels of binary inputs are searched, two per variable, and the first match wins. Part 5
  // belongs to variable 5 / 2 = 2.
  for (int i = 0; i < 2 * cs.num_binary_vars && found < 0; ++i)
    if (names_dont_care(pla.label(i))) found = i;
  if (found < 0) return;
  const int v = found / 2;
  const bool trace = run.settings.trace_mode;

  // cplus lacks the 0 part and so selects the input at 1; cminus below selects it at 0.
  cube::PartSetBuffer cplus = cs.full_set;
  cube::set_remove_part(cplus.data(), 2 * v);
  cube::PartSetBuffer cminus = cs.full_set;
  cube::set_remove_part(cminus.data(), 2 * v + 1);

  cube::Family t_plus, t_plus_bar, t_minus, t_minus_bar;
  {
    cube::CubeList all = cube::cube_list_from_cover(ctx, *pla.F);
    simplified_complement(run, cube::cube_list_cofactor(ctx, all, cplus.data()), t_plus, t_plus_bar);
    if (trace) print_time_and_cost(run, *t_plus, "simpcomp+", 0);
    simplified_complement(run, cube::cube_list_cofactor(ctx, all, cminus.data()), t_minus, t_minus_bar);
    if (trace) print_time_and_cost(run, *t_minus, "simpcomp-", 0);
  }
  // term1 holds the points that are ON only with the input at 1, term2 those ON only with it at 0;
  // their union is the exclusive-or of the cofactors.
  cube::Family term1 = cube::sf_drop_contained(ctx, cube::cover_intersect(ctx, *t_plus, *t_minus_bar));
  if (trace) print_time_and_cost(run, *term1, "term1    ", 0);
  cube::Family term2 = cube::sf_drop_contained(ctx, cube::cover_intersect(ctx, *t_minus, *t_plus_bar));
  if (trace) print_time_and_cost(run, *term2, "term2    ", 0);
  cube::Family dc = cube::sf_union_no_containment(ctx, std::move(term1), std::move(term2));
  if (trace) print_time_and_cost(run, *dc, "union     ", 0);
  cube::Family dc_bar;
  simplified_complement(run, cube::cube_list_from_cover(ctx, *dc), pla.D, dc_bar);
  if (trace) print_time_and_cost(run, *pla.D, "simplify", 0);
  // Intersecting with the complement takes the new don't-care points out of F, so F and D don't
  // overlap.
  cube::Family new_f = cube::cover_intersect(ctx, *pla.F, *dc_bar);
  if (trace) print_time_and_cost(run, *pla.F, "separate  ", 0);
  pla.F = std::move(new_f);

  // Only the cubes that do not depend on the don't-care input stay.
  cube::sf_mark_all_active(*pla.F);
  // Cubes are only flagged here and removed in one sweep after the loop, which keeps the index k
  // valid throughout.
  for (int k = 0; k < pla.F->count; ++k) {
    cube::Word* p = pla.F->set_at(k);
    if (!cube::set_has_part(p, 2 * v) || !cube::set_has_part(p, 2 * v + 1))
      cube::set_clear_flag(p, cube::kActiveFlag);
  }
  cube::sf_drop_inactive(*pla.F);

  // The input leaves the cube space.
  std::vector<int> sizes(cs.part_size.begin(), cs.part_size.end());
  // cs refers into ctx, so sizes and counts are copied out before the structure is freed and built
  // again below.
  sizes.erase(sizes.begin() + v);
  const int num_vars = cs.num_vars - 1;
  const int num_binary = cs.num_binary_vars - 1;
  const auto label_at = pla.labels.begin() + 2 * v;
  if (pla.labels.size() >= static_cast<std::size_t>(2 * v + 2)) pla.labels.erase(label_at, label_at + 2);
  cube::cube_structure_free(ctx);
  cube::cube_structure_init(ctx, num_vars, num_binary, sizes);
  pla.F = cube::sf_delete_columns(ctx, std::move(pla.F), 2 * v, 2 * v + 1);
  pla.D = cube::sf_delete_columns(ctx, std::move(pla.D), 2 * v, 2 * v + 1);
  // The OFF-set read with the PLA no longer fits the space: rebuilt from F and D.
  if (pla.R) pla.R = complement_or_fatal(run, cube::cube_list_from_two_covers(ctx, *pla.F, *pla.D));
}

}  // namespace drom::espresso
