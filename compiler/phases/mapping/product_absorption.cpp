// Absorption over a product list in time that follows the list's size: the products are
// taken by their number of literals, fewest first (list order among equals), and each is
// looked up in a trie of the products kept so far, by its literals in ascending order. A
// kept product whose literals all lie within the new one (an equal one, kept earlier, or
// one with fewer literals) drops it; otherwise the new product is kept and entered.
#include <algorithm>
#include <cstddef>
#include <numeric>
#include <unordered_map>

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
  LiteralTrie() : terminal_(1, false) {}

  void insert(const std::vector<std::uint64_t>& codes) {
    std::uint32_t node = 0;
    for (const std::uint64_t code : codes) {
      const auto [edge, added] =
          edges_.try_emplace(edge_key(node, code), static_cast<std::uint32_t>(terminal_.size()));
      if (added) terminal_.push_back(false);
      node = edge->second;
    }
    terminal_[node] = true;
  }

  // Whether a product entered holds only literals of `codes` (ascending, no repeats).
  bool holds_subset_of(const std::vector<std::uint64_t>& codes) const {
    struct Step {
      std::uint32_t node;
      std::size_t from;
    };
    std::vector<Step> pending{{0, 0}};
    while (!pending.empty()) {
      const Step step = pending.back();
      pending.pop_back();
      if (terminal_[step.node]) return true;
      for (std::size_t k = step.from; k < codes.size(); ++k) {
        const auto edge = edges_.find(edge_key(step.node, codes[k]));
        if (edge != edges_.end()) pending.push_back({edge->second, k + 1});
      }
    }
    return false;
  }

 private:
  // Codes stay below 2^33; a node number takes the bits above.
  static std::uint64_t edge_key(std::uint32_t node, std::uint64_t code) {
    return (static_cast<std::uint64_t>(node) << 33) ^ code;
  }

  std::unordered_map<std::uint64_t, std::uint32_t> edges_;
  std::vector<bool> terminal_;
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
