// The node map: binding, node numbering, messages, variant choice and created symbols,
// on small hand-built device records.
#include "compiler/phases/mapping/node_map.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "compiler/phases/mapping/tests/nodemap_device_builder.hpp"
#include "compiler/phases/mapping/usage_checks.hpp"

namespace drom::mapping {
namespace node_map_test {

using namespace testing;
using common::FatalError;

// Sets the 0x1000 bit, so node(3) is 0x1003: a placeholder for a numbered node instead of a pin
// number. The map has to replace it with a real number, or with 0 when the node is never numbered.
constexpr std::uint16_t node(std::uint16_t index) { return 0x1000 | index; }

// 24 pins and N = 4 nodes (pin limit 29); a plain pin entry for every number 1..40, so
// that every symbol can bind; extensions d, oe, ca, j, k, dq, oemux.
DeviceFields base_device() {
  DeviceFields fields;
  fields.nodes = 4;
  // Code numbers matter beyond this table: the cells and pin entries built by the tests refer to
  // an extension by its code, so a cell of code 2 belongs to "oe" and one of code 13 to "ca".
  fields.extensions = {{"d", 1}, {"oe", 2}, {"ca", 13}, {"j", 10}, {"k", 11}, {"dq", 23}, {"oemux", 43}};
  // Pin p lands at index p - 1, so the first entry a test pushes afterwards has index 40. The
  // expected pin_index values in the Binding test depend on this.
  for (std::uint16_t p = 1; p <= 40; ++p) fields.pins.push_back(pin_entry(p));
  return fields;
}

struct RunResult {
  // Empty both when the map chose no variant and when it threw, so a test has to look at fatal
  // before it reads anything into this.
  std::optional<std::string> variant;
  std::optional<int> fatal;  // the code of a FatalError
  std::string messages;
};

// Runs the map on the fixture's group, which is changed in place; the tests then read the bound
// symbols from f. A FatalError becomes a result instead of failing the test, so expected errors
// can be compared like any other value.
RunResult run(Fixture& f) {
  // Declared outside the try block so that the text written before a throw survives and can be
  // read afterwards.
  CapturedMessages messages;
  RunResult result;
  try {
    result.variant = node_map(f.group, messages);
  } catch (const FatalError& e) {
    result.fatal = e.code();
  }
  result.messages = messages.text();
  return result;
}

TEST(NodeMap, NodeNumbering) {
  struct Sym {
    const char* name;
    const char* ext;
    std::uint16_t pin;
    std::uint8_t type;
  };
  // Each case changes the base device, adds symbols in the given order and lists the expected pin
  // of each in that same order. The order matters, since numbers are handed out one after the
  // other.
  struct Case {
    const char* what;
    std::function<void(DeviceFields&)> device;
    std::vector<Sym> symbols;
    std::vector<std::uint16_t> pins;  // of the symbols after the map
  };
  const auto none = [](DeviceFields&) {};
  // With numbering off, placeholder i becomes 24 + 1 + i: 1 gives 26, 2 gives 27, 3 gives 28. A
  // number in use pushes it on: with p on 26, a moves to 27 and b, which would now collide there,
  // to 28. Sequential numbering ignores the index: node(3) and node(1) get 25 and 26 in symbol
  // order. For code 13, counting starts at 24 + 2 + 1 = 27.
  const Case cases[] = {
      {"placeholders 1 and 2, numbering off",
       none,
       {{"a", "", node(1), 10}, {"b", "", node(2), 10}},
       {26, 27}},
      {"moved past numbers in use",
       none,
       {{"p", "", 26, 2}, {"a", "", node(1), 10}, {"b", "", node(2), 10}},
       {26, 27, 28}},
      {"sequential numbering from npins + 1",
       [](DeviceFields& d) { d.seq_nodes = 2; },
       {{"a", "", node(3), 10}, {"b", "", node(1), 10}},
       {25, 26}},
      {"extension code 13 from the first counter",
       [](DeviceFields& d) { d.nodes = 2, d.nodes_c = 2; },
       {{"a", "ca", node(1), 10}, {"b", "ca", node(3), 10}},
       {27, 28}},
      {"extensions of one node keep its number",
       none,
       {{"x", "d", node(1), 10}, {"x", "oe", node(1), 10}},
       {26, 26}},
      {"plain node waits for its numbering declaration",
       none,
       {{"x", "", node(3), 9}, {"x", "d", node(3), 10}},
       {28, 28}},
      {"plain node after its numbering declaration",
       none,
       {{"x", "d", node(3), 10}, {"y", "", node(3), 9}},
       {28, 28}},
      {"plain node never numbered", none, {{"x", "", node(2), 9}}, {0}},
      {"node with its own number", none, {{"x", "", 30, 9}}, {30}},
      {"other kinds are not bound", none, {{"t", "", node(2), 3}, {"u", "", 12, 3}}, {0, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields = base_device();
    c.device(fields);
    for (std::uint16_t p = 25; p <= 30; ++p) {
      // The base device has only plain entries, so a numbered x.d, x.oe or a.ca would find no pin
      // entry of its own. Codes 1, 2 and 13 on numbers 25 to 30 give them one, which the pin_index
      // check below relies on.
      for (std::uint8_t code : {1, 2, 13}) fields.pins.push_back(pin_entry(p, code));
    }
    Fixture f(fields);
    for (const auto& s : c.symbols) f.add(symbol(s.name, s.ext, s.pin, s.type, kLhs));
    const auto result = run(f);
    ASSERT_FALSE(result.fatal.has_value()) << result.messages;
    for (std::size_t i = 0; i < c.pins.size(); ++i) {
      // The fixture's group already holds two symbols, so the first one added by a case sits at
      // index 2.
      const auto& s = f.group.symbols[2 + i];
      EXPECT_EQ(s.pin, c.pins[i]) << s.name << "." << s.ext;
      // Two kinds of symbol must stay without a pin entry: intermediates, even with a real pin
      // such as 12, and plain nodes whose placeholder was never numbered and ended as 0.
      const bool bound = s.kind() != common::kSymIntermediate && s.pin != 0;
      EXPECT_EQ(s.pin_index >= 0, bound) << s.name << "." << s.ext;
    }
  }
}

// Every message of the node map, and whether it ends the run.
TEST(NodeMap, Messages) {
  struct Case {
    const char* what;
    std::function<void(DeviceFields&)> device;
    std::function<void(Fixture&)> symbols;
    // Empty when the message is only a report and the run goes on to its end. The errors about a
    // symbol's pin, node or extension carry -1, while the two device errors carry their message
    // number, 1033 and 7.
    std::optional<int> fatal;
    // Compared with the whole captured text, so a second message or a changed space also fails the
    // case.
    std::string message;
  };
  const auto none = [](DeviceFields&) {};
  // The pin limit is 24 + 4 + 1 = 29, and 29 itself is already refused for a pin symbol. Nodes run
  // from 1 to 4, so node(5) and node(9) do not exist; the first is a plain node and gives 0024,
  // the second asks for numbering and gives 1026. Extension "ZZ" is reported in lower case.
  const Case cases[] = {
      {"pin at the pin limit", none, [](Fixture& f) { f.add(symbol("x", "", 29, 2, kLhs)); }, -1,
       "[0012db] pin/node 29 invalid usage:  x\n"},
      {"neither pin entry nor macrocell", [](DeviceFields& d) { d.pins.clear(); },
       [](Fixture& f) { f.add(symbol("x", "d", 5, 5, kLhs)); }, -1,
       "[0012db] pin/node 5 invalid usage:  x.d\n"},
      {"unknown extension", none, [](Fixture& f) { f.add(symbol("x", "ZZ", 30, 9, kLhs)); }, -1,
       "[0011db] unknown extension:  x.zz\n"},
      {"node beyond the device", none, [](Fixture& f) { f.add(symbol("x", "", node(5), 9, kLhs)); }, -1,
       "[0024db] output defined for node which does not exist:  x\n"},
      {"node taken twice", none,
       [](Fixture& f) {
         f.add(symbol("x", "", node(2), 9, kLhs));
         // The first symbol takes node 2, so the message names the second one, y, although the
         // node itself exists.
         f.add(symbol("y", "", node(2), 9, kLhs));
       },
       -1, "[0024db] output defined for node which does not exist:  y\n"},
      {"numbering a node beyond the device", none,
       [](Fixture& f) { f.add(symbol("x", "d", node(9), 10, kLhs)); }, -1, "[1026db] program  error:  x.d\n"},
      {"two plain symbols on one pin", none,
       [](Fixture& f) {
         f.add(symbol("a", "", 14, 2, kLhs));
         // b is only read, yet still clashes with a: two different plain names on one pin are
         // refused whether or not both are assigned.
         f.add(symbol("b", "", 14, 2, kRhs));
       },
       -1, "[0009db] pin/node 14 redeclared:  b\n"},
      {"only one equation of a JK flip-flop",
       [](DeviceFields& d) {
         // Codes 10 and 11 are "j" and "k", so pin 14 has a cell for each input of the flip-flop.
         d.cells = {sum_cell(0), cell(0, 14, 10), cell(0, 14, 11)};
       },
       [](Fixture& f) {
         f.add(symbol("q", "j", 14, 5, kLhs));
         // k is bound but only read, so it does not count as an equation. The message names q
         // without an extension because it concerns the pair.
         f.add(symbol("q", "k", 14, 5, kRhs));
       },
       std::nullopt, "[0018db] missing flip-flop expression for:  q\n"},
      {"variant of unknown kind",
       [](DeviceFields& d) {
         // Kind 4 is a valid variant kind and kind 6 is not; one such entry is enough to end the
         // run, even next to a valid one.
         d.variants = {{"v1", 4, 1}, {"v2", 6, 1}};
       },
       [](Fixture& f) { f.add(symbol("a", "", 14, 2, kLhs)); }, 1033, "[1033db] program  error:  \n"},
      {"alternative cell past the table",
       [](DeviceFields& d) {
         Cell c = cell(0, 14, 0);
         c.cell_kind = 4;
         // The kind-4 cell is at index 1 of a table of two cells, so a distance of 5 leads to
         // index 6, past the end.
         c.alt_distance = 5;
         d.cells = {sum_cell(0), c};
       },
       [](Fixture& f) {
         f.add(symbol("a", "", 14, 2, kLhs));
         // The symbol a.dq is what makes the map follow alt_distance for a; the distance is the
         // subject of this case, so the symbol is needed to reach it.
         f.add(symbol("a", "dq", 14, 5, kRhs));
       },
       7, "[0007db] bad library file:  tdev\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields = base_device();
    c.device(fields);
    Fixture f(fields);
    c.symbols(f);
    const auto result = run(f);
    EXPECT_EQ(result.fatal, c.fatal);
    EXPECT_EQ(result.messages, c.message);
  }
}

// The counterpart of the JK case in the message table: here k is assigned too, so the pair is
// complete and nothing is reported.
TEST(NodeMap, JkPairWithBothEquationsIsAccepted) {
  DeviceFields fields = base_device();
  fields.cells = {sum_cell(0), cell(0, 14, 10), cell(0, 14, 11)};
  Fixture f(fields);
  f.add(symbol("q", "j", 14, 5, kLhs));
  f.add(symbol("q", "k", 14, 5, kLhs));
  const auto result = run(f);
  EXPECT_EQ(result.messages, "");
  // Indexed by pin number; q.j and q.k each count once for pin 14.
  EXPECT_EQ(f.group.usage.flipflop_count[14], 2);
}

// Several binding rules share one device here, so the expected indexes depend on the exact order
// of the pin and cell tables below. Inserting an entry shifts the ones after it.
TEST(NodeMap, Binding) {
  DeviceFields fields = base_device();
  fields.pins.push_back(pin_entry(14, 0, 1));  // the registered entry of pin 14 (index 40)
  fields.pins.push_back(pin_entry(15, 0, 2));  // pin 15 when "oe" follows (index 41)
  fields.pins.push_back(pin_entry(14, 23));    // the "dq" input of pin 14 (index 42)
  Cell alt = cell(0, 14, 0);
  alt.cell_kind = 4;
  alt.alt_distance = 2;
  // Indexes run 0 to 6: sum cell of group 0, the kind-4 cell, the code 1 cell with polarity 4, the
  // plain cell of pin 14, sum cell of group 1, then the two cells of pin 15. From index 1, a
  // distance of 2 leads to the plain cell at 3.
  fields.cells = {sum_cell(0),       alt,           cell(0, 14, 1, 4), cell(0, 14, 0), sum_cell(1),
                cell(1, 15, 0, 5), cell(1, 15, 2)};
  Fixture f(fields);
  // Starts with kSymDpol set, as x and x.oe do, so that the test can tell a cell that clears the
  // flag from one that keeps it.
  const auto d = f.add(symbol("r", "d", 14, 5, kLhs | common::kSymDpol));
  const auto x = f.add(symbol("x", "", 15, 2, kLhs | common::kSymDpol));
  const auto xoe = f.add(symbol("x", "oe", 15, 5, kLhs | common::kSymDpol));
  const auto q = f.add(symbol("q", "", 14, 9, kRhs));
  const auto qdq = f.add(symbol("q", "dq", 14, 10, kRhs));
  const auto result = run(f);
  ASSERT_FALSE(result.fatal.has_value()) << result.messages;

  // r.d: cell 2 (pol 4 clears dpol); the registered pin entry is preferred only for the
  // plain name, whose entry has type 0: r.d has no pin entry of its own.
  EXPECT_EQ(f.at(d).cell_index, 2);
  // Cell 2 belongs to group 0, whose sum cell is at index 0.
  EXPECT_EQ(f.at(d).sum_cell_index, 0);
  EXPECT_EQ(f.at(d).ext_code, 1);
  EXPECT_EQ(f.at(d).pin_index, -1);
  EXPECT_EQ(f.at(d).flags & common::kSymDpol, 0);
  // x with its sibling x.oe: redirected to the entry whose mode is the code of "oe".
  EXPECT_EQ(f.at(x).pin_index, 41);
  EXPECT_EQ(f.at(x).cell_index, 5);
  EXPECT_EQ(f.at(x).flags & common::kSymDpol, 0);    // pol 5
  EXPECT_NE(f.at(xoe).flags & common::kSymDpol, 0);  // pol 2 keeps it
  // q: a symbol of the same name has "dq": the kind-4 cell moves by its distance.
  EXPECT_EQ(f.at(q).cell_index, 3);
  EXPECT_EQ(f.at(q).pin_index, 40);  // r.d on pin 14 makes it registered
  EXPECT_EQ(f.at(qdq).ext_code, 23);
  EXPECT_EQ(f.at(qdq).pin_index, 42);
  // No cell on pin 14 has code 23, so q.dq gets a pin entry without a cell, and that is not an
  // error.
  EXPECT_EQ(f.at(qdq).cell_index, -1);
}

// ---- variant choice -------------------------------------------------------------------

TEST(NodeMap, VariantChoice) {
  struct Case {
    const char* what;
    // Each entry is a name, a kind and a priority. As the cases show, kind 1 needs an assigned
    // register, 2 an output enable, 3 an assigned symbol that is also read, 5 an oemux, and 4
    // applies without a condition.
    std::vector<Variant> variants;
    std::vector<common::MappedSymbol> symbols;
    std::optional<std::string> chosen;
  };
  const auto xd = symbol("x", "d", 14, 5, kLhs);
  const auto yd = symbol("y", "d", 15, 5, kLhs);  // with x.d: U1 = 2
  // Among variants whose condition holds, the priority decides first and the later entry wins a
  // tie: "always" and "reg" at priority 1 give "reg", while "always" at 2 beats "reg" at 1. A high
  // priority does not help an entry whose condition fails, as "reg" at 5 shows.
  const Case cases[] = {
      {"a later entry of equal priority wins", {{"always", 4, 1}, {"reg", 1, 1}}, {xd, yd}, "reg"},
      {"the higher priority wins", {{"always", 4, 2}, {"reg", 1, 1}}, {xd}, "always"},
      {"a register variant without registers", {{"reg", 1, 5}}, {symbol("x", "", 14, 2, kLhs)}, std::nullopt},
      {"an output enable", {{"reg", 1, 5}, {"oe", 2, 1}}, {symbol("x", "oe", 14, 5, kLhs)}, "oe"},
      {"an assigned symbol read back", {{"fb", 3, 1}}, {symbol("x", "", 14, 2, kLhs | kRhs)}, "fb"},
      {"not read back", {{"fb", 3, 1}}, {symbol("x", "", 14, 2, kLhs)}, std::nullopt},
      {"an oemux", {{"mux", 5, 1}}, {symbol("x", "oemux", 14, 5, kLhs)}, "mux"},
      {"only read", {{"mux", 5, 1}, {"reg", 1, 1}}, {symbol("x", "d", 14, 5, kRhs)}, std::nullopt},
      {"no variants", {}, {xd}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields = base_device();
    Cell reg = cell(0, 14, 1);
    reg.has_xref = 1;  // would create symbols when no variant is chosen
    // Pin 14 has a cell for each extension the cases use, so every symbol binds and only the
    // variant rules decide the outcome.
    fields.cells = {sum_cell(0), cell(0, 14, 0), reg, cell(0, 14, 2), cell(0, 14, 43), cell(0, 14, 5, 2)};
    fields.cells.back().create_kind = 1;
    fields.cells.push_back(sum_cell(1));
    fields.cells.push_back(cell(1, 15, 1));
    fields.extensions.emplace_back("ap", 5);
    // The two entries share connection number 1: the code 1 cell is its source (0) and the code 5
    // cell its destination (1).
    fields.xrefs = {{0, 14, 1, 1, 0, 1}, {0, 14, 5, 1, 1, 1}};
    fields.variants = c.variants;
    Fixture f(fields);
    for (const auto& sym : c.symbols) f.add(sym);
    const auto result = run(f);
    ASSERT_FALSE(result.fatal.has_value()) << result.messages;
    EXPECT_EQ(result.variant, c.chosen);
    // Without a variant, x.d's cell walks to the "ap" cell and creates x.ap.
    const bool creates = !c.chosen && f.at(2).ext == "d";
    // Of the cases without a chosen variant, "only read" and "no variants" start with x.d and
    // create one record; the others have no walk to follow. A chosen variant suppresses creation,
    // even though the cells are the same.
    EXPECT_EQ(f.group.created.size(), creates ? 1u : 0u);
  }
}

// A node map on a variant, given the DB symbols again as the phase does, binds them anew.
TEST(NodeMap, VariantRunStartsFromTheDbSymbols) {
  DeviceFields first = base_device();
  // With numbering off, node(1) becomes 24 + 1 + 1 = 26, so the cell must sit on 26. Its polarity
  // 4 clears the dpol flag.
  first.cells = {sum_cell(0), cell(0, 26, 0, 4)};
  DeviceFields second = base_device();
  second.name = "tdev2";
  // Sequential numbering gives the same symbol 25 instead of 26, and polarity 2 keeps the flag.
  // Both differ from the first run, so leftovers of that run would show.
  second.seq_nodes = 1;
  second.cells = {sum_cell(0), cell(0, 25, 0, 2)};
  Fixture f(first);
  const auto x = f.add(symbol("x", "", node(1), 10, kLhs | common::kSymDpol));
  // Must be copied before the first run, which overwrites the placeholder pin and the flags in
  // place.
  const auto db_symbols = f.group.symbols;
  ASSERT_FALSE(run(f).fatal.has_value());
  EXPECT_EQ(f.at(x).pin, 26);
  EXPECT_EQ(f.at(x).flags & common::kSymDpol, 0);

  const auto record = build_record(second);
  const MappingDevice device(record, second.name);
  // The group holds only a pointer, so the device and the record behind it have to live through
  // the second run.
  f.group.device = &device;
  // Without this the symbol would enter the second run with pin 26 and a cleared dpol flag instead
  // of its placeholder and its original polarity.
  f.group.symbols = db_symbols;
  const auto result = run(f);
  ASSERT_FALSE(result.fatal.has_value()) << result.messages;
  EXPECT_EQ(f.at(x).pin, 25);
  EXPECT_NE(f.at(x).flags & common::kSymDpol, 0);
  EXPECT_EQ(f.at(x).cell_index, 1);
}

TEST(NodeMap, ArchitectureKind9BindsToEntryZero) {
  DeviceFields fields;
  // With this kind the usual lookups do not apply: pin 7 is in neither table and "whatever" is no
  // known extension, yet both symbols bind to entry 0 without a message. Even the cell index is 0,
  // which is the sum cell.
  fields.arch = 9;
  fields.pins = {pin_entry(1)};
  fields.cells = {sum_cell(0), cell(0, 2, 0)};
  Fixture f(fields);
  const auto x = f.add(symbol("x", "whatever", 7, 5, kLhs));
  const auto y = f.add(symbol("y", "", 7, 2, kLhs));
  const auto result = run(f);
  ASSERT_FALSE(result.fatal.has_value()) << result.messages;
  EXPECT_EQ(result.messages, "");
  for (auto v : {x, y}) {
    EXPECT_EQ(f.at(v).pin_index, 0);
    EXPECT_EQ(f.at(v).cell_index, 0);
    EXPECT_EQ(f.at(v).sum_cell_index, 0);
    EXPECT_EQ(f.at(v).ext_code, 0);
  }
}

// Devices named "g20xv10...": a registered output without an enable takes the second
// sum cell and the cell of polarity 1.
TEST(NodeMap, G20xv10SecondSumCell) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    bool with_oe;
    int cell_index, sum_index;
    std::optional<int> fatal;
  };
  Cell main_cell = cell(0, 14, 1, 2);
  main_cell.fb_flag = 1;
  // The second sum cell is the entry right after the first, so r.d gets sum index 1 and the
  // polarity 1 cell at 3. An enable keeps the ordinary choice, cell 2 with sum cell 0. A missing
  // polarity 1 cell leaves r.d unbound without an error. In the last case the sum cell is the
  // final entry, index 2 of three, so the next one does not exist and error 7 follows.
  const Case cases[] = {
      {"no enable", {sum_cell(0), sum_cell(0), main_cell, cell(0, 14, 1, 1)}, false, 3, 1, std::nullopt},
      {"with an enable", {sum_cell(0), sum_cell(0), main_cell, cell(0, 14, 1, 1)}, true, 2, 0, std::nullopt},
      {"no cell of polarity 1", {sum_cell(0), sum_cell(0), main_cell}, false, -1, -1, std::nullopt},
      {"second sum cell past the table", {main_cell, cell(0, 14, 2), sum_cell(0)}, false, 0, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFields fields = base_device();
    fields.name = "g20xv10x";
    fields.cells = c.cells;
    fields.pins.push_back(pin_entry(14, 2));
    fields.pins.push_back(pin_entry(14, 1));
    Fixture f(fields);
    const auto r = f.add(symbol("r", "d", 14, 5, kLhs));
    if (c.with_oe) f.add(symbol("r", "oe", 14, 5, kLhs));
    const auto result = run(f);
    EXPECT_EQ(result.fatal, c.fatal) << result.messages;
    // The run stopped partway, so the index values given for a fatal case mean nothing and are not
    // compared.
    if (c.fatal) continue;
    EXPECT_EQ(f.at(r).cell_index, c.cell_index);
    EXPECT_EQ(f.at(r).sum_cell_index, c.sum_index);
  }
}

// ---- created symbols -------------------------------------------------------------------

// Pin 14: x (or x.reg on a cell of type 21) whose cell walks one connection to a
// destination cell of `dest_type` on the same pin.
struct CreateSetup {
  // Selects the rule applied when the walk reaches the destination cell; the cases below go
  // through the values.
  std::uint8_t create_kind = 1;
  std::uint8_t dest_cell_kind = 0;
  // Stored as the destination's or_offset. With cell kind 1 it decides which cells count as
  // variants of each other: key 0 makes the cell used by x count as a use of the destination, key
  // 5 does not.
  std::uint32_t dest_key = 5;
  std::uint8_t dest_type = 2;
  // Group 0 is the one with a sum cell. Another value here, or in source_cid, leaves that cell
  // without one and leads to error 1006 or 1004.
  std::uint16_t dest_cid = 0;
  std::uint16_t source_cid = 0;
  std::uint8_t source_type = 0;
  // A limit of 0 still lets one record in: with two destinations the first is kept and the second
  // gives error 1003.
  std::uint16_t max_created = 15;
  const char* name = "tdev";
  bool second_destination = false;
  std::uint8_t source_flags = kLhs;
  std::uint8_t source_demorg = 0;
};

// Builds the table in a fixed order: sum cell 0, source 1, destination 2, oemux cell 3, second
// destination 4. The test expects the first created record on cell 2, so the destination must stay
// there.
DeviceFields create_device(const CreateSetup& c) {
  DeviceFields fields = base_device();
  fields.name = c.name;
  fields.max_created = c.max_created;
  fields.extensions.emplace_back("reg", 21);
  Cell source = cell(c.source_cid, 14, c.source_type);
  source.has_xref = 1;
  Cell dest = cell(c.dest_cid, 14, c.dest_type);
  dest.create_kind = c.create_kind;
  dest.cell_kind = c.dest_cell_kind;
  dest.or_offset = c.dest_key;
  Cell second = cell(0, 14, 1);
  second.create_kind = 1;
  second.or_offset = 6;
  fields.cells = {sum_cell(0), source, dest, cell(0, 14, 43), second};
  fields.xrefs = {{c.source_cid, 14, c.source_type, 1, 0, 1}, {c.dest_cid, 14, c.dest_type, 1, 1, 1}};
  // Uses connection number 1 again, so the one source reaches both cells; its code 1 makes the
  // extra record a "d".
  if (c.second_destination) fields.xrefs.push_back({0, 14, 1, 1, 1, 1});
  return fields;
}

TEST(NodeMap, CreatedSymbols) {
  struct Case {
    const char* what;
    CreateSetup setup;
    std::vector<common::MappedSymbol> extra;
    std::vector<std::string> created;  // extensions of the kept records
    std::string messages;
    // True just for an unused kind-9 cell reached from an ordinary source; from a type-21 source
    // the record is created without the mark.
    bool kind9_mark = false;
  };
  const auto xoe = symbol("x", "oe", 14, 5, kLhs);
  const auto xoemux = symbol("x", "oemux", 14, 5, kLhs);
  // Kinds 3 and 8 report a destination that lacks an equation, kind 9 one that has it, unless the
  // source is of type 21. Next to an oemux the record stays but loses its extension, hence {""}
  // and not an empty list. A source that is only read creates a record on an undriven pin but none
  // on a driven one, and on ep1800 none at all.
  const Case cases[] = {
      {"kind 1 kept", {}, {}, {"oe"}, ""},
      {"kind 2 kept", {.create_kind = 2}, {}, {"oe"}, ""},
      {"kind 1, the cell has an equation", {}, {xoe}, {}, ""},
      {"kind 1, a variant of the cell is used", {.dest_cell_kind = 1, .dest_key = 0}, {}, {}, ""},
      {"kind 1, no variant of the cell used", {.dest_cell_kind = 1}, {}, {"oe"}, ""},
      {"oe dropped next to an oemux", {}, {xoemux}, {""}, ""},
      {"kind 3 without an equation",
       {.create_kind = 3},
       {},
       {},
       "[0016db] Please note: no expression assigned to:  x.oe\n"},
      {"kind 3 with an equation", {.create_kind = 3}, {xoe}, {}, ""},
      {"kind 8 on an unused cell", {.create_kind = 8}, {}, {}, "[0016db] no expression assigned to:  x.oe\n"},
      {"kind 8 on a used cell", {.create_kind = 8}, {xoe}, {}, ""},
      {"kind 9 on an unused cell", {.create_kind = 9}, {}, {"oe"}, "", true},
      {"kind 9 on a used cell", {.create_kind = 9}, {xoe}, {}, "[0021db] no expression allowed for:  x.oe\n"},
      {"kind 9 from a type-21 cell, unused", {.create_kind = 9, .source_type = 21}, {}, {"oe"}, ""},
      {"kind 9 from a type-21 cell, used", {.create_kind = 9, .source_type = 21}, {xoe}, {}, ""},
      {"a kind without rule is kept", {.create_kind = 12}, {}, {"oe"}, ""},
      {"a read-only source on an undriven pin", {.source_flags = kRhs}, {}, {"oe"}, ""},
      {"a read-only source on a driven pin",
       {.source_flags = kRhs},
       {symbol("x", "oemux", 14, 5, kLhs)},
       {},
       ""},
      {"ep1800: only assigned sources", {.name = "ep1800", .source_flags = kRhs}, {}, {}, ""},
      {"a source marked 2", {.source_demorg = 2}, {}, {}, ""},
      {"a full table",
       {.max_created = 0, .second_destination = true},
       {},
       {"oe"},
       "[1003db] program  error:  x\n"},
      {"a source without a sum cell", {.source_cid = 3}, {}, {}, "[1004db] program  error:  x\n"},
      {"a destination without a sum cell", {.dest_cid = 4}, {}, {}, "[1006db] program  error:  x\n"},
      {"a destination code without a name", {.dest_type = 5}, {}, {}, "[1007db] program  error:  x\n"},
      {"two destinations", {.second_destination = true}, {}, {"oe", "d"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f(create_device(c.setup));
    // The symbol must match the source cell: type 21 is the code of "reg", so x.reg binds there,
    // while the plain x binds to a cell of type 0.
    auto source = c.setup.source_type == 21 ? symbol("x", "reg", 14, 5) : symbol("x", "", 14, 2);
    source.flags = c.setup.source_flags;
    source.demorg = c.setup.source_demorg;
    const auto x = f.add(source);
    for (const auto& s : c.extra) f.add(s);
    const auto result = run(f);
    ASSERT_FALSE(result.fatal.has_value()) << result.messages;
    EXPECT_EQ(result.messages, c.messages);
    std::vector<std::string> exts;
    for (const auto& r : f.group.created) exts.push_back(r.ext);
    EXPECT_EQ(exts, c.created);
    EXPECT_EQ(map_bit(f.group.usage.created_by_kind9, 2), c.kind9_mark);
    for (std::size_t i = 0; i < f.group.created.size(); ++i) {
      const auto& r = f.group.created[i];
      EXPECT_EQ(r.name, "x");
      EXPECT_EQ(r.pin, 14);
      EXPECT_EQ(r.type, common::kSymCreated);
      // Assignment is inherited from the source: a record created from a symbol that is only read
      // has no flags at all.
      EXPECT_EQ(r.flags, c.setup.source_flags & kLhs);
      // Created records are numbered on from the group's symbols, so one ord covers both lists.
      // With three symbols, the first created record has ord 3.
      EXPECT_EQ(r.ord, f.group.symbols.size() + i);
      EXPECT_EQ(r.pin_index, -1);
      EXPECT_EQ(r.sum_cell_index, 0);
      // Compares addresses, so variable() must return the stored record itself and not a copy.
      EXPECT_EQ(&f.group.variable(r.ord), &r);
    }
    if (!f.group.created.empty()) {
      EXPECT_EQ(f.group.created[0].cell_index, 2);
      EXPECT_EQ(f.group.created[0].ext_code, c.setup.dest_type);
    }
    EXPECT_EQ(f.at(x).name, "x");
  }
}

TEST(NodeMap, BankedOutputs) {
  for (bool same_type : {false, true}) {
    SCOPED_TRACE(same_type);
    // The outputs on pins 14 and 15 both reach a bank cell of create kind 5. With y on a type 0
    // cell like x they agree; with y.d on type 1 the bank is mixed.
    const std::uint8_t y_type = same_type ? 0 : 1;
    DeviceFields fields = base_device();
    fields.extensions.emplace_back("bk", 64);
    Cell x_cell = cell(0, 14, 0);
    x_cell.has_xref = 1;
    Cell y_cell = cell(1, 15, y_type);
    y_cell.has_xref = 1;
    Cell bank14 = cell(0, 14, 64);
    bank14.create_kind = 5;
    Cell bank15 = cell(1, 15, 64);
    bank15.create_kind = 5;
    fields.cells = {sum_cell(0), x_cell, sum_cell(1), y_cell, bank14, bank15};
    // Connection 1 joins x's cell to the bank cell of pin 14, connection 2 joins y's cell to that
    // of pin 15.
    fields.xrefs = {{0, 14, 0, 1, 0, 1}, {0, 14, 64, 1, 1, 1}, {1, 15, y_type, 2, 0, 1}, {1, 15, 64, 2, 1, 1}};
    Fixture f(fields);
    f.add(symbol("x", "", 14, 2, kLhs));
    f.add(symbol("y", same_type ? "" : "d", 15, same_type ? 2 : 5, kLhs));
    const auto result = run(f);
    ASSERT_FALSE(result.fatal.has_value()) << result.messages;
    EXPECT_TRUE(f.group.created.empty());
    // Slot 1 reads 0 for both values of y_type, so the mixed bank shows up in the message and not
    // in the slot.
    EXPECT_EQ(f.group.bank_slots[1], 0);
    EXPECT_EQ(result.messages, same_type ? "" : "[0020db] invalid mix of banked outputs:  y.bk\n");
  }
}

// ---- the shipped devices ----------------------------------------------------------------

// A small design on syn16a (see devices/syn16a.yaml): inputs on pins 2 and 3, a
// combinational output on 12, a registered one on 13 that reads itself back.
TEST(NodeMap, ShippedSyn16a) {
  const std::string path = std::string(DROM_SHARED_DIR) + "/drom.dl";
  // The library is a separate data file, so its absence skips the test instead of failing it.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no device library at " << path;
  common::DeviceLibrary library(common::kDlMappingInterface);
  // Opening, finding and loading build on each other, and the record is read right after, so a
  // failure has to stop the test here.
  ASSERT_EQ(library.open(common::kDlMappingInterface, path), common::DlOpenResult::Opened);
  ASSERT_TRUE(library.find_device("syn16a"));
  ASSERT_TRUE(library.load_record());
  const MappingDevice device(library.record(), "syn16a");
  GroupContext group;
  group.device = &device;
  const std::vector<common::MappedSymbol> table = {symbol("0", "", 0, common::kSymConstant0),
                                                   symbol("1", "", 0, common::kSymConstant1),
                                                   symbol("a", "", 2, 2, kRhs),
                                                   symbol("b", "", 3, 2, kRhs),
                                                   symbol("y", "", 12, 2, kLhs),
                                                   symbol("q", "", 13, 2, kRhs),
                                                   symbol("q", "d", 13, 5, kLhs)};
  for (const auto& s : table) {
    group.symbols.push_back(s);
    // Keeps ord equal to the position in the list, so q.d, the seventh symbol, has index and ord 6
    // in the checks below.
    group.symbols.back().ord = static_cast<std::uint16_t>(group.symbols.size() - 1);
  }
  CapturedMessages messages;
  EXPECT_FALSE(node_map(group, messages).has_value());
  EXPECT_EQ(messages.text(), "");
  struct Expect {
    int pin_index, cell_index, sum_index;
  };
  // Pin entries: pin 1 at 0, pins 2-7 at 1-6, 9-11 at 7-9, ground 10, pins 12-15 at
  // 11-14. Cells: per output pin k the term cell 3k, combinational 3k+1, register 3k+2.
  const Expect expected[] = {{-1, -1, -1}, {-1, -1, -1}, {1, -1, -1}, {2, -1, -1},
                             {11, 1, 0},   {12, 4, 3},   {-1, 5, 3}};
  // Pin 13 is output k = 1, so its cells are 3, 4 and 5: the plain q takes the combinational cell
  // 4, q.d the register cell 5, and both share sum cell 3. The constants bind to nothing, and the
  // inputs a and b get a pin entry but no cell.
  for (std::size_t v = 0; v < table.size(); ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(group.symbols[v].pin_index, expected[v].pin_index);
    EXPECT_EQ(group.symbols[v].cell_index, expected[v].cell_index);
    EXPECT_EQ(group.symbols[v].sum_cell_index, expected[v].sum_index);
  }
  EXPECT_EQ(group.symbols[6].ext_code, 1);
  EXPECT_TRUE(group.created.empty());
  // The combinational and the registered variant of pin 13's macrocell exclude each
  // other (cell kind 1): only q.d is written, so nothing is reported.
  EXPECT_FALSE(exclusion_check(group, 6, messages));
  EXPECT_FALSE(exclusion_check(group, 4, messages));
  // The exclusion checks write to the same message object as the map, so the text is compared once
  // more after them.
  EXPECT_EQ(messages.text(), "");
}

}  // namespace node_map_test
}  // namespace drom::mapping
