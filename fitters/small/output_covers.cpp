// The minimizer's covers taken one output at a time. The minimizer keeps the products of a
// PLA few over all outputs together, so a product that serves two outputs may stand in one
// of them where a larger product of that output alone would do (x0&x3&x4&x5 and
// !x0&x3&x4&x5 beside another output's use of each, where x3&x4&x5 covers both). A macrocell
// sums its own products, so each output is counted alone: its cubes are expanded against
// its own other set and the covered ones dropped.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "fitters/small/cube_term.hpp"
#include "fitters/small/decompose.hpp"
#include "fitters/small/output_covers.hpp"

namespace drom::small {
namespace {

// The most cube pairs of one set and its other set that are compared.
constexpr std::size_t kNarrowMaxPairs = std::size_t{1} << 20;

// A cube as bits: care marks the literal columns, ones their values.
struct CubeWords {
  std::vector<std::uint64_t> care;
  std::vector<std::uint64_t> ones;
};

std::optional<CubeWords> to_words(const std::string& text, std::size_t words) {
  CubeWords w{std::vector<std::uint64_t>(words, 0), std::vector<std::uint64_t>(words, 0)};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    switch (text[i]) {
      case '1':
        w.ones[i / 64] |= bit;
        [[fallthrough]];
      case '0':
        w.care[i / 64] |= bit;
        break;
      case '-':
        break;
      default:
        return std::nullopt;
    }
  }
  return w;
}

bool meet(const CubeWords& a, const CubeWords& b) {
  for (std::size_t k = 0; k < a.care.size(); ++k)
    if (((a.ones[k] ^ b.ones[k]) & a.care[k] & b.care[k]) != 0) return false;
  return true;
}

// Each cube with every literal dropped, in column order, that leaves it clear of `against`;
// none when a text is not a cube of the PLA's width.
std::optional<std::vector<std::string>> expanded(const std::vector<std::string>& cubes,
                                                 const std::vector<std::string>& against, std::size_t width) {
  const std::size_t words = (width + 63) / 64;
  std::vector<CubeWords> others;
  others.reserve(against.size());
  for (const std::string& text : against) {
    if (text.size() != width) return std::nullopt;
    std::optional<CubeWords> w = to_words(text, words);
    if (!w) return std::nullopt;
    others.push_back(std::move(*w));
  }
  std::vector<std::string> result;
  result.reserve(cubes.size());
  for (const std::string& text : cubes) {
    if (text.size() != width) return std::nullopt;
    std::optional<CubeWords> w = to_words(text, words);
    if (!w) return std::nullopt;
    std::string grown = text;
    for (std::size_t i = 0; i < width; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << (i % 64);
      if ((w->care[i / 64] & bit) == 0) continue;
      w->care[i / 64] &= ~bit;
      bool clear = true;
      for (const CubeWords& o : others)
        if (meet(*w, o)) {
          clear = false;
          break;
        }
      if (clear) {
        grown[i] = '-';
      } else {
        w->care[i / 64] |= bit;
      }
    }
    result.push_back(std::move(grown));
  }
  return result;
}

// Macrocells of five product terms for n terms.
std::size_t macrocells_for(std::size_t n) { return (n + 4) / 5; }

}  // namespace

int NarrowOutputCovers(PlaFile& pla) {
  const std::size_t width = static_cast<std::size_t>(pla.inputs);
  const std::size_t outputs = static_cast<std::size_t>(pla.view_output_count);
  std::vector<std::string>& inputs = pla.view_inputs;
  std::vector<std::string>& rows = pla.view_outputs;
  if (inputs.size() != rows.size()) return 0;
  std::unordered_map<std::string, std::size_t> added;  // cube -> its new row
  int narrowed = 0;
  for (std::size_t j = 0; j < outputs; ++j) {
    std::vector<std::size_t> on_at, off_at;
    for (std::size_t r = 0; r < inputs.size(); ++r) {
      if (j >= rows[r].size()) continue;
      if (rows[r][j] == '1') on_at.push_back(r);
      if (rows[r][j] == '0') off_at.push_back(r);
    }
    // Only the set the macrocell sums is narrowed (the OFF-set when it is the smaller, as
    // the equation chooses), so that the choice stays.
    const bool off_chosen = !off_at.empty() && (on_at.empty() || off_at.size() < on_at.size());
    const char value = off_chosen ? '0' : '1';
    const std::vector<std::size_t>& at = off_chosen ? off_at : on_at;
    std::vector<std::string> cubes, against;
    for (const std::size_t r : at) cubes.push_back(inputs[r]);
    for (const std::size_t r : off_chosen ? on_at : off_at) against.push_back(inputs[r]);
    // One cube has nothing to merge with and an empty other set is a constant; sums past
    // the minimizing bound are rebuilt through nodes, which reads them as they are, and
    // the expansion's cost grows with both sets.
    if (cubes.size() < 2 || against.empty() || cubes.size() * against.size() > kNarrowMaxPairs ||
        TooWideToMinimize(cubes) || TooWideToMinimize(against))
      continue;
    const std::optional<std::vector<std::string>> grown = expanded(cubes, against, width);
    if (!grown) continue;
    const std::vector<std::string> kept = CubeTexts(Minimize(MakeCubeList(*grown)));
    // Only a set that then takes fewer macrocells changes: the minimizer's shared
    // products are what the foldback expanders and the XOR halves are built from.
    if (macrocells_for(kept.size()) >= macrocells_for(cubes.size())) continue;
    for (const std::size_t r : at) rows[r][j] = '~';
    for (const std::string& cube : kept) {
      const auto [it, fresh] = added.emplace(cube, inputs.size());
      if (fresh) {
        inputs.push_back(cube);
        rows.emplace_back(outputs, '~');
      }
      rows[it->second][j] = value;
    }
    ++narrowed;
  }
  if (narrowed == 0) return 0;
  // Rows left without an output go.
  std::size_t to = 0;
  for (std::size_t r = 0; r < inputs.size(); ++r) {
    if (rows[r].find_first_not_of('~') == std::string::npos) continue;
    if (to != r) {
      inputs[to] = std::move(inputs[r]);
      rows[to] = std::move(rows[r]);
    }
    ++to;
  }
  inputs.resize(to);
  rows.resize(to);
  pla.view_count = static_cast<int>(to);
  return narrowed;
}

}  // namespace drom::small
