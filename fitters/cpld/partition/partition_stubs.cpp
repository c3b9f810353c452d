// Stand-ins until the partitioning is built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"

namespace drom::cpld {

using namespace fitkit;

int PartitionListBuild(CpldRun& /*run*/, const Fct& /*fct*/, const List<int>& /*excluded*/) { return 0; }
bool PartitionDesign(CpldRun& /*run*/, const Fct& /*fct*/, int /*logic_cells*/) { return false; }
bool PartitionWithClusters(CpldRun& /*run*/, const Fct& /*fct*/, int /*logic_cells*/) { return false; }
void BlockFoldbackAdd(CpldRun& /*run*/, List<int>& /*ids*/, int /*block*/, bool /*add*/) {}
List<int> EquationFoldbacks(CpldRun& /*run*/, const Fct& /*fct*/, const SingleFct& /*eq*/) { return {}; }
bool MayTakeFoldback(CpldRun& /*run*/, const Fct& /*fct*/, int /*var_id*/) { return false; }

}  // namespace drom::cpld
