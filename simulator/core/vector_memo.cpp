#include "simulator/core/vector_memo.hpp"

#include <cstring>

#include "simulator/core/byte_copy.hpp"

namespace drom::sim {
namespace {

// Every part of the state a vector cycle reads or changes, in one fixed order. Without
// `whole`, the parts a cycle writes before it reads them are left out (the values and
// frame values, cleared at its start, and its columns' unstable reports): they are no part
// of the state the cycle starts from. A member added to SimState that a cycle changes
// belongs here too, and in engine V's fast-path check (for_each_array in v_fast.cpp).
template <typename Part>
void for_each_part(SimState& st, bool whole, Part&& part) {
  const auto bytes = [&](std::vector<std::uint8_t>& v) { part(v.data(), v.size()); };
  const auto words = [&](std::uint64_t* data, std::size_t count) {
    part(reinterpret_cast<std::uint8_t*>(data), count * sizeof(std::uint64_t));
  };
  if (whole)
    for (std::vector<std::uint8_t>* v : {&st.value, &st.frame_value, &st.reported_unstable}) bytes(*v);
  for (std::vector<std::uint8_t>* v :
       {&st.prev_frame_value, &st.unsettled, &st.reg_state, &st.prev_reg_state, &st.input_reg_state, &st.stuck,
        &st.buffer_value, &st.expected, &st.clock_pin, &st.last_clock, &st.clocked_initial, &st.row_forced,
        &st.slot_dirty, &st.slot_undetermined, &st.slot_settled_dependent, &st.output_value, &st.output_unsettled,
        &st.input_code})
    bytes(*v);
  for (SymbolBits* b : {&st.in_x, &st.in_known, &st.in_value, &st.settled, &st.pending}) words(b->data(), b->words64());
  for (std::vector<std::uint64_t>* v : {&st.rows_low, &st.rows_x, &st.rows_determined, &st.rows_settled_free,
                                        &st.rows_forced, &st.rows_forced_high})
    words(v->data(), v->size());
  part(reinterpret_cast<std::uint8_t*>(&st.preload_vector), sizeof st.preload_vector);
  part(reinterpret_cast<std::uint8_t*>(&st.set_reset_active), sizeof st.set_reset_active);
  part(reinterpret_cast<std::uint8_t*>(&st.random_state), sizeof st.random_state);
}

// The bytes of the parts together.
std::size_t parts_size(SimState& st, bool whole) {
  std::size_t size = 0;
  for_each_part(st, whole, [&](const std::uint8_t*, std::size_t n) { size += n; });
  return size;
}

// The parts' bytes one after another into `to` after its first `offset` bytes (`to` is
// resized once to hold them, not grown part by part).
void gather(SimState& st, bool whole, std::vector<std::uint8_t>& to, std::size_t offset) {
  to.resize(offset + parts_size(st, whole));
  std::uint8_t* at = to.data() + offset;
  for_each_part(st, whole, [&](const std::uint8_t* data, std::size_t n) {
    copy_bytes(at, data, n);
    at += n;
  });
}

// A 64-bit hash of the bytes in four independent lanes (the keys are a few hundred to a
// few thousand bytes, hashed once per vector).
std::uint64_t hash_bytes(const std::uint8_t* p, std::size_t n) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  std::uint64_t lane[4] = {n, 0x243F6A8885A308D3ULL, 0x13198A2E03707344ULL, 0xA4093822299F31D0ULL};
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32)
    for (int k = 0; k < 4; ++k) {
      std::uint64_t w;
      std::memcpy(&w, p + i + 8 * static_cast<std::size_t>(k), sizeof w);
      lane[k] = (lane[k] ^ w) * kMul;
      lane[k] ^= lane[k] >> 29;
    }
  std::uint64_t tail[4] = {0, 0, 0, 0};
  std::memcpy(tail, p + i, n - i);
  std::uint64_t h = 0;
  for (int k = 0; k < 4; ++k) {
    lane[k] = (lane[k] ^ tail[k]) * kMul;
    h = (h ^ (lane[k] ^ (lane[k] >> 31))) * kMul;
  }
  return h ^ (h >> 32);
}

}  // namespace

bool VectorMemo::usable(const SimState& st, const OrderColumns& columns) const {
  if (!enabled_ || off_ || !st.simulation_on || st.trace->level() != 0) return false;
  for (const OrderColumn& col : columns.columns)
    if (col.test == kTestRandom) return false;
  return true;
}

bool VectorMemo::recall(SimState& st, const OrderColumns& columns) {
  pending_ = false;
  // The columns' symbols, polarities and letters, then the state.
  constexpr std::size_t kColumnBytes = sizeof(std::int16_t) * 2 + 1;
  const std::size_t column_bytes = columns.columns.size() * kColumnBytes;
  gather(st, false, key_, column_bytes);
  std::uint8_t* at = key_.data();
  for (const OrderColumn& col : columns.columns) {
    std::memcpy(at, &col.symbol, sizeof col.symbol);
    at[2] = col.polarity;
    std::memcpy(at + 3, &col.test, sizeof col.test);
    at += kColumnBytes;
  }
  const std::uint64_t hash = hash_bytes(key_.data(), key_.size());
  if (const Entry* e = find(hash)) {
    if (parts_size(st, true) == e->end_size) {
      const std::uint8_t* from = arena_.data() + e->end_at;
      for_each_part(st, true, [&](std::uint8_t* data, std::size_t size) {
        copy_bytes(data, from, size);
        from += size;
      });
      count(true);
      return true;
    }
  }
  count(false);
  pending_ = !full_ && !off_;
  pending_hash_ = hash;
  return false;
}

void VectorMemo::remember(SimState& st) {
  if (!pending_) return;
  pending_ = false;
  const std::size_t end_size = parts_size(st, true);
  if (entries_.size() >= kMaxCycles || arena_.size() + key_.size() + end_size > kMaxBytes) {
    full_ = true;
    return;
  }
  if (arena_.capacity() == 0) arena_.reserve(kMaxBytes);
  if (table_.empty()) table_.assign(2 * kMaxCycles, -1);
  const std::size_t key_at = arena_.size();
  arena_.insert(arena_.end(), key_.begin(), key_.end());
  const std::size_t end_at = arena_.size();
  gather(st, true, arena_, end_at);
  entries_.push_back({pending_hash_, key_at, key_.size(), end_at, end_size});
  insert(pending_hash_, entries_.size() - 1);
}

const VectorMemo::Entry* VectorMemo::find(std::uint64_t hash) const {
  if (table_.empty()) return nullptr;
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::int32_t at = table_[i];
    if (at < 0) return nullptr;
    const Entry& e = entries_[static_cast<std::size_t>(at)];
    if (e.hash == hash && e.key_size == key_.size() &&
        std::memcmp(arena_.data() + e.key_at, key_.data(), key_.size()) == 0)
      return &e;
  }
}

void VectorMemo::insert(std::uint64_t hash, std::size_t index) {
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  while (table_[i] >= 0) i = (i + 1) & mask;
  table_[i] = static_cast<std::int32_t>(index);
}

void VectorMemo::count(bool hit) {
  if (hit) ++hits_;
  if (!full_) return;
  ++window_cycles_;
  if (hit) ++window_hits_;
  if (window_cycles_ < kWindow) return;
  if (window_hits_ < kWindow / 4) off_ = true;
  window_cycles_ = window_hits_ = 0;
}

}  // namespace drom::sim
