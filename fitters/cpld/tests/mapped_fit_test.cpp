// Fits whose outcome the kit's reading and technology mapping decide, each fitted in process
// for the QZV7180 (real_fit.hpp) and read at the device's pins without the design
// (pin_level.hpp) against its meaning written here by hand:
// - netlists of an outside synthesiser (yosys onto the Liberty form of the kit's cell
//   library), each with the pad buffers of one kind on its ports (input, clock, output,
//   tri-state output, bidirectional; iopadmap) or of every kind, and without any: the
//   buffers are the device's pins, so each netlist fits as it does without them, to the
//   same meaning and the same fuses;
// - equation specifications whose gate outputs are declared as the format asks (a register's
//   output in INORDER): each gate output is one signal at one pin, read back from the gate;
// - a latch written as a loop in a design without any register, fitted with latch
//   synthesis: the loop becomes a latch macrocell, not combinational logic fed back.
// The meanings name the design's signals as {name}; the fit's ".pin" file says where each
// one went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/pin_level.hpp"
#include "fitters/cpld/tests/real_fit.hpp"
#include "tests/support/checkers.hpp"
#include "tests/support/jedec_reader.hpp"
#include "tests/support/program_runner.hpp"
#include "tests/support/scratch_dir_test.hpp"

namespace drom::cpld {
namespace mapped_fit_test {

namespace fs = std::filesystem;
using namespace real_fit;

// The meaning with every {name} replaced by the pin the ".pin" file gives that signal.
std::string AtPins(const std::string& meaning, const std::string& pin_file) {
  std::map<std::string, int> pins;
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(pin_file))
    if (line.number < 300) pins[line.name] = line.number;
  std::string text;
  const std::regex name(R"(\{(\w+)\})");
  std::size_t last = 0;
  for (auto it = std::sregex_iterator(meaning.begin(), meaning.end(), name); it != std::sregex_iterator(); ++it) {
    const auto at = pins.find((*it)[1].str());
    text += meaning.substr(last, static_cast<std::size_t>(it->position()) - last);
    text += at == pins.end() ? "?" + (*it)[1].str() : std::to_string(at->second);
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  return text + meaning.substr(last);
}

// The configuration bits of the macrocell whose pin `signal` is on (empty when none).
std::string ConfigAt(const Build& build, const FitFiles& f, const std::string& signal) {
  const fuse_decoder::BuildFuses* fuses = fuse_decoder::BuildOf(build.model.number);
  const PackageData* package = fuse_decoder::PackageOf(build.model, build.package);
  const test_support::JedecFile jed = test_support::parse_jedec(f.jed);
  if (fuses == nullptr || package == nullptr || !jed.error.empty()) return {};
  fuse_decoder::FuseDecoder decoder(*fuses, build.model, *package, jed.fuses);
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(f.pin)) {
    const int m = line.name == signal ? decoder.MacrocellOfPin(line.number) : 0;
    if (m != 0) return decoder.Config(m);
  }
  return {};
}

class MappedFit : public test_support::ScratchDirTest {};

// A design of an outside synthesiser: its Verilog, the iopadmap lines that put pad buffers
// on its ports (the pad cells the EDIF must then hold), and its meaning at the pins.
struct PadDesign {
  const char* name;
  const char* verilog;
  const char* pads;
  std::vector<const char*> cells;
  const char* meaning;
};

void PrintTo(const PadDesign& d, std::ostream* os) { *os << d.name; }

const PadDesign kPadDesigns[] = {
    {"input",
     "module top(input a, b, c, output y);\n  assign y = (a & ~b) | c;\nendmodule\n",
     "iopadmap -inpad IBUF Q:PAD\n",
     {"IBUF"},
     "PIN{y} = P{a} & !P{b} # P{c}\n"},
    {"clock",
     "module top(input clk, d, output reg q);\n  always @(posedge clk) q <= d;\nendmodule\n",
     "iopadmap -inpad CLKBUF Q:PAD w:clk\n",
     {"CLKBUF"},
     "PIN{q} = Q{q}\nNEXT{q} = P{d}\nCLK{q} = P{clk}\n"},
    {"output",
     "module top(input clk, a, b, output y, output reg q);\n  assign y = a ^ b;\n"
     "  always @(posedge clk) q <= a & b;\nendmodule\n",
     "iopadmap -outpad OBUF A:PAD\n",
     {"OBUF"},
     "PIN{y} = P{a} $ P{b}\nPIN{q} = Q{q}\nNEXT{q} = P{a} & P{b}\nCLK{q} = P{clk}\n"},
    {"tristate_output",
     "module top(input clk, en, a, b, output z, output w);\n  reg r;\n  always @(posedge clk) r <= a;\n"
     "  assign z = en ? r : 1'bz;\n  assign w = b ? a : 1'bz;\nendmodule\n",
     "iopadmap -toutpad TBUF EN:A:PAD\n",
     {"TBUF"},
     "PIN{z} = Q{z}\nOE{z} = P{en}\nNEXT{z} = P{a}\nCLK{z} = P{clk}\nPIN{w} = P{a}\nOE{w} = P{b}\n"},
    // The pin io as a register's output and its input: r loads the level at the pin.
    {"bidirectional",
     "module top(input clk, input oe, input ld, inout io, output seen);\n"
     "  reg r; assign io = oe ? r : 1'bz; always @(posedge clk) if (ld) r <= io; assign seen = io;\n"
     "endmodule\n",
     "iopadmap -tinoutpad BIBUF EN:Q:A:PAD\n",
     {"BIBUF"},
     "PIN{io} = Q{io}\nOE{io} = P{oe}\nNEXT{io} = P{ld} & P{io} # !P{ld} & Q{io}\nCLK{io} = P{clk}\n"
     "PIN{seen} = P{io}\n"},
    // The register reads the pin directly (no logic between): the port still names the pin.
    {"bidirectional_read_by_a_register",
     "module top(input clk, input oe, inout io, output seen);\n"
     "  reg r; assign io = oe ? r : 1'bz; always @(posedge clk) r <= io; assign seen = io;\nendmodule\n",
     "iopadmap -tinoutpad BIBUF EN:Q:A:PAD\n",
     {"BIBUF"},
     "PIN{io} = Q{io}\nOE{io} = P{oe}\nNEXT{io} = P{io}\nCLK{io} = P{clk}\nPIN{seen} = P{io}\n"},
    // Every kind at once; the clock's pad first, so that the second iopadmap leaves that
    // port alone.
    {"every_kind",
     "module top(input clk, a, b, en, oe, ld, output y, q, z, inout io, output seen);\n"
     "  reg r, s;\n  always @(posedge clk) r <= a ^ b;\n  assign q = r;\n  assign y = a & ~b;\n"
     "  assign z = en ? b : 1'bz;\n"
     "  assign io = oe ? s : 1'bz; always @(posedge clk) if (ld) s <= io; assign seen = io;\n"
     "endmodule\n",
     "iopadmap -inpad CLKBUF Q:PAD w:clk\n"
     "iopadmap -inpad IBUF Q:PAD -outpad OBUF A:PAD -toutpad TBUF EN:A:PAD -tinoutpad BIBUF EN:Q:A:PAD "
     "-ignore CLKBUF PAD\n",
     {"CLKBUF", "IBUF", "OBUF", "TBUF", "BIBUF"},
     "PIN{y} = P{a} & !P{b}\n"
     "PIN{q} = Q{q}\nNEXT{q} = P{a} $ P{b}\nCLK{q} = P{clk}\n"
     "PIN{z} = P{b}\nOE{z} = P{en}\n"
     "PIN{io} = Q{io}\nOE{io} = P{oe}\nNEXT{io} = P{ld} & P{io} # !P{ld} & Q{io}\nCLK{io} = P{clk}\n"
     "PIN{seen} = P{io}\n"},
};

class MappedPadFit : public test_support::ScratchDirTest, public ::testing::WithParamInterface<PadDesign> {};

// The design through yosys onto the Liberty form of the kit's cell library, with its pad
// buffers and without any, each netlist fitted as EDIF input and read at the pins: the pad
// buffers are the device's pins (a pad's net is the port, its enable the port's output
// enable, its core side the level at the pin), so both fit to the same meaning.
TEST_P(MappedPadFit, NetlistFitsWithItsPortsAsPins) {
  const std::string yosys = test_support::checker_path("yosys");
  if (yosys.empty()) GTEST_SKIP() << "yosys is not installed";
  const PadDesign& d = GetParam();
  std::ofstream(dir_ / "design.v") << d.verilog;
  const std::string lib = DROM_APRIM_LIBERTY;
  const std::string map_rules = std::string(DROM_SOURCE_DIR) + "/fitters/kit/tests/fixtures/edif/aprim_map.v";
  std::vector<bool> plain_fuses;
  for (const bool padded : {false, true}) {
    SCOPED_TRACE(padded ? "with pad buffers" : "without pad buffers");
    const std::string stem = padded ? "padded" : "plain";
    std::ofstream(dir_ / "script.ys") << "read_liberty -lib " << lib
                                      << "\nread_verilog design.v\nhierarchy -top top\nproc\ntribuf\n"
                                         "synth -flatten -top top\n"
                                      << (padded ? d.pads : "") << "dfflibmap -liberty " << lib
                                      << "\ntechmap -map " << map_rules << "\nabc -liberty " << lib
                                      << "\nhilomap -hicell VCC Q -locell GND Q\nopt_clean\n"
                                         "write_edif -pvector bra -nogndvcc "
                                      << stem << ".edn\n";
    const test_support::ProgramRun run =
        test_support::run_captured_in(dir_, yosys, {"-q", "-s", "script.ys"}, dir_);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string edif = test_support::read_text(dir_ / (stem + ".edn"));
    for (const char* cell : d.cells) {
      const bool placed = edif.find(std::string("(cellRef ") + cell) != std::string::npos;
      EXPECT_EQ(placed, padded) << cell;
    }

    const Build& build = BuildAt(0);
    const FitFiles f = FitFile(build, dir_, stem, ".edn", {"-strategy", "ifmt", "edif"});
    ASSERT_EQ(f.code, 0) << f.console << f.report;
    const std::string meaning = AtPins(d.meaning, f.pin);
    pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning,
                                 dir_ / ("abc_" + stem), f.pin + meaning);
    // Not only the same meaning: the same device.
    const std::vector<bool> fuses = test_support::parse_jedec(f.jed).fuses;
    if (padded) {
      EXPECT_TRUE(fuses == plain_fuses) << "the fuses differ with pad buffers";
    }
    plain_fuses = fuses;
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, MappedPadFit, ::testing::ValuesIn(kPadDesigns),
                         [](const auto& info) { return std::string(info.param.name); });

// Equation specifications whose gate outputs are declared as the format asks, in INORDER (the
// logic reads them), or in OUTORDER without an equation: each is the gate's output, at one pin
// of its name (the ".pin" file names it once), read back from its macrocell, and the report's
// equations list it with its controls. A gate input declared in OUTORDER is an output pin of
// its own too unless its connector pair makes it the gate's input only; a register output
// with a pair of its own is buried.
struct EqnWiring {
  const char* name;
  std::string eqn;
  const char* gate_output;
  int gate_output_lines;    // in the ".pin" file
  const char* report_line;  // among the report's equations ("" for none)
  const char* meaning;
};

void PrintTo(const EqnWiring& c, std::ostream* os) { *os << c.name; }

const std::string kToggle =
    "INORDER = clk q;\nOUTORDER = d;\nd = !q;\nEXTRA_WIRING =\n"
    "D_GATE DFF r clk RECK * * * * d * * * * * q * *\n";

const EqnWiring kEqnWirings[] = {
    {"register_data_is_a_pin", kToggle, "q", 1, "q.D = !q.Q;",
     "PIN{q} = Q{q}\nNEXT{q} = !Q{q}\nCLK{q} = P{clk}\nPIN{d} = !Q{q}\n"},
    {"register_data_is_the_register_input", kToggle + "CONNECTORS = d *\n", "q", 1, "q.D = !q.Q;",
     "PIN{q} = Q{q}\nNEXT{q} = !Q{q}\nCLK{q} = P{clk}\n"},
    // q buried: the pin d shows the register, which toggles.
    {"register_is_buried", kToggle + "CONNECTORS = q *\n", "q", 0, "",
     "PIN{d} = Q{d}\nNEXT{d} = !Q{d}\nCLK{d} = P{clk}\n"},
    {"tristate_output_in_inorder",
     "INORDER = a e y;\nOUTORDER = dd;\ndd = a;\nEXTRA_WIRING =\n"
     "TH_GATE t t * NULL * * * e dd * * * * * y * *\n",
     "y", 1, "y.OE = e;", "PIN{y} = P{a}\nOE{y} = P{e}\nPIN{dd} = P{a}\n"},
    {"tristate_output_in_outorder",
     "INORDER = a b e;\nOUTORDER = y w;\ny = a * b;\nEXTRA_WIRING =\n"
     "TH_GATE t t * NULL * * * e y * * * * * w * *\nCONNECTORS =\ny *\n",
     "w", 1, "w.OE = e;", "PIN{w} = P{a} & P{b}\nOE{w} = P{e}\n"},
};

class EqnWiringFit : public test_support::ScratchDirTest, public ::testing::WithParamInterface<EqnWiring> {};

TEST_P(EqnWiringFit, GateOutputIsTheGateAtOnePin) {
  const EqnWiring& c = GetParam();
  std::ofstream(dir_ / "design.eqn") << c.eqn;
  const Build& build = BuildAt(0);
  const FitFiles f = FitFile(build, dir_, "design", ".eqn", {"-ifmt", "eqn"});
  ASSERT_EQ(f.code, 0) << f.console << f.report;
  int lines = 0;
  for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(f.pin))
    lines += line.name == c.gate_output ? 1 : 0;
  EXPECT_EQ(lines, c.gate_output_lines) << f.pin;
  EXPECT_NE(f.report.find(std::string("\n") + c.report_line + "\n"), std::string::npos) << f.report;
  const std::string meaning = AtPins(c.meaning, f.pin);
  pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning,
                               dir_ / "abc", f.pin + meaning);
}

INSTANTIATE_TEST_SUITE_P(Designs, EqnWiringFit, ::testing::ValuesIn(kEqnWirings),
                         [](const auto& info) { return std::string(info.param.name); });

// y = !g & y # g & d: the ".tt2" the compiler writes for it (the pin's feedback is y).
TEST_F(MappedFit, LoopWithoutRegistersFitsAsALatch) {
  const std::string tt2 =
      "#$ PINS 3 d g y\n.i 3\n.o 1\n.ilb d g y\n.ob y\n.p 2\n-01 1\n11- 1\n.e\n";
  const Build& build = BuildAt(0);
  const FitFiles f = Fit(build, tt2, dir_, "latch", {"-strategy", "Latch_Synthesis", "ON"});
  ASSERT_EQ(f.code, 0) << f.console << f.report;
  EXPECT_NE(f.console.find("LATCH FOUND ... \n"), std::string::npos) << f.console;
  // Registered (S4 = 1, S18 = 0) as a latch (S23 = 0).
  const std::string config = ConfigAt(build, f, "y");
  ASSERT_EQ(config.size(), 24u) << f.pin;
  EXPECT_EQ(std::string() + config[4] + config[18] + config[23], "100") << config;
  const std::string meaning = AtPins("PIN{y} = Q{y}\nNEXT{y} = P{d}\nCLK{y} = P{g}\n", f.pin);
  pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning, dir_ / "abc",
                               f.pin + meaning);
}

}  // namespace mapped_fit_test
}  // namespace drom::cpld
