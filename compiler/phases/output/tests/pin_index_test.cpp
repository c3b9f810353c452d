// The pin index on small hand-built device records and design groups: grouping, chains
// and term counts, the product-term limit messages, the pin-node conflict, the XOR block
// check and operand swap, and the merging of identical product terms (checked by
// evaluating every output before and after over all input values).
#include "compiler/phases/output/pin_index.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compiler/common/printer.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/tests/list_box_messages.hpp"
#include "tests/support/design_group_builder.hpp"

namespace drom::output {
namespace pin_index_test {

namespace dl = common::testing;
using common::Frame;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;
using common::kRowMore;
using common::kRowXorSplit;

// The tests fill this by position, so the order of the members matters: {0, 8, 3} is cid 0, ptmax
// 8 and xor_rows 3. Members left out stay 0, and a ptmax of 0 means the cell has no term limit.
struct TermCell {
  std::uint16_t cid = 0;
  std::uint16_t ptmax = 0;
  std::uint8_t xor_rows = 0;
  std::uint8_t row_extra = 0;
  std::uint8_t kind = 0;
  std::uint8_t pin_node = 0;
};

// Builds a one-device library in memory and cuts that device's record out of it, so the tests read
// term cells through the same record layout as the code they exercise. or_groups becomes the
// length of the pin index, and a cell's cid must lie below it to name a group.
common::DeviceRecord build(std::uint16_t or_groups, std::uint8_t arch, const std::vector<TermCell>& cells) {
  dl::TestDevice device = dl::make_device("tdev", arch);
  // The group count is stored as two bytes, low byte first, so it must be split by hand here.
  device.info[kInfoOrGroups] = static_cast<std::uint8_t>(or_groups);
  device.info[kInfoOrGroups + 1] = static_cast<std::uint8_t>(or_groups >> 8);
  auto& c = device.sections[7];
  // The count and the byte size of the section must agree: count entries of kCellSize bytes each.
  // The zero fill leaves a defined value in the cell bytes that are not written below.
  c.count = static_cast<std::uint16_t>(cells.size());
  c.entries.assign(cells.size() * kCellSize, 0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t at = i * kCellSize;
    dl::put_u16(c.entries, at + term_cell_field::kCid, cells[i].cid);
    c.entries[at + 4] = 14;
    dl::put_u16(c.entries, at + term_cell_field::kPtmax, cells[i].ptmax);
    c.entries[at + term_cell_field::kXorRows] = cells[i].xor_rows;
    c.entries[at + term_cell_field::kRowExtra] = cells[i].row_extra;
    c.entries[at + term_cell_field::kCellKind] = cells[i].kind;
    c.entries[at + term_cell_field::kPinNode] = cells[i].pin_node;
  }
  const auto lib = dl::build_library({device});
  // The record's bytes are copied into a vector of their own, because lib ends with this function.
  const auto begin = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[0]);
  return common::DeviceRecord(
      std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(lib.record_size[0])));
}

constexpr std::uint16_t kVars = 20;  // symbols 0..5 are outputs, 10..15 inputs

// One output: its term cell (-1 none), whether it has a frame, and its rows, each a list
// of input literals (positive) with an optional split mark on one row.
struct Out {
  const char* name;
  // An index into the device's cell table, not a group number. Two outputs with different cells
  // still share a group when those cells have the same cid.
  std::int16_t cell = -1;
  // An output without a frame uses up no frame number, so later frames get numbers lower than
  // their symbols. In the grouping test e has none, and f is symbol 5 but frame 4.
  bool frame = true;
  std::vector<std::vector<int>> rows;
  // Marks the last row of the left operand; the rows after it form the right operand. The default
  // -1 matches no row index, which leaves a plain sum.
  int split = -1;  // row carrying the XOR split
  std::uint16_t pin = 0;
  std::uint16_t ext_code = 0;
};

// Symbol i is output i; its frame is frame i (or none).
DesignGroup make_group(const std::vector<Out>& outs) {
  DesignGroup group;
  group.symbols.resize(kVars);
  for (std::size_t i = 0; i < outs.size(); ++i) {
    DesignSymbol& s = group.symbols[i];
    s.name = outs[i].name;
    s.sum_cell_index = outs[i].cell;
    s.pin = outs[i].pin;
    s.ext_code = outs[i].ext_code;
    if (!outs[i].frame) continue;
    std::vector<test_support::FrameRow> rows;
    for (std::size_t r = 0; r < outs[i].rows.size(); ++r) {
      test_support::FrameRow row;
      for (int v : outs[i].rows[r]) row.literals.push_back({static_cast<std::size_t>(v), true});
      // All rows but the last carry kRowMore. The split mark on the next line replaces that flag
      // instead of joining it, so a split row holds kRowXorSplit alone.
      row.flags = r + 1 < outs[i].rows.size() ? kRowMore : 0;
      if (static_cast<int>(r) == outs[i].split) row.flags = kRowXorSplit;
      rows.push_back(row);
    }
    test_support::attach_frame(group, i,
                               test_support::make_frame(common::FrameHeader{0, 0, kVars, 0, 0, 0}, i, rows));
  }
  for (std::size_t i = 10; i < 16; ++i) group.symbols[i].name = "i" + std::to_string(i);
  return group;
}

// The first literal of each row (the rows here have one literal each), -1 for none.
std::vector<int> literals(const Frame& frame) {
  std::vector<int> out;
  for (std::size_t r = 0; r < frame.rows(); ++r) {
    int lit = -1;
    // The scan starts at variable 2, the lowest literal used by rows passed in here. It stops at
    // the first hit, so a row with two literals would be reported by its lower one only.
    for (std::size_t v = 2; v < kVars && lit < 0; ++v)
      if (frame.test(r, kPlaneB, v)) lit = static_cast<int>(v);
    out.push_back(lit);
  }
  return out;
}
std::vector<std::uint16_t> flags_of(const Frame& frame) {
  std::vector<std::uint16_t> out;
  for (std::size_t r = 0; r < frame.rows(); ++r) out.push_back(frame.flags(r));
  return out;
}

// Every output's value for every assignment of inputs 10..15: the OR over all rows of all
// frames that carry the output's plane-A bit.
std::map<int, std::vector<bool>> evaluate(const DesignGroup& group) {
  // Serves as an independent reference for the merge test. It goes by plane-A bits and not by
  // which frame belongs to which output, so a term that moved into another output's frame still
  // counts for both. An output with no row comes out false everywhere.
  std::map<int, std::vector<bool>> values;
  for (int out = 0; out < 6; ++out) {
    // Six inputs give 64 assignments, and bit v - 10 is the value of input v: assignment 5 (binary
    // 101) sets inputs 10 and 12 and clears the others.
    for (unsigned assignment = 0; assignment < 64; ++assignment) {
      bool value = false;
      for (const FrameRecord& record : group.frames)
        for (std::size_t r = 0; r < record.frame.rows(); ++r) {
          if (!record.frame.test(r, kPlaneA, static_cast<std::size_t>(out))) continue;
          // Plane B says that a variable is read and plane C which value it must have. The product
          // starts true, so a row that reads none of the inputs 10 to 15 counts as constant true.
          bool product = true;
          for (std::size_t v = 10; v < 16; ++v)
            if (record.frame.test(r, kPlaneB, v) &&
                record.frame.test(r, kPlaneC, v) != (((assignment >> (v - 10)) & 1) != 0))
              product = false;
          value = value || product;
        }
      values[out].push_back(value);
    }
  }
  return values;
}

// The base class supplies messages and box, whose lines collect the text of what was reported. The
// table-driven tests clear box.lines for each case and use their own PinIndex, so that no count or
// mark carries over to the next case.
class PinIndexTest : public ListBoxMessagesTest {
 protected:
  PinIndex index;
};

TEST_F(PinIndexTest, GroupsFramesByTermCellCid) {
  // Cells 0 and 2 share cid 0, so outputs on either cell must land in one group. Group 2 exists in
  // the index but no cell names it, which gives the empty entry checked below.
  const auto record = build(3, 2, {{0}, {1}, {0}});
  const OutputDevice device(record);
  DesignGroup group = make_group({{"a", 0, true, {{10}, {11}}},
                                  {"b", 1, true, {{12}}},
                                  {"c", 2, true, {{13}, {14}, {15}}},
                                  {"d", -1, true, {{10}}},
                                  {"e", 0, false, {}},
                                  {"f", 2, true, {{10}, {12}}}});
  build_pin_index(index, group, device, messages);
  EXPECT_EQ(messages.error_count(), 0);
  ASSERT_EQ(index.entries.size(), 3u);
  EXPECT_EQ(index.entries[0].term_count, 7);  // a 2 + c 3 + f 2
  EXPECT_EQ(index.entries[0].first_frame, 0);
  EXPECT_EQ(index.entries[0].symbol, 0);
  EXPECT_EQ(index.entries[1].term_count, 1);
  EXPECT_EQ(index.entries[1].first_frame, 1);
  EXPECT_EQ(index.entries[1].symbol, 1);
  // An entry that no output reaches keeps -1 for both its frame and its symbol; 0 would be a valid
  // index for either.
  EXPECT_EQ(index.entries[2].first_frame, -1);
  EXPECT_EQ(index.entries[2].symbol, -1);
  // Frames: a 0, b 1, c 2, d 3, f 4. Chain of group 0: a -> c -> f.
  const std::vector<int> next = {2, -1, 4, -1, -1};
  // These are symbol indexes, not frame numbers, hence 5 for frame 4. Output d has no term cell,
  // so its frame stays out of the chains with output -1 and next -1.
  const std::vector<int> output = {0, 1, 2, -1, 5};
  // The header's ordinal holds the group's cid. The 0 of d does not put it in group 0; only its
  // output of -1 tells the two apart.
  const std::vector<int> ordinal = {0, 1, 0, 0, 0};
  for (std::size_t f = 0; f < group.frames.size(); ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(group.frames[f].next_frame, next[f]);
    EXPECT_EQ(group.frames[f].output_symbol, output[f]);
    EXPECT_EQ(group.frames[f].frame.header().ordinal, ordinal[f]);
  }
}

TEST_F(PinIndexTest, GroupOutsideTheIndexIsInternalError1014) {
  struct Case {
    const char* what;
    std::int16_t cell;
  };
  // Both ways to miss the index. Cell 1 has cid 2 while the index has length 2, the first value
  // out of range; cell 7 lies past a table of two cells.
  const Case cases[] = {{"cid at the index length", 1}, {"cell index past the table", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    // A new message object per case lets the error count start from zero, while its lines still
    // arrive in the shared box.
    OutputMessages local;
    PinIndex fresh;
    const auto record = build(2, 2, {{0}, {2}});
    const OutputDevice device(record);
    DesignGroup group =
        make_group({{"a", 0, true, {{10}}}, {"b", c.cell, true, {{11}}}, {"c", 0, true, {{12}}}});
    build_pin_index(fresh, group, device, local);
    EXPECT_EQ(local.error_count(), 1);
    ASSERT_EQ(box.lines.size(), 1u);
    EXPECT_NE(box.lines[0].find("[1014dc]"), std::string::npos) << box.lines[0];
    // The bad output is skipped and the work goes on: a and c contribute one row each, and a's
    // frame links straight over b to frame 2.
    EXPECT_EQ(fresh.entries[0].term_count, 2);
    EXPECT_EQ(group.frames[0].next_frame, 2);  // b stays outside the chain
    EXPECT_EQ(group.frames[1].next_frame, -1);
    EXPECT_EQ(fresh.entries[1].first_frame, -1);
  }
}

// The group has five terms, three from a and two from b, so a limit of 4 is exceeded and a limit
// of 5 is just met. The limit applies to the sum over the chain, not to each output.
TEST_F(PinIndexTest, TermLimitMessages) {
  struct Case {
    const char* what;
    std::uint8_t arch;
    std::uint16_t ptmax;
    TermLimitSettings settings;
    const char* message;  // nullptr: none
    bool mark;
  };
  // The settings are filled by position: the first value turns the check off, the second is
  // family_e. The message names the group's first output with its extension, except for
  // architecture kind 3, where it names the OR arrays.
  const Case cases[] = {
      {"over the limit", 2, 4, {}, "[0006dc] excessive number of product terms:  a.q", true},
      {"at the limit", 2, 5, {}, nullptr, false},
      {"no limit", 2, 0, {}, nullptr, false},
      {"ROM architecture", 4, 4, {}, nullptr, false},
      {"na[8] is 1", 2, 4, {true, false}, nullptr, false},
      {"architecture kind 3", 3, 4, {}, "[0006dc] excessive number of product terms:  OR Arrays", true},
      {"expander family asks for expanders", 2, 4, {false, true}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    OutputMessages local;
    PinIndex fresh;
    fresh.excessive_terms = true;  // cleared by the check
    const auto record = build(1, c.arch, {{0, c.ptmax}});
    const OutputDevice device(record);
    DesignGroup group =
        make_group({{"a", 0, true, {{10}, {11}, {12}}, -1, 21}, {"b", 0, true, {{13}, {14}}}});
    // Out has no member for an extension, so it is set on the finished symbol; the expected text
    // a.q depends on it.
    group.symbols[0].ext = "q";
    build_pin_index(fresh, group, device, local);
    check_term_limits(fresh, group, device, local, c.settings);
    EXPECT_EQ(fresh.excessive_terms, c.mark);
    if (c.message) {
      ASSERT_EQ(box.lines.size(), 1u);
      EXPECT_EQ(box.lines[0], c.message);
    } else {
      // The streamed text is evaluated only when the expectation fails, so the empty list is not
      // indexed on success.
      EXPECT_TRUE(box.lines.empty()) << box.lines[0];
    }
    if (c.settings.family_e) {
      // The request is the full count of 5 terms, not the one term above the limit of 4. The ask
      // pairs it with pin 21, the pin of the group's first output.
      EXPECT_EQ(fresh.expander_request, 5);
      ASSERT_EQ(fresh.expander_asks.size(), 1u);
      EXPECT_EQ(fresh.expander_asks[0], std::make_pair(21, 5));
    }
  }
}

// Cell 0 names a pin-node, and the conflict arises when another output on that pin has a nonzero
// ext_code. The message names a, the output on the cell, and not n, which occupies the node.
TEST_F(PinIndexTest, PinNodeConflict) {
  struct Case {
    const char* what;
    std::uint8_t kind;
    std::uint8_t pin_node;
    std::uint16_t other_code;
    bool error;
  };
  // Kinds 12 and 8 differ only in the bit of value 4, and only 12 reports. Node 17 is the pin of
  // n, while 18 matches no output's pin.
  const Case cases[] = {
      {"pin-node used as a register", 12, 17, 1, true},
      {"pin-node used as a plain output", 12, 17, 0, false},
      {"check entered, no conflict bits", 8, 17, 1, false},
      {"no pin-node", 12, 0, 1, false},
      {"pin-node not in the index", 12, 18, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    OutputMessages local;
    PinIndex fresh;
    // Both cells keep ptmax 0, so no term-limit message can mix with the conflict message.
    const auto record = build(2, 2, {{0, 0, 0, 0, c.kind, c.pin_node}, {1}});
    const OutputDevice device(record);
    DesignGroup group =
        make_group({{"a", 0, true, {{10}}, -1, 5}, {"n", 1, true, {{11}}, -1, 17, c.other_code}});
    build_pin_index(fresh, group, device, local);
    check_term_limits(fresh, group, device, local, {});
    if (c.error) {
      ASSERT_EQ(box.lines.size(), 1u);
      EXPECT_EQ(box.lines[0], "[0013dc] conflicting usage of pinnode:  a");
    } else {
      EXPECT_TRUE(box.lines.empty());
    }
    EXPECT_FALSE(fresh.excessive_terms);
  }
}

TEST_F(PinIndexTest, XorBlocks) {
  struct Case {
    const char* what;
    std::uint16_t ptmax;
    int left, right;  // rows of the two operands
    bool family_e;
    bool swapped;
    const char* message;
  };
  // ptmax 8, first block 3: the second block holds 5.
  const Case cases[] = {
      {"both fit", 8, 3, 5, false, false, nullptr},
      {"fits only swapped", 8, 5, 3, false, true, nullptr},
      {"fits neither way", 8, 6, 2, false, false, "[0006dc] excessive number of product terms:  x"},
      {"neither way on the expander family", 8, 6, 2, true, false, nullptr},
      {"no limit", 0, 6, 6, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    OutputMessages local;
    PinIndex fresh;
    const auto record = build(1, 2, {{0, c.ptmax, 3}});
    const OutputDevice device(record);
    // The split sits on the last row of the left operand, hence left - 1.
    Out x{"x", 0, true, {}, c.left - 1};
    // Each row gets a literal of its own, so the order of literals shows exactly which rows moved.
    // Twelve rows reach variable 13, still below kVars.
    for (int r = 0; r < c.left + c.right; ++r) x.rows.push_back({2 + r});
    DesignGroup group = make_group({x});
    build_pin_index(fresh, group, device, local);
    // Taken before the limit check, since that call may reorder the frame in place.
    const std::vector<int> before = literals(group.frames[0].frame);
    check_term_limits(fresh, group, device, local, {false, c.family_e});
    const Frame& frame = group.frames[0].frame;
    if (c.swapped) {
      std::vector<int> expected(before.begin() + c.left, before.end());
      expected.insert(expected.end(), before.begin(), before.begin() + c.left);
      EXPECT_EQ(literals(frame), expected);
      // The count covers the rows ahead of the split row and leaves out the split row itself: a
      // left operand of 3 rows gives 2.
      EXPECT_EQ(count_first_block_rows(frame), static_cast<std::size_t>(c.right - 1));
    } else {
      EXPECT_EQ(literals(frame), before);
    }
    if (c.message) {
      ASSERT_EQ(box.lines.size(), 1u);
      EXPECT_EQ(box.lines[0], c.message);
    } else {
      EXPECT_TRUE(box.lines.empty());
    }
    // Even the case that reports too many terms leaves this mark clear, unlike an overflow of the
    // whole group's limit.
    EXPECT_FALSE(fresh.excessive_terms);
  }
}

TEST_F(PinIndexTest, SwapXorOperandsRowFlags) {
  // The left operand is rows 10, 11 and 12 with the split on 12; the right operand is 13 and 14.
  // Deleting 13 leaves one live row on the right.
  DesignGroup group = make_group({{"x", 0, true, {{10}, {11}, {12}, {13}, {14}}, 2}});
  Frame& frame = group.frames[0].frame;
  frame.set_flags(3, static_cast<std::uint16_t>(frame.flags(3) | kRowDeleted));  // row 13 deleted
  ASSERT_TRUE(swap_xor_operands(frame, messages));
  EXPECT_EQ(literals(frame), (std::vector<int>{14, 10, 11, 12, 13}));
  // The split mark goes to 14, the last live row of the new left operand, and 12 loses it. The
  // deleted row moves to the end and keeps its flags, so it lies in neither operand's live rows.
  EXPECT_EQ(flags_of(frame), (std::vector<std::uint16_t>{kRowXorSplit, 1, 1, 1, kRowMore | kRowDeleted}));
  EXPECT_EQ(count_first_block_rows(frame), 0u);

  // Without a split there is nothing to swap, so the call returns false, and both rows count as
  // the first block.
  DesignGroup plain = make_group({{"y", 0, true, {{10}, {11}}}});
  EXPECT_FALSE(swap_xor_operands(plain.frames[0].frame, messages));
  EXPECT_EQ(count_first_block_rows(plain.frames[0].frame), 2u);
}

TEST_F(PinIndexTest, SecondSplitRowIsInternalError1013) {
  const auto record = build(1, 2, {{0, 8, 3}});
  const OutputDevice device(record);
  DesignGroup group = make_group({{"x", 0, true, {{10}, {11}, {12}, {13}}, 0}});
  // The builder can mark only one row, so the second split is set on the finished frame.
  group.frames[0].frame.set_flags(2, kRowXorSplit);
  build_pin_index(index, group, device, messages);
  check_term_limits(index, group, device, messages, {});
  ASSERT_EQ(box.lines.size(), 1u);
  EXPECT_NE(box.lines[0].find("[1013dc]"), std::string::npos);
}

// Merging keeps one copy of a term and gives it the plane-A bits of the outputs that share it. The
// table pins down which copy survives, and evaluate proves that no output changed its value.
TEST_F(PinIndexTest, MergeIdenticalTerms) {
  struct Case {
    const char* what;
    std::uint8_t arch;
    std::uint8_t row_extra;
    std::vector<Out> outs;
    std::vector<std::vector<int>> rows_after;  // literals per frame
    // With a fixed OR array or architecture kind 1 these stay at 0 and -1, even where rows were
    // merged.
    int merged, in_or_arrays;
  };
  // Among three outputs, b loses 11 and 10 to a, and c loses 12 to b: 7 rows less 3 leaves 4. In
  // the moved-row case b's first 10 matches a, b's last row, also 10, fills the gap, and the scan
  // goes on with 11, so that duplicate stays. It is redundant but harmless to the result.
  const Case cases[] = {
      {"one shared term, programmable OR array",
       2,
       2,
       {{"a", 0, true, {{10}, {11}}}, {"b", 0, true, {{11}, {12}}}},
       {{10, 11}, {12}},
       1,
       3},
      {"fixed OR array: merged, not counted",
       2,
       0,
       {{"a", 0, true, {{10}, {11}}}, {"b", 0, true, {{11}, {12}}}},
       {{10, 11}, {12}},
       0,
       -1},
      {"architecture kind 1: no merging",
       1,
       2,
       {{"a", 0, true, {{10}}}, {"b", 0, true, {{10}}}},
       {{10}, {10}},
       0,
       -1},
      {"three outputs in one chain",
       2,
       1,
       {{"a", 0, true, {{10}, {11}}}, {"b", 0, true, {{11}, {12}, {10}}}, {"c", 0, true, {{12}, {13}}}},
       {{10, 11}, {12}, {13}},
       3,
       4},
      {"the row moved into a match is not compared again",
       2,
       1,
       {{"a", 0, true, {{10}}}, {"b", 0, true, {{10}, {11}, {10}}}},
       {{10}, {10, 11}},
       1,
       3},
      {"whole frame merged away",
       2,
       1,
       {{"a", 0, true, {{10}, {11}}}, {"b", 0, true, {{11}, {10}}}},
       {{10, 11}, {}},
       2,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PinIndex fresh;
    // Starting from 9 shows that the merge count is reset even when nothing is counted; starting
    // from -1 shows that the array count is left alone in those cases.
    fresh.terms_merged = 9;
    fresh.terms_in_or_arrays = -1;
    const auto record = build(1, c.arch, {{0, 0, 0, c.row_extra}});
    const OutputDevice device(record);
    DesignGroup group = make_group(c.outs);
    build_pin_index(fresh, group, device, messages);
    const auto before = evaluate(group);
    // Must be read before the merge, which lowers term_count along with the rows.
    int rows_before = fresh.entries[0].term_count;
    merge_terms(fresh, group, device);
    EXPECT_EQ(evaluate(group), before);
    // A frame that loses all its rows stays in the group with zero rows, so frame numbers and
    // chain links keep their meaning.
    ASSERT_EQ(group.frames.size(), c.rows_after.size());
    int rows_now = 0;
    for (std::size_t f = 0; f < group.frames.size(); ++f) {
      const Frame& frame = group.frames[f].frame;
      EXPECT_EQ(literals(frame), c.rows_after[f]) << "frame " << f;
      rows_now += static_cast<int>(frame.rows());
      for (std::size_t r = 0; r < frame.rows(); ++r)  // a sum's rows: "more" on all but its last
        EXPECT_EQ(frame.flags(r), r + 1 < frame.rows() ? kRowMore : 0) << "frame " << f << " row " << r;
    }
    EXPECT_EQ(fresh.entries[0].term_count, rows_now);
    EXPECT_EQ(fresh.terms_merged, c.merged);
    EXPECT_EQ(fresh.terms_in_or_arrays, c.in_or_arrays);
    if (c.row_extra > 0 && c.arch != 1) {
      EXPECT_EQ(fresh.terms_in_or_arrays, rows_before - c.merged);
    }
  }
  EXPECT_EQ(messages.error_count(), 0);
}

TEST(PinIndexRows, RowsEqualIgnoresFlagsAndSkipsDeletedRows) {
  Frame a(common::FrameHeader{0, 0, kVars, 0, 0, 0});
  a.add_row();
  a.add_row();
  // The two rows now read the same input with the same polarity and differ only in plane A and in
  // flags.
  a.set(0, kPlaneB, 12);
  a.set(1, kPlaneB, 12);
  a.set(0, kPlaneA, 1);
  a.set_flags(0, kRowMore);
  EXPECT_TRUE(rows_equal(a, 0, a, 1));  // flags and plane A do not matter
  a.set(1, kPlaneC, 12);
  EXPECT_FALSE(rows_equal(a, 0, a, 1));  // polarity differs
  // Restores the polarity, so that the deleted mark is the only cause left for the next comparison
  // to fail.
  a.set(1, kPlaneC, 12, false);
  a.set_flags(1, kRowDeleted);
  EXPECT_FALSE(rows_equal(a, 0, a, 1));
  EXPECT_FALSE(is_expander_family("p22v10"));
  EXPECT_TRUE(is_expander_family("max5032"));
}

}  // namespace pin_index_test
}  // namespace drom::output
