// Engine V's fast path chosen per vector, and its checking mode: each fast vector run again
// by the general cycle from the same state, every array it carries compared.
#include "simulator/core/v_fast.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "simulator/core/byte_copy.hpp"
#include "simulator/core/v_model.hpp"

namespace drom::sim {

namespace {

// The simulation state's arrays as bytes, named, for the checking mode: first those a
// vector carries into the next or the result line reads, then the caches, which are only
// restored. A member added to SimState that a vector changes belongs here too, and in
// the memo's list (for_each_part in vector_memo.cpp).
template <typename Part>
void for_each_array(SimState& st, Part&& part) {
  const auto bytes = [&](const char* name, std::vector<std::uint8_t>& v, bool compared) {
    part(name, v.data(), v.size(), compared);
  };
  const auto words = [&](const char* name, std::uint64_t* data, std::size_t count, bool compared) {
    part(name, reinterpret_cast<std::uint8_t*>(data), count * sizeof(std::uint64_t), compared);
  };
  bytes("value", st.value, true);
  bytes("frame_value", st.frame_value, true);
  bytes("prev_frame_value", st.prev_frame_value, true);
  bytes("unsettled", st.unsettled, true);
  bytes("reg_state", st.reg_state, true);
  bytes("prev_reg_state", st.prev_reg_state, true);
  bytes("input_reg_state", st.input_reg_state, true);
  bytes("stuck", st.stuck, true);
  bytes("buffer_value", st.buffer_value, true);
  bytes("expected", st.expected, true);
  bytes("clock_pin", st.clock_pin, true);
  bytes("last_clock", st.last_clock, true);
  bytes("clocked_initial", st.clocked_initial, true);
  bytes("input_code", st.input_code, true);
  bytes("reported_unstable", st.reported_unstable, true);
  words("in_x", st.in_x.data(), st.in_x.words64(), true);
  words("in_known", st.in_known.data(), st.in_known.words64(), true);
  words("in_value", st.in_value.data(), st.in_value.words64(), true);
  words("settled", st.settled.data(), st.settled.words64(), true);
  words("pending", st.pending.data(), st.pending.words64(), true);
  part("preload_vector", reinterpret_cast<std::uint8_t*>(&st.preload_vector), sizeof st.preload_vector, true);
  part("random_state", reinterpret_cast<std::uint8_t*>(&st.random_state), sizeof st.random_state, true);
  bytes("row_forced", st.row_forced, false);
  bytes("slot_dirty", st.slot_dirty, false);
  bytes("slot_undetermined", st.slot_undetermined, false);
  bytes("slot_settled_dependent", st.slot_settled_dependent, false);
  bytes("output_value", st.output_value, false);
  bytes("output_unsettled", st.output_unsettled, false);
  for (std::vector<std::uint64_t>* v : {&st.rows_low, &st.rows_x, &st.rows_determined, &st.rows_settled_free,
                                        &st.rows_forced, &st.rows_forced_high})
    words("rows", v->data(), v->size(), false);
}

struct Snapshot {
  std::vector<std::vector<std::uint8_t>> parts;
  explicit Snapshot(SimState& st) {
    for_each_array(st, [&](const char*, const std::uint8_t* data, std::size_t n, bool) {
      parts.emplace_back(data, data + n);
    });
  }
  void restore(SimState& st) const {
    std::size_t i = 0;
    for_each_array(st, [&](const char*, std::uint8_t* data, std::size_t n, bool) {
      copy_bytes(data, parts[i].data(), std::min(n, parts[i].size()));
      ++i;
    });
  }
};

}  // namespace

bool v_fast_vector(VRun& v, OrderColumns& columns, void (*general)(VRun&, OrderColumns&)) {
  if (!v.fast) v.fast = std::make_shared<VFast>(v);
  if (v.fast_mode != 2) {
    if (!v.fast->run(v, columns)) {
      v.fast->pay_owed(v.st);
      return false;
    }
    ++v.fast_vectors;
    return true;
  }
  SimState& st = v.st;
  const Snapshot before(st);
  const std::vector<OrderColumn> letters = columns.columns;
  const std::vector<std::uint32_t> clock_columns = v.clock_columns;
  const int queued = st.messages.queued_count();
  if (!v.fast->run(v, columns, false)) {
    v.fast->pay_owed(st);
    return false;
  }
  ++v.fast_vectors;
  // the state the general cycle would continue from, what the last vector owes paid
  v.fast->pay_owed(st);
  const Snapshot fast(st);
  std::vector<std::int16_t> fast_results;
  for (const OrderColumn& col : columns.columns) fast_results.push_back(col.result);
  before.restore(st);
  columns.columns = letters;
  v.clock_columns = clock_columns;
  general(v, columns);
  std::string difference;
  // the general cycle's only messages are the mismatches of its comparison
  int mismatched = 0;
  for (const OrderColumn& col : columns.columns)
    if (col.test != kTestDetermine && col.test != kTestNotTested && col.result != col.test) ++mismatched;
  if (st.messages.queued_count() != queued + mismatched)
    difference = "the general cycle queued another message";
  for (std::size_t i = 0; i < columns.columns.size() && difference.empty(); ++i)
    if (columns.columns[i].result != fast_results[i]) difference = "result of column " + std::to_string(i);
  std::size_t index = 0;
  for_each_array(st, [&](const char* name, const std::uint8_t* data, std::size_t n, bool compared) {
    const std::vector<std::uint8_t>& mine = fast.parts[index++];
    if (!compared || !difference.empty()) return;
    for (std::size_t k = 0; k < n && k < mine.size(); ++k)
      if (data[k] != mine[k]) {
        difference = std::string(name) + " byte " + std::to_string(k) + ": general " +
                     std::to_string(data[k]) + ", fast " + std::to_string(mine[k]);
        return;
      }
  });
  if (!difference.empty()) {
    if (v.fast_mismatches == 0)
      v.fast_first_mismatch = "vector " + std::to_string(v.fast_vectors) + ": " + difference;
    ++v.fast_mismatches;
  }
  return true;
}

void v_fast_new_order(VRun& v) {
  if (!v.fast) return;
  v.fast->pay_owed(v.st);
  v.fast->forget_columns();
}

}  // namespace drom::sim
