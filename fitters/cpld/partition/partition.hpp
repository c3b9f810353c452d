#pragma once
// Splitting the equations among the logic blocks: the work list and logic-cell count, the
// greedy partition, the cluster partition and the block checks of pre-assigned designs.
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// Builds the remaining list (and, under logic doubling, the deferred list) and returns the
// number of macrocells the design needs. The excluded Ids are left out and leave the
// foldback list.
int PartitionListBuild(CpldRun& run, const fitkit::Fct& fct, const fitkit::List<int>& excluded);
// The plain partition; false when it did not place every equation or preassignments are in
// force.
bool PartitionDesign(CpldRun& run, const fitkit::Fct& fct, int logic_cells);
// The cluster partition (with the block checks when preassignments are in force).
bool PartitionWithClusters(CpldRun& run, const fitkit::Fct& fct, int logic_cells);
// Removes from `ids` the foldbacks already counted in the block; with `add`, counts the rest.
void BlockFoldbackAdd(CpldRun& run, fitkit::List<int>& ids, int block, bool add);
// The foldback nodes among the equation's inputs, closed over their own equations.
fitkit::List<int> EquationFoldbacks(CpldRun& run, const fitkit::Fct& fct, const fitkit::SingleFct& eq);
// The variable may share its macrocell's foldback term (logic doubling).
bool MayTakeFoldback(CpldRun& run, const fitkit::Fct& fct, int var_id);

}  // namespace drom::cpld
