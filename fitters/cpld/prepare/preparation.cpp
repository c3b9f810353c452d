#include "fitters/cpld/prepare/preparation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_errors.hpp"
#include "fitters/cpld/devices/device_checks.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/fit_stages.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/cover/fct_complement.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring_rewrites.hpp"

namespace drom::cpld {

using namespace fitkit;

bool RegisterBudget(CpldRun& run, const Fct& fct) {
  if (!DevCheckIoCount(run, fct)) return false;
  int registers = 0;
  if (fct.Wiring) {
    for (const auto& entry : fct.Wiring->Gates)
      registers += entry->kind == T_GATE || entry->kind == D_GATE || entry->kind == L_GATE ? 1 : 0;
  }
  if (registers <= run.device.params.macrocell_count) return true;
  FitLogBoth(run, "# ERROR : Design has " + std::to_string(registers) + " flip flop, latch or tristate.\n");
  run.error_number() = fit_error::kRegisters;
  return false;
}

namespace {

// A bound on the preparation's work: the minimisation, the phase choice and the
// factorisation of a sum grow much faster than its product terms (a comparator a > b of
// 14 bits, 16383 products, took minutes before it was refused). An equation past the
// bound is refused, named, at once, unless its complement is within the bound (an
// equality a == b of 12 bits is 4096 products, its complement 24): the complement is taken
// here, as the phase choice would take it later. Otherwise an equation that is a chain of small locals (a
// comparator a > b, one macrocell a bit) is rebuilt so. The complement is only looked for
// when an equation passes the bound, and its work is capped by the same bound.
bool EquationTermBound(CpldRun& run, Fct& fct, ChainCandidates& chains) {
  std::vector<int> long_sums;
  for (const auto& sf : fct.Eqs)
    if (sf->On && LocalTermCount(sf->On.get()) > kMaxEquationTerms) long_sums.push_back(sf->Id);
  if (long_sums.empty()) return true;
  // A chain's complement only counts when it is no larger than the chain: a tighter bound,
  // and less work.
  const auto bound_of = [&chains](int id) {
    for (const ChainCandidate& c : chains)
      if (c.id == id) return std::min(kMaxEquationTerms, c.cells * kMacrocellTerms);
    return kMaxEquationTerms;
  };
  const ComplementBound bound = bound_of;
  const FctPtr complement = FctComplement(run.kit, fct, cube::espresso_policy(), bound);
  for (const int id : long_sums) {
    const FctTree* other = complement ? FctTreeOfVar(*complement, id) : nullptr;
    if (other != nullptr && LocalTermCount(other) <= bound_of(id)) {
      // Taken at once when cheaper: the minimisation before the phase choice then works on
      // the small complement instead of the long sum (a == b of 14 bits, 16384 products,
      // took minutes there), and the phase choice keeps it.
      if (SingleFct* sf = SingleFctOfVar(fct, id)) TakeCheaperComplement(run, fct, *sf, other);
      continue;
    }
    const int terms = LocalTermCount(FctTreeOfVar(fct, id));
    if (WriteChainOf(fct, chains, id)) continue;
    const Var* var = FctVarById(fct, id);
    FitLogBoth(run, "# ERROR : Equation " + (var != nullptr ? var->name : std::to_string(id)) + " has " +
                        std::to_string(terms) + " product terms, more than the fitter takes in one equation (" +
                        std::to_string(kMaxEquationTerms) + ").\n");
    run.error_number() = fit_error::kLogicCells;
    return false;
  }
  return true;
}

bool DoesNotFit(CpldRun& run) {
  MsgPrint(run.kit, " Design does not fit \n");
  return false;
}

}  // namespace

bool FitPrepare(CpldRun& run, FctPtr& fct, const std::string& output_base) {
  FitRunSettings& settings = run.RunSettings();
  OutputStage& outputs = StageOutputs(run);
  PlacementStage& placement = StagePlacement(run);

  TwoclockKeepFirst(run);
  outputs.ReportStrategy(run, StrFileStem(output_base.c_str()).value_or(""));
  TffToDffCe(run, *fct);
  run.prep.foldback = List<int>();
  RegOutputSwap(run, *fct);
  RegDataLocals(run, *fct);
  ControlPinLists lists;
  if (!ControlConflicts(run, *fct, lists)) return DoesNotFit(run);
  ControlPins(run, *fct, lists);
  SharedControlTerms(run, *fct);
  ControlSubst(run, *fct);
  if (settings.push_gate) PushGate(run, *fct);
  ComplementPinEnables(run, *fct);
  // A design wider than the package is refused before its costly minimisation, and so is
  // an equation past the bound on product terms that is no chain (after parities are
  // rebuilt on the XOR gates: theirs are no longer long sums). The chains are looked for on
  // the sums as read and taken past the bound or after the phase choice.
  if (!DevCheckIoCountEarly(run, *fct)) return DoesNotFit(run);
  ParityToXorTree(run, *fct);
  ChainCandidates chains = FindChainCandidates(run, *fct);
  if (!EquationTermBound(run, *fct, chains)) return DoesNotFit(run);
  MinimizeAndPhase(run, fct);
  ChainWideSums(*fct, chains);
  OptionListsToIds(run, *fct);
  if (settings.preassign_mode != kPreassignKeep) WiringMergeTristates(*fct);
  XorDetection(run, fct);
  run.prep.xor_operands = XorOperandList(run, *fct);
  if (run.settings.latch_synthesis) WiringFindLatches(run.kit, *fct);
  WiringRemoveWires(run.kit, *fct);
  FoldbackPolarity(run, *fct);
  if (settings.preassign_mode == kPreassignIgnore) {
    run.kit.UserPinList = List<UserPin>();
    run.driver.preassign_in_force = false;
  }
  run.prep.saved_xor_ids = run.prep.xor_ids;
  run.prep.saved_fast_inlatch = settings.fast_inlatch.signals;
  placement.GlobalOeNodes(run, *fct);
  if (!RegisterBudget(run, *fct)) return DoesNotFit(run);
  return true;
}

}  // namespace drom::cpld
