/*
 * Refuses a run whose file names collide or are unusable, by comparing paths built from the output
 * base and the design path. Both paths have to be in the run's settings before these checks are
 * called. Each check stops at its first problem, prints one message under the unknown-parameter
 * code and returns false. The JEDEC check compares the user's name with every name in a fixed
 * list, while the output check compares the design with just the outputs the options select.
 */
#include "fitters/cpld/command/run_file_names.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/output_set.hpp"
#include "fitters/cpld/frame/fit_names.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/str.hpp"
#include "fitters/kit/writers/tt3_text.hpp"

namespace drom::cpld {
namespace {

constexpr int kUnknownParameterValue = 8;  // the kit's "Error - Unknown parameter value : %s\n"

bool ValueIs(const std::optional<std::string>& value, const char* word) {
  return value && fitkit::StrEqual(value->c_str(), word) == 1;
}

}  // namespace

bool FitCheckJedecFileName(CpldRun& run, const fitkit::ParamList& params) {
  // Only the QZV7140 build writes its JEDEC file under a name of the user's.
  if (run.device.number != "7140") return true;
  const std::optional<std::string> jedec = fitkit::ParamGet(&params, "jedec_file");
  if (!jedec) return true;
  const std::string& base = run.settings.output_base;
  const std::optional<std::string> vectors = fitkit::ParamGet(&params, "vector_file");
  // The simulation views are listed whether or not the options select them, so their names are
  // refused in either case. With base "d", jedec_file = d.fit is reported as "jedec_file d.fit is
  // the report of the run".
  const std::vector<std::pair<std::string, const char*>> taken = {
      {base + ".fit", "the report"},
      {fitkit::Tt3FileName(base), "the fitted PLA"},
      {base + ".pin", "the pin file"},
      {base + ".io", "the block pin file"},
      {base + ".edn", "the EDIF netlist"},
      {base + ".sdo", "the delay file"},
      {base + ".vho", "the VHDL model"},
      {base + ".vo", "the Verilog model"},
      {run.settings.input_path, "the design file"},
      {vectors.value_or(base + ".tmv"), "the test vector file"},
  };
  for (const auto& [path, what] : taken) {
    if (!SamePlace(*jedec, path)) continue;
    fitkit::MsgPrintCode(run.kit, kUnknownParameterValue,
                         "jedec_file " + *jedec + " is " + what + " of the run");
    return false;
  }
  return true;
}

bool FitCheckOutputBase(CpldRun& run, const fitkit::ParamList& params) {
  const std::string file = FitBaseName(run.settings.output_base);
  // The emptiness test has to come first, because front() on an empty string is undefined. A base
  // of "out/.x" has the file part ".x" and is refused; a dot later in the name is accepted.
  if (!file.empty() && file.front() != '-' && file.front() != '.') return true;
  // The message names the option the base came from: -o when it was given, otherwise the design
  // path.
  if (const std::optional<std::string> output = fitkit::ParamGet(&params, "o")) {
    // "-o -x" and "-o -" leave the option without a value: the next word is an option.
    fitkit::MsgPrintCode(run.kit, kUnknownParameterValue,
                         output->empty() ? std::string("o has no file name") : "o " + *output + " is no file name");
  } else {
    fitkit::MsgPrintCode(run.kit, kUnknownParameterValue,
                         "i " + run.settings.input_path + " gives outputs no file name; -o names the outputs elsewhere");
  }
  return false;
}

bool FitCheckOutputNames(CpldRun& run, const fitkit::ParamList& params) {
  const std::string& base = run.settings.output_base;
  const std::string& design = run.settings.input_path;
  struct Output {
    std::string path;
    const char* what;
    const char* option;  // the option that selects it, or empty
  };
  // These four are listed whatever the options say; their empty option text leaves the bracketed
  // hint out of the message.
  std::vector<Output> outputs = {
      {base + ".fit", "the report", ""},
      {fitkit::Tt3FileName(base), "the fitted PLA", ""},
      {base + ".pin", "the pin file", ""},
      {base + ".io", "the block pin file", ""},
  };
  // A JEDEC file of the user's name is checked with that name.
  if (run.device.number != "7140" || !fitkit::ParamGet(&params, "jedec_file"))
    outputs.push_back({base + ".jed", "the JEDEC file", ""});
  // The simulation views as the options select them (command-line keys only).
  if (ValueIs(fitkit::ParamGet(&params, "out_edif"), "on"))
    outputs.push_back({base + ".edn", "the EDIF netlist", "out_edif on"});
  // Vhdl_sim wins over Out_sim, the same order FitStrategyFlags uses; a different order here would
  // check other files than the settings select.
  std::optional<std::string> vhdl = fitkit::ParamGet(&params, "Vhdl_sim");
  if (!vhdl) vhdl = fitkit::ParamGet(&params, "Out_sim");
  const std::optional<std::string> verilog = fitkit::ParamGet(&params, "Verilog_Sim");
  // The delay file is listed when a simulation option has a value other than its language's name,
  // which is mode 1 in FitStrategyFlags.
  if ((vhdl && !ValueIs(vhdl, "VHDL")) || (verilog && !ValueIs(verilog, "Verilog")))
    outputs.push_back({base + ".sdo", "the delay file", vhdl ? "Vhdl_sim" : "Verilog_Sim"});
  if (vhdl) outputs.push_back({base + ".vho", "the VHDL model", "Vhdl_sim"});
  if (verilog) outputs.push_back({base + ".vo", "the Verilog model", "Verilog_Sim"});

  for (const Output& output : outputs) {
    // For design "d.edn" with base "d" and out_edif on, the text becomes "i d.edn is the EDIF
    // netlist of the run (out_edif on); -o names the outputs elsewhere". Without out_edif the same
    // design passes.
    if (!SamePlace(design, output.path)) continue;
    std::string text = "i " + design + " is " + output.what + " of the run";
    if (*output.option != 0) text += std::string(" (") + output.option + ")";
    fitkit::MsgPrintCode(run.kit, kUnknownParameterValue, text + "; -o names the outputs elsewhere");
    return false;
  }
  return true;
}

}  // namespace drom::cpld
