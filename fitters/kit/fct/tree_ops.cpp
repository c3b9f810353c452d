/*
 * Builds, copies, compares, counts and rewrites expression trees, mostly by one recursive walk per
 * operation. The counts share a visitor that sees parents before sons, and substitution swaps
 * leaves for copies of a replacement tree. Inversion pushing carries a polarity flag down the tree
 * and settles it at the leaves; it comes in a reading and a consuming form, which have to stay in
 * step. The functions on a whole Fct apply the tree operations to its equations one after the
 * other.
 */
#include "fitters/kit/fct/tree_ops.hpp"

#include <algorithm>
#include <utility>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/wiring_ops.hpp"
#include "fitters/kit/simplify/compact.hpp"

namespace drom::fitkit {
namespace {

TreePtr NewNode(char selector) {
  auto node = FctTreeNew();
  node->selector = selector;
  return node;
}

TreePtr NewPair(char selector, TreePtr a, TreePtr b) {
  auto node = NewNode(selector);
  node->sons.add(std::move(a));
  node->sons.add(std::move(b));
  return node;
}

// The selector test matters because a constant keeps its number in the same field: a constant 5 is
// not a leaf of variable 5.
bool IsLeafOf(const FctTree& node, int id) { return node.selector == kVarLeaf && node.value == id; }

// Calls visit on every node of the tree, parents before sons.
template <class Tree, class Visit>
void ForEachNode(Tree* tree, const Visit& visit) {
  if (tree == nullptr) return;
  visit(*tree);
  // Tree is named explicitly because son.get() yields a non-const pointer even from a const tree;
  // deduction would drop the const.
  for (auto& son : tree->sons) ForEachNode<Tree>(son.get(), visit);
}

// Takes the owning pointer by reference so that a leaf that is itself the root can be replaced.
void SubstInto(KitRun& run, TreePtr& tree, int id, const FctTree& replacement, int& changed) {
  if (!tree) return;
  if (IsLeafOf(*tree, id)) {
    tree = FctTreeCopy(run, &replacement);
    changed = 1;
    // Returning here keeps the inserted copy from being searched: replacing 3 by 3 + 4 puts the
    // sum in once instead of recursing without end.
    return;
  }
  for (auto& son : tree->sons) SubstInto(run, son, id, replacement, changed);
}

}  // namespace

TreePtr FctTreeNew() { return std::make_unique<FctTree>(); }

TreePtr FctTreeNewVar(int id) {
  auto node = NewNode(kVarLeaf);
  node->value = id;
  return node;
}

TreePtr FctTreeNewConst(long value) {
  auto node = NewNode(kConst);
  node->value = value;
  return node;
}

TreePtr FctTreeNewNot(TreePtr tree) {
  if (!tree) return nullptr;
  auto node = NewNode(kNot);
  node->sons.add(std::move(tree));
  return node;
}

TreePtr FctTreeNewOp(KitRun& run, char op, TreePtr a, TreePtr b) {
  if (!a || !b) return nullptr;
  // Here and for '=', the copies are taken before either operand is moved from. Each tree is then
  // moved exactly once, so the order in which the arguments are evaluated does not matter.
  if (op == kXor) {
    auto not_a = FctTreeNewNot(FctTreeCopy(run, a.get()));
    auto not_b = FctTreeNewNot(FctTreeCopy(run, b.get()));
    return NewPair(kOr, NewPair(kAnd, std::move(not_a), std::move(b)),
                   NewPair(kAnd, std::move(not_b), std::move(a)));
  }
  if (op == kXnor) {
    auto not_a = FctTreeNewNot(FctTreeCopy(run, a.get()));
    auto not_b = FctTreeNewNot(FctTreeCopy(run, b.get()));
    return NewPair(kOr, NewPair(kAnd, std::move(not_a), std::move(not_b)),
                   NewPair(kAnd, std::move(a), std::move(b)));
  }
  return NewPair(op, std::move(a), std::move(b));
}

TreePtr FctTreeNewVarOp(KitRun& run, char op, int id1, int id2) {
  return FctTreeNewOp(run, op, FctTreeNewVar(id1), FctTreeNewVar(id2));
}

TreePtr FctTreeCopy(KitRun& run, const FctTree* tree, const TreeUserCopier& copier) {
  if (tree == nullptr) return nullptr;
  auto copy = NewNode(tree->selector);
  copy->user = copier ? copier(tree->user) : 0;
  if (tree->is_operator()) {
    copy->sons.set_capacity(tree->sons.capacity());
    copy->sons.items().reserve(tree->sons.items().size());
    // An absent son is copied as an absent son, which keeps the count and the positions.
    for (const auto& son : tree->sons) copy->sons.add(FctTreeCopy(run, son.get(), copier));
  } else if (tree->selector == kConst || tree->selector == kVarLeaf) {
    copy->value = tree->value;
  } else if (tree->selector == kStructured) {
    copy->structure = tree->structure;
  } else {
    MsgPrint(run, "In FctTreeCopy, illegal selector - result may be wrong.\n");
    copy->value = 1;
  }
  return copy;
}

// Compares structure, not function: a * b and b * a differ. User words are ignored.
bool FctTreeEqual(const FctTree* a, const FctTree* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->selector != b->selector) return false;
  if (a->is_operator()) {
    if (a->sons.count() != b->sons.count()) return false;
    for (int i = 1; i <= a->sons.count(); ++i) {
      if (!FctTreeEqual(a->sons.at(i).get(), b->sons.at(i).get())) return false;
    }
    return true;
  }
  if (a->selector == kStructured) {
    if (a->structure.has_value() != b->structure.has_value()) return false;
    return !a->structure || a->structure->items() == b->structure->items();
  }
  if (a->selector == kParsedVar) return a->var == b->var;
  return a->value == b->value;
}

// Looks through one NOT at most and folds nothing: a constant under two NOTs gives false, and so
// does a * 0.
bool FctTreeIsConst(const FctTree* tree) {
  if (tree == nullptr) return false;
  if (tree->selector == kConst) return true;
  return tree->selector == kNot && tree->sons.count() >= 1 && tree->sons.at(1) &&
         tree->sons.at(1)->selector == kConst;
}

void FctTreeCollectVars(const FctTree* tree, List<int>& list) {
  ForEachNode(tree, [&](const FctTree& node) {
    if (node.selector != kVarLeaf) return;
    const int id = static_cast<int>(node.value);
    // The search covers what the caller already had in the list, so calls on several trees gather
    // their union without duplicates.
    if (std::find(list.begin(), list.end(), id) == list.end()) list.add(id);
  });
}

int FctTreeNbVars(const FctTree* tree) {
  List<int> ids;
  FctTreeCollectVars(tree, ids);
  return ids.count();
}

int FctTreeNbLeaves(const FctTree* tree) {
  int count = 0;
  ForEachNode(tree, [&](const FctTree& node) { count += node.selector == kVarLeaf ? 1 : 0; });
  return count;
}

int FctTreeNbOccur(const FctTree* tree, int id) {
  int count = 0;
  ForEachNode(tree, [&](const FctTree& node) { count += IsLeafOf(node, id) ? 1 : 0; });
  return count;
}

// Reads the root alone: a * b + c gives 2, while (a + b) * c gives 1 because the nested sum is not
// multiplied out.
int FctTreeNbTerms(const FctTree* tree) {
  if (tree == nullptr || tree->selector == kConst) return 0;
  return tree->selector == kOr ? tree->sons.count() : 1;
}

void FctTreeSubstVar(KitRun& run, TreePtr& tree, const SingleFct& sf) {
  int changed = 0;
  FctTreeSubstTree(run, tree, sf, changed);
}

// The flag is not set back to 0 here, so one flag can gather the result of several calls; the
// caller has to initialise it.
void FctTreeSubstTree(KitRun& run, TreePtr& tree, const SingleFct& sf, int& changed) {
  if (!sf.On) return;
  // The replacement is copied once before the walk, so a tree that contains sf's own ON
  // tree is never read while it is rewritten.
  const TreePtr replacement = FctTreeCopy(run, sf.On.get());
  SubstInto(run, tree, sf.Id, *replacement, changed);
}

int FctTreeReplaceVar(FctTree* tree, int id, long value, char selector) {
  int count = 0;
  ForEachNode(tree, [&](FctTree& node) {
    if (!IsLeafOf(node, id)) return;
    // Changing the node during the walk is fine: its own visit comes once, and a leaf has no sons
    // to descend into afterwards. With the variable selector and another Id as value, this renames
    // the variable.
    node.selector = selector;
    node.value = value;
    ++count;
  });
  return count;
}

int FctTreeReplaceVarNot(FctTree* tree, int id, long value, char selector) {
  if (tree == nullptr) return 0;
  if (IsLeafOf(*tree, id)) {
    // The new son is not visited: it may be a leaf of id itself.
    auto son = NewNode(selector);
    son->value = value;
    tree->selector = kNot;
    tree->value = 0;
    tree->sons.add(std::move(son));
    return 1;
  }
  int count = 0;
  for (auto& son : tree->sons) count += FctTreeReplaceVarNot(son.get(), id, value, selector);
  return count;
}

// The flag says whether the subtree is wanted complemented; a NOT flips it and vanishes. For !(a *
// !b) the outer NOT sets it to 1, the AND becomes an OR, a becomes !a, and the inner NOT flips it
// back to 0 and leaves b, giving !a + b. An absent or refused subtree makes the whole result
// absent.
TreePtr FctTreePropagateInv(KitRun& run, const FctTree* tree, int invert) {
  if (tree == nullptr) return nullptr;
  switch (tree->selector) {
    case kNot:
      return tree->sons.empty() ? nullptr : FctTreePropagateInv(run, tree->sons.at(1).get(), invert ? 0 : 1);
    case kAnd:
    case kOr:
    case kXor: {
      char selector = tree->selector;
      if (invert && selector != kXor) selector = selector == kAnd ? kOr : kAnd;
      // An XOR keeps its sons as they are and is negated as a whole.
      const int son_invert = tree->selector == kXor ? 0 : invert;
      auto node = NewNode(selector);
      for (const auto& son : tree->sons) {
        auto converted = FctTreePropagateInv(run, son.get(), son_invert);
        if (!converted) return nullptr;
        node->sons.add(std::move(converted));
      }
      if (tree->selector == kXor && invert) return FctTreeNewNot(std::move(node));
      return node;
    }
    case kConst:
      if (tree->value != 0 && tree->value != 1) {
        MsgPrintCode(run, 12, "in FctTreeToLPTerm (remove complex constant from specification)");
        return nullptr;
      }
      return FctTreeNewConst(invert ? 1 - tree->value : tree->value);
    case kVarLeaf: {
      auto leaf = FctTreeNewVar(static_cast<int>(tree->value));
      return invert ? FctTreeNewNot(std::move(leaf)) : std::move(leaf);
    }
    default:
      MsgPrintCode(run, 12, "in FctTreePropagateInv");
      return nullptr;
  }
}

namespace {

// The node as NewNode(selector) makes it, keeping only its sons (an operator's): the fresh
// node's fields, and the capacity its sons' list reaches when they are added one by one.
TreePtr AsFresh(TreePtr node, char selector) {
  node->selector = selector;
  node->value = 0;
  node->structure.reset();
  node->var.reset();
  node->user = 0;
  if (!node->is_operator()) node->sons = List<TreePtr>();
  // Starts at 16 and doubles until the sons fit: 16 sons keep 16, 17 take 32.
  int capacity = 16;
  while (capacity < node->sons.count()) capacity *= 2;
  node->sons.set_capacity(capacity);
  return node;
}

}  // namespace

// Has to follow the rules of FctTreePropagateInv case by case. The argument is consumed even on
// failure: nodes that did not move into the result are released.
TreePtr FctTreePropagateInvTaking(KitRun& run, TreePtr tree, int invert) {
  if (!tree) return nullptr;
  switch (tree->selector) {
    case kNot:
      return tree->sons.empty() ? nullptr
                                : FctTreePropagateInvTaking(run, std::move(tree->sons.at(1)), invert ? 0 : 1);
    case kAnd:
    case kOr:
    case kXor: {
      const bool is_xor = tree->selector == kXor;
      char selector = tree->selector;
      if (invert && !is_xor) selector = selector == kAnd ? kOr : kAnd;
      // Inverting both sons of an XOR would cancel out, since !a ^ !b equals a ^ b, so the
      // inversion is kept for a NOT above the node.
      const int son_invert = is_xor ? 0 : invert;
      for (TreePtr& son : tree->sons) {
        // The converted son goes back into the slot it was moved from, so the list is reused
        // without growing.
        son = FctTreePropagateInvTaking(run, std::move(son), son_invert);
        if (!son) return nullptr;
      }
      TreePtr node = AsFresh(std::move(tree), selector);
      if (is_xor && invert) return FctTreeNewNot(std::move(node));
      return node;
    }
    case kConst: {
      // Read before AsFresh, which clears the field.
      const long value = tree->value;
      if (value != 0 && value != 1) {
        MsgPrintCode(run, 12, "in FctTreeToLPTerm (remove complex constant from specification)");
        return nullptr;
      }
      TreePtr node = AsFresh(std::move(tree), kConst);
      node->value = invert ? 1 - value : value;
      return node;
    }
    case kVarLeaf: {
      const long id = tree->value;
      TreePtr leaf = AsFresh(std::move(tree), kVarLeaf);
      leaf->value = id;
      return invert ? FctTreeNewNot(std::move(leaf)) : std::move(leaf);
    }
    default:
      MsgPrintCode(run, 12, "in FctTreePropagateInv");
      return nullptr;
  }
}

int FctNbOccur(const Fct& fct, int id) {
  int count = 0;
  for (const auto& sf : fct.Eqs) count += FctTreeNbOccur(sf->On.get(), id);
  return count;
}

int FctNbLeaves(const Fct& fct) {
  int count = 0;
  for (const auto& sf : fct.Eqs) count += FctTreeNbLeaves(sf->On.get());
  return count;
}

// An equation counts once however often it uses id. The listed pointers are borrowed from fct.Eqs,
// and the list is appended to, not cleared.
int FctEquationsUsing(Fct& fct, int id, List<SingleFct*>* list) {
  int count = 0;
  for (auto& sf : fct.Eqs) {
    if (FctTreeNbOccur(sf->On.get(), id) == 0) continue;
    ++count;
    if (list != nullptr) list->add(sf.get());
  }
  return count;
}

// Without a variable of that Id there is no name to look up in the wiring, and the count is that
// of the trees alone.
int FctNbUses(const Fct& fct, int id) {
  int count = FctNbOccur(fct, id);
  if (const Var* var = FctVarById(fct, id)) count += WiringSignalCount(fct, var->name);
  return count;
}

void FctSubstVar(KitRun& run, Fct& fct, const SingleFct& sf) {
  if (!sf.On) return;
  SingleFct source;
  source.Id = sf.Id;
  // If sf is an equation of fct that refers to its own variable, the loop rewrites it midway;
  // without this copy the equations after it would receive a different tree from those before it.
  source.On = FctTreeCopy(run, sf.On.get());
  for (auto& eq : fct.Eqs) FctTreeSubstVar(run, eq->On, source);
}

void FctCompactAll(KitRun& run, Fct& fct) {
  for (auto& sf : fct.Eqs) FctCompactFctTree(run, sf->On);
}

namespace {

// A copy of fct's header, variables and wiring whose trees are fct's trees as `convert`
// makes them (it gets each of fct's ON, OFF and DC trees in turn).
// FctLike is Fct where convert takes the trees over, const Fct where it reads them.
template <typename FctLike, typename Convert>
FctPtr WithConvertedTrees(FctLike& fct, Convert convert) {
  FctPtr copy = FctCopyWithoutTrees(fct);
  copy->flagA = 0;
  // Pairs the equations by position, so it relies on the copy holding them in the order of fct. A
  // conversion that gives nothing leaves that one tree absent, and the loop goes on.
  for (int pos = 1; pos <= copy->Eqs.count(); ++pos) {
    auto& from = *fct.Eqs.at(pos);
    SingleFct& to = *copy->Eqs.at(pos);
    to.On = convert(from.On);
    to.Off = convert(from.Off);
    to.Dc = convert(from.Dc);
  }
  return copy;
}

}  // namespace

// The trees are moved out of fct into a new Fct, and the emptied one is released with the
// parameter.
FctPtr FctPropagateInvTaking(KitRun& run, FctPtr fct) {
  return WithConvertedTrees(*fct, [&](TreePtr& tree) { return FctTreePropagateInvTaking(run, std::move(tree), 0); });
}

FctPtr FctPropagateInvCopy(KitRun& run, const Fct& fct) {
  // The trees are converted from fct's own: converting a copy gave the same trees after
  // building every tree twice.
  return WithConvertedTrees(fct, [&](const TreePtr& tree) { return FctTreePropagateInv(run, tree.get(), 0); });
}

}  // namespace drom::fitkit
