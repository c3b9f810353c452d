#pragma once
// The context of one zorn7100 run: its message streams and log, every setting, the input
// PLA, the state of the placement passes and the clock that dates the report. Nothing of a
// run is process-wide.
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fitters/small/fit_state.hpp"
#include "fitters/small/fitter_settings.hpp"
#include "fitters/small/log.hpp"
#include "fitters/small/pla_file.hpp"

namespace drom::small {

inline constexpr const char* kBannerText = "Quarn QZV7100 Fitter Version 2.42 Jul 14 2003";
inline constexpr const char* kBannerSecondLine =
    "DROM small-CPLD fitter for the QZV7100 (P7100, P7100T, P7100A)";

// zorn7100's exit codes: 0 the design fits; 2 every other end of the program; 1 a fatal
// error of the minimizer.
namespace exit_code {
inline constexpr int kFits = 0;
inline constexpr int kMinimizerFatal = 1;
inline constexpr int kOther = 2;
}  // namespace exit_code

struct FitterRun {
  FitterRun(std::ostream& out, std::ostream& err) : log(out, err) {}

  Log log;
  FitterSettings settings;
  PlaFile input_pla;
  FitState fit;
  Clock clock = [] { return std::time(nullptr); };
};

// The program: returns its exit code. argv[0] is the program's path.
int FitterMain(FitterRun& run, const std::vector<std::string>& argv);

// The fitting run: reads the input PLA, settles the strategy, tries the placement passes
// and writes the outputs of the last one. 0 when the design fits, 1 (or another nonzero
// pass result) when it does not, 2 when the output PLA cannot be created, the input PLA
// cannot be opened or read, or an output of a fitted design cannot be written.
int RunFitter(FitterRun& run);

// The placement passes: up to four algorithms, each with its sub-passes and repeats, until
// one places and programs every signal. The last pass's design and device stay in
// run.fit. 0 when a pass fitted, else the last pass's result.
int RunFitterPasses(FitterRun& run);
// One pass of the given algorithm (1, 2, 6, 7 drop the preassigned numbers; 2, 5, 6, 7
// go back to the default strategy): a fresh design and device, the design steps, the
// placement and the programming. 0 when every signal is placed and programmed.
int RunFitterPass(FitterRun& run, int algorithm);
// The pass header on the console and in the report (text "KEEP" or "IGNORE"; "NONE" when
// no signal is preassigned).
void PrintPassHeader(FitterRun& run, const std::string& text);

// The minimizer step of a DROM design: the input PLA minimized into the next name (".tt2"
// gives ".tt3"), which becomes the input, and the fitted PLA named after it (".tt4"). 0, or
// the run's exit code when the minimizer failed: 1 when it ended on a fatal error, 2 when
// it could not write its PLA (the names are then set the same way: the files the failed
// run removes are those of a minimized design). A design with an output
// too wide to minimize (PlaOutputTooWideToMinimize) or with an output of negative phase
// whose own sum is past minimizing (PlaHasComplementPastMinimizing) is left as it is, its
// names as for type fr.
int RunMinimizer(FitterRun& run);
// Whether the PLA read has an output of negative phase (a '0' in its ".phase" line: the
// output is the complement of its rows) whose rows' complement is past minimizing
// (ComplementPastMinimizing).
bool PlaHasComplementPastMinimizing(const PlaBase& pla);
// The first output of the PLA read whose sum is too wide to minimize (TooWideToMinimize), by
// its name and its product terms.
struct WideOutput {
  std::string name;
  int terms = 0;
};
std::optional<WideOutput> PlaOutputTooWideToMinimize(const PlaBase& pla);
// Whether the PLA file has a ".type fr" line.
bool PlaIsTypeFr(const std::string& path);

// The report copies: the run's head and its last pass.
void CopyReport(const std::string& source, const std::string& copy, Log& log);
void CopyReportToDoc(const FitterSettings& settings, Log& log);
void CopyReportToRpt(const FitterSettings& settings, Log& log);

}  // namespace drom::small
