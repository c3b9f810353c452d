#pragma once
// Engine A's memo of whole vector cycles. A cycle reads nothing but the simulation state
// (every per-symbol value, the input planes and settled sets, the rows' last results, the
// run flags) and the letters its columns apply, so a cycle that starts from a state seen
// before with the same letters ends where that one ended. Test programs of registered
// designs revisit their states (counters wrap, state machines go round their loops): the
// end state of each cycle is kept, keyed by the state it started from and its letters, and
// a cycle met again is replaced by copying its end state back.
//
// The cycles met one after another are linked: each kept cycle lists the cycles that
// followed it, and the next vector first tries those whose letters are its own, comparing
// the state in place with the one each started from (no key gathered, nothing hashed).
// Only the words of the state a cycle changed are copied back (the state was just found
// equal to the one it started from), with the parts it writes before reading them.
//
// Only cycles that wrote nothing are kept (no message, no trace line; the caller checks
// the messages) and none that draws a random letter. The memo is bounded, and it turns
// itself off once it is full and its cycles do not come back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "simulator/core/order_column.hpp"
#include "simulator/core/sim_state.hpp"

namespace drom::sim {

// One part of the simulation state as the memo keys and keeps it.
struct StatePart {
  std::uint8_t* data = nullptr;
  std::size_t size = 0;
};
// Every part of the state the memo keys or keeps, in the memo's order (for tests that
// compare or change states part by part).
std::vector<StatePart> memo_state_parts(SimState& st);

class VectorMemo {
 public:
  // Most cycles kept, and most bytes of kept states.
  static constexpr std::size_t kMaxCycles = 1024;
  static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
  // Once full, the memo stays on while a quarter of each window of cycles recurs.
  static constexpr std::uint32_t kWindow = 4096;
  // The cycles that followed a kept cycle, most recent first, tried before the key.
  static constexpr std::size_t kFollowers = 4;
  // Parts of the state: those a cycle starts from (the key) and those it writes before it
  // reads them (the values, the frame values and the columns' unstable reports).
  static constexpr std::size_t kKeyParts = 32;
  static constexpr std::size_t kParts = kKeyParts + 3;

  enum class Recall : std::uint8_t { Unusable, Hit, Miss };

  explicit VectorMemo(bool enabled = true) : enabled_(enabled) {}

  // A cycle may go through the memo: it is on, no trace is written and the simulation is
  // on (recall refuses columns that draw a random letter).
  bool usable(const SimState& st) const;
  // Hit: the cycle from st's state with the columns' letters was kept, and st now holds its
  // end state (the columns' results are left to the comparison). Miss: it was not; the key
  // is held for `remember`. Unusable: a column draws a random letter (run it without the
  // memo).
  Recall recall(SimState& st, const OrderColumns& columns);
  // Keeps st's state as the end of the cycle that `recall` last missed.
  void remember(SimState& st);

  std::uint64_t hits() const { return hits_; }
  // Hits found among the cycles that followed the one before.
  std::uint64_t followed_hits() const { return followed_hits_; }
  std::size_t cycles() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t hash;
    std::size_t key_at;  // the column words, then the state the cycle starts from
    std::size_t end_at;  // the state it ends in: the key parts, then the parts written first
    std::uint32_t columns;
    std::uint32_t patches_at, patch_count;  // in patches_: the key parts' bytes it changed
    std::array<std::int32_t, kFollowers> followers;
  };
  // Bytes of a key part as a cycle left them: a word, or a whole part under 8 bytes.
  struct Patch {
    std::uint64_t bytes;
    std::uint32_t offset;
    std::uint8_t part, size;
  };
  static_assert(kKeyParts <= 32);
  // The parts' places in st; false when a part's size is not that of the kept states.
  bool collect(SimState& st);
  // When st's key parts are those e starts from, sets st to e's end state and answers true;
  // otherwise leaves st as it was. One walk over the parts: each compared, then set.
  bool enter(SimState& st, const Entry& e);
  // The same once st's key parts were found to be e's start (parts_ filled).
  void restore(const Entry& e, SimState& st);
  const std::uint8_t* key_state(const Entry& e) const {
    return arena_.data() + e.key_at + e.columns * sizeof(std::uint64_t);
  }
  std::int32_t find(std::uint64_t hash) const;
  void insert(std::uint64_t hash, std::size_t index);
  void follow(std::int32_t from, std::int32_t to);
  void count(bool hit);
  void clear();

  bool enabled_;
  bool off_ = false;
  bool full_ = false;
  bool pending_ = false;   // recall missed; its key is in key_
  bool laid_out_ = false;  // sizes_ and offsets_ hold the kept states' layout
  std::uint64_t pending_hash_ = 0;
  std::uint64_t hits_ = 0, followed_hits_ = 0;
  std::uint32_t window_cycles_ = 0, window_hits_ = 0;
  std::int32_t last_ = -1;          // the kept cycle whose end state the last vector left, or -1
  std::int32_t pending_from_ = -1;  // last_ when recall missed
  // This vector's parts; the kept states' part sizes (the unstable reports' aside: their
  // size is the column count) and the key parts' offsets in a kept state.
  std::array<StatePart, kParts> parts_{};
  std::array<std::size_t, kParts> sizes_{}, offsets_{};
  std::size_t key_state_size_ = 0;
  std::vector<std::uint64_t> words_;  // this vector's column words
  std::vector<std::uint8_t> key_, arena_;
  std::vector<Patch> patches_;
  std::vector<Entry> entries_;
  std::vector<std::int32_t> table_;  // open addressing over entries_, -1 empty
};

}  // namespace drom::sim
