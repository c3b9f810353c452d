// Eval handlers of the combinational outputs and of the register families: the next-state
// functions, the controls in their order at the trigger and between triggers, and the
// output through store_pin_value.
#include "simulator/core/pin_handlers.hpp"

namespace drom::sim {
namespace {

// These two types keep their state in input_reg_state instead of reg_state, and
// eval_register_planned returns for them before it reaches store_pin_value, so st.value is left
// alone.
bool input_register(int type) { return type == 23 || type == 24; }

std::uint8_t level_of(int v) { return static_cast<std::uint8_t>(v == 0 ? kValueLow : kValueHigh); }

// An unknown toggle input makes the state unknown, and toggling an unknown state leaves it
// unknown. A d that is neither X nor high holds s.
std::uint8_t t_next(std::uint8_t s, std::uint8_t d) {
  if (d == kValueX) return kValueX;
  if (d == kValueHigh)
    return s == kValueLow    ? std::uint8_t{kValueHigh}
           : s == kValueHigh ? std::uint8_t{kValueLow}
                             : std::uint8_t{kValueX};
  return s;
}

// An unknown input still gives a known result when both of its possible values lead to the same
// state. With s low, j low and k X, a low k holds the low and a high k clears to low, so the
// result is low; with s high the same inputs could give high or low, so the result is X.
std::uint8_t jk_next(std::uint8_t s, std::uint8_t j, std::uint8_t k) {
  const bool s0 = s == kValueLow, s1 = s == kValueHigh;
  if (j == kValueLow && k == kValueLow) return s;
  if (j == kValueLow && k == kValueHigh) return kValueLow;
  if (j == kValueHigh && k == kValueLow) return kValueHigh;
  if (j == kValueHigh && k == kValueHigh) return t_next(s, kValueHigh);
  if (j == kValueLow && k == kValueX) return s0 ? s : std::uint8_t{kValueX};
  if (j == kValueHigh && k == kValueX) return s0 ? std::uint8_t{kValueHigh} : std::uint8_t{kValueX};
  if (j == kValueX && k == kValueLow) return s1 ? s : std::uint8_t{kValueX};
  if (j == kValueX && k == kValueHigh) return s1 ? std::uint8_t{kValueLow} : std::uint8_t{kValueX};
  return kValueX;
}

// The lone test on s high catches both s and r high and s high with r X, so it must stay below the
// known cases. An X beside a low input is absorbed when q already has the level that the X could
// force: q low with r X stays low.
std::uint8_t sr_next(std::uint8_t q, std::uint8_t s, std::uint8_t r) {
  if (s == kValueLow && r == kValueLow) return q;
  if (s == kValueLow && r == kValueHigh) return kValueLow;
  if (s == kValueHigh && r == kValueLow) return kValueHigh;
  if (s == kValueHigh) return kValueX;
  if (s == kValueLow && r == kValueX) return q == kValueLow ? q : std::uint8_t{kValueX};
  if (s == kValueX && r == kValueLow) return q == kValueHigh ? q : std::uint8_t{kValueX};
  return kValueX;
}

// The controls a family consults at its trigger and between triggers, in their order.
// Absent controls are never active and are left out. A data register (type 21) with
// both asynchronous controls active loads its next state before any of them.
void control_order(const SimState& st, int symbol, int type, const HandlerScratch& sc, RegisterPlan& plan) {
  // The plan can be a slot of st.register_plans that was filled before, so it starts from the
  // defaults; otherwise add would append behind the old counts.
  plan = RegisterPlan{};
  // Only the address is kept, and planned compares it later, so a scratch that moves no longer
  // finds its plan.
  plan.own = &sc;
  plan.type = type;
  plan.state = st.valid(sc.state) ? sc.state : symbol;
  if (st.valid(symbol)) {
    const bool declared = st.records[static_cast<std::size_t>(symbol)].as_declared;
    const std::uint8_t pol = st.dev.register_polarity;
    // Polarity 1 inverts the data of symbols that are not as_declared, polarity 2 that of symbols
    // that are; with any other polarity the data goes in as it is.
    plan.invert_data = (!declared && pol == 1) || (declared && pol == 2);
    const int bypass = st.bypass[static_cast<std::size_t>(symbol)];
    if (type == 1 && st.valid(bypass)) plan.bypass = bypass;
  }
  plan.input_register = input_register(type);
  plan.keeps_initial = type == 1 || type == 22 || type == 27 || type == 28;
  plan.both_next = st.options.quirk_m && (type == 1 || input_register(type));
  plan.io_cell = type >= 51;
  // Tested as phase > threshold: a latch follows its trigger from phase 1, the other types from
  // phase 2.
  plan.threshold = latch_type(type) ? 0 : 1;
  // Marks a trigger that is one plain low-to-high step, so the evaluation can compare two bytes
  // instead of calling triggered. The clock must be valid here because that comparison uses it as
  // an index unchecked.
  plan.rising =
      !latch_type(type) && !(type == 1 && st.valid(sc.clock2)) && st.valid(sc.clock) && sc.clock_type == 15;
  // The order of the add calls is the priority, since the evaluation stops at the first control
  // that is high. It also indexes frame_value with each stored symbol unchecked, so invalid ones
  // must not get in.
  auto add = [&st](RegisterPlan::Act* acts, std::uint8_t& count, int control, int value) {
    if (st.valid(control)) acts[count++] = {control, static_cast<std::uint8_t>(value)};
  };
  if (type == 21) {
    plan.reset_and_set_next = st.valid(sc.reset) && st.valid(sc.set);
    for (int at_trigger = 0; at_trigger < 2; ++at_trigger) {
      RegisterPlan::Act* acts = at_trigger != 0 ? plan.at_trigger : plan.between;
      std::uint8_t& count = at_trigger != 0 ? plan.at_trigger_count : plan.between_count;
      add(acts, count, sc.reset, 0);
      add(acts, count, sc.set, 1);
      // The loop index doubles as the level this control loads: 1 at the trigger, 0 between
      // triggers.
      add(acts, count, sc.control, at_trigger);
    }
    return;
  }
  const bool uses_control = type == 1 || type == 22 || type == 27 || type == 28 || type == 36 || type >= 51;
  for (int at_trigger = 0; at_trigger < 2; ++at_trigger) {
    RegisterPlan::Act* acts = at_trigger != 0 ? plan.at_trigger : plan.between;
    std::uint8_t& count = at_trigger != 0 ? plan.at_trigger_count : plan.between_count;
    int r0 = 0, s1 = 1;
    // For these type 22 symbols the two levels swap, so reset loads high and set loads low. The
    // swap holds between triggers for all of them, but at the trigger only for those not
    // as_declared.
    if (type == 22 && st.dev.register_polarity == 2 &&
        st.file.symbols[static_cast<std::size_t>(symbol)].pin > st.dev.pin_count &&
        (at_trigger == 0 || !st.records[static_cast<std::size_t>(symbol)].as_declared))
      r0 = 1, s1 = 0;
    add(acts, count, sc.reset, r0);
    add(acts, count, sc.set, s1);
    // These two act only together with the trigger, and only if neither reset nor set is high.
    if (at_trigger != 0) {
      add(acts, count, sc.preset, 1);
      add(acts, count, sc.reset2, 0);
    }
    if (uses_control) add(acts, count, sc.control, 0);
  }
}

// The plan made at load for this scratch and type, or null. (The plans are there for
// every symbol once alloc_sim_state has sized them.)
const RegisterPlan* planned(const SimState& st, std::size_t s, int type, const HandlerScratch& sc) {
  if (st.register_plans.empty() || s >= st.nsym) return nullptr;
  const RegisterPlan& plan = st.register_plans[s];
  // The type is compared as well as the scratch, because the control lists and flags of a plan
  // depend on both.
  return plan.own == &sc && plan.type == type ? &plan : nullptr;
}

// The family's next state from the current state.
std::uint8_t next_state(SimState& st, int symbol, int type, const HandlerScratch& sc,
                        const RegisterPlan& plan, std::uint8_t s) {
  auto data = [&]() {
    const std::uint8_t d = frame_level(st, sc.data);
    return plan.invert_data ? invert_value(d) : d;
  };
  switch (type) {
    case 1:
    case 21:
    case 34:
    case 51:
    case 28:
    case 35:
    case 52:
      return data();
    case 22: {
      const std::uint8_t d = data();
      if (!st.valid(sc.clock2)) return d;
      // clock2 serves as an enable here: low holds the state, high loads the data. When it is
      // unknown, the result is known only if state and data are both low; two highs still give X.
      const std::uint8_t e = frame_level(st, sc.clock2);
      if (e == kValueLow) return s;
      if (e == kValueHigh) return d;
      return (s == kValueLow && d == kValueLow) ? std::uint8_t{kValueLow} : std::uint8_t{kValueX};
    }
    case 23:
    case 24:
      return as_level(st.stuck[static_cast<std::size_t>(symbol)]);
    case 27:
    case 36: {
      const std::uint8_t d = frame_level(st, sc.data);
      std::uint8_t n = t_next(s, d);
      // the register stores the pin level: a toggle of an inverted register counts inverted
      if (d == kValueHigh && n != kValueX && plan.invert_data) n = invert_value(n);
      return n;
    }
    case 10:
      if (!st.valid(sc.data2)) st.internal_error(kInternalJkInputs, st.name_of(symbol));
      return jk_next(s, frame_level(st, sc.data), frame_level(st, sc.data2));
    case 8:
      if (!st.valid(sc.data2)) st.internal_error(kInternalSrInputs, st.name_of(symbol));
      return sr_next(s, frame_level(st, sc.data), frame_level(st, sc.data2));
    case 46: {
      if (control_active(st, sc.reset)) return kValueLow;
      if (control_active(st, sc.set)) return s;  // hold
      // A counter bit toggles only when every lower bit was high. The test reads prev_reg_state
      // because lower bits evaluated earlier may already have new values in reg_state. With the
      // lower two bits at 11 the third bit toggles; at 01 it holds.
      for (int lower : sc.lower)
        if (st.prev_reg_state[static_cast<std::size_t>(lower)] != kValueHigh) return s;
      if (s == kValueX) st.internal_error(kInternalEvalType, "cnt_q");
      return t_next(s, kValueHigh);
    }
    default:
      // No return follows, so this relies on internal_error not coming back.
      st.internal_error(kInternalEvalType, handler_tag(type));
  }
}

bool triggered(const SimState& st, int type, const HandlerScratch& sc) {
  if (latch_type(type)) return level_active(st, sc.clock, sc.clock_type);
  // Either clock can trigger, provided the other one passes clock_edge_or_low at the same time.
  // clock2 has no type of its own and is tested as type 15.
  if (type == 1 && st.valid(sc.clock2))
    return (clock_edge(st, sc.clock, sc.clock_type) && clock_edge_or_low(st, sc.clock2, 15)) ||
           (clock_edge(st, sc.clock2, 15) && clock_edge_or_low(st, sc.clock, sc.clock_type));
  return clock_edge(st, sc.clock, sc.clock_type);
}

}  // namespace

// Passes the symbol's frame value on as a non-registered output and reports its unsettled mark;
// the phase has no influence.
std::uint8_t eval_combinational(SimState& st, int symbol, int /*phase*/, const HandlerScratch& sc) {
  const auto s = static_cast<std::size_t>(symbol);
  st.value[s] = store_pin_value(st, symbol, false, st.frame_value[s], sc);
  return st.unsettled[s];
}

// The plan copies the polarity, options, bypass and control symbols as they are now, so a later
// change to any of them needs a new call. A symbol without a slot is skipped, and eval_register
// then builds its plan on each call.
void plan_register(SimState& st, int symbol, int type, const HandlerScratch& sc) {
  if (st.valid(symbol) && static_cast<std::size_t>(symbol) < st.register_plans.size())
    control_order(st, symbol, type, sc, st.register_plans[static_cast<std::size_t>(symbol)]);
}

namespace {

std::uint8_t eval_register_planned(SimState& st, int symbol, int type, int phase, const HandlerScratch& sc,
                                   const RegisterPlan& plan) {
  const auto s = static_cast<std::size_t>(symbol);
  const auto q = static_cast<std::size_t>(plan.state);
  // A reference, so each assignment below updates the stored state at once, and a later step sees
  // what an earlier one left.
  std::uint8_t& state = plan.input_register ? st.input_reg_state[s] : st.reg_state[q];
  // Must come before any assignment to state, as it keeps the level the register had on entry.
  if (plan.keeps_initial) st.clocked_initial[s] = st.reg_state[q];
  std::uint8_t result = 0;
  const auto c = static_cast<std::size_t>(sc.clock);
  const bool trig = plan.rising ? st.prev_frame_value[c] == kValueLow && st.frame_value[c] == kValueHigh
                                : triggered(st, type, sc);
  // The bypass loads in any phase, without a trigger; the controls below can still overwrite it.
  if (plan.bypass >= 0 && st.frame_value[static_cast<std::size_t>(plan.bypass)] == kValueHigh)
    state = next_state(st, symbol, type, sc, plan, state);
  if (plan.both_next && control_active(st, sc.reset) && control_active(st, sc.set)) {
    state = next_state(st, symbol, type, sc, plan, state);
  } else if (trig && phase > plan.threshold) {
    const RegisterPlan::Act* a = plan.at_trigger;
    const RegisterPlan::Act* const end = a + plan.at_trigger_count;
    // Stops at the first control that is high. Reaching the end means that none decides, and the
    // next state is loaded; with reset and set both active on a type 21 register the search is
    // skipped to get there directly.
    if (!plan.reset_and_set_next || !control_active(st, sc.reset) || !control_active(st, sc.set))
      while (a != end && st.frame_value[static_cast<std::size_t>(a->symbol)] != kValueHigh) ++a;
    else
      a = end;
    state = a == end ? next_state(st, symbol, type, sc, plan, state) : level_of(a->value);
  } else if (phase > 0) {
    // Also reached at phase 1 with a clock edge present, since the edge waits for phase 2. The
    // result is the state's own unsettled mark unless a control decides, whose mark then replaces
    // it.
    result = st.unsettled[q];
    if (plan.reset_and_set_next && control_active(st, sc.reset) && control_active(st, sc.set)) {
      state = next_state(st, symbol, type, sc, plan, state);
      result = st.unsettled[static_cast<std::size_t>(sc.reset)];
    } else {
      for (const RegisterPlan::Act* a = plan.between; a != plan.between + plan.between_count; ++a) {
        if (st.frame_value[static_cast<std::size_t>(a->symbol)] != kValueHigh) continue;
        state = level_of(a->value);
        result = st.unsettled[static_cast<std::size_t>(a->symbol)];
        break;
      }
    }
  }
  if (plan.input_register) {
    pt_input_update(st, as_level(state), st.valid(sc.data) ? sc.data : symbol);
    return result;
  }
  if (plan.io_cell) {
    // registers in the I/O cell: the result drives the pin's product-term input too
    st.value[s] = store_pin_value(st, symbol, true, state, sc);
    // When the output is at Z the register does not drive the pin, so the product-term input takes
    // its level from st.expected.
    pt_input_update(st, as_level(st.value[s] == kValueZ ? st.expected[s] : st.value[s]), symbol);
    return result;
  }
  st.value[s] = store_pin_value(st, symbol, true, state, sc);
  return result;
}

// A scratch made without init_register (the handler tests) has its plan made on the call.
[[gnu::noinline]] std::uint8_t eval_register_unplanned(SimState& st, int symbol, int type, int phase,
                                                       const HandlerScratch& sc) {
  RegisterPlan made;
  control_order(st, symbol, type, sc, made);
  return eval_register_planned(st, symbol, type, phase, sc, made);
}

}  // namespace

std::uint8_t eval_register(SimState& st, int symbol, int type, int phase, const HandlerScratch& sc) {
  const RegisterPlan* plan = planned(st, static_cast<std::size_t>(symbol), type, sc);
  if (plan == nullptr) return eval_register_unplanned(st, symbol, type, phase, sc);
  return eval_register_planned(st, symbol, type, phase, sc, *plan);
}

// Types 37 and 38 are plain buffers of the source. For 34, 35 and 36 the handler clocks a register
// of its own at this symbol, unless the source's cell already is of the matching family; then it
// only reads that register's state. Either way the level goes to the product-term inputs.
std::uint8_t eval_feedback(SimState& st, int symbol, int type, int phase, const HandlerScratch& sc) {
  const auto s = static_cast<std::size_t>(symbol);
  const int n = sc.source;
  if (!st.valid(n)) return 0;
  const auto nu = static_cast<std::size_t>(n);
  const SimRecord& node_rec = st.records[nu];
  if (type == 37 || type == 38) {
    // buffers: the stored value of the register on the pin, else the source's frame value
    std::uint8_t v;
    const int reg = same_node_symbol(st, n);
    if (st.valid(reg) && node_rec.cell_type != 0) {
      v = as_level(st.reg_state[static_cast<std::size_t>(reg)]);
      const std::uint8_t pol = st.dev.register_polarity;
      const bool declared = st.records[static_cast<std::size_t>(reg)].as_declared;
      // Polarity 2 inverts for every register, polarity 0 only for those not as_declared, and
      // other values never.
      if ((!declared && (pol == 0 || pol == 2)) || (declared && pol == 2)) v = invert_value(v);
    } else {
      v = frame_level(st, n);
      if (!node_rec.as_declared) v = invert_value(v);
    }
    pt_input_update(st, v, symbol);
    st.value[nu] = v;
    return 0;
  }
  const int family = type == 34 ? 1 : type == 35 ? 28 : 27;
  if (node_rec.cell_type != family) {
    std::uint8_t& state = st.reg_state[s];
    const bool trig =
        type == 35 ? level_active(st, sc.clock, sc.clock_type) : clock_edge(st, sc.clock, sc.clock_type);
    // With the trigger present at phase 1, type 34 does nothing at all: the branch below requires
    // that there is no trigger.
    const int threshold = type == 34 ? 2 : 1;
    if (trig && phase >= threshold) {
      RegisterPlan made;
      const RegisterPlan* plan = planned(st, s, type, sc);
      if (plan == nullptr) {
        control_order(st, symbol, type, sc, made);
        plan = &made;
      }
      bool decided = false;
      for (const RegisterPlan::Act* a = plan->at_trigger; a != plan->at_trigger + plan->at_trigger_count;
           ++a) {
        if (st.frame_value[static_cast<std::size_t>(a->symbol)] != kValueHigh) continue;
        state = level_of(a->value);
        decided = true;
        break;
      }
      if (!decided) {
        if (type == 36)
          state = t_next(state, frame_level(st, sc.data));
        else
          state = node_rec.as_declared ? frame_level(st, sc.data) : invert_value(frame_level(st, sc.data));
      }
    } else if (!trig && phase >= 1) {
      if (control_active(st, sc.reset))
        state = kValueLow;
      else if (control_active(st, sc.set))
        state = kValueHigh;
      else if (type == 36 && control_active(st, sc.control))
        state = kValueLow;
    }
  }
  // The same choice as above: the source's state if its cell holds the register, else the state
  // kept here.
  const auto q = node_rec.cell_type == family ? nu : s;
  std::uint8_t fed = as_level(st.reg_state[q]);
  if (!node_rec.enable_polarity) fed = invert_value(fed);
  // Inverts once more and leaves no unknown: anything but low, X included, becomes low.
  if (type == 34 && st.device_v750)
    fed = fed == kValueLow ? std::uint8_t{kValueHigh} : std::uint8_t{kValueLow};
  st.input_reg_state[q] = fed;
  pt_input_from_pin(st, symbol, static_cast<int>(q));
  if (type == 34) st.value[s] = kValueLow;
  return 0;
}

}  // namespace drom::sim
