// The questions the repairs ask: where a signal sits, which blocks use it, whether a block
// can still select a source, and what an equation costs.
#include "fitters/cpld/recover/recover_queries.hpp"

#include <array>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/list_ops.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

// The kind is read from the last two characters of the source name. A shorter name, including the
// empty one of an unplaced signal, counts as not buried.
bool SignalPlace::buried() const {
  return source.size() >= 2 && StrEqual(source.substr(source.size() - 2).c_str(), "fb");
}

// Callers test the site for null; the source is emptied in that case so that no leftover text from
// the lookup is taken for a place.
SignalPlace PlaceOf(CpldRun& run, std::string_view name) {
  SignalPlace place;
  place.site = UimSiteOfSignal(run, name, place.source);
  if (place.site == nullptr) place.source.clear();
  return place;
}

// Id 0 stands for no signal and is never found, even if a list held a 0. The search returns a
// position from 1, with 0 for a miss.
bool OnIdList(const List<int>& list, int id) { return id != 0 && ListSearch(&list, id, PtrEqual) != 0; }

// Block 0 would wrap to a huge index, so the block is checked before the list is touched; an
// unknown block has no failures.
bool OnFailures(const Routing& routing, int block, int id) {
  const auto index = static_cast<std::size_t>(block - 1);
  return block >= 1 && index < routing.failures.size() && OnIdList(routing.failures[index], id);
}

bool SignalFrozen(CpldRun& run, std::string_view name) {
  for (const std::string& global : run.place.global_pins)
    if (StrEqual(global.c_str(), std::string(name).c_str())) return true;
  return PreassignmentOf(run, name) != nullptr;
}

// The input lists hold routing Ids, so the Id is translated first. A register asked for under its
// own name is thus found under its output.
bool BlockUses(CpldRun& run, const Fct& fct, int block, int id) {
  const auto index = static_cast<std::size_t>(block - 1);
  return block >= 1 && index < run.place.block_inputs.size() &&
         OnIdList(run.place.block_inputs[index], RouteIdOf(run, fct, id));
}

bool FreeLineFor(CpldRun& run, std::string_view source, int block) {
  return !UimFreeLinesFor(run, source, block).empty();
}

// Say the failing block is 2, s is used by blocks 2 and 3, and t by blocks 1 and 3. Block 2 then
// needs a free line for t's source and block 1 one for s's source. Block 3 uses both signals,
// needs the same two sources after the exchange, and is not tested.
bool ExchangeReachable(CpldRun& run, const Fct& fct, int s, const std::string& s_source, int t,
                       const std::string& t_source, int block) {
  if (!FreeLineFor(run, t_source, block)) return false;
  const int blocks = static_cast<int>(run.place.block_inputs.size());
  for (int k = 1; k <= blocks; ++k) {
    const bool uses_s = BlockUses(run, fct, k, s);
    const bool uses_t = BlockUses(run, fct, k, t);
    if (k != block && uses_s && !uses_t && !FreeLineFor(run, t_source, k)) return false;
    if (uses_t && !uses_s && !FreeLineFor(run, s_source, k)) return false;
  }
  return true;
}

// The pair is looked up by the Id of the signal's equation, which can differ from the Id passed
// in; index 0 means no pair.
bool FastInlatchRegister(CpldRun& run, const Fct& fct, int id) {
  if (!run.RunSettings().fast_inlatch.on || id == 0) return false;
  const SingleFct* eq = EquationOfSignal(run, fct, id);
  return eq != nullptr && FastInlatchIndex(run, eq->Id) != 0;
}

bool DrivesPin(const McSite& site) { return site.equation != 0; }
bool HoldsNode(const McSite& site) { return !IsNone(site.node_name); }
// Such a macrocell may have neither equation nor node and still not be free, which is why
// FreeMcScan asks this separately.
bool HasCascade(const McSite& site) { return !IsNone(site.pterm_owner); }
bool FoldbackInUse(const McSite& site) { return !IsNone(site.foldback) && site.foldback != "NA"; }

// The site must be a reference into the run's own table, because a dedicated input is identified
// by its position there; a copy would give a meaningless index.
std::string RecordSource(CpldRun& run, const McSite& site, std::string_view suffix) {
  if (site.block != 0) return UimSourceName(site, suffix);
  // The dedicated inputs close the table in this order.
  static constexpr std::array<const char*, 4> kDedicated = {"OE2", "GCLK", "GCLR", "OE1"};
  const std::vector<McSite>& sites = Sites(run);
  const auto index = static_cast<std::size_t>(&site - sites.data());
  // With 68 records the dedicated inputs start at index 64, so the record at 65 is named GCLK. A
  // record of block 0 outside the last four gets "--".
  const std::size_t first = sites.size() >= 4 ? sites.size() - 4 : 0;
  return index >= first && index < sites.size() ? kDedicated[index - first] : "--";
}

// The count call also fills a list of inputs, which is not needed here and is dropped.
int EquationTerms(CpldRun& run, const Fct& fct, const SingleFct& eq) {
  List<int> inputs;
  return EquationPtCount(run, fct, eq, eq.Id, inputs);
}

// Zero also covers a signal without an equation, so callers that need one test for it separately,
// as McMoveToFreeMc does.
int SignalTerms(CpldRun& run, const Fct& fct, int id) {
  const SingleFct* eq = id != 0 ? EquationOfSignal(run, fct, id) : nullptr;
  return eq != nullptr ? EquationTerms(run, fct, *eq) : 0;
}

// A node is known to its record by name and must be looked up, whereas OutputTerms starts from the
// equation Id that the record stores.
int NodeTerms(CpldRun& run, const Fct& fct, const McSite& site) {
  return HoldsNode(site) ? SignalTerms(run, fct, FctVarIdByName(fct, site.node_name.c_str())) : 0;
}

int OutputTerms(CpldRun& run, const Fct& fct, const McSite& site) {
  const SingleFct* eq = site.equation != 0 ? SingleFctOfVar(fct, site.equation) : nullptr;
  return eq != nullptr ? EquationTerms(run, fct, *eq) : 0;
}

// The Id is compared as given, without the translation BlockUses makes, so McMoveToFreeMc passes
// the result of RouteIdOf. A signal that no block uses is reachable from anywhere.
bool SourceReachable(CpldRun& run, std::string_view source, int id) {
  for (std::size_t b = 0; b < run.place.block_inputs.size(); ++b)
    if (OnIdList(run.place.block_inputs[b], id) && !FreeLineFor(run, source, static_cast<int>(b) + 1))
      return false;
  return true;
}

// The placed lists hold equation Ids, so the signal is first resolved to its equation. The result
// is 0 for a signal without an equation, such as a plain input, and for an equation in no list.
int VarBlock(CpldRun& run, const Fct& fct, int id) {
  const SingleFct* eq = id != 0 ? EquationOfSignal(run, fct, id) : nullptr;
  if (eq == nullptr) return 0;
  for (std::size_t b = 0; b < run.place.block_placed.size(); ++b)
    if (OnIdList(run.place.block_placed[b], eq->Id)) return static_cast<int>(b) + 1;
  return 0;
}

// Failing to resolve a translated name is not an error: the Id passed in is returned, so a nonzero
// Id never turns into 0.
int RouteIdOf(CpldRun& run, const Fct& fct, int id) {
  const std::string name = FctVarName(&fct, id);
  // A pinned register is seen through its output (the high-impedance one when it has no
  // other), a buried node under its pin name, anything else under its own name.
  int kind = 0;
  // The register test comes before the placement test, so a register is reported under its output
  // even when its place is a buried one.
  if (const Gate* gate = WiringFindRegByAlias(fct, name, kind); gate != nullptr) {
    const std::string& out = gate->out.empty() ? gate->outZ : gate->out;
    const int out_id = FctVarIdByName(fct, out.c_str());
    return out_id != 0 ? out_id : id;
  }
  const SignalPlace place = PlaceOf(run, name);
  if (place.site != nullptr && place.buried()) {
    const int pin_id = FctVarIdByName(fct, FctPinName(run.kit, fct, name).c_str());
    return pin_id != 0 ? pin_id : id;
  }
  return id;
}

// All blocks are cleaned, not just the one being repaired, because a moved signal has a new source
// everywhere. The test on `other` keeps 0 from matching an entry. The lists are only adjusted
// here; whether the new places route is known after the next rebuild.
void FailuresDrop(Routing& routing, int id, int other) {
  for (List<int>& failures : routing.failures) {
    std::erase_if(failures.items(),
                  [&](int failed) { return failed == id || (other != 0 && failed == other); });
  }
}

}  // namespace drom::cpld
