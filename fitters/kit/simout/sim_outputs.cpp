// SimOutputsWrite: builds the post-fit timing model once and writes the views the fitter's
// output settings ask for. Every text is made before any file is touched, and each file is
// replaced whole or not at all.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/simout/sim_writers.hpp"
#include "platform/atomic_output.hpp"

namespace drom::fitkit {

std::vector<std::pair<std::string, std::string>> SimOutputTexts(KitRun& run, std::string_view design,
                                                                Fct& fct) {
  const FitOutputSettings settings = run.host->OutputSettings();
  if (!settings.read_from_edif) fct.name = std::string(design);
  const SimModel model = SimModelBuild(run, fct);
  const std::string base(design);
  std::vector<std::pair<std::string, std::string>> files;
  if (settings.edif_output) files.emplace_back(base + ".edn", SimEdifText(run, fct, model));
  if (settings.vhdl_mode == 1 || settings.verilog_mode == 1)
    files.emplace_back(base + ".sdo", SimSdfText(run, fct, model));
  if (settings.vhdl_mode == 1 || settings.vhdl_mode == 2)
    files.emplace_back(base + ".vho", SimVhdlText(run, fct, model, settings.vhdl_mode));
  if (settings.verilog_mode == 1 || settings.verilog_mode == 2)
    files.emplace_back(base + ".vo", SimVerilogText(run, fct, model, settings.verilog_mode, design));
  return files;
}

int SimOutputsWrite(KitRun& run, std::string_view design, Fct& fct) {
  const std::vector<std::pair<std::string, std::string>> files = SimOutputTexts(run, design, fct);
  for (const auto& [path, text] : files) {
    if (!platform::write_file_atomically(path, text)) {
      MsgPrintCode(run, 26, path);
      KitAbort(run, kit_error::kFileOpen);
    }
  }
  return 1;
}

}  // namespace drom::fitkit
