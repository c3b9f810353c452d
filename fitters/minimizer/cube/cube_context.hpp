#pragma once
// All state of the cube calculus for one run: the policy, the cube space, the column
// counters and the pool of released family records. One context per run (or per
// expression); destroying it frees everything the run allocated.
#include <memory>
#include <vector>

#include "fitters/minimizer/cube/cube_policy.hpp"
#include "fitters/minimizer/cube/cube_space.hpp"
#include "fitters/minimizer/cube/set_family.hpp"

namespace drom::cube {

struct CubeContext {
  CubeContext() = default;
  explicit CubeContext(CubePolicy p) : policy(std::move(p)) {}
  CubeContext(const CubeContext&) = delete;
  CubeContext& operator=(const CubeContext&) = delete;

  CubePolicy policy;
  CubeStructure cube;
  CubeCounters counters;
  std::vector<Family> pool;  // released records, most recently released last

  // Frees the pool and the cube space (the per-expression reset of the logic minimizer).
  void reset();
};

}  // namespace drom::cube
