#include "simulator/core/quiet_settle.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "simulator/core/byte_copy.hpp"

namespace drom::sim {
namespace {

// The per-symbol values a pass reads or writes at the configured symbols.
constexpr int kSymbolArrays = 7;
const std::vector<std::uint8_t>* symbol_array(const SimState& st, int i) {
  switch (i) {
    case 0:
      return &st.value;
    case 1:
      return &st.frame_value;
    case 2:
      return &st.unsettled;
    case 3:
      return &st.reg_state;
    case 4:
      return &st.clocked_initial;
    case 5:
      return &st.buffer_value;
    default:
      return &st.expected;
  }
}

// A clock's edges: 1 rising, 2 falling.
std::uint8_t clock_edges(const SimState& st, std::uint32_t s) {
  const std::uint8_t p = st.prev_frame_value[s], f = st.frame_value[s];
  return static_cast<std::uint8_t>((p == kValueLow && f == kValueHigh ? 1 : 0) |
                                   (p == kValueHigh && f == kValueLow ? 2 : 0));
}

// The product-term inputs and the settled set, whole: the rows of every slot read them.
// The slots' row masks and output values are their evaluation, current when no slot is
// marked.
template <typename Visit>
void visit_words(const SimState& st, Visit&& visit) {
  for (const SymbolBits* b : {&st.in_x, &st.in_known, &st.in_value, &st.settled, &st.pending})
    visit(b->data(), b->words64());
  for (const std::vector<std::uint64_t>* a : {&st.rows_forced, &st.rows_forced_high})
    visit(a->data(), a->size());
}

// True when `a` and `b` (n bytes) differ at a symbol marked in `watched`: eight bytes at a
// time, the marks read only in the words that differ (mostly a clock or two).
bool differs_at(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* watched, std::size_t n) {
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, a + k, 8);
    std::memcpy(&y, b + k, 8);
    if (x == y) continue;
    for (std::size_t j = k; j < k + 8; ++j)
      if (a[j] != b[j] && watched[j] != 0) return true;
  }
  for (; k < n; ++k)
    if (a[k] != b[k] && watched[k] != 0) return true;
  return false;
}

}  // namespace

bool no_slot_marked(const SimState& st) {
  return st.slot_dirty.empty() || std::memchr(st.slot_dirty.data(), 1, st.slot_dirty.size()) == nullptr;
}

void QuietSettle::configure(std::vector<std::uint32_t> symbols, std::vector<std::uint32_t> outputs,
                            std::vector<std::uint32_t> clocks, std::vector<std::uint8_t> clock_edges) {
  symbols_ = std::move(symbols);
  outputs_ = std::move(outputs);
  clocks_ = std::move(clocks);
  clock_edges_read_ = std::move(clock_edges);
  clock_edges_read_.resize(clocks_.size(), 3);
  watched_.clear();
  for (std::uint32_t t : symbols_) {
    if (t >= watched_.size()) watched_.resize(t + 1, 0);
    watched_[t] = 1;
  }
  valid_ = false;
}

bool QuietSettle::same_edges(const SimState& st) const {
  for (std::size_t c = 0; c < clocks_.size(); ++c)
    if ((clock_edges(st, clocks_[c]) & clock_edges_read_[c]) != edges_[c]) return false;
  return true;
}

bool QuietSettle::values_back(SimState& st) const {
  std::uint8_t* const value = st.value.data();
  const std::uint8_t* const saved = bytes_.data();
  for (std::uint32_t s : outputs_)
    if (value[s] != saved[s]) {
      if (!value_free_) return false;
      write_values_back(value);
      return true;
    }
  return true;
}

void QuietSettle::write_values_back(std::uint8_t* value) const {
  // the arrays read once: a byte store may alias them
  const std::uint8_t* const saved = bytes_.data();
  const std::uint32_t* const outputs = outputs_.data();
  const std::size_t count = outputs_.size();
  for (std::size_t i = 0; i < count; ++i) value[outputs[i]] = saved[outputs[i]];
}

bool QuietSettle::skip(SimState& st, int phase) const {
  if (!holds(phase) || !no_slot_marked(st)) return false;
  const std::size_t n = st.nsym;
  const std::uint8_t* saved = bytes_.data();
  // Whole arrays first (mostly equal); an array that differs somewhere counts only at the
  // symbols a pass reads or writes. The values are read only by the outputs' own steps.
  bool values_back = false;
  for (int i = 0; i < kSymbolArrays; ++i, saved += n) {
    const std::uint8_t* a = symbol_array(st, i)->data();
    if (same_bytes(saved, a, n)) continue;
    if (i != 0) {
      if (differs_at(a, saved, watched_.data(), std::min(n, watched_.size()))) return false;
      continue;
    }
    for (std::uint32_t s : outputs_)
      if (a[s] != saved[s]) {
        if (!value_free_) return false;
        values_back = true;
        break;
      }
  }
  if (!same_edges(st)) return false;
  if (!same_bytes(saved, st.input_code.data(), st.input_code.size())) return false;
  std::size_t at = 0;
  bool same = true;
  visit_words(st, [&](const std::uint64_t* p, std::size_t count) {
    if (same && !same_bytes(words_.data() + at, p, count * sizeof(std::uint64_t))) same = false;
    at += count;
  });
  if (!same) return false;
  if (values_back) {
    // the pass would write every output's value as the last one did
    write_values_back(st.value.data());
  }
  return true;
}

void QuietSettle::record(const SimState& st, int phase, bool quiet, bool phase_free, bool value_free) {
  valid_ = quiet && no_slot_marked(st);
  if (!valid_) return;
  phase_ = phase;
  phase_free_ = phase_free;
  value_free_ = value_free;
  const std::size_t n = st.nsym;
  // sized once: the same sizes every time, so no settling allocates
  bytes_.resize(kSymbolArrays * n + st.input_code.size());
  std::uint8_t* out = bytes_.data();
  for (int i = 0; i < kSymbolArrays; ++i, out += n) copy_bytes(out, symbol_array(st, i)->data(), n);
  edges_.resize(clocks_.size());
  for (std::size_t c = 0; c < clocks_.size(); ++c)
    edges_[c] = clock_edges(st, clocks_[c]) & clock_edges_read_[c];
  copy_bytes(out, st.input_code.data(), st.input_code.size());
  // sized once as well: the words copied in place
  std::size_t total = 0;
  visit_words(st, [&](const std::uint64_t*, std::size_t count) { total += count; });
  words_.resize(total);
  std::size_t at = 0;
  visit_words(st, [&](const std::uint64_t* p, std::size_t count) {
    copy_bytes(words_.data() + at, p, count * sizeof(std::uint64_t));
    at += count;
  });
}

}  // namespace drom::sim
