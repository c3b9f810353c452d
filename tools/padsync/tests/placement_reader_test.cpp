// Reading placement files: the ".plc" form of the small-CPLD fitter, the ".ppn" pin
// list of fitter number 4, the NODE shift of "mach" devices, and their errors.
#include "tools/padsync/placement_reader.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/padsync/tests/padsync_test_support.hpp"

namespace drom::padsync {
namespace placement_reader_test {

using Placed = std::map<int, std::string>;

// Goes through the whole table and keeps the numbers that have a name, so a comparison with the
// result also catches an entry that should not be there.
Placed placed(const PinTable& table) {
  Placed result;
  for (int n = 0; n < kPinTableSize; ++n)
    if (!table.at(n).empty()) result[n] = table.at(n);
  return result;
}

// The layout the small-CPLD fitter writes.
const std::string kPlc =
    "; QZV7100 fitter-generated placements\n"
    "; Source file ctr.tt4\n"
    "; DEVICE pad44\n"
    "\n"
    "Pin   2  clock  Comb ;\n"
    "Pin   12  count0  Reg ;\n"
    "Node  50  !carry  Comb ;\n"
    "Node  80  buried  Reg ;\n"
    "\n";

TEST(PlacementReader, Reads) {
  struct Case {
    const char* name;
    std::string text;
    PlacementFormat format;
    Placed expected;
    std::string messages;
  };
  // A number holds one name, so the second entry for 3 replaces "a" with "b", and "a" is then
  // found at 4. The '!' of "!carry" is not part of the stored name. With 44 pins, node 3 of a
  // "mach" device lands at 3 + 44 - 1 = 46 while pin 5 stays 5. The highest number taken is 999;
  // 1000 brings a warning and the reading goes on. In a ".ppn" line the name comes first and the
  // words between it and the number are passed over.
  const std::vector<Case> cases = {
      {"plc", kPlc, {}, {{2, "clock"}, {12, "count0"}, {50, "carry"}, {80, "buried"}}, ""},
      {"CRLF plc", "; x\r\nPin   7  a  Comb ;\r\nNode  45  b  Reg ;\r\n", {}, {{7, "a"}, {45, "b"}}, ""},
      {"keyword case, later entry replaces",
       "pin 3 a ;\nPIN 3 b ;\nnode 4 a ;\n",
       {},
       {{3, "b"}, {4, "a"}},
       ""},
      {"mach shifts nodes only",
       "Pin 5 p ;\nNode 3 n ;\n",
       {.ppn = false, .mach = true, .pin_count = 44},
       {{5, "p"}, {46, "n"}},
       ""},
      {"out of bounds",
       "Pin 999 last ;\nPin 1000 big ;\n",
       {},
       {{999, "last"}},
       "[0011ps] Warning: pin number out of bounds for: big\n"},
      {"ppn",
       "; pins\nclock  IO  17  LVTTL\ncount0 = P 23\n",
       {.ppn = true, .mach = false, .pin_count = 84},
       {{17, "clock"}, {23, "count0"}},
       ""},
      {"comment skipped", "/* Pin 3 x ; */\nPin 4 y ;\n", {}, {{4, "y"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::CaughtOutput out;
    EXPECT_EQ(placed(read_placements(c.text, c.format, out.reporter())), c.expected);
    EXPECT_EQ(out.text(), c.messages);
  }
}

TEST(PlacementReader, Errors) {
  struct Case {
    const char* name;
    std::string text;
    bool ppn;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"PINNODE", "Pin 1 a ;\nPINNODE 3 x ;\n", false, "[0006ps] line(2) unexpected symbol: PINNODE\n"},
      {"no number", "Pin   x ;\n", false, "[0009ps] line(2) unexpected end-of-line \n"},
      {"no name", "Node  50\nx\n", false, "[0009ps] line(2) unexpected end-of-line \n"},
      {"open comment", "/* Pin 3 x ;\n", false, "[0006ps] line(2) unexpected symbol: \n"},
      {"ppn without a second word", "clock 17\n", true, "[0006ps] line(2) unexpected symbol: \n\n"},
      {"ppn without a pin", "clock IO\n", true, "[0009ps] line(2) unexpected end-of-line \n"},
      {"ppn grid pin", "clock IO A3\n", true, "[0018ps] PGA pin numbers are not supported \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::CaughtOutput out;
    EXPECT_TRUE(test::ends_fatally([&] { read_placements(c.text, {.ppn = c.ppn}, out.reporter()); }));
    EXPECT_EQ(out.text(), c.message);
  }
}

}  // namespace placement_reader_test
}  // namespace drom::padsync
