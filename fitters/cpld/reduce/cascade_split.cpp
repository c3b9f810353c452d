// Cascade splitting, the driver's strategy for long sums: groups of a sum's terms move into
// new locals (cascade nodes) whose leaves the sum reads, until the sum has no more terms than
// its macrocell can take beside its register's control terms.
#include <algorithm>
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/place/resource_count.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/reduce/logic_reduce.hpp"
#include "fitters/cpld/reduce/reduce_steps.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Distinct variables of the sons from..to (1-based) of the sum, cascade nodes not counted.
int InputsOf(CpldRun& run, const FctTree& sum, int from, int to) {
  List<int> vars;
  for (int pos = from; pos <= to; ++pos) FctTreeCollectVars(sum.sons.at(pos).get(), vars);
  return static_cast<int>(
      std::count_if(vars.begin(), vars.end(), [&](int v) { return !HasId(run.prep.cascade_nodes, v); }));
}

// Moves the first g sons of the sum into a new cascade node read by a leaf at the end.
void TakeGroup(CpldRun& run, Fct& fct, FctTree& sum, int g, List<int>& made) {
  auto& sons = sum.sons.items();
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(g), sons.size());
  TreePtr group;
  if (n == 1) {
    group = std::move(sons.front());
  } else {
    group = FctTreeNew();
    group->selector = kOr;
    for (std::size_t k = 0; k < n; ++k) group->sons.add(std::move(sons[k]));
  }
  sons.erase(sons.begin(), sons.begin() + static_cast<long>(n));
  const int local = NewPlainLocal(fct, std::move(group));
  run.prep.cascade_nodes.add(local);
  made.add(local);
  sum.sons.add(FctTreeNewVar(local));
}

// Puts the sum back as it was at the start of a cycle and removes the nodes the cycle made.
void UndoCycle(CpldRun& run, Fct& fct, TreePtr& root, TreePtr saved, const List<int>& made) {
  root = std::move(saved);
  for (const int id : made) {
    const SingleFct* eq = SingleFctOfVar(fct, id);
    if (eq != nullptr) FctRemoveSingleFct(fct, eq);
    DropFromList(run.prep.cascade_nodes, id);
  }
}

}  // namespace

bool SumCascadeSplit(CpldRun& run, Fct& fct, int or_owner, int target, int input_limit) {
  SingleFct* eq = SingleFctOfVar(fct, or_owner);
  if (eq == nullptr || !eq->On) return true;
  if (UnwrappedNode(eq->On.get()) != eq->On.get()) eq->On = FctTreeCopy(run.kit, Unwrapped(eq->On.get()));
  if (eq->On->selector != kOr) return true;
  FctTree* sum = eq->On.get();
  const int initial = sum->sons.count();
  // Every cycle that goes on shortens the sum, and a cycle takes at most one group per son.
  const long bound = static_cast<long>(initial + 1) * (initial + 2);
  int g = 5, k = 0, a = target;
  bool first = true;
  int cycle_start = initial;
  TreePtr saved = FctTreeCopy(run.kit, sum);
  List<int> made;
  long steps = 0;
  while (sum->sons.count() > a) {
    do {
      if (++steps > bound) {
        MsgPrint(run.kit, "\n ## ERROR : Internal error, the cascade split of " + FctVarName(&fct, or_owner) +
                              " does not end\n");
        return false;
      }
      TakeGroup(run, fct, *sum, std::max(g, 1), made);
      ++k;
    } while (sum->sons.count() - k > std::max(g, 1));
    const int sons = sum->sons.count();
    if (sons <= a) {
      const int d = first ? InputsOf(run, *sum, 1, sons) : sons;
      if (d <= input_limit) return true;
      g = sons - k;
      a = sons - 1;
    } else {
      const int t = first ? InputsOf(run, *sum, 1, sons - k) : sons - k;
      if (t - sons + k + g > input_limit || k < a) g = sons - k;
    }
    k = -1;
    first = false;
    // A cycle that did not shorten the sum only wrapped terms in new nodes: it is undone and
    // the split ends.
    if (sons >= cycle_start) {
      UndoCycle(run, fct, eq->On, std::move(saved), made);
      return true;
    }
    cycle_start = sons;
    saved = FctTreeCopy(run.kit, sum);
    made = List<int>();
  }
  return true;
}

void CascadeSplitAll(CpldRun& run, Fct& fct, int input_limit) {
  List<SingleFct*> work;
  for (auto& eq : fct.Eqs) work.add(eq.get());
  for (SingleFct* eq : work) {
    const FctTree* tree = Unwrapped(eq->On.get());
    if (tree == nullptr || FctTreeIsConst(tree) || tree->selector == kVarLeaf ||
        tree->selector == kStructured)
      continue;
    if (HasId(run.prep.xor_operands, eq->Id)) continue;
    List<int> inputs;
    const int t = EquationPtCount(run, fct, *eq, eq->Id, inputs);
    if (t < 6 || (t % 5 == 0 && run.driver.cascade_attempts == 0)) continue;
    const std::string name = FctVarName(&fct, eq->Id);
    const int controls = HasAliasEntry(fct, name) ? ControlTermCount(run, fct, inputs, name) : 0;
    const bool on_xor = HasId(run.prep.xor_ids, eq->Id);
    const SingleFct* owner = SumOwner(run, fct, *eq);
    if (owner == nullptr) continue;
    const int target = std::max((on_xor ? 4 : 5) - controls, 1);
    if (!SumCascadeSplit(run, fct, owner->Id, target, input_limit)) return;
  }
}

}  // namespace drom::cpld
