#pragma once
// Input variable pairing: two binary inputs joined into one four-valued variable (a
// two-bit decoder in front of the array), the estimate of what each pair is worth, the
// choice of a pairing from the estimates and the search over every pairing.
#include <functional>
#include <vector>

#include "fitters/minimizer/espresso/espresso_run.hpp"
#include "fitters/minimizer/espresso/pla_record.hpp"

namespace drom::espresso {

using PairCostMatrix = std::vector<std::vector<int>>;

// A record with room for n pairs and none in it.
std::unique_ptr<PairRecord> pair_record_new(int n);
std::unique_ptr<PairRecord> pair_record_copy(const PairRecord& p, int n);

// pair_variables(pla, true).
void pair_variables_default(EspressoRun& run, PlaRecord& pla);
// F, R and D and the cube space rewritten for the pairing pla.pair; with labels the
// labels follow. A pair naming a variable that is not binary: fatal "can only pair
// binary-valued variables".
void pair_variables(EspressoRun& run, PlaRecord& pla, bool labels);
// The estimate of every pair of binary inputs (strategy 0 merge count, 1 one reduce-
// expand-irredundant pass, 2 the heuristic minimization, 3 the exact one).
PairCostMatrix pair_cost_matrix(EspressoRun& run, PlaRecord& pla, int strategy);
// Greedy pairing: the pair of the largest non-negative estimate first. Returns the summed
// estimate. Pairs with a negative estimate are never chosen.
int pair_greedy(const PairCostMatrix& cost, PairRecord& pair);
// The maximal pairing of the largest summed estimate; no pairing (count 0) when every
// pairing sums below zero.
std::unique_ptr<PairRecord> pair_best_exhaustive(EspressoRun& run, const PairCostMatrix& cost);
// The cube space and the covers of a PLA, to be put back after a trial.
struct SavedSpace {
  int num_vars, num_binary;
  std::vector<int> sizes;
  cube::Family F, D, R;
};
// The current cube space and copies of F, D and R.
SavedSpace save_space(EspressoRun& run, const PlaRecord& pla);
// The saved cube space rebuilt and the saved covers put back in place of the PLA's.
void restore_space(EspressoRun& run, PlaRecord& pla, SavedSpace& saved);
// Calls action for every maximal pairing of the candidate inputs (numbers from 0).
void pair_enumerate(PairRecord& pair, std::vector<int> candidates,
                    const std::function<void(PairRecord&)>& action);
// Subcommand pair: estimates, choice, the PLA paired and minimized.
void pair_search(EspressoRun& run, PlaRecord& pla, int strategy);
// Subcommand pairall: every pairing minimized, the smallest result kept (the PLA stays
// unpaired when no pairing does better than the cover as read).
void pair_find_best(EspressoRun& run, PlaRecord& pla, int strategy);
// "pair is", " (%d %d)" per pair, "\n".
void print_pair_list(EspressoRun& run, const PairRecord& pair);

}  // namespace drom::espresso
