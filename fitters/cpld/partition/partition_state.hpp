#pragma once
// The partition of the design's equations among the logic blocks, rebuilt by every pass:
// read afterwards by the macrocell placement (equations) and the foldback placement.
// Per-block vectors are indexed by block - 1.
#include <vector>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

struct PartitionState {
  // The equations still to place, each with its sort key in the equation's user word.
  fitkit::List<fitkit::SingleFct*> remaining;
  // The logic-cell count of the last PartitionListBuild.
  int logic_cells = 0;
  std::vector<fitkit::List<fitkit::SingleFct*>> block_eqs;
  std::vector<fitkit::List<int>> block_foldbacks;
  // Groups of equations that share foldback nodes, and the pinned equations.
  fitkit::List<fitkit::List<fitkit::SingleFct*>> clusters;
  fitkit::List<fitkit::SingleFct*> pinned;
  // Buried equations without a user assignment, placed after the others.
  fitkit::List<fitkit::SingleFct*> set_aside;
  int multi_limit = 8;     // multi-macrocell equations a block may take
  int pins_available = 0;  // in the block being filled
  bool cluster_stage = false;
  // While the block checks fill the pre-assigned equations: why the last equation was
  // refused (its input count over 40, 2 macrocells, 3 capacity, 4 multi-macrocell, 5 pins).
  int failure_reason = 0;
};

}  // namespace drom::cpld
