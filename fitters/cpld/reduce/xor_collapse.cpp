// The xor list kept to plain two-operand XORs, and the collapse of cheap locals that leaves
// the XOR equations and their operands alone.
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// An OR of exactly two ANDs of exactly two operands each.
bool IsPlainXor(const FctTree* tree) {
  tree = Unwrapped(tree);
  if (tree == nullptr || tree->selector != kOr || tree->sons.count() != 2) return false;
  for (const auto& son : tree->sons)
    if (son->selector != kAnd || son->sons.count() != 2) return false;
  return true;
}

}  // namespace

void XorListClean(CpldRun& run, const Fct& fct) {
  List<int>& xors = run.prep.xor_ids;
  std::erase_if(xors.items(), [&](int id) { return !IsPlainXor(FctTreeOfVar(fct, id)); });
  List<int> operands;
  for (const int id : xors) FctTreeCollectVars(FctTreeOfVar(fct, id), operands);
  for (const int v : operands) {
    const int all = FctNbOccur(fct, v);
    int in_xor = 0;
    for (const int id : xors) in_xor += FctTreeNbOccur(FctTreeOfVar(fct, id), v);
    if (all <= 2 || all <= in_xor) continue;
    std::erase_if(xors.items(), [&](int id) { return FctTreeNbOccur(FctTreeOfVar(fct, id), v) > 0; });
  }
}

void CollapseCheap(CpldRun& run, Fct& fct, int threshold) {
  List<int> spared = run.prep.xor_ids;
  for (const int id : run.prep.xor_ids) FctTreeCollectVars(FctTreeOfVar(fct, id), spared);
  for (int pos = 1; pos <= fct.Eqs.count();) {
    SingleFct& eq = *fct.Eqs.at(pos);
    const int id = eq.Id;
    if (!eq.On || HasId(spared, id) || FctTreeNbOccur(eq.On.get(), id) > 0) {
      ++pos;
      continue;
    }
    if (FctIsLocal(fct, id)) {
      const int uses = FctNbOccur(fct, id);
      const int leaves = FctTreeNbLeaves(eq.On.get());
      if (uses * (leaves - 1) - leaves < threshold) {
        FctSubstVar(run.kit, fct, eq);
        FctRemoveSingleFct(fct, &eq);
        continue;  // the same position holds the next equation
      }
    } else if (FctIsOutput(fct, id) && FctTreeIsConst(eq.On.get())) {
      FctSubstVar(run.kit, fct, eq);
    }
    ++pos;
  }
}

}  // namespace drom::cpld
