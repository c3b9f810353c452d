// Usage checks, DeMorgan marks, the polarity decision and the exclusion check, on
// symbols bound by hand to the cells of small device records.
#include "compiler/phases/mapping/usage_checks.hpp"

#include <gtest/gtest.h>

#include "compiler/phases/mapping/tests/nodemap_device_builder.hpp"

namespace drom::mapping {
namespace usage_checks_test {

using namespace testing;
using common::kSymDpol;
using common::kSymLpol;

// Builds the symbol through symbol() and then overwrites its three indexes, so a test chooses the
// slots itself; -1 leaves the symbol without a pin entry or a cell. sum_index defaults to 0
// because the fixtures here put sum_cell(0) at the front of the cells, with the first output cell
// behind it at index 1. Pass -1 for an output that has no sum cell.
common::MappedSymbol bound(std::string name, std::string ext, std::uint16_t pin, std::uint8_t type,
                           std::uint8_t flags, int pin_index, int cell_index, int sum_index = 0) {
  auto s = symbol(std::move(name), std::move(ext), pin, type, flags);
  s.pin_index = static_cast<std::int16_t>(pin_index);
  s.cell_index = static_cast<std::int16_t>(cell_index);
  s.sum_cell_index = static_cast<std::int16_t>(sum_index);
  return s;
}

// Type and extension both have to fit: type 5 with "oe" fails on the extension, type 3 with none
// fails on the type. A lone blank counts as no extension, "D" matches like "d", and type 0x12
// passes as a 2 because the check reads kind() and not the raw type.
TEST(UsageChecks, OutputEquations) {
  struct Case {
    std::uint8_t type;
    const char* ext;
    bool expected;
  };
  const Case cases[] = {
      {2, "", true},  {5, "d", true}, {9, "t", true}, {10, "l", true},  {5, "j", true},   {5, "k", true},
      {5, "r", true}, {5, "s", true}, {5, "D", true}, {2, " ", true},   {5, "oe", false}, {5, "dq", false},
      {3, "", false}, {8, "", false}, {1, "", false}, {0x12, "", true}, {14, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "." + c.ext);
    EXPECT_EQ(is_output_equation(symbol("x", c.ext, 14, c.type)), c.expected);
  }
}

// The position in the table is the pol value, so index 5 holding 0 means pol 5 is class 0. Values
// 0, 2, 4, 8 and 9 have no case label in polarity_class and get its default, 1.
TEST(UsageChecks, PolarityClasses) {
  const int expected[] = {1, 0, 1, 2, 1, 0, 2, 2, 1, 1};
  for (int pol = 0; pol < 10; ++pol)
    EXPECT_EQ(polarity_class(static_cast<std::uint8_t>(pol)), expected[pol]) << pol;
}

// Two symbols on pin 14 meeting on one pin entry (0) or one cell (1); the second one is
// reported and loses the index, unless the check does not apply.
TEST(UsageChecks, Redeclared) {
  struct Case {
    const char* what;
    std::uint8_t arch;
    common::MappedSymbol second;
    std::string message;
    int pin_index, cell_index;  // of the second symbol afterwards
  };
  const Case cases[] = {
      {"one pin entry", 0, bound("b", "", 14, 2, kRhs, 0, -1), "[0009db] pin/node 14 redeclared:  b\n", -1,
       -1},
      {"one pin entry, with an extension", 0, bound("b", "ce", 14, 5, kRhs, 0, -1), "", 0, -1},
      {"one pin entry, arch 9", 9, bound("b", "", 14, 2, kRhs, 0, -1), "", 0, -1},
      {"one pin entry, pin 0", 0, bound("b", "", 0, 2, kRhs, 0, -1), "", 0, -1},
      {"one cell", 0, bound("b", "d", 14, 5, kLhs, -1, 1), "[0009db] pin/node 14 redeclared:  b.d\n", -1, -1},
      {"one cell, arch 8", 8, bound("b", "d", 14, 5, kLhs, -1, 1), "", -1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields;
    fields.arch = c.arch;
    fields.pins = {pin_entry(14)};
    fields.cells = {sum_cell(0), cell(0, 14, 1)};
    // Runs the row once with demorg 0, where its listed outcome applies, and once with 2, where no
    // message may appear and both indexes must stay as they were.
    for (std::uint8_t demorg : {0, 2}) {
      SCOPED_TRACE(demorg);
      // The usage maps belong to the group, so each pass needs a new fixture; a slot claimed in
      // the first pass would otherwise count as taken in the second.
      Fixture f(fields);
      // The first symbol copies extension, pin, type and both indexes from the second, so the two
      // compete for exactly the same slot and a message can be told apart by the name alone.
      const auto a = f.add(bound("a", c.second.ext, c.second.pin, c.second.type, kLhs, c.second.pin_index,
                                 c.second.cell_index));
      auto second = c.second;
      second.demorg = demorg;
      const auto b = f.add(second);
      CapturedMessages messages;
      // The order decides who loses: `a` claims the slot, then `b` finds the bit set. Swapped
      // calls would report `a` and clear its index instead.
      usage_check(f.group, a, messages);
      usage_check(f.group, b, messages);
      // A symbol marked 2 is left out of both checks.
      EXPECT_EQ(messages.text(), demorg == 2 ? "" : c.message);
      // For "one pin entry" the index goes from 0 to -1; for "one cell" the cell index goes from 1
      // to -1. The rows that expect no message keep what they came with.
      EXPECT_EQ(f.at(b).pin_index, demorg == 2 ? c.second.pin_index : c.pin_index);
      EXPECT_EQ(f.at(b).cell_index, demorg == 2 ? c.second.cell_index : c.cell_index);
    }
  }
}

TEST(UsageChecks, DrivenAndForeignFeedbackPins) {
  struct Case {
    const char* what;
    std::uint8_t fb_cell_type;
    std::uint8_t cell_type;
    std::uint8_t fb_flag;
    std::uint8_t flags;
    bool driven, foreign;
  };
  // A pin is foreign only if four things hold together: the symbol is assigned, the device names a
  // feedback cell type, the cell feeds back, and its type differs from that one. The second row
  // meets them all (21 against 1); the others each break one. An fb_cell_type of 0 puts no limit
  // on the type.
  const Case cases[] = {
      {"assigned, any type may feed back", 0, 1, 1, kLhs, true, false},
      {"assigned on a cell of another type", 21, 1, 1, kLhs, true, true},
      {"assigned on a cell of that type", 21, 21, 1, kLhs, true, false},
      {"a cell that does not feed back", 21, 1, 0, kLhs, true, false},
      {"only read", 21, 1, 1, kRhs, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields;
    fields.fb_cell_type = c.fb_cell_type;
    Cell output = cell(0, 14, c.cell_type);
    output.fb_flag = c.fb_flag;
    fields.cells = {sum_cell(0), output};
    Fixture f(fields);
    const auto x = f.add(bound("x", "", 14, 2, c.flags, -1, 1));
    CapturedMessages messages;
    usage_check(f.group, x, messages);
    // The cell counts as used even for the symbol that is only read; the driven and foreign bits
    // depend on the assignment.
    EXPECT_TRUE(map_bit(f.group.usage.cells_used, 1));
    EXPECT_EQ(map_bit(f.group.usage.driven_pins, 14), c.driven);
    EXPECT_EQ(map_bit(f.group.usage.foreign_feedback_pins, 14), c.foreign);
  }
}

TEST(UsageChecks, FlipFlopPairs) {
  struct Case {
    const char* what;
    std::uint8_t j_flags, k_flags;
    std::string message;
  };
  const Case cases[] = {
      {"both equations", kLhs, kLhs, ""},
      {"only j", kLhs, kRhs, "[0018db] missing flip-flop expression for:  q\n"},
      {"only k", 0, kLhs, "[0018db] missing flip-flop expression for:  q\n"},
      {"neither", kRhs, kRhs, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields;
    // Types 10 and 11 both lie in the range 8 to 11 that counts as flip-flop inputs, and both
    // cells sit on pin 14, so their equations add to one counter.
    fields.cells = {sum_cell(0), cell(0, 14, 10), cell(0, 14, 11)};
    Fixture f(fields);
    const auto j = f.add(bound("q", "j", 14, 5, c.j_flags, -1, 1));
    const auto k = f.add(bound("q", "k", 14, 5, c.k_flags, -1, 2));
    CapturedMessages messages;
    // Both symbols must pass usage_check before flipflop_check runs, because that is where the
    // pin's counter is filled. With only j assigned it ends at 1 and gives the error; with both it
    // ends at 2, with neither at 0.
    usage_check(f.group, j, messages);
    usage_check(f.group, k, messages);
    flipflop_check(f.group, messages);
    EXPECT_EQ(messages.text(), c.message);
  }
}

TEST(UsageChecks, DemorgMarks) {
  struct Case {
    const char* what;
    std::uint8_t arch;
    std::uint8_t pol;
    std::uint8_t flags;
    std::uint8_t type;
    int sum_index;
    int expected;
  };
  constexpr int kKept = 7;  // the mark the symbol came with
  const Case cases[] = {
      {"class 0, declared high", 0, 1, 0, 2, 0, 1},
      {"class 0, declared low", 0, 1, kSymDpol, 2, 0, 0},
      {"class 0, negated equation", 0, 5, kSymLpol, 2, 0, 0},
      {"class 0, both", 0, 1, kSymDpol | kSymLpol, 2, 0, 1},
      {"class 1, declared high", 0, 2, 0, 2, 0, 0},
      {"class 1, declared low", 0, 2, kSymDpol, 2, 0, 1},
      {"class 1, no sum cell", 0, 2, kSymDpol, 2, -1, 0},
      {"class 2", 0, 6, kSymDpol, 2, 0, kKept},
      {"arch 8", 8, 1, 0, 2, 0, kKept},
      {"not an output equation", 0, 1, 0, 3, 0, kKept},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields;
    fields.arch = c.arch;
    // The fourth argument sets the pol value, from which demorg_marks derives the class.
    fields.cells = {sum_cell(0), cell(0, 14, 0, c.pol)};
    Fixture f(fields);
    auto s = bound("x", "", 14, c.type, c.flags | kLhs, -1, 1, c.sum_index);
    // The function itself writes only 0 or 1, so a 7 found afterwards proves that the symbol was
    // skipped and not merely given the same mark again.
    s.demorg = kKept;
    const auto x = f.add(s);
    demorg_marks(f.group);
    // The mark is 1 when the class equals the exclusive or of the two polarity flags. Class 1
    // declared low gives 1 == (1 ^ 0), so 1; class 0 with both flags gives 0 == (1 ^ 1), so 1
    // again.
    EXPECT_EQ(f.at(x).demorg, c.expected);
  }
}

TEST(UsageChecks, PolarityDecision) {
  struct Case {
    const char* what;
    std::uint8_t arch = 0;
    // The default pol 2 is class 1, a fixed polarity, so a row that names no pol tests that class.
    // The expected fields default to "nothing happens", and a row lists just what differs.
    std::uint8_t pol = 2;
    std::uint8_t fb_flag = 0;  // byte 37
    std::uint8_t cell_type = 0;
    std::uint8_t flags = 0;
    std::uint8_t type = 2;
    std::uint8_t demorg = 0;
    bool root_is_not = false;
    bool has_cell = true;
    const char* ext = "";
    const char* control = nullptr;  // a reset or preset equation of the group ("g.<control>")
    // expected
    bool complement = false;
    bool polarity = false;
    int demorg_after = 0;
    bool warning = false;
  };
  const Case cases[] = {
      {.what = "class 0, equation not negated", .pol = 1, .complement = true, .demorg_after = 1},
      {.what = "class 0, equation negated", .pol = 1, .flags = kSymLpol, .demorg_after = 0},
      {.what = "class 1, equation negated", .flags = kSymLpol, .complement = true, .demorg_after = 1},
      {.what = "class 1, equation not negated", .demorg = 1, .demorg_after = 0},
      {.what = "class 1 fed back, declared low",
       .fb_flag = 1,
       .flags = kSymDpol,
       .complement = true,
       .demorg_after = 1},
      {.what = "class 1 fed back, declared high", .fb_flag = 1, .demorg = 0, .demorg_after = 0},
      {.what = "class 2, not negated", .pol = 6, .polarity = true},
      {.what = "class 2, negated", .pol = 7, .flags = kSymLpol},
      {.what = "class 2, root a NOT node",
       .pol = 6,
       .root_is_not = true,
       .complement = true,
       .demorg_after = 1},
      {.what = "class 2 fed back, declared low", .pol = 6, .fb_flag = 1, .flags = kSymDpol},
      {.what = "class 2 fed back, declared high", .pol = 6, .fb_flag = 1, .polarity = true},
      {.what = "class 2 marked 1",
       .pol = 6,
       .demorg = 1,
       .complement = true,
       .polarity = true,
       .demorg_after = 1},
      {.what = "class 2 marked 2",
       .pol = 6,
       .demorg = 2,
       .complement = true,
       .polarity = true,
       .demorg_after = 2},
      {.what = "arch 8 output equation", .arch = 8, .pol = 1, .polarity = true},
      {.what = "arch 8 root a NOT node", .arch = 8, .pol = 1, .root_is_not = true, .polarity = true},
      {.what = "arch 8 negated intermediate", .arch = 8, .flags = kSymLpol, .type = 3, .demorg_after = 1},
      {.what = "flip-flop input, polarity kept", .cell_type = 10, .demorg_after = 0, .warning = false},
      {.what = "flip-flop input, complemented",
       .pol = 1,
       .cell_type = 10,
       .complement = true,
       .demorg_after = 1,
       .warning = true},
      // A register under a reset or preset keeps its written polarity: the NOT at the root
      // stays in the sum (y.d = !(e & c) stores y, and the reset clears y).
      {.what = "register, root a NOT node, no reset",
       .pol = 6,
       .fb_flag = 1,
       .root_is_not = true,
       .ext = "d",
       .complement = true,
       .demorg_after = 1},
      {.what = "register, root a NOT node, reset",
       .pol = 6,
       .fb_flag = 1,
       .root_is_not = true,
       .ext = "d",
       .control = "ar",
       .polarity = true},
      {.what = "register, root a NOT node, preset",
       .pol = 6,
       .fb_flag = 1,
       .root_is_not = true,
       .ext = "d",
       .control = "sp",
       .polarity = true},
      {.what = "negated register, root a NOT node, reset",
       .pol = 6,
       .fb_flag = 1,
       .flags = kSymLpol,
       .root_is_not = true,
       .ext = "d",
       .control = "ar"},
      {.what = "combinational, root a NOT node, reset",
       .pol = 6,
       .fb_flag = 1,
       .root_is_not = true,
       .control = "ar",
       .complement = true,
       .demorg_after = 1},
      {.what = "negated intermediate", .flags = kSymLpol, .type = 3, .has_cell = false, .complement = true},
      {.what = "no cell", .flags = kSymLpol, .demorg = 1, .has_cell = false, .demorg_after = 1},
  };
  // In the row "arch 8 negated intermediate" the complement is toggled twice, once for the negated
  // intermediate and once by the polarity rule, so it ends false although the mark becomes 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields;
    fields.arch = c.arch;
    Cell output = cell(0, 14, c.cell_type, c.pol);
    output.fb_flag = c.fb_flag;
    fields.cells = {sum_cell(0), output};
    Fixture f(fields);
    // The control equation sits on another symbol, on pin 25 and without a cell, to show that the
    // search covers the whole group and goes by extension and assignment, not by the register's
    // own name or pin.
    if (c.control != nullptr) f.add(bound("g", c.control, 25, 9, kLhs, -1, -1));
    // Without a cell the decision returns early: only the toggle for a negated intermediate can
    // still happen, and the mark keeps its value, as the "no cell" row shows with 1.
    auto s = bound("x", c.ext, 14, c.type, c.flags | kLhs, -1, c.has_cell ? 1 : -1);
    s.demorg = c.demorg;
    const auto x = f.add(s);
    CapturedMessages messages;
    // For "class 2, root a NOT node" d and l are 1, and the NOT makes the wanted value 0, so the
    // polarity flag is off and the differing l complements the root. With no NOT the wanted value
    // is 1, the flag is on and the root stays.
    const auto decision = polarity_decision(f.group, x, c.root_is_not, messages);
    EXPECT_EQ(decision.complement_root, c.complement);
    EXPECT_EQ(decision.polarity_flag, c.polarity);
    EXPECT_EQ(f.at(x).demorg, c.demorg_after);
    // The warning depends on the final polarity, not on the cell type alone: type 10 with pol 2
    // gives 1 ^ 1 ^ 1 = 1 and stays quiet, while pol 1 gives 0 ^ 1 ^ 1 = 0 and warns.
    EXPECT_EQ(messages.text(), c.warning ? "[0019db] Please note: DeMorgan's theorem invoked for:  x\n" : "");
  }
}

TEST(UsageChecks, Exclusion) {
  struct Case {
    const char* what;
    std::uint8_t cell_kind;
    std::uint32_t second_key;  // or_offset of the second output's cell
    std::uint8_t second_demorg;
    bool first_empty, second_empty;
    std::string message;
  };
  const Case cases[] = {
      {"cell takes no equation", 2, 4, 0, true, true,
       "[0013db] pin/node 14 invalid output extension or usage:  x\n"
       "[0013db] pin/node 14 invalid output extension or usage:  x.d\n"},
      {"variants of one cell", 1, 4, 0, false, true,
       "[0025db] pin/node 14 output mutually excluded by previous output:  x.d\n"},
      {"variants of one cell, second complemented", 1, 4, 1, false, false, ""},
      {"other sharing keys", 1, 5, 0, false, false, ""},
      {"no rule", 0, 4, 0, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields;
    Cell first = cell(0, 14, 0);
    first.cell_kind = c.cell_kind;
    // Key 4 on the first cell is compared with second_key: 4 makes the two cells variants of one
    // macrocell, 5 makes them independent.
    first.or_offset = 4;
    Cell second = cell(0, 14, 1);
    second.cell_kind = c.cell_kind;
    second.or_offset = c.second_key;
    fields.cells = {sum_cell(0), first, second};
    Fixture f(fields);
    const auto x = f.add(bound("x", "", 14, 2, kLhs, -1, 1));
    auto s = bound("x", "d", 14, 5, kLhs, -1, 2);
    s.demorg = c.second_demorg;
    const auto xd = f.add(s);
    // An input has no cell, so the check must answer false before it looks at a cell kind.
    const auto input = f.add(bound("i", "", 3, 2, kRhs, 0, -1));
    CapturedMessages messages;
    EXPECT_FALSE(exclusion_check(f.group, input, messages));
    // x has to be checked before x.d, since the call for x sets the written bit that excludes the
    // second output. A complemented second output, with mark 1, is let through despite that bit.
    EXPECT_EQ(exclusion_check(f.group, x, messages), c.first_empty);
    EXPECT_EQ(exclusion_check(f.group, xd, messages), c.second_empty);
    EXPECT_EQ(messages.text(), c.message);
  }
}

}  // namespace usage_checks_test
}  // namespace drom::mapping
