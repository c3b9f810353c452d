// Logic doubling's second step: the equations set aside by the partition go beside a buried
// register whose macrocell pin is free, or into any block whose UIM can still take their
// inputs; the block-input limit rises after each sweep that leaves some behind.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using fitkit::Fct;
using fitkit::List;
using fitkit::McSite;
using fitkit::SingleFct;

namespace {

constexpr int kTermsPerMc = 5;

// The product terms of the data equation of the D or latch register (without output enable)
// buried in the site, 0 when the site holds no such register or its data is no single term.
int BuriedRegisterTerms(CpldRun& run, const Fct& fct, const McSite& site) {
  if (IsNone(site.node_name) || site.reg_mark != "reg") return 0;
  int kind = 0;
  const fitkit::Gate* gate = fitkit::WiringFindRegByPin(fct, site.node_name, kind);
  if (gate == nullptr || (kind != fitkit::D_GATE && kind != fitkit::L_GATE) || !gate->oe.empty()) return 0;
  const SingleFct* data = fitkit::SingleFctOfVar(fct, fitkit::FctVarIdFromName(fct, gate->data));
  if (data == nullptr || EquationSumTerms(*data) != 1) return 0;
  List<int> scratch;
  return EquationPtCount(run, fct, *data, data->Id, scratch);
}

void RecordFoldbacks(CpldRun& run, const Fct& fct, const SingleFct& eq, int block) {
  List<int> foldbacks = EquationFoldbacks(run, fct, eq);
  BlockFoldbackAdd(run, foldbacks, block, true);
}

}  // namespace

bool DoublingPlace(CpldRun& run, Fct& fct, SingleFct& eq) {
  const int var_id = eq.Id;
  if (HasId(run.prep.xor_ids, var_id)) return false;
  const std::string pin_name = PinNameOf(run, fct, var_id);
  std::vector<McSite>& sites = Sites(run);
  int from = 0, to = static_cast<int>(run.device.params.macrocell_count) - 1;
  if (const fitkit::UserPin* user = PreassignmentOf(run, pin_name); user != nullptr) {
    const int mc = McOfNumber(run, user->pin);
    if (mc == 0) return false;
    from = to = mc - 1;
  }
  const bool global_oe = HasId(run.prep.global_oe_ids, var_id);
  for (int k = from; k <= to && k < static_cast<int>(sites.size()); ++k) {
    McSite& site = sites[static_cast<std::size_t>(k)];
    if (site.pin == 0 || site.polarity == -1 || !IsNone(site.pin_signal)) continue;
    const int reg_terms = BuriedRegisterTerms(run, fct, site);
    if (reg_terms == 0) continue;
    List<int> inputs;
    const int terms = InputsWithEquation(run, fct, eq, site.block, inputs) + reg_terms;
    if (terms > kTermsPerMc) continue;
    if (terms == kTermsPerMc && !IsNone(site.foldback) && site.foldback != "NA") continue;
    if (inputs.count() > run.driver.block_input_limit) return false;
    if (global_oe && !UimRouteMc(run, site, false, 1)) continue;
    site.pin_signal = pin_name;
    site.equation = var_id;
    if (global_oe) {
      UimRouteMc(run, site, true, 1);
      run.place.global_pins.add(pin_name);
    }
    if (terms == kTermsPerMc) site.foldback = "NA";
    run.place.block_inputs[static_cast<std::size_t>(site.block - 1)] = std::move(inputs);
    RecordFoldbacks(run, fct, eq, site.block);
    return true;
  }
  return false;
}

bool DeferredPlace(CpldRun& run, Fct& fct) {
  if (!run.RunSettings().logic_doubling) return true;
  List<SingleFct*>& deferred = run.place.deferred;
  const int blocks = static_cast<int>(run.place.block_inputs.size());
  // Each sweep either empties the list or raises the limit, so at most 16 sweeps run.
  while (!deferred.empty() && run.driver.block_input_limit <= kBlockInputTop) {
    for (int pos = 1; pos <= deferred.count();) {
      SingleFct& eq = *deferred.at(pos);
      bool placed = DoublingPlace(run, fct, eq);
      for (int block = 1; block <= blocks && !placed; ++block) {
        List<int> inputs;
        InputsWithEquation(run, fct, eq, block, inputs);
        if (inputs.count() > run.driver.block_input_limit || !EquationPlace(run, fct, eq.Id, block)) continue;
        run.place.block_inputs[static_cast<std::size_t>(block - 1)] = std::move(inputs);
        RecordFoldbacks(run, fct, eq, block);
        placed = true;
      }
      if (placed)
        deferred.items().erase(deferred.items().begin() + (pos - 1));
      else
        ++pos;
    }
    if (!deferred.empty()) ++run.driver.block_input_limit;
  }
  for (int block = 1; block <= blocks; ++block) {
    FoldbackPlaceBlock(run, fct, block);
    FoldbackReadsCheck(run, fct, block);
  }
  return deferred.empty() && !run.driver.placement_failed;
}

}  // namespace drom::cpld
