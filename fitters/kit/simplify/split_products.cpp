#include "fitters/kit/simplify/split_products.hpp"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/tree_ops.hpp"

namespace drom::fitkit {
namespace {

// Estimates grow as products of products; they are held in the int user word, so they stop
// at INT_MAX, which is past any cap.
int SaturatingProduct(int a, int b) {
  const long long product = static_cast<long long>(a) * b;
  return product > INT_MAX ? INT_MAX : static_cast<int>(product);
}

int SaturatingSum(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

struct Group {
  int product = 1;
  std::vector<TreePtr> sons;
};

// A leaf of a new local whose equation is the group's only son or an AND of its sons.
TreePtr LocalOfGroup(Fct& fct, Group& group) {
  TreePtr tree;
  if (group.sons.size() == 1) {
    tree = std::move(group.sons.front());
  } else {
    tree = FctTreeNew();
    tree->selector = kAnd;
    for (auto& son : group.sons) tree->sons.add(std::move(son));
  }
  auto sf = SingleFctNew();
  sf->Id = FctNewSFLocal(fct);
  sf->On = std::move(tree);
  TreePtr leaf = FctTreeNewVar(sf->Id);
  fct.Eqs.add(std::move(sf));
  leaf->user = 1;
  return leaf;
}

void RegroupAnd(Fct& fct, FctTree& node, int cap) {
  std::vector<TreePtr> sons;
  for (auto& son : node.sons) sons.push_back(std::move(son));
  std::stable_sort(sons.begin(), sons.end(),
                   [](const TreePtr& x, const TreePtr& y) { return x->user > y->user; });

  Group group0;
  std::vector<Group> groups;  // group 1 onward
  for (auto& son : sons) {
    const int estimate = son->user;
    if (estimate == 1) {
      group0.sons.push_back(std::move(son));
      continue;
    }
    auto fits = std::find_if(groups.begin(), groups.end(),
                             [&](const Group& g) { return SaturatingProduct(g.product, estimate) <= cap; });
    if (fits == groups.end()) fits = groups.insert(groups.end(), Group{});
    fits->product = SaturatingProduct(fits->product, estimate);
    fits->sons.push_back(std::move(son));
  }

  List<TreePtr> result(node.sons.capacity());
  for (auto& son : group0.sons) result.add(std::move(son));
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g == 0) {
      for (auto& son : groups[g].sons) result.add(std::move(son));
    } else {
      result.add(LocalOfGroup(fct, groups[g]));
    }
  }
  node.sons = std::move(result);
}

}  // namespace

void FctTreeSplitProducts(KitRun& run, Fct& fct, FctTree& tree) {
  switch (tree.selector) {
    case kOr: {
      int sum = 0;
      for (auto& son : tree.sons) {
        FctTreeSplitProducts(run, fct, *son);
        sum = SaturatingSum(sum, son->user);
      }
      tree.user = sum;
      return;
    }
    case kAnd: {
      int product = 1;
      for (auto& son : tree.sons) {
        FctTreeSplitProducts(run, fct, *son);
        product = SaturatingProduct(product, son->user);
      }
      if (product > run.TermCap) {
        RegroupAnd(fct, tree, run.TermCap);
        product = 1;
        for (const auto& son : tree.sons) product = SaturatingProduct(product, son->user);
      }
      tree.user = product;
      return;
    }
    default:
      // Constants, leaves and NOT nodes (inversions sit on leaves here) count one term; so do
      // the exclusive-or nodes, which the expansion does not take apart.
      tree.user = 1;
      return;
  }
}

}  // namespace drom::fitkit
