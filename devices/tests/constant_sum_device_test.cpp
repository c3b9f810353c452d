// Outputs whose sum is a constant, on every GAL and PAL the compiler programs: 0 and 1
// written as numbers or folded from literals (a & !a, a # !a), on active-high and
// active-low pins, through complemented equations, combinational and as D registers,
// always enabled, enabled by a term, and never enabled. On the devices an always-true
// product is a row with every fuse blown, an always-false sum rows of intact fuses, and the
// output's polarity (the 22V10's S0, the GAL's XOR fuse, the PAL's fixed inverter) gives
// the pin its level. Each device's sources are compiled with drom -ja; jedutil's listing,
// with the always-true products it drops put back from the fuse map, is compared by
// berkeley-abc with the pin levels written here, and tvax runs the same sources on
// vectors whose letters are expected from the same levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"
#include "tests/support/jedutil_true_rows.hpp"
#include "tests/support/vector_bench.hpp"

namespace drom::devices {
namespace constant_sum_device_test {

enum class Enable { Always, ByE, Never };

// One output; "@" in `pin` and `equations` stands for its name.
struct Constant {
  const char* pin;        // the declaration: "@" active high, "!@" active low
  const char* equations;  // what the design says of it
  bool registered;
  int level;  // the pin's level while enabled (a register's after a clock)
  Enable enable = Enable::Always;
};

const Constant kConstants[] = {
    {"@", "@ = 'b'1;", false, 1},
    {"@", "@ = a & !a;", false, 0},
    {"!@", "@ = a # !a;", false, 0},
    {"!@", "@ = 'b'0;", false, 1},
    {"@", "!@ = a # !a;", false, 0},
    {"@", "!@ = 'b'0;", false, 1},
    {"!@", "!@ = a & !a;", false, 0},  // @ is 1: its active-low pin is low
    {"!@", "!@ = 'b'1;", false, 1},
    {"@", "@ = 'b'1; @.oe = e;", false, 1, Enable::ByE},
    {"!@", "@ = a # !a; @.oe = e;", false, 0, Enable::ByE},
    {"@", "!@ = 'b'1; @.oe = e;", false, 0, Enable::ByE},
    {"!@", "@ = a & !a; @.oe = e;", false, 1, Enable::ByE},
    {"@", "@ = 'b'1; @.oe = 'b'1;", false, 1},
    {"@", "@ = 'b'1; @.oe = a & !a;", false, 1, Enable::Never},
    {"@", "@.d = 'b'1;", true, 1},
    {"@", "@.d = a & !a;", true, 0},
    {"!@", "@.d = a # !a;", true, 0},
    {"!@", "@.d = 'b'0;", true, 1},
    {"@", "!@.d = 'b'1;", true, 0},
    {"@", "!@.d = a & !a;", true, 1},
    {"!@", "!@.d = a & !a;", true, 0},
    {"!@", "!@.d = 'b'1;", true, 1},
    {"@", "@.d = a # !a; @.oe = e;", true, 1, Enable::ByE},
    {"!@", "!@.d = 'b'0; @.oe = e;", true, 0, Enable::ByE},
};

struct Device {
  const char* name;
  const char* jedutil;
  std::vector<int> comb_pins;
  std::vector<int> reg_pins;
  bool comb_enables;  // its combinational outputs take enable terms
  bool reg_enables;   // its registers take enable terms (else `oe_pin`, declared !oe, enables them)
  int oe_pin;
};

const Device kDevices[] = {
    {"g22v10",
     "GAL22V10",
     {14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     {14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     true,
     true,
     0},
    {"p22v10",
     "PAL22V10",
     {14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     {14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
     true,
     true,
     0},
    {"g16v8", "GAL16V8", {12, 13, 14, 15, 16, 17, 18, 19}, {12, 13, 14, 15, 16, 17, 18, 19}, true, false, 11},
    {"g20v8", "GAL20V8", {15, 16, 17, 18, 19, 20, 21, 22}, {15, 16, 17, 18, 19, 20, 21, 22}, true, false, 13},
    {"p16l8", "PAL16L8", {12, 13, 14, 15, 16, 17, 18, 19}, {}, true, false, 0},
    {"p16r4", "PAL16R4", {12, 13, 18, 19}, {14, 15, 16, 17}, true, false, 11},
    {"p16r8", "PAL16R8", {}, {12, 13, 14, 15, 16, 17, 18, 19}, false, false, 11},
};

// One source: outputs y0, y1, ... on `pins`.
struct Source {
  std::string name;
  std::vector<const Constant*> outputs;
  std::vector<int> pins;
  bool registered = false;
};

std::string named(std::string text, const std::string& name) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + name.size()))
    text.replace(at, 1, name);
  return text;
}

// The device's sources: always-enabled combinational outputs, those with enable terms,
// then registers, each kind on as many sources as its pins need (the GAL16V8 and GAL20V8
// choose their simple, complex and registered modes by these).
std::vector<Source> sources_of(const Device& d) {
  std::vector<Source> sources;
  const auto add = [&](bool registered, bool enabled) {
    const std::vector<int>& pins = registered ? d.reg_pins : d.comb_pins;
    Source s;
    for (const Constant& c : kConstants) {
      if (c.registered != registered || (c.enable != Enable::Always) != enabled) continue;
      if (enabled && !(registered ? d.reg_enables : d.comb_enables)) continue;
      if (pins.empty()) continue;
      s.outputs.push_back(&c);
      s.pins.push_back(pins[s.pins.size()]);
      s.registered = registered;
      if (s.pins.size() == pins.size()) {
        sources.push_back(s);
        s = Source{};
      }
    }
    if (!s.outputs.empty()) sources.push_back(s);
  };
  add(false, false);
  add(false, true);
  add(true, false);
  add(true, true);
  for (std::size_t k = 0; k < sources.size(); ++k)
    sources[k].name = std::string("k") + d.name + "_" + std::to_string(k);
  return sources;
}

const char* const kHeader = "PARTNO x; REVISION 1; DATE 1; DESIGNER x; COMPANY x; ASSEMBLY x; LOCATION x;\n";

std::string header_of(const Source& s) { return "NAME " + s.name + "; " + kHeader; }

std::string source_text(const Device& d, const Source& s) {
  std::string text = header_of(s);
  if (s.registered) text += "PIN 1 = clk;\n";
  text += "PIN 2 = a;\nPIN 3 = e;\n";
  if (s.registered && d.oe_pin != 0) text += "PIN " + std::to_string(d.oe_pin) + " = !oe;\n";
  for (std::size_t k = 0; k < s.outputs.size(); ++k) {
    const std::string y = "y" + std::to_string(k);
    text += "PIN " + std::to_string(s.pins[k]) + " = " + named(s.outputs[k]->pin, y) + ";\n";
    text += named(s.outputs[k]->equations, y) + "\n";
  }
  return text;
}

class ConstantSumDeviceTest : public DeviceDesignTest {
 protected:
  // jedutil's listing of the compiled source against the levels: each output's sum (its pin
  // level, a register's after the clock) and enable (an enable term reads e on pin 3); an
  // output never enabled is an input to jedutil. Registers enabled by the OE pin show no
  // enable term. False when jedutil or berkeley-abc is missing.
  bool listing_means_levels(const Device& d, const Source& s) {
    if (!have_jedutil()) return false;
    const fs::path jed = dir_ / (s.name + ".jed");
    const test_support::ProgramRun view = jedutil_view(jed, d.jedutil, dir_ / "tools");
    EXPECT_EQ(view.status, 0) << view.out << view.err;
    test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
    EXPECT_EQ(eq.error, "") << view.out;
    EXPECT_EQ(test_support::add_always_true_products(eq, jed, d.jedutil), "");
    std::vector<std::string> outputs;
    std::string want;
    for (std::size_t k = 0; k < s.outputs.size(); ++k) {
      const Constant& c = *s.outputs[k];
      const std::string p = std::to_string(s.pins[k]);
      if (c.enable == Enable::Never) {
        for (const std::string& name : {"o" + p, "o" + p + ".oe", "rf" + p + ".d"})
          EXPECT_EQ(eq.outputs.count(name), 0u) << name << "\n" << view.out;
        continue;
      }
      const std::string sum = (c.registered ? "rf" : "o") + p;
      outputs.push_back(sum + (c.registered ? ".d" : ""));
      want += ".names " + outputs.back() + "\n" + (c.level == 1 ? "1\n" : "");
      if (c.registered && !d.reg_enables) continue;
      outputs.push_back(sum + ".oe");
      want += c.enable == Enable::ByE ? ".names i3 " + sum + ".oe\n1 1\n" : ".names " + sum + ".oe\n1\n";
    }
    if (outputs.empty()) return true;
    std::string error;
    const std::string got = test_support::jedutil_blif(eq, {"i2", "i3"}, outputs, error);
    EXPECT_EQ(error, "") << view.out;
    if (!error.empty()) return true;
    std::string head = ".model levels\n.inputs i2 i3\n.outputs";
    for (const std::string& o : outputs) head += " " + o;
    std::ofstream(dir_ / "got.blif") << got;
    std::ofstream(dir_ / "want.blif") << head + "\n" + want + ".end\n";
    const int same = test_support::abc_equivalent(dir_ / "got.blif", dir_ / "want.blif", dir_ / "tools");
    if (same == 77) return false;
    EXPECT_EQ(same, 0) << view.out << got;
    return true;
  }

  // tvax on the same source: vectors drive a, e (and enable the registers), clocking at
  // times; every output shows its signal's value (the pin level, complemented on an
  // active-low pin) while enabled and Z otherwise; registers are compared once clocked.
  void tvax_shows_levels(const Device& d, const Source& s) {
    struct Vector {
      bool clocked;
      int a, e, oe;
    };
    const Vector vectors[] = {
        {true, 0, 1, 1}, {false, 1, 1, 1}, {true, 1, 0, 1}, {false, 0, 0, 0}, {true, 0, 1, 1}};
    const bool oe_pin = s.registered && d.oe_pin != 0;
    std::string si =
        header_of(s) + "ORDER: " + (s.registered ? "clk, " : "") + "a, e" + (oe_pin ? ", oe" : "");
    for (std::size_t k = 0; k < s.outputs.size(); ++k) si += ", y" + std::to_string(k);
    si += ";\nVECTORS:\n";
    std::vector<std::string> expected;
    for (const Vector& v : vectors) {
      if (s.registered) si += v.clocked ? "C " : "0 ";
      si += std::to_string(v.a) + std::to_string(v.e) + (oe_pin ? std::to_string(v.oe) : "") + " ";
      si += std::string(s.outputs.size(), '*') + "\n";
      std::string letters;
      for (const Constant* c : s.outputs) {
        const bool by_pin = c->registered && oe_pin;
        const bool enabled = c->enable == Enable::Always ? (!by_pin || v.oe == 1)
                             : c->enable == Enable::ByE  ? v.e == 1
                                                         : false;
        const int signal = c->level ^ (c->pin[0] == '!' ? 1 : 0);
        letters += !enabled ? 'Z' : signal == 1 ? 'H' : 'L';
      }
      expected.push_back(letters);
    }
    std::ofstream(dir_ / (s.name + ".si")) << si;
    const std::string shared = DROM_SHARED_DIR;
    const test_support::ProgramRun run =
        test_support::run_captured(shared + "/tvax", {"-lu", shared + "/drom.dl", s.name}, dir_ / "tools");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> letters =
        test_support::wo_outputs(test_support::read_text(dir_ / (s.name + ".wo")), s.outputs.size());
    ASSERT_EQ(letters.size(), expected.size()) << run.out << si;
    for (std::size_t n = 0; n < letters.size(); ++n)
      EXPECT_EQ(letters[n], expected[n]) << "vector " << n + 1 << "\n" << si;
  }
};

TEST_F(ConstantSumDeviceTest, ConstantSumsReachThePinsOnEveryGalAndPal) {
  bool compared = true;
  int sources = 0;
  for (const Device& d : kDevices) {
    for (const Source& s : sources_of(d)) {
      const std::string text = source_text(d, s);
      SCOPED_TRACE(std::string(d.name) + " " + s.name + "\n" + text);
      std::ofstream(dir_ / (s.name + ".pld")) << text;
      const std::string shared = DROM_SHARED_DIR;
      const test_support::ProgramRun run = test_support::run_captured(
          shared + "/drom", {"-jau", shared + "/drom.dl", d.name, s.name + ".pld"}, dir_ / "tools");
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      ++sources;
      compared = listing_means_levels(d, s) && compared;
      tvax_shows_levels(d, s);
    }
  }
  // Every constant went to every device that can hold it.
  EXPECT_GE(sources, 20);
  if (!compared) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
}

}  // namespace constant_sum_device_test
}  // namespace drom::devices
