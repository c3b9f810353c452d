#pragma once
// The context of one run of a QZV71xx fitter: the synthesis kit's run (console stream, error
// number, files, temporary names, entity table), the fitter's host of the kit, the device
// build, every setting, the lists of preparation and the state of the fitting driver. One
// CpldRun per run, passed down to every operation: nothing of a run is process-wide, so two
// runs in one process or two processes in one directory never meet. The one exception is
// the interruption flag, which a signal handler can only reach through a process-wide
// variable (frame/fit_signals.hpp); the run polls it at pass and loop boundaries.
#include <iosfwd>
#include <string>
#include <string_view>

#include "fitters/cpld/core/cpld_host.hpp"
#include "fitters/cpld/core/cpld_settings.hpp"
#include "fitters/cpld/driver/driver_state.hpp"
#include "fitters/cpld/fuse/fuse_state.hpp"
#include "fitters/cpld/partition/partition_state.hpp"
#include "fitters/cpld/place/place_state.hpp"
#include "fitters/cpld/prepare/prep_lists.hpp"
#include "fitters/cpld/report/report_file.hpp"
#include "fitters/cpld/uim/uim_state.hpp"
#include "fitters/kit/core/kit_run.hpp"

namespace drom::cpld {

struct DeviceModel;
class PlacementStage;
class OutputStage;

struct CpldRun {
  CpldRun(const DeviceModel& device, std::ostream& console);
  CpldRun(const CpldRun&) = delete;
  CpldRun& operator=(const CpldRun&) = delete;

  const DeviceModel& device;  // the build's device: "7180", "7140" or "7120"
  fitkit::KitRun kit;
  CpldHost host;  // kit.host points here
  CpldSettings settings;
  PrepLists prep;
  DriverState driver;
  // The state of the current placement pass: placement, partition, UIM lines.
  PlaceState place;
  PartitionState part;
  UimState uim;
  // The fuse image the fuse map builds after a fit and the JEDEC writer prints.
  FuseState fuse;
  // The fit report's file and text while the report is open (report/report_file.hpp).
  ReportFile report_file;
  // The directory of the program itself (ending in '/'), where the cell libraries lie.
  std::string program_dir;
  // The placement pass and the outputs the driver calls; stand-ins until they are set.
  PlacementStage* placement = nullptr;
  OutputStage* outputs = nullptr;

  fitkit::FitRunSettings& RunSettings() { return host.RunSettings(); }
  int& error_number() { return kit.error_number; }
};

// Writes text to the report (when the report has a stream).
void FitReport(CpldRun& run, std::string_view text);
// Prints text on the console and then in the report (when the report has a stream).
void FitLogBoth(CpldRun& run, const std::string& text);

}  // namespace drom::cpld
