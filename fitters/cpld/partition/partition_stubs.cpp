// Stand-ins until the work list and the foldback questions of the partitioning are built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"

namespace drom::cpld {

using namespace fitkit;

int PartitionListBuild(CpldRun& /*run*/, const Fct& /*fct*/, const List<int>& /*excluded*/) { return 0; }
List<int> EquationFoldbacks(CpldRun& /*run*/, const Fct& /*fct*/, const SingleFct& /*eq*/) { return {}; }
bool MayTakeFoldback(CpldRun& /*run*/, const Fct& /*fct*/, int /*var_id*/) { return false; }

}  // namespace drom::cpld
