// Repairs of an unroutable macrocell signal: a move to a free macrocell of its block, or an
// exchange of macrocells with another signal of the block, when every block that uses the
// signals can still select their new sources.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/place/site_table.hpp"
#include "fitters/cpld/recover/recover_queries.hpp"
#include "fitters/cpld/recover/route_recover.hpp"
#include "fitters/cpld/uim/uim_route.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// One scan of McFindFreeMc, from the block's last macrocell to its first. Pass 1 of the
// buried kind wants a macrocell whose pin is absent or taken; pass 2 takes any.
McSite* FreeMcScan(CpldRun& run, int block, bool pin_kind, int pass, int route_id, std::string& source) {
  std::vector<McSite>& sites = Sites(run);
  const int first = BlockFirstSite(run, block);
  // The offset runs from the last macrocell down to 0, so with 16 per block the sites first + 15
  // to first are tried in that order.
  for (int k = McsPerBlock(run) - 1; k >= 0; --k) {
    const auto index = static_cast<std::size_t>(first + k);
    if (index >= sites.size()) continue;
    McSite& site = sites[index];
    // The cascade test matters because a macrocell can have no equation and no node while its
    // product terms already belong to another signal.
    if (DrivesPin(site) || HoldsNode(site) || HasCascade(site)) continue;
    if (pin_kind && (site.pin == 0 || site.reserved != 0 || !IsNone(site.pin_signal))) continue;
    // A buried node needs no pin, so pass 1 skips macrocells whose pin is unoccupied and keeps
    // them for outputs.
    if (!pin_kind && pass == 1 && site.pin != 0 && IsNone(site.pin_signal)) continue;
    std::string name = UimSourceName(site, pin_kind ? "p" : "fb");
    // The move changes the source for every user of the signal, so all blocks that list route_id
    // are tested, not just the failing one.
    if (!SourceReachable(run, name, route_id)) continue;
    source = std::move(name);
    return &site;
  }
  return nullptr;
}

}  // namespace

// A pin signal gets one scan, since its pin conditions are the same in both passes. A buried node
// gets the second scan only when the first finds nothing.
McSite* McFindFreeMc(CpldRun& run, int block, bool pin_kind, int route_id, std::string& source) {
  if (McSite* site = FreeMcScan(run, block, pin_kind, 1, route_id, source)) return site;
  return pin_kind ? nullptr : FreeMcScan(run, block, false, 2, route_id, source);
}

// Only a signal that fits one macrocell is moved, because one record is carried over and cascaded
// neighbours would stay behind. The target lies in the signal's home block, which may differ from
// the block where routing failed.
bool McMoveToFreeMc(CpldRun& run, const Fct& fct, Routing& routing, int id, int /*block*/) {
  if (EquationOfSignal(run, fct, id) == nullptr || McsForTerms(SignalTerms(run, fct, id)) > 1) return false;
  const int home = VarBlock(run, fct, id);
  if (home == 0) return false;
  const SignalPlace from = PlaceOf(run, FctVarName(&fct, id));
  if (from.site == nullptr || from.site->block != home) return false;
  McSite& q = *from.site;
  const bool pin_kind = !from.buried();
  // A signal found at a pin whose macrocell has no output equation offers nothing to move.
  if (pin_kind && !DrivesPin(q)) return false;
  std::string source;
  McSite* to = McFindFreeMc(run, home, pin_kind, RouteIdOf(run, fct, id), source);
  if (to == nullptr) return false;
  McSite& p = *to;
  // Only the side the signal occupies changes place: equation and pin signal together for an
  // output, the node name alone for a buried node.
  if (pin_kind) {
    p.equation = q.equation;
    q.equation = 0;
    p.pin_signal = q.pin_signal;
    q.pin_signal = kNone;
  } else {
    p.node_name = q.node_name;
    q.node_name = kNone;
  }
  p.reg_mark = q.reg_mark;
  q.reg_mark = kNone;
  // The scan does not look at foldbacks, so the target may already hold one; an exchange keeps
  // both where a copy would lose it.
  std::swap(p.foldback, q.foldback);
  FailuresDrop(routing, id, 0);
  return true;
}

// Tests everything before the first write, so a refusal leaves both records as they were. Both
// signals must sit on the same kind of source, pin or feedback.
bool McSwapSignals(CpldRun& run, const Fct& fct, int id, int other, int block) {
  const SignalPlace sp = PlaceOf(run, FctVarName(&fct, id));
  const SignalPlace tp = PlaceOf(run, FctVarName(&fct, other));
  if (sp.site == nullptr || tp.site == nullptr || sp.site == tp.site || sp.buried() != tp.buried())
    return false;
  if (sp.site->block != tp.site->block) return false;  // exchanges stay inside the block
  if (FastInlatchRegister(run, fct, other)) return false;
  if (EquationOfSignal(run, fct, id) == nullptr || EquationOfSignal(run, fct, other) == nullptr) return false;
  const int mcs = McsForTerms(SignalTerms(run, fct, id));
  // Equal needs of at most one macrocell let each signal fit in the other's place: 1 and 1 passes,
  // while 2 and 2 is refused because cascades do not move along.
  if (mcs > 1 || mcs != McsForTerms(SignalTerms(run, fct, other))) return false;
  // If the block used both signals it would need the same two sources after the exchange as
  // before, and nothing would be gained.
  if (BlockUses(run, fct, block, other)) return false;
  // SignalRepair makes the same test for the signal being repaired; here it protects the partner.
  if (run.RunSettings().logic_doubling && DrivesPin(*tp.site) && HoldsNode(*tp.site)) return false;
  if (!ExchangeReachable(run, fct, id, sp.source, other, tp.source, block)) return false;
  McSite& s = *sp.site;
  McSite& t = *tp.site;
  if (!sp.buried()) {
    if (!DrivesPin(s) || !DrivesPin(t)) return false;
    // Nodes held by either macrocell stay where they are; only the output side crosses over.
    std::swap(s.equation, t.equation);
    std::swap(s.pin_signal, t.pin_signal);
  } else {
    std::swap(s.node_name, t.node_name);
  }
  std::swap(s.reg_mark, t.reg_mark);
  std::swap(s.foldback, t.foldback);
  return true;
}

// Partners come from the signal's home block, while `block` is the one that failed to route it.
// For a signal placed in block 2 that fails in block 5, the list of block 2 is searched and the
// failures of block 5 are consulted.
bool McSwapInBlock(CpldRun& run, const Fct& fct, Routing& routing, int id, int block) {
  const int home = VarBlock(run, fct, id);
  if (home == 0) return false;
  const bool buried = PlaceOf(run, FctVarName(&fct, id)).buried();
  for (const int placed : run.place.block_placed[static_cast<std::size_t>(home - 1)]) {
    const std::string name = FctPinName(run.kit, fct, FctVarName(&fct, placed));
    const int other = FctVarIdByName(fct, name.c_str());
    // A partner that also fails in this block is no help, and a frozen one must keep its pin.
    if (other == 0 || other == id || OnFailures(routing, block, other) || SignalFrozen(run, name)) continue;
    const SignalPlace tp = PlaceOf(run, name);
    if (tp.site == nullptr || tp.buried() != buried) continue;
    if (!McSwapSignals(run, fct, id, other, block)) continue;
    // Both signals have new sources, so the old failures of both are void.
    FailuresDrop(routing, id, other);
    return true;
  }
  return false;
}

}  // namespace drom::cpld
