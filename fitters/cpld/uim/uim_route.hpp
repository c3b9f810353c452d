#pragma once
// UIM routing: the line table, the source names of the signals a block needs, the matching
// of sources to lines and the routing passes. Blocks are numbered from 1 in the arguments.
#include <string>
#include <string_view>

#include "fitters/cpld/uim/uim_state.hpp"
#include "fitters/kit/core/fitter_data.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;

// The lines of one block's UIM and the global output-enable lines of the device.
inline constexpr int kUimLinesPerBlock = 40;
inline constexpr int kGlobalOeLines = 6;
// The names of the dedicated inputs, in the order of their records after the macrocells.
inline constexpr std::string_view kDedicatedSourceNames[] = {"OE2", "GCLK", "GCLR", "OE1"};

void UimLineTableCreate(CpldRun& run);
void UimOeTableCreate(CpldRun& run);
void UimRoutesReset(CpldRun& run);
void UimLinesPrune(CpldRun& run);

// The site a source name denotes and the signal name found there; none for an unknown name.
fitkit::McSite* UimSourceSite(CpldRun& run, std::string_view source, std::string& name);
// The site that holds a signal, and its source name; none.
fitkit::McSite* UimSiteOfSignal(CpldRun& run, std::string_view name, std::string& source);
// The same among the pin signals only, from the last record back (signals on global pins).
fitkit::McSite* UimGlobalPinSite(CpldRun& run, std::string_view name, std::string& source);
// The source name "%s%d%s" of a macrocell site with the suffix "p" or "fb".
std::string UimSourceName(const fitkit::McSite& site, std::string_view suffix);

// Sources of macrocell outputs one block needs, and one such list per block.
SourceList BlockFeedbackSources(CpldRun& run, const fitkit::Fct& fct, const fitkit::List<int>& inputs);
std::vector<SourceList> FeedbackSourcesAll(CpldRun& run, const fitkit::Fct& fct);
// Sources of the input pins each block needs.
std::vector<SourceList> PinSourcesAll(CpldRun& run, const fitkit::Fct& fct);
// The union of two lists of source names (names of `b` that `a` lacks appended).
SourceList SourceUnion(const SourceList& a, const SourceList& b);

int BlocksUsingVar(CpldRun& run, int id);
// The block input lists lose the Global_OE Ids; list k-1 holds the inputs used by k blocks.
fitkit::List<fitkit::List<int>> InputsByBlockCount(CpldRun& run);

CandidateList UimFreeLinesFor(CpldRun& run, std::string_view source, int block);
CandidateList UimLinesFor(CpldRun& run, std::string_view source, int block);
fitkit::List<CandidateList> UimCandidates(CpldRun& run, const SourceList& sources, int block);
fitkit::List<CandidateList> UimMatchBlock(CpldRun& run, const SourceList& sources, int block);
std::vector<fitkit::List<CandidateList>> UimMatchAll(CpldRun& run, const std::vector<SourceList>& sources);

// Assign lines block by block; the failure lists are replaced. The block count, or 0 when a
// block's source and candidate lists differ in length.
int BlockRoute(CpldRun& run, const fitkit::Fct& fct, Routing& routing);
int BlockRouteRetry(CpldRun& run, const fitkit::Fct& fct, Routing& routing);

// The line-sharing groups of a block's sources; `ids` gets the signals of the last
// over-subscribed group.
fitkit::List<SourceList> UimConflictGroups(CpldRun& run, const fitkit::Fct& fct, const SourceList& sources,
                                           int block, fitkit::List<int>& ids);
// Sources in excess of distinct lines over the over-subscribed groups of every block.
int UimOverflow(CpldRun& run, const std::vector<fitkit::List<SourceList>>& groups_by_block);

}  // namespace drom::cpld
