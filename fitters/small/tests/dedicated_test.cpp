// The dedicated input pins as a table: the control inputs the logic reads go to GCLK,
// GCLR and the OE pins; names listed under dedicated_input fill OE1, OE2, GCLR, GCLK in
// that order and override a preassigned signal that is not locked; free pins take the
// inputs used most. The report's assignment lines.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace dedicated_test {

using testing::build;
using testing::Built;

const std::string kHead =
    "\n\nFinal global control pins assignment (if applicable)...\n"
    "-------------------------------------------------------\n";

TEST(DedicatedInputsTest, Assignments) {
  // y2 = x·w + z·w, y = v·w; a register q clocked by clk and reset by rst.
  const std::string comb =
      "#$ PINS 6 x v z w y2 y\n.i 4\n.o 2\n.ilb x v z w\n.ob y2 y\n1--1 10\n--11 10\n-1-1 01\n";
  const std::string registered =
      "#$ PINS 4 d clk rst q\n.i 3\n.o 3\n.ilb d clk rst\n.ob q.D q.C q.AR\n1-- 100\n-1- 010\n--1 001\n";
  const std::string preassigned_oe =
      "#$ PINS 7 a b c d p:44 y w\n.i 6\n.o 1\n.ilb a b c d p w\n.ob y\n1----- 1\n-1---- 1\n--1--- 1\n"
      "---1-- 1\n----1- 1\n-----1 1\n";
  struct Case {
    const char* what;
    std::string text;
    int on;
    std::vector<std::string> listed;
    std::vector<std::pair<std::string, int>> numbers;
    std::string report;
  } cases[] = {
      {"off and nothing listed", comb, 0, {}, {{"x", 0}, {"w", 0}}, ""},
      {"three names go to 44, 2 and 1; the input used most to the clock pin",
       comb,
       0,
       {"x", "v", "z"},
       {{"x", 44}, {"v", 2}, {"z", 1}, {"w", 43}},
       kHead + "z assigned to pin 1\nx assigned to pin 44\nv assigned to pin 2\n"},
      {"clock and reset inputs go to GCLK and GCLR",
       registered,
       1,
       {},
       {{"clk", 43}, {"rst", 1}, {"d", 44}},
       kHead + "clk assigned to pin 43\nrst assigned to pin 1\n"},
      {"a fourth name overrides a preassigned input",
       preassigned_oe,
       0,
       {"a", "b", "c", "d"},
       {{"a", 2}, {"b", 1}, {"c", 43}, {"d", 44}, {"p", 0}},
       "Signal p at pin 44 is overridden by property dedicated-input pin d\n" + kHead +
           "c assigned to pin 43\nb assigned to pin 1\nd assigned to pin 44\na assigned to pin 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    std::ostringstream report;
    b.log.set_report(&report);
    build(b, c.text);
    ASSERT_EQ(b.result, 0) << b.err.str();
    FitterSettings s;
    s.dedicated_input.value = c.on;
    if (!c.listed.empty()) {
      AllocNameTable(s.dedicated_input.names);
      for (const std::string& n : c.listed) s.dedicated_input.names->Add(n);
    }
    b.design->AssignDedicatedInputs(s, b.log);
    for (const auto& [name, number] : c.numbers)
      EXPECT_EQ(b.design->FindByName(name)->number, number) << name;
    EXPECT_EQ(report.str(), c.report);
  }
}

}  // namespace dedicated_test
}  // namespace drom::small
