// Feasibility and exchange of two macrocells' pin or feedback sides for the part-group
// balancing. Product terms are counted with the foldback term: a macrocell whose foldback
// term holds a foldback node has one term fewer for its sums.
#include "fitters/cpld/recover/group_exchange.hpp"

#include <utility>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/place/placement.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/recover_queries.hpp"
#include "fitters/kit/fct/fct_services.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

constexpr int kTermsPerMc = 5;

int NodeId(const Fct& fct, const McSite& site) {
  return HoldsNode(site) ? FctVarIdByName(fct, site.node_name.c_str()) : 0;
}

// The output of `a` and the buried node of `b` fit one macrocell with a's foldback term
// (logic doubling after the exchange).
bool BudgetSide(CpldRun& run, const Fct& fct, const McSite& a, const McSite& b) {
  const int fold = FoldbackInUse(a) ? 1 : 0;
  if (!DrivesPin(a)) return NodeTerms(run, fct, b) + fold <= kTermsPerMc;
  if (!MayTakeFoldback(run, fct, a.equation)) return false;
  if (!HoldsNode(b)) return true;
  const SingleFct* node_eq = EquationOfSignal(run, fct, NodeId(fct, b));
  if (node_eq == nullptr || !DoublingCandidate(run, fct, *node_eq, node_eq->Id, kModeBuried)) return false;
  return OutputTerms(run, fct, a) + NodeTerms(run, fct, b) + fold <= kTermsPerMc;
}

bool BudgetHolds(CpldRun& run, const Fct& fct, const McSite& x, const McSite& y) {
  return BudgetSide(run, fct, x, y) && BudgetSide(run, fct, y, x);
}

bool NameFrozen(CpldRun& run, const std::string& name) { return !IsNone(name) && SignalFrozen(run, name); }

bool NodeOnFastInlatch(CpldRun& run, const Fct& fct, const McSite& site) {
  return FastInlatchRegister(run, fct, NodeId(fct, site));
}

bool PinSideFeasible(CpldRun& run, const Fct& fct, const McSite& x, const McSite& y) {
  if (NameFrozen(run, x.pin_signal) || NameFrozen(run, y.pin_signal)) return false;
  if (NodeOnFastInlatch(run, fct, x) || NodeOnFastInlatch(run, fct, y)) return false;
  if (y.pin == 0 || x.pin == 0) return false;  // a pin signal never lands on a pinless macrocell
  if (run.RunSettings().logic_doubling) return BudgetHolds(run, fct, x, y);
  if (DrivesPin(x) && HoldsNode(y)) return false;
  if (DrivesPin(y) && HoldsNode(x)) return false;
  for (const McSite* site : {&x, &y})
    if (DrivesPin(*site) && OutputTerms(run, fct, *site) + (FoldbackInUse(*site) ? 1 : 0) > kTermsPerMc)
      return false;
  return !((DrivesPin(x) || DrivesPin(y)) && (HasCascade(x) || HasCascade(y)));
}

bool FeedbackSideFeasible(CpldRun& run, const Fct& fct, const McSite& x, const McSite& y) {
  if (!HoldsNode(x)) return false;  // only a buried node moves on this side
  if (NameFrozen(run, x.node_name) || NameFrozen(run, y.node_name)) return false;
  if (NodeOnFastInlatch(run, fct, x) || NodeOnFastInlatch(run, fct, y)) return false;
  if (HasCascade(x) || HasCascade(y)) return false;
  if (run.RunSettings().logic_doubling) return BudgetHolds(run, fct, x, y);
  if (DrivesPin(x) || DrivesPin(y)) return false;
  for (const McSite* site : {&x, &y})
    if (NodeTerms(run, fct, *site) + (FoldbackInUse(*site) ? 1 : 0) > kTermsPerMc) return false;
  return true;
}

}  // namespace

bool GroupExchangeFeasible(CpldRun& run, const Fct& fct, const McSite& x, const McSite& y, bool pin_side) {
  if (&x == &y || x.block == 0 || x.block != y.block) return false;
  return pin_side ? PinSideFeasible(run, fct, x, y) : FeedbackSideFeasible(run, fct, x, y);
}

bool GroupExchange(McSite& x, McSite& y, bool pin_side) {
  if (x.block == 0 || x.block != y.block) return false;
  if (!pin_side) {
    std::swap(x.node_name, y.node_name);
    std::swap(x.reg_mark, y.reg_mark);
    if ((DrivesPin(x) && HoldsNode(x)) || (DrivesPin(y) && HoldsNode(y))) return true;
    // The kind follows the node; a macrocell left without one has none.
    if (!HoldsNode(x)) x.reg_mark = kNone;
    if (!HoldsNode(y)) y.reg_mark = kNone;
    std::swap(x.foldback, y.foldback);
    return true;
  }
  if (x.reserved != 0 || y.reserved != 0) return false;  // JTAG or power-down pins
  if (!DrivesPin(x) && !DrivesPin(y)) {
    std::swap(x.pin_signal, y.pin_signal);
    return true;
  }
  const bool full = (!DrivesPin(x) && !HoldsNode(x)) || (!HoldsNode(y) && (!DrivesPin(y) || !HoldsNode(x)));
  std::swap(x.equation, y.equation);
  std::swap(x.pin_signal, y.pin_signal);
  if (full) {
    std::swap(x.reg_mark, y.reg_mark);
    std::swap(x.foldback, y.foldback);
  } else if (!HoldsNode(x)) {
    x.reg_mark = "com";
  } else if (!HoldsNode(y)) {
    y.reg_mark = "com";
  }
  return true;
}

}  // namespace drom::cpld
