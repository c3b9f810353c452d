#pragma once
// Engine A's memo of whole vector cycles. A cycle reads nothing but the simulation state
// (every per-symbol value, the input planes and settled sets, the rows' last results, the
// run flags) and the letters its columns apply, so a cycle that starts from a state seen
// before with the same letters ends where that one ended. Test programs of registered
// designs revisit their states (counters wrap, state machines go round their loops): the
// end state of each cycle is kept, keyed by the state it started from and its letters, and
// a cycle met again is replaced by copying its end state back.
//
// Only cycles that wrote nothing are kept (no message, no trace line; the caller checks
// the messages) and none that draws a random letter. The memo is bounded, and it turns
// itself off once it is full and its cycles do not come back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/core/order_column.hpp"
#include "simulator/core/sim_state.hpp"

namespace drom::sim {

class VectorMemo {
 public:
  // Most cycles kept, and most bytes of kept states.
  static constexpr std::size_t kMaxCycles = 1024;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  // Once full, the memo stays on while a quarter of each window of cycles recurs.
  static constexpr std::uint32_t kWindow = 4096;

  explicit VectorMemo(bool enabled = true) : enabled_(enabled) {}

  // The cycle of `columns` may go through the memo: it is on, no trace is written, the
  // simulation is on and no column draws a random letter.
  bool usable(const SimState& st, const OrderColumns& columns) const;
  // True when the cycle from st's state with the columns' letters was kept: st then holds
  // its end state (the columns' results are left to the comparison). Otherwise the key
  // is held for `remember`.
  bool recall(SimState& st, const OrderColumns& columns);
  // Keeps st's state as the end of the cycle that `recall` last missed.
  void remember(SimState& st);

  std::uint64_t hits() const { return hits_; }
  std::size_t cycles() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t hash;
    std::size_t key_at, key_size, end_at, end_size;
  };
  const Entry* find(std::uint64_t hash) const;
  void insert(std::uint64_t hash, std::size_t index);
  void count(bool hit);

  bool enabled_;
  bool off_ = false;
  bool full_ = false;
  bool pending_ = false;  // recall missed; its key is in key_
  std::uint64_t pending_hash_ = 0;
  std::uint64_t hits_ = 0;
  std::uint32_t window_cycles_ = 0, window_hits_ = 0;
  std::vector<std::uint8_t> key_, arena_;
  std::vector<Entry> entries_;
  std::vector<std::int32_t> table_;  // open addressing over entries_, -1 empty
};

}  // namespace drom::sim
