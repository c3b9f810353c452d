// A macrocell's configuration string and the blanking of unused product-term rows, as
// tables of cell settings.
#include <gtest/gtest.h>

#include <string>

#include "fitters/small/cell.hpp"
#include "fitters/small/design.hpp"
#include "fitters/small/tests/design_support.hpp"

namespace drom::small {
namespace cell_pattern_test {

using testing::Signals;

// Cell fields are set by hand, without placing a signal, so a row depends only on ConfigPattern.
// Positions count from 0. The two kOr rows differ only in register type, yet positions 13 and 15
// go from '1' to '0' for the latch, so the pattern also reads the pin signal. Reset setting 11
// clears position 6 of the empty macrocell's pattern.
TEST(CellPatternTest, ConfigPattern) {
  struct Case {
    const char* what;
    ConfigCode output, feedback;
    int pin_reg_type;  // -1: no pin signal
    int reset_cfg, oe_cfg;
    const char* pattern;
  } cases[] = {
      {"a macrocell without signals", ConfigCode::kNone, ConfigCode::kNone, -1, 0, 0, "0011111011111011"},
      {"an OR output", ConfigCode::kOr, ConfigCode::kNone, reg::kCom, 0, 1, "0111101010111111"},
      {"an OR output of a latch", ConfigCode::kOr, ConfigCode::kNone, reg::kL, 0, 1, "0111101010111010"},
      {"a latch on the OR sum at output and feedback", ConfigCode::kOrL, ConfigCode::kOrL, reg::kL, 0, 1,
       "0111111010111010"},
      {"a reset of the global clear and one term", ConfigCode::kNone, ConfigCode::kNone, -1, 11, 0,
       "0011110011111011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(2);
    Cell cell(Cell::kMacrocell, 0, s.design);
    if (c.pin_reg_type >= 0) {
      Cluster& y = s.add("y", 0, 0, {"11"});
      y.reg_type = c.pin_reg_type;
      cell.pin_cluster = &y;
    }
    cell.output_cfg = c.output;
    cell.feedback_cfg = c.feedback;
    cell.reset_cfg = c.reset_cfg;
    cell.oe_cfg = c.oe_cfg;
    EXPECT_EQ(cell.ConfigPattern(), c.pattern);
  }
}

// A '0' in a row selects a literal. A row of all '1' has none and would be constantly true, so an
// unused one must become all '0'.
TEST(CellPatternTest, BlankUnusedRows) {
  struct Case {
    const char* what;
    bool registered_constant_one;
    const char* kept;  // per row: '1' kept as it was, '0' blanked
  } cases[] = {
      {"only the row with a literal stays", false, "00100"},
      {"PT2 stays under a registered constant one", true, "01100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Signals s(2);
    Cell cell(Cell::kMacrocell, 0, s.design);
    Cluster& q = s.add("q", 0, 0, {"--"});
    // Both rows use the same registered constant one, and only the output code differs. With kPt2D
    // the register takes its 1 from PT2, whose row without literals must therefore survive.
    q.reg_type = reg::kD;
    cell.pin_cluster = &q;
    cell.output_cfg = c.registered_constant_one ? ConfigCode::kPt2D : ConfigCode::kOrD;
    std::array<std::string, Cell::kTerms> rows;
    rows.fill(std::string(152, '1'));
    // Gives PT3 its one literal, so index 2 is '1' in both kept strings.
    rows[2][77] = '0';
    const auto before = rows;
    cell.BlankUnusedRows(rows);
    for (std::size_t t = 0; t < rows.size(); ++t)
      EXPECT_EQ(rows[t], c.kept[t] == '1' ? before[t] : std::string(152, '0')) << "PT" << t + 1;
  }
}

}  // namespace cell_pattern_test
}  // namespace drom::small
