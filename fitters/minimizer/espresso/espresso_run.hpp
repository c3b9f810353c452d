#pragma once
// The state of one run of the Espresso-style minimizer: the settings that the command line
// sets, the cube calculus, the statistics, the output streams and the fatal-error path.
//
// One EspressoRun per call of espresso_main; nothing survives from one call to the next, so
// a second call in the same process starts from its defaults. A fatal error never ends the
// process: it throws EspressoFatal, which espresso_main turns into "espresso: <text>" on the
// error stream and the result 1.
#include <array>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/steps/min_state.hpp"

namespace drom::espresso {

// Debug bits of -d and -v: each switches on the debug printing of one operation.
namespace debug {
inline constexpr unsigned kCompl = 0x1, kEssen = 0x2, kExpand = 0x4, kExpand1 = 0x8, kGasp = 0x10,
                          kIrred = 0x20, kReduce = 0x40, kReduce1 = 0x80, kSparse = 0x100, kTaut = 0x200,
                          kFtaut = 0x400, kMincov = 0x800, kMincov1 = 0x1000, kSharp = 0x2000,
                          kIrred1 = 0x4000;
inline constexpr unsigned kAll = 0x2976;  // what -d switches on
}  // namespace debug

// The settings of one run, at their start values. espresso_main sets them from the options.
struct EspressoSettings {
  unsigned debug_flags = 0;
  bool verbose_debug = false;
  bool write_solution = true;
  bool summary_mode = false;
  bool trace_mode = false;
  int strategy_number = 0;
  int range_first = -1;
  int range_last = -1;
  bool extract_essentials = true;
  bool repeat_sparse = true;
  bool unravel_outputs = true;
  bool fast_expand = false;
  bool minimize_offset = false;
  bool simplify_onset = false;
  bool strong_gasp = false;
  bool shuffle_cubes = false;
  bool kiss_mode = false;
  bool copy_comments = true;
  bool copy_dot_lines = true;
  bool write_prime_files = false;
  bool exact_cover_mode = false;
  // The branch-and-bound covering: split into independent blocks, trace depth, depth limit.
  bool mincov_partition = true;
  int mincov_trace_depth = 6;
  int mincov_depth_limit = 999;

  bool debugging(unsigned bits) const { return (debug_flags & bits) != 0; }
};

// Statistics categories (index into PhaseStatistics::rows).
enum PhaseCategory : int {
  kStatRead = 0,
  kStatCompl = 1,
  kStatEssen = 3,
  kStatExpand = 4,
  kStatIrred = 5,
  kStatReduce = 6,
  kStatExpandGasp = 7,
  kStatIrredGasp = 8,
  kStatReduceGasp = 9,
  kStatPrimes = 10,
  kStatMincov = 11,
  kStatMvReduce = 12,
  kStatRaiseIn = 13,
  kStatVerify = 14,
  kStatWrite = 15,
  kStatCategories = 16,
};

struct PhaseStatRow {
  std::string name;  // 11 characters, or empty for the unused category 2
  long calls = 0;
  long time_ms = 0;
};

struct PhaseStatistics {
  std::array<PhaseStatRow, kStatCategories> rows;
};

// A fatal error of the minimizer: the text printed after "espresso: ".
class EspressoFatal : public std::runtime_error {
 public:
  explicit EspressoFatal(std::string text) : std::runtime_error(text), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

struct EspressoRun {
  // out: standard output of the run; err: its standard error.
  EspressoRun(std::ostream& out, std::ostream& err);
  EspressoRun(const EspressoRun&) = delete;
  EspressoRun& operator=(const EspressoRun&) = delete;

  EspressoSettings settings;
  // The default PLA type handed to the reader (bit 1 ON-set, 2 DC-set, 4 OFF-set).
  int input_type = 3;
  // Set by the per-output minimizations: the sparse step is skipped.
  bool skip_sparse = false;
  // Largest complement of a PLA's covers the reader builds, in cubes; 0: kOffsetBudgetCubes
  // (offset_budget.hpp). Tests set a small value.
  long offset_budget_cubes = 0;

  // The cube calculus of the run; its fatal errors become EspressoFatal.
  cube::CubeContext ctx;
  cube::MinState min;

  PhaseStatistics stats;
  // The last exact covering search (mincov_cover.hpp): nodes visited and deepest level reached.
  long mincov_nodes = 0;
  int mincov_deepest_level = 0;
  // The output-phase search (opo, opoall; output_phase.hpp): the settings taken from the
  // strategy number and the recursion depth of its table construction.
  struct OutputPhaseSettings {
    bool skip_sparse = false;
    bool repeated = false;
    int exact = 0;
    int depth = 0;
  } opo;

  std::ostream& out;
  std::ostream& err;

  // Comment lines the reader copies for the output file. The output file is opened only
  // when a solution is written; these lines go first into it.
  std::string copied_lines;
  // Name of the last input read ("(stdin)" for standard input).
  std::string input_name;

  [[noreturn]] void fatal(std::string_view text) const { throw EspressoFatal(std::string(text)); }
};

}  // namespace drom::espresso
