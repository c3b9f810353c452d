// The global asynchronous reset and synchronous preset of the GAL22V10 against registers
// whose written polarity differs from their pin's: the reset clears and the preset sets
// the register, which stores the equation's left-hand side as written (`y.d` stores y,
// `!y.d` stores !y). So the compiler must keep that polarity even where the complement
// would take fewer product terms: a complemented register would turn the device's reset
// into a preset of the signal, and the reset and preset are shared by every register.
//
// Each design is compiled with drom -ja for g22v10, decoded by jedutil and compared by
// berkeley-abc with a hand-written meaning of pin 17 after a clock edge: the register's
// level from jedutil's equation ("/" before rf17: the pin is the register's complement)
// under the global terms (reset first, then preset, else the data). tvax, on the same
// source, must show that meaning too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::devices {
namespace v10_register_control_test {

constexpr const char* kHeader =
    "NAME rc; PARTNO 1; REVISION 1; DATE 1/1/26; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; "
    "LOCATION U1;";

struct Case {
  const char* what;
  const char* pin;             // pin 17's declaration: "y" or "!y"
  const char* equation;        // over e (pin 2), c (pin 3)
  const char* control;         // "ar" or "sp", driven by a (pin 4)
  int control_level;           // pin 17 while the control holds
  bool (*data)(int e, int c);  // pin 17 after a clock edge without the control
};

bool nand(int e, int c) { return !(e && c); }
bool both(int e, int c) { return e && c; }

// Pin levels written from the source: `y.d` stores y, `!y.d` stores !y; the reset clears
// the stored value, the preset sets it; an active-low pin shows !y.
const Case kCases[] = {
    {"y.d complemented sum, reset clears y", "y", "y.d = !(e & c);", "ar", 0, nand},
    {"y.d complemented sum, preset sets y", "y", "y.d = !(e & c);", "sp", 1, nand},
    {"y.d plain sum, reset clears y", "y", "y.d = e & c;", "ar", 0, both},
    {"!y.d stores !y, reset sets y", "y", "!y.d = e & c;", "ar", 1, nand},
    {"!y.d stores !y, preset clears y", "y", "!y.d = e & c;", "sp", 0, nand},
    {"!y.d complemented sum, reset sets y", "y", "!y.d = !(e & c);", "ar", 1, both},
    {"!y.d complemented sum, preset clears y", "y", "!y.d = !(e & c);", "sp", 0, both},
    {"active-low pin, y.d complemented sum, reset clears y", "!y", "y.d = !(e & c);", "ar", 1, both},
    {"active-low pin, y.d complemented sum, preset sets y", "!y", "y.d = !(e & c);", "sp", 0, both},
};

std::string source_of(const Case& c) {
  return std::string(kHeader) +
         "\nDEVICE g22v10;\nPIN 1 = clk; PIN 2 = e; PIN 3 = c; PIN 4 = a;\nPIN 17 = " + c.pin +
         ";\nPINNODE 25 = regs;\nregs." + c.control + " = a;\n" + c.equation + "\n";
}

// Pin 17 after a clock edge over i2 (e), i3 (c), i4 (a), by hand.
std::string meaning_of(const Case& c) {
  std::string blif = ".model meaning\n.inputs i2 i3 i4\n.outputs rf17.next\n.names i2 i3 i4 rf17.next\n";
  for (int e = 0; e < 2; ++e) {
    for (int k = 0; k < 2; ++k) {
      for (int a = 0; a < 2; ++a) {
        const int level = a ? c.control_level : c.data(e, k) ? 1 : 0;
        if (level) blif += std::to_string(e) + std::to_string(k) + std::to_string(a) + " 1\n";
      }
    }
  }
  return blif + ".end\n";
}

// jedutil's network with rf17.next: the global reset, else the preset, else rf17.d. The
// register is cleared by the reset and set by the preset; the pin shows it, or its
// complement when jedutil writes "/" before rf17.
std::string decoded_next(const test_support::JedutilEquations& eq, std::string& error) {
  const auto reg = eq.outputs.find("rf17.d");
  if (reg == eq.outputs.end()) {
    error = "jedutil shows no register on pin 17";
    return {};
  }
  const bool inverted = reg->second.inverted;
  std::string blif = test_support::jedutil_blif(eq, {"i2", "i3", "i4"}, {"rf17.d", "ar", "sp"}, error);
  if (!error.empty()) return {};
  // rf17.next is the only output; the three jedutil outputs become inner nodes
  const std::size_t outputs = blif.find(".outputs");
  blif.replace(outputs, blif.find('\n', outputs) - outputs, ".outputs rf17.next");
  blif.erase(blif.rfind(".end"));
  // ar sp d: the reset (pin high when inverted), else the preset (pin high when not
  // inverted), else the data (rf17.d is already the pin's level)
  blif += ".names ar sp rf17.d rf17.next\n";
  blif += inverted ? "1-- 1\n" : "01- 1\n";
  blif += "001 1\n";
  return blif + ".end\n";
}

class V10RegisterControlTest : public DeviceDesignTest {};

TEST_F(V10RegisterControlTest, GlobalResetAndPresetActOnTheWrittenRegister) {
  bool checked = false;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = dir_ / c.control / std::to_string(&c - kCases);
    fs::create_directories(dir);
    std::ofstream(dir / "rc.pld") << source_of(c);
    const std::string shared = DROM_SHARED_DIR;
    const test_support::ProgramRun run = test_support::run_captured_in(
        dir, shared + "/drom", {"-jau", shared + "/drom.dl", "g22v10", "rc.pld"}, dir_ / "tools");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    ASSERT_TRUE(fs::exists(dir / "rc.jed")) << run.out;

    // tvax on the same source: every vector's pin level after it, from a first vector that
    // clocks with the control held (so the register is known).
    std::mt19937 random(20261217);
    const std::vector<test_support::SimVector> vectors =
        test_support::random_vectors(random, 40, 3, {0, 0, 1});
    std::ofstream(dir / "rc.si") << test_support::si_text(kHeader, "clk", {"e", "c", "a"}, {"y"}, vectors);
    const test_support::ProgramRun sim = test_support::run_captured_in(
        dir, shared + "/tvax", {"-lu", shared + "/drom.dl", "rc"}, dir_ / "tools");
    const std::vector<std::string> letters =
        test_support::wo_outputs(test_support::read_text(dir / "rc.wo"), 1);
    ASSERT_EQ(letters.size(), vectors.size()) << sim.out << sim.err;
    int level = -1;
    for (std::size_t n = 0; n < vectors.size(); ++n) {
      const std::vector<int>& in = vectors[n].inputs;
      const bool reset = c.control == std::string("ar");
      if (reset && in[2]) {
        level = c.control_level;  // asynchronous: with or without the clock
      } else if (vectors[n].clocked) {
        level = in[2] ? c.control_level : c.data(in[0], in[1]) ? 1 : 0;
      }
      // tvax shows the signal y: the pin's complement on an active-low pin
      const int y = c.pin[0] == '!' ? 1 - level : level;
      EXPECT_EQ(letters[n], y ? "H" : "L") << "vector " << n + 1;
    }

    if (!have_jedutil()) continue;
    const test_support::ProgramRun view = jedutil_view(dir / "rc.jed", "GAL22V10", dir_ / "tools");
    ASSERT_EQ(view.status, 0) << view.out << view.err;
    const test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
    ASSERT_EQ(eq.error, "") << view.out;
    std::string error;
    const std::string decoded = decoded_next(eq, error);
    ASSERT_EQ(error, "") << view.out;
    std::ofstream(dir / "decoded.blif") << decoded;
    std::ofstream(dir / "meaning.blif") << meaning_of(c);
    const int same = test_support::abc_equivalent(dir / "decoded.blif", dir / "meaning.blif", dir_ / "tools");
    if (same == 77) continue;
    EXPECT_EQ(same, 0) << source_of(c) << view.out << decoded;
    checked = true;
  }
  if (!checked) GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
}

}  // namespace v10_register_control_test
}  // namespace drom::devices
