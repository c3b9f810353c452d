// Engine A's fast path: the design compiled into bit words, a vector computed from them.
#include "simulator/core/a_fast.hpp"

#include <algorithm>

#include "simulator/core/vector_cycle.hpp"

namespace drom::sim {
namespace {

std::uint8_t level_of_act(int v) { return v == 0 ? kValueLow : kValueHigh; }

// An input a column may drive: a pin no handler evaluates, which the driven level reaches
// as it is (no I/O buffer, no register behind it, no set/reset or preload kind).
bool drivable_input(const SimState& st, std::size_t s) {
  const SimRecord& r = st.records[s];
  return r.kind == RecordKind::Pin && !r.in_use && st.eval_kind[s] == kEvalNone && r.pin_type <= 0 &&
         r.pin_kind != 17 && r.pin_kind != 18 && r.pin_kind != 24 && st.io_buffer[s] < 0;
}

bool set_reset_or_preload_kind(int kind) { return kind == 17 || kind == 18 || kind == 24; }

}  // namespace

// nsym_ is set first because compile sizes its tables by it. After a refusal there, usable_ stays
// false and run returns false for every vector.
AFast::AFast(const SimState& st) : nsym_(st.nsym) { compile(st); }

// Notes why the design does not fit. The call does not leave compile by itself, so each use there
// is followed by a return or is part of one.
bool AFast::refuse(std::string why) {
  usable_ = false;
  refusal_ = std::move(why);
  return false;
}

// Turns the evaluation form into slots, reads and outputs, sorts the evaluated symbols into
// frames, combinational outputs and registers, and then checks where each signal gets its level.
// The order matters: bit_of_ and output_of_ must be complete before the symbol loop consults them,
// and usable_ becomes true only after the last check.
void AFast::compile(const SimState& st) {
  if (!st.typed_symbols.empty() || st.sweep_all || !st.device.clocked()) {
    refuse("pin-type handlers, an unswept symbol or an unclocked device");
    return;
  }
  if (std::any_of(st.row_forced.begin(), st.row_forced.end(), [](std::uint8_t f) { return f != 0; })) {
    refuse("a forced row");
    return;
  }
  // The symbol loop indexes these tables by numbers up to nsym_ - 1, so a shorter table must be
  // refused before it.
  if (st.store_rules.size() < nsym_ || st.register_plans.size() < nsym_ || st.shown.size() < nsym_ ||
      st.mirror.size() < nsym_ || st.io_buffer.size() < nsym_ || st.eval_kind.size() < nsym_) {
    refuse("the state is not set up");
    return;
  }
  const EvalForm& form = st.form;
  bit_of_.assign(nsym_, -1);
  is_feed_.assign(nsym_, 0);
  output_of_.assign(nsym_, -1);
  shown_of_.assign(nsym_, -1);
  // the frames and the symbols their rows read (those of constant rows alone need none)
  std::vector<std::uint32_t> bit_symbols;
  for (const FormSlot& fs : form.slots()) {
    const std::size_t at = fs.first_word;
    // Each slot must fit in single words, which eval_output combines with bit operations. An
    // undefined input has no place there, since a signal is just a 0 or 1 bit.
    if (fs.words != 1 || form.undefined_rows()[at] != 0) {
      refuse("a frame of more than one row word or with an undefined input");
      return;
    }
    Slot slot;
    slot.rows = form.row_bits()[at];
    slot.constant = form.constant_rows()[at];
    slot.constant_high = form.constant_high()[at];
    slot.first_read = static_cast<std::uint32_t>(read_.size());
    for (std::uint32_t i = fs.first_symbol; i < fs.first_symbol + fs.symbols; ++i) {
      const WordSymbol& ws = form.word_symbols()[i];
      // A symbol needed by constant rows alone cannot change the result, and skipping it saves a
      // bit. With constant 0b10, a symbol with need_true 0b10 and need_false 0 is skipped, while
      // need_true 0b11 keeps it.
      if (((ws.need_true | ws.need_false) & ~slot.constant) == 0) continue;
      if (ws.symbol >= nsym_) {
        refuse("a term reads a symbol past the table");
        return;
      }
      // The first read of a symbol gives it the next free bit of the vector word, and later reads
      // share that bit. The word has 64 bits, so a 65th distinct symbol is refused.
      if (bit_of_[ws.symbol] < 0) {
        if (bit_symbols.size() == 64) {
          refuse("more than 64 signals");
          return;
        }
        bit_of_[ws.symbol] = static_cast<int>(bit_symbols.size());
        bit_symbols.push_back(ws.symbol);
      }
      read_.push_back({ws.need_true, ws.need_false, static_cast<std::uint32_t>(bit_of_[ws.symbol])});
    }
    // The reads of a slot lie side by side in read_: if first_read is 4 and read_ now has 7
    // entries, the slot has 3.
    slot.reads = static_cast<std::uint32_t>(read_.size()) - slot.first_read;
    slots_.push_back(slot);
  }
  for (const FrameOutput& fo : form.outputs()) {
    if (fo.too_many_groups || fo.symbol < 0 || static_cast<std::size_t>(fo.symbol) >= nsym_ ||
        output_of_[static_cast<std::size_t>(fo.symbol)] >= 0) {
      refuse("a frame output of three groups, or out of the table, or twice");
      return;
    }
    Output out;
    out.symbol = static_cast<std::uint32_t>(fo.symbol);
    out.slot = fo.slot;
    out.group0 = form.masks(fo.first_mask)[0];
    out.two_groups = fo.two_groups;
    if (fo.two_groups) out.group1 = form.masks(fo.first_mask)[1];
    // The index stored here also addresses levels_, so controls, enables and shown frames can all
    // name a frame by this one number.
    output_of_[out.symbol] = static_cast<int>(outputs_.size());
    outputs_.push_back(out);
  }
  const auto frame_of = [&](int s) { return st.valid(s) ? output_of_[static_cast<std::size_t>(s)] : -1; };
  // the symbols whose values the vector leaves, and the registers
  for (std::size_t s = 0; s < nsym_; ++s) {
    const SimRecord& r = st.records[s];
    // Symbols skipped here keep -1 in shown_of_, which tells the mirror check and plan_columns
    // that no step evaluates them.
    if (st.eval_kind[s] == kEvalNone || (st.eval_kind[s] == kEvalHandler && !r.in_use)) continue;
    Shown shown;
    shown.symbol = static_cast<std::uint32_t>(s);
    shown.frame = frame_of(static_cast<int>(s));
    shown.mirror = st.mirror[s];
    if (st.eval_kind[s] == kEvalFrame || !r.has_cell_scratch) {
      if (shown.frame < 0) {
        refuse("a symbol evaluated without a frame");
        return;
      }
      shown.kind = kFrame;
    } else {
      const SimState::StoreRule& rule = st.store_rules[s];
      if (rule.own != &r.cell_scratch ||
          (rule.output != SimState::kOutputAlways && rule.output != SimState::kOutputEnable)) {
        refuse("an output of several enables");
        return;
      }
      shown.output = rule.output;
      shown.enable_read = rule.enable_read;
      // A fixed enable level needs no evaluation. For the other readings run looks up the level of
      // the enable's frame, so the frame must exist.
      if (rule.output == SimState::kOutputEnable && rule.enable_read != SimState::kEnableLow &&
          rule.enable_read != SimState::kEnableHigh) {
        shown.enable_frame = frame_of(rule.enable);
        if (shown.enable_frame < 0) {
          refuse("an enable without a frame");
          return;
        }
      }
      if (r.cell_type == 0) {
        if (shown.frame < 0) {
          refuse("a combinational output without a frame");
          return;
        }
        shown.kind = kCombinational;
        shown.invert = rule.invert_combinational;
        // feed_bits builds feedback from register states alone, so a term that read a
        // combinational output would find no level for it in the vector word.
        if (st.valid(rule.feed) && bit_of_[static_cast<std::size_t>(rule.feed)] >= 0) {
          refuse("a term reads a combinational output");
          return;
        }
      } else if (r.cell_type == 1) {
        const RegisterPlan& plan = st.register_plans[s];
        const HandlerScratch& sc = r.cell_scratch;
        // run handles one form of register, loaded on the rising edge of a clock that all
        // registers share. The first register accepted sets clock_, and a later one on another
        // clock is refused.
        if (plan.own != &sc || plan.type != 1 || !plan.rising || plan.bypass >= 0 || plan.both_next ||
            plan.reset_and_set_next || plan.input_register || plan.io_cell || plan.threshold != 1 ||
            !st.valid(plan.state) || sc.clock_type != 15 || !st.valid(sc.clock) ||
            (clock_ >= 0 && sc.clock != clock_)) {
          refuse("a register other than a D register on one rising clock");
          return;
        }
        clock_ = sc.clock;
        Register reg;
        reg.symbol = static_cast<std::uint32_t>(s);
        reg.state = static_cast<std::uint32_t>(plan.state);
        reg.data = frame_of(sc.data);
        reg.invert_data = plan.invert_data;
        if (reg.data < 0) {
          refuse("a register's data without a frame");
          return;
        }
        // One loop walks both lists: with two controls at the trigger and one between, i = 0 and 1
        // take at_trigger[0] and [1], and i = 2 takes between[0]. The order is kept because run
        // lets the first active control win.
        for (int i = 0; i < plan.at_trigger_count + plan.between_count; ++i) {
          const bool at = i < plan.at_trigger_count;
          const RegisterPlan::Act& a = at ? plan.at_trigger[i] : plan.between[i - plan.at_trigger_count];
          const Act act{frame_of(a.symbol), level_of_act(a.value)};
          if (act.frame < 0 || a.value > 1) {
            refuse("a register control without a frame");
            return;
          }
          (at ? reg.at_trigger : reg.between).push_back(act);
        }
        if (st.valid(rule.feed) && bit_of_[static_cast<std::size_t>(rule.feed)] >= 0) {
          const auto f = static_cast<std::size_t>(rule.feed);
          // A symbol already marked as a feed belongs to another register, and one bit cannot
          // carry two states.
          if (rule.feed_rule != SimState::kFeedLevel || is_feed_[f] != 0) {
            refuse("a term reads a register's feedback other than its level");
            return;
          }
          is_feed_[f] = 1;
          // For the inversion below: invert_stored with keep false cancels out and the stored
          // level is fed as it is, while invert_stored with keep true feeds it inverted.
          reg.feed_bit = bit_of_[f];
          // the fed level: the stored level, inverted as stored, then as kept
          reg.feed_invert = rule.invert_stored != !rule.keep;
        }
        shown.kind = kRegister;
        shown.reg = static_cast<int>(registers_.size());
        shown.invert = rule.invert_stored;
        registers_.push_back(std::move(reg));
      } else {
        refuse("a handler other than a combinational output or a D register");
        return;
      }
    }
    shown_of_[s] = static_cast<int>(shown_.size());
    shown_.push_back(shown);
  }
  // every signal is a driven input or a register's feedback
  for (std::uint32_t s : bit_symbols) {
    // Each bit lands in exactly one mask. Bits in feed_mask_ are filled from register states and
    // bits in input_mask_ from the columns, so a signal with neither source would have no level.
    const std::uint64_t bit = std::uint64_t{1} << bit_of_[s];
    if (is_feed_[s] != 0)
      feed_mask_ |= bit;
    else if (drivable_input(st, s))
      input_mask_ |= bit;
    else
      return static_cast<void>(refuse("a term reads a symbol neither driven nor fed back"));
  }
  // a mirror names a symbol no other step writes
  std::vector<std::uint8_t> mirrored(nsym_, 0);
  // run writes a shown value to its symbol and to its mirror. If two values could reach the same
  // place, the result would depend on the order of the columns.
  for (const Shown& sh : shown_) {
    if (sh.mirror < 0) continue;
    const auto m = static_cast<std::size_t>(sh.mirror);
    if (m >= nsym_ || shown_of_[m] >= 0 || mirrored[m] != 0)
      return static_cast<void>(refuse("a shared mirror"));
    mirrored[m] = 1;
  }
  // the registers' controls read driven inputs alone, and the clock is read by no term
  const auto static_frame = [&](int frame) {
    const Slot& slot = slots_[outputs_[static_cast<std::size_t>(frame)].slot];
    for (std::uint32_t i = slot.first_read; i < slot.first_read + slot.reads; ++i)
      if (((std::uint64_t{1} << read_[i].bit) & feed_mask_) != 0) return false;
    return true;
  };
  for (const Register& reg : registers_)
    for (const auto* acts : {&reg.at_trigger, &reg.between})
      for (const Act& a : *acts) {
        if (!static_frame(a.frame)) return static_cast<void>(refuse("a register control reads a feedback"));
        const auto f = static_cast<std::uint32_t>(a.frame);
        // A frame used by several controls is listed once, so run evaluates it once per vector.
        if (std::find(act_frames_.begin(), act_frames_.end(), f) == act_frames_.end())
          act_frames_.push_back(f);
      }
  // The clock has no bit in the vector word. run knows it only as the edge flag, so a term could
  // not read its level.
  if (clock_ >= 0 && (bit_of_[static_cast<std::size_t>(clock_)] >= 0 ||
                      !drivable_input(st, static_cast<std::size_t>(clock_)))) {
    refuse("the clock is read by a term or is no plain input");
    return;
  }
  output_record_.assign(nsym_, 0);
  for (std::size_t s = 0; s < nsym_; ++s) {
    // A symbol that shows another record is judged by the kind of that record. plan_columns uses
    // the result to decide whether an output column may carry kTestDetermine or kTestNotTested.
    const int shown = st.valid(st.shown[s]) ? st.shown[s] : static_cast<int>(s);
    const RecordKind k = st.records[static_cast<std::size_t>(shown)].kind;
    output_record_[s] = k == RecordKind::Macrocell || k == RecordKind::PinFeedback ? 1 : 0;
  }
  levels_.assign(outputs_.size(), kValueLow);
  state_.assign(registers_.size(), kValueLow);
  // Both vectors need the same size because run swaps them. The low levels are placeholders: while
  // owes_ is false, run loads the registers from st before it uses them.
  state_before_ = state_;
  usable_ = true;
}

// Gives each column its role for all later vectors and collects the outputs and frames that run
// has to work out for them. columns_planned_ is set first, so a refusal stands as well and is not
// tried again.
bool AFast::plan_columns(const SimState& st, const OrderColumns& columns) {
  columns_planned_ = true;
  column_plans_.clear();
  column_shown_.clear();
  shown_frames_.clear();
  std::vector<std::uint8_t> named(nsym_, 0);
  std::uint64_t driven = 0;
  bool clocked = false;
  for (const OrderColumn& col : columns.columns) {
    if (!st.valid(col.symbol)) return false;
    const auto s = static_cast<std::size_t>(col.symbol);
    // A symbol named by two columns could be given two levels at once. Set/reset and preload pins
    // are refused because run has no step that carries them out.
    if (named[s] != 0 || set_reset_or_preload_kind(st.records[s].pin_kind)) return false;
    named[s] = 1;
    ColumnPlan plan;
    const int shown = st.shown[s];
    if (col.symbol == clock_) {
      plan.role = kClockColumn;
      clocked = true;
    } else if (bit_of_[s] >= 0 && is_feed_[s] == 0) {
      plan.bit = bit_of_[s];
      driven |= std::uint64_t{1} << plan.bit;
    } else if (st.valid(shown) && shown_of_[static_cast<std::size_t>(shown)] >= 0) {
      plan.role = kOutputColumn;
      plan.any_letter_ok = output_record_[s] != 0;
      const auto index = static_cast<std::uint32_t>(shown_of_[static_cast<std::size_t>(shown)]);
      // Several columns may show the same record, which is then worked out once.
      if (std::find(column_shown_.begin(), column_shown_.end(), index) == column_shown_.end()) {
        column_shown_.push_back(index);
        const Shown& sh = shown_[index];
        // A register's value is taken from state_, so its data frame is not needed after the edge,
        // though its enable frame may be. The test for f >= 0 drops frames that are absent.
        for (const int f : {sh.kind == kRegister ? -1 : sh.frame, sh.enable_frame})
          if (f >= 0 && std::find(shown_frames_.begin(), shown_frames_.end(), f) == shown_frames_.end())
            shown_frames_.push_back(static_cast<std::uint32_t>(f));
      }
    } else if (!drivable_input(st, s) || is_feed_[s] != 0) {
      return false;
    }
    column_plans_.push_back(plan);
  }
  // Every input bit needs a column to drive it: with input_mask_ 0b101 and a column for bit 0
  // alone, driven is 0b001 and the plan fails, as bit 2 would have no level. Registers also need a
  // clock column.
  if (driven != input_mask_ || (!registers_.empty() && !clocked)) return false;
  replay_.columns = columns.columns;
  last_tests_.assign(columns.columns.size(), 0);
  return true;
}

std::uint8_t AFast::eval_output(std::size_t o, std::uint64_t bits) const {
  // every row of the slot at once: a row fails where a symbol it reads has the other level
  const Output& out = outputs_[o];
  const Slot& slot = slots_[out.slot];
  // Say row 0 needs bit 0 high and row 1 needs it low. With bit 0 set, need_false 0b10 goes into
  // mismatch and only row 0 passes, so a group0 of 0b01 gives high and one of 0b10 gives low.
  std::uint64_t mismatch = 0;
  for (const Read* r = read_.data() + slot.first_read; r != read_.data() + slot.first_read + slot.reads; ++r)
    mismatch |= ((bits >> r->bit) & 1U) != 0 ? r->need_false : r->need_true;
  const std::uint64_t rows =
      ((slot.rows & ~mismatch & ~slot.constant) | (slot.constant & slot.constant_high));
  bool high = (rows & out.group0) != 0;
  // Two groups combine as an exclusive or: passing rows in both give low, and passing rows in just
  // one give high.
  if (out.two_groups) high = high != ((rows & out.group1) != 0);
  return high ? kValueHigh : kValueLow;
}

void AFast::eval_frames(const std::vector<std::uint32_t>& frames, std::uint64_t bits) {
  for (std::uint32_t o : frames) levels_[o] = eval_output(o, bits);
}

std::uint64_t AFast::feed_bits(const std::vector<std::uint8_t>& states) const {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < registers_.size(); ++i) {
    const Register& reg = registers_[i];
    // With feed_invert a register stored low sets its bit and one stored high leaves it 0; without
    // it, the reverse.
    if (reg.feed_bit >= 0 && (states[i] == kValueHigh) != reg.feed_invert)
      bits |= std::uint64_t{1} << reg.feed_bit;
  }
  return bits;
}

// Computes one vector and leaves the shown values in st.value for the comparison, or returns
// false. Every false comes before the first write to st, so a refused vector leaves the simulation
// state as it was. After a true, the register states live in state_ and st.reg_state lags behind
// until a replay is settled.
bool AFast::run(SimState& st, OrderColumns& columns) {
  if (!usable_ || !st.simulation_on || st.trace->level() != 0) return false;
  if (!columns_planned_) columns_usable_ = plan_columns(st, columns);
  if (!columns_usable_ || columns.columns.size() != column_plans_.size()) return false;
  std::uint64_t inputs = 0;
  bool edge = false;
  for (std::size_t i = 0; i < column_plans_.size(); ++i) {
    const ColumnPlan& plan = column_plans_[i];
    const OrderColumn& col = columns.columns[i];
    const std::int16_t t = col.test;
    // A driving letter is swapped when the polarity is 0, while an output column is checked by its
    // letter as given.
    const std::int16_t applied = col.polarity == 0 ? polarity_swapped(t) : t;
    switch (plan.role) {
      case kInputColumn:
        if (applied == kTestOne && plan.bit >= 0) inputs |= std::uint64_t{1} << plan.bit;
        if (applied != kTestOne && applied != kTestZero) return false;
        break;
      case kClockColumn:
        if (applied != kTestClock && applied != kTestZero) return false;
        // Only the clock letter makes an edge. A zero keeps the clock low, and the registers then
        // change through their controls between edges alone.
        edge = applied == kTestClock;
        break;
      default:
        if (t != kTestHigh && t != kTestLow && t != kTestZ &&
            !((t == kTestDetermine || t == kTestNotTested) && plan.any_letter_ok))
          return false;
    }
  }
  // While owes_ is true, state_ already holds the end of the previous fast vector and st.reg_state
  // is out of date, so it must not be read here.
  if (!owes_) {
    // the fast vectors start from the states the general cycle left, with the clock low
    // at its end (a clock it left high gives the next C no edge)
    if (clock_ >= 0 && st.last_clock[static_cast<std::size_t>(clock_)] != kValueLow) return false;
    for (std::size_t i = 0; i < registers_.size(); ++i) {
      const std::uint8_t v = st.reg_state[registers_[i].state];
      if (v != kValueLow && v != kValueHigh) return false;
      state_[i] = v;
    }
  }
  // The registers' controls read the inputs alone: the same through the vector. Before the
  // clock an active control between edges loads its level; at the edge the first active
  // control at the trigger, else the data from the states before it; after it, the
  // controls between edges again.
  std::vector<std::uint8_t>& next = state_before_;  // (swapped below)
  // The work is done in the buffer of state_before_, so state_ keeps the start of this vector
  // until the swap.
  next = state_;
  eval_frames(act_frames_, inputs);
  const auto between = [&](std::vector<std::uint8_t>& states) {
    for (std::size_t i = 0; i < registers_.size(); ++i)
      for (const Act& a : registers_[i].between)
        if (levels_[static_cast<std::size_t>(a.frame)] == kValueHigh) {
          // The first active control wins: if one that loads low comes before one that loads high
          // and both are active, the register goes low.
          states[i] = a.level;
          break;
        }
  };
  between(next);
  if (edge) {
    // The word is built before the loop changes next, so each register sees the others as they
    // were before the edge. Two registers that load each other's level swap 0 and 1, whatever
    // their order in the list.
    const std::uint64_t bits = inputs | feed_bits(next);
    for (std::size_t i = 0; i < registers_.size(); ++i) {
      const Register& reg = registers_[i];
      const Act* a = reg.at_trigger.data();
      const Act* const end = a + reg.at_trigger.size();
      while (a != end && levels_[static_cast<std::size_t>(a->frame)] != kValueHigh) ++a;
      if (a != end) {
        next[i] = a->level;
      } else {
        const std::uint8_t d = eval_output(static_cast<std::size_t>(reg.data), bits);
        next[i] = reg.invert_data ? invert_value(d) : d;
      }
    }
    between(next);
  }
  // The shown frames are evaluated after the edge, with feedback from the new states.
  eval_frames(shown_frames_, inputs | feed_bits(next));
  std::swap(state_, state_before_);  // state_: the end; state_before_: the start
  // The letters are copied before compare_columns receives the columns, so a replay gets them as
  // they came in.
  for (std::size_t i = 0; i < columns.columns.size(); ++i) last_tests_[i] = columns.columns[i].test;
  owes_ = true;
  // the values the comparison and the result line read, as the general cycle leaves them
  std::uint8_t* value = st.value.data();
  // Symbols that no output column shows read 0 here, not a value from an earlier vector.
  std::fill(st.value.begin(), st.value.end(), std::uint8_t{0});
  for (std::uint32_t index : column_shown_) {
    const Shown& sh = shown_[index];
    std::uint8_t v = sh.kind == kRegister ? state_[static_cast<std::size_t>(sh.reg)]
                                          : levels_[static_cast<std::size_t>(sh.frame)];
    // Inversion comes before the enable, since an output that is off shows kValueZ whatever its
    // level. A register stored high with invert set shows low while enabled; with kEnableInverted
    // and a high enable frame, en becomes low and the output shows kValueZ.
    if (sh.kind != kFrame) {
      if (sh.invert) v = invert_value(v);
      if (sh.output == SimState::kOutputEnable) {
        std::uint8_t en = kValueHigh;
        if (sh.enable_read == SimState::kEnableLow)
          en = kValueLow;
        else if (sh.enable_read != SimState::kEnableHigh)
          en = levels_[static_cast<std::size_t>(sh.enable_frame)];
        if (sh.enable_read == SimState::kEnableInverted) en = invert_value(en);
        if (en != kValueHigh) v = kValueZ;
      }
    }
    value[sh.symbol] = v;
    if (sh.mirror >= 0) value[static_cast<std::size_t>(sh.mirror)] = v;
  }
  // plan_columns refuses set/reset and preload pins, so neither flag can apply to this vector.
  st.preload_vector = false;
  st.set_reset_active = false;
  st.columns = &columns;
  compare_columns(st, columns, true);
  ++vectors_;
  return true;
}

// Sets up the last fast vector to be run again: the register states from its start go into st and
// its letters into replay_. The vectors before it need no replay, as their effect is contained in
// those states.
void AFast::prepare_replay(SimState& st) {
  for (std::size_t i = 0; i < registers_.size(); ++i) st.reg_state[registers_[i].state] = state_before_[i];
  for (std::size_t i = 0; i < replay_.columns.size(); ++i) replay_.columns[i].test = last_tests_[i];
}

// Expects st to hold the register states after the replay and compares them with state_. A
// difference counts once per call, however many registers differ. Clearing owes_ makes the next
// run load its states from st again.
void AFast::settled(const SimState& st) {
  for (std::size_t i = 0; i < registers_.size(); ++i)
    if (st.reg_state[registers_[i].state] != state_[i]) {
      ++replay_mismatches_;
      break;
    }
  owes_ = false;
}

}  // namespace drom::sim
