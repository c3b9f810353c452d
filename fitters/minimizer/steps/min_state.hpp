#pragma once
// The state of one minimization: the cube calculus context, the settings of the recursive
// routines, the reduce ordering switch and the reporter of counted errors.
//
// One MinState per minimization (per expression); nothing here is process-wide.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "fitters/minimizer/cube/cube_context.hpp"
#include "fitters/minimizer/unate/unate_policy.hpp"

namespace drom::cube {

// Internal error codes of the minimization steps (fatal through ctx.policy.fail).
inline constexpr int kFatalUnravelTooLarge = kFatalUnravelLimit;  // 1008
inline constexpr int kFatalOnOffOverlap = 1010;                   // a term meets the OFF-set in expand
inline constexpr int kFatalEmptyCoverRow = 1011;                  // a covering-table row has no column
inline constexpr int kFatalRowNotCovered = 1012;                  // the chosen columns miss a row
inline constexpr int kFatalNoWeightedColumn = 1013;               // no column of positive weight

// Counted errors of the verification (reported, not fatal).
inline constexpr int kErrorFdDisjoint = 1024;
inline constexpr int kErrorFdOverlap = 1025;
inline constexpr int kErrorFrDisjoint = 1026;
inline constexpr int kErrorFrOverlap = 1027;
inline constexpr int kErrorDrDisjoint = 1028;
inline constexpr int kErrorDrOverlap = 1029;
inline constexpr int kErrorFdrTautology = 1030;
inline constexpr int kErrorFdrNotTautology = 1031;
inline constexpr int kErrorNewTermNotCovered = 1032;
inline constexpr int kErrorOldTermNotCovered = 1033;

// Trace bits of the steps (the same values as the Espresso-style minimizer's debug bits).
namespace step_trace {
inline constexpr unsigned kEssen = 0x2, kExpand = 0x4, kExpand1 = 0x8, kGasp = 0x10, kIrred = 0x20,
                          kReduce = 0x40, kIrred1 = 0x4000;
}  // namespace step_trace

// How expand grows a cube.
enum class ExpandRule {
  // The logic minimizer's: passes of essential parts and raising, one feasibly covered cube
  // (most candidates inside it) or the most frequent part per pass, a minimum cover at the
  // end; with gasp, only cubes that cover another cube stay.
  Compiler,
  // Espresso-II: essential parts; feasibly covered cubes chosen by how many candidates their
  // lowering set leaves coverable; the most frequent part while coverable cubes remain; a
  // minimum cover of the blocking matrix while blocking cubes remain; a prime that covered
  // nothing and stops short of its overexpanded cube gets kNonessentialFlag.
  Espresso,
};

// The irredundant step's report files: the classification of the primes and the covering
// table. A stream that is not standard output is written once and then dropped (nullptr).
struct IrredundantReport {
  std::ostream* primes = nullptr;
  std::ostream* table = nullptr;
  bool primes_is_stdout = false;
  bool table_is_stdout = false;
  std::string primes_header;  // PLA header lines written before the classification
};

// Where the steps of the Espresso-style minimizer differ from the logic minimizer's. The
// defaults are the logic minimizer's; espresso_step_rules() gives the others.
struct StepRules {
  ExpandRule expand = ExpandRule::Compiler;
  // Unravelled blocking matrix larger than this: the final raising takes a single part.
  long expand_mincov_limit = 1000;
  // sf_sort_for_reduce key: (num_vars - distance) * 128 + min(parts, 127) when set, else
  // ((num_vars - distance) * 4096 + parts) mod 65536.
  bool reduce_key_narrow = false;
  // Reduce: a cube that does not shrink gets kPrimeFlag and kActiveFlag; reduce_gasp adds
  // an unreduced cube to its result (the last gasp expands only the reduced ones).
  bool reduce_keeps_unchanged = false;
  // Irredundant: kRelEssentialFlag marks the relatively essential cubes (find_essential_primes
  // tests only those without kNonessentialFlag); otherwise kNonessentialFlag marks the others.
  bool irredundant_rel_essential = false;
  // The sparse variables are those with cs.is_mv set (pair variables are not); otherwise
  // every variable after the binary ones. With it, reduce_output_parts removes part j from a
  // redundant cube only in the last variable or where the cube is not full in the variable.
  bool sparse_by_is_mv = false;
  // Fatal errors of the steps with the message text (kFatalText) rather than a number.
  bool fatal_texts = false;
  // Orders expand and reduce take instead of their sorts (the reduce switch then stays).
  std::function<void(SetFamily&)> shuffle;
  // Minimum cover of a covering table (columns chosen; bound := lower bound). Empty: the
  // steps' own minimum_cover.
  std::function<PartSetBuffer(SetFamily& table, int& bound)> minimum_cover;
  // Every minimal covering of a table (super gasp); required by expand_to_all_primes.
  std::function<Family(const SetFamily& table)> all_minimal_covers;
  // Trace lines under the bits of step_trace, on *trace with cube_text for cubes.
  unsigned trace_bits = 0;
  std::ostream* trace = nullptr;
  std::function<std::string(const Word*)> cube_text;
  // Report files of the irredundant step (nullptr: none).
  IrredundantReport* report = nullptr;

  bool tracing(unsigned bits) const { return trace != nullptr && (trace_bits & bits) != 0; }
};

// The Espresso-style minimizer's rules (hooks, traces and report are the caller's).
inline StepRules espresso_step_rules() {
  StepRules r;
  r.expand = ExpandRule::Espresso;
  r.expand_mincov_limit = 500;
  r.reduce_key_narrow = true;
  r.reduce_keeps_unchanged = true;
  r.irredundant_rel_essential = true;
  r.sparse_by_is_mv = true;
  r.fatal_texts = true;
  return r;
}

struct MinState {
  MinState(CubeContext& c, UnatePolicy u) : ctx(c), unate(std::move(u)) {}

  CubeContext& ctx;
  UnatePolicy unate;
  // On: the next reduce orders by distance to the largest cube; off: by descending column
  // weight. Set on at the start of every minimization, flipped by every reduce.
  bool reduce_by_distance = true;
  // Where the steps differ between the minimizers (the logic minimizer's by default).
  StepRules rules;
  // Counted errors (code, item); the caller's reporter counts them and goes on.
  std::function<void(int code, std::string_view item)> report_error;

  void error(int code, std::string_view item = {}) const {
    if (report_error) report_error(code, item);
  }
  [[noreturn]] void fatal(int code, std::string_view item = {}) const { ctx.policy.fail(code, item); }
  // A fatal error with a text: as kFatalText under rules.fatal_texts, else by its number.
  [[noreturn]] void fatal_text(int code, std::string_view text) const {
    if (rules.fatal_texts) ctx.policy.fail(kFatalText, text);
    ctx.policy.fail(code, {});
  }
  // One trace line (already formatted) when a bit of `bits` is on.
  void trace(unsigned bits, std::string_view line) const {
    if (rules.tracing(bits)) *rules.trace << line;
  }
  std::string cube_text(const Word* c) const { return rules.cube_text ? rules.cube_text(c) : set_to_text(c); }
  // The per-minimization start: switch on, released family records forgotten.
  void start_minimization() {
    reduce_by_distance = true;
    sf_release_pool(ctx);
  }
};

}  // namespace drom::cube
