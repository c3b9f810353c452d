#pragma once
// The state of one placement pass that the placement, partitioning, routing and recovery
// share. Blocks are numbered from 1 everywhere in the fitter's interfaces (the McSite table's
// block field, the "block" arguments); the per-block vectors here are indexed by block - 1.
// Every pass rebuilds this state from the prepared design; only the block-input limit
// (DriverState), the deferred list and the design's own changes carry over between passes.
//
// The site table itself is the kit's McSite vector (run.host.McSites()): the macrocells in
// order, then the dedicated inputs. The lists of preparation (run.prep) hold the foldback
// list, the xor list, the XOR operand list, the user foldback and soft-buffer lists, the
// global-fold list and the Global_OE list.
#include <string>
#include <vector>

#include "fitters/kit/core/list.hpp"
#include "fitters/kit/fct/fct.hpp"

namespace drom::cpld {

// An input pin paired with the register it feeds through the fast input latch.
struct FastInlatchPair {
  int input = 0;  // variable Id of the input
  int reg = 0;    // variable Id of the register's data-input equation
};

// One polarity of a global pin's signal that a global line serves: a clock line, the global
// clear or a global OE line reads its pin one way, so a register that reads the signal the
// other way takes a product term instead (a clock may have a second line for it).
struct GlobalLineUse {
  std::string signal;
  int kind = 0;           // 3 clock, 4 clear, 6 output enable
  bool inverted = false;  // the line reads the pin inverted
};

struct PlaceState {
  // For each block, the variable Ids that must enter it through its UIM.
  std::vector<fitkit::List<int>> block_inputs;
  // For each block, the variables whose equations were placed there.
  std::vector<fitkit::List<int>> block_placed;
  // Equations logic doubling set aside for placement beside a buried register (filled by
  // PartitionListBuild; carries over between passes).
  fitkit::List<fitkit::SingleFct*> deferred;
  // Names of the signals placed on global pins or routed as global output enables.
  fitkit::List<std::string> global_pins;
  // The polarities of the signals on global pins that their global lines serve.
  std::vector<GlobalLineUse> global_lines;
  // The fast input-latch pairs of the pass.
  fitkit::List<FastInlatchPair> fast_inlatch;
  // The inputs the input-pin placement put on ordinary pins, in placement order (the
  // candidates of the routing recovery's input swaps).
  fitkit::List<int> placed_inputs;
};

}  // namespace drom::cpld
