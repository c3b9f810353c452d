#pragma once
// What the fitting run carries from one placement pass to the next: the pass's design and
// device (each pass replaces both), the counters of the pass header, the flags the design
// steps raise for the pass loop (repeat, split, cascades), the strategy-changed counter and
// the stream of the fitted PLA. It belongs to one run (FitterRun), never to the process.
#include <memory>
#include <string>

#include "fitters/small/design.hpp"
#include "fitters/small/device.hpp"

namespace drom::platform {
class AtomicOutput;
}

namespace drom::small {

struct FitState {
  std::unique_ptr<Design> design;
  std::unique_ptr<Device> device;
  platform::AtomicOutput* output_pla = nullptr;  // open while the run lasts

  // The pass header: passes counted over the run, algorithms counted within one
  // preassign text ("KEEP", "IGNORE" or "NONE").
  int pass_counter = 1;
  int algorithm_counter = 1;
  std::string header_text = "KEEP";

  int sub_pass = 1;              // 1, 2 (after splitting) or 3 (after cascades)
  bool repeat = false;           // control equations were patched: run the sub-pass again
  bool split_flag = false;       // equations were split: sub-pass 2 may help
  bool cascade_flag = false;     // cascade chains were built: sub-pass 3 may help
  bool preassignments = false;   // some signal other than the sleep pin has a number
  bool design_error = false;     // no pass can fit the design: no outputs but the report
  bool output_error = false;     // the JEDEC file could not be written: the run fails
  bool decompose = false;        // the last-resort passes: wide equations rebuilt through nodes
  bool too_wide = false;         // a pass failed on wide equations (splitting or foldbacks)
  bool trial = false;            // a quiet pass, kept only when its fit is smaller: no JEDEC file
  bool numbers_dropped = false;  // the pass that fitted had dropped the preassigned numbers
  int strategy_changed = 0;      // above 1: the passes varied the strategy
  int node_mode = 0;             // control patching's node choice, flipped at every patching
  int eq_counter = 0;            // numbers the XOR halves' names in the report
  XorSplitMemo xor_splits;       // the XOR splits computed so far: every pass needs the same
};

}  // namespace drom::small
