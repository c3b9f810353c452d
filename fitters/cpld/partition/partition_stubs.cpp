// Stand-ins until the partitioning is built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"

namespace drom::cpld {

using namespace fitkit;

bool PartitionDesign(CpldRun& /*run*/, const Fct& /*fct*/, int /*logic_cells*/) { return false; }
bool PartitionWithClusters(CpldRun& /*run*/, const Fct& /*fct*/, int /*logic_cells*/) { return false; }
void BlockFoldbackAdd(CpldRun& /*run*/, List<int>& /*ids*/, int /*block*/, bool /*add*/) {}

}  // namespace drom::cpld
