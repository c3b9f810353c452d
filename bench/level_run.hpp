#pragma once
// One minimization of a benchmark PLA at one level, on its own cube context, stopped when it
// runs past a time or memory limit, and checked against the cover it started from.
#include <chrono>
#include <cstddef>
#include <string>

#include "bench/pla_text.hpp"

namespace drom::bench {

struct RunLimits {
  std::chrono::duration<double> time{60.0};         // per minimization, and again for its check
  std::size_t memory_bytes = std::size_t{8} << 30;  // resident size of the whole process
  // Drops the first cube of every result before the check: a run of the checker that must fail.
  bool drop_one_cube = false;
};

// CheckTimeout: the minimization finished (cubes and seconds are set) but its check did not.
enum class RunStatus { Ok, Timeout, Memout, Fatal, VerifyFailed, CheckTimeout };

struct RunResult {
  RunStatus status = RunStatus::Ok;
  int cubes = 0;         // cubes of the minimized F
  double seconds = 0.0;  // the minimization (with the OFF-set complement it needs), not the check
  std::string message;   // what went wrong
};

// Builds F, D (and R) of the PLA afresh, runs level 2, 3 or 4 the way the compiler's phase
// does (levels 2 and 4 compute R := complement of F + D when the file does not give it), then
// verifies the result against the F read, modulo D.
RunResult run_level(const PlaText& pla, int level, const RunLimits& limits);

}  // namespace drom::bench
