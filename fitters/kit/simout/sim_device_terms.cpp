// The product terms of the post-fit timing model as the device programs them: locals the fit
// moved into their users expanded, doubly complemented literals made plain, and the two
// operands of a sum on the macrocell XOR.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/simout/sim_build_parts.hpp"

namespace drom::fitkit::sim_build {
namespace {

int VarOfLiteral(const FctTree* literal) {
  return static_cast<int>(literal->selector == kNot ? literal->sons.at(1)->value : literal->value);
}

// The complement of a literal (the leaf or the NOT over it) as a new tree.
TreePtr ComplementOf(const FctTree* literal) {
  const int id = VarOfLiteral(literal);
  return literal->selector == kNot ? FctTreeNewVar(id) : FctTreeNewNot(FctTreeNewVar(id));
}

const FctTree* Unwrapped(const FctTree* tree) {
  while ((tree->selector == kAnd || tree->selector == kOr) && tree->sons.count() == 1)
    tree = tree->sons.at(1).get();
  return tree;
}

}  // namespace

bool DeviceTerms::Placed(const std::string& name) const {
  return std::any_of(table_.begin(), table_.end(), [&](const McSite& mc) {
    return SameName(mc.pin_signal, name) || SameName(mc.node_name, name) || SameName(mc.foldback, name);
  });
}

// Appends the literals of a product to `literals` (complemented when `inverted`); false
// when the tree is no product of literals. `expanded` tells whether the literals differ
// from the tree's own.
bool DeviceTerms::AppendLiterals(const FctTree* tree, bool inverted, std::vector<TreePtr>& literals,
                                 int depth, bool& expanded) {
  for (;;) {
    if (tree->selector == kNot && tree->sons.count() == 1) {
      inverted = !inverted;
      if (tree->sons.at(1)->selector == kNot) expanded = true;  // a double complement
    } else if ((tree->selector == kAnd || tree->selector == kOr) && tree->sons.count() == 1) {
      expanded = true;
    } else {
      break;
    }
    tree = tree->sons.at(1).get();
  }
  if (tree->selector == kAnd && !inverted) {
    for (const TreePtr& son : tree->sons)
      if (!AppendLiterals(son.get(), false, literals, depth, expanded)) return false;
    return true;
  }
  if (tree->selector != kVarLeaf) return false;
  const int id = static_cast<int>(tree->value);
  const FctTree* on = FctTreeOfVar(fct_, id);
  // The expansion is bounded by the design's variables (a cycle of locals stops there).
  if (on != nullptr && depth <= fct_.Local.count() + fct_.Out.count() && !Placed(FctVarName(&fct_, id))) {
    std::vector<TreePtr> inner;
    bool ignored = false;
    if (AppendLiterals(on, false, inner, depth + 1, ignored) && (!inverted || inner.size() == 1)) {
      for (TreePtr& literal : inner)
        literals.push_back(inverted ? ComplementOf(literal.get()) : std::move(literal));
      expanded = true;
      return true;
    }
  }
  literals.push_back(inverted ? FctTreeNewNot(FctTreeNewVar(id)) : FctTreeNewVar(id));
  return true;
}

const FctTree* DeviceTerms::Term(const FctTree* term) {
  if (term == nullptr || FctTreeIsConst(term)) return term;
  std::vector<TreePtr> literals;
  bool expanded = false;
  if (!AppendLiterals(term, false, literals, 0, expanded) || !expanded || literals.empty()) return term;
  if (literals.size() == 1) return KeepNew(model_, std::move(literals.front()));
  TreePtr product = FctTreeNew();
  product->selector = kAnd;
  for (TreePtr& literal : literals) product->sons.add(std::move(literal));
  return KeepNew(model_, std::move(product));
}

const FctTree* DeviceTerms::Complemented(const FctTree* tree) {
  tree = Unwrapped(tree);
  bool complemented = false;
  if (const FctTree* literal = LiteralLeaf(tree, complemented)) return KeepNew(model_, ComplementOf(literal));
  if (tree->selector != kAnd && tree->selector != kOr) return nullptr;
  TreePtr result = FctTreeNew();
  result->selector = tree->selector == kAnd ? kOr : kAnd;
  for (const TreePtr& son : tree->sons) {
    const FctTree* literal = LiteralLeaf(son.get(), complemented);
    if (literal == nullptr) return nullptr;
    result->sons.add(ComplementOf(literal));
  }
  return KeepNew(model_, std::move(result));
}

void DeviceTerms::XorOperands(const std::string& name, const FctTree* on, const FctTree*& sum,
                              const FctTree*& second) {
  sum = Keep(run_, model_, on);
  second = nullptr;
  const FctTree* first = on->selector == kOr && on->sons.count() == 2 ? on->sons.at(1).get() : nullptr;
  bool complemented = false;
  if (first != nullptr && first->selector == kAnd && first->sons.count() == 2 &&
      LiteralLeaf(first->sons.at(1).get(), complemented) != nullptr &&
      LiteralLeaf(first->sons.at(2).get(), complemented) != nullptr) {
    // An operand with a macrocell of its own is fed back as a literal; the others are
    // programmed in place.
    List<int> locals;
    for (const VarPtr& var : fct_.Local)
      if (!Placed(var->name)) locals.add(var->id);
    const auto operand = [&](int position) {
      const FctTree* literal = LiteralLeaf(first->sons.at(position).get(), complemented);
      return KeepNew(model_, FctTreeForVar(run_, fct_, VarOfLiteral(literal), &locals));
    };
    const FctTree* a = operand(1);
    const FctTree* b = operand(2);
    if (first->sons.at(1)->selector == first->sons.at(2)->selector) {
      if (LiteralLeaf(b, complemented) == nullptr) std::swap(a, b);
      if (const FctTree* literal = LiteralLeaf(b, complemented)) {
        sum = a;
        second = KeepNew(model_, ComplementOf(literal));
        return;
      }
    } else if (!(a->selector == kOr && b->selector == kOr)) {
      sum = b->selector == kOr ? b : a;
      second = sum == a ? b : a;
      return;
    }
  }
  MsgPrint(run_,
           "Warning : XOR signal " + name + " is not of the XOR form; its equation is modelled as a sum\n");
}

void DeviceTerms::InvertXor(const std::string& name, const FctTree*& sum, const FctTree*& second) {
  bool complemented = false;
  if (LiteralLeaf(second, complemented) != nullptr) {
    second = Complemented(second);
  } else if (const FctTree* inverted = Complemented(sum)) {
    sum = inverted;
  } else {
    MsgPrint(run_, "Warning : XOR signal " + name + " is held inverted and cannot be modelled so\n");
  }
}

}  // namespace drom::fitkit::sim_build
