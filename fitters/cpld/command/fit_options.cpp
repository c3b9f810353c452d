/*
 * Turns the command-line options into run settings, in stages that depend on each other.
 * FitDefaultSettings replaces whole settings objects, so it has to come before the design is read
 * or an option is applied. FitCheckOptions validates a few choices and writes missing ones into
 * the parameter list itself. FitStrategyLists has to run before FitStrategyFlags, because the
 * latter copies the XOR switch that the former sets into the fitter's lists. Apart from the device
 * name, an absent option leaves its setting as the defaults or the design made it.
 */
#include "fitters/cpld/command/fit_options.hpp"

#include <cstdlib>
#include <optional>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/core/fit_version.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/devices/device_pins.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"

namespace drom::cpld {

namespace {

using fitkit::ParamGet;
using fitkit::ParamList;
using fitkit::StrEqual;

// An absent option matches no word, so callers can pass ParamGet's result straight in.
bool Is(const std::optional<std::string>& value, const char* word) {
  return value && StrEqual(value->c_str(), word) == 1;
}

// The decimal number the text starts with (0 when it starts with none).
int DecimalOf(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

// An option that names no signals, all signals or a list of them: present and not OFF sets
// the switch; ON means every signal, any other value the listed ones.
void SetSignalOption(const ParamList& params, const char* key, fitkit::SignalOption& option) {
  const std::optional<std::string> value = ParamGet(&params, key);
  // OFF returns without touching the option, so a switch or list that is already set stays.
  if (!value || Is(value, "OFF")) return;
  option.on = true;
  // ON empties the list, because a set switch with no signals stands for every signal; names left
  // from the design would narrow it.
  option.signals = Is(value, "ON") ? fitkit::List<std::string>() : FitSplitList(*value);
}

// A list option: present, neither ON nor OFF, gives the list.
void SetList(const ParamList& params, const char* key, fitkit::List<std::string>& list) {
  const std::optional<std::string> value = ParamGet(&params, key);
  // ON and OFF are not taken as signal names; both leave the list as it is.
  if (value && !Is(value, "OFF") && !Is(value, "ON")) list = FitSplitList(*value);
}

// A value that must be one of the choices: absent adds the default, a value of none of them
// prints the allowed values and fails.
bool CheckChoice(CpldRun& run, ParamList& params, const char* key, std::initializer_list<const char*> choices,
                 const char* default_value, const char* allowed) {
  const std::optional<std::string> value = ParamGet(&params, key);
  if (!value) {
    params.add(fitkit::ParamNew(key, default_value));
    return true;
  }
  // StrIndexInArgs gives the position counted from 1, and 0 for a value that is none of the
  // choices.
  if (fitkit::StrIndexInArgs(value->c_str(), choices) != 0) return true;
  fitkit::MsgPrintCode(run.kit, 8, allowed);
  return false;
}

}  // namespace

// Resets by assigning fresh objects, so whatever was stored earlier is lost, including the output
// base path; that path has to be set after this call.
void FitDefaultSettings(CpldRun& run) {
  fitkit::FitRunSettings& settings = run.RunSettings();
  settings = fitkit::FitRunSettings();
  settings.preassign_mode = fitkit::kPreassignTry;
  // The fitted PLA's "#$ TOOL" line and the timing models' headers name the build and the
  // fitter's version.
  settings.device_number = DevNumber(run.device);
  settings.fitter_version = kFitVersion;
  settings.parity_rows_as_xor = true;
  run.host.OutputSettings() = fitkit::FitOutputSettings();
  CpldSettings& own = run.settings;
  own.output_base.clear();
  own.edif_input = own.debug = own.latch_synthesis = own.pin_file_read = false;
  own.ues.clear();
  own.jedec_file.clear();
  own.vector_file.clear();
  own.kept_nodes = fitkit::List<int>();
  // FitStrategyLists appends to this list, so it has to start empty or pins of an earlier run
  // would remain in it.
  run.kit.UserPinList = fitkit::List<fitkit::UserPin>();
}

// The checks are joined by &&, so the first bad value stops them: one message is printed, and the
// options after it get no default. With crit absent and ifmt = XX, crit = AREA has been added but
// tt and debug have not.
int FitCheckOptions(CpldRun& run, ParamList& params) {
  if (!ParamGet(&params, "i")) {
    fitkit::MsgPrint(run.kit, "-i parameter required ...\n");
    return 0;
  }
  const bool ok =
      CheckChoice(run, params, "crit", {"AREA", "SPEED", "SPEED_AREA", "AREA_SPEED"}, "AREA",
                  "allowed values for -crit are AREA/SPEED/SPEED_AREA/AREA_SPEED ") &&
      CheckChoice(run, params, "ifmt", {"EQN", "TT", "EDIF"}, "tt",
                  "allowed values for -ifmt are EQN/TT/EDIF ") &&
      CheckChoice(run, params, "tt", {"ON", "OFF"}, "OFF", "allowed values for -tt are ON/OFF ") &&
      CheckChoice(run, params, "debug", {"ON", "OFF"}, "OFF", "allowed values for -debug are ON/OFF ");
  return ok ? 1 : 0;
}

void FitStrategyLists(CpldRun& run, const ParamList& params) {
  fitkit::FitRunSettings& s = run.RunSettings();
  SetList(params, "Global_OE", s.global_oe);
  if (const std::optional<std::string> nodes = ParamGet(&params, "OE_node")) {
    // The j-th node number goes to the j-th global OE signal's enable node.
    const fitkit::List<std::string> numbers = FitSplitList(*nodes);
    // Global_OE has to be read first, since its signals give the names. With Global_OE = a,b and
    // OE_node = 43,44 the entries are a_OE at 43 and b_OE at 44. Lists count from 1, and surplus
    // entries on either side are ignored.
    for (int j = 1; j <= numbers.count() && j <= s.global_oe.count(); ++j) {
      run.kit.UserPinList.add({s.global_oe.at(j) + "_OE", DecimalOf(numbers.at(j)), 0});
    }
  }

  const std::optional<std::string> cascade = ParamGet(&params, "cascade_logic");
  if (cascade && !Is(cascade, "OFF")) {
    s.cascade_logic.on = true;
    // ON sets the switch but keeps signals that are already listed, unlike SetSignalOption, which
    // clears them.
    if (!Is(cascade, "ON")) s.cascade_logic.signals = FitSplitList(*cascade);
  }
  SetList(params, "foldback_Logic", s.foldback_logic.signals);
  SetList(params, "global_fold", s.global_fold);

  const std::optional<std::string> xors = ParamGet(&params, "xor_synthesis");
  // OFF has a flag of its own, ON sets the switch, and a list fills the signals without setting
  // the switch.
  if (xors && Is(xors, "OFF")) s.xor_synthesis_off = true;
  if (xors && !Is(xors, "OFF")) {
    if (Is(xors, "ON")) {
      s.xor_synthesis.on = true;
    } else {
      s.xor_synthesis.signals = FitSplitList(*xors);
    }
  }
  SetList(params, "soft_buffer", s.soft_buffer);
  SetSignalOption(params, "fast_inlatch", s.fast_inlatch);

  // Only OFF has an effect here; an absent option or another value leaves the setting alone.
  if (Is(ParamGet(&params, "push_gate"), "OFF")) s.push_gate = false;
  // The long key wins over its short form "pre". A value other than keep or try selects ignore,
  // while an absent option keeps the mode already set.
  std::optional<std::string> preassign = ParamGet(&params, "preassign");
  if (!preassign) preassign = ParamGet(&params, "pre");
  if (preassign) {
    s.preassign_mode = Is(preassign, "keep")  ? fitkit::kPreassignKeep
                       : Is(preassign, "try") ? fitkit::kPreassignTry
                                              : fitkit::kPreassignIgnore;
  }
  if (Is(ParamGet(&params, "optimize"), "off")) s.optimize = false;
  if (Is(ParamGet(&params, "Latch_Synthesis"), "ON")) run.settings.latch_synthesis = true;

  std::optional<std::string> device = ParamGet(&params, "device");
  if (!device) device = ParamGet(&params, "dev");
  if (device) {
    // The command line wins over a name already in the settings, and the build's default package
    // is used only when both are missing.
    s.device_name = *device;
  } else if (s.device_name.empty()) {
    s.device_name = std::string(run.device.default_package);
  }
  FitDeviceName(run);
}

void FitStrategyFlags(CpldRun& run, const ParamList& params) {
  fitkit::FitRunSettings& s = run.RunSettings();
  // Each flag can be moved in one direction only: security, for example, can be switched on here
  // and jtag only off. Other values change nothing.
  const auto on = [&params](const char* key) { return Is(ParamGet(&params, key), "ON"); };
  const auto off = [&params](const char* key) { return Is(ParamGet(&params, key), "OFF"); };
  if (on("security")) s.security = true;
  if (off("pin_keep")) s.pin_keep = false;
  if (off("jtag")) s.jtag = false;
  if (on("power_reset")) s.power_reset = true;
  if (on("pd1")) s.pd1 = true;
  if (on("pd2")) s.pd2 = true;
  if (on("TDI_pullup")) s.tdi_pullup = true;
  if (on("TMS_pullup")) s.tms_pullup = true;

  if (const std::optional<std::string> gck = ParamGet(&params, "GCK_ITD")) {
    // OFF: none; GCKn: only that clock; any other value: all three.
    const int only = fitkit::StrIndexInArgs(gck->c_str(), {"GCK0", "GCK1", "GCK2"});
    // For GCK1, only is 2, so just g = 1 is set. OFF also gives only = 0, which is why it is
    // tested separately; otherwise it would set all three.
    for (int g = 0; g < 3; ++g) s.gck_itd[g] = !Is(gck, "OFF") && (only == 0 || only == g + 1);
  }
  SetSignalOption(params, "output_fast", s.output_fast);
  SetSignalOption(params, "mc_power", s.mc_power);
  SetSignalOption(params, "open_collector", s.open_collector);

  if (const std::optional<std::string> ues = ParamGet(&params, "ues")) run.settings.ues = *ues;
  if (const std::optional<std::string> tpd = ParamGet(&params, "tPD")) {
    const int ns = DecimalOf(*tpd);
    // Only the leading number counts: "15ns" gives 15 and so grade 2. A number not listed here, or
    // text without one, gives grade 0.
    s.speed_grade = ns == 25 ? 4 : ns == 20 ? 3 : ns == 15 ? 2 : ns == 10 ? 1 : 0;
  }

  fitkit::FitOutputSettings& out = run.host.OutputSettings();
  std::optional<std::string> vhdl = ParamGet(&params, "Vhdl_sim");
  if (!vhdl) vhdl = ParamGet(&params, "Out_sim");
  // A present option always selects a mode: 2 for the word VHDL, 1 for any other value.
  // FitCheckOutputNames makes the same distinction for the delay file, so the two have to change
  // together.
  if (vhdl) out.vhdl_mode = Is(vhdl, "VHDL") ? 2 : 1;
  if (const std::optional<std::string> verilog = ParamGet(&params, "Verilog_Sim")) {
    out.verilog_mode = Is(verilog, "Verilog") ? 2 : 1;
  }
  if (Is(ParamGet(&params, "out_edif"), "on")) out.edif_output = true;

  // Only the QZV7140 build writes its JEDEC and test-vector files under names of the user's.
  if (run.device.number == "7140") {
    if (const std::optional<std::string> jed = ParamGet(&params, "jedec_file"))
      run.settings.jedec_file = *jed;
    if (const std::optional<std::string> vec = ParamGet(&params, "vector_file"))
      run.settings.vector_file = *vec;
  }

  // The kit's writers read the open-collector and XOR switches from the fitter's lists.
  fitkit::FitterLists& lists = run.host.Lists();
  // Copied only now, after the options above have settled open_collector; a later change to the
  // settings would not reach these lists.
  lists.open_collector = s.open_collector.on;
  lists.has_open_collector_list = !s.open_collector.signals.empty();
  lists.open_collector_list = s.open_collector.signals;
  lists.xor_synthesis = s.xor_synthesis.on;
}

// Empty pieces are skipped, so "a,,b," gives a and b. Spaces are kept as part of a name.
fitkit::List<std::string> FitSplitList(std::string_view text) {
  fitkit::List<std::string> pieces;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = text.substr(0, comma);
    if (!piece.empty()) pieces.add(std::string(piece));
    // The last piece has no comma after it. Without this break, npos + 1 would wrap to 0, nothing
    // would be removed and the loop would not end.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return pieces;
}

void FitDeviceName(CpldRun& run) {
  std::string& name = run.RunSettings().device_name;
  // The marks below are upper case and find() is case-sensitive, so the name is raised first.
  fitkit::StrUpper(name);
  static constexpr std::pair<std::string_view, std::string_view> kMarks[] = {
      {"T44", "TQFP44"},   {"C44", "PLCC44"},   {"C68", "PLCC68"},   {"C84", "PLCC84"},
      {"Q100", "PQFP100"}, {"T100", "TQFP100"}, {"Q160", "PQFP160"},
  };
  for (const auto& [mark, package] : kMarks) {
    // A mark may stand anywhere in the name, and the first match in table order replaces the whole
    // name: one ending in "-10t44" becomes TQFP44. A full name such as TQFP44 contains no mark and
    // passes unchanged to the check below.
    if (name.find(mark) != std::string::npos) {
      name = std::string(package);
      break;
    }
  }
  // A recognised package can still be one this build does not offer, so the result is checked
  // against the device's own list.
  for (const std::string_view package : run.device.packages) {
    if (StrEqual(name.c_str(), std::string(package).c_str()) == 1) return;
  }
  // The QZV7180 build names its default by the device's code, the others by the package.
  fitkit::MsgPrint(run.kit,
                   "Wrong device name, Defaulting to " + std::string(run.device.wrong_device_default) + "\n");
  name = std::string(run.device.default_package);
}

}  // namespace drom::cpld
