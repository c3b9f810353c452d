// Sums of 24 product terms, compiled by drom for the QZV7180 in PQFP160 as a user would and
// read back at the pins (pin_level.hpp) against the sums written here. A sum of 24 terms
// needs a chain of five macrocells, and a chain never leaves its group of eight macrocells:
// a block holds two such chains, not the three its sixteen macrocells would suggest. Three
// sums therefore take two blocks and fifteen macrocells on the first pass; given three to
// one block, the placement failed and the cascade split that followed rebuilt every sum as
// a tree of nodes, seven macrocells a sum (21 in all).
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/cpld/tests/q160_design_fit.hpp"

namespace drom::cpld {
namespace long_sums_fit_test {

constexpr int kInputs = 24, kOutputs = 3, kProducts = 24, kLiterals = 6;

// One product: input index and polarity (true: inverted) of each literal.
using Product = std::vector<std::pair<int, bool>>;

// The sums' products, drawn from a fixed linear congruential sequence: six distinct inputs a
// product, each inverted or not.
std::vector<std::vector<Product>> Sums() {
  std::uint32_t state = 24;
  auto next = [&state](std::uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  std::vector<std::vector<Product>> sums(kOutputs);
  for (std::vector<Product>& sum : sums) {
    for (int p = 0; p < kProducts; ++p) {
      std::set<int> picked;
      Product product;
      while (static_cast<int>(picked.size()) < kLiterals) {
        const int input = static_cast<int>(next(kInputs));
        if (picked.insert(input).second) product.emplace_back(input, next(2) == 1);
      }
      sum.push_back(product);
    }
  }
  return sums;
}

// The sum in the source language, its products joined by `join`; `name` gives an input's name.
template <typename Name>
std::string SumText(const std::vector<Product>& sum, Name name, const std::string& join) {
  std::string text;
  for (std::size_t p = 0; p < sum.size(); ++p) {
    text += p == 0 ? "" : join;
    for (std::size_t k = 0; k < sum[p].size(); ++k)
      text += (k == 0 ? "" : " & ") + std::string(sum[p][k].second ? "!" : "") + name(sum[p][k].first);
  }
  return text;
}

class LongSums : public q160_design_fit::Q160DesignFit {};

TEST_F(LongSums, ThreeSumsOfTwentyFourTermsTakeFiveMacrocellsEach) {
  const std::vector<std::vector<Product>> sums = Sums();
  auto input = [](int k) { return "x" + std::to_string(k); };
  std::string body = "PIN = [x0..23];\nPIN = [y0..2];\n";
  for (int o = 0; o < kOutputs; ++o)
    body += "y" + std::to_string(o) + " = " + SumText(sums[o], input, "\n   # ") + ";\n";
  const Fit fit = Compile("sums", body);
  EXPECT_EQ(fit.report.find("Placement fail"), std::string::npos) << fit.report;
  EXPECT_EQ(fit.cells, kOutputs * 5) << fit.report;

  std::string meaning;
  for (int o = 0; o < kOutputs; ++o) {
    const std::string y = "y" + std::to_string(o);
    ASSERT_EQ(fit.pins.count(y), 1u) << fit.report;
    for (int k = 0; k < kInputs; ++k) ASSERT_EQ(fit.pins.count(input(k)), 1u) << fit.report;
    const auto at = [&](int k) { return "P" + std::to_string(fit.pins.at(input(k))); };
    meaning += "PIN" + std::to_string(fit.pins.at(y)) + " = " + SumText(sums[o], at, " # ") + "\n";
  }
  Means(fit, "sums", meaning);
}

}  // namespace long_sums_fit_test
}  // namespace drom::cpld
