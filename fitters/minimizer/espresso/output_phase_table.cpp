// The table of the output-phase search: which cubes of the doubled cover can go when each
// output keeps only one of its parts.
//
// Every table is a family over the cube numbers of F: a set names cubes that may all be
// removed together. A leaf gives the two choices of one output; joining two halves by
// pairwise intersections gives the choices of both; at the top only the largest sets stay.
#include <cstdio>

#include "fitters/minimizer/espresso/drivers_steps.hpp"
#include "fitters/minimizer/espresso/mincov_cover.hpp"
#include "fitters/minimizer/espresso/output_phase.hpp"
#include "fitters/minimizer/espresso/unate_complement.hpp"
#include "fitters/minimizer/unate/complement.hpp"
#include "fitters/minimizer/unate/tautology.hpp"

namespace drom::espresso {
namespace {

using cube::Family;
using cube::PartSetBuffer;
using cube::SetFamily;
using cube::Word;

// Every set of T replaced by its complement within n parts.
void complement_sets(SetFamily& T, int n) {
  // The universe is rebuilt with n parts, so T must be a family over the same n. Each set is both
  // operand and result of the subtraction: with n = 4, {0,2} becomes {1,3}.
  PartSetBuffer all = cube::set_new(n);
  cube::set_make_full(all.data(), n);
  for (int i = 0; i < T.count; ++i) cube::set_subtract(T.set_at(i), all.data(), T.set_at(i));
}

}  // namespace

// Both rows start as the selection and lose each cube that holds the row's part, because keeping
// that part means keeping those cubes. With selection {0,1,2}, cube 0 holding pos and cube 2
// holding neg, the rows are {1,2} for keeping pos and {0,1} for keeping neg.
Family opo_leaf_table(EspressoRun& run, const SetFamily& F, const Word* selection, int pos, int neg) {
  Family T = cube::sf_create(run.ctx, 2, F.count);
  for (int part : {pos, neg}) {
    Word* row = cube::sf_add_set(run.ctx, T, selection);
    for (int i = 0; i < F.count; ++i)
      if (cube::set_has_part(F.set_at(i), part)) cube::set_remove_part(row, i);
  }
  return T;
}

// Builds the choices for one output part in two universes: collected holds cubes over the parts of
// the space, while rows and the result hold sets over the n cube numbers of F. Covering conditions
// are gathered as rows, the unate complement solves them, and flipping its sets turns cubes that
// stay into cubes that can go.
Family opo_cover_table(EspressoRun& run, SetFamily& F, SetFamily& D, const Word* selection, int part) {
  cube::CubeContext& ctx = run.ctx;
  const cube::CubeStructure& cs = ctx.cube;
  const int n = F.count;
  Family collected = cube::sf_create(ctx, n, cs.size);
  for (int i = 0; i < n; ++i) {
    if (!cube::set_has_part(F.set_at(i), part)) continue;
    Word* c = cube::sf_add_set(ctx, collected, F.set_at(i));
    // The output variable is raised to full, so the cubes are compared on their inputs alone; they
    // already share the output part.
    cube::set_unite(c, c, cs.var_mask_set(cs.output_var));
    cube::set_put_flag(c, cube::kRedundantFlag);
    // The place in collected differs from the number in F as soon as one cube is skipped, so the
    // number in F travels along as the size key.
    cube::set_put_size_key(c, i);
  }
  Family rows = cube::sf_create(ctx, n, n);
  cube::CubeList list = cube::cube_list_from_two_covers(ctx, *collected, D);
  cube::WitnessTemplate tmpl{cube::set_new(n), n};
  for (int j = 0; j < collected->count; ++j) {
    Word* c = collected->set_at(j);
    // The template row names every cube but the one under test. It is refilled on each pass
    // because the previous pass took out a different number.
    cube::set_make_full(tmpl.row.data(), n);
    cube::set_remove_part(tmpl.row.data(), cube::set_size_key(c));
    cube::sf_append(ctx, rows, cube::cube_cover_witness(ctx, list, c, tmpl));
    // The flag comes off only after the cube's own witness is taken. With three collected cubes,
    // the second pass sees the first without the flag and the second and third with it.
    cube::set_clear_flag(c, cube::kRedundantFlag);
  }
  // Flips the rows to the cubes they leave out: with n = 3, a row {0,2} left as the template for
  // cube 1 becomes {1}.
  complement_sets(*rows, n);
  PartSetBuffer single = cube::set_new(n);
  // A cube outside the selection must stay, so it gets a row that names it alone. These rows are
  // added after the flip, since they are already in the form unate_complement takes.
  for (int i = 0; i < n; ++i) {
    if (cube::set_has_part(selection, i)) continue;
    cube::set_make_empty(single.data(), n);
    cube::set_insert_part(single.data(), i);
    cube::sf_add_set(ctx, rows, single.data());
  }
  cube::sf_release(ctx, std::move(collected));
  Family result = unate_complement(ctx, std::move(rows));
  complement_sets(*result, n);
  return result;
}

Family opo_combine(EspressoRun& run, SetFamily& F, SetFamily& D, const Word* selection, int pos, int neg) {
  for (int i = 0; i < F.count; ++i) cube::set_put_size_key(F.set_at(i), i);
  // The cubes of D go into the same cube list as the collected ones, so a flag left over from an
  // earlier step would make them look like cubes under test.
  for (int i = 0; i < D.count; ++i) cube::set_clear_flag(D.set_at(i), cube::kRedundantFlag);
  Family T = opo_cover_table(run, F, D, selection, pos);
  cube::sf_append(run.ctx, T, opo_cover_table(run, F, D, selection, neg));
  return T;
}

// Halves the output range down to single outputs and joins the halves on the way back, so each
// output contributes one table. The skip_sparse setting decides whether a leaf comes from the
// covering conditions or from plain membership of the two parts.
Family opo_recurse(EspressoRun& run, SetFamily& F, SetFamily& D, const Word* selection, int n, int first,
                   int last) {
  const int base = run.ctx.cube.first_part[static_cast<std::size_t>(run.ctx.cube.output_var)];
  // The depth is raised before the descent and lowered on the way out, so it is 1 only in the
  // outermost call. That call alone asks the join for the largest sets, and the trace prints it as
  // level 0.
  ++run.opo.depth;
  Family T;
  if (first == last) {
    T = run.opo.skip_sparse ? opo_combine(run, F, D, selection, base + first, base + first + n)
                            : opo_leaf_table(run, F, selection, base + first, base + first + n);
  } else {
    // Outputs 2 to 6 split into 2 to 4 and 5 to 6.
    const int middle = (first + last) / 2;
    Family T1 = opo_recurse(run, F, D, selection, n, first, middle);
    Family T2 = opo_recurse(run, F, D, selection, n, middle + 1, last);
    T = sf_pairwise_intersections(run.ctx, *T1, *T2, run.opo.depth == 1);
    if (run.settings.trace_mode) {
      char line[120];
      std::snprintf(line, sizeof line, "# OPO[%d]: %4d = %4d x %4d, time = %s\n", run.opo.depth - 1, T->count,
                    T1->count, T2->count, "0.00 sec");
      run.out << line;
    }
    cube::sf_release(run.ctx, std::move(T1));
    cube::sf_release(run.ctx, std::move(T2));
  }
  --run.opo.depth;
  return T;
}

// Runs the search, drops the cubes named by the first set of the table and reads the phase off
// what the remaining cubes no longer cover. The caller owns the returned cover. The phase is only
// ever changed by removing parts, so it must arrive with the searched outputs set.
Family opo_build_table(EspressoRun& run, Word* phase, SetFamily& F, SetFamily& D, int first) {
  cube::CubeContext& ctx = run.ctx;
  const cube::CubeStructure& cs = ctx.cube;
  const int base = cs.first_part[static_cast<std::size_t>(cs.output_var)];
  // The first parts stay out of the search and the rest are two blocks of n. With 11 output parts
  // and first = 3, n is 4: output 3 pairs with part 7, and output 6 with part 10.
  const int n = (cs.part_size[static_cast<std::size_t>(cs.output_var)] - first) / 2;
  PartSetBuffer selection = cube::set_new(F.count);
  cube::set_make_full(selection.data(), F.count);
  // A cube that also feeds an output outside the search has to stay, so it leaves the selection.
  for (int i = 0; i < F.count; ++i)
    for (int k = 0; k < first; ++k)
      if (cube::set_has_part(F.set_at(i), base + k)) cube::set_remove_part(selection.data(), i);

  Family T = opo_recurse(run, F, D, selection.data(), n, first, first + n - 1);
  Family kept = cube::sf_create(ctx, F.count, cs.size);
  for (int i = 0; i < F.count; ++i)
    if (T->count == 0 || !cube::set_has_part(T->set_at(0), i)) cube::sf_add_set(ctx, kept, F.set_at(i));
  cube::sf_release(ctx, std::move(T));

  Family C = cube::complement_cover(ctx, run.min.unate, cube::cube_list_from_cover(ctx, *kept));
  // U gathers the parts of F that reach outside the kept cubes. Only cubes that really meet are
  // united, since the bitwise intersection of disjoint cubes can still hold output parts and would
  // report a loss that is not there.
  PartSetBuffer U = cube::set_new(cs.size);
  PartSetBuffer meet = cube::set_new(cs.size);
  for (int i = 0; i < F.count; ++i)
    for (int j = 0; j < C->count; ++j)
      if (cube::cube_distance_is_zero(cs, F.set_at(i), C->set_at(j))) {
        cube::set_intersect(meet.data(), F.set_at(i), C->set_at(j));
        cube::set_unite(U.data(), U.data(), meet.data());
      }
  cube::sf_release(ctx, std::move(C));
  // An output part in U has lost some of its cover. Losing the first part of a pair selects the
  // second by clearing the phase bit; losing both leaves no usable phase and is fatal; losing only
  // the second, or neither, keeps the bit.
  for (int k = first; k < first + n; ++k) {
    if (!cube::set_has_part(U.data(), base + k)) continue;
    if (cube::set_has_part(U.data(), base + k + n)) run.fatal("error in output phase assignment");
    cube::set_remove_part(phase, base + k);
  }
  return kept;
}

}  // namespace drom::espresso
