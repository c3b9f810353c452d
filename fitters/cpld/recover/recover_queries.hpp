#pragma once
// Small questions the repairs of the routing recovery ask about a signal and its macrocell.
#include <string>
#include <string_view>

#include "fitters/kit/core/fitter_data.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct CpldRun;
struct Routing;

// Where a signal sits: its record and its source name ("fb" sources: a buried node).
struct SignalPlace {
  fitkit::McSite* site = nullptr;
  std::string source;
  bool buried() const;
};
SignalPlace PlaceOf(CpldRun& run, std::string_view name);

bool OnIdList(const fitkit::List<int>& list, int id);
bool OnFailures(const Routing& routing, int block, int id);
// The signal sits on a global pin or has a user pin assignment in force: it never moves.
bool SignalFrozen(CpldRun& run, std::string_view name);
// The block's input list holds the signal (under its routing Id).
bool BlockUses(CpldRun& run, const fitkit::Fct& fct, int block, int id);
bool FreeLineFor(CpldRun& run, std::string_view source, int block);
// Signals s and t may exchange places: `block` can select t's source, every other block
// that uses s but not t can select t's source, every block that uses t but not s can
// select s's source.
bool ExchangeReachable(CpldRun& run, const fitkit::Fct& fct, int s, const std::string& s_source, int t,
                       const std::string& t_source, int block);
// With fast input latches on, the signal's equation is the register of a pair.
bool FastInlatchRegister(CpldRun& run, const fitkit::Fct& fct, int id);

bool DrivesPin(const fitkit::McSite& site);
bool HoldsNode(const fitkit::McSite& site);
bool HasCascade(const fitkit::McSite& site);
// The foldback term holds a foldback node (not free, not serving the sum).
bool FoldbackInUse(const fitkit::McSite& site);
// The source name of a record: the dedicated name for a dedicated input, else the
// macrocell form with the suffix.
std::string RecordSource(CpldRun& run, const fitkit::McSite& site, std::string_view suffix);

// Product terms of the equation a variable or a record's output needs; 0 for none.
int SignalTerms(CpldRun& run, const fitkit::Fct& fct, int id);
int NodeTerms(CpldRun& run, const fitkit::Fct& fct, const fitkit::McSite& site);
int OutputTerms(CpldRun& run, const fitkit::Fct& fct, const fitkit::McSite& site);

}  // namespace drom::cpld
