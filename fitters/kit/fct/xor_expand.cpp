/*
 * Replaces XOR nodes in an equation system with AND/OR/NOT trees, adding local variables for the
 * larger operands. Each tree is walked from the leaves up, so an operand holds no XOR by the time
 * it is folded into its parent or moved to a local's equation. New variables enter the system's
 * locals at once, while their equations wait in a separate list until the walk over the existing
 * equations ends.
 */
#include "fitters/kit/fct/xor_expand.hpp"

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::fitkit {
namespace {

std::string LowerName(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool IsConstantOrLeaf(const FctTree& tree) { return tree.selector == kConst || tree.selector == kVarLeaf; }

bool IsLiteral(const FctTree& tree) {
  if (IsConstantOrLeaf(tree)) return true;
  // Only one NOT is looked through, so a doubly negated variable counts as a larger operand.
  return tree.selector == kNot && tree.sons.count() == 1 && IsConstantOrLeaf(*tree.sons.at(1));
}

TreePtr Pair(char selector, TreePtr a, TreePtr b) {
  TreePtr node = FctTreeNew();
  node->selector = selector;
  node->sons.add(std::move(a));
  node->sons.add(std::move(b));
  return node;
}

// The parity of four variables or more as the ".tt2" reader gives it to a fitter that puts it
// on its XOR gates (FitRunSettings::parity_rows_as_xor): an XOR of distinct variables, under
// NOTs or not. That fitter takes the node as it is.
bool IsParity(const FctTree* tree) {
  while (tree != nullptr && tree->selector == kNot && tree->sons.count() == 1) tree = tree->sons.at(1).get();
  if (tree == nullptr || tree->selector != kXor || tree->sons.count() < 4) return false;
  // A repeated variable disqualifies the node, since x ^ x cancels and the node is then no parity
  // of distinct variables.
  std::set<long> vars;
  for (const TreePtr& son : tree->sons)
    if (!son || son->selector != kVarLeaf || !vars.insert(son->value).second) return false;
  return true;
}

class XorExpansion {
 public:
  XorExpansion(KitRun& run, Fct& fct) : run_(run), fct_(fct) {
    for (const VarList* list : {&fct.In, &fct.Out, &fct.Local})
      for (const VarPtr& var : *list) taken_.insert(LowerName(var->name));
  }

  void Run() {
    const bool keep_parities = run_.host->RunSettings().parity_rows_as_xor;
    for (const SingleFctPtr& eq : fct_.Eqs) {
      for (TreePtr* tree : {&eq->On, &eq->Off, &eq->Dc}) {
        // Only the ON tree may keep its parity; OFF and DC trees are expanded even then.
        if (keep_parities && tree == &eq->On && IsParity(eq->On.get())) continue;
        Expand(*tree);
      }
    }
    // The locals' equations join the list after the walk, which must not see it grow.
    for (SingleFctPtr& eq : made_) fct_.Eqs.add(std::move(eq));
    // Operand adds locals without touching the count, so it is brought up to date here.
    fct_.nLocal = fct_.Local.count();
  }

 private:
  void Expand(TreePtr& tree) {
    if (!tree) return;
    for (TreePtr& son : tree->sons) Expand(son);
    if (tree->selector != kXor || tree->sons.empty()) return;
    // Sons are numbered from 1 and folded left to right. For a ^ b ^ c the first step gives a * !b
    // + !a * b, which the second moves to xor_1, leaving xor_1 * !c + !xor_1 * c. A single son
    // simply replaces the node.
    TreePtr result = std::move(tree->sons.at(1));
    for (int i = 2; i <= tree->sons.count(); ++i) result = Xor(std::move(result), std::move(tree->sons.at(i)));
    tree = std::move(result);
  }

  TreePtr Xor(TreePtr a, TreePtr b) {
    // Constants are settled before Operand runs, so they never cost a local.
    if (a->selector == kConst) return a->value == 0 ? std::move(b) : FctTreeNewNot(std::move(b));
    if (b->selector == kConst) return b->value == 0 ? std::move(a) : FctTreeNewNot(std::move(a));
    a = Operand(std::move(a));
    b = Operand(std::move(b));
    // The copies must be taken before the next line moves a and b away.
    TreePtr a_and_not_b = Pair(kAnd, FctTreeCopy(run_, a.get()), FctTreeNewNot(FctTreeCopy(run_, b.get())));
    TreePtr not_a_and_b = Pair(kAnd, FctTreeNewNot(std::move(a)), std::move(b));
    return Pair(kOr, std::move(a_and_not_b), std::move(not_a_and_b));
  }

  TreePtr Operand(TreePtr operand) {
    if (IsLiteral(*operand)) return operand;
    std::string name;
    do {
      name = "xor_" + std::to_string(++count_);
    } while (!taken_.insert(LowerName(name)).second);
    VarPtr var = VarNew(kVarSimple);
    var->name = name;
    var->id = FctNextVarId(fct_);
    const int id = var->id;
    fct_.Local.add(std::move(var));
    SingleFctPtr eq = SingleFctNew();
    eq->Id = id;
    eq->On = std::move(operand);
    made_.push_back(std::move(eq));
    return FctTreeNewVar(id);
  }

  KitRun& run_;
  Fct& fct_;
  std::set<std::string> taken_;  // every name in lower case
  long count_ = 0;
  std::vector<SingleFctPtr> made_;
};

}  // namespace

void FctExpandXor(KitRun& run, Fct& fct) { XorExpansion(run, fct).Run(); }

}  // namespace drom::fitkit
