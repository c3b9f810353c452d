#pragma once
// Settlings that cannot change anything. A settling is a pass (or a few) over the frame
// outputs in a fixed order, and what a pass does depends only on the simulation state it
// reads and on the phase. When a settling ended in its first pass and that pass was
// "forward" (nothing it changed was read by a step before the one that changed it), a
// second pass from its end state sees at every step the inputs the first pass saw there
// and writes nothing new. So the next settling is a no-op as long as everything a pass
// reads or writes is still as that settling left it, in a phase that acts the same: it
// is skipped.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/core/sim_state.hpp"

namespace drom::sim {

class QuietSettle {
 public:
  // The symbols whose per-symbol values a pass reads or writes (outputs, the controls and
  // states their handlers read), and those it reads only as the clock of edge-clocked
  // registers (a rising or falling edge between the previous and the current frame value),
  // with the edges read of each (1 rising, 2 falling: an edge no register reads changes
  // nothing). `outputs` are the frame outputs, whose values every pass writes.
  void configure(std::vector<std::uint32_t> symbols, std::vector<std::uint32_t> outputs,
                 std::vector<std::uint32_t> clocks, std::vector<std::uint8_t> clock_edges);
  // True when a settling of `phase` from the current state changes nothing, or nothing
  // but the outputs' values it writes back (then they are written back here).
  bool skip(SimState& st, int phase) const;
  // After a settling: `quiet` when it ended in its first pass and that pass was forward;
  // `phase_free` when the pass would have acted the same in the phases 1 to 3 (no edge
  // clocked a register); `value_free` when no step's result hung on the value its symbol
  // had before the step. Keeps what the pass reads and writes, else forgets the last one.
  void record(const SimState& st, int phase, bool quiet, bool phase_free, bool value_free);
  void forget() { valid_ = false; }
  // A quiet settling is kept and `phase` acts as its phase did: a settling of `phase` from
  // the state it left (nothing written since) would be skipped.
  bool holds(int phase) const {
    return valid_ && (phase == phase_ || (phase_free_ && phase >= 1 && phase_ >= 1));
  }
  // The clock edges the registers read are those the kept settling left (the previous
  // frame values are saved between settlings, and only these edges read them).
  bool same_edges(const SimState& st) const;
  // With the state the kept settling left but the values cleared since: true when the
  // outputs' values are those it wrote, or are written back (as `skip` would).
  bool values_back(SimState& st) const;
  // A pass reads the symbol's per-symbol values (not only as a clock's edges).
  bool watches(std::size_t s) const { return s < watched_.size() && watched_[s] != 0; }

 private:
  // The outputs' values the kept settling wrote, written back.
  void write_values_back(std::uint8_t* value) const;
  bool valid_ = false;
  bool phase_free_ = false;
  bool value_free_ = false;
  int phase_ = 0;
  std::vector<std::uint32_t> symbols_, outputs_, clocks_;
  std::vector<std::uint8_t> clock_edges_read_;
  std::vector<std::uint8_t> watched_;  // per symbol: 1 for `symbols_`
  std::vector<std::uint8_t> bytes_, edges_;
  std::vector<std::uint64_t> words_;
};

// True when no slot is marked for evaluation.
bool no_slot_marked(const SimState& st);

}  // namespace drom::sim
