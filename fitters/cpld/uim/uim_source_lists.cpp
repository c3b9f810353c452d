// The UIM sources each block needs: the macrocell outputs its equations read, the input
// pins they read, and the count of blocks that read each input.
#include <algorithm>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

bool Holds(const List<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// The block reads the signal of that name.
bool IsUsed(const Fct& fct, const List<int>& inputs, const std::string& name) {
  const int id = FctVarIdByName(fct, name.c_str());
  return id != 0 && Holds(inputs, id);
}

const List<int>& BlockInputs(CpldRun& run, int block) {
  static const List<int> kEmpty;
  const auto index = static_cast<std::size_t>(block - 1);
  return index < run.place.block_inputs.size() ? run.place.block_inputs[index] : kEmpty;
}

// A register's outputs a block reads, for a registered macrocell without a buried node:
// the complement and true outputs come back as feedback when the register's pin can be
// released (it drives a high-impedance output, or has an output enable: a DROM register
// with ".oe" names no high-impedance output), for the pin then shows the outside level; else
// through the pin, which always shows the stored value. The high-impedance output through
// the pin. A tri-state driver stores nothing: every output of it is its pin, read there
// (the level comes from outside while the enable is off), once.
void RegisterSources(const Fct& fct, const List<int>& inputs, const McSite& site, SourceList& sources) {
  int kind = 0;
  const Gate* gate = WiringFindRegByAlias(fct, site.pin_signal, kind);
  if (gate == nullptr) return;
  if (kind == TH_GATE || kind == ITH_GATE) {
    for (const std::string* out : {&gate->outBar, &gate->out, &gate->outZ})
      if (!out->empty() && IsUsed(fct, inputs, *out)) {
        sources.add(UimSourceName(site, "p"));
        return;
      }
    return;
  }
  const char* suffix = gate->outZ.empty() && gate->oe.empty() ? "p" : "fb";
  if (!gate->outBar.empty() && IsUsed(fct, inputs, gate->outBar)) sources.add(UimSourceName(site, suffix));
  if (!gate->out.empty() && IsUsed(fct, inputs, gate->out)) sources.add(UimSourceName(site, suffix));
  if (!gate->outZ.empty() && IsUsed(fct, inputs, gate->outZ)) sources.add(UimSourceName(site, "p"));
}

// The name a block reads for a combinational output or a register with a buried node: the
// output of the register whose alias is the pin signal (its high-impedance output when it
// has no output), else the pin signal.
std::string PinOutputName(const Fct& fct, const McSite& site) {
  int kind = 0;
  const Gate* gate = WiringFindRegByAlias(fct, site.pin_signal, kind);
  if (gate == nullptr) return site.pin_signal;
  return gate->out.empty() ? gate->outZ : gate->out;
}

}  // namespace

SourceList BlockFeedbackSources(CpldRun& run, const Fct& fct, const List<int>& inputs) {
  SourceList sources;
  auto& sites = Sites(run);
  const int records = std::min(run.device.params.macrocell_count, static_cast<int>(sites.size()));
  for (int i = 0; i < records; ++i) {
    const McSite& site = sites[static_cast<std::size_t>(i)];
    if (!IsNone(site.node_name)) {
      if (IsUsed(fct, inputs, FctPinName(run.kit, fct, site.node_name)))
        sources.add(UimSourceName(site, "fb"));
      if (site.equation == 0) continue;
    }
    if (site.pin == 0 || IsNone(site.pin_signal) || site.equation == 0) continue;
    if (site.reg_mark == "com" || !IsNone(site.node_name)) {
      if (IsUsed(fct, inputs, PinOutputName(fct, site))) sources.add(UimSourceName(site, "p"));
    } else {
      RegisterSources(fct, inputs, site, sources);
    }
  }
  return sources;
}

std::vector<SourceList> FeedbackSourcesAll(CpldRun& run, const Fct& fct) {
  std::vector<SourceList> all;
  for (int block = 1; block <= run.device.params.block_count; ++block)
    all.push_back(BlockFeedbackSources(run, fct, BlockInputs(run, block)));
  return all;
}

std::vector<SourceList> PinSourcesAll(CpldRun& run, const Fct& fct) {
  const int blocks = run.device.params.block_count;
  std::vector<SourceList> all(static_cast<std::size_t>(blocks));
  auto& sites = Sites(run);
  const int macrocells = run.device.params.macrocell_count;
  for (int i = 0; i < static_cast<int>(sites.size()); ++i) {
    const McSite& site = sites[static_cast<std::size_t>(i)];
    if (IsNone(site.pin_signal) || site.equation != 0) continue;
    const int id = FctVarIdByName(fct, site.pin_signal.c_str());
    if (id == 0) continue;
    const int dedicated = i - macrocells;
    const std::string source = dedicated < 0   ? UimSourceName(site, "p")
                               : dedicated < 4 ? std::string(kDedicatedSourceNames[dedicated])
                                               : std::string();
    if (source.empty()) continue;
    for (int block = 1; block <= blocks; ++block)
      if (Holds(BlockInputs(run, block), id)) all[static_cast<std::size_t>(block - 1)].add(source);
  }
  return all;
}

SourceList SourceUnion(const SourceList& a, const SourceList& b) {
  SourceList all = a;
  for (const auto& name : b) {
    const bool present = std::any_of(a.begin(), a.end(), [&](const std::string& known) {
      return StrEqual(known.c_str(), name.c_str()) == 1;
    });
    if (!present) all.add(name);
  }
  return all;
}

int BlocksUsingVar(CpldRun& run, int id) {
  return static_cast<int>(std::count_if(run.place.block_inputs.begin(), run.place.block_inputs.end(),
                                        [id](const List<int>& inputs) { return Holds(inputs, id); }));
}

List<List<int>> InputsByBlockCount(CpldRun& run) {
  for (auto& inputs : run.place.block_inputs)
    std::erase_if(inputs.items(), [&](int id) { return Holds(run.prep.global_oe_ids, id); });
  const int blocks = run.device.params.block_count;
  List<List<int>> by_count;
  for (int k = 0; k < blocks; ++k) by_count.add(List<int>());
  List<int> seen;
  for (const auto& inputs : run.place.block_inputs)
    for (int id : inputs) {
      if (Holds(seen, id)) continue;
      seen.add(id);
      const int count = BlocksUsingVar(run, id);
      if (count >= 1 && count <= blocks) by_count.at(count).add(id);
    }
  return by_count;
}

}  // namespace drom::cpld
