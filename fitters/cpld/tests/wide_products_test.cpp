// Designs whose product terms are wider than a block's 40 inputs, compiled by drom for the
// QZV7180 in PQFP160 as a user would and read back at the pins (pin_level.hpp) against their
// meaning written by hand: a counter whose upper bits toggle on products of up to 47 of its
// bits (every block that holds upper bits would read all the lower ones), and one AND of 45
// input pins. The fitter places the signals; the test reads where from the ".pin" file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/cpld/tests/q160_design_fit.hpp"

namespace drom::cpld {
namespace wide_products_test {

using q160_design_fit::kClear;
using q160_design_fit::kClock;

// "a & b & ..." over the names, ten to a line (the compiler's lines are limited).
std::string AndOf(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) text += (k == 0 ? "" : k % 10 == 0 ? " &\n   " : " & ") + names[k];
  return text;
}

class WideProducts : public q160_design_fit::Q160DesignFit {};

// A 48-bit binary counter written as per-bit toggles with a global clock and clear: bit k
// toggles when all lower bits are 1, so bits 41 to 47 toggle on products wider than a
// block's inputs and every block of upper bits would read all the lower bits. The carries
// share their lower bits in one node: the counter takes its 48 registers and that node (a
// chain of nodes of half a block each took 52 macrocells). Every register's next state at
// the pins is its own toggle on the AND of the lower bits, and counting from the clear the
// pins show the count in binary.
TEST_F(WideProducts, CounterOfFortyEightBitsTakesItsRegistersAndOneCarryNode) {
  constexpr int kBits = 48;
  std::string body = "PIN " + std::to_string(kClock) + " = clk;\nPIN " + std::to_string(kClear) + " = rst;\n";
  std::vector<std::string> q;
  for (int k = 0; k < kBits; ++k) q.push_back("q" + std::to_string(k));
  for (int k = 0; k < kBits; ++k) {
    body += "PIN = " + q[k] + ";\n";
    body += q[k] + ".t = " + (k == 0 ? std::string("'b'1") : AndOf({q.begin(), q.begin() + k})) + ";\n";
    body += q[k] + ".ck = clk;\n" + q[k] + ".ar = rst;\n";
  }
  const Fit fit = Compile("count", body);
  ASSERT_EQ(fit.pins.count("q47"), 1u) << fit.report;
  // 48 registers and the carry node (at most the two nodes a width of 80 bits needs).
  EXPECT_GE(fit.cells, kBits);
  EXPECT_LE(fit.cells, kBits + 2) << fit.report;

  std::string meaning;
  std::vector<std::string> lower;
  for (int k = 0; k < kBits; ++k) {
    const std::string p = std::to_string(fit.pins.at(q[k]));
    meaning += "PIN" + p + " = Q" + p + "\nNEXT" + p + " = " +
               (k == 0 ? "!Q" + p : "Q" + p + " $ (" + AndOf(lower) + ")") + "\nCLK" + p + " = P" +
               std::to_string(kClock) + "\nAR" + p + " = P" + std::to_string(kClear) + "\n";
    lower.push_back("Q" + p);
  }
  // The meaning's products on one line each.
  meaning = std::regex_replace(meaning, std::regex(" &\n   "), " & ");
  const pin_level::Device device = Means(fit, "count", meaning);

  // Cleared, then 40 clock edges: after edge n the pins show n.
  std::vector<pin_level::PinSignal> outputs;
  for (int k = 0; k < kBits; ++k) outputs.push_back({q[k], fit.pins.at(q[k])});
  std::vector<test_support::SimVector> vectors = {{false, {1}}};
  std::vector<std::string> expected = {std::string(kBits, 'L')};
  for (int n = 1; n <= 40; ++n) {
    vectors.push_back({true, {0}});
    std::string row;
    for (int k = 0; k < kBits; ++k) row += k < 16 && (n >> k & 1) != 0 ? 'H' : 'L';
    expected.push_back(row);
  }
  EXPECT_EQ(pin_level::SimulatePins(device, {"clk", kClock}, {{"rst", kClear}}, outputs, vectors), expected);
}

// One AND of 45 input pins: wider than the 40 inputs of any block, it is split into a node
// that takes part of its literals, and the output pin shows the whole AND.
TEST_F(WideProducts, ProductOfFortyFiveInputsIsSplit) {
  std::string body;
  std::vector<std::string> a;
  for (int k = 0; k < 45; ++k) {
    a.push_back("a" + std::to_string(k));
    body += "PIN = " + a.back() + ";\n";
  }
  body += "PIN = y;\ny = " + AndOf(a) + ";\n";
  const Fit fit = Compile("wide", body);
  ASSERT_EQ(fit.pins.count("y"), 1u) << fit.report;
  EXPECT_LE(fit.cells, 2) << fit.report;
  std::string product;
  for (const std::string& name : a) product += (product.empty() ? "P" : " & P") + std::to_string(fit.pins.at(name));
  const std::string p = std::to_string(fit.pins.at("y"));
  Means(fit, "wide", "PIN" + p + " = " + product + "\n");
}

}  // namespace wide_products_test
}  // namespace drom::cpld
