#pragma once
// What an equation costs in macrocells: its product terms (control terms included), the
// signals it takes from its block's UIM, how many of its chain's foldback terms stay free,
// and the few questions the partitioning, placement and routing ask about one equation.
#include <string>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Product terms the equation of variable var_id needs in its macrocells, control terms
// included; the signals it needs from its block's UIM are added to `inputs` (once each).
int EquationPtCount(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq, int var_id,
                    fitkit::List<int>& inputs);
// OR terms of the equation's tree (1 when the tree is no OR).
int EquationSumTerms(const fitkit::SingleFct& eq);
// Terms of an equation of the xor list in the form its macrocell takes (xor_form.hpp); 0
// when its tree is not an OR of two sons whose first son is an AND of two variable operands.
int XorTermCount(CpldRun& run, const fitkit::Fct& fct, fitkit::List<int>& inputs,
                 const fitkit::SingleFct& eq);
// Control product terms of the register whose data input is the signal.
int ControlTermCount(CpldRun& run, const fitkit::Fct& fct, fitkit::List<int>& inputs,
                     const std::string& signal);
// The signals a tree takes from the UIM (foldbacks replaced by their own trees).
void EquationInputs(CpldRun& run, const fitkit::Fct& fct, const fitkit::FctTree* tree,
                    fitkit::List<int>& inputs);
// How many macrocells of a chain of `length` macrocells for `terms` product terms keep
// their foldback term.
int ClusterFreeFoldbacks(CpldRun& run, const fitkit::Fct& fct, int length, int terms, int var_id);
// Macrocells for a number of product terms: terms / 5 rounded up.
int McsForTerms(int terms);
// The equation that drives the signal seen at a pin (through register aliases), or none.
const fitkit::SingleFct* EquationOfSignal(CpldRun& run, const fitkit::Fct& fct, int var_id);
// The equation may share a macrocell with a pinned output under logic doubling.
bool DoublingCandidate(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq, int var_id,
                       int mode);

// The tree to count for a variable: the equation's own tree when the variable is a local on
// the XOR operand list, else a new leaf of the variable (held in `owned`).
struct TreeForVar {
  const fitkit::FctTree* tree = nullptr;
  fitkit::TreePtr owned;
};
TreeForVar FctTreeForVar(CpldRun& run, const fitkit::Fct& fct, int id);
// The same with the XOR operand list given.
TreeForVar FctTreeForVar(const fitkit::Fct& fct, int id, const fitkit::List<int>& operands);

// Groups of the partition's remaining equations that share foldbacks, each group sorted by
// the number of foldbacks its equations use, largest first.
fitkit::List<fitkit::List<fitkit::SingleFct*>> FoldbackClusters(CpldRun& run, const fitkit::Fct& fct);

}  // namespace drom::cpld
