// The product-term input columns: the table's own shape (every macrocell pin has five
// columns inside the row; pin and feedback columns never shared) and lookups in both packages.
#include <gtest/gtest.h>

#include <set>

#include "fitters/small/geometry.hpp"
#include "fitters/small/pt_input_tables.hpp"

namespace drom::small {
namespace pt_input_tables_test {

TEST(PtInputTablesTest, Lookups) {
  struct Case {
    int package, pin, code, column;
  } cases[] = {
      {0, 12, 0, 77}, {0, 12, 1, 76},  {0, 4, 4, 13},   {0, 24, 4, 122}, {0, 43, 0, 58}, {0, 43, 2, -1},
      {0, 3, 0, -1},  {0, 42, 1, -1},  {0, 45, 0, -1},  {0, 0, 0, -1},   {0, 12, 5, -1}, {1, TqfpPin(12), 0, 77},
      {1, TqfpPin(12), 1, 76}, {1, TqfpPin(1), 0, 54}, {1, TqfpPin(44), 1, 56}, {1, TqfpPin(3), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.package << " pin " << c.pin << " code " << c.code);
    EXPECT_EQ(PtInputColumn(GeometryOf(c.package), c.pin, c.code), c.column);
  }
}

// Each pin input column (codes 0, 1) and each feedback column (2, 3) belongs to one pin;
// every column lies in the row.
TEST(PtInputTablesTest, Shape) {
  const Geometry& g = GeometryOf(0);
  std::set<int> pin_columns;
  for (int lab = 1; lab <= 2; ++lab) {
    std::set<int> feedback_columns;
    for (int mc = 1; mc <= kMacrocellCount; ++mc) {
      if (LabOfMacrocell(mc) != lab) continue;
      const int pin = g.mc_pin[static_cast<std::size_t>(mc)];
      for (int code = 0; code < kColumnCodes; ++code) {
        const int column = PtInputColumn(g, pin, code);
        ASSERT_GE(column, 0) << pin << " " << code;
        ASSERT_LT(column, kPtColumns);
        if (code < 2) {
          EXPECT_TRUE(pin_columns.insert(column).second) << column;
        }
        if (code == 2 || code == 3) {
          EXPECT_TRUE(feedback_columns.insert(column).second) << column;
        }
      }
    }
  }
  for (int pin : g.Dedicated()) {
    EXPECT_TRUE(pin_columns.insert(PtInputColumn(g, pin, 0)).second);
    EXPECT_TRUE(pin_columns.insert(PtInputColumn(g, pin, 1)).second);
  }
  EXPECT_EQ(pin_columns.size(), 72u);
}

}  // namespace pt_input_tables_test
}  // namespace drom::small
