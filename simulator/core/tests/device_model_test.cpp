// The device model: loading a record from a library (and every way that fails), binding
// symbols to their records with their indices checked, and the connection walks on the
// shipped syn16a and p22v10 records and on small hand-built records.
#include "simulator/core/device_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/common/tests/library_builder.hpp"
#include "simulator/core/sim_messages.hpp"
#include "simulator/core/tests/abs_fixture.hpp"

namespace drom::sim {
namespace device_model_test {

using common::testing::build_library;
using common::testing::make_device;
using common::testing::put_u16;
using common::testing::put_u32;
using common::testing::TempDir;
using common::testing::TestDevice;
using common::testing::TestSection;
using testing::compiled_abs;
using testing::fatal_of;
using testing::RecordingSink;

// ---- hand-built records ----------------------------------------------------------------

struct Pin {
  std::uint16_t cid, number;
  std::uint8_t type, kind;
};
struct Cell {
  std::uint16_t cid, number;
  std::uint8_t type;
};
struct Xref {
  // In the rows of hand_device, side is 0 on the entries a walk starts from and 1 on the ports it
  // can arrive at; an equal net number is what ties the two together.
  std::uint16_t cid, pin, kind, net;
  std::uint8_t side, pin_flag;
};

// Each pin takes 16 bytes, of which the first six are filled; the vector starts zeroed, so the
// other ten stay 0. Pin 2 starts at byte 32, with its number at 34 and its type at 36.
TestSection pin_section(const std::vector<Pin>& pins) {
  TestSection s{static_cast<std::uint16_t>(pins.size()), std::vector<std::uint8_t>(pins.size() * 16)};
  for (std::size_t i = 0; i < pins.size(); ++i) {
    put_u16(s.entries, i * 16, pins[i].cid);
    put_u16(s.entries, i * 16 + 2, pins[i].number);
    s.entries[i * 16 + 4] = pins[i].type;
    s.entries[i * 16 + 5] = pins[i].kind;
  }
  return s;
}

// A cell takes 39 bytes. The caller's three values go to offsets 0, 2 and 4; the fault base and
// the fault step are supplied here. The size 39 is repeated in the allocation and in each write,
// so all of them have to change together.
TestSection cell_section(const std::vector<Cell>& cells) {
  TestSection s{static_cast<std::uint16_t>(cells.size()), std::vector<std::uint8_t>(cells.size() * 39)};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    put_u16(s.entries, i * 39, cells[i].cid);
    put_u16(s.entries, i * 39 + 2, cells[i].number);
    s.entries[i * 39 + 4] = cells[i].type;
    // The base carries the cell's index, so a value decoded from the wrong record shows itself:
    // cell 4 gets 1004, which DecodesItsRecords looks for.
    put_u32(s.entries, i * 39 + 10, 1000 + static_cast<std::uint32_t>(i));
    s.entries[i * 39 + 27] = 7;
  }
  return s;
}

// An entry takes 13 bytes with no padding between entries. Kind starts at offset 5, not 4, and
// byte 4 stays 0; the kind of entry 1 is therefore at 13 + 5 = 18.
TestSection xref_section(const std::vector<Xref>& xrefs) {
  TestSection s{static_cast<std::uint16_t>(xrefs.size()), std::vector<std::uint8_t>(xrefs.size() * 13)};
  for (std::size_t i = 0; i < xrefs.size(); ++i) {
    put_u16(s.entries, i * 13, xrefs[i].cid);
    put_u16(s.entries, i * 13 + 2, xrefs[i].pin);
    put_u16(s.entries, i * 13 + 5, xrefs[i].kind);
    put_u16(s.entries, i * 13 + 7, xrefs[i].net);
    s.entries[i * 13 + 9] = xrefs[i].side;
    s.entries[i * 13 + 10] = xrefs[i].pin_flag;
  }
  return s;
}

// Two registers (pins 12 and 13) whose clock comes from pin 1 and whose output enables
// share one net; an input register on pin 14 clocked from pin 1 as well.
TestDevice hand_device() {
  TestDevice d = make_device("hand");
  // The count is stored low byte first, so 8 followed by 0 reads back as 8.
  d.info[39] = 8;  // slot count
  d.info[40] = 0;
  // Symbols refer to these pins by position: pin 14 is record 2, the pin_index of ir14. A pin
  // inserted before it would shift the indices used in hand_symbols.
  d.sections[6] = pin_section({{0, 1, 0, 5}, {1, 2, 0, 0}, {2, 14, 23, 0}, {3, 3, 0, 0}});
  // Cells 0 and 1 are the registers and cells 2 and 3 their enable cells, in the order the
  // symbols' cell_index values expect. The last cell, of type 14, belongs to no symbol and is
  // there for find_cell.
  d.sections[7] = cell_section({{0, 12, 1}, {1, 13, 1}, {5, 12, 2}, {6, 13, 2}, {4, 9, 14}});
  // The order matters, since scans return matches from the top down. The enable of 13 stands
  // before that of 12, so taking the first match would give register 12 the wrong enable.
  // CursorScans also expects these row numbers as its results.
  d.sections[10] = xref_section({
      {0, 12, 1, 1, 0, 0},   // 0: register 12 on the clock net
      {1, 13, 1, 1, 0, 0},   // 1: register 13 on the clock net
      {0, 1, 15, 1, 1, 1},   // 2: clock pin 1
      {0, 12, 1, 2, 0, 0},   // 3: register 12 on the enable net
      {1, 13, 1, 2, 0, 0},   // 4: register 13 on the enable net
      {6, 13, 2, 2, 1, 0},   // 5: enable cell of 13, first on the net
      {5, 12, 2, 2, 1, 0},   // 6: enable cell of 12
      {2, 14, 23, 3, 0, 0},  // 7: input register 14
      {0, 1, 15, 3, 1, 1},   // 8: its clock, pin 1
      {0, 3, 15, 1, 1, 1},   // 9: a second clock port on the clock net, pin 3
      {0, 1, 7, 1, 1, 1},    // 10: a reset port on the clock net, pin 1
      {0, 3, 7, 1, 1, 1},    // 11: a second reset port, pin 3
  });
  return d;
}

// An index of -1 means that the symbol has no record of that sort.
AbsSymbol symbol(const std::string& name, std::uint16_t pin, std::int16_t pin_index,
                 std::int16_t cell_index) {
  AbsSymbol s;
  s.name = name;
  s.pin = pin;
  s.type = common::kSymPin;
  s.pin_index = pin_index;
  s.cell_index = cell_index;
  return s;
}

// These are positions in the symbol vector of hand_symbols and start at 2 because two unnamed
// symbols come first. Both lists must keep the same order.
enum HandSymbol : int { kClk = 2, kA, kR12, kR13, kOe12, kOe13, kIr14, kP3 };

AbsFile hand_symbols() {
  AbsFile file;
  file.path = "hand.abs";
  // The symbol ir14 has a pin record and a cell record at once, while r12 and r13 have only a
  // cell; that difference is what find_pin_node is tested on.
  file.symbols = {symbol("", 0, -1, -1),     symbol("", 0, -1, -1),     symbol("clk", 1, 0, -1),
                  symbol("a", 2, 1, -1),     symbol("r12", 12, -1, 0),  symbol("r13", 13, -1, 1),
                  symbol("oe12", 12, -1, 2), symbol("oe13", 13, -1, 3), symbol("ir14", 14, 2, 0),
                  symbol("p3", 3, 3, -1)};
  return file;
}

class HandDevice : public ::testing::Test {
 protected:
  // The record goes through a real library file, so each test of this fixture also depends on
  // dl_load_device finding and decoding it.
  void SetUp() override {
    RecordingSink sink;
    const auto built = build_library({hand_device()});
    device_ = dl_load_device(dir_.write("hand.dl", built.bytes), "hand", sink);
  }
  // Runs a query over the symbols, with the named symbols removed (their records unbound).
  template <typename Query>
  int ask(Query query, std::vector<int> removed = {}) {
    // Symbols and links are built anew for each query, so a removal in one case cannot affect the
    // next. They are locals that stay alive until the query has returned its index.
    AbsFile file = hand_symbols();
    RecordingSink sink;
    std::vector<SymbolLink> links = link_symbols(device_, file, sink);
    // Removal comes after linking, so the index check still sees the untouched symbols. The link
    // is cleared and the pin number is changed too: 999 occurs in no record, so the symbol cannot
    // be matched by its number either.
    for (int r : removed) {
      links[static_cast<std::size_t>(r)] = SymbolLink{};
      file.symbols[static_cast<std::size_t>(r)].pin = 999;
    }
    const DeviceQueries queries(device_, file.symbols, links);
    return query(queries);
  }
  TempDir dir_;
  DeviceModel device_;
};

TEST_F(HandDevice, DecodesItsRecords) {
  EXPECT_EQ(device_.slot_count(), 8);
  ASSERT_EQ(device_.pins().size(), 4u);
  EXPECT_EQ(device_.pins()[2].type, 23);
  EXPECT_EQ(device_.pins()[0].kind, 5);
  ASSERT_EQ(device_.cells().size(), 5u);
  // The second argument picks among cells of one type: the only cell of type 14 has cid 4, so
  // asking for 4 finds it and asking for 5 gives -1.
  EXPECT_EQ(device_.find_cell(14, 4), 4);
  EXPECT_EQ(device_.cells()[4].fault_base, 1004u);
  EXPECT_EQ(device_.cells()[4].fault_step, 7);
  EXPECT_EQ(device_.find_cell(14, 5), -1);
  EXPECT_EQ(device_.xrefs().size(), 12u);
}

// A walk goes from the symbol's record to a net and from there to a port of the wanted kind. For
// r12 and kind 15, cell 0 matches entry 0 on net 1, entry 2 is the first port of that kind there,
// and its pin 1 belongs to clk. With clk removed, entry 9 offers pin 3 instead, hence p3; for kind
// 7 the walk stops after entry 10 although entry 11 would lead to p3.
TEST_F(HandDevice, ConnectionWalks) {
  struct Case {
    const char* what;
    int symbol;
    std::uint16_t kind;
    int expected;
    std::vector<int> removed;
  };
  const std::vector<Case> cases = {
      {"clock of a register", kR12, 15, kClk, {}},
      {"clock of the other register", kR13, 15, kClk, {}},
      {"enable: the port with the register's number wins", kR12, 2, kOe12, {}},
      {"enable of the register whose port comes first", kR13, 2, kOe13, {}},
      {"input register starts from its pin record", kIr14, 15, kClk, {}},
      {"a plain pin has no start port", kA, 15, -1, {}},
      {"a symbol without records has no connections", 0, 15, -1, {}},
      {"no port of the kind on its nets", kR12, 99, -1, {}},
      {"a clock without symbol tries the next clock port", kR12, 15, kP3, {kClk}},
      {"clock port on a net without any symbol", kR12, 15, -1, {kClk, kP3}},
      {"a reset without symbol is not tried again", kR12, 7, -1, {kClk}},
      {"symbol out of range", 40, 15, -1, {}},
      {"negative symbol", -1, 15, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ask([&](const DeviceQueries& q) { return q.find_feedback_node(c.symbol, c.kind); }, c.removed),
              c.expected);
  }
}

TEST_F(HandDevice, SecondNodeAndNodeByPortAndPinNode) {
  // Register 13: its first enable port is the one of pin 13, the second the one of pin 12.
  EXPECT_EQ(ask([](const DeviceQueries& q) { return q.find_second_node(kR13, 2); }), kOe12);
  // Register 12: after the port with its own number nothing of the kind follows.
  EXPECT_EQ(ask([](const DeviceQueries& q) { return q.find_second_node(kR12, 2); }), -1);
  // The port number given replaces the register's own: net 2 holds enables for 13 and 12, and
  // asking for 13 from register 12 gives the other register's enable.
  EXPECT_EQ(ask([](const DeviceQueries& q) { return q.find_node_by_port(kR12, 2, 13); }), kOe13);
  // Entry 10, with pin 1, comes first among the ports of kind 7, but the number 3 passes over it
  // to entry 11.
  EXPECT_EQ(ask([](const DeviceQueries& q) { return q.find_node_by_port(kR12, 7, 3); }), kP3);
  EXPECT_EQ(ask([](const DeviceQueries& q) { return q.find_node_by_port(kR12, 7, 1); }), kClk);
  // The pin walk needs a pin record: the register has none, the input register has one.
  EXPECT_EQ(ask([](const DeviceQueries& q) { return q.find_pin_node(kR12, 15); }), -1);
  EXPECT_EQ(ask([](const DeviceQueries& q) { return q.find_pin_node(kIr14, 15); }), kClk);
}

// The cursor holds the key, the current net and the place reached in both scans, so the order of
// the calls below is part of the test. A source call selects a net, and the destination calls
// after it search that net only.
TEST_F(HandDevice, CursorScans) {
  ConnectionCursor c;
  c.key = start_key(device_.cells()[0]);
  EXPECT_EQ(xref_next_by_source(device_, c), 0);
  EXPECT_EQ(c.net, 1);
  // Entry 2 has the same kind and net but pin 1, so it is passed over for entry 9.
  EXPECT_EQ(xref_next_by_dest(device_, 15, 3, c), 9);
  EXPECT_EQ(xref_next_by_dest(device_, 15, 3, c), -1);
  // The finished destination scan has not moved the source scan, which goes on from entry 0 to
  // entry 3.
  EXPECT_EQ(xref_next_by_source(device_, c), 3);
  EXPECT_EQ(c.net, 2);
  // Entry 5 lies before entry 9, where the last destination match was, so on the new net the scan
  // has begun again from the top.
  EXPECT_EQ(xref_next_by_dest_any(device_, 2, c), 5);
  EXPECT_EQ(xref_next_by_dest_any(device_, 2, c), 6);
  EXPECT_EQ(xref_next_by_source(device_, c), -1);
  ConnectionCursor p;
  p.key = start_key(device_.pins()[2]);
  EXPECT_EQ(xref_next_by_source(device_, p), 7);
}

TEST_F(HandDevice, RecordIndicesOutsideTheirSections) {
  struct Case {
    std::int16_t pin_index, cell_index;
    bool strict_fails;
  };
  // With four pins and five cells the highest valid indices are 3 and 4, which the last case uses.
  // The value -1 stands for no record and is accepted; -2 and -32768 are not, so a check for
  // negative numbers alone would not be enough.
  const Case cases[] = {{4, -1, true}, {-1, 5, true}, {-2, -1, true}, {-1, -32768, true}, {3, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pin_index) + " " + std::to_string(c.cell_index));
    AbsFile file = hand_symbols();
    file.symbols[kA].pin_index = c.pin_index;
    file.symbols[kA].cell_index = c.cell_index;
    // Without a fourth argument the strict check applies, and a bad index is a fatal error that
    // names the symbol file.
    const auto raised = fatal_of([&](FatalSink& sink) { link_symbols(device_, file, sink); });
    EXPECT_EQ(raised.has_value(), c.strict_fails);
    if (raised) {
      EXPECT_EQ(raised->code, kInvalidFileFormat);
      EXPECT_EQ(raised->item, "hand.abs");
    }
    RecordingSink sink;
    const std::vector<SymbolLink> links = link_symbols(device_, file, sink, IndexCheck::Lenient);
    // The lenient check turns an index that does not fit into -1 and leaves the symbol's other
    // index as it was.
    const bool pin_fits = c.pin_index >= 0 && c.pin_index < 4;
    const bool cell_fits = c.cell_index >= 0 && c.cell_index < 5;
    EXPECT_EQ(links[kA].pin_record, pin_fits ? c.pin_index : -1);
    EXPECT_EQ(links[kA].cell_record, cell_fits ? c.cell_index : -1);
  }
}

// ---- loading -------------------------------------------------------------------------------

TEST(DeviceLoad, FailuresGiveTheirMessages) {
  TempDir dir;
  const std::string good = dir.write("good.dl", build_library({hand_device()}).bytes);
  std::vector<std::uint8_t> magic = build_library({hand_device()}).bytes;
  // Flipping all the bits of the byte makes sure that it differs, whatever the builder wrote
  // there.
  magic[0] ^= 0xFF;
  const std::string bad_magic = dir.write("magic.dl", magic);
  const std::string short_header = dir.write("short.dl", std::vector<std::uint8_t>(100, 0));
  TestDevice broken = hand_device();
  broken.sections[10].count = 500;  // the connection section runs past the record
  const std::string bad_record = dir.write("broken.dl", build_library({broken}).bytes);

  struct Case {
    const char* what;
    std::uint16_t interface;
    std::string library;
    const char* device;
    int code;
    std::string item;
  };
  // The item tells where loading stopped: the library path when the file itself cannot be used,
  // the device name when the library was read but the record is absent or malformed. A wrong
  // interface number carries no item, even with a good library.
  const Case cases[] = {
      {"no such file", 1, dir.path("none.dl"), "hand", kCouldNotOpen, dir.path("none.dl")},
      {"interface", 2, good, "hand", kInvalidLibraryInterface, ""},
      {"magic", 1, bad_magic, "hand", kBadLibraryFile, bad_magic},
      {"header cut short", 1, short_header, "hand", kBadLibraryFile, short_header},
      {"device missing", 1, good, "p22v10", kDeviceNotInLibrary, "p22v10"},
      {"record with a section past its end", 1, bad_record, "hand", kBadLibraryFile, "hand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto raised =
        fatal_of([&](FatalSink& sink) { dl_load_device(c.interface, c.library, c.device, sink); });
    // The assertion ends the test when nothing was raised, since the lines after it read the
    // result's fields.
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, c.code);
    EXPECT_EQ(raised->item, c.item);
  }
}

// ---- the shipped devices -----------------------------------------------------------------

struct ShippedCase {
  const char* device;
  const char* source;
  const char* asking;
  const char* asking_ext;
  // The table uses kind 15 to ask for a clock and kind 2 for an output enable.
  std::uint16_t kind;
  const char* expected;  // "" for none
  const char* expected_ext;
};

const ShippedCase kShipped[] = {
    {"syn16a", "simulator/core/tests/fixtures/count16.pld", "q0", "", 15, "clk", ""},
    {"syn16a", "simulator/core/tests/fixtures/count16.pld", "q1", "", 15, "clk", ""},
    {"syn16a", "simulator/core/tests/fixtures/count16.pld", "y", "", 2, "", ""},
    {"syn16a", "simulator/core/tests/fixtures/count16.pld", "en", "", 15, "", ""},
    {"p22v10", "simulator/core/tests/fixtures/count22.pld", "q0", "", 15, "clk", ""},
    {"p22v10", "simulator/core/tests/fixtures/count22.pld", "q2", "", 15, "clk", ""},
    {"p22v10", "simulator/core/tests/fixtures/count22.pld", "y", "", 2, "y", "oe"},
    {"p22v10", "simulator/core/tests/fixtures/count22.pld", "q1", "", 2, "q1", "oe"},
    {"p22v10", "simulator/core/tests/fixtures/count22.pld", "y", "", 15, "", ""},
};

// Name and extension must both match, because a pin and its enable share a name: y and y with the
// extension oe are separate symbols.
int find_symbol(const AbsFile& file, const std::string& name, const std::string& ext) {
  for (std::size_t i = 0; i < file.nsym(); ++i) {
    if (file.symbols[i].name == name && file.symbols[i].ext == ext) return static_cast<int>(i);
  }
  return -1;
}

TEST(ShippedDevices, ClocksAndEnables) {
  for (const ShippedCase& c : kShipped) {
    SCOPED_TRACE(std::string(c.device) + " " + c.asking + " kind " + std::to_string(c.kind));
    RecordingSink sink;
    const DeviceModel device = dl_load_device(testing::library_path().string(), c.device, sink);
    AbsFile file = read_abs_bytes(compiled_abs(c.device, c.source), "x.abs", sink);
    // The device has to be loaded first, because its slot count is needed to read the frames.
    load_frames(file, device.slot_count(), sink);
    const std::vector<SymbolLink> links = link_symbols(device, file, sink);
    const DeviceQueries queries(device, file.symbols, links);
    const int asking = find_symbol(file, c.asking, c.asking_ext);
    ASSERT_GE(asking, 0);
    const int expected = *c.expected == '\0' ? -1 : find_symbol(file, c.expected, c.expected_ext);
    // A misspelt name in the table would give -1, the same value as an expected absence, and the
    // comparison below could then pass for the wrong reason.
    ASSERT_TRUE(*c.expected == '\0' || expected >= 0);
    EXPECT_EQ(queries.find_feedback_node(asking, c.kind), expected);
  }
}

TEST(ShippedDevices, InformationAndFaultCells) {
  RecordingSink sink;
  const DeviceModel syn = dl_load_device(testing::library_path().string(), "syn16a", sink);
  EXPECT_EQ(syn.pin_count(), 16);
  EXPECT_TRUE(syn.clocked());
  EXPECT_EQ(syn.power_on(), 1);
  for (std::uint16_t slot = 0; slot < 4; ++slot) EXPECT_GE(syn.find_cell(14, slot), 0) << slot;
  const DeviceModel pal = dl_load_device(testing::library_path().string(), "p22v10", sink);
  EXPECT_EQ(pal.pin_count(), 24);
  EXPECT_GE(pal.slot_count(), 14);
}

// Every single-byte damage of a shipped record: a record that is no longer well formed is
// refused; any other gives a model whose queries stay inside the symbol table.
TEST(ShippedDevices, DamagedRecordsNeverReadOutOfRange) {
  RecordingSink sink;
  const DeviceModel good = dl_load_device(testing::library_path().string(), "syn16a", sink);
  AbsFile file =
      read_abs_bytes(compiled_abs("syn16a", "simulator/core/tests/fixtures/count16.pld"), "x.abs", sink);
  load_frames(file, good.slot_count(), sink);
  // This is a reference into the loaded model, so good has to live through the whole loop.
  const std::vector<std::uint8_t>& bytes = good.record().bytes();
  int refused = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    // In the high byte of a 16-bit field 0xFF gives at least 65280, which is negative when read as
    // signed, while 0x7F gives at least 32512 and stays positive. Zero clears counts and offsets.
    for (std::uint8_t value : {0x00, 0xFF, 0x7F}) {
      std::vector<std::uint8_t> damaged = bytes;
      damaged[at] = value;
      common::DeviceRecord record(std::move(damaged));
      if (!record.well_formed()) {
        // Here the constructor itself must refuse the record. The record has been moved from by
        // then, so the loop goes on to the next value without using it.
        EXPECT_THROW(DeviceModel(std::move(record), "syn16a"), std::invalid_argument);
        ++refused;
        continue;
      }
      const DeviceModel device(std::move(record), "syn16a");
      // The symbols were compiled for the undamaged device, so their indices may no longer fit if
      // a section has shrunk. The lenient check drops such links, and the queries still run.
      const std::vector<SymbolLink> links = link_symbols(device, file, sink, IndexCheck::Lenient);
      const DeviceQueries queries(device, file.symbols, links);
      for (std::size_t s = 0; s < file.nsym(); ++s) {
        for (std::uint16_t kind : {2, 15, 58}) {
          const int symbol = static_cast<int>(s);
          for (int found :
               {queries.find_feedback_node(symbol, kind), queries.find_second_node(symbol, kind),
                queries.find_pin_node(symbol, kind), queries.find_node_by_port(symbol, kind, 1)}) {
            // The answer itself may change with the damage; the rule is only that it is -1 or a
            // valid symbol index.
            EXPECT_GE(found, -1);
            EXPECT_LT(found, static_cast<int>(file.nsym()));
          }
        }
      }
    }
  }
  // This shows that the refusal branch was reached at least once.
  EXPECT_GT(refused, 0);
}

}  // namespace device_model_test
}  // namespace drom::sim
