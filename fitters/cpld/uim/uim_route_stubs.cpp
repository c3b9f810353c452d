// Stand-ins until the UIM routing is built.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/uim/uim_route.hpp"

namespace drom::cpld {

using namespace fitkit;

void UimLineTableCreate(CpldRun& /*run*/) {}
void UimOeTableCreate(CpldRun& /*run*/) {}
void UimRoutesReset(CpldRun& /*run*/) {}
void UimLinesPrune(CpldRun& /*run*/) {}
McSite* UimSourceSite(CpldRun& /*run*/, std::string_view /*source*/, std::string& /*name*/) {
  return nullptr;
}
McSite* UimSiteOfSignal(CpldRun& /*run*/, std::string_view /*name*/, std::string& /*source*/) {
  return nullptr;
}
McSite* UimGlobalPinSite(CpldRun& /*run*/, std::string_view /*name*/, std::string& /*source*/) {
  return nullptr;
}
std::string UimSourceName(const McSite& /*site*/, std::string_view /*suffix*/) { return {}; }
SourceList BlockFeedbackSources(CpldRun& /*run*/, const Fct& /*fct*/, const List<int>& /*inputs*/) {
  return {};
}
std::vector<SourceList> FeedbackSourcesAll(CpldRun& /*run*/, const Fct& /*fct*/) { return {}; }
std::vector<SourceList> PinSourcesAll(CpldRun& /*run*/, const Fct& /*fct*/) { return {}; }
SourceList SourceUnion(const SourceList& a, const SourceList& /*b*/) { return a; }
int BlocksUsingVar(CpldRun& /*run*/, int /*id*/) { return 0; }
List<List<int>> InputsByBlockCount(CpldRun& /*run*/) { return {}; }
CandidateList UimFreeLinesFor(CpldRun& /*run*/, std::string_view /*source*/, int /*block*/) { return {}; }
CandidateList UimLinesFor(CpldRun& /*run*/, std::string_view /*source*/, int /*block*/) { return {}; }
List<CandidateList> UimCandidates(CpldRun& /*run*/, const SourceList& /*sources*/, int /*block*/) {
  return {};
}
List<CandidateList> UimMatchBlock(CpldRun& /*run*/, const SourceList& /*sources*/, int /*block*/) {
  return {};
}
std::vector<List<CandidateList>> UimMatchAll(CpldRun& /*run*/, const std::vector<SourceList>& /*sources*/) {
  return {};
}
int BlockRoute(CpldRun& /*run*/, const Fct& /*fct*/, Routing& /*routing*/) { return 0; }
int BlockRouteRetry(CpldRun& /*run*/, const Fct& /*fct*/, Routing& /*routing*/) { return 0; }
List<SourceList> UimConflictGroups(CpldRun& /*run*/, const Fct& /*fct*/, const SourceList& /*sources*/,
                                   int /*block*/, List<int>& /*ids*/) {
  return {};
}
int UimOverflow(CpldRun& /*run*/, const std::vector<List<SourceList>>& /*groups_by_block*/) { return 0; }

}  // namespace drom::cpld
