// The reader of jedutil's equations on a fuse map made by hand: a PAL16L8 whose output 19
// is enabled always and has two product terms, output 18 with a product-term enable and
// output 17 left empty. jedutil decodes the file; the network built from its listing must
// be the one written here (berkeley-abc), and a wrong network must be told apart. And the
// always-true products jedutil leaves out, put back from hand-made GAL22V10 and GAL16V8
// fuse maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"
#include "tests/support/jedutil_true_rows.hpp"

namespace drom::devices {
namespace jedutil_view_test {

std::string pal16l8_jedec() {
  std::vector<int> fuses(2048, 0);
  const auto row = [&](int r, std::vector<int> intact) {
    for (int c = 0; c < 32; ++c) fuses[r * 32 + c] = 1;
    for (int c : intact) fuses[r * 32 + c] = 0;
  };
  row(0, {});      // pin 19 enabled
  row(1, {0, 5});  // pin 2 true, pin 3 complement (columns 0/1 pin 2, 4/5 pin 3)
  row(2, {2});     // pin 1 true
  row(8, {4});     // pin 18 enabled by pin 3
  row(9, {1});     // pin 18: /pin 2
  std::string text = "\x02\n*QF2048*\n*F0*\n";
  for (int start = 0; start < 2048; start += 32) {
    text += "*L" + std::string(5 - std::to_string(start).size(), '0') + std::to_string(start) + " ";
    for (int i = 0; i < 32; ++i) text += fuses[start + i] ? '1' : '0';
    text += "*\n";
  }
  return text + "*C0000*\n\x03";
}

TEST_F(DeviceDesignTest, JedutilEquationsBecomeANetwork) {
  if (!have_jedutil()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  std::ofstream("hand.jed", std::ios::binary) << pal16l8_jedec();
  const test_support::ProgramRun view = jedutil_view(dir_ / "hand.jed", "PAL16L8", dir_ / "tools");
  ASSERT_EQ(view.status, 0) << view.out << view.err;
  const test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
  ASSERT_EQ(eq.error, "") << view.out;
  EXPECT_TRUE(test_support::jedutil_output_empty(eq, "o17")) << view.out;
  EXPECT_TRUE(test_support::jedutil_output_empty(eq, "o17.oe")) << view.out;
  EXPECT_FALSE(test_support::jedutil_output_empty(eq, "o19")) << view.out;

  std::string error;
  const std::string blif =
      test_support::jedutil_blif(eq, {"i1", "i2", "i3"}, {"o19", "o19.oe", "o18", "o18.oe"}, error);
  ASSERT_EQ(error, "") << view.out;
  std::ofstream("decoded.blif") << blif;
  // Active-low outputs: the pins carry the complements of the sums.
  std::ofstream("right.blif") << ".model right\n.inputs i1 i2 i3\n.outputs o19 o19.oe o18 o18.oe\n"
                                 ".names i1 i2 i3 o19\n-10 0\n1-- 0\n.names o19.oe\n1\n"
                                 ".names i2 o18\n0 0\n.names i3 o18.oe\n1 1\n.end\n";
  std::ofstream("wrong.blif") << ".model wrong\n.inputs i1 i2 i3\n.outputs o19 o19.oe o18 o18.oe\n"
                                 ".names i1 i2 i3 o19\n-10 1\n1-- 1\n.names o19.oe\n1\n"
                                 ".names i2 o18\n0 0\n.names i3 o18.oe\n1 1\n.end\n";
  const int same = test_support::abc_equivalent("decoded.blif", "right.blif", dir_ / "tools");
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << view.out << blif;
  EXPECT_EQ(test_support::abc_equivalent("decoded.blif", "wrong.blif", dir_ / "tools"), 1);

  // A term reading a pin outside the inputs is refused.
  test_support::jedutil_blif(eq, {"i1", "i2"}, {"o19"}, error);
  EXPECT_NE(error, "");
}

// A JEDEC text of `count` fuses, the blown ones listed.
std::string jedec_of(int count, const std::vector<int>& blown) {
  std::vector<int> fuses(static_cast<std::size_t>(count), 0);
  for (int f : blown) fuses[static_cast<std::size_t>(f)] = 1;
  std::string text = "\x02\n*QF" + std::to_string(count) + "*\n*F0*\n";
  for (int start = 0; start < count; start += 32) {
    text += "*L" + std::string(5 - std::to_string(start).size(), '0') + std::to_string(start) + " ";
    for (int i = start; i < start + 32 && i < count; ++i)
      text += fuses[static_cast<std::size_t>(i)] ? '1' : '0';
    text += "*\n";
  }
  return text + "*C0000*\n\x03";
}

// Fuses first .. first + width - 1, less the `intact` columns.
void blow_row(std::vector<int>& blown, int first, int width, std::vector<int> intact = {}) {
  for (int c = 0; c < width; ++c)
    if (std::find(intact.begin(), intact.end(), c) == intact.end()) blown.push_back(first + c);
}

// The listing's outputs against a network written here: 0 equal, 1 not, 77 without abc.
int listing_against(const test_support::JedutilEquations& eq, const std::vector<std::string>& inputs,
                    const std::vector<std::string>& outputs, const std::string& names, const fs::path& dir) {
  std::string error;
  const std::string blif = test_support::jedutil_blif(eq, inputs, outputs, error);
  EXPECT_EQ(error, "");
  std::string want = ".model want\n.inputs";
  for (const std::string& i : inputs) want += " " + i;
  want += "\n.outputs";
  for (const std::string& o : outputs) want += " " + o;
  std::ofstream(dir / "decoded.blif") << blif;
  std::ofstream(dir / "want.blif") << want + "\n" + names + ".end\n";
  return test_support::abc_equivalent(dir / "decoded.blif", dir / "want.blif", dir / "tools");
}

// GAL22V10: pin 14 registered and active high (S0 5826, S1 5827) with the sum 1 + pin 2
// (an all-blown row beside a row of pin 2's true column), which jedutil lists as i2; pin 15
// combinational and active low with one all-blown row, listed as empty; the asynchronous
// reset all blown, not listed at all; the synchronous preset all intact.
TEST_F(DeviceDesignTest, AlwaysTrueRowsOfA22V10ArePutBack) {
  if (!have_jedutil()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  std::vector<int> blown = {5826, 5825};  // pin 14: S0 1, S1 0; pin 15: S0 0, S1 1
  blow_row(blown, 0, 44);                 // the reset
  blow_row(blown, 122 * 44, 44);          // pin 14's enable
  blow_row(blown, 123 * 44, 44);
  blow_row(blown, 124 * 44, 44, {4});  // pin 2 true
  blow_row(blown, 111 * 44, 44);       // pin 15's enable
  blow_row(blown, 115 * 44, 44);
  std::ofstream("hand.jed", std::ios::binary) << jedec_of(5892, blown);
  const test_support::ProgramRun view = jedutil_view(dir_ / "hand.jed", "GAL22V10", dir_ / "tools");
  test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
  ASSERT_EQ(eq.error, "") << view.out;
  ASSERT_EQ(eq.outputs["rf14.d"].terms.size(), 1u) << view.out;
  EXPECT_EQ(eq.outputs["rf14.d"].terms[0], std::vector<std::string>{"i2"}) << view.out;
  EXPECT_TRUE(test_support::jedutil_output_empty(eq, "o15")) << view.out;
  EXPECT_TRUE(test_support::jedutil_output_empty(eq, "ar")) << view.out;

  ASSERT_EQ(test_support::add_always_true_products(eq, dir_ / "hand.jed", "GAL22V10"), "");
  const int same = listing_against(eq, {"i2"}, {"rf14.d", "rf14.oe", "o15", "o15.oe", "ar", "sp"},
                                   ".names rf14.d\n1\n.names rf14.oe\n1\n.names o15\n.names o15.oe\n1\n"
                                   ".names ar\n1\n.names sp\n",
                                   dir_);
  if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same, 0) << view.out;
  EXPECT_EQ(test_support::add_always_true_products(eq, dir_ / "hand.jed", "GAL26V12"),
            "no row layout for GAL26V12 with 5892 fuses");
}

// GAL16V8 in simple mode (SYN 1, AC0 0), pins 19 and 18 active high: an all-blown row of
// each, pin 19's disabled by its product-term enable fuse (2128), pin 18's enabled. In
// complex mode (AC0 1, AC1 1) the first row of an OLMC is its enable, not a sum row: pin 18
// is enabled always and its sum is 0.
TEST_F(DeviceDesignTest, AlwaysTrueRowsOfA16V8CountWhenEnabled) {
  if (!have_jedutil()) GTEST_SKIP() << "jedutil (mame-tools) is not installed";
  for (const bool complex : {false, true}) {
    SCOPED_TRACE(complex ? "complex" : "simple");
    std::vector<int> blown = {2048, 2049, 2192};
    for (int row = 1; row < 64; ++row) blown.push_back(2128 + row);
    if (complex) {
      for (int k = 0; k < 8; ++k) blown.push_back(2120 + k);
      blown.push_back(2193);
    }
    blow_row(blown, 0, 32);
    blow_row(blown, 8 * 32, 32);
    std::ofstream("hand.jed", std::ios::binary) << jedec_of(2194, blown);
    const test_support::ProgramRun view = jedutil_view(dir_ / "hand.jed", "GAL16V8", dir_ / "tools");
    test_support::JedutilEquations eq = test_support::read_jedutil_equations(view.out);
    ASSERT_EQ(eq.error, "") << view.out;
    ASSERT_EQ(test_support::add_always_true_products(eq, dir_ / "hand.jed", "GAL16V8"), "");
    // In complex mode pin 19's enable row is off: jedutil lists it as an input.
    const int same =
        complex ? listing_against(eq, {"i2"}, {"o18", "o18.oe"}, ".names o18\n.names o18.oe\n1\n", dir_)
                : listing_against(eq, {"i2"}, {"o19", "o18", "o18.oe"},
                                  ".names o19\n.names o18\n1\n.names o18.oe\n1\n", dir_);
    if (same == 77) GTEST_SKIP() << "berkeley-abc is not installed";
    EXPECT_EQ(same, 0) << view.out;
  }
}

}  // namespace jedutil_view_test
}  // namespace drom::devices
