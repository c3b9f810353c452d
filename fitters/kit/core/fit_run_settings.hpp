#pragma once
// The fitter's run settings that the kit's formats read or write: the device, the tool that
// wrote the design, pin pre-assignments, and the strategy switches and signal lists that the
// design's "#$ PROPERTY QUARN" lines set. The fitter fills the defaults from its command line;
// a design's lines then change them, and they stay for the rest of the run (also when the
// read fails).
#include <string>

#include "fitters/kit/core/list.hpp"

namespace drom::fitkit {

// A pin or node number the design asks for.
struct PinPreassignment {
  std::string name;
  int number = 0;
  int is_pin = 1;  // 1 pin, 0 node
};

// Preassignment modes.
inline constexpr int kPreassignKeep = 1, kPreassignTry = 2, kPreassignIgnore = 3;

// A switch with the signals it names: on for the whole design or for the listed signals.
struct SignalOption {
  bool on = false;
  List<std::string> signals;
};

struct FitRunSettings {
  std::string device_name;
  std::string device_number;
  std::string fitter_version;
  bool drom_tool = false;  // the design was written by this system's compiler
  int speed_grade = 0;
  List<PinPreassignment> preassignments;
  int preassign_mode = kPreassignKeep;

  // Strategy switches (the fitter's defaults) and their signal lists.
  bool security = false;
  bool logic_doubling = false;
  bool pin_keep = true;
  bool jtag = true;
  bool power_reset = false;
  bool pd1 = false, pd2 = false;
  bool tdi_pullup = false, tms_pullup = false;
  bool gck_itd[3] = {true, true, true};  // input threshold of global clocks 0, 1 and 2
  SignalOption output_fast, mc_power;
  SignalOption open_collector, cascade_logic, foldback_logic, fast_inlatch;
  SignalOption xor_synthesis;
  // xor_synthesis given as off: the preparation then leaves every equation as a sum, also the
  // D flip-flop data it otherwise tries on the XOR gate when nothing is given.
  bool xor_synthesis_off = false;
  List<std::string> soft_buffer, global_fold, global_oe;
  List<std::string> twoclock;
  bool push_gate = true;
  bool optimize = true;
  // The ".tt2" reader keeps an output whose rows are the parity of four inputs or more as
  // one XOR of those inputs instead of a sum of 2^(k-1) products (the QZV71xx fitters, which
  // put a parity on their XOR gates).
  bool parity_rows_as_xor = false;
};

}  // namespace drom::fitkit
