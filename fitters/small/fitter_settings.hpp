#pragma once
// Every setting of one fitter run: the file names and switches of the command line and
// the strategy settings of the command line and the PLA. They live in the run's context
// (FitterRun), not in process-wide variables. Texts have no length limit.
#include <optional>
#include <string>

#include "fitters/small/name_table.hpp"

namespace drom::small {

// The tool that produced the design.
enum class Supporter { Abel = 0, Drom = 1, Orcad = 2, Minc = 3 };

namespace preassign {
inline constexpr int kTry = 1;
inline constexpr int kIgnore = 2;
inline constexpr int kKeep = 3;
}  // namespace preassign

namespace optimize {
inline constexpr int kOff = 0;
inline constexpr int kSpeed = 1;
inline constexpr int kDensity = 2;
}  // namespace optimize

// A tri-state setting: 0 off, 1 on, 2 unset (before any source and before the defaults).
inline constexpr int kUnset = 2;

namespace package {
inline constexpr int kPlcc = 0;
inline constexpr int kTqfp = 1;
}  // namespace package

// A switch that can also name signals ("xor_synthesis = a, b").
struct SwitchList {
  int value = kUnset;
  std::optional<NameTable> names;  // absent until the first name arrives
};

struct FitterSettings {
  // Files and texts (empty when not set).
  std::string input_pla;
  std::string design_pla;  // the input as named (input_pla becomes the minimized PLA)
  std::string output_pla;
  std::string placement_file;
  std::string report_file;
  std::string error_file;
  std::string jedec_file;
  std::string vector_file;
  std::string verilog_file;
  std::string time_file;
  // The directory of the installed program, where the build puts the timing data file: the
  // timing file's last place when neither time_file nor QUARNPLD names one.
  std::string program_dir;
  std::string tpd;
  std::string device_name;
  std::string module_name;
  std::string preassign_file;
  std::string property_file;

  // Command-line switches.
  bool silent = false;
  bool debug = false;
  Supporter supporter = Supporter::Abel;

  // Strategy settings.
  int preassign = preassign::kTry;
  int optimize = optimize::kSpeed;
  SwitchList xor_synthesis;
  SwitchList soft_buffer;
  SwitchList foldback_logic;
  SwitchList cascade_logic;
  SwitchList output_fast;
  SwitchList dedicated_input;
  std::optional<NameTable> expander;  // names only; no switch of its own
  int dedicated_input_clock = kUnset;
  int dedicated_input_reset = kUnset;
  int dedicated_input_oe = kUnset;
  int sleep = kUnset;
  std::string sleep_pin;
  int security = kUnset;
  int pin_keep = kUnset;
  int swap_clk_ce = kUnset;
  int swap_preset_reset = kUnset;
  int p7100dip48 = kUnset;
  bool all_jedec = false;
  bool test_vector_only = false;
  int package = package::kPlcc;

  // The lowest priority a strategy text has come with so far (1 command line, 3 PLA
  // property); 0 before any.
  int governing_priority = 0;
};

}  // namespace drom::small
