// The input-side primitives of the symbol-driven engine: input registers ("dq", "lq"),
// register feedbacks ("dfb", "lfb", "tfb"), pin and internal feedbacks ("io", "int") and
// the registers of the I/O cell ("iod", "iol", "iot"). They run in the typed passes of
// the vector cycle and drive their own symbol's product-term input.
#include "simulator/core/pin_handlers.hpp"
#include "simulator/core/v_model.hpp"
#include "simulator/core/v_queries.hpp"

namespace drom::sim {
namespace {

// Gives the raw frame value, with 0 for an index that is no valid symbol, so callers may pass an
// unbound one.
std::uint8_t pin_fv(const SimState& st, int s) {
  return st.valid(s) ? st.frame_value[static_cast<std::size_t>(s)] : 0;
}

// The scratch names cross over: `set` holds the asynchronous preset and `preset` the synchronous
// one, while `reset2` is the synchronous reset. apply_controls depends on this pairing.
void bind_controls(VRun& v, int s, HandlerScratch& sc, int ar, int ap, int sr, int sp) {
  sc.reset = v_find_feedback_node(v, s, ar);
  sc.set = v_find_feedback_node(v, s, ap);
  sc.reset2 = v_find_feedback_node(v, s, sr);
  sc.preset = v_find_feedback_node(v, s, sp);
}

// The output a feedback reads becomes a pin with an input side that settles first.
void mark_output_read_back(VRun& v, int out, bool enable_polarity) {
  // The record's `pending` flag and the bit in `st.pending` are set together and must agree. This
  // belongs to the set-up, because the settling plans assume that the pending set no longer
  // changes once the records are complete.
  SimRecord& r = v.st.records[static_cast<std::size_t>(out)];
  r.kind = RecordKind::PinFeedback;
  r.pending = true;
  // Set but not cleared here, so a call with false keeps what an "io" feedback of the same output
  // has already asked for.
  if (enable_polarity) r.enable_polarity = true;
  v.st.pending.set(static_cast<std::size_t>(out));
}

// Every type other than "dfb" and "lfb" falls through to the toggle family, so call it only with
// one of the three feedback types.
int register_family(int type) {
  return type == vext::kDfb ? vext::kD : type == vext::kLfb ? vext::kL : vext::kT;
}

// The asynchronous and synchronous controls in their order of precedence; true when one
// of them decided the state.
bool apply_controls(const SimState& st, const HandlerScratch& sc, std::uint8_t& state, bool synchronous) {
  // The first active control wins. Among the asynchronous ones reset beats set, but among the
  // synchronous ones preset beats reset: with `preset` and `reset2` both active on a clock edge
  // the state becomes high. The comma expressions store the level and then return true, which
  // tells the caller not to load data.
  if (control_active(st, sc.reset)) return state = kValueLow, true;
  if (control_active(st, sc.set)) return state = kValueHigh, true;
  if (!synchronous) return false;
  if (control_active(st, sc.preset)) return state = kValueHigh, true;
  if (control_active(st, sc.reset2)) return state = kValueLow, true;
  return false;
}

// A high input toggles a known state and leaves an unknown one unknown; an unknown input makes the
// state unknown; a low input holds it. For example, state low with t high gives high, and state X
// with t high stays X.
std::uint8_t t_rule(std::uint8_t state, std::uint8_t t) {
  if (t == kValueHigh) {
    if (state == kValueLow) return kValueHigh;
    if (state == kValueHigh) return kValueLow;
    return state;
  }
  return t == kValueX ? std::uint8_t{kValueX} : state;
}

// "dq" and "lq": the state follows the stuck value that the test vector gave the pin.
std::uint32_t eval_input_register(VRun& v, int s, int type, int phase, const HandlerScratch& sc) {
  SimState& st = v.st;
  const auto u = static_cast<std::size_t>(s);
  std::uint8_t& state = st.input_reg_state[u];
  // "dq" loads on a clock edge, "lq" is transparent while its enable level is active.
  const bool trig =
      type == vext::kDq ? clock_edge(st, sc.clock, sc.clock_type) : level_active(st, sc.clock, sc.clock_type);
  // An edge loads "dq" in whatever phase it is seen, ahead of the phase tests below. The controls
  // are looked at afterwards, so they can still override this load.
  if (type == vext::kDq && trig) state = st.stuck[u];
  // Tested before apply_controls, which would let reset win and report low where both asynchronous
  // controls make the state unknown.
  if (control_active(st, sc.reset) && control_active(st, sc.set)) {
    state = kValueX;
  } else if (!trig && phase >= kPhaseSettle) {
    apply_controls(st, sc, state, false);
  } else if (trig && phase >= kPhaseClock) {
    // With the trigger present the synchronous controls count too, and the pin's value is taken
    // only if no control decided the state.
    if (!apply_controls(st, sc, state, true)) state = st.stuck[u];
  }
  pt_input_update(st, as_level(state), s);
  return 0;
}

// "dfb", "lfb", "tfb": the register of the feedback path, or the output's own register
// when the output is a register of the same kind.
std::uint32_t eval_feedback_register(VRun& v, int s, int type, int phase, const HandlerScratch& sc) {
  SimState& st = v.st;
  const auto out = static_cast<std::size_t>(sc.source);
  const SimRecord& orec = st.records[out];
  std::size_t q = static_cast<std::size_t>(s);
  // When the output is already a register of this family, its state is read as it stands and
  // nothing is clocked here; v_init_pin_type binds no clock or controls for that case.
  if (orec.cell_type == register_family(type)) {
    q = out;
  } else {
    std::uint8_t& state = st.reg_state[q];
    const bool trig = type == vext::kLfb ? level_active(st, sc.clock, sc.clock_type)
                                         : clock_edge(st, sc.clock, sc.clock_type);
    // A "dfb" edge takes effect from the clock phase on, while "lfb" and "tfb" already react from
    // the settling phase on.
    const int threshold = type == vext::kDfb ? kPhaseClock : kPhaseSettle;
    if (!trig && phase >= kPhaseSettle) {
      if (!apply_controls(st, sc, state, false) && type == vext::kTfb && control_active(st, sc.control))
        state = kValueLow;
    } else if (trig && phase >= threshold && !apply_controls(st, sc, state, true)) {
      // The data is the output's frame level. D and latch feedbacks store it inverted when the
      // output is not as declared; the toggle feedback uses it unchanged as its toggle input.
      const std::uint8_t d = frame_level(st, sc.data);
      if (type == vext::kTfb)
        state = t_rule(state, d);
      else
        state = orec.as_declared ? d : invert_value(d);
    }
  }
  // The state is fed inverted unless `enable_polarity` is set, which an "io" feedback of the same
  // output does. A high state thus feeds low by default and high when such a feedback exists.
  std::uint8_t fed = as_level(st.reg_state[q]);
  if (!orec.enable_polarity) fed = invert_value(fed);
  // Indexed by `q`, so with a shared register this writes the entry of the output, while the
  // product-term input below is still that of the feedback symbol.
  st.input_reg_state[q] = fed;
  pt_input_update(st, fed, s);
  if (type == vext::kDfb) st.value[static_cast<std::size_t>(s)] = 0;
  return 0;
}

// "io": the pin's level read back through the output buffer; a disabled pin reads what
// the test vector drives onto it.
std::uint32_t eval_pin_feedback(VRun& v, int s, const HandlerScratch& sc) {
  SimState& st = v.st;
  const auto out = static_cast<std::size_t>(sc.source);
  const SimRecord& orec = st.records[out];
  const std::uint8_t pol = st.dev.register_polarity;
  std::uint8_t back;
  // A combinational output is read from its frame value, a register output from its stored symbol
  // value, which is why the inversion rules differ.
  if (orec.cell_type == 0) {
    back = frame_level(st, sc.data);
    if (!orec.as_declared) back = invert_value(back);
  } else {
    back = st.value[static_cast<std::size_t>(sc.data)];
    // Register polarity 2 inverts the value in both cases and polarity 0 only when the output is
    // not as declared. With polarity 1 the value passes unchanged.
    if ((orec.as_declared && pol == 2) || (!orec.as_declared && (pol == 0 || pol == 2)))
      back = invert_value(back);
  }
  const std::uint8_t r = v_output_buffer(v, back, sc.enable, sc.enable2);
  if (r == kValueZ) {
    // While the output is disabled the terms see a low or high driven by the vector, and X for
    // anything else.
    const std::uint8_t floating = v_resolve_floating(v, s);
    pt_input_update(st, floating == kValueLow || floating == kValueHigh ? floating : std::uint8_t{kValueX}, s);
  } else {
    pt_input_update(st, as_level(r), s);
  }
  // Keeps the buffer's result, not the level fed to the terms: a disabled pin driven high shows Z
  // here although its terms read high.
  st.value[static_cast<std::size_t>(s)] = r;
  return 0;
}

// "int": the output's frame value before its register.
std::uint32_t eval_internal_feedback(VRun& v, int s, const HandlerScratch& sc) {
  SimState& st = v.st;
  const SimRecord& orec = st.records[static_cast<std::size_t>(sc.source)];
  const std::uint8_t pol = st.dev.register_polarity;
  std::uint8_t in = frame_level(st, sc.data);
  // All three conditions are needed: an output not as declared, register polarity 1 or 2, and a
  // buffer feedback polarity of 0. Otherwise the frame level is fed as it is.
  if (!orec.as_declared && (pol == 1 || pol == 2) && st.dev.buffer_feedback_polarity == 0)
    in = invert_value(in);
  pt_input_update(st, in, s);
  // A combinational output shows its frame value; a register output keeps the value of
  // its register, which a pin feedback of the same output reads back.
  if (orec.cell_type == 0) st.value[static_cast<std::size_t>(sc.data)] = pin_fv(st, sc.data);
  return st.unsettled[static_cast<std::size_t>(s)];
}

// The level an I/O-cell register samples from its output.
std::uint8_t sampled_level(const VRun& v, const HandlerScratch& sc) {
  const SimState& st = v.st;
  const auto out = static_cast<std::size_t>(sc.source);
  // A nonzero `clocked_initial` entry takes precedence over the current frame value; the polarity
  // correction below applies to either.
  std::uint8_t back = st.clocked_initial[out] > 0 ? st.clocked_initial[out] : st.frame_value[out];
  if (!st.records[out].as_declared) back = invert_value(back);
  return back;
}

// An entry of 0 means that the vector gives no level, which a register must sample as unknown.
std::uint8_t expected_level(const SimState& st, int s) {
  const std::uint8_t e = st.expected[static_cast<std::size_t>(s)];
  return e == 0 ? std::uint8_t{kValueX} : e;
}

// "iod", "iol", "iot": the registers of the I/O cell, sampling the pin.
std::uint32_t eval_io_cell(VRun& v, int s, int type, int phase, const HandlerScratch& sc) {
  SimState& st = v.st;
  const auto u = static_cast<std::size_t>(s);
  const bool ar = control_active(st, sc.reset), ap = control_active(st, sc.set);
  // Works on a local copy that is written back once at the end, so the steps in between compare
  // against the state from before this call.
  std::uint8_t value = ar && ap ? std::uint8_t{kValueX} : st.reg_state[u];
  const bool trig = type == vext::kIol ? level_active(st, sc.clock, sc.clock_type)
                                       : clock_edge(st, sc.clock, sc.clock_type);
  if (!trig && phase >= kPhaseSettle) {
    apply_controls(st, sc, value, false);
  } else if (trig && phase >= kPhaseClock) {
    if (type == vext::kIot) {
      std::uint8_t sample = v_output_buffer(v, sampled_level(v, sc), sc.enable, sc.enable2);
      // With the output disabled, the pin carries what the vector puts on it, so that level is the
      // toggle input.
      if (sample == kValueZ) sample = expected_level(st, sc.source);
      // Same toggling as t_rule for low, high and X, but a state that is none of these is also
      // resolved: a low sample makes it low and a high sample makes it high.
      if (sample == kValueLow)
        value = value == kValueHigh || value == kValueX ? value : std::uint8_t{kValueLow};
      else if (sample == kValueHigh)
        value = value == kValueLow    ? std::uint8_t{kValueHigh}
                : value == kValueHigh ? std::uint8_t{kValueLow}
                : value == kValueX    ? std::uint8_t{kValueX}
                                      : std::uint8_t{kValueHigh};
      else if (sample == kValueX)
        value = kValueX;
    } else if (!apply_controls(st, sc, value, true)) {
      if (control_active(st, sc.control))
        value = kValueLow;
      else if (v_output_buffer(v, value, sc.enable, sc.enable2) == kValueZ)
        value = expected_level(st, sc.source);
      else
        value = sampled_level(v, sc);
    }
  }
  pt_input_update(st, as_level(value), s);
  st.reg_state[u] = value;
  st.value[u] = value;
  return 0;
}

}  // namespace

// Binds once what the evaluators above read through the scratch. The scratch is cleared first, and
// data and state default to the symbol itself, which the input registers keep; the feedback types
// redirect data to the output of the same name.
void v_init_pin_type(VRun& v, int s, int type, HandlerScratch& sc) {
  SimState& st = v.st;
  sc = HandlerScratch{};
  sc.data = s;
  sc.state = s;
  if (type == vext::kDq) {
    bind_controls(v, s, sc, vext::kAr, vext::kAp, vext::kSr, vext::kSp);
    v_bind_clock(v, s, vext::kCk, vext::kCkMux, true, true, sc);
    return;
  }
  if (type == vext::kLq) {
    bind_controls(v, s, sc, vext::kAr, vext::kAp, vext::kSr, vext::kSp);
    v_bind_latch_enable(v, s, true, vext::kCk, sc);
    return;
  }
  const int out = v_find_same_node_symbol(v, s);
  // The output's record is indexed right after this, so the fatal message must not return.
  if (out < 0) st.messages.msg_fatal(kVFeedbackWithoutOutput, v.name(s));
  SimRecord& orec = st.records[static_cast<std::size_t>(out)];
  sc.source = out;
  sc.data = out;
  switch (type) {
    case vext::kInt:
      return;
    case vext::kIo:
      // A register output needs the enables looked up for the feedback symbol. A combinational one
      // lends those of its own cell scratch, copied here, so that scratch must be bound before
      // this runs.
      if (orec.cell_type != 0) {
        v_select_pin_record(v, s, 0);
        sc.enable = v_find_feedback_node(v, s, vext::kOe);
        sc.enable2 = v_find_feedback_node(v, s, vext::kCommonOe);
      } else {
        sc.enable = orec.cell_scratch.enable;
        sc.enable2 = orec.cell_scratch.enable2;
      }
      mark_output_read_back(v, out, true);
      return;
    case vext::kDfb:
    case vext::kLfb:
    case vext::kTfb:
      // Nothing more to bind: eval_feedback_register reads the output's own register in this case.
      if (orec.cell_type == register_family(type)) return;
      v_select_pin_record(v, s, register_family(type));
      bind_controls(v, s, sc, vext::kAr, vext::kAp, vext::kSr, vext::kSp);
      if (type == vext::kLfb)
        v_bind_latch_enable(v, s, false, vext::kCk, sc);
      else
        v_bind_clock(v, s, vext::kCk, vext::kCkMux, false, true, sc);
      return;
    case vext::kIod:
    case vext::kIol:
    case vext::kIot:
      if (orec.cell_type != 0) v_select_pin_record(v, s, 0);
      // "iod" takes its enables from the output and its controls from the I/O-cell extensions,
      // while "iol" and "iot" look up both for their own symbol, with the ordinary control
      // extensions. All three are clocked through the I/O-cell clock extension.
      if (type == vext::kIod) {
        v_bind_output_enables(v, out, out, sc);
        bind_controls(v, s, sc, vext::kIoAr, vext::kIoAp, vext::kIoSr, vext::kIoSp);
      } else {
        v_bind_output_enables(v, s, s, sc);
        bind_controls(v, s, sc, vext::kAr, vext::kAp, vext::kSr, vext::kSp);
      }
      if (type == vext::kIol)
        v_bind_latch_enable(v, s, false, vext::kIoCk, sc);
      else
        v_bind_clock(v, s, vext::kIoCk, -1, false, true, sc);
      mark_output_read_back(v, out, false);
      return;
    default:
      return;
  }
}

std::uint32_t v_eval_pin_type(VRun& v, int symbol, int phase) {
  SimState& st = v.st;
  if (!st.valid(symbol)) return 0;
  const SimRecord& r = st.records[static_cast<std::size_t>(symbol)];
  // A symbol whose record has no bound pin scratch is skipped, since the evaluators index other
  // symbols through it without checking.
  if (!r.has_pin_scratch) return 0;
  const HandlerScratch& sc = r.pin_scratch;
  switch (r.pin_type) {
    case vext::kDq:
    case vext::kLq:
      return eval_input_register(v, symbol, r.pin_type, phase, sc);
    case vext::kDfb:
    case vext::kLfb:
    case vext::kTfb:
      return eval_feedback_register(v, symbol, r.pin_type, phase, sc);
    case vext::kIo:
      return eval_pin_feedback(v, symbol, sc);
    case vext::kInt:
      return eval_internal_feedback(v, symbol, sc);
    case vext::kIod:
    case vext::kIol:
    case vext::kIot:
      return eval_io_cell(v, symbol, r.pin_type, phase, sc);
    default:
      return 0;
  }
}

// Runs the symbols in the order of `typed_symbols` and drops their unsettled flags. Without the
// input registers, "dq" and "lq" keep both their state and the product-term input they fed last.
void v_eval_typed_pins(VRun& v, int phase, bool with_input_registers) {
  for (int s : v.st.typed_symbols) {
    const int type = v.st.records[static_cast<std::size_t>(s)].pin_type;
    if (with_input_registers || (type != vext::kDq && type != vext::kLq)) v_eval_pin_type(v, s, phase);
  }
}

}  // namespace drom::sim
