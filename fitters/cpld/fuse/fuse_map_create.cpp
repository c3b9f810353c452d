// The fuse image and its presets, and the one guarded write every step programs through.
#include <string>

#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/fuse/fuse_steps.hpp"
#include "fitters/cpld/uim/uim_route.hpp"

namespace drom::cpld {

// Sets up the fuse image with every row at '1', sized from the device parameters and the layout,
// and programs single fuses to '0' afterwards. FuseMapCreate must come first: a row that is still
// empty makes any index fall outside, which is reported as an internal error and returned as false
// instead of being written. Programming a fuse twice leaves the same '0'.
bool FuseProgram(CpldRun& run, std::string& row, int index, std::string_view what) {
  if (index < 0 || index >= static_cast<int>(row.size())) {
    FitReport(run, "ERROR : internal error: fuse " + std::to_string(index) + " of the " + std::string(what) +
                       " row is outside the image\n");
    return false;
  }
  row[static_cast<std::size_t>(index)] = '0';
  return true;
}

void FuseMapCreate(CpldRun& run, const FuseLayout& layout) {
  const DeviceParams& params = run.device.params;
  const int mcs = params.macrocell_count;
  // The guard avoids a division by zero for a device without blocks.
  const int per_block = params.block_count > 0 ? mcs / params.block_count : 0;
  const auto candidates = static_cast<std::size_t>(params.uim_candidate_count);
  FuseArray& image = run.fuse.fuses;
  // Five rows per macrocell, one for each product term slot, with two fuses per UIM line.
  image.pterm_rows.assign(static_cast<std::size_t>(mcs * 5), std::string(2 * kUimLinesPerBlock, '1'));
  image.foldback_rows.assign(static_cast<std::size_t>(mcs * 5),
                             std::string(static_cast<std::size_t>(per_block), '1'));
  std::string config(kDefaultMcConfig);
  const fitkit::FitRunSettings& settings = run.RunSettings();
  // An option that is on with no signal list holds for the whole design, so it goes into the
  // preset and also reaches macrocells FuseSetMcConfigs does not visit. Listed signals are left to
  // FuseMcConfig.
  if (settings.output_fast.on && settings.output_fast.signals.empty()) config[22] = '0';
  if (settings.mc_power.on && settings.mc_power.signals.empty()) config[8] = '1';
  if (settings.open_collector.on && settings.open_collector.signals.empty()) config[20] = '1';
  image.mc_configs.assign(static_cast<std::size_t>(mcs), config);
  image.uim_rows.assign(static_cast<std::size_t>(params.block_count * kUimLinesPerBlock),
                        std::string(candidates, '1'));
  for (std::string& row : image.oe_rows) row.assign(candidates, '1');
  image.global_config.assign(52, '1');
  image.config_area.assign(static_cast<std::size_t>(layout.config_size), '1');
  run.fuse.created = true;
}

}  // namespace drom::cpld
