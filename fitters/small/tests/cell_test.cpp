// The device's cells: construction of macrocells and dedicated inputs in both packages,
// the configuration names, preassigned numbers, the foldback expander and the cascade-out
// of a macrocell, and the control terms a register promises, as tables.
#include <gtest/gtest.h>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace cell_test {

using testing::Signals;

// Captures what the cell code reports, so a test can compare the exact text. Debug is on, because
// some refusals are explained only in debug lines.
struct Logged {
  Logged() {
    log.set_report(&report);
    log.set_debug(true);
  }
  // The streams stand before log because members are initialized in declaration order and log is
  // built from out and err.
  std::ostringstream out, err, report;
  Log log{out, err};
};

// The index is zero-based for a macrocell but is the pin number itself for a dedicated input. Node
// numbers follow from the macrocell number: the expander node is 44 + mc and the feedback node 76
// + mc, so MC17 has 61 and 93. They are the same in both packages, and only the pin changes.
TEST(CellTest, Construction) {
  struct Case {
    const char* what;
    int package;
    int kind, index;
    int mc, pin, expander_node, feedback_node;
    bool dedicated;
  } cases[] = {
      {"MC1", package::kPlcc, Cell::kMacrocell, 0, 1, 4, 45, 77, false},
      {"MC17", package::kPlcc, Cell::kMacrocell, 16, 17, 41, 61, 93, false},
      {"MC32", package::kPlcc, Cell::kMacrocell, 31, 32, 24, 76, 108, false},
      {"MC1 in TQFP44", package::kTqfp, Cell::kMacrocell, 0, 1, TqfpPin(4), 45, 77, false},
      {"GCLK", package::kPlcc, Cell::kDedicatedInput, 43, 0, 43, 0, 0, true},
      {"GCLR", package::kPlcc, Cell::kDedicatedInput, 1, 0, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Design design;
    // The geometry must be set before the cell is built, since the constructor takes its pin
    // number from the design's package.
    design.geometry = &GeometryOf(c.package);
    const Cell cell(c.kind, c.index, design);
    EXPECT_EQ(cell.mc, c.mc);
    EXPECT_EQ(cell.pin, c.pin);
    EXPECT_EQ(cell.expander_node, c.expander_node);
    EXPECT_EQ(cell.feedback_node, c.feedback_node);
    EXPECT_EQ(cell.pin_kind, c.kind);
    EXPECT_EQ(cell.free_pts, 5);
    EXPECT_TRUE(cell.PinFree());
    EXPECT_TRUE(cell.Owns(c.pin));
    // Number 0 means unplaced. A dedicated input has 0 for its macrocell and both nodes, so a
    // plain comparison with those fields would wrongly claim every unplaced signal.
    EXPECT_FALSE(cell.Owns(0));
    // A dedicated input offers nothing but its pin, so all its logic resources start unavailable.
    // Its free_pts is still 5, so that count alone does not show whether terms can be used.
    const int state = c.dedicated ? use::kUnavailable : use::kFree;
    for (int s : {cell.fb_use, cell.exp_use, cell.cascade_out_use, cell.or_sum_use, cell.logic_use, cell.ff_use})
      EXPECT_EQ(s, state);
    for (int s : cell.pt_state) EXPECT_EQ(s, state);
    EXPECT_EQ(cell.output_cfg, ConfigCode::kNone);
    EXPECT_EQ(cell.cascade_cfg, ConfigCode::kVss);
    EXPECT_EQ(cell.clock_cfg, 9);
    EXPECT_EQ(cell.ce_cfg, 1);
    if (!c.dedicated) {
      EXPECT_TRUE(cell.Owns(c.expander_node));
      EXPECT_TRUE(cell.SameLab(c.feedback_node));
      // Asks about a node in the other half of the device: 108 belongs to MC32 and 77 to MC1, with
      // the boundary between MC16 and MC17.
      EXPECT_EQ(cell.SameLab(c.mc <= 16 ? 108 : 77), false);
    }
  }
}

TEST(CellTest, ConfigurationNames) {
  const std::pair<ConfigCode, const char*> names[] = {
      {ConfigCode::kNone, "NONE"},        {ConfigCode::kOrXPt2D, "OR_X_PT2_D"}, {ConfigCode::kPt2TNot, "PT2_T_NOT"},
      {ConfigCode::kVss, "VSS"},          {ConfigCode::kPt1Not, "PT1_NOT"},     {ConfigCode::kQdelayedNot, "Qdelayed_NOT"},
      {ConfigCode::kOrXPt2L, "OR_X_PT2_L"}, {ConfigCode::kPt1LNot, "PT1_L_NOT"}, {ConfigCode::kVddT, "VDD_T"},
  };
  for (const auto& [code, name] : names) EXPECT_EQ(ConfigName(code), name);
  // The loop below casts every integer under kConfigCodeCount to a code, so the codes must run
  // from 0 without gaps and the count must follow the last one.
  EXPECT_EQ(static_cast<int>(ConfigCode::kVddT), kConfigCodeCount - 1);
  EXPECT_EQ(static_cast<int>(ConfigCode::kPt1XPt2L), 36);
  int blocking = 0;
  for (int i = 0; i < kConfigCodeCount; ++i) blocking += BlocksExpander(static_cast<ConfigCode>(i)) ? 1 : 0;
  // The total notices a code that starts or stops blocking the expander, but not two codes that
  // trade places.
  EXPECT_EQ(blocking, 6);
}

// A macrocell accepts its pin and either of its nodes. A foreign number is refused silently, while
// an output at a dedicated input is refused with a message.
TEST(CellTest, PreassignedNumbers) {
  Signals s(2);
  Cluster& input = *s.design.FindByName("a");
  Cluster& y = s.add("y", 0, 0, {"1-"});
  const Cell gclk(Cell::kDedicatedInput, s.design.geometry->gclk, s.design);
  Cell mc1(Cell::kMacrocell, 0, s.design);
  struct Case {
    const char* what;
    Cluster* signal;
    const Cell* cell;
    int number;
    bool accepted;
    const char* report;
  } cases[] = {
      {"an input at a dedicated pin", &input, &gclk, 43, true, ""},
      {"an output at a dedicated pin", &y, &gclk, 43, false, "y cannot be assigned at dedicated-input pin\n"},
      {"the macrocell's pin", &y, &mc1, 4, true, ""},
      {"its expander node", &y, &mc1, 45, true, ""},
      {"its feedback node", &y, &mc1, 77, true, ""},
      {"another macrocell's pin", &y, &mc1, 5, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Logged l;
    // Each row overwrites the number left by the row before, as y and the cells are shared by the
    // whole table.
    c.signal->number = c.number;
    EXPECT_EQ(c.cell->AcceptsPreassigned(*c.signal, l.log), c.accepted);
    EXPECT_EQ(l.report.str(), c.report);
  }
  // Pin 4 was accepted in the table. With the pin in use the same number must be refused, so
  // owning a number is not enough.
  mc1.pin_use = use::kTaken;
  y.number = 4;
  Logged l;
  EXPECT_FALSE(mc1.AcceptsPreassigned(y, l.log));
}

// The node needs one combinational term, which goes on PT1. A neighbour may hold at most four of
// the five terms: 4 + 1 fits, 5 + 1 does not. An inverted PT2 output blocks the node only together
// with the OR cascade.
TEST(CellTest, FoldbackExpanderNode) {
  struct Case {
    const char* what;
    std::vector<std::string> cubes;
    int reg_type;
    int neighbour_terms;  // of a signal at the pin
    ConfigCode output_cfg;
    ConfigCode cascade_cfg;
    int fits;
  } cases[] = {
      {"one term", {"1-0"}, reg::kCom, 0, ConfigCode::kNone, ConfigCode::kVss, 1},
      {"two terms", {"1-0", "-11"}, reg::kCom, 0, ConfigCode::kNone, ConfigCode::kVss, 0},
      {"registered", {"1-0"}, reg::kD, 0, ConfigCode::kNone, ConfigCode::kVss, 0},
      {"four terms beside it", {"1-0"}, reg::kCom, 4, ConfigCode::kNone, ConfigCode::kVss, 1},
      {"five terms beside it", {"1-0"}, reg::kCom, 5, ConfigCode::kNone, ConfigCode::kVss, 0},
      {"an inverted PT2 output with the OR cascade", {"1-0"}, reg::kCom, 0, ConfigCode::kPt2Not, ConfigCode::kOr, 0},
      {"an inverted PT2 output without it", {"1-0"}, reg::kCom, 0, ConfigCode::kPt2Not, ConfigCode::kVss, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    Cluster& x = s.add("x", 1, 0, c.cubes);
    x.reg_type = c.reg_type;
    Cell cell(Cell::kMacrocell, 2, s.design);
    if (c.neighbour_terms > 0) {
      std::vector<std::string> cubes;
      for (int t = 0; t < c.neighbour_terms; ++t) cubes.push_back(s.cube(t));
      // The neighbour is attached directly, so free_pts stays 5. The fit check has to count the
      // terms of the signal itself, and after the assignment free_pts is 4 even beside four terms.
      cell.pin_cluster = &s.add("p", 0, 0, cubes);
    }
    cell.output_cfg = c.output_cfg;
    cell.cascade_cfg = c.cascade_cfg;
    Logged l;
    EXPECT_EQ(cell.CanFitNodeExp(x, s.design, l.log), c.fits);
    if (c.cubes.size() > 1) {
      EXPECT_EQ(l.report.str(), "CanFitNodeExp failed due to more than one term\n");
    }
    if (c.fits == 0) continue;
    // The return values run opposite ways: CanFitNodeExp gives 1 for a fit, AssignNodeExp gives 0
    // for success and 1 for a refusal.
    ASSERT_EQ(cell.AssignNodeExp(x, l.log), 0);
    // Index 2 is MC3, whose expander node is 44 + 3 = 47.
    EXPECT_EQ(x.number, 47);
    EXPECT_EQ(cell.expander_cluster, &x);
    EXPECT_EQ(cell.pt_state[0], use::kTaken);
    EXPECT_EQ(cell.free_pts, 4);
    EXPECT_EQ(cell.expander_cfg, ConfigCode::kPt1Not);
    EXPECT_EQ(cell.CanFitNodeExp(x, s.design, l.log), 0);
    EXPECT_EQ(cell.AssignNodeExp(x, l.log), 1);
  }
}

TEST(CellTest, CascadeOutAndLockedExpander) {
  Signals s(3);
  Cluster& y = s.add("y", 0, 0, {"1--", "-1-", "--1"});
  Cell cell(Cell::kMacrocell, 8, s.design);
  Logged l;
  ASSERT_EQ(cell.AssignCascade(y, s.design, l.log), 0);
  // The three terms of y are charged to this macrocell: 5 - 3 = 2.
  EXPECT_EQ(cell.free_pts, 2);
  EXPECT_EQ(cell.cascade_cluster, &y);
  EXPECT_EQ(l.report.str(), "Assigning cascade logic of MC 9 to y\n");
  l.report.str("");
  // A macrocell has one cascade-out, so a second assignment fails even for the signal that already
  // holds it.
  EXPECT_EQ(cell.AssignCascade(y, s.design, l.log), 1);
  EXPECT_EQ(l.report.str(), "y cascade placement fail, MC9 is not available for cascade-out\n");
  // Both codes are set by hand, so the check of LockExpander does not depend on what AssignCascade
  // chose.
  cell.cascade_cfg = ConfigCode::kOr;
  cell.output_cfg = ConfigCode::kVssL;
  cell.LockExpander();
  EXPECT_EQ(cell.exp_use, use::kUnavailable);
}

// A clock that is a true literal of the GCLK signal needs no PT4; inverted it does. A
// reset by the GCLR signal (active low) needs no PT3; a preset always takes PT5.
TEST(CellTest, ControlTermsOfARegister) {
  struct Case {
    const char* what;
    const char* clock;
    const char* reset;
    const char* preset;
    // Expected state of PT1 to PT5, where 0 is a free term and 1 a promised one.
    std::array<int, 5> pts;
  } cases[] = {
      {"clock by GCLK", "1---", nullptr, nullptr, {0, 0, 0, 0, 0}},
      {"inverted clock", "0---", nullptr, nullptr, {0, 0, 0, 1, 0}},
      {"reset by GCLR, preset", "1---", "-0--", "--1-", {0, 0, 0, 0, 1}},
      {"reset by a product term", "1---", "-01-", nullptr, {0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(4);
    // The literals of a and b count as global signals only because of these pin numbers. That is
    // why "-0--" leaves PT3 free, while "-01-" also needs c and takes it.
    s.design.FindByName("a")->number = s.design.geometry->gclk;
    s.design.FindByName("b")->number = s.design.geometry->gclr;
    Cluster& q = s.add("q", 0, 0, {"---1"});
    q.reg_type = reg::kD;
    const auto set = [&](std::unique_ptr<Equation>& slot, const char* cube) {
      // A null cube leaves the slot empty, so the register has no such equation at all, which
      // differs from a constant one.
      if (cube == nullptr) return;
      slot = std::make_unique<Equation>(&q);
      slot->AddOn(Cover(cube));
    };
    set(q.clock, c.clock);
    set(q.reset, c.reset);
    set(q.preset, c.preset);
    Cell cell(Cell::kMacrocell, 3, s.design);
    cell.MarkControlPts(q, s.design);
    EXPECT_EQ(cell.ff_use, use::kTaken);
    // The main term "---1" is not marked here: only clock, reset and preset promise terms.
    EXPECT_EQ(cell.pt_state, c.pts);
  }
  // A combinational signal must leave the flip-flop free.
  Signals s(2);
  Cluster& y = s.add("y", 0, 0, {"1-"});
  Cell cell(Cell::kMacrocell, 3, s.design);
  cell.MarkControlPts(y, s.design);
  EXPECT_EQ(cell.ff_use, use::kFree);
}

}  // namespace cell_test
}  // namespace drom::small
