// Absorption over a product list in time that follows the list's size: the products are
// taken by their number of literals, fewest first (list order among equals), and each is
// looked up in a trie of the products kept so far, by its literals in ascending order. A
// kept product whose literals all lie within the new one (an equal one, kept earlier, or
// one with fewer literals) drops it; otherwise the new product is kept and entered.
//
// The lookup walks the trie's edges out of each node it reaches and keeps those whose
// literal the new product holds (a binary search in its sorted literals). Trying each of
// the product's remaining literals at every node instead costs the product's width at
// every node reached: on a comparator's sum (2^n - 1 products sharing long prefixes) that
// was most of the compile time.
#include <algorithm>
#include <cstddef>
#include <numeric>

#include "compiler/phases/mapping/product_list.hpp"

namespace drom::mapping {
namespace {

// A literal as one number: its variable twice, plus one when it is complemented.
std::uint64_t literal_code(const Literal& literal) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(literal.variable)) << 1) |
         (literal.complemented ? 1u : 0u);
}

class LiteralTrie {
 public:
  LiteralTrie() : terminal_(1, false), first_edge_(1, kNone) {}

  // Room for products of `literals` literals in all, so that the tables are not copied as
  // they grow (a comparator's sum enters millions of literals).
  void reserve(std::size_t literals) {
    terminal_.reserve(literals + 1);
    first_edge_.reserve(literals + 1);
    edge_list_.reserve(literals);
  }

  void insert(const std::vector<std::uint64_t>& codes) {
    std::uint32_t node = 0;
    for (const std::uint64_t code : codes) {
      std::uint32_t e = first_edge_[node];
      while (e != kNone && edge_list_[e].code != code) e = edge_list_[e].next;
      if (e == kNone) {
        terminal_.push_back(false);
        first_edge_.push_back(kNone);
        edge_list_.push_back({code, static_cast<std::uint32_t>(terminal_.size() - 1), first_edge_[node]});
        e = static_cast<std::uint32_t>(edge_list_.size() - 1);
        first_edge_[node] = e;
      }
      node = edge_list_[e].child;
    }
    terminal_[node] = true;
  }

  // Whether a product entered holds only literals of `codes` (ascending, no repeats).
  bool holds_subset_of(const std::vector<std::uint64_t>& codes) {
    // A node is reached by literals of `codes`, the last one before `from`; an edge out of
    // it leads on when its literal lies at or past `from` (paths ascend, so none before).
    std::vector<Step>& pending = pending_;
    pending.assign(1, Step{0, 0});
    while (!pending.empty()) {
      const Step step = pending.back();
      pending.pop_back();
      if (terminal_[step.node]) return true;
      for (std::uint32_t e = first_edge_[step.node]; e != kNone; e = edge_list_[e].next) {
        const Edge& edge = edge_list_[e];
        const auto at = std::lower_bound(codes.begin() + static_cast<std::ptrdiff_t>(step.from), codes.end(),
                                         edge.code);
        if (at != codes.end() && *at == edge.code)
          pending.push_back({edge.child, static_cast<std::size_t>(at - codes.begin()) + 1});
      }
    }
    return false;
  }

 private:
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  // The edges out of a node, as a list through `next`.
  struct Edge {
    std::uint64_t code;
    std::uint32_t child;
    std::uint32_t next;
  };

  // A node reached and the first literal of the product after those that reached it.
  struct Step {
    std::uint32_t node;
    std::size_t from;
  };

  std::vector<Step> pending_;  // the search's stack, kept from one search to the next
  std::vector<bool> terminal_;
  std::vector<std::uint32_t> first_edge_;
  std::vector<Edge> edge_list_;
};

}  // namespace

void absorb(ProductList& products) {
  std::vector<std::size_t> order;
  order.reserve(products.size());
  for (std::size_t p = 0; p < products.size(); ++p) {
    products[p].dropped = products[p].is_false;
    if (!products[p].is_false) order.push_back(p);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return products[a].literals.size() < products[b].literals.size();
  });
  LiteralTrie kept;
  std::size_t literals = 0;
  for (const std::size_t p : order) literals += products[p].literals.size();
  kept.reserve(literals);
  std::vector<std::uint64_t> codes;
  for (const std::size_t p : order) {
    codes.clear();
    for (const Literal& literal : products[p].literals) codes.push_back(literal_code(literal));
    std::sort(codes.begin(), codes.end());
    if (kept.holds_subset_of(codes)) {
      products[p].dropped = true;
    } else {
      kept.insert(codes);
    }
  }
}

}  // namespace drom::mapping
