// WriteVerilogModel: the model of the fitted design written to disk. The bus rewrite works
// on the text in memory, so the model file is replaced once, by a complete model, through
// a temporary file renamed into place; a failure on the way leaves the previous file.
#include <ctime>
#include <sstream>

#include "fitters/small/design.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/strategy.hpp"
#include "fitters/small/timing_data.hpp"
#include "fitters/small/verilog_model.hpp"
#include "platform/atomic_output.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {
namespace {

std::string model_ctime_text(std::time_t when) {
  char text[32] = {};
  std::tm parts{};
  localtime_r(&when, &parts);
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &parts);
  return text;
}

}  // namespace

bool WriteVerilogModel(FitterRun& run, const Design& design) {
  const FitterSettings& s = run.settings;
  Log& log = run.log;
  TimingData timing;
  timing.part_name = TimingPartName(s.tpd);
  if (ReadTimingFile(timing, s.time_file) != 0) {
    log.log_printf(channel::kReport, "\n*** fail to read %s for Verilog ***\n", s.time_file.c_str());
    (void)platform::write_file_atomically(s.verilog_file, "");
    return false;
  }
  VerilogModelOptions options;
  options.module_name = s.module_name;
  options.created = model_ctime_text(run.clock());
  options.sleep = s.sleep == 1;
  options.sleep_pin = s.sleep_pin.empty() ? "POWER_DOWN" : s.sleep_pin;
  options.silos = GetEnvSetting("ROVEVA_VerilogSim") == "Silos";
  int xor_counter = 0;
  std::string text = VerilogModelText(design, timing, options, xor_counter);

  if (const std::optional<std::string> buses = platform::read_regular_file(s.module_name + ".tfi")) {
    std::istringstream bus_file(*buses);
    text = RegroupBuses(text, ReadBusDescriptions(bus_file), s.module_name);
  }

  if (!platform::write_file_atomically(s.verilog_file, text)) {
    log.log_printf(channel::kReport, "\n*** fail to write %s for Verilog ***\n", s.verilog_file.c_str());
    return false;
  }
  return true;
}

}  // namespace drom::small
