// Signals of a pass after the logic steps: foldback expanders read in the polarity the
// device does not feed back replaced by their term, nodes nothing reads removed, and the
// per-signal strategies (sleep pin, dedicated pins, fast outputs), as tables.
#include <gtest/gtest.h>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/name_table.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace expand_test {

using testing::Logged;
using testing::Signals;

// Inputs a, b, c (columns 0-2) and the foldback expander x (column 3).
TEST(ExpandTest, InvertedExpandersBecomeTheirTerm) {
  // The set of x with a single cube is its product term, and which set that is decides the
  // polarity replaced. In the first row y is b & x with x = a & !c, so "-1-1" becomes "110-". In
  // the third row the term is in the OFF-set, so !x is a & !c and the result is the same. A cube
  // "0--1" would need a both 0 and 1, so it drops out. With two cubes in each set there is no
  // single term, and y stays as it was.
  struct Case {
    const char* what;
    std::vector<std::string> x_on, x_off;  // the expander's sets
    std::vector<std::string> y;            // the user's ON cubes
    int result;
    std::vector<std::string> y_after;
    const char* report;
  } cases[] = {
      {"ON-set expander read true", {"1-0-"}, {"0---", "--1-"}, {"-1-1"}, 0, {"110-"},
       "Inverted logic expander x is replaced by its product term in y\n"},
      {"ON-set expander read inverted", {"1-0-"}, {"0---", "--1-"}, {"-1-0"}, 0, {"-1-0"}, ""},
      {"OFF-set expander read inverted", {"0---", "--1-"}, {"1-0-"}, {"-1-0"}, 0, {"110-"},
       "Inverted logic expander x is replaced by its product term in y\n"},
      {"OFF-set expander read true", {"0---", "--1-"}, {"1-0-"}, {"-1-1"}, 0, {"-1-1"}, ""},
      {"a cube that contradicts the term leaves the sum", {"1-0-"}, {"0---", "--1-"}, {"0--1", "-1--"}, 0,
       {"-1--"}, "Inverted logic expander x is replaced by its product term in y\n"},
      {"an expander of two terms", {"1---", "-1--"}, {"00--", "--0-"}, {"---1"}, 1, {"---1"},
       "Inverted logic expander x cannot be replaced by its product term in y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    Logged l;
    // x starts without cubes and gets its column first, because the cubes added below are four
    // characters wide and include column 3, x itself.
    Cluster& x = s.add("x", 1, 0, {});
    ASSERT_EQ(s.design.AddColumn(x, 1, l.log), 0);
    for (const std::string& t : c.x_on) x.main->AddOn(Cover(t));
    for (const std::string& t : c.x_off) x.main->AddOff(Cover(t));
    Cluster& y = s.add("y", 0, 0, c.y);
    EXPECT_EQ(s.design.CheckEquations(l.log), c.result);
    EXPECT_EQ(CoverTexts(y.main->on), c.y_after);
    EXPECT_EQ(l.report.str(), c.report);
  }
}

// Checks that replacement goes on through nested expanders: y = b & x1, x1 = a & x2 and x2 = b &
// c, which multiply out to a & b & c.
TEST(ExpandTest, ExpandersInsideExpandersCollapse) {
  Signals s(3);
  Logged l;
  // x2 comes first because x1 reads it through column 3. Its cubes have four characters, as column
  // 4 does not exist yet, while those of x1 and y have five.
  Cluster& x2 = s.add("x2", 1, 0, {});
  ASSERT_EQ(s.design.AddColumn(x2, 1, l.log), 0);  // column 3
  x2.main->AddOn(Cover("-11-"));  // b·c
  x2.main->AddOff(Cover("-0--"));
  x2.main->AddOff(Cover("--0-"));
  Cluster& x1 = s.add("x1", 1, 0, {});
  ASSERT_EQ(s.design.AddColumn(x1, 1, l.log), 0);  // column 4
  x1.main->AddOn(Cover("1--1-"));
  x1.main->AddOff(Cover("0----"));
  x1.main->AddOff(Cover("---0-"));
  Cluster& y = s.add("y", 0, 0, {"-1--1"});
  // y first, before CheckEquations would have fixed x1 on its own.
  EXPECT_EQ(y.ReplaceInvertedExpanders(s.design, *y.main, l.log), 0);
  // y's x1 is replaced by a·x2, whose x2 (read true as well) is replaced by b·c.
  EXPECT_EQ(CoverTexts(y.main->on), std::vector<std::string>{"111--"});
  // Only this line is searched for, so other messages of the nested replacement do not matter
  // here.
  EXPECT_NE(l.report.str().find("Foldback logic expander x2 collapsed in y\n"), std::string::npos) << l.report.str();
}

// Each survivor has its own reason to stay: used is read by y through column 3, shared has a
// sharer, reg_node has a register type, and y is an output pin. The node unused has none of these.
TEST(ExpandTest, UnusedNodesAreRemoved) {
  Signals s(3);
  Logged l;
  Cluster& used = s.add("used", 1, 0, {"1--"});
  ASSERT_EQ(s.design.AddColumn(used, 0, l.log), 0);  // column 3
  s.add("unused", 1, 0, {"-1--"});
  Cluster& shared = s.add("shared", 1, 0, {"--1-"});
  Cluster& reg_node = s.add("reg_node", 1, 0, {"--0-"});
  reg_node.reg_type = reg::kD;
  Cluster& y = s.add("y", 0, 0, {"---1"});
  // No cube reads shared and it has no column, so this entry is all that keeps it.
  shared.sharers.push_back(&y);
  s.design.RemoveUnusedNodes(l.log);
  EXPECT_EQ(l.report.str(), "unused is not used, removing it from design\n");
  EXPECT_EQ(s.design.FindByName("unused"), nullptr);
  for (const char* name : {"used", "shared", "reg_node", "y"}) EXPECT_NE(s.design.FindByName(name), nullptr) << name;
  // Removing a cluster must also leave the rest of the design consistent, which the name lookups
  // alone would not show.
  EXPECT_EQ(s.design.CheckInvariants(), std::vector<std::string>{});
}

TEST(ExpandTest, SignalStrategies) {
  struct Case {
    const char* what;
    int sleep;
    std::string sleep_pin;
    int dedicated_input;
    int fast;
    std::vector<std::string> fast_names;
    std::string sleep_signal;  // the sleep pin's cluster, empty for none
    bool a_keeps_gclk;
    std::vector<int> fast_marks;  // of y, z
  } cases[] = {
      {"sleep on, no name", 1, "", 1, 0, {}, "POWER_DOWN", true, {0, 0}},
      {"sleep on, a named pin the design lacks", 1, "sleepy", 1, 0, {}, "sleepy", true, {0, 0}},
      {"sleep on, the design's own pin", 1, "B", 1, 0, {}, "b", true, {0, 0}},
      {"dedicated inputs off", 0, "", 0, 0, {}, "", false, {0, 0}},
      {"every output fast", 0, "", 1, 1, {}, "", true, {1, 1}},
      {"one output fast by name", 0, "", 1, 0, {"Z"}, "", true, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    Cluster& a = *s.design.FindByName("a");
    // Puts a on the dedicated clock pin, so that turning dedicated inputs off has an assignment to
    // take away.
    a.number = s.design.geometry->gclk;
    Cluster& y = s.add("y", 0, 0, {"1--"});
    Cluster& z = s.add("z", 0, 0, {"-1-"});
    FitterSettings settings;
    settings.sleep = c.sleep;
    settings.sleep_pin = c.sleep_pin;
    settings.dedicated_input.value = c.dedicated_input;
    settings.output_fast.value = c.fast;
    if (!c.fast_names.empty()) {
      // The name list is reached through a pointer, so the table is allocated before the first
      // Add.
      AllocNameTable(settings.output_fast.names);
      for (const std::string& n : c.fast_names) settings.output_fast.names->Add(n);
    }
    // Counted after y and z were added, so a difference can come only from the strategies.
    const std::size_t clusters = s.design.clusters.size();
    s.design.ApplySignalStrategies(settings);
    if (!c.sleep_signal.empty()) {
      const Cluster* pin = s.design.FindByName(c.sleep_signal);
      ASSERT_NE(pin, nullptr);
      // The setting "B" finds the design's own b, so case is ignored and no cluster is made. For
      // the other names a new input pin is expected at the power_down number.
      const bool made = c.sleep_signal != "b";
      EXPECT_EQ(s.design.clusters.size(), clusters + (made ? 1 : 0));
      if (made) {
        EXPECT_EQ(pin->number, s.design.geometry->power_down);
        EXPECT_NE(std::find(s.design.input_pins.begin(), s.design.input_pins.end(), pin),
                  s.design.input_pins.end());
      }
    } else {
      EXPECT_EQ(s.design.clusters.size(), clusters);
    }
    // A number of 0 means the signal has lost its pin and is free to be placed elsewhere.
    EXPECT_EQ(a.number, c.a_keeps_gclk ? s.design.geometry->gclk : 0);
    // The name "Z" marks z alone although the general fast value is 0, so a name works without the
    // global switch and also ignores case.
    EXPECT_EQ((std::vector<int>{y.fast, z.fast}), c.fast_marks);
  }
}

}  // namespace expand_test
}  // namespace drom::small
