// Stand-ins until the site table and the resource counting are built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"

namespace drom::cpld {

using namespace fitkit;

std::vector<McSite>& Sites(CpldRun& run) { return run.host.McSites(); }
int BlockFirstSite(CpldRun& /*run*/, int block) { return (block - 1) * 16; }
int McsPerBlock(CpldRun& /*run*/) { return 16; }
void McTableCreate(CpldRun& /*run*/, std::string_view /*package*/) {}
McSite* SiteByNumber(CpldRun& /*run*/, int /*number*/) { return nullptr; }
int BlockOfNumber(CpldRun& /*run*/, int /*number*/) { return 0; }
int McOfNumber(CpldRun& /*run*/, int /*number*/) { return 0; }
int DedicatedPin(CpldRun& /*run*/, int /*kind*/) { return 0; }
int SiteSumCapacity(const McSite& /*site*/) { return 0; }
std::string BlockLetter(int block) {
  return block >= 1 && block <= 8 ? std::string(1, char('A' + block - 1)) : "X";
}

int EquationPtCount(CpldRun& /*run*/, const Fct& /*fct*/, const SingleFct& /*eq*/, int /*var_id*/,
                    List<int>& /*inputs*/) {
  return 0;
}
int EquationSumTerms(const SingleFct& /*eq*/) { return 1; }
int XorTermCount(CpldRun& /*run*/, const Fct& /*fct*/, List<int>& /*inputs*/, const SingleFct& /*eq*/) {
  return 0;
}
int ControlTermCount(CpldRun& /*run*/, const Fct& /*fct*/, List<int>& /*inputs*/,
                     const std::string& /*signal*/) {
  return 0;
}
void EquationInputs(CpldRun& /*run*/, const Fct& /*fct*/, const FctTree* /*tree*/, List<int>& /*inputs*/) {}
int ClusterFreeFoldbacks(CpldRun& /*run*/, const Fct& /*fct*/, int /*length*/, int /*terms*/,
                         int /*var_id*/) {
  return 0;
}
int McsForTerms(int terms) { return (terms + 4) / 5; }
const SingleFct* EquationOfSignal(CpldRun& /*run*/, const Fct& /*fct*/, int /*var_id*/) { return nullptr; }
bool DoublingCandidate(CpldRun& /*run*/, const Fct& /*fct*/, const SingleFct& /*eq*/, int /*var_id*/,
                       int /*mode*/) {
  return false;
}
TreeForVar FctTreeForVar(CpldRun& /*run*/, const Fct& /*fct*/, int /*id*/) { return {}; }
List<List<SingleFct*>> FoldbackClusters(CpldRun& /*run*/, const Fct& /*fct*/) { return {}; }

}  // namespace drom::cpld
