/*
 * Resets a KitRun in place before its first command.
 */
#include "fitters/kit/core/run_start.hpp"

#include "fitters/kit/core/files.hpp"
#include "fitters/kit/core/timers.hpp"
#include "fitters/kit/fct/entity_table.hpp"

namespace drom::fitkit {

void KitRunStart(KitRun& run) {
  run.error_number = 0;
  run.FitVerbose = false;
  run.KitMessageWord = 0;
  EntityTableInit(run);
  TimerInit(run);
  // Set here, so FileTempDirectory need not read the environment later.
  run.temp_directory = TempDirectoryFromEnvironment();
}

}  // namespace drom::fitkit
