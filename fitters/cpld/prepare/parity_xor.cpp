// Parity equations onto the macrocell XOR gate (prepare_steps.hpp, ParityToXorTree).
//
// The parity of k variables as a sum of products has 2^(k-1) products of k literals: a
// design that reads it from a ".tt2" (the compiler multiplies an XOR out) would take cascades
// of 2^(k-1) / 5 macrocells, more than the device has from k = 11 on, and its minimisation
// and placement grow with the products. A macrocell's XOR gate takes a sum of up to four
// product terms and PT2: the parity of three variables (four products) beside a literal,
// four variables a macrocell. The parity is rebuilt as a tree of such XOR equations, each on
// the xor list, levels of four operands until four remain: 16 inputs in five macrocells, two
// levels deep.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/prepare/netlist_queries.hpp"
#include "fitters/cpld/prepare/prepare_steps.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/netlist_edit.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"

namespace drom::cpld {

using namespace fitkit;

namespace {

// Below four variables the sum of products (at most four products) fits one macrocell.
constexpr int kSmallestParity = 4;
// Past 2^30 products no design is read; the masks below stay in 32 bits.
constexpr int kLargestParity = 31;
// Operands an XOR macrocell takes: three in the sum, one on PT2.
constexpr std::size_t kOperandsPerCell = 4;

struct Parity {
  std::vector<int> vars;  // in the order of the first product
  bool odd = true;        // 1 where an odd number of them is 1 (else where an even number)
};

// The equation as the XOR of k distinct variables, under any number of NOTs: the form the
// ".tt2" reader gives a parity read from its rows.
std::optional<Parity> XorParityOf(const FctTree* tree) {
  Parity parity;
  const FctTree* node = Unwrapped(tree);
  while (node != nullptr && node->selector == kNot && node->sons.count() == 1) {
    parity.odd = !parity.odd;
    node = Unwrapped(node->sons.at(1).get());
  }
  if (node == nullptr || node->selector != kXor || node->sons.count() < kSmallestParity ||
      node->sons.count() > kLargestParity)
    return std::nullopt;
  for (const TreePtr& son : node->sons) {
    const FctTree* leaf = Unwrapped(son.get());
    if (leaf == nullptr || leaf->selector != kVarLeaf) return std::nullopt;
    const int var = static_cast<int>(leaf->value);
    if (std::find(parity.vars.begin(), parity.vars.end(), var) != parity.vars.end()) return std::nullopt;
    parity.vars.push_back(var);
  }
  return parity;
}

// The equation as the parity of its variables: an OR of 2^(k-1) distinct products, each of
// the same k variables as literals, all with a number of true literals of the same parity;
// or the XOR of k variables.
std::optional<Parity> ParityOf(const FctTree* tree) {
  if (std::optional<Parity> parity = XorParityOf(tree)) return parity;
  const FctTree* sum = Unwrapped(tree);
  if (sum == nullptr || sum->selector != kOr) return std::nullopt;
  const std::size_t products = static_cast<std::size_t>(sum->sons.count());
  if (products < (std::size_t{1} << (kSmallestParity - 1))) return std::nullopt;
  int k = 1;
  while ((std::size_t{1} << (k - 1)) < products) ++k;
  if ((std::size_t{1} << (k - 1)) != products || k > kLargestParity) return std::nullopt;

  Parity parity;
  std::unordered_set<std::uint32_t> seen;
  int true_parity = -1;
  for (const TreePtr& son : sum->sons) {
    const FctTree* product = Unwrapped(son.get());
    if (product == nullptr || product->selector != kAnd || product->sons.count() != k) return std::nullopt;
    std::uint32_t mask = 0, present = 0;
    for (const TreePtr& factor : product->sons) {
      bool inverted = false;
      const int var = LiteralVar(factor.get(), inverted);
      if (var == 0) return std::nullopt;
      if (parity.vars.size() < static_cast<std::size_t>(k) && seen.empty()) {
        if (std::find(parity.vars.begin(), parity.vars.end(), var) != parity.vars.end()) return std::nullopt;
        parity.vars.push_back(var);
      }
      const auto at = std::find(parity.vars.begin(), parity.vars.end(), var);
      if (at == parity.vars.end()) return std::nullopt;
      const std::uint32_t bit = std::uint32_t{1} << (at - parity.vars.begin());
      if ((present & bit) != 0) return std::nullopt;
      present |= bit;
      if (!inverted) mask |= bit;
    }
    const int ones = std::popcount(mask) % 2;
    if (true_parity == -1) true_parity = ones;
    if (ones != true_parity || !seen.insert(mask).second) return std::nullopt;
  }
  parity.odd = true_parity == 1;
  return parity;
}

// A literal of the variable, inverted or not.
TreePtr Literal(int var, bool inverted) {
  TreePtr leaf = FctTreeNewVar(var);
  return inverted ? FctTreeNewNot(std::move(leaf)) : std::move(leaf);
}

// The sum of the products of `vars` whose number of true literals is odd (`odd`) or even.
TreePtr ParitySum(KitRun& run, const std::vector<int>& vars, bool odd) {
  TreePtr sum;
  const std::uint32_t points = std::uint32_t{1} << vars.size();
  for (std::uint32_t point = 0; point < points; ++point) {
    if ((std::popcount(point) % 2 == 1) != odd) continue;
    TreePtr product;
    for (std::size_t i = 0; i < vars.size(); ++i) {
      TreePtr literal = Literal(vars[i], ((point >> i) & 1u) == 0);
      product = product ? FctTreeNewOp(run, kAnd, std::move(product), std::move(literal)) : std::move(literal);
    }
    sum = sum ? FctTreeNewOp(run, kOr, std::move(sum), std::move(product)) : std::move(product);
  }
  return sum;
}

class ParityBuilder {
 public:
  ParityBuilder(CpldRun& run, Fct& fct) : run_(run), fct_(fct) {}

  // The equation of `id` becomes the parity of `vars` (its complement when not `odd`) as a
  // tree of XOR equations.
  void Build(int id, std::vector<int> vars, bool odd) {
    // The complement goes into the first group's sum, which has three variables: with four
    // variables or more the first group is always full.
    bool invert = !odd;
    while (vars.size() > kOperandsPerCell) {
      std::vector<int> level;
      for (std::size_t at = 0; at < vars.size(); at += kOperandsPerCell) {
        const std::size_t end = std::min(vars.size(), at + kOperandsPerCell);
        std::vector<int> group(vars.begin() + static_cast<std::ptrdiff_t>(at),
                               vars.begin() + static_cast<std::ptrdiff_t>(end));
        if (group.size() == 1) {
          level.push_back(group.front());
          continue;
        }
        Var* node = FctAddVar(fct_, kClassLocal, false);
        SetXorEquation(node->id, group, invert);
        invert = false;
        level.push_back(node->id);
      }
      vars = std::move(level);
    }
    SetXorEquation(id, vars, invert);
  }

 private:
  // Equation of `id`: the XOR of the group's last variable (PT2) and a sum of the others,
  // itself a local when the group has more than two (complemented with `invert`).
  void SetXorEquation(int id, const std::vector<int>& group, bool invert) {
    const int last = group.back();
    int sum = group.front();
    if (group.size() > 2) {
      Var* local = FctAddVar(fct_, kClassLocal, false);
      const std::vector<int> others(group.begin(), group.end() - 1);
      Define(local->id, ParitySum(run_.kit, others, !invert));
      run_.prep.parity_nodes.add(local->id);
      sum = local->id;
    }
    Define(id, FctTreeNewVarOp(run_.kit, kXor, sum, last));
    run_.prep.parity_nodes.add(id);
    run_.prep.parity_xors.add(id);
  }

  void Define(int id, TreePtr tree) {
    if (SingleFct* sf = SingleFctOfVar(fct_, id)) {
      sf->On = std::move(tree);
      return;
    }
    auto sf = SingleFctNew();
    sf->Id = id;
    sf->On = std::move(tree);
    fct_.Eqs.add(std::move(sf));
  }

  CpldRun& run_;
  Fct& fct_;
};

}  // namespace

void ParityToXorTree(CpldRun& run, Fct& fct) {
  std::vector<std::pair<int, Parity>> found;
  for (const auto& sf : fct.Eqs) {
    const Var* var = FctVarById(fct, sf->Id);
    if (var == nullptr) continue;
    if (IsControlInput(var->name, fct)) {
      // A register's control keeps its sum of products, also when the reader gave it as an XOR.
      if (std::optional<Parity> parity = XorParityOf(sf->On.get()))
        sf->On = ParitySum(run.kit, parity->vars, parity->odd);
      continue;
    }
    if (std::optional<Parity> parity = ParityOf(sf->On.get())) found.emplace_back(sf->Id, std::move(*parity));
  }
  ParityBuilder builder(run, fct);
  for (auto& [id, parity] : found) builder.Build(id, std::move(parity.vars), parity.odd);
  FctRecount(fct);
}

}  // namespace drom::cpld
