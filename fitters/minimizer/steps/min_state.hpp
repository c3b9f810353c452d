#pragma once
// The state of one minimization: the cube calculus context, the settings of the recursive
// routines, the reduce ordering switch and the reporter of counted errors.
//
// One MinState per minimization (per expression); nothing here is process-wide.
#include <functional>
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

struct MinState {
  MinState(CubeContext& c, UnatePolicy u) : ctx(c), unate(std::move(u)) {}

  CubeContext& ctx;
  UnatePolicy unate;
  // On: the next reduce orders by distance to the largest cube; off: by descending column
  // weight. Set on at the start of every minimization, flipped by every reduce.
  bool reduce_by_distance = true;
  // Counted errors (code, item); the caller's reporter counts them and goes on.
  std::function<void(int code, std::string_view item)> report_error;

  void error(int code, std::string_view item = {}) const {
    if (report_error) report_error(code, item);
  }
  [[noreturn]] void fatal(int code, std::string_view item = {}) const { ctx.policy.fail(code, item); }
  // The per-minimization start: switch on, released family records forgotten.
  void start_minimization() {
    reduce_by_distance = true;
    sf_release_pool(ctx);
  }
};

}  // namespace drom::cube
