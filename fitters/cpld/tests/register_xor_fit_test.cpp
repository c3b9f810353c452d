// Registers whose next state is written with D flip-flops as an XOR that the compiler spreads
// into a sum of products (a counter's bit q $ carry, an adder's a $ b $ carry), compiled by
// drom for the QZV7180 in PQFP160 as a user would, without any XOR switch: the fitter puts
// the XOR back on the macrocell's XOR gate where the sum would take more than a macrocell.
// Each fit is read back at the pins (pin_level.hpp) against its meaning written by hand and
// run through a few clock edges.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/cpld/tests/q160_design_fit.hpp"

namespace drom::cpld {
namespace register_xor_fit_test {

using q160_design_fit::kClear;
using q160_design_fit::kClock;

// Every register clocked by the global clock pin and cleared by the global clear pin.
std::string Registers(const std::vector<std::string>& names) {
  std::string text = "PIN " + std::to_string(kClock) + " = clk;\nPIN " + std::to_string(kClear) + " = rst;\n";
  for (const std::string& r : names) text += r + ".ck = clk;\n" + r + ".ar = rst;\n";
  return text;
}

// The bits q0, q1, ... of a counter.
std::vector<std::string> CounterBits(int bits) {
  std::vector<std::string> q;
  for (int k = 0; k < bits; ++k) q.push_back("q" + std::to_string(k));
  return q;
}

// A counter with a count enable written as a designer would with D registers:
// q_k.d = q_k $ c_k, the carry c_(k+1) = c_k & q_k, c_0 = en; every bit on a pin.
std::string DCounterSource(const std::vector<std::string>& q) {
  std::string body = "PIN = en;\n";
  for (const std::string& r : q) body += "PIN = " + r + ";\n";
  for (std::size_t k = 1; k < q.size(); ++k)
    body += "c" + std::to_string(k) + " = " + (k == 1 ? "en" : "c" + std::to_string(k - 1)) + " & " + q[k - 1] + ";\n";
  for (std::size_t k = 0; k < q.size(); ++k)
    body += q[k] + ".d = " + q[k] + " $ " + (k == 0 ? "en" : "c" + std::to_string(k)) + ";\n";
  return body + Registers(q);
}

class RegisterXorFit : public q160_design_fit::Q160DesignFit {
 protected:
  std::string P(const Fit& fit, const std::string& signal) { return "P" + std::to_string(fit.pins.at(signal)); }
  std::string Q(const Fit& fit, const std::string& signal) { return "Q" + std::to_string(fit.pins.at(signal)); }
  std::string Clocked(const Fit& fit, const std::string& signal) {
    const std::string p = std::to_string(fit.pins.at(signal));
    return "CLK" + p + " = P" + std::to_string(kClock) + "\nAR" + p + " = P" + std::to_string(kClear) + "\n";
  }
  // Each bit's next state at the pins: its own output XOR the AND of en and the lower bits.
  std::string DCounterMeaning(const Fit& fit, const std::vector<std::string>& q) {
    std::string meaning, carry = P(fit, "en");
    for (const std::string& r : q) {
      const std::string p = std::to_string(fit.pins.at(r));
      meaning += "PIN" + p + " = Q" + p + "\nNEXT" + p + " = Q" + p + " $ (" + carry + ")\n" + Clocked(fit, r);
      carry += " & " + Q(fit, r);
    }
    return meaning;
  }
};

// A 32-bit counter with a count enable written as a designer would with D registers:
// q_k.d = q_k $ c_k, the carry c_(k+1) = c_k & q_k, c_0 = en. The compiler gives bit k a sum
// of k + 2 products, 560 for the whole counter, which the device took only to 24 bits; on the
// XOR gates each bit is one macrocell. The fit takes its 32 registers and at most a few
// product-term nodes, every register's next state at the pins is its own XOR the AND of en
// and the lower bits, and counting from the clear the pins show the count.
TEST_F(RegisterXorFit, DCounterOfThirtyTwoBitsTakesAMacrocellABit) {
  constexpr int kBits = 32;
  const std::vector<std::string> q = CounterBits(kBits);
  const std::string body = DCounterSource(q);
  const Fit fit = Compile("dcount", body);
  ASSERT_EQ(fit.pins.count(q.back()), 1u) << fit.report;
  EXPECT_GE(fit.cells, kBits);
  EXPECT_LE(fit.cells, kBits + kBits / 8) << fit.report;

  const pin_level::Device device = Means(fit, "dcount", DCounterMeaning(fit, q));

  // Cleared, 20 edges counting, 3 edges with en low (the count holds), 5 more counting.
  std::vector<pin_level::PinSignal> outputs;
  for (const std::string& r : q) outputs.push_back({r, fit.pins.at(r)});
  std::vector<test_support::SimVector> vectors = {{false, {1, 0}}};
  std::vector<std::string> expected = {std::string(kBits, 'L')};
  int count = 0;
  for (int edge = 1; edge <= 28; ++edge) {
    const bool en = edge <= 20 || edge > 23;
    vectors.push_back({true, {0, en ? 1 : 0}});
    count += en ? 1 : 0;
    std::string row;
    for (int k = 0; k < kBits; ++k) row += (count >> k & 1) != 0 ? 'H' : 'L';
    expected.push_back(row);
  }
  EXPECT_EQ(pin_level::SimulatePins(device, {"clk", kClock}, {{"rst", kClear}, {"en", fit.pins.at("en")}}, outputs,
                                    vectors),
            expected);
}

// The XOR gate is tried on a D register's data only when the design says nothing of
// xor_synthesis: an 8-bit counter takes a macrocell a bit without the property and keeps its
// wider sums (more macrocells) with "xor_synthesis off"; both read back as the counter.
TEST_F(RegisterXorFit, XorSynthesisOffKeepsTheSums) {
  constexpr int kBits = 8;
  const std::vector<std::string> q = CounterBits(kBits);
  const std::string body = DCounterSource(q);
  for (const auto& [name, property, cells] : std::vector<std::tuple<std::string, std::string, int>>{
           {"given", "", kBits}, {"off", "PROPERTY QUARN { xor_synthesis off ; };\n", -1}}) {
    SCOPED_TRACE(name);
    const Fit fit = Compile(name, property + body);
    ASSERT_EQ(fit.pins.count(q.back()), 1u) << fit.report;
    if (cells > 0) {
      EXPECT_EQ(fit.cells, cells) << fit.report;
    } else {
      EXPECT_GT(fit.cells, kBits) << fit.report;
    }
    Means(fit, name, DCounterMeaning(fit, q));
  }
}

// A registered 6-bit adder: s_k.d = a_k $ b_k $ c_k and s_6.d = c_6, the carries written as
// majority terms that the compiler expands (the device took 4 bits). It fits, every sum
// register's next state at the pins is the sum bit of the inputs, and a few additions
// clocked in show their sums; as the design says nothing of xor_synthesis, and with
// xor_synthesis on (the fitter then finds the sums' XORs on the carries' chain, an XOR whose
// operand is the complement of an XOR of a carry: that fit ended in "a sum inside a product
// term").
TEST_F(RegisterXorFit, RegisteredAdderOfSixBitsFitsAndAdds) {
  constexpr int kBits = 6;
  std::vector<std::string> a, b, s;
  for (int k = 0; k < kBits; ++k) a.push_back("a" + std::to_string(k)), b.push_back("b" + std::to_string(k));
  for (int k = 0; k <= kBits; ++k) s.push_back("s" + std::to_string(k));
  std::string body = "PIN = cin;\n";
  for (int k = 0; k < kBits; ++k) body += "PIN = " + a[k] + ";\nPIN = " + b[k] + ";\n";
  for (const std::string& r : s) body += "PIN = " + r + ";\n";
  const auto c = [](int k) { return k == 0 ? std::string("cin") : "c" + std::to_string(k); };
  for (int k = 0; k < kBits; ++k) {
    body += "c" + std::to_string(k + 1) + " = " + a[k] + " & " + b[k] + " # " + a[k] + " & " + c(k) + " # " + b[k] +
            " & " + c(k) + ";\n";
    body += s[k] + ".d = " + a[k] + " $ " + b[k] + " $ " + c(k) + ";\n";
  }
  body += s[kBits] + ".d = " + c(kBits) + ";\n" + Registers(s);
  for (const auto& [name, property] : std::vector<std::pair<std::string, std::string>>{
           {"adder", ""}, {"xadder", "PROPERTY QUARN { xor_synthesis on ; };\n"}}) {
    SCOPED_TRACE(name);
    const Fit fit = Compile(name, property + body);
    ASSERT_EQ(fit.pins.count(s.back()), 1u) << fit.report;

    std::string meaning, carry = P(fit, "cin");
    for (int k = 0; k <= kBits; ++k) {
      const std::string p = std::to_string(fit.pins.at(s[k]));
      meaning += "PIN" + p + " = Q" + p + "\nNEXT" + p + " = " +
                 (k < kBits ? P(fit, a[k]) + " $ " + P(fit, b[k]) + " $ (" + carry + ")" : carry) + "\n" +
                 Clocked(fit, s[k]);
      if (k < kBits)
        carry = P(fit, a[k]) + " & " + P(fit, b[k]) + " # (" + P(fit, a[k]) + " # " + P(fit, b[k]) + ") & (" +
                carry + ")";
    }
    const pin_level::Device device = Means(fit, name, meaning);

    std::vector<pin_level::PinSignal> inputs = {{"rst", kClear}, {"cin", fit.pins.at("cin")}};
    for (int k = 0; k < kBits; ++k) inputs.push_back({a[k], fit.pins.at(a[k])});
    for (int k = 0; k < kBits; ++k) inputs.push_back({b[k], fit.pins.at(b[k])});
    std::vector<pin_level::PinSignal> outputs;
    for (const std::string& r : s) outputs.push_back({r, fit.pins.at(r)});
    const auto vector = [&](bool clocked, int rst, int cin, int x, int y) {
      test_support::SimVector v{clocked, {rst, cin}};
      for (int k = 0; k < kBits; ++k) v.inputs.push_back(x >> k & 1);
      for (int k = 0; k < kBits; ++k) v.inputs.push_back(y >> k & 1);
      return v;
    };
    const auto letters = [&](int sum) {
      std::string row;
      for (int k = 0; k <= kBits; ++k) row += (sum >> k & 1) != 0 ? 'H' : 'L';
      return row;
    };
    std::vector<test_support::SimVector> vectors = {vector(false, 1, 1, 63, 63)};
    std::vector<std::string> expected = {letters(0)};
    for (const auto& [cin, x, y] : std::vector<std::tuple<int, int, int>>{
             {0, 13, 27}, {1, 63, 63}, {0, 0, 0}, {1, 42, 21}, {0, 32, 32}, {1, 0, 63}}) {
      vectors.push_back(vector(true, 0, cin, x, y));
      expected.push_back(letters(x + y + cin));
    }
    EXPECT_EQ(pin_level::SimulatePins(device, {"clk", kClock}, inputs, outputs, vectors), expected);
  }
}

}  // namespace register_xor_fit_test
}  // namespace drom::cpld
