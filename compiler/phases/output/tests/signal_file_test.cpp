// The signal file: the three sections of hand-built groups checked as text (the layout the
// waveform editor reads), and the file of a whole drom run with fields checked against
// the design's pins, fields and equations.
#include "compiler/phases/output/signal_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/phases/output/tests/jedec_test_support.hpp"
#include "compiler/phases/output/tests/short_form_support.hpp"
#include "tests/support/design_group_builder.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace signal_file_test {

namespace fs = std::filesystem;

// Rows as lists of literals: a variable index, negative for its complement.
struct RowLiterals {
  std::vector<int> literals;
  std::uint16_t flags;
};

// A group of the constants and the symbols added, with frames whose rows have their
// output's bit (and those of `also`) in plane A.
class Builder {
 public:
  Builder() { g_.symbols = test_support::symbol_table<DesignSymbol>({}); }
  // A symbol "name" or "name.ext".
  Builder& add(const std::string& full, std::uint8_t type, std::uint16_t pin = 0, std::uint8_t flags = 0) {
    g_.symbols.push_back(test_support::make_symbol<DesignSymbol>(full, type, pin, flags));
    return *this;
  }
  // A frame for output `v`; plane A of each row carries v and `also`.
  Builder& frame(std::size_t v, const std::vector<RowLiterals>& rows, std::vector<std::size_t> also = {}) {
    std::vector<test_support::FrameRow> frame_rows;
    for (const RowLiterals& row : rows) {
      test_support::FrameRow r{{}, row.flags};
      for (int l : row.literals) {
        const auto var = static_cast<std::size_t>(l < 0 ? -l : l);
        r.literals.push_back({var, l > 0 || (l == 0 && var == 0)});
      }
      frame_rows.push_back(r);
    }
    common::FrameHeader h;
    h.nvars = static_cast<std::uint16_t>(g_.symbols.size());
    common::Frame f = test_support::make_frame(h, v, frame_rows);
    for (std::size_t r = 0; r < f.rows(); ++r)
      for (std::size_t a : also) f.set(r, common::kPlaneA, a);
    test_support::attach_frame(g_, v, std::move(f));
    return *this;
  }
  DesignGroup& group() { return g_; }

 private:
  DesignGroup g_;
};

TEST(SignalFileTest, SectionsOfHandBuiltGroups) {
  struct Case {
    const char* what;
    DesignGroup group;
    std::string expected;
  };
  std::vector<Case> cases;
  {
    // Y on pin 14 from A and B on pins 2 and 3; an active-low CLK on pin 3 is listed with "!".
    Builder b;
    b.add("A", common::kSymPin, 2).add("B", common::kSymPin, 3).add("Y", common::kSymPin, 14);
    b.frame(4, {{{2, -3}, common::kRowMore}, {{2}, 0}});
    cases.push_back({"one output", b.group(),
                     "%SIGNAL\nPIN   2 =  A \nPIN   3 =  B \nPIN  14 =  Y \n%END\n\n%FIELD\n%END\n\n"
                     "%EQUATION\nY =>\n    A & !B\n  # A\n\n%END\n"});
  }
  {
    // A node, an active-low pin, a field of three members, an output with lpol, an XOR
    // split, a register input with its extension, constants, and a symbol whose De Morgan
    // mark is 2 (listed as a pin, no equation).
    Builder b;
    b.add("CLK", common::kSymPin, 3, common::kSymDpol)    // 2
        .add("A0", common::kSymPin, 4)                    // 3
        .add("A1", common::kSymPin, 5)                    // 4
        .add("A2", common::kSymPin, 6)                    // 5
        .add("F", common::kSymField)                      // 6
        .add("N", common::kSymNode, 25)                   // 7
        .add("Q.d", common::kSymPinExtension, 15, 0)      // 8
        .add("W", common::kSymPin, 16, common::kSymLpol)  // 9
        .add("X", common::kSymPin, 17)                    // 10
        .add("K", common::kSymPin, 18);                   // 11
    b.group().symbols[11].demorg = 2;
    b.frame(6, {{{5}, 0}, {{4}, 0}, {{3}, 0}});
    b.frame(8, {{{3, -7}, 0}});
    b.frame(9, {{{1}, 0}});
    b.frame(10, {{{3}, common::kRowXorSplit}, {{4}, common::kRowMore}, {{5}, 0}});
    b.frame(11, {{{3}, 0}});
    b.frame(7, {{{0}, 0}});
    cases.push_back(
        {"fields and kinds", b.group(),
         "%SIGNAL\nPIN   3 = !CLK \nPIN   4 =  A0 \nPIN   5 =  A1 \nPIN   6 =  A2 \nPIN  25 =  N \n"
         "PIN  16 =  W \nPIN  17 =  X \nPIN  18 =  K \n%END\n\n"
         "%FIELD\nFIELD F = A2,A1,A0\n%END\n\n"
         "%EQUATION\n"
         "N =>\n    0 \n\n"
         "Q.d  =>\n    A0 & !N\n\n"
         "!W =>\n    1 \n\n"
         "X =>\n    A0\n  $ A1\n  # A2\n\n"
         "%END\n"});
  }
  {
    // A product term merged from Z's frame into Y's: Y's row feeds Z too. Y's equation
    // keeps its own left-hand side and Z's still lists the term.
    Builder b;
    b.add("A", common::kSymPin, 2).add("B", common::kSymPin, 3);
    b.add("Y", common::kSymPin, 14).add("Z", common::kSymPin, 15);
    b.frame(4, {{{2}, common::kRowMore}, {{3}, 0}}, {});
    b.frame(5, {{{-2}, 0}});
    // Row 1 of Y's frame (B) was Z's as well.
    b.group().frames[0].frame.set(1, common::kPlaneA, 5);
    cases.push_back({"merged term", b.group(),
                     "%SIGNAL\nPIN   2 =  A \nPIN   3 =  B \nPIN  14 =  Y \nPIN  15 =  Z \n%END\n\n"
                     "%FIELD\n%END\n\n%EQUATION\nY =>\n    A\n  # B\n\nZ =>\n    !A\n  # B\n\n%END\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(signal_group_text(c.group), c.expected);
    // The same text from the rows as the DC reader holds them.
    EXPECT_EQ(signal_group_text(with_short_frames(c.group)), c.expected);
  }
}

TEST(SignalFileTest, VariablesByKind) {
  Builder b;
  b.add("p", common::kSymPin).add("p.oe", common::kSymPinExtension, 0, 0).add("f", common::kSymFunction);
  const DesignGroup& g = b.group();
  struct Case {
    std::size_t index;
    bool is_true;
    const char* text;
  } cases[] = {{0, true, "0 "},  {0, false, "1 "},   {1, true, "1 "},   {1, false, "0 "},
               {2, false, "!p"}, {3, true, "p.oe "}, {4, false, "!? "}, {99, true, "? "}};
  for (const Case& c : cases) EXPECT_EQ(sim_variable(g, c.is_true, c.index), c.text) << c.index;
}

TEST(SignalFileTest, RunListsPinsFieldsAndEquations) {
  const test_support::ScopedWorkDir work;
  const fs::path& dir = work.path();
  fs::create_directories(dir / "tools");
  fs::copy_file(fs::path(DROM_SOURCE_DIR) / "tests/fixtures/parser/golden/fields.pld", dir / "fields.pld");
  const test_support::ProgramRun run = test_support::run_captured(
      (fs::path(DROM_SHARED_DIR) / "drom").string(),
      {"-au", (fs::path(DROM_SHARED_DIR) / "drom.dl").string(), "syn16a", "fields.pld"}, dir / "tools");
  const std::string sim = read_bytes(dir / "fields.sim");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(sim,
            "%SIGNAL\nPIN   4 =  a0 \nPIN   3 =  a1 \nPIN   2 =  a2 \nPIN   5 =  b \nPIN  15 =  x \nPIN  14 "
            "=  y0 \n"
            "PIN  13 =  y1 \nPIN  12 =  y2 \n%END\n\n"
            "%FIELD\nFIELD ins = a2,a1,a0\nFIELD other = x\nFIELD outs = y2,y1,y0\nFIELD sel = a0,b\n%END\n\n"
            "%EQUATION\nx =>\n    !a0 & a2\n  # a1 & b\n\ny0 =>\n    !a0\n  # b\n\ny1 =>\n    !a1\n  # b\n\n"
            "y2 =>\n    !a2\n  # b\n\n%END\n");
}

}  // namespace signal_file_test
}  // namespace drom::output
