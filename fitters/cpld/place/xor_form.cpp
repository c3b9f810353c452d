// The way a macrocell's XOR computes an equation of the xor list (xor_form.hpp).
#include "fitters/cpld/place/xor_form.hpp"

#include <array>
#include <span>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// The variable of a leaf under any number of NOTs, 0 for another node.
int OperandVar(const FctTree* node) {
  node = Unwrapped(node);
  while (node != nullptr && node->selector == kNot && node->sons.count() == 1)
    node = Unwrapped(node->sons.at(1).get());
  return node != nullptr && node->selector == kVarLeaf ? static_cast<int>(node->value) : 0;
}

bool IsLiteral(const FctTree* tree) {
  bool inverted = false;
  return LiteralVar(tree, inverted) != 0;
}

bool IsOr(const FctTree* tree) {
  tree = Unwrapped(tree);
  return tree != nullptr && tree->selector == kOr;
}

// A literal or an AND of literals.
bool IsProduct(const FctTree* tree) {
  tree = Unwrapped(tree);
  if (tree == nullptr) return false;
  if (tree->selector != kAnd) return IsLiteral(tree);
  for (const TreePtr& son : tree->sons)
    if (!IsLiteral(son.get())) return false;
  return true;
}

bool IsSumOfProducts(const FctTree* tree) {
  tree = Unwrapped(tree);
  if (tree == nullptr || tree->selector != kOr) return IsProduct(tree);
  for (const TreePtr& son : tree->sons)
    if (!IsProduct(son.get())) return false;
  return true;
}

// One way: which operand feeds PT2, whether each side is complemented, and whether the way
// is only for a PT2 operand that is a variable leaf.
struct Way {
  bool pt2_is_b;
  bool pt2_not, sum_not;
  bool leaf_only;
};
constexpr std::array<Way, 4> kXorWays{{{true, false, false, false},
                                       {false, false, false, false},
                                       {true, true, true, false},
                                       {false, true, true, false}}};
constexpr std::array<Way, 6> kComplementWays{{{true, true, false, true},
                                              {false, true, false, true},
                                              {true, true, false, false},
                                              {false, true, false, false},
                                              {true, false, true, false},
                                              {false, false, true, false}}};

bool IsVarLeaf(const FctTree* tree) { return tree != nullptr && tree->selector == kVarLeaf; }

}  // namespace

XorForm XorFormOf(CpldRun& run, const Fct& fct, const SingleFct& eq, const List<int>& operands) {
  XorForm form;
  const FctTree* tree = Unwrapped(eq.On.get());
  if (tree == nullptr || tree->selector != kOr || tree->sons.count() != 2) return form;
  const FctTree* product = Unwrapped(tree->sons.at(1).get());
  if (product == nullptr || product->selector != kAnd || product->sons.count() != 2) return form;
  form.a = OperandVar(product->sons.at(1).get());
  form.b = OperandVar(product->sons.at(2).get());
  if (form.a == 0 || form.b == 0) return form;
  form.shaped = true;
  // The XNOR form's product has both literals true or both complemented.
  const bool xnor = product->sons.at(1)->selector == product->sons.at(2)->selector;
  const Var* var = FctVarById(fct, eq.Id);
  form.complemented = xnor != (var != nullptr && var->polarity == -1);
  form.a_tree = FctTreeForVar(fct, form.a, operands);
  form.b_tree = FctTreeForVar(fct, form.b, operands);

  const auto complement = [&](bool of_b) -> const FctTree* {
    TreePtr& held = of_b ? form.not_b : form.not_a;
    if (!held) held = FctTreePropagateInv(run.kit, (of_b ? form.b_tree : form.a_tree).tree, 1);
    return held.get();
  };
  const auto try_way = [&](const Way& way) {
    const TreeForVar& pt2_operand = way.pt2_is_b ? form.b_tree : form.a_tree;
    const TreeForVar& sum_operand = way.pt2_is_b ? form.a_tree : form.b_tree;
    if (way.leaf_only && !IsVarLeaf(pt2_operand.tree)) return false;
    const FctTree* pt2 = way.pt2_not ? complement(way.pt2_is_b) : pt2_operand.tree;
    const FctTree* sum = way.sum_not ? complement(!way.pt2_is_b) : sum_operand.tree;
    // PT2 takes one product; a complement must come out as a sum of products.
    if (pt2 == nullptr || sum == nullptr || IsOr(pt2)) return false;
    if ((way.pt2_not && !IsProduct(pt2)) || (way.sum_not && !IsSumOfProducts(sum))) return false;
    form.pt2 = pt2;
    form.sum = sum;
    form.terms = 1 + LocalTermCount(sum);
    return true;
  };
  const std::span<const Way> ways =
      form.complemented ? std::span<const Way>(kComplementWays) : std::span<const Way>(kXorWays);
  for (const Way& way : ways)
    if ((form.fits = try_way(way))) break;
  return form;
}

}  // namespace drom::cpld
