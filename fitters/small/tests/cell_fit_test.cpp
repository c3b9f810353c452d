// Placing signals in a cell: CanFit by class and at a forced number, the product-term
// budget with its control terms, and Assign with its report lines, as tables.
#include <gtest/gtest.h>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace cell_fit_test {

using testing::Signals;

struct Logged {
  Logged() {
    log.set_report(&report);
    log.set_debug(true);
  }
  std::ostringstream out, err, report;
  Log log{out, err};
};

// Inputs a, b, c; y a one-term output, w a six-term output, n1 a one-term node, n2 a
// two-term node, q a D register of one term.
struct Fixture {
  Fixture() {
    Cluster& q_ = s.add("q", 0, 0, {"1-0"});
    q_.reg_type = reg::kD;
  }
  Cluster& get(const char* name) { return *s.design.FindByName(name); }
  Signals s{3};
  Cluster& y = s.add("y", 0, 0, {"1-0"});
  Cluster& w = s.add("w", 0, 0, {"1--", "-1-", "--1", "01-", "0-1", "-01"});
  Cluster& n1 = s.add("n1", 1, 0, {"11-"});
  Cluster& n2 = s.add("n2", 1, 0, {"11-", "--0"});
};

TEST(CellFitTest, AssignByClass) {
  struct Case {
    const char* what;
    const char* signal;
    bool dedicated;
    int fits;
    int number;
    const char* report;
  } cases[] = {
      {"an input at a dedicated pin", "a", true, 1, 43, "a is placed at pin 43 (MC 0)\n"},
      {"an output at a dedicated pin", "y", true, 0, 0, nullptr},
      {"an output", "y", false, 1, 4, "y is placed at pin 4 (MC 1)\n"},
      {"an output of six terms", "w", false, 0, 0, nullptr},
      {"a node of one term: the expander", "n1", false, 1, 45, "n1 is placed at foldback expander node 45 (MC 1)\n"},
      {"a node of two terms: the feedback node", "n2", false, 1, 77, "n2 is placed at feedback node 77 (MC 1)\n"},
      {"a register", "q", false, 1, 4, "q is placed at pin 4 (MC 1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Cluster& s = f.get(c.signal);
    Cell cell = c.dedicated ? Cell(Cell::kDedicatedInput, 43, f.s.design) : Cell(Cell::kMacrocell, 0, f.s.design);
    Logged l;
    EXPECT_EQ(cell.CanFit(s, f.s.design, 0, l.log), c.fits);
    if (c.fits == 0) continue;
    l.report.str("");
    l.log.set_debug(false);
    ASSERT_EQ(cell.Assign(s, f.s.design, 0, l.log), 0);
    EXPECT_EQ(s.number, c.number);
    EXPECT_EQ(l.report.str(), c.report);
    EXPECT_EQ(cell.CanFit(s, f.s.design, c.number, l.log), 0);  // its resource is taken now
  }
}

// A registered node at the feedback node beside a combinational output on PT2 fits when
// it registers the output's own function, or when its one ON term can take PT2 while the
// output moves to the OR sum; an inverted other term, a pin signal or a combinational
// node does not.
TEST(CellFitTest, RegisterBesideAnOutput) {
  struct Case {
    const char* what;
    int kind;
    int reg_type;
    std::vector<std::string> on, off;
    int fits;
  } cases[] = {
      {"a D node of the output's function", 1, reg::kD, {"1-0"}, {}, 1},
      {"a D node of another term: the output moves to the OR sum", 1, reg::kD, {"0-1"}, {}, 1},
      {"a D node of another term, inverted", 1, reg::kD, {"1--", "--0"}, {"0-1"}, 0},
      {"a D pin signal of the output's function", 0, reg::kD, {"1-0"}, {}, 0},
      {"a combinational node", 1, reg::kCom, {"1-0"}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Cell cell(Cell::kMacrocell, 0, f.s.design);
    Logged l;
    ASSERT_EQ(cell.Assign(f.y, f.s.design, 0, l.log), 0);
    Cluster& r = f.s.add("r", c.kind, 0, c.on);
    for (const std::string& t : c.off) r.main->AddOff(Cover(t));
    r.reg_type = c.reg_type;
    l.report.str("");
    EXPECT_EQ(cell.CanFit(r, f.s.design, 77, l.log), c.fits);
    EXPECT_NE(l.report.str().find("r forced to pin(node) 77\nforced to Feedback node \n"), std::string::npos)
        << l.report.str();
    if (c.fits == 0) continue;
    ASSERT_EQ(cell.Assign(r, f.s.design, 77, l.log), 0);
    EXPECT_EQ(r.number, 77);
    EXPECT_EQ(cell.feedback_cluster, &r);
    if (c.on.front() == "0-1") {
      EXPECT_EQ(cell.output_cfg, ConfigCode::kOr);
    }
  }
}

TEST(CellFitTest, ControlTermsInTheBudget) {
  struct Case {
    const char* what;
    int taken_pt;  // 0-4, -1 none
    int fits;
    const char* debug;
  } cases[] = {
      {"every term free", -1, 1, ""},
      {"PT3 taken", 2, 0, "A Reset PT is unavailable to q\n"},
      {"PT4 taken", 3, 0, "Clk/Ce PT is unavailable to q\n"},
      {"PT5 taken", 4, 0, "A Pre PT is unavailable to q\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    Cluster& q = f.get("q");
    for (auto* slot : {&q.clock, &q.reset, &q.preset}) {
      *slot = std::make_unique<Equation>(&q);
      (*slot)->AddOn(Cover(slot == &q.clock ? "0--" : "-11"));  // an inverted clock needs PT4
    }
    Cell cell(Cell::kMacrocell, 0, f.s.design);
    if (c.taken_pt >= 0) cell.pt_state[static_cast<std::size_t>(c.taken_pt)] = use::kTaken;
    Logged l;
    EXPECT_EQ(cell.FitsPtBudget(q, f.s.design, l.log), c.fits);
    EXPECT_EQ(l.report.str(), c.debug);
  }
}

}  // namespace cell_fit_test
}  // namespace drom::small
