// The logic-cell reduction run at the start of every placement pass: the user foldbacks
// prepared, register controls turned into foldbacks, and, with the optimize setting, the two
// factoring variants and the foldback splits of long sums until the design's logic cells
// fit the device's macrocells.
#include "fitters/cpld/reduce/logic_reduce.hpp"

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/partition/partition.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The variable's leaf stands plainly inside an AND or OR of the tree (or is the whole tree).
bool PlainLeafInside(const FctTree* node, int id, bool at_root) {
  if (node == nullptr) return false;
  if (at_root && node->selector == kVarLeaf) return node->value == id;
  if (node->selector != kAnd && node->selector != kOr) return false;
  for (const auto& son : node->sons) {
    if (son->selector == kVarLeaf && son->value == id) return true;
    if (PlainLeafInside(son.get(), id, false)) return true;
  }
  return false;
}

// User foldbacks that are a literal and are read plainly somewhere are complemented, so that
// their users read them inverted, as a foldback is read.
void UserFoldbackPolarity(CpldRun& run, Fct& fct) {
  bool changed = false;
  List<int> kept;
  for (const int id : run.prep.foldback_ids) {
    SingleFct* eq = SingleFctOfVar(fct, id);
    if (eq == nullptr || !eq->On) continue;
    kept.add(id);
    if (HasId(run.prep.foldback, id) || !IsLiteral(Unwrapped(eq->On.get()))) continue;
    bool plain = false;
    for (const auto& other : fct.Eqs)
      if (other->Id != id && PlainLeafInside(other->On.get(), id, true)) plain = true;
    if (!plain) continue;
    eq->On = FctTreeNewNot(std::move(eq->On));
    FctTreeToSop(run.kit, eq->On, fct);
    InvertVarEverywhere(fct, id);
    changed = true;
  }
  run.prep.foldback_ids = std::move(kept);
  if (changed) FoldbackExtract(run, fct);
}

int Count(CpldRun& run, Fct& fct) { return PartitionListBuild(run, fct, run.prep.xor_operands); }

// Factoring variant at the level, controls to foldbacks, with the soft buffers kept.
void Variant(CpldRun& run, Fct& fct, int level) {
  SoftBuffersOn(run, fct);
  FactorVariant(run, fct, level);
  ControlOrToFoldback(run, fct);
  run.prep.xor_operands = XorOperandList(run, fct);
  SoftBuffersOff(run, fct);
}

// Long sums factored and split around foldbacks; the count after.
int SplitStep(CpldRun& run, Fct& fct, int cells) {
  SoftBuffersOn(run, fct);
  SumFactor(run, fct);
  SumFoldbackSplit(run, fct, cells);
  SoftBuffersOff(run, fct);
  run.prep.xor_operands = XorOperandList(run, fct);
  return Count(run, fct);
}

}  // namespace

int LogicReduce(CpldRun& run, Fct& fct) {
  const int m = run.device.params.macrocell_count;
  FoldbackListOrder(run, fct);
  UserFoldbackPolarity(run, fct);
  ControlProductLocals(run, fct);
  if (!run.prep.foldback_ids.empty()) FoldbackExtract(run, fct);
  run.prep.xor_operands = XorOperandList(run, fct);
  int c = Count(run, fct);
  if (!run.RunSettings().optimize) return c;
  if (run.driver.optimization_done && c <= m) return c;

  FctPtr kept = FctCopy(run.kit, &fct);
  if (!run.driver.optimization_done) {
    run.driver.optimization_done = true;
    Variant(run, fct, 1);
  }
  c = Count(run, fct);
  if (c <= m) return c;
  const int b = SplitStep(run, fct, c);
  if (b <= m) return b;

  FctPtr first = FctCopy(run.kit, &fct);
  const List<int> first_foldback = run.prep.foldback, first_xors = run.prep.xor_ids,
                  first_operands = run.prep.xor_operands;
  fct = std::move(*kept);
  Variant(run, fct, 0);
  c = Count(run, fct);
  if (c <= m) return c;
  c = SplitStep(run, fct, c);
  if (c > m && b < c) {
    // The first variant's split was better: it is the design.
    fct = std::move(*first);
    run.prep.foldback = first_foldback;
    run.prep.xor_ids = first_xors;
    run.prep.xor_operands = first_operands;
    return Count(run, fct);
  }
  return c;
}

}  // namespace drom::cpld
