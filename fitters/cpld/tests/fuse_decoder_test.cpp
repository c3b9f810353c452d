// The fuse decoder of the tests reads hand-made QZV7180 JEDEC and ".pin" fixtures (their fuse
// numbers worked out from the layout rules) back into logic that berkeley-abc finds equal to
// the intended design; a flipped literal fuse makes the check fail. The layout readings are
// checked against the fuse numbers the layout rules name as examples.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <string>

#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/tests/fuse_decode_check.hpp"
#include "fitters/cpld/tests/fuse_layout_reading.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace fuse_decoder_test {

namespace fs = std::filesystem;
using namespace fuse_decoder;

const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/cpld/tests/fixtures/decode";

// Fuse numbers the layout rules give as examples, per build.
TEST(FuseLayoutReading, MatchesTheNamedFuses) {
  struct Case {
    const char* build;
    int fuse, expected;
  };
  const BuildFuses& b80 = *BuildOf("7180");
  const BuildFuses& b40 = *BuildOf("7140");
  const BuildFuses& b20 = *BuildOf("7120");
  const Case cases[] = {
      {"7180 S16 of macrocell 1 (L61456)", ConfigFuse(b80, 1, 16), 61456},
      {"7180 S14 of macrocell 16 (L61488)", ConfigFuse(b80, 16, 14), 61488},
      {"7180 S9 of macrocell 33 (L61936)", ConfigFuse(b80, 33, 9), 61936},
      {"7180 S16 of macrocell 113 (L63376)", ConfigFuse(b80, 113, 16), 63376},
      {"7180 S17 of macrocell 80 (L65248)", ConfigFuse(b80, 80, 17), 65248},
      {"7140 S16 of macrocell 16 (L30736)", ConfigFuse(b40, 16, 16), 30736},
      {"7140 S16 of macrocell 64 (L31696)", ConfigFuse(b40, 64, 16), 31696},
      {"7140 S17 of macrocell 33 (L32608)", ConfigFuse(b40, 33, 17), 32608},
      {"7120 S16 of macrocell 16 (L15376)", ConfigFuse(b20, 16, 16), 15376},
      {"7120 S16 of macrocell 32 (L15856)", ConfigFuse(b20, 32, 16), 15856},
      {"7180 PT1 of macrocell 16 (even: PT5 first)", PTermRowFuse(b80, 16, 1), 384},
      {"7180 PT5 of macrocell 128", PTermRowFuse(b80, 128, 5), 61440 - 64 * 480},
      {"7140 PT1 of macrocell 1", PTermRowFuse(b40, 1, 1), 7200},
      {"7140 PT1 of macrocell 49", PTermRowFuse(b40, 49, 1), 22560},
      {"7140 PT1 of macrocell 33", PTermRowFuse(b40, 33, 1), 30240},
      {"7120 PT5 of macrocell 1", PTermRowFuse(b20, 1, 5), 0},
      {"7120 PT1 of macrocell 1", PTermRowFuse(b20, 1, 1), 384},
      {"7120 line 1 true", InputColumn(b20, 1, false), 16 + 3},
      {"7120 line 1 complemented", InputColumn(b20, 1, true), 16 + 2},
      {"7120 line 39 of A, candidate 0", UimFuse(b20, 1, 39, 0), 16320},
      {"7180 line 0 of A, candidate 26", UimFuse(b80, 1, 0, 26), 65280},
      {"7180 line 1 of H, candidate 26", UimFuse(b80, 8, 1, 26), 65280 + 27},
      {"7140 line 0 of B, candidate 0", UimFuse(b40, 2, 0, 0), 33360},
      {"7120 OE line 6, candidate 0", OeFuse(b20, 6, 0), 16720},
      {"7180 device configuration character 47", GlobalFuse(b80, 47), 74082},
  };
  for (const Case& c : cases) EXPECT_EQ(c.fuse, c.expected) << c.build;
}

class FuseDecoderFixtures : public ::testing::Test {
 protected:
  DecodeResult Decode(const std::string& jed_text, const std::string& pin, const std::string& tt2) {
    return DecodeAndCompare(Qzv7180Device(), "PQFP100", jed_text, test_support::read_text(kFixtures / pin),
                            test_support::read_text(kFixtures / tt2), dir_.path());
  }
  test_support::ScratchDir dir_;
};

// An AND of two pins through UIM lines 0 and 7 of block A decodes to the design; with the
// literal of line 7 dropped it no longer does.
TEST_F(FuseDecoderFixtures, AndOfTwoPinsAndAFlippedLiteral) {
  const std::string jed = test_support::read_text(kFixtures / "and2_7180.jed");
  const DecodeResult same = Decode(jed, "and2_7180.pin", "and2.tt2");
  if (same.verdict == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(same.verdict, 0) << same.diagnostic;
  // Fuse 7200 + 16 + 14 (line 7 true) sits on the row's first line after "L7200".
  std::string broken = jed;
  const std::size_t row = broken.find("L7200\r\n") + 7;
  ASSERT_EQ(broken[row + 30], '0');
  broken[row + 30] = '1';
  EXPECT_EQ(Decode(broken, "and2_7180.pin", "and2.tt2").verdict, 1);
}

// The decoded and the reference functions go to berkeley-abc as multi-level networks, so an
// output of 16 columns (past any truth table) compares: equal under De Morgan and through a
// node read back, unequal with one literal flipped.
TEST(FunctionsBlif, WideFunctionsAndNodesCompare) {
  using namespace equiv_support;
  const auto all = [](int first, bool flip_first) {
    Fn f = NotIf(flip_first, Column("I" + std::to_string(first)));
    for (int k = first + 1; k < first + 8; ++k) f = Op('*', f, Column("I" + std::to_string(k)));
    return f;
  };
  std::set<std::string> inputs;
  for (int k = 0; k < 16; ++k) inputs.insert("I" + std::to_string(k));
  const Fn sum = Op('+', all(0, false), all(8, false));
  const std::string reference = FunctionsBlif(inputs, {{"Y", sum}, {"X", Op('^', sum, Column("I3"))}}, {});
  // The same through De Morgan in a node N that Y and X read back (N is no output then).
  const std::string same = FunctionsBlif(inputs,
                                         {{"N", Not(Op('*', Not(all(0, false)), Not(all(8, false))))},
                                          {"Y", Column("N")},
                                          {"X", Op('^', Column("N"), Column("I3"))}},
                                         {"N"});
  const std::string flipped =
      FunctionsBlif(inputs, {{"Y", Op('+', all(0, true), all(8, false))}, {"X", Op('^', sum, Column("I3"))}}, {});
  test_support::ScratchDir dir;
  const int first = SameBlif(reference, same, dir.path());
  if (first == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(first, 0) << reference << same;
  EXPECT_EQ(SameBlif(reference, flipped, dir.path()), 1) << flipped;
}

// A wide sum of products (here the 512 minterms of a 10-column parity, with a false
// product and a constant 1 inside products) is written as one gate over its columns: it
// compares equal to the XOR chain, and unequal with one minterm left out.
TEST(FunctionsBlif, WideSumOfProductsComparesAsOneGate) {
  using namespace equiv_support;
  constexpr int kColumns = 10;
  std::set<std::string> inputs;
  Fn chain = Column("I0");
  for (int k = 0; k < kColumns; ++k) inputs.insert("I" + std::to_string(k));
  for (int k = 1; k < kColumns; ++k) chain = Op('^', chain, Column("I" + std::to_string(k)));
  const auto minterms = [&](unsigned left_out) {
    Fn sum{'+', "", false, {}};
    for (unsigned m = 0; m < (1U << kColumns); ++m) {
      if (std::popcount(m) % 2 == 0 || m == left_out) continue;
      Fn product{'*', "", false, {Constant(true)}};
      for (int k = 0; k < kColumns; ++k) product.sons.push_back(NotIf(((m >> k) & 1U) == 0, Column("I" + std::to_string(k))));
      sum.sons.push_back(std::move(product));
    }
    sum.sons.push_back(Op('*', Column("I1"), Not(Column("I1"))));
    return sum;
  };
  const std::string all = FunctionsBlif(inputs, {{"P", minterms(0)}}, {});
  const std::string one_short = FunctionsBlif(inputs, {{"P", minterms(7)}}, {});
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3 + 1 + 512 + 2 + 1) << "one gate of 512 rows expected";
  test_support::ScratchDir dir;
  const std::string reference = FunctionsBlif(inputs, {{"P", chain}}, {});
  const int first = SameBlif(reference, all, dir.path());
  if (first == 77) GTEST_SKIP() << "berkeley-abc is not installed";
  EXPECT_EQ(first, 0);
  EXPECT_EQ(SameBlif(reference, one_short, dir.path()), 1);
}

}  // namespace fuse_decoder_test
}  // namespace drom::cpld
