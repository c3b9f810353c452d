#pragma once
// The combinational cycle check of a function system: a depth-first search through the
// equations' trees (the ON tree, or the OFF tree when an equation has none) that finds a
// variable depending on itself. Each equation's reachable variables are kept while the
// check runs, so every equation's cone is searched once. A structure error (an output or
// local without ON and OFF tree, a structured leaf) aborts the check with a message.
#include <string>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::fitkit {

// The reachable variables kept per equation while a check runs (indexed by the equation's
// user word, 1-based; 0: not explored yet).
struct CycleSearch {
  std::vector<std::vector<int>> reachable;
  bool locals_only = false;  // the search ends at an output's leaf, as at an input's
};

// 1 when the Fct has no cycle (a null Fct has none); 0 with the cycle in `text` (the names
// joined by " -> ", the first repeated at the end), or 0 after a structure error. With
// locals_only only loops of locals count: a leaf of an output then reads its pin (the
// feedback of a PLA), and a loop through a pin is a latch the mapping may find.
int FctCheckCycles(KitRun& run, Fct* fct, std::string& text, bool locals_only = false);

// The search step: true on a hit (a cycle, with `text` set, or a structure error).
bool FctCheckCycleFrom(KitRun& run, Fct& fct, CycleSearch& search, const FctTree& tree,
                       const std::vector<int>& path, std::vector<int>& visited, std::string& text);

// The variables' names joined by " -> ".
std::string FctCycleText(const Fct& fct, const std::vector<int>& ids);

}  // namespace drom::fitkit
