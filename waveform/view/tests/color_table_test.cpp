// The colour table's defaults and lookups.
#include "waveform/view/color_table.hpp"

#include <gtest/gtest.h>

namespace drom::waveview {
namespace color_table_test {

TEST(ColorTable, Defaults) {
  const ColorTable t = InitSignalColors();
  const struct {
    // This is the position in the table, not the letter: entry 1 is named "0" and entry 2 "1".
    // Entry 0 and those from 13 on have no name and are reached by position.
    int entry;
    const char* name;
    Rgb color;
  } cases[] = {
      {1, "0", MakeRgb(0, 255, 64)},
      {2, "1", MakeRgb(0, 255, 64)},
      {3, "L", MakeRgb(0, 0, 255)},
      {4, "H", MakeRgb(0, 0, 255)},
      {5, "C", MakeRgb(255, 255, 255)},
      {6, "K", MakeRgb(255, 255, 255)},
      {7, "Z", MakeRgb(255, 0, 255)},
      {8, "X", MakeRgb(0, 255, 255)},
      {9, "*", MakeRgb(0, 0, 255)},
      {10, "P", MakeRgb(255, 255, 255)},
      {11, "BUS", MakeRgb(255, 255, 0)},
      {12, "ERROR", MakeRgb(255, 0, 0)},
      {13, "", MakeRgb(192, 192, 192)},
      {14, "", 0},
      {15, "", MakeRgb(255, 255, 255)},
      {16, "", 0},
      {17, "", MakeRgb(192, 192, 192)},
      {18, "", 0},
      {19, "", MakeRgb(255, 255, 255)},
      {20, "", 0},
      {21, "", 0},
      {22, "", MakeRgb(192, 192, 192)},
      {23, "", MakeRgb(255, 255, 255)},
      {0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(t[static_cast<std::size_t>(c.entry)].Name, c.name);
    EXPECT_EQ(t[static_cast<std::size_t>(c.entry)].Color, c.color);
  }
  EXPECT_EQ(Red(MakeRgb(1, 2, 3)), 1);
  EXPECT_EQ(Green(MakeRgb(1, 2, 3)), 2);
  EXPECT_EQ(Blue(MakeRgb(1, 2, 3)), 3);
  // Red is the lowest byte and blue the highest of the three: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(MakeRgb(1, 2, 3), 1u + 2u * 256u + 3u * 65536u);
}

TEST(ColorTable, NamedEntriesAreIndependent) {
  ColorTable t = InitSignalColors();
  EXPECT_EQ(FindNamedColor(t, "BUS"), 11);
  EXPECT_EQ(FindNamedColor(t, "ERROR"), 12);
  // 0 stands for "not found", which cannot be mistaken for a match because entry 0 has no name.
  EXPECT_EQ(FindNamedColor(t, "Q"), 0);
  EXPECT_EQ(FindNamedColor(t, ""), 0);  // the unnamed entries are never found
  // Entries 1 and 2 start with the same green but hold separate values, so recolouring "0" must
  // leave "1" as it was.
  t[1].Color = MakeRgb(1, 1, 1);
  EXPECT_EQ(t[2].Color, MakeRgb(0, 255, 64));
}

}  // namespace color_table_test
}  // namespace drom::waveview
