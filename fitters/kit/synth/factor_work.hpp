#pragma once
// The working state of one factorisation pass: the run's parameters, the covers (one per
// equation, then one per new variable), the kernel table and the common-cube candidates.
// A pass owns one FactorWork; nothing of it outlives the pass.
#include <cstdint>
#include <memory>
#include <vector>

#include "fitters/kit/core/kit_run.hpp"
#include "fitters/kit/fct/pterm.hpp"

namespace drom::fitkit {

// Kernel values: V14 (also V20) and V15 (also V21, which ignores kernels reached through a
// co-kernel with an intermediate variable). Cube values: V17, V18, V22, V23.
enum class KernelValueFn { V14, V15 };
enum class CubeValueFn { V17, V18, V22, V23 };

struct FactorParams {
  int cost_model = 1;  // 1, 3, 4 or 10
  bool area = true;
  int mode = 0;  // 0 substitution, 1 division
  int kernel_limit = 6000;
  int cube_limit = 6000;
  bool all_kernels = true;
  bool all_cubes = false;
  int min_cube_literals = 3;
  int first_pass = 0, last_pass = 0;
  KernelValueFn kernel_value = KernelValueFn::V14;
  CubeValueFn cube_value = CubeValueFn::V17;
  bool print_results = true;  // the "Result of PASS" lines
  bool verbose = false;       // messages at all (the caller's word and the run's KitMessageWord)
};

// The thresholds a pass extracts at, from the most valuable down.
inline constexpr int kFactorThresholds[] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 14, 8, 1, 0};

struct KernelOccurrence {
  int cover = 0;  // index into FactorWork::covers
  PTerm cokernel;
};

struct KernelEntry {
  DomList cubes;
  std::vector<KernelOccurrence> occurrences;
  std::size_t bucket = 0;
};

// A kernel's place in its bucket, with what a lookup checks before comparing cubes: the cube
// count, and a hash of the cubes that is a set hash when no cube repeats (`distinct`).
struct KernelSlot {
  KernelEntry* entry = nullptr;
  int count = 0;
  std::uint64_t hash = 0;
  bool distinct = false;
};

struct CubeOccurrence {
  int cover = 0;
  int cube = 0;  // 1-based position in the cover
};

struct CubeCandidate {
  PTerm cube;
  std::vector<CubeOccurrence> occurrences;
};

struct FactorWork {
  FactorWork(KitRun& r, const FactorParams& p) : run(r), params(p) {}

  KitRun& run;
  const FactorParams& params;
  int n = 0;           // variables: inputs, locals, then the new ones
  int w = 1;           // words of a cube
  int inputs = 0;      // positions below this are inputs; the others are intermediate
  int restricted = 0;  // covers of the restricted steps (model 3 for speed): the first k
  std::vector<DomList> covers;

  std::vector<std::unique_ptr<KernelEntry>> kernels;  // in creation order
  std::vector<std::vector<KernelSlot>> kernel_table;
  std::vector<int> work_list;

  std::vector<CubeCandidate> candidates;

  // The restricted steps look only at the first `restricted` covers.
  bool Restricted() const { return params.cost_model == 3 && !params.area; }
  int CoversInScope() const {
    const int all = static_cast<int>(covers.size());
    return Restricted() && restricted < all ? restricted : all;
  }
  // Appends a variable (its position, n - 1 after the call) and widens every cube when the
  // words grow.
  int NewVariable();
};

// The steps of a pass; each returns whether it changed a cover.
bool FactorKernelStep(FactorWork& work, int threshold);
bool FactorSingleLiteralStep(FactorWork& work);
bool FactorCubeStep(FactorWork& work, int threshold);
void FactorDropKernels(FactorWork& work);
// The buckets of a kernel table for these covers: 3 x the largest cover's cubes, at least one.
std::size_t FactorKernelTableSize(const std::vector<DomList>& covers);

}  // namespace drom::fitkit
