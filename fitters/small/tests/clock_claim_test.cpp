// The global clock claim of the design's registers as a table of register sequences, and
// the exchange of clock and clock enable for the signal chosen for GCLK.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"
#include "tests/support/numbered_name.hpp"

namespace drom::small {
namespace clock_claim_test {

using testing::build;
using testing::Built;

// Registers q1.. over the columns clk en clk2 x d; each pair names the clock and clock
// enable columns.
std::string registers(const std::vector<std::pair<char, char>>& controls) {
  const std::string columns = "clk en clk2 x d";
  // A letter's place in "ceCxd" is its column in the cube, so 'C' gives 2 for clk2. Another letter
  // would give npos, an index outside the row, so the tables must keep to these letters.
  const auto index = [](char c) { return std::string("ceCxd").find(c); };
  const std::size_t n = controls.size();
  std::string text = "#$ PINS " + std::to_string(5 + n) + " " + columns;
  for (std::size_t i = 0; i < n; ++i) text += " q" + std::to_string(i + 1);
  text += "\n.i 5\n.o " + std::to_string(3 * n) + "\n.ilb " + columns + "\n.ob";
  for (std::size_t i = 0; i < n; ++i) {
    const std::string q = " q" + std::to_string(i + 1);
    // Three outputs for each register, in the order D, C, CE; the rows below rely on this order
    // when they set bit 3 * i + part.
    text += q + ".D" + q + ".C" + q + ".CE";
  }
  text += "\n";
  for (std::size_t i = 0; i < n; ++i) {
    for (int part = 0; part < 3; ++part) {
      std::string row(5, '-');
      // Each function is a single true literal: part 0 reads d, part 1 the clock column, part 2
      // the enable column. For {'c', 'e'} as the first of two registers the rows are "----1
      // 100000", "1---- 010000" and "-1--- 001000".
      row[part == 0 ? 4 : index(part == 1 ? controls[i].first : controls[i].second)] = '1';
      std::string out(3 * n, '0');
      out[3 * i + static_cast<std::size_t>(part)] = '1';
      text += row + " " + out + "\n";
    }
  }
  return text;
}

TEST(ClockClaimTest, RegistersNarrowTheClaim) {
  struct Case {
    const char* what;
    std::vector<std::pair<char, char>> controls;  // 'c' clk, 'e' en, 'C' clk2, 'x' x
    std::vector<int> results;
    const char* first;
    const char* alternative;
    std::string report;
  } cases[] = {
      {"one register: its enable first, its clock the alternative", {{'c', 'e'}}, {0}, "en", "clk", ""},
      {"the same controls agree", {{'c', 'e'}, {'c', 'e'}}, {0, 0}, "en", "clk", ""},
      {"a shared clock narrows the claim to it", {{'c', 'e'}, {'c', 'x'}}, {0, 0}, "clk", nullptr, ""},
      {"other controls cannot use GCLK",
       {{'c', 'e'}, {'C', 'x'}},
       {0, 1},
       "en",
       "clk",
       "*** ERROR, q2 .CE or .CK is unable to use global clock pin which is already used\n"},
      {"an enable that wants GCLK claimed for another signal",
       {{'c', 'e'}, {'c', 'x'}, {'C', 'e'}},
       {0, 0, 1},
       "clk",
       nullptr,
       "*** ERROR, q3 .CE or .CK is unable to use global clock pin which is already used\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    std::ostringstream report;
    b.log.set_report(&report);
    build(b, registers(c.controls));
    ASSERT_EQ(b.result, 0) << b.err.str();
    // One claim is carried through all registers in order, so each result depends on those before
    // it. In the last case q1 leaves en with clk as alternative, q2 shares only clk and drops en,
    // and q3, on clk2 and en, then fails although en was the first choice after q1.
    Cluster::ClockClaim claim;
    for (std::size_t i = 0; i < c.controls.size(); ++i) {
      const Cluster& q = *b.design->FindByName(test_support::numbered("q", i + 1));
      EXPECT_EQ(q.GlobalClockClaim(*b.design, claim, b.log), c.results[i]) << q.name;
    }
    EXPECT_EQ(claim.first, b.design->FindByName(c.first));
    // A null name in the table means that no second candidate is left.
    EXPECT_EQ(claim.alternative, c.alternative != nullptr ? b.design->FindByName(c.alternative) : nullptr);
    EXPECT_EQ(report.str(), c.report);
  }
}

TEST(ClockClaimTest, TheEnableOnGclkBecomesTheClock) {
  Built b;
  std::ostringstream report;
  b.log.set_report(&report);
  build(b, registers({{'c', 'e'}, {'c', 'x'}}));
  ASSERT_EQ(b.result, 0) << b.err.str();
  const Cluster& en = *b.design->FindByName("en");
  // q1 has en as its enable and is exchanged; q2 has x there, so the same call leaves it alone and
  // writes no line.
  for (const char* name : {"q1", "q2"}) b.design->FindByName(name)->SwapClkCe(*b.design, en, b.log);
  EXPECT_EQ(report.str(), "*** q1.CE = en is set to pin clock ***\n");
  const Cluster& q1 = *b.design->FindByName("q1");
  EXPECT_EQ(q1.clock->on.front().text, "-1---");
  // The cubes change places but the extensions stay with their roles: the clock function now reads
  // en and is still written as .C.
  EXPECT_EQ(q1.clock->extension, ext::kC);
  EXPECT_EQ(q1.clock_enable->on.front().text, "1----");
  EXPECT_EQ(q1.clock_enable->extension, ext::kCe);
  EXPECT_EQ(b.design->FindByName("q2")->clock->on.front().text, "1----");  // its enable is x
}

// The whole design in one call: the registers must first agree on a signal, and only those that
// have it as their enable are exchanged. With {'c', 'e'} and {'C', 'e'} only en is common, so both
// are reported; without agreement the result is 1 and the error is the only line, with no exchange
// reported for q1.
TEST(ClockClaimTest, SwapClockEnableOfTheDesign) {
  struct Case {
    const char* what;
    std::vector<std::pair<char, char>> controls;
    int result;
    std::string report;
  } cases[] = {
      {"agreed on the clock: the enables stay", {{'c', 'e'}, {'c', 'x'}}, 0, ""},
      {"agreed on the enable",
       {{'c', 'e'}, {'C', 'e'}},
       0,
       "*** q1.CE = en is set to pin clock ***\n*** q2.CE = en is set to pin clock ***\n"},
      {"no agreement",
       {{'c', 'e'}, {'C', 'x'}},
       1,
       "*** ERROR, q2 .CE or .CK is unable to use global clock pin which is already used\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    std::ostringstream report;
    b.log.set_report(&report);
    build(b, registers(c.controls));
    ASSERT_EQ(b.result, 0) << b.err.str();
    EXPECT_EQ(b.design->SwapClockEnable(b.log), c.result);
    EXPECT_EQ(report.str(), c.report);
  }
}

}  // namespace clock_claim_test
}  // namespace drom::small
