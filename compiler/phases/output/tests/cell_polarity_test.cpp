// Cell polarity selection, the feedback map, the companion-cell lookup and the PROM word
// table, on small hand-built device records and design groups. The PROM words are
// checked against a direct evaluation of the frames at every address.
#include "compiler/phases/output/cell_polarity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/common/printer.hpp"
#include "compiler/common/tests/library_builder.hpp"
#include "compiler/common/tests/window_spies.hpp"
#include "compiler/phases/output/output_messages.hpp"
#include "compiler/phases/output/tests/list_box_messages.hpp"
#include "tests/support/design_group_builder.hpp"

namespace drom::output {
namespace cell_polarity_test {

namespace dl = common::testing;
namespace cf = output_cell_field;
namespace inf = polarity_info_field;
using common::Frame;
using common::kPlaneA;
using common::kPlaneB;
using common::kPlaneC;

// The cell tables below use positional braces, so the order of these fields is part of the data:
// {1, 5, 2, 6, 1} reads as cid 1, pin 5, type 2, pol 6, feedback 1, with kind and data bit left at
// 0. A field added before the last one would shift the meaning of every longer row.
struct Cell {
  std::uint16_t cid = 0;
  std::uint16_t pin = 0;
  std::uint8_t type = 0;
  std::uint8_t pol = 0;
  std::uint8_t feedback = 0;  // byte 37
  std::uint8_t kind = 0;      // byte 36
  std::uint8_t data_bit = 0;  // byte 14
};

struct PinEntry {
  std::uint8_t kind = 0;         // byte 5
  std::uint8_t address_bit = 0;  // byte 7
};

// Sizes as stored in the device record. The width is the raw byte and may differ from the number
// of data bits the word table ends up with: a stored 21 gives 4.
struct Prom {
  std::uint8_t address_bits = 0;
  std::uint8_t width = 0;
  std::uint16_t words = 0;
};

// T = 10 + 2 + 1 + 1 + 1 = 15.
common::DeviceRecord build(std::uint8_t arch, const std::vector<Cell>& cells,
                           const std::vector<PinEntry>& pins, Prom prom = {}) {
  // The five node and pin counts set here add up to T, the top pin number, which is 15. The
  // feedback tests depend on it: pin 15 still fits in the map and pin 16 does not, so changing a
  // count moves that border.
  dl::TestDevice device = dl::make_device("pdev", arch);
  device.info[inf::kPinCount] = 10;
  device.info[inf::kNodesA] = 2;
  device.info[inf::kNodesA + 1] = 0;
  device.info[inf::kNodesB] = 1;
  device.info[inf::kNodesC] = 1;
  device.info[inf::kNodesD] = 1;
  device.info[inf::kPromAddressBits] = prom.address_bits;
  device.info[inf::kPromWordWidth] = prom.width;
  // The word count takes two bytes, low byte first, so the first cast keeps bits 0 to 7 on purpose
  // and the next line stores the rest.
  device.info[inf::kPromWordCount] = static_cast<std::uint8_t>(prom.words);
  device.info[inf::kPromWordCount + 1] = static_cast<std::uint8_t>(prom.words >> 8);
  auto& c = device.sections[7];
  c.count = static_cast<std::uint16_t>(cells.size());
  // Zero-filling first means that cell bytes not named by the test struct read as 0 and not as
  // leftovers. The entries are then patched at fixed offsets within kCellSize steps.
  c.entries.assign(cells.size() * kCellSize, 0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::size_t at = i * kCellSize;
    dl::put_u16(c.entries, at + cf::kCid, cells[i].cid);
    dl::put_u16(c.entries, at + cf::kPin, cells[i].pin);
    c.entries[at + cf::kType] = cells[i].type;
    c.entries[at + cf::kPol] = cells[i].pol;
    c.entries[at + cf::kFeedbackMap] = cells[i].feedback;
    c.entries[at + cf::kKind] = cells[i].kind;
    c.entries[at + cf::kDataBit] =
        static_cast<std::uint8_t>(0xA0 | cells[i].data_bit);  // high nibble ignored
  }
  auto& p = device.sections[6];
  p.count = static_cast<std::uint16_t>(pins.size());
  p.entries.assign(pins.size() * kPinEntrySize, 0);
  for (std::size_t i = 0; i < pins.size(); ++i) {
    p.entries[i * kPinEntrySize + polarity_pin_field::kPinKind] = pins[i].kind;
    // The bits set by 0x50 play the same part as 0xA0 in the data bit: for address bit 2 the byte
    // is 0x52, and the tests pass only if the reader masks it down to 2.
    p.entries[i * kPinEntrySize + polarity_pin_field::kAddressBit] =
        static_cast<std::uint8_t>(0x50 | pins[i].address_bit);
  }
  // The record is taken from a real library layout: a library with this single device is built,
  // then the bytes of its first record are cut out by position and size. The DeviceRecord gets a
  // new vector, so nothing refers to the local library after the return.
  const auto lib = dl::build_library({device});
  const auto begin = lib.bytes.begin() + static_cast<std::ptrdiff_t>(lib.record_pos[0]);
  return common::DeviceRecord(
      std::vector<std::uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(lib.record_size[0])));
}

// Variables per frame, and also the length of the symbol tables in the selection and PROM tests.
// The two must agree because a variable number in a plane is used as a symbol index; 16 leaves
// room for the constants 0 and 1, outputs from 2, inputs 10 to 12 and the special symbols 13 and
// 14.
constexpr std::uint16_t kVars = 16;

// A symbol with a frame of one row (variable 10) carrying the given polarity byte.
int add_output(DesignGroup& group, std::size_t s, std::int16_t cell, std::uint16_t pin,
               std::uint8_t polarity) {
  // The symbol table must already be sized, since the symbol is filled in place by index. The
  // single literal is on variable 10, the same symbol that the input tests set up as the input.
  DesignSymbol& symbol = group.symbols[s];
  symbol.name = "o" + std::to_string(s);
  symbol.cell_index = cell;
  symbol.pin = pin;
  return test_support::attach_frame(
      group, s,
      test_support::make_frame(common::FrameHeader{0, polarity, kVars, 0, 0, 0}, s, {{{{10, false}}}}));
}

class CellPolarityTest : public ListBoxMessagesTest {
 protected:
  // One map serves all cases of a test, so select_cells has to clear what the previous call left.
  // The case without a sibling depends on this: the case before it mapped pin 9 to symbol 2, and
  // the map must read -1 again afterwards.
  FeedbackMap map;
};

// Cells: 0/1 a pol 6/7 pair with feedback, 2 a pol 6 cell without sibling, 3 pol 3,
// 4 pol 1, 5 a pol 7 cell of another type on the pair's cid and pin.
const std::vector<Cell> kCells = {{1, 5, 2, 6, 1}, {1, 5, 2, 7, 1}, {2, 6, 2, 6, 1},
                                  {3, 7, 2, 3, 1}, {4, 8, 2, 1, 1}, {1, 5, 9, 7, 0}};

// For a pol 6/7 pair the choice depends on two bits, not on the cell bound at the start: pol 7 is
// taken when exactly one of "frame inverted" and "mark 2" holds, otherwise pol 6. Marked and
// inverted therefore cancel out and give cell 0, whether the output began on cell 0 or on cell 1.
// Cells of other pols keep their index.
TEST_F(CellPolarityTest, SelectsTheCellOfTheFramePolarity) {
  struct Case {
    const char* what;
    std::int16_t cell;
    std::uint8_t mark;
    bool inverted;
    int expected;
    bool mapped;
    const char* message;  // nullptr: none
  };
  const Case cases[] = {
      {"pol 6 plain", 0, 0, false, 0, true, nullptr},
      {"pol 6 inverted moves to pol 7", 0, 0, true, 1, true, nullptr},
      {"pol 7 plain moves to pol 6", 1, 0, false, 0, true, nullptr},
      {"pol 7 inverted", 1, 0, true, 1, true, nullptr},
      {"marked pol 6 plain takes pol 7", 0, 2, false, 1, true, nullptr},
      {"marked pol 6 inverted takes pol 6", 0, 2, true, 0, true, nullptr},
      // The frame of a marked output holds the complement: the bound variant does not matter.
      {"marked pol 7 plain takes pol 7", 1, 2, false, 1, true, nullptr},
      {"marked pol 7 inverted takes pol 6", 1, 2, true, 0, true, nullptr},
      {"no sibling: no cell, not mapped", 2, 0, true, -1, false, nullptr},
      {"pol 3 is internal error 1015", 3, 0, false, 3, true, "[1015dc]"},
      {"other pol unchanged", 4, 2, true, 4, true, nullptr},
      {"cell past the table", 40, 0, false, 40, false, "[1015dc]"},
  };
  const auto record = build(2, kCells, {});
  const OutputDevice device(record);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The captured lines belong to the fixture and outlive a case, so they are cleared; otherwise
    // a message from an earlier case could satisfy the check. The fresh OutputMessages likewise
    // restarts the error count at 0.
    box.lines.clear();
    OutputMessages local;
    DesignGroup group;
    group.symbols.resize(kVars);
    add_output(group, 2, c.cell, 9, c.inverted ? common::kFramePolarity : 0);
    group.symbols[2].demorg = c.mark;
    select_cells(map, group, device, local);
    EXPECT_EQ(group.symbols[2].cell_index, c.expected);
    // Sixteen entries cover pins 0 to 15. The value stored for a pin is a symbol index, here 2,
    // and -1 stands for no feedback.
    ASSERT_EQ(map.symbols.size(), 16u);
    EXPECT_EQ(map.at(9), c.mapped ? 2 : -1);
    EXPECT_EQ(local.error_count(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_TRUE(saw(c.message));
    }
  }
}

// A pin enters the map when its symbol has a frame, its cell is flagged for feedback and its
// number is at most T. The lookup at 16 also shows that asking for a pin past the top answers -1
// and does not read outside the table. Symbol 5 has a usable cell and pin but no frame, so pin 7
// stays empty.
TEST_F(CellPolarityTest, FeedbackMapSkipsUnflaggedCellsAndPinsPastTheTop) {
  const auto record = build(2, kCells, {});
  const OutputDevice device(record);
  DesignGroup group;
  group.symbols.resize(kVars);
  add_output(group, 2, 5, 3, 0);    // cell without the feedback flag
  add_output(group, 3, 0, 16, 0);   // pin 16 is past T = 15
  add_output(group, 4, 0, 15, 0);   // pin T itself
  group.symbols[5].cell_index = 0;  // no frame
  group.symbols[5].pin = 7;
  select_cells(map, group, device, messages);
  EXPECT_EQ(messages.error_count(), 0);
  EXPECT_EQ(map.at(3), -1);
  EXPECT_EQ(map.at(16), -1);
  EXPECT_EQ(map.at(15), 4);
  EXPECT_EQ(map.at(7), -1);
}

// The output on pin 4 starts on cell 0, and its inverted frame moves it to cell 1. An input on the
// same pin must then receive 1, not 0, which shows that the input is given the cell chosen by
// polarity selection and not the one bound before. The pin entry's kind decides whether this
// happens: kind 5 leaves the input at -1.
TEST_F(CellPolarityTest, InputsOfFedBackPinsTakeTheOutputCell) {
  struct Case {
    const char* what;
    std::uint8_t pin_kind;
    std::int16_t pin_index;
    std::uint8_t flags;
    std::int16_t input_cell;
    int expected;
    const char* message;
  };
  // Pin entries: 0..4 of kinds 7, 16, 11, 23, 5.
  const Case cases[] = {
      {"kind 7", 0, 0, 0, -1, 1, nullptr},
      {"kind 16", 1, 1, 0, -1, 1, nullptr},
      {"kind 23", 3, 3, 0, -1, 1, nullptr},
      {"kind 5 keeps its cell", 4, 4, 0, -1, -1, nullptr},
      {"used input of kind 11 with a cell: no error", 2, 2, common::kSymRhsv, -1, 1, nullptr},
      {"pin entry past the table", 0, 9, 0, -1, -1, "[1015dc]"},
  };
  const auto record = build(2, kCells, {{7}, {16}, {11}, {23}, {5}});
  const OutputDevice device(record);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    OutputMessages local;
    DesignGroup group;
    group.symbols.resize(kVars);
    add_output(group, 2, 0, 4, common::kFramePolarity);  // moves to cell 1
    group.symbols[10].name = "in";
    group.symbols[10].pin = 4;
    group.symbols[10].pin_index = c.pin_index;
    // With kind 11 and the used flag set, an input without a cell would be an error, as the next
    // test shows. Here the input gets cell 1, of kind 0, from the feedback map, so no error may be
    // counted.
    group.symbols[10].flags = c.flags;
    group.symbols[10].cell_index = c.input_cell;
    select_cells(map, group, device, local);
    EXPECT_EQ(group.symbols[10].cell_index, c.expected);
    EXPECT_EQ(local.error_count(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_TRUE(saw(c.message));
    }
  }
}

// Three conditions must meet for the error: the pin entry is of kind 11, the symbol is flagged as
// used, and its cell is missing or of kind 2. Each of the three passing cases breaks one of them.
// No symbol has a frame, so the feedback map is empty and the cell under test is the one given in
// the case.
TEST_F(CellPolarityTest, UsedInputOnAnOutputOnlyPinIsError8) {
  // Cells: 0 of kind 2, 1 of kind 0.
  const auto record = build(2, {{1, 5, 2, 1, 0, 2}, {1, 5, 2, 1, 0, 0}}, {{11}, {7}});
  const OutputDevice device(record);
  struct Case {
    const char* what;
    std::int16_t cell;
    std::int16_t pin_index;
    std::uint8_t flags;
    bool error;
  };
  const Case cases[] = {
      {"no cell", -1, 0, common::kSymRhsv, true},        {"cell of kind 2", 0, 0, common::kSymRhsv, true},
      {"cell of kind 0", 1, 0, common::kSymRhsv, false}, {"not used", -1, 0, 0, false},
      {"pin kind 7", -1, 1, common::kSymRhsv, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box.lines.clear();
    OutputMessages local;
    DesignGroup group;
    group.symbols.resize(kVars);
    group.symbols[10].name = "inp";
    group.symbols[10].pin_index = c.pin_index;
    group.symbols[10].cell_index = c.cell;
    group.symbols[10].flags = c.flags;
    select_cells(map, group, device, local);
    EXPECT_EQ(local.error_count(), c.error ? 1 : 0);
    if (c.error) {
      EXPECT_TRUE(saw("pin can not be used as input:  inp"));
    }
  }
}

// The companion shares cid and pin with the output's cell and has the requested type. The same pol
// is wanted first, then its counterpart. For cell 0 (pol 6) and type 27 there is no pol 6
// companion on cid 1, pin 5, so the pol 1 cell 5 is found. Cell 2 has pol 4, which has no
// counterpart, so type 27 gives -1 although cell 5 sits on the same pin.
TEST_F(CellPolarityTest, CompanionCellFallsBackToTheComplementaryPol) {
  // Cells 0..3: the output cells; 4.. the companions.
  const std::vector<Cell> cells = {{1, 5, 2, 6},  {1, 5, 2, 2}, {1, 5, 2, 4}, {2, 6, 2, 7}, {1, 5, 28, 6},
                                   {1, 5, 27, 1}, {1, 5, 1, 7}, {1, 5, 1, 4}, {2, 6, 27, 2}};
  const auto record = build(2, cells, {});
  const OutputDevice device(record);
  struct Case {
    const char* what;
    std::int16_t cell;
    std::uint8_t type;
    int expected;
  };
  const Case cases[] = {
      {"same pol", 0, 28, 4},           {"6 maps to 1", 0, 27, 5},           {"2 maps to 7", 1, 1, 6},
      {"other pol unchanged", 2, 1, 7}, {"7 maps to 2", 3, 27, 8},           {"none", 2, 27, -1},
      {"no output cell", -1, 28, -1},   {"cell past the table", 50, 28, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignGroup group;
    group.symbols.resize(3);
    group.symbols[1].cell_index = c.cell;
    EXPECT_EQ(find_companion_cell(device, group, 1, c.type), c.expected);
  }
  DesignGroup group;
  // The group is empty, so symbol 3 lies past its table; this too must give -1 and not an access
  // outside the vector.
  EXPECT_EQ(find_companion_cell(device, group, 3, 28), -1);
}

// ---- PROM words ---------------------------------------------------------------------------

// Outputs 2..5 on output cells 0..3 (data bits 2, 0, 3, 1), term cell 4; inputs 10..12 on
// pin entries 0..2 (address bits 2, 0, 1); symbol 13 has no pin entry.
const std::vector<Cell> kPromCells = {{0, 20, 2, 1, 0, 0, 2},
                                      {1, 21, 2, 1, 0, 0, 0},
                                      {2, 22, 2, 1, 0, 0, 3},
                                      {3, 23, 2, 1, 0, 0, 1},
                                      {9, 0, 14, 1}};
// The address bits are deliberately out of order, so a mix-up of entry number and bit number shows
// up in the words. kAddressBitOf repeats them, and kDataBitOf repeats the data bits of kPromCells,
// for the direct evaluation; a change to either table must be made in its copy as well.
const std::vector<PinEntry> kPromPins = {{1, 2}, {1, 0}, {1, 1}};
constexpr int kInputs[] = {10, 11, 12};
constexpr unsigned kAddressBitOf[] = {2, 0, 1};  // of inputs 10, 11, 12
constexpr unsigned kDataBitOf[] = {2, 0, 3, 1};  // of outputs 2..5

// A product term: literals (variable, value), the constants, the deleted mark, and any
// further outputs it feeds.
struct Term {
  // The constructor's argument order is what the nested braces of the case tables rely on:
  // literals, zero, one, deleted, also. A term with no literals and no marks is an empty product,
  // which is true at every address.
  Term(std::vector<std::pair<int, bool>> literals_ = {}, bool zero_ = false, bool one_ = false,
       bool deleted_ = false, std::vector<int> also_ = {})
      : literals(std::move(literals_)), zero(zero_), one(one_), deleted(deleted_), also(std::move(also_)) {}
  std::vector<std::pair<int, bool>> literals;
  bool zero = false;
  bool one = false;
  bool deleted = false;
  std::vector<int> also;
};

// The sums are indexed by output position, so sums[0] holds the rows of symbol 2. The entries in a
// term's "also" list are symbol numbers instead: 3 there means the output of sums[1].
struct PromDesign {
  std::vector<std::uint8_t> output_flags = {0, 0, 0, 0};  // dpol/lpol of outputs 2..5
  std::vector<std::uint8_t> input_flags = {0, 0, 0};      // dpol of inputs 10..12
  std::vector<std::vector<Term>> sums = {{}, {}, {}, {}};
};

// Builds the frames and the matching OR array index together, because the index stores row counts
// that must agree with the frames. The caller passes the index in and gets its old entries
// replaced.
DesignGroup make_prom_group(const PromDesign& design, PinIndex& index) {
  DesignGroup group;
  group.symbols.resize(kVars);
  for (int o = 0; o < 4; ++o) {
    DesignSymbol& s = group.symbols[static_cast<std::size_t>(o + 2)];
    s.name = "q" + std::to_string(o);
    s.cell_index = static_cast<std::int16_t>(o);
    s.sum_cell_index = 4;
    s.flags = design.output_flags[static_cast<std::size_t>(o)];
    FrameRecord record;
    record.frame = Frame(common::FrameHeader{0, 0, kVars, 0, 0, 0});
    for (const Term& t : design.sums[static_cast<std::size_t>(o)]) {
      const std::size_t row = record.frame.add_row();
      record.frame.set(row, kPlaneA, static_cast<std::size_t>(o + 2));
      // A shared term is still stored once, in the frame of its own output; the extra plane A bits
      // are what make it feed the others.
      for (int a : t.also) record.frame.set(row, kPlaneA, static_cast<std::size_t>(a));
      for (const auto& [v, value] : t.literals) {
        record.frame.set(row, kPlaneB, static_cast<std::size_t>(v));
        record.frame.set(row, kPlaneC, static_cast<std::size_t>(v), value);
      }
      if (t.zero) record.frame.set(row, kPlaneB, 0);
      if (t.one) record.frame.set(row, kPlaneB, 1);
      record.frame.set_flags(row, t.deleted ? common::kRowBadFlag : common::kRowMore);
    }
    // The frame number is taken before the push, so it is the position the record is about to get.
    // An output with an empty sum also gets a frame, one with zero rows, which the case of an
    // inverted output without rows needs.
    s.first_frame = static_cast<int>(group.frames.size());
    record.output_symbol = o + 2;
    group.frames.push_back(std::move(record));
  }
  for (int i = 0; i < 3; ++i) {
    DesignSymbol& s = group.symbols[static_cast<std::size_t>(kInputs[i])];
    s.name = "a" + std::to_string(i);
    s.pin_index = static_cast<std::int16_t>(i);
    s.flags = design.input_flags[static_cast<std::size_t>(i)];
  }
  group.symbols[13].name = "nopin";
  // Outputs 2 and 3 share one OR array (one chain); 4 and 5 have their own.
  group.frames[0].next_frame = 1;
  // Three entries for four outputs: the first counts the rows of both chained frames and names the
  // first frame and its symbol. With two rows in frame 0 and one in frame 1 it becomes {3, 0, 2}.
  index.entries.assign(3, {});
  const auto rows = [&](int f) {
    return static_cast<int>(group.frames[static_cast<std::size_t>(f)].frame.rows());
  };
  index.entries[0] = {rows(0) + rows(1), 0, 2};
  index.entries[1] = {rows(2), 2, 4};
  index.entries[2] = {rows(3), 3, 5};
  return group;
}

// The expected word at `address` from the terms as written (before the table is built).
std::uint16_t evaluate_word(const PromDesign& design, unsigned address, unsigned width) {
  // This is the independent reference for the word table. It works from the PromDesign and not
  // from the group, because build_prom_words changes the planes of the group's frames.
  std::uint16_t word = 0;
  for (int o = 0; o < 4; ++o) {
    const std::uint8_t flags = design.output_flags[static_cast<std::size_t>(o)];
    // The two polarity flags cancel each other: an output with both set is stored uninverted.
    const bool inverted = ((flags & common::kSymDpol) != 0) != ((flags & common::kSymLpol) != 0);
    bool value = false;
    // The terms of all four outputs are searched for each output, since a term listed under
    // another one may feed this one too. A term that names its own output in "also" counts once,
    // as the results are ORed.
    for (int src = 0; src < 4; ++src)
      for (const Term& t : design.sums[static_cast<std::size_t>(src)]) {
        const bool feeds = src == o || std::find(t.also.begin(), t.also.end(), o + 2) != t.also.end();
        // The constant 0 is tested before the constant 1, so a term carrying both contributes
        // nothing. The random designs can produce such terms.
        if (!feeds || t.deleted || t.zero) continue;
        bool product = true;
        if (!t.one)
          for (const auto& [v, lit] : t.literals) {
            if (v == 13) continue;  // no pin entry: the literal is ignored
            const int i = v - 10;
            const bool dpol = (design.input_flags[static_cast<std::size_t>(i)] & common::kSymDpol) != 0;
            // The literal matches when the address bit equals its value after the input's polarity
            // is applied. For input 10 (address bit 2) with value true and dpol set, the bit must
            // be 0, so addresses 0 to 3 match.
            if ((((address >> kAddressBitOf[i]) & 1u) != 0) != (lit != dpol)) product = false;
          }
        value = value || product;
      }
    const unsigned d = kDataBitOf[o];
    // A data bit at or above the width is not reached by any row and keeps its start value, which
    // is 1 for an inverted output. With width 3, output 4 on data bit 3 with dpol set reads 1 at
    // every address, whatever its terms say.
    const bool bit = d < width ? value != inverted : inverted;
    if (bit) word = static_cast<std::uint16_t>(word | (1u << d));
  }
  return word;
}

void expect_words_match(const PromDesign& design, const PromWords& prom, unsigned count, unsigned width) {
  // The size is asserted before the loop, since the loop indexes the words directly. A failed
  // ASSERT leaves just this helper; the calling test goes on.
  ASSERT_TRUE(prom.present);
  ASSERT_EQ(prom.words.size(), count);
  for (unsigned address = 0; address < count; ++address)
    EXPECT_EQ(prom.words[address], evaluate_word(design, address, width)) << "address " << address;
}

// In the first case output 2 follows address bit 2, output 3 is the complement of address bit 0
// and output 4 follows address bit 1. At address 6 (binary 110) all three are true, on data bits
// 2, 0 and 3, so the word is 0xD; at address 5 only the first holds and the word is 0x4.
TEST_F(CellPolarityTest, PromWordsMatchTheFramesAtEveryAddress) {
  const std::uint8_t dpol = common::kSymDpol;
  const std::uint8_t lpol = common::kSymLpol;
  struct Case {
    const char* what;
    PromDesign design;
    Prom prom;
    // The effective width given to the reference, kept apart from the stored one: 21 in the record
    // is 21 mod 17 = 4 here.
    unsigned width;
  };
  const Case cases[] = {
      {"one literal per output",
       {{0, 0, 0, 0}, {0, 0, 0}, {{{{{10, true}}}}, {{{{11, false}}}}, {{{{12, true}}}}, {}}},
       {3, 4, 8},
       4},
      {"constant 1 sets every word",
       {{0, 0, 0, 0}, {0, 0, 0}, {{{{}, false, true}}, {}, {}, {}}},
       {3, 4, 8},
       4},
      {"inverted output is 1 except where covered",
       {{dpol, 0, 0, 0}, {0, 0, 0}, {{{{{10, true}, {11, true}}}}, {}, {}, {}}},
       {3, 4, 8},
       4},
      {"inverted output without rows is 1 everywhere",
       {{0, lpol, 0, 0}, {0, 0, 0}, {{}, {}, {}, {}}},
       {3, 4, 8},
       4},
      {"constant 0 and deleted rows add nothing",
       {{0, 0, 0, 0}, {0, 0, 0}, {{{{{10, true}}, true}, {{{11, true}}, false, false, true}}, {}, {}, {}}},
       {3, 4, 8},
       4},
      {"active-low inputs",
       {{0, 0, 0, 0}, {dpol, 0, dpol}, {{{{{10, true}, {12, false}}}}, {}, {}, {}}},
       {3, 4, 8},
       4},
      {"a shared row feeds two outputs",
       {{0, 0, 0, 0}, {0, 0, 0}, {{{{{11, true}}, false, false, false, {3}}}, {}, {}, {}}},
       {3, 4, 8},
       4},
      {"width below a data bit: bit 3 keeps its start value",
       {{0, 0, dpol, 0}, {0, 0, 0}, {{}, {}, {{{{10, true}}}}, {{{{10, true}}}}}},
       {3, 3, 8},
       3},
      {"width taken modulo 17",
       {{0, 0, 0, 0}, {0, 0, 0}, {{{{{10, true}}}}, {}, {{{{11, true}}}}, {}}},
       {3, 21, 8},
       4},
      {"fewer words than addresses",
       {{0, 0, 0, 0}, {0, 0, 0}, {{{{}, false, true}}, {{{{12, true}}}}, {}, {}}},
       {3, 4, 5},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Architecture 4 is what makes the device a PROM for build_prom_words; the same tables under
    // architecture 2 yield no words.
    const auto record = build(4, kPromCells, kPromPins, c.prom);
    const OutputDevice device(record);
    PinIndex index;
    DesignGroup group = make_prom_group(c.design, index);
    PromWords prom;
    OutputMessages local;
    build_prom_words(prom, index, group, device, local);
    EXPECT_EQ(local.error_count(), 0);
    expect_words_match(c.design, prom, c.prom.words, c.width);
  }
}

TEST_F(CellPolarityTest, PromWordsOfRandomSumsMatchTheFrames) {
  // A fixed seed and a plain congruential generator give the same 60 designs on every platform, so
  // a failing round number can be repeated. The multiplication wraps modulo 2^32, which is defined
  // for unsigned values, and the result is taken from the high half because the low bits of such a
  // generator repeat quickly.
  std::uint32_t seed = 12345;
  const auto next = [&](std::uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  const auto record = build(4, kPromCells, kPromPins, {3, 4, 8});
  const OutputDevice device(record);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    PromDesign design;
    // A value of 0 to 3 shifted by four reaches all four combinations of the two polarity flags,
    // including both set.
    for (auto& f : design.output_flags) f = static_cast<std::uint8_t>(next(4) << 4);  // dpol, lpol
    for (auto& f : design.input_flags) f = next(2) != 0 ? common::kSymDpol : 0;
    for (auto& sum : design.sums) {
      const std::uint32_t terms = next(4);
      for (std::uint32_t t = 0; t < terms; ++t) {
        Term term;
        for (int v : kInputs)
          if (next(2) != 0) term.literals.emplace_back(v, next(2) != 0);
        term.one = next(12) == 0;
        term.zero = next(12) == 0;
        term.deleted = next(10) == 0;
        if (next(4) == 0) term.also.push_back(2 + static_cast<int>(next(4)));
        sum.push_back(term);
      }
    }
    PinIndex index;
    DesignGroup group = make_prom_group(design, index);
    PromWords prom;
    OutputMessages local;
    build_prom_words(prom, index, group, device, local);
    EXPECT_EQ(local.error_count(), 0);
    expect_words_match(design, prom, 8, 4);
  }
}

// Building the words has a side effect on the group: plane C of a row ends up holding the address
// bit value needed, not the literal as written. Input 10 is active low, so its true literal
// becomes false, while input 11 is unchanged. Code that reads these frames after the call sees the
// rewritten values.
TEST_F(CellPolarityTest, PromRowRewritesPlaneCToTheLiteralValues) {
  const auto record = build(4, kPromCells, kPromPins, {3, 4, 8});
  const OutputDevice device(record);
  PromDesign design;
  design.input_flags = {common::kSymDpol, 0, 0};
  design.sums[0] = {{{{10, true}, {11, true}}}};
  PinIndex index;
  DesignGroup group = make_prom_group(design, index);
  PromWords prom;
  build_prom_words(prom, index, group, device, messages);
  EXPECT_FALSE(group.frames[0].frame.test(0, kPlaneC, 10));
  EXPECT_TRUE(group.frames[0].frame.test(0, kPlaneC, 11));
}

TEST_F(CellPolarityTest, PromInternalErrors) {
  // Literal 13 has no pin entry: 1021, the literal is ignored.
  {
    const auto record = build(4, kPromCells, kPromPins, {3, 4, 8});
    const OutputDevice device(record);
    PromDesign design;
    design.sums[0] = {{{{13, true}, {10, true}}}};
    PinIndex index;
    DesignGroup group = make_prom_group(design, index);
    PromWords prom;
    OutputMessages local;
    build_prom_words(prom, index, group, device, local);
    EXPECT_EQ(local.error_count(), 1);
    EXPECT_TRUE(saw("[1021dc]"));
    expect_words_match(design, prom, 8, 4);
  }
  // A row feeding a symbol without cells (14), and a pin entry index past the table.
  {
    // Both blocks look for the 1021 message, so without this the line from the first block would
    // satisfy the second check.
    box.lines.clear();
    const auto record = build(4, kPromCells, kPromPins, {3, 4, 8});
    const OutputDevice device(record);
    PromDesign design;
    // The first row feeds symbol 14, which has no cell, and gives 1022. The second row's literal
    // is on input 12, whose pin entry is moved to 7 in a table of three, and gives 1021. That
    // makes the two errors counted below.
    design.sums[0] = {{{{10, true}}, false, false, false, {14}}, {{{12, true}}}};
    PinIndex index;
    DesignGroup group = make_prom_group(design, index);
    group.symbols[12].pin_index = 7;
    PromWords prom;
    OutputMessages local;
    build_prom_words(prom, index, group, device, local);
    EXPECT_EQ(local.error_count(), 2);
    EXPECT_TRUE(saw("[1022dc]"));
    EXPECT_TRUE(saw("[1021dc]"));
    // Row 2 lost its only literal: it covers every address.
    for (std::uint16_t word : prom.words) EXPECT_EQ(word & 0x4, 0x4);
  }
}

TEST_F(CellPolarityTest, PromWordsOnlyForPromDevices) {
  const auto record = build(2, kPromCells, kPromPins, {3, 4, 8});
  const OutputDevice device(record);
  PinIndex index;
  DesignGroup group = make_prom_group(PromDesign{}, index);
  PromWords prom;
  // Set beforehand so that the test sees the flag being cleared for a device that is no PROM, and
  // not just left at its default.
  prom.present = true;
  build_prom_words(prom, index, group, device, messages);
  EXPECT_FALSE(prom.present);
  EXPECT_TRUE(prom.words.empty());
}

// The bits of n are dealt out to the address positions not set in "used", lowest first. With n =
// binary 11 and position 1 used, they go to positions 0 and 2, giving binary 101. The free count
// is the highest such n, 2^free - 1, and not the number of addresses: two free positions give 3,
// none gives 0. The last case shows both results staying within 16 bits for 20 address bits.
TEST_F(CellPolarityTest, SpreadAddressFillsTheFreeBitsFromTheLowest) {
  struct Case {
    std::uint32_t n;
    unsigned bits;
    std::uint16_t used;
    std::uint32_t address;
    unsigned free_count;
  };
  const Case cases[] = {
      {0b11, 3, 0b010, 0b101, 3}, {0b10, 3, 0b001, 0b100, 3}, {5, 3, 0, 5, 7},
      {1, 4, 0b1011, 0b0100, 1},  {0, 2, 0b11, 0, 0},         {0xFFFF, 20, 0, 0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prom_spread_address(c.n, c.bits, c.used), c.address);
    EXPECT_EQ(prom_free_count(c.bits, c.used), c.free_count);
  }
}

// ---- alternatives ---------------------------------------------------------------------------

// A record for the merge: name, extension, marks, rows of its frame (-1: no frame).
struct Alt {
  const char* name;
  const char* ext;
  std::uint8_t mark;
  std::uint8_t alt;
  int rows;
};
// What a record looks like afterwards.
struct AltAfter {
  const char* name;
  std::uint8_t mark;
  std::uint8_t alt;
  bool intermediate;  // kind 3 and no term cell
  bool frame;
};

DesignGroup make_alt_group(const std::vector<Alt>& alts) {
  DesignGroup group;
  // The first two entries are left for the constants, so record i of a case is symbol i + 2, and
  // the checks use the same offset.
  group.symbols.resize(2 + alts.size());
  for (std::size_t i = 0; i < alts.size(); ++i) {
    DesignSymbol& s = group.symbols[i + 2];
    s.name = alts[i].name;
    s.ext = alts[i].ext;
    s.demorg = alts[i].mark;
    s.ff = alts[i].alt;
    s.type = 0x51;  // high nibble must survive
    s.sum_cell_index = 7;
    if (alts[i].rows < 0) continue;
    FrameRecord record;
    record.frame = Frame(common::FrameHeader{0, 0, kVars, 0, 0, 0});
    // The rows are left blank because the cases differ in row counts alone; no expected result
    // refers to a row's contents.
    for (int r = 0; r < alts[i].rows; ++r) record.frame.add_row();
    s.first_frame = static_cast<int>(group.frames.size());
    group.frames.push_back(std::move(record));
  }
  return group;
}

// The winner is settled by exchanging names and marks, while frames stay with their records. In
// the first case the one-row record becomes "x" and the three-row record takes "x$demorg", turns
// intermediate and loses its frame. On equal rows the unmarked record wins. Suffix and mark
// partners need the same extension, whereas register alternatives pair up across different ones
// such as d and t; two q.d records are not partners, and the byte 51 value 5 stays.
TEST_F(CellPolarityTest, MergeAlternativesKeepsTheSmallerEquation) {
  struct Case {
    const char* what;
    std::vector<Alt> before;
    std::vector<AltAfter> after;
  };
  const Case cases[] = {
      {"suffixed record with fewer rows takes the base name",
       {{"x", "", 0, 0, 3}, {"x$demorg", "", 2, 0, 1}},
       {{"x$demorg", 2, 0, true, false}, {"x", 0, 0, false, true}}},
      {"equal rows: the base record keeps its name",
       {{"x", "", 0, 0, 2}, {"x$demorg", "", 2, 0, 2}},
       {{"x", 0, 0, false, true}, {"x$demorg", 2, 0, true, false}}},
      {"marked record without suffix keeps its frame unless byte 51 is set",
       {{"y", "oe", 0, 0, 4}, {"y", "oe", 2, 0, 1}, {"z", "", 0, 0, 4}, {"z", "", 2, 3, 5}},
       {{"y", 2, 0, true, true},
        {"y", 0, 0, false, true},
        {"z", 0, 0, false, true},
        {"z", 2, 3, true, false}}},
      {"partner needs the same extension",
       {{"x", "d", 0, 0, 3}, {"x$demorg", "", 2, 0, 1}},
       {{"x", 0, 0, false, true}, {"x$demorg", 2, 0, true, false}}},
      {"register alternatives with equal rows: the unmarked one survives",
       {{"q", "d", 0, 5, 2}, {"q", "t", 0, 0, 2}},
       {{"q", 2, 5, true, false}, {"q", 0, 0, false, true}}},
      {"register alternative with fewer rows survives",
       {{"q", "t", 0, 5, 1}, {"q", "d", 0, 0, 2}},
       {{"q", 0, 0, false, true}, {"q", 2, 5, true, false}}},
      {"register alternative without partner stays",
       {{"q", "d", 0, 5, 1}, {"q", "d", 0, 0, 2}},
       {{"q", 0, 5, false, true}, {"q", 0, 0, false, true}}},
      {"any dollar name becomes intermediate", {{"a$b", "", 0, 0, 2}}, {{"a$b", 0, 0, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DesignGroup group = make_alt_group(c.before);
    OutputMessages local;
    merge_alternatives(group, local);
    EXPECT_EQ(local.error_count(), 0);
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      SCOPED_TRACE(i);
      const DesignSymbol& s = group.symbols[i + 2];
      EXPECT_EQ(s.name, c.after[i].name);
      EXPECT_EQ(s.demorg, c.after[i].mark);
      EXPECT_EQ(s.ff, c.after[i].alt);
      // The kind sits in the low nibble, so an intermediate record goes from 0x51 to 0x53. The
      // term cell drops from 7 to -1 with it, while the frame is checked separately because a
      // marked record can turn intermediate and still keep its frame.
      EXPECT_EQ(s.type, c.after[i].intermediate ? 0x53 : 0x51);
      EXPECT_EQ(s.sum_cell_index, c.after[i].intermediate ? -1 : 7);
      EXPECT_EQ(s.first_frame >= 0, c.after[i].frame);
    }
  }
}

TEST_F(CellPolarityTest, MergeReportsAFrameIndexPastTheTable) {
  DesignGroup group = make_alt_group({{"x", "", 0, 0, 3}, {"x$demorg", "", 2, 0, 1}});
  // The group has two frames, so 9 is outside the table. The row count of "x" cannot be known
  // then, and the swap that 3 against 1 rows would cause must not take place.
  group.symbols[2].first_frame = 9;
  merge_alternatives(group, messages);
  EXPECT_EQ(messages.error_count(), 1);
  EXPECT_TRUE(saw("[1015dc]"));
  EXPECT_EQ(group.symbols[2].name, "x");  // no swap
}

// The extension and the pin stay behind because they describe the record and not the name it
// carries. A surviving register alternative thus keeps its own extension: in the merge test the
// q.t record with fewer rows gives away its 5 and is still q.t.
TEST_F(CellPolarityTest, SwapSymbolNamesMovesOnlyNamesAndMarks) {
  DesignSymbol a;
  a.name = "long_name";
  a.ext = "d";
  a.demorg = 2;
  a.ff = 5;
  a.pin = 3;
  DesignSymbol b;
  b.name = "s";
  b.ext = "t";
  b.pin = 4;
  swap_symbol_names(a, b);
  EXPECT_EQ(a.name, "s");
  EXPECT_EQ(b.name, "long_name");
  EXPECT_EQ(a.demorg, 0);
  EXPECT_EQ(b.demorg, 2);
  EXPECT_EQ(b.ff, 5);
  EXPECT_EQ(a.ext, "d");
  EXPECT_EQ(a.pin, 3);
}

}  // namespace cell_polarity_test
}  // namespace drom::output
