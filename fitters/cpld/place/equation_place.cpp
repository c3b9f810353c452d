// The placement of one equation in its block: the mode of its head (pinned, buried, beside
// an output under logic doubling), the chain the site search gives, and what each macrocell
// of the chain records (equation or buried node, cascade target, kind, foldback term).
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/globals/global_resources.hpp"
#include "fitters/cpld/globals/preassign.hpp"
#include "fitters/cpld/place/place_common.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/uim/uim_model.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::cpld {

using fitkit::Fct;
using fitkit::List;
using fitkit::McSite;

namespace {

constexpr int kTermsPerMc = 5;

// The modes tried for the equation's head, in order.
List<int> HeadModes(CpldRun& run, const Fct& fct, const fitkit::SingleFct& eq, int var_id, bool buried) {
  List<int> modes;
  const int own = buried ? kModeBuried : kModePinned;
  if (FastInlatchIndex(run, var_id) != 0) {
    modes.add(kModePinned);
    return modes;
  }
  if (run.RunSettings().logic_doubling && DoublingCandidate(run, fct, eq, var_id, own)) {
    modes.add(kModeBesideOutput);
    modes.add(kModePinned);
    modes.add(kModeBuried);
  } else {
    modes.add(own);
  }
  if (buried && modes.at(modes.count()) != kModePinned) modes.add(kModePinned);
  return modes;
}

// The product terms the chain serves for sure: a macrocell whose foldback term is still free
// may give it to a foldback later and keep four for the sum.
int ChainTerms(const List<McSite*>& chain) {
  int terms = 0;
  for (const McSite* site : chain) terms += site->foldback == "NA" ? kTermsPerMc : kTermsPerMc - 1;
  return terms;
}

// The foldback term of a chain's macrocell serves the sum, unless a foldback holds it.
void FoldbackServesSum(McSite& site) {
  if (IsNone(site.foldback)) site.foldback = "NA";
}

}  // namespace

bool EquationPlace(CpldRun& run, Fct& fct, int var_id, int block) {
  const fitkit::SingleFct* eq = fitkit::SingleFctOfVar(fct, var_id);
  const fitkit::Var* var = fitkit::FctVarById(fct, var_id);
  if (eq == nullptr || var == nullptr || block < 1 || block > static_cast<int>(run.place.block_inputs.size()))
    return false;
  const bool buried = fitkit::FctVarIsBuried(run.kit, fct, *var);
  const std::string name = VarNameOf(fct, var_id);
  const std::string pin_name = PinNameOf(run, fct, var_id);
  int macrocell = 0;
  if (const fitkit::UserPin* user = PreassignmentOf(run, pin_name); user != nullptr)
    macrocell = McOfNumber(run, user->pin);
  const int block_last = BlockFirstSite(run, block) + McsPerBlock(run);  // macrocell number of the last
  if (macrocell > block_last) return false;

  List<int> inputs;
  const int terms = InputsWithEquation(run, fct, *eq, block, inputs);
  List<McSite*> chain;
  for (const int mode : HeadModes(run, fct, *eq, var_id, buried)) {
    chain = SiteSearch(run, fct, block, terms, mode, macrocell, var_id);
    if (!chain.empty()) break;
  }
  if (chain.empty()) return false;

  McSite& head = *chain.at(1);
  if (const int pair = FastInlatchIndex(run, var_id); pair != 0) {
    head.pin_signal = VarNameOf(fct, run.place.fast_inlatch.at(pair).input);
    head.node_name = pin_name;
  } else if (buried) {
    head.node_name = pin_name;
  } else {
    head.equation = var_id;
    head.pin_signal = pin_name;
  }
  if (HasId(run.prep.global_oe_ids, var_id)) {
    UimRouteMc(run, head, true, buried ? 2 : 1);
    run.place.global_pins.add(pin_name);
  }
  head.reg_mark = fitkit::WiringFindGateByInput(run.kit, fct, name) != nullptr ? "reg" : "com";

  const int length = chain.count();
  int keep = ClusterFreeFoldbacks(run, fct, length, terms, var_id);
  if (keep == length)
    --keep;
  else
    FoldbackServesSum(head);
  for (int pos = length - 1; pos >= 1; --pos) {
    McSite& follower = *chain.at(pos + 1);
    follower.pterm_owner = pin_name;
    follower.reg_mark = "com";
    if (pos == keep)
      --keep;
    else
      FoldbackServesSum(follower);
  }
  // Every product term of the sum must have a place: a chain that cannot serve them all
  // fails the placement rather than drop logic.
  if (ChainTerms(chain) < terms) {
    FitReport(run, "ERROR: can not place the " + std::to_string(terms) + " product terms of " + pin_name +
                       " in block " + std::to_string(block) + "\n");
    run.driver.placement_failed = true;
    return false;
  }
  run.place.block_inputs[static_cast<std::size_t>(block - 1)] = std::move(inputs);
  run.place.block_placed[static_cast<std::size_t>(block - 1)].add(var_id);
  return true;
}

}  // namespace drom::cpld
