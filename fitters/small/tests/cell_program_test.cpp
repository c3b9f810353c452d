// Writing product terms into a macrocell's fuse rows: the fuse column of each kind of
// literal, and the product term each equation takes, as tables.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace cell_program_test {

using testing::Logged;
using testing::Signals;

// MC1's output y = one literal of a, read in PT1 (code PT1_NOT); a sits at pin 12 (MC8)
// or at one of MC8's or MC20's nodes.
TEST(CellProgramTest, LiteralColumns) {
  struct Case {
    const char* what;
    int kind;  // a: 0 pin signal, 1 node
    int number;
    int extension;
    int mark;
    char literal;
    int fuse;  // -1: refused
    const char* message;
  } cases[] = {
      {"a pin, true", 0, 12, ext::kNone, 0, '1', 77, nullptr},
      {"a pin, complemented", 0, 12, ext::kNone, 0, '0', 76, nullptr},
      {"a pin's register feedback", 0, 12, ext::kFb, 0, '1', 2, nullptr},
      {"a pin's register feedback, complemented", 0, 12, ext::kFb, 0, '0', 0, nullptr},
      {"a pin's register feedback, polarity mark", 0, 12, ext::kD, 1, '1', 0, nullptr},
      {"a pin's .Q", 0, 12, ext::kQ, 0, '1', 0, nullptr},
      {"a pin's .Q, complemented", 0, 12, ext::kQ, 0, '0', 2, nullptr},
      {"a feedback node", 1, FeedbackNodeOf(8), ext::kFb, 0, '1', 0, nullptr},
      {"a feedback node, complemented", 1, FeedbackNodeOf(8), ext::kFb, 0, '0', 2, nullptr},
      {"a foldback node of the same LAB", 1, ExpanderNodeOf(8), ext::kNone, 0, '1', 1, nullptr},
      {"a foldback node of the other LAB", 1, ExpanderNodeOf(20), ext::kNone, 0, '1', -1,
       "*** ERROR, a at pin 4 cannot access foldback expander node 64\n"},
      {"an unplaced signal", 0, 0, ext::kNone, 0, '1', -1,
       "*** INTERNAL ERROR, a has no product-term input at pin 0 ***\n"},
      {"a power pin", 0, 10, ext::kNone, 0, '1', -1,
       "*** INTERNAL ERROR, a has no product-term input at pin 10 ***\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(1);
    Cluster& a = *s.design.FindByName("a");
    a.kind = c.kind;
    a.number = c.number;
    a.polarity_mark = c.mark;
    s.design.columns[0].extension = c.extension;
    Cluster& y = s.add("y", 0, s.pin(1), {std::string(1, c.literal)});
    Cell cell(Cell::kMacrocell, 0, s.design);
    cell.pin_cluster = &y;
    cell.output_cfg = ConfigCode::kPt1Not;
    std::array<std::string, Cell::kTerms> rows;
    rows.fill(std::string(152, '1'));
    Logged l;
    const int result = cell.ProgramEquation(y, *y.main, rows, s.design, l.log);
    if (c.fuse < 0) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(l.report.str(), c.message);
      continue;
    }
    ASSERT_EQ(result, 0) << l.report.str();
    std::string expected(152, '1');
    expected[static_cast<std::size_t>(c.fuse)] = '0';
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(cell.pt_state[0], use::kProgrammed);
    EXPECT_EQ(cell.pt_to_sum[0], 1);
  }
}

// The product term of each equation, and the order of the free ones for the OR sum.
TEST(CellProgramTest, PickPt) {
  struct Case {
    const char* what;
    const char* equation;  // main, clock, reset, preset
    ConfigCode code;
    const char* programmed;  // PT1-PT5 already programmed
    int pt;                  // 0-4, -1 none
  } cases[] = {
      {"a clock", "clock", ConfigCode::kOrD, "00000", 3},
      {"a clock, PT4 taken", "clock", ConfigCode::kOrD, "00010", -1},
      {"a reset", "reset", ConfigCode::kOrD, "00000", 2},
      {"a preset", "preset", ConfigCode::kOrD, "00000", 4},
      {"one term on PT1", "main", ConfigCode::kPt1Not, "00000", 0},
      {"one term on PT1, taken: PT2", "main", ConfigCode::kPt1Not, "10000", 1},
      {"a PT2 code", "main", ConfigCode::kPt2, "00000", 1},
      {"a PT2 code, PT2 taken", "main", ConfigCode::kPt2, "01000", -1},
      {"the OR sum: PT5 first", "main", ConfigCode::kOr, "00000", 4},
      {"the OR sum: then PT4", "main", ConfigCode::kOr, "00001", 3},
      {"the OR sum: PT1 last", "main", ConfigCode::kOr, "01111", 0},
      {"the OR sum: nothing left", "main", ConfigCode::kOr, "11111", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(2);
    Cluster& y = s.add("y", 0, 0, {"11"});
    y.reg_type = reg::kD;
    for (auto* slot : {&y.clock, &y.reset, &y.preset}) {
      *slot = std::make_unique<Equation>(&y);
      (*slot)->AddOn(Cover("1-"));
    }
    Cell cell(Cell::kMacrocell, 0, s.design);
    cell.pin_cluster = &y;
    cell.output_cfg = c.code;
    for (std::size_t t = 0; t < 5; ++t)
      if (c.programmed[t] == '1') cell.pt_state[t] = use::kProgrammed;
    const std::string which = c.equation;
    const Equation& e = which == "clock"    ? *y.clock
                        : which == "reset"  ? *y.reset
                        : which == "preset" ? *y.preset
                                            : *y.main;
    EXPECT_EQ(cell.PickPt(y, e, s.design), c.pt);
  }
}

// The reset of a register: a constant, the global clear pin alone, the pin OR one term
// (only the term takes PT3), or a product term of its own.
TEST(CellProgramTest, ResetSettings) {
  struct Case {
    const char* what;
    std::vector<std::string> reset;
    int reset_cfg;
    const char* pt3_zeros;  // nullptr: PT3 untouched
    char position6;
  } cases[] = {
      {"constant 0", {}, 0, nullptr, '1'},
      {"the global clear pin, inverted", {"0--"}, 10, nullptr, '0'},
      {"the global clear pin OR one term", {"0--", "-11"}, 11, "77 78 ", '0'},
      {"a term of its own", {"-11"}, 4, "77 78 ", '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    s.design.FindByName("a")->number = s.design.geometry->gclr;
    s.design.FindByName("b")->number = 12;
    s.design.FindByName("c")->number = 13;
    Cluster& y = s.add("y", 0, s.pin(1), {"-1-"});
    y.reg_type = reg::kD;
    y.reset = std::make_unique<Equation>(&y);
    if (c.reset.empty()) {
      y.reset->AddOff(Cover("---"));
    } else {
      for (const std::string& t : c.reset) y.reset->AddOn(Cover(t));
    }
    Cell cell(Cell::kMacrocell, 0, s.design);
    cell.pin_cluster = &y;
    cell.output_cfg = ConfigCode::kOrD;
    std::array<std::string, Cell::kTerms> rows;
    rows.fill(std::string(152, '1'));
    Logged l;
    ASSERT_EQ(cell.ProgramCell(s.design, rows, l.log), 0) << l.report.str();
    EXPECT_EQ(cell.reset_cfg, c.reset_cfg);
    EXPECT_EQ(cell.ff_use, use::kProgrammed);
    std::string zeros;
    for (std::size_t i = 0; i < rows[2].size(); ++i)
      if (rows[2][i] == '0') zeros += std::to_string(i) + " ";
    EXPECT_EQ(zeros, c.pt3_zeros != nullptr ? c.pt3_zeros : "");
    cell.BlankUnusedRows(rows);
    EXPECT_EQ(cell.ConfigPattern()[6], c.position6);
  }
}

// The XOR halves of MC1's output y refused: an X1 of more than the one term PT2 holds, an
// X2 beyond the terms left, and a complemented foldback expander node in a half. Each
// refusal comes after some terms were written, and leaves the rows and the terms' states
// as they were; a pair that fits is programmed.
TEST(CellProgramTest, XorRefusalsLeaveTheCellUnprogrammed) {
  const std::string node = std::to_string(ExpanderNodeOf(8));
  struct Case {
    const char* what;
    ConfigCode code;
    std::vector<std::string> x1, x2;
    bool a_foldback;  // a sits at MC8's foldback expander node, else at pin 12
    int result;
    std::string message;
  } cases[] = {
      {"X1 of two terms on PT2",
       ConfigCode::kOrXPt2,
       {"1--", "-1-"},
       {"--1"},
       false,
       2,
       "MC1 has no XOR product terms left for y\n"},
      {"X2 beyond the terms left",
       ConfigCode::kPt1XPt2,
       {"1--"},
       {"-1-", "--1", "-0-", "--0", "-11"},
       false,
       2,
       "MC1 has no XOR product terms left for y\n"},
      {"a complemented foldback node in X2",
       ConfigCode::kPt1XPt2,
       {"1--"},
       {"-1-", "0-1"},
       true,
       1,
       "IO pin 4 has wrong polarity of foldback logic expander node " + node + "\n"},
      {"a pair that fits", ConfigCode::kPt1XPt2, {"1--"}, {"-1-", "--1"}, true, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(3);
    Cluster& a = *s.design.FindByName("a");
    a.kind = c.a_foldback ? 1 : 0;
    a.number = c.a_foldback ? ExpanderNodeOf(8) : 12;
    s.design.FindByName("b")->number = 13;
    s.design.FindByName("c")->number = 14;
    Cluster& y = s.add("y", 0, s.pin(1), std::vector<std::string>{});
    Signals::set_xor_halves(y, c.x1, c.x2);
    Cell cell(Cell::kMacrocell, 0, s.design);
    cell.pin_cluster = &y;
    cell.output_cfg = c.code;
    std::array<std::string, Cell::kTerms> rows;
    rows.fill(std::string(152, '1'));
    const Cell before = cell;
    Logged l;
    EXPECT_EQ(cell.ProgramXor(y, rows, s.design, l.log), c.result);
    EXPECT_EQ(l.report.str(), c.message);
    if (c.result != 0) {
      for (const std::string& row : rows) EXPECT_EQ(row, std::string(152, '1'));
      EXPECT_EQ(cell.pt_state, before.pt_state);
      EXPECT_EQ(cell.pt_to_sum, before.pt_to_sum);
      EXPECT_EQ(cell.or_sum_use, before.or_sum_use);
      continue;
    }
    // X1 on PT1, X2's first term on PT2 and its second on the first free term, PT5.
    const std::array<int, Cell::kTerms> programmed{use::kProgrammed, use::kProgrammed, before.pt_state[2],
                                                   before.pt_state[3], use::kProgrammed};
    EXPECT_EQ(cell.pt_state, programmed);
    EXPECT_NE(rows[0], std::string(152, '1'));
    EXPECT_NE(rows[4], std::string(152, '1'));
  }
}
}  // namespace cell_program_test
}  // namespace drom::small
