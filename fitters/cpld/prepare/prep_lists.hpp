#pragma once
// The lists design preparation builds and placement reads: names of input pins that must be
// global, the option lists turned into variable Ids, the equations the kit split while
// minimising, the foldback list and the XOR operand list of the prepared design.
#include <string>

#include "fitters/kit/core/list.hpp"

namespace drom::cpld {

struct PrepLists {
  fitkit::List<std::string> required_global;
  // Of those, the pins that must drive a global OE line (the enable of a register with a set)
  // and those that must drive a global clock line (the clock of one with a clock enable).
  fitkit::List<std::string> required_oe, required_clock;
  // Option lists as variable Ids (absent lists stay empty).
  fitkit::List<int> global_fold_ids, cascade_ids, foldback_ids, xor_ids, soft_buffer_ids;
  fitkit::List<int> foldback;      // the driver's foldback list, new for each restart
  fitkit::List<int> xor_operands;  // the XOR operand list passed to every pass
  // The register gates whose output polarity PushGate flipped, by their own name (the
  // Gate's nameB, the register's base name in a ".tt2" design).
  fitkit::List<std::string> pushed_gates;
  fitkit::List<int> split_ids;  // equations the kit split while minimising
  // Parity equations rebuilt as XOR trees (ParityToXorTree): the XOR equations, which join the
  // xor list after XOR detection, and every variable of the trees, which detection leaves alone.
  fitkit::List<int> parity_xors, parity_nodes;
  // The Global_OE list as variable Ids: the output-enable signals its names resolved to.
  fitkit::List<int> global_oe_ids;
  // Copies taken at the end of preparation, from which the driver restores the xor list and
  // the fast input-latch list before a further pass.
  fitkit::List<int> saved_xor_ids;
  // The locals cascade splitting made: each holds a group of a long sum's terms and feeds
  // the sum's macrocell chain.
  fitkit::List<int> cascade_nodes;
  fitkit::List<std::string> saved_fast_inlatch;
};

}  // namespace drom::cpld
