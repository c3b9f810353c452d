// Comparison of graphs built in separate tables over the same input order.
#include <set>
#include <tuple>

#include "fitters/kit/bdd/bdd.hpp"

namespace drom::fitkit {

namespace {

// The pairs already shown equal (the second word: the edges had equal polarities), so a
// shared node is compared once however many paths reach it.
using SeenPairs = std::set<std::tuple<const BddNode*, const BddNode*, bool>>;

bool Same(BddEdge a, BddEdge b, SeenPairs& seen) {
  if (a.node->var != b.node->var) return false;
  const bool equal_pols = a.pol == b.pol;
  if (a.node->var == 0) return equal_pols;
  if (seen.count({a.node, b.node, equal_pols}) != 0) return true;
  // Equal polarities compare the edges as they are; otherwise the side reached through 'I'
  // stands for the complement of its node, so its edges are inverted.
  auto son = [equal_pols](BddEdge e, bool first) {
    const int pol = first ? e.node->pol1 : e.node->pol2;
    return BddEdge{first ? e.node->son1 : e.node->son2,
                   !equal_pols && e.pol == kBddInverted ? BddInvert(pol) : pol};
  };
  if (!Same(son(a, true), son(b, true), seen) || !Same(son(a, false), son(b, false), seen)) return false;
  seen.insert({a.node, b.node, equal_pols});
  return true;
}

bool SameRoot(const BddOutput& a, const BddOutput& b) {
  if (a.root == nullptr || b.root == nullptr) return a.root == b.root;
  return BddSameFunction({a.root, a.polarity}, {b.root, b.polarity});
}

}  // namespace

bool BddSameFunction(BddEdge a, BddEdge b) {
  SeenPairs seen;
  return Same(a, b, seen);
}

List<std::string> BddDiffOutputs(const List<BddOutputPtr>& a, const List<BddOutputPtr>& b,
                                 const std::string& first_name,
                                 const std::optional<std::string>& second_name) {
  List<std::string> names;
  if (a.count() >= 1 && b.count() >= 1 && !SameRoot(*a.at(1), *b.at(1))) names.add(first_name);
  if (second_name && a.count() >= 2 && b.count() >= 2 && !SameRoot(*a.at(2), *b.at(2)))
    names.add(*second_name);
  return names;
}

}  // namespace drom::fitkit
