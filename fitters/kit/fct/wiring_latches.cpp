// Latch synthesis: a wire loop whose data equation keeps the fed-back value while an enable is
// off and takes new data while it is on is a latch; it becomes an L_GATE whose enable is a new
// output, so the fitter can place it in a macrocell's latch instead of a combinational loop.
#include <utility>
#include <vector>

#include "fitters/kit/bdd/equiv.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/cover/tree_minimize.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/fct/wiring_rewrites.hpp"

namespace drom::fitkit {
namespace {

// A literal of a hold term: the variable, and whether it is negated.
struct HoldLiteral {
  int id = 0;
  bool negated = false;
};

bool IsLeafOf(const FctTree* tree, int id) { return tree->selector == kVarLeaf && tree->value == id; }

// A leaf of a variable other than feedback, or a NOT of one.
bool AsLiteral(const FctTree* tree, int feedback, HoldLiteral& literal) {
  bool negated = false;
  if (tree->selector == kNot && tree->sons.count() == 1) {
    tree = tree->sons.at(1).get();
    negated = true;
  }
  if (tree->selector != kVarLeaf || tree->value == feedback) return false;
  literal = HoldLiteral{static_cast<int>(tree->value), negated};
  return true;
}

// The literals of T's hold terms: the sons of an OR root that are an AND of exactly the
// feedback leaf and one literal. Sons of any other shape are passed over.
std::vector<HoldLiteral> HoldLiterals(const FctTree* t, int feedback) {
  std::vector<HoldLiteral> literals;
  if (t == nullptr || t->selector != kOr) return literals;
  for (const TreePtr& son : t->sons) {
    if (son->selector != kAnd || son->sons.count() != 2) continue;
    const FctTree* first = son->sons.at(1).get();
    const FctTree* second = son->sons.at(2).get();
    HoldLiteral literal;
    if ((IsLeafOf(first, feedback) && AsLiteral(second, feedback, literal)) ||
        (IsLeafOf(second, feedback) && AsLiteral(first, feedback, literal))) {
      literals.push_back(literal);
    }
  }
  return literals;
}

// The enable: the NOT of the one hold literal, the AND of those NOTs with several.
TreePtr EnableTree(const std::vector<HoldLiteral>& literals) {
  auto negation = [](const HoldLiteral& literal) {
    TreePtr leaf = FctTreeNewVar(literal.id);
    return literal.negated ? std::move(leaf) : FctTreeNewNot(std::move(leaf));
  };
  if (literals.size() == 1) return negation(literals.front());
  TreePtr all = FctTreeNew();
  all->selector = kAnd;
  for (const HoldLiteral& literal : literals) all->sons.add(negation(literal));
  return all;
}

// (feedback * !G) + (G * D): what T must compute for the loop to be a latch.
TreePtr LatchTree(KitRun& run, int feedback, const FctTree* g, const FctTree* d) {
  TreePtr hold = FctTreeNewOp(run, kAnd, FctTreeNewVar(feedback), FctTreeNewNot(FctTreeCopy(run, g)));
  TreePtr load = FctTreeNewOp(run, kAnd, FctTreeCopy(run, g), FctTreeCopy(run, d));
  return FctTreeNewOp(run, kOr, std::move(hold), std::move(load));
}

// Makes the wire entry a latch when its loop is one.
void FindLatch(KitRun& run, Fct& fct, WiringEntry& entry) {
  Gate& gate = *entry.gate();
  const int d_id = FctVarIdByName(fct, gate.data.c_str());
  const int o_id = FctVarIdByName(fct, gate.out.c_str());
  SingleFct* sf = d_id == 0 || o_id == 0 ? nullptr : SingleFctOfVar(fct, d_id);
  if (sf == nullptr || !sf->On) return;
  TreePtr t = FctTreeMinimize(run, fct, sf->On.get());
  const std::vector<HoldLiteral> literals = HoldLiterals(t.get(), o_id);
  if (literals.empty()) return;

  TreePtr held = FctTreeCopy(run, t.get());
  for (const HoldLiteral& literal : literals)
    FctTreeReplaceVar(held.get(), literal.id, literal.negated ? 1 : 0, kConst);
  TreePtr d = FctTreeMinimize(run, fct, held.get());
  TreePtr g = EnableTree(literals);
  const TreePtr latch = LatchTree(run, o_id, g.get(), d.get());
  if (FctTreesEquivalent(run, fct, t.get(), latch.get()) != 1) return;

  entry.kind = L_GATE;
  sf->On = std::move(d);
  const Var* enable = FctAddVar(fct, kClassOutput, true);
  SingleFctPtr enable_eq = SingleFctNew();
  enable_eq->Id = enable->id;
  enable_eq->On = std::move(g);
  fct.Eqs.add(std::move(enable_eq));
  gate.clock = enable->name;
  gate.clockKind = kClockL1;
  const std::string pin = FctPinName(run, fct, gate.out);
  if (!StrEqual(pin.c_str(), gate.out.c_str())) AliasSet(fct.Wiring.get(), gate.out.c_str(), pin.c_str());
  MsgPrint(run, "LATCH FOUND ... \n");
}

}  // namespace

void WiringFindLatches(KitRun& run, Fct& fct) {
  if (!fct.Wiring) return;
  // Entries are only changed, never added or removed, so positions stay valid.
  for (int pos = 1; pos <= fct.Wiring->Gates.count(); ++pos) {
    WiringEntry& entry = *fct.Wiring->Gates.at(pos);
    if (entry.kind == WIRE_GATE && entry.gate() != nullptr) FindLatch(run, fct, entry);
  }
}

}  // namespace drom::fitkit
