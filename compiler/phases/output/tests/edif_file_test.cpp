// The EDIF netlist: hand-built groups on a hand-built device for the weights, gates and
// nets, and whole compiler runs (option t) on the synthetic syn16a and on the shipped
// p22v10 and g16v8, each file read back by a list reader that finds the design's cell,
// ports, instances and nets and checks that every reference names an instance.
#include "compiler/phases/output/edif_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/common/intermediate_file.hpp"
#include "compiler/phases/output/tests/fuse_map_test_support.hpp"
#include "compiler/phases/output/tests/netlist_reader.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::output {
namespace edif_file_test {

namespace fs = std::filesystem;
using netlist_test::Node;
using netlist_test::read_lists;

// One symbol of a hand-built group (symbols 0 and 1 are the constants).
struct Sym {
  int index;
  std::string name;
  std::string ext;
  std::uint8_t type;
  std::uint16_t pin;
  std::int16_t pin_index = -1;
  std::int16_t cell_index = -1;
  std::uint8_t flags = 0;
};

DesignGroup group_of(const std::vector<Sym>& symbols) {
  DesignGroup group = fuse_test::make_group({});
  group.symbols[0].type = common::kSymConstant0;
  group.symbols[1].type = common::kSymConstant1;
  for (const Sym& s : symbols) {
    DesignSymbol& d = group.symbols.at(static_cast<std::size_t>(s.index));
    d.name = s.name;
    d.ext = s.ext;
    d.type = s.type;
    d.pin = s.pin;
    d.pin_index = s.pin_index;
    d.cell_index = s.cell_index;
    d.flags = s.flags;
  }
  return group;
}

// Ten pins; cell 0 combinational active-low, 1 combinational active-high, 2 a D register;
// pin entry 0 an enable pin (kind 9) on pin 1, 1 a plain input.
fuse_test::DeviceDesc small_device() {
  fuse_test::DeviceDesc d;
  d.pins = 10;
  d.cells = {{.cid = 0, .pin = 9, .type = 0, .pol = 1},
             {.cid = 1, .pin = 8, .type = 0, .pol = 2},
             {.cid = 2, .pin = 7, .type = 1, .pol = 2}};
  d.pin_entries = {{.pin = 1, .kind = 9}, {.pin = 2, .kind = 0}};
  return d;
}

class EdifFileTest : public ListBoxMessagesTest {
 protected:
  Node netlist(const DesignGroup& group, const fuse_test::DeviceDesc& desc = small_device()) {
    record_ = fuse_test::build_record(desc);
    const OutputDevice device(record_);
    text = edif_text(group, device, "top", "Mon Dec 14 10:00:00 2026", counters, messages);
    auto tree = read_lists(text, '(', ')');
    EXPECT_TRUE(tree.has_value()) << text;
    return tree.value_or(Node{});
  }
  // The cell of instance `name` ("" when there is none).
  static std::string cell_of(const Node& edif, const std::string& name) {
    for (const Node* i : edif.all("Instance")) {
      if (i->word(1) == name) return i->first("CellRef")->word(1);
    }
    return {};
  }
  static std::vector<std::string> names(const Node& edif, const char* what) {
    std::vector<std::string> out;
    for (const Node* n : edif.all(what)) out.push_back(n->word(1));
    return out;
  }

  common::DeviceRecord record_;
  EdifCounters counters;
  std::string text;
};

TEST_F(EdifFileTest, PinComponentsFollowTheirWeights) {
  struct Case {
    const char* what;
    std::vector<Sym> symbols;
    const char* cell;
  } cases[] = {
      {"input, active-low", {{2, "a", "", 2, 2, 1, -1, common::kSymDpol}}, "M34"},
      {"input", {{2, "a", "", 2, 2, 1}}, "M0"},
      {"inverting combinational output (101)", {{2, "y", "", 2, 9, -1, 0}}, "M1"},
      {"with an enable record after it (121)", {{2, "y", "", 2, 9, -1, 0}, {3, "y", "oe", 5, 9}}, "M4"},
      {"active-high combinational output (100)", {{2, "y", "", 2, 8, -1, 1}}, "M2"},
      {"node on a combinational cell (600)", {{2, "n", "", 9, 8, -1, 1}}, "M20"},
      {"161 (101, io, byp): no row",
       {{2, "y", "", 2, 9, -1, 0}, {3, "y", "io", 5, 9}, {4, "y", "byp", 5, 9}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Node edif = netlist(group_of(c.symbols));
    const std::string name = "PIN_" + c.symbols[0].name;
    if (*c.cell != 0) {
      EXPECT_EQ(cell_of(edif, name), c.cell) << text;
    } else {
      EXPECT_EQ(cell_of(edif, name), "PORTIN") << text;  // 101 + 10 + 50 = 161
    }
  }
}

// A register record without its plain record, read by a term: its entry's weight goes
// from -1 to 4 by the feedback, which no row has; a complemented read needs an inverter.
TEST_F(EdifFileTest, PinWithoutRowIsAnInputOnlyPin) {
  for (const bool complemented : {false, true}) {
    SCOPED_TRACE(complemented);
    DesignGroup group = group_of({{2, "q", "d", 5, 7, -1, 2}, {3, "y", "", 2, 8, -1, 1}});
    fuse_test::add_frame(group, 3, {{{2, !complemented}}});
    const Node edif = netlist(group);
    // The entry has no name of its own: it is known by its number.
    EXPECT_EQ(cell_of(edif, "PIN_PIN7"), complemented ? "PORTLIN" : "PORTIN") << text;
    EXPECT_NE(text.find("(Property PartValue (String \"Input only pin\"))"), std::string::npos);
  }
}

TEST_F(EdifFileTest, OutputOfThreeTermsHasAnOrGateAndThreeAndGatesAndNets) {
  DesignGroup group = group_of({{2, "a", "", 2, 2, 1}, {3, "b", "", 2, 3}, {4, "y", "", 2, 8, -1, 1}});
  fuse_test::add_frame(group, 4, {{{2, true}, {3, true}}, {{2, true}}, {{3, true}, {2, true}}});
  const Node edif = netlist(group);
  EXPECT_EQ(cell_of(edif, "OR_GATE4"), "OR3") << text;
  EXPECT_EQ(cell_of(edif, "AND_GATE1"), "AND2");
  EXPECT_EQ(cell_of(edif, "AND_GATE2"), "AND1");
  EXPECT_EQ(cell_of(edif, "AND_GATE3"), "AND2");
  EXPECT_EQ(names(edif, "Net"), (std::vector<std::string>{"N1", "N2", "N3"}));
  int port = 1;
  for (const Node* net : edif.all("Net")) {
    const Node* ref = net->first("PortRef");
    EXPECT_EQ(ref->word(1), "P" + std::to_string(port++));
    EXPECT_EQ(ref->first("InstanceRef")->word(1), "OR_GATE4");
  }
  // The second group of a run goes on counting.
  const Node second = netlist(group);
  EXPECT_EQ(cell_of(second, "OR_GATE8"), "OR3") << text;
  EXPECT_EQ(names(second, "Net"), (std::vector<std::string>{"N4", "N5", "N6"}));
}

TEST_F(EdifFileTest, ConstantTermsHaveNoGate) {
  DesignGroup group =
      group_of({{2, "a", "", 2, 2, 1}, {3, "one", "", 2, 8, -1, 1}, {4, "y", "", 2, 9, -1, 0}});
  fuse_test::add_frame(group, 3, {{{1, true}}});
  fuse_test::add_frame(group, 4, {{{0, true}}, {{2, false}}});
  record_ = fuse_test::build_record(small_device());
  const OutputDevice device(record_);
  EdifDevice view(group, device, messages);
  const EdifNetlist net = build_edif_netlist(group, view, counters);
  ASSERT_EQ(net.outputs[3].terms.size(), 1u);
  EXPECT_TRUE(net.outputs[3].terms[0].constant);
  ASSERT_EQ(net.outputs[4].terms.size(), 2u);
  EXPECT_TRUE(net.outputs[4].terms[0].constant);  // the false row: GND alone
  EXPECT_EQ(net.outputs[4].terms[0].literals[0].kind, EdifLiteral::Kind::Gnd);
  EXPECT_TRUE(net.outputs[4].terms[1].literals[0].inverted);

  counters = {};
  const Node edif = netlist(group);
  // "one": a single constant term, no gate at all (its OR number 1 is drawn all the same);
  // y: the inverter of a takes 2, the AND of !a 3, the OR 4; the GND term has no AND.
  EXPECT_EQ(cell_of(edif, "OR_GATE4"), "OR2") << text;
  EXPECT_EQ(cell_of(edif, "AND_GATE3"), "AND1");
  EXPECT_EQ(edif.all("Instance").size(), 3u + 1u + 1u) << text;
}

// Names are written whole, however long (the symbol record allows 31 characters).
TEST_F(EdifFileTest, LongNamesAreWrittenWhole) {
  const std::string input = "an_input_of_twenty_nine_chars";
  const std::string output = "output_signal_named_at_length_";
  DesignGroup group = group_of({{2, input, "", 2, 2, 1}, {3, output, "", 2, 8, -1, 1}});
  fuse_test::add_frame(group, 3, {{{2, true}}});
  const Node edif = netlist(group);
  EXPECT_EQ(cell_of(edif, "PIN_" + input), "M0") << text;
  EXPECT_EQ(cell_of(edif, "PIN_" + output), "M2") << text;
  const std::vector<std::string> ports = names(edif, "port");
  EXPECT_EQ(std::set<std::string>(ports.begin(), ports.end()),
            (std::set<std::string>{"VCC", "GND", input, output}));
}

TEST_F(EdifFileTest, IndexOutsideTheRecordIsAnInternalError) {
  DesignGroup group = group_of({{2, "a", "", 2, 2, 40}, {3, "y", "", 2, 8, -1, 77}});
  fuse_test::add_frame(group, 3, {{{2, true}}});
  const Node edif = netlist(group);
  EXPECT_TRUE(saw("creating edif netlist: a")) << text;
  EXPECT_TRUE(saw("creating edif netlist: y"));
  EXPECT_EQ(messages.error_count(), 2);
}

// ---- whole runs ------------------------------------------------------------------------

const fs::path kShared = DROM_SHARED_DIR;
const fs::path kSource = DROM_SOURCE_DIR;

class EdifRunTest : public test_support::ScratchDirTest {};

TEST_F(EdifRunTest, NetlistsReadBackWithTheDesignsPortsInstancesAndNets) {
  struct Case {
    const char* source;  // under the source tree
    const char* device;
    std::map<std::string, std::string> ports;  // the design's pins and their directions
    std::vector<std::string> clocked;          // "(qualify PINn CK)" fragments expected
  } cases[] = {
      {"tests/fixtures/output/outputs.pld",
       "syn16a",
       {{"clk", "INPUT"},
        {"a", "INPUT"},
        {"b", "INPUT"},
        {"c", "INPUT"},
        {"d", "INPUT"},
        {"e", "INPUT"},
        {"f", "INPUT"},
        {"g", "INPUT"},
        {"one", "OUTPUT"},
        {"zero", "OUTPUT"},
        {"four", "OUTPUT"},
        {"t", "OUTPUT"}},
       {"PIN15"}},
      {"tests/fixtures/parser/golden/gates.pld",
       "syn16a",
       {{"a", "INPUT"},
        {"b", "INPUT"},
        {"c", "INPUT"},
        {"d", "INPUT"},
        {"e", "INPUT"},
        {"y", "OUTPUT"},
        {"z", "OUTPUT"},
        {"w", "OUTPUT"},
        {"v", "OUTPUT"}},
       {}},
      {"examples/counter.pld",
       "p22v10",
       {{"clk", "INPUT"},
        {"clear", "INPUT"},
        {"en", "INPUT"},
        {"up", "INPUT"},
        {"reset", "INPUT"},
        {"q0", "OUTPUT"},
        {"q1", "OUTPUT"},
        {"q2", "OUTPUT"},
        {"q3", "OUTPUT"},
        {"carry", "OUTPUT"}},
       {"PIN23", "PIN22", "PIN21", "PIN18"}},
      {"devices/tests/fixtures/v8_complex.pld",
       "g16v8",
       {{"a", "INPUT"},
        {"b", "INPUT"},
        {"c", "INPUT"},
        {"d", "INPUT"},
        {"e", "INPUT"},
        {"f", "INPUT"},
        // An I/O pin keeps its macrocell when read as an input: the port is an output.
        {"t", "OUTPUT"},
        {"n", "OUTPUT"},
        {"fb", "OUTPUT"},
        {"inp", "OUTPUT"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const fs::path source = kSource / c.source;
    fs::copy_file(source, dir_ / source.filename(), fs::copy_options::overwrite_existing);
    const test_support::ProgramRun run = test_support::run_captured(
        (kShared / "drom").string(),
        {"-tu", (kShared / "drom.dl").string(), c.device, source.filename().string()}, dir_ / "tools");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const fs::path edf = dir_ / source.filename().replace_extension(".edf");
    const std::string text = test_support::read_text(edf);
    const auto tree = read_lists(text, '(', ')');
    ASSERT_TRUE(tree.has_value()) << text;
    const Node& edif = *tree;
    const std::string base = source.stem().string();
    EXPECT_EQ(edif.head(), "EDIF");
    EXPECT_EQ(edif.word(1), base);
    const Node* library = edif.first("library");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->word(1), "SHEETS");
    const Node* cell = library->first("cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->word(1), base);

    std::map<std::string, std::string> ports;
    for (const Node* p : cell->first("interface")->all("port"))
      ports[p->word(1)] = p->first("direction")->word(1);
    std::map<std::string, std::string> expected = c.ports;
    expected["VCC"] = expected["GND"] = "INPUT";
    EXPECT_EQ(ports, expected);

    // Every pin has its instance; instance names are unique; every net joins an input of
    // an OR gate that exists, and every OR gate input has its net.
    const Node* contents = cell->first("contents");
    ASSERT_NE(contents, nullptr);
    std::map<std::string, std::string> instances;
    for (const Node* i : contents->all("Instance")) {
      EXPECT_TRUE(instances.emplace(i->word(1), i->first("CellRef")->word(1)).second) << i->word(1);
    }
    for (const auto& [name, direction] : c.ports) EXPECT_TRUE(instances.contains("PIN_" + name)) << name;
    std::size_t or_inputs = 0;
    for (const auto& [name, cell_name] : instances) {
      if (name.starts_with("OR_GATE")) or_inputs += std::stoul(cell_name.substr(2));
    }
    std::set<std::string> joined;
    for (const Node* net : contents->all("Net")) {
      const Node* ref = net->first("PortRef");
      ASSERT_NE(ref, nullptr);
      const std::string gate = ref->first("InstanceRef")->word(1);
      ASSERT_TRUE(instances.contains(gate)) << gate;
      const unsigned width = std::stoul(instances[gate].substr(2));
      const unsigned input = std::stoul(ref->word(1).substr(1));
      EXPECT_TRUE(input >= 1 && input <= width) << gate << " " << ref->word(1);
      EXPECT_TRUE(joined.insert(gate + "/" + ref->word(1)).second);
    }
    EXPECT_EQ(joined.size(), or_inputs);
    EXPECT_GT(or_inputs, 0u);

    std::vector<std::string> clocked;
    for (const Node* q : contents->all("qualify")) {
      if (q->word(2) == "CK") clocked.push_back(q->word(1));
    }
    EXPECT_EQ(clocked, c.clocked);
  }
}

// A file that cannot be written stops the run with message 1 and its name.
TEST_F(EdifRunTest, FileThatCannotBeWrittenIsFatal) {
  fs::copy_file(kSource / "tests/fixtures/parser/golden/gates.pld", dir_ / "gates.pld");
  fs::create_directories(dir_ / "gates.edf");  // a directory stands where the file goes
  const test_support::ProgramRun run = test_support::run_captured(
      (kShared / "drom").string(), {"-tu", (kShared / "drom.dl").string(), "syn16a", "gates.pld"},
      dir_ / "tools");
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("could not open:  gates.edf"), std::string::npos) << run.out;
}

}  // namespace edif_file_test
}  // namespace drom::output
