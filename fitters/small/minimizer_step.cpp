// The minimizer step of a DROM design: the Espresso-style minimizer runs in this process on
// an argument vector, so a path with blanks stays one word.
#include <sstream>

#include "fitters/minimizer/espresso/espresso_main.hpp"
#include "fitters/small/command_line.hpp"
#include "fitters/small/decompose.hpp"
#include "fitters/small/fitter_paths.hpp"
#include "fitters/small/fitter_run.hpp"
#include "fitters/small/pla_file.hpp"
#include "fitters/small/run_interruption.hpp"
#include "fitters/small/text_helpers.hpp"
#include "platform/regular_file.hpp"

namespace drom::small {

bool PlaIsTypeFr(const std::string& path) {
  const std::optional<std::string> text = platform::read_regular_file(path);
  if (!text) return false;
  std::istringstream file(*text);
  for (std::string line; std::getline(file, line);) {
    std::istringstream words(line);
    std::string first, second;
    if (words >> first >> second && StrCaseCmp(first, ".type") == 0 && StrCaseCmp(second, "fr") == 0)
      return true;
  }
  return false;
}

namespace {

bool read_quietly(const std::string& text, PlaBase& pla) {
  std::istringstream in(text);
  std::ostringstream quiet;
  Log log(quiet, quiet);
  return pla.ReadPla(in, log) == 0;
}

}  // namespace

bool PlaHasComplementPastMinimizing(const PlaBase& pla) {
  if (!pla.phase_read) return false;
  for (std::size_t j = 0; j < pla.phase.size() && j < static_cast<std::size_t>(pla.outputs); ++j)
    if (pla.phase[j] == '0' && ComplementPastMinimizing(OnRowsOf(pla, j))) return true;
  return false;
}

std::optional<WideOutput> PlaOutputTooWideToMinimize(const PlaBase& pla) {
  for (std::size_t j = 0; j < static_cast<std::size_t>(pla.outputs); ++j) {
    const std::vector<std::string> on = OnRowsOf(pla, j);
    if (!TooWideToMinimize(on)) continue;
    const std::string name = j < pla.output_names.size() ? pla.output_names[j].name : std::string();
    return WideOutput{name, static_cast<int>(on.size())};
  }
  return std::nullopt;
}

int RunMinimizer(FitterRun& run) {
  FitterSettings& s = run.settings;
  if (StrCaseCmp(ExtensionOf(s.report_file), ".doc") == 0)
    s.report_file = ReplaceExtension(s.report_file, ".fit");
  if (s.optimize == optimize::kOff || PlaIsTypeFr(s.input_pla)) return 0;
  // A sum of thousands of products over more inputs than a truth table takes fits only
  // rebuilt through nodes, which reads its covers as they are: minimizing it first would
  // take minutes (see TooWideToMinimize).
  const std::optional<std::string> text = platform::read_regular_file(s.input_pla);
  PlaBase pla;
  const bool read = text && read_quietly(*text, pla);
  if (const std::optional<WideOutput> wide = read ? PlaOutputTooWideToMinimize(pla) : std::nullopt) {
    if (!s.silent)
      run.log.log_printf(channel::kConsole,
                         "Output %s has %d product terms, far more than the device holds: not minimized\n",
                         wide->name.c_str(), wide->terms);
    return 0;
  }
  // The compiler hands an output over as its complement (negative phase) when its own sum
  // is too large; the minimizer would write that sum out in full (its ON-set, with the rows
  // read as the OFF-set). The fitter keeps such an output as its complement instead.
  if (read && PlaHasComplementPastMinimizing(pla)) return 0;
  std::istringstream no_input;
  int result = espresso::kEspressoFatalResult;
  try {
    result = espresso::run_espresso_arguments({"espresso", "-o", "fr", s.input_pla}, no_input, run.log.out(),
                                              run.log.err());
  } catch (const RunInterrupted&) {
    // Stopped half-way: the names as after a fatal end.
    s.input_pla = espresso::make_output_name(s.input_pla);
    DerivePlaOutName(s);
    throw;
  }
  // A design the fitter reads that the minimizer could not turn into its PLA (it could not
  // write it: a full disk, a directory of that name) ends the run as a fatal end does: a
  // fit of the design unminimized would go on under the minimizer's name for its fitted
  // PLA. After either end the names are still those of a minimized design, so that the
  // files the run leaves are judged by them (the minimizer's PLA is its input, the fitted
  // PLA the next name).
  const bool failed = result == espresso::kEspressoFatalResult || (result != 0 && read);
  if (result == 0 || failed) {
    s.input_pla = espresso::make_output_name(s.input_pla);
    DerivePlaOutName(s);
  }
  if (result == espresso::kEspressoFatalResult) return exit_code::kMinimizerFatal;
  if (failed) {
    run.log.log_printf(channel::kStderr, "*** ERROR, fail to minimize %s\n", s.design_pla.c_str());
    return exit_code::kOther;
  }
  return exit_code::kFits;
}

}  // namespace drom::small
