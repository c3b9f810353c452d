// Evaluation of the symbol-driven engine's registers, latches and outputs: the next
// register state from the frame values of the bound controls, then polarity and the
// output buffer into the symbol's value and its feedback variable's product-term input.
#include "simulator/core/pin_handlers.hpp"
#include "simulator/core/v_model.hpp"

namespace drom::sim {
namespace {

// An invalid symbol reads as 0, so callers may pass an absent control without checking it first.
std::uint8_t fv(const SimState& st, int s) {
  return st.valid(s) ? st.frame_value[static_cast<std::size_t>(s)] : 0;
}

std::uint8_t unsettled_of(const SimState& st, int s) {
  return st.valid(s) ? st.unsettled[static_cast<std::size_t>(s)] : std::uint8_t{0};
}

}  // namespace

// Without a valid enable or common symbol the value passes through untouched, whatever its code.
// With either, the result is always high, low, X or Z. A valid enable takes precedence, and common
// is then ignored.
std::uint8_t v_output_buffer(const VRun& v, std::uint8_t value, int enable, int common) {
  const SimState& st = v.st;
  if (!st.valid(enable) && !st.valid(common)) return value;
  std::uint8_t en = kValueHigh;
  if (st.valid(enable)) {
    const auto e = static_cast<std::size_t>(enable);
    // On a fitted device the constant enables are read by name (in exactly this case).
    en = e < v.enable_by_name.size() && v.enable_by_name[e] != 0 ? v.enable_by_name[e] : fv(st, enable);
    if (e >= v.enable_by_name.size() && v.pin_index[e] >= 0 && v.fitted) {
      if (v.name(enable) == "_gnd") en = kValueLow;
      if (v.name(enable) == "_vcc") en = kValueHigh;
    }
  } else {
    // The common enable is taken from the expected value, not from the frame value as an
    // individual enable is.
    const auto c = static_cast<std::size_t>(common);
    en = st.expected[c];
    if (v.pin_index[c] >= 0 && (v.flags[c] & kAbsInverted) != 0) en = invert_value(en);
  }
  // Reduces a value to 1 (on), 2 (unknown) or 0 (off). Clock and Z count as on, so an enable at Z
  // still lets the output through.
  const auto row = [](std::uint8_t x) {
    return x == kValueHigh || x == kValueClock || x == kValueZ ? 1 : x == kValueX ? 2 : 0;
  };
  const int e = row(en), d = row(value);
  // Off is tested before unknown: X data behind a low enable gives Z, while X data behind a high
  // enable gives X.
  if (e == 0) return kValueZ;
  if (e == 2 || d == 2) return kValueX;
  return d == 1 ? kValueHigh : kValueLow;
}

// Looks for a level in the current columns by symbol name, not index, so a column of another
// symbol with the same name also counts. The first such column testing 0 or 1 decides; same-named
// columns with other tests are passed over. Without one the result is X.
std::uint8_t v_resolve_floating(const VRun& v, int symbol) {
  const SimState& st = v.st;
  if (st.columns == nullptr) return kValueX;
  for (const OrderColumn& col : st.columns->columns) {
    if (!st.valid(col.symbol) || v.name(col.symbol) != v.name(symbol)) continue;
    if (col.test != kTestZero && col.test != kTestOne) continue;
    const std::uint8_t level = col.test == kTestOne ? kValueHigh : kValueLow;
    return (v.flags[static_cast<std::size_t>(col.symbol)] & kAbsInverted) != 0 ? invert_value(level) : level;
  }
  return kValueX;
}

std::uint8_t v_store_pin_value(VRun& v, int symbol, bool stored, std::uint8_t value,
                               const HandlerScratch& sc) {
  SimState& st = v.st;
  const auto s = static_cast<std::size_t>(symbol);
  // The buffered value is the raw one, taken before polarity and the output buffer.
  st.buffer_value[s] = value;
  const VRun::StorePlan& plan = v.store_plan[s];
  const std::uint8_t adjusted = plan.invert[stored ? 1 : 0] ? invert_value(value) : value;
  const std::uint8_t out = v_output_buffer(v, adjusted, sc.enable, sc.enable2);
  // A negative feed means no feedback variable, so only the output value is produced.
  if (plan.feed < 0) return out;
  // The kind of pin the symbol drives decides what a disabled output feeds back.
  std::uint8_t fed = as_level(adjusted);
  switch (plan.rule) {
    case VRun::kFeedOutput:
      if (out == kValueZ) {
        // Returning here skips pt_input_update, so the feedback input keeps what it held before.
        // Only an expected X goes on to feed a level: high for a stored value, X otherwise.
        if (as_level(st.expected[s]) != kValueX) return out;
        fed = stored ? kValueHigh : kValueX;
      } else {
        fed = as_level(out);
      }
      break;
    case VRun::kFeedCombinational:
      if (out == kValueZ) {
        const bool z_test =
            st.columns != nullptr && s < st.columns->columns.size() && st.columns->columns[s].test == kTestZ;
        if (!z_test || as_level(st.expected[s]) != kValueX) return out;
        fed = stored ? kValueHigh : kValueX;
      } else {
        fed = as_level(out);
      }
      break;
    case VRun::kFeedX:
      fed = kValueX;
      break;
    // Other rules feed back the value from before the output buffer, so a disabled output still
    // feeds its own level.
    default:
      break;
  }
  // Only the feedback is complemented when keep is false; the returned output value is not
  // affected.
  pt_input_update(st, plan.keep ? fed : invert_value(fed), plan.feed);
  return out;
}

namespace {

// The register rules; returns the unsettled flag.
std::uint32_t eval_register(VRun& v, int s, int phase, const HandlerScratch& sc) {
  SimState& st = v.st;
  const int type = st.records[static_cast<std::size_t>(s)].cell_type;
  // The state may live under another symbol than the one evaluated; q indexes the state, s the
  // output value and its plan.
  const auto q = static_cast<std::size_t>(st.valid(sc.state) ? sc.state : s);
  std::uint8_t& state = st.reg_state[q];
  const bool ar = control_active(st, sc.reset), ap = control_active(st, sc.set);
  std::uint32_t result = 0;
  const bool edge =
      type == vext::kL ? level_active(st, sc.clock, sc.clock_type) : clock_edge(st, sc.clock, sc.clock_type);
  // A latch loads from phase 1 on, the other types from phase 2 on. An edge seen by a D register
  // in phase 1 fits neither branch below, so its state holds and the result is 0.
  const int edge_phase = type == vext::kL ? 1 : 2;
  // the phase decides what such an edge does (settlings that see none act alike)
  if (edge && type != vext::kL) ++v.register_edges;
  // Reset and set together give X in every phase, with or without an edge.
  if (ar && ap) {
    state = kValueX;
  } else {
    st.clocked_initial[q] = state;
    // Without an edge only reset and set act, and the result carries the unsettled flag of the
    // control that acted, or of the state symbol when neither did.
    if (!edge && phase >= 1) {
      if (ar)
        state = kValueLow, result = unsettled_of(st, sc.reset);
      else if (ap)
        state = kValueHigh, result = unsettled_of(st, sc.set);
      else
        result = unsettled_of(st, static_cast<int>(q));
    } else if (edge && phase >= edge_phase) {
      // Priority on an edge: reset, set, preset, reset2, then data. An active control therefore
      // hides the data input entirely.
      if (ar)
        state = kValueLow;
      else if (ap)
        state = kValueHigh;
      else if (control_active(st, sc.preset))
        state = kValueHigh;
      else if (control_active(st, sc.reset2))
        state = kValueLow;
      else {
        const std::uint8_t d = pin_value_polarity(st, s, sc.data);
        switch (type) {
          case vext::kD:
          case vext::kL:
            state = d;
            break;
          case vext::kDe: {
            // A missing clock enable counts as high, so the register loads on every edge. An X
            // enable keeps a low state and turns any other into X; a low one holds.
            const std::uint8_t ce = st.valid(sc.source) ? fv(st, sc.source) : std::uint8_t{kValueHigh};
            if (ce == kValueHigh)
              state = d;
            else if (ce == kValueX)
              state = state == kValueLow ? state : std::uint8_t{kValueX};
            break;
          }
          case vext::kT: {
            const std::uint8_t t = fv(st, sc.data);
            // Only a definite state toggles; X stays X under a high input.
            if (t == kValueHigh && (state == kValueLow || state == kValueHigh))
              state = invert_value(state);
            else if (t == kValueX)
              state = kValueX;
            break;
          }
          case vext::kJ:
          case vext::kS: {
            const std::uint8_t a = fv(st, sc.data), b = fv(st, sc.data2);
            const bool jk = type == vext::kJ;
            const bool level = [](std::uint8_t x) {
              return x == kValueLow || x == kValueHigh || x == kValueX;
            }(a) && [](std::uint8_t x) { return x == kValueLow || x == kValueHigh || x == kValueX; }(b);
            // Any input other than low, high or X, such as Z, leaves the state as it was.
            if (!level) break;
            // An X input still gives a definite state when both of its readings agree. With kJ, a
            // high, b X and state low, b low sets and b high toggles, so the state becomes high;
            // from high the readings differ and it becomes X.
            if (a == kValueLow) {
              if (b == kValueHigh)
                state = kValueLow;
              else if (b == kValueX && state != kValueLow)
                state = kValueX;
            } else if (a == kValueHigh) {
              if (b == kValueLow)
                state = kValueHigh;
              else if (b == kValueHigh)
                state = jk ? invert_value(state) : std::uint8_t{kValueX};
              else
                state = jk && state == kValueLow ? std::uint8_t{kValueHigh} : std::uint8_t{kValueX};
            } else {
              if (b == kValueLow)
                state = state == kValueHigh ? state : std::uint8_t{kValueX};
              else if (jk && b == kValueHigh)
                state = state == kValueHigh ? std::uint8_t{kValueLow} : std::uint8_t{kValueX};
              else
                state = kValueX;
            }
            break;
          }
          default:
            break;
        }
      }
    }
  }
  // Runs after the rules above and in any phase, so a high bypass overrides even reset, set and
  // their X.
  if (type == vext::kD && st.valid(st.bypass[static_cast<std::size_t>(s)]) &&
      fv(st, st.bypass[static_cast<std::size_t>(s)]) == kValueHigh)
    state = pin_value_polarity(st, s, sc.data);
  // The flag picks which of the plan's two inversions applies and what a disabled output may feed
  // back.
  const bool stored = type == vext::kD || type == vext::kDe || type == vext::kT || type == vext::kL;
  st.value[static_cast<std::size_t>(s)] = v_store_pin_value(v, s, stored, state, sc);
  return result;
}

}  // namespace

std::uint32_t v_eval_pin(VRun& v, int symbol, int phase) {
  SimState& st = v.st;
  if (!st.valid(symbol)) return 0;
  const auto s = static_cast<std::size_t>(symbol);
  // Symbols without a handler end here: kEvalNone leaves the value alone, the others copy their
  // frame value.
  if (s < st.eval_kind.size() && st.eval_kind[s] != kEvalHandler) {
    if (st.eval_kind[s] == kEvalNone) return 0;
    st.value[s] = st.frame_value[s];
    return st.unsettled[s];
  }
  SimRecord& r = st.records[s];
  if (!r.in_use) return 0;
  if (!r.has_cell_scratch) {
    st.value[s] = st.frame_value[s];
    return st.unsettled[s];
  }
  // kDe is excluded by name so that it reaches the register rules whatever is_combinational_type
  // says of it.
  if (is_combinational_type(r.cell_type) && r.cell_type != vext::kDe) {
    // Must be read before the store below overwrites it, since the return compares the two.
    const std::uint8_t before = st.value[s];
    st.value[s] = v_store_pin_value(v, symbol, false, st.frame_value[s], r.cell_scratch);
    const std::uint32_t open = st.unsettled[s];
    // An open output that repeats a value other than X counts as settled: high before and after
    // returns 0, X before and after returns the flag.
    return open != 0 && st.value[s] == before && before != kValueX ? 0 : open;
  }
  return eval_register(v, symbol, phase, r.cell_scratch);
}

}  // namespace drom::sim
