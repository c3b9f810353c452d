// The 22V10 devices, p22v10 and g22v10: designs compiled with drom -j, decoded by jedutil
// (PAL22V10, GAL22V10) and compared with hand-written networks by berkeley-abc; the
// configuration fuses, the global reset and preset rows, the enables of I/O pins read as
// inputs and the signature are also read straight from the JEDEC files.
// The global terms jedutil prints after the equations are compared as the outputs "sp"
// and "ar".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"

namespace drom::devices {
namespace v10_device_test {

constexpr int kWidth = 44;         // fuses of one AND row
constexpr int kPresetRow = 131;    // the synchronous preset row; row 0 is the reset
constexpr int kConfigFuse = 5808;  // polarity and mode fuses of pin 23, then 22, ... 14

// The first row (the enable row) of the macrocell of an I/O pin.
int enable_row(int pin) {
  static const int kTerms[10] = {8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
  int row = 1;
  for (int p = 23; p > pin; --p) row += 1 + kTerms[23 - p];
  return row;
}

// The fuses of a row that are intact (connected columns).
std::vector<int> intact_columns(const std::vector<bool>& fuses, int row) {
  std::vector<int> columns;
  for (int c = 0; c < kWidth; ++c) {
    if (fuses.at(row * kWidth + c) == 0) columns.push_back(c);
  }
  return columns;
}

struct Macrocell {
  int pin;
  bool active_high;
  bool combinational;
};

struct TermCount {
  const char* output;
  std::size_t terms;
};

struct V10Case {
  DeviceDesign design;
  std::vector<Macrocell> macrocells;  // configuration fuses the design must set
  std::vector<int> input_pins;        // I/O pins read as inputs: enable row false, pin fed back
  std::vector<int> reset_columns;     // intact columns of row 0
  std::vector<int> preset_columns;    // intact columns of row 131
  std::vector<TermCount> term_counts;
};

const std::vector<V10Case> kCases = {
    {{"p22v10",
      "PAL22V10",
      "v10_comb.pld",
      "v10_comb.jed",
      "v10_comb.blif",
      {"i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10", "i11", "i13"},
      {"o23", "o23.oe", "o22", "o22.oe", "o21", "o21.oe", "o20", "o20.oe"},
      {"rf14", "rf14.oe", "rf15", "rf15.oe", "rf16", "rf16.oe", "rf17", "rf17.oe", "o19", "o19.oe", "rf19",
       "rf19.oe"}},
     // y1 active high, !y2 active low, y3 with DEMORGAN 1 turned active low
     {{23, true, true}, {22, false, true}, {21, false, true}, {20, true, true}, {18, true, true}},
     {19},
     {},
     {},
     {}},
    // the same design's output that reads pin 23 back and the I/O pin 19
    {{"p22v10",
      "PAL22V10",
      "v10_comb.pld",
      "v10_comb.jed",
      "v10_comb_fb.blif",
      {"i1", "i13", "i19", "o23"},
      {"o18", "o18.oe"},
      {}},
     {},
     {},
     {},
     {},
     {}},
    {{"p22v10",
      "PAL22V10",
      "v10_reg.pld",
      "v10_reg.jed",
      "v10_reg.blif",
      {"i2", "i3", "i4", "i5", "i6", "i7", "rf23", "rf22", "rf17"},
      {"rf23.d", "rf23.oe", "rf22.d", "rf22.oe", "rf17.d", "rf17.oe", "o14", "o14.oe", "ar", "sp"},
      {"rf15", "rf15.oe", "rf16", "rf16.oe", "rf18", "rf18.oe", "rf21", "rf21.oe"}},
     {{23, true, false}, {22, false, false}, {17, true, false}, {14, true, true}},
     {},
     {16, 20},  // d & e: pins 5 and 6 true
     {5, 24},   // f & !a: pin 2 complement, pin 7 true
     {}},
    {{"p22v10",
      "PAL22V10",
      "v10_long.pld",
      "v10_long.jed",
      "v10_long.blif",
      {"i2", "i3", "i4", "i5", "i6"},
      {"o23", "o19", "o18", "rf14.d"},
      {"rf15", "rf15.oe", "rf16", "rf16.oe", "rf17", "rf17.oe", "rf20", "rf20.oe", "rf21", "rf21.oe"}},
     {{23, true, true}, {19, true, true}, {14, false, false}},
     {},
     {},
     {},
     {{"o23", 8}, {"o19", 16}, {"o18", 16}, {"rf14.d", 8}}},
    {{"g22v10",
      "GAL22V10",
      "v10_gal.pld",
      "v10_gal.jed",
      "v10_gal.blif",
      {"i2", "i3", "i4", "i5", "i20", "rf16"},
      {"rf16.d", "rf16.oe", "o15", "o15.oe", "ar", "sp"},
      {"rf14", "rf14.oe", "rf17", "rf17.oe", "rf23", "rf23.oe", "o20", "o20.oe", "rf20", "rf20.oe"},
      "jg"},
     {{16, true, false}, {15, false, true}},
     {20},
     {8, 12},  // b & c: pins 3 and 4 true
     {16},     // d: pin 5 true
     {}},
};

class V10DeviceTest : public DeviceDesignTest {
 protected:
  // Compiles, decodes and compares one design, then checks its fuses; false when an
  // outside tool is missing.
  bool check_v10(const V10Case& c) {
    const DeviceDesign& d = c.design;
    SCOPED_TRACE(std::string(d.device) + " " + d.source);
    const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures";
    fs::copy_file(fixtures / d.source, dir_ / d.source, fs::copy_options::overwrite_existing);
    const std::string shared = DROM_SHARED_DIR;
    const test_support::ProgramRun run = test_support::run_captured(
        shared + "/drom", {std::string("-") + d.letters + "u", shared + "/drom.dl", d.device, d.source},
        dir_ / "tools");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    if (!fs::exists(dir_ / d.jed)) {
      ADD_FAILURE() << "no " << d.jed << "\n" << run.out;
      return true;
    }
    check_fuses(c);
    if (!have_jedutil()) return false;
    const test_support::ProgramRun view = jedutil_view(dir_ / d.jed, d.jedutil_device, dir_ / "tools");
    EXPECT_EQ(view.status, 0) << view.out << view.err;
    test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
    EXPECT_EQ(eq.error, "") << view.out;
    EXPECT_EQ(test_support::add_always_true_products(eq, dir_ / d.jed, d.jedutil_device), "");
    for (const std::string& name : d.unused) {
      EXPECT_TRUE(test_support::jedutil_output_empty(eq, name)) << name << " is not unused\n" << view.out;
    }
    for (const TermCount& count : c.term_counts) {
      const auto it = eq.outputs.find(count.output);
      const std::size_t terms = it == eq.outputs.end() ? 0 : it->second.terms.size();
      EXPECT_EQ(terms, count.terms) << count.output << "\n" << view.out;
    }
    std::string error;
    const std::string blif = test_support::jedutil_blif(eq, d.inputs, d.outputs, error);
    EXPECT_EQ(error, "") << view.out;
    if (!error.empty()) return true;
    std::ofstream(dir_ / "decoded.blif") << blif;
    const int same =
        test_support::abc_equivalent(dir_ / "decoded.blif", fixtures / d.reference, dir_ / "tools");
    if (same == 77) return false;
    EXPECT_EQ(same, 0) << view.out << blif;
    return true;
  }

  void check_fuses(const V10Case& c) {
    const JedecFile jed = read_jedec(dir_ / c.design.jed);
    ASSERT_EQ(jed.error, "") << jed.text;
    const std::vector<bool>& fuses = jed.fuses;
    ASSERT_EQ(jed.fuse_count, std::string(c.design.device) == "g22v10" ? 5892u : 5828u) << jed.text;
    for (const Macrocell& m : c.macrocells) {
      const int first = kConfigFuse + 2 * (23 - m.pin);
      EXPECT_EQ(fuses[first], m.active_high ? 1 : 0) << "polarity fuse of pin " << m.pin;
      EXPECT_EQ(fuses[first + 1], m.combinational ? 1 : 0) << "mode fuse of pin " << m.pin;
    }
    for (const int pin : c.input_pins) {
      EXPECT_EQ(intact_columns(fuses, enable_row(pin)).size(), std::size_t{kWidth})
          << "enable of input pin " << pin;
      EXPECT_EQ(fuses[kConfigFuse + 2 * (23 - pin) + 1], 1)
          << "input pin " << pin << " is not fed back from the pin";
    }
    if (!c.reset_columns.empty()) {
      EXPECT_EQ(intact_columns(fuses, 0), c.reset_columns) << "asynchronous reset row";
    }
    if (!c.preset_columns.empty()) {
      EXPECT_EQ(intact_columns(fuses, kPresetRow), c.preset_columns) << "synchronous preset row";
    }
  }
};

TEST_F(V10DeviceTest, DesignsDecodeToTheirNetworks) {
  for (const V10Case& c : kCases) {
    if (!check_v10(c)) GTEST_SKIP() << "jedutil or berkeley-abc is not installed";
  }
}

// The PARTNO text is the GAL's 64-bit signature (fuses 5828-5891), a character a byte,
// most significant bit first; option g sets the security fuse.
TEST_F(V10DeviceTest, SignatureComesFromPartnoAndOptionGSetsSecurity) {
  const V10Case& gal = kCases.back();
  check_v10(gal);
  const JedecFile secured = read_jedec(dir_ / gal.design.jed);
  ASSERT_EQ(secured.error, "") << secured.text;
  ASSERT_EQ(secured.fuse_count, 5892u) << secured.text;
  const std::string partno = "DROM-v10";
  for (std::size_t i = 0; i < partno.size(); ++i) {
    int byte = 0;
    for (int b = 0; b < 8; ++b) byte = byte * 2 + secured.fuses[5828 + 8 * i + b];
    EXPECT_EQ(byte, static_cast<unsigned char>(partno[i])) << "signature byte " << i;
  }
  EXPECT_EQ(secured.count_fields("G1"), 1) << secured.text;

  const V10Case& pal = kCases.front();  // compiled without g
  check_v10(pal);
  const JedecFile plain = read_jedec(dir_ / pal.design.jed);
  EXPECT_EQ(plain.count_fields("G0"), 1) << plain.text;
  EXPECT_EQ(plain.count_fields("G1"), 0) << plain.text;
}

// Sixteen terms fit pins 18 and 19 (the long-sum case above); seventeen are refused.
TEST_F(V10DeviceTest, SeventeenTermsAreRefused) {
  const fs::path fixtures = fs::path(DROM_SOURCE_DIR) / "devices/tests/fixtures";
  fs::copy_file(fixtures / "v10_toomany.pld", dir_ / "v10_toomany.pld", fs::copy_options::overwrite_existing);
  const std::string shared = DROM_SHARED_DIR;
  const test_support::ProgramRun run = test_support::run_captured(
      shared + "/drom", {"-ju", shared + "/drom.dl", "p22v10", "v10_toomany.pld"}, dir_ / "tools");
  EXPECT_NE(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("excessive number of product terms:  p17"), std::string::npos) << run.out << run.err;
}

}  // namespace v10_device_test
}  // namespace drom::devices
