// The configuration a macrocell takes for a signal at its pin (ChooseConfig), as a table:
// single terms on PT2 or, inverted, PT1 (which locks the expander), constants, the OR sum,
// each register type, XOR halves on PT1 and PT2 or on the OR sum, and a refusal that
// leaves the cell as it was; beside a foldback expander already on PT1, an inverted single
// term takes the OR sum; at the end of a cascade chain a single term takes the OR sum too.
#include <gtest/gtest.h>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace cell_config_test {

using testing::Signals;

TEST(CellConfigTest, ChooseConfig) {
  struct Case {
    const char* what;
    int reg_type;
    std::vector<std::string> on, off;  // main; both empty with halves: no main
    std::vector<std::string> x1, x2;
    bool ff_taken;
    ConfigCode code;
    int free_pts;
    int exp_use;
  } cases[] = {
      {"one term, ON set", reg::kCom, {"1-0"}, {}, {}, {}, false, ConfigCode::kPt2, 4, use::kFree},
      {"one term, OFF set", reg::kCom, {"1--", "-1-"}, {"00-"}, {}, {}, false, ConfigCode::kPt1Not, 4,
       use::kUnavailable},
      {"constant 1", reg::kCom, {"---"}, {}, {}, {}, false, ConfigCode::kVdd, 5, use::kFree},
      {"three terms", reg::kCom, {"1--", "-1-", "--1"}, {}, {}, {}, false, ConfigCode::kOr, 2, use::kFree},
      {"D, one term", reg::kD, {"1-0"}, {}, {}, {}, false, ConfigCode::kPt2D, 4, use::kFree},
      {"D, two terms", reg::kD, {"1--", "-1-"}, {}, {}, {}, false, ConfigCode::kOrD, 3, use::kFree},
      {"T, one term", reg::kT, {"1-0"}, {}, {}, {}, false, ConfigCode::kPt2T, 4, use::kFree},
      {"latch, one term inverted", reg::kL, {"1--", "-1-"}, {"00-"}, {}, {}, false, ConfigCode::kPt2LNot, 4,
       use::kUnavailable},
      {"D while the flip-flop is taken", reg::kD, {"1-0"}, {}, {}, {}, true, ConfigCode::kNone, 5, use::kFree},
      {"XOR of one term each", reg::kCom, {}, {}, {"1--"}, {"-1-"}, false, ConfigCode::kPt1XPt2, 3, use::kFree},
      {"XOR with a sum", reg::kCom, {}, {}, {"1--"}, {"-1-", "--1", "01-"}, false, ConfigCode::kOrXPt2, 1,
       use::kFree},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    Cluster& y = s.add("y", 0, 0, c.on);
    y.reg_type = c.reg_type;
    for (const std::string& t : c.off) y.main->AddOff(Cover(t));
    if (!c.x1.empty()) Signals::set_xor_halves(y, c.x1, c.x2);
    Cell cell(Cell::kMacrocell, 5, s.design);
    if (c.ff_taken) cell.ff_use = use::kTaken;
    const Cell before = cell;
    std::ostringstream out, err, report;
    Log log(out, err);
    log.set_report(&report);
    EXPECT_EQ(ConfigName(cell.ChooseConfig(y, s.design, log)), ConfigName(c.code));
    EXPECT_EQ(cell.free_pts, c.free_pts);
    EXPECT_EQ(cell.exp_use, c.exp_use);
    if (c.code == ConfigCode::kNone) {
      EXPECT_EQ(report.str(), "y failed to place at Pin(9) MC(6) due to unavailable FlipFlop resource\n");
      EXPECT_EQ(cell.pt_state, before.pt_state);
      continue;
    }
    EXPECT_EQ(cell.logic_use, c.code == ConfigCode::kPt2D && c.reg_type == reg::kCom ? 0 : use::kTaken);
    EXPECT_EQ(cell.ff_use, c.reg_type == reg::kCom ? use::kFree : use::kTaken);
  }
}

// The codes for the complement of one term (PT2_NOT, PT2_D_NOT) keep PT1 in the OR sum and
// have a pattern only while the foldback expander is unused: with an expander already on
// PT1 the signal takes the OR sum instead, whose pattern inverts the sum (positions 1-4).
TEST(CellConfigTest, InvertedTermBesideAPlacedExpander) {
  struct Case {
    const char* what;
    int reg_type;
    ConfigCode code;
    const char* logic;  // positions 1-4 of the configuration
  } cases[] = {
      {"combinational", reg::kCom, ConfigCode::kOrNot, "1110"},
      {"D register", reg::kD, ConfigCode::kOrDNot, "1110"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    Cluster& e = s.add("e", 0, 0, {"11-"});
    Cluster& y = s.add("y", 0, 0, {"1--", "-1-"});
    y.reg_type = c.reg_type;
    y.main->AddOff(Cover("00-"));
    Cell cell(Cell::kMacrocell, 5, s.design);
    std::ostringstream out, err, report;
    Log log(out, err);
    log.set_report(&report);
    ASSERT_EQ(cell.AssignNodeExp(e, log), 0);
    EXPECT_EQ(ConfigName(cell.ChooseConfig(y, s.design, log)), ConfigName(c.code));
    EXPECT_EQ(cell.exp_use, use::kTaken);
    EXPECT_FALSE(BlocksExpander(cell.output_cfg));
    cell.output_cfg = cell.feedback_cfg = c.code;
    EXPECT_EQ(cell.ConfigPattern().substr(1, 4), c.logic);
  }
}

// The share of a chained signal at its target macrocell is the OR sum, which carries the
// chain from the macrocell below (configuration position 2 '1': the sum stays here), even
// when the share is one term; the same copy of a signal that no chain ends at takes PT2
// and sends its sum on (position 2 '0').
TEST(CellConfigTest, ATargetShareOfOneTermTakesTheOrSum) {
  struct Case {
    const char* what;
    int reg_type;
    bool halves;  // X1 beside the share as X2
    bool chained;
    ConfigCode code;
  } cases[] = {
      {"combinational", reg::kCom, false, true, ConfigCode::kOr},
      {"D register", reg::kD, false, true, ConfigCode::kOrD},
      {"T register", reg::kT, false, true, ConfigCode::kOrT},
      {"latch", reg::kL, false, true, ConfigCode::kOrL},
      {"XOR", reg::kD, true, true, ConfigCode::kOrXPt2D},
      {"D register, no chain", reg::kD, false, false, ConfigCode::kPt2D},
      {"XOR, no chain", reg::kD, true, false, ConfigCode::kPt1XPt2D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    Cluster& y = s.add("y", 0, s.pin(6), {"1--", "-1-", "--1", "11-", "1-1", "-11"});
    y.reg_type = c.reg_type;
    if (c.halves) Signals::set_xor_halves(y, {"11-"}, {"1--", "-1-", "--1", "1-1", "-11", "0-0"});
    if (c.chained) {
      y.cascade_mc = 6;
      s.design.cascade.push_back(&y);
    }
    Cluster* share = s.design.MakeCascadeCluster(y, {"1-0"}, true);
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(s.design.EndsCascade(*share), c.chained);
    EXPECT_FALSE(s.design.EndsCascade(*s.design.MakeCascadeCluster(y, {"0-1"}, false)));  // a share below
    Cell cell(Cell::kMacrocell, 5, s.design);
    std::ostringstream out, err, report;
    Log log(out, err);
    log.set_report(&report);
    const ConfigCode code = cell.ChooseConfig(*share, s.design, log);
    EXPECT_EQ(ConfigName(code), ConfigName(c.code));
    cell.output_cfg = cell.feedback_cfg = code;
    EXPECT_EQ(cell.ConfigPattern()[2], c.chained ? '1' : '0');
  }
}

}  // namespace cell_config_test
}  // namespace drom::small
