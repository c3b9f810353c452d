#pragma once
// The post-fit timing model: for every used macrocell of a fit, a small netlist of primitive
// cells (product-term ANDs, the sum OR, the polarity XOR, a register or a pass buffer, an
// output driver) with named ports, the signals that connect them and the delay of each input
// taken from the device's timing tables (through KitHost). The four simulation views (SDF,
// VHDL, EDIF, Verilog; sim_writers.hpp) are printed from this one model.
//
// The model is a value the caller owns (SimModelBuild returns it); the counters that number
// generated signals, instances and EDIF nets belong to the run (KitRun::sim_counters) and are
// never reset within it, so a second model of the same run continues the numbering.
//
// A cell's tree points at a node of a tree the model itself holds (SimModel::trees: shared
// and never changed once built), so a copy of the model stays valid on its own.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"
#include "fitters/kit/fct/fct_tree.hpp"

namespace drom::fitkit {

// Port directions.
inline constexpr int kSimPortOutput = 3;
inline constexpr int kSimPortInput = 2;

// Cell kinds: the register kinds are the gate kinds of the wiring, the others the operator
// characters of the cells they implement.
inline constexpr int kSimTReg = 2;    // TFFEARS
inline constexpr int kSimDReg = 3;    // DFFEARS
inline constexpr int kSimLatch = 4;   // LATCH
inline constexpr int kSimTri = 8;     // TRI
inline constexpr int kSimBibuf = 13;  // BIBUF
inline constexpr int kSimInv = 33;    // INV ('!')
inline constexpr int kSimAnd = 42;    // AND<n> ('*')
inline constexpr int kSimOr = 43;     // OR<n> ('+')
inline constexpr int kSimBuf = 73;    // BUF ('I')
inline constexpr int kSimXor = 94;    // XOR<n> ('^')

// Register cells (six fixed ports) and output drivers, which the views instantiate by port name.
inline bool SimIsRegister(int kind) { return kind == kSimTReg || kind == kSimDReg || kind == kSimLatch; }
inline bool SimIsDriver(int kind) { return kind == kSimTri || kind == kSimBibuf; }

// A port of a cell: its direction, name (Q, QN, A, A1.., D, T, CLK, EN, AR, AS, CE, PAD),
// the signal on it and the delay (ns) of an input (0 when none). The same record with
// direction kSimPortOutput is an entry {left side = name, right side = signal} of the
// model's assignment list.
struct SimPort {
  int direction = kSimPortInput;
  std::string name;
  std::string signal;
  int delay = 0;
  // The literal's variable is implemented inverted by the fitter (a complemented local):
  // the timing takes the inverter's complemented-local entry for this connection.
  bool complemented_local = false;
};

// One primitive instance. Its instance name in every view is "<type>_<index>" (AND3_17).
struct SimCell {
  int kind = 0;
  // Input ports: 2 for XOR; the node's son count when the cell implements a tree node of
  // its own operator (never for buffers), else 1; one more for an OR that takes a chained
  // sum; 6 for register cells (fixed ports).
  int inputs = 1;
  int index = 0;                  // from the run's instance counter
  std::string type;               // SimCellTypeName(cell, true)
  const FctTree* tree = nullptr;  // the node the cell implements (held by SimModel::trees)
  List<SimPort> ports;            // output first, then the inputs; filled by the connection
};

// An AND cell (or none, for a single literal or a global input) and the literal cells
// (buffer or inverter) of its inputs.
struct SimTermGroup {
  std::optional<SimCell> and_cell;
  List<SimCell> literals;
  const FctTree* tree = nullptr;  // the group's tree (held by SimModel::trees)
  std::string signal;             // the signal the group stands for (empty: a constant)
  int macrocell = 0;              // foldback groups: the macrocell number of their site
};

// The polarity XOR and, for its second input, a group (or none).
struct SimXor {
  SimCell cell;
  std::optional<SimTermGroup> second;
};

// The register cell and its four control groups.
struct SimRegister {
  SimCell cell;
  SimTermGroup clock, reset, preset, enable;
};

// The output driver (TRI or BIBUF), its output-enable AND cell (or none) and the literal
// cells of the enable.
struct SimOutBuf {
  SimCell driver;
  std::optional<SimCell> oe_and;
  List<SimCell> oe_literals;
};

// One record of the model: a macrocell's cells. The first record of a site is the site's
// own macrocell; further records carry product terms shared out to other macrocells of the
// block, or the node register of a site that has both a pin signal and a node.
struct SimMacrocell {
  int Id = 0;                 // the variable of the macrocell's equation
  List<List<SimCell>> terms;  // literal cells, one list per product term
  std::optional<SimTermGroup> foldback;
  List<SimCell> ands;  // one AND cell per product term
  std::optional<SimCell> or_cell;
  std::optional<SimXor> xor_group;
  std::optional<SimRegister> reg;
  std::optional<SimCell> pass;  // present when there is no register
  std::optional<SimOutBuf> out;
};

struct SimModel {
  List<SimMacrocell> macrocells;  // in McSite order; the records of one site are consecutive
  // Names the views declare as internal signals, each once (compared case-insensitively).
  List<std::string> declared;
  // Entries {kSimPortOutput, left side (name), right side (signal)}: "left <= right".
  List<SimPort> assignments;
  // The generated signals of this model are s_<first_signal> .. s_<signal_end - 1>, but
  // for the names among them that the design has (design_names): those were passed over.
  int first_signal = 0;
  int signal_end = 0;
  // The design's names in lower case (its variables, the wiring's signals, the pin, node and
  // foldback names of the fit): no name the model makes up (generated signals, instance
  // names) is one of them, in either view's spelling.
  std::set<std::string> design_names;
  // The signals of the constants 0 and 1: "gnd" and "vcc", unless the design has a signal
  // of that name (then "gnd_0", ...).
  std::string gnd = "gnd";
  std::string vcc = "vcc";
  // Pins whose outside level the design reads (a pin behind an output enable whose value
  // the logic reads back, a bidirectional pad): the views declare them inout, their driver
  // drives the pin itself and the logic reads the pin.
  List<std::string> inout_pins;
  // The trees the cells and groups point into.
  std::vector<std::shared_ptr<const FctTree>> trees;
};

// Builds, connects and times the model of the fitted fct from the fitter's McSite table,
// lists and delays (run.host). A site whose XOR-listed signal lacks the two-AND form is
// warned about and modelled with its ON tree as a plain sum.
SimModel SimModelBuild(KitRun& run, const Fct& fct);

// A new generated signal name: "s_" and the next value of the run's signal counter, passing
// over the values whose name is one of the design's (run.sim_counters.taken).
std::string SimSignalNew(KitRun& run);

// The next number of the run's instance counter whose instance name "<type>_<n>" is none of
// the design's names (run.sim_counters.taken).
int SimInstanceNumber(KitRun& run, const std::string& type);

// The generated signal names of the model, in order.
std::vector<std::string> SimGeneratedSignals(const SimModel& model);

// The name of the port at a 1-based position of a cell of that kind (position 1 is the
// output; the bidirectional driver's PAD, position 4, is an output too).
std::string SimPortName(int kind, int direction, int position);

// The cell's type name; with_count appends the input count to AND, OR and XOR ("AND3"),
// without it those give "AND", "OR", "XOR" (the operator words of the VHDL view).
std::string SimCellTypeName(const SimCell& cell, bool with_count);

// "<type>_<index>": the cell's instance name in every view.
std::string SimInstanceName(const SimCell& cell);
// The run clock's local time in a strftime format (the views' dates).
std::string SimDateText(const KitRun& run, const char* format);

// The views the fitter's output settings ask for, as (file name, text) pairs in the order
// ".edn", ".sdo", ".vho", ".vo", the names beside the design path (without extension). When
// the design was not read from EDIF, the Fct's name becomes the design path. Nothing is
// written: a caller that writes several outputs of a run as one set takes the texts.
std::vector<std::pair<std::string, std::string>> SimOutputTexts(KitRun& run, std::string_view design,
                                                                Fct& fct);

// Writes the views the fitter's output settings ask for (".edn", ".sdo", ".vho", ".vo")
// beside the design path (without extension). When the design was not read from EDIF, the
// Fct's name becomes the design path. Every text is made before any file is written, and
// each file is replaced whole or not at all: a model that cannot be built or written never
// leaves an empty or half file over an older one. Returns 1; 0 when a view could not be
// made or written (nothing of that view is left behind).
int SimOutputsWrite(KitRun& run, std::string_view design, Fct& fct);

}  // namespace drom::fitkit
