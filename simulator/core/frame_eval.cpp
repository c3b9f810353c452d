#include "simulator/core/frame_eval.hpp"

#include "simulator/core/pin_handlers.hpp"
#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

constexpr std::uint16_t kGroupEnd = 0x0002;  // plane 1 header: last row of a group

bool row_reads(std::span<const std::uint16_t> care, std::size_t s) {
  const std::size_t w = s / 16 + 1;
  return w < care.size() && ((care[w] >> (s % 16)) & 1U) != 0;
}

}  // namespace

void eval_frame_rows(SimState& st, std::size_t slot) {
  const AbsFrame* frame = st.file.frames.in_slot(slot);
  if (frame == nullptr) return;
  const FrameSlot& entry = st.file.frames.slots[slot];
  const std::size_t a = frame->width();
  st.frame_outputs.clear();
  for (std::size_t j = 0; j < entry.rows && j < frame->rows(); ++j) {
    const std::size_t r = entry.first_row + j;
    if (r >= st.row_value.size()) break;
    const auto out = frame->plane(j, 0);
    const auto care = frame->plane(j, 1);
    const auto pol = frame->plane(j, 2);
    for (std::size_t w = 1; w < a && w - 1 < st.frame_outputs.words(); ++w)
      st.frame_outputs.word_ref(w - 1) = static_cast<std::uint16_t>(st.frame_outputs.word(w - 1) | out[w]);
    if (st.row_forced[r] != 0) {
      st.row_value[r] = st.row_forced[r];
      st.row_determined[r] = 1;
      continue;
    }
    const bool reads0 = row_reads(care, 0), reads1 = row_reads(care, 1);
    if (reads0 || reads1) {
      const bool pol0 = row_reads(pol, 0), pol1 = row_reads(pol, 1);
      const bool one = (reads0 && !pol0) || (reads1 && pol1);
      st.row_value[r] = one ? kValueHigh : kValueLow;
      st.row_determined[r] = 1;
      continue;
    }
    bool mismatch = false, all_match = true, undefined = false, decided = false, pending_open = false;
    for (std::size_t w = 1; w < a; ++w) {
      const std::uint16_t c = care[w], p = pol[w];
      const std::uint16_t u = st.in_x.word(w - 1), k = st.in_known.word(w - 1), v = st.in_value.word(w - 1);
      const std::uint16_t P = st.pending.word(w - 1), S = st.settled.word(w - 1);
      const auto t = static_cast<std::uint16_t>(c & (~k | u));
      const auto m = static_cast<std::uint16_t>(c & ~(p ^ v) & ~t);
      if (c != (t | m)) mismatch = true;
      if (c != m) all_match = false;
      if (t != 0) undefined = true;
      const auto open = static_cast<std::uint16_t>(P & ~S);
      if ((c & ~open & ~t & ~m) != 0) decided = true;
      if ((c & open) != 0) pending_open = true;
    }
    if (mismatch)
      st.row_value[r] = kValueLow;
    else if (all_match)
      st.row_value[r] = kValueHigh;
    else if (undefined)
      st.row_value[r] = kValueX;
    else
      st.internal_error(kInternalRowUndecidable);
    st.row_determined[r] = (decided || !pending_open) ? 1 : 0;
    if (st.trace->level() == 3) st.trace->row(slot, j, st.row_value[r]);
  }
}

void eval_frame_pin(SimState& st, std::size_t slot, int symbol) {
  const AbsFrame* frame = st.file.frames.in_slot(slot);
  if (frame == nullptr || !st.valid(symbol)) return;
  const FrameSlot& entry = st.file.frames.slots[slot];
  const auto s = static_cast<std::size_t>(symbol);
  struct Group {
    bool any = false, one = false, x = false, undetermined = false, all_one_undetermined = true;
  };
  Group groups[2];
  int g = 0;
  for (std::size_t j = 0; j < entry.rows && j < frame->rows(); ++j) {
    const std::size_t r = entry.first_row + j;
    if (r >= st.row_value.size()) break;
    if (!row_reads(frame->plane(j, 0), s)) continue;
    if (g > 1) st.internal_error(kInternalTooManyGroups, st.name_of(symbol));
    Group& grp = groups[g];
    grp.any = true;
    const std::uint8_t v = st.row_value[r];
    const bool determined = st.row_determined[r] != 0;
    if (v == kValueHigh) {
      grp.one = true;
      if (determined) grp.all_one_undetermined = false;
    } else if (v == kValueX) {
      grp.x = true;
    }
    if (!determined) grp.undetermined = true;
    if ((frame->plane(j, 1)[0] & kGroupEnd) != 0) ++g;
  }
  auto result = [](const Group& grp) -> std::uint8_t {
    return grp.one ? kValueHigh : grp.x ? kValueX : kValueLow;
  };
  auto unsettled = [&](const Group& grp) {
    const std::uint8_t r = result(grp);
    return (r != kValueHigh && grp.undetermined) || (grp.one && grp.all_one_undetermined);
  };
  std::uint8_t v = result(groups[0]);
  bool open = unsettled(groups[0]);
  if (groups[1].any) {
    const std::uint8_t second = result(groups[1]);
    v = v == kValueLow ? second : v == kValueX ? std::uint8_t{kValueX} : invert_value(second);
    open = open || unsettled(groups[1]);
  }
  st.frame_value[s] = v;
  st.unsettled[s] = open ? 1 : 0;
}

namespace {

// The settled bookkeeping shared by the frame step and the handler pass.
bool settle_symbol(SimState& st, std::size_t s, int phase, int zero_error) {
  if (eval_pin(st, static_cast<int>(s), phase) > 0) return true;
  const int f = st.feedback[s];
  if (st.valid(f) && st.pending.test(static_cast<std::size_t>(f))) {
    if (f == 0) st.internal_error(zero_error, st.name_of(static_cast<int>(s)));
    st.settled.set(static_cast<std::size_t>(f));
  }
  return false;
}

}  // namespace

bool eval_frame_outputs(SimState& st, std::size_t slot, int phase) {
  bool changed = false;
  for (std::size_t s = 0; s < st.nsym; ++s) {
    if (!st.frame_outputs.test(s)) continue;
    eval_frame_pin(st, slot, static_cast<int>(s));
    if (settle_symbol(st, s, phase, kInternalFeedbackZero)) changed = true;
  }
  return changed;
}

bool eval_pins_pass(SimState& st, int phase) {
  bool changed = false;
  for (std::size_t s = 0; s < st.nsym; ++s)
    if (settle_symbol(st, s, phase, kInternalFeedbackZeroPass)) changed = true;
  return changed;
}

void eval_typed_pins(SimState& st, int phase) {
  for (std::size_t s = 0; s < st.nsym; ++s) eval_pin_type(st, static_cast<int>(s), phase);
}

void eval_non_input_pins(SimState& st, int phase) {
  for (std::size_t s = 0; s < st.nsym; ++s) {
    const int type = st.records[s].pin_type;
    if (type != 23 && type != 24) eval_pin_type(st, static_cast<int>(s), phase);
  }
}

void settle_pins(SimState& st, int phase) {
  st.settled.clear();
  const std::size_t slots = st.file.frames.slots.size();
  const int sweeps = st.device.arch_kind() == 3 ? 2 : 1;
  for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
    bool changed = false;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
      for (std::size_t k = 0; k < slots; ++k) {
        const AbsFrame* frame = st.file.frames.in_slot(k);
        if (frame == nullptr || frame->rows() == 0) continue;
        eval_frame_rows(st, k);
        if (eval_frame_outputs(st, k, phase)) changed = true;
      }
    }
    if (!changed) return;
    if (st.columns != nullptr) compare_columns(st, *st.columns, false);
    st.trace->result_line();
  }
  report_unstable(st);
}

void save_previous_values(SimState& st) {
  st.prev_frame_value = st.frame_value;
  st.prev_reg_state = st.reg_state;
}

bool any_clock_rise(const SimState& st) {
  for (std::size_t s = 0; s < st.nsym; ++s)
    if (st.clock_pin[s] != 0 && st.frame_value[s] == kValueHigh && st.prev_frame_value[s] == kValueLow)
      return true;
  return false;
}

void report_unstable(SimState& st) {
  if (st.columns == nullptr) return;
  const auto& columns = st.columns->columns;
  st.reported_unstable.resize(columns.size(), 0);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const OrderColumn& col = columns[i];
    if (!st.valid(col.symbol)) continue;
    const int shown = st.shown.empty() ? col.symbol : st.shown[static_cast<std::size_t>(col.symbol)];
    // once per column and vector: a clocked vector settles up to five times
    if (st.unsettled[static_cast<std::size_t>(shown)] != 0 && st.reported_unstable[i] == 0) {
      st.reported_unstable[i] = 1;
      st.messages.msg_error_at(kUnstableOutput, col.position, st.name_of(col.symbol));
    }
  }
}

}  // namespace drom::sim
