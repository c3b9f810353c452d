#include "simulator/core/vector_memo.hpp"

#include <algorithm>
#include <cstring>

#include "simulator/core/byte_copy.hpp"

namespace drom::sim {
namespace {

// Every part of the state a vector cycle reads or changes, in one fixed order: first the
// parts the cycle starts from (VectorMemo::kKeyParts of them: the byte arrays, the symbol
// sets, the row masks and the run's scalars), then those it writes before it reads them
// (the values and frame values, cleared at its start, and its columns' unstable reports),
// which are no part of the state it starts from. A member added to SimState that a cycle
// changes belongs here too, and in engine V's fast-path check (for_each_array in
// v_fast_check.cpp).
using ByteArray = std::vector<std::uint8_t> SimState::*;
using WordArray = std::vector<std::uint64_t> SimState::*;
using SymbolSet = SymbolBits SimState::*;
constexpr ByteArray kByteParts[] = {
    &SimState::prev_frame_value, &SimState::unsettled,         &SimState::reg_state,
    &SimState::prev_reg_state,   &SimState::input_reg_state,   &SimState::stuck,
    &SimState::buffer_value,     &SimState::expected,          &SimState::clock_pin,
    &SimState::last_clock,       &SimState::clocked_initial,   &SimState::row_forced,
    &SimState::slot_dirty,       &SimState::slot_undetermined, &SimState::slot_settled_dependent,
    &SimState::output_value,     &SimState::output_unsettled,  &SimState::input_code};
constexpr SymbolSet kSetParts[] = {&SimState::in_x, &SimState::in_known, &SimState::in_value,
                                   &SimState::settled, &SimState::pending};
constexpr WordArray kRowParts[] = {&SimState::rows_low,        &SimState::rows_x,
                                   &SimState::rows_determined, &SimState::rows_settled_free,
                                   &SimState::rows_forced,     &SimState::rows_forced_high};
constexpr std::size_t kScalarParts = 3;
constexpr ByteArray kFirstWritten[] = {&SimState::value, &SimState::frame_value,
                                       &SimState::reported_unstable};
static_assert(std::size(kByteParts) + std::size(kSetParts) + std::size(kRowParts) + kScalarParts ==
              VectorMemo::kKeyParts);
static_assert(VectorMemo::kKeyParts + std::size(kFirstWritten) == VectorMemo::kParts);

std::uint8_t* bytes_of(std::vector<std::uint64_t>& v) { return reinterpret_cast<std::uint8_t*>(v.data()); }
std::uint8_t* bytes_of(SymbolBits& b) { return reinterpret_cast<std::uint8_t*>(b.data()); }
template <typename T>
std::uint8_t* bytes_of_scalar(T& x) {
  return reinterpret_cast<std::uint8_t*>(&x);
}

template <typename Part>
void for_each_part(SimState& st, Part&& part) {
  for (const ByteArray m : kByteParts) part((st.*m).data(), (st.*m).size());
  for (const SymbolSet m : kSetParts) part(bytes_of(st.*m), (st.*m).words64() * sizeof(std::uint64_t));
  for (const WordArray m : kRowParts) part(bytes_of(st.*m), (st.*m).size() * sizeof(std::uint64_t));
  part(bytes_of_scalar(st.preload_vector), sizeof st.preload_vector);
  part(bytes_of_scalar(st.set_reset_active), sizeof st.set_reset_active);
  part(bytes_of_scalar(st.random_state), sizeof st.random_state);
  for (const ByteArray m : kFirstWritten) part((st.*m).data(), (st.*m).size());
}

// The key parts one after another, each with its index as a constant, while `step`
// answers true (the memo's per-vector walk, unrolled).
template <typename Step, std::size_t... B, std::size_t... S, std::size_t... R>
bool walk_key_parts(SimState& st, Step&& step, std::index_sequence<B...>, std::index_sequence<S...>,
                    std::index_sequence<R...>) {
  constexpr std::size_t kSets = std::size(kByteParts), kRows = kSets + std::size(kSetParts);
  constexpr std::size_t kScalars = kRows + std::size(kRowParts);
  using std::integral_constant;
  return (step(integral_constant<std::size_t, B>{}, (st.*kByteParts[B]).data(), (st.*kByteParts[B]).size()) &&
          ...) &&
         (step(integral_constant<std::size_t, kSets + S>{}, bytes_of(st.*kSetParts[S]),
               (st.*kSetParts[S]).words64() * sizeof(std::uint64_t)) &&
          ...) &&
         (step(integral_constant<std::size_t, kRows + R>{}, bytes_of(st.*kRowParts[R]),
               (st.*kRowParts[R]).size() * sizeof(std::uint64_t)) &&
          ...) &&
         step(integral_constant<std::size_t, kScalars>{}, bytes_of_scalar(st.preload_vector),
              sizeof st.preload_vector) &&
         step(integral_constant<std::size_t, kScalars + 1>{}, bytes_of_scalar(st.set_reset_active),
              sizeof st.set_reset_active) &&
         step(integral_constant<std::size_t, kScalars + 2>{}, bytes_of_scalar(st.random_state),
              sizeof st.random_state);
}
template <typename Step>
bool walk_key_parts(SimState& st, Step&& step) {
  return walk_key_parts(st, step, std::make_index_sequence<std::size(kByteParts)>{},
                        std::make_index_sequence<std::size(kSetParts)>{},
                        std::make_index_sequence<std::size(kRowParts)>{});
}

std::uint64_t load8(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
std::uint32_t load4(const std::uint8_t* p) {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Sixteen bytes compared at once (two words where the target has no such registers).
using Chunk = std::uint64_t __attribute__((vector_size(16)));
Chunk load16(const std::uint8_t* p) {
  Chunk c;
  std::memcpy(&c, p, sizeof c);
  return c;
}

// The bits in which n bytes at a and at b differ are or-ed into `wide` (parts of 16 bytes
// and more) or `narrow` (the others): both stay 0 while all parts are the same. The parts
// are a few to a few hundred bytes: read in chunks, the last overlapping those before,
// with no call and no branch on the data.
[[gnu::always_inline]] inline void bytes_differ(const std::uint8_t* a, const std::uint8_t* b, std::size_t n,
                                                Chunk& wide, std::uint64_t& narrow) {
  if (n >= 16) {
    // (up to 32 bytes, the most common, without a loop)
    wide |= (load16(a) ^ load16(b)) | (load16(a + n - 16) ^ load16(b + n - 16));
    for (std::size_t i = 16; i + 16 < n; i += 16) wide |= load16(a + i) ^ load16(b + i);
  } else if (n >= 8) {
    narrow |= (load8(a) ^ load8(b)) | (load8(a + n - 8) ^ load8(b + n - 8));
  } else if (n >= 4) {
    narrow |= (load4(a) ^ load4(b)) | (load4(a + n - 4) ^ load4(b + n - 4));
  } else if (n > 0) {
    narrow |= static_cast<std::uint64_t>((a[0] ^ b[0]) | (a[n / 2] ^ b[n / 2]) | (a[n - 1] ^ b[n - 1]));
  }
}

[[gnu::always_inline]] inline bool same_part(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  Chunk wide{};
  std::uint64_t narrow = 0;
  bytes_differ(a, b, n, wide, narrow);
  return (wide[0] | wide[1] | narrow) == 0;
}

// n bytes from `from` to `to` (apart from each other), in the same way. (A plain loop of
// 16-byte copies would be made a call to memmove.)
[[gnu::always_inline]] inline void copy_part(std::uint8_t* __restrict to, const std::uint8_t* __restrict from,
                                             std::size_t n) {
  if (n >= 16) {
    const Chunk first = load16(from), last = load16(from + n - 16);
    std::memcpy(to, &first, 16);
    for (std::size_t i = 16; i + 16 < n; i += 16) {
      const Chunk c = load16(from + i);
      std::memcpy(to + i, &c, 16);
      // an empty statement the compiler may not see through, so that the loop stays one
      asm("" : : "r"(to) : "memory");
    }
    std::memcpy(to + n - 16, &last, 16);
  } else if (n >= 8) {
    const std::uint64_t first = load8(from), last = load8(from + n - 8);
    std::memcpy(to, &first, 8);
    std::memcpy(to + n - 8, &last, 8);
  } else if (n >= 4) {
    const std::uint32_t first = load4(from), last = load4(from + n - 4);
    std::memcpy(to, &first, 4);
    std::memcpy(to + n - 4, &last, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// A column's symbol, polarity and letter in one word.
std::uint64_t column_word(const OrderColumn& col) {
  return std::uint64_t{static_cast<std::uint16_t>(col.symbol)} | std::uint64_t{col.polarity} << 16 |
         std::uint64_t{static_cast<std::uint16_t>(col.test)} << 24;
}

// A 64-bit hash of the bytes in four independent lanes (the keys are a few hundred to a
// few thousand bytes, hashed once per vector that the followers did not find).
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

std::vector<StatePart> memo_state_parts(SimState& st) {
  std::vector<StatePart> parts;
  for_each_part(st, [&](std::uint8_t* data, std::size_t size) { parts.push_back({data, size}); });
  return parts;
}

bool VectorMemo::usable(const SimState& st) const {
  return enabled_ && !off_ && st.simulation_on && st.trace->level() == 0;
}

bool VectorMemo::collect(SimState& st) {
  std::size_t i = 0;
  for_each_part(st, [&](std::uint8_t* data, std::size_t size) { parts_[i++] = {data, size}; });
  std::size_t differ = 0;
  for (std::size_t k = 0; k + 1 < kParts; ++k) differ |= parts_[k].size ^ sizes_[k];
  return laid_out_ && differ == 0;
}

bool VectorMemo::enter(SimState& st, const Entry& e) {
  if (st.value.size() != sizes_[kKeyParts] || st.frame_value.size() != sizes_[kKeyParts + 1]) return false;
  // every key part: its size that of the kept states, its bytes those e starts from (the
  // differences or-ed together, looked at once at the end)
  const std::uint8_t* start = key_state(e);
  Chunk wide{};
  std::uint64_t narrow = 0;
  const bool sized = walk_key_parts(
      st, [&](auto index, std::uint8_t* data, std::size_t size) __attribute__((always_inline)) {
        constexpr std::size_t i = decltype(index)::value;
        parts_[i].data = data;
        if (size != sizes_[i]) return false;
        bytes_differ(data, start + offsets_[i], size, wide, narrow);
        return true;
      });
  if (!sized || (wide[0] | wide[1] | narrow) != 0) return false;
  restore(e, st);
  return true;
}

// The words of the key parts the cycle changed (st's are those it starts from) and the
// parts it writes first, as it left them.
void VectorMemo::restore(const Entry& e, SimState& st) {
  const Patch* patch = patches_.data() + e.patches_at;
  for (const Patch* last = patch + e.patch_count; patch != last; ++patch) {
    std::uint8_t* to = parts_[patch->part].data + patch->offset;
    if (patch->size == 8) {
      std::memcpy(to, &patch->bytes, 8);
    } else {
      for (std::size_t k = 0; k < patch->size; ++k) to[k] = static_cast<std::uint8_t>(patch->bytes >> (8 * k));
    }
  }
  const std::uint8_t* end = arena_.data() + e.end_at;
  copy_part(st.value.data(), end + offsets_[kKeyParts], sizes_[kKeyParts]);
  copy_part(st.frame_value.data(), end + offsets_[kKeyParts + 1], sizes_[kKeyParts + 1]);
  if (st.reported_unstable.size() != e.columns) st.reported_unstable.resize(e.columns);
  copy_part(st.reported_unstable.data(), end + offsets_[kParts - 1], e.columns);
}

VectorMemo::Recall VectorMemo::recall(SimState& st, const OrderColumns& columns) {
  pending_ = false;
  const std::size_t n = columns.columns.size();
  words_.resize(n);
  std::uint64_t* word = words_.data();
  for (const OrderColumn& col : columns.columns) *word++ = column_word(col);
  const std::size_t word_bytes = n * sizeof(std::uint64_t);
  // First the cycles that followed the last one, compared in place (no kept cycle has a
  // random letter: those are refused below).
  if (last_ >= 0)
    for (const std::int32_t f : entries_[static_cast<std::size_t>(last_)].followers) {
      if (f < 0) break;
      const Entry& e = entries_[static_cast<std::size_t>(f)];
      if (e.columns != n || !same_bytes(arena_.data() + e.key_at, words_.data(), word_bytes) || !enter(st, e))
        continue;
      last_ = f;
      ++followed_hits_;
      count(true);
      return Recall::Hit;
    }
  for (const OrderColumn& col : columns.columns)
    if (col.test == kTestRandom) return Recall::Unusable;
  if (!collect(st)) {
    // The first vector, or the state's arrays were sized anew: nothing kept fits.
    clear();
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < kParts; ++k) {
      sizes_[k] = parts_[k].size;
      offsets_[k] = at;
      at += sizes_[k];
      if (k + 1 == kKeyParts) key_state_size_ = at;
    }
    offsets_[kParts - 1] = at;
    laid_out_ = true;
  }
  // The key: the column words, then the key parts.
  key_.resize(word_bytes + key_state_size_);
  copy_bytes(key_.data(), words_.data(), word_bytes);
  std::uint8_t* at = key_.data() + word_bytes;
  for (std::size_t i = 0; i < kKeyParts; ++i) {
    copy_part(at, parts_[i].data, sizes_[i]);
    at += sizes_[i];
  }
  const std::uint64_t hash = hash_bytes(key_.data(), key_.size());
  const std::int32_t found = find(hash);
  if (found >= 0) {
    restore(entries_[static_cast<std::size_t>(found)], st);
    follow(last_, found);
    last_ = found;
    count(true);
    return Recall::Hit;
  }
  count(false);
  pending_ = !full_ && !off_;
  pending_hash_ = hash;
  pending_from_ = last_;
  last_ = -1;
  return Recall::Miss;
}

void VectorMemo::remember(SimState& st) {
  if (!pending_) return;
  pending_ = false;
  // a cycle that sized an array anew, or whose unstable reports are not one per column,
  // is not kept
  const std::size_t n = words_.size();
  if (!collect(st) || parts_[kParts - 1].size != n) return;
  const std::size_t end_size = offsets_[kParts - 1] + n;
  if (entries_.size() >= kMaxCycles || arena_.size() + key_.size() + end_size > kMaxBytes) {
    full_ = true;
    return;
  }
  if (arena_.capacity() == 0) arena_.reserve(kMaxBytes);
  if (table_.empty()) table_.assign(2 * kMaxCycles, -1);
  const std::size_t key_at = arena_.size();
  arena_.insert(arena_.end(), key_.begin(), key_.end());
  const std::size_t end_at = arena_.size();
  arena_.resize(end_at + end_size);
  std::uint8_t* end = arena_.data() + end_at;
  for (std::size_t i = 0; i < kParts; ++i) copy_part(end + offsets_[i], parts_[i].data, parts_[i].size);
  Entry e{pending_hash_, key_at, end_at, static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(patches_.size()),
          0, {}};
  e.followers.fill(-1);
  // the words of the key parts that differ from the start (a part's last word overlapping
  // the one before; a part under 8 bytes whole)
  const std::uint8_t* start = key_state(e);
  for (std::size_t i = 0; i < kKeyParts; ++i) {
    const std::uint8_t* was = start + offsets_[i];
    const std::uint8_t* now = end + offsets_[i];
    const std::size_t size = sizes_[i];
    const auto patch = [&](std::size_t offset, std::size_t bytes) {
      std::uint64_t word = 0;
      for (std::size_t k = 0; k < bytes; ++k) word |= std::uint64_t{now[offset + k]} << (8 * k);
      patches_.push_back({word, static_cast<std::uint32_t>(offset), static_cast<std::uint8_t>(i),
                          static_cast<std::uint8_t>(bytes)});
      ++e.patch_count;
    };
    if (size < 8) {
      if (!same_part(was, now, size)) patch(0, size);
      continue;
    }
    for (std::size_t offset = 0;; offset = std::min(offset + 8, size - 8)) {
      if (load8(was + offset) != load8(now + offset)) patch(offset, 8);
      if (offset == size - 8) break;
    }
  }
  entries_.push_back(e);
  const auto index = static_cast<std::int32_t>(entries_.size() - 1);
  insert(pending_hash_, entries_.size() - 1);
  follow(pending_from_, index);
  last_ = index;
}

std::int32_t VectorMemo::find(std::uint64_t hash) const {
  if (table_.empty()) return -1;
  const std::size_t mask = table_.size() - 1;
  const std::size_t columns = words_.size();
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::int32_t at = table_[i];
    if (at < 0) return -1;
    const Entry& e = entries_[static_cast<std::size_t>(at)];
    if (e.hash == hash && e.columns == columns &&
        std::memcmp(arena_.data() + e.key_at, key_.data(), key_.size()) == 0)
      return at;
  }
}

void VectorMemo::insert(std::uint64_t hash, std::size_t index) {
  const std::size_t mask = table_.size() - 1;
  std::size_t i = hash & mask;
  while (table_[i] >= 0) i = (i + 1) & mask;
  table_[i] = static_cast<std::int32_t>(index);
}

void VectorMemo::follow(std::int32_t from, std::int32_t to) {
  if (from < 0) return;
  auto& f = entries_[static_cast<std::size_t>(from)].followers;
  if (std::find(f.begin(), f.end(), to) != f.end()) return;
  std::copy_backward(f.begin(), f.end() - 1, f.end());
  f[0] = to;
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

void VectorMemo::clear() {
  entries_.clear();
  arena_.clear();
  std::fill(table_.begin(), table_.end(), std::int32_t{-1});
  full_ = false;
  patches_.clear();
  last_ = pending_from_ = -1;
}

}  // namespace drom::sim
