// A sum of products as a chain of small nodes, read off its decision graph (bdd_chain.hpp).
#include "fitters/kit/bdd/bdd_chain.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "fitters/kit/bdd/bdd_context.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "platform/interruption.hpp"

namespace drom::fitkit {

namespace {

// The graph of a cover in a good order takes a few steps per literal (a product is a path,
// and its OR into the graph follows that path); a bad order passes this many and gives up.
constexpr long kStepsPerLeaf = 16;
constexpr long kStepsBase = 10000;
constexpr int kNodeBlock = 500;
constexpr int kMaxSmallInputs = 6;

using CoverLiteral = std::pair<int, bool>;  // variable Id; true for the plain variable
using CoverCube = std::vector<CoverLiteral>;

const FctTree* PastSingleSons(const FctTree* tree) {
  while (tree != nullptr && (tree->selector == kAnd || tree->selector == kOr) && tree->sons.count() == 1)
    tree = tree->sons.at(1).get();
  return tree;
}

bool ReadCoverLiteral(const FctTree* tree, CoverLiteral& literal) {
  tree = PastSingleSons(tree);
  bool plain = true;
  while (tree != nullptr && tree->selector == kNot && tree->sons.count() == 1) {
    plain = !plain;
    tree = PastSingleSons(tree->sons.at(1).get());
  }
  if (tree == nullptr || tree->selector != kVarLeaf) return false;
  literal = {static_cast<int>(tree->value), plain};
  return true;
}

bool ReadCoverCube(const FctTree* tree, CoverCube& cube) {
  tree = PastSingleSons(tree);
  CoverLiteral literal;
  if (tree == nullptr || tree->selector != kAnd) {
    if (!ReadCoverLiteral(tree, literal)) return false;
    cube.push_back(literal);
    return true;
  }
  for (const TreePtr& son : tree->sons) {
    if (!ReadCoverLiteral(son.get(), literal)) return false;
    cube.push_back(literal);
  }
  return true;
}

std::optional<std::vector<CoverCube>> ReadCover(const FctTree* sum) {
  const FctTree* tree = PastSingleSons(sum);
  std::vector<CoverCube> cubes;
  if (tree != nullptr && tree->selector == kOr) {
    for (const TreePtr& son : tree->sons) {
      CoverCube cube;
      if (!ReadCoverCube(son.get(), cube)) return std::nullopt;
      cubes.push_back(std::move(cube));
    }
    return cubes;
  }
  CoverCube cube;
  if (!ReadCoverCube(tree, cube)) return std::nullopt;
  cubes.push_back(std::move(cube));
  return cubes;
}

// The variables, those the most products test first, ties in the order the products name them.
std::vector<int> VariableOrder(const std::vector<CoverCube>& cubes) {
  std::unordered_map<int, long> count;
  std::vector<int> order;
  for (const CoverCube& cube : cubes) {
    for (const CoverLiteral& literal : cube) {
      if (count[literal.first]++ == 0) order.push_back(literal.first);
    }
  }
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return count[a] > count[b]; });
  return order;
}

BddEdge EdgeCofactor(BddEdge edge, bool first) {
  const int pol = first ? edge.node->pol1 : edge.node->pol2;
  return {first ? edge.node->son1 : edge.node->son2, edge.pol == kBddInverted ? BddInvert(pol) : pol};
}

// The graph of the cover over the order, in the context; false past the step limit.
bool BuildCover(BddContext& context, const std::vector<CoverCube>& cubes, const std::unordered_map<int, int>& level,
                BddEdge& f) {
  const BddEdge zero{context.terminal(), kBddInverted};
  const BddEdge one{context.terminal(), kBddDirect};
  f = zero;
  std::vector<std::pair<int, bool>> path;
  for (const CoverCube& cube : cubes) {
    platform::poll_interruption();
    path.clear();
    for (const CoverLiteral& literal : cube) path.emplace_back(level.at(literal.first), literal.second);
    // The deepest literal first: the product's path is then made bottom up, one node each.
    std::sort(path.begin(), path.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    BddEdge product = one;
    bool empty = false;
    for (std::size_t k = 0; k < path.size(); ++k) {
      const auto [at, plain] = path[k];
      if (k > 0 && path[k - 1].first == at) {
        empty = empty || path[k - 1].second != plain;
        continue;
      }
      product = plain ? context.FindOrAdd(at, product, zero) : context.FindOrAdd(at, zero, product);
    }
    if (empty) continue;
    if (!context.Apply(kOr, f, product, f)) return false;
  }
  return true;
}

// For each cut after level L (1 .. m - 1): how many nodes below it edges from above reach
// (the root counts as reached from above every level). A single variable's node counts
// twice: a signal that is only a literal makes no chain node, so no cut it crosses is taken.
std::vector<int> CutWidths(BddEdge f, const BddNode* terminal, int m) {
  std::unordered_map<const BddNode*, int> top_parent;
  std::vector<const BddNode*> stack;
  if (f.node != terminal) {
    top_parent.emplace(f.node, 0);
    stack.push_back(f.node);
  }
  while (!stack.empty()) {
    const BddNode* node = stack.back();
    stack.pop_back();
    for (const BddNode* son : {node->son1, node->son2}) {
      if (son == terminal) continue;
      const auto [it, fresh] = top_parent.try_emplace(son, node->var);
      if (fresh) {
        stack.push_back(son);
      } else {
        it->second = std::min(it->second, node->var);
      }
    }
  }
  std::vector<int> change(static_cast<std::size_t>(m) + 2, 0);
  for (const auto& [node, from] : top_parent) {
    const int weight = node->son1 == terminal && node->son2 == terminal ? 2 : 1;
    change[static_cast<std::size_t>(from)] += weight;
    change[static_cast<std::size_t>(node->var)] -= weight;
  }
  std::vector<int> width(static_cast<std::size_t>(m) + 1, 0);
  int running = 0;
  for (int cut = 0; cut <= m; ++cut) {
    running += change[static_cast<std::size_t>(cut)];
    width[static_cast<std::size_t>(cut)] = running;
  }
  return width;
}

// A product's column texts from its cube over `inputs` columns.
std::string CoverCubeText(int inputs, std::uint32_t care, std::uint32_t value) {
  std::string text(static_cast<std::size_t>(inputs), '-');
  for (int i = 0; i < inputs; ++i) {
    if ((care >> i & 1u) != 0) text[static_cast<std::size_t>(i)] = (value >> i & 1u) != 0 ? '1' : '0';
  }
  return text;
}

}  // namespace

std::vector<std::string> SmallFunctionSum(int inputs, const std::vector<bool>& table) {
  if (inputs < 0 || inputs > kMaxSmallInputs || table.size() != (std::size_t{1} << inputs)) return {};
  const std::uint32_t points = std::uint32_t{1} << inputs;
  const std::uint32_t all = points - 1;
  // implicant[care * points + value]: every point of the cube is in the function.
  std::vector<bool> implicant(static_cast<std::size_t>(points) * points, false);
  for (std::uint32_t care = 0; care < points; ++care) {
    for (std::uint32_t value = care;; value = (value - 1) & care) {
      bool inside = true;
      const std::uint32_t free = all & ~care;
      for (std::uint32_t rest = free;; rest = (rest - 1) & free) {
        if (!table[value | rest]) {
          inside = false;
          break;
        }
        if (rest == 0) break;
      }
      implicant[static_cast<std::size_t>(care) * points + value] = inside;
      if (value == 0) break;
    }
  }
  struct Prime {
    std::uint32_t care, value;
  };
  std::vector<Prime> primes;
  for (std::uint32_t care = 0; care < points; ++care) {
    for (std::uint32_t value = care;; value = (value - 1) & care) {
      if (implicant[static_cast<std::size_t>(care) * points + value]) {
        bool prime = true;
        for (std::uint32_t bits = care; bits != 0 && prime; bits &= bits - 1) {
          const std::uint32_t bit = bits & (~bits + 1);
          prime = !implicant[static_cast<std::size_t>(care & ~bit) * points + (value & ~bit)];
        }
        if (prime) primes.push_back({care, value});
      }
      if (value == 0) break;
    }
  }
  const auto covers = [](const Prime& p, std::uint32_t point) { return (point & p.care) == p.value; };
  std::vector<bool> covered(points, false);
  std::vector<bool> taken(primes.size(), false);
  std::vector<std::string> sum;
  const auto take = [&](std::size_t k) {
    taken[k] = true;
    sum.push_back(CoverCubeText(inputs, primes[k].care, primes[k].value));
    for (std::uint32_t point = 0; point < points; ++point)
      if (covers(primes[k], point)) covered[point] = true;
  };
  // Essential primes: the only ones to cover some point.
  for (std::uint32_t point = 0; point < points; ++point) {
    if (!table[point] || covered[point]) continue;
    std::size_t only = primes.size();
    int count = 0;
    for (std::size_t k = 0; k < primes.size(); ++k) {
      if (covers(primes[k], point)) {
        ++count;
        only = k;
      }
    }
    if (count == 1 && !taken[only]) take(only);
  }
  for (;;) {
    std::size_t best = primes.size();
    int best_gain = 0;
    for (std::size_t k = 0; k < primes.size(); ++k) {
      if (taken[k]) continue;
      int gain = 0;
      for (std::uint32_t point = 0; point < points; ++point)
        gain += table[point] && !covered[point] && covers(primes[k], point) ? 1 : 0;
      if (gain > best_gain || (gain == best_gain && gain > 0 && best < primes.size() &&
                               std::popcount(primes[k].care) < std::popcount(primes[best].care))) {
        best = k;
        best_gain = gain;
      }
    }
    if (best == primes.size()) break;
    take(best);
  }
  return sum;
}

namespace {

std::optional<Chain> ChainInOrder(KitRun& run, const FctTree* sum, const std::vector<CoverCube>& cubes,
                                  const std::vector<int>& order, int max_node_vars) {
  const int m = static_cast<int>(order.size());
  std::unordered_map<int, int> level;
  long leaves = 0;
  for (const CoverCube& cube : cubes) leaves += static_cast<long>(cube.size());
  for (int k = 0; k < m; ++k) level.emplace(order[static_cast<std::size_t>(k)], k + 1);

  // The graph's tables are sized from a function system: one of the inputs in the order and
  // the equation as its one output, sized for the sum's leaves. The graph is built from the
  // cubes, so the system holds no copy of the sum (a comparator's has 2^n - 1 products).
  FctPtr frame = FctNew();
  int out_id = 0;
  for (const int id : order) {
    VarPtr var = VarNew(kVarSimple);
    var->id = id;
    var->name = "v" + std::to_string(id);
    frame->In.add(std::move(var));
    out_id = std::max(out_id, id + 1);
  }
  VarPtr out = VarNew(kVarSimple);
  out->id = out_id;
  out->name = "f";
  frame->Out.add(std::move(out));
  frame->nIn = frame->In.count();
  frame->nOut = 1;

  BddContext context(run, *frame, FctTreeNbLeaves(sum), 0, kStepsBase + kStepsPerLeaf * leaves, kNodeBlock);
  BddEdge f;
  if (!BuildCover(context, cubes, level, f)) return std::nullopt;
  BddNode* terminal = context.terminal();
  const std::vector<int> width = CutWidths(f, terminal, m);

  std::vector<int> cuts{0};
  for (int cut = 1; cut < m; ++cut)
    if (width[static_cast<std::size_t>(cut)] <= 1) cuts.push_back(cut);
  cuts.push_back(m);

  // Top down: each part between two cuts is a node of the variables of its levels and of the
  // one node below its lower cut; a part that the walk passes without a test is none.
  std::vector<ChainNode> top_down;
  std::vector<std::vector<bool>> tables;
  BddEdge entry = f;
  for (std::size_t j = 0; j + 1 < cuts.size() && entry.node != terminal; ++j) {
    const int lo = cuts[j], hi = cuts[j + 1];
    if (entry.node->var > hi) continue;
    const int k = hi - lo;
    if (k > max_node_vars) return std::nullopt;
    const std::uint32_t assignments = std::uint32_t{1} << k;
    std::vector<bool> table(static_cast<std::size_t>(assignments) * 2, false);
    BddNode* below = nullptr;
    for (std::uint32_t x = 0; x < assignments; ++x) {
      BddEdge e = entry;
      while (e.node != terminal && e.node->var <= hi) e = EdgeCofactor(e, (x >> (e.node->var - lo - 1) & 1u) != 0);
      if (e.node != terminal) {
        if (below != nullptr && below != e.node) return std::nullopt;
        below = e.node;
      }
      for (std::uint32_t h = 0; h < 2; ++h) {
        const bool value = e.node == terminal ? e.pol == kBddDirect : (h == 1) == (e.pol == kBddDirect);
        table[x | h << k] = value;
      }
    }
    ChainNode node;
    node.vars.assign(order.begin() + lo, order.begin() + hi);
    node.reads_below = below != nullptr;
    if (!node.reads_below) table.resize(assignments);
    top_down.push_back(std::move(node));
    tables.push_back(std::move(table));
    entry = below != nullptr ? BddEdge{below, kBddDirect} : BddEdge{terminal, kBddDirect};
  }
  if (top_down.size() < 2) return std::nullopt;

  Chain chain;
  for (std::size_t k = top_down.size(); k-- > 0;) {
    ChainNode& node = top_down[k];
    const int columns = static_cast<int>(node.vars.size()) + (node.reads_below ? 1 : 0);
    std::vector<std::string> on = SmallFunctionSum(columns, tables[k]);
    if (k > 0) {
      // A node below the top may give the complement of its function when that is the
      // shorter sum: the node above then reads it inverted.
      std::vector<bool> inverse(tables[k].size());
      for (std::size_t p = 0; p < inverse.size(); ++p) inverse[p] = !tables[k][p];
      std::vector<std::string> off = SmallFunctionSum(columns, inverse);
      if (off.size() < on.size()) {
        on = std::move(off);
        std::vector<bool>& above = tables[k - 1];
        const std::size_t half = above.size() / 2;
        for (std::size_t p = 0; p < half; ++p) {
          const bool low = above[p];
          above[p] = above[p + half];
          above[p + half] = low;
        }
      }
    }
    if (k == 0) {
      std::vector<bool> inverse(tables[0].size());
      for (std::size_t p = 0; p < inverse.size(); ++p) inverse[p] = !tables[0][p];
      chain.top_complement = SmallFunctionSum(columns, inverse);
    }
    node.products = std::move(on);
    chain.nodes.push_back(std::move(node));
  }
  return chain;
}

}  // namespace

std::optional<Chain> FindChain(KitRun& run, const FctTree* sum, int max_node_vars) {
  if (max_node_vars < 1 || max_node_vars >= kMaxSmallInputs) return std::nullopt;
  const std::optional<std::vector<CoverCube>> cubes = ReadCover(sum);
  if (!cubes || cubes->size() < 2) return std::nullopt;
  std::vector<int> order = VariableOrder(*cubes);
  if (std::optional<Chain> chain = ChainInOrder(run, sum, *cubes, order, max_node_vars)) return chain;
  // A cover that names every variable in every product says nothing of the order: the
  // chain may run the other way.
  std::reverse(order.begin(), order.end());
  return ChainInOrder(run, sum, *cubes, order, max_node_vars);
}

int ChainCells(const Chain& chain, int terms_per_cell) {
  int cells = 0;
  for (const ChainNode& node : chain.nodes) {
    const int products = static_cast<int>(node.products.size());
    cells += std::max(1, (products + terms_per_cell - 1) / terms_per_cell);
  }
  return cells;
}

}  // namespace drom::fitkit
