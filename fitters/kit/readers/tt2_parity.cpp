// Parity outputs of the ".tt2" reader: an output whose rows are the parity of k inputs holds
// 2^(k-1) rows of k literals. Built as a sum of products, it would take 2^(k-1) product trees
// of k literals each, which every later step of a fitter copies and walks; a fitter that puts
// a parity on XOR gates asks for it as one XOR of the k inputs instead.
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "fitters/kit/fct/conversions.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/fct/pterm_ops.hpp"
#include "fitters/kit/fct/tree_ops.hpp"
#include "fitters/kit/readers/tt2_reader_state.hpp"

namespace drom::fitkit::tt2 {
namespace {

// Below four inputs the sum is at most four products: nothing to gain.
constexpr int kSmallestParity = 4;
// The points' masks below stay in 32 bits.
constexpr int kLargestParity = 31;

// The rows of output `out` (0-based) as the parity of their inputs, or no parity. `n` is the
// number of positions of an input part (outputs first, then inputs).
std::optional<ParityRows> ParityOfOutput(const CubeList& cubes, int n, int n_out, int out) {
  ParityRows parity;
  parity.output = out;
  std::size_t rows = 0;
  std::unordered_set<std::uint32_t> seen;
  int ones_parity = -1;
  for (const Cube& cube : cubes) {
    const char c = PTermGetChar(cube.out, out);
    if (c == '-') return std::nullopt;  // a don't-care set: kept as it is
    if (c != '1') continue;
    ++rows;
    std::uint32_t mask = 0;
    std::size_t literals = 0;
    for (int i = n_out; i < n; ++i) {
      const char v = PTermGetChar(cube.in, i);
      if (v == '-') continue;
      if (v != '0' && v != '1') return std::nullopt;
      if (rows == 1) {
        if (parity.positions.size() == kLargestParity) return std::nullopt;
        parity.positions.push_back(i);
      } else if (literals >= parity.positions.size() || parity.positions[literals] != i) {
        return std::nullopt;
      }
      if (v == '1') mask |= std::uint32_t{1} << literals;
      ++literals;
    }
    if (literals != parity.positions.size()) return std::nullopt;
    const int ones = std::popcount(mask) % 2;
    if (ones_parity == -1) ones_parity = ones;
    if (ones != ones_parity || !seen.insert(mask).second) return std::nullopt;
  }
  const std::size_t k = parity.positions.size();
  if (k < kSmallestParity || rows != std::size_t{1} << (k - 1)) return std::nullopt;
  parity.odd = ones_parity == 1;
  return parity;
}

}  // namespace

std::vector<ParityRows> TakeParityRows(CubeList& cubes, int n, int n_out) {
  std::vector<ParityRows> found;
  for (int out = 0; out < n_out; ++out) {
    if (std::optional<ParityRows> parity = ParityOfOutput(cubes, n, n_out, out)) found.push_back(*parity);
  }
  // The rows stay for the other outputs they hold a '1' or '-' for.
  for (const ParityRows& parity : found) {
    for (Cube& cube : cubes) {
      if (PTermGetChar(cube.out, parity.output) == '1') PTermSetPos(cube.out, parity.output + 1, '0');
    }
  }
  return found;
}

TreePtr ParityTree(const ParityRows& parity, const VarOrder& order) {
  TreePtr node = FctTreeNew();
  node->selector = kXor;
  for (const int position : parity.positions)
    node->sons.add(FctTreeNewVar(order[static_cast<std::size_t>(position)]));
  return parity.odd ? std::move(node) : FctTreeNewNot(std::move(node));
}

}  // namespace drom::fitkit::tt2
