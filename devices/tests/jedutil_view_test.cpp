// The reader of jedutil's equations on a fuse map made by hand: a PAL16L8 whose output 19
// is enabled always and has two product terms, output 18 with a product-term enable and
// output 17 left empty. jedutil decodes the file; the network built from its listing must
// be the one written here (berkeley-abc), and a wrong network must be told apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/tests/device_check.hpp"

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

}  // namespace jedutil_view_test
}  // namespace drom::devices
