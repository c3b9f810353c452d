// The strategy block of the report (channel 8).
#include "fitters/small/strategy.hpp"

namespace drom::small {
namespace {

// Writes the settings to the report as "name = value" lines and changes none of them.
// PrintStrategy sets the order of the block, the small functions above it turn stored codes into
// words, and PrintStrategyList handles settings that may carry a list of names. Codes without a
// word of their own fall into a default, so here kUnset reads as FALSE just as 0 does. Running
// ApplyDefaults first makes the printed switches the ones in effect.
const char* truth(int value) { return value == 1 ? "TRUE" : "FALSE"; }

// The words bring their own line end, unlike those of truth, so the formats that use them have
// none. Whatever is neither 0 nor 1 prints as UNASSIGNED.
const char* tri_state(int value) {
  if (value == 0) return "FALSE\n";
  if (value == 1) return "TRUE\n";
  return "UNASSIGNED\n";
}

const char* supporter_name(Supporter supporter) {
  switch (supporter) {
    case Supporter::Drom:
      return "DROM";
    case Supporter::Orcad:
      return "ORCAD";
    case Supporter::Minc:
      return "MINC";
    // Every supporter without a case above is reported as ABEL.
    default:
      return "ABEL";
  }
}

const char* optimize_name(int value) {
  if (value == optimize::kOff) return "OFF";
  if (value == optimize::kDensity) return "DENSITY";
  // Any value other than the two tested reads as SPEED.
  return "SPEED";
}

const char* preassign_name(int value) {
  if (value == preassign::kIgnore) return "IGNORE";
  if (value == preassign::kKeep) return "KEEP";
  return "TRY";
}

}  // namespace

void PrintStrategyList(Log& log, const std::optional<NameTable>& list, int value, const char* name) {
  constexpr unsigned kReport = channel::kReport;
  // An absent table means no name was ever accepted, so the switch itself is shown, with OFF for
  // both 0 and kUnset. Once a table exists the names replace the switch, and its value does not
  // appear in the report.
  if (!list) {
    log.log_printf(kReport, "%s = %s\n", name, value == 1 ? "ON" : "OFF");
    return;
  }
  log.log_printf(kReport, "%s:  ", name);
  // Two blanks follow each name, so a list of a and b prints as "soft_buffer:  a  b  ".
  for (const std::string& entry : list->names()) log.log_printf(kReport, "%s  ", entry.c_str());
  log.write(kReport, "\n");
}

void PrintStrategy(const FitterSettings& s, Log& log, int kind) {
  constexpr unsigned kReport = channel::kReport;
  // Kind 1 selects the initial heading; any other number gives the final one.
  if (kind == 1) {
    log.write(kReport, "\n****** Initial fitting strategy and property ******\n");
  } else {
    log.write(kReport,
              "\n*************************************************"
              "\n****** Final fitting strategy and property ******"
              "\n*************************************************\n");
  }
  // Holds pointers into s, so no string is copied. The order here is the order in the report, and
  // some labels differ from the fields: log_file shows report_file and err_file shows error_file.
  const std::pair<const char*, const std::string*> files[] = {
      {"pla_in_file", &s.input_pla},   {"pla_out_file", &s.output_pla},   {"jedec_file", &s.jedec_file},
      {"vector_file", &s.vector_file}, {"verilog_file", &s.verilog_file}, {"time_file", &s.time_file},
      {"log_file", &s.report_file},    {"err_file", &s.error_file},       {"device_name", &s.device_name},
      {"module_name", &s.module_name},
  };
  // A setting that is still empty keeps its line, with nothing after the '='.
  for (const auto& [label, value] : files) log.log_printf(kReport, "%s = %s\n", label, value->c_str());
  log.log_printf(kReport, "package_type = %s\n", s.package == package::kTqfp ? "TQFP" : "PLCC");
  log.log_printf(kReport, "preassign_file = %s\n", s.preassign_file.c_str());
  log.log_printf(kReport, "property_file = %s\n", s.property_file.c_str());
  // The pin is printed only while sleep is 1. After "sleep on" without '=' it is whatever
  // sleep_pin already held.
  if (s.sleep == 1) {
    log.log_printf(kReport, "sleep_mode = TRUE\nsleep_pin = %s\n", s.sleep_pin.c_str());
  } else {
    log.write(kReport, "sleep_mode = FALSE\n");
  }
  log.log_printf(kReport, "preassignment = %s\n", preassign_name(s.preassign));
  log.log_printf(kReport, "silent = %s\n", truth(s.silent ? 1 : 0));
  log.log_printf(kReport, "security_mode = %s\n", truth(s.security));
  log.log_printf(kReport, "pin_keep_mode = %s\n", truth(s.pin_keep));
  log.log_printf(kReport, "swap_clk_ce = %s\n", truth(s.swap_clk_ce));
  log.log_printf(kReport, "swap_preset_reset = %s\n", truth(s.swap_preset_reset));
  log.log_printf(kReport, "dedicated_input_clock = %s", tri_state(s.dedicated_input_clock));
  log.log_printf(kReport, "dedicated_input_reset = %s", tri_state(s.dedicated_input_reset));
  log.log_printf(kReport, "dedicated_input_oe = %s", tri_state(s.dedicated_input_oe));
  log.log_printf(kReport, "supporter = %s\n", supporter_name(s.supporter));
  log.log_printf(kReport, "optimize = %s\n", optimize_name(s.optimize));
  // With optimize off these four lines are fixed text: stored switches and name lists are not
  // consulted, and the expander line is left out.
  if (s.optimize == optimize::kOff) {
    log.write(kReport, "soft_buffer = ON\nxor_synthesis = OFF\nfoldback_logic = OFF\ncascade_logic = OFF\n");
  } else {
    PrintStrategyList(log, s.soft_buffer.names, s.soft_buffer.value, "soft_buffer");
    PrintStrategyList(log, s.xor_synthesis.names, s.xor_synthesis.value, "xor_synthesis");
    PrintStrategyList(log, s.foldback_logic.names, s.foldback_logic.value, "foldback_logic");
    // The expander has no switch value, so 0 is passed and a missing list prints "expander = OFF".
    PrintStrategyList(log, s.expander, 0, "expander");
    PrintStrategyList(log, s.cascade_logic.names, s.cascade_logic.value, "cascade_logic");
  }
  // These two are printed from the settings whether optimize is off or not.
  PrintStrategyList(log, s.dedicated_input.names, s.dedicated_input.value, "dedicated_input");
  PrintStrategyList(log, s.output_fast.names, s.output_fast.value, "output_fast");
  log.write(kReport, "***************************************************\n");
}

}  // namespace drom::small
