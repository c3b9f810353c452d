// The QZV7100 geometry of both packages: every pin is exactly one of a macrocell pin, a
// dedicated input, VCC or GND; macrocell and pin tables are each other's inverse; the
// TQFP44 table is the PLCC44 table renumbered; node numbers decode to their macrocells.
#include "fitters/small/geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fitters/small/fitter_settings.hpp"

namespace drom::small {
namespace geometry_test {

// Takes the array by value, so sorting leaves the geometry's own table untouched. The supply pins
// are compared through it because their order does not matter.
std::array<int, 4> sorted(std::array<int, 4> pins) {
  std::sort(pins.begin(), pins.end());
  return pins;
}

TEST(GeometryTest, EveryPinHasExactlyOneRole) {
  for (const int pkg : {package::kPlcc, package::kTqfp}) {
    SCOPED_TRACE(pkg);
    const Geometry& g = GeometryOf(pkg);
    // A multiset keeps repeats, so a pin listed under two roles counts 2 and fails below; a plain
    // set would hide the clash.
    std::multiset<int> roles;
    for (int m = 1; m <= kMacrocellCount; ++m) {
      const int p = g.mc_pin[static_cast<std::size_t>(m)];
      roles.insert(p);
      EXPECT_EQ(g.pin_mc[static_cast<std::size_t>(p)], m);
    }
    for (const int p : g.Dedicated()) roles.insert(p);
    for (const int p : g.vcc) roles.insert(p);
    for (const int p : g.gnd) roles.insert(p);
    for (int p = 1; p <= kPinCount; ++p) EXPECT_EQ(roles.count(p), 1u) << "pin " << p;
    // The loop above looks only at pins 1 to kPinCount; the total also catches an entry outside
    // that range, such as a stray 0.
    EXPECT_EQ(roles.size(), static_cast<std::size_t>(kPinCount));
    // The power-down pin is macrocell 1's own pin, so it is checked here and not added to the
    // roles, where it would count twice.
    EXPECT_EQ(g.pin_mc[static_cast<std::size_t>(g.power_down)], 1);
  }
}

TEST(GeometryTest, PackageNumbers) {
  const Geometry& plcc = GeometryOf(package::kPlcc);
  const Geometry& tqfp = GeometryOf(package::kTqfp);
  // Only the actual vcc and gnd are sorted, so the expected lists must be ascending; the dedicated
  // pins are compared in the order Dedicated() returns them.
  struct Case {
    const Geometry* g;
    std::array<int, 4> dedicated, vcc, gnd;
    int mc1, mc16, mc17, mc32, power_down;
  } cases[] = {
      {&plcc, {43, 1, 44, 2}, {3, 15, 23, 35}, {10, 22, 30, 42}, 4, 21, 41, 24, 4},
      {&tqfp, {37, 39, 38, 40}, {9, 17, 29, 41}, {4, 16, 24, 36}, 42, 15, 35, 18, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.g->package);
    EXPECT_EQ(c.g->Dedicated(), c.dedicated);
    EXPECT_EQ(sorted(c.g->vcc), c.vcc);
    EXPECT_EQ(sorted(c.g->gnd), c.gnd);
    EXPECT_EQ(c.g->mc_pin[1], c.mc1);
    EXPECT_EQ(c.g->mc_pin[16], c.mc16);
    EXPECT_EQ(c.g->mc_pin[17], c.mc17);
    EXPECT_EQ(c.g->mc_pin[32], c.mc32);
    EXPECT_EQ(c.g->power_down, c.power_down);
    for (const int p : c.dedicated) EXPECT_TRUE(c.g->IsDedicated(p));
    EXPECT_FALSE(c.g->IsDedicated(c.mc1));
  }
  for (int m = 1; m <= kMacrocellCount; ++m)
    EXPECT_EQ(tqfp.mc_pin[static_cast<std::size_t>(m)], TqfpPin(plcc.mc_pin[static_cast<std::size_t>(m)]));
  // The renumbering subtracts 6 and adds 44 when the result is 0 or less: 6 gives 0 and wraps to
  // 44, while 7 gives 1 and does not wrap.
  EXPECT_EQ(TqfpPin(1), 39);
  EXPECT_EQ(TqfpPin(6), 44);
  EXPECT_EQ(TqfpPin(7), 1);
  EXPECT_EQ(TqfpPin(44), 38);
}

TEST(GeometryTest, NumbersDecode) {
  const Geometry& plcc = GeometryOf(package::kPlcc);
  // Kind 0 is a plain pin number, 4 an expander node (44 + macrocell) and 2 a feedback node (76 +
  // macrocell): 60 is macrocell 16 and 93 is macrocell 17. A dedicated pin has macrocell 0. Number
  // 0 decodes to all zeros with kind 0, whereas 109, past the last node, gives kind -1.
  struct Case {
    int number, macrocell, pin, kind;
  } cases[] = {
      {0, 0, 0, 0},    {1, 0, 1, 0},    {4, 1, 4, 0},  {24, 32, 24, 0}, {43, 0, 43, 0},   {45, 1, 4, 4},
      {60, 16, 21, 4}, {76, 32, 24, 4}, {77, 1, 4, 2}, {93, 17, 41, 2}, {108, 32, 24, 2}, {109, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const PinNode d = plcc.Decode(c.number);
    EXPECT_EQ(d.macrocell, c.macrocell);
    EXPECT_EQ(d.pin, c.pin);
    EXPECT_EQ(d.kind, c.kind);
  }
  // Nodes keep their numbers in TQFP; their pins are TQFP pins.
  EXPECT_EQ(GeometryOf(package::kTqfp).Decode(45).pin, 42);
  EXPECT_EQ(ExpanderNodeOf(1), 45);
  EXPECT_EQ(FeedbackNodeOf(32), 108);
}

TEST(GeometryTest, LabsAndBlocksOfEight) {
  // A block is named by its first macrocell, so 16 belongs to block 9. Macrocell 0 has no block
  // yet reports LAB 1, so a nonzero LAB does not prove a macrocell exists; 33 gives 0 for both.
  struct Case {
    int mc, lab, block;
  } cases[] = {{0, 1, 0},   {1, 1, 1},   {8, 1, 1},   {9, 1, 9},   {16, 1, 9},
               {17, 2, 17}, {24, 2, 17}, {25, 2, 25}, {32, 2, 25}, {33, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mc);
    EXPECT_EQ(LabOfMacrocell(c.mc), c.lab);
    EXPECT_EQ(BlockOfEight(c.mc), c.block);
  }
  EXPECT_NE(BlockOfEight(8), BlockOfEight(9));  // no cascade chain spans MC8 and MC9
}

}  // namespace geometry_test
}  // namespace drom::small
