// The EDIF netlist reader: the failure corpus fixtures/edif/fail (exact console texts), the
// forms of the parsed tree, the binding onto aprim.lib, and netlists that yosys synthesises
// onto aprim.lib (through its Liberty form) read back by the kit and proved equivalent to
// their Verilog by berkeley-abc.
#include "fitters/kit/readers/edif_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/entity_table.hpp"
#include "fitters/kit/fct/fct_services.hpp"
#include "fitters/kit/fct/var_ops.hpp"
#include "fitters/kit/fct/wiring_queries.hpp"
#include "fitters/kit/fct/wiring_rewrites.hpp"
#include "fitters/kit/readers/read_command.hpp"
#include "fitters/kit/tests/edif_read.hpp"
#include "fitters/kit/tests/failure_corpus.hpp"
#include "fitters/kit/writers/eqn_text.hpp"
#include "platform/regular_file.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::fitkit {
namespace edif_reader_test {

namespace fs = std::filesystem;
// Built from the source directory the build passes in, so the tests find their fixtures whatever
// directory they are started from.
const fs::path kFixtures = fs::path(DROM_SOURCE_DIR) / "fitters/kit/tests/fixtures/edif";

using edif_read::ReadResult;
using edif_read::ReadText;

// A file that cannot be read becomes the empty text, so a lost fixture shows up as an unexpected
// result or console text from the reader, not as an error raised here.
std::string FixtureText(const fs::path& path) { return platform::read_regular_file(path).value_or(""); }

// A netlist of one top cell over the library cells declared in `cells`.
std::string Netlist(const std::string& cells, const std::string& interface, const std::string& contents,
                    const std::string& more_cells = "") {
  // LIB is written before DESIGN, and the lists of the parsed tree count from 1, so a test finds
  // the design at libraries.at(2). The cells of more_cells come before top; top is cells.at(1)
  // only when more_cells is empty. Both cell arguments are pasted in as they are, so each has to
  // be a run of complete cell forms.
  return "(edif top (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))\n"
         " (external LIB (edifLevel 0)\n" +
         cells + ")\n (library DESIGN (edifLevel 0)\n" + more_cells +
         "  (cell top (cellType GENERIC) (view V (viewType NETLIST)\n   (interface " + interface +
         ")\n   (contents " + contents + "))))\n (design top (cellRef top (libraryRef DESIGN))))\n";
}

// The view has an interface and no contents, so the cell is a bare declaration whose function has
// to come from aprim.lib. The view is named V because the instances in these tests refer to it by
// viewRef V.
std::string LeafCell(const std::string& name, const std::string& ports) {
  return "  (cell " + name + " (cellType GENERIC) (view V (viewType NETLIST) (interface " + ports + ")))\n";
}

// The output is QN, so a net driven from it carries the complement of A: the tests below expect y
// = !d_3 or y1 = !p from one such instance.
const std::string kInv = LeafCell("INV", "(port A (direction INPUT)) (port QN (direction OUTPUT))");
// All six ports are declared, but the tests tie only some of them. A register with CE, AR and AS
// left open still reads with result 1, while the corpus case unconnected_input shows that an open
// input on an AND2 is refused.
const std::string kDff =
    LeafCell("DFFEARS",
             "(port CLK (direction INPUT)) (port D (direction INPUT)) (port AR (direction "
             "INPUT)) (port AS (direction INPUT)) (port CE (direction INPUT)) (port Q "
             "(direction OUTPUT))");

// The key is the fixture's file name without its extension, and the value is the whole console
// text, line ends included. The aborted suffix is added row by row because it does not follow each
// message: end_inside_form and repeated_cell, for example, name a line and stop there. Its leading
// space belongs to the expected text.
std::map<std::string, std::string> FailureTable() {
  const std::string aborted = " Compilation aborted.\n";
  return {
      {"array_size_word", "Line 14. Array size from 1 to 4096 expected." + aborted},
      {"array_too_large", "Line 14. Array size from 1 to 4096 expected." + aborted},
      {"boolean_property", "Line 14. Incorrect boolean property definition (true/false expected)." + aborted},
      {"cell_port", "Port yy in cell top does not exist\n"},
      {"direction", "Line 14. INPUT or OUTPUT expected." + aborted},
      {"dont_touch_yes",
       "Line 17. Incorrect property in instance definition (string (TRUE/FALSE)) expected." + aborted},
      {"edif_level_1", "Line 3. EdifLevel 0 expected." + aborted},
      {"end_inside_form", "Line 18. ) expected.\n"},
      {"instance_port", "Port Q3 in cell AND2 does not exist\n"},
      {"integer_property",
       "Line 14. Incorrect integer property definition (positive integer expected)." + aborted},
      {"keyword_level_1", "Line 4. KeywordLevel 0." + aborted},
      {"library_kind", "Line 11. LIBRARY or EXTERNAL expected." + aborted},
      {"library_level_1", "Line 6. EdifLevel 0 expected." + aborted},
      {"multiple_sources", "EDIF Netlist Error: \nMultiple sources on Net (ab) of Cell (top) \n"},
      {"pin_not_declared", "IO PINs reference  not correct in  cell (AND2) \n"},
      {"property_form", "Line 14. Incorrect property definition." + aborted},
      {"register_port", "Port DX in cell DFFEARS does not exist\n"},
      {"repeated_cell", "Line 9. Cell already declared in the library.\n"},
      {"self_instance", "Checking top ... \nError -  cell top instantiates itself\n"},
      {"self_instance_indirect",
       "Hierarchical Design \nChecking top ... \nChecking sub ... \nChecking top ... \n"
       "Error -  cell top instantiates itself\n"},
      {"string_property", "Line 14. Incorrect string property definition (\" expected)." + aborted},
      {"trailing_text", "Line 21. End of file expected.\n"},
      {"unconnected_input",
       " ## ERROR EDIF NETLIST in [Cell (top)-> Instance (g)-> LibRef (AND2)] :\n"
       "\t-- Number of connectors does not match the declaration in AND2\n"},
      {"undriven_output", "No driver on the net of signal z\n"},
      {"undriven_register_input", "No driver on the net of signal f1D\nNo driver on the net of signal f2D\n"},
      {"unknown_cell", "Unknown cell : FOO (instance g), not in the cell library aprim.lib\n"},
      // The cell and the instance as the netlist's writer named them, not by the identifiers
      // that stand for them.
      {"unknown_cell_renamed",
       "Unknown cell : $_DFF_P_ (instance q_reg), not in the cell library aprim.lib\n"},
      {"unknown_instance", "Instance h in cell top does not exist\n"},
      {"version_201", "Line 2. EdifVersion 2 0 0 expected." + aborted},
      {"view_type", "Line 13. NETLIST or BEHAVIOR expected." + aborted},
  };
}

TEST(KitEdif, FailureCorpus) {
  // The corpus helper hands over a path without extension, so the callback adds .edn itself before
  // it reads the fixture.
  failure_corpus::ExpectFailureCorpus(kFixtures / "fail", FailureTable(), [](const fs::path& stem) {
    ReadResult r = ReadText(FixtureText(stem.string() + ".edn"));
    // A refused netlist is reported by the result and the console text, and the stored error
    // number stays 0. A number other than 0 would mean the command was ended by a raised error, as
    // in PinSignalErrorEndsCommandWith302 below.
    EXPECT_EQ(r.error_number, 0);
    return r;
  });
}

TEST(KitEdif, ReadsOneGate) {
  const ReadResult r = ReadText(FixtureText(kFixtures / "and2.edn"));
  // This has to be an ASSERT, since the equation check below dereferences fct, which can be null
  // after a failed read. The console text is streamed so that a failure shows the reader's own
  // message.
  ASSERT_EQ(r.result, 1) << r.console;
  EXPECT_EQ(r.console, "");
  EXPECT_EQ(EqnText(*r.fct).value_or(""), "INORDER = a b;\nOUTORDER = y;\ny = a * b;\n");
}

// The pin file beside the design ("<design>.pin", most often written by an earlier fit of
// another version of it) is no part of the netlist: the read leaves the user pin assignments
// as they were and says nothing; the fit command reads the file when the user asks for it.
TEST(KitEdif, ReadLeavesThePinFileBesideTheDesign) {
  // The run is built by hand here, not through ReadText, because the design name and the user pin
  // must be in place before the read starts.
  test_support::ScratchDir dir;
  // The file names two real ports of the design and gives y pin 600, far outside a 44-pin package,
  // so a reader that took the file in would add pins or complain. The stream is a temporary: it is
  // closed at the end of this statement, and the text is on disk before the read.
  std::ofstream(dir.path() / "and2.pin") << "CHIP \"and2\" ASSIGNED TO AN PLCC44\na : 12\ny : 600\nVCC : 3\n";
  std::ostringstream console;
  KitRun run{console};
  // The name carries the directory and no extension, so adding .pin to it gives exactly the file
  // written above.
  run.host->FitDesignName() = (dir.path() / "and2").string();
  // The user's pin is for b, which the pin file does not mention, so entries taken from the file
  // could not be mistaken for this one.
  run.UserPinList.add(UserPin{"b", 14, 0});
  FctPtr fct;
  ASSERT_EQ(
      KitRunCommand(
          run,
          [&] { return EdifReadCommand(run, FixtureText(kFixtures / "and2.edn"), DROM_APRIM_LIB, fct); }),
      1)
      << console.str();
  EXPECT_EQ(console.str(), "");
  // One entry means that nothing was added, and the two checks after it show that the entry is
  // still b on pin 14, neither replaced nor renumbered. The count is asserted first because at(1)
  // needs an entry to look at.
  ASSERT_EQ(run.UserPinList.count(), 1);
  EXPECT_EQ(run.UserPinList.at(1).name, "b");
  EXPECT_EQ(run.UserPinList.at(1).pin, 14);
}

// The read command reads format EDIF against the library of -lib and stores the design.
TEST(KitEdif, ReadCommandTakesEdif) {
  std::ostringstream console;
  KitRun run{console};
  std::optional<ParamList> params;
  // The library macro is a string literal joined to the option text at compile time, so the whole
  // command line is one string: the input file first, then its options.
  ASSERT_EQ(ParamListFromString(run, (kFixtures / "and2.edn").string() + " -ifmt EDIF -lib " DROM_APRIM_LIB,
                                params),
            1);
  // The command is called directly, without KitRunCommand around it, so its result is the reader's
  // own return value.
  ASSERT_EQ(ReadCommand(run, &*params), 1) << console.str();
  // get_if gives null when the slot holds some other kind of object, so the next line tests that
  // pointer before it looks at the design pointer inside. The slot owns the design; stored only
  // points into it.
  const FctPtr* stored = std::get_if<FctPtr>(&run.entities[kCurrentFctSlot].object);
  ASSERT_TRUE(stored != nullptr && *stored != nullptr);
  // The text is the same as in ReadsOneGate, so the route through the command line and the direct
  // call yield the same design.
  EXPECT_EQ(EqnText(**stored).value_or(""), "INORDER = a b;\nOUTORDER = y;\ny = a * b;\n");
}

// Port arrays: a descending rename registers the bus, and member 0 is then its first
// (highest) member; without a bus, member k names base_k.
TEST(KitEdif, ArraysAndMembers) {
  // member_port is the signal that (member d 0) has to name, and buses is the number of buses the
  // parse has to register for this form of the array.
  struct Case {
    const char* array;
    const char* member_port;
    int buses;
  };
  // Both cases declare four members and use the same reference, member 0. With the range 3:0 the
  // first member is bit 3, hence d_3; the plain array has no range to count from, so 0 is taken as
  // the bit number, hence d_0.
  for (const Case& c : {Case{"(array (rename d \"d[3:0]\") 4)", "d_3", 1}, Case{"(array d 4)", "d_0", 0}}) {
    SCOPED_TRACE(c.array);
    const std::string text =
        Netlist(kInv, std::string("(port ") + c.array + " (direction INPUT)) (port y (direction OUTPUT))",
                "(instance i (viewRef V (cellRef INV (libraryRef LIB))))"
                "(net n (joined (portRef (member d 0)) (portRef A (instanceRef i))))"
                "(net y (joined (portRef QN (instanceRef i)) (portRef y)))");
    std::ostringstream console;
    KitRun run{console};
    EdifRoot root;
    // Only the parse is run at first, so that ports, buses and connectors can be examined in the
    // tree before anything is bound to the library.
    ASSERT_EQ(EdifParse(run, text, root), 1) << console.str();
    const EdifCell& top = *root.libraries.at(2)->cells.at(1);
    // The array is expanded into single ports: four for d and one for y.
    ASSERT_EQ(top.view->ports.count(), 5);
    // The members are stored from the highest down in both cases: k = 0 expects d_3 at position 1,
    // and k = 3 expects d_0 at position 4. The two forms therefore differ in what a member number
    // refers to, not in the order of the ports.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(top.view->ports.at(k + 1).text, "d_" + std::to_string(3 - k));
    EXPECT_EQ(top.view->ports.at(1).direction, kEdifInput);
    EXPECT_EQ(run.EdifBuses.count(), c.buses);
    if (c.buses == 1) {
      EXPECT_EQ(run.EdifBuses.at(1).members, 4);
    }
    // Net n is the first net of the contents, and its first connector is the reference to member 0
    // of d.
    const EdifNet& net = top.view->contents->nets.at(1);
    EXPECT_EQ(EdifName(root, net.connectors.at(1).port), c.member_port);

    // The same text is read again from the start in a run of its own, which shows that the member
    // chosen by the parse is also the signal that reaches the equations.
    const ReadResult r = ReadText(text);
    ASSERT_EQ(r.result, 1) << r.console;
    // All four members are listed as inputs although the inverter reads one of them; unused ports
    // stay part of the design.
    EXPECT_EQ(EqnText(*r.fct).value_or(""),
              "INORDER = d_3 d_2 d_1 d_0;\nOUTORDER = y;\ny = !" + std::string(c.member_port) + ";\n");
  }
}

// A net with one connector goes, unless it is a supply net; DontTouch sets the flag.
TEST(KitEdif, NetCleanUpAndDontTouch) {
  // Nets lone and GND have one connector each, nets a and y have two. Taking lone out and keeping
  // GND leaves three nets, and the two instances differ in the value of their DontTouch property.
  const std::string text =
      Netlist(kInv, "(port a (direction INPUT)) (port y (direction OUTPUT))",
              "(instance i (viewRef V (cellRef INV)) (property DontTouch (string \"TRUE\")))"
              "(instance j (viewRef V (cellRef INV)) (property DontTouch (string \"FALSE\")))"
              "(net lone (joined (portRef A (instanceRef j))))(net GND (joined (portRef QN (instanceRef j))))"
              "(net a (joined (portRef a) (portRef A (instanceRef i))))"
              "(net y (joined (portRef QN (instanceRef i)) (portRef y)))");
  std::ostringstream console;
  KitRun run{console};
  EdifRoot root;
  ASSERT_EQ(EdifParse(run, text, root), 1) << console.str();
  // This is a reference into the tree, so root has to stay alive and unchanged for as long as
  // contents is used.
  const EdifContents& contents = *root.libraries.at(2)->cells.at(1)->view->contents;
  ASSERT_EQ(contents.nets.count(), 3);
  // GND was written second and is now first: removing lone closes the gap, so positions in the
  // list are not those of the source text.
  EXPECT_EQ(EdifName(root, contents.nets.at(1).name), "GND");
  EXPECT_EQ(contents.instances.at(1).dont_touch, 1);
  EXPECT_EQ(contents.instances.at(2).dont_touch, 0);
  // The cellRef names no library, and the parse then records the library that holds the referring
  // cell. INV itself is declared in LIB, so this field alone does not tell where the cell was
  // found.
  EXPECT_EQ(EdifName(root, contents.instances.at(1).library_ref), "DESIGN");
}

// Two registers on one data signal: each has a data signal of its own, an output that copies
// the signal, with a pin alias.
TEST(KitEdif, RegistersOnOneSignalGetOwnDataCopies) {
  const ReadResult r = ReadText(
      Netlist(kDff,
              "(port c (direction INPUT)) (port d (direction INPUT)) (port q1 (direction OUTPUT)) (port q2 "
              "(direction OUTPUT))",
              "(instance f1 (viewRef V (cellRef DFFEARS)))(instance f2 (viewRef V (cellRef DFFEARS)))"
              "(net c (joined (portRef c) (portRef CLK (instanceRef f1)) (portRef CLK (instanceRef f2))))"
              "(net d (joined (portRef d) (portRef D (instanceRef f1)) (portRef D (instanceRef f2))))"
              "(net q1 (joined (portRef Q (instanceRef f1)) (portRef q1)))"
              "(net q2 (joined (portRef Q (instanceRef f2)) (portRef q2)))"));
  ASSERT_EQ(r.result, 1) << r.console;
  const Fct& fct = *r.fct;
  // The count is asserted before the gates are taken by position, since the references below would
  // otherwise point past the list.
  ASSERT_EQ(fct.Wiring->Gates.count(), 2);
  const Gate& g1 = *fct.Wiring->Gates.at(1)->gate();
  const Gate& g2 = *fct.Wiring->Gates.at(2)->gate();
  EXPECT_EQ(fct.Wiring->Gates.at(1)->kind, D_GATE);
  EXPECT_EQ(g1.clockKind, kClockRECK);
  // Net d feeds both registers, yet the data signals are f1D and f2D, each named by the instance
  // followed by its port. Later work can thus change one register's data equation without touching
  // the other's.
  EXPECT_NE(g1.data, g2.data);
  // The register outputs f1Q and f2Q are listed among the inputs, since the equations read them,
  // while the clock and data signals are outputs with equations of their own. Both data equations
  // copy d, and q1 and q2 copy the register outputs.
  EXPECT_EQ(EqnText(fct).value_or(""),
            "INORDER = c d f1Q f2Q;\nOUTORDER = q1 q2 f1CLK f1D f2CLK f2D;\nf1CLK = c;\nf1D = d;\nq1 = f1Q;\n"
            "f2CLK = c;\nf2D = d;\nq2 = f2Q;\n");
  EXPECT_EQ(fct.Wiring->Aliases.count(), 6);
}

// The pad buffers of a netlist (what yosys's iopadmap puts on every port) are the device's
// pins: the netlist reads as the same one without them, the register at its port's name.
TEST(KitEdif, PadBuffersReadAsThePins) {
  const std::string pads = LeafCell("IBUF", "(port PAD (direction INPUT)) (port Q (direction OUTPUT))") +
                           LeafCell("CLKBUF", "(port PAD (direction INPUT)) (port Q (direction OUTPUT))") +
                           LeafCell("OBUF", "(port A (direction INPUT)) (port PAD (direction OUTPUT))");
  // The ports and the two logic instances are shared by both netlists, so any difference in the
  // results can come only from the pad cells and the nets around them.
  const std::string ports =
      "(port ck (direction INPUT)) (port a (direction INPUT)) (port q (direction OUTPUT)) (port y (direction "
      "OUTPUT))";
  const std::string logic = "(instance r (viewRef V (cellRef DFFEARS)))(instance n (viewRef V (cellRef INV)))";
  const ReadResult plain = ReadText(Netlist(kDff + kInv, ports,
                                            logic +
                                                "(net ck (joined (portRef ck) (portRef CLK (instanceRef r))))"
                                                "(net a (joined (portRef a) (portRef D (instanceRef r)) "
                                                "(portRef A (instanceRef n))))"
                                                "(net q (joined (portRef Q (instanceRef r)) (portRef q)))"
                                                "(net y (joined (portRef QN (instanceRef n)) (portRef y)))"));
  // Each port net of the plain netlist is split in two around a buffer: a joins the port to the
  // PAD of pa, and ai carries the buffer's Q on to the register and the inverter. For outputs the
  // order is reversed, with qi entering pq and q leaving it.
  const ReadResult padded = ReadText(
      Netlist(kDff + kInv + pads, ports,
              logic +
                  "(instance pck (viewRef V (cellRef CLKBUF)))(instance pa (viewRef V (cellRef IBUF)))"
                  "(instance pq (viewRef V (cellRef OBUF)))(instance py (viewRef V (cellRef OBUF)))"
                  "(net ck (joined (portRef ck) (portRef PAD (instanceRef pck))))"
                  "(net cki (joined (portRef Q (instanceRef pck)) (portRef CLK (instanceRef r))))"
                  "(net a (joined (portRef a) (portRef PAD (instanceRef pa))))"
                  "(net ai (joined (portRef Q (instanceRef pa)) (portRef D (instanceRef r)) (portRef A "
                  "(instanceRef n))))"
                  "(net qi (joined (portRef Q (instanceRef r)) (portRef A (instanceRef pq))))"
                  "(net q (joined (portRef PAD (instanceRef pq)) (portRef q)))"
                  "(net yi (joined (portRef QN (instanceRef n)) (portRef A (instanceRef py))))"
                  "(net y (joined (portRef PAD (instanceRef py)) (portRef y)))"));
  ASSERT_EQ(plain.result, 1) << plain.console;
  ASSERT_EQ(padded.result, 1) << padded.console;
  // Equal console texts mean that the pad cells are taken out without a message.
  EXPECT_EQ(padded.console, plain.console);
  // The same variables and equations; the equations come in the order of the nets.
  const auto lines = [](const Fct& fct) {
    // The lines go into a multiset, which drops their order but still counts repeats, so an
    // equation written twice on one side would be noticed.
    std::istringstream text(EqnText(fct).value_or(""));
    std::multiset<std::string> set;
    for (std::string line; std::getline(text, line);) set.insert(line);
    return set;
  };
  EXPECT_EQ(lines(*padded.fct), lines(*plain.fct)) << *EqnText(*padded.fct);
  // One gate is left, the register: neither the four pad buffers nor the inverter appear in the
  // gate list.
  ASSERT_EQ(padded.fct->Wiring->Gates.count(), 1);
  EXPECT_EQ(padded.fct->Wiring->Gates.at(1)->kind, D_GATE);
  // The run used inside ReadText ended with that call, so the pin query gets a fresh one.
  std::ostringstream console;
  KitRun run{console};
  // In the padded netlist the register drives net qi and reaches port q only through pq, so the
  // name q shows that the query sees through the buffer.
  EXPECT_EQ(FctPinName(run, *padded.fct, padded.fct->Wiring->Gates.at(1)->gate()->out), "q");
}

// A bidirectional pad buffer (iopadmap's -tinoutpad) is its port: once the buffers are the
// fitter's tri-state drivers, the netlist is the one a synthesiser writes without pads, a
// tri-state driver of the port: its output is the pin io (its name at the pin, not buried),
// enabled by oe, and the register and seen read it.
TEST(KitEdif, BidirectionalPadBufferIsItsPort) {
  const std::string tri = LeafCell("TRI",
                                   "(port A (direction INPUT)) (port EN (direction INPUT)) (port Q "
                                   "(direction OUTPUT))");
  // Unlike TRI this cell has two ways out: PAD is the pin itself, and Q brings the value at the
  // pin back into the logic.
  const std::string bibuf =
      LeafCell("BIBUF",
               "(port A (direction INPUT)) (port EN (direction INPUT)) (port Q (direction "
               "OUTPUT)) (port PAD (direction INOUT))");
  const std::string ports =
      "(port ck (direction INPUT)) (port oe (direction INPUT)) (port ld (direction INPUT)) (port io "
      "(direction "
      "INOUT)) (port seen (direction OUTPUT))";
  // The nets oe and rq refer to instance t before its instance form appears, since each netlist
  // appends its own t after this text. References therefore have to be resolved once the contents
  // are complete, not as each net is read.
  const std::string logic =
      "(instance r (viewRef V (cellRef DFFEARS)))"
      "(net ck (joined (portRef ck) (portRef CLK (instanceRef r))))"
      "(net ld (joined (portRef ld) (portRef CE (instanceRef r))))"
      "(net oe (joined (portRef oe) (portRef EN (instanceRef t))))"
      "(net rq (joined (portRef Q (instanceRef r)) (portRef A (instanceRef t))))";
  // Without a pad cell a single net joins the driver's output, the port, the register's D and the
  // output seen.
  const ReadResult plain = ReadText(
      Netlist(kDff + tri, ports,
              logic + "(instance t (viewRef V (cellRef TRI)))"
                      "(net io (joined (portRef Q (instanceRef t)) (portRef io) (portRef D (instanceRef r)) "
                      "(portRef seen)))"));
  // Here the same net is in two parts: io holds the pad and the port, and iq takes the buffer's Q
  // to the register and to seen. The read has to make one signal of them again.
  const ReadResult padded = ReadText(Netlist(
      kDff + bibuf, ports,
      logic + "(instance t (viewRef V (cellRef BIBUF)))"
              "(net io (joined (portRef PAD (instanceRef t)) (portRef io)))"
              "(net iq (joined (portRef Q (instanceRef t)) (portRef D (instanceRef r)) (portRef seen)))"));
  ASSERT_EQ(plain.result, 1) << plain.console;
  ASSERT_EQ(padded.result, 1) << padded.console;
  const auto lines = [](const Fct& fct) {
    std::istringstream text(EqnText(fct).value_or(""));
    std::multiset<std::string> set;
    for (std::string line; std::getline(text, line);) set.insert(line);
    return set;
  };
  // Each pair is flattened to one text, signal first, so that the alias lists can be compared
  // without regard to their order.
  const auto aliases = [](const Fct& fct) {
    std::multiset<std::string> set;
    for (const AliasPair& pair : fct.Wiring->Aliases) set.insert(pair.signal + " " + pair.alias);
    return set;
  };
  std::ostringstream console;
  KitRun run{console};
  for (const ReadResult* r : {&plain, &padded}) {
    SCOPED_TRACE(r == &plain ? "without pad buffer" : "with pad buffer");
    // The pointer to the result is const but the design it owns is not, so the rewrite changes the
    // design in place. The comparisons after the loop therefore look at both designs in their
    // rewritten form.
    Fct& fct = *r->fct;
    // The rewrite has to come before the gate checks, which expect the register as gate 1 and the
    // tri-state driver as gate 2.
    WiringBuffersToTristates(run, fct);
    ASSERT_EQ(fct.Wiring->Gates.count(), 2);
    ASSERT_EQ(fct.Wiring->Gates.at(2)->kind, TH_GATE);
    const Gate& driver = *fct.Wiring->Gates.at(2)->gate();
    // The signal is named after instance t and port Q in both netlists, which is what lets their
    // equations be compared line by line. The port's name io comes from the pin query, not from
    // the signal.
    EXPECT_EQ(driver.out, "tQ");
    EXPECT_EQ(FctPinName(run, fct, driver.out), "io");
    EXPECT_FALSE(FctVarIsBuried(run, fct, *FctVarFromName(fct, driver.out)));
    // The pad connection must not survive as a variable of its own, or the padded design would
    // hold a signal that the plain one lacks.
    EXPECT_EQ(FctVarFromName(fct, "tPAD"), nullptr);
  }
  EXPECT_EQ(lines(*padded.fct), lines(*plain.fct)) << *EqnText(*padded.fct) << "\n" << *EqnText(*plain.fct);
  EXPECT_EQ(aliases(*padded.fct), aliases(*plain.fct));
  // The fitter's list of bidirectional pins names the pad buffer.
  ASSERT_EQ(run.host->Lists().bidirectional_bufs.count(), 1);
  // Both designs were rewritten with this one run, and its list still has a single entry, the
  // instance name t, not the port name io.
  EXPECT_EQ(run.host->Lists().bidirectional_bufs.at(1), "t");
}

// Instance ab with port c and instance a with port bc join to the same text: two signals.
TEST(KitEdif, JoinedNamesStayDistinct) {
  // This cell inverts and the next one is a plain wire from x to bc without an instance. The two
  // results are thus different functions, and a mix-up of the signals would show in the equations.
  const std::string sub1 =
      "  (cell m1 (cellType GENERIC) (view V (viewType NETLIST) (interface (port x (direction INPUT)) (port "
      "c "
      "(direction OUTPUT))) (contents (instance i (viewRef V (cellRef INV (libraryRef LIB))))"
      " (net x (joined (portRef x) (portRef A (instanceRef i)))) (net c (joined (portRef QN (instanceRef i)) "
      "(portRef c))))))\n";
  const std::string sub2 =
      "  (cell m2 (cellType GENERIC) (view V (viewType NETLIST) (interface (port x (direction INPUT)) (port "
      "bc "
      "(direction OUTPUT))) (contents (net x (joined (portRef x) (portRef bc))))))\n";
  const ReadResult r =
      ReadText(Netlist(kInv,
                       "(port p (direction INPUT)) (port q (direction INPUT)) (port y1 (direction "
                       "OUTPUT)) (port y2 (direction OUTPUT))",
                       "(instance ab (viewRef V (cellRef m1)))(instance a (viewRef V (cellRef m2)))"
                       "(net p (joined (portRef p) (portRef x (instanceRef ab))))"
                       "(net q (joined (portRef q) (portRef x (instanceRef a))))"
                       "(net y1 (joined (portRef c (instanceRef ab)) (portRef y1)))"
                       "(net y2 (joined (portRef bc (instanceRef a)) (portRef y2)))",
                       sub1 + sub2));
  ASSERT_EQ(r.result, 1) << r.console;
  // Instance and port join to abc both times, ab + c and a + bc. Had they become one signal, y1
  // and y2 could not come out as !p and q.
  EXPECT_EQ(EqnText(*r.fct).value_or(""), "INORDER = p q;\nOUTORDER = y1 y2;\ny1 = !p;\ny2 = q;\n");
}

// A register output whose signal is no input of the design ends the command with 302
// through the command runner; the next command runs as usual.
TEST(KitEdif, PinSignalErrorEndsCommandWith302) {
  // The identifier is DFFX but the name in quotes is DFFEARS, so the cell is bound to the library
  // register of that name while its own declaration calls Q an input.
  const std::string dffx =
      "  (cell (rename DFFX \"DFFEARS\") (cellType GENERIC) (view V (viewType NETLIST) (interface"
      " (port CLK (direction INPUT)) (port Q (direction INPUT)))))\n";
  // By the declarations net q has one source, the Q of f1, and one reader, the Q of f2, so it does
  // not count as a net with multiple sources. The conflict appears when f2 is treated as a real
  // register.
  const std::string text =
      Netlist(kDff + dffx, "(port c (direction INPUT))",
              "(instance f1 (viewRef V (cellRef DFFEARS)))(instance f2 (viewRef V (cellRef DFFX)))"
              "(net c (joined (portRef c) (portRef CLK (instanceRef f1)) (portRef CLK "
              "(instanceRef f2))))"
              "(net q (joined (portRef Q (instanceRef f1)) (portRef Q (instanceRef f2))))");
  std::ostringstream console;
  KitRun run{console};
  FctPtr fct;
  // The runner turns the ended command into the result 0 and keeps the number in the run, so the
  // caller sees an ordinary return.
  EXPECT_EQ(KitRunCommand(run, [&] { return EdifReadCommand(run, text, DROM_APRIM_LIB, fct); }), 0);
  EXPECT_EQ(run.error_number, 302);
  // The caller's pointer is still null: a read that is cut short hands out no partly built design.
  EXPECT_EQ(fct, nullptr);
  // The console is checked before the next command, because both commands write to the same
  // stream.
  EXPECT_EQ(console.str(), "## Parsing edif error ...\n");
  // The same run and the same fct are used on purpose: whatever the ended command left in the run
  // must not keep a good netlist from being read.
  EXPECT_EQ(
      KitRunCommand(
          run,
          [&] { return EdifReadCommand(run, FixtureText(kFixtures / "and2.edn"), DROM_APRIM_LIB, fct); }),
      1);
}

}  // namespace edif_reader_test
}  // namespace drom::fitkit
