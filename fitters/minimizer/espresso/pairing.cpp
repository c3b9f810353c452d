// Input variable pairing: the rewrite of a PLA for a pairing and the choice of pairs.
#include "fitters/minimizer/espresso/pairing.hpp"

#include "fitters/minimizer/cube/containment.hpp"
#include "fitters/minimizer/espresso/drivers.hpp"
#include "fitters/minimizer/espresso/drivers_steps.hpp"
#include "fitters/minimizer/espresso/output_phase.hpp"
#include "fitters/minimizer/espresso/pla_labels.hpp"

namespace drom::espresso {
namespace {

using cube::Family;
using cube::Word;

// Inputs are numbered from 1 in a record, and count has to stay equal to the length of both lists.
void add_pair(PairRecord& p, int a, int b) {
  p.var1.push_back(a);
  p.var2.push_back(b);
  ++p.count;
}

// Undoes the latest add_pair, which lets pair_enumerate reuse one record; the record must not be
// empty.
void remove_last_pair(PairRecord& p) {
  p.var1.pop_back();
  p.var2.pop_back();
  --p.count;
}

// Four columns per pair in front of the output variable, filled from the two inputs.
Family pair_cover_columns(EspressoRun& run, Family A, const PairRecord& pair) {
  // No pairs add no columns (and a space without variables has no output to put them by).
  if (pair.count == 0) return A;
  // The last variable is taken as the output, so c is where its columns start in the space as it
  // stands before the rewrite.
  const cube::CubeStructure& cs = run.ctx.cube;
  const int c = cs.first_part[static_cast<std::size_t>(cs.num_vars - 1)];
  // A negative count opens columns at c, where pair_drop_paired_columns uses a positive one to
  // take columns out. The inputs lie below c, so their column numbers still hold in the loop
  // below.
  A = cube::sf_shift_columns(run.ctx, std::move(A), c, -4 * pair.count);
  for (int i = 0; i < A->count; ++i) {
    Word* p = A->set_at(i);
    for (int k = 0; k < pair.count; ++k) {
      const int a = 2 * (pair.var1[static_cast<std::size_t>(k)] - 1);
      const int b = 2 * (pair.var2[static_cast<std::size_t>(k)] - 1);
      const bool a0 = cube::set_has_part(p, a), a1 = cube::set_has_part(p, a + 1);
      const bool b0 = cube::set_has_part(p, b), b1 = cube::set_has_part(p, b + 1);
      // The column is 3 - (2a + b) for input values a and b. A cube with a = 1 and b free gets
      // columns 1 and 0; a cube free in both gets all four. The labels in pair_variables follow
      // the same order.
      if (a0 && b0) cube::set_insert_part(p, c + 4 * k + 3);
      if (a0 && b1) cube::set_insert_part(p, c + 4 * k + 2);
      if (a1 && b0) cube::set_insert_part(p, c + 4 * k + 1);
      if (a1 && b1) cube::set_insert_part(p, c + 4 * k + 0);
    }
  }
  return A;
}

Family pair_drop_paired_columns(EspressoRun& run, Family A, const std::vector<bool>& paired) {
  // The highest variable goes first, so the columns of the ones still to go do not move. With
  // variables 1 and 3 paired, columns 6 and 7 go, then 2 and 3; the other way round, variable 3
  // would already have slid to column 4.
  for (int v = static_cast<int>(paired.size()) - 1; v >= 0; --v)
    if (paired[static_cast<std::size_t>(v)]) A = cube::sf_shift_columns(run.ctx, std::move(A), 2 * v, 2);
  return A;
}

}  // namespace

// All three covers must exist, since they are copied through their pointers. The copies belong to
// the result, so a trial may consume the covers of the PLA.
SavedSpace save_space(EspressoRun& run, const PlaRecord& pla) {
  const cube::CubeStructure& cs = run.ctx.cube;
  return {cs.num_vars,
          cs.num_binary_vars,
          cs.part_size,
          cube::sf_duplicate(run.ctx, *pla.F),
          cube::sf_duplicate(run.ctx, *pla.D),
          cube::sf_duplicate(run.ctx, *pla.R)};
}

// The space is rebuilt before the covers return, because they are laid out for the saved sizes.
// The covers are moved out of saved, so it serves for one restore. The pair, phase and labels of
// the PLA are not touched; that is left to the caller.
void restore_space(EspressoRun& run, PlaRecord& pla, SavedSpace& saved) {
  cube::cube_structure_free(run.ctx);
  cube::cube_structure_init(run.ctx, saved.num_vars, saved.num_binary, saved.sizes);
  pla.replace_covers(run.ctx, std::move(saved.F), std::move(saved.D), std::move(saved.R));
}

std::unique_ptr<PairRecord> pair_record_new(int n) {
  auto p = std::make_unique<PairRecord>();
  p->var1.reserve(static_cast<std::size_t>(n));
  p->var2.reserve(static_cast<std::size_t>(n));
  return p;
}

// Here n only asks for room; the pairs and their count come from p.
std::unique_ptr<PairRecord> pair_record_copy(const PairRecord& p, int n) {
  auto c = pair_record_new(n);
  *c = p;
  return c;
}

void pair_variables_default(EspressoRun& run, PlaRecord& pla) { pair_variables(run, pla, true); }

// The order of steps matters: default labels and new columns are worked out from the old space,
// then the space is rebuilt, then the labels are moved to their new places. The new space holds
// the unpaired inputs, one four-part variable per pair, and the remaining variables in their old
// order.
void pair_variables(EspressoRun& run, PlaRecord& pla, bool labels) {
  if (labels) pla_default_labels(run, pla);
  const cube::CubeStructure& cs = run.ctx.cube;
  const PairRecord& pair = *pla.pair;
  const int nb = cs.num_binary_vars;
  std::vector<bool> paired(static_cast<std::size_t>(nb), false);
  for (int k = 0; k < pair.count; ++k)
    for (int v : {pair.var1[static_cast<std::size_t>(k)], pair.var2[static_cast<std::size_t>(k)]}) {
      // Checked before a cover is touched, since the column arithmetic assumes two parts per
      // paired input.
      if (v < 1 || v > nb) run.fatal("can only pair binary-valued variables");
      paired[static_cast<std::size_t>(v - 1)] = true;
    }
  // The pair columns are filled first, because they are read from the input columns that the
  // second step removes.
  pla.F = pair_drop_paired_columns(run, pair_cover_columns(run, std::move(pla.F), pair), paired);
  pla.R = pair_drop_paired_columns(run, pair_cover_columns(run, std::move(pla.R), pair), paired);
  pla.D = pair_drop_paired_columns(run, pair_cover_columns(run, std::move(pla.D), pair), paired);

  int unpaired = 0;
  for (bool p : paired) unpaired += p ? 0 : 1;
  // With four inputs, the pair (1 3) and a five-part output, the sizes become 2, 2, 4, 5.
  std::vector<int> sizes(static_cast<std::size_t>(unpaired), 2);
  for (int k = 0; k < pair.count; ++k) sizes.push_back(4);
  for (int v = nb; v < cs.num_vars; ++v) sizes.push_back(cs.part_size[static_cast<std::size_t>(v)]);
  std::vector<std::string> old_labels = pla.labels;
  // cs refers to the live space, which is about to be rebuilt, so the old size is copied for the
  // label loop below.
  const int old_nb = nb, old_size = cs.size;
  cube::cube_structure_free(run.ctx);
  cube::cube_structure_init(run.ctx, static_cast<int>(sizes.size()), unpaired, sizes);
  // The pair variables are four-part variables that are not sparse: expand raises them like
  // the binary inputs, and the sparse reduction leaves them alone.
  for (int k = 0; k < pair.count; ++k) run.ctx.cube.is_mv[static_cast<std::size_t>(unpaired + k)] = 0;

  if (labels && !old_labels.empty()) {
    std::vector<std::string> next(static_cast<std::size_t>(run.ctx.cube.size));
    int slot = 0;
    // Slots are handed out in the order of the new variables, so the three loops must mirror the
    // order in which sizes was filled.
    for (int v = 0; v < old_nb; ++v)
      if (!paired[static_cast<std::size_t>(v)]) {
        next[static_cast<std::size_t>(slot++)] = old_labels[static_cast<std::size_t>(2 * v)];
        next[static_cast<std::size_t>(slot++)] = old_labels[static_cast<std::size_t>(2 * v + 1)];
      }
    for (int k = 0; k < pair.count; ++k) {
      const auto a = static_cast<std::size_t>(2 * (pair.var1[static_cast<std::size_t>(k)] - 1));
      const auto b = static_cast<std::size_t>(2 * (pair.var2[static_cast<std::size_t>(k)] - 1));
      // Part 2v carries the barred label and 2v + 1 the plain one. For inputs x and y the four
      // names are x+y, x+y.bar, x.bar+y and x.bar+y.bar, matching columns 0 to 3 of
      // pair_cover_columns.
      for (auto [x, y] : {std::pair{a + 1, b + 1}, {a + 1, b}, {a, b + 1}, {a, b}})
        next[static_cast<std::size_t>(slot++)] = old_labels[x] + "+" + old_labels[y];
    }
    for (int part = 2 * old_nb; part < old_size; ++part)
      next[static_cast<std::size_t>(slot++)] = old_labels[static_cast<std::size_t>(part)];
    pla.labels = std::move(next);
  }
}

// An entry is the number of cubes the pair saves, and it is negative when the cover grows. Only
// entries with i < j are filled; the rest stay 0. Strategy 0 works on a copy, while the others
// rewrite the PLA itself and put it back after each pair.
PairCostMatrix pair_cost_matrix(EspressoRun& run, PlaRecord& pla, int strategy) {
  const int n = run.ctx.cube.num_binary_vars;
  PairCostMatrix cost(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), 0));
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      int& c = cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
      if (strategy == 0) {
        const cube::CubeStructure& cs = run.ctx.cube;
        cube::PartSetBuffer m = cube::set_new(cs.size);
        // Cubes that agree everywhere outside the two inputs merge into one, so a cover that falls
        // from 12 cubes to 9 gives an estimate of 3.
        cube::set_unite(m.data(), cs.var_mask_set(i), cs.var_mask_set(j));
        Family merged =
            cube::sf_merge_equal_outside_mask(run.ctx, cube::sf_duplicate(run.ctx, *pla.F), m.data());
        c = pla.F->count - merged->count;
        cube::sf_release(run.ctx, std::move(merged));
        continue;
      }
      SavedSpace saved = save_space(run, pla);
      pla.pair = pair_record_new(1);
      add_pair(*pla.pair, i + 1, j + 1);
      // The labels are left alone, since the restored space needs them in their old order.
      pair_variables(run, pla, false);
      if (strategy == 1) {
        pla.F = drive::reduce(run, std::move(pla.F), *pla.D);
        pla.F = drive::expand(run, std::move(pla.F), *pla.R);
        pla.F = drive::irredundant(run, std::move(pla.F), *pla.D);
      } else if (strategy == 2) {
        pla.F = espresso_minimize(run, std::move(pla.F), *pla.D, *pla.R);
      } else if (strategy == 3) {
        pla.F = exact_minimize(run, std::move(pla.F), *pla.D, *pla.R);
      }
      // Must come before restore_space, which moves the saved cover away.
      c = saved.F->count - pla.F->count;
      restore_space(run, pla, saved);
    }
  // The last trial leaves its one-pair record behind; it goes, so that the PLA is unpaired again
  // like its covers.
  pla.pair.reset();
  return cost;
}

// Each round scans the pairs of free inputs and fixes the best one, with no way back. Costs of 5
// for (1 2), 4 for (1 3), 4 for (2 4) and 0 elsewhere give 5 + 0 = 5, though (1 3) with (2 4)
// would sum to 8.
int pair_greedy(const PairCostMatrix& cost, PairRecord& pair) {
  const int n = static_cast<int>(cost.size());
  std::vector<bool> candidate(static_cast<std::size_t>(n), true);
  int total = 0;
  for (;;) {
    int best = -1, bi = -1, bj = -1;
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        const int c = cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        // Starting from -1 lets a pair worth 0 be chosen. The strict comparison gives a tie to the
        // pair met first, the one with the lowest inputs.
        if (candidate[static_cast<std::size_t>(i)] && candidate[static_cast<std::size_t>(j)] && c > best) {
          best = c;
          bi = i;
          bj = j;
        }
      }
    if (bi < 0) return total;
    add_pair(pair, bi + 1, bj + 1);
    candidate[static_cast<std::size_t>(bi)] = candidate[static_cast<std::size_t>(bj)] = false;
    total += best;
  }
}

// Pairs the first candidate with each of the others in turn and recurses on what is left. Four
// candidates give 3 pairings and five give 15. With fewer than two candidates the action still
// runs once, on the record as it stands. The record is shared by all calls, so an action that
// wants to keep a pairing must copy it.
void pair_enumerate(PairRecord& pair, std::vector<int> candidates,
                    const std::function<void(PairRecord&)>& action) {
  if (candidates.size() < 2) {
    action(pair);
    return;
  }
  const int i = candidates.front();
  for (std::size_t k = 1; k < candidates.size(); ++k) {
    std::vector<int> rest;
    for (std::size_t r = 1; r < candidates.size(); ++r)
      if (r != k) rest.push_back(candidates[r]);
    add_pair(pair, i + 1, candidates[k] + 1);
    pair_enumerate(pair, rest, action);
    remove_last_pair(pair);
  }
  // With an odd number one input stays single, so the first may be that one. With an even number,
  // leaving it out would strand a second input and the pairing would not be maximal.
  if (candidates.size() % 2 == 1)
    pair_enumerate(pair, std::vector<int>(candidates.begin() + 1, candidates.end()), action);
}

std::unique_ptr<PairRecord> pair_best_exhaustive(EspressoRun& run, const PairCostMatrix& cost) {
  const int n = static_cast<int>(cost.size());
  int best_cost = -1;
  auto best = pair_record_new(0);
  auto pair = pair_record_new(n);
  std::vector<int> all(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) all[static_cast<std::size_t>(i)] = i;
  pair_enumerate(*pair, all, [&](PairRecord& p) {
    int sum = 0;
    for (int k = 0; k < p.count; ++k)
      sum += cost[static_cast<std::size_t>(p.var1[static_cast<std::size_t>(k)] - 1)]
                 [static_cast<std::size_t>(p.var2[static_cast<std::size_t>(k)] - 1)];
    // Only a larger sum replaces the best, so the first of equal pairings stays. The copy is
    // needed because the enumeration goes on changing p.
    if (sum > best_cost) {
      best_cost = sum;
      best = pair_record_copy(p, n);
    }
    if (run.settings.debugging(debug::kMincov) && run.settings.trace_mode) {
      run.out << "cost is " << sum << " ";
      print_pair_list(run, p);
    }
  });
  return best;
}

void print_pair_list(EspressoRun& run, const PairRecord& pair) {
  run.out << "pair is";
  for (int k = 0; k < pair.count; ++k)
    run.out << " (" << pair.var1[static_cast<std::size_t>(k)] << " " << pair.var2[static_cast<std::size_t>(k)]
            << ")";
  run.out << "\n";
}

// The estimates leave the PLA as it was, so the chosen pairing is applied to the covers as read,
// this time with labels, and then minimized once by the exact or the heuristic method.
void pair_search(EspressoRun& run, PlaRecord& pla, int strategy) {
  PairCostMatrix cost = pair_cost_matrix(run, pla, strategy);
  const int n = static_cast<int>(cost.size());
  if (run.settings.summary_mode) {
    char cell[16];
    run.out << "    ";
    for (int i = 0; i < n; ++i) std::snprintf(cell, sizeof cell, "%3d ", i + 1), run.out << cell;
    for (int i = 0; i < n; ++i) {
      std::snprintf(cell, sizeof cell, "\n%3d ", i + 1);
      run.out << cell;
      for (int j = 0; j < n; ++j)
        std::snprintf(cell, sizeof cell, "%3d ",
                      cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]),
            run.out << cell;
    }
    run.out << "\n";
  }
  // The number of pairings grows as 13 * 11 * 9 * 7 * 5 * 3 = 135135 for 14 inputs and reaches
  // 2027025 for 15, so larger problems take the greedy choice.
  if (n > 14) {
    pla.pair = pair_record_new(n);
    pair_greedy(cost, *pla.pair);
  } else {
    pla.pair = pair_best_exhaustive(run, cost);
  }
  // The leading # makes the pair list a comment line to the PLA reader.
  run.out << "# ";
  print_pair_list(run, *pla.pair);
  pair_variables(run, pla, true);
  const bool exact = run.settings.exact_cover_mode;
  pla.F = exact ? exact_minimize(run, std::move(pla.F), *pla.D, *pla.R)
                : espresso_minimize(run, std::move(pla.F), *pla.D, *pla.R);
  if (run.settings.summary_mode) drive::print_time_and_cost(run, *pla.F, exact ? "EXACT     " : "ESPRESSO  ");
}

}  // namespace drom::espresso
