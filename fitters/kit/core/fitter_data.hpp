#pragma once
// What the fitter hands the kit's writers after a fit: its run settings that the writers
// print, its device resource table (one McSite per macrocell, then the dedicated inputs),
// its lists of signals implemented in their own ways, and its fitting report (the stream the
// equation listing goes to, and the figures the fitted PLA writer leaves for it).
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "fitters/kit/core/fit_run_settings.hpp"
#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

struct Gate;

// One macrocell (or dedicated input) of the device as the fit left it. "--" marks an empty
// name field.
struct McSite {
  std::string pin_signal = "--";   // the signal assigned to the pin
  int equation = 0;                // the output equation placed here (variable Id), 0 when none
  int block = 0;                   // logic block number
  int macrocell = 0;               // 1-based
  int pin = 0;                     // pin number
  std::string pterm_owner = "--";  // the signal that takes this macrocell's product terms
  std::string node_name = "--";    // the buried node placed here
  std::string foldback = "--";     // the foldback signal ("--" or "NA" when none)
  std::string reg_mark;            // "reg" when the macrocell's register is used, else "com"
  int reserved = 0;                // 1 for a JTAG or power-down pin
  int polarity = 1;                // -1: the output is inverted
  int oe_source = 0;               // 6: a product term
  int oe_select = 0;               // 11 to 16 a global OE pin, 17 always, 18 never enabled
  const Gate* reg_gate = nullptr;  // the register's gate, when the macrocell has one
  // Filled by the fuse map (0 = not used): the use code of each of the five product terms
  // (1 sum, 2 foldback, 3 clock, 4 reset, 5 set, 6 output enable, 7 clock enable, 19 XOR
  // input, 24 buried-node term); the clock code (8..10 global clock line 1..3, 17 constant 1,
  // 18 constant 0); the reset code (4 the global clear pin, 17 or 18 a constant); the kind of
  // the register gate (the kit's gate kinds); the phase word (1 or -1) of the buried node's
  // variable. The output-enable code is oe_select, the pin polarity polarity.
  std::array<int, 5> pt_use{};
  int clock_code = 0;
  int reset_code = 0;
  int gate_kind = 0;
  int buried_polarity = 0;
};

// The fitter's lists that the writers read.
struct FitterLists {
  List<int> complemented_locals;         // variable Ids implemented inverted
  List<int> xor_list;                    // variable Ids implemented with the macrocell XOR
  List<std::string> global_inputs;       // signals routed on dedicated global inputs
  List<std::string> bidirectional_bufs;  // filled by WiringBuffersToTristates
  bool open_collector = false;
  bool has_open_collector_list = false;  // false: every signal may be open collector
  List<std::string> open_collector_list;
  bool xor_synthesis = false;
};

// The fitting report: its stream, and the figures of the fitted PLA.
struct FitReport {
  std::ostream* stream = nullptr;
  int inputs = 0, outputs = 0, pins = 0, nodes = 0, product_terms = 0;
};

// The fitter's output settings read by SimOutputsWrite: the VHDL and Verilog modes (0 off,
// 1 library cells with an SDF file, 2 delays in the model), the EDIF switch, and whether the
// design was read from EDIF.
struct FitOutputSettings {
  int vhdl_mode = 0;
  int verilog_mode = 0;
  bool edif_output = false;
  bool read_from_edif = false;
};

// The sites of site's logic block whose product-term owner is site's signal (its pin signal
// when it has one and the site holds an equation, else its node name), in table order.
List<const McSite*> BlockMcsOfSignal(const std::vector<McSite>& table, const McSite& site);

}  // namespace drom::fitkit
