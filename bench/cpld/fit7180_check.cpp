// fit7180_check: fits one ".tt2" design with the QZV7180 fitter library as the fit command
// does (preparation, the driver's passes), runs the placement checker after the pass that
// fits, writes the fitted PLA through Tt3Write and prints the figures as one line for
// fit7180_sweep.py:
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
#include "fitters/cpld/driver/pass_loop.hpp"
#include "fitters/cpld/place/placement_stage.hpp"
#include "fitters/cpld/prepare/preparation.hpp"
#include "fitters/cpld/tests/placement_checker.hpp"
#include "fitters/kit/core/messages.hpp"
#include "fitters/kit/core/param.hpp"
#include "fitters/kit/fct/fct_ops.hpp"
#include "fitters/kit/writers/tt3_text.hpp"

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
  if (argc != 3) {
    std::cerr << "usage: fit7180_check design.tt2 output_base\n";
    return 1;
  }
  const std::string input = argv[1], base = argv[2];
  std::ostringstream console;
  CpldRun run(drom::cpld::Qzv7180Device(), console);
  // The cell libraries lie in the shared directory of the build, beside the programs.
  run.program_dir = std::string(DROM_SHARED_DIR) + "/";
  drom::cpld::placement_checker::CheckedPlacement checked(drom::cpld::CpldPlacement());
  run.placement = &checked;
  std::optional<drom::fitkit::ParamList> params;
  if (drom::fitkit::ParamListFromString(run.kit, "-i " + input + " -o " + base, params) != 1) {
    std::cerr << console.str();
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  drom::fitkit::KitRunCommand(run.kit, [&] {
    drom::fitkit::FctPtr* fct = drom::cpld::FitCommandSetUp(run, *params);
    if (fct == nullptr || !*fct || !drom::cpld::FitPrepare(run, *fct, base)) return 0;
    run.driver.block_input_limit = drom::cpld::kBlockInputStart;
    const drom::fitkit::FctPtr prepared = drom::fitkit::FctCopy(run.kit, fct->get());
    const std::optional<int> state =
        drom::cpld::FitPasses(run, *fct, *prepared, run.RunSettings().preassign_mode);
    if (state != drom::cpld::pass_state::kFits) return 0;
    return drom::fitkit::Tt3Write(run.kit, base, **fct, 0) < 0 ? 0 : 1;
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool fitted = run.error_number() == 0 && checked.passes_checked > 0;
  if (!fitted) std::cerr << console.str();
  for (const std::string& text : checked.violations) std::cerr << text << "\n";
  std::printf("code %d passes %d cells %d pins %d lines %d seconds %.3f violations %zu\n",
              fitted ? 0 : (run.error_number() != 0 ? run.error_number() : 102), checked.passes,
              fitted ? CellsUsed(run) : 0, fitted ? PinsUsed(run) : 0, fitted ? LinesUsed(run) : 0, seconds,
              checked.violations.size());
  return checked.violations.empty() ? 0 : 1;
}
