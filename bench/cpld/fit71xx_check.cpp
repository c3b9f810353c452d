// fit71xx_check: fits one ".tt2" design with the fitter library of a QZV71xx build as the
// fit command does (preparation, the driver's passes, the fuse map and every output: the
// report, the JEDEC file, the fitted PLA, the ".pin" and ".io" files), runs the placement
// checker after the pass that fits and prints the figures as one line for fit71xx_sweep.py:
//   code <error number> passes <n> cells <macrocells used> pins <signal pins> lines <UIM
//   lines> seconds <fit time> violations <n>
// The checker's violations go to standard error. Exit status 0 when the run ended (fitted
// or not), 1 when the command line is wrong or the checker found a violation.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "fitters/cpld/command/fit_command.hpp"
#include "fitters/cpld/core/cpld_run.hpp"
#include "fitters/cpld/devices/device_model.hpp"
#include "fitters/cpld/driver/fit_design.hpp"
#include "fitters/cpld/output/cpld_outputs.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/report/report_file.hpp"
#include "fitters/cpld/tests/placement_checker.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"

namespace {

using drom::cpld::CpldRun;

bool Taken(const std::string& field) { return !field.empty() && field != "--"; }

// Macrocells holding logic: an equation, a buried node, a chain's terms or a foldback.
int CellsUsed(CpldRun& run) {
  int used = 0;
  for (const drom::fitkit::McSite& s : run.host.McSites())
    if (s.macrocell > 0 && (s.equation != 0 || Taken(s.node_name) || Taken(s.pterm_owner) ||
                            (Taken(s.foldback) && s.foldback != "NA")))
      ++used;
  return used;
}

// Pins carrying a signal of the design (reservations left out).
int PinsUsed(CpldRun& run) {
  int used = 0;
  for (const drom::fitkit::McSite& s : run.host.McSites())
    if (s.pin > 0 && s.reserved == 0 && Taken(s.pin_signal)) ++used;
  return used;
}

int LinesUsed(CpldRun& run) {
  int used = 0;
  for (const auto& block : run.uim.lines)
    for (const auto& entry : block)
      if (entry != nullptr && Taken(entry->signal)) ++used;
  return used;
}

}  // namespace

int main(int argc, char** argv) {
  const drom::cpld::DeviceModel* model = nullptr;
  for (const drom::cpld::DeviceModel* build :
       {&drom::cpld::Qzv7180Device(), &drom::cpld::Qzv7140Device(), &drom::cpld::Qzv7120Device()})
    if (argc == 4 && build->number == argv[1]) model = build;
  if (model == nullptr) {
    std::cerr << "usage: fit71xx_check 7180|7140|7120 design.tt2 output_base\n";
    return 1;
  }
  const std::string input = argv[2], base = argv[3];
  std::ostringstream console;
  CpldRun run(*model, console);
  // The cell libraries lie in the shared directory of the build, beside the programs.
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  drom::cpld::placement_checker::CheckedPlacement checked(drom::cpld::CpldPlacement());
  run.placement = &checked;
  run.outputs = &drom::cpld::CpldOutputs();
  std::optional<drom::fitkit::ParamList> params;
  if (drom::fitkit::ParamListFromString(run.kit, "-i " + input + " -o " + base, params) != 1) {
    std::cerr << console.str();
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const int ran = drom::fitkit::KitRunCommand(run.kit, [&] {
    drom::fitkit::FctPtr* fct = drom::cpld::FitCommandSetUp(run, *params);
    if (fct == nullptr || !*fct) return 0;
    return drom::cpld::FitDesign(run, *fct, base, run.RunSettings().preassign_mode,
                                 run.settings.latch_synthesis)
               ? 1
               : 0;
  });
  drom::cpld::ReportClose(run);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool fitted = ran == 1 && run.error_number() == 0 && checked.passes_checked > 0;
  if (!fitted) std::cerr << console.str();
  for (const std::string& text : checked.violations) std::cerr << text << "\n";
  std::printf("code %d passes %d cells %d pins %d lines %d seconds %.3f violations %zu\n",
              fitted ? 0 : (run.error_number() != 0 ? run.error_number() : 102), checked.passes,
              fitted ? CellsUsed(run) : 0, fitted ? PinsUsed(run) : 0, fitted ? LinesUsed(run) : 0, seconds,
              checked.violations.size());
  return checked.violations.empty() ? 0 : 1;
}
