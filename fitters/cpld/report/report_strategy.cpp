/*
 * Renders the run's settings as "key = value" lines and hands them to the report in one piece.
 * ReportStrategyText builds the whole section from the settings and the file stem, and
 * ReportStrategy passes it on. Switches go through OnOff, while options with signal lists use one
 * of two helpers that differ in separators and in the word for an empty list. Since the text shows
 * the settings as they are at the call, later changes do not appear in it.
 */
#include "fitters/cpld/report/report_strategy.hpp"

#include "fitters/cpld/core/cpld_run.hpp"

namespace drom::cpld {
namespace {

std::string OnOff(const char* key, bool on) {
  return std::string(" ") + key + " = " + (on ? "ON\n" : "OFF\n");
}

// " key = " then " name" per signal, or `all` when the list is empty; the switch off: OFF.
std::string ListLine(const char* key, const fitkit::SignalOption& option, const char* all) {
  if (!option.on) return std::string(" ") + key + " = OFF\n";
  std::string line = std::string(" ") + key + " = ";
  // The text in `all` brings its own leading space, as the names do: " ON" gives "Xor_synthesis =
  // ON", and signals a and b give "Xor_synthesis =  a b", both with two spaces after the equals
  // sign.
  if (option.signals.empty()) return line + all + "\n";
  for (const std::string& name : option.signals) line += " " + name;
  return line + "\n";
}

// Output_fast, MC_power, Open_collector: OFF, the names each followed by ", ", or ON.
std::string CommaListLine(const char* key, const fitkit::SignalOption& option) {
  if (!option.on) return std::string(" ") + key + " = OFF\n";
  if (option.signals.empty()) return std::string(" ") + key + " = ON\n";
  std::string line = std::string(" ") + key + " = ";
  // Each name brings a space before it and a comma and space after it, the last one included: a
  // and b give "Output_fast =  a,  b, ".
  for (const std::string& name : option.signals) line += " " + name + ", ";
  return line + "\n";
}

}  // namespace

// The file names all derive from `stem`, with no check that the files exist. Keys that end right
// after the equals sign are fixed text and reflect no setting.
std::string ReportStrategyText(CpldRun& run, const std::string& stem) {
  const fitkit::FitRunSettings& s = run.RunSettings();
  std::string t = "\n****** Initial fitting strategy and property ******";
  t += "\n Pla_in_file = " + stem + ".tt2\n";
  t += " Pla_out_file = " + stem + ".tt3\n";
  t += " Jedec_file = " + stem + ".jed\n";
  t += " Vector_file = " + stem + ".tmv\n";
  t += " verilog_file = " + stem + ".vt\n";
  t += " Time_file = \n";
  t += " Log_file = " + stem + ".fit\n";
  t += " err_file = \n";
  t += " Device_name = " + s.device_name + "\n";
  t += " Module_name = \n";
  // The package family is the first four characters of the device name: "PLCC44" gives "PLCC". A
  // shorter name is taken whole, as substr stops at the end.
  t += " Package_type = " + s.device_name.substr(0, 4) + "\n";
  // The pin file the run took its pin assignments from, when it read one.
  t +=
      " Preassign_file = " + (run.settings.pin_file_read ? run.settings.pin_file_path : std::string()) + "\n";
  t += " Property_file = \n Sleep_mode = \n Preassignment = \n";
  t += OnOff("Security_mode", s.security) + OnOff("Pin_keep_mode", s.pin_keep);
  t += " Dedicated_input_clock = \n Dedicated_input_reset = \n Dedicated_input_oe = \n";
  t += std::string(" supporter = ") + (s.drom_tool ? "DROM\n" : "ABEL\n");
  t += OnOff("optimize", s.optimize);
  t += " Soft_buffer = \n";
  t += ListLine("Xor_synthesis", s.xor_synthesis, " ON");
  // The foldback line has no OFF form: an empty list reads "on".
  fitkit::SignalOption foldback = s.foldback_logic;
  // Set on the copy, so the run's own option keeps its state. Without it a switched-off option
  // would print OFF through ListLine.
  foldback.on = true;
  t += ListLine("Foldback_logic", foldback, " on");
  t += " Expander = \n";
  t += ListLine("Cascade_logic", s.cascade_logic, " on");
  t += " Dedicated_input = \n";
  t += CommaListLine("Output_fast", s.output_fast);
  if (!s.twoclock.empty()) t += " twoclock = " + s.twoclock.at(1) + " \n";
  t += " *******************************\n";
  t += OnOff("Power down pin 1", s.pd1) + OnOff("Power down pin 2", s.pd2) +
       OnOff("power_reset", s.power_reset);
  t += OnOff("JTAG", s.jtag) + OnOff("TDI pullup", s.tdi_pullup) + OnOff("TMS pullup", s.tms_pullup);
  t += CommaListLine("MC_power", s.mc_power) + CommaListLine("Open_collector", s.open_collector);
  t += OnOff("ITD0", s.gck_itd[0]) + OnOff("ITD1", s.gck_itd[1]) + OnOff("ITD2", s.gck_itd[2]);
  // Neither list helper fits this line: its words are lower case, and each name is followed by a
  // space rather than led by one, so a and b give "Fast_inlatch = a b ".
  if (!s.fast_inlatch.on) {
    t += " Fast_inlatch = off\n";
  } else if (s.fast_inlatch.signals.empty()) {
    t += " Fast_inlatch = on\n";
  } else {
    t += " Fast_inlatch = ";
    for (const std::string& name : s.fast_inlatch.signals) t += name + " ";
    t += "\n";
  }
  return t + " *******************************\n";
}

void ReportStrategy(CpldRun& run, const std::string& stem) { FitReport(run, ReportStrategyText(run, stem)); }

}  // namespace drom::cpld
