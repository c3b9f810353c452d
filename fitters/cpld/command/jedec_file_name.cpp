#include "fitters/cpld/command/jedec_file_name.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/output_set.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/writers/tt3_text.hpp"

namespace drom::cpld {
namespace {

constexpr int kUnknownParameterValue = 8;  // the kit's "Error - Unknown parameter value : %s\n"

// The two names reach one file: the same path written alike once made absolute, or an
// existing file reached through links.
bool SamePlace(const std::string& a, const std::string& b) {
  std::error_code error;
  const std::filesystem::path left = std::filesystem::absolute(a, error).lexically_normal();
  const std::filesystem::path right = std::filesystem::absolute(b, error).lexically_normal();
  return left == right || SameFile(a, b);
}

}  // namespace

bool FitCheckJedecFileName(CpldRun& run, const fitkit::ParamList& params) {
  // Only the QZV7140 build writes its JEDEC file under a name of the user's.
  if (run.device.number != "7140") return true;
  const std::optional<std::string> jedec = fitkit::ParamGet(&params, "jedec_file");
  if (!jedec) return true;
  const std::string& base = run.settings.output_base;
  const std::optional<std::string> vectors = fitkit::ParamGet(&params, "vector_file");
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
    fitkit::MsgPrintCode(run.kit, kUnknownParameterValue, "jedec_file " + *jedec + " is " + what + " of the run");
    return false;
  }
  return true;
}

}  // namespace drom::cpld
