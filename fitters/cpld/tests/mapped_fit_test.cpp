// Fits whose outcome the kit's reading and technology mapping decide, each fitted in process
// for the QZV7180 (real_fit.hpp; the tri-state read-backs for the QZV7140 and QZV7120 too)
// and read at the device's pins without the design (pin_level.hpp) against its meaning
// written here by hand:
// - netlists of an outside synthesiser (yosys onto the Liberty form of the kit's cell
//   library), each with the pad buffers of one kind on its ports (input, clock, output,
//   tri-state output, bidirectional; iopadmap) or of every kind, and without any: the
//   buffers are the device's pins, so each netlist fits as it does without them, to the
//   same meaning and the same fuses; a tri-state pin that logic reads is read at the pin;
// - equation specifications whose gate outputs are declared as the format asks (a register's
//   output in INORDER): each gate output is one signal at one pin, read back from the gate
//   (a tri-state driver's at its pin; a register's complement output as the complement of
//   the stored value; a bidirectional buffer's output at the buffer's one pin);
// - a latch written as a loop in a design without any register, fitted with latch
//   synthesis: the loop becomes a latch macrocell, not combinational logic fed back.
// The meanings name the design's signals as {name}; the fit's ".pin" file says where each
// one went. The netlists' fits also write their post-fit models, which must agree with the
// design's own Verilog on random vectors (model_cosim.hpp), and their EDIF views.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "fitters/cpld/tests/fuse_decoder.hpp"
#include "fitters/cpld/tests/model_cosim.hpp"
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

// A design of an outside synthesiser: its Verilog (module top; also the meaning its fit's
// models are simulated against), the iopadmap lines that put pad buffers on its ports (the
// pad cells the EDIF must then hold), and its meaning at the pins.
struct PadDesign {
  const char* name;
  const char* verilog;
  const char* pads;
  std::vector<const char*> cells;
  const char* meaning;
  int builds = 1;  // fitted for the first `builds` of the QZV7180, QZV7140 and QZV7120
};

// The pad buffers of every kind but the clock's.
const char* const kEveryPad =
    "iopadmap -inpad IBUF Q:PAD -outpad OBUF A:PAD -toutpad TBUF EN:A:PAD -tinoutpad BIBUF EN:Q:A:PAD\n";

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
    // A tri-state pin read back by logic: r follows the level at the pin, which comes from
    // outside while the enable is off; with an enable of two inputs; and the pin of a
    // register, read there by r and from the register by s.
    {"tristate_read_back",
     "module top(input a, b, e, inout w, output r);\n  assign w = e ? (a & ~b) : 1'bz;\n"
     "  assign r = w ? a : b;\nendmodule\n",
     kEveryPad,
     {"IBUF", "OBUF", "BIBUF"},
     "PIN{w} = P{a} & !P{b}\nOE{w} = P{e}\nPIN{r} = P{w} & P{a} # !P{w} & P{b}\n",
     3},
    {"tristate_read_back_term_enable",
     "module top(input a, b, e, f, inout w, output r);\n  assign w = (e & ~f) ? ~a : 1'bz;\n"
     "  assign r = w ? b : a;\nendmodule\n",
     kEveryPad,
     {"IBUF", "OBUF", "BIBUF"},
     "PIN{w} = !P{a}\nOE{w} = P{e} & !P{f}\nPIN{r} = P{w} & P{b} # !P{w} & P{a}\n"},
    {"registered_tristate_read_back",
     "module top(input clk, a, b, e, inout w, output r, s);\n  reg q;\n"
     "  always @(posedge clk) q <= a & ~b;\n  assign w = e ? q : 1'bz;\n"
     "  assign r = w ? a : b;\n  assign s = q & a;\nendmodule\n",
     kEveryPad,
     {"IBUF", "OBUF", "BIBUF"},
     "PIN{w} = Q{w}\nNEXT{w} = P{a} & !P{b}\nCLK{w} = P{clk}\nOE{w} = P{e}\n"
     "PIN{r} = P{w} & P{a} # !P{w} & P{b}\nPIN{s} = Q{w} & P{a}\n"},
    // The pin io driven by logic, not by a register, and read at the pin by logic and by a
    // register: while oe is off, y and q follow the level from outside.
    {"bidirectional_driven_by_logic",
     "module top(input clk, oe, a, b, inout io, output y, output reg q);\n"
     "  assign io = oe ? a & b : 1'bz; assign y = io ^ b; always @(posedge clk) q <= !io;\nendmodule\n",
     "iopadmap -tinoutpad BIBUF EN:Q:A:PAD\n",
     {"BIBUF"},
     "PIN{io} = P{a} & P{b}\nOE{io} = P{oe}\nPIN{y} = P{io} $ P{b}\nPIN{q} = Q{q}\nNEXT{q} = !P{io}\nCLK{q} "
     "= P{clk}\n"},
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

// yosys in `dir` on the Verilog file `source`: its module `top` onto the Liberty form of the
// kit's cell library, with the iopadmap lines `pads`, written as the EDIF netlist `netlist`.
test_support::ProgramRun Synthesise(const fs::path& dir, const std::string& source, const std::string& top,
                                    const std::string& pads, const std::string& netlist) {
  const std::string lib = DROM_APRIM_LIBERTY;
  const std::string map_rules = std::string(DROM_SHARED_DIR) + "/aprim_map.v";
  const std::string script = netlist + ".ys";
  std::ofstream(dir / script) << "read_liberty -lib " << lib << "\nread_verilog " << source
                              << "\nhierarchy -top " << top << "\nproc\ntribuf\nsynth -flatten -top " << top
                              << "\n"
                              << pads << "dfflibmap -liberty " << lib << "\ntechmap -map " << map_rules
                              << "\nabc -liberty " << lib
                              << "\nhilomap -hicell VCC Q -locell GND Q\nopt_clean\n"
                                 "write_edif -pvector bra -nogndvcc "
                              << netlist << "\n";
  return test_support::run_captured_in(dir, test_support::checker_path("yosys"), {"-q", "-s", script}, dir);
}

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
  // The meaning as a Verilog module of the design's ports (registers power up at 0, as the
  // device's do, unless the fit stores their complement).
  const char* verilog;
  int builds = 1;  // fitted for the first `builds` of the QZV7180, QZV7140 and QZV7120
};

const std::string kToggle =
    "INORDER = clk q;\nOUTORDER = d;\nd = !q;\nEXTRA_WIRING =\n"
    "D_GATE DFF r clk RECK * * * * d * * * * * q * *\n";

// The fit of register_is_buried keeps the complement of q in the register of pin d
// (NEXT{d} = !Q{d}), which powers up 0: d starts 0, where q = 0 gives 1. Its Verilog leaves
// the power-up unknown, and so every level of d.
const char* const kPowerUpUnknown = "eqn_register_is_buried";

// A bidirectional buffer: the pin io, enabled by oe, driven by the register's output r, its
// level read by the logic as ioq (the register loads it while ld is on, seen shows it). The
// buffer's fields: instance names, kind, in, en, pad, out.
const std::string kBidirectionalLogic =
    "rd = ld * ioq + !ld * r;\nseen = ioq;\nEXTRA_WIRING =\n"
    "D_GATE DFF rg clk RECK * * * * rd * * * * * r * *\n";
const char* const kBidirectionalMeaning =
    "PIN{io} = Q{io}\nOE{io} = P{oe}\nNEXT{io} = P{ld} & P{io} # !P{ld} & Q{io}\nCLK{io} = P{clk}\n"
    "PIN{seen} = P{io}\n";
const char* const kBidirectionalVerilog =
    "module top(input clk, oe, ld, inout io, output seen);\n  reg r;\n  initial r = 1'b0;\n"
    "  assign io = oe ? r : 1'bz;\n  always @(posedge clk) r <= ld ? io : r;\n"
    "  assign seen = io;\nendmodule\n";

const EqnWiring kEqnWirings[] = {
    {"register_data_is_a_pin", kToggle, "q", 1, "q.D = !q.Q;",
     "PIN{q} = Q{q}\nNEXT{q} = !Q{q}\nCLK{q} = P{clk}\nPIN{d} = !Q{q}\n",
     "module top(input clk, output reg q, output d);\n  initial q = 1'b0;\n  assign d = !q;\n"
     "  always @(posedge clk) q <= d;\nendmodule\n"},
    {"register_data_is_the_register_input", kToggle + "CONNECTORS = d *\n", "q", 1, "q.D = !q.Q;",
     "PIN{q} = Q{q}\nNEXT{q} = !Q{q}\nCLK{q} = P{clk}\n",
     "module top(input clk, output reg q);\n  initial q = 1'b0;\n  always @(posedge clk) q <= "
     "!q;\nendmodule\n"},
    // q buried: the pin d shows the register, which toggles.
    {"register_is_buried", kToggle + "CONNECTORS = q *\n", "q", 0, "",
     "PIN{d} = Q{d}\nNEXT{d} = !Q{d}\nCLK{d} = P{clk}\n",
     "module top(input clk, output d);\n  reg q;\n  assign d = !q;\n  always @(posedge clk) q <= "
     "d;\nendmodule\n"},
    {"tristate_output_in_inorder",
     "INORDER = a e y;\nOUTORDER = dd;\ndd = a;\nEXTRA_WIRING =\n"
     "TH_GATE t t * NULL * * * e dd * * * * * y * *\n",
     "y", 1, "y.OE = e;", "PIN{y} = P{a}\nOE{y} = P{e}\nPIN{dd} = P{a}\n",
     "module top(input a, e, output dd, y);\n  assign dd = a;\n  assign y = e ? dd : 1'bz;\nendmodule\n"},
    {"tristate_output_in_outorder",
     "INORDER = a b e;\nOUTORDER = y w;\ny = a * b;\nEXTRA_WIRING =\n"
     "TH_GATE t t * NULL * * * e y * * * * * w * *\nCONNECTORS =\ny *\n",
     "w", 1, "w.OE = e;", "PIN{w} = P{a} & P{b}\nOE{w} = P{e}\n",
     "module top(input a, b, e, output w);\n  assign w = e ? a & b : 1'bz;\nendmodule\n"},
    // The tri-state pin w read back by logic: r follows the level at the pin (from outside
    // while the enable is off); with an enable that is logic; and the pin of a register with
    // an enable, read at the pin by r and from the register (its buried output q) by s.
    {"tristate_read_back",
     "INORDER = a b e w;\nOUTORDER = d r;\nd = a * !b;\nr = w * a + !w * b;\nEXTRA_WIRING =\n"
     "TH_GATE t t * NULL * * * e d * * * * * w * *\nCONNECTORS =\nd *\n",
     "w", 1, "w.OE = e;", "PIN{w} = P{a} & !P{b}\nOE{w} = P{e}\nPIN{r} = P{w} & P{a} # !P{w} & P{b}\n",
     "module top(input a, b, e, inout w, output r);\n  assign w = e ? a & !b : 1'bz;\n"
     "  assign r = w ? a : b;\nendmodule\n",
     3},
    {"tristate_read_back_term_enable",
     "INORDER = a b e f w;\nOUTORDER = d en r;\nd = a * !b;\nen = e * !f;\nr = w * a + !w * b;\n"
     "EXTRA_WIRING =\nTH_GATE t t * NULL * * * en d * * * * * w * *\nCONNECTORS =\nd *\nen *\n",
     "w", 1, "", "PIN{w} = P{a} & !P{b}\nOE{w} = P{e} & !P{f}\nPIN{r} = P{w} & P{a} # !P{w} & P{b}\n",
     "module top(input a, b, e, f, inout w, output r);\n  assign w = e & !f ? a & !b : 1'bz;\n"
     "  assign r = w ? a : b;\nendmodule\n"},
    {"registered_tristate_read_back",
     "INORDER = clk a b e q w;\nOUTORDER = d r s;\nd = a * !b;\nr = w * a + !w * b;\ns = q * a;\n"
     "EXTRA_WIRING =\nD_GATE g g clk RECK * * * e d * * * * * q * w\nCONNECTORS =\nd *\nq *\n",
     "w", 1, "w.OE = e;",
     "PIN{w} = Q{w}\nNEXT{w} = P{a} & !P{b}\nCLK{w} = P{clk}\nOE{w} = P{e}\n"
     "PIN{r} = P{w} & P{a} # !P{w} & P{b}\nPIN{s} = Q{w} & P{a}\n",
     "module top(input clk, a, b, e, inout w, output r, s);\n  reg q;\n  initial q = 1'b0;\n"
     "  always @(posedge clk) q <= a & !b;\n  assign w = e ? q : 1'bz;\n  assign r = w ? a : b;\n"
     "  assign s = q & a;\nendmodule\n"},
    // A register read through its output and its complement output, each also at a pin of its
    // own (qn: the complement of the register); the complement output buried; the
    // complement output alone, at the register's pin.
    {"register_read_both_ways",
     "INORDER = clk a b q qn;\nOUTORDER = d y z;\nd = a * !qn;\ny = qn * b;\nz = q * !b;\nEXTRA_WIRING =\n"
     "D_GATE DFF r clk RECK * * * * d * * * * * q qn *\nCONNECTORS =\nd *\n",
     "q", 1, "q.D = (a & q.Q);",
     "PIN{q} = Q{q}\nNEXT{q} = P{a} & Q{q}\nCLK{q} = P{clk}\nPIN{qn} = !Q{q}\nPIN{y} = !Q{q} & P{b}\n"
     "PIN{z} = Q{q} & !P{b}\n",
     "module top(input clk, a, b, output reg q, output qn, y, z);\n  initial q = 1'b0;\n"
     "  assign qn = !q;\n  always @(posedge clk) q <= a & !qn;\n  assign y = qn & b;\n"
     "  assign z = q & !b;\nendmodule\n"},
    {"register_complement_output_buried",
     "INORDER = clk a b q qn;\nOUTORDER = d y z;\nd = a * !qn;\ny = qn * b;\nz = q * !b;\nEXTRA_WIRING =\n"
     "D_GATE DFF r clk RECK * * * * d * * * * * q qn *\nCONNECTORS =\nd *\nqn *\n",
     "qn", 0, "q.D = (a & q.Q);",
     "PIN{q} = Q{q}\nNEXT{q} = P{a} & Q{q}\nCLK{q} = P{clk}\nPIN{y} = !Q{q} & P{b}\nPIN{z} = Q{q} & !P{b}\n",
     "module top(input clk, a, b, output reg q, output y, z);\n  initial q = 1'b0;\n"
     "  always @(posedge clk) q <= a & q;\n  assign y = !q & b;\n  assign z = q & !b;\nendmodule\n"},
    // The register holds qn (the pin's level, which powers up 0): the design's register, its
    // complement, starts unknown here, as in register_is_buried.
    {"register_complement_output_alone",
     "INORDER = clk a b qn;\nOUTORDER = d y;\nd = a * !qn;\ny = qn * b;\nEXTRA_WIRING =\n"
     "D_GATE DFF r clk RECK * * * * d * * * * * * qn *\nCONNECTORS =\nd *\n",
     "qn", 1, "!qn.D = (a & !qn.Q);",
     "PIN{qn} = Q{qn}\nNEXT{qn} = !(P{a} & !Q{qn})\nCLK{qn} = P{clk}\nPIN{y} = Q{qn} & P{b}\n",
     "module top(input clk, a, b, output qn, y);\n  reg r;\n  assign qn = !r;\n"
     "  always @(posedge clk) r <= a & !qn;\n  assign y = qn & b;\nendmodule\n"},
    // The bidirectional buffer with its output declared in INORDER (the logic reads it) and its
    // pad at the pin io by its connector pair; its pad named as the pin, without a pair; and
    // as the other readers give it: the pad an input whose pair names the pin, the pin an
    // output copying the pad, the buffer's output a pin signal without pin.
    {"bidirectional_buffer",
     "INORDER = clk oe ld ioq r;\nOUTORDER = rd seen;\n" + kBidirectionalLogic +
         "BUF_GATE bb b BI_BUF r oe iopad ioq\nCONNECTORS =\niopad io\nrd *\nr *\n",
     "ioq", 0, "io.OE = oe;", kBidirectionalMeaning, kBidirectionalVerilog},
    {"bidirectional_buffer_pad_is_the_pin",
     "INORDER = clk oe ld ioq r;\nOUTORDER = rd seen;\n" + kBidirectionalLogic +
         "BUF_GATE bb b BI_BUF r oe io ioq\nCONNECTORS =\nrd *\nr *\n",
     "ioq", 0, "io.OE = oe;", kBidirectionalMeaning, kBidirectionalVerilog},
    {"bidirectional_buffer_as_the_other_readers_give_it",
     "INORDER = clk oe ld ioq r iopad;\nOUTORDER = rd seen io;\nio = iopad;\n" + kBidirectionalLogic +
         "BUF_GATE bb b BI_BUF r oe iopad ioq\nCONNECTORS =\niopad io\nioq *\nrd *\nr *\n",
     "ioq", 0, "io.OE = oe;", kBidirectionalMeaning, kBidirectionalVerilog},
};

// The design cell's ports of an EDIF view, "name direction" a line in the order declared.
std::string EdifDesignPorts(const std::string& edn, const std::string& cell) {
  const std::size_t start = edn.find("(cell " + cell + "  (celltype GENERIC)");
  const std::size_t end = edn.find("(contents", start);
  if (start == std::string::npos || end == std::string::npos) return "no design cell " + cell + "\n";
  std::string ports;
  const std::string text = edn.substr(start, end - start);
  const std::regex port(R"(\(port (\S+)\s+\(direction (\w+)\)\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), port); it != std::sregex_iterator(); ++it)
    ports += (*it)[1].str() + " " + (*it)[2].str() + "\n";
  return ports;
}

// The ports of a Verilog view as the EDIF view must declare them: "name direction" a line,
// in the order of the module's port list (inputs first; outputs and pins read back as the
// design lists them), each with the direction of its declaration.
std::string EdifPortsOf(const std::string& vo) {
  const std::vector<model_cosim::ModelPort> declared = model_cosim::VerilogPorts(vo);
  const std::size_t module = vo.find("\nmodule ");
  const std::size_t open = vo.find('(', module);
  const std::size_t close = vo.find(");", open);
  if (module == std::string::npos || open == std::string::npos || close == std::string::npos)
    return "no module in the Verilog view\n";
  std::string ports;
  std::istringstream list(vo.substr(open + 1, close - open - 1));
  for (std::string name; std::getline(list, name, ',');) {
    name.erase(0, name.find_first_not_of(" \n"));
    name.erase(name.find_last_not_of(" \n") + 1);
    const auto port = std::find_if(declared.begin(), declared.end(), [&](const model_cosim::ModelPort& p) {
      return p.text == name || p.text == name + " ";
    });
    if (port == declared.end()) {
      ports += name + " undeclared\n";
      continue;
    }
    for (const std::string& member : port->members)
      ports += member + (port->input ? " INPUT\n" : port->inout ? " INOUT\n" : " OUTPUT\n");
  }
  return ports;
}

// The stem of a case's fit for the build k: the case's own for the QZV7180, with the build's
// code after it for the others (the models of all fits are simulated together).
std::string BuildStem(const std::string& stem, int k) { return k == 0 ? stem : stem + "_" + BuildAt(k).code; }

// Fits the netlist <stem><extension> in `dir` for `build` with its views: the Verilog and VHDL
// models (their own primitives) and the EDIF view "<stem>.edn", whose design cell must declare
// the ports as the Verilog model does (a pin read back INOUT). The models join `models`, with
// the design's Verilog.
FitFiles FitWithViews(const Build& build, const fs::path& dir, const std::string& stem,
                      const std::string& extension, std::vector<std::string> options,
                      const std::string& verilog, std::vector<model_cosim::FittedModel>& models) {
  for (const char* word : {"-strategy", "Verilog_sim", "Verilog", "-strategy", "Vhdl_sim", "VHDL",
                           "-strategy", "out_edif", "on"})
    options.emplace_back(word);
  const FitFiles f = FitFile(build, dir, stem, extension, options);
  if (f.code != 0) return f;
  models.push_back({stem, "", f.vo, f.vho, verilog});
  EXPECT_EQ(EdifDesignPorts(read_text(dir / (stem + ".edn")), stem), EdifPortsOf(f.vo));
  return f;
}

// Every netlist of the tables fitted for the QZV7180 (and the QZV7140 and QZV7120 as its case
// asks) and read at the pins against its meaning; the fit's views made at the same time (a fit
// for another build than the QZV7180 named with the build's code after the case's stem, the
// netlist's design renamed so); then the models of all of them simulated at
// once (model_cosim.hpp) against the design's own Verilog on random vectors: every output and
// inout port compared, every pin the design reads back driven weakly by the bench, which the
// design and the model read while the pin's enable is off.
// - Each design of kPadDesigns through yosys onto the Liberty form of the kit's cell library,
//   with its pad buffers and without any, each netlist fitted as EDIF input: the pad buffers
//   are the device's pins (a pad's net is the port, its enable the port's output enable, its
//   core side the level at the pin), so both fit to the same meaning and the same fuses on
//   each build. The
//   design's Verilog is its meaning for the models. Each netlist is named after its case (the
//   models' module and entity), and written as ".edf": the fit's EDIF view is the ".edn".
// - Each equation file of kEqnWirings: its gate output at the pins, and the report's line of
//   it; its meaning for the models is the Verilog written beside it.
TEST_F(MappedFit, NetlistsFitToTheirMeaningsAndSoDoTheirModels) {
  std::vector<model_cosim::FittedModel> models;
  for (const PadDesign& d : kPadDesigns) {
    if (!test_support::have_checker("yosys")) break;
    SCOPED_TRACE(d.name);
    std::vector<std::vector<bool>> plain_fuses(static_cast<std::size_t>(d.builds));
    for (const bool padded : {false, true}) {
      SCOPED_TRACE(padded ? "with pad buffers" : "without pad buffers");
      const std::string stem = std::string(d.name) + (padded ? "_padded" : "_plain");
      const std::string verilog =
          std::regex_replace(d.verilog, std::regex("^module top\\("), "module " + stem + "(");
      std::ofstream(dir_ / (stem + ".v")) << verilog;
      const test_support::ProgramRun run =
          Synthesise(dir_, stem + ".v", stem, padded ? d.pads : "", stem + ".edf");
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      const std::string edif = read_text(dir_ / (stem + ".edf"));
      for (const char* cell : d.cells) {
        const bool placed = edif.find(std::string("(cellRef ") + cell) != std::string::npos;
        EXPECT_EQ(placed, padded) << cell;
      }

      for (int k = 0; k < d.builds; ++k) {
        const Build& build = BuildAt(k);
        SCOPED_TRACE(build.code);
        const std::string fit_stem = BuildStem(stem, k);
        // The netlist names its design after the stem, and so do the models.
        if (k > 0)
          std::ofstream(dir_ / (fit_stem + ".edf"))
              << std::regex_replace(edif, std::regex("\\b" + stem + "\\b"), fit_stem);
        const FitFiles f =
            FitWithViews(build, dir_, fit_stem, ".edf", {"-strategy", "ifmt", "edif"}, verilog, models);
        ASSERT_EQ(f.code, 0) << f.console << f.report;
        const std::string meaning = pin_level::AtPins(d.meaning, f.pin);
        pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning,
                                     dir_ / ("abc_" + fit_stem), f.pin + meaning);
        // Not only the same meaning: the same device.
        std::vector<bool>& plain = plain_fuses[static_cast<std::size_t>(k)];
        const std::vector<bool> fuses = test_support::parse_jedec(f.jed).fuses;
        if (padded) {
          EXPECT_TRUE(fuses == plain) << "the fuses differ with pad buffers";
        }
        plain = fuses;
      }
    }
  }
  for (const EqnWiring& c : kEqnWirings) {
    SCOPED_TRACE(c.name);
    for (int k = 0; k < c.builds; ++k) {
      const Build& build = BuildAt(k);
      SCOPED_TRACE(build.code);
      const std::string stem = BuildStem(std::string("eqn_") + c.name, k);
      std::ofstream(dir_ / (stem + ".eqn")) << c.eqn;
      const FitFiles f = FitWithViews(build, dir_, stem, ".eqn", {"-ifmt", "eqn"}, c.verilog, models);
      ASSERT_EQ(f.code, 0) << f.console << f.report;
      int lines = 0;
      for (const fuse_decoder::PinLine& line : fuse_decoder::ReadPinFile(f.pin))
        lines += line.name == c.gate_output ? 1 : 0;
      EXPECT_EQ(lines, c.gate_output_lines) << f.pin;
      EXPECT_NE(f.report.find(std::string("\n") + c.report_line + "\n"), std::string::npos) << f.report;
      const std::string meaning = pin_level::AtPins(c.meaning, f.pin);
      pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning,
                                   dir_ / ("abc_" + stem), f.pin + meaning);
    }
  }

  if (!test_support::have_checker("iverilog") || !test_support::have_checker("vvp") ||
      !test_support::have_checker("ghdl"))
    GTEST_SKIP() << "iverilog, vvp or ghdl is not installed";
  for (const model_cosim::Verdict& v : model_cosim::CoSimulate(models, dir_ / "models")) {
    SCOPED_TRACE(v.stem);
    EXPECT_EQ(v.verilog, "");
    EXPECT_EQ(v.vhdl, "");
    if (v.stem != kPowerUpUnknown) {
      EXPECT_GT(v.verilog_compared, 0u);
      EXPECT_GT(v.vhdl_compared, 0u);
    }
  }
  if (!test_support::have_checker("yosys")) GTEST_SKIP() << "yosys is not installed: no netlist of it fitted";
}

// y = !g & y # g & d: the ".tt2" the compiler writes for it (the pin's feedback is y).
TEST_F(MappedFit, LoopWithoutRegistersFitsAsALatch) {
  const std::string tt2 = "#$ PINS 3 d g y\n.i 3\n.o 1\n.ilb d g y\n.ob y\n.p 2\n-01 1\n11- 1\n.e\n";
  const Build& build = BuildAt(0);
  const FitFiles f = Fit(build, tt2, dir_, "latch", {"-strategy", "Latch_Synthesis", "ON"});
  ASSERT_EQ(f.code, 0) << f.console << f.report;
  EXPECT_NE(f.console.find("LATCH FOUND ... \n"), std::string::npos) << f.console;
  // Registered (S4 = 1, S18 = 0) as a latch (S23 = 0).
  const std::string config = ConfigAt(build, f, "y");
  ASSERT_EQ(config.size(), 24u) << f.pin;
  EXPECT_EQ(std::string() + config[4] + config[18] + config[23], "100") << config;
  const std::string meaning = pin_level::AtPins("PIN{y} = Q{y}\nNEXT{y} = P{d}\nCLK{y} = P{g}\n", f.pin);
  pin_level::ExpectDeviceMeans(pin_level::ReadDevice(build.model, build.package, f.jed), meaning,
                               dir_ / "abc", f.pin + meaning);
}


// The road from Verilog of README.md (section "From Verilog"), followed as a user follows it:
// its command lines, taken from the README itself, run on the files the build puts in
// Shared/ (the script verilog2edif with its Liberty form and rules, the fitter programs),
// so the test fails when a shipped file is missing or a command of the README stops working.
// The design has a bus port, registers with an asynchronous reset, a tri-state output and a
// bidirectional port (driven by logic of a register and a pin, so that no fit may hold the
// register in the port's macrocell instead of its own pin's); each fit the README shows is
// read at the pins against its meaning.
const char* const kRoadVerilog =
    "module design(input clk, rst, ld, oe, input [1:0] d, output [1:0] q, output z, inout io);\n"
    "  reg [1:0] r;\n"
    "  always @(posedge clk or posedge rst)\n"
    "    if (rst) r <= 2'b00;\n    else if (ld) r <= d;\n    else r <= {r[0], io};\n"
    "  assign q = r;\n  assign z = oe ? d[0] & d[1] : 1'bz;\n  assign io = oe ? r[1] ^ d[0] : 1'bz;\nendmodule\n";
// A bus bit q[k] is the pin signal q_k.
const char* const kRoadMeaning =
    "PIN{q_0} = Q{q_0}\nNEXT{q_0} = P{ld} & P{d_0} # !P{ld} & P{io}\nCLK{q_0} = P{clk}\nAR{q_0} = P{rst}\n"
    "PIN{q_1} = Q{q_1}\nNEXT{q_1} = P{ld} & P{d_1} # !P{ld} & Q{q_0}\nCLK{q_1} = P{clk}\nAR{q_1} = P{rst}\n"
    "PIN{z} = P{d_0} & P{d_1}\nOE{z} = P{oe}\nPIN{io} = Q{q_1} $ P{d_0}\nOE{io} = P{oe}\n";

// The README's section `title` (from its heading to the next one).
std::string ReadmeSection(const std::string& title) {
  const std::string readme = read_text(fs::path(DROM_SOURCE_DIR) / "README.md");
  const std::size_t start = readme.find("\n## " + title + "\n");
  if (start == std::string::npos) return {};
  return readme.substr(start, readme.find("\n## ", start + 1) - start);
}

// The section's commands: its indented lines that start a program of the installation tree,
// as words with the tree's path put in place of the README's.
std::vector<std::vector<std::string>> RoadCommands(const std::string& section) {
  const std::string tree = "build/root/Shared/";
  std::vector<std::vector<std::string>> commands;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("    " + tree, 0) != 0) continue;
    std::istringstream words(line.substr(4 + tree.size()));
    std::vector<std::string> command;
    for (std::string word; words >> word;) command.push_back(command.empty() ? DROM_SHARED_DIR "/" + word : word);
    commands.push_back(command);
  }
  return commands;
}

// The build a fitter command fits for: its program and the package its -device word names
// (P<number><C|T|Q><pins>), else the build's default.
std::optional<Build> RoadBuild(const std::vector<std::string>& command) {
  const std::string program = fs::path(command[0]).filename().string();
  const std::map<std::string, std::pair<const DeviceModel*, const char*>> builds = {
      {"zorn7180", {&Qzv7180Device(), "PQFP100"}},
      {"zorn7140", {&Qzv7140Device(), "PLCC44"}},
      {"zorn7120", {&Qzv7120Device(), "PLCC44"}}};
  const auto build = builds.find(program);
  if (build == builds.end()) return std::nullopt;
  static const std::map<std::string, std::string> kPackages = {
      {"C44", "PLCC44"}, {"T44", "TQFP44"}, {"C68", "PLCC68"}, {"C84", "PLCC84"},
      {"Q100", "PQFP100"}, {"T100", "TQFP100"}, {"Q160", "PQFP160"}};
  const char* package = build->second.second;
  for (std::size_t k = 1; k + 1 < command.size(); ++k) {
    if (command[k] != "-device" && command[k] != "-dev") continue;
    const auto named = kPackages.find(command[k + 1].substr(std::min<std::size_t>(5, command[k + 1].size())));
    package = named == kPackages.end() ? "?" : named->second.c_str();
  }
  return Build{*build->second.first, "", package};
}

TEST_F(MappedFit, TheReadmeRoadFromVerilogFitsOnTheInstalledTree) {
  const std::string section = ReadmeSection("From Verilog");
  ASSERT_NE(section, "") << "README.md has no section \"From Verilog\"";
  // Every file the section says Shared/ holds is there.
  const std::size_t holds = section.find("`Shared/` holds");
  ASSERT_NE(holds, std::string::npos) << section;
  const std::size_t end = section.find(" and the fitters.", holds);
  ASSERT_NE(end, std::string::npos) << section;
  const std::string listed = section.substr(holds, end - holds);
  int files = 0;
  const std::regex file(R"(`([\w.]+)`)");
  for (auto it = std::sregex_iterator(listed.begin(), listed.end(), file); it != std::sregex_iterator(); ++it, ++files)
    EXPECT_TRUE(fs::is_regular_file(fs::path(DROM_SHARED_DIR) / (*it)[1].str())) << (*it)[1].str();
  EXPECT_GE(files, 5) << listed;
  EXPECT_TRUE(access((std::string(DROM_SHARED_DIR) + "/verilog2edif").c_str(), X_OK) == 0);

  const std::vector<std::vector<std::string>> commands = RoadCommands(section);
  ASSERT_GE(commands.size(), 3u) << section;
  if (!test_support::have_checker("yosys")) GTEST_SKIP() << "yosys is not installed";
  test_support::ScopedEnv tmpdir("TMPDIR", dir_.c_str());
  test_support::ScopedEnv fitterdir("FITTERDIR", nullptr);
  std::ofstream(dir_ / "design.v") << kRoadVerilog;
  const fs::path capture = dir_ / "capture";
  fs::create_directories(capture);
  int fits = 0;
  for (const std::vector<std::string>& command : commands) {
    const std::string line = std::accumulate(command.begin(), command.end(), std::string(),
                                             [](const std::string& a, const std::string& b) { return a + b + " "; });
    SCOPED_TRACE(line);
    const test_support::ProgramRun run = test_support::run_captured_in(
        dir_, command[0], std::vector<std::string>(command.begin() + 1, command.end()), capture);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::optional<Build> build = RoadBuild(command);
    if (!build) {
      ASSERT_TRUE(fs::is_regular_file(dir_ / "design.edn"));
      for (const char* pad : {"IBUF", "OBUF", "TBUF", "BIBUF"})
        EXPECT_NE(read_text(dir_ / "design.edn").find(std::string("(cellRef ") + pad), std::string::npos) << pad;
      continue;
    }
    ++fits;
    // No pin refused, none given up: each build's fit has a name of its own.
    EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("given up"), std::string::npos) << run.out;
    // The outputs' name: the word after the netlist's, else the netlist's stem.
    const std::string stem =
        command.size() > 2 && command[2][0] != '-' ? command[2] : fs::path(command[1]).stem().string();
    for (const char* extension : {".jed", ".pin", ".io", ".tt3", ".fit"})
      EXPECT_TRUE(fs::is_regular_file(dir_ / (stem + extension))) << stem << extension;
    const std::string pin = read_text(dir_ / (stem + ".pin"));
    const std::string meaning = pin_level::AtPins(kRoadMeaning, pin);
    pin_level::ExpectDeviceMeans(
        pin_level::ReadDevice(build->model, build->package, read_text(dir_ / (stem + ".jed"))), meaning,
        dir_ / ("abc_" + std::to_string(fits)), pin + meaning);
  }
  EXPECT_GE(fits, 2) << "the README fits on one build only";
}

// verilog2edif's exit statuses as the README gives them: 2 for a wrong command line (a name
// holding a quote or line break, a top that is no module name) or a source it cannot read
// (nothing written), 1 when yosys fails (no netlist left at the name, not even an older
// one), 0 with -o and -top naming the netlist and the module.
TEST_F(MappedFit, Verilog2edifExitStatuses) {
  if (!test_support::have_checker("yosys")) GTEST_SKIP() << "yosys is not installed";
  const std::string script = std::string(DROM_SHARED_DIR) + "/verilog2edif";
  std::ofstream(dir_ / "good.v") << "module inner(input a, b, output y);\n  assign y = a & b;\nendmodule\n"
                                    "module outer(input a, b, c, output y);\n  wire t;\n"
                                    "  inner i(.a(a), .b(b), .y(t));\n  assign y = t | c;\nendmodule\n";
  std::ofstream(dir_ / "bad.v") << "module bad(input a, output y);\n  assign y = a &;\nendmodule\n";
  std::ofstream(dir_ / "bad.edn") << "an older netlist\n";
  const fs::path capture = dir_ / "capture";
  fs::create_directories(capture);
  const struct {
    std::vector<std::string> words;
    int status;
    const char* netlist;  // the file left with the run's netlist ("" none), "bad.edn" gone on 1
  } cases[] = {
      {{}, 2, ""},
      {{"-o"}, 2, ""},
      {{"-x", "good.v"}, 2, ""},
      {{"missing.v"}, 2, ""},
      // A name that would end its quoted word in yosys's script and add commands of its own.
      {{"-top", "inner\"; tee -o hacked.txt stat; #", "good.v"}, 2, ""},
      {{"-top", "inner; tee -o hacked.txt stat", "good.v"}, 2, ""},
      {{"-o", "x.edn\"\nshell touch hacked.txt\n#", "good.v"}, 2, ""},
      {{"bad.v"}, 1, ""},
      {{"-top", "inner", "-o", "inner.edn", "good.v"}, 0, "inner.edn"},
      {{"good.v"}, 0, "good.edn"},
  };
  for (const auto& c : cases) {
    const std::string line = std::accumulate(c.words.begin(), c.words.end(), std::string(),
                                             [](const std::string& a, const std::string& b) { return a + b + " "; });
    SCOPED_TRACE(line);
    const test_support::ProgramRun run = test_support::run_captured_in(dir_, script, c.words, capture);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    if (c.status == 1) {
      EXPECT_FALSE(fs::exists(dir_ / "bad.edn"));
    }
    if (*c.netlist != '\0') {
      const std::string edn = read_text(dir_ / c.netlist);
      EXPECT_NE(edn.find("(cellRef IBUF"), std::string::npos) << edn;
      const std::string top = c.netlist == std::string("inner.edn") ? "inner" : "outer";
      EXPECT_NE(edn.find("(design " + top), std::string::npos) << edn;
    }
  }
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  EXPECT_FALSE(fs::exists(dir_ / "hacked.txt"));
}

}  // namespace mapped_fit_test
}  // namespace drom::cpld
