// Sums far past the device. A magnitude comparator a > b of twelve bits comes to the fitter
// as 4,095 products over 24 inputs: it is not minimized two-level (that alone took seconds,
// and minutes from fourteen bits on) but rebuilt through nodes on its covers as they are,
// and fits. An equality a == b of sixteen bits is 65,536 products, past the compiler's
// bound; the compiler hands the QZV7100's fitter its complement (32 products, "0" in
// ".phase"), which it fits. Both devices are read back at their pins against the function
// written here by hand, as a chain of nodes that the check composes.
#include <fstream>
#include <string>

#include "fitters/small/tests/decoded_abc.hpp"
#include "fitters/small/tests/fitter_support.hpp"
#include "tests/support/compiled_designs.hpp"

namespace drom::small {
namespace wide_sum_fit_test {

namespace fs = std::filesystem;
using testing::FitterTest;
using testing::MainRun;

constexpr int kBits = 12;

std::string column_names(char letter, int n) {
  std::string names;
  for (int i = 0; i < n; ++i) names += " " + std::string(1, letter) + std::to_string(i);
  return names;
}

// a > b over a0..a(n-1), b0..b(n-1) as the compiler expands it: for each bit i, a_i !b_i
// and every bit above equal, each equality written out as a b + !a !b (2^n - 1 products).
std::string comparator_pla(int n) {
  std::vector<std::string> rows;
  for (int i = 0; i < n; ++i) {
    std::vector<std::string> partial{std::string(static_cast<std::size_t>(2 * n), '-')};
    partial[0][static_cast<std::size_t>(i)] = '1';
    partial[0][static_cast<std::size_t>(n + i)] = '0';
    for (int j = i + 1; j < n; ++j) {
      std::vector<std::string> next;
      for (const std::string& row : partial)
        for (const char v : {'1', '0'}) {
          std::string r = row;
          r[static_cast<std::size_t>(j)] = r[static_cast<std::size_t>(n + j)] = v;
          next.push_back(r);
        }
      partial = next;
    }
    rows.insert(rows.end(), partial.begin(), partial.end());
  }
  std::string text = "#$ TOOL DROM\n#$ TITLE  gt\n#$ MODULE  gt\n#$ DEVICE  P7100\n#$ PINS  " +
                     std::to_string(2 * n + 1) + " ";
  for (const char letter : {'a', 'b'})
    for (int i = 0; i < n; ++i) text += std::string(1, letter) + std::to_string(i) + "+:0 ";
  text += "gt+:0\n.i " + std::to_string(2 * n) + "\n.o 1\n.type f\n.ilb" + column_names('a', n) +
          column_names('b', n) + "\n.ob gt\n.p " + std::to_string(rows.size()) + "\n";
  for (const std::string& row : rows) text += row + " 1\n";
  return text + ".e\n";
}

// a > b by hand, as the ripple from the lowest bit: g0 = a0 !b0, g_i = a_i !b_i + (a_i b_i
// + !a_i !b_i) g_(i-1), gt = g_(n-1). The g_i are node columns the check composes.
std::string comparator_reference(int n) {
  const std::size_t width = static_cast<std::size_t>(3 * n - 1);  // a, b, g0..g(n-2)
  std::string text = ".i " + std::to_string(width) + "\n.o " + std::to_string(n) + "\n.ilb" + column_names('a', n) +
                     column_names('b', n) + column_names('g', n - 1) + "\n.ob" + column_names('g', n - 1) +
                     " gt\n";
  const auto row = [&](int bit, const std::string& ab, bool carry) {
    std::string in(width, '-'), out(static_cast<std::size_t>(n), '0');
    in[static_cast<std::size_t>(bit)] = ab[0];
    in[static_cast<std::size_t>(n + bit)] = ab[1];
    if (carry) in[static_cast<std::size_t>(2 * n + bit - 1)] = '1';
    out[static_cast<std::size_t>(bit)] = '1';
    text += in + " " + out + "\n";
  };
  for (int i = 0; i < n; ++i) {
    row(i, "10", false);
    if (i == 0) continue;
    row(i, "11", true);
    row(i, "00", true);
  }
  return text + ".e\n";
}

TEST_F(FitterTest, AComparatorFarPastTheDeviceFitsThroughNodesWithoutTwoLevelMinimization) {
  std::ofstream(dir_ / "gt.tt2") << comparator_pla(kBits);
  const MainRun r = run_main({"zorn7100", "gt.tt2", "-drom"});
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Output gt has 4095 product terms, far more than the device holds: not minimized\n"),
            std::string::npos)
      << r.out;
  const std::string report = read(dir_ / "gt.fit");
  EXPECT_NE(report.find("Equation gt is rebuilt through node gt_0\n"), std::string::npos) << report;
  const int decoded =
      testing::expect_device_equivalent(dir_, "gt", false, false, comparator_reference(kBits));
  if (decoded == 77) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
  EXPECT_EQ(decoded, 1);
}

// a == b of sixteen bits with e_i = !(a_i $ b_i) as intermediate variables, as a designer
// writes it.
std::string equality_source(int n) {
  const std::string top = std::to_string(n - 1);
  std::string text = "NAME eq" + std::to_string(n) +
                     ";\nPARTNO T1; REVISION A; DATE today; DESIGNER Tester; COMPANY Drom; ASSEMBLY Board; "
                     "LOCATION U1;\nPIN = [a0.." +
                     top + "];\nPIN = [b0.." + top + "];\nPIN = eq;\n";
  std::string product;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    text += "e" + k + " = !(a" + k + " $ b" + k + ");\n";
    product += (i == 0 ? "" : " & ") + std::string("e") + k;
  }
  return text + "eq = " + product + ";\n";
}

// a == b by hand: not (some bit differs), the difference a node the check composes.
std::string equality_reference(int n) {
  const std::size_t width = static_cast<std::size_t>(2 * n + 1);
  std::string text = ".i " + std::to_string(width) + "\n.o 2\n.ilb" + column_names('a', n) + column_names('b', n) +
                     " ne\n.ob ne eq\n";
  for (int i = 0; i < n; ++i)
    for (const char* ab : {"10", "01"}) {
      std::string in(width, '-');
      in[static_cast<std::size_t>(i)] = ab[0];
      in[static_cast<std::size_t>(n + i)] = ab[1];
      text += in + " 10\n";
    }
  return text + std::string(2 * n, '-') + "0 01\n.e\n";
}

TEST_F(FitterTest, AnEqualityPastTheCompilersBoundReachesTheQzv7100AsItsComplement) {
  std::ofstream(dir_ / "eq16.pld") << equality_source(16);
  const test_support::ProgramRun run = test_support::drom_run(dir_, "j", "qzv7100", "eq16.pld");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string handed = read(dir_ / "eq16.tt2");
  EXPECT_NE(handed.find("\n.phase 0\n.p 32\n"), std::string::npos) << handed;
  EXPECT_NE(run.out.find("----------------  End fitter, Design FITS\n"), std::string::npos) << run.out;
  // The fitter keeps the 32 products of the complement and never writes out a == b's own
  // 65,536.
  const std::string report = read(dir_ / "eq16.fit");
  EXPECT_NE(report.find("Creating pla file eq16.tt3 with 32 inputs 1 outputs, 33 pins 0 nodes and 32 terms"),
            std::string::npos)
      << report;
  const int decoded = testing::expect_device_equivalent(dir_, "eq16", false, false, equality_reference(16));
  if (decoded == 77) GTEST_SKIP() << "jedutil (mame-tools) or berkeley-abc is not installed";
  EXPECT_EQ(decoded, 1);
}

}  // namespace wide_sum_fit_test
}  // namespace drom::small
